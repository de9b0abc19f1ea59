// The log viewer over the message-log and log-record providers and the stand-in's SEL, controller
// log and trace log: the option checks, the three record forms, the record range and the pager.
#include <cstdio>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_extcfg.h"

namespace {

using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;

// SEL record n: a temperature event at 2026-12-27 12:34:56 UTC; event type 1 gives the critical
// threshold text, other types an event the controller does not name.
std::string SelRecord(int n, int eventType) {
  // Room for 16 bytes as two hex digits each, plus the terminating null. n has to stay below 256:
  // a third digit would lengthen the text and snprintf would cut off its last digit.
  char hex[33];
  snprintf(hex, sizeof hex, "%02x0002f005316b2000040101%02x5a0000", n, eventType);
  return hex;
}

// Parentheses pick the constructor that takes a count and a character; braces would make a string
// of two characters.
const std::string kDashes(79, '-');
// The part of a labelled type-1 record below its "Record:" line, so a test can put the number in
// front. It uses kDashes and must stay after it, as these globals are initialised in the order
// they are written.
const std::string kCritical =
    "Date/Time:   12/27/2026 12:34:56\nSource:      system\nSeverity:    Critical\n"
    "Description: The temperature is greater than the upper critical threshold.\n" + kDashes + "\n";
// SelRecord(1, 1) as the viewer prints it. Only the first and the thirteenth byte change with the
// arguments, so record 2 of type 2 differs in those two places.
const std::string kRaw1 = "0x01 0x00 0x02 0xf0 0x05 0x31 0x6b 0x20 0x00 0x04 0x01 0x01 0x01 0x5a 0x00 0x00";

class Getlog : public Driver {
 protected:
  // SEL of `entries` records, all of event type 1 but the second (type 2).
  void Sel(int entries) {
    std::string hex;
    // A space separates the records. Type 2 for the second one gives a log of two or more records
    // an entry without a known text.
    for (int n = 1; n <= entries; ++n) hex += (n > 1 ? " " : "") + SelRecord(n, n == 2 ? 2 : 1);
    sim.value("sel", hex);
  }
  // Index 1 is what getqorlog shows and 3 what gettracelog shows. A failing ASSERT leaves only
  // this helper; the calling test goes on.
  void TextLog(uint8_t index, const std::string& lines) {
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(sim.state(), 0x15, index, lines));
  }
  // The record numbers of the labelled listing, in order.
  static std::vector<int> Numbers(const std::string& out) {
    // The label with its blanks is 13 characters, and stoi stops at the end of the number. Forms
    // without labels give an empty list.
    std::vector<int> numbers;
    for (size_t at = out.find("Record:      "); at != std::string::npos; at = out.find("Record:      ", at + 1))
      numbers.push_back(std::stoi(out.substr(at + 13)));
    return numbers;
  }
};

// Rows with two faults fix the order: -R with -E on the trace log names -E, --more with -c 0 names
// the pager, and -c -3 with -s 0 names the count.
TEST_F(Getlog, OptionChecksComeInOrderBeforeAnyRead) {
  Sel(5);
  struct Case {
    std::vector<std::string> words;
    unsigned iface;
    std::string err;
    unsigned status;
  } cases[] = {
      {{"getqorlog", "-E"}, 1, "ERROR: The -E option is not valid for the specified log.\n", 2},
      {{"gettracelog", "-R", "-E"}, 1, "ERROR: The -E option is not valid for the specified log.\n", 2},
      {{"getqorlog", "-R"}, 1, "ERROR: The -R option is not valid for the specified log.\n", 2},
      {{"getsel", "--more", "-c", "0"}, 56, "ERROR: The -m option is not supported by the interface being used.\n", 2},
      {{"getsel", "-c", "0"}, 1, "ERROR: The number of records to display must be greater than zero.\n", 2},
      {{"getsel", "-c", "-3", "-s", "0"}, 1, "ERROR: The number of records to display must be greater than zero.\n", 2},
      {{"getsel", "-s", "0"}, 1, "ERROR: The starting record must be greater than zero.\n", 2},
      {{"getsel", "-i", "-o"}, 1, kSyntax, 2},
      {{"getsel", "-i", "-c", "2"}, 1, kSyntax, 2},
      {{"getsel", "-x"}, 1, kSyntax, 2},
      {{"getsel", "-s", "2", "-s", "3"}, 1, kSyntax, 2},
      {{"getsel", "stray"}, 1, kSyntax, 2},
      // Past the count: read first, then refused.
      {{"getsel", "-s", "6"}, 1, "ERROR: Starting record specified exceeds number of records available.\n", 1},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words, Options().Iface(c.iface));
    EXPECT_EQ(r.out, "") << c.words[1];
    EXPECT_EQ(r.err, c.err) << c.words[1];
    EXPECT_EQ(r.status, c.status) << c.words[1];
    // Status 1 belongs to the one row that passes the option checks: it takes one read of the
    // count to learn that 6 is past 5. The refusals with status 2 read nothing.
    EXPECT_EQ(r.Reads().size(), c.status == 1 ? 1u : 0u) << c.words[1];
  }
}

