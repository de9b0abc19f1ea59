// Instance, instance-list and name-list buffers: layouts, free-space rules, moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objmgr.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks buffers whose header, pointer array, records and texts all lie in memory supplied by the
// caller. The array grows into the space behind it, so adding a property or a list entry moves
// earlier data and has to correct the pointers into it. The tests compare whole buffers or single
// fields, try sizes on both sides of a limit and check that a refused add changes nothing. Read
// and the Put helpers use memcpy because packed positions such as 62 are not aligned for a
// pointer.
template <typename T>
T Read(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// The argument type picks the overload: a uint8_t pointer converts to const void* and its 8-byte
// address is stored, while a string literal has its characters stored.
void Put(Bytes& bytes, size_t offset, const void* pointer) { std::memcpy(&bytes[offset], &pointer, 8); }
void Put(Bytes& bytes, size_t offset, const char* text) { std::memcpy(&bytes[offset], text, std::strlen(text) + 1); }
void Put32(Bytes& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

TEST(Instance, InitSizesAndEmptyInstance) {
  alignas(8) uint8_t buffer[64];
  // The header takes 56 bytes and the empty path one more for its terminator, so 57 is the
  // smallest size accepted.
  EXPECT_EQ(ObjMgrInitInstance(buffer, 56), nullptr);
  EXPECT_EQ(ObjMgrInitInstance(nullptr, 100), nullptr);
  ObjMgrInstance* instance = ObjMgrInitInstance(buffer, 57);
  ASSERT_EQ(instance, reinterpret_cast<ObjMgrInstance*>(buffer));
  EXPECT_EQ(instance->magic, 0x5321a978u);
  EXPECT_EQ(instance->path, reinterpret_cast<char*>(buffer + 56));
  EXPECT_STREQ(instance->path, "");
  EXPECT_EQ(instance->free, buffer + 57);
  EXPECT_EQ(instance->end, buffer + 57);
  EXPECT_EQ(ObjMgrInstanceAddProperty(instance, "", ""), 504u) << "no room for a property";
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(instance, "a"), 504u);
  // One more byte is enough for "a": its two bytes start at 56 and replace the empty path's
  // terminator instead of following it.
  ObjMgrInstance* wider = ObjMgrInitInstance(buffer, 58);
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(wider, "a"), 0u);
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(wider, ""), 4u);
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(wider, nullptr), 4u);
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(nullptr, "a"), 4u);
}

TEST(Instance, ByteLayoutAfterPathAndTwoProperties) {
  alignas(8) uint8_t buffer[256];
  // The buffer starts dirty while the expected image is zero wherever nothing is stored, so
  // initialisation has to clear all 256 bytes, not just the header.
  std::memset(buffer, 0xAA, sizeof(buffer));
  ObjMgrInstance* instance = ObjMgrInitInstance(buffer, sizeof(buffer));
  ASSERT_EQ(ObjMgrInstanceSetObjectPath(instance, "P.k=1"), 0u);
  ASSERT_EQ(ObjMgrInstanceAddProperty(instance, "n1", "v1"), 0u);
  ASSERT_EQ(ObjMgrInstanceAddProperty(instance, "name2", "val2"), 0u);

  // Worked out by hand: path at 56 (6 bytes), the two array entries at 62 and 70, record 1 moved
  // to 78 with its texts at 110 and 113, record 2 at 116 with its texts at 148 and 154, free at 159.
  Bytes expected(sizeof(buffer), 0);
  Put(expected, 8, buffer + 56);
  Put32(expected, 16, 2);
  Put(expected, 24, buffer + 62);
  Put32(expected, 32, 0x5321a978);
  Put(expected, 40, buffer + 256);
  Put(expected, 48, buffer + 159);
  Put(expected, 56, "P.k=1");
  // With one property, record 1 stood at 70 and its texts at 102 and 105. The second 8-byte array
  // entry pushed it to 78, so the entry at 62 and both text pointers had to grow by 8 as well.
  Put(expected, 62, buffer + 78);
  Put(expected, 70, buffer + 116);
  Put(expected, 78, buffer + 110);
  Put(expected, 86, buffer + 113);
  Put(expected, 110, "n1");
  Put(expected, 113, "v1");
  // A record takes 32 bytes and its texts follow with their terminators: 116 + 32 = 148, 6 bytes
  // for the name lead to 154, and 5 for the value to 159.
  Put(expected, 116, buffer + 148);
  Put(expected, 124, buffer + 154);
  Put(expected, 148, "name2");
  Put(expected, 154, "val2");
  EXPECT_EQ(Bytes(buffer, buffer + sizeof(buffer)), expected);

  EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(instance, "n1"), "v1");
  EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(instance, "name2"), "val2");
  EXPECT_EQ(ObjMgrInstanceGetPropertyValue(instance, "n"), nullptr);
}

