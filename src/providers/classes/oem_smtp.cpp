// OEM_ZELKOR_SMTP: The SMTP server of the e-mail alerts.
#include "alert.h"
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Declares a single property, the mail server, and passes its schema and accessor table to
// QOR_CLASS_FUNCTIONS.
constexpr const char* kClass = "OEM_ZELKOR_SMTP";

constexpr QualifierTableEntry oemSmtpClassPropQualifierTable[] = {
    QualDescription("A class to manage SMTP configurations"), QualVersion(), QualEnd()};
// The row is a string, not STR_TYPE_IPADDRESS, so despite the property's name the declared type
// does not confine it to a numeric address; the length is the declared limit.
constexpr QualifierTableEntry oemSmtpClassPropServerAddressQualTable[] = {QualMaxLen("256"), QualEnd()};

constexpr ClassPropertyTableEntry oemSmtpClassPropertyTable[] = {
    {"ServerIpAddress", "", STR_TYPE_STRING, oemSmtpClassPropServerAddressQualTable},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemSmtpClassPropQualifierTable, oemSmtpClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SmtpAccessorEntries>, BaseSingleInstanceSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Smtp, Smtp, kClassDef, kProviderDef)
