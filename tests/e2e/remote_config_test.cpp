// qorctl -r getconfig and get into host files against the stand-in web server: the XML and JSON
// export (job, poll, pieces, remove), its refusals, and the ini export by groups and by attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"

namespace {

using remotetest::AnswerInTurn;
using remotetest::QorctlAgainst;
using remotetest::Web;
using Lines = std::vector<std::string>;

// A carriage return, 77 blanks and another carriage return: wipes the current terminal line and
// goes back to its start, so that successive progress texts overwrite each other.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
// Differs from kQor917Err in remote_commands_env.h: there is a space before "To see" and no full
// stop at the end. The two texts cannot stand in for each other.
const std::string kQor917 =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text. To see "
    "the help text, run\n       \"qorctl help <subcommand>\"\n";
const std::string kHttpText =
    "ERROR: Unable to process the HTTP command request. Please retry the command after some time.\n";

// An empty part is found in any text, so a case that expects an empty string checks nothing here.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The job and the file of a local export: the export line answers "JID_123\n", the job reaches
// 100 at the second poll, the size is 2 x 71680 bytes; the two text pieces are shorter (a piece
// travels inside the reply document of 71680 bytes) and each starts with markup.
std::string ScriptExport(Web& web, const std::string& line, const std::string& jobReply = "JID_123\n") {
  web.scenario().command(line).output(jobReply);
  AnswerInTurn(web, "qorctl get xmlstatus JID_123 -v", {"50", "100"});
  std::string data;
  // The alphabet runs on across the piece boundary. Since 70000 % 26 is 8, the second piece
  // continues at 'i' where the first began at 'a', so pieces written in the wrong order would not
  // compare equal.
  for (size_t i = 0; i < 2 * 70000; ++i) data.push_back(static_cast<char>('a' + i % 26));
  // Overwrites as many bytes as it inserts, so the data stays 140000 bytes long and the second
  // markup sits exactly where the second piece begins.
  data.replace(0, remotetest::kMarkupLine.size(), remotetest::kMarkupLine);
  data.replace(70000, remotetest::kMarkupLine.size(), remotetest::kMarkupLine);
  // The announced size is 143360 bytes, but the pieces hold only 140000 together. The saved file
  // must have the length that really arrived, not the announced one.
  web.scenario().command("qorctl getxmlconfig size").output(std::to_string(2 * 71680));
  web.scenario().command("qorctl getxmlconfig 0").output(data.substr(0, 70000));
  web.scenario().command("qorctl getxmlconfig 1").output(data.substr(70000));
  // The answer to the index after the last piece is an end mark. It must not reach the saved file,
  // which the tests compare with the returned data.
  web.scenario().command("qorctl getxmlconfig 2").output("Complete");
  web.scenario().command("qorctl getxmlconfig remove").output("");
  return data;
}

TEST(RemoteConfigExport, XmlExportPollsFetchesThePiecesAndRemovesTheCopy) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  // The scripted line has the file name in quotes although the user types it without them: the
  // client adds the quotes when it builds the command.
  const std::string data = ScriptExport(web, "qorctl get -f \"out.xml\" -t xml");
  auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 140000 bytes each.
  EXPECT_TRUE(qortest::ReadFile(cwd.path() + "/out.xml") == data);
  EXPECT_TRUE(Has(r.out, "Job ID = JID_123\nPlease wait while the file is generated for export.\n")) << r.out;
  EXPECT_TRUE(Has(r.out, kClear + "Progress = 50 percent" + kClear + "Progress = 100 percent")) << r.out;
  // Fetching has its own progress form, with a percent sign and a trailing blank, unlike the job's
  // "percent" lines. Two pieces give the steps 0, 50 and 100, and the last one is drawn again
  // after a double clearing.
  EXPECT_TRUE(Has(r.out, kClear + "Progress = 0% " + kClear + "Progress = 50% " + kClear + "Progress = 100% " +
                             kClear + kClear + "Progress = 100% " + kClear + kClear))
      << r.out;
  EXPECT_EQ(Count(r.out, "\nXML configuration file exported successfully.\n"), 1u) << r.out;
  EXPECT_FALSE(Has(r.out, "saved to file")) << r.out;
  EXPECT_EQ(web.SleptMs(), 6000);  // two polls, 3 s apart
  const Lines commands = web.Commands();
  // Must be an ASSERT: with fewer than eight commands, `commands.end() - 8` below would point
  // before the start of the list.
  ASSERT_GE(commands.size(), 8u);
  // Only the last eight commands are compared, as the client may send others before the export.
  // Web::Commands() returns the text as it stood in the request, so quotes appear as &quot;,
  // unlike in RemoteCommandEnv::Commands().
  EXPECT_EQ(Lines(commands.end() - 8, commands.end()),
            (Lines{"qorctl get -f &quot;out.xml&quot; -t xml", "qorctl get xmlstatus JID_123 -v",
                   "qorctl get xmlstatus JID_123 -v", "qorctl getxmlconfig size", "qorctl getxmlconfig 0",
                   "qorctl getxmlconfig 1", "qorctl getxmlconfig 2", "qorctl getxmlconfig remove"}));
}

