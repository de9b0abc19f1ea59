// OEM_ZELKOR_PET: the four IPv4 trap destinations, keyed by EventIndex.
#include <cstdio>
#include <cstring>

#include "alert.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "strlib.h"
#include "validators.h"

namespace {

// Describes the IPv4 trap destinations and generates their keyed access functions from one record.
// That record names the key, its range, the accessor table and a hook that rewrites an address
// before it is set. The generated functions then go into the slots, together with a separate
// property validator.
constexpr const char* kClass = "OEM_ZELKOR_PET";

constexpr QualifierTableEntry oemPetClassPropQualifierTable[] = {
    QualDescription("A class to manage PET configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemPetClassPropEventIndexQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                      QualMax("4"), QualEnd()};

constexpr ClassPropertyTableEntry oemPetClassPropertyTable[] = {
    {"EventIndex", "0", STR_TYPE_UINT32, oemPetClassPropEventIndexQualTable},
    {"DestinationAddress", "0.0.0.0", STR_TYPE_IPADDRESS, nullptr},
    {"Enabled", "1", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

// A destination of four dot-separated numbers reaches the setter without leading zeros
// (192.168.001.010 as 192.168.1.10); any other text is handed on as it is.
const char* WithoutLeadingZeros(const char* property, const char* value, char* buffer, size_t size) {
  // Zeroed at the start, but its contents are used only after the parser has reported success with
  // 1.
  uint8_t address[4] = {};
  // The name is compared first, so a value for another property, such as Enabled, is never parsed
  // as an address. The result is then the caller's own pointer and the buffer stays untouched.
  if (std::strcmp(property, "DestinationAddress") != 0 || StrToIpAddress(value, address, sizeof address) != 1)
    return value;
  // The longest result has four three-digit numbers and three dots, 15 characters, so the buffer
  // needs 16 bytes with the terminator; snprintf would cut a longer text to fit.
  snprintf(buffer, size, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return buffer;
}

// The limits repeat those in the EventIndex qualifiers, and both places have to change together.
constexpr KeyedMember kMember = {
    .keyName = "EventIndex",
    .first = 1,
    .last = 4,
    .rangeTrace = "Invalid PET Index specified in Object Path: ",
    .table = ProviderPropertyTable<PetAccessorEntries>,
    .adjustValue = WithoutLeadingZeros,
};

}  // namespace

QOR_KEYED_MEMBER(kMember, MePetGetIndexFromObjectPath, MePetGetInstance, MePetGetProperty, MePetSetProperty,
                 MePetModifyInstance)

namespace {
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = KeyedSlots(MePetGetInstance, MePetGetProperty, MePetSetProperty, MePetModifyInstance, nullptr);
  r.PropertyValidate = MePetPropertyValidate;
  return r;
}();
constexpr OemClassDef kClassDef = {kClass, oemPetClassPropQualifierTable, oemPetClassPropertyTable};
// The accessor table is null here because the keyed functions reach it through kMember.
constexpr MeProviderDef kProviderDef = {kClass, nullptr, kSlots};
}  // namespace

QOR_CLASS_FUNCTIONS(Pet, Pet, kClassDef, kProviderDef)
