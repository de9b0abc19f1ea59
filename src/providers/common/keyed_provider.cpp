// The keyed-instance family's shared operations.
#include "keyed_provider.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "nvpair.h"
#include "objpath.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// Serves numbered instances by turning the single key of an object path into an index and handing
// it to the accessors in the member's table. KeyedGetInstance and KeyedModifyInstance walk that
// table and call the record's GetProperty and SetProperty slots with the same path, so with the
// Keyed functions installed the key is parsed again for each row. What differs between classes
// comes from the KeyedMember, and no state is kept between calls. A member without a table
// function yields a null table, which KeyedGetInstance answers with the key alone.
const PropertyTableEntry* Table(const KeyedMember& m) { return m.table != nullptr ? m.table() : nullptr; }

// Reads authContext without a null test, so callers must check it and the record first.
bool HasBit(const ProviderRecord* r, uint32_t bit) { return (r->authContext->privilege & bit) != 0; }

// A member with a parser of its own keeps paths out of the trace (the user path holds a password).
const char* Shown(const KeyedMember& m, const char* path) { return m.parseKey != nullptr ? "(path)" : path; }

// The status of a member's own parser is passed on unchanged, and the callers use index only after
// CIM_SUCCESS.
CimStatus ParseKey(const KeyedMember& m, const char* path, uint8_t* index) {
  return m.parseKey != nullptr ? m.parseKey(path, index) : KeyedGetIndex(m, path, index);
}

}  // namespace

