// The SD card's status word: which words are refusals, and the message each one shows.
#include <gtest/gtest.h>

#include "memvol_errors.h"

namespace {

// The card's code takes the upper 16 bits and the service's code the lower 16, so Word(26, 2) is
// 0x1A0002. A code of 0x10000 or more would spill into the card's half.
constexpr uint32_t Word(uint32_t card, uint32_t code) { return card << 16 | code; }

TEST(MemvolStatusWord, MessageAndResultForEachKindOfWord) {
  struct Case {
    uint32_t word;
    // Matters for card codes 3 and 4: with true they count as success, with false as a refusal
    // with a message.
    bool sdSet;
    CimStatus status;
    // Null does not mean success. Service code 10 and card codes 35 and 50 are refused with status
    // 1000 and no text, so the status has to be checked, not the message.
    const char* message;  // null: nothing shown
  } cases[] = {
      {Word(0, 0), false, 0, nullptr},
      {Word(26, 0), false, 0, nullptr},                 // operation in progress
      {Word(26, 2), false, 0, nullptr},                 // pending
      {Word(0, 2), true, 0, nullptr},
      {Word(8, 0), false, 1000, "Partition does not exist."},
      {Word(28, 0), false, 1000, "Partition does not exist."},
      {Word(0, 7), false, 1000, "Memvol - session in progress."},
      {Word(8, 7), false, 1000, "Memvol - session in progress."},  // the partition service's code first
      {Word(0, 1), false, 1000, "Memvol - operation failed."},
      {Word(0, 3), false, 1000, "Memvol - invalid handle"},
      {Word(0, 6), false, 1000, "Memvol - invalid image."},        // 6 without the pending bit is 4
      {Word(0, 9), false, 1000, "Memvol - not in manufacturing mode."},
      {Word(0, 10), false, 1000, nullptr},
      {Word(4, 0), true, 0, nullptr},                   // the card is already as asked
      {Word(3, 0), true, 0, nullptr},
      {Word(4, 0), false, 1000, "Memvol not enabled."},
      {Word(3, 0), false, 1000, "Memvol not disabled."},
      {Word(5, 0), false, 1000, "NEED_FORCE"},
      {Word(19, 0), false, 1000, "Partition descritption is too long."},
      {Word(27, 0), false, 1000, "INVALID_URI"},
      {Word(34, 0), true, 1000, "Invalid image specified."},
      {Word(48, 0), false, 1000, "Media not ready."},
      {Word(96, 0), false, 1000, "Insufficient permission to perform the requested operation."},
      {Word(99, 0), false, 1000, "Unknown error."},
      {Word(50, 0), false, 1000, nullptr},
      {Word(35, 0), true, 1000, nullptr},
  };
  // The trace prints the word in hex, so a failure on Word(8, 7) is reported as 0x80007.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word << (c.sdSet ? " on a card write" : ""));
    const MemvolVerdict v = MemvolDecodeStatusWord(c.word, c.sdSet);
    EXPECT_EQ(v.status, c.status);
    if (c.message == nullptr)
      EXPECT_EQ(v.message, nullptr);
    else
      EXPECT_STREQ(v.message, c.message);
  }
}

TEST(MemvolStatusWord, TheTwoTablesInOrder) {
  // ASSERT stops the test on a wrong size, before the loop could read past the end of the table.
  ASSERT_EQ(std::size(arrstMemvolTavorError), 10u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(arrstMemvolTavorError[i].code, i);
  // Code 2 has a text here, although decoding it yields status 0 and no message. The same holds
  // for entries 0 and 26 of the second table.
  EXPECT_STREQ(arrstMemvolTavorError[2].message, "Memvol - status pending");
  // Codes equal their index only up to 34. The last four entries jump to 48, 96, 97 and 99, so a
  // lookup must compare codes and not index by them. Card codes 35 and 50 have no entry, which
  // matches the missing message in the first test.
  const uint32_t codes[39] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 48, 96, 97, 99};
  for (size_t i = 0; i < 39; ++i) EXPECT_EQ(arrstMemvolError[i].code, codes[i]) << i;
  EXPECT_STREQ(arrstMemvolError[0].message, "SUCCESS");
  EXPECT_STREQ(arrstMemvolError[14].message, "Partition with this label exists, duplicate labels are not supported.");
  EXPECT_STREQ(arrstMemvolError[17].message, "Partition index not unique. The requested partition is in use.");
  EXPECT_STREQ(arrstMemvolError[26].message, "Status pending. Requested operation in progress.");
  // Index 37 holds code 97, one of the entries whose position and code differ.
  EXPECT_STREQ(arrstMemvolError[37].message, "Invalid password.");
}

}  // namespace