TEST(Instance, FreeByteBoundaryAndLookups) {
  // A property with a 10-character name and a 5-character value needs more than 57 free bytes.
  alignas(8) uint8_t buffer[128];
  // The need is 8 bytes for the array entry, 32 for the record, 11 for the name and 6 for the
  // value, 57 in all. Exactly 57 are left behind header and empty path, and an exact fit is
  // refused.
  ObjMgrInstance* tight = ObjMgrInitInstance(buffer, 57 + 57);
  EXPECT_EQ(ObjMgrInstanceAddProperty(tight, "abcdefghij", "12345"), 504u);
  EXPECT_EQ(tight->propertyCount, 0u);
  ObjMgrInstance* enough = ObjMgrInitInstance(buffer, 57 + 58);
  EXPECT_EQ(ObjMgrInstanceAddProperty(enough, "abcdefghij", "12345"), 0u);
  EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(enough, "abcdefghij"), "12345");

  alignas(8) uint8_t other[200];
  ObjMgrInstance* twice = ObjMgrInitInstance(other, sizeof(other));
  // Adding does not replace an existing name. Both entries are stored and the lookup stops at the
  // first, so a second add cannot update a value.
  ASSERT_EQ(ObjMgrInstanceAddProperty(twice, "Dup", "first"), 0u);
  ASSERT_EQ(ObjMgrInstanceAddProperty(twice, "Dup", "second"), 0u);
  EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(twice, "Dup"), "first");
  EXPECT_EQ(ObjMgrInstanceGetPropertyValue(twice, nullptr), nullptr);
  EXPECT_EQ(ObjMgrInstanceGetPropertyValue(nullptr, "Dup"), nullptr);
  EXPECT_EQ(ObjMgrInstanceAddProperty(twice, nullptr, "x"), 4u);
  twice->magic = 0;
  EXPECT_EQ(ObjMgrInstanceGetPropertyValue(twice, "Dup"), nullptr);
  EXPECT_EQ(ObjMgrInstanceAddProperty(twice, "a", "b"), 4u);
}

TEST(InstanceList, InitLayouts) {
  alignas(8) uint8_t buffer[100];
  EXPECT_EQ(ObjMgrInitInstanceList(buffer, 55), nullptr);
  ObjMgrInstanceList* list = ObjMgrInitInstanceList(buffer, 100);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->freeBytes, 44u);
  EXPECT_EQ(std::memcmp(buffer + 32, "Xg!.", 4), 0);
  EXPECT_EQ(list->free, buffer + 56);
  EXPECT_EQ(list->nextFree, buffer + 56);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(list->instances), buffer + 56);
  EXPECT_EQ(list->end, buffer + 100);

  EXPECT_EQ(ObjMgrInitInstanceNameList(buffer, 39), nullptr);
  ObjMgrNameList* names = ObjMgrInitInstanceNameList(buffer, 40);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(std::memcmp(buffer + 16, "Xg!.", 4), 0);
  EXPECT_EQ(names->free, buffer + 40);
  EXPECT_EQ(names->end, buffer + 40);
}

// Builds an instance in the list's free area, as a provider does.
ObjMgrInstance* BuildInList(ObjMgrInstanceList* list, const char* path, const char* name, const char* value) {
  // The instance gets the whole free area, but list->free does not advance until
  // ObjMgrInstanceListAdd accepts it. A second instance built before that would overwrite this
  // one.
  ObjMgrInstance* instance = ObjMgrInitInstance(list->free, list->freeBytes);
  EXPECT_EQ(ObjMgrInstanceSetObjectPath(instance, path), 0u);
  EXPECT_EQ(ObjMgrInstanceAddProperty(instance, name, value), 0u);
  EXPECT_EQ(ObjMgrInstanceAddProperty(instance, "Extra", path), 0u);
  return instance;
}

