// Fixture of the pass-through tests: a fresh stand-in controller per test, the operations run over
// an exchange that carries each request to it, and the virtual clock (linked into this test
// program) to see the sleeps.
#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "kcspt.h"
#include "kcspt_sim_link.h"
#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_cmdservice.h"
#include "sim_ledger.h"
#include "vclock.h"

namespace kcspttest {

// Milliseconds slept so far on the virtual clock (no real time in it, so the checks are exact).
inline long long NowMs() { return qortest::VirtualSleptMs(); }

inline void ExpectSlept(long long startMs, long long sleptMs) {
  EXPECT_EQ(NowMs() - startMs, sleptMs);
}

class PassThruTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qorsim::CmdServiceReset();
    localconfdisable = 0;
    debug_flag = 0;
  }
  void TearDown() override { EXPECT_EQ(qorsim::ReadViolations(dir.path()), std::vector<std::string>{}); }

  KcsPtLink Link() { return qortest::SimKcsPtLink(sim.state()); }
  std::vector<qorsim::LedgerRecord> Ledger(const char* channel = nullptr) {
    return channel ? qorsim::ReadLedger(dir.path(), channel) : qorsim::ReadLedger(dir.path());
  }
  // The channels of the pass-through records, in order ("cmd.open", "cmd.send", ...).
  std::vector<std::string> Channels(const char* prefix) {
    std::vector<std::string> out;
    for (auto& r : Ledger(prefix)) out.push_back(r.channel);
    return out;
  }

  qortest::TempDir dir{"kcspt"};
  qorsim::ScenarioWriter sim{dir.path()};
};

}  // namespace kcspttest
