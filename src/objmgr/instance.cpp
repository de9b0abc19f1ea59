// Instance, instance-list and name-list buffers: self-contained blocks in a caller's buffer whose
// texts and records are addressed by pointers into the same buffer. The inline areas are packed
// without alignment, so every field is read and written through memcpy.
#include <cstdint>
#include <cstring>

#include "objmgr.h"
#include "omutil.h"
#include "system.h"
#include "tracelog.h"

namespace {

using Byte = uint8_t;

// Copies a T out of bytes that need not be aligned for it. The caller names T, because FIELD
// yields only a byte address and the compiler cannot check it against the field.
template <typename T>
T Load(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// T is deduced from the value, and exactly sizeof(T) bytes are written, so the value passed must
// have the same width as the field; a wider one would spill into its neighbour.
template <typename T>
void Store(void* at, T value) {
  std::memcpy(at, &value, sizeof(value));
}

#define FIELD(base, Type, field) (reinterpret_cast<Byte*>(base) + offsetof(Type, field))

constexpr uint32_t kInstanceHeader = sizeof(ObjMgrInstance);       // 56
constexpr uint32_t kInstanceMinSize = kInstanceHeader + 1;         // header and the empty path's NUL
constexpr uint32_t kListHeader = sizeof(ObjMgrInstanceList);       // 56
constexpr uint32_t kNameListHeader = sizeof(ObjMgrNameList);       // 40
constexpr uint32_t kSlot = sizeof(void*);                          // one pointer array entry
// Bytes one property takes besides its two texts: its array slot, its record and the two
// terminating NULs.
constexpr uint32_t kPropertyCost = kSlot + sizeof(ObjMgrInstanceProperty) + 2;  // plus name and value

// The null test comes first so that the magic is never read through a null pointer.
bool HasInstanceMagic(const void* instance) {
  return instance != nullptr &&
         Load<uint32_t>(FIELD(const_cast<void*>(instance), ObjMgrInstance, magic)) == OBJMGR_INSTANCE_MAGIC;
}

// Takes the address of the magic field, not of the list. Both list kinds carry the same four
// bytes.
bool HasListMagic(const void* magicField) { return std::memcmp(magicField, OBJMGR_LIST_MAGIC, 4) == 0; }

// Pointers are compared as integers because the language leaves the order of pointers into
// unrelated buffers unspecified.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Adds delta to the entries of a property pointer array and to the name and value pointers of the
// records they point at. located is how far the records currently lie from where the entries say
// (0 before a move, delta after one).
void ShiftRecords(Byte* array, uint32_t count, ptrdiff_t located, ptrdiff_t delta) {
  for (uint32_t i = 0; i < count; ++i) {
    Byte* entry = array + i * kSlot;
    // The entry still holds the old address; adding located finds the record where its bytes are
    // now. The entry itself is updated last, after the record it leads to.
    Byte* record = Load<Byte*>(entry) + located;
    Store(FIELD(record, ObjMgrInstanceProperty, name),
          Load<Byte*>(FIELD(record, ObjMgrInstanceProperty, name)) + delta);
    Store(FIELD(record, ObjMgrInstanceProperty, value),
          Load<Byte*>(FIELD(record, ObjMgrInstanceProperty, value)) + delta);
    Store(entry, Load<Byte*>(entry) + delta);
  }
}

// Adds delta to every pointer of an instance that points into its own data: path, property array,
// array entries and the records' name and value (located as above, for the whole instance).
void ShiftInstance(Byte* instance, ptrdiff_t located, ptrdiff_t delta) {
  // The array is read where it lies now, while line-up with the stored value is restored at the
  // end by taking located off again. The free and end fields are not shifted, so an instance
  // should be complete before it joins a list.
  Byte* array = Load<Byte*>(FIELD(instance, ObjMgrInstance, properties)) + located;
  ShiftRecords(array, Load<uint32_t>(FIELD(instance, ObjMgrInstance, propertyCount)), located, delta);
  Store(FIELD(instance, ObjMgrInstance, path), Load<Byte*>(FIELD(instance, ObjMgrInstance, path)) + delta);
  Store(FIELD(instance, ObjMgrInstance, properties), array + delta - located);
}

}  // namespace

bool ObjMgrInstanceValid(const ObjMgrInstance* instance) { return HasInstanceMagic(instance); }

// Gives the whole size passed to ObjMgrInitInstance, not the bytes in use. The magic is not
// checked, so the instance must already be initialised.
uint32_t ObjMgrInstanceBufferSize(const ObjMgrInstance* instance) {
  auto* base = reinterpret_cast<Byte*>(const_cast<ObjMgrInstance*>(instance));
  return static_cast<uint32_t>(Load<Byte*>(FIELD(base, ObjMgrInstance, end)) - base);
}

// Only the pointer is stored, and ShiftInstance leaves it alone when the instance moves.
void ObjMgrInstanceSetProvider(ObjMgrInstance* instance, ProviderRecord* provider) {
  Store(FIELD(instance, ObjMgrInstance, provider), provider);
}

bool ObjMgrInstanceListValid(const ObjMgrInstanceList* list) {
  return list != nullptr && HasListMagic(FIELD(const_cast<ObjMgrInstanceList*>(list), ObjMgrInstanceList, magic));
}

bool ObjMgrNameListValid(const ObjMgrNameList* list) {
  return list != nullptr && HasListMagic(FIELD(const_cast<ObjMgrNameList*>(list), ObjMgrNameList, magic));
}

// Zeroing the buffer supplies both the NUL of the empty path and a property count of 0. With the
// smallest size, 57, free equals end and no property fits. The buffer stays the caller's.
ObjMgrInstance* ObjMgrInitInstance(void* buffer, uint32_t size) {
  if (buffer == nullptr || size < kInstanceMinSize) return nullptr;
  auto* base = static_cast<Byte*>(buffer);
  std::memset(base, 0, size);
  Byte* inlineArea = base + kInstanceHeader;
  Store(FIELD(base, ObjMgrInstance, path), inlineArea);  // the empty path
  Store(FIELD(base, ObjMgrInstance, properties), inlineArea + 1);
  Store(FIELD(base, ObjMgrInstance, free), inlineArea + 1);
  Store(FIELD(base, ObjMgrInstance, end), base + size);
  Store(FIELD(base, ObjMgrInstance, magic), OBJMGR_INSTANCE_MAGIC);
  return static_cast<ObjMgrInstance*>(buffer);
}

// Set the path before adding properties: the text is written over the inline area, and the
// property count is not reset. The path "a/b" takes 4 bytes, so the property array then starts at
// offset 60.
CimStatus ObjMgrInstanceSetObjectPath(ObjMgrInstance* instance, const char* path) {
  if (path == nullptr || path[0] == '\0' || !HasInstanceMagic(instance)) return CIM_INVALID_PARAMETER;
  auto* base = reinterpret_cast<Byte*>(instance);
  Byte* inlineArea = base + kInstanceHeader;
  Byte* end = Load<Byte*>(FIELD(base, ObjMgrInstance, end));
  size_t length = std::strlen(path) + 1;
  // The order is tested before the subtraction, since a negative difference would turn into a huge
  // size_t and pass.
  if (Address(end) < Address(inlineArea) || static_cast<size_t>(end - inlineArea) < length)
    return CIM_BUFFER_TOO_SMALL;
  std::memcpy(inlineArea, path, length);
  Store(FIELD(base, ObjMgrInstance, path), inlineArea);
  Store(FIELD(base, ObjMgrInstance, properties), inlineArea + length);
  Store(FIELD(base, ObjMgrInstance, free), inlineArea + length);
  return CIM_SUCCESS;
}

// The inline area holds the path, the pointer array, then the records with their texts. Each new
// property lengthens the array by one slot, so earlier records move and pointers to their texts
// obtained before the call become stale. Names are not checked for duplicates.
CimStatus ObjMgrInstanceAddProperty(ObjMgrInstance* instance, const char* name, const char* value) {
  if (name == nullptr || value == nullptr || !HasInstanceMagic(instance)) return CIM_INVALID_PARAMETER;
  auto* base = reinterpret_cast<Byte*>(instance);
  Byte* free = Load<Byte*>(FIELD(base, ObjMgrInstance, free));
  Byte* end = Load<Byte*>(FIELD(base, ObjMgrInstance, end));
  size_t nameLength = std::strlen(name);
  size_t valueLength = std::strlen(value);
  // An exact fit is refused too, so at least one byte stays unused after each successful add.
  if (Address(end) <= Address(free) || static_cast<size_t>(end - free) <= kPropertyCost + nameLength + valueLength)
    return CIM_BUFFER_TOO_SMALL;

  Byte* array = Load<Byte*>(FIELD(base, ObjMgrInstance, properties));
  uint32_t count = Load<uint32_t>(FIELD(base, ObjMgrInstance, propertyCount));
  if (count > 0) {
    // Open one slot at the end of the pointer array: the records move 8 bytes towards the end.
    Byte* firstRecord = array + count * kSlot;
    // Source and destination overlap, so this has to be an overlap-tolerant move.
    MoveMemory(firstRecord + kSlot, firstRecord, static_cast<uint32_t>(free - firstRecord));
    // The records have already moved but the array entries still give the old places, hence
    // located and delta are both one slot.
    ShiftRecords(array, count, kSlot, kSlot);
  }

  // The old free position plus the slot just opened; for the first property that slot is at free
  // itself.
  Byte* record = free + kSlot;
  Byte* nameText = record + sizeof(ObjMgrInstanceProperty);
  Byte* valueText = nameText + nameLength + 1;
  Store(array + count * kSlot, record);
  std::memset(record, 0, sizeof(ObjMgrInstanceProperty));
  Store(FIELD(record, ObjMgrInstanceProperty, name), nameText);
  Store(FIELD(record, ObjMgrInstanceProperty, value), valueText);
  std::memcpy(nameText, name, nameLength + 1);
  std::memcpy(valueText, value, valueLength + 1);
  Store(FIELD(base, ObjMgrInstance, propertyCount), count + 1);
  Store(FIELD(base, ObjMgrInstance, free), valueText + valueLength + 1);
  return CIM_SUCCESS;
}

// Searches in order of adding and compares case-sensitively, so the first of several equal names
// wins. The result points into the instance's buffer and is not a copy.
const char* ObjMgrInstanceGetPropertyValue(ObjMgrInstance* instance, const char* name) {
  if (instance == nullptr || name == nullptr) {
    QOR_TRACE_ASSERT();
    return nullptr;
  }
  if (!HasInstanceMagic(instance)) return nullptr;
  auto* base = reinterpret_cast<Byte*>(instance);
  Byte* array = Load<Byte*>(FIELD(base, ObjMgrInstance, properties));
  uint32_t count = Load<uint32_t>(FIELD(base, ObjMgrInstance, propertyCount));
  for (uint32_t i = 0; i < count; ++i) {
    Byte* record = Load<Byte*>(array + i * kSlot);
    if (std::strcmp(Load<const char*>(FIELD(record, ObjMgrInstanceProperty, name)), name) == 0)
      return Load<const char*>(FIELD(record, ObjMgrInstanceProperty, value));
  }
  return nullptr;
}

// A size of exactly 56 is accepted and gives an empty list with no free bytes.
ObjMgrInstanceList* ObjMgrInitInstanceList(void* buffer, uint32_t size) {
  if (buffer == nullptr || size < kListHeader) return nullptr;
  auto* base = static_cast<Byte*>(buffer);
  std::memset(base, 0, size);
  Byte* data = base + kListHeader;
  Store(FIELD(base, ObjMgrInstanceList, freeBytes), size - kListHeader);
  Store(FIELD(base, ObjMgrInstanceList, instances), data);
  Store(FIELD(base, ObjMgrInstanceList, nextFree), data);
  Store(FIELD(base, ObjMgrInstanceList, free), data);
  Store(FIELD(base, ObjMgrInstanceList, end), base + size);
  std::memcpy(FIELD(base, ObjMgrInstanceList, magic), OBJMGR_LIST_MAGIC, 4);
  return static_cast<ObjMgrInstanceList*>(buffer);
}

// Takes over an instance built at or after the list's free position, without copying it elsewhere.
// All instances move 8 bytes to make room for a new array entry, so the caller's instance pointers
// are stale after success. For the first add, an instance built at offset 56 ends up at 64, and
// the slot at 56 points to it.
CimStatus ObjMgrInstanceListAdd(ObjMgrInstanceList* list, ObjMgrInstance* instance) {
  if (!ObjMgrInstanceListValid(list) || !HasInstanceMagic(instance)) return CIM_INVALID_PARAMETER;
  auto* listBase = reinterpret_cast<Byte*>(list);
  auto* newInstance = reinterpret_cast<Byte*>(instance);
  Byte* listFree = Load<Byte*>(FIELD(listBase, ObjMgrInstanceList, free));
  Byte* listEnd = Load<Byte*>(FIELD(listBase, ObjMgrInstanceList, end));
  Byte* instanceFree = Load<Byte*>(FIELD(newInstance, ObjMgrInstance, free));

  // The instance must have been built in the list's free area; anything else would be moved over
  // memory the list does not own.
  if (Address(newInstance) < Address(listFree) || Address(instanceFree) < Address(newInstance) + kInstanceMinSize ||
      Address(instanceFree) > Address(listEnd))
    return CIM_INVALID_PARAMETER;
  // Only the instance's used part counts; the unused tail of its buffer goes back to the list.
  if (static_cast<size_t>(listEnd - instanceFree) < kSlot) return CIM_BUFFER_TOO_SMALL;

  uint32_t count = Load<uint32_t>(FIELD(listBase, ObjMgrInstanceList, count));
  Byte* array = listBase + kListHeader;
  for (uint32_t i = 0; i < count; ++i) {
    Byte* entry = array + i * kSlot;
    // Earlier instances are corrected before their bytes move, so located is 0 here.
    ShiftInstance(Load<Byte*>(entry), 0, kSlot);
    Store(entry, Load<Byte*>(entry) + kSlot);
  }

  Byte* arrayEnd = array + count * kSlot;
  // One move carries the earlier instances and the new one together, from the end of the array to
  // the new instance's free position.
  MoveMemory(arrayEnd + kSlot, arrayEnd, static_cast<uint32_t>(instanceFree - arrayEnd));
  Byte* moved = newInstance + kSlot;
  // The new instance is corrected after the move, so its data already lies one slot beyond what
  // its pointers say.
  ShiftInstance(moved, kSlot, kSlot);
  Store(arrayEnd, moved);

  Byte* nextFree = instanceFree + kSlot;
  Store(FIELD(listBase, ObjMgrInstanceList, count), count + 1);
  Store(FIELD(listBase, ObjMgrInstanceList, free), nextFree);
  Store(FIELD(listBase, ObjMgrInstanceList, nextFree), nextFree);
  Store(FIELD(listBase, ObjMgrInstanceList, freeBytes), static_cast<uint32_t>(listEnd - nextFree));
  return CIM_SUCCESS;
}

// Unlike the instance list, no free byte count is stored here; the room left is the distance from
// free to end.
ObjMgrNameList* ObjMgrInitInstanceNameList(void* buffer, uint32_t size) {
  if (buffer == nullptr || size < kNameListHeader) return nullptr;
  auto* base = static_cast<Byte*>(buffer);
  std::memset(base, 0, size);
  Byte* data = base + kNameListHeader;
  Store(FIELD(base, ObjMgrNameList, nextFree), data);
  Store(FIELD(base, ObjMgrNameList, free), data);
  Store(FIELD(base, ObjMgrNameList, end), base + size);
  std::memcpy(FIELD(base, ObjMgrNameList, magic), OBJMGR_LIST_MAGIC, 4);
  return static_cast<ObjMgrNameList*>(buffer);
}
