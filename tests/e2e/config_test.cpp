// config and set end to end: the real binary against the stand-in controller, with ini files pushed
// section by section and XML files staged on a partition or sent in pass-through chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using Texts = std::vector<std::string>;

// A carriage return, 77 blanks and another return wipe a progress line in place. Expected output
// therefore holds each "Configuring: [...]" text followed by this string, not by a newline.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";
const std::string kSuccess = "QOR configuration from file completed successfully\n";
// The first two sections differ only in their last index, so they share one command: its -g names
// G.x.1 and the header [G.x.2] travels on as a line of the body. G.y gets a command of its own.
const std::string kIni = "[G.x.1]\nUserName=root\n[G.x.2]\nPassword=s3cr3t-pw\n[G.y]\nEnable=1\n";
const std::string kTextX = "qorctl set -f -g G.x.1\nUserName=root\n[G.x.2]\nPassword=s3cr3t-pw\n";
const std::string kTextY = "qorctl set -f -g G.y\nEnable=1\n";
const std::string kWait =
    "Please wait while qorctl transfers the file. It may take a few minutes to complete this operation.\n";

// A host with an a.ini in place and a scripted answer to the question "set" asks before it pushes
// an ini file. Tests that need other contents write a.ini again before the run.
struct Host : e2e::XferHost {
  explicit Host(const char* iniSupport = "INISUPPORTED") {
    sim.command("qorctl get inisupport").output(iniSupport);
    qortest::WriteFile(files.file("a.ini"), kIni);
  }
  Texts Violations() const { return qorsim::ReadViolations(dir()); }
};

// Three sections become two commands, and the progress text shows the merged pair as [G.x],
// without an index. The success line is printed although the run ends with 1: a blank reply is no
// rejection, yet the status of G.y's command still becomes the exit code.
TEST(ConfigE2E, SetPushesIniSectionsWithMergedIndexedGroups) {
  Host h;
  h.sim.command(kTextX).output(" ");
  h.sim.command(kTextY).output(" ").exitStatus(1);
  auto r = h.Qorctl({"set", "-f", "a.ini"});
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the controller's status of the last section
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl get inisupport", kTextX, kTextY}));
  EXPECT_EQ(r.out, "Configuring: [G.x]" + kClear + "Configuring: [G.y]" + kClear + kSuccess);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(h.Violations(), Texts{});
}

// The trace may show the head of a command text but not the lines below it, as these can carry
// passwords. RunTexts proves that hiding them leaves the text that is sent unchanged.
TEST(ConfigE2E, DebugTraceShowsNoKeyValueAndTheControllerGetsThemWhole) {
  Host h;
  h.sim.commandGlob("qorctl set -f -g *").output(" ");
  auto r = h.Qorctl({"-d", "set", "-f", "a.ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl get inisupport", kTextX, kTextY}));
  // Both streams are searched together, so a value is caught whichever of them the trace goes to.
  const std::string trace = r.out + r.err;
  EXPECT_NE(trace.find("Command text: qorctl set -f -g G.x.1"), std::string::npos) << trace;
  // The third value is looked for with its key, because a bare "1" also occurs in the group name
  // G.x.1, which the trace does show.
  for (const char* value : {"s3cr3t-pw", "root", "Enable=1"}) EXPECT_EQ(trace.find(value), std::string::npos) << value;
}

