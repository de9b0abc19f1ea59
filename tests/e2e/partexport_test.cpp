// qorctl inlettemphistory export and serialcapture export end to end: the export file through the
// partition (Linux and ESXi), the fall-back in pass-through chunks and what triggers it, the exit
// hook's record after faults and signals, the host path checks and the forms passed through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
const std::string kWait =
    "Please wait while the logs are being fetched. It may take several minutes \nto complete this operation.\n\n";
const std::string kSerialData = std::string("login: \0\0root\r\n\x1b[0m", 20) + std::string(40000, 's') +
                                std::string("\0end", 4);

// What the two exports differ in, as a user sees it.
struct Kind {
  const char* name;
  const char* word;
  const char* partitionFile;
  std::vector<std::string> options;  // after "-f P"
  const char* partitionDone;
  const char* fallBackDone;
  uint8_t fileType;
  const char* removeLine;  // null: nothing after the export
  std::string data;
};
const Kind kInlet = {"inlet",
                     "inlettemphistory",
                     "localtemphistoryfile",
                     {"-t", "xml"},
                     "Inlet temperature history exported successfully.\n",
                     "Inlet temperature history exported successfully.\n",
                     12,
                     "qorctl inlettemphistory export remove",
                     "<InletTemperatureHistory>\n" + std::string(70000, 't') + "\n</InletTemperatureHistory>\n"};
const Kind kSdc = {"sdc",
                   "serialcapture",
                   "_local_serialdatacaptured",
                   {},
                   "Serial data Captured exported successfully.\n",
                   "serial data captured exported successfully.\n",
                   18,
                   nullptr,
                   kSerialData};
const Kind* const kKinds[] = {&kInlet, &kSdc};

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> Args(const Kind& k, const std::string& path) {
  std::vector<std::string> a = {k.word, "export", "-f", path};
  a.insert(a.end(), k.options.begin(), k.options.end());
  return a;
}
std::string Line(const Kind& k, const std::string& path) {
  std::string line = std::string("qorctl ") + k.word + " export -f \"" + path + "\"";
  for (const auto& o : k.options) line += " " + o;
  return line;
}
Road After(const Kind& k) { return k.removeLine != nullptr ? Road{std::string("run ") + k.removeLine} : Road{}; }

// The controller side: the export on the partition, the fall-back file, the remove line.
void Controller(e2e::XferHost& h, const Kind& k, const std::string& path, const char* reply = nullptr) {
  auto rule = h.sim.command(Line(k, path));
  if (reply != nullptr) {
    rule.output(reply);
  } else {
    rule.writeOnPartition(k.partitionFile, k.data);
  }
  h.sim.command(Line(k, path) + " -v 1").giveFile(k.fileType, k.data);
  if (k.removeLine != nullptr) h.sim.command(k.removeLine).output("");
}

Road PartitionRoad(const Kind& k, const std::string& path, const Road& copy) {
  return Concat({{"begin", "create", "index", "run " + Line(k, path), "attach"}, copy, {"detach", "delete", "end"}});
}

class PartExportOver : public ::testing::TestWithParam<bool> {};

TEST_P(PartExportOver, PartitionCopyThenSuccessTextThenTheRemoveLine) {
  for (const Kind* k : kKinds) {
    SCOPED_TRACE(k->name);
    e2e::XferHost h(GetParam());
    const std::string path = k == &kInlet ? "/tmp/inlet.xml" : "/tmp/sol.txt";
    Controller(h, *k, path);
    // The run's /tmp is its own: the exported file is copied out beside the script.
    std::string script = "\"$0\"";
    for (const auto& a : Args(*k, path)) script += " " + a;
    auto r = h.Shell(script + "; rc=$?; /usr/bin/cp " + path + " got; exit $rc");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_GE(r.out.size(), std::string(k->partitionDone).size());
    EXPECT_EQ(r.out.substr(r.out.size() - strlen(k->partitionDone)), k->partitionDone);
    // The Linux copy shows its progress; the ESXi tools copy silently.
    EXPECT_EQ(r.out.find("Progress = 100%") != std::string::npos, !h.esxi()) << r.out;
    EXPECT_TRUE(qortest::ReadFile(h.files.file("got")) == k->data);
    EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()), PartitionRoad(*k, path, e2e::CopyRoad(h.esxi())),
                                After(*k)}));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Host, PartExportOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// Every way the partition road can fail that sends the line again with " -v 1" and moves the file
