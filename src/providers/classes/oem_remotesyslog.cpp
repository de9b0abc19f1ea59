// OEM_ZELKOR_RemoteSyslog: Remote syslog. "Port" is text, so its "Min" and "Max" are not compared; the server names
// hold a space.
#include "base_provider.h"
#include "logging.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Declares the remote syslog settings as constant tables: a switch, a port and three servers. The
// rows carry names, defaults, types and limits into kClassDef, while kProviderDef supplies the
// accessor table and the operations for the same class name. QOR_CLASS_FUNCTIONS then takes the
// two records together.
constexpr const char* kClass = "OEM_ZELKOR_RemoteSyslog";

constexpr QualifierTableEntry oemRemoteSysLogClassPropQualifierTable[] = {
    QualDescription("A class to manage CORVANE Remote SysLog Configuration"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemRemoteSysLogClassPropBooleanStatusTable[] = {QualMaxLen("1"), QualEnd()};
constexpr QualifierTableEntry oemRemoteSysLogClassPropWordStatusTable[] = {QualMin("1"), QualMax("65535"), QualEnd()};
// The three server rows share this table, so a new length limit here changes all of them.
constexpr QualifierTableEntry oemRemoteSysLogClassPropString512StatusTable[] = {QualMaxLen("512"), QualEnd()};

constexpr ClassPropertyTableEntry oemRemoteSysLogClassPropertyTable[] = {
    {"Enabled", "0", STR_TYPE_BOOLEAN, oemRemoteSysLogClassPropBooleanStatusTable},
    {"Port", "514", STR_TYPE_STRING, oemRemoteSysLogClassPropWordStatusTable},
    {"Server 1", "", STR_TYPE_STRING, oemRemoteSysLogClassPropString512StatusTable},
    {"Server 2", "", STR_TYPE_STRING, oemRemoteSysLogClassPropString512StatusTable},
    {"Server 3", "", STR_TYPE_STRING, oemRemoteSysLogClassPropString512StatusTable},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemRemoteSysLogClassPropQualifierTable, oemRemoteSysLogClassPropertyTable};
// BasePropertySlots is used unchanged. To replace one operation, copy it into a local record
// first, as SnmpSlots does with its own base.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<RemoteSyslogAccessorEntries>,
                                        BasePropertySlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(RemoteSyslog, RemoteSyslog, kClassDef, kProviderDef)
