// OEM_ZELKOR_POWER: the power budget, cap and statistics. Monolithic controllers register the first
// table; modular ones the second, which lacks "CapEnable", has the cap read-only and ends with
// "PCIeAllocation". The provider table holds all 38 names either way.
#include "base_provider.h"
#include "oem_classes.h"
#include "power.h"
#include "provider.h"
#include "qoripmi.h"

namespace {

// Builds two property tables for power data from shared blocks of rows and lets the controller
// type choose one at registration. The blocks hold the readings before the cap and the statistics
// after it, so only the cap rows and the last row are written out for each table. Requests are
// served through the base property slots and one accessor table, whichever class table is in use.
constexpr const char* kClass = "OEM_ZELKOR_POWER";

constexpr QualifierTableEntry oemPowerClassQualifierTable[] = {
    QualDescription("A class to manage Power configurations"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemPowerClassPropPowerStatusTable[] = {QualRead(), QualEnd()};
constexpr QualifierTableEntry oemPowerClassPropReadQualTable[] = {QualRead(), QualMaxLen("32"), QualEnd()};
// Used for the rows that trigger a reset of a statistic: they are marked for writing only, since
// there is no value to read back.
constexpr QualifierTableEntry oemPowerClassPropWriteQualTable[] = {QualWrite(), QualEnd()};
// Carries neither a read nor a write mark, which is how these tables leave a property open to
// both.
constexpr QualifierTableEntry oemPowerClassPropReadWriteQualTable[] = {QualMaxLen("32"), QualEnd()};
constexpr QualifierTableEntry oemPowerClassPropPercentQualTable[] = {QualMaxLen("32"), QualMin("0"), QualMax("100"),
                                                                     QualEnd()};

// The two block macros below use this one, and macros expand where they are used, so it has to
// stay defined until after the second table.
#define POWER_READ(name) {name, "", STR_TYPE_STRING, oemPowerClassPropReadQualTable}
// The rows both tables begin with, up to the cap.
#define POWER_READINGS                                                                               \
  {"Status", "0", STR_TYPE_BOOLEAN, oemPowerClassPropPowerStatusTable}, POWER_READ("Available"),    \
      POWER_READ("Consumption"), POWER_READ("Remaining"), POWER_READ("MaxDraw"),                    \
      POWER_READ("PeakConsumption"), POWER_READ("PeakConsumptionTimestamp"),                        \
      {"Clear", "0", STR_TYPE_BOOLEAN, oemPowerClassPropWriteQualTable}
// The statistics and their clears, after the cap in both tables.
#define POWER_STATISTICS \
  POWER_READ("LastMinAvg"), POWER_READ("LastHourAvg"), POWER_READ("LastDayAvg"), \
  POWER_READ("LastWeekAvg"), POWER_READ("LastHourMinPower"), POWER_READ("LastHourMinTime"), \
  POWER_READ("LastHourMaxPower"), POWER_READ("LastHourMaxTime"), POWER_READ("LastDayMinPower"), \
  POWER_READ("LastDayMinTime"), POWER_READ("LastDayMaxPower"), POWER_READ("LastDayMaxTime"), \
  POWER_READ("LastWeekMinPower"), POWER_READ("LastWeekMinTime"), POWER_READ("LastWeekMaxPower"), \
  POWER_READ("LastWeekMaxTime"), POWER_READ("InstHeadroom"), POWER_READ("PeakHeadroom"), \
  POWER_READ("ActualAmpere"), POWER_READ("PeakAmp"), POWER_READ("PeakAmpTime"), \
  POWER_READ("CumlPower"), POWER_READ("CumlPowerTime"), \
      {"CumlPowerClear", "", STR_TYPE_STRING, oemPowerClassPropWriteQualTable}, \
      {"PeakPowerClear", "", STR_TYPE_STRING, oemPowerClassPropWriteQualTable}

// Eight readings, four cap rows and 25 statistics make 37 rows, with the statistics starting at
// row 12.
constexpr ClassPropertyTableEntry oemPowerClassPropertyCORVEX5Table[] = {
    POWER_READINGS,
    {"CapWatts", "", STR_TYPE_STRING, oemPowerClassPropReadWriteQualTable},
    {"CapBtu", "", STR_TYPE_STRING, oemPowerClassPropReadWriteQualTable},
    {"CapPercent", "", STR_TYPE_STRING, oemPowerClassPropPercentQualTable},
    {"CapEnable", "0", STR_TYPE_BOOLEAN, nullptr},
    POWER_STATISTICS,
    PropEnd(),
};

// Also 37 rows: eight readings, three cap rows, 25 statistics and the PCIe row. Without CapEnable
// the statistics start at row 11 and not 12, so a row number from one table does not fit the
// other; properties have to be matched by name. The two tables together give 38 different names.
constexpr ClassPropertyTableEntry oemPowerClassPropertyCorvaneTable[] = {
    POWER_READINGS,
    POWER_READ("CapWatts"),
    POWER_READ("CapBtu"),
    POWER_READ("CapPercent"),
    POWER_STATISTICS,
    {"PCIeAllocation", "0", STR_TYPE_STRING, oemPowerClassPropReadWriteQualTable},
    PropEnd(),
};

#undef POWER_STATISTICS
#undef POWER_READINGS
#undef POWER_READ

constexpr OemClassDef kClassDef = {kClass, oemPowerClassQualifierTable, oemPowerClassPropertyCORVEX5Table, getQorType,
                                   oemPowerClassPropertyCorvaneTable};
// The single accessor table covers names that one controller type does not publish, so being in it
// does not mean that a property is visible to clients.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<PowerAccessorEntries>, BasePropertySlots()};

}  // namespace

QOR_CLASS_FUNCTIONS(Power, Power, kClassDef, kProviderDef)
