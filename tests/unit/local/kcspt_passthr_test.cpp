/*
 * Checks how a local command line is either run by a table handler or sent to the controller as
 * one text, and how the answer becomes output and a status. The DispatcherPieces tests call the
 * helper functions directly, while the Dispatcher tests go through Qorctl_Kcs_Passthr by way of
 * Dispatch. For those, a FakeController must exist before Dispatch is called, since it puts its
 * own table into the global g_pQorIpmi and takes it out again when destroyed. Its answers and
 * records are static, so they are shared by all calls within a test and reset by the next
 * FakeController.
 */
#include "kcspt_passthr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture_stdio.h"
#include "kcspt_table.h"
#include "qoripmi.h"

namespace {

using qortest::CaptureStdio;

// Gives the code under test a writable argv with a closing null pointer. The pointers aim into the
// strings held in text, so the object must outlive the call, and a copy would still point at the
// strings of its source.
struct Words {
  explicit Words(std::vector<std::string> w) : text(std::move(w)) {
    for (auto& s : text) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  std::vector<std::string> text;
  std::vector<char*> ptrs;
  char** argv() { return ptrs.data(); }
};

// The whole name has to match, so "versions" finds nothing although "version" has a row. A null
// name is answered with null as well.
TEST(DispatcherPieces, RowMatchIgnoresCase) {
  EXPECT_NE(KcsPtFindCommand(Kcs_Pt_CommandTable, "VERSION"), nullptr);
  EXPECT_NE(KcsPtFindCommand(Kcs_Pt_CommandTable, "Version"), nullptr);
  EXPECT_EQ(KcsPtFindCommand(Kcs_Pt_CommandTable, "versions"), nullptr);
  EXPECT_EQ(KcsPtFindCommand(Kcs_Pt_CommandTable, "getniccfg"), nullptr);
  EXPECT_EQ(KcsPtFindCommand(Kcs_Pt_CommandTable, nullptr), nullptr);
}

// The index is the position of the subcommand: the program name is kept, whatever stands between
// it and the index is left out, and the rest is joined with single blanks without quoting. The
// count here covers all words, "-d" included, unlike the count that Dispatch passes.
TEST(DispatcherPieces, JoinedRequestText) {
  const struct {
    std::vector<std::string> line;
    int count, index;
    const char* text;
  } cases[] = {
      {{"qorctl", "getniccfg"}, 2, 1, "qorctl getniccfg"},
      {{"qorctl", "-d", "getniccfg"}, 3, 2, "qorctl getniccfg"},
      {{"qorctl", "set", "a.b", "x y"}, 4, 1, "qorctl set a.b x y"},
      {{"qorctl", "-d", "set", "a.b", "1"}, 5, 2, "qorctl set a.b 1"},
  };
  for (const auto& c : cases) {
    Words w(c.line);
    char out[64];
    ASSERT_TRUE(KcsPtBuildRequest(c.count, w.argv(), c.index, out, sizeof out));
    EXPECT_STREQ(out, c.text);
  }
  // The text must fit with its terminator; a line that does not is refused whole.
  Words w({"qorctl", "abcd"});
  char out[12];
  EXPECT_TRUE(KcsPtBuildRequest(2, w.argv(), 1, out, 12));  // "qorctl abcd" is 11 characters
  EXPECT_FALSE(KcsPtBuildRequest(2, w.argv(), 1, out, 11));
  EXPECT_STREQ(out, "");
}

TEST(DispatcherPieces, LegacyGetFormAndReply) {
  // The cut takes "-z legacy" and what follows it but keeps the blank before it, which is why the
  // expected text ends in one. It applies to "get" alone: a getconfig line with the same option
  // stays whole.
  const struct {
    const char* in;
    bool cut;
    const char* out;
  } requests[] = {
      {"qorctl get Corvane.Info.Name -z legacy", true, "qorctl get Corvane.Info.Name "},
      {"qorctl get Corvane.Info.Name -z legacy -x", true, "qorctl get Corvane.Info.Name "},
      {"qorctl get Corvane.Info.Name", false, "qorctl get Corvane.Info.Name"},
      {"qorctl getconfig -g x -z legacy", false, "qorctl getconfig -g x -z legacy"},
  };
  for (const auto& r : requests) {
    char buf[128];
    strcpy(buf, r.in);
    EXPECT_EQ(KcsPtCutLegacyGet(buf), r.cut) << r.in;
    EXPECT_STREQ(buf, r.out);
  }
  // The reduction has two steps: drop what precedes the "]", then drop everything up to the "="
  // that follows. "[Key=x]\nName=abc" first becomes "]\nName=abc" and then "abc". Skipping the
  // first step would stop at the "=" inside the brackets and give "x]" and the rest.
  const struct {
    const char* in;
    const char* out;
  } replies[] = {
      {"Name=abc", "abc"},
      {"[Key=x]\nName=abc", "abc"},
      {"[key=x]", "]"},  // the "]" stays; no "=" is left after it
      {"[Key x]\nvalue", "]\nvalue"},
      {"plain", "plain"},
  };
  for (const auto& r : replies) {
    char buf[128];
    strcpy(buf, r.in);
    KcsPtReduceLegacyReply(buf);
    EXPECT_STREQ(buf, r.out) << r.in;
  }
}

TEST(DispatcherPieces, FixedMessagesAndLockdown) {
  const struct {
    QorctlStatus status;
    const char* err;
  } cases[] = {
      {7, "ERROR: Unable to perform requested operation\n"},
      {11, "ERROR: Resource currently in use by another process. Please retry again later.\n"},
      {192, "ERROR: Unable to perform requested operation\n"},
      {193, "ERROR: The specified subcommand is not supported in the interface that is \ncurrently being used\n"},
      {254, "ERROR: SWC0245 : Failed to set object value because local configuration using\n QORCTL is disabled.\n"},
      {255, "ERROR: Failed to perform the requested operation\n"},
      {201, ""},
      {2, ""},
  };
  for (const auto& c : cases) {
    CaptureStdio cap;
    KcsPtReportStatus(c.status);
    EXPECT_EQ(cap.Err(), c.err) << c.status;
  }
  CaptureStdio cap;
  // The flag works once: the next report prints the lockdown text in place of the one for its
  // status and clears the flag, so the second report of 11 is the ordinary one.
  SystemLockDownFlag = 1;
  KcsPtReportStatus(11);
  EXPECT_EQ(SystemLockDownFlag, 0u);
  KcsPtReportStatus(11);
  EXPECT_EQ(cap.Err(),
            "ERROR: Corvane is in lockdown mode.\n"
            "ERROR: Resource currently in use by another process. Please retry again later.\n");
}

// The pass-through slots of a controller interface table, answered in process.
struct FakeController {
  // Static because the slots are plain functions, which have no way to reach the test's object.
  static inline uint32_t available = 0;
  static inline uint32_t status = 0;
  static inline std::string reply;
  static inline std::vector<std::string> texts;
  static inline uint32_t capacity = 0;