TEST_F(Getlog, CountOnlyAndTheCountRead) {
  Sel(5);
  auto r = Legacy({"getsel", "-i"});
  EXPECT_EQ(r.out, "Total Records: 5\n");
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_MessageLog.Name=SEL|NumRecords"}));
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Legacy({"getsel", "-i", "-A"}).out, "5\n");
  r = Legacy({"getsel"}, Options().Priv(0));
  EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(r.status, 9u);
  // The trace log is empty here: its count cannot be read; 1 without a message.
  r = Legacy({"gettracelog"});
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.status, 1u);
  // An empty log is an error only when a start is asked for, as 1 is already past a count of 0.
  // Without -s the same log gives a plain message and status 0.
  sim.value("sel", "");
  r = Legacy({"getsel", "-s", "1"});
  EXPECT_EQ(r.err, "ERROR: Starting record specified exceeds number of records available.\n");
  EXPECT_EQ(r.status, 1u);
  r = Legacy({"getsel"});
  EXPECT_EQ(r.out, "There are no records available to display.\n");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(Getlog, RecordFormsOfTheSel) {
  Sel(2);
  auto r = Legacy({"getsel"});
  // The second record has event type 2, which shows as an unknown event with severity Ok; it does
  // not fail the listing.
  EXPECT_EQ(r.out, "Record:      1\n" + kCritical +
                       "Record:      2\nDate/Time:   12/27/2026 12:34:56\nSource:      system\n"
                       "Severity:    Ok\nDescription: Temperature: unknown event\n" + kDashes + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  const std::string paths[] = {"OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=1",
                               "OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=2"};
  // Reads() does not list the records, which are fetched by GetInstance, so their paths are
  // collected from the calls: one for each record, in ascending order.
  std::vector<std::string> instances;
  for (const auto& c : r.calls)
    if (c.operation == "GetInstance") instances.push_back(c.path);
  EXPECT_EQ(instances, (std::vector<std::string>(std::begin(paths), std::end(paths))));

  // -E puts the raw bytes between severity and description in the labelled form, but on a line of
  // their own after the text with -o. The one-line form leaves out the record number and the
  // dashes. The -R row has no -c and so shows both records.
  struct Case {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"getsel", "-c", "1", "-A"},
       "12/27/2026 12:34:56\nsystem\nCritical\nThe temperature is greater than the upper critical threshold.\n" +
           kDashes + "\n"},
      {{"getsel", "-c", "1", "-E"},
       "Record:      1\nDate/Time:   12/27/2026 12:34:56\nSource:      system\nSeverity:    Critical\n"
       "Log Data:    " + kRaw1 + "\nDescription: The temperature is greater than the upper critical threshold.\n" +
           kDashes + "\n"},
      {{"getsel", "-c", "1", "-o"},
       "12/27/2026 12:34:56 system Critical The temperature is greater than the upper critical threshold.\n"},
      {{"getsel", "-c", "1", "-o", "-E"},
       "12/27/2026 12:34:56 system Critical The temperature is greater than the upper critical threshold.\n" +
           kRaw1 + "\n"},
      {{"getsel", "-R"}, kRaw1 + "\n" + "0x02 0x00 0x02 0xf0 0x05 0x31 0x6b 0x20 0x00 0x04 0x01 0x01 0x02 0x5a 0x00 0x00\n"},
  };
  for (const Case& c : cases) {
    r = Legacy(c.words);
    EXPECT_EQ(r.out, c.out) << c.words.back();
    EXPECT_EQ(r.status, 0u);
  }
}

