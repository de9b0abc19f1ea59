// The firmware image push to the chassis controller and the proxy partition copies, driven by a
// probe at the fixed host paths (no command row leads to them): the update partition presented at
// /dev/sdq, the announcements as run.proxy records of the stand-in chassis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "scenario_writer.h"
#include "sim_ledger.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";

// The probe in the host's setting (on ESXi: its uname and tools).
qortest::NsRunResult Probe(const e2e::XferHost& h, std::vector<std::string> args) {
  std::string script = "exec '" + qortest::BuildPath("bin/probes/proxypush_probe") + "'";
  for (const auto& a : args) script += " '" + a + "'";
  return h.Shell(script);
}

std::string Image(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string Announcement(int packet, int length, int offset) {
  return "qorctl fwupdate --sid S1 --putfilename QORFWIMAGE --pktID " + std::to_string(packet) + " --length " +
         std::to_string(length) + " --offset " + std::to_string(offset) + " --importtavor";
}

Texts Announcements(const e2e::XferHost& h) {
  Texts lines;
  for (const auto& r : qorsim::ReadLedger(h.dir(), "run.proxy"))
    if (r.args.find("--importtavor") != std::string::npos) lines.push_back(r.args);
  return lines;
}

std::string Progress(std::initializer_list<int> percents) {
  std::string text = kClear + "\nTransfering...\n";
  for (int p : percents) text += kClear + "Progress = " + std::to_string(p) + "%";
  return text + kClear;
}

TEST(ProxyImagePush, BlocksAreCopiedAndAnnounced) {
  const struct {
    size_t size;
    Texts announcements;
    std::string out;
  } cases[] = {
      // An empty image still announces a first block; its progress shows 100.
      {0, {Announcement(1, 130048, 1), Announcement(3, 0, 2)}, Progress({100})},
      {1, {Announcement(1, 130048, 1), Announcement(3, 1, 2)}, Progress({100})},
      {130048, {Announcement(1, 130048, 1), Announcement(3, 130048, 2)}, Progress({100})},
      {260096, {Announcement(1, 130048, 1), Announcement(3, 130048, 2)}, Progress({50})},
      {300000,
       {Announcement(1, 130048, 1), Announcement(2, 130048, 2), Announcement(3, 39904, 3)},
       Progress({43, 86})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    e2e::XferHost h;
    h.KeepDeletedImages();
    const std::string image = Image(c.size);
    qortest::WriteFile(h.files.file("fw.k9"), image);
    auto r = Probe(h, {"push", h.files.file("fw.k9"), "firmimg.k9"});
    EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
    EXPECT_EQ(Announcements(h), c.announcements);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(h.PartitionFile(3, "firmimg.k9", true) == image);
    // The announcements run while the partition is attached; detach, delete and end follow them.
    EXPECT_EQ(h.Road(), (Texts{"begin", "create", "index", "attach", "host.mount /dev/sdq /tmp/usbmount", "detach",
                               "delete", "end"}));
    // The image was flushed before the announcements; the unmount comes after the partition went
    // away, so the stand-in's copy-back at unmount finds no device.
    EXPECT_EQ(h.ToolCalls(), (Texts{"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount",
                                    "copy-back failed: /tmp/usbmount/firmimg.k9", "umount /tmp/usbmount"}));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

TEST(ProxyImagePush, OnEsxiTheLastLengthIsZeroAndAFailedCopySendsNothing) {
  e2e::XferHost h(true);
  qortest::WriteFile(h.files.file("fw.k9"), Image(300000));
  auto r = Probe(h, {"sized", h.files.file("fw.k9")});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  EXPECT_EQ(Announcements(h),
            (Texts{Announcement(1, 130048, 1), Announcement(2, 130048, 2), Announcement(3, 0, 3)}));
  EXPECT_EQ(r.out, Progress({43, 86}));

  // The whole push: the image goes onto the partition's volume with the host's tools, then the
  // announcements; the partition holds the image.
  e2e::XferHost v(true);
  v.KeepDeletedImages();
  v.Volumes();
  const std::string image = Image(300000);
  qortest::WriteFile(v.files.file("fw.k9"), image);
  r = Probe(v, {"push", v.files.file("fw.k9"), "firmimg.k9"});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  EXPECT_EQ(Announcements(v),
            (Texts{Announcement(1, 130048, 1), Announcement(2, 130048, 2), Announcement(3, 0, 3)}));
  EXPECT_TRUE(v.PartitionFile(3, "firmimg.k9", true) == image);
  EXPECT_EQ(qorsim::ReadViolations(v.dir()), Texts{});

  // A host without the volume: the copy fails, nothing is announced.
  e2e::XferHost g(true);
  qortest::WriteFile(g.files.file("fw.k9"), Image(10));
  r = Probe(g, {"push", g.files.file("fw.k9"), "firmimg.k9"});
  EXPECT_NE(r.err.find("result=1\n"), std::string::npos) << r.err;
  EXPECT_EQ(Announcements(g), Texts{});

  // A missing image: 1, nothing sent.
  e2e::XferHost m;
  r = Probe(m, {"sized", m.files.file("none.k9")});
  EXPECT_NE(r.err.find("result=1\n"), std::string::npos) << r.err;
  EXPECT_EQ(Announcements(m), Texts{});
}

TEST(ProxyImagePush, CloseUndoesTheOpenOnce) {
  e2e::XferHost h;
  auto r = Probe(h, {"close"});
  EXPECT_EQ(r.err, "flags=000\nflags=222\nresult=0\n");
  EXPECT_EQ(h.Road(), (Texts{"begin", "create", "index", "attach", "detach", "delete", "end"}));
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_NE(qorsim::ToHex(create[0].request).find("534543555044" "40"), std::string::npos);  // "SECUPD", size 64
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

TEST(ProxyPartitionCopy, ExportFileToTheHostIntoMemoryOrMountOnly) {
  const struct {
    const char* mode;
    std::string out;
    std::string hostFile;
    const char* result;
  } cases[] = {{"0", "", "exported\n", "result=0\n"}, {"1", "exported\n", "", "result=0\n"},
               {"5", "", "", "result=0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    e2e::XferHost h;
    h.sim.command("qorctl proxy export").writeOnPartition("proxyexportfile", "exported\n");
    const std::string host = h.files.file("out.txt");
    auto r = Probe(h, {"download", "qorctl proxy export", host, c.mode});
    EXPECT_NE(r.err.find(c.result), std::string::npos) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(qortest::ReadFile(host), c.hostFile);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
  e2e::XferHost h;  // nothing to read: 1
  h.sim.command("qorctl proxy export").writeOnPartition("proxyexportfile", "");
  auto r = Probe(h, {"download", "qorctl proxy export", h.files.file("out.txt"), "1"});
  EXPECT_NE(r.err.find("result=1\n"), std::string::npos) << r.err;
}

// The partition road of the configuration export for the chassis controller (no row leads to
// it): the copy command goes through the relay, and the copy is the Linux one on every host.
TEST(ProxyPartitionCopy, ConfigurationExportThroughTheRelayCopiesTheLinuxWay) {
  const std::string config = "<SystemConfiguration/>\n";
  const struct {
    const char* name;
    bool esxi;
    const char* reply;
    const char* result;
    std::string hostFile;
  } cases[] = {{"linux", false, nullptr, "result=0\n", config},
               {"error reply", false, "ERROR: no file", "result=1\n", ""},
               {"esxi", true, nullptr, "result=1\n", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h(c.esxi);
    if (c.reply != nullptr) h.sim.command("qorctl get copytotavor").channel(qorsim::Channel::Proxy).output(c.reply);
    h.sim.command("qorctl get copytotavor").channel(qorsim::Channel::Proxy).writeOnPartition("_xmlconfig", config);
    const std::string host = h.files.file("c.xml");
    std::string script = "exec '" + qortest::BuildPath("bin/probes/proxyconfig_probe") + "' xmltavor '" + host + "'";
    auto r = h.Shell(script);
    EXPECT_NE(r.err.find(c.result), std::string::npos) << r.err;
    EXPECT_EQ(qortest::ReadFile(host), c.hostFile);
    Texts relayed;
    for (const auto& rec : qorsim::ReadLedger(h.dir(), "run.proxy")) relayed.push_back(rec.args);
    EXPECT_EQ(relayed, Texts{"qorctl get copytotavor"});
    for (const auto& step : h.Road()) EXPECT_EQ(step.find("esxcli"), std::string::npos) << step;
    if (c.hostFile.empty()) continue;
    EXPECT_NE(r.out.find("XML configuration file exported successfully.\n"), std::string::npos) << r.out;
    EXPECT_EQ(h.Road(), (Texts{"begin", "create", "index", "attach", "host.mount /dev/sdq /tmp/usbmount", "detach",
                               "delete", "end"}));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

}  // namespace
