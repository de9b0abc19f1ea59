// Remote syslog, SEL and SEL-logging accessors over the stand-in library: the group bytes the
// setters send, the limits, the SEL positions, and the configuration command lines run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "logging.h"
#include "qoripmi.h"
#include "sdr_sel.h"
#include "seltext/seltext.h"
#include "sim_state.h"

namespace {

using Bytes = std::vector<uint8_t>;
using acctest::HexBytes;

// Syslog settings live in group 0x28 and are checked by the bytes sent. The SEL logging switches
// go out as command lines instead, so they need a Rule for the reply and Runs to see what was
// executed.
class LoggingAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    Group(0x28);
  }
  // The default size of 600 leaves room for the longest server name, 512 characters and a
  // terminator.
  std::string Get(AccessorStatus (*getter)(char*, uint16_t), uint16_t size = 600, AccessorStatus want = 0) {
    return GetText(getter, size, want);
  }
  // A command rule: the exact line and the controller's printed reply.
  void Rule(int n, const std::string& line, const std::string& reply) {
    // The number picks the state entry, padded to three digits (10 becomes commands/010), so using
    // a number again overwrites the earlier rule. A blank line separates the match from the reply.
    char name[32];
    snprintf(name, sizeof name, "commands/%03d", n);
    ASSERT_TRUE(state().write(name, "match: " + line + "\n\n" + reply));
  }
  // Lists the lines in the order they ran since the test began; back() is therefore the latest
  // one.
  std::vector<std::string> Runs() const {
    std::vector<std::string> lines;
    for (const auto& r : Ledger("run.local")) lines.push_back(r.args);
    return lines;
  }
};

// The 14-byte block is 5 header bytes, with mask 0x0002, then the enable byte, the port in two
// bytes and three two-byte server lengths. The value "000514" is refused although 514 is in range,
// so the length of the text counts as well.
TEST_F(LoggingAccessors, PortIsSentAsTheGroupsPackedWrite) {
  EXPECT_EQ(RemoteSysLogSetPortNumber("65535"), 0u);
  ASSERT_EQ(Sets(0x28).size(), 1u);
  EXPECT_EQ(Sets(0x28)[0], HexBytes("0e0001020000ffff000000000000"));
  EXPECT_EQ(Get(RemoteSysLogGetPortNumber), "65535");
  EXPECT_EQ(RemoteSysLogSetPortNumber("0"), 0u);
  EXPECT_EQ(Get(RemoteSysLogGetPortNumber), "0");
  EXPECT_EQ(RemoteSysLogSetPortNumber("-1"), 0u);  // "%u" of -1, low 16 bits
  EXPECT_EQ(Get(RemoteSysLogGetPortNumber), "65535");
  for (const char* bad : {"65536", "000514", "99999"}) EXPECT_EQ(RemoteSysLogSetPortNumber(bad), 2u) << bad;
  EXPECT_EQ(RemoteSysLogSetPortNumber("abc"), 14u);
  EXPECT_EQ(RemoteSysLogSetPortNumber(nullptr), 2u);
  // Only 65535, 0 and -1 were sent; the refused values caused no write.
  EXPECT_EQ(Sets(0x28).size(), 3u);
}

