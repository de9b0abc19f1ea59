// BMC accessors: its name, IPMI and firmware versions from the device identity, the session
// counts, and the LAN channel state.
#include <cstdio>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "ipmi_system.h"
#include "system.h"

namespace {
// Reports the management controller's name, versions, session counts and LAN state as text. The
// versions are decoded from one device identity record, read afresh on each call; the counts go
// through a shared helper, and the LAN flag uses the common row flow. The hand-written getters
// check the output before any controller read, and the final copy still refuses a text that does
// not fit.
constexpr const char* kAccessorUnit = "bmc";

// The record is zeroed before the read and a failure is already logged there, so callers return
// the status unchanged.
AccessorStatus ReadDeviceId(BmcDeviceIdRecord* record) {
  return AccessorReadInto<&QorIpmi::getBmcInfo>(kAccessorUnit, record);
}

using CountOp = QorIpmiFn_getMaxActiveSessions QorIpmi::*;
// "%u" of the low 32 bits of a 64-bit session count.
AccessorStatus GetCount(CountOp op, char* out, uint16_t size) {
  // Two bytes suffice only for a one-digit count; a count of 12 needs three and is otherwise
  // refused by the final copy.
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint64_t value = 0;
  // The slot is chosen at run time, so both the table and the slot are tested for null here;
  // either one missing ends as ACCESSOR_FAILED.
  QorIpmiFn_getMaxActiveSessions fn = g_pQorIpmi != nullptr ? g_pQorIpmi->*op : nullptr;
  if (fn == nullptr || fn(g_pQorIpmi, &value) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The upper half is dropped: 0x100000005 is shown as 5.
  return AccessorPutText(kAccessorUnit, std::to_string(static_cast<uint32_t>(value)).c_str(), out, size);
}

constexpr AccessorSource kLanState =
    AccessorU32Source<&QorIpmi::getLanChanState, &QorIpmi::setLanChanState>();
// Spelled out because the flag macro assumes a one-byte record field, while this is a whole
// four-byte value at offset 0. The mask is 0 since the source's write ignores it. A stored 2 reads
// as "0".
constexpr AccessorRow kLanEnabled = {&kLanState, 0, AccessorKind::Flag, 4, 0, 0, 0, 2, AccessorRule::Bool, 0, 0, 0};

}  // namespace

AccessorStatus BmcGetName(char* out, uint16_t size) {
  // The name has 31 characters, so 32 bytes is exactly its size with the terminator.
  if (out == nullptr || size < 32) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, "Baseboard Management Controller", out, size);
}

AccessorStatus BmcGetIpmiVersion(char* out, uint16_t size) {
  if (out == nullptr || size < 4) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  BmcDeviceIdRecord record;
  if (AccessorStatus rc = ReadDeviceId(&record)) return rc;
  char text[8];
  // The major number is in the low four bits and the minor in the high four: 0x51 gives "1.5", and
  // 0x02 gives "2.0".
  snprintf(text, sizeof text, "%u.%u", record.ipmiVersion & 0x0F, record.ipmiVersion >> 4);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus BmcGetMaxActiveSessions(char* out, uint16_t size) {
  return GetCount(&QorIpmi::getMaxActiveSessions, out, size);
}
AccessorStatus BmcGetNumActiveSessions(char* out, uint16_t size) {
  return GetCount(&QorIpmi::getNumbActiveSessions, out, size);
}

AccessorStatus BmcGetFirmwareVersion(char* out, uint16_t size) {
  if (out == nullptr || size < 5) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  BmcDeviceIdRecord record;
  if (AccessorStatus rc = ReadDeviceId(&record)) return rc;
  // A part whose revision is zero stays a single "0"; otherwise it is printed as two numbers side
  // by side.
  char major[8] = "0";
  char minor[8] = "0";
  // The top bit is masked off, so it never reaches the version. Revisions 0x81 and 0x57 give
  // "01.57", which needs six bytes, one more than the minimum checked above.
  const uint8_t high = (record.firmwareRevision1 >> 4) & 0x07;
  const uint8_t low = record.firmwareRevision1 & 0x0F;
  if (high != 0 || low != 0) snprintf(major, sizeof major, "%u%u", high, low);
  if (record.firmwareRevision2 != 0)
    snprintf(minor, sizeof minor, "%u%u", record.firmwareRevision2 >> 4, record.firmwareRevision2 & 0x0F);
  char text[20];
  if (snprintf(text, sizeof text, "%s.%s", major, minor) <= 0) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

ROW_PAIR(BmcIsLanEnabled, BmcEnableLan, kLanEnabled)

std::span<const AccessorEntry> BmcAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Name", BmcGetName, nullptr},
      {"IpmiVersion", BmcGetIpmiVersion, nullptr},
      {"MaxSessions", BmcGetMaxActiveSessions, nullptr},
      {"NumActiveSessions", BmcGetNumActiveSessions, nullptr},
      {"FirmwareVersion", BmcGetFirmwareVersion, nullptr},
      {"LanEnabled", BmcIsLanEnabled, BmcEnableLan},
  };
  return kEntries;
}
