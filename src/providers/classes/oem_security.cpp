// OEM_ZELKOR_Security: the client-address security settings (address range and blocking).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {

// Declares the address range and address blocking settings as constant tables. Limits sit in
// qualifier tables that the rows point to, and the rows reach the schema through kClassDef. Reads
// and writes are described separately by kProviderDef, which pairs the accessor table with the
// single-instance operations.
constexpr const char* kClass = "OEM_ZELKOR_Security";

constexpr QualifierTableEntry oemSecClassPropQualifierTable[] = {
    QualDescription("A class to manage security configurations"), QualVersion(), QualEnd()};
// The default of 5 lies inside 2 to 16; keep it there if either bound moves.
constexpr QualifierTableEntry oemSecClassPropFailCountQualTable[] = {QualMin("2"), QualMax("16"), QualEnd()};
// The upper bound is the largest value a UINT16 can hold, so raising it also needs a wider type in
// the row.
constexpr QualifierTableEntry oemSecClassPropFailWindowQualTable[] = {QualMin("10"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemSecClassPropPenaltyQualTable[] = {QualMin("10"), QualMax("65535"), QualEnd()};

constexpr ClassPropertyTableEntry oemSecClassPropertyTable[] = {
    {"IpRangeEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"IpRangeAddress", "0.0.0.0", STR_TYPE_IPADDRESS, nullptr},
    {"IpRangeMask", "0.0.0.0", STR_TYPE_IPADDRESS, nullptr},
    {"IpBlockEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"IpBlockFailCount", "5", STR_TYPE_UINT8, oemSecClassPropFailCountQualTable},
    {"IpBlockFailWindow", "60", STR_TYPE_UINT16, oemSecClassPropFailWindowQualTable},
    {"IpBlockPenaltyTime", "300", STR_TYPE_UINT16, oemSecClassPropPenaltyQualTable},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemSecClassPropQualifierTable, oemSecClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SecAccessorEntries>, BaseSingleInstanceSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Security, Security, kClassDef, kProviderDef)
