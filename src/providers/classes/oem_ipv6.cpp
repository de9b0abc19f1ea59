// Class OEM_ZELKOR_IPv6LanNetworking: the controller's IPv6 settings and its extended addresses.
#include "base_provider.h"
#include "nic.h"
#include "oem_classes.h"
#include "provider.h"

namespace {
constexpr QualifierTableEntry oemIPv6ClassQualifierTable[] = {
    QualDescription("A class to manage IPv6 configurations"), QualVersion(), QualEnd()};
// 40 characters hold a full IPv6 address in plain hexadecimal form: eight groups of four digits
// and seven colons make 39.
constexpr QualifierTableEntry oemIPv6ClassPropIPAttribQualTable[] = {QualMaxLen("40"), QualEnd()};
// 128 is the number of bits in an IPv6 address, so it is the longest possible prefix.
constexpr QualifierTableEntry oemIPv6ClassPropPrefixLenQualTable[] = {
    QualMin("1"), QualMax("128"), QualEnd()};
// Same length limit as the writable address table, with the read qualifier added for the
// link-local and extended addresses. Keep the two limits equal.
constexpr QualifierTableEntry oemIPv6ClassPropIPAttribReadOnlyQualTable[] = {
    QualRead(), QualMaxLen("40"), QualEnd()};
constexpr QualifierTableEntry oemIPv6ClassPropBooleanReadOnlyQualTable[] = {
    QualRead(), QualMaxLen("1"), QualEnd()};
constexpr QualifierTableEntry oemIPv6ClassPropPrefixLenReadOnlyQualTable[] = {
    QualRead(), QualMin("1"), QualMax("128"), QualEnd()};
constexpr QualifierTableEntry oemIPv6ClassPropByteReadOnlyQualTable[] = {
    QualRead(), QualMin("1"), QualMax("255"), QualEnd()};

// #k turns the number into text that joins the literals beside it, so 3 gives
// "ExtAddr3PrefixLength" and "ExtendedAddress3". The argument has to be a plain number, because #
// does not expand a macro passed to it. Each use ends with its own comma, so the uses in the table
// follow one another without any.
#define QOR_IPV6_EXT_ROWS(k)                                                       \
  {"ExtAddr" #k "PrefixLength", "0", STR_TYPE_STRING, oemIPv6ClassPropPrefixLenReadOnlyQualTable}, \
      {"ExtendedAddress" #k, "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribReadOnlyQualTable},
// The rows for extended address 2 are written out among the fixed ones, so the macro starts at 3.
// Thirteen uses, 3 to 15, give 26 rows after the 13 fixed rows, and PropEnd() closes the table.
constexpr ClassPropertyTableEntry oemIPv6ClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"Address", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribQualTable},
    {"Gateway", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribQualTable},
    {"PrefixLen", "0", STR_TYPE_UINT32, oemIPv6ClassPropPrefixLenQualTable},
    {"AutoConfig", "0", STR_TYPE_BOOLEAN, nullptr},
    {"LinkLocalAddress", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribReadOnlyQualTable},
    {"ExtendedAddress2", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribReadOnlyQualTable},
    {"AutoDns", "0", STR_TYPE_BOOLEAN, nullptr},
    {"DnsServer1", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribQualTable},
    {"DnsServer2", "", STR_TYPE_STRING, oemIPv6ClassPropIPAttribQualTable},
    {"ExtAddr2PrefixLength", "0", STR_TYPE_BOOLEAN, oemIPv6ClassPropBooleanReadOnlyQualTable},
    {"LinkLocalPrefixLength", "0", STR_TYPE_STRING, oemIPv6ClassPropPrefixLenReadOnlyQualTable},
    {"NumberOfExtendedIP", "0", STR_TYPE_STRING, oemIPv6ClassPropByteReadOnlyQualTable},
    QOR_IPV6_EXT_ROWS(3) QOR_IPV6_EXT_ROWS(4) QOR_IPV6_EXT_ROWS(5) QOR_IPV6_EXT_ROWS(6) QOR_IPV6_EXT_ROWS(7)
    QOR_IPV6_EXT_ROWS(8) QOR_IPV6_EXT_ROWS(9) QOR_IPV6_EXT_ROWS(10) QOR_IPV6_EXT_ROWS(11)
    QOR_IPV6_EXT_ROWS(12) QOR_IPV6_EXT_ROWS(13) QOR_IPV6_EXT_ROWS(14) QOR_IPV6_EXT_ROWS(15)
    PropEnd()};
#undef QOR_IPV6_EXT_ROWS

constexpr const char* kClass = "OEM_ZELKOR_IPv6LanNetworking";

constexpr OemClassDef kClassDef = {kClass, oemIPv6ClassQualifierTable, oemIPv6ClassPropertyTable};
// The base property slots are used as they are, so the accessor table is the one part of the
// provider definition that is specific to IPv6.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<Ipv6AccessorEntries>, BasePropertySlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(IPv6, IPv6, kClassDef, kProviderDef)