TEST_F(Getlog, TextLogsHaveNoSeverity) {
  // A line is taken apart into date, host, source up to the colon, a number and the text. Host and
  // number are not shown: the first line gives source "sshd[812]" and description "session
  // opened".
  TextLog(1, "Jan 15 12:34:56 host sshd[812]: 2011 session opened\nJan 15 12:34:58 host app: 2012 three\n");
  TextLog(3, "Jan 16 01:02:03 host kernel: eth0 up\n");
  auto r = Legacy({"getqorlog"});
  EXPECT_EQ(r.out, "Record:      1\nDate/Time:   Jan 15 12:34:56\nSource:      sshd[812]\nDescription: session opened\n" +
                       kDashes + "\nRecord:      2\nDate/Time:   Jan 15 12:34:58\nSource:      app\n"
                       "Description: three\n" + kDashes + "\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Legacy({"getqorlog", "-o", "-s", "2"}).out, "Jan 15 12:34:58 app three\n");
  r = Legacy({"gettracelog", "-o"});
  EXPECT_EQ(r.out, "Jan 16 01:02:03 kernel eth0 up\n");
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_MessageLog.Name=TRACELOG|NumRecords"}));
  EXPECT_EQ(Legacy({"gettracelog", "-i", "-A"}).out, "1\n");
}

TEST_F(Getlog, ALogTheControllerDoesNotHaveEndsTheReadAtOnce) {
  // Other failures keep their retries a second apart.
  TextLog(1, "Jan 15 12:34:56 host app: 2012 one\n");
  const long long base = Legacy({"getqorlog", "-i"}).sleptMs;  // the start-up's own waits
  sim.fault("extcfg.get", qorsim::When::Times(1, 2), qorsim::Fault::Completion, 0xC1);
  auto r = Legacy({"getqorlog", "-i"});
  EXPECT_EQ(r.out, "Total Records: 1\n");
  // Two retries at 1000 ms each; the base is taken off because sleptMs also holds the start-up's
  // waits.
  EXPECT_EQ(r.sleptMs - base, 2000);
  EXPECT_EQ(r.err, "");

  // Now the fault never clears, so a retry would show up as sleep beyond the base. With the trace
  // on, the reason reaches out while err stays empty.
  sim.fault("extcfg.get", qorsim::When::Always(), qorsim::Fault::Completion, 0x10CB);
  for (const char* log : {"getqorlog", "gettracelog"}) {
    r = Legacy({log}, Options().Trace());
    EXPECT_EQ(r.status, 1u) << log;
    EXPECT_EQ(r.sleptMs, base) << log << ": no retries of an absent log";
    EXPECT_NE(r.out.find("Object Absent"), std::string::npos) << log;
    EXPECT_EQ(r.err, "") << log << ": a count that cannot be read fails without a message";
  }
}

// The end is the smaller of what was asked for and the count: -s 2 -c 10 would reach record 11 and
// stops at 5. With -c 2147483647 from record 2 the end would be 2147483648, one more than a signed
// 32-bit integer holds.
TEST_F(Getlog, RecordRangeEndsAtTheLastRecordEvenForHugeCounts) {
  Sel(5);
  struct Case {
    std::vector<std::string> words;
    std::vector<int> numbers;
  } cases[] = {
      {{"getsel", "-s", "2", "-c", "10"}, {2, 3, 4, 5}},
      {{"getsel", "-s", "2", "-c", "2"}, {2, 3}},
      {{"getsel", "-c", "1"}, {1}},
      {{"getsel", "-s", "5"}, {5}},
      // start + count - 1 would wrap in 32 bits.
      {{"getsel", "-s", "2", "-c", "2147483647"}, {2, 3, 4, 5}},
      {{"getsel", "-s", "5", "-c", "2147483647"}, {5}},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words);
    EXPECT_EQ(Numbers(r.out), c.numbers) << c.words[2] << " " << c.words.back();
    EXPECT_EQ(r.status, 0u);
  }
}