// Only five long flags must be written out: an abbreviated --customdefaults is taken as typed and
// goes to the controller within the line (its own rules apply to it written out only).
TEST(RemoteConfigExport, AbbreviatedCustomDefaultsIsAccepted) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  const std::string data = ScriptExport(web, "qorctl get -f \"out.xml\" -t xml --customdef");
  auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml", "--customdef"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(qortest::ReadFile(cwd.path() + "/out.xml") == data);
  EXPECT_EQ(Count(r.out, "\nXML configuration file exported successfully.\n"), 1u) << r.out;
}

// A job text that ends in CR LF loses that one line end, in both reply forms.
TEST(RemoteConfigExport, JobTextEndingInCrLf) {
  // The first reply is the job alone; the second has a QOR1060 line in front of it. A carriage
  // return left on the job name would break both the "Job ID" text and the poll command, which is
  // scripted for JID_123 exactly.
  for (const std::string reply : {"JID_123\r\n", "QOR1060: inventory not current\nJID_123\r\n"}) {
    SCOPED_TRACE(reply);
    Web web;
    qortest::TempDir cwd("cfgexp");
    const std::string data = ScriptExport(web, "qorctl get -f \"out.xml\" -t xml", reply);
    auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Job ID = JID_123\nPlease wait while the file is generated for export.\n")) << r.out;
    EXPECT_TRUE(qortest::ReadFile(cwd.path() + "/out.xml") == data);
  }
}

TEST(RemoteConfigExport, JsonExportSaysJson) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  // The type goes out in the letter case typed, so the scripted line has JSON in capitals.
  ScriptExport(web, "qorctl get -f \"out.json\" -t JSON");
  auto r = QorctlAgainst(web, {"get", "-f", "out.json", "-t", "JSON"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.out, "\nJSON configuration file exported successfully.\n"), 1u) << r.out;
  EXPECT_FALSE(Has(r.out, "XML configuration")) << r.out;
}

TEST(RemoteConfigExport, RefusedFormsAndFailuresEndWithTheirTexts) {
  struct Case {
    const char* what;
    Lines words;
    std::string err;  // standard error holds it
    int exit;
  } cases[] = {
      {"abbreviated long flag", {"get", "-f", "out.xml", "-t", "xml", "--clo"}, kQor917, 4},
      {"job status typed by the user", {"get", "xmlstatus", "JID_1"}, kQor917, 4},
      {"share user without the share", {"get", "-f", "out.xml", "-t", "xml", "-u", "u", "-p", "p"},
       "ERROR: -u and -p cannot occur without -l.\n", 4},
      {"a type that is not one", {"get", "-f", "out.xml", "-t", "txt"},
       "ERROR: The option -t takes only ini, xml or json.\n", 4},
      {"invalid file name", {"get", "-f", "a b", "-t", "xml"},
       "ERROR: Invalid filename specified\n\tFilename must be alphanumeric.\n\tExample filename: hwinv1.xml\n", 4},
  };
  // Each case gets a new server and directory, so the commands inspected below belong to that case
  // alone.
  for (const Case& c : cases) {
    Web web;
    qortest::TempDir cwd("cfgexp");
    auto r = QorctlAgainst(web, c.words, cwd.path());
    EXPECT_EQ(r.exitCode, c.exit) << c.what;
    EXPECT_TRUE(Has(r.err, c.err)) << c.what << ": " << r.err;
    // Other commands may go out before the refusal, so the list need not be empty; it must only
    // hold no export line and no job query.
    for (const std::string& command : web.Commands())
      EXPECT_FALSE(Has(command, "-t") || Has(command, "xmlstatus")) << c.what << ": " << command;
  }
}

