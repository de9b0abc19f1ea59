// NIC accessors: interface and IPv4 switches, the static address, mask and gateway, DHCP, MAC, link
// settings, LAN tuning, VLAN, and the read-only NIC selection and LOM state.
#include "nic.h"

#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "ipmi_oem.h"
#include "qorext_records.h"
#include "tracelog.h"

namespace {
// Unit name passed to AccessorRowSet and AccessorPutText in this file.
constexpr const char* kAccessorUnit = "nic";

// Six rows share this one record: Enabled, IPv4Enabled, Speed, Duplex, Mode and AutoNegotiation.
// Each row names its own field and its own bit, 0x1 to 0x20, so a new row on this source needs a
// bit no other row here uses.
constexpr AccessorSource kLink =
    AccessorGroupSource<&QorIpmi::getQorNicLinkSetGroup, &QorIpmi::setQorNicLinkSetGroup, QorNicLinkSetGroup>();
// Nine rows share the tuning record, with the bits 0x1 to 0x100. MTU belongs here and not to the
// link group, so its 0x8 does not clash with the 0x8 of Mode.
constexpr AccessorSource kTune =
    AccessorGroupSource<&QorIpmi::getQorLanTuneGroup, &QorIpmi::setQorLanTuneGroup, QorLanTuneGroup>();

// Address, mask, gateway, DHCP and VLAN state each have a get and set call of their own instead of
// a shared group, so their rows below use ACC_VALUE, which takes no bit.
constexpr AccessorSource kIpAddress = AccessorAddressSource<&QorIpmi::getNicIpAddr, &QorIpmi::setNicIpAddr>();
constexpr AccessorSource kSubnetMask = AccessorAddressSource<&QorIpmi::getNicSubnetMask, &QorIpmi::setNicSubnetMask>();
constexpr AccessorSource kGateway = AccessorAddressSource<&QorIpmi::getNicGateway, &QorIpmi::setNicGateway>();
constexpr AccessorSource kDhcp = AccessorU32Source<&QorIpmi::getNicUseDhcpState, &QorIpmi::setNicUseDhcpState>();
constexpr AccessorSource kVlanState = AccessorU32Source<&QorIpmi::getNicVlanState, &QorIpmi::setNicVlanState>();
// Written out because the two directions differ in width: the getter gets the record as a uint16_t
// pointer, while the setter loads a uint32_t from it. The record must therefore be four bytes, not
// two. The setter's uint16_t argument is ignored, as the record holds a single value.
constexpr AccessorSource kVlanId = {
    4, [](void* r) { return QorIpmiCall<&QorIpmi::getNicVlanID>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint16_t*>(r)); },
    [](uint16_t, const void* r) {
      return QorIpmiCall<&QorIpmi::setNicVlanID>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, *static_cast<const uint32_t*>(r));
    },
    false};
// The record is a single byte in both directions. The setter loads that byte first and then widens
// it to the int32_t the call takes; reading the record through an int32_t pointer would run past
// its end.
constexpr AccessorSource kVlanPriority = {
    1, [](void* r) { return QorIpmiCall<&QorIpmi::getNicVlanPriority>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint8_t*>(r)); },
    [](uint16_t, const void* r) {
      return QorIpmiCall<&QorIpmi::setNicVlanPriority>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED,
                                                       static_cast<int32_t>(*static_cast<const uint8_t*>(r)));
    },
    false};