TEST_F(Getlog, PagerPromptsAfterTheFourthLabelledRecord) {
  Sel(25);
  // Five counted lines a record: the counter passes 19 with the fourth.
  auto r = Legacy({"getsel", "--more"}, Options().Input("q"));
  EXPECT_EQ(Numbers(r.out), (std::vector<int>{1, 2, 3, 4}));
  const std::string wipe = "\r" + std::string(77, ' ') + "\r";
  // The prompt is wiped once the key is read, so the output ends with the 6 characters of "[more]"
  // and the 79 of the wipe, even when the key stops the listing.
  EXPECT_EQ(r.out.substr(r.out.size() - 6 - wipe.size()), "[more]" + wipe);
  EXPECT_EQ(r.status, 0u);
  // Any other key resets the counter; "Q" ends the listing too.
  r = Legacy({"getsel", "--more"}, Options().Input("xQ"));
  // "x" lets records 5 to 8 through with the counter back at its start, and "Q" answers the second
  // prompt, which makes 8.
  EXPECT_EQ(Numbers(r.out).size(), 8u);
  EXPECT_EQ(r.status, 0u);
  // Without --more, or with raw lines only, or for a captured caller, there is no prompt.
  for (const auto& [words, iface] : {std::pair<std::vector<std::string>, unsigned>{{"getsel"}, 1},
                                     {{"getsel", "--more", "-R"}, 1},
                                     {{"getsel", "--more"}, 2}}) {
    r = Legacy(words, Options().Iface(iface).Input("q"));
    EXPECT_EQ(r.out.find("[more]"), std::string::npos) << words.back();
    EXPECT_EQ(r.status, 0u);
  }
  EXPECT_EQ(Numbers(Legacy({"getsel"}).out).size(), 25u);
  // The one-line form counts one row a record: the prompt after the twentieth.
  r = Legacy({"getsel", "--more", "-o"}, Options().Input("q"));
  // Without a prompt, find gives npos and substr would return the whole output, so the line count
  // below would mean nothing.
  ASSERT_NE(r.out.find("[more]"), std::string::npos);
  size_t lines = 0;
  // Each comparison adds 0 or 1, so this counts the line ends before the prompt, one for each
  // record.
  for (char ch : r.out.substr(0, r.out.find("[more]"))) lines += ch == '\n';
  EXPECT_EQ(lines, 20u);
}

TEST_F(Getlog, UsageTexts) {
  const std::string dash = kDashes + "\n";
  auto r = Legacy({"help", "getsel"});
  EXPECT_EQ(r.out,
            "\ngetsel -- display records from the System Event Log (SEL)\n\nUsage:\n\n"
            " qorctl getsel [-s <start>] [-c <count>] [-A] [-o] [-E] [-R] [--more]\n qorctl getsel -i [-A]\n\n" +
                dash +
                "\nValid Options:\n\n -s : starting record number\n -c : number of records to display\n"
                " -i : display number of total records available\n --more : display a screen at a time\n"
                " -A : do not display headers or labels\n -o : display each record on a single line\n"
                " -E : display RAW SEL data along with other record data\n"
                " -R : display only RAW SEL data for each record\n\n" +
                dash +
                "\nUsage Examples:\n\n- Display entire log:\n\n  qorctl getsel\n\n"
                "- Display number of records in log:\n\n  qorctl getsel -i\n\n" + dash + "\n");
  r = Legacy({"help", "gettracelog"});
  EXPECT_NE(r.out.find("\ngettracelog -- display the QOR diagnostic trace log\n\nUsage:\n\n"
                       " qorctl gettracelog [-s <start>] [-c <count>] [--more] [-A] [-o]\n qorctl gettracelog -i [-A]\n"),
            std::string::npos);
  // The viewer refuses -E for this log, so its help must not offer it.
  EXPECT_EQ(r.out.find("-E :"), std::string::npos);
  EXPECT_NE(Legacy({"help", "getqorlog"}).out.find("\ngetqorlog -- display the QOR log\n"), std::string::npos);
}

}  // namespace
