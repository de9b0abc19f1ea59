// OEM_ZELKOR_IPMILan: IPMI over LAN (state, minimum privilege, community, alerts, encryption key).
// The encryption key has no row in the provider table: the provider's own read and write serve it.
#include "base_provider.h"
#include "nic.h"
#include "nic/ipmi_lan_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_IPMILan";

constexpr QualifierTableEntry oemIpmiLanClassPropQualifierTable[] = {
    QualDescription("A class to manage IPMI-Over-LAN configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemIpmiLanClassPropPrivQualTable[] = {QualValueMap("2,3,4"),
                                                                    QualValues("User,Operator,Admin"), QualEnd()};
constexpr QualifierTableEntry oemIpmiLanClassPropCommunityNameQualTable[] = {QualMaxLen("18"), QualEnd()};
constexpr QualifierTableEntry oemIpmiLanClassPropEncryptionKeyQualTable[] = {QualMaxLen("40"), QualEnd()};

constexpr ClassPropertyTableEntry oemIpmiLanClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"MinPrivilege", "2", STR_TYPE_UINT8, oemIpmiLanClassPropPrivQualTable},
    {"PetCommunityName", "lantro", STR_TYPE_STRING, oemIpmiLanClassPropCommunityNameQualTable},
    {"AlertsEnabled", "1", STR_TYPE_BOOLEAN, nullptr},
    {"EncryptionKey", "", STR_TYPE_STRING, oemIpmiLanClassPropEncryptionKeyQualTable},
    PropEnd(),
};

constexpr ProviderRecord Slots() {
  ProviderRecord r = BaseProviderSlots();
  r.PropertyValidate = MeIpmiLanPropertyValidate;
  r.CreateInstance = nullptr;
  r.DeleteInstance = nullptr;
  r.GetProperty = MeIpmiLanGetProperty;
  r.SetProperty = MeIpmiLanSetProperty;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemIpmiLanClassPropQualifierTable, oemIpmiLanClassPropertyTable};
// A second init while registered logs and still answers 0.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<IpmiLanAccessorEntries>, Slots(), true};

}  // namespace

QOR_CLASS_FUNCTIONS(IpmiLan, IpmiLan, kClassDef, kProviderDef)
