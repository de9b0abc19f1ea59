// OEM_ZELKOR_KMS_Profile: the two key-management server profiles, numbered by "KmsProfileIndex"
// (1 or 2). The class marks that property read-only and gives it no "Key".
#include "cert/cert_provider.h"
#include "keyed_provider.h"
#include "oem_classes.h"
#include "passthrough.h"
#include "provider.h"
#include "tracelog.h"
#include "validators.h"

namespace {

constexpr const char* kClass = "OEM_ZELKOR_KMS_Profile";

// Accessor status 2 reaches the client as 4, other failures as they are.
constexpr KeyedMember kMember = {
    .keyName = "KmsProfileIndex",
    .first = 1,
    .last = 2,
    .rangeTrace = "Invalid Index for KmsProfile ",
    .table = ProviderPropertyTable<KMSProfileAccessorEntries>,
    .setRule = KeyedSetRule::InvalidIsFour,
    .keyTrace = "In MeKmsProfileGetId Index value = ",
};

constexpr QualifierTableEntry oemKmsProfileClassQualifierTable[] = {
    QualDescription("A class to manage KMSProfile Configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemKmsProfileClassPropReadOnlyQualTable[] = {QualRead(), QualMaxLen("32"), QualEnd()};
// No bound of the object manager: the provider's check does it.
constexpr QualifierTableEntry oemKmsProfileClassPropReadWriteQualTable[] = {QualValues(""), QualEnd()};

constexpr ClassPropertyTableEntry oemKmsProfileClassPropertyTable[] = {
    {"KmsProfileIndex", "0", STR_TYPE_STRING, oemKmsProfileClassPropReadOnlyQualTable},
    {"KmsProfileIPAddress", "", STR_TYPE_STRING, oemKmsProfileClassPropReadWriteQualTable},
    {"KmsProfilePortNumber", "", STR_TYPE_STRING, oemKmsProfileClassPropReadWriteQualTable},
    {"KmsProfileTimeout", "", STR_TYPE_STRING, oemKmsProfileClassPropReadWriteQualTable},
    {"KmsProfileDevGroup", "", STR_TYPE_STRING, oemKmsProfileClassPropReadWriteQualTable},
    PropEnd(),
};

}  // namespace

QOR_KEYED_GET_INDEX(MeKmsProfileGetId, kMember)
QOR_KEYED_GET_PROPERTY(MeKmsProfileGetProperty, kMember)
QOR_KEYED_SET_PROPERTY(MeKmsProfileSetProperty, kMember)

namespace {

// No GetInstance and no ModifyInstance.
constexpr ProviderRecord Slots() {
  ProviderRecord r =
      KeyedSlots(nullptr, MeKmsProfileGetProperty, MeKmsProfileSetProperty, nullptr, MeKmsProfileInvokeMethod);
  r.PropertyValidate = MeKmsProfilePropertyValidate;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemKmsProfileClassQualifierTable, oemKmsProfileClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, kMember.table, Slots()};

}  // namespace

CimStatus OemKmsProfileInit() {
  QOR_TRACE_DEBUG("OemKmsProfileInit\n");
  return OemClassInit(kClassDef);
}
CimStatus OemKmsProfileUninit() { return OemClassUninit(kClassDef); }
CimStatus MeKmsProfileInit() { return MeProviderInit(kProviderDef); }
CimStatus MeKmsProfileUninit() { return MeProviderUninit(kProviderDef); }