  // The return value only says that the question was answered; the state itself comes back through
  // out, where the test sets 1 for unavailable.
  static QorIpmiStatus CheckMw(QorIpmi*, uint32_t* out) {
    *out = available;
    return 0;
  }
  // Copies the reply without a terminator, so the text ends correctly only if the dispatcher hands
  // over a cleared buffer. The capacity is recorded rather than applied.
  static QorIpmiStatus ProcessCmd(QorIpmi*, const char* text, char* out, uint32_t cap) {
    texts.push_back(text);
    capacity = cap;
    memcpy(out, reply.data(), reply.size());
    return status;
  }

  QorIpmi table{};
  // Read by the member initializer, before the constructor body replaces the global.
  QorIpmi* saved = g_pQorIpmi;
  FakeController() {
    available = 0;
    status = 0;
    reply.clear();
    texts.clear();
    table.KcsPtQorCheckMw = CheckMw;
    table.KcsPtQorProcessCmd = ProcessCmd;
    g_pQorIpmi = &table;
  }
  ~FakeController() { g_pQorIpmi = saved; }
};

// With "-d" at position 1 the count is one less than the number of words and the index is 2: four
// words with "-d" are passed as count 3, index 2.
QorctlStatus Dispatch(std::vector<std::string> line) {
  Words w(line);
  bool debug = line.size() > 1 && line[1] == "-d";
  int count = static_cast<int>(line.size()) - (debug ? 1 : 0);
  QorctlExecutionContext context{};
  context.interfaceType = 1;
  return Qorctl_Kcs_Passthr(count, w.argv(), debug ? 2 : 1, &context);
}

TEST(Dispatcher, PassesTheLineThroughAndPrintsTheReply) {
  FakeController c;
  c.reply = "NIC Enabled = 1";
  CaptureStdio cap;
  EXPECT_EQ(Dispatch({"qorctl", "-d", "getniccfg", "-x"}), 0);
  EXPECT_EQ(c.texts, std::vector<std::string>{"qorctl getniccfg -x"});
  EXPECT_EQ(c.capacity, KCSPT_REPLY_SIZE);
  EXPECT_EQ(cap.Out(), "NIC Enabled = 1\n");
}

// "version" has a table row, yet nothing is printed: the availability check precedes the handlers
// as well as the sending.
TEST(Dispatcher, ServiceUnavailableComesFirst) {
  FakeController c;
  c.available = 1;
  CaptureStdio cap;
  EXPECT_EQ(Dispatch({"qorctl", "version"}), 23);
  EXPECT_TRUE(c.texts.empty());
  EXPECT_EQ(cap.Out() + cap.Err(), "");
}

TEST(Dispatcher, TableRowRunsItsHandler) {
  FakeController c;
  CaptureStdio cap;
  EXPECT_EQ(Dispatch({"qorctl", "VERSION"}), 2);
  EXPECT_TRUE(c.texts.empty());
  EXPECT_NE(cap.Out().find("QORCTL version"), std::string::npos);
}

// The capture adds up over the calls, so an unchanged expected text means that the call before it
// printed nothing.
TEST(Dispatcher, Qor960AndFailures) {
  FakeController c;
  CaptureStdio cap;
  c.reply = "QOR960 : nothing";
  EXPECT_EQ(Dispatch({"qorctl", "getsysinfo"}), 201);
  EXPECT_EQ(cap.Out(), "QOR960 : nothing\n");
  c.status = 255;  // not printed on failure, but still read for QOR960
  EXPECT_EQ(Dispatch({"qorctl", "getsysinfo"}), 201);
  EXPECT_EQ(cap.Out(), "QOR960 : nothing\n");
  c.reply.clear();
  EXPECT_EQ(Dispatch({"qorctl", "getsysinfo"}), 255);
  EXPECT_EQ(cap.Err(), "ERROR: Failed to perform the requested operation\n");
  c.status = 5;  // other statuses are returned silently
  EXPECT_EQ(Dispatch({"qorctl", "getsysinfo"}), 5);
  EXPECT_EQ(cap.Err(), "ERROR: Failed to perform the requested operation\n");
}

// Both legacy helpers at work: the option is cut before sending, and the reply is reduced before
// printing.
TEST(Dispatcher, LegacyGetPrintsTheValue) {
  FakeController c;
  c.reply = "[Key=x]\nName=abc";
  CaptureStdio cap;
  EXPECT_EQ(Dispatch({"qorctl", "get", "Corvane.Info.Name", "-z", "legacy"}), 0);
  EXPECT_EQ(c.texts, std::vector<std::string>{"qorctl get Corvane.Info.Name "});
  EXPECT_EQ(cap.Out(), "abc\n");
}

// Statuses 7 and 11 count as success when the request contains " update ". The message is QOR987
// without "--reboot" and QOR1172 with it.
TEST(Dispatcher, LateUpdateAnswerMeansTheJobRuns) {
  FakeController c;
  CaptureStdio cap;
  c.status = 7;
  EXPECT_EQ(Dispatch({"qorctl", "update", "-f", "fw.exe", "-l", "//share/fw.exe"}), 0);
  EXPECT_EQ(cap.Out().substr(0, 49), "QOR987: Firmware update job for fw.exe is initiat");
  EXPECT_NE(cap.Out().find("To reboot the system  manually, use"), std::string::npos);
  c.status = 11;
  // Keeps the output so far, so that the next check can start behind it.
  std::string before = cap.Out();
  EXPECT_EQ(Dispatch({"qorctl", "update", "-f", "fw.exe", "-l", "//share/fw.exe", "--reboot"}), 0);
  EXPECT_EQ(cap.Out().substr(before.size(), 50), "QOR1172: Firmware update job for fw.exe is initiat");
  before = cap.Out();
  EXPECT_EQ(Dispatch({"qorctl", "-d", "update", "-f", "fw.exe", "-l", "//share/fw.exe"}), 0);
  EXPECT_EQ(cap.Out().substr(before.size(), 36), "QOR987: Firmware update job for   is");
  EXPECT_EQ(cap.Err(), "");
  // Without " update " the time-out is a time-out.
  EXPECT_EQ(Dispatch({"qorctl", "getsysinfo"}), 11);
  EXPECT_EQ(cap.Err(), "ERROR: Resource currently in use by another process. Please retry again later.\n");
}

}  // namespace
