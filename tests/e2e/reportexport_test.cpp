// Support report, CareTrace, controller dump and diagnostics exports end to end: the user's line,
// the partition filled while no session is open, the second session's copy, the partition kind by
// controller generation, a fault at each second-stage step, three failed copies, the jobs' polls,
// and the forms passed through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

// Each test scripts a simulated controller's replies, runs the real qorctl command against it, and
// then compares exit status, output, host file and the ordered list of steps taken. The support
// report, CareTrace and qordump exports share one two-session shape, so a table of three
// descriptions drives the same tests. Diagnostics keeps one session open throughout and has tests
// of its own. Replies, faults and host state must be set before the command runs, since the
// ledgers and step lists are read only afterwards. Nearly every test also ends by requiring an
// empty list of recorded protocol violations.
const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
const std::string kUsbText =
    "ERROR: Unable to perform the requested operation.\n       Check the status of USB Host Controller in the Host "
    "OS device settings.\n       If disabled, enable it and retry the operation.\n";
const std::string kTsrWait =
    "Tech Support Report export to local share in progress,Please wait till the operation completes.\n";
const std::string kCareTraceWait =
    "CareTrace export to local share in progress,Please wait till the operation completes.\n";
const std::string kDumpWait = "Qorctl generating dumplogs. It may take several seconds to complete this operation\n";
const std::string kFailedExchange = "ERROR: Resource currently in use by another process. Please retry again later.\n";
// The explicit length 10 covers the 4 signature bytes and the 6 letters of "report", so the whole
// content is 30010 bytes. Binary bytes at the front and a size well above one small block make a
// truncated or text-converted copy compare unequal.
const std::string kReport = std::string("PK\x03\x04report", 10) + std::string(30000, 'r');

// What the three two-stage exports differ in, as a user sees it.
struct Kind {
  const char* name;
  std::vector<std::string> args;
  // A null here also means the expected step list starts directly with the first partition
  // session, so every use has to test for it first.
  const char* userLine;    // the first line sent; null: none (qordump sends only the export line)
  // For the support report and CareTrace this differs from the user's line by an added -v, and for
  // the support report by the command's capitals as well. The simulator is given the two lines as
  // separate commands.
  const char* exportLine;  // the line that fills the partition
  const char* partitionFile;
  const char* hostFile;    // relative to the run's directory
  std::string wait;
  std::string done;
  // The error text expected when the host cannot copy the file. It is empty for qordump, which
  // fails with status 1 and says nothing on the error stream.
  std::string notCopied;
};
// The strings are copied from the constants above during start-up, which works because definitions
// in one source file are initialized in order. Moving this above kTsrWait or kUsbText would copy
// strings that are not built yet.
const Kind kTsr = {"tsr",
                   {"techsupreport", "export", "-f", "t.zip"},
                   "qorctl techsupreport export -f t.zip",
                   "qorctl TechSupReport export -f t.zip -v",
                   "qor_local_tsr",
                   "t.zip",
                   kTsrWait,
                   "Tech Support Report exported successfully.\n",
                   kUsbText};
const Kind kCareTrace = {"caretrace",
                         {"caretrace", "exportlastcollection", "-f", "c.tgz"},
                         "qorctl caretrace exportlastcollection -f c.tgz",
                         "qorctl caretrace exportlastcollection -f c.tgz -v",
                         "qor_local_tsr",
                         "c.tgz",
                         kCareTraceWait,
                         "\n CareTrace exported successfully.\n",
                         kUsbText};
const Kind kDump = {"qordump",
                    {"qordump", "-g", "dlog"},
                    nullptr,
                    "qorctl qordump -g dlog",
                    "dumplog_qordump.zip",
                    "dumplog_qordump.zip",
                    kDumpWait,
                    "Qordump logs exported successfully.\n",
                    ""};
// Pointers rather than copies, because the helpers recognize the support report by comparing
// addresses with kTsr. A copied Kind would fail that comparison and lose the generation replies
// and queries.
const Kind* const kKinds[] = {&kTsr, &kCareTrace, &kDump};

