// Lookups over the configuration tables, the controller-type rules, the display text of a value and
// the slot searches of indexed groups.
#include <cstdio>
#include <cstring>

#include "cfgtable.h"
#include "execution_context.h"
#include "objmgr.h"
#include "qoripmi.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// Both names must match, because an object name alone can be ambiguous: cfgQorSecCsrKeySize is
// listed under cfgQorSecurity and under cfgQorSecurityData, with different classes.
const QorctlConfigMappingEntry* FindRow(const char* group, const char* object) {
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row)
    if (StrEqualNoCase(row->group, group) && StrEqualNoCase(row->object, object)) return row;
  return nullptr;
}

bool Modular() { return getQorType() == 1; }

// Reads the key property of one slot of an indexed group into a 256-byte buffer.
void ReadSlotKey(QorctlExecutionContext* context, const char* className, const char* indexProperty,
                 const char* keyProperty, uint32_t slot, char (&out)[256]) {
  char path[256];
  // For cfgIpmiPet and slot 3 the path is "OEM_ZELKOR_PET.EventIndex=3".
  snprintf(path, sizeof path, "%s.%s=%u", className, indexProperty, slot);
  // Zeroing first means that a read which writes nothing leaves an empty string to compare, not
  // leftover stack bytes.
  memset(out, 0, sizeof out);
  context->objMgr->GetProperty(context->handle, path, keyProperty, sizeof out, out);
  out[sizeof out - 1] = '\0';
}

// The n-th comma-separated item of a list (items of at most 63 characters), or false.
bool ListItem(const char* list, unsigned n, char (&out)[64]) {
  // Positions count from 0. In "0,1,,3" position 2 is an empty item and still returns true, while
  // position 4 runs past the last comma and returns false.
  unsigned position = 0;
  const char* p = list;
  while (true) {
    const char* comma = strchr(p, ',');
    size_t length = comma != nullptr ? static_cast<size_t>(comma - p) : strlen(p);
    if (position == n) {
      // A longer item is cut to 63 characters so that the terminator fits.
      if (length >= sizeof out) length = sizeof out - 1;
      memcpy(out, p, length);
      out[length] = '\0';
      return true;
    }
    if (comma == nullptr) return false;
    p = comma + 1;
    ++position;
  }
}

}  // namespace

const QorctlConfigGroupEntry* QorctlConfigFindGroup(const char* group) {
  for (const QorctlConfigGroupEntry* g = qorctlConfigGroupTable; g->group != nullptr; ++g)
    if (StrEqualNoCase(g->group, group)) return g;
  return nullptr;
}

const QorctlConfigMappingEntry* QorctlConfigFirstRow(const char* group) {
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row)
    if (StrEqualNoCase(row->group, group)) return row;
  return nullptr;
}

const char* QorctlGetConfigGetClassName(const char* group, const char* object) {
  const QorctlConfigMappingEntry* row = FindRow(group, object);
  return row != nullptr ? row->className : nullptr;
}

const char* QorctlGetConfigGetPropertyName(const char* group, const char* object) {
  const QorctlConfigMappingEntry* row = FindRow(group, object);
  return row != nullptr ? row->property : nullptr;
}

uint32_t QorctlGetConfigGetSupportMask(const char* group, const char* object) {
  const QorctlConfigMappingEntry* row = FindRow(group, object);
  // Masks are 16 bits wide, so all ones in 32 bits can only mean "no such object". Test for it
  // before narrowing the result to uint16_t, where it becomes 0xFFFF.
  return row != nullptr ? row->mask : 0xFFFFFFFFu;
}

uint32_t QorctlGetGroupSupportMask(const char* group) {
  const QorctlConfigGroupEntry* g = QorctlConfigFindGroup(group);
  return g != nullptr ? g->mask : 0xFFFFFFFFu;
}

const char* QorctlGetConfigGetKeyName(const char* group) {
  const QorctlConfigGroupEntry* g = QorctlConfigFindGroup(group);
  return g != nullptr ? g->keyProperty : nullptr;
}

const char* QorctlGetConfigGetIndexName(const char* group) {
  const QorctlConfigGroupEntry* g = QorctlConfigFindGroup(group);
  return g != nullptr ? g->indexProperty : nullptr;
}

