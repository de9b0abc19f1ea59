// qorctl -r set and config from files against the stand-in web server: the ini push (grouped
// commands on the newer controllers, one command per section elsewhere), its verify form, and the
// XML or JSON import.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::RemoteCommandEnv;
using Lines = std::vector<std::string>;

// Carriage return, 77 blanks, carriage return: this overwrites a progress note and puts the cursor
// back at column 0, so the next text starts on a clean line. The tests append it to each note they
// expect.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
// Checked for absence as well as presence, since a push that stopped early or met a refused
// section must not claim success.
const std::string kDone = "QOR configuration from file completed successfully\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The commands after the ini probe.
Lines Pushed(const RemoteCommandEnv& env) {
  Lines out;
  // rfind with position 0 can match at the very start alone, so the probe "qorctl get inisupport"
  // and commands of other forms are left out, while the order of sending is kept.
  for (const auto& c : env.Commands())
    if (c.rfind("qorctl set -f -g ", 0) == 0) out.push_back(c);
  return out;
}

TEST(RemoteSetIni, GroupedCommandsOnCorvane9) {
  // The first section of a command loses its bracket line, because its name travels as the -g
  // argument; the sections joined to it keep theirs. The expected text therefore opens with
  // corvane.alert.1 unbracketed and the loop adds entries 2 to 30.
  std::string alerts, alertFirst = "qorctl set -f -g corvane.alert.1\nOn=1\n";
  // 31 entries, one more than a command takes, so the last one has to spill into a second command.
  for (int i = 1; i <= 31; ++i) alerts += "[corvane.alert." + std::to_string(i) + "]\nOn=1\n";
  for (int i = 2; i <= 30; ++i) alertFirst += "[corvane.alert." + std::to_string(i) + "]\nOn=1\n";
  struct Case {
    const char* what;
    std::string ini;
    // The texts also pin how lines are cleaned: "# cfgUserAdminPassword=secret" is sent without
    // its "# ", the "******** (Write-Only)" line is dropped, "  name = 80" becomes "name=80", and
    // a last line without a newline, such as "B=2", gains one.
    Lines commands;
    // A command that joins several indexed entries is announced by the bare group name, one that
    // holds a single entry by its full name: entries 1 to 30 show as [corvane.alert], entry 31 as
    // [corvane.alert.31].
    std::string progress;
  } cases[] = {
      {"an entry and the next one",
       "[Users.1]\nUserName=a\n# cfgUserAdminPassword=secret\n[Users.2]\nUserName=b\nPassword=******** (Write-Only)\n",
       {"qorctl set -f -g Users.1\nUserName=a\ncfgUserAdminPassword=secret\n[Users.2]\nUserName=b\n"},
       "Configuring: [Users]" + kClear},
      {"index 0 stands alone",
       "[Users.0]\nA=1\n[Users.1]\nB=2",
       {"qorctl set -f -g Users.0\nA=1\n", "qorctl set -f -g Users.1\nB=2\n"},
       "Configuring: [Users.0]" + kClear + "Configuring: [Users.1]" + kClear},
      {"thirty alert entries to a command", alerts,
       {alertFirst, "qorctl set -f -g corvane.alert.31\nOn=1\n"},
       "Configuring: [corvane.alert]" + kClear + "Configuring: [corvane.alert.31]" + kClear},
      {"two sections of one name", "[lan]\nA=1\n[lan]\nB=2\n  name = 80\n",
       {"qorctl set -f -g lan\nA=1\n[lan]\nB=2\nname=80\n"}, "Configuring: [lan]" + kClear},
  };
  for (const Case& c : cases) {
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    // Accepts whatever set command arrives, so a wrongly grouped one shows up in the comparison of
    // the texts below and not as a refusal by the server.
    env.scenario().commandGlob("qorctl set -f -g *").output("");
    auto r = env.Run({"set", "-f", env.file("f.ini", c.ini)});
    EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
    EXPECT_EQ(Pushed(env), c.commands) << c.what;
    // The notes and the closing line are matched as one string, which also proves that the empty
    // replies printed nothing in between.
    EXPECT_TRUE(Has(r.out, c.progress + kDone)) << c.what << r.out;
  }
}

