// OEM_ZELKOR_PEF: Platform event filters, numbered by display index.
#include "oem_classes.h"
#include "pef/pef_provider.h"
#include "provider.h"

namespace {

// Publishes the event filters with an action, a name and two switches each, and installs the
// functions that read and change them. FilterIndex is the key, and the name can only be read. The
// slots cover both single properties and whole instances.
constexpr const char* kClass = "OEM_ZELKOR_PEF";

constexpr QualifierTableEntry oemPefClassPropQualifierTable[] = {
    QualDescription("A class to manage PEF configurations"), QualVersion(), QualEnd()};
// The range is inclusive, so 33 filters can be addressed. The row's default of 0 lies outside it
// and matches no filter.
constexpr QualifierTableEntry oemPefClassPropFilterIndexQualTable[] = {QualKey(), QualRead(), QualMin("1"),
                                                                       QualMax("33"), QualEnd()};
// The property is declared as text although its codes are digits, so a power cycle travels as the
// string "3" and not as a number.
constexpr QualifierTableEntry oemPefClassPropActionQualTable[] = {
    QualValueMap("0,1,2,3"), QualValues("None,Powerdown,Reset,Powercycle"), QualEnd()};
constexpr QualifierTableEntry oemPefClassPropReadonlyQualTable[] = {QualRead(), QualEnd()};

constexpr ClassPropertyTableEntry oemPefClassPropertyTable[] = {
    {"FilterIndex", "0", STR_TYPE_UINT32, oemPefClassPropFilterIndexQualTable},
    {"FilterAction", "0", STR_TYPE_STRING, oemPefClassPropActionQualTable},
    {"FilterName", "", STR_TYPE_STRING, oemPefClassPropReadonlyQualTable},
    {"EnableAlerts", "1", STR_TYPE_BOOLEAN, nullptr},
    {"FilterEnabled", "1", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

constexpr ProviderRecord PefSlots() {
  // Filled from an empty record: creation, deletion, method calls and a property validator are not
  // assigned and so are not offered by this definition.
  ProviderRecord r{};
  r.GetInstance = MePefGetInstance;
  r.ModifyInstance = MePefModifyInstance;
  r.GetProperty = MePefGetProperty;
  r.SetProperty = MePefSetProperty;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemPefClassPropQualifierTable, oemPefClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, nullptr, PefSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Pef, Pef, kClassDef, kProviderDef)
