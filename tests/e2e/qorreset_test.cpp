// qorctl qorreset / qorresetcfg end to end: the host-only "--wait" option, the reset wait with its
// spinner against the stand-in's reset probe, and the texts of each outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "partition_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

const std::string kInitiated =
    "QOR reset operation initiated successfully. It may take a few minutes for the\nQOR to come back online again.\n";
const std::string kDone = "QOR1131: Corvane was successfully reset.\n";
// The 77 blanks overwrite the whole spinner line, whose text and spinner character take 48
// columns, and the second return leaves the cursor at its start for the final message.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

// Builds the stdout expected from a wait of the given number of ticks: the heading once, then one
// redrawn line per tick with the spinner character chosen by t % 4. Wait(11) covers ticks 0 to 10
// and so ends on "-", since 10 % 4 is 2.
std::string Wait(int ticks) {
  const char* spin[4] = {"|", "/", "-", "\\"};
  std::string s = "Corvane reset operation initiated\n";
  for (int t = 0; t < ticks; ++t) s += std::string("\r\rPlease wait while the Corvane is being reset...") + spin[t % 4];
  return s + "\r\r";
}

// One directory holds both the scenario and the ledgers read back after the run. It has to be
// declared before the scenario writer, which is built from its path.
struct Reset {
  qortest::TempDir state{"reset-state"};
  qortest::TempDir run{"reset-run"};
  qorsim::ScenarioWriter sim{state.path()};

  qortest::NsRunResult Run(std::vector<std::string> args) {
    qortest::NsRunOptions opts = e2e::LibraryRunOptions(qortest::BuildPath("bin/qorctl"), std::move(args), state.path());
    opts.argv0 = "qorctl";
    // The bind over /var/run needs a mount namespace of its own, so the host's directory is left
    // alone.
    opts.newNamespace = true;
    opts.mounts = {{"/var/run", run.path()}};
    return qortest::NsRun(opts);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& r : qorsim::ReadLedger(state.path(), "run.local")) texts.push_back(r.args);
    return texts;
  }
  size_t Probes() { return qorsim::ReadLedger(state.path(), "reset.probe").size(); }
};

TEST(QorReset, WaitUntilTheControllerIsBack) {
  Reset r;
  r.sim.command("qorctl qorreset").output("QOR reset accepted");
  r.sim.value("reset.down", "2");  // probes at ticks 0 and 5 fail, the one at tick 10 sees it back
  auto res = r.Run({"qorreset", "--wait"});
  EXPECT_EQ(res.exitCode, 0) << res.err;
  // Tick 10 is still drawn before its probe ends the wait, hence eleven frames. The spinner line
  // is wiped before the success text.
  EXPECT_EQ(res.out, Wait(11) + kClear + kDone);
  EXPECT_EQ(res.err, "");
  EXPECT_EQ(r.Texts(), std::vector<std::string>{"qorctl qorreset"});
  EXPECT_EQ(r.Probes(), 3u);
  EXPECT_TRUE(qorsim::ReadViolations(r.state.path()).empty());
}

TEST(QorReset, ControllerNeverBackGivesTheInitiatedText) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
  };
  // An answer alone does not count as being back: with bit 0 clear the wait runs as long as with
  // no answer.
  const Case cases[] = {{"never answers", "reset.back", "never"}, {"answers with bit 0 clear", "reset.bit0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset r;
    r.sim.command("qorctl qorresetcfg").output("ok");
    r.sim.value(c.key, c.value);
    auto res = r.Run({"qorresetcfg", "--wait"});
    EXPECT_EQ(res.exitCode, 0) << res.err;
    // The wait gives up after 180 ticks; a probe at every fifth tick, 0 to 175, makes 36. The
    // spinner line is not blanked here, so the text follows the last returns directly.
    EXPECT_EQ(res.out, Wait(180) + kInitiated);
    EXPECT_EQ(r.Probes(), 36u);
  }
}

TEST(QorReset, WithoutWaitOrWithAnErrorTheReplyIsPrinted) {
  struct Case {
    std::vector<std::string> args;
    std::string text, output;
    int status, exit;  // the controller's exit status and the process exit code it maps to
  };
  // One wait word is taken out, in any case and at any position: of "--WAIT --wait" the first goes
  // and the second reaches the controller. In both rows that ask for a wait, status 2 prevents it,
  // so nothing is probed.
  const Case cases[] = {
      {{"qorresetcfg"}, "qorctl qorresetcfg", "Reset to defaults accepted", 0, 0},
      {{"qorreset", "--WAIT", "--wait"}, "qorctl qorreset --wait", "ERROR: invalid option --wait", 2, 4},
      {{"qorreset", "-x", "--Wait"}, "qorctl qorreset -x", "ERROR: unknown option -x", 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reset r;
    r.sim.command(c.text).output(c.output).exitStatus(c.status);
    auto res = r.Run(c.args);
    EXPECT_EQ(res.out, c.output + "\n");
    EXPECT_EQ(res.exitCode, c.exit) << res.err;
    EXPECT_EQ(r.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(r.Probes(), 0u);
  }
}

TEST(QorReset, ControllerGoneDuringTheCommandMeansInitiated) {
  Reset r;
  r.sim.command("qorctl qorreset").output("never read");
  // Every poll fails from the first on, so the reply is never fetched. That is taken as the reset
  // having begun: exit code 0, and no spinner or probe despite "--wait".
  r.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Busy);
  auto res = r.Run({"qorreset", "--wait"});
  EXPECT_EQ(res.out, kInitiated);
  EXPECT_EQ(res.exitCode, 0) << res.err;
  EXPECT_EQ(r.Probes(), 0u);
}

TEST(QorReset, RefusedCommandGivesTheFixedMessage) {
  Reset r;
  r.sim.command("qorctl qorreset").output("x");
  r.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
  auto res = r.Run({"qorreset"});
  EXPECT_EQ(res.out, "");
  EXPECT_NE(res.err.find("ERROR: Failed to perform the requested operation\n"), std::string::npos) << res.err;
  // The same refusal of getniccfg exits with 255; the reset commands turn it into 1.
  EXPECT_EQ(res.exitCode, 1);
}

// A refused reset command has its fixed message and status 1, and no wait follows.
TEST(QorReset, RefusalsGiveTheirMessages) {
  struct Case {
    uint32_t refusal;
    std::string message;
  };
  // Both refusals share one text, unlike 0xFF in the test above, and 0xC0 does not come through as
  // exit code 192 as it does for getniccfg.
  const Case cases[] = {
      {11, "ERROR: Unable to perform requested operation\n"},
      {0xC0, "ERROR: Unable to perform requested operation\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Reset r;
    r.sim.command("qorctl qorreset").output("x");
    r.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, c.refusal);
    auto res = r.Run({"qorreset", "--wait"});
    EXPECT_EQ(res.out, "");
    EXPECT_NE(res.err.find(c.message), std::string::npos) << res.err;
    EXPECT_EQ(res.exitCode, 1);
    EXPECT_EQ(r.Probes(), 0u);
  }
}

}  // namespace