TEST(RemoteSetIni, RefusalsAndTheDroppedIniForm) {
  {  // A refused command ends the push with its status.
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    // The rule for section a must come before the glob, because the first rule that matches takes
    // the request. Behind the glob it would never be reached and a would be accepted.
    env.scenario().command("qorctl set -f -g a\nk=1\n").exitStatus(5).output("ERROR: a refused");
    env.scenario().commandGlob("qorctl set -f -g *").output("");
    auto r = env.Run({"set", "-f", env.file("f.ini", "[a]\nk=1\n[b]\nk=2\n")});
    EXPECT_EQ(r.exitCode, 17) << r.err;  // status 5
    EXPECT_TRUE(Has(r.out, kClear + "ERROR: a refused\n")) << r.out;
    // One command means that [b] was never sent, although the server would have accepted it.
    EXPECT_EQ(Pushed(env).size(), 1u);
    EXPECT_FALSE(Has(r.out, kDone));
  }
  {  // --continue goes on and reports success.
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    env.scenario().command("qorctl set -f -g a\nk=1\n").exitStatus(5).output("ERROR: a refused");
    env.scenario().commandGlob("qorctl set -f -g *").output("");
    auto r = env.Run({"set", "-f", env.file("f.ini", "[a]\nk=1\n[b]\nk=2\n"), "--continue"});
    // The refusal of a, status 5, leaves no trace in the exit code here; without --continue the
    // same answer gives 17.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Pushed(env).size(), 2u);
    EXPECT_TRUE(Has(r.out, kDone)) << r.out;
  }
  {
    RemoteCommandEnv env;
    // The probe's reply text decides whether the push may start. The run ends with 3 and an error
    // on stderr before a section is sent.
    env.scenario().command("qorctl get inisupport").output("ININOTSUPPORTED");
    auto r = env.Run({"set", "-f", env.file("f.ini", "[a]\nk=1\n")});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(Has(r.err, "QOR1283: Unable to run the command")) << r.err;
    EXPECT_TRUE(Pushed(env).empty());
  }
  {  // No sections.
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    // A key without a section header above it gives the push nothing to send. The 17 is the tool's
    // own verdict on the file, as the scripted probe succeeded.
    auto r = env.Run({"set", "-f", env.file("f.ini", "k=1\n")});
    EXPECT_EQ(r.exitCode, 17) << r.err;
    EXPECT_TRUE(Has(r.err, "The specified configuration file does not seem to contain valid data")) << r.err;
  }
}

TEST(RemoteSetIni, OneCommandPerSectionOnEmx) {
  struct Case {
    const char* what;
    // Status the server gives for section a; section b is accepted by the glob in every case, so
    // the exit code can come from a alone.
    int cmdrc;
    std::string reply;
    int exit;
    // 2 means that b still followed a, 1 that the push stopped after a.
    size_t sent;
  } cases[] = {
      {"all applied", 0, "", 0, 2},
      {"a refused section: the push goes on, its status at the end", 6, "bad key", 4, 2},
      {"monitor mode stops the push", 25097, "in monitor mode", 9, 1},
  };
  for (const Case& c : cases) {
    RemoteCommandEnv env;
    // The type is set before the run because discovery is the first thing a session does, and the
    // answer selects the form of the push. The grouped tests above leave it at the server's
    // default.
    env.web().web("discover.type", "EMX");
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    env.scenario().command("qorctl set -f -g a\nk=1\n").exitStatus(c.cmdrc).output(c.reply);
    env.scenario().commandGlob("qorctl set -f -g *").output("");
    auto r = env.Run({"set", "-f", env.file("f.ini", "[a]\nk=1\n[b]\nk=2\n")});
    // Status 6 ends as exit 4 even though the later section b succeeded, so the failure is
    // remembered to the end; 25097 ends as 9 at once.
    EXPECT_EQ(r.exitCode, c.exit) << c.what << r.err;
    EXPECT_EQ(Pushed(env).size(), c.sent) << c.what;
    EXPECT_TRUE(Has(r.out, "Configuring: [a]" + kClear)) << c.what << r.out;
    // Compares two truth values: the success line has to be there when the exit code is 0 and has
    // to be missing otherwise.
    EXPECT_EQ(Has(r.out, kDone), c.exit == 0) << c.what << r.out;
    // An empty reply leaves no text to look for.
    if (!c.reply.empty()) {
      EXPECT_TRUE(Has(r.out, c.reply + "\n")) << c.what << r.out;
    }
  }
}

