/*
 * Scans comma-separated name=value texts in place and copies one name or value into the caller's
 * buffer. Both lookups zero the buffer first, which also supplies the terminating NUL after a
 * copy.
 */
#include "nvpair.h"

#include <cstring>

uint32_t NvPairListGetName(const char* list, uint16_t index, uint8_t bufSize, char* buf) {
  if (buf != nullptr) memset(buf, 0, bufSize);
  if (list == nullptr || buf == nullptr) return 1;
  const char* item = list;
  for (uint16_t i = 0; i < index; ++i) {
    item = strchr(item, ',');
    if (item == nullptr) return 2;
    ++item;
  }
  // For "a=1," index 1 lands on the end of the text and gets this status, while index 2 finds no
  // further comma and returns 2.
  if (*item == '\0') return NVPAIR_ITEM_EMPTY;
  size_t length = strcspn(item, "=,");
  if (length >= bufSize) return 3;
  memcpy(buf, item, length);
  return 0;
}

uint32_t NvPairListGetLongValue(const char* list, const char* name, uint32_t bufSize, char* buf) {
  if (buf != nullptr) memset(buf, 0, bufSize);
  if (list == nullptr || name == nullptr || buf == nullptr) return 4;
  const char* p = list;
  while (*p != '\0') {
    // A name is expected at the start of every item.
    const char* itemName = p;
    while (*p != '\0' && *p != '=' && *p != ',') ++p;
    if (*p == ',') return 1;  // an item without '=' followed by another item
    if (*p == '\0') break;    // a last item without '=' matches nothing
    bool match = strncmp(itemName, name, static_cast<size_t>(p - itemName)) == 0;
    ++p;  // past '='
    const char* value = p;
    while (*p != '\0' && *p != ',') {
      if (*p == '=') return 1;  // a second '=' in the item
      ++p;
    }
    if (match) {
      size_t length = static_cast<size_t>(p - value);
      // The length must stay below bufSize to leave the NUL: a 4-character value needs 5 bytes.
      if (length >= bufSize) return 3;
      memcpy(buf, value, length);
      return 0;
    }
    // A trailing comma leaves p at the end of the text, so the loop ends without a syntax error.
    if (*p == ',') ++p;
  }
  return 4;
}

uint32_t NvPairListGetValue(const char* list, const char* name, uint16_t bufSize, char* buf) {
  return NvPairListGetLongValue(list, name, bufSize, buf);
}
