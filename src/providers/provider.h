// Provider model: the rows of the provider property tables, the class and provider descriptions every
// class file gives as constexpr data, and the generic class and provider functions over them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "accessor.h"
#include "objmgr.h"
#include "strlib.h"

// ---- Provider property table ----

// Which accessor form a row holds: plain, keyed by a 1-based instance index, and the two SD-card
// forms that also hand out the card's status word.
enum class AccessorForm : uint8_t { Plain, Indexed, Sd, SdIndexed };

// A row of a provider property table: a property name and its accessors in one of the four typed
// forms (never cast from one to another). A row whose name is null ends a table.
struct PropertyTableEntry {
  union Getter {
    PropertyGetter plain;
    IndexedPropertyGetter indexed;
    SdPropertyGetter sd;
    SdIndexedPropertyGetter sdIndexed;
  };
  union Setter {
    PropertySetter plain;
    IndexedPropertySetter indexed;
    SdPropertySetter sd;
    SdIndexedPropertySetter sdIndexed;
  };
  const char* name = nullptr;
  AccessorForm form = AccessorForm::Plain;
  Getter getter{.plain = nullptr};
  Setter setter{.plain = nullptr};

  constexpr PropertyTableEntry() = default;
  constexpr PropertyTableEntry(const char* n, PropertyGetter g, PropertySetter s)
      : name(n), form(AccessorForm::Plain), getter{.plain = g}, setter{.plain = s} {}
  constexpr PropertyTableEntry(const char* n, IndexedPropertyGetter g, IndexedPropertySetter s)
      : name(n), form(AccessorForm::Indexed), getter{.indexed = g}, setter{.indexed = s} {}
  constexpr PropertyTableEntry(const char* n, SdPropertyGetter g, SdPropertySetter s)
      : name(n), form(AccessorForm::Sd), getter{.sd = g}, setter{.sd = s} {}
  constexpr PropertyTableEntry(const char* n, SdIndexedPropertyGetter g, SdIndexedPropertySetter s)
      : name(n), form(AccessorForm::SdIndexed), getter{.sdIndexed = g}, setter{.sdIndexed = s} {}

  bool HasGetter() const;
  bool HasSetter() const;
};

// Calls a row's accessor in its own form: `index` goes to the keyed forms, `cardStatus` (may be
// null) to the SD-card forms. A row without that accessor gives ACCESSOR_NOT_DONE.
AccessorStatus PropertyRowGet(const PropertyTableEntry& row, uint8_t index, char* out, uint16_t size,
                              uint32_t* cardStatus = nullptr);
AccessorStatus PropertyRowSet(const PropertyTableEntry& row, uint8_t index, const char* value,
                              uint32_t* cardStatus = nullptr);

// The first row named exactly `name` (case-sensitive), or null; a null table has no row.
const PropertyTableEntry* PropertyTableFind(const PropertyTableEntry* table, const char* name);

// The provider property table of a class, built once from its accessors' rows (the area's
// <Area>AccessorEntries(), a span of rows with name, get and set) and ended by the null row.
template <auto Rows>
const PropertyTableEntry* ProviderPropertyTable() {
  static const std::vector<PropertyTableEntry> table = [] {
    std::vector<PropertyTableEntry> t;
    for (const auto& row : Rows()) t.emplace_back(row.name, row.get, row.set);
    t.emplace_back();
    return t;
  }();
  return table.data();
}

// ---- Qualifier rows (types and flags as every class stores them) ----

inline constexpr uint32_t kQualTypeText = 0;
inline constexpr uint32_t kQualTypeNumber = 6;
inline constexpr uint32_t kQualTypeFlag = 10;

