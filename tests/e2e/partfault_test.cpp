// Every local road through the partition service against a fault at each of its steps: a step that
// fails before the transfer is the failed exchange (exit 3), or the road's fall-back in pass-through
// chunks where it has one; a detach, delete or end that fails after a good transfer keeps the
// transfer's outcome and says on stderr what stays on the controller. And the refused mount point,
// whose reason follows the road's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

const std::string kFailedExchange = "ERROR: Resource currently in use by another process. Please retry again later.\n";
const std::string kPartitionLeft = "Warning: The partition could not be removed from the controller.\n";
const std::string kSessionLeft = "Warning: The partition session could not be ended on the controller.\n";
const std::string kHwinvUsbText =
    "ERROR: Unable to perform the requested operation because the USB mass storage is not enumerating from the host "
    "OS.\n       Ensure that the USB mass storage is enabled in host OS and retry the operation. \n";
const std::string kData = "<Report>" + std::string(40000, 'r') + "</Report>\n";
const std::string kConfig = "<SystemConfiguration>" + std::string(5000, 'c') + "</SystemConfiguration>\n";

using Setup = std::function<void(e2e::XferHost&)>;

struct Outcome {
  int exitCode;
  std::string err;
  bool done;  // the road's success text is in its output
};

struct PartRoad {
  const char* name;
  std::vector<std::string> args;
  Setup controller;      // the answers of a good run
  std::string done;      // a success text of standard output
  bool fallBack = false; // a partition that cannot be had moves the file in pass-through chunks
  std::string fallBackDone = "";               // its success text when it differs
  std::map<std::string, Outcome> own = {};      // faults whose outcome is the road's own
  bool esxi = true;                              // the road has an ESXi copy (the KVX files have none)
};

// The export roads' host files and what a good transfer writes there.
const std::map<std::string, std::pair<std::string, std::string>> kExportFiles = {
    {"techsupreport export", {"t.zip", kData}},
    {"caretrace exportlastcollection", {"c.tgz", kData}},
    {"caretrace collect", {"c.tgz", kData}},
    {"qvlog export --complete", {"q.gz", kData}},
    {"qvlog export", {"q.log", kData}},
    {"get -t xml", {"c.xml", kConfig}},
    {"get -t json", {"c.json", kConfig}},
    {"hwinventory export", {"hw.xml", kData}},
    {"diagnostics export", {"d.txt", kData}},
    {"inlettemphistory export", {"inlet.xml", kData}},
    {"serialcapture export", {"sol.txt", kData}},
    {"sslcertdownload -t 11", {"kvx.crt", "KVX\n"}},
    {"sslcsrgen -t 38", {"x.csr", "KVX CSR\n"}},
};

// The job of the configuration export, its status, and both ways of its file.
Setup ConfigExport(const std::string& type, const std::string& file) {
  return [=](e2e::XferHost& h) {
    h.sim.command("qorctl get -t " + type + " -f \"" + file + "\"").output("JID_123\n").giveFile(14, kConfig);
    h.sim.command("qorctl get xmlstatus JID_123 -v").output("100");
    h.sim.command("qorctl get copytotavor").writeOnPartition("_xmlconfig", kConfig);
    h.sim.command("qorctl get removefile").output("");
  };
}

// A report the controller writes on the partition after the user's line.
Setup Report(const char* userLine, const std::string& fillLine, const char* file, bool probe = false) {
  return [=](e2e::XferHost& h) {
    if (userLine != nullptr) h.sim.command(userLine).output("");
    if (probe) h.Generation(14, 1);
    h.sim.command(fillLine).writeOnPartition(file, kData);
  };
}

Setup Job(const std::string& start, const std::string& fillLine, const char* file) {
  return [=](e2e::XferHost& h) {
    h.sim.command(start).output("JID_7\n");
    h.sim.command("qorctl get xmlstatus JID_7 -v").output("100\n");
    h.sim.command(fillLine).writeOnPartition(file, kData);
  };
}

