// The controller link as a user sees it: qorctl in local mode with the hardware-access library
// missing, incomplete or present (the stand-in), run as root in a private mount namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

// The first test compares this with everything on standard output, so it must match byte for byte:
// the two leading line breaks, the spelling and the single break at the end.
const char kNote[] =
    "\n\nIMPORTANT NOTE!\nThe QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\nas a result.\n";

// Runs qorctl with the given library folder under lib/ ("" for none) on LD_LIBRARY_PATH.
qortest::NsRunResult RunQorctl(const std::string& libFolder, const qortest::TempDir& state,
                               std::vector<std::string> args) {
  // A new folder is mounted at /var/run for each call, so one run does not meet what another left
  // there. The state folder belongs to the caller instead, because the ledger is read from it
  // after the run.
  qortest::TempDir run("link-run");
  qortest::TempDir scratch("link-scratch");
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorctl");
  opts.argv0 = "qorctl";
  opts.args = std::move(args);
  opts.env = e2e::BaseEnv(state.path());
  e2e::AddClockEnv(opts.env);
  if (!libFolder.empty()) opts.env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath("lib/" + libFolder));
  opts.mounts = {{"/var/run", run.path()}};
  opts.scratchDir = scratch.path();
  opts.timeoutMs = 30000;
  return qortest::NsRun(opts);
}

// The search resumes one character past the start of a match, so overlapping matches count too:
// "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LinkLocal, WithoutTheLibraryTheNoteIsPrintedOnceOnStandardOutput) {
  qortest::TempDir state("link-state");
  auto r = RunQorctl("", state, {"getniccfg"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kNote);
  EXPECT_NE(r.err.find("no\nlocal QOR configuration"), std::string::npos) << r.err;
}

TEST(LinkLocal, ALibraryLackingAnEntryPointIsRefusedAndTheTraceNamesIt) {
  qortest::TempDir state("link-state");
  auto r = RunQorctl("hxl-noretry", state, {"-d", "getniccfg"});
  EXPECT_EQ(r.exitCode, 1);
  // With -d the trace goes to standard output as well, so the note is counted here and not
  // compared with the whole output.
  EXPECT_EQ(Count(r.out, "IMPORTANT NOTE!"), 1u);
  EXPECT_NE(r.out.find("loadHxl: Failed to load symbol: HXLIPMCommandRetry\n"), std::string::npos) << r.out;
}

TEST(LinkLocal, AStartUpReadsTheGenerationOnceAndLeavesNoReplyUnfreed) {
  qortest::TempDir state("link-state");
  qorsim::ScenarioWriter sim(state.path());
  sim.value("generation", "14");
  auto r = RunQorctl("hxl", state, {"getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.out, "IMPORTANT NOTE!"), 0u);
  size_t generationReads = 0;
  for (const auto& rec : qorsim::ReadLedger(state.path(), "hxl.HXLIPMGetSystemInfoParameter")) {
    // Other parameters go through the same call, so records are picked by how their arguments
    // begin. The blank after "set=0" keeps out longer set numbers that start with 0.
    if (rec.args.rfind("param=0xdd set=0 ", 0) == 0) ++generationReads;
  }
  EXPECT_EQ(generationReads, 1u);
  EXPECT_EQ(qorsim::ReadViolations(state.path()), std::vector<std::string>{});
}

// The shutdown walks the real class table (every class uninit, nothing registered): no further
// exchange and no assertion trace.
TEST(LinkLocal, ShutdownOverTheClassTableAddsNoExchangeAndNoAssertion) {
  qortest::TempDir plain("link-state");
  auto r = RunQorctl("hxl", plain, {"getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("IP Address"), std::string::npos) << r.out;
  qortest::TempDir traced("link-state");
  auto d = RunQorctl("hxl", traced, {"-d", "getniccfg"});
  EXPECT_EQ(d.exitCode, 0) << d.err;
  EXPECT_EQ(Count(d.out, "ASSERT FAILED"), 0u) << d.out;
  // Turns a ledger into one line per exchange, in ledger order. Comparing two such lists fails on
  // an added, a lost or a reordered exchange, and on changed arguments.
  auto channels = [](const qortest::TempDir& state) {
    std::vector<std::string> out;
    for (const auto& rec : qorsim::ReadLedger(state.path())) out.push_back(rec.channel + " " + rec.args);
    return out;
  };
  // Only the traced run can show an assertion. Equal ledgers tie that result to the run without
  // -d.
  EXPECT_EQ(channels(plain), channels(traced));
  EXPECT_EQ(qorsim::ReadViolations(plain.path()), std::vector<std::string>{});
}

}  // namespace
