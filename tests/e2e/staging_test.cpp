// Staging a host file on a "QORCTL" partition, end to end at the fixed host paths: the device scan
// of /dev, the mount on /tmp/usbmount, the progress copy, and the partition steps on the stand-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "partition_env.h"
#include "sim_ledger.h"

namespace {

const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";
std::string Line(int percent) { return kClear + "Progress = " + std::to_string(percent) + "%" + kClear; }

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + 11) % 256);
  return s;
}

// Milliseconds the staging took on the virtual clock, as the probe reports them.
long long StagingMs(const qortest::NsRunResult& r) {
  size_t at = r.err.find("ms=");
  return at == std::string::npos ? -1 : std::stoll(r.err.substr(at + 3));
}

std::vector<std::string> Steps(const std::string& dir) {
  std::vector<std::string> steps;
  for (const auto& r : qorsim::ReadLedger(dir, "tavor")) steps.push_back(r.channel.substr(6));
  return steps;
}


struct StagingRun : e2e::PartitionHost {
  qortest::NsRunResult Stage(const std::string& data, const std::string& name = "_xmlimport") {
    qortest::WriteFile(files.file("import.xml"), data);
    return Run(qortest::BuildPath("bin/probes/staging_probe"), {files.file("import.xml"), name});
  }
};

TEST(Staging, FileLandsOnThePartitionAndEverythingIsUndoneInOrder) {
  StagingRun h;
  h.KeepDeletedImages();
  const std::string data = Pattern(61440);
  auto r = h.Stage(data);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Line(50) + Line(100) + Line(100) +
                       "\nresult=0 begin=0 create=0 attach=2 index=3/0\ncleared begin=2 create=2\n");
  EXPECT_EQ(Steps(h.dir()), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  EXPECT_EQ(h.PartitionFile(3, "_xmlimport", true), data);
  EXPECT_GE(StagingMs(r), 5000);  // one wait before the first attempt
  EXPECT_LT(StagingMs(r), 10000);
  EXPECT_EQ(h.ToolCalls(), (std::vector<std::string>{"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount",
                                                      "umount /tmp/usbmount"}));
  EXPECT_EQ(r.err.find("umount"), std::string::npos) << r.err;  // the second umount's complaint is discarded
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(qorsim::ToHex(create[0].request), "07211ca90351" "4f5243544c40");
}

TEST(Staging, NoLabelledDeviceTakesThreeAttemptsThenClearDeletesAndEnds) {
  StagingRun h;
  h.sim.value("tavor.present", "");  // the partition never shows up on the host
  auto r = h.Stage("abc");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "\nresult=1 begin=0 create=0 attach=2 index=3/0\ncleared begin=2 create=2\n");
  EXPECT_EQ(Steps(h.dir()), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  EXPECT_TRUE(h.ToolCalls().empty());
  EXPECT_GE(StagingMs(r), 15000);  // three attempts, each after a 5 s wait
  EXPECT_LT(StagingMs(r), 20000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(Staging, FullPartitionFallsBackToCpAndFails) {
  StagingRun h;
  qortest::WriteFile(h.state.file("mount-size"), "64k");
  auto r = h.Stage(Pattern(200000));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  std::vector<std::string> calls = h.ToolCalls();
  size_t cps = 0;
  for (const auto& c : calls) cps += c.rfind("cp ", 0) == 0;
  EXPECT_EQ(cps, 3u);  // once per attempt, after the progress copy failed
  EXPECT_EQ(calls.front(), "mount /dev/sdq /tmp/usbmount");
  EXPECT_EQ(Steps(h.dir()), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(Staging, MountFailureIsRetriedAndUnmountsNothingOfOurs) {
  StagingRun h;
  qortest::WriteFile(h.state.file("mount-fail"), "");
  auto r = h.Stage("abc");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("mount: wrong fs type"), std::string::npos);  // mount's own errors are shown
  std::vector<std::string> once = {"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount"};
  std::vector<std::string> expected;
  for (int attempt = 0; attempt < 3; ++attempt) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(h.ToolCalls(), expected);
  EXPECT_EQ(Steps(h.dir()), (std::vector<std::string>{"begin", "create", "index", "attach", "detach", "delete", "end"}));
}

TEST(Staging, FailedStepsStopTheStagingAndClearUndoesOnlyWhatWasDone) {
  struct Case {
    const char* exchange;
    const char* out;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"tavor.begin", "\nresult=1 begin=1 create=2 attach=2 index=0/1\ncleared begin=1 create=2\n", {"begin"}},
      {"tavor.create", "\nresult=1 begin=0 create=1 attach=2 index=0/1\ncleared begin=2 create=1\n",
       {"begin", "create", "end"}},
      {"tavor.attach", "\nresult=1 begin=0 create=0 attach=1 index=3/0\ncleared begin=2 create=2\n",
       {"begin", "create", "index", "attach", "delete", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    StagingRun h;
    h.sim.fault(c.exchange, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Stage("abc");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(Steps(h.dir()), c.steps);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(Staging, PlantedMountPointSymlinkIsRefused) {
  StagingRun h;
  // /tmp is private to the run, so the symlink is planted by a shell inside the same namespace.
  qortest::NsRunOptions opts = h.RunOptions("/bin/sh", {"-c", "mkdir /tmp/victim && ln -s /tmp/victim /tmp/usbmount && \"$0\" \"$1\" _xmlimport; echo rc=$?; ls -l /tmp | grep -c usbmount", qortest::BuildPath("bin/probes/staging_probe"), h.files.file("import.xml")});
  qortest::WriteFile(h.files.file("import.xml"), "abc");
  auto r = qortest::NsRun(opts);
  EXPECT_NE(r.out.find("result=1 "), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("rc=1\n1\n"), std::string::npos) << r.out;  // the symlink is still there
  EXPECT_TRUE(h.ToolCalls().empty());  // nothing mounted or unmounted on it
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

}  // namespace