// Scripts a run in which nothing fails. The user's line gets an empty answer, and only the export
// line puts the report on the partition, so a run that stopped after the user's line would leave
// no file to copy.
void Controller(e2e::XferHost& h, const Kind& k) {
  if (k.userLine != nullptr) h.sim.command(k.userLine).output("");
  if (&k == &kTsr) h.Generation(14, 1);
  h.sim.command(k.exportLine).writeOnPartition(k.partitionFile, kReport);
}

// The steps expected before the first partition session: the user's line, or nothing for qordump.
// The generation queries are not among them, as they fall inside that session.
Road Queries(const Kind& k) {
  Road r;
  if (k.userLine != nullptr) r.push_back(std::string("run ") + k.userLine);
  return r;
}
// The first session only creates the partition and closes again. For the support report the two
// generation queries come between begin and create, because their replies decide the kind that
// create asks for.
Road Stage1(const Kind& k) {
  if (&k == &kTsr)
    return {"begin", "run qorctl get corvane.info.ServerGen", "run qorctl get corvane.info.type", "create", "end"};
  return {"begin", "create", "end"};
}

// Drops the steps the host performs itself, so a test can check the controller's side without
// depending on how the copy is done. Searching backwards from position 0 matches only at the
// start, so a command line that merely contains "host." is kept.
Road WithoutHostTools(const Road& road) {
  Road out;
  for (const auto& s : road)
    if (s.rfind("host.", 0) != 0) out.push_back(s);
  return out;
}

// The parameter selects the host: false is Linux, true is ESXi.
class ReportExportOver : public ::testing::TestWithParam<bool> {};

