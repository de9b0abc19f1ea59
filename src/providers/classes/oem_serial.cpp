// OEM_ZELKOR_Serial: the serial command shell.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"
#include "validators.h"

namespace {
// Declares the serial shell settings as constant tables, from line speed and session limits to the
// escape key and login command. Qualifier tables hold the allowed values, and the property rows
// point to them. SerialSlots puts the serial validator into the single-instance operations, and
// kProviderDef carries those with the accessor table.
constexpr QualifierTableEntry oemSerialClassPropQualifierTable[] = {
    QualDescription("A class to manage serial configurations"), QualVersion(), QualEnd()};
// The rates are matched as text because the row is a string; 115200 would not fit the UINT16 used
// by other numeric rows here.
constexpr QualifierTableEntry oemSerialClassPropBaudRateQualTable[] = {
    QualValueMap("9600,19200,57600,115200"), QualEnd()};
constexpr QualifierTableEntry oemSerialClassPropShellTypeQualTable[] = {
    QualMin("1"), QualMax("2"), QualEnd()};
// The session limit carries a read qualifier, so the range 0 to 4 describes what is reported.
constexpr QualifierTableEntry oemSerialClassPropMaxSessionQualTable[] = {
    QualRead(), QualMin("0"), QualMax("4"), QualEnd()};
constexpr QualifierTableEntry oemSerialClassPropTimeoutQualTable[] = {
    QualMin("0"), QualMax("1920"), QualEnd()};
// The default escape key is the six characters <CR>~. as written, well under the limit of 16.
constexpr QualifierTableEntry oemSerialClassPropEscKeyQualTable[] = {QualMaxLen("16"), QualEnd()};
// The default of 8192 is also the maximum, so lowering this bound means lowering the default in
// the row too.
constexpr QualifierTableEntry oemSerialClassPropHistBufQualTable[] = {
    QualMin("0"), QualMax("8192"), QualEnd()};
constexpr QualifierTableEntry oemSerialClassPropLoginCmdQualTable[] = {QualMaxLen("128"), QualEnd()};

constexpr ClassPropertyTableEntry oemSerialClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"BaudRate", "115200", STR_TYPE_STRING, oemSerialClassPropBaudRateQualTable},
    {"ShellType", "2", STR_TYPE_UINT8, oemSerialClassPropShellTypeQualTable},
    {"RedirectEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"MaxSessions", "1", STR_TYPE_UINT8, oemSerialClassPropMaxSessionQualTable},
    {"IdleTimeout", "300", STR_TYPE_UINT16, oemSerialClassPropTimeoutQualTable},
    {"AuthDisabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"EscapeKey", "<CR>~.", STR_TYPE_STRING, oemSerialClassPropEscKeyQualTable},
    {"HistBufSize", "8192", STR_TYPE_UINT16, oemSerialClassPropHistBufQualTable},
    {"LoginCommand", "", STR_TYPE_STRING, oemSerialClassPropLoginCmdQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_Serial";
// Only the validator differs from the base set; it must be assigned after the copy to survive.
constexpr ProviderRecord SerialSlots() {
  ProviderRecord r = BaseSingleInstanceSlots();
  r.PropertyValidate = MeSerialPropertyValidate;
  return r;
}
constexpr OemClassDef kClassDef = {kClass, oemSerialClassPropQualifierTable, oemSerialClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SerialAccessorEntries>, SerialSlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(Serial, Serial, kClassDef, kProviderDef)
