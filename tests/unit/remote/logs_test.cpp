// The log commands' pure steps: the record viewer's option bits and block plan, the controller
// log's path per endpoint and its rewrite into the vault view, the view command text, and the
// compression probe over the controller information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/remote_logs.h"
#include "console_capture.h"
#include "web_fixture.h"

namespace {

using Words = std::vector<std::string>;

// Builds an argv the way a C main receives it: one pointer per word, then a null that argc does
// not count. The pointers aim into the strings of words, so the list must outlive the result and
// must not be resized while it is in use.
std::vector<char*> Argv(Words& words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

// The accepted rows fix the bits between them: -i with -A gives 0x018 and -i with -m gives 0x208,
// so the shared 0x008 is -i, leaving 0x010 for -A and 0x200 for -m. With -i, the parser refuses -c
// and -E but takes -A and -m.
TEST(RemoteLogViewer, OptionBitsAndRefusals) {
  struct Case {
    Words words;
    int status;
    uint32_t bits;
    // Either the marker QOR917, matched as part of the syntax message, or the exact stderr text.
    // An empty string therefore demands that the parse prints nothing to stderr.
    std::string err;
  } cases[] = {
      {{"gettracelog"}, 0, 0, ""},
      {{"gettracelog", "-c", "5", "-s", "2", "--more"}, 0, 0x007, ""},
      {{"gettracelog", "-A", "-d", "3", "-E", "-R", "-o", "-m", "x"}, 0, 0x3f0, ""},
      {{"getqorlog", "-i", "-A"}, 0, 0x018, ""},
      {{"getqorlog", "-i", "-m", "w"}, 0, 0x208, ""},
      {{"getqorlog", "-i", "-c", "5"}, 2, 0x009, "QOR917"},
      {{"getqorlog", "-i", "-E"}, 2, 0x048, "QOR917"},
      {{"gettracelog", "-c", "0"}, 2, 0x001, "ERROR: The number of records to display must be greater than zero.\n"},
      {{"gettracelog", "-s", "-4"}, 2, 0x002, "ERROR: The starting record must be greater than zero.\n"},
      {{"gettracelog", "-x"}, 2, 0, "QOR917"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    auto argv = Argv(c.words);
    RemoteLogViewerOptions o;
    int status = -1;
    auto out = remotetest::Capture(
        [&] { status = RemoteLogViewerParse(static_cast<int>(c.words.size()), argv.data(), &o); });
    EXPECT_EQ(status, c.status);
    // A refused row also lists bits, but they are not compared, so nothing here fixes what the
    // options hold after a refusal.
    if (c.status == 0) {
      EXPECT_EQ(o.bits, c.bits);
    }
    if (c.err == "QOR917") {
      EXPECT_NE(out.err.find("QOR917 : The syntax"), std::string::npos) << out.err;
    } else {
      EXPECT_EQ(out.err, c.err);
    }
  }
}

// A start of 0 counts as record 1 and a count of 0 means up to the last record. Otherwise the last
// record is start + count - 1, capped at the number of records: start 3 with count 25 ends at 27,
// giving blocks 3 to 12, 13 to 22 and a short one of 5 from 23.
TEST(RemoteLogViewer, BlocksOfTenUpToTheLastRecordAsked) {
  using B = std::vector<std::pair<long long, long long>>;
  struct Case {
    uint32_t records;
    // 64 bits wide because the sums leave the 32-bit range: 95 + 2147483647 - 1 is already above
    // the largest int.
    int64_t start, count;
    B blocks;
  } cases[] = {
      {100, 3, 25, {{3, 10}, {13, 10}, {23, 5}}},
      {100, 95, 2147483647, {{95, 6}}},  // no overflow past the largest int
      {100, 0, 2147483647, {{1, 10}, {11, 10}, {21, 10}, {31, 10}, {41, 10}, {51, 10}, {61, 10}, {71, 10}, {81, 10}, {91, 10}}},
      {7, 0, 0, {{1, 7}}},
      {100, 100, 0, {{100, 1}}},
      {12, 5, 0, {{5, 8}}},
      {100, 10, 10, {{10, 10}}},
      {100, 10, 11, {{10, 10}, {20, 1}}},
      {4294967295u, 4294967290, 0, {{4294967290, 6}}},  // the largest count reply
      {4294967295u, 0, 25, {{1, 10}, {11, 10}, {21, 5}}},
  };
  for (const Case& c : cases) {
    B got;
    RemoteLogBlocks blocks(c.records, c.start, c.count);
    // Next fills the block and returns true until the plan is used up, so the loop body sees only
    // filled blocks.
    for (RemoteLogBlock b; blocks.Next(&b);) got.push_back({b.first, b.n});
    EXPECT_EQ(got, c.blocks) << c.records << " " << c.start << " " << c.count;
  }
}

// The EMX version is not compared as a number: "3.0" goes to the audit path while "3.00" is
// probed, as is a missing version. The endpoint name is case sensitive, so "corvane9" falls
// through to the plain viewer.
TEST(RemoteQorlog, PathPerEndpointAndTheRewriteIntoTheVaultView) {
  using P = RemoteQorlogPath;
  EXPECT_EQ(RemoteQorlogPathFor("EMX", "2.0"), P::Audit);
  EXPECT_EQ(RemoteQorlogPathFor("EMX", "3.0"), P::Audit);
  EXPECT_EQ(RemoteQorlogPathFor("EMX", "3.00"), P::ProbeThenViewer);
  EXPECT_EQ(RemoteQorlogPathFor("EMX", "4.0"), P::ProbeThenViewer);
  EXPECT_EQ(RemoteQorlogPathFor("EMX", nullptr), P::ProbeThenViewer);
  EXPECT_EQ(RemoteQorlogPathFor("Corvane7", "2.0"), P::Qvlog);
  EXPECT_EQ(RemoteQorlogPathFor("Corvane9", ""), P::Qvlog);
  EXPECT_EQ(RemoteQorlogPathFor("corvane9", ""), P::Viewer);
  EXPECT_EQ(RemoteQorlogPathFor("QVM", "1.0"), P::Viewer);

  using R = RemoteQorlogRewriteResult;
  // The first word is replaced by the four words qvlog view -c audit, -c becomes -n and -s becomes
  // -q. Look-alikes such as -C and --count pass unchanged. Five words thus grow to eight and fit,
  // while seven would grow to ten and are refused.
  struct Case {
    Words in;
    R result;
    Words out;
  } cases[] = {
      {{"getqorlog", "-c", "5", "-s", "2"}, R::Rewritten, {"qvlog", "view", "-c", "audit", "-n", "5", "-q", "2"}},
      {{"getqorlog", "--more", "-s", "7"}, R::Rewritten, {"qvlog", "view", "-c", "audit", "--more", "-q", "7"}},
      {{"getqorlog", "-C", "5", "--count", "2"}, R::Rewritten,
       {"qvlog", "view", "-c", "audit", "-C", "5", "--count", "2"}},
      {{"getqorlog", std::string(63, 'w')}, R::Rewritten, {"qvlog", "view", "-c", "audit", std::string(63, 'w')}},
      {{"getqorlog", "-r", std::string(64, 'w')}, R::WordTooLong, {}},
      {{"getqorlog", "-c", "5", "-s", "2", "--more", "x"}, R::TooManyWords, {}},
  };
  for (Case& c : cases) {
    auto argv = Argv(c.in);
    // Each row holds one word with its terminator, so 63 characters fit and 64 give WordTooLong.
    char words[kQorlogRewriteRoom][64];
    int n = -1;
    ASSERT_EQ(RemoteQorlogRewrite(static_cast<int>(c.in.size()), argv.data(), words, &n), c.result) << c.in.size();
    // After a refusal neither the rows nor n are looked at, so no promise is tested about their
    // contents.
    if (c.result != R::Rewritten) continue;
    EXPECT_EQ(Words(words, words + n), c.out);
  }
}

// Only the first --more is dropped, whatever its case: the chassislog row loses --MORE and keeps
// the later --more. Quotes depend on the option, not on spaces: the values of -r and -E get them
// even for a plain date, while "two words" after -c does not.
TEST(RemoteLogView, CommandTextQuotesTimesAndLeavesOutMore) {
  struct Case {
    Words words;
    int status;
    std::string text;
  } cases[] = {
      {{"qvlog", "view", "--more"}, 0, "qorctl qvlog view"},
      {{"chassislog", "--MORE", "view", "-n", "5", "--more"}, 0, "qorctl chassislog view -n 5 --more"},
      {{"qvlog", "view", "-r", "2024-01-01 10:00", "-E", "2024-02-01"}, 0,
       "qorctl qvlog view -r \"2024-01-01 10:00\" -E \"2024-02-01\""},
      {{"qvlog", "view", "-c", "two words"}, 0, "qorctl qvlog view -c two words"},
      {{"qvlog", "view", "-c", std::string(1100, 'c')}, 104, ""},
  };
  for (Case& c : cases) {
    auto argv = Argv(c.words);
    // Left unset on purpose of the check below: the 1100-character word cannot fit in 1024 bytes,
    // and the function must still leave an empty, terminated string behind.
    char text[1024];
    int status = -1;
    auto out = remotetest::Capture(
        [&] { status = RemoteLogViewText(static_cast<int>(c.words.size()), argv.data(), text, sizeof text); });
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(out.err, c.status == 0 ? "" : "ERROR: Command line too long\n");
  }
}

// The row pairs place the limit above 2.49 and no higher than 2.60. A number that is malformed or
// far too long counts as not capable without making the call fail; the status only passes on the
// command's own exit code.
TEST(RemoteQvlog, CompressionCapabilityFromTheControllerInformation) {
  struct Case {
    std::string reply;
    int cmdrc;
    int status;
    bool capable;
  } cases[] = {
      {"[corvaneInfo]\ncorvaneVersionInfo=2.60\r\n#end", 0, 0, true},
      {"corvaneVersionInfo=4.50 \n", 0, 0, true},
      {"corvaneVersionInfo=2.49\r\n#", 0, 0, false},
      {"corvaneVersionInfo=0.90\r\n#", 0, 0, false},
      {"corvaneVersionInfo=2.60\n#", 0, 0, false},      // nothing after the number once the line end is off
      {"corvaneVersionInfo=2.6x0\r\n#", 0, 0, false},   // not digits and points up to the end
      {"corvaneVersionInfo=" + std::string(40, '1') + "\r\n", 0, 0, false},
      {"Name=Corvane\n", 0, 0, false},
      {"corvaneVersionInfo=3.70\r\n#", 5, 5, true},      // the status, the reply still read
      {"", 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    remotetest::SimWeb web;
    web.scenario().command("qorctl getconfig -g corvaneInfo").exitStatus(c.cmdrc).output(c.reply);
    remotetest::Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    // Starts as the opposite of the expected answer, so the row passes only if the function writes
    // the flag, including when it returns 5 or gets an empty reply.
    bool capable = !c.capable;
    int status = -1;
    auto out = remotetest::Capture([&] { status = isFirmwareCompressionCapable(s.get(), &capable); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(capable, c.capable);
  }
}

}  // namespace
