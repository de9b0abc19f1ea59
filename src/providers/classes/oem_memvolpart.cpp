// OEM_ZELKOR_MemvolPartition: the SD card's partitions, numbered by "MemvolPartitionIndex" (1 to 16).
#include "kcspt_table.h"
#include "keyed_provider.h"
#include "memvol/memvol_provider.h"
#include "memvolpart.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Describes the partition class for registration and ties it to the functions that serve it. One
// macro builds two property tables that differ only in the qualifiers of MemvolEmulationType, and
// the class definition carries both, along with the function whose answer picks between them. The
// provider definition pairs the accessor table with the operation slots, and the closing macro
// receives both definitions.
constexpr const char* kClass = "OEM_ZELKOR_MemvolPartition";

constexpr QualifierTableEntry oemMemvolPartitionClassQualifierTable[] = {
    QualDescription("A class to manage MemvolPartition Configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemMemvolPartitionClassPropReadOnlyQualTable[] = {QualRead(), QualMaxLen("32"), QualEnd()};
constexpr QualifierTableEntry oemMemvolPartitionDClassPropReadWriteQualTable[] = {QualValues(""), QualEnd()};
// Each medium appears under several spellings: floppy and hdd in two cases, and the optical drive
// in four forms, either case with or without the hyphen. A new spelling has to be added here to be
// among the published values.
constexpr QualifierTableEntry oemMemvolPartitionDClassPropEmulationQualTable[] = {
    QualValueMap("floppy,hdd,cd-dvd,Floppy,HDD,CD-DVD,CDDVD,cddvd"), QualEnd()};

// The emulation type can be written only while the controller's command service answers.
#define QOR_MEMVOL_PARTITION_ROWS(emulationQualifiers)                                                       \
  {"MemvolPartitionIndex", "0", STR_TYPE_STRING, oemMemvolPartitionClassPropReadOnlyQualTable},              \
      {"MemvolPartitionSize", "", STR_TYPE_STRING, oemMemvolPartitionClassPropReadOnlyQualTable},            \
      {"MemvolEmulationType", "", STR_TYPE_STRING, emulationQualifiers},                                     \
      {"MemvolPartitionFlashOSVolLabel", "", STR_TYPE_STRING, oemMemvolPartitionClassPropReadOnlyQualTable}, \
      {"MemvolPartitionFormatType", "", STR_TYPE_STRING, oemMemvolPartitionClassPropReadOnlyQualTable},      \
      {"MemvolPartitionAccessType", "", STR_TYPE_STRING, oemMemvolPartitionDClassPropReadWriteQualTable},    \
      {"MemvolPartitionAttachState", "", STR_TYPE_STRING, oemMemvolPartitionDClassPropReadWriteQualTable}, PropEnd()
// Handing the macro the read-only qualifiers marks the emulation row as read and leaves out its
// value map. The macro already ends with PropEnd, so a row added after it here would stand behind
// the terminator.
constexpr ClassPropertyTableEntry oemMemvolPartitionClassPropertyTable_Emu_RO[] = {
    QOR_MEMVOL_PARTITION_ROWS(oemMemvolPartitionClassPropReadOnlyQualTable)};
constexpr ClassPropertyTableEntry oemMemvolPartitionClassPropertyTable_Emu_RW[] = {
    QOR_MEMVOL_PARTITION_ROWS(oemMemvolPartitionDClassPropEmulationQualTable)};
#undef QOR_MEMVOL_PARTITION_ROWS

// The null takes the modify-instance position, so this class fills in property writes and method
// calls but no whole-instance update.
constexpr ProviderRecord kSlots = KeyedSlots(MeMemvolPartitionGetInstance, MeMemvolPartitionGetProperty,
                                             MeMemvolPartitionSetProperty, nullptr, MeMemvolPartitionInvokeMethod);

// QorMwCheckAvail answers non-zero when the command service is not available: the read-only table.
constexpr OemClassDef kClassDef = {kClass, oemMemvolPartitionClassQualifierTable,
                                   oemMemvolPartitionClassPropertyTable_Emu_RW, QorMwCheckAvail,
                                   oemMemvolPartitionClassPropertyTable_Emu_RO};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<MemvolPartitionAccessorEntries>, kSlots};

}  // namespace

QOR_CLASS_FUNCTIONS(MemvolPartition, MemvolPartition, kClassDef, kProviderDef)
