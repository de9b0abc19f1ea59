// The default controller's answer table: off unless the state turns it on, after rules, whole-text
// globs with case ignored, and the partition and pass-through files of its rows.
#include <gtest/gtest.h>

#include <string>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_answers.h"
#include "sim_command.h"

namespace {

TEST(DefaultAnswers, OnlyWhenOnAndAfterTheRules) {
  qortest::TempDir dir("answers");
  qorsim::ScenarioWriter sim(dir.path());
  EXPECT_EQ(qorsim::RunCommand(sim.state(), "qorctl help", qorsim::Channel::Local).source, "syntax");
  sim.value(qorsim::kDefaultAnswersKey, "1");
  struct Case {
    const char* text;
    const char* source;
    int exit;
    const char* starts;
  } cases[] = {
      {"qorctl help", "answers", 0, "help                 -- display"},
      {"QORCTL HELP GETSEL", "answers", 0, "getsel -- display the records"},
      {"qorctl help nosuch", "answers", 0, "No detailed help"},
      {"qorctl getconfig -g cfgLanNetworking", "settings", 0, "cfgNicEnable="},
      {"qorctl getconfig -g other", "answers", 3, "ERROR: The specified group"},
      {"qorctl getsysinfo", "builtin", 0, "Controller Information:"},
      {"qorctl getsel extra words", "syntax", 2, "QOR917"},
  };
  for (const Case& c : cases) {
    auto r = qorsim::RunCommand(sim.state(), c.text, qorsim::Channel::Web);
    EXPECT_EQ(r.source, c.source) << c.text;
    EXPECT_EQ(r.exitStatus, c.exit) << c.text;
    EXPECT_EQ(r.output.rfind(c.starts, 0), 0u) << c.text << ": " << r.output;
  }
  sim.command("qorctl help").output("a rule's own help");
  EXPECT_EQ(qorsim::RunCommand(sim.state(), "qorctl help", qorsim::Channel::Local).output, "a rule's own help");
  // A report the host takes in pass-through chunks lands in its slot.
  auto r = qorsim::RunCommand(sim.state(), "qorctl raid get controllers", qorsim::Channel::Local);
  std::string report;
  ASSERT_TRUE(qorsim::FileForHost(sim.state(), "10", &report));
  EXPECT_EQ(report.rfind("RAID.Integrated.1-1\n", 0), 0u);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_TRUE(r.files[0].toHost && r.files[0].ok);
}

// getsel and gettracelog hand over the records that -s (first) and -c (how many) select, locally in
// the pass-through slot and over the web server in the pieces of the view; the provisioning log
// those of its category, first and count.
TEST(DefaultAnswers, LogViewsCutToTheRecordsStartAndCountSelect) {
  qortest::TempDir dir("answers-logs");
  qorsim::ScenarioWriter sim(dir.path());
  sim.value(qorsim::kDefaultAnswersKey, "1");
  struct Case {
    const char* text;
    const char* starts;
    const char* absent;
  } cases[] = {
      {"qorctl getsel", "Record:      1\n", nullptr},
      {"qorctl getsel -s 2", "Record:      2\n", "Record:      1"},
      {"qorctl getsel --count 1", "Record:      1\n", "Record:      2"},
      {"qorctl getsel -c 1 -s 2", "Record:      2\n", "------"},
      {"qorctl gettracelog -c 1", "Dec 27 02:00:00 qor-sim kernel: controller started\n", "webserver"},
      // -o: a record a line; -A: the values without their labels.
      {"qorctl getsel -o", "Record:      1 Date/Time:   12/27/2026 02:00:00 Source:      system Severity:    Ok "
       "Description: Log area reset/cleared.\nRecord:      2 Date", "------"},
      {"qorctl getsel -A -s 2 -o", "2 12/27/2026 02:05:13 system Non-Critical The chassis is open while the power "
       "is off.\n", "Record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(qorsim::RunCommand(sim.state(), c.text, qorsim::Channel::Local).exitStatus, 0);
    std::string log;
    ASSERT_TRUE(qorsim::FileForHost(sim.state(), "11", &log));
    EXPECT_EQ(log.rfind(c.starts, 0), 0u) << log;
    if (c.absent != nullptr) {
      EXPECT_EQ(log.find(c.absent), std::string::npos) << log;
    }
  }
  ASSERT_EQ(qorsim::RunCommand(sim.state(), "qorctl getsel -s 2", qorsim::Channel::Web).exitStatus, 0);
  const std::string piece = qorsim::RunCommand(sim.state(), "qorctl gimmesellog 0", qorsim::Channel::Web).output;
  EXPECT_EQ(piece.rfind("Record:      2\n", 0), 0u) << piece;
  EXPECT_EQ(piece.find("Record:      1"), std::string::npos) << piece;
  // A provisioning-log view: -c the category, -q the first, -n how many.
  for (const char* view : {"qorctl qvlog qvlogview -c configuration", "qorctl qvlog qvlogview -q 2 -n 1"}) {
    ASSERT_EQ(qorsim::RunCommand(sim.state(), view, qorsim::Channel::Web).exitStatus, 0) << view;
    const std::string log = qorsim::RunCommand(sim.state(), "qorctl gimmelog 0", qorsim::Channel::Web).output;
    EXPECT_EQ(log.rfind("SeqNumber = 2\nCategory = Configuration\n", 0), 0u) << view << ": " << log;
    EXPECT_EQ(log.find("SeqNumber = 1"), std::string::npos) << view << ": " << log;
  }
}

// getsysinfo's flags select its sections from the controller's state; -A shows the values quoted.
TEST(DefaultAnswers, GetsysinfoSectionsFollowTheState) {
  qortest::TempDir dir("answers-sysinfo");
  qorsim::ScenarioWriter sim(dir.path());
  sim.value(qorsim::kDefaultAnswersKey, "1");
  sim.value("nic.ipv4.address", "10.1.2.3");
  auto run = [&](const char* text) { return qorsim::RunCommand(sim.state(), text, qorsim::Channel::Local).output; };
  EXPECT_EQ(run("qorctl getsysinfo -w"),
            "Watchdog Information:\nRecovery Action         = Hard Reset\nPresent countdown value = 60 seconds\n"
            "Initial countdown value = 60 seconds");
  EXPECT_EQ(run("qorctl getsysinfo -w -A"), "\"Watchdog Information:\" \"Hard Reset\" \"60 seconds\" \"60 seconds\"");
  EXPECT_NE(run("qorctl getsysinfo -4").find("Current IP Address      = 10.1.2.3\n"), std::string::npos);
  const std::string system = run("qorctl getsysinfo -s");
  EXPECT_EQ(system.rfind("System Information:\n", 0), 0u) << system;
  EXPECT_NE(system.find("\n\nEmbedded NIC MAC Addresses:\nNIC1 Ethernet"), std::string::npos) << system;
  EXPECT_NE(run("qorctl getsysinfo -6").find("Link Local IP Address   = fe80::21a:2bff:fe3c:4d5e/64"), std::string::npos);
  const std::string all = run("qorctl getsysinfo -A");  // every section
  for (const char* title : {"Controller Information:", "Common settings:", "IPv6 settings:", "Watchdog Information:"})
    EXPECT_NE(all.find(std::string("\"") + title + "\""), std::string::npos) << title;
  EXPECT_EQ(qorsim::RunCommand(sim.state(), "qorctl getsysinfo -x", qorsim::Channel::Local).source, "syntax");
}

}  // namespace