TEST(RemoteConfigExport, PollThatCannotBeSentEndsWithTheHttpText) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  // Scripts the complete export, so the injected fault is the only thing that can stop it.
  ScriptExport(web, "qorctl get -f \"out.xml\" -t xml");
  // The export line is the first exec; every later one is dropped.
  web.fault("exec", qorsim::When::From(2), qorsim::Fault::Transport);
  auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_TRUE(Has(r.err, kHttpText)) << r.err;
  EXPECT_FALSE(Has(r.out, "exported successfully")) << r.out;
}

// A nonzero status means the export was carried out and refused, so sending the line again would
// repeat a request that already has its answer. The status is mapped, not passed on: 3 becomes
// exit code 7.
TEST(RemoteConfigExport, ControllerStatusOfTheExportIsTheResultAndNotResent) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  web.scenario().command("qorctl get -f \"out.xml\" -t xml").exitStatus(3).output("busy");
  web.scenario().command("qorctl getxmlconfig remove").output("");
  auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 7) << r.err;  // status 3
  EXPECT_TRUE(Has(r.out, "busy\n")) << r.out;
  const Lines commands = web.Commands();
  int exports = 0;
  // Adds one for each match, since the comparison yields a bool. The pattern uses &quot; because
  // the commands are listed as they were sent.
  for (const auto& c : commands) exports += c == "qorctl get -f &quot;out.xml&quot; -t xml";
  EXPECT_EQ(exports, 1);
  // The removal is sent even though the export never started, and nothing may follow it.
  EXPECT_EQ(commands.back(), "qorctl getxmlconfig remove");
}

