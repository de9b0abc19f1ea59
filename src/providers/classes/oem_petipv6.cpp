// OEM_ZELKOR_PETIpv6: the four IPv6 trap destinations, keyed by IPv6EventIndex.
#include "alert.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {

// Describes the IPv6 trap destinations in the same shape as a keyed class: one record drives the
// generated access functions, and these fill the slots. Addresses are handled as plain text with a
// length limit, and a validator is added to the slots to check them.
constexpr const char* kClass = "OEM_ZELKOR_PETIpv6";

constexpr QualifierTableEntry oemPetIpv6ClassPropQualifierTable[] = {
    QualDescription("A class to manage PETIPV6 configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemPetIpv6ClassPropEventIndexQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                          QualMax("4"), QualEnd()};
// A fully written IPv6 address has eight groups of four digits and seven colons, 39 characters,
// which fits within the 40 allowed.
constexpr QualifierTableEntry oemPetIpv6ClassPropIPAttribQualTable[] = {QualMaxLen("40"), QualEnd()};

constexpr ClassPropertyTableEntry oemPetIpv6ClassPropertyTable[] = {
    {"IPv6EventIndex", "0", STR_TYPE_UINT32, oemPetIpv6ClassPropEventIndexQualTable},
    {"IPv6DestinationAddress", "", STR_TYPE_STRING, oemPetIpv6ClassPropIPAttribQualTable},
    {"IPv6Enabled", "1", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

// No adjustValue hook is given, so this record asks for no rewriting of an address before it is
// set. The first and last index have to agree with the bounds of 1 and 4 in the key's qualifiers.
constexpr KeyedMember kMember = {
    .keyName = "IPv6EventIndex",
    .first = 1,
    .last = 4,
    .rangeTrace = "Invalid PETIPV6 Index specified in Object Path: ",
    .table = ProviderPropertyTable<PetIpv6AccessorEntries>,
    .setTrace = "Value: ",
};

}  // namespace

QOR_KEYED_MEMBER(kMember, MePetIpv6GetIndexFromObjectPath, MePetIpv6GetInstance, MePetIpv6GetProperty,
                 MePetIpv6SetProperty, MePetIpv6ModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemPetIpv6ClassPropQualifierTable, oemPetIpv6ClassPropertyTable};
// The destination check is installed: without it any text reached the controller as an address.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = KeyedSlots(MePetIpv6GetInstance, MePetIpv6GetProperty, MePetIpv6SetProperty,
                                MePetIpv6ModifyInstance, nullptr);
  // KeyedSlots takes no validator argument, so the slot is filled afterwards, on the local copy,
  // before the record becomes constant.
  r.PropertyValidate = MePetIpv6PropertyValidate;
  return r;
}();
constexpr MeProviderDef kProviderDef = {kClass, nullptr, kSlots};
}  // namespace

QOR_CLASS_FUNCTIONS(PetIpv6, PetIpv6, kClassDef, kProviderDef)
