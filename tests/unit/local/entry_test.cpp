/*
 * Checks the steps around a command run: turning a status into an exit code, vetting file names,
 * hiding and restoring the argument texts, and printing the notice and version blocks. The
 * argument tests run on an argv laid over one writable block, so pointers and the bytes beneath
 * them can both be compared. Captured output accumulates over a test, so a later check either cuts
 * off the earlier text or compares the whole. The signal test changes process-wide handlers and
 * gives them fixed dispositions at its end.
 */
#include "entry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "capture_stdio.h"
#include "linux/qorctl_lnx.h"
#include "tracelog.h"
#include "version.h"

namespace {

using qortest::CaptureStdio;

TEST(ExitCodeMap, EveryRowAndRange) {
  const int rows[][2] = {
      {0, 0},   {1, 1},    {2, 4},    {3, 7},    {4, 17},   {5, 17},   {6, 4},   {7, 7},   {8, 17},
      {9, 5},   {10, 5},   {11, 3},   {12, 3},   {13, 17},  {14, 17},  {15, 15}, {16, 1},  {17, 17},
      {18, 8},  {19, 4},   {20, 4},   {21, 7},   {22, 4},   {23, 1},   {104, 4}, {105, 5}, {106, 6},
      {107, 7}, {111, 11}, {112, 12}, {115, 15}, {201, 1},  {209, 9},  {217, 17},
  };
  // Statuses 0 to 23 are covered without a gap; the higher rows are single values such as 104 to 4
  // and 217 to 17, and the next loop tries neighbours of these, such as 103 and 218, which must
  // not be mapped.
  for (const auto& row : rows) EXPECT_EQ(QorctlExitCode(row[0]), row[1]) << row[0];
  // Everything else passes unchanged.
  for (int status : {24, 25, 103, 108, 110, 113, 114, 116, 192, 193, 200, 218, 254, 255, 25097}) {
    EXPECT_EQ(QorctlExitCode(status), status) << status;
  }
  // A parent process sees only the low eight bits of an exit status: 300 - 256 = 44.
  EXPECT_EQ(QorctlExitCode(300) & 0xFF, 44);
}

// A null or empty name counts as valid, so a caller that needs a name must test for its presence
// itself. One character outside the accepted set, even a trailing line feed, refuses the whole
// name.
TEST(ValidateFileName, AllowedCharactersOnly) {
  const struct {
    const char* name;
    int valid;
  } cases[] = {
      {nullptr, 1},
      {"", 1},
      {"C:\\fw-images\\bios_2.10.k9", 1},
      {"/tmp/dir/file.xml", 1},
      {"my file", 0},
      {"*.xml", 0},
      {"a;rm -rf", 0},
      {"name$(x)", 0},
      {"caf\xc3\xa9", 0},  // non-ASCII letters are not letters here
      {"ok\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QorctlValidateFileName(c.name), c.valid) << (c.name ? c.name : "(null)");
}

// An argv whose texts live in one writable block, as the kernel lays them out.
struct FakeArgv {
  // The block is filled completely before any address is taken, because a growing vector may move
  // its bytes. For "qorctl", "-r" the pointers are at offsets 0 and 7. A copied FakeArgv would
  // still point into the first one's block.
  explicit FakeArgv(std::vector<std::string> words) {
    for (const auto& w : words) block.insert(block.end(), w.begin(), w.end()), block.push_back('\0');
    size_t at = 0;
    for (const auto& w : words) argv.push_back(&block[at]), at += w.size() + 1;
    argv.push_back(nullptr);
  }
  std::vector<char> block;
  std::vector<char*> argv;
};

TEST(ArgumentCopy, BlanksTheGivenTextsAndRestoresThem) {
  FakeArgv a({"qorctl", "-r", "host", "-p", "secret"});
  std::vector<char> before = a.block;
  QorctlArgCopy args;
  ASSERT_TRUE(QorctlArgsTake(5, a.argv.data(), &args));
  EXPECT_STREQ(a.argv[0], "qorctl");
  // Offset 7 skips "qorctl" and its terminator; the program name is the one word that stays
  // readable.
  std::string shown(a.block.begin() + 7, a.block.end());
  EXPECT_EQ(shown, std::string(shown.size(), '\0'));  // nothing of "secret" is left in place
  ASSERT_EQ(args.count, 5);
  EXPECT_STREQ(args.copy[4], "secret");
  EXPECT_EQ(args.copy[5], nullptr);
  EXPECT_EQ(args.copy[6], nullptr);
  EXPECT_EQ(QorctlArgCount(args.copy), 5);
  // A front end may drop words from the copy; the restore works from the keep list.
  EXPECT_EQ(QorctlRemoveInnerWord(5, args.copy, "-r"), 4);
  QorctlArgsRestore(a.argv.data(), &args);
  // Every word is back but the password, whose bytes stay blank.
  std::vector<char> restored = before;
  // The last seven bytes are "secret" and its terminator, the end of the block.
  std::fill(restored.end() - 7, restored.end(), '\0');
  EXPECT_EQ(a.block, restored);
  // The restore also ends the life of the copy, so words must not be read through args.copy after
  // it.
  EXPECT_EQ(args.copy, nullptr);
}

TEST(ArgumentCopy, InnerRemoteWordsLeaveTheLocalLine) {
  const struct {
    std::vector<std::string> in;
    const char* word;
    std::vector<std::string> out;
  } cases[] = {
      {{"qorctl", "--nocertwarn", "getniccfg"}, "--nocertwarn", {"qorctl", "getniccfg"}},
      {{"qorctl", "getniccfg", "--NoCertWarn"}, "--nocertwarn", {"qorctl", "getniccfg", "--NoCertWarn"}},  // last stays
      {{"qorctl", "--PROXY", "a", "--proxy", "b"}, "--proxy", {"qorctl", "a", "--proxy", "b"}},  // first only
      {{"qorctl", "getniccfg", "--proxy"}, "--proxy", {"qorctl", "getniccfg", "--proxy"}},
      {{"qorctl"}, "--proxy", {"qorctl"}},
  };
  for (const auto& c : cases) {
    FakeArgv a(c.in);
    // The match ignores case, takes the first hit only and never the last word. With "--PROXY a
    // --proxy b" the count goes from 5 to 4 and the later "--proxy" moves to index 2. The array is
    // changed in place and stays null-terminated at the new count.
    int n = QorctlRemoveInnerWord(static_cast<int>(c.in.size()), a.argv.data(), c.word);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    for (int i = 0; i < n; ++i) EXPECT_STREQ(a.argv[i], c.out[i].c_str());
    EXPECT_EQ(a.argv[n], nullptr);
  }
}

TEST(DebugNotice, TwoFormsDifferByTheTab) {
  CaptureStdio cap;
  QorctlPrintDebugNotice(false);
  std::string first = cap.Out();
  QorctlPrintDebugNotice(true);
  std::string second = cap.Out().substr(first.size());
  const std::string rule = "\n" + std::string(67, '-') + "\n";
  const std::string head = rule +
                           "\nNOTE:\nRunning Local and Remote QORCTL commands with the -d option, prints debug "
                           "information for the executed command.\n"
                           "\nOnly Technical Support or International Product Support Engineers must use this debug "
                           "information.\n"
                           "\nPS: The debug information printed using the -d switch may contain sensitive "
                           "information such as Usernames and/or Passwords.\n";
  const std::string tail =
      "and cleanup/remove the information as appropriate, before providing it to any support teams or personnel "
      "including Zelkor's.\n";
  EXPECT_EQ(first, head + "\nIt is recommended to review " + tail + rule);
  EXPECT_EQ(second, head + "\nIt is recommended to review\t" + tail + rule);
}

TEST(ControlHandler, SignalsAreCaughtAndTracedAfterwards) {
  // This has to come before the first raise, since the default action of SIGINT or SIGTERM would
  // end the test program.
  ASSERT_EQ(QorctlOsInit(), 0);
  CaptureStdio cap;
  TraceLogSetLevel(0xFFFFFFFFu);
  TraceLogSetComponent(0xFFFFFFFFu);
  TraceLogSetTarget(TRACE_TARGET_STDOUT);
  // raise returns only after the handler has run, so all six arrivals are recorded before the
  // output is checked.
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGINT}) raise(s);
  EXPECT_EQ(cap.Out(), "");  // nothing written inside the handler
  QorctlTraceCaughtSignals();
  std::string out = cap.Out();
  TraceLogSetLevel(0);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) {
    EXPECT_NE(out.find("QorctlControlHandler(" + std::to_string(s) + ") called\n"), std::string::npos) << s;
  }
  size_t lines = 0;
  for (char c : out) lines += c == '\n';
  // The search above cannot tell one SIGINT line from two; the line count shows that repeated
  // arrivals are kept apart.
  EXPECT_EQ(lines, 6u);  // SIGINT twice
  QorctlTraceCaughtSignals();
  EXPECT_EQ(cap.Out(), out);  // each arrival is traced once
  // SIGPIPE is left ignored rather than at its default, so a write to a closed pipe in a later
  // test fails with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) signal(s, SIG_DFL);
}

TEST(VersionRow, PrintsTheBlockOrRefusesOptions) {
  CaptureStdio cap;
  char version[] = "version";
  char opt[] = "-x";
  char* words[] = {version, opt, nullptr};
  // The count of 1 hides "-x" from the call although it is in the array. Both paths return 2, so
  // only the output tells them apart.
  EXPECT_EQ(QorctlVersion(nullptr, 1, words), 2);
  std::string out = cap.Out();
  EXPECT_EQ(out.substr(0, 26), " \nQORCTL version 10.2.0.0\n");
  EXPECT_EQ(out.substr(out.size() - 22), "All Rights Reserved\n \n");
  EXPECT_EQ(QorctlVersion(nullptr, 2, words), 2);
  EXPECT_EQ(cap.Out(), out);
  EXPECT_EQ(cap.Err(), "ERROR: The specified subcommand does not take any options\n");
}

}  // namespace