TEST(InstanceList, TwoInstancesAddedAndReadBack) {
  alignas(8) uint8_t buffer[1024];
  ObjMgrInstanceList* list = ObjMgrInitInstanceList(buffer, sizeof(buffer));
  ASSERT_EQ(ObjMgrInstanceListAdd(list, BuildInList(list, "C.Id=1", "Name", "one")), 0u);
  ASSERT_EQ(ObjMgrInstanceListAdd(list, BuildInList(list, "C.Id=22", "Name", "two")), 0u);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(list->free, list->nextFree);
  EXPECT_EQ(list->freeBytes, static_cast<uint32_t>(buffer + sizeof(buffer) - list->free));

  const char* paths[] = {"C.Id=1", "C.Id=22"};
  const char* names[] = {"one", "two"};
  for (int i = 0; i < 2; ++i) {
    // The array entries lie at 56 and 64. Adding the second instance moved the first, so reading
    // its path and properties back shows that its inner pointers were corrected too.
    auto* entry = Read<ObjMgrInstance*>(buffer + 56 + 8 * i);
    auto* at = reinterpret_cast<uint8_t*>(entry);
    ASSERT_GT(at, buffer);
    ASSERT_LT(at, list->free);
    EXPECT_STREQ(Read<char*>(at + offsetof(ObjMgrInstance, path)), paths[i]);
    EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(entry, "Name"), names[i]);
    EXPECT_STREQ(ObjMgrInstanceGetPropertyValue(entry, "Extra"), paths[i]);
  }
  EXPECT_EQ(ObjMgrInstanceListAdd(list, Read<ObjMgrInstance*>(buffer + 56)), 4u) << "already in the list";
  // The first instance starts behind the two array entries.
  EXPECT_EQ(Read<uint8_t*>(buffer + 56), buffer + 72);
}

TEST(InstanceList, RefusesForeignInstancesAndKeepsAFullListUnchanged) {
  alignas(8) uint8_t buffer[256];
  alignas(8) uint8_t elsewhere[128];
  ObjMgrInstanceList* list = ObjMgrInitInstanceList(buffer, sizeof(buffer));
  ObjMgrInstance* foreign = ObjMgrInitInstance(elsewhere, sizeof(elsewhere));
  EXPECT_EQ(ObjMgrInstanceListAdd(list, foreign), 4u) << "an instance outside the list's free area";
  alignas(8) uint8_t otherList[128];
  EXPECT_EQ(ObjMgrInstanceListAdd(list, reinterpret_cast<ObjMgrInstance*>(ObjMgrInitInstanceList(otherList, 128))),
            4u) << "a buffer carrying the list magic is no instance";
  EXPECT_EQ(ObjMgrInstanceListAdd(reinterpret_cast<ObjMgrInstanceList*>(foreign), foreign), 4u);
  EXPECT_EQ(ObjMgrInstanceListAdd(nullptr, foreign), 4u);
  EXPECT_EQ(ObjMgrInstanceListAdd(list, nullptr), 4u);

  // An instance that starts in the list's free area but whose data runs past the list's end
  // (built with a size larger than the list's free bytes) is refused before anything moves.
  alignas(8) uint8_t outer[300];
  ObjMgrInstanceList* shortList = ObjMgrInitInstanceList(outer, 120);
  // In outer, the list ends at 120 while the instance claims 56 to 256, still within the 300
  // bytes. Header and path take 57, the entry 8, the record 32, the name 5 and the value 41, so
  // its data ends at 56 + 143 = 199.
  ObjMgrInstance* overlong = ObjMgrInitInstance(shortList->free, 200);
  ASSERT_EQ(ObjMgrInstanceAddProperty(overlong, "Name", std::string(40, 'v').c_str()), 0u);
  Bytes before(outer, outer + sizeof(outer));
  EXPECT_EQ(ObjMgrInstanceListAdd(shortList, overlong), 4u);
  EXPECT_EQ(Bytes(outer, outer + sizeof(outer)), before);
  // Seen as an instance, outer + 40 has its magic field at 72, where overlong keeps its property
  // count of 1.
  EXPECT_EQ(ObjMgrInstanceListAdd(shortList, reinterpret_cast<ObjMgrInstance*>(outer + 40)), 4u)
      << "no instance magic inside the list header";
}

TEST(InstanceList, EightFreeBytesBehindTheInstanceAreNeeded) {
  // An empty instance uses 57 bytes. Of 64, 7 are left, too few for the 8-byte array entry; of 65,
  // exactly 8 are left, and here, unlike when adding a property, an exact fit is accepted.
  for (uint32_t room : {64u, 65u}) {
    alignas(8) uint8_t buffer[56 + 65];
    ObjMgrInstanceList* list = ObjMgrInitInstanceList(buffer, 56 + room);
    ObjMgrInstance* instance = ObjMgrInitInstance(list->free, list->freeBytes);
    Bytes before(buffer, buffer + 56 + room);
    CimStatus status = ObjMgrInstanceListAdd(list, instance);
    if (room == 64) {
      EXPECT_EQ(status, 504u);
      EXPECT_EQ(Bytes(buffer, buffer + 56 + room), before) << "a full list stays unchanged";
    } else {
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(list->count, 1u);
      EXPECT_EQ(list->freeBytes, 0u);
    }
  }
}

}  // namespace