// Whether an export road's host file holds what the controller gave (done) or is not there at all.
void ExpectHostFile(e2e::XferHost& h, const PartRoad& road, bool done) {
  const auto f = kExportFiles.find(road.name);
  if (f == kExportFiles.end()) return;
  const auto& [file, bytes] = f->second;
  const std::vector<std::string> listed = qortest::ListDir(h.files.path());
  const bool there = std::find(listed.begin(), listed.end(), file) != listed.end();
  EXPECT_EQ(there, done) << file << " in " << testing::PrintToString(listed);
  if (done && there) {
    EXPECT_TRUE(qortest::ReadFile(h.files.file(file)) == bytes) << file;
  }
}

std::vector<PartRoad> Roads() {
  const Outcome detachedNot = {1, "ERROR: Error in Update Operation\n\t For this feature to function USB ports must be "
                                  "enabled\n\tSince the File size of Update files is large,\n\tFallBack Method is not "
                                  "supported\n\tRefer to the qorctl help update.\n", false};
  const Outcome bioscertNot = {1, "ERROR: Error in Update Operation\n\t For this feature to function USB ports must "
                                  "be enabled\n", false};
  // The first session of a two-stage export ends before the controller fills the partition.
  const Outcome firstEnd = {3, kSessionLeft + kFailedExchange, false};
  return {
      {"update", {"update", "-f", "firmimg.k9"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("firmimg.k9"), "k9 image");
         h.sim.command("qorctl update -f firmimg.k9").output("Update job JID_7 created.");
       },
       "Update job JID_7 created.\n", false, "", {{"detach", detachedNot}}},
      {"bioscert import", {"bioscert", "import", "-t", "3", "-f", "db.cer"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("db.cer"), "cert");
         h.sim.command("qorctl bioscert import -t 3 -f bioscertimportfile")
             .readFromPartition("bioscertimportfile")
             .output("Certificate imported.");
       },
       "Certificate imported.\n", false, "",
       {{"detach", bioscertNot}, {"end", {1, bioscertNot.err + kSessionLeft, false}}}},
      {"sslcertchallenge", {"sslcertchallenge", "-f", "c.json", "-t", "3"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("c.json"), "{}");
         h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3")
             .readFromPartition("challenge.json")
             .writeOnPartition("response.json", "{\"signed\": \"q\"}\n");
       },
       "{\"signed\": \"q\"}\n", false, "",
       // The upload's detach comes before the command: the controller reads only a released partition.
       {{"detach", {3, kPartitionLeft + kFailedExchange, false}}}},
      {"techsupreport export", {"techsupreport", "export", "-f", "t.zip"},
       Report("qorctl techsupreport export -f t.zip", "qorctl TechSupReport export -f t.zip -v", "qor_local_tsr", true),
       "Tech Support Report exported successfully.\n", false, "", {{"end", firstEnd}}},
      {"caretrace exportlastcollection", {"caretrace", "exportlastcollection", "-f", "c.tgz"},
       Report("qorctl caretrace exportlastcollection -f c.tgz", "qorctl caretrace exportlastcollection -f c.tgz -v",
              "qor_local_tsr"),
       "CareTrace exported successfully.\n", false, "", {{"end", firstEnd}}},
      {"caretrace collect", {"caretrace", "collect", "-f", "c.tgz", "-t", "sys"},
       Job("qorctl caretrace collect -f c.tgz -t sys", "qorctl caretrace exportlastcollection -f c.tgz -v",
           "qor_local_tsr"),
       "CareTrace exported successfully.\n", false, "", {{"end", firstEnd}}},
      {"qordump", {"qordump", "-g", "dlog"}, Report(nullptr, "qorctl qordump -g dlog", "dumplog_qordump.zip"),
       "Qordump logs exported successfully.\n", false, "", {{"end", firstEnd}}},
      {"qvlog export --complete", {"qvlog", "export", "-f", "q.gz", "--complete"},
       Report(nullptr, "qorctl qvlog export -f q.gz --complete", "remoteviewqvlog"), "QVLog exported successfully\n",
       false, "", {{"end", firstEnd}}},
      {"qvlog export", {"qvlog", "export", "-f", "q.log"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl qvlog export -f q.log").writeOnPartition("remoteviewqvlog", kData);
         h.sim.command("qorctl qvlog export -f q.log -v").output("").giveFile(8, kData);
       },
       "QVLog exported successfully\n", true},
      {"qvlog view", {"qvlog", "view", "-n", "5"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl qvlog view -n 5").writeOnPartition("remoteviewqvlog", "partition log\n");
         h.sim.command("qorctl qvlog view -n 5 -v").output("").giveFile(8, "fallback log\n");
       },
       "partition log\n", true, "fallback log\n"},
      {"get -t xml", {"get", "-t", "xml", "-f", "c.xml"}, ConfigExport("xml", "c.xml"),
       "XML configuration file exported successfully.\n", true},
      {"get -t json", {"get", "-t", "json", "-f", "c.json"}, ConfigExport("json", "c.json"),
       "JSON configuration file exported successfully.\n", true},
      {"set -t xml", {"set", "-f", "a.xml", "-t", "xml"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("a.xml"), kConfig);
         h.sim.command("qorctl set copyfromtavor").readFromPartition("_xmlimport").output("Staged.");
         h.sim.command("qorctl set -f \"a.xml\" -t xml").output("Import job JID_9 created.");
       },
       "Import job JID_9 created.\n", true},
      {"set -t json", {"set", "-f", "a.json", "-t", "json"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("a.json"), "{\"SystemConfiguration\": {}}\n");
         h.sim.command("qorctl set copyfromtavor").readFromPartition("_xmlimport").output("Staged.");
         h.sim.command("qorctl set -f \"a.json\" -t json").output("Import job JID_9 created.");
       },
       "Import job JID_9 created.\n", true},
      {"hwinventory export", {"hwinventory", "export", "-f", "hw.xml"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl hwinventory export -f Local_hwinv.xml").writeOnPartition("L_hw_inventory.xml", kData);
       },
       "Hardware Inventory exported successfully.\n"},
      {"hwinventory", {"hwinventory"},
       [](e2e::XferHost& h) {
         h.Generation(14, 15);
         h.sim.command("qorctl hwinventory hwcreate").writeOnPartition("hwinvlocal", "inventory as a file\n");
       },
       "inventory as a file\n"},
      {"swinventory", {"swinventory"},
       [](e2e::XferHost& h) {
         h.Generation(14, 15);
         h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "software as a file\n");
       },
       "software as a file\n"},
      {"eventfilters get", {"eventfilters", "get", "-c", "System.Embedded.1"},
       [](e2e::XferHost& h) {
         h.Generation(13, 15);
         h.sim.command("qorctl eventfilters get -c System.Embedded.1")
             .writeOnPartition("eventfilter", "Filter 1 = Enabled\n");
       },
       "Filter 1 = Enabled\n"},
      {"diagnostics export", {"diagnostics", "export", "-f", "d.txt"},
       Job("qorctl diagnostics export -f diagexportfile", "qorctl diagnostics diagcreate", "Localdiags"),
       "Remote Diagnostics Exported Successfully.\n"},
      {"gethostnetworkinterfaces", {"gethostnetworkinterfaces"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl gethostnetworkinterfaces").writeOnPartition("hostosip", "eth0 10.0.0.1\n");
       },
       "eth0 10.0.0.1\n"},
      {"inlettemphistory export", {"inlettemphistory", "export", "-f", "inlet.xml", "-t", "xml"},
       [](e2e::XferHost& h) {
         const std::string line = "qorctl inlettemphistory export -f \"inlet.xml\" -t xml";
         h.sim.command(line).writeOnPartition("localtemphistoryfile", kData);
         h.sim.command(line + " -v 1").giveFile(12, kData);
         h.sim.command("qorctl inlettemphistory export remove").output("");
       },
       "Inlet temperature history exported successfully.\n", true},
      {"serialcapture export", {"serialcapture", "export", "-f", "sol.txt"},
       [](e2e::XferHost& h) {
         const std::string line = "qorctl serialcapture export -f \"sol.txt\"";
         h.sim.command(line).writeOnPartition("_local_serialdatacaptured", kData);
         h.sim.command(line + " -v 1").giveFile(18, kData);
       },
       "Serial data Captured exported successfully.\n", true, "serial data captured exported successfully.\n"},
      {"sslcertdownload -t 11", {"sslcertdownload", "-t", "11", "-f", "kvx.crt"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11")
             .writeOnPartition("KVX_Factory_inventory.crt", "KVX\n");
       },
       "Certificate Downloaded from QOR successfully.\n", false, "", {}, false},
      {"sslcsrgen -t 38", {"sslcsrgen", "-f", "x.csr", "-t", "38"},
       [](e2e::XferHost& h) {
         h.sim.command("qorctl sslcsrgen -f csrfile -t 38").writeOnPartition("KVX_corvane.csr", "KVX CSR\n");
       },
       "CSR file downloaded from QOR successfully\n", false, "", {}, false},
      {"sslcertupload -t 38", {"sslcertupload", "-f", "c.crt", "-t", "38"},
       [](e2e::XferHost& h) {
         qortest::WriteFile(h.files.file("c.crt"), "cert\n");
         h.sim.command("qorctl sslcertupload copycertfromtavor").readFromPartition("_kvxcertimport");
         h.sim.command("qorctl sslcertupload -f sslcertfile -t 38").output("");
       },
       "Certificate successfully uploaded to the QOR.\n", false, "", {}, false},
  };
}