const char* QorctlGetConfigGetEmptyValue(const char* group) {
  const QorctlConfigGroupEntry* g = QorctlConfigFindGroup(group);
  return g != nullptr ? g->emptyValue : nullptr;
}

uint16_t QorctlObjTableGetMaxGroupIndex(const char* group) {
  const QorctlConfigGroupEntry* g = QorctlConfigFindGroup(group);
  // 0 stands both for an unknown group and for a group without slots. Slots count from 1, so 0 is
  // never a valid slot.
  return g != nullptr ? g->maxIndex : 0;
}

const char* QorctlObjTableGetObjectNameFromPropertyName(const char* group, const char* property) {
  // The first matching row wins. In cfgLanNetworking the property Enabled belongs to both
  // cfgNicEnable and cfgDNSRegisterQor, and this returns cfgNicEnable.
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row)
    if (StrEqual(row->group, group) && StrEqual(row->property, property)) return row->object;
  return nullptr;
}

const char* QorctlObjTableGetClassNameFromGroupName(const char* group) {
  // A group may span several classes, and this gives the class of its first row: OEM_ZELKOR_NIC
  // for cfgLanNetworking, though that group also has DNS rows.
  for (const QorctlConfigMappingEntry* row = qorctlConfigMappingTable; row->group != nullptr; ++row)
    if (StrEqual(row->group, group)) return row->className;
  return nullptr;
}

bool QorctlConfigGroupOffered(uint16_t groupMask, uint32_t interfaceWord) {
  if (interfaceWord != QORCTL_INTERFACE_LOCAL) return true;
  // The two controller types use different tests. A modular one needs the modular bit; any other
  // refuses only a mask equal to CFG_MASK_MODULAR, so a mask that combines that bit with others is
  // offered on both.
  if (Modular()) return (groupMask & CFG_MASK_MODULAR) != 0;
  return groupMask != CFG_MASK_MODULAR;
}

bool QorctlConfigObjectListed(uint16_t objectMask, uint32_t interfaceWord) {
  if (interfaceWord != QORCTL_INTERFACE_LOCAL) return true;
  if (Modular()) return (objectMask & CFG_MASK_MODULAR) != 0;
  return objectMask != CFG_MASK_MODULAR;
}

// On a modular controller this compares whole masks, where listing tests one bit. An object marked
// CFG_MASK_NOT_LISTED can therefore be read by name.
bool QorctlConfigObjectReadable(uint16_t objectMask, uint32_t interfaceWord) {
  if (interfaceWord != QORCTL_INTERFACE_LOCAL) return true;
  if (Modular())
    return objectMask == CFG_MASK_MODULAR || objectMask == CFG_MASK_ALL_TYPES || objectMask == CFG_MASK_NOT_LISTED;
  return objectMask != CFG_MASK_MODULAR;
}

// Takes the same object masks as reading does, but on a modular controller the group's
// CFG_MASK_NEEDS_SERVICE bit also allows the write, whatever the object's own mask is.
bool QorctlConfigObjectSettable(uint16_t objectMask, uint16_t groupMask, uint32_t interfaceWord) {
  if (interfaceWord != QORCTL_INTERFACE_LOCAL) return true;
  if (Modular())
    return objectMask == CFG_MASK_ALL_TYPES || objectMask == CFG_MASK_NOT_LISTED || objectMask == CFG_MASK_MODULAR ||
           (groupMask & CFG_MASK_NEEDS_SERVICE) != 0;
  return objectMask != CFG_MASK_MODULAR;
}

