// The receive of a controller file into a host file with a progress line, end to end over the
// stand-in library: chunk offsets, progress figures, binary content, and each failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "partition_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

struct Receive {
  qortest::TempDir state{"recv-state"};
  qortest::TempDir files{"recv-files"};
  qorsim::ScenarioWriter sim{state.path()};

  qortest::NsRunResult Run(const std::string& path, const std::string& content, const char* type = "14") {
    sim.state().write(std::string("files/to-host.") + type, content);
    return qortest::NsRun(e2e::LibraryRunOptions(qortest::BuildPath("bin/probes/receive_probe"), {path, type}, state.path()));
  }
  // "off=N" of each data step (the byte counts show in the file content).
  std::vector<std::string> DataSteps() {
    std::vector<std::string> steps;
    for (const auto& r : qorsim::ReadLedger(state.path(), "large.data")) steps.push_back(r.args.substr(r.args.find("off=")));
    return steps;
  }
};

std::string Progress(std::vector<int> figures) {
  std::string s;
  for (int f : figures) s += kClear + "Progress = " + std::to_string(f) + "%";
  return s + kClear;
}

TEST(ReceiveWithProgress, SizesAndBinaryContent) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<int> progress;
    std::vector<std::string> steps;
  };
  std::string binary("\x00\x01\x00zz\x00", 6);
  binary += std::string(40, '\0') + "tail";
  const Case cases[] = {
      {"empty", "", {0}, {"off=0"}},
      {"57 bytes", std::string(57, 'a'), {0, 49, 98}, {"off=0", "off=28", "off=56"}},
      {"zero bytes inside", binary, {0, 56}, {"off=0", "off=28"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Receive r;
    qortest::WriteFile(r.files.file("out"), "older and longer content of the host file");
    auto res = r.Run(r.files.file("out"), c.content);
    EXPECT_EQ(res.exitCode, 0) << res.err;
    EXPECT_EQ(res.out, Progress(c.progress));
    EXPECT_EQ(qortest::ReadFile(r.files.file("out")), c.content);
    EXPECT_EQ(r.DataSteps(), c.steps);
    EXPECT_EQ(qorsim::ReadLedger(r.state.path(), "large.end").size(), 1u);
    EXPECT_TRUE(qorsim::ReadViolations(r.state.path()).empty());
  }
}

TEST(ReceiveWithProgress, Failures) {
  {
    Receive r;
    auto res = r.Run(r.files.file("no/dir/out"), "abc");
    EXPECT_EQ(res.exitCode, 1);
    EXPECT_EQ(res.err, "ERROR: Failed to create file " + r.files.file("no/dir/out") + "\n");
    EXPECT_TRUE(qorsim::ReadLedger(r.state.path(), "large.start").empty());
  }
  {
    Receive r;
    qortest::WriteFile(r.files.file("out"), "the user's previous file");
    r.sim.fault("large.data", 2, qorsim::Fault::Transport);
    auto res = r.Run(r.files.file("out"), std::string(57, 'b'));
    EXPECT_EQ(res.exitCode, 1);
    EXPECT_EQ(res.err, "ERROR: Unable to perform the requested operation\n");
    EXPECT_EQ(res.out, Progress({0, 49}));
    // The old file stays as it was, and nothing of the partial one is left beside it.
    EXPECT_EQ(qortest::ReadFile(r.files.file("out")), "the user's previous file");
    EXPECT_EQ(qortest::ListDir(r.files.path()), std::vector<std::string>{"out"});
  }
  {
    Receive r;
    auto res = r.Run("/dev/full", std::string(57, 'c'));
    EXPECT_EQ(res.exitCode, 2);  // the host's failure, not the transfer's
    EXPECT_EQ(res.err, "ERROR: Unable to write to specified file\n");
  }
}

}  // namespace
