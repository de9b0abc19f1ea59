// OEM_ZELKOR_IPSec: the sixteen IPsec policies, keyed by IPSecurityId.
#include "keyed_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {
constexpr QualifierTableEntry oemIpSecClassQualifierTable[] = {
    QualDescription("A class to manage IPSec configurations"), QualVersion(), QualEnd()};
// The bounds 1 and 16 appear again in kMember as numbers. Change both together, since this text
// describes the key to clients while kMember bounds the id for the provider.
constexpr QualifierTableEntry oemIpSecClassPropIdQualTable[] = {
    QualKey(), QualRead(), QualMin("1"), QualMax("16"), QualEnd()};
constexpr QualifierTableEntry oemIpSecClassPropPolicyNameQualTable[] = {QualMaxLen("20"), QualEnd()};
constexpr QualifierTableEntry oemIpSecClassPropAddressQualTable[] = {QualMaxLen("40"), QualEnd()};
constexpr QualifierTableEntry oemIpSecClassPropRemotePrefixQualTable[] = {QualMaxLen("1"), QualEnd()};
// Shared by the protocol, local and remote port rows. The lower bound leaves out 0, and 65535 is
// the largest value that their 16-bit type can hold.
constexpr QualifierTableEntry oemIpSecClassPropPortQualTable[] = {
    QualMin("1"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemIpSecClassPropTransformGrpQualTable[] = {
    QualMin("0"), QualMax("3"), QualEnd()};
// Seven codes pair by position with seven labels, and the codes are not consecutive: 4 is the
// fourth entry, HMAC-SHA1's code is 8 in fifth place's neighbour order, so count entries and not
// values.
constexpr QualifierTableEntry oemIpSecClassPropTransformGrpSetQualTable[] = {
    QualValueMap("0,1,2,4,8,10,20"),
    QualValues("NoEncryption,3DES-CBC,AES-CBC,AES-CTR,HMAC-SHA1,AES-XCBC-MAC,HMAC-MD5"),
    QualEnd()};

// The tunnel rows reuse the qualifier tables of the plain address and transform rows, so a changed
// limit applies to both kinds.
constexpr ClassPropertyTableEntry oemIpSecClassPropertyTable[] = {
    {"IPSecurityId", "", STR_TYPE_UINT8, oemIpSecClassPropIdQualTable},
    {"FilterPolicyName", "", STR_TYPE_STRING, oemIpSecClassPropPolicyNameQualTable},
    {"RemoteAddress", "", STR_TYPE_STRING, oemIpSecClassPropAddressQualTable},
    {"RemotePrefix", "0", STR_TYPE_STRING, oemIpSecClassPropRemotePrefixQualTable},
    {"ProtocolPort", "", STR_TYPE_UINT16, oemIpSecClassPropPortQualTable},
    {"ProtocolPortDirection", "0", STR_TYPE_BOOLEAN, nullptr},
    {"LocalPort", "", STR_TYPE_UINT16, oemIpSecClassPropPortQualTable},
    {"LocalPortDirection", "0", STR_TYPE_BOOLEAN, nullptr},
    {"RemotePort", "", STR_TYPE_UINT16, oemIpSecClassPropPortQualTable},
    {"RemotePortDirection", "0", STR_TYPE_BOOLEAN, nullptr},
    {"TransformGroup", "0", STR_TYPE_UINT8, oemIpSecClassPropTransformGrpQualTable},
    {"TransformGroupSetting", "0", STR_TYPE_UINT32, oemIpSecClassPropTransformGrpSetQualTable},
    {"TunnelAddress", "", STR_TYPE_STRING, oemIpSecClassPropAddressQualTable},
    {"TunnelTransformGroup", "0", STR_TYPE_UINT8, oemIpSecClassPropTransformGrpQualTable},
    {"TunnelTransformGroupSetting", "0", STR_TYPE_UINT32, oemIpSecClassPropTransformGrpSetQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_IPSec";
// This id is what tells the sixteen policies apart, as they share one accessor table. The name has
// to match the key row of the class table letter for letter.
constexpr KeyedMember kMember = {
    .keyName = "IPSecurityId",
    .first = 1,
    .last = 16,
    .rangeTrace = "Invalid InstanceID specifiedin Object Path: ",
    .table = ProviderPropertyTable<IPSecAccessorEntries>,
};

}  // namespace

// Defines the functions whose addresses go into KeyedSlots below, so it has to stand after kMember
// and before kProviderDef.
QOR_KEYED_MEMBER(kMember, MeIpSecGetInstanceId, MeIpSecGetInstance, MeIpSecGetProperty, MeIpSecSetProperty,
                 MeIpSecModifyInstance)

namespace {
constexpr OemClassDef kClassDef = {kClass, oemIpSecClassQualifierTable, oemIpSecClassPropertyTable};
// The four slots go by position. No validator is added to the record here, unlike in the LDAP role
// class.
constexpr MeProviderDef kProviderDef = {
    kClass, kMember.table,
    KeyedSlots(MeIpSecGetInstance, MeIpSecGetProperty, MeIpSecSetProperty, MeIpSecModifyInstance)};
}  // namespace

QOR_CLASS_FUNCTIONS(IPSec, IPSec, kClassDef, kProviderDef)