TEST(RemoteSetImport, XmlFileUploadedThenImported) {
  RemoteCommandEnv env;
  const std::string xml = "<SystemConfiguration>\n<Component/>\n</SystemConfiguration>\n";
  // The import command names the file in quotes and repeats the type as typed. It carries no
  // content; that goes up separately, before the command.
  env.scenario().command("qorctl set -f \"f.xml\" -t XML").output("JID_5 import started");
  auto r = env.Run({"set", "-f", env.file("f.xml", xml), "-t", "XML"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The upload has to arrive unchanged, line ends included.
  EXPECT_EQ(env.Received("XMLIMPORT"), xml);
  // One string covers the whole sequence, so the transfer note, the start of the import and the
  // controller's reply must follow each other without other text between them.
  EXPECT_TRUE(Has(r.out, "Please wait while qorctl transfers the file.\nFile transferred successfully. Initiating "
                         "the import operation.\nJID_5 import started\n"))
      << r.out;
  EXPECT_EQ(env.Commands().back(), "qorctl set -f \"f.xml\" -t XML");
}

TEST(RemoteSetImport, RefusalsOfTheImport) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;  // after set -f f.xml
    // Status played for the first upload; empty leaves the server's normal answer. With "8" or "1"
    // the run fails at the upload and the import command must not follow.
    std::string putStatus;
    int importStatus;  // -1: not scripted
    std::string err;
    int exit;
    // Number of import commands expected: 0 where the options or the upload are refused first, 1
    // where the controller itself refuses, which shows that status 3 is not tried again.
    int imports;
  } cases[] = {
      {"default password", {"-t", "xml"}, "8", -1, remotetest::kQor1260Err, 4, 0},
      {"privileges", {"-t", "xml"}, "1", -1, remotetest::kPrivilegesErr, 4, 0},
      {"share user without a share", {"-t", "xml", "-u", "u", "-p", "p"}, "", -1,
       "ERROR: -u and -p cannot occur without -l.\n", 4, 0},
      {"import refused with 3, sent once", {"-t", "xml"}, "", 3, "", 7, 1},
      {"not a file type", {"-t", "txt"}, "", -1, "ERROR: The option -t takes only ini, xml or json.\n", 4, 0},
  };
  for (const Case& c : cases) {
    RemoteCommandEnv env;
    // Set only for the cases about a failed upload; the others are refused by their options or
    // reach the import.
    if (!c.putStatus.empty()) env.web().web("putfile.status.1", c.putStatus);
    if (c.importStatus >= 0)
      env.scenario().command("qorctl set -f \"f.xml\" -t xml").exitStatus(c.importStatus).output("refused");
    std::vector<std::string> words = {"set", "-f", env.file("f.xml", "<x/>")};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exit) << c.what << r.err;
    // The case refused by the controller gives no stderr text to compare; its exit code and import
    // count carry the check.
    if (!c.err.empty()) {
      EXPECT_TRUE(Has(r.err, c.err)) << c.what << r.err;
    }
    int imports = 0;
    // Each comparison adds 0 or 1. The prefix ends after the file name, so an import is counted
    // whatever options follow it.
    for (const auto& cmd : env.Commands()) imports += cmd.rfind("qorctl set -f \"f.xml\"", 0) == 0;
    EXPECT_EQ(imports, c.imports) << c.what;
  }
}

