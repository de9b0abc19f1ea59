// The driver-service script around a local firmware flash: stop runs it with "stopusers" when it
// exists; start runs "startusers" only after a stop by the same process.
#include <gtest/gtest.h>

#include "host_env.h"

namespace {

struct ZvRun {
  qortest::TempDir state{"zv-state"};
  qortest::TempDir initd{"zv-initd"};

  qortest::NsRunResult Run(std::vector<std::string> steps, bool withScript = true) {
    if (withScript) e2e::PlaceRecorders(initd, {"hwsvcdrv"});
    qortest::NsRunOptions opts;
    opts.program = qortest::BuildPath("bin/probes/zvservices_probe");
    opts.args = std::move(steps);
    opts.env = e2e::BaseEnv(state.path());
    opts.mounts = {{"/etc/init.d", initd.path()}};
    return qortest::NsRun(opts);
  }
};

TEST(DriverService, StopThenStartRunTheScript) {
  ZvRun z;
  auto r = z.Run({"stop", "start"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto calls = e2e::HostCalls(z.state.path());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"hwsvcdrv", "/etc/init.d/hwsvcdrv", "stopusers"}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{"hwsvcdrv", "/etc/init.d/hwsvcdrv", "startusers"}));
  EXPECT_EQ(r.out, "");  // the script's output goes to /dev/null
}

TEST(DriverService, StartWithoutStopOrWithoutScriptRunsNothing) {
  ZvRun z;
  auto r = z.Run({"start"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(e2e::HostCalls(z.state.path()).empty());
  ZvRun none;
  r = none.Run({"stop", "start"}, false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(e2e::HostCalls(none.state.path()).empty());
}

}  // namespace
