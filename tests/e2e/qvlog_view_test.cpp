// qorctl qvlog view end to end: the line the controller gets (" -n 100" without -n, "--more" left
// out, -e/-r quoted), the log copied from "remoteviewqvlog" on the partition and printed line by
// line or paged, and the fall-back to pass-through file 8 (" -v", the wait text, pieces of 64512)
// from every point where the partition road fails; getqorlog as the audit view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "qvlog_texts.h"
#include "sim_ledger.h"

namespace {

using namespace qvlogtest;

using e2e::Concat;
using e2e::Road;

const std::string kLog = "seq 1 audit login\nseq 2 config changed\nseq 3 without line feed";
const std::string kLogPrinted = kLog + "\n";

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "entry " + std::to_string(i) + "\n";
  return s;
}

// The controller of a view: the log on the partition for `line`, file 8 for its fall-back line.
void Controller(e2e::XferHost& h, const std::string& line, const std::string& log = kLog) {
  h.sim.command(line).writeOnPartition("remoteviewqvlog", log);
  h.sim.command(line + " -v").output("").giveFile(8, "fallback log\n");
}

class QvlogView : public ::testing::TestWithParam<bool> {};

// The log comes through the partition (the command before the attach) and is printed line by line,
// the last line without a line feed included; nothing stays under /tmp.
TEST_P(QvlogView, LogIsCopiedThroughThePartitionAndPrintedLineByLine) {
  e2e::XferHost h(GetParam());
  Controller(h, "qorctl qvlog view -n 5");
  qortest::WriteFile(h.files.file("qvlog"), "a file of the user's");
  // /tmp is the host's (a checkout may live there): its listing before and after the run must agree.
  auto r = h.Shell(
      "b=$(ls -A /tmp); \"$0\" qvlog view -n 5; echo \"exit=$?\"; "
      "if [ \"$(ls -A /tmp)\" = \"$b\" ]; then echo same; else ls -A /tmp; fi");
  EXPECT_EQ(r.out, kLogPrinted + "exit=0\nsame\n") << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(qortest::ReadFile(h.files.file("qvlog")), "a file of the user's");
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()),
                              {"begin", "create", "index", "run qorctl qvlog view -n 5", "attach"},
                              e2e::CopyRoad(h.esxi()), {"detach", "delete", "end"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, QvlogView, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// What the controller gets for each form; -i alone is the controller's, with more words a syntax error.
TEST(QvlogViewLine, FormsAndTheLineSent) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the first line sent; empty: nothing
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {{"qvlog", "view"}, "qorctl qvlog view -n 100", 0, ""},
      {{"qvlog", "view", "-n", "5"}, "qorctl qvlog view -n 5", 0, ""},
      {{"QVLOG", "View", "-c", "audit", "-q", "3"}, "qorctl QVLOG View -c audit -q 3 -n 100", 0, ""},
      {{"qvlog", "view", "-r", "2026-12-01 00:00", "-e", "now", "-s", "Warning"},
       "qorctl qvlog view -r \"2026-12-01 00:00\" -e \"now\" -s Warning -n 100", 0, ""},
      {{"qvlog", "view", "-i"}, "qorctl qvlog view -i", 0, ""},
      {{"qvlog", "view", "-i", "-n", "5"}, "", 4, kSyntax},
      {{"qvlog", "view", "-E", "x"}, "", 4, kSyntax},
      {{"qvlog", "view", "-n", "x"}, "", 4, kSyntax},
      {{"qvlog", "view", "-k", std::string(1000, 'k')}, "", 4, kSyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.empty() ? c.args.back() : c.line);
    e2e::XferHost h;
    if (c.line == "qorctl qvlog view -i") {
      h.sim.command(c.line).output("Total Records: 3");
    } else if (!c.line.empty()) {
      Controller(h, c.line);
    }
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    const Road texts = h.RunTexts();
    EXPECT_EQ(texts, c.line.empty() ? Road{} : Road{c.line});
    if (c.line == "qorctl qvlog view -i") {
      EXPECT_EQ(r.out, "Total Records: 3\n");
      EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
    } else if (!c.line.empty()) {
      EXPECT_EQ(r.out, kLogPrinted);
    }
  }
}

// "--more" is not sent; 24 lines show 23, then "[more]"; q ends the output.
TEST(QvlogViewLine, MorePagesTheCopiedLogAndIsNotSent) {
  e2e::XferHost h;
  Controller(h, "qorctl qvlog view -n 24", Lines(1, 24));
  qortest::WriteFile(h.files.file("keys"), "q");
  auto r = h.Shell("\"$0\" qvlog view --more -n 24 < keys");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Lines(1, 23) + "[more]" + kClear);
  EXPECT_EQ(h.RunTexts(), Road{"qorctl qvlog view -n 24"});
}

