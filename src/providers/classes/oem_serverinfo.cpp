// OEM_ZELKOR_ServerInfo: the next-boot device and the boot-once switch. The boot-device value
// check (MeServerInfoPropertyValidate) is not installed: the setter judges the name.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "accessors/system.h"

namespace {

// Declares the next-boot device and the boot-once switch, and routes them through the base
// operations with an accessor table. The schema and the operations travel in two records that
// share the class name.
constexpr const char* kClass = "OEM_ZELKOR_ServerInfo";

constexpr QualifierTableEntry oemServerInfoClassPropQualifierTable[] = {
    QualDescription("A class to manage SERVER information"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemServerInfoClassBootDeviceQualTable[] = {
    QualValues("No-Override,PXE,HDD,CD-DVD,BIOS,VFDD,VCD-DVD,ISCSI,MEMVOL,FDD,SD"), QualEnd()};

constexpr ClassPropertyTableEntry oemServerInfoClassPropertyTable[] = {
    {"ServerBootDevice", "0", STR_TYPE_STRING, oemServerInfoClassBootDeviceQualTable},
    {"ServerBootOnce", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

// The lambda runs at once, which lets the record be copied and changed before it becomes a
// constant. Setting InvokeMethod to null removes the base handler, so no class method can be
// called through this record.
constexpr ProviderRecord kSlots = [] {
  ProviderRecord r = BaseProviderSlots();
  r.InvokeMethod = nullptr;
  return r;
}();

constexpr OemClassDef kClassDef = {kClass, oemServerInfoClassPropQualifierTable, oemServerInfoClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<ServerInfoAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(ServerInfo, ServerInfo, kClassDef, kProviderDef)
