// qorctl get and getconfig end to end: the XML/JSON export (controller job, job poll, the file
// through the partition on Linux and ESXi, else in IPMI chunks), the remote-share form, the export
// analysis' refusals, and the legacy save of every configuration group into an ini file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Road;

// Wipes a progress line in place: return to column one, overwrite with 77 blanks, return again, so
// that the next text starts on the same row.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kSyntaxA =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text. To see "
    "the help text, run\n       \"qorctl help <subcommand>\"\n";
// 40,057 bytes in all, with a first and last line that differ from the filler. Tests compare the
// whole file, so a copy cut short at either end fails.
const std::string kConfig = "<SystemConfiguration Model=\"S1\">\n" + std::string(40000, 'c') + "\n</SystemConfiguration>\n";

Road Copy(bool esxi) { return e2e::CopyRoad(esxi); }
Road Check(bool esxi) { return e2e::ArbitratorCheckRoad(esxi); }
using e2e::Concat;

// The controller side of a local export: the job, the status replies in turn, the file.
// The first rule for a text decides, so a test's own answers are given here.
void ExportJob(e2e::XferHost& h, const std::string& line, const std::vector<std::string>& statuses,
               const std::string& reply = "JID_123\n", const char* copyReply = nullptr) {
  // The content is offered by two ways: here as a file to fetch in chunks, and below as a write to
  // the partition. Both give kConfig, so comparing the file alone does not tell which way was
  // taken; the tests check the recorded steps or texts for that.
  h.sim.command(line).output(reply).giveFile(14, kConfig);
  // This has to precede the partition rule for the same text further down. With a copyReply the
  // first rule wins, so the controller answers but writes nothing to the partition; with null the
  // later rule applies.
  if (copyReply != nullptr) h.sim.command("qorctl get copytotavor").output(copyReply);
  for (size_t i = 0; i < statuses.size(); ++i) {
    // With {"45\n", "100\n"} the first query takes rule one. The second query is that rule's
    // second, so it falls through to the Always rule and gets 100, as do all later ones.
    h.sim.command("qorctl get xmlstatus JID_123 -v")
        .when(i + 1 < statuses.size() ? qorsim::When::Nth(1) : qorsim::When::Always())
        .output(statuses[i]);
  }
  h.sim.command("qorctl get copytotavor").writeOnPartition("_xmlconfig", kConfig);
  h.sim.command("qorctl get removefile").output("");
}

// The blank line after the first JID_123 comes from echoing the reply "JID_123\n" with a further
// line end. Tests that use another reply need their own text.
const std::string kJobLines = "JID_123\n\nJob ID = JID_123\n\nPlease wait while the file is generated for export.\n";

// The parameter selects the host kind: true is ESXi, false is Linux.
class Export : public ::testing::TestWithParam<bool> {};

