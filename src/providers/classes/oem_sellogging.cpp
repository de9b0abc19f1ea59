// OEM_ZELKOR_SELLogging: The SEL logging options.
#include "base_provider.h"
#include "logging.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// Declares two SEL logging switches, both off by default, and hands their schema and their
// accessor table to QOR_CLASS_FUNCTIONS as two records under one class name.
constexpr const char* kClass = "OEM_ZELKOR_SELLogging";

constexpr QualifierTableEntry oemSELLoggingClassQualifierTable[] = {
    QualDescription("A class to manage SEL Logging configurations"), QualVersion(), QualEnd()};

// Neither row has qualifiers, so the null pointer stands where other rows name a table. PropEnd
// must stay after the last row.
constexpr ClassPropertyTableEntry oemSELLoggingClassPropertyTable[] = {
    {"EventFilter", "0", STR_TYPE_BOOLEAN, nullptr},
    {"CircularLogging", "0", STR_TYPE_BOOLEAN, nullptr},
    PropEnd(),
};

constexpr OemClassDef kClassDef = {kClass, oemSELLoggingClassQualifierTable, oemSELLoggingClassPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<SelLoggingAccessorEntries>,
                                        BaseSingleInstanceSlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(SELLogging, SELLogging, kClassDef, kProviderDef)