// Stops at the first character that is not a digit, so "12abc" gives 12. The cap is tested after
// each digit, so value fits in 32 bits before the next multiplication and the 64-bit sum cannot
// wrap.
uint32_t KeyedLeadingNumber(const char* text) {
  uint64_t value = 0;
  for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

CimStatus KeyedGetIndex(const KeyedMember& m, const char* path, uint8_t* index) {
  if (path == nullptr || index == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // op points into area, so whatever is read through it must be used before this vector goes out
  // of scope.
  std::vector<uint8_t> area(m.pathArea);
  ObjectPath* op = reinterpret_cast<ObjectPath*>(area.data());
  if (uint32_t rc = ObjectPathInit(op, m.pathArea, path); rc != 0) {
    QOR_TRACE_DEBUG("Unable to initialize Object Path: status = %d\n", rc);
    return rc;
  }
  // keys[0] is read only after this test, and a path with several keys is refused rather than
  // matched by its first.
  if (op->keyCount != 1) {
    QOR_TRACE_DEBUG("Invalid number of keys specified in Object Path: %s\n", path);
    return CIM_INVALID_PARAMETER;
  }
  if (strcmp(op->keys[0].name, m.keyName) != 0) {
    QOR_TRACE_DEBUG("Invalid Object Path: %s\n", path);
    return CIM_INVALID_PARAMETER;
  }
  const uint32_t value = KeyedLeadingNumber(op->keys[0].value);
  // The range is tested at full width, before the number is narrowed to uint8_t. With last = 40,
  // key 296 is refused here; narrowed first, it would pass as 40. A member's last must therefore
  // not exceed 255.
  if (value < m.first || value > m.last) {
    if (m.rangeTrace != nullptr) QOR_TRACE_DEBUG("%s%s\n", m.rangeTrace, path);
    return CIM_INVALID_PARAMETER;
  }
  *index = static_cast<uint8_t>(value);
  if (m.keyTrace != nullptr) QOR_TRACE_DEBUG("%s%d\n", m.keyTrace, *index);
  return CIM_SUCCESS;
}

CimStatus KeyedGetInstance(const KeyedMember& m, ProviderRecord* r, const char* path, const char* filter,
                           ObjMgrInstance* instance) {
  if (r == nullptr || r->authContext == nullptr || path == nullptr || instance == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (!HasBit(r, m.readBit)) return CIM_ACCESS_DENIED;
  const ObjMgrProviderInterface* pi = ObjMgrGetProviderInterface();
  if (pi == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  uint8_t index = 0;
  if (CimStatus rc = ParseKey(m, path, &index); rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("Invalid Object Path: %s\n", Shown(m, path));
    return rc;
  }
  // Three digits and the terminator, enough for 255, the largest index.
  char key[4];
  snprintf(key, sizeof key, "%d", index);
  // The key is added before the filter is looked at, so a filter that matches no row still
  // succeeds with the key, whereas MeGetInstance gives CIM_FAILED.
  if (CimStatus rc = pi->InstanceAddProperty(instance, m.keyName, key); rc != CIM_SUCCESS) return rc;
  const PropertyTableEntry* table = Table(m);
  if (table == nullptr) return CIM_SUCCESS;
  std::vector<char> buffer(kKeyedRowArea);
  for (const PropertyTableEntry* row = table; row->name != nullptr; ++row) {
    // Rows without a getter are passed over; KeyedGetProperty would answer CIM_NOT_SUPPORTED for
    // them and end the whole read.
    if (!row->HasGetter()) continue;
    if (filter != nullptr && strstr(filter, row->name) == nullptr) continue;
    if (r->GetProperty == nullptr) {
      QOR_TRACE_ASSERT();
      return CIM_NOT_SUPPORTED;
    }
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (CimStatus rc = r->GetProperty(r, path, row->name, kKeyedRowArea, buffer.data()); rc != CIM_SUCCESS) return rc;
    if (CimStatus rc = pi->InstanceAddProperty(instance, row->name, buffer.data()); rc != CIM_SUCCESS) return rc;
  }
  return CIM_SUCCESS;
}

CimStatus KeyedGetProperty(const KeyedMember& m, ProviderRecord* r, const char* path, const char* property,
                           uint16_t size, char* out) {
  if (r == nullptr || r->authContext == nullptr || path == nullptr || property == nullptr || out == nullptr ||
      size == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (m.getTrace != nullptr) QOR_TRACE_DEBUG("%s%s\n", m.getTrace, path);
  if (!HasBit(r, m.readBit)) return CIM_ACCESS_DENIED;
  uint8_t index = 0;
  if (CimStatus rc = ParseKey(m, path, &index); rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("ERROR: Invalid object path: %s\n", Shown(m, path));
    return rc;
  }
  const PropertyTableEntry* row = PropertyTableFind(Table(m), property);
  if (row == nullptr) return CIM_NOT_FOUND;
  if (!row->HasGetter()) return CIM_NOT_SUPPORTED;
  return PropertyRowGet(*row, index, out, size) == ACCESSOR_OK ? CIM_SUCCESS : CIM_FAILED;
}

CimStatus KeyedSetProperty(const KeyedMember& m, ProviderRecord* r, const char* path, const char* property,
                           const char* value) {
  if (r == nullptr || r->authContext == nullptr || path == nullptr || property == nullptr || value == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (m.setTrace != nullptr) QOR_TRACE_DEBUG("%s%s\n", m.setTrace, value);
  if (!HasBit(r, m.writeBit)) return CIM_ACCESS_DENIED;
  uint8_t index = 0;
  if (CimStatus rc = ParseKey(m, path, &index); rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("ERROR: Invalid object path: %s\n", Shown(m, path));
    return rc;
  }
  const PropertyTableEntry* row = PropertyTableFind(Table(m), property);
  // An unknown property and one without a setter both give CIM_FAILED, while MeSetProperty answers
  // CIM_NOT_SUPPORTED for the missing setter.
  if (row == nullptr || !row->HasSetter()) return CIM_FAILED;
  // Room for a rewritten value. The text handed on may point into it, so it has to outlive the
  // PropertyRowSet call.
  char adjusted[64];
  const char* text = m.adjustValue != nullptr ? m.adjustValue(property, value, adjusted, sizeof adjusted) : value;
  const AccessorStatus rc = PropertyRowSet(*row, index, text);
  if (rc == 0) return CIM_SUCCESS;
  if (m.setRule == KeyedSetRule::InvalidIsFour) return rc == ACCESSOR_INVALID ? CIM_INVALID_PARAMETER : rc;
  return CIM_FAILED;
}

// Rows are written in table order, and the first failure ends the walk with the earlier rows
// already written.
CimStatus KeyedModifyInstance(const KeyedMember& m, ProviderRecord* r, const char* path, const char* list) {
  if (r == nullptr || r->authContext == nullptr || path == nullptr) {
    QOR_TRACE_ASSERT();
    return m.modifyRefusal;
  }
  if (!HasBit(r, m.writeBit)) return CIM_ACCESS_DENIED;
  const PropertyTableEntry* table = Table(m);
  if (table == nullptr || table->name == nullptr) return m.modifyRefusal;
  if (list == nullptr) return CIM_INVALID_PARAMETER;
  const uint32_t room = m.longValues ? 1024 : 255;
  std::vector<char> value(room);
  bool taken = false;
  for (const PropertyTableEntry* row = table; row->name != nullptr; ++row) {
    if (strstr(list, row->name) == nullptr) continue;
    std::fill(value.begin(), value.end(), '\0');
    const uint32_t got = m.longValues ? NvPairListGetLongValue(list, row->name, room, value.data())
                                      : NvPairListGetValue(list, row->name, static_cast<uint16_t>(room), value.data());
    if (got != 0) return CIM_INVALID_PARAMETER;
    if (r->SetProperty == nullptr) {
      QOR_TRACE_ASSERT();
      return CIM_NOT_SUPPORTED;
    }
    taken = true;
    if (CimStatus rc = r->SetProperty(r, path, row->name, value.data()); rc != CIM_SUCCESS) return rc;
  }
  return taken ? CIM_SUCCESS : m.modifyRefusal;
}
