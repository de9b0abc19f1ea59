// qorctl qvlog export end to end: the log written to the host file through the partition, the
// fall-back to pass-through file 8 and its failures, the export to a share (values quoted, nothing
// on the host), the refusals before anything is sent, and the compressed export through the
// firmware-update partition in two sessions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "qvlog_texts.h"
#include "sim_ledger.h"

namespace {

using namespace qvlogtest;

using e2e::Concat;
using e2e::Road;

const std::string kLog = "seq 1 audit login\n" + std::string(30000, 'q') + "\nseq 3 end";

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class QvlogExport : public ::testing::TestWithParam<bool> {};

// The controller writes the log onto the partition, the host copies it to the file; no arbitrator
// check on ESXi.
TEST_P(QvlogExport, LogIsWrittenThroughThePartition) {
  e2e::XferHost h(GetParam());
  const std::string path = h.files.file("q.log");
  const std::string line = "qorctl qvlog export -f " + path;
  h.sim.command(line).writeOnPartition("remoteviewqvlog", kLog);
  qortest::WriteFile(path, "an older log, longer than nothing" + std::string(40000, 'o'));
  auto r = h.Qorctl({"qvlog", "export", "-f", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kDone);
  EXPECT_TRUE(qortest::ReadFile(path) == kLog);
  EXPECT_EQ(h.Road(), Concat({{"begin", "create", "index", "run " + line, "attach"}, e2e::CopyRoad(h.esxi()),
                              {"detach", "delete", "end"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// --complete: the controller fills a firmware-update partition while no session is open, a second
// session copies it.
TEST_P(QvlogExport, CompleteLogTravelsThroughTheFirmwareUpdatePartitionInTwoSessions) {
  e2e::XferHost h(GetParam());
  if (h.esxi()) h.Volumes();
  h.sim.command("qorctl qvlog export -f q.gz --complete").writeOnPartition("remoteviewqvlog", kLog);
  auto r = h.Qorctl({"qvlog", "export", "-f", "q.gz", "--complete"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kDone);
  EXPECT_TRUE(qortest::ReadFile(h.files.file("q.gz")) == kLog);
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()),
                              {"begin", "create", "end", "run qorctl qvlog export -f q.gz --complete", "begin",
                               "index", "attach"},
                              h.esxi() ? Road{"host.lsusb"} : e2e::CopyRoad(false), {"detach", "delete", "end"}}));
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "4006" "534543555044" "40");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, QvlogExport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// The compressed export has no fall-back: three failed copies give the USB text and 1, and so does
// the ESXi USB arbitrator (before any partition request).
TEST(QvlogExportComplete, FailuresEndWithOne) {
  {
    e2e::XferHost h;
    h.sim.value("tavor.present", "");
    h.sim.command("qorctl qvlog export -f q.gz --complete").writeOnPartition("remoteviewqvlog", kLog);
    auto r = h.Qorctl({"qvlog", "export", "-f", "q.gz", "--complete"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kUsbText);
    EXPECT_FALSE(Exists(h.files.file("q.gz")));
    EXPECT_EQ(h.RunTexts(), Road{"qorctl qvlog export -f q.gz --complete"});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    e2e::XferHost h(true);
    h.sim.value("host", "usbarbitrator", "running");
    auto r = h.Qorctl({"qvlog", "export", "-f", "q.gz", "--complete"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              kArbitratorNote);
    EXPECT_EQ(h.Road(), e2e::ArbitratorCheckRoad(true));
  }
}

// Where the partition road fails, the log comes as file 8 after the line with " -v".
TEST(QvlogExportFallback, PartitionFailuresFallBackToTheLogFile) {
  struct Case {
    const char* name;
    const char* fault = nullptr;  // a partition exchange failing once
    const char* reply = nullptr;  // the export line's answer
    bool noDevice = false;
    bool fallback = true;
    int exitCode = 0;
    std::string out = {};  // when there is no fall-back
    std::string err = {};
  };
  const Case cases[] = {
      {"begin", "tavor.begin"},
      {"create", "tavor.create"},
      {"attach", "tavor.attach"},
      {"failed revert within a reply", nullptr, "log: Tavor failed revert (partition busy)"},
      {"three failed copies", nullptr, nullptr, true},
      {"error reply", nullptr, "ERROR: QVL0001 : The log is not available.", false, false, 0,
       "ERROR: QVL0001 : The log is not available.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    auto rule = h.sim.command("qorctl qvlog export -f q.log");
    if (c.reply != nullptr) {
      rule.output(c.reply);
    } else {
      rule.writeOnPartition("remoteviewqvlog", "partition log");
    }
    h.sim.command("qorctl qvlog export -f q.log -v").output("").giveFile(8, kLog);
    if (c.noDevice) h.sim.value("tavor.present", "");
    if (c.fault != nullptr) h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"qvlog", "export", "-f", "q.log"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.fallback ? kWait + kDone : c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(Exists(h.files.file("q.log")), c.fallback);
    if (c.fallback) {
      EXPECT_TRUE(qortest::ReadFile(h.files.file("q.log")) == kLog);
    }
    const bool exportSent = c.fault == nullptr || std::string(c.fault) == "tavor.attach";
    Road texts;
    if (exportSent) texts.push_back("qorctl qvlog export -f q.log");
    if (c.fallback) texts.push_back("qorctl qvlog export -f q.log -v");
    EXPECT_EQ(h.RunTexts(), texts);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The fall-back's failures; when both roads fail no host file remains.
TEST(QvlogExportFallback, FailuresLeaveTheOldFile) {
  struct Case {
    const char* name;
    const char* fallbackReply = "";
    size_t fileSize = 100;
    bool shortChunk = false;
    bool refuseLine = false;
    int exitCode;
    std::string out;
    std::string err = {};
  };
  const Case cases[] = {
      // The receive's status 11 is reported by the dispatcher.
      {"receive fails", "", 26594, true, false, 3, kWait,
       "ERROR: Could not export the Quill Vault Log\nERROR: Resource currently in use by another process. Please retry "
       "again later.\n"},
      {"file above the buffer", "", 16777216, false, false, 1, kWait,
       "ERROR: The file sent by the controller is larger than this command can take.\n"},
      {"fallback error reply", "ERROR: QVL0002 : Busy.", 100, false, false, 0, kWait + "ERROR: QVL0002 : Busy.\n", ""},
      {"export line refused", "", 100, false, true, 255, "", "ERROR: Failed to perform the requested operation\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("q.log"), "the user's older file");
    if (c.refuseLine) {
      h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    } else {
      h.sim.fault("tavor.begin", 1, qorsim::Fault::Completion, 0xC1);
    }
    h.sim.command("qorctl qvlog export -f q.log -v").output(c.fallbackReply).giveFile(8, std::string(c.fileSize, 'l'));
    if (c.shortChunk) h.sim.value("hxl.lengthreported", "1").fault("large.data", 5, qorsim::Fault::Short, 8);
    auto r = h.Qorctl({"qvlog", "export", "-f", "q.log"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // The user's file stays as it was, with nothing left beside it.
    EXPECT_EQ(qortest::ReadFile(h.files.file("q.log")), "the user's older file");
    EXPECT_EQ(qortest::ListDir(h.files.path()), std::vector<std::string>{"q.log"});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The export to a share (-l): -f and -l values in double quotes, the reply printed, the host file
// untouched; the refusals before anything is sent or probed.
TEST(QvlogExportLine, ShareFormAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // empty: nothing sent
    int exitCode;
    std::string out;
    std::string err = {};
  };
  const Case cases[] = {
      {{"qvlog", "export", "-l", "//srv/share", "-f", "q.log", "-u", "admin", "-p", "s3cret"},
       "qorctl qvlog export -l \"//srv/share\" -f \"q.log\" -u admin -p s3cret", 0, "Exported to the share.\n", ""},
      {{"qvlog", "export", "-f", "q.log", "-u", "admin"}, "", 4, "", kSyntax},
      {{"qvlog", "export", "-f", "q.log", "-p", "s3cret"}, "", 4, "", kSyntax},
      {{"qvlog", "export"}, "", 4, "", kSyntax},
      {{"qvlog", "export", "-f", "q.log", "-x"}, "", 4, "", kSyntax},
      {{"qvlog", "export", "-f", "no/such/dir/q.log"}, "", 1, "",
       "ERROR: Unable to open file with specified path and name\n"},
      // A line that does not fit is refused before the host file is probed.
      {{"qvlog", "export", "-f", "q.log", "x" + std::string(1010, 'x')}, "", 4, "", kSyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::XferHost h;
    h.sim.commandGlob("qorctl qvlog export -l *").output("Exported to the share.");
    qortest::WriteFile(h.files.file("q.log"), "the user's file");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.line.empty() ? Road{} : Road{c.line});
    EXPECT_EQ(qortest::ReadFile(h.files.file("q.log")), "the user's file");
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

}  // namespace

namespace {

// The writability probe removes a file it made, never a device named as the target.
TEST(QvlogExportLine, ProbeLeavesADeviceInPlace) {
  e2e::XferHost h;
  h.sim.command("qorctl qvlog export -f sink").writeOnPartition("remoteviewqvlog", kLog);
  auto r = h.Shell("mknod sink c 1 3 && \"$0\" qvlog export -f sink; echo \"exit=$?\"; test -c sink && echo device");
  EXPECT_EQ(r.out, kDone + "exit=0\ndevice\n") << r.err;
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

}  // namespace
