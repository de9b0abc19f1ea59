// Provider model: typed row calls and the generic class and provider functions.
#include "provider.h"

#include <cstring>

#include "tracelog.h"

// Turns constant table data into calls. A property row carries one form tag, and the row functions
// switch on it to call the getter or setter with its own signature, once PropertyTableFind has
// located the row by name. The class and provider functions fetch the object manager's interface
// anew on each call, hand it the definition's data and keep no state here. A missing accessor or
// interface ends in a status, not in a call through null.
bool PropertyTableEntry::HasGetter() const {
  switch (form) {
    case AccessorForm::Plain: return getter.plain != nullptr;
    case AccessorForm::Indexed: return getter.indexed != nullptr;
    case AccessorForm::Sd: return getter.sd != nullptr;
    case AccessorForm::SdIndexed: return getter.sdIndexed != nullptr;
  }
  return false;
}

// One form tag covers both unions, so a row's getter and setter share the same form, and only the
// member the tag names may be read.
bool PropertyTableEntry::HasSetter() const {
  switch (form) {
    case AccessorForm::Plain: return setter.plain != nullptr;
    case AccessorForm::Indexed: return setter.indexed != nullptr;
    case AccessorForm::Sd: return setter.sd != nullptr;
    case AccessorForm::SdIndexed: return setter.sdIndexed != nullptr;
  }
  return false;
}

AccessorStatus PropertyRowGet(const PropertyTableEntry& row, uint8_t index, char* out, uint16_t size,
                              uint32_t* cardStatus) {
  if (!row.HasGetter()) return ACCESSOR_NOT_DONE;
  uint32_t unused = 0;
  // The SD-card accessors get a valid pointer even when the caller does not want the status word;
  // the word is then dropped with the local.
  if (cardStatus == nullptr) cardStatus = &unused;
  switch (row.form) {
    case AccessorForm::Plain: return row.getter.plain(out, size);
    case AccessorForm::Indexed: return row.getter.indexed(index, out, size);
    case AccessorForm::Sd: return row.getter.sd(out, size, cardStatus);
    case AccessorForm::SdIndexed: return row.getter.sdIndexed(index, out, size, cardStatus);
  }
  return ACCESSOR_NOT_DONE;
}

AccessorStatus PropertyRowSet(const PropertyTableEntry& row, uint8_t index, const char* value,
                              uint32_t* cardStatus) {
  // A read-only row has a null setter in its form; without this test the switch would call through
  // it.
  if (!row.HasSetter()) return ACCESSOR_NOT_DONE;
  uint32_t unused = 0;
  if (cardStatus == nullptr) cardStatus = &unused;
  switch (row.form) {
    case AccessorForm::Plain: return row.setter.plain(value);
    case AccessorForm::Indexed: return row.setter.indexed(index, value);
    case AccessorForm::Sd: return row.setter.sd(value, cardStatus);
    case AccessorForm::SdIndexed: return row.setter.sdIndexed(index, value, cardStatus);
  }
  return ACCESSOR_NOT_DONE;
}

const PropertyTableEntry* PropertyTableFind(const PropertyTableEntry* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  // The row with the null name is the only end mark, so a table built without it would be read
  // past its end.
  for (const PropertyTableEntry* row = table; row->name != nullptr; ++row) {
    if (std::strcmp(row->name, name) == 0) return row;
  }
  return nullptr;
}

namespace {

// The object manager's provider interface; nothing can be registered without it (assertion trace).
const ObjMgrProviderInterface* ProviderInterface() {
  const ObjMgrProviderInterface* prov = ObjMgrGetProviderInterface();
  if (prov == nullptr) QOR_TRACE_ASSERT();
  return prov;
}

}  // namespace

CimStatus OemClassInit(const OemClassDef& def) {
  const ObjMgrProviderInterface* prov = ProviderInterface();
  if (prov == nullptr) return CIM_FAILED;
  CimStatus status = prov->RegisterClass(def.name, nullptr);
  if (status != CIM_SUCCESS) {
    QOR_TRACE_ASSERT();
    return status;
  }
  if (def.classQualifiers == nullptr) return CIM_SUCCESS;  // a class without tables
  const ClassPropertyTableEntry* properties = def.properties;
  // The test runs at each init, so the choice between the two property tables is made then and not
  // when the definition is built.
  if (def.chooseOther != nullptr && def.chooseOther() != 0) properties = def.otherProperties;
  status = prov->SetClassTables(def.name, def.classQualifiers, properties);
  if (status != CIM_SUCCESS) QOR_TRACE_ASSERT();  // the rows loaded before the failing one stay
  return status;
}

CimStatus OemClassUninit(const OemClassDef& def) {
  const ObjMgrProviderInterface* prov = ProviderInterface();
  if (prov == nullptr) return CIM_FAILED;
  return prov->UnregisterClass(def.name);
}

CimStatus MeProviderInit(const MeProviderDef& def) {
  // Works on a copy, so the constant definition stays as it is and only its operation slots carry
  // over; name, context, flags and table are overwritten below.
  ProviderRecord record = def.slots;
  std::memset(record.name, 0, sizeof record.name);
  record.authContext = nullptr;
  record.flags = kProviderFlags;
  record.propertyTable = def.propertyTable != nullptr ? def.propertyTable() : nullptr;
  const ObjMgrProviderInterface* prov = ProviderInterface();
  if (prov == nullptr) return CIM_FAILED;
  CimStatus status = prov->RegisterProvider(def.className, &record);
  if (status != CIM_SUCCESS) {
    QOR_TRACE_ASSERT();
    if (def.registeredAlreadyIsSuccess) return CIM_SUCCESS;
  }
  return status;
}

CimStatus MeProviderUninit(const MeProviderDef& def) {
  const ObjMgrProviderInterface* prov = ProviderInterface();
  if (prov == nullptr) return CIM_FAILED;
  return prov->UnregisterProvider(def.className);
}
