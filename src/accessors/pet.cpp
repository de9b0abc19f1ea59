// IPv4 trap destination accessors: the destination address as four bytes and the alert policy
// entry that serves the destination.
#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "alert.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "pet";
}  // namespace

// Shared by the IPv4 and IPv6 files. The caller passes its own unit and class name for the traces
// and its own minimum output size: 33 bytes for IPv4, 40 for IPv6. The text is just the index
// handed in; no controller call is made.
AccessorStatus PetEventIndexText(const char* unit, const char* className, uint16_t minOut, uint8_t index, char* out,
                                 uint16_t size) {
  if (out == nullptr || size < minOut) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  if (index < 1 || index > 4) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid %s Event index specified: %d\n", unit, __LINE__, className,
                    index);
    return ACCESSOR_INVALID;
  }
  char text[4];
  snprintf(text, sizeof text, "%d", index);
  return AccessorPutText(unit, text, out, size);
}

// Guards the address calls of both families, which each have four destinations. It traces under
// the caller's unit and leaves the status to the caller.
bool PetDestinationInRange(const char* unit, uint8_t index) {
  if (index >= 1 && index <= 4) return true;
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid alert index specified: %d\n", unit, __LINE__, index);
  return false;
}

// Reads the alert policy entry at index plus entryOffset. IPv4 passes offset 0 and IPv6 passes 4,
// so index 1 reads entry 1 or entry 5. The range test applies to the caller's index, before the
// offset is added.
AccessorStatus PetAlertEnableGet(const char* unit, uint8_t index, uint8_t entryOffset, char* out, uint16_t size) {
  if (out == nullptr || size < 2) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  if (index < 1 || index > 39) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid PEF index specified: %d\n", unit, __LINE__, index);
    return ACCESSOR_INVALID;
  }
  uint32_t enabled = 0;
  if (QorIpmiCall<&QorIpmi::getPefAlertPolicyTblEntryState>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED,
                                                            static_cast<uint8_t>(index + entryOffset), &enabled) != 0)
    return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  // Exactly 1 counts as enabled; other values the controller returns read as "0".
  return AccessorPutText(unit, enabled == 1 ? "1" : "0", out, size);
}

// No number check of its own: the providers admit destinations 1 to 4 only.
AccessorStatus PetAlertEnableSet(const char* unit, uint8_t entry, const char* value) {
  if (!ValidateBooleanValue(value)) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  // The text is reduced to a 32-bit 1 or 0 from its first character, which is read only after the
  // validation above has passed.
  if (QorIpmiCall<&QorIpmi::setPefAlertPolicyTblEntryState>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, entry,
                                                            static_cast<uint32_t>(value[0] == '1')) != 0)
    return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus PetGetEventIndex(uint8_t index, char* out, uint16_t size) {
  return PetEventIndexText(kAccessorUnit, "PET", 33, index, out, size);
}

AccessorStatus PetGetDestinationAddress(uint8_t index, char* out, uint16_t size) {
  if (out == nullptr || size < 33) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!PetDestinationInRange(kAccessorUnit, index)) return ACCESSOR_INVALID;
  // Zeroed before the call, so the bytes start from a known value.
  uint8_t address[4] = {};
  if (QorIpmiCall<&QorIpmi::getPetAlertDest>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, address) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  char dotted[16];
  // A failed conversion is reported as ACCESSOR_NUMBER, which keeps it apart from a failed
  // controller call.
  if (SprintfIPaddress(dotted, address) != 0) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  return AccessorPutText(kAccessorUnit, dotted, out, size);
}

// Four dotted numbers, each keeping its low 8 bits, sent in text order.
AccessorStatus PetSetDestinationAddress(uint8_t index, const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!PetDestinationInRange(kAccessorUnit, index)) return ACCESSOR_INVALID;
  // The longest text accepted is 32 characters, well above the 15 of a full dotted address. The
  // limit is tested before parsing, and the refused text goes into the trace.
  if (strlen(value) >= 33) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid IP address specified: %s\n", kAccessorUnit, __LINE__, value);
    return ACCESSOR_INVALID;
  }
  unsigned a[4];
  // All four numbers must convert, otherwise nothing is sent: "10.0.0" yields three and ends in
  // ACCESSOR_NUMBER. This test also ensures that each element of the array is set before it is
  // read below.
  if (sscanf(value, "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  // The casts do the narrowing, so a part given as 300 goes out as 44.
  const uint8_t address[4] = {static_cast<uint8_t>(a[0]), static_cast<uint8_t>(a[1]), static_cast<uint8_t>(a[2]),
                              static_cast<uint8_t>(a[3])};
  if (QorIpmiCall<&QorIpmi::setPetAlertDest>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, address) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// Offset 0 means that IPv4 destinations use the policy entries with their own numbers.
AccessorStatus PetGetAlertEnable(uint8_t index, char* out, uint16_t size) {
  return PetAlertEnableGet(kAccessorUnit, index, 0, out, size);
}
AccessorStatus PetSetAlertEnable(uint8_t index, const char* value) {
  return PetAlertEnableSet(kAccessorUnit, index, value);
}

// The static table outlives the call, so the span can be kept. The event index has no setter
// because it only echoes the row's number.
std::span<const IndexedAccessorEntry> PetAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"EventIndex", PetGetEventIndex, nullptr},
      {"DestinationAddress", PetGetDestinationAddress, PetSetDestinationAddress},
      {"Enabled", PetGetAlertEnable, PetSetAlertEnable},
  };
  return kEntries;
}
