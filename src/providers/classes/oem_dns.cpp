// Class OEM_ZELKOR_DNS: the controller's DNS settings.
#include "base_provider.h"
#include "method_providers.h"
#include "nic.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {
constexpr QualifierTableEntry oemDnsClassQualifierTable[] = {
    QualDescription("A class to manage DNS configurations"), QualVersion(), QualEnd()};
// 63 characters is also the longest single label that DNS allows.
constexpr QualifierTableEntry oemDnsClassPropQorNameQualTable[] = {QualMaxLen("63"), QualEnd()};
constexpr QualifierTableEntry oemDnsClassPropDomainNameQualTable[] = {QualMaxLen("254"), QualEnd()};

// "0" means false in the Boolean rows, but in QorName and DomainName it is a one-character string
// and not an empty one. A null last column means that the row has no qualifiers.
constexpr ClassPropertyTableEntry oemDnsClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"DhcpEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"Server1", "192.168.0.5", STR_TYPE_IPADDRESS, nullptr},
    {"Server2", "192.168.0.6", STR_TYPE_IPADDRESS, nullptr},
    {"QorName", "0", STR_TYPE_STRING, oemDnsClassPropQorNameQualTable},
    {"DomainNameDhcp", "0", STR_TYPE_BOOLEAN, nullptr},
    {"DomainName", "0", STR_TYPE_STRING, oemDnsClassPropDomainNameQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_DNS";
// The lambda is called on the spot, so the record is a compile-time constant, which the constexpr
// kProviderDef needs. It takes the base slots first and then replaces two; the other way round the
// base set would overwrite them.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeDnsPropertyValidate;
  r.InvokeMethod = MeDnsInvokeMethod;
  return r;
}();
constexpr OemClassDef kClassDef = {kClass, oemDnsClassQualifierTable, oemDnsClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<DnsAccessorEntries>, kSlots};
}  // namespace

QOR_CLASS_FUNCTIONS(Dns, Dns, kClassDef, kProviderDef)