// Every way the partition road can fail that leads to the fall-back, and the ways that do not.
TEST(QvlogViewFallback, PartitionFailuresFallBackToTheLogFile) {
  struct Case {
    const char* name;
    const char* fault = nullptr;  // a partition exchange failing once
    const char* reply = nullptr;  // the view line's answer (no file written)
    bool noDevice = false;
    bool fallback = true;
    int exitCode = 0;
    std::string out = {};  // when not the fall-back's
    std::string err = {};
  };
  const Case cases[] = {
      {"begin", "tavor.begin"},
      {"create", "tavor.create"},
      {"attach", "tavor.attach"},
      {"failed revert", nullptr, "Tavor failed revert"},
      {"three failed copies", nullptr, nullptr, true, true, 0, "", kUsbText},
      {"error reply", nullptr, "ERROR: QVL0001 : The log is not available.", false, false, 0,
       "ERROR: QVL0001 : The log is not available.\n"},
      {"failed revert within a reply", nullptr, "note: Tavor failed revert earlier", false, false, 0, kLogPrinted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    auto rule = h.sim.command("qorctl qvlog view -n 5");
    if (c.reply != nullptr) rule.output(c.reply);
    if (c.reply == nullptr || !c.fallback) rule.writeOnPartition("remoteviewqvlog", kLog);
    h.sim.command("qorctl qvlog view -n 5 -v").output("").giveFile(8, "fallback log\n");
    if (c.noDevice) h.sim.value("tavor.present", "");
    if (c.fault != nullptr) h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"qvlog", "view", "-n", "5"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.fallback ? kWait + "fallback log\n\n" : c.out);
    EXPECT_EQ(r.err, c.err);
    // Before the create nothing is sent but the fall-back line.
    const bool viewSent = c.fault == nullptr || std::string(c.fault) == "tavor.attach";
    Road texts;
    if (viewSent) texts.push_back("qorctl qvlog view -n 5");
    if (c.fallback) texts.push_back("qorctl qvlog view -n 5 -v");
    EXPECT_EQ(h.RunTexts(), texts);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The fall-back's file in pieces of 64512 characters, each followed by a newline, or paged.
TEST(QvlogViewFallback, FileIsPrintedInPiecesOrPaged) {
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += "qvlog entry " + std::to_string(i) + "\n";
  big.resize(100000);
  {
    e2e::XferHost h;
    h.sim.command("qorctl qvlog view -n 100").output("Tavor failed revert\n");
    h.sim.command("qorctl qvlog view -n 100 -v").output("").giveFile(8, big);
    auto r = h.Qorctl({"qvlog", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out == kWait + big.substr(0, 64512) + "\n" + big.substr(64512) + "\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    e2e::XferHost h;
    h.sim.fault("tavor.begin", 1, qorsim::Fault::Completion, 0xC1);
    h.sim.command("qorctl qvlog view -n 100 -v").output("").giveFile(8, Lines(1, 25) + "tail");
    qortest::WriteFile(h.files.file("keys"), " ");
    auto r = h.Shell("\"$0\" qvlog view --more < keys");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kWait + Lines(1, 23) + "[more]" + kClear + Lines(24, 25) + "tail\n");
  }
}

// The fall-back's own failures: a refused line, an "ERROR: " reply, a file above the 16 MiB buffer;
// the view line's failure is final.
TEST(QvlogViewFallback, FailuresOfTheFallBackAndOfTheViewLine) {
  const std::string oversize = "ERROR: The file sent by the controller is larger than this command can take.\n";
  struct Case {
    const char* name;
    bool refuseFallback = false;
    const char* fallbackReply = "";
    size_t fileSize = 10;
    bool refuseView = false;
    int exitCode;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"fallback refused", true, "", 10, false, 255, kWait, "ERROR: Failed to perform the requested operation\n"},
      {"fallback error reply", false, "ERROR: QVL0002 : Busy.", 10, false, 0, kWait + "ERROR: QVL0002 : Busy.\n", ""},
      {"file above the buffer", false, "", 16777216, false, 1, kWait, oversize},
      {"view line refused", false, "", 10, true, 255, "", "ERROR: Failed to perform the requested operation\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    if (c.refuseView) {
      h.sim.command("qorctl qvlog view -n 100").output("").exitStatus(0);
      h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    } else {
      h.sim.fault("tavor.create", 1, qorsim::Fault::Completion, 0xC1);
    }
    h.sim.command("qorctl qvlog view -n 100 -v").output(c.fallbackReply).giveFile(8, std::string(c.fileSize, 'v'));
    if (c.refuseFallback) h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    auto r = h.Qorctl({"qvlog", "view"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// With the ESXi USB arbitrator running the view goes straight to the fall-back.
TEST(QvlogViewFallback, ArbitratorRunningSkipsThePartition) {
  e2e::XferHost h(true);
  h.sim.value("host", "usbarbitrator", "running");
  Controller(h, "qorctl qvlog view -n 100");
  auto r = h.Qorctl({"qvlog", "view"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            kArbitratorNote + kWait + "fallback log\n\n");
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(true), {"run qorctl qvlog view -n 100 -v"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// getqorlog is the audit view: the words rewritten, then the view's road.
TEST(Getqorlog, WordsAreRewrittenIntoTheAuditView) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // empty: nothing sent
    int exitCode;
  };
  const Case cases[] = {
      {{"getqorlog", "-c", "5", "-s", "10"}, "qorctl qvlog view -c audit -n 5 -q 10", 0},
      {{"getqorlog"}, "qorctl qvlog view -c audit -n 100", 0},
      {{"getqorlog", "-c", "5"}, "qorctl qvlog view -c audit -n 5", 0},
      // Another letter case is not rewritten: the line goes to the controller as typed.
      {{"GETQORLOG", "-c", "5"}, "qorctl GETQORLOG -c 5", 0},
      {{"getqorlog", "-c", "5", "-s", "10", "--more", "x"}, "", 4},
      {{"getqorlog", "-a", std::string(64, 'a')}, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    e2e::XferHost h;
    if (c.line == "qorctl GETQORLOG -c 5") {
      h.sim.command(c.line).output("as typed");
    } else if (!c.line.empty()) {
      Controller(h, c.line);
    }
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.line.empty() ? kSyntax : "");
    EXPECT_EQ(h.RunTexts(), c.line.empty() ? Road{} : Road{c.line});
    if (c.exitCode == 0) {
      EXPECT_EQ(r.out, c.line == "qorctl GETQORLOG -c 5" ? "as typed\n" : kLogPrinted);
    }
  }
}

}  // namespace