// getconfig on Corvane9: each group ends with CR LF CR LF, an empty reply too.
TEST(RemoteConfigIniExport, GetconfigWritesEveryGroupWithAnEmptyLineAfterIt) {
  Web web;
  qortest::TempDir cwd("cfgini");
  web.scenario().command("qorctl help getconfig").output("getconfig help");
  web.scenario().command("qorctl get inisupport").output("INISUPPORTED");
  web.scenario().command("qorctl qorinternalversion -r 7.2").output("Version = 2");
  // Only the first word of a line is the group name: "cfgLan first group" leads to a fetch of
  // cfgLan. The list lines end in CR LF, which must not become part of the name.
  web.scenario().command("qorctl getconfig -h").output("cfgLan first group\r\ncfgEmpty\r\ncfgUsers users\r\n");
  web.scenario().command("qorctl getconfig -f config -g cfgLan").output("[cfgLan]\nkey=1\n");
  web.scenario().command("qorctl getconfig -f config -g cfgEmpty").output("");
  // A reply's final CR LF is one line end.
  web.scenario().command("qorctl getconfig -f config -g cfgUsers").output("[cfgUsers]\r\nname=root\r\n");
  auto r = QorctlAgainst(web, {"getconfig", "-f", "out.ini"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Each reply loses one final line end and gains CR LF CR LF. "key=1\n" becomes "key=1\r\n\r\n",
  // the empty group adds just the four bytes, and line ends inside a reply stay as they came.
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/out.ini"),
            "[cfgLan]\nkey=1\r\n\r\n\r\n\r\n[cfgUsers]\r\nname=root\r\n\r\n");
  // Each group name is shown in brackets while it is handled and then wiped, so the names appear
  // in list order with a clearing after each.
  EXPECT_TRUE(Has(r.out, "[cfgLan]" + kClear + "[cfgEmpty]" + kClear + "[cfgUsers]" + kClear)) << r.out;
  EXPECT_TRUE(Has(r.out, "QOR configuration saved to file successfully\n\nQOR1168: The QORCTL")) << r.out;
}

// Group replies without a line end, with LF and with CR LF are saved whole, each ending in CR LF
// CR LF, and the saved file pushed back carries every value as the controller gave it.
TEST(RemoteConfigIniExport, SavedGroupsKeepTheirLastValueAndPushBackUnchanged) {
  // The two ways of saving and pushing back. They differ in the command that lists the groups, in
  // the fetch and push prefixes, and in the alert group, which only get and set carry here.
  struct Form {
    Lines save, push;
    std::string list, fetch, pushPrefix, alert;
  } forms[] = {
      {{"getconfig", "-f", "g.ini"}, {"config", "-f", "g.ini"}, "qorctl getconfig -h", "qorctl getconfig -f config -g ",
       "qorctl config -f -g ", ""},
      {{"get", "-f", "s.ini"}, {"set", "-f", "s.ini"}, "qorctl get --fileop", "qorctl get -f set -f ",
       "qorctl set -f -g ", "[alert]\nAlert.1=enabled"},
  };
  const std::pair<std::string, std::string> groups[] = {{"cfgDNS", "[cfgDNS]\ncfgDNSDomainName=example.com"},
                                                        {"cfgLan", "[cfgLan]\nNicEnable=1\n"},
                                                        {"cfgUsers", "[cfgUsers]\r\nName=root\r\n"}};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.save[0]);
    Web web;
    qortest::TempDir cwd("cfgini");
    // Answers the commands the client may ask before the real work, for saving and for pushing
    // alike, because one server serves both runs.
    for (const char* probe : {"qorctl help getconfig", "qorctl help config", "qorctl getconfig -g corvaneinfo"})
      web.scenario().command(probe).output("answered");
    web.scenario().command("qorctl get inisupport").output("INISUPPORTED");
    web.scenario().command("qorctl eventfilters get -c dummy -f").output(f.alert);
    web.scenario().command(f.list).output("cfgDNS\r\ncfgLan\r\ncfgUsers\r\n");
    for (const auto& [name, reply] : groups) web.scenario().command(f.fetch + name).output(reply);
    // Accepts a push of any content with an empty reply. What was pushed is checked afterwards
    // from the recorded commands.
    web.scenario().commandGlob(f.pushPrefix + "*").output("");
    auto r = QorctlAgainst(web, f.save, cwd.path());
    // An ASSERT because the push below reads the file that this run saves.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string alert = f.alert.empty() ? "" : f.alert + "\r\n\r\n";
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/" + f.save[2]),
              alert + "[cfgDNS]\ncfgDNSDomainName=example.com\r\n\r\n[cfgLan]\nNicEnable=1\r\n\r\n"
                      "[cfgUsers]\r\nName=root\r\n\r\n");
    // Uses the same directory and the same server, so the input is exactly the saved file.
    r = QorctlAgainst(web, f.push, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Lines pushed;
    // The list holds the commands of both runs; comparing from position 0 keeps just those that
    // start with the push prefix.
    for (const auto& c : web.Commands())
      if (c.rfind(f.pushPrefix, 0) == 0) pushed.push_back(c);
    // On the way back the brackets, the empty lines and the carriage returns go:
    // "[cfgLan]\nNicEnable=1\r\n\r\n" is sent as "cfgLan\nNicEnable=1\n". The first group had no
    // line end when fetched and must still keep its last value.
    Lines expected = {f.pushPrefix + "cfgDNS\ncfgDNSDomainName=example.com\n", f.pushPrefix + "cfgLan\nNicEnable=1\n",
                      f.pushPrefix + "cfgUsers\nName=root\n"};
    // The alert group stands first in the saved file and is therefore pushed first.
    if (!f.alert.empty()) expected.insert(expected.begin(), f.pushPrefix + "alert\nAlert.1=enabled\n");
    EXPECT_EQ(pushed, expected);
  }
}

TEST(RemoteConfigIniExport, RefusedGroupFailsAfterAllGroups) {
  Web web;
  qortest::TempDir cwd("cfgini");
  web.scenario().command("qorctl help getconfig").output("getconfig help");
  web.scenario().command("qorctl getconfig -h").output("a\r\nb\r\n");
  web.scenario().command("qorctl getconfig -f config -g a").exitStatus(5).output("group a refused");
  // Group b succeeds after a has been refused, so exit code 1 and the missing file can only be due
  // to a.
  web.scenario().command("qorctl getconfig -f config -g b").output("[b]\nk=v\n");
  auto r = QorctlAgainst(web, {"getconfig", "-f", "out.ini"}, cwd.path());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.out, "group a refused\n")) << r.out;
  // An empty directory also rules out a temporary file left under another name.
  EXPECT_EQ(qortest::ListDir(cwd.path()), std::vector<std::string>{});  // no partial file
  EXPECT_FALSE(Has(r.out, "saved to file")) << r.out;
}