// A "1" goes before the empty text and before "x", so that the stored "0" is a visible change and
// not a leftover. Two characters are refused outright, even "10", which starts with a one.
TEST_F(LoggingAccessors, EnableStoresOneOnlyForOne) {
  struct {
    const char* value;
    AccessorStatus status;
    const char* stored;
  } cases[] = {{"1", 0, "1"}, {"0", 0, "0"}, {"1", 0, "1"}, {"", 0, "0"},
               {"1", 0, "1"}, {"x", 0, "0"}, {"10", 2, "0"}, {"11", 2, "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RemoteSysLogSetEnable(c.value), c.status) << c.value;
    EXPECT_EQ(Get(RemoteSysLogGetEnable, 2), c.stored) << c.value;
  }
  // The last write is the one for "x": mask 0x0001 with a zero enable byte. The two refused values
  // after it sent nothing.
  EXPECT_EQ(Sets(0x28).back(), HexBytes("0e00010100" "00" "0000" "000000000000"));
  EXPECT_EQ(Get(RemoteSysLogGetEnable, 1, 2), "G");
}

// An empty group has 9 data bytes: enable, port and three server lengths. A 512-character server 1
// makes that 521, and its length stands low byte first at data offset 3, so 00 02 is 0x0200 = 512.
TEST_F(LoggingAccessors, ServersUpTo512CharactersAndGettersKeepWithinTheOutput) {
  const std::string s512(512, 's');
  EXPECT_EQ(RemoteSysLogSetServer1(s512.c_str()), 0u);
  ASSERT_EQ(Sets(0x28).size(), 1u);
  const Bytes block = Sets(0x28)[0];
  ASSERT_EQ(block.size(), 5u + 521u);
  EXPECT_EQ(block[3] | (block[4] << 8), 0x0004);
  EXPECT_EQ(block[5 + 3], 0x00);
  EXPECT_EQ(block[5 + 4], 0x02);
  EXPECT_EQ(RemoteSysLogSetServer1(std::string(513, 's').c_str()), 2u);
  EXPECT_EQ(Sets(0x28).size(), 1u);

  EXPECT_EQ(Get(RemoteSysLogGetServer1, 513), s512);
  EXPECT_EQ(Get(RemoteSysLogGetServer1, 512, 2), "G");  // does not fit: unchanged
  EXPECT_EQ(RemoteSysLogSetServer2("log"), 0u);
  EXPECT_EQ(Get(RemoteSysLogGetServer2, 4), "log");
  EXPECT_EQ(Get(RemoteSysLogGetServer2, 3, 2), "G");
  EXPECT_EQ(Get(RemoteSysLogGetServer3, 2), "");
  // An empty server name would fit one byte, but the getter still asks for at least 2.
  EXPECT_EQ(Get(RemoteSysLogGetServer3, 1, 2), "G");
  EXPECT_EQ(Get(RemoteSysLogGetServer1, 600), s512);  // server 2's write left server 1 alone

  auto rows = RemoteSyslogAccessorEntries();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_STREQ(rows[2].name, "Server 1");
  EXPECT_STREQ(rows[4].name, "Server 3");
  EXPECT_EQ(rows[1].set, &RemoteSysLogSetPortNumber);
}

// Callers count SEL entries from 1 while the library call counts from 0, so position 1 must show
// up as index=0. The first byte of each record is its position, which lets the test tell which
// record came back.
TEST_F(LoggingAccessors, SelPositionsAreOneBased) {
  std::string hex;
  for (int i = 0; i < 3; ++i) {
    char record[40];
    snprintf(record, sizeof record, "%02x00020000000000200004010107%02x0000", i + 1, i);
    hex += (i ? " " : "") + std::string(record);
  }
  Set("sel", hex);
  uint16_t count = 0;
  EXPECT_EQ(SelGetNumberOfEntries(&count), 0u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(SelGetNumberOfEntries(nullptr), 2u);

  SELEntryRecord record = {};
  uint16_t next = 0;
  EXPECT_EQ(SelGetData(3, &record, &next), 0u);
  EXPECT_EQ(record.bytes[0], 3);
  // 0xFFFF as the next position marks the last entry; asking for position 4 of 3 gives 11.
  EXPECT_EQ(next, 0xFFFF);
  EXPECT_EQ(SelGetData(4, &record, &next), 11u);
  EXPECT_EQ(SelGetData(1, nullptr, &next), 2u);

  char description[128] = "", date[32] = "";
  uint8_t severity = 0;
  EXPECT_EQ(SelGetTextByIndex(1, description, sizeof description, date, sizeof date, &severity, &record), 0u);
  EXPECT_EQ(record.bytes[0], 1);
  auto reads = Ledger("hxl.HXLIPMGetSELEntryByIndex");
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.back().args, "index=0");
  // The texts are those of the conversion slot for that record.
  char wantDescription[128] = "", wantDate[32] = "";
  uint8_t wantSeverity = 0;
  // The expected texts come from converting the record that SelGetTextByIndex has just filled in,
  // so this must follow that call. The accessor may add nothing of its own to the conversion's
  // result.
  ASSERT_EQ(convertSelToString(nullptr, &record, wantDescription, sizeof wantDescription, wantDate, sizeof wantDate,
                               &wantSeverity),
            0u);
  EXPECT_STREQ(description, wantDescription);
  EXPECT_STREQ(date, wantDate);
  EXPECT_EQ(severity, wantSeverity);
  EXPECT_NE(std::string(description), "");
  // A description too small for the text: the conversion fails.
  EXPECT_EQ(SelGetTextByIndex(1, description, 4, date, sizeof date, &severity, &record), 11u);
  EXPECT_EQ(SelGetTextByIndex(1, nullptr, 4, date, sizeof date, &severity, &record), 2u);

  EXPECT_EQ(SelClear(), 0u);
  EXPECT_EQ(SelGetNumberOfEntries(&count), 0u);
  EXPECT_EQ(count, 0);
}

// The setting's value becomes the end of a command line, so anything but the exact text "0" or "1"
// has to be refused before a line is run. That is why "01" fails too, and why the count of runs
// stays at 1.
TEST_F(LoggingAccessors, SelLoggingRunsItsExactCommandLines) {
  const std::string write1 = "qorctl config -g cfgLogging -o cfgLoggingSELCircularLogging 1";
  Rule(1, write1, "Object value modified successfully\n");
  EXPECT_EQ(LoggingSELSLEnable("1"), 0u);
  EXPECT_EQ(Runs(), std::vector<std::string>{write1});
  for (const char* bad : {"2", "", "1 ; reboot", "01"}) EXPECT_EQ(LoggingSELSLEnable(bad), 2u) << bad;
  EXPECT_EQ(LoggingSELSLEnable(nullptr), 2u);
  EXPECT_EQ(Runs().size(), 1u);  // nothing else reached the controller

  const std::string write0 = "qorctl config -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable 0";
  Rule(2, write0, "ERROR: The object is read-only.\n");
  // Here the 2 comes from the controller's error reply, not from the argument check: the line did
  // run, as the next check shows.
  EXPECT_EQ(LoggingSELOEFEnable("0"), 2u);
  EXPECT_EQ(Runs().back(), write0);

  const std::string read = "qorctl getconfig -g cfgLogging -o cfgLoggingSELCircularLogging";
  // The size includes the terminator: "enabled" loses its line end and needs 7 + 1 = 8 bytes. An
  // error text gives 11 and leaves the output alone, however large the buffer is.
  struct {
    std::string reply;
    uint16_t size;
    AccessorStatus status;
    std::string out;
  } cases[] = {
      {"1\r\n", 2, 0, "1"},    // three characters: the first kept
      {"1\r\n", 1, 2, "G"},    // below the minimum
      {"x", 2, 0, ""},         // one character: empty
      {"enabled\r\n", 7, 2, "G"},  // does not fit: unchanged
      {"enabled\r\n", 8, 0, "enabled"},
      {"ERROR: no such object\r\n", 100, 11, "G"},
  };
  for (const auto& c : cases) {
    Rule(10, read, c.reply);  // replaces the previous reply
    EXPECT_EQ(Get(LoggingSELSLEnabled, c.size, c.status), c.out) << c.reply;
    // For a size below the minimum the test makes no claim about the line run.
    if (c.size >= 2) {
      EXPECT_EQ(Runs().back(), read);
    }
  }
  // The table order is part of the check, since the rows are picked by position.
  auto rows = SelLoggingAccessorEntries();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].name, "EventFilter");
  EXPECT_EQ(rows[1].get, &LoggingSELSLEnabled);
}

}  // namespace
