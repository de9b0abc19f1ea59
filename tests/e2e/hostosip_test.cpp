// qorctl gethostnetworkinterfaces end to end: the report the controller writes onto the partition
// is printed exactly as stored (Linux and ESXi), the command line it sends, and the statuses of
// every way the partition road can fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

const std::string kLine = "qorctl gethostnetworkinterfaces";

// More than one 65535-byte piece, no line break at the end.
std::string Report() {
  // The loop stops at the first line that reaches 70000 characters, so the report passes 65535 and
  // a copy of one piece alone would come out short. The remainder by 250 keeps the address octet
  // between 0 and 249, and the last line has no line feed, so one added in printing would show.
  std::string s;
  for (int i = 0; s.size() < 70000; ++i) s += "eth" + std::to_string(i) + " 10.0." + std::to_string(i % 250) + ".1\n";
  return s + "end of report";
}

class HostOsip : public ::testing::TestWithParam<bool> {};

TEST_P(HostOsip, ReportIsPrintedExactlyAndNothingStaysOnTheHost) {
  e2e::XferHost h(GetParam());
  const std::string report = Report();
  h.sim.command(kLine).writeOnPartition("hostosip", report);
  // This file has the name the controller uses on the partition, so a copy left under that name in
  // the test's directory would change it.
  qortest::WriteFile(h.files.file("hostosip"), "a file of the user's");
  auto r = h.Qorctl({"gethostnetworkinterfaces"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Size and content are compared as plain values, so a mismatch does not print two reports of 70
  // KB.
  EXPECT_EQ(r.out.size(), report.size());
  EXPECT_TRUE(r.out == report);
  EXPECT_EQ(qortest::ReadFile(h.files.file("hostosip")), "a file of the user's");
  // The command runs between index and attach, since the controller fills the partition before the
  // host attaches it and copies the report; detach, delete and end then undo the steps in reverse.
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()), {"begin", "create", "index", "run " + kLine, "attach"},
                              e2e::CopyRoad(h.esxi()), {"detach", "delete", "end"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, HostOsip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

TEST(HostOsipLine, SubcommandInLowerCaseWithTheSecondWordAndNoMore) {
  const std::string syntax =
      "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
      "the help text, run\n       \"qorctl help <subcommand>\".\n";
  {
    e2e::XferHost h;
    h.sim.command("qorctl gethostnetworkinterfaces x").writeOnPartition("hostosip", "x report");
    auto r = h.Qorctl({"GetHostNetworkInterfaces", "x"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "x report");
    EXPECT_EQ(h.RunTexts(), Road{"qorctl gethostnetworkinterfaces x"});
  }
  {
    e2e::XferHost h;
    // A third word is refused before anything is sent: neither a command nor a partition step is
    // recorded.
    auto r = h.Qorctl({"gethostnetworkinterfaces", "a", "b"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err, syntax);
    EXPECT_TRUE(h.RunTexts().empty());
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

const std::string kFailedStep = "ERROR: Resource currently in use by another process. Please retry again later.\n";

TEST(HostOsipLine, FailuresAndTheirStatuses) {
  struct Case {
    const char* name;
    const char* fault = nullptr;
    const char* reply = nullptr;
    bool noDevice = false;
    int exitCode;
    std::string out;
    std::string err;
    Road road;  // "cmd" stands for the line
  };
  // The road of a run in which each partition step works, whatever becomes of the report.
  const Road whole = {"begin", "create", "index", "cmd", "attach", "detach", "delete", "end"};
  // Each failed step undoes just what was reached: a failed begin leaves nothing to end, a failed
  // create needs end but no delete, and a failed attach needs delete and end but no detach. A
  // refused command does not stop the sequence: the partition is still attached and detached, and
  // only the run entry is missing.
  const Case cases[] = {
      // A failed partition step is the failed exchange, said by the dispatcher (exit 3).
      {"begin", "tavor.begin", nullptr, false, 3, "", kFailedStep, {"begin"}},
      {"create", "tavor.create", nullptr, false, 3, "", kFailedStep, {"begin", "create", "end"}},
      {"attach", "tavor.attach", nullptr, false, 3, "", kFailedStep,
       {"begin", "create", "index", "cmd", "attach", "delete", "end"}},
      {"no device", nullptr, nullptr, true, 1, "", "", whole},
      {"ERROR reply", nullptr, "ERROR: Host interfaces are not known.\n", false, 1,
       "ERROR: Host interfaces are not known.\n\n", "", whole},
      // the controller's syntax error: shown at once, no copy attempts
      {"syntax error", nullptr, "QOR917 : The syntax of the specified command is not correct.", false, 1,
       "QOR917 : The syntax of the specified command is not correct.\n", "", whole},
      {"command refused", "cmd.open", nullptr, false, 255, "",
       "ERROR: Unable to perform requested operation.\nERROR: Failed to perform the requested operation\n",
       {"begin", "create", "index", "attach", "detach", "delete", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    auto rule = h.sim.command(kLine);
    // With a reply, nothing is written on the partition, so the printed output can come from the
    // reply alone.
    if (c.reply != nullptr) {
      rule.output(c.reply);
    } else {
      rule.writeOnPartition("hostosip", "report");
    }
    if (c.noDevice) h.sim.value("tavor.present", "");
    if (c.fault != nullptr && std::string(c.fault) == "cmd.open") {
      h.sim.fault(c.fault, qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);  // retried: every open refused
    } else if (c.fault != nullptr) {
      h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
    }
    auto r = h.Qorctl({"gethostnetworkinterfaces"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    Road expected;
    for (const auto& step : c.road) expected.push_back(step == "cmd" ? "run " + kLine : step);
    EXPECT_EQ(h.Road(), expected);
    if (c.noDevice) {  // three attempts, 5 s apart
      // Three waits of 5000 ms give 15000, so each attempt has its own wait; two waits would stop
      // at 10000, and a fourth would reach 20000.
      EXPECT_GE(h.SleptMs(), 15000);
      EXPECT_LT(h.SleptMs(), 16000);
    } else {
      EXPECT_LT(h.SleptMs(), 5000);  // no copy attempt waited
    }
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

}  // namespace