// The fault of a row: the steps before the transfer fail once (the index query twice or three
// times as well); the undo steps after it every time, so that what cannot be removed stays and is
// told, and a delete once more, which its retry mends.
struct StepFault {
  const char* step;
  bool beforeTransfer;
  bool once = false;
  uint32_t times = 1;  // before the transfer: the first so many occurrences fail
};
constexpr StepFault kFaults[] = {{"begin", true},          {"create", true},         {"index", true},
                                 {"index", true, false, 2}, {"index", true, false, 3}, {"attach", true},
                                 {"detach", false},        {"delete", false},        {"delete", false, true},
                                 {"end", false}};

// An index query that fails a second time leaves the partition unnamed: a new session adopts it
// by its own query and deletes it. When that query fails too, the partition stays and is told.
bool Unnamed(const StepFault& f) { return f.beforeTransfer && f.times >= 3; }

Outcome Expected(const PartRoad& road, const StepFault& f) {
  if (f.once) return {0, "", true};
  if (auto own = road.own.find(f.step); own != road.own.end()) return own->second;
  if (f.beforeTransfer) {
    Outcome o = road.fallBack ? Outcome{0, "", true} : Outcome{3, kFailedExchange, false};
    if (Unnamed(f)) o.err = kPartitionLeft + o.err;
    return o;
  }
  return {0, std::string(f.step) == "end" ? kSessionLeft : kPartitionLeft, true};
}

