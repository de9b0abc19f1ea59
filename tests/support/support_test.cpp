#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "nsrun.h"

using namespace qortest;

TEST(VirtualClock, SleepsReturnAtOnceAndAdvanceEveryClock) {
  NsRunOptions opts;
  opts.program = BuildPath("bin/vclock_child");
  opts.env = {"LD_PRELOAD=" + BuildPath("lib/libqorvclock.so")};
  opts.newNamespace = false;
  opts.timeoutMs = 30000;  // a real 600 s sleep would be killed here
  auto start = std::chrono::steady_clock::now();
  NsRunResult r = NsRun(opts);
  long long realMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  long long slept = -1, ticks = -1, mono = -1, wall = -1;
  ASSERT_EQ(sscanf(r.out.c_str(), "slept_ms=%lld ticks_ms=%lld mono_ms=%lld wall_s=%lld", &slept, &ticks, &mono, &wall), 4)
      << r.out;
  EXPECT_EQ(slept, 600000);
  // Every clock reads the 600 s slept plus the little real time the child ran (at most the run's).
  const long long tick = 10;  // times() counts in 10 ms ticks
  EXPECT_GE(ticks, 600000 - tick);
  EXPECT_LE(ticks, 600000 + realMs + tick);
  EXPECT_GE(mono, 600000);
  EXPECT_LE(mono, 600000 + realMs);
  EXPECT_GE(wall, 600);
  EXPECT_LE(wall, 600 + realMs / 1000 + 1);
}

TEST(NamespaceRunner, WritesStayInsideTheNamespace) {
  ASSERT_EQ(geteuid(), 0u) << "the namespace runner needs root";
  TempDir scratch("ns");
  ASSERT_FALSE(access("/var/run/qor_nsrun_probe", F_OK) == 0);
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "echo hi > /var/run/qor_nsrun_probe && cat /var/run/qor_nsrun_probe && "
                     "mkdir -p /opt/zelkor/mgrpak && ls -d /opt/zelkor/mgrpak && read x && echo got:$x"};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.stdinData = "line\n";
  opts.mounts = {{"/var/run", ""}, {"/opt/zelkor", ""}};
  opts.scratchDir = scratch.path();
  NsRunResult r = NsRun(opts);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "hi\n/opt/zelkor/mgrpak\ngot:line\n");
  EXPECT_NE(access("/var/run/qor_nsrun_probe", F_OK), 0);
  struct stat st;
  EXPECT_NE(stat("/opt/zelkor", &st), 0) << "the host must not gain /opt/zelkor";
}

TEST(NamespaceRunner, KillsAChildThatOverrunsItsTime) {
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "trap '' INT TERM; echo started; exec sleep 100"};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.newNamespace = false;
  opts.timeoutMs = 300;
  NsRunResult r = NsRun(opts);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.termSignal, SIGKILL);
  EXPECT_EQ(r.out, "started\n");
}

// The sanitizer settings of the test process reach a child whose environment the run builds,
// unless the run gives its own.
TEST(NamespaceRunner, SanitizerOptionsReachTheChild) {
  const char* saved = getenv("UBSAN_OPTIONS");
  const std::string keep = saved != nullptr ? saved : "";
  setenv("UBSAN_OPTIONS", "halt_on_error=1:exitcode=86", 1);
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "echo \"$UBSAN_OPTIONS\""};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.newNamespace = false;
  EXPECT_EQ(NsRun(opts).out, "halt_on_error=1:exitcode=86\n");
  opts.env.push_back("UBSAN_OPTIONS=print_stacktrace=1");
  EXPECT_EQ(NsRun(opts).out, "print_stacktrace=1\n");
  if (saved != nullptr) setenv("UBSAN_OPTIONS", keep.c_str(), 1);
  else unsetenv("UBSAN_OPTIONS");
}

TEST(NamespaceRunner, BindMountsAHostFileAndReportsTheExitCode) {
  TempDir scratch("ns");
  WriteFile(scratch.file("data"), "payload");
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "cat /var/tmp/qor_bound; exit 7"};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.mounts = {{"/var/tmp", ""}, {"/var/tmp/qor_bound", scratch.file("data")}};
  opts.scratchDir = scratch.path();
  NsRunResult r = NsRun(opts);
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_EQ(r.out, "payload");
}

TEST(NamespaceRunner, APrivateRootRunWithItsOwnDirectoryNeedsNotTheCallers) {
  // The caller stands in a directory that the run covers with a fresh tmpfs (a test started from
  // a directory under /tmp); the run names its own working directory.
  TempDir scratch("ns"), caller("ns-caller");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  const std::string inside = caller.path() + "/work";
  ASSERT_EQ(mkdir(inside.c_str(), 0755), 0);
  ASSERT_EQ(chdir(inside.c_str()), 0);
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "pwd; test -d /vmfs/volumes && echo root"};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.mounts = {{caller.path(), ""}};
  opts.scratchDir = scratch.path();
  opts.rootDirs = {"/vmfs/volumes"};
  opts.cwd = scratch.path();
  NsRunResult r = NsRun(opts);
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, scratch.path() + "\nroot\n");
}

TEST(NamespaceRunner, PathsOfTheRunStayVisibleUnderAFreshMount) {
  // A checkout under /tmp with a fresh tmpfs over /tmp: the scratch directory (and the build tree the
  // program comes from) must stay visible, the rest of the covered directory must not.
  TempDir scratch("ns");
  WriteFile(scratch.file("kept"), "still here");
  const std::string covered = BuildPath("testtmp");
  WriteFile(covered + "/qor_hidden_probe", "hidden");
  NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", "cat " + scratch.file("kept") + "; test -e " + covered + "/qor_hidden_probe && echo visible"};
  opts.env = {"PATH=/usr/bin:/bin"};
  opts.mounts = {{covered, ""}};
  opts.scratchDir = scratch.path();
  NsRunResult r = NsRun(opts);
  unlink((covered + "/qor_hidden_probe").c_str());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "still here");
}
