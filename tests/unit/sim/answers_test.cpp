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

}  // namespace
