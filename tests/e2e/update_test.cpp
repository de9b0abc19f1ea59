// qorctl update end to end: the image through the firmware-update partition (session 1: begin,
// create, index, attach, copy, detach, end; the update command; session 2: begin, index, delete, end),
// the late answer that still means a job, a failure at each partition step undone, the refused
// command that keeps its partition, and the forms the controller handles itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kApplying =
    "Applying Update.... Depending on the file size this operation might take several minutes, do not interrupt the "
    "process.\n";
const std::string kUsbError =
    "ERROR: Error in Update Operation\n\t For this feature to function USB ports must be enabled\n\tSince the File "
    "size of Update files is large,\n\tFallBack Method is not supported\n\tRefer to the qorctl help update.\n";
const std::string kSyntaxB =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";

std::string Image(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) % 251);
  return s;
}

const Road kSession1 = {"begin", "create", "index", "attach"};
const Road kSession2 = {"begin", "index", "delete", "end"};

struct Update : ::testing::TestWithParam<bool> {};

TEST_P(Update, ImageGoesThroughThePartitionThenTheCommandAndTheSecondSessionDeletesIt) {
  e2e::XferHost h(GetParam());
  h.KeepDeletedImages();
  if (h.esxi()) h.Volumes();
  const std::string image = Image(40000);
  mkdir(h.files.file("fw").c_str(), 0755);
  qortest::WriteFile(h.files.file("fw/BIOS.EXE"), image);
  h.sim.command("qorctl update -f BIOS.EXE --reboot").output("Update job JID_7 created.\n");
  auto r = h.Qorctl({"update", "-f", h.files.file("fw/BIOS.EXE"), "--reboot"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.substr(0, 10), "Copying..\n");
  const std::string tail = "Transfering...\n" + kApplying + "Update job JID_7 created.\n\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  const Road copy = h.esxi() ? Road{"host.lsusb"} : e2e::CopyRoad(false);
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()), kSession1, copy,
                              {"detach", "end", "run qorctl update -f BIOS.EXE --reboot"}, kSession2}));
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "4006" "534543555044" "40");
  EXPECT_TRUE(h.PartitionFile(3, "BIOS.EXE", true) == image);
  // 5 s before the copy, 15 s after the detach, 5 s after the end, 1 s after the command.
  EXPECT_GE(h.SleptMs(), 26000);
  EXPECT_LT(h.SleptMs(), 27000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, Update, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

TEST(Update, ALateAnswerStillMeansTheJobAndThePartitionIsDeleted) {
  const struct {
    qorsim::Fault::Kind fault;
    bool reboot;
    std::string text;
  } cases[] = {
      {qorsim::Fault::Timeout, true, "QOR1172: Firmware update job for firmimg.k9 is initiated.\n"},
      {qorsim::Fault::Busy, false, "QOR987: Firmware update job for firmimg.k9 is initiated.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reboot);
    e2e::XferHost h;
    h.KeepDeletedImages();
    qortest::WriteFile(h.files.file("firmimg.k9"), "k9 image");
    const std::string line = std::string("qorctl update -f firmimg.k9") + (c.reboot ? " --reboot" : "");
    h.sim.command(line).output("late");
    h.sim.fault("cmd.poll", qorsim::When::From(1), c.fault);
    std::vector<std::string> args = {"update", "-f", "firmimg.k9"};
    if (c.reboot) args.push_back("--reboot");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const size_t at = r.out.find(kApplying);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + kApplying.size(), c.text.size()), c.text);
    EXPECT_EQ(r.out.find("late"), std::string::npos);
    EXPECT_EQ(h.PartitionFile(3, "firmimg.k9", true), "k9 image");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// A step that fails leaves nothing on the controller: what was done is undone and the run fails;
// a failed exchange before the copy is said with the failed-exchange text (exit 3).
TEST(Update, AFailedPartitionStepIsUndoneAndFails) {
  const std::string failedExchange =
      "ERROR: Resource currently in use by another process. Please retry again later.\n";
  const struct {
    const char* exchange;
    Road road;
    std::string out;
    std::string err;
    int exitCode;
  } cases[] = {
      {"tavor.begin", {"begin"}, "", failedExchange, 3},
      {"tavor.create", {"begin", "create", "end"}, "", failedExchange, 3},
      {"tavor.attach", {"begin", "create", "index", "attach", "index", "delete", "end"}, "", failedExchange, 3},
      {"tavor.detach",
       Concat({kSession1, e2e::CopyRoad(false), {"detach", "index", "detach", "index", "delete", "end"}}),
       "Transfering...\nPlease wait while qorctl transfers the file. It may take a few minutes to complete this "
       "operation.\n",
       kUsbError, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exchange);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("fw.exe"), "image");
    h.sim.fault(c.exchange, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"update", "-f", "fw.exe"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_EQ(r.out.substr(r.out.size() - c.out.size()), c.out);
    }
    EXPECT_EQ(h.Road(), c.road);
    EXPECT_EQ(h.RunTexts(), Road{});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The controller may still be working on the image, so a refused command keeps the partition.
TEST(Update, ARefusedCommandKeepsThePartition) {
  e2e::XferHost h;
  qortest::WriteFile(h.files.file("fw.exe"), "image");
  h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
  auto r = h.Qorctl({"update", "-f", "fw.exe"});
  EXPECT_EQ(r.exitCode, 255) << r.err;
  EXPECT_EQ(r.err, "ERROR: Failed to perform the requested operation\n");
  EXPECT_EQ(h.Road(), Concat({kSession1, e2e::CopyRoad(false), {"detach", "end"}}));
  auto violations = qorsim::ReadViolations(h.dir());
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_NE(violations[0].find("partition 3 never deleted"), std::string::npos) << violations[0];
}

TEST(Update, FormsRefusedOrPassedThrough) {
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
    Road texts;
  } cases[] = {
      {{"update", "-f", "image.bin"}, 4,
       "ERROR: Invalid File Type, please check command help for supported filetypes.\n\n", {}},
      {{"update", "-f", "image"}, 4,
       "ERROR: Invalid File Type, please check command help for supported filetypes.\n\n", {}},
      {{"update", "-f", "missing.exe"}, 7, "ERROR: Unable to open specified file for reading.\n", {}},
      {{"update", "--reboot"}, 4, kSyntaxB, {}},
      {{"update", "-f", "x.exe", "-t"}, 4, kSyntaxB, {}},  // "-t" as the last word is no repository form
      {{"update", "-t", "repo", "-e", "server"}, 0, "", {"qorctl update -t repo -e server"}},
      {{"update", "viewreport"}, 0, "", {"qorctl update viewreport"}},
      {{"update", "-f", "x.exe", "-l", "//share/x.exe"}, 0, "", {"qorctl update -f x.exe -l //share/x.exe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::XferHost h;
    h.sim.commandGlob("qorctl update *").output("passed");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
    EXPECT_EQ(qorsim::ReadLedger(h.dir(), "tavor").size(), 0u);
  }
}

// An empty image is copied whole (its single empty read shows 100 %); a host path that does not fit
// the progress copy's 100-byte buffer is copied without progress lines, in place of the host's cp,
// from the file its check opened (no cp is given the name).
TEST(Update, EmptyImageAndLongHostPath) {
  {
    e2e::XferHost h;
    h.KeepDeletedImages();
    qortest::WriteFile(h.files.file("empty.pm"), "");
    h.sim.command("qorctl update -f empty.pm").output("");
    auto r = h.Qorctl({"update", "-f", "empty.pm"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 10 + 2 * kClear.size() + 15), "Copying..\n" + kClear + "Progress = 100%" + kClear);
    EXPECT_EQ(h.PartitionFile(3, "empty.pm", true), "");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    e2e::XferHost h;
    h.KeepDeletedImages();
    const std::string dir = h.files.file(std::string(100, 'd'));
    mkdir(dir.c_str(), 0755);
    qortest::WriteFile(dir + "/fw.jed", "jed image");
    h.sim.command("qorctl update -f fw.jed").output("");
    auto r = h.Qorctl({"update", "-f", dir + "/fw.jed"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Progress"), std::string::npos);
    EXPECT_EQ(h.PartitionFile(3, "fw.jed", true), "jed image");
    for (const auto& call : h.ToolCalls()) EXPECT_NE(call.rfind("cp ", 0), 0u) << call;
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

}  // namespace

namespace {

// On ESXi with the USB arbitrator running the note ends the upload before any partition step.
TEST(UpdateEsxi, RunningUsbArbitratorStopsTheUpload) {
  e2e::XferHost h(true);
  h.Volumes();
  h.sim.value("host", "usbarbitrator", "running");
  qortest::WriteFile(h.files.file("fw.exe"), "image");
  auto r = h.Qorctl({"update", "-f", "fw.exe"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out,
            "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by "
            "running \"/etc/init.d/usbarbitrator stop\"\n");
  EXPECT_EQ(h.Road(), e2e::ArbitratorCheckRoad(true));
}

}  // namespace

namespace {

// A signal that arrives while the image is copied does not leave a session or partition behind.
TEST(Update, SignalDuringTheCopyLeavesNothingOpen) {
  e2e::XferHost h;
  h.KeepDeletedImages();
  qortest::WriteFile(h.files.file("fw.exe"), "image");
  qortest::WriteFile(h.state.file("mount-signal"), "TERM");
  h.sim.command("qorctl update -f fw.exe").output("Job created.\n");
  auto r = h.Qorctl({"update", "-f", "fw.exe"});
  EXPECT_EQ(r.termSignal, 0);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(h.PartitionFile(3, "fw.exe", true), "image");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

}  // namespace
