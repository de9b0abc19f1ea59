// The sim's command interpreter, scenario writer and the qorsim tool.
#include <gtest/gtest.h>

#include <cstdlib>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_sysinfo.h"

namespace {

using qorsim::Channel;
using qorsim::CommandResult;
using qorsim::ScenarioWriter;
using qorsim::When;

// Each test works in its own temporary directory. dir_ has to stay declared before w_, because
// members are built in declaration order and w_ takes its path from dir_.
class SimCommand : public ::testing::Test {
 protected:
  qortest::TempDir dir_{"simcmd"};
  ScenarioWriter w_{dir_.path()};
  // A new State is built for each call, so whatever one run leaves for the next, such as match
  // counts or the last exit status, has to live in the directory and not in an object.
  CommandResult Run(const std::string& text, Channel ch = Channel::Local) {
    return qorsim::RunCommand(qorsim::State(dir_.path()), text, ch);
  }
  std::vector<std::string> Violations() { return qorsim::ReadViolations(dir_.path()); }
};

TEST_F(SimCommand, RuleGivesOutputExitStatusAndBusyPolls) {
  // The output holds a blank line on purpose. In a rule file the first blank line ends the
  // headers, so a reader that split at a later one, or stopped at the next, would lose part of
  // this text.
  w_.command("qorctl getniccfg").output("line 1\nline 2\n\nafter blank").exitStatus(3).busyPolls(2);
  CommandResult r = Run("qorctl getniccfg");
  EXPECT_EQ(r.output, "line 1\nline 2\n\nafter blank");
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.busyPolls, 2u);
  EXPECT_EQ(r.source, "commands/001");
  EXPECT_EQ(qorsim::LastExitStatus(qorsim::State(dir_.path())), 3);
  EXPECT_TRUE(Violations().empty());
}

TEST_F(SimCommand, FirstMatchingRuleWinsGlobChannelAndWhen) {
  w_.command("qorctl getsysinfo").channel(Channel::Web).output("web sysinfo");
  // Times(1, 2) covers the first and second match only. Runs three and four fall through to the
  // next rule with the same pattern, which gives two "Running" answers and then two "Completed".
  w_.commandGlob("qorctl jobqueue view -i JID_*").when(When::Times(1, 2)).output("Status=Running");
  w_.commandGlob("qorctl jobqueue view -i JID_*").output("Status=Completed");
  w_.commandGlob("qorctl getconfig -g ?fg*").output("glob");

  EXPECT_EQ(Run("qorctl getsysinfo", Channel::Web).output, "web sysinfo");
  EXPECT_EQ(Run("qorctl getsysinfo", Channel::Local).source, "builtin");  // channel rule skipped
  std::vector<std::string> job;
  for (int i = 0; i < 4; ++i) job.push_back(Run("qorctl jobqueue view -i JID_12").output);
  EXPECT_EQ(job, (std::vector<std::string>{"Status=Running", "Status=Running", "Status=Completed",
                                           "Status=Completed"}));
  EXPECT_EQ(Run("qorctl getconfig -g cfgLan").output, "glob");
  EXPECT_EQ(Run("qorctl getconfig -g cfgLan extra").output, "glob");  // '*' also matches blanks
  // '?' takes the c and f matches, but the pattern's g meets L, so the rule does not apply and the
  // text falls through to the syntax error.
  EXPECT_EQ(Run("qorctl getconfig -g cfLan").output, qorsim::kSyntaxErrorText);
}