TEST_P(ReportExportOver, FilledWithNoSessionOpenThenCopiedInASecondSession) {
  for (const Kind* k : kKinds) {
    SCOPED_TRACE(k->name);
    e2e::XferHost h(GetParam());
    if (h.esxi()) h.Volumes();
    Controller(h, *k);
    // The old file is over 40000 bytes and the report 30010, so a copy that overwrote without
    // truncating would leave a tail of 'o' characters and fail the comparison below.
    qortest::WriteFile(h.files.file(k->hostFile), "an older file of the same name, longer than the new one" +
                                                      std::string(40000, 'o'));
    auto r = h.Qorctl(k->args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, k->wait + k->done);
    // Compared as a plain truth value so that a mismatch does not print two files of tens of
    // thousands of bytes.
    EXPECT_TRUE(qortest::ReadFile(h.files.file(k->hostFile)) == kReport);
    // The export line has to stand between the first end and the second begin, which proves the
    // partition is filled while no session is open. On ESXi the only host step expected between
    // attach and detach is host.lsusb, while Linux goes through the full copy steps.
    EXPECT_EQ(h.Road(), Concat({Queries(*k), e2e::ArbitratorCheckRoad(h.esxi()), Stage1(*k),
                                {std::string("run ") + k->exportLine, "begin", "index", "attach"},
                                h.esxi() ? Road{"host.lsusb"} : e2e::CopyRoad(false), {"detach", "delete", "end"}}));
    // Exactly one create shows that the second session finds the existing partition by index and
    // does not make another. The assertion also protects the access to element 0.
    auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
    ASSERT_EQ(create.size(), 1u);
    // Nine bytes starting at offset 3 of the request: two for the partition kind, six for the
    // label and one last byte. The literals are split along those fields and joined by the
    // compiler into one 18-digit string.
    EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "4006" "534543555044" "40");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Host, ReportExportOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// Credentials without a share are passed on in the user's line; the report still comes through the
// partition.
TEST(ReportExport, CredentialsWithoutAShareStillUseThePartition) {
  e2e::XferHost h;
  h.sim.command("qorctl techsupreport export -f t.zip -u admin -p s3cret").output("");
  h.Generation(13, 1);
  h.sim.command(kTsr.exportLine).writeOnPartition("qor_local_tsr", kReport);
  auto r = h.Qorctl({"techsupreport", "export", "-f", "t.zip", "-u", "admin", "-p", "s3cret"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kTsrWait + kTsr.done);
  EXPECT_TRUE(qortest::ReadFile(h.files.file("t.zip")) == kReport);
  // The credentials appear only in the user's line. The line that fills the partition is the same
  // as for an export without them.
  EXPECT_EQ(h.RunTexts(), (Road{"qorctl techsupreport export -f t.zip -u admin -p s3cret",
                                "qorctl get corvane.info.ServerGen", "qorctl get corvane.info.type", kTsr.exportLine}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// The support report's partition kind follows the controller's generation.
TEST(ReportExport, SupportReportPartitionKindByGeneration) {
  // A 14 in either reply selects 4006: generation 14 with type 1 does, and so does generation 13
  // with type 14. Generation 13 with type 13, or two empty replies, gives a903.
  const struct {
    const char* gen;
    const char* type;
    const char* create;
  } cases[] = {
      {"ServerGen=14", "Type=1", "4006"},
      {"ServerGen=13", "Type=14", "4006"},
      {"ServerGen=13", "Type=13", "a903"},
      {"", "", "a903"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gen) + " " + c.type);
    e2e::XferHost h;
    h.sim.command("qorctl techsupreport export -f t.zip").output("");
    h.sim.command("qorctl get corvane.info.ServerGen").output(c.gen);
    h.sim.command("qorctl get corvane.info.type").output(c.type);
    h.sim.command(kTsr.exportLine).writeOnPartition("qor_local_tsr", kReport);
    auto r = h.Qorctl(kTsr.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(qortest::ReadFile(h.files.file("t.zip")) == kReport);
    auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), std::string(c.create) + "534543555044" "40");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// A fault at a partition step, a refused fill, or a partition the host never sees: the partition is
// removed again on every path, and the status says whether the file arrived.
TEST(ReportExport, FaultsAtEachStepLeaveNothingBehind) {
  // The defaults describe an undisturbed fill that still ends in status 1 with nothing copied, so
  // every row states its own outcome. Rows are filled by position, so a new member must go at the
  // end or all rows must change.
  struct Case {
    const char* name;
    const char* fault = nullptr;  // exchange failing
    // Which occurrence of the exchange fails. Begin and end each happen in both sessions, so 1
    // hits the first session and 2 the second.
    uint32_t nth = 1;
    uint32_t times = 1;
    const char* reply = nullptr;  // the fill line's answer (no file written)
    bool noDevice = false;
    int exitCode = 1;
    bool copied = false;
    std::string printed;          // between the wait text and the end of the output
    Road after;                   // the steps after stage 1 ("fill": the fill line; "copy": the host's copy)
  };
  // The rows show how cleanup follows from what was reached. A failed create leaves nothing to
  // delete; a failed first end skips the fill but still deletes; a failed second begin is repeated
  // so that the delete can run; a failed attach needs no detach. Once the file is copied, a failed
  // detach, delete or end is repeated once and the status stays 0.
  const Case cases[] = {
      // A partition step that fails before the copy is the failed exchange (exit 3).
      {"create", "tavor.create", 1, 1, nullptr, false, 3, false, "", {}},
      {"first end", "tavor.end", 1, 1, nullptr, false, 3, false, "", {"index", "delete", "end"}},
      {"second begin", "tavor.begin", 2, 1, nullptr, false, 3, false, "",
       {"fill", "begin", "begin", "index", "delete", "end"}},
      {"attach", "tavor.attach", 1, 1, nullptr, false, 3, false, "", {"fill", "begin", "index", "attach", "delete", "end"}},
      {"detach", "tavor.detach", 1, 1, nullptr, false, 0, true, "",
       {"fill", "begin", "index", "attach", "copy", "detach", "detach", "delete", "end"}},
      {"delete", "tavor.delete", 1, 1, nullptr, false, 0, true, "",
       {"fill", "begin", "index", "attach", "copy", "detach", "delete", "delete", "end"}},
      {"second end", "tavor.end", 2, 1, nullptr, false, 0, true, "",
       {"fill", "begin", "index", "attach", "copy", "detach", "delete", "end", "end"}},
      {"failed revert", nullptr, 1, 1, "Tavor failed revert", false, 1, false, "",
       {"fill", "begin", "index", "delete", "end"}},
      {"ERROR reply", nullptr, 1, 1, "ERROR: The collection is not available.\n", false, 1, false,
       "ERROR: The collection is not available.\n\n", {"fill", "begin", "index", "delete", "end"}},
      {"three failed copies", nullptr, 1, 1, nullptr, true, 1, false, "",
       {"fill", "begin", "index", "attach", "detach", "delete", "end"}},
  };
  for (const Kind* k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k->name) + ": " + c.name);
      e2e::XferHost h;
      if (k->userLine != nullptr) h.sim.command(k->userLine).output("");
      if (k == &kTsr) h.Generation(14, 1);
      // A scripted reply replaces the fill, so no file reaches the partition. Both replies end in
      // status 1 without an attach, but only the one starting with ERROR is shown to the user,
      // followed by an extra line end.
      if (c.reply != nullptr) {
        h.sim.command(k->exportLine).output(c.reply);
      } else {
        h.sim.command(k->exportLine).writeOnPartition(k->partitionFile, kReport);
      }
      if (c.noDevice) h.sim.value("tavor.present", "");
      if (c.fault != nullptr) h.sim.fault(c.fault, qorsim::When{c.nth, c.times}, qorsim::Fault::Completion, 0xC1);
      auto r = h.Qorctl(k->args);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      // The wait text is expected in every row, even when create fails, so it must be printed
      // before the first partition request.
      std::string out = k->wait + c.printed + (c.copied ? k->done : "");
      EXPECT_EQ(r.out, out);
      // Status 3 carries the failed exchange text whatever the kind. Otherwise only a partition
      // the host never sees produces an error text, and that text depends on the kind.
      EXPECT_EQ(r.err, c.exitCode == 3 ? kFailedExchange : c.noDevice ? k->notCopied : "");
      // Checks both directions: the report must be there when the row says copied, and must not be
      // there in full when it does not.
      EXPECT_EQ(qortest::ReadFile(h.files.file(k->hostFile)) == kReport, c.copied);
      Road expected = Concat({Queries(*k), Stage1(*k)});
      for (const auto& s : c.after) {
        if (s == "fill") {
          expected.push_back(std::string("run ") + k->exportLine);
        } else if (s == "copy") {
          // The copy is named in the rows only to show where it happens. Its steps are the host's
          // own and are filtered out of the actual list, so nothing is added to the expected one.
          continue;
        } else {
          expected.push_back(s);
        }
      }
      EXPECT_EQ(WithoutHostTools(h.Road()), expected);
      EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
    }
  }
}

// Returns to the start of the line, overwrites 77 columns with blanks and returns again, so a
// shorter progress text leaves no remains of a longer one.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";

// The controller's job answers: the start line's id, then the status replies in turn.
void Job(e2e::XferHost& h, const std::string& start, const std::vector<std::string>& statuses) {
  h.sim.command(start).output("JID_7\n");
  for (size_t i = 0; i < statuses.size(); ++i) {
    // All replies but the last are given once and the last one stays in force. With 40 and 100 the
    // first query reads 40 and later ones 100, so an extra poll shows up as an additional step and
    // not as an unanswered command.
    h.sim.command("qorctl get xmlstatus JID_7 -v")
        .when(i + 1 < statuses.size() ? qorsim::When::Nth(1) : qorsim::When::Always())
        .output(statuses[i]);
  }
}

TEST(ReportExport, CareTraceCollectPollsTheJobThenExportsTheCollection) {
  e2e::XferHost h;
  Job(h, "qorctl caretrace collect -f c.tgz -t sys", {"40\n", "100\n"});
  // The collected data is fetched with the same line as a plain exportlastcollection. The -t
  // option belongs to the start line only and is not repeated here.
  h.sim.command("qorctl caretrace exportlastcollection -f c.tgz -v").writeOnPartition("qor_local_tsr", kReport);
  auto r = h.Qorctl({"caretrace", "collect", "-f", "c.tgz", "-t", "sys"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Progress texts carry no line end of their own; the success text begins with one and so closes
  // the line. The usual wait text of the CareTrace export is not printed on this path.
  EXPECT_EQ(r.out, "Job ID = JID_7\n\nPlease wait while the CareTrace collection is completed, It may take several "
                   "minutes to complete the task.\n" +
                       kClear + "Progress = 40 percent" + kClear + "Progress = 100 percent" +
                       "\n CareTrace exported successfully.\n");
  EXPECT_TRUE(qortest::ReadFile(h.files.file("c.tgz")) == kReport);
  EXPECT_EQ(WithoutHostTools(h.Road()),
            (Road{"run qorctl caretrace collect -f c.tgz -t sys", "run qorctl get xmlstatus JID_7 -v",
                  "run qorctl get xmlstatus JID_7 -v", "begin", "create", "end",
                  "run qorctl caretrace exportlastcollection -f c.tgz -v", "begin", "index", "attach", "detach",
                  "delete", "end"}));
  // 3 s before each of the two queries, 5 s before the copy.
  EXPECT_GE(h.SleptMs(), 11000);
  // The waits add up to 3 + 3 + 5 = 11 seconds. The upper limit leaves less than one second, so a
  // third poll, which would bring the sum to 14, fails here.
  EXPECT_LT(h.SleptMs(), 12000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// How each job ends: a failed query, an unreadable reply and one above 100 (CareTrace 1, 0, 0;
// diagnostics 1, 1, 1), with no partition touched.
TEST(ReportExport, JobEndingsBeforeThePartition) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* start;
    const char* status;  // null: the query is refused
    int exitCode;
  } cases[] = {
      {"caretrace refused", {"caretrace", "collect", "-f", "c.tgz"}, "qorctl caretrace collect -f c.tgz", nullptr, 1},
      {"caretrace unreadable", {"caretrace", "collect", "-f", "c.tgz"}, "qorctl caretrace collect -f c.tgz", "abc\n", 0},
      {"caretrace above 100", {"caretrace", "collect", "-f", "c.tgz"}, "qorctl caretrace collect -f c.tgz", "101\n", 0},
      {"diagnostics refused", {"diagnostics", "export", "-f", "d.txt"}, "qorctl diagnostics export -f diagexportfile",
       nullptr, 1},
      {"diagnostics unreadable", {"diagnostics", "export", "-f", "d.txt"},
       "qorctl diagnostics export -f diagexportfile", "abc\n", 1},
      {"diagnostics above 100", {"diagnostics", "export", "-f", "d.txt"},
       "qorctl diagnostics export -f diagexportfile", "101\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    h.sim.command(c.start).output("JID_7\n");
    if (c.status != nullptr) {
      h.sim.command("qorctl get xmlstatus JID_7 -v").output(c.status);
    } else {
      h.sim.command("qorctl get xmlstatus JID_7 -v").exitStatus(1).output("");
      // The refusal begins with the second open because the first belongs to the start line, which
      // must still deliver the job's id.
      h.sim.fault("cmd.open", qorsim::When{2, 0}, qorsim::Fault::Refuse, 0xFF);
    }
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // No partition request of any kind may be recorded, not even an attempt that was later undone.
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
    // Element 3 is the name after -f in every row. The file must not exist even in the CareTrace
    // rows that end with status 0, so that status alone does not mean a report was delivered.
    EXPECT_NE(access(h.files.file(c.args[3]).c_str(), F_OK), 0);
  }
}

class DiagnosticsOver : public ::testing::TestWithParam<bool> {};

// Unlike the two-stage exports, diagnostics fills the partition while its session is open, so
// diagcreate stands between index and attach and there is a single begin. The user's d.txt names
// only the host's file; the controller is always told diagexportfile.
TEST_P(DiagnosticsOver, JobThenOnePartitionSessionThenTheCopy) {
  e2e::XferHost h(GetParam());
  Job(h, "qorctl diagnostics export -f diagexportfile", {"100\n"});
  const std::string report = "Diagnostics report\n" + std::string(20000, 'd');
  h.sim.command("qorctl diagnostics diagcreate").writeOnPartition("Localdiags", report);
  auto r = h.Qorctl({"diagnostics", "export", "-f", "d.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string head = "Job ID = JID_7\n\nPlease wait while the file is generated for export.\n" + kClear +
                           "Progress = 100 percent";
  // Guards the tail check below as well: head is longer than done, so the subtraction of sizes
  // cannot wrap around. Only the start and the end of the output are compared, and text between
  // them is left open.
  ASSERT_GE(r.out.size(), head.size());
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  const std::string done = "\nRemote Diagnostics Exported Successfully.\n";
  EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done);
  EXPECT_TRUE(qortest::ReadFile(h.files.file("d.txt")) == report);
  // The arbitrator is checked before the job starts and again before the partition.
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()),
                              {"run qorctl diagnostics export -f diagexportfile", "run qorctl get xmlstatus JID_7 -v"},
                              e2e::ArbitratorCheckRoad(h.esxi()),
                              {"begin", "create", "index", "run qorctl diagnostics diagcreate", "attach"},
                              e2e::CopyRoad(h.esxi()), {"detach", "delete", "end"}}));
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  // The kind is a903 with no generation query before it, and the label differs from the one the
  // two-stage exports use.
  EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "a903" "514f5243544c" "40");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, DiagnosticsOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// The diagnostics partition session's failures and their statuses.
const std::string& kFailedStep = kFailedExchange;

TEST(ReportExport, DiagnosticsPartitionFailures) {
  // A failed begin is followed by nothing, since no session was opened, and a failed create only
  // by end. The ERROR reply still goes through attach and detach here, while the two-stage exports
  // skip both. Three failed copies leave the error stream empty, unlike the support report.
  const struct {
    const char* name;
    const char* fault;
    const char* reply;  // diagcreate's answer
    bool noDevice;
    int exitCode;
    std::string err;
    Road road;
  } cases[] = {
      // A failed partition step is the failed exchange, said by the dispatcher (exit 3).
      {"begin", "tavor.begin", nullptr, false, 3, kFailedStep, {"begin"}},
      {"create", "tavor.create", nullptr, false, 3, kFailedStep, {"begin", "create", "end"}},
      {"attach", "tavor.attach", nullptr, false, 3, kFailedStep,
       {"begin", "create", "index", "run qorctl diagnostics diagcreate", "attach", "delete", "end"}},
      {"ERROR reply", nullptr, "ERROR: No diagnostics run.\n", false, 1, "",
       {"begin", "create", "index", "run qorctl diagnostics diagcreate", "attach", "detach", "delete", "end"}},
      {"three failed copies", nullptr, nullptr, true, 1, "",
       {"begin", "create", "index", "run qorctl diagnostics diagcreate", "attach", "detach", "delete", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    Job(h, "qorctl diagnostics export -f diagexportfile", {"100\n"});
    if (c.reply != nullptr) {
      h.sim.command("qorctl diagnostics diagcreate").output(c.reply);
    } else {
      h.sim.command("qorctl diagnostics diagcreate").writeOnPartition("Localdiags", "report");
    }
    if (c.noDevice) h.sim.value("tavor.present", "");
    // Each exchange occurs once in an undisturbed run, so failing the first occurrence is enough
    // to pick the step.
    if (c.fault != nullptr) h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"diagnostics", "export", "-f", "d.txt"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.reply != nullptr) {
      // Searched for rather than compared whole, because the job's id and progress are printed
      // ahead of it.
      EXPECT_NE(r.out.find(c.reply), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("Exported Successfully"), std::string::npos);
    EXPECT_EQ(WithoutHostTools(h.Road()),
              Concat({{"run qorctl diagnostics export -f diagexportfile", "run qorctl get xmlstatus JID_7 -v"}, c.road}));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The forms the host does not handle go to the controller as typed; the malformed ones are refused
// with nothing sent.
TEST(ReportExport, FormsRefusedOrPassedThrough) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    const char* sent;  // the one text sent, if any
    std::string out = "";
  };
  // Missing arguments give status 4 or 1 depending on how far the command was recognized: bare
  // techsupreport gives 4, techsupreport export gives 1. A share given with -l leaves the export
  // to the controller. For qordump, dlog with two complete -r pairs gets the wait and success
  // texts but still touches no partition, while a lone -r is passed through with the plain answer.
  const Case cases[] = {
      {{"techsupreport"}, 4, kSyntax, nullptr},
      {{"techsupreport", "export"}, 1, kSyntax, nullptr},
      {{"techsupreport", "export", "-x", "1"}, 4, kSyntax, nullptr},
      {{"techsupreport", "collect"}, 0, "", "qorctl techsupreport collect", "done\n"},
      {{"techsupreport", "export", "-f", "t.zip", "-l", "//srv/s"}, 0, "",
       "qorctl techsupreport export -f t.zip -l //srv/s", "done\n"},
      {{"caretrace"}, 4, kSyntax, nullptr},
      {{"caretrace", "exportlastcollection"}, 1, kSyntax, nullptr},
      {{"caretrace", "collect"}, 0, "", "qorctl caretrace collect", "done\n"},
      {{"caretrace", "collect", "-f", "c.tgz", "-l", "//srv/s"}, 0, "",
       "qorctl caretrace collect -f c.tgz -l //srv/s", "done\n"},
      {{"caretrace", "status"}, 0, "", "qorctl caretrace status", "done\n"},
      {{"qordump"}, 0, "", "qorctl qordump", "done\n"},
      {{"qordump", "-g", "log"}, 0, "", "qorctl qordump -g log", "done\n"},
      {{"qordump", "-g", "dlog", "-r"}, 0, "", "qorctl qordump -g dlog -r", "done\n"},
      {{"qordump", "-r", "1"}, 0, "", "qorctl qordump -r 1", "done\n"},
      {{"qordump", "-g", "dlog", "-r", "x", "-r", "y"}, 0, "", "qorctl qordump -g dlog -r x -r y",
       kDumpWait + "Qordump logs exported successfully.\n"},
      {{"diagnostics"}, 4, kSyntax, nullptr},
      {{"diagnostics", "run"}, 0, "", "qorctl diagnostics run", "done\n"},
      {{"diagnostics", "export"}, 0, "", "qorctl diagnostics export", "done\n"},
      {{"diagnostics", "export", "-f", "d.txt", "-l", "//srv/share"}, 0, "",
       "qorctl diagnostics export -f d.txt -l //srv/share", "done\n"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    e2e::XferHost h;
    // The scripted answer has no line end, while the expected output has one in the rows that show
    // it, so the added line end is checked too.
    if (c.sent != nullptr) h.sim.command(c.sent).output("done");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    // Comparing the full list proves that a passed form is sent once and unchanged, and that a
    // refused one sends nothing.
    EXPECT_EQ(h.RunTexts(), c.sent != nullptr ? Road{c.sent} : Road{});
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

// On ESXi a running USB arbitrator stops each export with its note, before any partition request.
TEST(ReportExport, ArbitratorRunningStopsEachExport) {
  const std::string note =
      "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by "
      "running \"/etc/init.d/usbarbitrator stop\"\n";
  // The support report and CareTrace have already sent the user's line when the check stops them.
  // Qordump has only printed its wait text, and diagnostics has done neither, because its check
  // comes before the job is started.
  const struct {
    std::vector<std::string> args;
    std::string before;
    Road sent;
  } cases[] = {
      {kTsr.args, kTsrWait, {kTsr.userLine}},
      {kCareTrace.args, kCareTraceWait, {kCareTrace.userLine}},
      {kDump.args, kDumpWait, {}},
      {{"diagnostics", "export", "-f", "d.txt"}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    e2e::XferHost h(true);
    for (const auto& s : c.sent) h.sim.command(s).output("");
    h.sim.value("host", "usbarbitrator", "running");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The note goes to standard output after any wait text, although the status is 1.
    EXPECT_EQ(r.out, c.before + note);
    EXPECT_EQ(h.RunTexts(), c.sent);
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

}  // namespace
