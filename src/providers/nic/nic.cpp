// The NIC provider's methods: ping, interface, ARP, network and teaming information, and a reset
// that does nothing. Each method needs one privilege bit of a set (a record without a context is not
// tested); the operation's status is the method status.
#include "nic.h"

#include <cstring>

#include "nic_provider.h"
#include "provider.h"
#include "tracelog.h"

namespace {

enum class NicInput : uint8_t { None, Address };

struct NicMethod {
  const char* name;
  uint32_t privileges;  // any one of these bits
  NicInput input;
  AccessorStatus (*report)(char* out, uint16_t size);  // null: nothing to do
};

constexpr uint32_t kConfigureOrDiagnostics = OBJMGR_PRIV_CONFIGURE | OBJMGR_PRIV_DIAGNOSTICS;

constexpr NicMethod kNicMethods[] = {
    {"SendPing", kConfigureOrDiagnostics, NicInput::Address, nullptr},
    {"Reset", OBJMGR_PRIV_READ, NicInput::None, nullptr},
    {"GetInterfaceInfo", kConfigureOrDiagnostics, NicInput::None, NicGetInterfaceInfo},
    {"GetArpInfo", OBJMGR_PRIV_DIAGNOSTICS, NicInput::None, NicGetArpInfo},
    {"GetNetworkInfo", OBJMGR_PRIV_DIAGNOSTICS, NicInput::None, NicGetNetStat},
    {"GetTeamingInfo", OBJMGR_PRIV_READ, NicInput::None, NicGetTeamInfo},
};

// The accessors take a u16 size; a larger output is offered as its first 65535 bytes.
uint16_t Size16(uint32_t size) { return size > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(size); }

}  // namespace

CimStatus MeNicInvokeMethod(ProviderRecord* p, const char*, const char* method, char* input, uint32_t outputLength,
                            char* output, uint32_t* methodStatus) {
  if (p == nullptr || methodStatus == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  *methodStatus = 0;
  for (const NicMethod& m : kNicMethods) {
    if (method == nullptr || strcmp(method, m.name) != 0) continue;
    if (ProviderLacks(p, m.privileges)) return CIM_ACCESS_DENIED;
    if (m.input == NicInput::Address) {
      if (input == nullptr) {
        QOR_TRACE_ERROR("Required input parameter missing for ping\n");
        return CIM_NOT_SUPPORTED;
      }
      *methodStatus = NicSendPing(input, output, Size16(outputLength));
    } else if (m.report != nullptr) {
      *methodStatus = m.report(output, Size16(outputLength));
    }
    return CIM_SUCCESS;
  }
  return CIM_NOT_SUPPORTED;
}
