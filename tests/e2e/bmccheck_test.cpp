// The BMC connectivity check over the stand-in controller, in a namespace with a private /var/tmp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "partition_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

constexpr const char kNote[] =
    "===============================================================================\n"
    "IMPORTANT NOTE!\n"
    "The QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\n"
    "as a result.\n"
    "===============================================================================\n";

struct Check {
  qortest::TempDir state{"bmc-state"};
  qortest::TempDir vartmp{"bmc-vartmp"};
  qorsim::ScenarioWriter sim{state.path()};
  qortest::NsRunResult Run(const char* mask) {
    qortest::NsRunOptions opts = e2e::LibraryRunOptions(qortest::BuildPath("bin/probes/bmccheck_probe"), {mask}, state.path());
    opts.newNamespace = true;
    opts.mounts = {{"/var/tmp", vartmp.path()}};
    return qortest::NsRun(opts);
  }
  size_t StatusReads() const { return qorsim::ReadLedger(state.path(), "hxl.HXLIPMGetChassisStatus").size(); }
};

TEST(BmcCheck, ConnectedFailedRefusedAndSkipped) {
  {
    Check c;
    auto r = c.Run("1ff");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(c.StatusReads(), 1u);
  }
  {
    Check c;
    c.sim.fault("hxl.HXLIPMGetChassisStatus", qorsim::When::From(1), qorsim::Fault::Completion, 0xC1);
    auto r = c.Run("1ff");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, kNote);
    EXPECT_EQ(r.err, "");
  }
  {
    Check c;
    // 1fe is 1ff with the lowest bit cleared, and that one missing bit is enough for the refusal
    // with exit code 9.
    auto r = c.Run("1fe");
    EXPECT_EQ(r.exitCode, 9);
    EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(c.StatusReads(), 0u) << "refused before the read";
  }
  {
    Check c;
    // An empty marker file in the directory mounted at /var/tmp makes the check report success
    // without asking the controller.
    std::ofstream(c.vartmp.path() + "/qor_standalone") << "";
    auto r = c.Run("1ff");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(c.StatusReads(), 0u) << "no exchange";
  }
}

}  // namespace