TEST(RemoteSetImport, OtherSetFormsGoToTheController) {
  RemoteCommandEnv env;
  env.scenario().command("qorctl set System.Power 1").output("Object value modified successfully");
  auto r = env.Run({"set", "System.Power", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The full list is compared: without -f there is no ini probe in front and the words go out as
  // typed.
  EXPECT_EQ(env.Commands(), (Lines{"qorctl set System.Power 1"}));
}

// The two sections of the config fixture and the probes in front of them.
const std::string kConfigIni = "[a]\nk=1\n[b]\nk=2\n";
// Order matters, as the tests compare these two followed by the section commands with everything
// the run sent.
const Lines kConfigProbes = {"qorctl help config", "qorctl getconfig -g corvaneinfo"};

// Prepares a controller on which both probes succeed. The type then selects the form: one command
// per section for "EMX", grouped commands for "Corvane9".
void ConfigController(RemoteCommandEnv& env, const std::string& type) {
  env.web().web("discover.type", type);
  env.scenario().command("qorctl help config").output("config help");
  env.scenario().command("qorctl getconfig -g corvaneinfo").output("corvaneinfo");
}

TEST(RemoteConfigIni, OneCommandPerSectionOnEmx) {
  struct Case {
    const char* what;
    int cmdrc;
    std::string reply;
    int exit;
    Lines commands;
  } cases[] = {
      {"all applied", 0, "", 0, {"qorctl config -f -g a\nk=1\n", "qorctl config -f -g b\nk=2\n"}},
      {"a refused section: shown, the push goes on, exit of its status", 6, "bad key", 4,
       {"qorctl config -f -g a\nk=1\n", "qorctl config -f -g b\nk=2\n"}},
      {"monitor mode stops the push", 25097, "in monitor mode", 9, {"qorctl config -f -g a\nk=1\n"}},
  };
  for (const Case& c : cases) {
    RemoteCommandEnv env;
    ConfigController(env, "EMX");
    // Scripted ahead of the glob so that section a gets the case's status; b falls through to the
    // glob and is accepted.
    env.scenario().command("qorctl config -f -g a\nk=1\n").exitStatus(c.cmdrc).output(c.reply);
    env.scenario().commandGlob("qorctl config -f -g *").output("");
    auto r = env.Run({"config", "-f", env.file("f.ini", kConfigIni)});
    EXPECT_EQ(r.exitCode, c.exit) << c.what << r.err;
    // Probes plus sections make the complete list, so an extra, missing or misplaced command fails
    // the comparison.
    Lines expected = kConfigProbes;
    expected.insert(expected.end(), c.commands.begin(), c.commands.end());
    EXPECT_EQ(env.Commands(), expected) << c.what;
    EXPECT_TRUE(Has(r.out, "Configuring: [a]" + kClear)) << c.what << r.out;
    EXPECT_EQ(Has(r.out, kDone), c.exit == 0) << c.what << r.out;
    // The deprecation notice belongs to the Corvane9 run further down and must not appear on EMX.
    EXPECT_FALSE(Has(r.out, "QOR1169")) << c.what;
    if (!c.reply.empty()) {
      EXPECT_TRUE(Has(r.out, c.reply + "\n")) << c.what << r.out;
    }
  }
}

TEST(RemoteConfigIni, ControllerInformationRefusedImportsNothing) {
  RemoteCommandEnv env;
  // ConfigController is not used here because it would script the second probe as a success, and
  // this test needs that probe to fail.
  env.web().web("discover.type", "EMX");
  env.scenario().command("qorctl help config").output("config help");
  env.scenario().command("qorctl getconfig -g corvaneinfo").exitStatus(5).output("no information");
  auto r = env.Run({"config", "-f", env.file("f.ini", kConfigIni)});
  EXPECT_EQ(r.exitCode, 17) << r.err;  // status 5
  // Both probes went out and no section did: the refused one ends the run, and its status 5
  // becomes exit 17.
  EXPECT_EQ(env.Commands(), kConfigProbes);
  EXPECT_TRUE(Has(r.out, "no information\n")) << r.out;
}

TEST(RemoteConfigIni, GroupedFormOnCorvane9) {
  RemoteCommandEnv env;
  ConfigController(env, "Corvane9");
  env.scenario().commandGlob("qorctl config -f -g *").output("");
  // The two [lan] sections share a command, with the second header kept inside the text; [users]
  // has another name and gets its own.
  auto r = env.Run({"config", "-f", env.file("f.ini", "[lan]\nA=1\n[lan]\nB=2\n[users]\nC=3\n")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(env.Commands(), (Lines{"qorctl help config", "qorctl getconfig -g corvaneinfo",
                                   "qorctl config -f -g lan\nA=1\n[lan]\nB=2\n", "qorctl config -f -g users\nC=3\n"}));
  // The notice has to follow the success line, after an empty line.
  EXPECT_TRUE(Has(r.out, "Configuring: [lan]" + kClear + "Configuring: [users]" + kClear + kDone +
                             "\nQOR1169: The QORCTL \"config\" command will be deprecated"))
      << r.out;
}

TEST(RemoteConfigIni, VerifyFormSendsEverySection) {
  // 0 plays a file that is accepted whole, 5 one whose first section is refused.
  for (int refusedStatus : {0, 5}) {
    RemoteCommandEnv env;
    ConfigController(env, "EMX");
    env.scenario().command("qorctl config -f -c -g a\nk=1\n").exitStatus(refusedStatus).output(
        refusedStatus != 0 ? "a is wrong" : "");
    env.scenario().commandGlob("qorctl config -f -c -g *").output("");
    auto r = env.Run({"config", "-f", env.file("f.ini", kConfigIni), "-c"});
    // Two probes and two sections: b is still verified after a was refused, so one run can report
    // on the whole file.
    EXPECT_EQ(env.Commands().size(), 4u) << refusedStatus;
    EXPECT_TRUE(Has(r.out, "Verifying: [a]" + kClear)) << r.out;
    EXPECT_TRUE(Has(r.out, "Verifying: [b]" + kClear)) << r.out;
    if (refusedStatus == 0) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(Has(r.out, "QOR configuration file is valid\n")) << r.out;
    } else {
      // The exit code reflects a's refusal although b, checked last, was accepted.
      EXPECT_EQ(r.exitCode, 17) << r.err;
      EXPECT_TRUE(Has(r.err, "ERROR: Error parsing the QOR configuration file\n")) << r.err;
      EXPECT_FALSE(Has(r.out, "is valid")) << r.out;
    }
  }
}

TEST(RemoteConfigIni, PasswordsRemovedAfterwardsOnlyWithAFile) {
  const std::string ini = "[Users.2]\nUserName=b\nPassword=secret\n";
  {
    RemoteCommandEnv env;
    ConfigController(env, "EMX");
    env.scenario().commandGlob("qorctl config -f -g *").output("");
    auto r = env.Run({"config", "-f", env.file("f.ini", ini), "-p"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The password line still reaches the controller; it is removed from the file on the host, not
    // from the push.
    EXPECT_EQ(env.Commands().back(), "qorctl config -f -g Users.2\nUserName=b\nPassword=secret\n");
    EXPECT_EQ(qortest::ReadFile(env.path("f.ini")), "[Users.2]\nUserName=b\n");
  }
  {  // config -p alone goes to the controller as typed.
    RemoteCommandEnv env;
    ConfigController(env, "EMX");
    env.scenario().command("qorctl config -p").output("as the controller says");
    // The file exists but is not named on the command line, so a run that touched it anyway would
    // be caught by the last check.
    env.file("f.ini", ini);
    auto r = env.Run({"config", "-p"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(env.Commands().back(), "qorctl config -p");
    EXPECT_EQ(qortest::ReadFile(env.path("f.ini")), ini);
  }
}

TEST(RemoteSetIni, CommandTextsStayWithinTheExecLimit) {
  // Five lines of 904 characters and the 6 of the header, 4526 in all. Sent alone, the section
  // makes a command of 4541 characters; joining a second one would bring it to 9067.
  const std::string half = "[lan]\n" + [] {
    std::string keys;
    for (int k = 0; k < 5; ++k) keys += "K" + std::to_string(k) + "=" + std::string(900, 'v') + "\n";
    return keys;
  }();
  {  // Two sections of one name that do not fit one command travel in two.
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    env.scenario().commandGlob("qorctl set -f -g *").output("");
    auto r = env.Run({"set", "-f", env.file("f.ini", half + half)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Lines pushed = Pushed(env);
    ASSERT_EQ(pushed.size(), 2u);
    // The second section opens a new command, so its header becomes the -g argument too and both
    // texts come out equal.
    EXPECT_EQ(pushed[0], pushed[1]);
    EXPECT_TRUE(Has(r.out, kDone)) << r.out;
  }
  {  // A section too long alone is refused, nothing sent.
    RemoteCommandEnv env;
    env.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    std::string big = "[lan]\n";
    // Nine lines of 1004 characters would make a command of 9057. With a single section there is
    // no boundary to split at.
    for (int k = 0; k < 9; ++k) big += "K" + std::to_string(k) + "=" + std::string(1000, 'v') + "\n";
    auto r = env.Run({"set", "-f", env.file("f.ini", big)});
    EXPECT_EQ(r.exitCode, 4) << r.err;  // status 104
    EXPECT_TRUE(Has(r.err, "Command line too long")) << r.err;
    EXPECT_TRUE(Pushed(env).empty());
  }
}

}  // namespace