TEST_F(SimCommand, BuiltinsFollowControllerValuesAndRejectOtherWords) {
  w_.value("nic.ipv4.address", "10.1.2.3");
  // The mixed case is deliberate: the built-ins match command words without regard to case.
  CommandResult r = Run("QORCTL GetNicCfg");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("IP Address              = 10.1.2.3\n"), std::string::npos) << r.output;
  EXPECT_NE(Run("qorctl getversion").output.find("Controller Version      = 7.10.30.00"), std::string::npos);

  // System fields show what the IPMI system-information and chassis reads report.
  w_.value("sysinfo.02", "myhost").value("sysinfo.c5", "TAG9").value("sysinfo.f4", "7");
  ASSERT_TRUE(qorsim::ChassisControl(qorsim::State(dir_.path()), 0));  // power down
  r = Run("qorctl getsysinfo");
  // The leading line end pins each field to the start of a line, so a match inside another field's
  // text does not count.
  for (const char* line : {"\nHost Name               = myhost\n", "\nUnit Tag                = TAG9\n",
                           "\nSystem Revision         = 7\n", "\nPower Status            = OFF"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
  }

  struct {
    const char* text;
    int exit;
  } cases[] = {{"qorctl getsysinfo", 0}, {"qorctl getsysinfo -x", 2}, {"qorctl nosuchcommand", 2},
               {"getsysinfo", 2},        {"", 2},                    {"qorctl", 2}};
  for (auto& c : cases) {
    r = Run(c.text);
    EXPECT_EQ(r.exitStatus, c.exit) << c.text;
    if (c.exit) {
      EXPECT_EQ(r.output, "QOR917 : The syntax of the specified command is not correct.") << c.text;
    }
    // A refused command has to store its exit status just as an accepted one does, so the stored
    // value is compared after every case.
    EXPECT_EQ(qorsim::LastExitStatus(qorsim::State(dir_.path())), c.exit) << c.text;
  }
}

TEST_F(SimCommand, FileEffectsUseTheMailbox) {
  // Both lengths are given because the bytes are binary: 20 characters, a line end and two control
  // bytes make 23. Without the 9, the second string would end at its zero byte and hold just
  // "CSR".
  std::string cert("-----BEGIN CERT-----\n\x01\x02", 23), csr("CSR\0bytes", 9);
  w_.command("qorctl sslcertupload -t 1").expectFile(0);
  w_.command("qorctl sslcsrgen -g").giveFile(6, csr).output("CSR generated");
  qorsim::State st(dir_.path());

  // The host's file must be in slot 0 before the command runs. The run takes it out of the slot,
  // and ReceivedFile then returns what was taken.
  ASSERT_TRUE(qorsim::StoreFileFromHost(st, qorsim::FileSlot(0), cert));
  CommandResult r = Run("qorctl sslcertupload -t 1");
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_TRUE(r.files[0].ok);
  EXPECT_FALSE(r.files[0].toHost);
  std::string got;
  ASSERT_TRUE(qorsim::ReceivedFile(st, "0", &got));
  EXPECT_EQ(got, cert);
  EXPECT_TRUE(Violations().empty());

  r = Run("qorctl sslcertupload -t 1");  // the file was taken by the first run
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_FALSE(r.files[0].ok);
  ASSERT_EQ(Violations().size(), 1u);
  EXPECT_EQ(Violations()[0], "commands/001: expected a file in slot 0 from the host; none arrived");

  // Slot 6 is still empty here, which shows that the file found below was put there by the
  // sslcsrgen run and not by the rule being written.
  EXPECT_FALSE(qorsim::FileForHost(st, "6", &got));
  r = Run("qorctl sslcsrgen -g");
  EXPECT_EQ(r.output, "CSR generated");
  ASSERT_TRUE(qorsim::FileForHost(st, "6", &got));
  EXPECT_EQ(got, csr);
}

// Returning false declines the text and lets the interpreter go on to its built-ins. Returning
// true makes *r the answer, with the exit status left as the caller set it.
bool ProxyHook(const qorsim::State&, std::string_view text, Channel, CommandResult* r) {
  if (text.find("--proxy") == std::string_view::npos) return false;
  r->output = "<RC>0x0</RC><SID>42</SID>";
  return true;
}