// in pass-through chunks, against the failures that end the export there.
TEST(PartExport, FallBackTriggersAndTheFailuresThatEndTheExport) {
  struct Case {
    const char* name;
    bool esxi = false;
    const char* fault = nullptr;  // exchange failing once
    const char* reply = nullptr;  // the controller's answer on the partition road
    bool noDevice = false;        // the partition never shows up on the host
    bool fallBack = true;
    int exitCode = 0;
    std::string out;  // for the failures
    Road partition;   // the partition steps and the command (texts "run <line>" spelled "cmd")
  };
  const Case cases[] = {
      {"arbitrator", true, nullptr, nullptr, false, true, 0, "", {}},
      {"begin", false, "tavor.begin", nullptr, false, true, 0, "", {"begin"}},
      {"create", false, "tavor.create", nullptr, false, true, 0, "", {"begin", "create", "end"}},
      {"attach", false, "tavor.attach", nullptr, false, true, 0, "",
       {"begin", "create", "index", "cmd", "attach", "delete", "end"}},
      {"failed revert", false, nullptr, "Tavor failed revert\n", false, true, 0, "",
       {"begin", "create", "index", "cmd", "attach", "detach", "delete", "end"}},
      {"three failed copies", false, nullptr, nullptr, true, true, 0, "",
       {"begin", "create", "index", "cmd", "attach", "detach", "delete", "end"}},
      {"ERROR reply", false, nullptr, "ERROR: Inlet history is not available.\n", false, false, 1,
       "ERROR: Inlet history is not available.\n\n", {"begin", "create", "index", "cmd", "attach", "detach", "delete", "end"}},
      {"command failure", false, "cmd.open", nullptr, false, false, 1, "",
       {"begin", "create", "index", "attach", "detach", "delete", "end"}},
  };
  for (const Kind* k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k->name) + ": " + c.name);
      e2e::XferHost h(c.esxi);
      const std::string path = "out.bin";
      Controller(h, *k, path, c.reply);
      if (c.esxi) h.sim.value("host", "usbarbitrator", "running");
      if (c.noDevice) h.sim.value("tavor.present", "");
      if (c.fault != nullptr) {
        // A refused command is retried: it fails only when every open is refused.
        if (std::string(c.fault) == "cmd.open") {
          h.sim.fault(c.fault, qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
        } else {
          h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
        }
      }
      auto r = h.Qorctl(Args(*k, path));
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      Road expected;
      for (const auto& step : c.partition) expected.push_back(step == "cmd" ? "run " + Line(*k, path) : step);
      if (c.fallBack) {
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), kWait.size());
        EXPECT_NE(r.out.find(kWait), std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - strlen(k->fallBackDone)), k->fallBackDone);
        EXPECT_NE(r.out.find("Progress = "), std::string::npos);
        EXPECT_TRUE(qortest::ReadFile(h.files.file(path)) == k->data);
        expected.push_back("run " + Line(*k, path) + " -v 1");
      } else {
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(Exists(h.files.file(path)));
      }
      Road road;
      for (const auto& step : h.Road()) {
        if (step.rfind("host.", 0) != 0) road.push_back(step);
      }
      // Every open refused: the remove line does not run either.
      const Road after = c.fault != nullptr && std::string(c.fault) == "cmd.open" ? Road{} : After(*k);
      expected.insert(expected.end(), after.begin(), after.end());
      EXPECT_EQ(road, expected);
      EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
    }
  }
}