// Section B fails in two ways, through a broken exchange or through an error reply, and --continue
// decides whether C is still sent. The success text must be missing in each case, even when C went
// through after B.
TEST(ConfigE2E, RejectedSectionStopsOrContinues) {
  const std::string ini = "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n";
  const std::string a = "qorctl set -f -g A\na=1\n", b = "qorctl set -f -g B\nb=2\n", c = "qorctl set -f -g C\nc=3\n";
  const std::string busy = "ERROR: Resource currently in use by another process. Please retry again later.\n";
  struct Case {
    bool cont;
    bool errorReply;  // else the exchange of B fails (its poll breaks off)
    int exit;
    Texts sent;
    std::string err;
  };
  // In the second row C is scripted to succeed, yet the run still ends with 3: a later section
  // does not wipe out an earlier failed exchange. The busy text is expected exactly once.
  const Case cases[] = {
      {false, false, 3, {"qorctl get inisupport", a, b}, busy},
      {true, false, 3, {"qorctl get inisupport", a, b, c}, busy},
      {false, true, 4, {"qorctl get inisupport", a, b}, ""},  // the exit status of B's text (2)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cont) + std::to_string(k.errorReply));
    Host h;
    qortest::WriteFile(h.files.file("a.ini"), ini);
    // B is left out here because its outcome is what the cases vary.
    for (const std::string& text : {a, c}) h.sim.command(text).output("Object value modified successfully");
    if (k.errorReply) {
      h.sim.command(b).output("ERROR: b is read-only").exitStatus(2);
    } else {
      // The count includes the poll of the inisupport question: that is the first, A's the second
      // and B's the third. Another command sent before B would move the fault to the wrong
      // section.
      h.sim.fault("cmd.poll", 3, qorsim::Fault::Transport);  // the polls: probe, A, B
    }
    std::vector<std::string> args = {"set", "-f", "a.ini"};
    if (k.cont) args.push_back("--continue");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, k.exit) << r.err;
    EXPECT_EQ(h.RunTexts(), k.sent);
    EXPECT_EQ(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_EQ(r.err, k.err);
    // The controller's own error text goes to standard output, after the progress line is wiped,
    // while standard error stays empty. A failed exchange reports on standard error instead.
    if (k.errorReply) {
      EXPECT_NE(r.out.find(kClear + "ERROR: b is read-only\n"), std::string::npos) << r.out;
    }
  }
}

// Three forms of "config" run against one host: a single setting, a file that is only checked, and
// a line passed on as typed. Each is preceded by a bare "qorctl config", which takes the place of
// the inisupport question that "set" asks.
TEST(ConfigE2E, ConfigSingleSettingAndCheckPass) {
  Host h;
  h.sim.command("qorctl config").output("config usage");
  // The parsed form puts the value in single quotes. The last run of this test, which the parser
  // cannot take, sends its -5 without them.
  h.sim.command("qorctl config -g cfgLanNetworking -o cfgNicVLanID '-5'").output("Object value modified successfully");
  auto r = h.Qorctl({"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Object value modified successfully\n");
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl config", "qorctl config -g cfgLanNetworking -o cfgNicVLanID '-5'"}));

  qortest::WriteFile(h.files.file("a.ini"), "[cfgLanNetworking]\ncfgNicEnable=1\n[cfgUserAdmin]\ncfgUserAdminUserName=x\n");
  // Emptying the ledger makes RunTexts show just the next run. Otherwise the texts of the run
  // before would come first in the list.
  qortest::WriteFile(h.state.file("ledger"), "");
  h.sim.commandGlob("qorctl config -f *").output(" ");
  r = h.Qorctl({"config", "-f", "a.ini", "-c"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // With -c the option is repeated in the text of each section, so the controller knows that it
  // should check and not apply.
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl config", "qorctl config -f -c -g cfgLanNetworking\ncfgNicEnable=1\n",
                                 "qorctl config -f -c -g cfgUserAdmin\ncfgUserAdminUserName=x\n"}));
  EXPECT_EQ(r.out, "Verifying: [cfgLanNetworking]" + kClear + "Verifying: [cfgUserAdmin]" + kClear +
                       "QOR configuration file is valid\n");

  // A value the parser cannot take goes to the controller as typed, "-5" included.
  qortest::WriteFile(h.state.file("ledger"), "");
  r = h.Qorctl({"config", "-g", "G", "-o", "O", "-5", "-x"});
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl config", "qorctl config -g G -o O -5 -x"}));
  EXPECT_EQ(r.exitCode, 4);  // the stand-in's syntax answer, status 2
  EXPECT_EQ(h.Violations(), Texts{});
}

