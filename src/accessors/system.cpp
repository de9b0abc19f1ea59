// System accessors: the system-information record and strings, the power state, the unit tag and
// its numeric short code, the port MAC addresses, and the chassis power operations.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "ipmi_oem.h"
#include "ipmi_system.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

// Reports facts about the managed machine as text and sends it power commands. Most getters check
// the buffer, ask the controller afresh, then copy the answer out. This buffer is the one piece of
// state kept between calls: SystemGetUnitTag fills it and SystemGetShortUnitCode computes from it
// without contacting the controller, so the tag must be read first.
char szGlobalUnitTag[256];

namespace {
constexpr const char* kAccessorUnit = "system";

// The system-information record, read anew on every call.
AccessorStatus ReadSysInfo(SysInfoRecord* record) {
  return AccessorReadInto<&QorIpmi::getSysInfo>(kAccessorUnit, record);
}

using StringOp = QorIpmiFn_getBiosVersion QorIpmi::*;
// A system-information string through its slot: encoding 0 only, at most 255 characters.
AccessorStatus GetString(StringOp op, char* out, uint16_t size) {
  // 257 bytes is more than the longest result needs, which is 255 characters and a terminator.
  if (out == nullptr || size < 257) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t encoding = 0;
  char text[257] = {};
  // op points to a slot in the QorIpmi object, and the slot holds a plain function pointer. A
  // missing object or an empty slot both end as ACCESSOR_FAILED.
  QorIpmiFn_getBiosVersion fn = g_pQorIpmi != nullptr ? g_pQorIpmi->*op : nullptr;
  if (fn == nullptr || fn(g_pQorIpmi, &encoding, text) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  if (encoding != 0) return ACCESSOR_FAIL(ACCESSOR_OUT_OF_RANGE);
  // The scan stops at 255 characters, so a reply without a terminator still gives a bounded
  // string.
  return AccessorPutText(kAccessorUnit, std::string(text, strnlen(text, 255)).c_str(), out, size);
}

// The base-36 number of the tag: a letter counts its code minus 55, any other character its code
// minus 48; formed in double.
double pwr(double base, int exponent) {
  // An exponent of 0 skips the loop and gives 1, the weight of the last digit; pwr(36, 2) gives
  // 1296.
  double v = 1.0;
  for (int i = 0; i < exponent; ++i) v *= base;
  return v;
}

// The MAC of port `port` whose iSCSI flag is `iscsi`: the last matching row of the table decides.
AccessorStatus GetMac(const char* name, uint8_t port, bool iscsi, char* out, uint16_t size) {
  QOR_TRACE_ENTER(name);
  // A MAC takes 17 characters, six hex pairs and five colons, plus the terminator.
  if (out == nullptr || size < 18) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint8_t length = 0;
  uint8_t table[256] = {};
  const QorIpmiStatus rc = getMacAddress(g_pQorIpmi, &length, table);
  if (rc != 0) {
    QOR_TRACE_DEBUG("getMacAddress failed with Status: %d\n", static_cast<int>(rc));
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  }
  const uint8_t* mac = nullptr;
  // Rows are 8 bytes: flags, port number, then the six MAC bytes. A length of 16 therefore visits
  // rows 0 and 1, and the 256-byte table has room for 32.
  for (unsigned row = 0; row * 8 < length && row * 8 + 8 <= sizeof table; ++row) {
    const uint8_t* r = table + row * 8;
    // There is no break, so a later row for the same port and kind replaces an earlier one.
    if (((r[0] & 0x10) != 0) == iscsi && r[1] == port) mac = r + 2;
  }
  static const uint8_t kZero[6] = {};
  char text[18] = "N/A";
  // An absent row and an all-zero address both leave "N/A" in place, and the call still succeeds.
  if (mac != nullptr && memcmp(mac, kZero, 6) != 0) {
    snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    StrToUpper(text);
  }
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus ChassisControl(uint32_t control) {
  if (QorIpmiCall<&QorIpmi::executeChassisCtrl>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, control) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

}  // namespace

// Once cleared, SystemGetShortUnitCode returns an empty string until a unit tag is read again.
void ResetUnitTagForTest() { memset(szGlobalUnitTag, 0, sizeof szGlobalUnitTag); }

AccessorStatus SystemGetDescription(char* out, uint16_t size) {
  if (out == nullptr || size < 257) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  SysInfoRecord record;
  if (AccessorStatus rc = ReadSysInfo(&record)) return rc;
  // Only encoding 0 is passed on as text; the reseller name has no such test.
  if (record.descriptionEncoding != 0) return ACCESSOR_FAIL(ACCESSOR_OUT_OF_RANGE);
  // The field may be full with no terminator, so its length is bounded and the std::string copy
  // supplies one.
  const std::string text(record.description, strnlen(record.description, sizeof record.description));
  return AccessorPutText(kAccessorUnit, text.c_str(), out, size);
}

AccessorStatus SystemGetResellerName(char* out, uint16_t size) {
  if (out == nullptr || size < 65) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  SysInfoRecord record;
  if (AccessorStatus rc = ReadSysInfo(&record)) return rc;
  const std::string text(record.resellerName, strnlen(record.resellerName, sizeof record.resellerName));
  return AccessorPutText(kAccessorUnit, text.c_str(), out, size);
}

AccessorStatus SystemGetBiosVersion(char* out, uint16_t size) { return GetString(&QorIpmi::getBiosVersion, out, size); }
AccessorStatus SystemGetHostName(char* out, uint16_t size) { return GetString(&QorIpmi::getHostname, out, size); }
AccessorStatus SystemGetOsName(char* out, uint16_t size) { return GetString(&QorIpmi::getOsName, out, size); }

AccessorStatus SystemGetPowerStatus(char* out, uint16_t size) {
  QOR_TRACE_ENTER("SystemGetPowerStatus()");
  AccessorStatus rc = ACCESSOR_OK;
  uint32_t status = 0;
  // Four bytes hold "OFF" and its terminator. Failures set rc rather than returning, so the exit
  // trace below records every outcome.
  if (out == nullptr || size < 4) {
    rc = ACCESSOR_FAIL(ACCESSOR_INVALID);
  } else if (QorIpmiCall<&QorIpmi::getChassisStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &status) != 0) {
    rc = ACCESSOR_FAIL(ACCESSOR_FAILED);
  } else {
    // Bit 0 of the chassis status is the power state; the other bits are ignored.
    rc = AccessorPutText(kAccessorUnit, (status & 0x01) != 0 ? "ON" : "OFF", out, size);
  }
  QOR_TRACE_EXIT_RC("SystemGetPowerStatus()", rc);
  return rc;
}

AccessorStatus SystemGetUnitTag(char* out, uint16_t size) {
  if (out == nullptr || size < 8) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  SysInfoRecord record;
  if (AccessorStatus rc = ReadSysInfo(&record)) return rc;
  memset(out, 0, size);
  const size_t length = strnlen(record.unitTag, sizeof record.unitTag);
  memcpy(out, record.unitTag, length);
  // Clearing first keeps the tail of a longer earlier tag out of the next short code. A failed
  // read returns before this point and leaves the previous tag in place.
  memset(szGlobalUnitTag, 0, sizeof szGlobalUnitTag);
  memcpy(szGlobalUnitTag, record.unitTag, length);
  return ACCESSOR_OK;
}

AccessorStatus SystemGetShortUnitCode(char* out, uint16_t size) {
  if (out == nullptr || size == 0) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  memset(out, 0, size);
  const size_t length = strnlen(szGlobalUnitTag, sizeof szGlobalUnitTag - 1);
  // No tag has been read yet, or it was empty: the result is an empty string with ACCESSOR_OK, not
  // an error.
  if (length == 0) return ACCESSOR_OK;
  double sum = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(szGlobalUnitTag[i]);
    // 'A' (65) becomes 10, 'Z' (90) becomes 35 and '0' (48) becomes 0.
    const int digit = isalpha(c) ? c - 55 : c - 48;
    // The first character weighs most: "A1B" gives 10*1296 + 1*36 + 11 = 13007.
    sum += digit * pwr(36, static_cast<int>(length - 1 - i));
  }
  snprintf(out, size, "%.0f", sum);
  return ACCESSOR_OK;
}

// These two ignore their arguments, so the buffer stays untouched.
AccessorStatus SystemGetNumNics(char*, uint16_t) { return ACCESSOR_NOT_DONE; }
AccessorStatus SystemGetOemStatus(char*, uint16_t) { return ACCESSOR_NOT_DONE; }

// The list in system.h supplies name, port and kind, so declarations and definitions can't drift
// apart. Ports count from 0: SystemGetEth1Mac asks for port 0.
#define QOR_DEFINE_MAC_GETTER(name, port, iscsi) \
  AccessorStatus name(char* out, uint16_t size) { return GetMac("ENTERED " #name " ()", port, iscsi, out, size); }
QOR_SYSTEM_MAC_GETTERS(QOR_DEFINE_MAC_GETTER)
#undef QOR_DEFINE_MAC_GETTER

AccessorStatus SystemGetSysRevision(char* out, uint16_t size) {
  if (out == nullptr || size < 8) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  SysInfoRecord record;
  if (AccessorStatus rc = ReadSysInfo(&record)) return rc;
  static const char* const kRevision[] = {"I", "II", "III"};
  // 0 to 2 index the table, 255 gives "[N/A]" and 3 to 254 give "UNKNOWN", whose eight bytes set
  // the minimum size above.
  const char* text = record.revision < 3 ? kRevision[record.revision] : record.revision == 255 ? "[N/A]" : "UNKNOWN";
  return AccessorPutText(kAccessorUnit, text, out, size);
}

// In IPMI chassis control, 0 powers down at once, 1 powers up, 2 power-cycles and 3 is a hard
// reset.
AccessorStatus SystemShutdown(uint32_t) { return ChassisControl(0); }
AccessorStatus SystemStart(uint32_t) { return ChassisControl(1); }
AccessorStatus SystemReboot(uint32_t powerCycle) { return ChassisControl(powerCycle != 0 ? 2 : 3); }

std::span<const AccessorEntry> SystemAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Description", SystemGetDescription, nullptr},   {"Reseller", SystemGetResellerName, nullptr},
      {"BiosVersion", SystemGetBiosVersion, nullptr},   {"PowerStatus", SystemGetPowerStatus, nullptr},
      {"UnitTag", SystemGetUnitTag, nullptr},           {"ShortUnitCode", SystemGetShortUnitCode, nullptr},
      {"HostName", SystemGetHostName, nullptr},         {"OSName", SystemGetOsName, nullptr},
      {"NumberOfNics", SystemGetNumNics, nullptr},      {"Oem", SystemGetOemStatus, nullptr},
      {"Eth1Mac", SystemGetEth1Mac, nullptr},           {"Eth2Mac", SystemGetEth2Mac, nullptr},
      {"Eth3Mac", SystemGetEth3Mac, nullptr},           {"Eth4Mac", SystemGetEth4Mac, nullptr},
      {"iSCSI1", SystemGetiSCSI1, nullptr},             {"iSCSI2", SystemGetiSCSI2, nullptr},
      {"iSCSI3", SystemGetiSCSI3, nullptr},             {"iSCSI4", SystemGetiSCSI4, nullptr},
      {"SystemRevision", SystemGetSysRevision, nullptr},
  };
  return kEntries;
}

// The count is zeroed where possible, yet the status is ACCESSOR_INVALID in every case.
AccessorStatus SensorGetNumSensors(uint16_t* count) {
  if (count != nullptr) *count = 0;
  return ACCESSOR_INVALID;
}

AccessorStatus SensorGetInfo(uint32_t sensor, SensorRecord* record) {
  // A sensor number outside 1 to 255 leaves the record untouched; the returned status is the same
  // either way.
  if (sensor >= 1 && sensor <= 255 && record != nullptr) memset(record, 0, sizeof *record);
  return ACCESSOR_INVALID;
}
