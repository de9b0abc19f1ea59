// qorctl hwinventory end to end: the display through the partition on current controllers (passed
// through on older ones), the export to a host file on Linux and ESXi with its waits, and the USB
// text with a failed run whenever the partition road gives up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

// Display tests compare the whole of stdout, so this text, blank line included, must come out
// once, ahead of the inventory, whichever way the inventory is fetched.
const std::string kDisplayWait =
    "Please wait while the Hardware Inventory is being fetched.\nIt may take several minutes to complete this "
    "operation.\n\n";
const std::string kUsbText =
    "ERROR: Unable to perform the requested operation because the USB mass storage is not enumerating from the "
    "host OS.\n       Ensure that the USB mass storage is enabled in host OS and retry the operation. \n";
const std::string kFailedExchange = "ERROR: Resource currently in use by another process. Please retry again later.\n";
const std::string kLine = "qorctl hwinventory export -f Local_hwinv.xml";
// 12 + 50000 + 14 = 50026 bytes, so the copy is checked with more than a token file.
const std::string kInventory = "<Inventory>\n" + std::string(50000, 'i') + "\n</Inventory>\n";

// Runs plain hwinventory against four controller descriptions and checks the text shown, the
// commands sent and whether the partition was touched.
TEST(HwInventory, DisplayGoesThroughThePartitionOnlyOnCurrentControllers) {
  struct Case {
    const char* name;
    std::string gen;  // the ServerGen reply
    int type;
    bool partition;
  };
  // Against the first row, generation 13 alone or type 16 alone is enough to choose the partition.
  // A reply with no number after the equals sign counts as an older controller.
  const Case cases[] = {
      {"12", "ServerGen=12", 15, false},
      {"13", "ServerGen=13", 15, true},
      {"12 type 16", "ServerGen=12", 16, true},
      {"no number", "ServerGen=", 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    h.sim.command("qorctl get corvane.info.ServerGen").output(c.gen);
    h.sim.command("qorctl get corvane.info.type").output("Type=" + std::to_string(c.type));
    // Both inventory commands are scripted in every row with different texts, so taking the wrong
    // road shows up as the wrong text and the wrong command.
    h.sim.command("qorctl hwinventory").output("inventory as text");
    h.sim.command("qorctl hwinventory hwcreate").writeOnPartition("hwinvlocal", "inventory as a file\n");
    auto r = h.Qorctl({"hwinventory"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The passed-through reply is scripted without a newline and must gain one; the partition file
    // already ends in one and must not gain a second.
    EXPECT_EQ(r.out, kDisplayWait + (c.partition ? "inventory as a file\n" : "inventory as text\n"));
    // Generation and type are both asked in every row, even where generation 13 already decides,
    // and then exactly one inventory command follows.
    EXPECT_EQ(h.RunTexts(), (Road{"qorctl get corvane.info.ServerGen", "qorctl get corvane.info.type",
                                  c.partition ? "qorctl hwinventory hwcreate" : "qorctl hwinventory"}));
    EXPECT_EQ(qorsim::ReadLedger(h.dir(), "tavor").empty(), !c.partition);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The parameter is true for an ESXi host and false for Linux; it goes straight to XferHost.
class HwInventoryExport : public ::testing::TestWithParam<bool> {};

TEST_P(HwInventoryExport, FixedLineThenTheCopyAndTheWaitBeforeTheUnmount) {
  e2e::XferHost h(GetParam());
  h.sim.command(kLine).writeOnPartition("L_hw_inventory.xml", kInventory);
  // The run's /tmp is its own: the exported file is copied out beside the script, and the time
  // qorctl slept is kept before another program of the script writes its own.
  auto r = h.Shell("\"$0\" hwinventory export -f /tmp/hw.xml; rc=$?; read s < \"$QORSIM_DIR/vclock-slept-ms\"; "
                   "echo \"$s\" > slept; /usr/bin/cp /tmp/hw.xml got; exit $rc");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string done = "Hardware Inventory exported successfully.\n";
  // Stops the test when the output is shorter than the closing message; otherwise the subtraction
  // below would wrap around and substr would throw.
  ASSERT_GE(r.out.size(), done.size());
  EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two 50 KB texts.
  EXPECT_TRUE(qortest::ReadFile(h.files.file("got")) == kInventory);
  // The command must run before the attach, since the controller fills the partition first and the
  // host copies from it afterwards. Detach, delete and end then undo the steps in reverse.
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()), {"begin", "create", "index", "run " + kLine, "attach"},
                              e2e::CopyRoad(h.esxi()), {"detach", "delete", "end"}}));
  // 1 s after the command, 5 s before the copy; the Linux copy waits 12 s before its unmount.
  const long long slept = h.esxi() ? 6000 : 18000;
  // The leading 0 turns an empty text into 0 instead of making stoll throw, and leaves a real
  // number such as 18000 unchanged.
  const long long qorctlSlept = std::stoll("0" + qortest::ReadFile(h.files.file("slept")));
  EXPECT_GE(qorctlSlept, slept);
  // Allows under one second of other sleeps: Linux passes from 18000 to 18999 ms, ESXi from 6000
  // to 6999 ms.
  EXPECT_LT(qorctlSlept, slept + 1000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, HwInventoryExport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// A partition step that fails is the failed exchange; a file that does not come is the USB text.
TEST(HwInventory, ExportFailuresPrintTheUsbTextAndFail) {
  const std::string note =
      "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by "
      "running \"/etc/init.d/usbarbitrator stop\"\n";
  // Rows are filled by position, so the order of the fields matters. A null reply means the
  // command writes the inventory file instead of answering with text.
  struct Case {
    const char* name;
    bool esxi = false;
    const char* fault = nullptr;
    const char* reply = nullptr;
    bool noDevice = false;
    int exitCode = 1;
    std::string out;
    std::string err = kUsbText;
    Road road;  // "cmd" stands for the export line
  };
  // The full set of partition steps: even when the reply or the copy fails, detach, delete and end
  // must still follow.
  const Road whole = {"begin", "create", "index", "cmd", "attach", "detach", "delete", "end"};
  // Cleanup covers only what succeeded: a failed begin leaves nothing to undo, a failed create
  // needs only end, and a failed attach skips detach. An ERROR reply from the controller is
  // different: it is printed on stdout with an added newline and the run exits 0.
  const Case cases[] = {
      {"arbitrator", true, nullptr, nullptr, false, 1, note, kUsbText, {}},
      // A failed partition step is the failed exchange, said by the dispatcher (exit 3).
      {"begin", false, "tavor.begin", nullptr, false, 3, "", kFailedExchange, {"begin"}},
      {"create", false, "tavor.create", nullptr, false, 3, "", kFailedExchange, {"begin", "create", "end"}},
      {"attach", false, "tavor.attach", nullptr, false, 3, "", kFailedExchange,
       {"begin", "create", "index", "cmd", "attach", "delete", "end"}},
      {"failed revert", false, nullptr, "Tavor failed revert\n", false, 1, "", kUsbText, whole},
      {"three failed copies", false, nullptr, nullptr, true, 1, "", kUsbText, whole},
      {"ERROR reply", false, nullptr, "ERROR: Inventory is being collected.\n", false, 0,
       "ERROR: Inventory is being collected.\n\n", "", whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h(c.esxi);
    auto rule = h.sim.command(kLine);
    if (c.reply != nullptr) {
      rule.output(c.reply);
    } else {
      rule.writeOnPartition("L_hw_inventory.xml", kInventory);
    }
    if (c.esxi) h.sim.value("host", "usbarbitrator", "running");
    if (c.noDevice) h.sim.value("tavor.present", "");
    if (c.fault != nullptr) h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
    // The target exists beforehand, so an export that truncated it before failing would be caught,
    // including in the ERROR reply row that exits 0.
    qortest::WriteFile(h.files.file("hw.xml"), "the user's old file");
    auto r = h.Qorctl({"hwinventory", "export", "-f", "hw.xml"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(qortest::ReadFile(h.files.file("hw.xml")), "the user's old file");  // nothing replaced it
    Road road;
    // Host tool steps are dropped here, so the rows list partition steps only and the number of
    // copy attempts is not compared.
    for (const auto& step : h.Road()) {
      if (step.rfind("host.", 0) != 0) road.push_back(step);
    }
    Road expected;
    for (const auto& step : c.road) expected.push_back(step == "cmd" ? "run " + kLine : step);
    EXPECT_EQ(road, expected);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(HwInventory, ExportFormsRefusedOrPassedThrough) {
  const std::string syntax =
      "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
      "the help text, run\n       \"qorctl help <subcommand>\".\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    const char* sent;
  };
  // The long name is 61 + 4 = 65 characters and is refused before anything is sent. Adding -l to
  // an export, or naming a component, sends the user's words on unchanged.
  const Case cases[] = {
      {{"hwinventory", "export"}, 4, syntax, nullptr},
      {{"hwinventory", "export", "-f", "hw.xml", "extra"}, 4, syntax, nullptr},
      {{"hwinventory", "export", "-f", std::string(61, 'h') + ".xml"}, 4, "ERROR: File path too long.\n", nullptr},
      {{"hwinventory", "export", "-f", "hw.xml", "-l", "//share/hw.xml"}, 0, "",
       "qorctl hwinventory export -f hw.xml -l //share/hw.xml"},
      {{"hwinventory", "nic.slot.1"}, 0, "", "qorctl hwinventory nic.slot.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::XferHost h;
    if (c.sent != nullptr) h.sim.command(c.sent).output("done");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.sent != nullptr ? Road{c.sent} : Road{});
    // Holds for the passed-through rows too: none of these forms may take a partition step.
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

}  // namespace
