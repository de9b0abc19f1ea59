// System information read from the controller: the FRU reseller field, the multi-set string
// parameters (description, firmware version, host and OS names), the unit tag, the generation byte
// and the IPv6 alert destination, over a hardware-access library whose answers come from the input.
// Input = operation byte, destination byte, then one answer per library call: a status byte (low
// three bits: 0-4 good, 5 time-out, 6-7 failure) and the reply bytes. A System Info reply is as long
// as the length asked for; a FRU reply is its first byte n (the area in 8-byte units) and the rest of
// an area of 8 * n bytes (at least 4). The end of the input fails every further call.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "ipmi_system.h"
#include "linux/hxl.h"
#include "qoripmi.h"

namespace {

fuzz::Input* g_in = nullptr;

// True with *status 0 for a good answer; else *status is a time-out or a failure.
bool Judge(uint32_t* status) {
  if (g_in->Empty()) {
    *status = 0xFF;
    return false;
  }
  uint8_t s = g_in->Byte() & 7;
  *status = s <= 4 ? 0 : s == 5 ? HXL_STATUS_TIMEOUT : 0xC1;
  return *status == 0;
}

uint8_t* Reply(size_t size) {
  auto* r = static_cast<uint8_t*>(calloc(1, size != 0 ? size : 1));
  if (r == nullptr) abort();
  g_in->Take(r, size);
  return r;
}

void Free(void* reply) { free(reply); }
uint32_t SlaveAddress() { return 0x20; }

uint8_t* SysInfo(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t length, uint32_t* status, uint32_t) {
  return Judge(status) ? Reply(length) : nullptr;
}

uint8_t* Fru(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t* status, uint32_t) {
  if (!Judge(status)) return nullptr;
  const uint8_t units = g_in->Byte();
  const size_t size = units * 8u < 4 ? 4 : units * 8u;
  auto* r = static_cast<uint8_t*>(calloc(1, size));
  if (r == nullptr) abort();
  r[1] = units;
  r[0] = g_in->Byte();
  g_in->Take(r + 2, size - 2);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HxlFunctionTable hxl = [] {
    HxlFunctionTable t{};
    t.libraryHandle = &g_in;  // "loaded": never closed, the table lives for the whole run
    t.HXLIPMIFreeGeneric = Free;
    t.HXLIPMGetBMCSlaveAddress = SlaveAddress;
    t.HXLIPMGetSystemInfoParameter = SysInfo;
    t.HXLIPMReadFRUData = Fru;
    return t;
  }();
  static auto* priv = static_cast<QorIpmiPrivateData*>(calloc(1, sizeof(QorIpmiPrivateData)));
  static auto* table = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
  if (priv == nullptr || table == nullptr) abort();
  priv->pHxl = &hxl;
  table->pPrivateData = priv;

  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  g_in = &in;
  const uint8_t op = in.Byte();
  const uint8_t destination = in.Byte();
  switch (op % 6) {
    case 0: {
      SysInfoRecord info;
      if (getSysInfo(table, &info) == 0 && memchr(info.resellerName, '\0', sizeof info.resellerName) == nullptr)
        abort();
      break;
    }
    case 1:
    case 2:
    case 3: {
      // The callers' text buffers are 256 bytes.
      uint32_t encoding = 0;
      char text[256];
      QorIpmiStatus (*read)(QorIpmi*, uint32_t*, char*) = op % 6 == 1 ? getBiosVersion
                                                          : op % 6 == 2 ? getHostname
                                                                        : getOsName;
      (void)read(table, &encoding, text);
      break;
    }
    case 4: {
      uint8_t generation = 0;
      (void)getGenInfo(table, &generation);
      break;
    }
    default: {
      char text[PET_IPV6_TEXT_MAX + 1];
      if (getPetIpv6AlertDest(table, destination, text) == 0 && memchr(text, '\0', sizeof text) == nullptr) abort();
      break;
    }
  }
  g_in = nullptr;
  return 0;
}