TEST_F(SimCommand, ChannelHookAnswersAfterRulesOnItsChannelOnly) {
  // The hook is registered by channel alone, with no state directory, so it is not undone with the
  // fixture. The reset at the end keeps it from answering in later tests, and the last check shows
  // it is gone.
  qorsim::SetChannelHook(Channel::Proxy, ProxyHook);
  w_.command("qorctl getsel --proxy").output("rule wins");
  EXPECT_EQ(Run("qorctl login --proxy", Channel::Proxy).output, "<RC>0x0</RC><SID>42</SID>");
  EXPECT_EQ(Run("qorctl login --proxy", Channel::Proxy).source, "hook");
  // This text contains --proxy too, so the hook would have accepted it; the rule's answer shows
  // that rules are asked first.
  EXPECT_EQ(Run("qorctl getsel --proxy", Channel::Proxy).output, "rule wins");
  EXPECT_EQ(Run("qorctl getversion", Channel::Proxy).source, "builtin");  // hook declined
  EXPECT_EQ(Run("qorctl login --proxy", Channel::Local).source, "syntax");
  qorsim::SetChannelHook(Channel::Proxy, nullptr);
  EXPECT_EQ(Run("qorctl login --proxy", Channel::Proxy).source, "syntax");
}

TEST_F(SimCommand, EveryRunIsInTheLedger) {
  Run("qorctl getversion");
  Run("qorctl bad\tword", Channel::Web);
  // "run" selects both run.local and run.web, since a filter also takes the dotted names below it.
  auto runs = qorsim::ReadLedger(dir_.path(), "run");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].channel, "run.local");
  EXPECT_EQ(runs[0].args, "qorctl getversion");
  EXPECT_EQ(runs[0].result, "exit=0 by builtin");
  EXPECT_EQ(runs[1].channel, "run.web");
  // Ledger fields are separated by tabs, so a tab inside the command has to be escaped on writing
  // and restored on reading, or it would split the record.
  EXPECT_EQ(runs[1].args, "qorctl bad\tword");
  EXPECT_EQ(runs[1].result, "exit=2 by syntax");
}

TEST_F(SimCommand, MalformedRuleIsSkippedAndReported) {
  qorsim::State st(dir_.path());
  // The files are tried in number order. Each of the first three breaks a different rule of the
  // format, is reported once and is passed over, so the run reaches 004, where 0x10 is read as 16.
  ASSERT_TRUE(st.write("commands/001", "match: qorctl getversion\nexit: three\n\nbad"));
  ASSERT_TRUE(st.write("commands/002", "match: qorctl getversion\ncolour: red\n\nbad"));
  ASSERT_TRUE(st.write("commands/003", "exit: 1\n\nno pattern"));
  ASSERT_TRUE(st.write("commands/004", "# a comment\nmatch: qorctl getversion\nexit: 0x10\n"));
  CommandResult r = Run("qorctl getversion");
  EXPECT_EQ(r.source, "commands/004");
  EXPECT_EQ(r.exitStatus, 16);
  EXPECT_EQ(r.output, "");  // no blank line: no output
  EXPECT_EQ(Violations(), (std::vector<std::string>{
                              "commands/001: bad header line: exit: three",
                              "commands/002: bad header line: colour: red",
                              "commands/003: needs exactly one of match: and glob:"}));
}

TEST_F(SimCommand, InitStartsAFreshController) {
  w_.command("qorctl getversion").output("old");
  w_.fault("cmd.open", 1, qorsim::Fault::Busy);
  w_.value("nic.ipv4.address", "10.9.9.9");
  Run("qorctl nosuch");
  // Constructing a writer on a directory already in use resets it. The rule, the fault, the
  // changed address and the earlier run made through w_ must all be gone afterwards.
  ScenarioWriter fresh(dir_.path());
  qorsim::State st(dir_.path());
  EXPECT_EQ(Run("qorctl getversion").source, "builtin");
  EXPECT_FALSE(st.exists("faults"));
  EXPECT_EQ(qorsim::ControllerValue(st, "nic.ipv4.address"), "192.168.0.120");
  EXPECT_EQ(qorsim::ReadLedger(dir_.path()).size(), 1u);  // only the run above
}

