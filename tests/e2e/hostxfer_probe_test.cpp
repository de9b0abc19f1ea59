// The partition transfer functions other handlers build on, driven by a probe at the fixed host
// paths (Linux branch): a transfer with only a command, one on the firmware-update partition, and
// the view/export copy.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

// After "transfer" come the partition type, the command, then partition name and host path of the
// file to send, and the same pair for the file to fetch; "-" leaves an entry out. The probe
// reports its result on stderr, which keeps stdout free for what the transfer itself prints.
qortest::NsRunResult Probe(const e2e::XferHost& h, std::vector<std::string> args) {
  return h.Run(qortest::BuildPath("bin/probes/xfer_probe"), std::move(args));
}

TEST(XferProbe, OnlyACommandBeginsCreatesRunsDeletesAndEnds) {
  e2e::XferHost h;
  h.sim.command("qorctl jobqueue delete -i JID_CLEARALL").output("Deleted.");
  auto r = Probe(h, {"transfer", "2", "qorctl jobqueue delete -i JID_CLEARALL", "-", "-", "-", "-"});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  // With no file to move in either direction the partition is never attached, so no host tool runs
  // between "create" and "delete".
  EXPECT_EQ(h.Road(), (std::vector<std::string>{"begin", "create", "index", "run qorctl jobqueue delete -i JID_CLEARALL",
                                                "delete", "end"}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(XferProbe, CommandReplyWithErrorOrFailureEndsTheSessionWithoutCopying) {
  e2e::XferHost h;
  qortest::WriteFile(h.files.file("in.bin"), "payload");
  h.sim.command("qorctl update -f payload").output("ERROR: SUP024 : Invalid file.").exitStatus(2);
  // A file to fetch is named here, so a successful command would be followed by an attach. The
  // error reply stops that, but the partition is still deleted and the session ended.
  auto r = Probe(h, {"transfer", "1", "qorctl update -f payload", "-", "-", "out", h.files.file("out.bin")});
  EXPECT_EQ(r.out, "ERROR: SUP024 : Invalid file.\n");
  EXPECT_NE(r.err.find("result=1\n"), std::string::npos) << r.err;
  EXPECT_EQ(h.Road(), (std::vector<std::string>{"begin", "create", "index", "run qorctl update -f payload", "delete",
                                                "end"}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// Any type other than 2 is the firmware-update partition: its own create, its own label on the host.
TEST(XferProbe, FirmwareUpdatePartitionRoundTrip) {
  e2e::XferHost h;
  const std::string image(70000, 'k');
  qortest::WriteFile(h.files.file("fw.k9"), image);
  h.sim.command("qorctl update -f firmimg.k9")
      .readFromPartition("firmimg.k9")
      .writeOnPartition("update.log", "verified\n");
  auto r = Probe(h, {"transfer", "1", "qorctl update -f firmimg.k9", "firmimg.k9", h.files.file("fw.k9"), "update.log",
                     h.files.file("update.log")});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition.firmimg.k9", &got));
  // Compared as a bool so that a mismatch does not print 70000 characters twice.
  EXPECT_TRUE(got == image);
  EXPECT_EQ(qortest::ReadFile(h.files.file("update.log")), "verified\n");
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  ASSERT_EQ(create[0].request.size(), 12u);
  // The first three bytes of the request are skipped and the other nine compared as hex. The
  // swinventory test in hostxfer_test.cpp checks the same nine bytes for its own partition.
  EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "4006" "534543555044" "40");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(XferProbe, ViewExportCopiesPrintsOrOnlyMounts) {
  struct Case {
    const char* mode;
    std::string out;
    std::string hostFile;
  };
  // Mode 1 copies the file to the host path and prints nothing, 0 prints it and leaves the host
  // path alone, and 7 does neither. In all three the probe still reports the device and result 0.
  const Case cases[] = {{"1", "", "L_hw_inventory\n"}, {"0", "L_hw_inventory\n", "<none>"}, {"7", "", "<none>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    e2e::XferHost h;
    h.sim.command("qorctl hwinventory export").writeOnPartition("L_hw_inventory.xml", "L_hw_inventory\n");
    const std::string host = h.files.file("inv.xml");
    auto r = Probe(h, {"viewexport", "qorctl hwinventory export", "L_hw_inventory.xml", host, c.mode});
    EXPECT_NE(r.err.find("device=/dev/sdq\nresult=0\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, c.out);
    std::string got = qortest::ReadFile(host);
    EXPECT_EQ(got.empty() ? "<none>" : got, c.hostFile);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The export file's copy: the progress copy, cp when the host path does not fit its buffers, and a
// busy unmount retried lazily with the copy still counted as done.
TEST(XferProbe, XmlConfigCopyProgressCopyCpFallbackAndLazyUnmount) {
  // Return, 77 blanks, return: this wipes the progress line and leaves the cursor at its start.
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  const std::string progress = clear + "Progress = 100%" + clear;
  struct Case {
    const char* name;
    bool longPath, busy;
    std::string out;
    std::vector<std::string> tools;
  };
  // The cp case expects no progress output, since only the built-in copy draws it. In the busy
  // case a plain umount is followed by umount -lf, and the expected output and result are the same
  // as for the undisturbed copy.
  const Case cases[] = {
      {"progress", false, false, progress + progress,
       {"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount", "umount /tmp/usbmount"}},
      // cp writes the new file by the name of its descriptor; it takes the host file's place once complete
      {"cp", true, false, "", {"mount /dev/sdq /tmp/usbmount", "cp /tmp/usbmount/_xmlconfig <new file>",
                               "umount /tmp/usbmount", "umount /tmp/usbmount"}},
      {"busy", false, true, progress + progress,
       {"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount", "umount -lf /tmp/usbmount", "umount /tmp/usbmount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    const std::string config = "<SystemConfiguration>" + std::string(100, 'c') + "</SystemConfiguration>\n";
    h.sim.command("qorctl get copytotavor").writeOnPartition("_xmlconfig", config);
    if (c.busy) qortest::WriteFile(h.state.file("umount-busy"), "");
    // The long name has 104 characters (100 and ".xml"), which is what pushes the host path past
    // the progress copy's buffers.
    const std::string host = h.files.file(c.longPath ? std::string(100, 'x') + ".xml" : "c.xml");
    auto r = Probe(h, {"xmlcopy", "qorctl get copytotavor", host});
    EXPECT_NE(r.err.find("device=/dev/sdq\nresult=0\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(qortest::ReadFile(host) == config);
    std::vector<std::string> tools;
    const std::string name = host.substr(host.rfind('/') + 1);
    // The process id and descriptor number in cp's target change from run to run, so both are
    // replaced before the calls are compared.
    const std::regex unnamed("/proc/[0-9]+/fd/[0-9]+");
    for (const auto& t : h.ToolCalls()) tools.push_back(std::regex_replace(t, unnamed, "<new file>"));
    // The directory holds the finished file and nothing else, so a temporary file left beside it
    // would fail here.
    EXPECT_EQ(qortest::ListDir(h.files.path()), std::vector<std::string>{name});
    EXPECT_EQ(tools, c.tools);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The export over IPMI only: the job poll shows "Progress = N%", then the file comes as type 14.
TEST(XferProbe, ExportOverIpmiOnly) {
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  e2e::XferHost h;
  const std::string path = h.files.file("c.xml");
  const std::string config = "<SystemConfiguration/>\n";
  h.sim.command("qorctl get -t xml -f \"" + path + "\"").output("JID_9\n").giveFile(14, config);
  // The first poll gets 30 and the next one 100. The two status runs in the road below show that
  // polling stops at 100.
  h.sim.command("qorctl get xmlstatus JID_9 -v").when(qorsim::When::Nth(1)).output("30");
  h.sim.command("qorctl get xmlstatus JID_9 -v").output("100");
  auto r = Probe(h, {"kcsptexport", path, "get", "-t", "xml", "-f", path});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  const std::string head = "JID_9\n\n" + clear + "Progress = 30%" + clear + "Progress = 100%" +
                           "Please wait while the file is being fetched. It may take several minutes \nto complete "
                           "this operation.\n\n";
  // Only the start of the output is pinned exactly; the success message is looked for separately,
  // so text between the two may vary. No partition step is in the road, because the file comes
  // over IPMI.
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_NE(r.out.find("XML configuration file exported successfully.\n"), std::string::npos);
  EXPECT_EQ(qortest::ReadFile(path), config);
  EXPECT_EQ(h.Road(), (std::vector<std::string>{"run qorctl get -t xml -f \"" + path + "\"",
                                                "run qorctl get xmlstatus JID_9 -v", "run qorctl get xmlstatus JID_9 -v"}));
}

TEST(XferProbe, KmsConnectivityTestMessagesAndAlwaysZero) {
  const std::string progress = "Test connectivity is in progress. Please wait...";
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  {
    e2e::XferHost h;
    h.sim.command("qorctl testkmsconnectivity -p 2").output("KMS reachable.");
    auto r = Probe(h, {"kmstest", "testkmsconnectivity", "-p", "2"});
    EXPECT_EQ(r.out, progress + clear + "KMS reachable.\n");
    // stderr is compared whole: on success it carries the probe's result line and no message.
    EXPECT_EQ(r.err, "result=0\n");
  }
  {
    e2e::XferHost h;
    // Without -p the syntax error comes before the progress text, so stdout stays empty, and no
    // command is sent.
    auto r = Probe(h, {"kmstest", "testkmsconnectivity"});
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("ERROR: QOR917 : The syntax of the specified command is not correct."), std::string::npos);
    EXPECT_NE(r.err.find("result=0\n"), std::string::npos);
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "run.local").empty());
  }
  {
    e2e::XferHost h;
    // Each open from the first on is refused. The progress text is then left standing without the
    // clearing sequence, unlike in the success case.
    h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    auto r = Probe(h, {"kmstest", "testkmsconnectivity", "-p", "2"});
    EXPECT_EQ(r.out, progress);
    EXPECT_EQ(r.err, "ERROR: Failed to perform the requested operation\nresult=0\n");
  }
  {
    // A line of 32768 characters parses (-p 2) but does not fit the command buffer: refused whole.
    e2e::XferHost h;
    const std::string prefix = "qorctl testkmsconnectivity -p ";
    // The prefix has 30 characters, so the profile is 32737 zeros and a "2", which makes a line of
    // exactly 32768. The leading zeros keep its numeric value at 2, so the argument check passes
    // and the length alone causes the refusal. By then the progress text has been shown, hence the
    // expected clearing sequence.
    const std::string profile = std::string(32768 - prefix.size() - 1, '0') + "2";
    auto r = Probe(h, {"kmstest", "testkmsconnectivity", "-p", profile});
    EXPECT_EQ(r.out, progress + clear);
    EXPECT_NE(r.err.find("ERROR: QOR917 : The syntax of the specified command is not correct."), std::string::npos);
    EXPECT_NE(r.err.find("result=0\n"), std::string::npos);
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "run.local").empty());
  }
}

}  // namespace
