// IPv6 trap destination accessors: the address as text (no form check) and alert policy entries
// 5 to 8 for destinations 1 to 4.
#include <cstring>

#include "accessor_rows.h"
#include "alert.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "petipv6";
// Added to a destination number to reach its policy entry: destination 1 uses entry 5 and
// destination 4 uses entry 8. The getter and the setter must use the same offset, or they would
// act on different entries.
constexpr uint8_t kEntryOffset = 4;
// A full IPv6 address has eight groups of four hex digits and seven colons, 39 characters, plus a
// terminator.
constexpr size_t kAddressArea = 40;
}  // namespace

AccessorStatus PetIpv6GetEventIndex(uint8_t index, char* out, uint16_t size) {
  return PetEventIndexText(kAccessorUnit, "PETIPV6", 40, index, out, size);
}

AccessorStatus PetIpv6GetDestinationAddress(uint8_t index, char* out, uint16_t size) {
  if (out == nullptr || size < kAddressArea) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!PetDestinationInRange(kAccessorUnit, index)) return ACCESSOR_INVALID;
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Index requested: %x\n", kAccessorUnit, __LINE__, index);
  // One byte larger than the address area and zeroed, so it reads as empty text until the call
  // fills it.
  char area[kAddressArea + 1] = {};
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getPetIpv6AlertDest>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, area);
  // Ends the text at 39 characters even if all 40 bytes were filled. This must come before the
  // trace below, which prints the area as a string whether or not the call succeeded.
  area[kAddressArea - 1] = '\0';
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ipAddr: %s\n", kAccessorUnit, __LINE__, area);
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  if (AccessorStatus put = AccessorPutText(kAccessorUnit, area, out, size)) return put;
  // Reached only after the copy has succeeded, so the output can be printed as a string.
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Strings: %s, %s\n", kAccessorUnit, __LINE__, out, area);
  return ACCESSOR_OK;
}

AccessorStatus PetIpv6SetDestinationAddress(uint8_t index, const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!PetDestinationInRange(kAccessorUnit, index)) return ACCESSOR_INVALID;
  // Refuses 40 characters or more, so an accepted text has at most 39, the same limit the getter
  // applies when reading.
  if (strlen(value) >= kAddressArea) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid IP address specified: %s\n", kAccessorUnit, __LINE__, value);
    return ACCESSOR_INVALID;
  }
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::setPetIpv6AlertDest>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, value);
  // Traced before the status is tested, so the line appears for a failed call as well.
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: After Call\n", kAccessorUnit, __LINE__);
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus PetIpv6GetAlertEnable(uint8_t index, char* out, uint16_t size) {
  return PetAlertEnableGet(kAccessorUnit, index, kEntryOffset, out, size);
}
AccessorStatus PetIpv6SetAlertEnable(uint8_t index, const char* value) {
  // The shared setter expects the final entry number, so the offset is added here, while the
  // getter passes it separately.
  return PetAlertEnableSet(kAccessorUnit, static_cast<uint8_t>(index + kEntryOffset), value);
}

std::span<const IndexedAccessorEntry> PetIpv6AccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"IPv6EventIndex", PetIpv6GetEventIndex, nullptr},
      {"IPv6DestinationAddress", PetIpv6GetDestinationAddress, PetIpv6SetDestinationAddress},
      {"IPv6Enabled", PetIpv6GetAlertEnable, PetIpv6SetAlertEnable},
  };
  return kEntries;
}