TEST(SimCommandEnv, WithoutStateDirectoryBuiltinsStillAnswer) {
  // A QORSIM_DIR inherited from the surrounding environment would give the sim a directory and
  // defeat the test. The RunCommand overload without a State depends on this variable.
  unsetenv("QORSIM_DIR");
  CommandResult r = qorsim::RunCommand("qorctl getsysinfo", Channel::Local);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("Firmware Version        = 7.10.30.00"), std::string::npos);
  EXPECT_EQ(qorsim::LastExitStatus(qorsim::State::FromEnv()), 0);
}

TEST(SimScenarioWriter, WritesReadableFiles) {
  qortest::TempDir dir("simwriter");
  ScenarioWriter w(dir.path());
  // A plain number as the second argument means that one occurrence, so 2 is written as "2", while
  // From(3) becomes "3..". A fault given no value is written with 0x0.
  w.fault("cmd.poll", 2, qorsim::Fault::Busy).fault("cmd.open", When::From(3), qorsim::Fault::Refuse, 0xC0);
  w.command("qorctl a\\b").output("out").exitStatus(5).busyPolls(1).channel(Channel::Proxy).when(When::Nth(2));
  EXPECT_EQ(qortest::ReadFile(dir.file("faults")), "cmd.poll 2 busy 0x0\ncmd.open 3.. refuse 0xc0\n");
  EXPECT_EQ(qortest::ReadFile(dir.file("commands/001")),
            "match: qorctl a\\\\b\nexit: 5\nbusy: 1\nchannel: proxy\nwhen: 2\n\nout");
  qorsim::State st(dir.path());
  // A match is counted even when the when: header does not cover it. The first run therefore ends
  // as a syntax error but moves the count on, and the second gets the rule's exit status 5.
  EXPECT_EQ(qorsim::RunCommand(st, "qorctl a\\b", Channel::Proxy).source, "syntax");  // 1st match
  EXPECT_EQ(qorsim::RunCommand(st, "qorctl a\\b", Channel::Proxy).exitStatus, 5);     // 2nd match
}

// Runs the built tool as a child process and returns its exit code and captured output, so these
// checks cover argument handling and printing as well as the library.
qortest::NsRunResult Qorsim(std::vector<std::string> args) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorsim");
  opts.args = std::move(args);
  opts.newNamespace = false;
  return qortest::NsRun(opts);
}

TEST(SimTool, InitRunLedgerAndViolations) {
  qortest::TempDir dir("simtool");
  // The subdirectory is not made here; init has to create it.
  std::string state = dir.path() + "/state";
  EXPECT_EQ(Qorsim({"init", state}).exitCode, 0);
  // With no channel word the command runs as local, as the ledger check below shows.
  auto r = Qorsim({"run", state, "qorctl getniccfg"});
  EXPECT_EQ(r.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this is a starts-with test that
  // ignores the rest of the listing.
  EXPECT_EQ(r.out.rfind("IPv4 settings:\nNIC Enabled             = 1\n", 0), 0u) << r.out;
  r = Qorsim({"run", state, "web", "qorctl what"});
  EXPECT_EQ(r.exitCode, 2);
  // The interpreter's text has no final line end; the tool adds it when printing.
  EXPECT_EQ(r.out, "QOR917 : The syntax of the specified command is not correct.\n");
  EXPECT_EQ(Qorsim({"ledger", state}).out,
            "run.local\tqorctl getniccfg\t\t\texit=0 by builtin\nrun.web\tqorctl what\t\t\texit=2 by syntax\n");
  EXPECT_EQ(Qorsim({"violations", state}).exitCode, 0);
  // The violation is written by this process and read by the tool in another, so it passes through
  // the state directory. Its presence turns the exit code from 0 to 1.
  qorsim::RecordViolation(qorsim::State(state), "leak");
  r = Qorsim({"violations", state});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "leak\n");
  EXPECT_EQ(Qorsim({"init"}).exitCode, 2);
  // With four words the third is taken as a channel, and an unknown one is a usage error. That
  // gives exit code 2, the same number as a command's syntax error.
  EXPECT_EQ(Qorsim({"run", state, "nochannel", "x"}).exitCode, 2);
}

}  // namespace