uint32_t QorctlGetConfigGetPropertyDescriptor(QorctlExecutionContext* context, const char* className,
                                              const char* property, const char* value, char* out,
                                              uint32_t outSize) {
  // The 64-byte minimum matches the item buffer below, so a list item always fits in the output
  // whole.
  if (context == nullptr || className == nullptr || property == nullptr || value == nullptr || out == nullptr ||
      outSize < 64)
    return 2;
  // After this point a failure (status 1) leaves an empty string in the output.
  memset(out, 0, outSize);
  const PropertyRecord* record = context->objMgr->GetPropertyObject(className, property);
  if (record == nullptr) return 1;
  if (record->type == STR_TYPE_BOOLEAN) {
    // Booleans are settled here and need no ValueMap.
    snprintf(out, outSize, "%s", StrToBoolean(value) != 0 ? "TRUE" : "FALSE");
    return 0;
  }
  const QualifierRecord* valueMap = context->objMgr->GetQualifierObject(className, property, "ValueMap");
  if (valueMap == nullptr || valueMap->value == nullptr) return 1;
  char item[64];
  uint8_t position = 0;
  while (true) {
    // ValueMap and Values are parallel lists joined by position. With ValueMap "0,1,2" and Values
    // "Low,Mid,High", the value "1" is found at position 1 and gives "Mid".
    if (!ListItem(valueMap->value, position, item)) return 1;
    if (StrEqualNoCase(item, value)) break;
    // Stops before the 8-bit position would wrap to 0 and search the list again without end.
    if (position == 0xFF) return 1;
    ++position;
  }
  const QualifierRecord* values = context->objMgr->GetQualifierObject(className, property, "Values");
  if (values == nullptr || values->value == nullptr || !ListItem(values->value, position, item)) return 1;
  snprintf(out, outSize, "%s", item);
  return 0;
}

uint32_t QorctlConfigFindAvailableIndex(QorctlExecutionContext* context, const char* group, const char* object,
                                        const char* wanted) {
  const char* className = QorctlGetConfigGetClassName(group, object);
  const char* indexProperty = QorctlGetConfigGetIndexName(group);
  const char* keyProperty = QorctlGetConfigGetKeyName(group);
  const char* emptyValue = QorctlGetConfigGetEmptyValue(group);
  const uint16_t maxIndex = QorctlObjTableGetMaxGroupIndex(group);
  // Only a missing key property or slot count is traced; the other gaps in the tables return 0
  // silently.
  if (keyProperty == nullptr || maxIndex == 0) QOR_TRACE_ASSERT();
  if (className == nullptr || indexProperty == nullptr || keyProperty == nullptr || emptyValue == nullptr ||
      maxIndex == 0 || QorctlGetConfigGetPropertyName(group, object) == nullptr)
    return 0;
  // The slot search for cfgUserAdmin starts at 2, so slot 1 is never returned for it.
  const bool skipFirst = StrEqualNoCase(group, "cfgUserAdmin") != 0;
  uint32_t firstEmpty = 0;
  for (uint32_t slot = skipFirst ? 2 : 1; slot <= maxIndex; ++slot) {
    char key[256];
    ReadSlotKey(context, className, indexProperty, keyProperty, slot, key);
    if (StrEqualNoCase(key, emptyValue)) {
      if (firstEmpty == 0) firstEmpty = slot;
    } else if (StrEqualNoCase(key, wanted)) {
      return slot;
    }
  }
  if (firstEmpty != 0) return firstEmpty;
  QOR_TRACE_DEBUG("No more available index slots\n");
  // All slots are taken. This differs from 0, which means the group or object cannot be searched.
  return 0xFFFFFFFFu;
}

uint32_t QorctlConfigGetIndex(QorctlExecutionContext* context, const char* group, const char* object,
                              const char* wanted) {
  if (context == nullptr || group == nullptr || wanted == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  return QorctlConfigFindAvailableIndex(context, group, object, wanted);
}

uint32_t QorctlGetConfigIsEmptyGroup(QorctlExecutionContext* context, const char* group, uint16_t slot) {
  // Slots start at 1, so 0 is answered before any table or controller access.
  if (slot == 0) return 0;
  const char* className = QorctlObjTableGetClassNameFromGroupName(group);
  const char* keyProperty = QorctlGetConfigGetKeyName(group);
  const char* indexProperty = QorctlGetConfigGetIndexName(group);
  const char* emptyValue = QorctlGetConfigGetEmptyValue(group);
  if (context == nullptr || className == nullptr || keyProperty == nullptr || indexProperty == nullptr ||
      emptyValue == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  char key[256];
  ReadSlotKey(context, className, indexProperty, keyProperty, slot, key);
  if (!StrEqual(key, emptyValue)) return 0;
  // An empty slot is reported only for groups flagged CFG_CASE_EMPTY_SLOTS. For any other group
  // the answer is 0 even when the key equals the empty value.
  return (QorctlConfigGroupCases(group) & CFG_CASE_EMPTY_SLOTS) != 0 ? 1 : 0;
}