TEST_P(Export, XmlExportPollsTheJobThenCopiesThroughThePartition) {
  e2e::XferHost h(GetParam());
  const std::string path = h.files.file("c.xml");
  // The path is given bare on the command line but is quoted in the text that is sent. The rule
  // matches this exact text, so a change of quoting leaves the export without its job reply.
  const std::string line = "qorctl get -t xml -f \"" + path + "\"";
  ExportJob(h, line, {"45\n", "100\n"});
  auto r = h.Qorctl({"get", "-t", "xml", "-f", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string polls = kClear + "Progress = 45 percent" + kClear + "Progress = 100 percent";
  // Only the start of the output is pinned, because the copy step follows and its own output is
  // not part of this check.
  ASSERT_EQ(r.out.substr(0, kJobLines.size() + polls.size()), kJobLines + polls);
  EXPECT_NE(r.out.find("XML configuration file exported successfully.\n"), std::string::npos);
  // The order matters as much as the steps: the partition is created and indexed before the
  // controller is told to copy, attached only after that, and taken down before removefile. The
  // arbitrator check comes after the job has ended, so no partition exists while polling.
  EXPECT_EQ(h.Road(), Concat({{"run " + line, "run qorctl get xmlstatus JID_123 -v", "run qorctl get xmlstatus JID_123 -v"},
                              Check(h.esxi()),
                              {"begin", "create", "index", "run qorctl get copytotavor", "attach"},
                              Copy(h.esxi()),
                              {"detach", "delete", "end", "run qorctl get removefile"}}));
  EXPECT_TRUE(qortest::ReadFile(path) == kConfig);
  // Two polls 3 s apart, one 5 s wait before the copy.
  EXPECT_GE(h.SleptMs(), 11000);
  // A third poll pause would give 3 x 3000 + 5000 = 14000, so this bound catches an extra poll
  // while leaving just under a second for other short waits.
  EXPECT_LT(h.SleptMs(), 12000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST_P(Export, ThreeFailedCopiesMoveTheFileInIpmiChunks) {
  e2e::XferHost h(GetParam());
  h.sim.value("tavor.present", "");  // the partition never shows up on the host
  const std::string line = "qorctl get -t json -f \"c.json\"";
  ExportJob(h, line, {"100"});
  auto r = h.Qorctl({"get", "-t", "json", "-f", "c.json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("JSON configuration file exported successfully.\n"), std::string::npos) << r.out;
  EXPECT_TRUE(qortest::ReadFile(h.files.file("c.json")) == kConfig);
  const Road texts = h.RunTexts();
  // The controller is asked to copy once, although the host tries three times; the retries repeat
  // host steps only. A missing removefile is what sets this ending apart from a successful
  // partition copy.
  EXPECT_EQ(texts, (Road{line, "qorctl get xmlstatus JID_123 -v", "qorctl get copytotavor"}));  // no removefile
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// The parameterized cases run under the suite name Host/Export, while the plain TEST(Export, ...)
// cases below belong to Export. A filter of Export.* therefore selects only the plain ones.
INSTANTIATE_TEST_SUITE_P(Host, Export, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// Two different reasons to leave the partition road. A running arbitrator is noticed before any
// partition exists; a "Tavor failed revert" reply comes when one has already been created, so it
// still has to be detached and deleted. Neither case retries, and both must deliver the complete
// file in chunks.
TEST(ExportEsxi, ArbitratorRunningOrTavorFailedRevertGoStraightToIpmiChunks) {
  for (bool arbitrator : {true, false}) {
    SCOPED_TRACE(arbitrator);
    e2e::XferHost h(true);
    ExportJob(h, "qorctl get -t xml -f \"c.xml\"", {"100"}, "JID_123\n", arbitrator ? nullptr : "Tavor failed revert\n");
    if (arbitrator) h.sim.value("host", "usbarbitrator", "running");
    auto r = h.Qorctl({"get", "-t", "xml", "-f", "c.xml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(qortest::ReadFile(h.files.file("c.xml")) == kConfig);
    EXPECT_NE(r.out.find("XML configuration file exported successfully.\n"), std::string::npos);
    // For the failed revert the steps match a normal copy up to attach, but no host copy follows
    // and the cleanup starts at once. For the arbitrator the list is empty, so even copytotavor
    // must not be sent.
    const Road partition = arbitrator ? Road{} : Road{"begin", "create", "index", "run qorctl get copytotavor",
                                                      "attach", "detach", "delete", "end"};
    EXPECT_EQ(h.Road(), Concat({{"run qorctl get -t xml -f \"c.xml\"", "run qorctl get xmlstatus JID_123 -v"},
                                Check(true), partition}));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(Export, AJobThatNeverEndsIsGivenUpAtTheWaitDeadline) {
  e2e::XferHost h;
  // A single status becomes an Always rule, so each poll reads 50 and the job never reaches 100.
  ExportJob(h, "qorctl get -t xml -f \"c.xml\"", {"50\n"});
  auto r = h.Qorctl({"get", "-t", "xml", "-f", "c.xml"});
  EXPECT_EQ(r.exitCode, 4) << r.err;  // as for a status query that fails
  EXPECT_EQ(r.err, "ERROR: Failed to query the operation status.\n");
  EXPECT_EQ(h.SleptMs() / 3000, 1200);  // an hour of 3-second pauses
  const Road texts = h.RunTexts();
  // One export line plus the polls. 1200 pauses give 1199 queries because the pause that reaches
  // the deadline is not followed by another query.
  EXPECT_EQ(texts.size(), 1u + 1199u) << "no copy after the give-up";
  // The destination must not exist at all; an empty file left behind would fail here too.
  EXPECT_NE(access(h.files.file("c.xml").c_str(), F_OK), 0);
}

TEST(Export, JobReplies) {
  const std::string qor1060 =
      "QOR1060:System inventory may not be current because the Collect System Inventory\n       On Restart (XINV) "
      "feature is disabled. To enable the XINV feature,\n       run the QORCTL command \"qorctl set "
      "QuillVault.QVAttributes.\n       CollectSystemInventoryOnRestart 1\". Then restart the server to cause\n       "
      "system inventory information to be collected.\n";
  // The job id is searched for within the reply, so "QOR1060 warning JID_123" still starts
  // polling, with the long note printed in place of the raw reply. Without an id the run ends with
  // 4. An ERROR reply and an unreadable status are both printed with a line end, and the run ends
  // with 0.
  const struct {
    const char* name;
    std::string reply;
    int exit;
    std::string out;
    Road after;  // texts after the export line
  } cases[] = {
      {"QOR1060 job", "QOR1060 warning JID_123\n", 0,
       qor1060 + "Job ID = JID_123\nPlease wait while the file is generated for export.\n",
       {"qorctl get xmlstatus JID_123 -v"}},
      {"QOR1060 without job", "QOR1060 warning\n", 4, qor1060, {}},
      {"ERROR", "ERROR: Export already running.\n", 0, "ERROR: Export already running.\n\n", {}},
      {"unreadable status", "JID_123\n", 0, kJobLines + "abc\n", {"qorctl get xmlstatus JID_123 -v"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    // The case name is also a switch: "unreadable status" selects the answer "abc" here and the
    // full output comparison below. Renaming that case without changing both places turns it into
    // an ordinary successful export.
    ExportJob(h, "qorctl get -t xml -f \"c.xml\"", {std::string(c.name) == "unreadable status" ? "abc" : "100"},
              c.reply);
    auto r = h.Qorctl({"get", "-t", "xml", "-f", "c.xml"});
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    // When the run stops early its whole output is known. In the remaining case the copy goes on
    // printing, so only the beginning is compared.
    if (c.after.empty() || std::string(c.name) == "unreadable status") {
      EXPECT_EQ(r.out, c.out);
    } else {
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    }
    Road texts = h.RunTexts();
    ASSERT_FALSE(texts.empty());
    // Skips the export line and compares just the texts listed in the case; the copy texts that
    // may follow are ignored. The min keeps the range inside the ledger, so a missing text shows
    // up as a failed comparison.
    EXPECT_EQ(Road(texts.begin() + 1, texts.begin() + std::min(texts.size(), 1 + c.after.size())), c.after);
    // An empty list makes the slice above empty whatever was sent, so the total has to be checked
    // separately.
    if (c.after.empty()) {
      EXPECT_EQ(texts.size(), 1u);
    }
  }
}

// With a share the controller's answer ends the command: there is no polling and no copy, which
// the single recorded text proves. The file name and the share are quoted, the user name and
// password are not.
TEST(Export, ShareFormIsOneLineWithItsPathsQuoted) {
  e2e::XferHost h;
  const std::string line = "qorctl get -t xml -f \"c.xml\" -l \"//srv/share\" -u admin -p pw";
  h.sim.command(line).output("Export to the share started.\n");
  auto r = h.Qorctl({"get", "-t", "xml", "-f", "c.xml", "-l", "//srv/share", "-u", "admin", "-p", "pw"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Export to the share started.\n\n");
  EXPECT_EQ(h.RunTexts(), Road{line});
}

TEST(Export, AnalysisRefusals) {
  // The name alone is longer than the 1023-character limit, whatever the words before it add.
  const std::string longName(1100, 'n');
  // xmlstatus and copytotavor are texts the export itself sends, yet they are refused when typed
  // by a user. The two ini refusals depend on the controller's answer and differ in exit code: 3
  // when -t is left out, 17 when ini is named.
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
    bool iniDropped = false;
  } cases[] = {
      {{"get", "-t", "xml", "-f", "c.xml", "-l", "//srv/share", "-u", "admin"}, 4,
       "ERROR: -u and -p must be specified together.\n"},
      {{"get", "-t", "xml", "-f", "c.xml", "-u", "admin", "-p", "pw"}, 4, "ERROR: -u and -p cannot occur without -l.\n"},
      {{"get", "-f", "cfg.ini", "-t", "ini", "--clone"}, 4, kSyntaxA},
      {{"get", "xmlstatus", "JID_123"}, 4, kSyntaxA},
      {{"get", "copytotavor"}, 4, kSyntaxA},
      {{"get", "-t", "xml", "-f", "c.xml", "-N"}, 4, kSyntaxA},  // a flag counted without its long name
      {{"get", "-t", "xml", "-f", "c.xml", "--clone", "--replace"}, 4, kSyntaxA},
      {{"get", "-t", "xml", "-f", longName}, 4, kSyntaxA},  // a line over 1023 characters is not sent
      {{"get", "-t", "json", "-f", "c.json", "--customdefaults"}, 4,
       "ERROR: QOR1297: Unable to perform the requested operation.\n       The option -t takes only \"xml\" when "
       "--customdefaults is specified.\n       Make sure to specify the file type(-t) as \"xml\" and retry the "
       "operation.\n"},
      {{"get", "-f", "cfg.ini"}, 3,
       "ERROR: QOR1283: Unable to run the command because an invalid command is entered.\n       The command "
       "\"qorctl get\" without specifying the (-t) file type is not\n       supported on the Corvane \"4.40.00.00\" "
       "and later versions. Use an XML or JSON\n       file type and retry the operation. For more information, run "
       "the following\n       command at the Command Line Interface (CLI): \"qorctl help get\".\n",
       true},
      {{"get", "-f", "cfg.ini", "-t", "ini"}, 17,
       "ERROR: QOR1282: Unable to run the command because an invalid file type is specified.\n       The command "
       "entered, which has the INI file type, is not supported on the\n       Corvane \"4.40.00.00\" and later "
       "versions. Use an XML or JSON file type and\n       retry the operation.For more information, run the "
       "following command at the\n       Command Line Interface (CLI): \"qorctl help get\".\n",
       true},
  };
  for (const auto& c : cases) {
    // The last argument is cut to 20 characters so that the 1100-character name does not fill the
    // trace.
    SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args.back().substr(0, 20) : ""));
    e2e::XferHost h;
    if (c.iniDropped) h.sim.command("qorctl get inisupport").output("ININOTSUPPORTED");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // Passes when nothing was sent as well, since most refusals need no query. Only the ini
    // support question is tolerated.
    for (const auto& t : h.RunTexts()) EXPECT_EQ(t, "qorctl get inisupport");  // nothing else was sent
  }
}

// ---- the legacy save ----

struct Legacy {
  // The rules for both save commands are set together, so one object can serve get or getconfig.
  e2e::XferHost h;
  // refused: the one query answered "ERROR: x" (status 0) in place of its output.
  explicit Legacy(bool fileop = true, std::string_view refused = "") {
    // The refused text must equal a registered one exactly, and "qorctl get --fileop" is
    // registered only with fileop set. The default empty string equals none of them, so each query
    // then gets its normal output.
    const auto answer = [&](std::string_view text, std::string_view output) {
      h.sim.command(text).output(text == refused ? "ERROR: x" : output);
    };
    // The version answer decides which list query the save sends: 3 leads to "get --fileop", 2 to
    // the plain "get". The list rule below has to follow the same flag.
    answer("qorctl qorinternalversion -l 7.2", fileop ? "Version = 3" : "Version = 2");
    answer("qorctl get corvane.info.ServerGen", "ServerGen=12");
    answer("qorctl eventfilters get -c dummy -f", "[alert]\nAlert.1=enabled\n");
    answer(fileop ? "qorctl get --fileop" : "qorctl get", "cfgLanNetworking\ncfgUserAdmin\ncfgLast");
    answer("qorctl get -f set -f cfgLanNetworking", "[cfgLanNetworking]\nNicEnable=1\n");
    answer("qorctl get -f set -f cfgUserAdmin", "[cfgUserAdmin]\nUserName=root\n");
    answer("qorctl getconfig", "getconfig usage\n");
    // Only the word before " - " is the group name; the rest of the line is a description and must
    // not reach the -g query.
    answer("qorctl getconfig -h", "cfgLanNetworking - network\ncfgUserAdmin\n");
    answer("qorctl getconfig -f config -g cfgLanNetworking", "[cfgLanNetworking]\nNicEnable=1\n");
    // This group is listed but not readable, which lets a test show that getconfig skips it and
    // carries on.
    answer("qorctl getconfig -f config -g cfgUserAdmin", "ERROR: not readable\n");
  }
};

const std::string kSaved = "QOR configuration saved to file successfully\n\n";
const std::string kQor1168 =
    "QOR1168: The QORCTL \"getconfig\" command will be deprecated in a\nfuture version of Corvane firmware. Run the "
    "QORCTL \n\"qorctl get\" command to retrieve the Corvane configuration parameters.\nFor more information on the "
    "get command, run the QORCTL command\n\"qorctl help get\".\n\n";

TEST(LegacySave, GetWritesTheEventFiltersAndEveryGroupOfTheList) {
  // The subcommand is recognized in either case, and the texts sent are the same lower-case ones.
  for (const char* word : {"get", "GET"}) {
    SCOPED_TRACE(word);
    Legacy l;
    auto r = l.h.Qorctl({word, "-f", "cfg.ini"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each heading is shown as progress and then wiped, so on a terminal only the closing message
    // remains.
    EXPECT_EQ(r.out, "[alert]" + kClear + "[cfgLanNetworking]" + kClear + "[cfgUserAdmin]" + kClear + kSaved);
    // The last list line has no line feed: that group is left out.
    EXPECT_EQ(qortest::ReadFile(l.h.files.file("cfg.ini")),
              "[alert]\nAlert.1=enabled\n\r\n[cfgLanNetworking]\nNicEnable=1\n\r\n[cfgUserAdmin]\nUserName=root\n\r\n");
    EXPECT_EQ(l.h.RunTexts(),
              (Road{"qorctl get inisupport", "qorctl qorinternalversion -l 7.2", "qorctl get corvane.info.ServerGen",
                    "qorctl eventfilters get -c dummy -f", "qorctl get --fileop",
                    "qorctl get -f set -f cfgLanNetworking", "qorctl get -f set -f cfgUserAdmin"}));
  }
  // An older controller: the plain list query.
  Legacy old(false);
  auto r = old.h.Qorctl({"get", "-f", "cfg.ini", "-t", "ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Index 4 is the list query: the ini support question, the version, the generation and the event
  // filters come first. A query added before it shifts this index.
  EXPECT_EQ(old.h.RunTexts()[4], "qorctl get");
}

TEST(LegacySave, GetconfigWritesEachReadableGroupAndTheDeprecationNote) {
  Legacy l;
  auto r = l.h.Qorctl({"getconfig", "-f", "cfg.ini"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The unreadable group still appears as progress, though the file below has no section for it,
  // and the run counts as saved.
  EXPECT_EQ(r.out, "[cfgLanNetworking]" + kClear + "[cfgUserAdmin]" + kClear + kSaved + kQor1168);
  EXPECT_EQ(qortest::ReadFile(l.h.files.file("cfg.ini")), "[cfgLanNetworking]\nNicEnable=1\n\r\n");
  EXPECT_EQ(l.h.RunTexts()[0], "qorctl getconfig");  // the support probe
}

TEST(LegacySave, FailedGroupQueryIsNotReportedAsSaved) {
  Legacy l;
  // In the order of texts checked above, the seventh command is the query for cfgUserAdmin, after
  // the first group was read. Here the command cannot be opened, unlike an "ERROR:" answer, which
  // getconfig skips; the run must fail. An extra query earlier in the save would move the fault to
  // another group.
  l.h.sim.fault("cmd.open", qorsim::When::From(7), qorsim::Fault::Refuse, 0xC0);
  auto r = l.h.Qorctl({"get", "-f", "cfg.ini"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out.find("saved to file successfully"), std::string::npos) << r.out;
}

// A refusal in place of the group list (status 0) is shown, the run fails and no file is written. A
// refused event-filter query is shown too and ends the save without a file, but with status 0.
TEST(LegacySave, ARefusedListQueryIsShownAndWritesNothing) {
  const struct {
    std::vector<std::string> args;
    const char* query;
    int exitCode;
  } cases[] = {
      {{"get", "-f", "cfg.ini"}, "qorctl get --fileop", 1},
      {{"getconfig", "-f", "cfg.ini"}, "qorctl getconfig -h", 1},
      {{"get", "-f", "cfg.ini"}, "qorctl eventfilters get -c dummy -f", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The flag stays true because the first case refuses "qorctl get --fileop", which exists only
    // for that setting.
    Legacy l(true, c.query);
    auto r = l.h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_NE(r.out.find("ERROR: x\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("saved to file successfully"), std::string::npos) << r.out;
    // The directory must be empty: a cfg.ini created before the refusal would be found here even
    // with no content.
    EXPECT_EQ(qortest::ListDir(l.h.files.path()), std::vector<std::string>{});
  }
}

TEST(LegacySave, OtherFormsPassThroughAndBadNamesAreRefused) {
  Legacy l;
  l.h.sim.command("qorctl get Corvane.Info.Name").output("Name=qor-1");
  auto r = l.h.Qorctl({"get", "Corvane.Info.Name"});
  EXPECT_EQ(r.out, "Name=qor-1\n");
  EXPECT_EQ(l.h.RunTexts(), Road{"qorctl get Corvane.Info.Name"});  // the analysis sends nothing
  Legacy g;
  g.h.sim.command("qorctl getconfig -g cfgLanNetworking").output("NicEnable=1");
  r = g.h.Qorctl({"getconfig", "-g", "cfgLanNetworking"});
  EXPECT_EQ(r.out, "NicEnable=1\n");
  // Unlike get, getconfig asks for support, version and generation before it passes a -g form
  // through unchanged.
  EXPECT_EQ(g.h.RunTexts(), (Road{"qorctl getconfig", "qorctl qorinternalversion -l 7.2",
                                  "qorctl get corvane.info.ServerGen", "qorctl getconfig -g cfgLanNetworking"}));
  Legacy bad;
  // The blank is what makes this name invalid; the dot in cfg.ini is accepted by the saves above,
  // although the message says alphanumeric.
  r = bad.h.Qorctl({"getconfig", "-f", "cfg ini"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: Invalid filename specified\n\tFilename must be alphanumeric.\n\tExample filename: hwinv1.xml\n");
}

}  // namespace
