// OEM_ZELKOR_MemvolSD: the controller's SD card (size, free space, health, write latch, enable).
#include "base_provider.h"
#include "memvol.h"
#include "memvol/memvol_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "validators.h"

namespace {

// Publishes the SD card as a class with five text properties and connects it to its handlers. The
// qualifier tables tell clients which values are read-only and how codes translate to words; the
// slots start from the common base record and replace four operations with the card's own. The
// accessor table travels in the provider definition, next to those slots.
constexpr const char* kClass = "OEM_ZELKOR_MemvolSD";

// Two blanks before "configurations", as the controller's own class has it.
constexpr QualifierTableEntry oemMemvolSDClassQualifierTable[] = {
    QualDescription("A class to manage MemvolSD  configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemMemvolSDClassPropReadOnlyQualTable[] = {QualRead(), QualMaxLen("32"), QualEnd()};
// Codes and words pair by position, so 0 is Green, 1 and 2 are both Yellow, and 3 is Red. The
// repeated Yellow is needed to keep Red on 3, and it means that a word cannot be turned back into
// one code.
constexpr QualifierTableEntry oemMemvolSDClassPropHealthQualTable[] = {
    QualRead(), QualValueMap("0,1,2,3"), QualValues("Green,Yellow,Yellow,Red"), QualEnd()};
constexpr QualifierTableEntry oemMemvolSDClassPropSDWriteProtectQualTable[] = {
    QualRead(), QualValueMap("0,1"), QualValues("Off,On"), QualEnd()};
constexpr QualifierTableEntry oemMemvolSDClassEnableQualTable[] = {QualMaxLen("32"), QualMin("0"), QualMax("1"),
                                                                   QualEnd()};

constexpr ClassPropertyTableEntry oemMemvolSDClassPropertyTable[] = {
    {"MemvolSDSize", "0", STR_TYPE_STRING, oemMemvolSDClassPropReadOnlyQualTable},
    {"MemvolSDAvailableSize", "", STR_TYPE_STRING, oemMemvolSDClassPropReadOnlyQualTable},
    {"MemvolSDHealth", "", STR_TYPE_STRING, oemMemvolSDClassPropHealthQualTable},
    {"MemvolSDWriteLatch", "", STR_TYPE_STRING, oemMemvolSDClassPropSDWriteProtectQualTable},
    {"MemvolSDEnable", "", STR_TYPE_STRING, oemMemvolSDClassEnableQualTable},
    PropEnd(),
};

constexpr ProviderRecord Slots() {
  // Starting from the base record matters: a slot not assigned below keeps the base's function, so
  // the overrides have to come after this line.
  ProviderRecord r = BaseProviderSlots();
  r.PropertyValidate = MeMemvolSDPropertyValidate;
  r.GetProperty = MeMemvolSDGetProperty;
  r.SetProperty = MeMemvolSDSetProperty;
  r.InvokeMethod = MeMemvolSDInvokeMethod;
  return r;
}

constexpr OemClassDef kClassDef = {kClass, oemMemvolSDClassQualifierTable, oemMemvolSDClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<MemvolSDAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(MemvolSD, MemvolSD, kClassDef, kProviderDef)