TEST(PartExport, FailedFallBackKeepsItsStatusAndPrintsNoSuccess) {
  struct Case {
    const char* name;
    const char* fault;
    const char* reply;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {"fall-back refused", "cmd.open", nullptr, 255, kWait},
      {"fall-back ERROR reply", nullptr, "ERROR: Unable to read the history.\n", 1,
       kWait + "ERROR: Unable to read the history.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    h.sim.fault("tavor.begin", 1, qorsim::Fault::Completion, 0xC1);
    h.sim.command(Line(kInlet, "h.xml") + " -v 1").output(c.reply != nullptr ? c.reply : "");
    h.sim.command(kInlet.removeLine).output("");
    if (c.fault != nullptr) h.sim.fault(c.fault, qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    auto r = h.Qorctl(Args(kInlet, "h.xml"));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Every open refused: nothing runs; else the fall-back line, then the remove line.
    const Road ran = c.fault != nullptr ? Road{} : Road{Line(kInlet, "h.xml") + " -v 1", kInlet.removeLine};
    EXPECT_EQ(h.RunTexts(), ran);
    if (c.fault != nullptr) {
      EXPECT_EQ(r.err, "ERROR: Failed to perform the requested operation\n");
    }
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// A fault while the partition steps are undone, or a signal during the copy: the undo is tried
// again, so no session or partition is left, and the exit hook finds the record empty.
TEST(PartExport, UndoFaultsAndSignalsLeaveNothingOpen) {
  struct Case {
    const char* fault;
    const char* signal;
    Road tail;  // the partition steps after the copy
  };
  const Case cases[] = {
      {"tavor.detach", nullptr, {"detach", "detach", "delete", "end"}},
      {"tavor.delete", nullptr, {"detach", "delete", "delete", "end"}},
      {"tavor.end", nullptr, {"detach", "delete", "end", "end"}},
      {nullptr, "TERM", {"detach", "delete", "end"}},
      {nullptr, "INT", {"detach", "delete", "end"}},
  };
  for (const Kind* k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k->name) + ": " + (c.fault != nullptr ? c.fault : c.signal));
      e2e::XferHost h;
      Controller(h, *k, "o.bin");
      if (c.fault != nullptr) h.sim.fault(c.fault, 1, qorsim::Fault::Completion, 0xC1);
      if (c.signal != nullptr) qortest::WriteFile(h.state.file("mount-signal"), c.signal);
      auto r = h.Qorctl(Args(*k, "o.bin"));
      EXPECT_EQ(r.termSignal, 0);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out.substr(r.out.size() - strlen(k->partitionDone)), k->partitionDone);
      EXPECT_TRUE(qortest::ReadFile(h.files.file("o.bin")) == k->data);
      Road steps;
      for (const auto& rec : qorsim::ReadLedger(h.dir(), "tavor")) {
        if (rec.channel != "tavor.status") steps.push_back(rec.channel.substr(6));
      }
      EXPECT_EQ(steps, Concat({{"begin", "create", "index", "attach"}, c.tail}));
      EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
    }
  }
}

TEST(PartExport, HostPathChecksComeBeforeAnyRequest) {
  const std::string p64 = std::string(60, 'a') + ".xml";
  const std::string p65 = std::string(61, 'a') + ".xml";
  struct Case {
    std::string path;
    bool existing;
    int exitCode;
    std::string err;
    bool exported;
  };
  const Case cases[] = {
      {p64, true, 0, "", true},
      {p65, true, 4, "ERROR: File path too long.\n", false},
      {"missing/dir/h.xml", false, 1,
       "ERROR: Failed to create file missing/dir/h.xml\nERROR: No such file or directory\n", false},
  };
  for (const Kind* k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k->name) + ": " + c.path);
      e2e::XferHost h;
      Controller(h, *k, c.path);
      if (c.existing) qortest::WriteFile(h.files.file(c.path), "a file of the user's");
      auto r = h.Qorctl(Args(*k, c.path));
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      EXPECT_EQ(r.err, c.err);
      if (c.exported) {
        EXPECT_TRUE(qortest::ReadFile(h.files.file(c.path)) == k->data);
      } else {
        // An existing file stays as it was when nothing was exported.
        if (c.existing) {
          EXPECT_EQ(qortest::ReadFile(h.files.file(c.path)), "a file of the user's");
        } else {
          EXPECT_FALSE(Exists(h.files.file(c.path)));
        }
        EXPECT_TRUE(h.RunTexts().empty());
        EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
      }
    }
  }
}

TEST(PartExport, FormsRefusedOrPassedThrough) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    const char* sent;  // the one text sent, if any
  };
  const Case cases[] = {
      {{"inlettemphistory", "remove"}, 4, kSyntax, nullptr},
      {{"INLETTEMPHISTORY"}, 4, kSyntax, nullptr},
      {{"inlettemphistory", "export", "-f", "h.xml"}, 4, kSyntax, nullptr},  // no -t
      {{"inlettemphistory", "export", "-f", "h\"x.xml", "-t", "xml"}, 4, kSyntax, nullptr},
      {{"serialcapture", "export", "-f", "s.txt", "-t", "xml"}, 4, kSyntax, nullptr},  // no -t here
      {{"serialcapture", "Remove"}, 4, kSyntax, nullptr},
      {{"inlettemphistory", "view"}, 0, "", "qorctl inlettemphistory view"},
      {{"serialcapture", "export", "-f", "s.txt", "-l", "//share/s.txt"}, 0, "",
       "qorctl serialcapture export -f s.txt -l //share/s.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1 % c.args.size()] + " " + std::to_string(c.args.size()));
    e2e::XferHost h;
    if (c.sent != nullptr) h.sim.command(c.sent).output("done");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.sent != nullptr ? Road{c.sent} : Road{});
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
  }
}

}  // namespace