constexpr QualifierTableEntry QualDescription(const char* text) { return {"Description", kQualTypeText, text, 0, 1}; }
constexpr QualifierTableEntry QualVersion() { return {"Version", kQualTypeText, "1.0.00000", 1, 1}; }
constexpr QualifierTableEntry QualRead(const char* value = "1") { return {"Read", kQualTypeFlag, value, 0, 0}; }
constexpr QualifierTableEntry QualWrite() { return {"Write", kQualTypeFlag, "1", 0, 0}; }
constexpr QualifierTableEntry QualKey() { return {"Key", kQualTypeFlag, "1", 0, 0}; }
constexpr QualifierTableEntry QualMaxLen(const char* n) { return {"MaxLen", kQualTypeNumber, n, 0, 0}; }
constexpr QualifierTableEntry QualMin(const char* n) { return {"Min", kQualTypeNumber, n, 0, 0}; }
constexpr QualifierTableEntry QualMax(const char* n) { return {"Max", kQualTypeNumber, n, 0, 0}; }
constexpr QualifierTableEntry QualValueMap(const char* items) { return {"ValueMap", kQualTypeText, items, 0, 0}; }
constexpr QualifierTableEntry QualValues(const char* items) { return {"Values", kQualTypeText, items, 0, 0}; }
constexpr QualifierTableEntry QualEnd() { return {nullptr, 0, nullptr, 0, 0}; }

// Class property types are the StrValueType codes (strlib.h).
constexpr ClassPropertyTableEntry PropEnd() { return {nullptr, nullptr, 0, nullptr}; }

// ---- Class and provider descriptions ----

// What a class init loads. Classes with two property tables name the test that picks one: a
// non-zero answer takes `otherProperties`. A class without qualifier table registers with no
// tables at all.
struct OemClassDef {
  const char* name;
  const QualifierTableEntry* classQualifiers;
  const ClassPropertyTableEntry* properties;
  uint32_t (*chooseOther)() = nullptr;
  const ClassPropertyTableEntry* otherProperties = nullptr;
};

// What a provider init registers: the class name, its provider property table (null: none in the
// record) and a record holding only the operation slots; flags and table are set at init.
struct MeProviderDef {
  const char* className;
  const PropertyTableEntry* (*propertyTable)();
  ProviderRecord slots;
  bool registeredAlreadyIsSuccess = false;  // a second init logs and still answers 0
};

inline constexpr uint32_t kProviderFlags = 14;

// The steps every class and provider function takes (assertion trace on every failure).
CimStatus OemClassInit(const OemClassDef& def);
CimStatus OemClassUninit(const OemClassDef& def);
CimStatus MeProviderInit(const MeProviderDef& def);
CimStatus MeProviderUninit(const MeProviderDef& def);

// A class file's four functions, Oem<Class>Init/Uninit and Me<Provider>Init/Uninit.
#define QOR_CLASS_FUNCTIONS(Class, Provider, classDef, providerDef)          \
  CimStatus Oem##Class##Init() { return OemClassInit(classDef); }            \
  CimStatus Oem##Class##Uninit() { return OemClassUninit(classDef); }        \
  CimStatus Me##Provider##Init() { return MeProviderInit(providerDef); }     \
  CimStatus Me##Provider##Uninit() { return MeProviderUninit(providerDef); }

// ---- Privilege rule ----

// True when the call carries a context whose mask lacks `bit` (no context: nothing is tested).
inline bool ProviderLacks(const ProviderRecord* p, uint32_t bit) {
  return p != nullptr && p->authContext != nullptr && (p->authContext->privilege & bit) == 0;
}

// Extra privilege bits the providers test beyond the object manager's own.
inline constexpr uint32_t OBJMGR_PRIV_TEST_ALERTS = 128;
inline constexpr uint32_t OBJMGR_PRIV_DIAGNOSTICS = 256;
inline constexpr uint32_t OBJMGR_PRIV_ALL = 0x1FF;

// Statuses passed through to clients unchanged.
inline constexpr CimStatus CIM_SD_BUSY = 26;
inline constexpr CimStatus CIM_RESOURCE_IN_USE = 507;
inline constexpr CimStatus CIM_REPORTED = 1000;