TEST(RemoteConfigIniExport, GetOnEmxWritesOnlyTheAlertGroup) {
  Web web;
  qortest::TempDir cwd("cfgini");
  // Makes the server present itself as an EMX, which changes both the commands the client sends
  // and the wording of the final message.
  web.shape("discover.type", "EMX");
  web.scenario().command("qorctl eventfilters get -c dummy -f").output("[alert]\nx=1\n");
  auto r = QorctlAgainst(web, {"get", "-f", "out.ini"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/out.ini"), "[alert]\nx=1\r\n\r\n");
  EXPECT_TRUE(Has(r.out, "[alert]\nEMX configuration saved to file successfully.\n")) << r.out;
  // Neither form of the group list may be asked for: the alert group is the whole export here.
  for (const auto& c : web.Commands()) EXPECT_FALSE(c == "qorctl get" || c == "qorctl get --fileop") << c;
}

TEST(RemoteConfigIniExport, GetWalksTheFileOptionListOnCorvane9) {
  Web web;
  qortest::TempDir cwd("cfgini");
  web.scenario().command("qorctl eventfilters get -c dummy -f").output("[alert]\n");
  web.scenario().command("qorctl get --fileop").output("Lan.1\r\nUsers.2\r\n");
  web.scenario().command("qorctl get -f set -f Lan.1").output("[Lan.1]\nA=1\n");
  // An ERROR text that comes with status 0 only leaves the group out: the file is still saved and
  // the exit code stays 0. Compare the nonzero status in RefusedGroupFailsAfterAllGroups, which
  // fails the whole export.
  web.scenario().command("qorctl get -f set -f Users.2").output("ERROR: no such group");
  auto r = QorctlAgainst(web, {"get", "-f", "out.ini", "-t", "ini"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/out.ini"), "[alert]\r\n\r\n[Lan.1]\nA=1\r\n\r\n");
  EXPECT_TRUE(Has(r.out, "QOR configuration saved to file successfully\n")) << r.out;
}

TEST(RemoteConfigIniExport, FormsThatAreNotFileExportsGoToTheControllerOrAreRefused) {
  {  // An invalid name ends with 2 (exit 4), nothing written.
    Web web;
    qortest::TempDir cwd("cfgini");
    web.scenario().command("qorctl help getconfig").output("getconfig help");
    auto r = QorctlAgainst(web, {"getconfig", "-f", "a b"}, cwd.path());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Has(r.err, "Invalid filename specified")) << r.err;
  }
  {  // The controller has dropped ini files.
    Web web;
    // This single answer decides the outcome: with INISUPPORTED, as in the tests above, the export
    // goes ahead.
    web.scenario().command("qorctl get inisupport").output("ININOTSUPPORTED");
    auto r = QorctlAgainst(web, {"get", "-f", "out.ini"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(Has(r.err, "QOR1283: Unable to run the command")) << r.err;
    EXPECT_TRUE(Has(r.err, "\"qorctl get\" without")) << r.err;
  }
  // Capital GETCONFIG is not taken as a file export, even with -f, and goes out as typed with the
  // name unquoted. The other two rows name no file at all.
  struct Case {
    Lines words;
    std::string line;
  } generic[] = {{{"GETCONFIG", "-f", "out.ini"}, "qorctl GETCONFIG -f out.ini"},
                 {{"getconfig", "-g", "cfgLan"}, "qorctl getconfig -g cfgLan"},
                 {{"get", "System.Power"}, "qorctl get System.Power"}};
  for (const Case& c : generic) {
    Web web;
    web.scenario().command("qorctl help getconfig").output("getconfig help");
    web.scenario().command(c.line).output("as the controller says");
    auto r = QorctlAgainst(web, c.words);
    EXPECT_EQ(r.exitCode, 0) << c.line << r.err;
    EXPECT_TRUE(Has(r.out, "as the controller says\n")) << c.line << r.out;
    // The passed-on line is also the last command, so no fetch or cleanup follows it.
    EXPECT_EQ(web.Commands().back(), c.line);
  }
}

}  // namespace

namespace {

TEST(RemoteConfigExport, Qor1060ReplyNamesTheJobOrEndsTheExport) {
  {
    Web web;
    qortest::TempDir cwd("cfgexp");
    // No run sends this export line; the call is made for the poll, size, piece and removal
    // answers it scripts. The real line follows with its own reply.
    ScriptExport(web, "qorctl unused");  // its job and pieces
    web.scenario().command("qorctl get -f \"out.xml\" -t xml").output("QOR1060: inventory\nJID_123\n");
    auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // This is the client's own wording and not the scripted reply, which says only "inventory".
    EXPECT_TRUE(Has(r.out, "QOR1060:System inventory may not be current")) << r.out;
    EXPECT_TRUE(Has(r.out, "Job ID = JID_123\n")) << r.out;
  }
  {  // No job named: the reply is shown, nothing polled.
    Web web;
    qortest::TempDir cwd("cfgexp");
    web.scenario().command("qorctl get -f \"out.xml\" -t xml").output("QOR1060: inventory only");
    auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_TRUE(Has(r.out, "QOR1060: inventory only\n")) << r.out;
    for (const auto& c : web.Commands()) EXPECT_FALSE(Has(c, "xmlstatus")) << c;
    // The cleanup is sent even though no job was named and no piece was fetched.
    EXPECT_EQ(web.Commands().back(), "qorctl getxmlconfig remove");
  }
}

TEST(RemoteConfigExport, JobNeverAtHundredEndsAtTheDeadline) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  web.scenario().command("qorctl get -f \"out.xml\" -t xml").output("JID_123\n");
  // The same answer to each poll, so the export can end only by running out of time.
  web.scenario().command("qorctl get xmlstatus JID_123 -v").output("50");
  web.scenario().command("qorctl getxmlconfig remove").output("");
  auto r = QorctlAgainst(web, {"get", "-f", "out.xml", "-t", "xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_TRUE(Has(r.err, "ERROR: Failed to query the operation status.\n")) << r.err;
  // At 3000 ms a wait, 3600000 ms are 1200 waits.
  EXPECT_EQ(web.SleptMs(), 3600000);  // an hour of 3-second polls
  EXPECT_EQ(web.Commands().back(), "qorctl getxmlconfig remove");
}

TEST(RemoteConfigExport, ShareExportKeepsTheSharePasswordOutOfTheTrace) {
  Web web;
  qortest::TempDir cwd("cfgexp");
  // The share path is put in quotes like the file name, while the share user and password are sent
  // as typed.
  const std::string line = "qorctl get -f \"out.xml\" -t xml -l \"//10.0.0.5/cfg\" -u admin -p Sh4re-pw";
  web.scenario().command(line).output("Export job JID_9 scheduled");
  web.scenario().command("qorctl getxmlconfig remove").output("");
  // The argument list is built by hand because -d has to stand in front of -r. It has two -u and
  // -p pairs: the first is the login, the second, after the subcommand, belongs to the share.
  std::vector<std::string> args = {"-d", "-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "get", "-f",
                                   "out.xml", "-t", "xml", "-l", "//10.0.0.5/cfg", "-u", "admin", "-p", "Sh4re-pw"};
  auto r = qortest::NsRun(remotetest::QorctlRunOptions(args, "", web.dir()));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The reply is shown as it came. It names a job, but nothing is scripted for polling it or for
  // fetching pieces, since the controller writes to the share.
  EXPECT_TRUE(Has(r.out, "Export job JID_9 scheduled\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "saved to file")) << r.out;
  EXPECT_TRUE(Has(r.out, "-u admin -p ********")) << r.out;  // the line is traced, masked
  EXPECT_FALSE(Has(r.out, "Sh4re-pw")) << r.out;
  // Standard error is searched as well, so the password cannot slip out through either stream.
  EXPECT_FALSE(Has(r.err, "Sh4re-pw")) << r.err;
  EXPECT_EQ(Count(web.Commands().front(), "Sh4re-pw"), 1u);  // the controller gets it whole
}

}  // namespace

