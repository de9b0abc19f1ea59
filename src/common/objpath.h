// Object paths: [host/]root/namespace:Class.Key1=Value1,Key2=Value2, parsed into a record that
// lives in the caller's buffer together with all of its texts and its key array.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t OBJECTPATH_MAGIC = 2719440241u;
constexpr uint16_t OBJECTPATH_MIN_BUFFER = 49;

struct ObjectPathKey {
  char* name;
  char* value;
};

struct ObjectPath {
  uint32_t magic;  // written last, only when parsing succeeded
  char* host;      // empty text when there is none
  char* nameSpace;
  char* className;
  uint16_t keyCount;
  ObjectPathKey* keys;  // keyCount entries (null when there are none)
  // The text area follows in the caller's buffer.
};
static_assert(sizeof(ObjectPath) == 48 && offsetof(ObjectPath, keys) == 40);

// 0 parsed; 4 null argument, zero size, or no '.' in the class part; 504 buffer too small.
uint32_t ObjectPathInit(ObjectPath* buf, uint16_t bufSize, const char* text);
// Value of the first key named keyName (case-sensitive), or null.
const char* ObjectPathGetPropertyValue(const ObjectPath* path, const char* keyName);
