// SEL text library: the message index and message tables, and the POST code table.
#pragma once
#include <cstddef>
#include <cstdint>

// One text of a message table: row 2k is the assertion of offset k, row 2k + 1 its deassertion.
struct CSLFMessageEntry {
  uint64_t severity;  // the low byte is used
  const char* text;   // at most 254 characters
};
static_assert(sizeof(CSLFMessageEntry) == 16 && offsetof(CSLFMessageEntry, text) == 8);

// An index row serves a record when its types match and offsetCount is above the offset.
struct CSLFMessageIndexEntry {
  uint16_t flags;      // detail flags of the "%s" text
  uint8_t sensorType;  // not compared in the general table
  uint8_t eventType;
  uint8_t offsetCount;
  uint8_t reserved[3];
  const CSLFMessageEntry* messages;  // 2 x offsetCount rows
};
static_assert(sizeof(CSLFMessageIndexEntry) == 16 && offsetof(CSLFMessageIndexEntry, sensorType) == 2 &&
              offsetof(CSLFMessageIndexEntry, eventType) == 3 && offsetof(CSLFMessageIndexEntry, offsetCount) == 4 &&
              offsetof(CSLFMessageIndexEntry, messages) == 8);

struct CSLFPostMessage {
  uint64_t code;  // the low byte is compared
  const char* text;
  uint64_t severity;
};
static_assert(sizeof(CSLFPostMessage) == 24 && offsetof(CSLFPostMessage, text) == 8 &&
              offsetof(CSLFPostMessage, severity) == 16);

extern const CSLFMessageIndexEntry g_GeneralTable[10];
extern const uint8_t g_GeneralTableSize;
extern const CSLFMessageIndexEntry g_SpecificTable[69];
extern const uint8_t g_SpecificTableSize;
extern const CSLFPostMessage g_PostMessages[40];
extern const uint8_t g_PostMessagesSize;
extern const char g_defaultPostError[];