// With -p the password lines are taken out of the local file after a successful run. The second
// half repeats this with a file that cannot be replaced.
TEST(ConfigE2E, ConfigPasswordRemovalAndItsFailure) {
  Host h;
  const std::string ini = "[cfgUserAdmin]\ncfgUserAdminPassword=x\n Password=y\n#cfgUserAdminPassword=x\na=b ;password\n";
  qortest::WriteFile(h.files.file("a.ini"), ini);
  h.sim.commandGlob("qorctl config -f *").output(" ");
  auto r = h.Qorctl({"config", "-f", "a.ini", "-p"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Both "cfgUserAdminPassword=x" and the indented " Password=y" go. The '#' line stays, and so
  // does "a=b ;password", where the word stands only in the trailing remark.
  EXPECT_EQ(qortest::ReadFile(h.files.file("a.ini")), "[cfgUserAdmin]\n#cfgUserAdminPassword=x\na=b ;password\n");
  // The password lines still reached the controller (a '#' line naming the password is a key).
  ASSERT_EQ(h.RunTexts().size(), 2u);
  // Index 0 is the bare "qorctl config", so the section's text is at 1. It shows what the parser
  // does to the lines: the leading blank, the '#' and the trailing ";password" are gone.
  EXPECT_EQ(h.RunTexts()[1],
            "qorctl config -f -g cfgUserAdmin\ncfgUserAdminPassword=x\nPassword=y\ncfgUserAdminPassword=x\na=b\n");

  // The file cannot be replaced (a mount point): it keeps its lines, and the copy goes.
  qortest::WriteFile(h.files.file("a.ini"), ini);
  // The first run removed the password lines, so the file was written anew above. The options are
  // built by hand here because the run needs an extra mount.
  auto opts = h.RunOptions(qortest::BuildPath("bin/qorctl"), {"config", "-f", "a.ini", "-p"});
  opts.argv0 = "qorctl";
  // Mounting the file onto itself leaves its contents alone but makes the path a mount point, and
  // Linux refuses to rename another file over one.
  opts.mounts.push_back({h.files.file("a.ini"), h.files.file("a.ini")});
  r = qortest::NsRun(opts);
  EXPECT_NE(r.err.find("ERROR: Unable to open config file for writing.\n"), std::string::npos) << r.err;
  EXPECT_EQ(qortest::ReadFile(h.files.file("a.ini")), ini);
  EXPECT_EQ(qortest::ReadFile(h.files.file("a.ini_qorctl.tmp")), "");
}

// An XML import takes two commands: copyfromtavor makes the controller fetch the file from the
// partition, then the user's own line starts the job. With -t xml there is no inisupport question.
TEST(ConfigE2E, XmlImportThroughThePartition) {
  Host h;
  const std::string xml = "<SystemConfiguration><Component FQDD=\"x\"/></SystemConfiguration>\n";
  qortest::WriteFile(h.files.file("a.xml"), xml);
  // The file name is sent in double quotes even when it holds no blank.
  const std::string joined = "qorctl set -f \"a.xml\" -t xml --preview";
  h.sim.command("qorctl set copyfromtavor").readFromPartition("_xmlimport").output("Staged.");
  h.sim.command(joined).output("Preview job JID_7 created.");
  auto r = h.Qorctl({"set", "-f", "a.xml", "-t", "xml", "--preview"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition._xmlimport", &got));
  EXPECT_EQ(got, xml);
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl set copyfromtavor", joined}));
  // "Preview job JID_7 created." has 26 characters, 27 with the newline. The size is asserted
  // first because size() - 27 would wrap around on shorter output and substr would throw.
  ASSERT_GE(r.out.size(), 27u);
  EXPECT_EQ(r.out.substr(r.out.size() - 27), "Preview job JID_7 created.\n");
  // The wait notice belongs to the pass-through road, so its absence shows that the partition
  // alone carried the file.
  EXPECT_EQ(r.out.find(kWait), std::string::npos);
  EXPECT_EQ(h.Violations(), Texts{});
}

// When the controller answers copyfromtavor with a failure, the same file goes up again as file 15
// and the user's line follows. The failed attempt does not show in the exit code.
TEST(ConfigE2E, XmlImportFallsBackToPassThroughChunks) {
  Host h;
  const std::string xml = "<SystemConfiguration>" + std::string(3000, ' ') + "</SystemConfiguration>\n";
  // The blank in the name shows that the quotes in the joined line keep it one argument.
  qortest::WriteFile(h.files.file("my a.xml"), xml);
  const std::string joined = "qorctl set -f \"my a.xml\" -t xml --preview";
  h.sim.command("qorctl set copyfromtavor").readFromPartition("_xmlimport").output("Tavor failed revert.");
  h.sim.command(joined).expectFile(15).output("Preview job JID_8 created.");
  auto r = h.Qorctl({"set", "-f", "my a.xml", "-t", "xml", "--preview"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The notice stands directly before the job's reply, so the failure text of the partition step
  // is not printed between them.
  EXPECT_NE(r.out.find(kWait + "Preview job JID_8 created.\n"), std::string::npos) << r.out;
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "15", &got));
  EXPECT_EQ(got, xml);
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl set copyfromtavor", joined}));
  EXPECT_EQ(h.Violations(), Texts{});
}

TEST(ConfigE2E, SetRefusalsAndTheirExitCodes) {
  {
    Host h("ININOTSUPPORTED");
    auto r = h.Qorctl({"set", "-f", "a.ini"});
    EXPECT_EQ(r.exitCode, 3);
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    // The text after it is checked in part below.
    EXPECT_EQ(r.err.rfind("ERROR: QOR1283: Unable to run the command because an invalid command is entered.\n", 0), 0u);
    EXPECT_NE(r.err.find("supported on the Corvane \"4.40.00.00\" and later"), std::string::npos);
    EXPECT_EQ(h.RunTexts(), Texts{"qorctl get inisupport"});
  }
  {
    Host h;
    qortest::WriteFile(h.files.file("a.xml"), "<x/>");
    auto r = h.Qorctl({"set", "-f", "a.xml", "-t", "xml", "-u", "me"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, "ERROR: -u and -p cannot occur without -l.\n");
    // The options are checked first: a wrong combination sends nothing to the controller.
    EXPECT_EQ(h.RunTexts(), Texts{});
  }
  {
    Host h;  // the partition service fails and the file is too large for pass-through chunks
    h.sim.value("tavor.present", "");  // the partition never shows up on the host
    qortest::WriteFile(h.files.file("big.xml"), std::string(70000, 'x'));
    auto r = h.Qorctl({"set", "-f", "big.xml", "-t", "xml"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, kWait);
    EXPECT_EQ(r.err, "ERROR: Could not transfer the file over KCSPT.\n");
    // The size is refused before any piece is sent, although the wait notice has already been
    // printed. Neither a file transfer nor a command reaches the controller.
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "file").empty());
    EXPECT_EQ(h.RunTexts(), Texts{});
    EXPECT_EQ(h.Violations(), Texts{});
  }
  {
    Host h;
    h.sim.command("qorctl set --savecustomdefaults").output("Custom defaults saved.");
    auto r = h.Qorctl({"set", "--savecustomdefaults"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Custom defaults saved.\n");
    // A surplus word makes the line a syntax error with status 1, while the same option alone
    // succeeds.
    r = h.Qorctl({"set", "--savecustomdefaults", "now"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("QOR917"), std::string::npos);
  }
}

// The messages and exit codes of the file forms as a user meets them.
TEST(ConfigE2E, FileFormMessagesAndExitCodes) {
  const std::string syntax = "ERROR: QOR917 : The syntax of the specified command is not correct.\n";
  struct Case {
    std::vector<std::string> args;
    const char* iniSupport;
    int exit;
    std::string err;  // prefix of standard error
    Texts sent;
  };
  // Exit codes need their own column, since the same syntax text ends with 4 in two rows and with
  // 1 in the last. The csv rows show that the wording also depends on the inisupport answer.
  const Case cases[] = {
      {{"set", "-f", "a.xml", "-t", "ini"}, "ININOTSUPPORTED", 17,
       "ERROR: QOR1282: Unable to run the command because an invalid file type is specified.\n       The command "
       "entered, which has the INI file type, is not supported on the\n       Corvane \"4.40.00.00\" and later",
       {"qorctl get inisupport"}},
      {{"set", "-f", "a.xml", "-t", "csv"}, "ININOTSUPPORTED", 4,
       "ERROR: QOR971: Incorrect file type specified.\n       Make sure to specify either \"xml\" or \"json\" for the "
       "file type (-t) option. \n",
       {"qorctl get inisupport"}},
      {{"set", "-f", "a.xml", "-t", "csv"}, "INISUPPORTED", 4, "ERROR: The option -t takes only ini, xml or json.\n",
       {"qorctl get inisupport"}},
      {{"set", "-f", "a.xml", "-t", "json", "--customdefaults"}, "INISUPPORTED", 4,
       "ERROR: QOR1297: Unable to perform the requested operation.\n       The option -t takes only \"xml\" when "
       "--customdefaults is specified.\n",
       {}},
      {{"set", "-f", "a.xml", "-t", "xml", "-l", "//srv/share", "-p", "pw"}, "INISUPPORTED", 4,
       "ERROR: -u and -p must be specified together.\n", {}},
      {{"set", "-f", "none.xml", "-t", "xml"}, "INISUPPORTED", 7, "ERROR: Could not open the specified file.\n", {}},
      {{"set", "copyfromtavor", "-t", "xml"}, "INISUPPORTED", 4, syntax, {}},
      // Without -t an XML file is read as an ini file: it has no section.
      {{"set", "-f", "a.xml"}, "INISUPPORTED", 17,
       "ERROR: The specified configuration file does not seem to contain valid data.\n", {"qorctl get inisupport"}},
      // The file is checked before anything is asked of the controller.
      {{"set", "-f", "none.ini"}, "INISUPPORTED", 7, "ERROR: Unable to open file none.ini \n\n", {}},
      {{"config", "-f", "none.ini", "--continue"}, "INISUPPORTED", 7, "ERROR: Unable to open file none.ini \n\n",
       {}},
      {{"config", "--continue", "-g", "G"}, "INISUPPORTED", 4, syntax, {"qorctl config"}},
      {{"set", "--continue", "a.b", "1"}, "INISUPPORTED", 1, syntax, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.iniSupport);
    Host h(c.iniSupport);
    // Only a.xml is created beside the a.ini from Host; the names starting with "none" must stay
    // missing for their rows to work.
    qortest::WriteFile(h.files.file("a.xml"), "<SystemConfiguration/>\n");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    // Only the beginning is compared, as some messages run on. Output shorter than the expected
    // prefix still fails, because substr then returns less.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(h.RunTexts(), c.sent);
    EXPECT_EQ(h.Violations(), Texts{});
  }
}

// Applying a file ends with the deprecation notice on standard output. The check run with -c and
// the single setting, tested above, print no such notice.
TEST(ConfigE2E, ConfigAppliesAFileAndAnnouncesTheSetCommand) {
  Host h;
  qortest::WriteFile(h.files.file("a.ini"), "[cfgLanNetworking]\ncfgNicEnable=1\n");
  h.sim.command("qorctl config -f -g cfgLanNetworking\ncfgNicEnable=1\n").output(" ");
  auto r = h.Qorctl({"config", "-f", "a.ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Configuring: [cfgLanNetworking]" + kClear + kSuccess +
                       "\n\nQOR1169: The QORCTL \"config\" command will be deprecated in a\nfuture version of Corvane "
                       "firmware. Run the QORCTL \n\"qorctl set\" command to configure the Corvane configuration "
                       "parameters.\nFor more information on the set command, run the QORCTL command\n\"qorctl help "
                       "set\".\n\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
