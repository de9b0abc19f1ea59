// Log accessors over the stand-in library: the parser's fields and its bounds, the record range,
// counts and clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "logs.h"
#include "sim_extcfg.h"

namespace {

// A line with the fields the parser must leave behind. They are checked even when kept is false,
// because a dropped line may already have its timestamp and source filled in.
struct ParseCase {
  uint8_t type;
  std::string line;
  bool kept;
  const char* timestamp;
  const char* source;
  const char* description;
};

// In type 2 lines a year follows the colon and is removed. The year 1970 replaces the date with
// "System Boot" and keeps the stamp from offset 7: "Jan 15 12:34:56" leaves "12:34:56", while the
// short "Jan 1 1:2" leaves ":2". Type 1 lines have no year. A line without a colon is dropped
// unless it is a "last message repeated" line, whose source becomes "logger".
TEST(LogParse, FieldsOfEachLineFormAndEveryBound) {
  const std::string longSource(70, 's');
  const std::string longText(300, 'd');
  const ParseCase cases[] = {
      {2, "Jan 15 12:34:56 host sshd[812]: 2011 session opened\n", true, "Jan 15 12:34:56", "sshd[812]",
       "session opened"},
      {2, "Jan 15 12:34:56 host sshd[812]: 1970 session opened\n", true, "System Boot 12:34:56", "sshd[812]",
       "session opened"},
      {1, "Jan 15 12:34:56 host kernel: eth0 up\n", true, "Jan 15 12:34:56", "kernel", "eth0 up"},
      {1, "Jan 15 12:34:56 host last message repeated 3 times\n", true, "Jan 15 12:34:56", "logger",
       "last message repeated 3 times"},
      {1, "Jan 15 12:34:56 host no colon here\n", false, "Jan 15 12:34:56", "", ""},
      {1, "Jan  5 12:34:56 host kernel: two blanks\n", true, "Jan  5 12:34:56", "kernel", "two blanks"},
      {1, "Jan 15 12:34:56 host kernel:", false, "Jan 15 12:34:56", "kernel", ""},
      {1, "Jan 15 12:34:56 host kernel: x", true, "Jan 15 12:34:56", "kernel", "x"},
      {2, "Jan 1 1:2 host app: 1970 early", true, "System Boot :2", "app", "early"},  // a short stamp
      {2, "Jan 15 12:34:56 host app: 2011", false, "Jan 15 12:34:56", "app", ""},
      {1, "Jan 15 12:34:56", false, "", "", ""},
      {1, "Jan 15 12:34:56 host", false, "Jan 15 12:34:56", "", ""},
      {1, "Jan 15 12:34:56 host " + longSource + ": m", true, "Jan 15 12:34:56", "", "m"},
      {1, "Jan 15 12:34:56 host k: " + longText, true, "Jan 15 12:34:56", "k", ""},
      {1, "Jan 15 12:34:56 host last message repeated " + longText, false, "Jan 15 12:34:56", "logger", ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The line alone in a heap block of its own size, so ASan sees any read past its end.
    std::vector<char> line(c.line.begin(), c.line.end());
    line.push_back('\0');
    LogRecordText record;
    // Filling the record with 'x' first means that an expected empty field passes only if the
    // parser itself wrote the terminator.
    memset(&record, 'x', sizeof record);
    EXPECT_EQ(LogParseLine(c.type, line.data(), &record), c.kept);
    EXPECT_STREQ(record.timestamp, c.timestamp);
    // A 70-character source is cut to 63 characters and the line is still kept. The table holds an
    // empty string for it, so the expected text is built here.
    if (c.line.find(longSource) != std::string::npos) {
      EXPECT_EQ(std::string(record.source), longSource.substr(0, 63));
    } else {
      EXPECT_STREQ(record.source, c.source);
    }
    // The same goes for a 300-character description, cut to 255. The overlong "last message
    // repeated" line does not match this search: it is dropped with an empty description.
    if (c.line.find("k: " + longText) != std::string::npos) {
      EXPECT_EQ(std::string(record.description), longText.substr(0, 255));
    } else {
      EXPECT_STREQ(record.description, c.description);
    }
    EXPECT_STREQ(record.severity, "255");
  }
}

// The index given to Log is that of the stored group record: the Qorlog calls read record 1 and
// the Tracelog calls read record 3. In kThree only the middle line has no colon, so three lines
// yield two records.
class LogAccessors : public acctest::AccessorTest {
 protected:
  void Log(uint8_t index, const std::string& text) {
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, index, text));
  }
  const std::string kThree =
      "Jan 15 12:34:56 host sshd[812]: 2011 one\n"
      "Jan 15 12:34:57 host nocolon\n"
      "Jan 15 12:34:58 host app: 2012 three\n";
};