// The index bytes of every delete the controller saw (request data 3 and 4).
std::vector<std::string> DeletedIndexes(const std::string& dir) {
  std::vector<std::string> indexes;
  for (const auto& rec : qorsim::ReadLedger(dir, "tavor.delete"))
    if (rec.request.size() > 4) indexes.push_back(std::to_string(rec.request[3]) + "/" + std::to_string(rec.request[4]));
  return indexes;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One test per road and host kind: (index into Roads(), ESXi).
class PartitionFaultsOver : public ::testing::TestWithParam<std::tuple<size_t, bool>> {};

TEST_P(PartitionFaultsOver, EveryRoadTellsEachFailedStepWithItsTextAndStatus) {
  const PartRoad road = Roads()[std::get<0>(GetParam())];
  const bool esxi = std::get<1>(GetParam());
  {
    SCOPED_TRACE(std::string(road.name) + ": no fault");
    e2e::XferHost h(esxi);
    if (h.esxi()) h.Volumes();
    road.controller(h);
    auto r = h.Qorctl(road.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Contains(r.out, road.done)) << r.out;
    ExpectHostFile(h, road, true);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  for (const StepFault& f : kFaults) {
    SCOPED_TRACE(std::string(road.name) + ": " + f.step + (f.once ? " once" : "") +
                 (f.times > 1 ? " x" + std::to_string(f.times) : ""));
    e2e::XferHost h(esxi);
    if (h.esxi()) h.Volumes();
    road.controller(h);
    const std::string exchange = std::string("tavor.") + f.step;
    const bool once = f.beforeTransfer || f.once;
    h.sim.fault(exchange, once ? qorsim::When::Times(1, f.times) : qorsim::When::From(1), qorsim::Fault::Transport);
    const Outcome want = Expected(road, f);
    auto r = h.Qorctl(road.args);
    EXPECT_EQ(r.exitCode, want.exitCode) << r.err;
    EXPECT_EQ(r.err, want.err);
    const std::string& done = f.beforeTransfer && road.fallBack && !road.fallBackDone.empty() ? road.fallBackDone
                                                                                                : road.done;
    EXPECT_EQ(Contains(r.out, done), want.done) << r.out;
    ExpectHostFile(h, road, want.done);
    // A delete names the partition by the index the controller gave, never by a guess: the stand-in
    // hands out 3/0 and up, so 0/1 is the index a failed query leaves.
    for (const std::string& deleted : DeletedIndexes(h.dir())) EXPECT_NE(deleted, "0/1");
    if (Unnamed(f)) {
      // Only the partition no query could name stays.
      const auto violations = qorsim::ReadViolations(h.dir());
      EXPECT_EQ(violations.size(), 1u) << testing::PrintToString(violations);
      for (const std::string& v : violations) EXPECT_TRUE(Contains(v, " never deleted")) << v;
    } else if (once) {
      // A step that failed once leaves nothing behind.
      EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, bool>>& info) {
  std::string name;
  for (const char* c = Roads()[std::get<0>(info.param)].name; *c != '\0'; ++c)
    if (isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + (std::get<1>(info.param) ? "Esxi" : "Linux");
}

// Every road on Linux, and on ESXi where it has a copy there.
std::vector<std::tuple<size_t, bool>> Cases() {
  std::vector<std::tuple<size_t, bool>> cases;
  const std::vector<PartRoad> roads = Roads();
  for (size_t i = 0; i < roads.size(); ++i) {
    cases.emplace_back(i, false);
    if (roads[i].esxi) cases.emplace_back(i, true);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Road, PartitionFaultsOver, ::testing::ValuesIn(Cases()), CaseName);

// A mount point that is not a root-owned directory is refused, and the run says why after the
// road's own text.
TEST(PartitionFaults, RefusedMountPointSaysWhyAfterTheRoadsText) {
  const struct {
    const char* name;
    const char* plant;  // shell lines run before qorctl in its /tmp
    std::string why;
  } cases[] = {
      {"regular file", "echo x > /tmp/usbmount", "exists and is not a directory"},
      {"symlink", "mkdir /tmp/victim && ln -s /tmp/victim /tmp/usbmount", "is a symbolic link"},
      {"not root's", "mkdir /tmp/usbmount && chown 1000 /tmp/usbmount", "is a directory not owned by root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    h.sim.command("qorctl hwinventory export -f Local_hwinv.xml").writeOnPartition("L_hw_inventory.xml", kData);
    auto r = h.Shell(std::string(c.plant) + "; \"$0\" hwinventory export -f hw.xml");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, kHwinvUsbText + "The mount point /tmp/usbmount " + c.why + "; remove it and retry the operation.\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

}  // namespace
