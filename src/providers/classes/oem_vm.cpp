// OEM_ZELKOR_VirtualMedia: virtual media (attachment, sessions, ports, encryption, image, boot once,
// floppy emulation, SD card read-write status, virtual drive).
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "vm.h"
#include "vm/vm_provider.h"

namespace {

// Describes the virtual media class and binds it to its operations. Reads and instance operations
// run through the base provider over the VirtMedAccessorEntries table, while single writes and
// methods go to MeVirtMed handlers. MeModifyInstance writes through the record's SetProperty slot,
// so a change of several properties reaches MeVirtMedSetProperty row by row. servicePortTable
// spells the class name out as well, and ValidateServicePort compares it as text, so the two must
// stay the same.
constexpr const char* kClass = "OEM_ZELKOR_VirtualMedia";

constexpr QualifierTableEntry oemVmClassPropQualifierTable[] = {
    QualDescription("A class to manage virtual media configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemVmClassPropAttachedQualTable[] = {QualMin("0"), QualMax("2"), QualEnd()};
constexpr QualifierTableEntry oemVmClassPropReadOnlyQualTable[] = {QualRead(), QualEnd()};
constexpr QualifierTableEntry oemVmClassPropPortNumberQualTable[] = {QualMin("1"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemVmClassPropImageTypeQualTable[] = {QualMin("0"), QualMax("32"), QualEnd()};
constexpr QualifierTableEntry oemVMClassPropQVEnableQualTable[] = {QualValueMap("0,1"), QualEnd()};

constexpr ClassPropertyTableEntry oemVmClassPropertyTable[] = {
    {"Attached", "1", STR_TYPE_UINT8, oemVmClassPropAttachedQualTable},
    {"MaxSessions", "4", STR_TYPE_UINT8, oemVmClassPropReadOnlyQualTable},
    {"ActiveSessions", "0", STR_TYPE_UINT8, oemVmClassPropReadOnlyQualTable},
    {"PortNumber", "3668", STR_TYPE_UINT16, oemVmClassPropPortNumberQualTable},
    {"SslPortNumber", "3669", STR_TYPE_UINT16, oemVmClassPropPortNumberQualTable},
    {"EncryptionEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"KeyEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"ImagePath", "", STR_TYPE_STRING, nullptr},
    {"ImageFileName", "", STR_TYPE_STRING, nullptr},
    {"ImageType", "0", STR_TYPE_UINT8, oemVmClassPropImageTypeQualTable},
    {"BootOnceEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"FloppyEmulation", "0", STR_TYPE_BOOLEAN, nullptr},
    {"SDCardReadWriteStatus", "0", STR_TYPE_BOOLEAN, oemVmClassPropReadOnlyQualTable},
    {"QVdriveEnable", "0", STR_TYPE_STRING, oemVMClassPropQVEnableQualTable},
    PropEnd(),
};

// Starts from an empty record instead of BaseSingleInstanceSlots, so a slot not named here stays
// unset, among them instance creation, deletion and enumeration.
constexpr ProviderRecord Slots() {
  ProviderRecord r{};
  // PortNumber is the name this check compares with the other services' ports: a value equal to
  // the current Telnet port, for example, gives CIM_ALREADY_EXISTS once that port has been read.
  r.PropertyValidate = MeCommonPropertyValidate;
  r.GetInstance = MeGetInstance;
  r.ModifyInstance = MeModifyInstance;
  r.GetProperty = MeGetProperty;
  r.SetProperty = MeVirtMedSetProperty;
  r.InvokeMethod = MeVirtMedInvokeMethod;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemVmClassPropQualifierTable, oemVmClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<VirtMedAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(VirtMed, VirtMed, kClassDef, kProviderDef)