TEST_F(LogAccessors, RangesAreLoweredSkippedAndBoundedByTheLog) {
  Log(1, kThree);
  LogRecordText records[5];
  uint16_t count = 5;
  ASSERT_EQ(QorlogGetRecords(1, &count, records), 0u);
  EXPECT_EQ(count, 2);  // three lines read, the one without a colon skipped
  EXPECT_STREQ(records[0].description, "one");
  EXPECT_STREQ(records[1].timestamp, "Jan 15 12:34:58");
  EXPECT_STREQ(records[1].description, "three");

  count = 1;
  EXPECT_EQ(QorlogGetRecords(4, &count, records), 1u);
  EXPECT_EQ(count, 1);
  count = 3;
  EXPECT_EQ(QorlogGetRecords(2, &count, records), 11u);  // line 4 does not exist
  EXPECT_EQ(count, 3);
  count = 0;
  EXPECT_EQ(QorlogGetRecords(1, &count, records), 2u);
  count = 1;
  EXPECT_EQ(QorlogGetRecords(0, &count, records), 2u);
  EXPECT_EQ(LogGetRecords(3, 1, &count, records), 2u);
  EXPECT_EQ(QorlogGetRecords(1, nullptr, records), 2u);
}

TEST_F(LogAccessors, CountsPerLogAndOnlyTheControllerLogClears) {
  Log(1, kThree);
  Log(3, "Jan 15 12:34:56 host kernel: eth0 up\n");
  uint16_t count = 0;
  ASSERT_EQ(QorlogGetNumRecords(&count), 0u);
  // This counts lines, including the one without a colon that QorlogGetRecords would skip.
  EXPECT_EQ(count, 3);
  ASSERT_EQ(TracelogGetNumRecords(&count), 0u);
  EXPECT_EQ(count, 1);
  LogRecordText record;
  count = 1;
  ASSERT_EQ(TracelogGetRecords(1, &count, &record), 0u);
  EXPECT_STREQ(record.description, "eth0 up");  // no year handling in the trace log
  EXPECT_EQ(LogGetNumRecords(0, &count), 2u);
  EXPECT_EQ(LogGetNumRecords(2, nullptr), 2u);

  // Comparing the total number of requests shows that both refusals happen before anything is
  // sent.
  const size_t before = AllRequests();
  EXPECT_EQ(TracelogClear(), 2u);
  EXPECT_EQ(LogClear(7), 2u);
  EXPECT_EQ(AllRequests(), before);

  ASSERT_EQ(QorlogClear(), 0u);
  // The clear goes to group 0x14, not to 0x15 where the text is kept. The block is 6 bytes long: 5
  // of header with mask 0x0001, then the action byte.
  ASSERT_EQ(Sets(0x14).size(), 1u);
  EXPECT_EQ(Sets(0x14)[0], (std::vector<uint8_t>{0x06, 0x00, 0x01, 0x01, 0x00, 0x05}));  // action 5
  Log(1, "Jan 15 12:34:56 host app: 2011 after\n");  // the stand-in's clear emptied the log
  ASSERT_EQ(QorlogGetNumRecords(&count), 0u);
  EXPECT_EQ(count, 1);  // read again after the clear

  // With the write failing, the clear must report 11 and not success.
  Faults("extcfg.set 1 cc 0xC1\n");
  EXPECT_EQ(QorlogClear(), 11u);
  EXPECT_EQ(LogUpdateLogInfo(), 1u);
  EXPECT_EQ(LogCleanup(), 0u);
}

}  // namespace
