// The generic handler and help handler over the stand-in library: the command texts, the printed
// output and the fixed message of each failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partition_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

// State is declared ahead of sim because sim's initializer takes state.path(), and members are
// built in declaration order. Rules must be in place before Run, since the probe is answered from
// that directory. Texts reads the run.local ledger there, so it holds the lines of every Run made
// on the same object.
struct Generic {
  qortest::TempDir state{"generic-state"};
  qorsim::ScenarioWriter sim{state.path()};
  qortest::NsRunResult Run(std::vector<std::string> args) {
    return qortest::NsRun(e2e::LibraryRunOptions(qortest::BuildPath("bin/probes/generic_probe"), std::move(args), state.path()));
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& r : qorsim::ReadLedger(state.path(), "run.local")) texts.push_back(r.args);
    return texts;
  }
};

TEST(GenericHandler, TextsAndOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // Words are joined with single blanks and get no quotes: "x y" reaches the controller as two
  // words of the text.
  const Case cases[] = {
      {{"run", "getled", "-m", "x y"}, "qorctl getled -m x y"},
      {{"help", "getsel"}, "qorctl help getsel"},
      {{"kms"}, "qorctl help testkmsconnectivity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object per case keeps the ledger down to one text. Exit status 3 from the controller
    // must not become the probe's own, and the missing line end of the output is added when
    // printing.
    Generic g;
    g.sim.command(c.text).output("some output").exitStatus(3);
    auto r = g.Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "some output\n");
    EXPECT_EQ(g.Texts(), std::vector<std::string>{c.text});
  }
}

TEST(GenericHandler, FailureMessages) {
  struct Case {
    uint32_t refusal;
    std::string message;
  };
  const Case cases[] = {
      {0xC0, "ERROR: Unable to perform requested operation\n"},
      {0xFF, "ERROR: Failed to perform the requested operation\n"},
  };
  for (const Case& c : cases) {
    Generic g;
    // This answer is registered so that an empty output proves the refused open, not a command
    // without a rule.
    g.sim.command("qorctl help getsel").output("x");
    g.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, c.refusal);
    auto r = g.Run({"help", "getsel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
  }
}

// The reset through the chassis relay: login, the command, the wait; it sends no logout line, so
// the chassis is left with the session open.
TEST(GenericHandler, ProxyResetWaitsAndLeavesTheSessionOpen) {
  Generic g;
  g.sim.value("reset.down", "1");
  g.sim.command("qorctl qorreset").channel(qorsim::Channel::Proxy).output("");
  auto opts = e2e::LibraryRunOptions(qortest::BuildPath("bin/probes/generic_probe"),
                                     {"proxyreset", "qorreset", "--WAIT"}, g.state.path());
  opts.newNamespace = true;
  opts.privateNetwork = true;
  auto r = qortest::NsRun(opts);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // 41 is the length of the expected last line, line feed included; earlier progress output is not
  // compared.
  EXPECT_EQ(r.out.substr(r.out.size() - 41), "QOR1131: Corvane was successfully reset.\n");
  std::vector<std::string> lines;
  for (const auto& rec : qorsim::ReadLedger(g.state.path(), "run.proxy")) lines.push_back(rec.args);
  // The first line opens the session, and the second carries its id S1. The --WAIT word stays on
  // the host and appears in neither.
  EXPECT_EQ(lines, (std::vector<std::string>{"qorctl qorreset --hostID LocalHost --proxy",
                                             "qorctl qorreset --sid S1 --export"}));
  EXPECT_EQ(qorsim::ReadLedger(g.state.path(), "reset.probe").size(), 2u);
  EXPECT_EQ(qorsim::ReadViolations(g.state.path()),
            std::vector<std::string>{"chassis: session S1 never logged out"});
}

}  // namespace