using L = QorNicLinkSetGroup;
using T = QorLanTuneGroup;
// clang-format off
constexpr AccessorRow kEnabled      = ACC_FLAG(kLink, L, Enabled, 0x10);
// Only the getter comes from the row macros; IPv4Enable below uses the same row for the write.
constexpr AccessorRow kIPv4Enabled  = ACC_FLAG(kLink, L, IPv4Enabled, 0x20);
constexpr AccessorRow kIpAddressRow = ACC_VALUE(kIpAddress, Address4, 4, 16, Address, 0);
constexpr AccessorRow kSubnetRow    = ACC_VALUE(kSubnetMask, Address4, 4, 14, Address, 0);
constexpr AccessorRow kGatewayRow   = ACC_VALUE(kGateway, Address4, 4, 14, Address, 0);
constexpr AccessorRow kDhcpRow      = ACC_VALUE(kDhcp, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kSpeed        = ACC_FLAG(kLink, L, Speed, 0x4);
constexpr AccessorRow kDuplex       = ACC_FLAG(kLink, L, Duplex, 0x1);
constexpr AccessorRow kMtu          = ACC_UINT(kTune, T, MTU, 0x8, 11, Number, kAccessorNoMax);
// The limit 3 agrees with the digit check in NicSetOperatingMode, so a change to the range has to
// be made in both places.
constexpr AccessorRow kMode         = ACC_UINT(kLink, L, Mode, 0x8, 2, Number, 3);
constexpr AccessorRow kAutoNeg      = ACC_FLAG(kLink, L, AutoNegotiation, 0x2);
// This row and the seven tuning rows after it use NumberErrno, whereas MTU, from the same record,
// uses Number.
constexpr AccessorRow kRetransMin   = ACC_UINT(kTune, T, TcpRetransmitMin, 0x1, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kRetransMax   = ACC_UINT(kTune, T, TcpRetransmitMax, 0x2, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kTcpMsl       = ACC_UINT(kTune, T, TcpMsl, 0x4, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kIpTtl        = ACC_UINT(kTune, T, IpTtl, 0x10, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kReassTtl     = ACC_UINT(kTune, T, ReassTtl, 0x20, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kSrttBase     = ACC_UINT(kTune, T, SrttBase, 0x40, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kSrttDefault  = ACC_UINT(kTune, T, SrttDefault, 0x80, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kLocalSubnets = ACC_UINT(kTune, T, IpSubnetsLocal, 0x100, 11, NumberErrno, kAccessorNoMax);
constexpr AccessorRow kVlanEnabled  = ACC_VALUE(kVlanState, Flag, 4, 2, Bool, 0);
// The limit 65535 is the largest value the getter's uint16_t can bring back, although the setter
// passes on 32 bits.
constexpr AccessorRow kVlanIdRow    = ACC_VALUE(kVlanId, Unsigned, 4, 6, Number, 65535);
constexpr AccessorRow kVlanPrioRow  = ACC_VALUE(kVlanPriority, Unsigned, 1, 4, Number, kAccessorNoMax);
// clang-format on

}  // namespace

// ROW_PAIR names a getter and a setter for one row. The three ROW_GETTER lines are the properties
// whose setter is written out below because it does more than pass the value to the row:
// IPv4Enable adds traces, NicSetSubnetMask a length check and NicSetOperatingMode a digit check.
ROW_PAIR(NicIsEnabled, NicEnable, kEnabled)
ROW_GETTER(IPv4IsEnabled, kIPv4Enabled)
ROW_PAIR(NicGetIpAddress, NicSetIpAddress, kIpAddressRow)
ROW_GETTER(NicGetSubnetMask, kSubnetRow)
ROW_PAIR(NicGetGatewayAddress, NicSetGatewayAddress, kGatewayRow)
ROW_PAIR(NicIsDhcpEnabled, NicEnableDhcp, kDhcpRow)
ROW_PAIR(NicGetSpeed, NicSetSpeed, kSpeed)
ROW_PAIR(NicGetDuplex, NicSetDuplex, kDuplex)
ROW_PAIR(NicGetMtu, NicSetMtu, kMtu)
ROW_GETTER(NicGetOperatingMode, kMode)
ROW_PAIR(NicGetAutoNeg, NicSetAutoNeg, kAutoNeg)
ROW_PAIR(NicGetTcpRetransmitMin, NicSetTcpRetransmitMin, kRetransMin)
ROW_PAIR(NicGetTcpRetransmitMax, NicSetTcpRetransmitMax, kRetransMax)
ROW_PAIR(NicGetTcpMsl, NicSetTcpMsl, kTcpMsl)
ROW_PAIR(NicGetIpTtl, NicSetIpTtl, kIpTtl)
ROW_PAIR(NicGetIpReassTtl, NicSetIpReassTtl, kReassTtl)
ROW_PAIR(NicGetTcpSrttBase, NicSetTcpSrttBase, kSrttBase)
ROW_PAIR(NicGetTcpSrttDefault, NicSetTcpSrttDefault, kSrttDefault)
ROW_PAIR(NicGetIpLocalSubnets, NicSetIpLocalSubnets, kLocalSubnets)
ROW_PAIR(NicVLanEnabled, NicVLanEnable, kVlanEnabled)
ROW_PAIR(NicGetVLanId, NicSetVLanId, kVlanIdRow)
ROW_PAIR(NicGetVLanPriority, NicSetVLanPriority, kVlanPrioRow)

AccessorStatus IPv4Enable(const char* value) {
  // The check only guards the trace, which reads value[0]. A value that fails it is still handed
  // to AccessorRowSet, whose status is what the caller gets.
  if (ValidateBooleanValue(value)) QOR_TRACE_DEBUG("%s", value[0] == '1' ? "Enabling...\n" : "Disabling...\n");
  AccessorStatus rc = AccessorRowSet(kIPv4Enabled, kAccessorUnit, value);
  // Only ACCESSOR_FAILED is traced; any other status is returned without a message.
  if (rc == ACCESSOR_FAILED) QOR_TRACE_DEBUG("ERROR from IPMI\n");
  return rc;
}

AccessorStatus NicSetSubnetMask(const char* value) {
  if (value == nullptr || strlen(value) >= 32) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kSubnetRow, kAccessorUnit, value);
}

// Exactly one digit 0 to 3.
AccessorStatus NicSetOperatingMode(const char* value) {
  // The order of the tests keeps the reads inside the string: an empty value fails at value[0] <
  // '0', so value[1] is not touched. "2" passes, "4" fails the range and "12" fails the terminator
  // test.
  if (value == nullptr || value[0] < '0' || value[0] > '3' || value[1] != '\0') return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kMode, kAccessorUnit, value);
}

AccessorStatus NicGetMacAddress(char* out, uint16_t size) {
  // 18 is the 17 characters of the text form plus the terminator.
  if (out == nullptr || size < 18) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The zeros matter: when getQorType() is not 1 nothing fills the array before the comparison
  // below, and all zeros is what leads to the controller's own MAC.
  uint8_t mac[6] = {};
  if (getQorType() == 1) {
    // A modular server uses the MAC its chassis assigned, unless that is all zeros.
    if (getChassisAssignedMACAddress(g_pQorIpmi, mac) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  }
  static const uint8_t kZero[6] = {};
  // The && makes the second read conditional: a chassis MAC that is not zero is kept and
  // getNicMacAddr is not called. A failed chassis read has already returned above, so it does not
  // fall back to this call.
  if (memcmp(mac, kZero, 6) == 0 && QorIpmiCall<&QorIpmi::getNicMacAddr>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, mac) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  char text[18];
  // Six pairs of digits and five colons make 17 characters, for example "00:1a:2b:3c:4d:5e"; any
  // other count is reported as ACCESSOR_NUMBER.
  if (snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]) != 17)
    return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

namespace {

// A failed read of the selection or LOM state leaves "Unknown" (within the size) and 11.
AccessorStatus Unknown(char* out, uint16_t size) {
  // A short buffer gets a cut but terminated text: size 4 leaves "Unk". The callers have already
  // refused null and sizes below 2.
  snprintf(out, size, "%s", "Unknown");
  return ACCESSOR_FAIL(ACCESSOR_FAILED);
}

// One LOM read: selector in, answer out, with the before/after traces of its name.
AccessorStatus ReadLom(uint8_t selector, const char* call, uint8_t* answer) {
  // The prefix is the same for all LOM reads; the call argument tells them apart in the trace.
  QOR_TRACE_DEBUG("NicGetNicSelection - before %s call\n", call);
  *answer = selector;
  // The one byte is both request and reply, so after a failure it may still hold the selector.
  // Callers must test the status before using it.
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getLOMStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, answer);
  QOR_TRACE_DEBUG("NicGetNicSelection - after %s call\n", call);
  return rc == 0 ? ACCESSOR_OK : ACCESSOR_FAILED;
}

AccessorStatus PutResult(const char* label, const char* text, char* out, uint16_t size) {
  AccessorStatus rc = AccessorPutText(kAccessorUnit, text, out, size);
  // Prints out, not text, so the trace shows what the caller received, and only after a successful
  // copy has filled it.
  if (rc == 0) QOR_TRACE_DEBUG("NicGetNicSelection - %s = %s\n", label, out);
  return rc;
}

}  // namespace

AccessorStatus NicGetNicSelection(char* out, uint16_t size) {
  // Leaves room for at least one character and the terminator.
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  static const char* const kNames[] = {"Shared", "Shared with failover (LOM2)", "Dedicated",
                                       "Shared with failover - All LOMs"};
  QOR_TRACE_DEBUG("NicGetNicSelection - before call\n");
  uint8_t code = 0;
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getNicSelection>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &code);
  QOR_TRACE_DEBUG("NicGetNicSelection - after call\n");
  // A failed read gives "Unknown" with an error status, while an unlisted code below gives the
  // same text through PutResult; only the status separates the two.
  if (rc != 0) return Unknown(out, size);
  // The bound must match the number of names: code 2 gives "Dedicated", code 4 would index past
  // the table and gives "Unknown" instead.
  return PutResult("val", code < 4 ? kNames[code] : "Unknown", out, size);
}

AccessorStatus NicGetActiveLOM(char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t v = 0;
  if (ReadLom(0, "activelom", &v) != 0) return Unknown(out, size);
  char text[16];
  // 0 and 255 are special answers and must be sorted out before the number is printed; 2 becomes
  // "NIC2". The longest result, "NIC254", fits easily in text.
  if (v == 0) snprintf(text, sizeof text, "None");
  else if (v == 255) snprintf(text, sizeof text, "Unknown");
  else snprintf(text, sizeof text, "NIC%d", v);
  return PutResult("activeLOM", text, out, size);
}

AccessorStatus NicGetLOMLinkStatus(char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t v = 0;
  // Selector 1 asks for the link state; an answer other than 0 or 1 is reported as "Unknown", not
  // as an error.
  if (ReadLom(1, "linkstatus", &v) != 0) return Unknown(out, size);
  return PutResult("linkStatus", v == 0 ? "No" : v == 1 ? "Yes" : "Unknown", out, size);
}

AccessorStatus NicGetLOMLinkSpeed(char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t v = 0;
  // Selector 2 returns speed and duplex mode in one byte, which NicGetLOMLinkMode also reads.
  if (ReadLom(2, "linkspeed", &v) != 0) return Unknown(out, size);
  static const char* const kSpeeds[] = {"10Mb/s", "100Mb/s", "1Gb/s"};
  // The speed is the low half of the byte: 0x12 gives 2, "1Gb/s", and 0x15 gives 5, which is
  // outside the table and becomes "Unknown".
  const unsigned speed = v & 0x0F;
  return PutResult("linkSpeed", speed < 3 ? kSpeeds[speed] : "Unknown", out, size);
}

AccessorStatus NicGetLOMLinkMode(char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t v = 0;
  // This is a separate read from the one for the speed, so the two properties can reflect
  // different moments.
  if (ReadLom(2, "linkmode", &v) != 0) return Unknown(out, size);
  // The mode is the high half: 0x12 gives 1, "Full Duplex".
  const unsigned mode = v >> 4;
  return PutResult("linkMode", mode == 0 ? "Half Duplex" : mode == 1 ? "Full Duplex" : "Unknown", out, size);
}

AccessorStatus NicReset() {
  // If disabling fails, its status is returned and the enable is not tried. If the enable fails,
  // its status is returned with the disable already done.
  if (AccessorStatus rc = NicEnable("0")) return rc;
  return NicEnable("1");
}

// Diagnostics without an implementation on this controller.
AccessorStatus NicGetInterfaceInfo(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
// Nothing is written to the output here or in the other diagnostics, so a caller must go by the
// status and not read the buffer.
AccessorStatus NicSendPing(const char*, char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus NicGetArpInfo(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus NicGetNetStat(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }
AccessorStatus NicGetTeamInfo(char*, uint16_t) { return ACCESSOR_FAIL(ACCESSOR_INVALID); }

std::span<const AccessorEntry> NicAccessorEntries() {
  // Static, because the returned span only points at the rows. Their order is the class's row
  // order: MacAddress is row 5, teaming takes 23 to 31 and NicSelection starts at 32, so inserting
  // a row shifts all that follow. A null setter marks a property without a write.
  static const AccessorEntry kEntries[] = {
      {"Enabled", NicIsEnabled, NicEnable},
      {"IPv4Enabled", IPv4IsEnabled, IPv4Enable},
      {"IpAddress", NicGetIpAddress, NicSetIpAddress},
      {"SubnetMask", NicGetSubnetMask, NicSetSubnetMask},
      {"Gateway", NicGetGatewayAddress, NicSetGatewayAddress},
      {"MacAddress", NicGetMacAddress, nullptr},
      {"DhcpEnabled", NicIsDhcpEnabled, NicEnableDhcp},
      {"Speed", NicGetSpeed, NicSetSpeed},
      {"Duplex", NicGetDuplex, NicSetDuplex},
      {"MTU", NicGetMtu, NicSetMtu},
      {"Mode", NicGetOperatingMode, NicSetOperatingMode},
      {"AutoNegotiation", NicGetAutoNeg, NicSetAutoNeg},
      {"TcpRetransmitMin", NicGetTcpRetransmitMin, NicSetTcpRetransmitMin},
      {"TcpRetransmitMax", NicGetTcpRetransmitMax, NicSetTcpRetransmitMax},
      {"TcpMsl", NicGetTcpMsl, NicSetTcpMsl},
      {"IpTtl", NicGetIpTtl, NicSetIpTtl},
      {"ReassTtl", NicGetIpReassTtl, NicSetIpReassTtl},
      {"SrttBase", NicGetTcpSrttBase, NicSetTcpSrttBase},
      {"SrttDefault", NicGetTcpSrttDefault, NicSetTcpSrttDefault},
      {"IpSubnetsLocal", NicGetIpLocalSubnets, NicSetIpLocalSubnets},
      {"VLanEnabled", NicVLanEnabled, NicVLanEnable},
      {"VLanId", NicGetVLanId, NicSetVLanId},
      {"VLanPriority", NicGetVLanPriority, NicSetVLanPriority},
      {"TeamingMode", NicGetTeamingMode, NicSetTeamingMode},
      {"TeamingPollMode", NicGetTeamingPollMode, NicSetTeamingPollMode},
      {"TeamingArpInterval", NicGetTeamingArpInterval, NicSetTeamingArpInterval},
      {"TeamingArpTarget", NicGetTeamingArpIpTarget, NicSetTeamingArpIpTarget},
      {"TeamingLacpRate", NicGetTeamingLacpRate, NicSetTeamingLacpRate},
      {"TeamingDownDelay", NicGetTeamingDownDelay, NicSetTeamingDownDelay},
      {"TeamingUpDelay", NicGetTeamingUpDelay, NicSetTeamingUpDelay},
      {"TeamingMiiMon", NicGetTeamingMiiMon, NicSetTeamingMiiMon},
      {"TeamingPrimary", NicGetTeamingPrimary, NicSetTeamingPrimary},
      {"NicSelection", NicGetNicSelection, nullptr},
      {"ActiveLOM", NicGetActiveLOM, nullptr},
      {"LOMLinkStatus", NicGetLOMLinkStatus, nullptr},
      {"LOMLinkSpeed", NicGetLOMLinkSpeed, nullptr},
      {"LOMLinkMode", NicGetLOMLinkMode, nullptr},
  };
  return kEntries;
}
