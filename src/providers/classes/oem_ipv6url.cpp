// Class OEM_ZELKOR_IPv6URL: the controller's IPv6 URL. Its describing class qualifier is named
// "DescripSID".
#include "base_provider.h"
#include "nic.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
// The first entry is written out field by field, which keeps its unusual qualifier name. Putting
// QualDescription here, as in the other classes, could change the name that clients see.
constexpr QualifierTableEntry oemIPv6URLClassQualifierTable[] = {
    {"DescripSID", kQualTypeText, "A class to manage IPv6URL configurations", 0, 1}, QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemIPv6URLClassPropURLQualTable[] = {
    QualRead(), QualMaxLen("80"), QualEnd()};

constexpr ClassPropertyTableEntry oemIPv6URLClassPropertyTable[] = {
    {"URL", "", STR_TYPE_STRING, oemIPv6URLClassPropURLQualTable}, PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_IPv6URL";
constexpr OemClassDef kClassDef = {kClass, oemIPv6URLClassQualifierTable, oemIPv6URLClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<Ipv6UrlAccessorEntries>, BasePropertySlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(IPv6URL, IPv6URL, kClassDef, kProviderDef)
