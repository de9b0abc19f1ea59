// A handler that fails half-way through a partition session: the pending clean-up runs while the
// controller link stands, and the atexit hook afterwards is harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "partition_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

struct HookRun {
  qortest::TempDir state{"hook-state"};
  qortest::TempDir run{"hook-run"};
  qorsim::ScenarioWriter sim{state.path()};
  // In a namespace of its own with a private /var/run, as qorctl's front end may take its pid file.
  qortest::NsRunResult Run(const char* mode) {
    qortest::NsRunOptions opts = e2e::LibraryRunOptions(qortest::BuildPath("bin/probes/exithook_probe"), {mode}, state.path());
    opts.newNamespace = true;
    opts.mounts = {{"/var/run", run.path()}};
    return qortest::NsRun(opts);
  }
  std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    for (const auto& r : qorsim::ReadLedger(state.path(), "tavor")) steps.push_back(r.channel.substr(6));
    return steps;
  }
};

TEST(ExitHook, PendingCleanupBeforeTheLinkGoesLeavesNothingOpen) {
  HookRun h;
  auto r = h.Run("front");
  EXPECT_EQ(r.exitCode, 5) << r.err;  // the handler's status, not a crash
  EXPECT_EQ(r.termSignal, 0);
  EXPECT_EQ(h.Steps(), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  EXPECT_EQ(qorsim::ReadViolations(h.state.path()), std::vector<std::string>{});
}

// The same through qorctl's local front end: it undoes the pending session before MapUninit.
TEST(ExitHook, LocalFrontEndUndoesThePendingSessionBeforeTheTeardown) {
  HookRun h;
  auto r = h.Run("qorctl");
  EXPECT_EQ(r.exitCode, 5) << r.err;
  EXPECT_EQ(r.termSignal, 0);
  EXPECT_EQ(h.Steps(), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  EXPECT_EQ(qorsim::ReadViolations(h.state.path()), std::vector<std::string>{});
}

// Without the clean-up before the teardown the hook finds the table gone: it sends nothing and does
// not crash, and the stand-in reports what was left open.
TEST(ExitHook, HookAfterTheTeardownIsHarmless) {
  HookRun h;
  auto r = h.Run("late");
  EXPECT_EQ(r.exitCode, 5) << r.err;
  EXPECT_EQ(r.termSignal, 0);
  EXPECT_EQ(h.Steps(), (std::vector<std::string>{"begin", "create", "index", "attach"}));
  std::vector<std::string> v = qorsim::ReadViolations(h.state.path());
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("never ended"), std::string::npos);
  EXPECT_NE(v[1].find("never deleted"), std::string::npos);
}

}  // namespace
