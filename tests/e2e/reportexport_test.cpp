// Support report, CareTrace, controller dump and diagnostics exports end to end: the user's line,
// the partition filled while no session is open, the second session's copy, the partition kind by
// controller generation, a fault at each second-stage step, three failed copies, the jobs' polls,
// and the forms passed through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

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
const std::string kReport = std::string("PK\x03\x04report", 10) + std::string(30000, 'r');

// What the three two-stage exports differ in, as a user sees it.
struct Kind {
  const char* name;
  std::vector<std::string> args;
  const char* userLine;    // the first line sent; null: none (qordump sends only the export line)
  const char* exportLine;  // the line that fills the partition
  const char* partitionFile;
  const char* hostFile;    // relative to the run's directory
  std::string wait;
  std::string done;
  std::string notCopied;
};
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
const Kind* const kKinds[] = {&kTsr, &kCareTrace, &kDump};

void Controller(e2e::XferHost& h, const Kind& k) {
  if (k.userLine != nullptr) h.sim.command(k.userLine).output("");
  if (&k == &kTsr) h.Generation(14, 1);
  h.sim.command(k.exportLine).writeOnPartition(k.partitionFile, kReport);
}

Road Queries(const Kind& k) {
  Road r;
  if (k.userLine != nullptr) r.push_back(std::string("run ") + k.userLine);
  return r;
}
Road Stage1(const Kind& k) {
  if (&k == &kTsr)
    return {"begin", "run qorctl get corvane.info.ServerGen", "run qorctl get corvane.info.type", "create", "end"};
  return {"begin", "create", "end"};
}

Road WithoutHostTools(const Road& road) {
  Road out;
  for (const auto& s : road)
    if (s.rfind("host.", 0) != 0) out.push_back(s);
  return out;
}

class ReportExportOver : public ::testing::TestWithParam<bool> {};

TEST_P(ReportExportOver, FilledWithNoSessionOpenThenCopiedInASecondSession) {
  for (const Kind* k : kKinds) {
    SCOPED_TRACE(k->name);
    e2e::XferHost h(GetParam());
    if (h.esxi()) h.Volumes();
    Controller(h, *k);
    qortest::WriteFile(h.files.file(k->hostFile), "an older file of the same name, longer than the new one" +
                                                      std::string(40000, 'o'));
    auto r = h.Qorctl(k->args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, k->wait + k->done);
    EXPECT_TRUE(qortest::ReadFile(h.files.file(k->hostFile)) == kReport);
    EXPECT_EQ(h.Road(), Concat({Queries(*k), e2e::ArbitratorCheckRoad(h.esxi()), Stage1(*k),
                                {std::string("run ") + k->exportLine, "begin", "index", "attach"},
                                h.esxi() ? Road{"host.lsusb"} : e2e::CopyRoad(false), {"detach", "delete", "end"}}));
    auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "4006" "534543555044" "40");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Host, ReportExportOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// The support report's partition kind follows the controller's generation.
TEST(ReportExport, SupportReportPartitionKindByGeneration) {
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
  struct Case {
    const char* name;
    const char* fault = nullptr;  // exchange failing
    uint32_t nth = 1;
    uint32_t times = 1;
    const char* reply = nullptr;  // the fill line's answer (no file written)
    bool noDevice = false;
    int exitCode = 1;
    bool copied = false;
    std::string printed;          // between the wait text and the end of the output
    Road after;                   // the steps after stage 1 ("fill": the fill line; "copy": the host's copy)
  };
  const Case cases[] = {
      {"create", "tavor.create", 1, 1, nullptr, false, 1, false, "", {}},
      {"first end", "tavor.end", 1, 1, nullptr, false, 1, false, "", {"index", "delete", "end"}},
      {"second begin", "tavor.begin", 2, 1, nullptr, false, 1, false, "",
       {"fill", "begin", "begin", "index", "delete", "end"}},
      {"attach", "tavor.attach", 1, 1, nullptr, false, 1, false, "", {"fill", "begin", "index", "attach", "delete", "end"}},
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
      if (c.reply != nullptr) {
        h.sim.command(k->exportLine).output(c.reply);
      } else {
        h.sim.command(k->exportLine).writeOnPartition(k->partitionFile, kReport);
      }
      if (c.noDevice) h.sim.value("tavor.present", "");
      if (c.fault != nullptr) h.sim.fault(c.fault, qorsim::When{c.nth, c.times}, qorsim::Fault::Completion, 0xC1);
      auto r = h.Qorctl(k->args);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      std::string out = k->wait + c.printed + (c.copied ? k->done : "");
      EXPECT_EQ(r.out, out);
      EXPECT_EQ(r.err, c.noDevice ? k->notCopied : "");
      EXPECT_EQ(qortest::ReadFile(h.files.file(k->hostFile)) == kReport, c.copied);
      Road expected = Concat({Queries(*k), Stage1(*k)});
      for (const auto& s : c.after) {
        if (s == "fill") {
          expected.push_back(std::string("run ") + k->exportLine);
        } else if (s == "copy") {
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

}  // namespace
