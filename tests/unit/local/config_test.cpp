// The configuration commands' host side: the support probe, the option rules, the section push and
// the password removal, over a controller answered in process.
#include "handlers/kcspt_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "capture_stdio.h"
#include "inifile.h"
#include "nsrun.h"
#include "qorctl.h"
#include "scripted_controller.h"

namespace {

using qortest::CaptureStdio;
using qortest::ScriptedController;

// A reply holding this text means the controller does not know the command, even when the exchange
// itself ended with status 0.
constexpr char kQor1281[] = "QOR1281: Unable to run the command because an invalid command is entered.";
// Compared whole against standard error, so the line breaks and the seven-space indents count.
// Where one test provokes several errors, the expected text is this string followed by the later
// messages.
const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text. To see "
    "the help text, run\n       \"qorctl help <subcommand>\"\n";
// Wipes a progress line: back to column 0, 77 blanks over the old text, back to column 0 again.
// The expected output has it after a section name once that section's exchange has ended.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

// Builds a writable argv for the handlers, ended by a null pointer as main's is. The pointers aim
// into the strings of text, so text must not grow or change after construction. A copy of the
// object would still point at the strings of the first one.
struct Words {
  explicit Words(std::vector<std::string> w) : text(std::move(w)) {
    for (auto& s : text) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  std::vector<std::string> text;
  std::vector<char*> ptrs;
  int count() const { return static_cast<int>(text.size()); }
  char** argv() { return ptrs.data(); }
  // Reads through ptrs and not text, so both a swapped pointer and an edited character show up in
  // the result. The loop runs to text.size(), which leaves out the closing null pointer.
  std::vector<std::string> Now() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) out.push_back(ptrs[i]);
    return out;
  }
};

// Runs one command line as the dispatcher would: "config" goes to KcsPtConfig, and a line with
// another first word goes to KcsPtSet. The line must hold at least one word, since w.text[0] is
// read unchecked. A ScriptedController has to be alive in the caller to answer the exchanges.
QorctlStatus Handle(std::vector<std::string> line, std::vector<std::string>* after = nullptr) {
  Words w(std::move(line));
  QorctlExecutionContext context{};
  // This flag is global and outlives a call, so it is cleared here to keep one line's error from
  // affecting the next.
  IsErrorAlredayPrinted = 0;
  QorctlStatus status = w.text[0] == "config" ? KcsPtConfig(&context, w.count(), w.argv())
                                              : KcsPtSet(&context, w.count(), w.argv());
  // The words are copied while w still owns the characters; after the return the pointers would
  // dangle.
  if (after != nullptr) *after = w.Now();
  return status;
}

TEST(SupportProbe, RunsTheTextAndJudgesItsReply) {
  struct Case {
    uint32_t status;
    std::string reply;
    int supported;
    std::string printed;
  };
  // The third row has exchange status 0 and is still unsupported, because of the QOR1281 text. Its
  // reply already ends in a newline and printing adds one more, hence the two. An empty reply
  // prints nothing, not even a blank line, as the row with status 11 shows.
  const Case cases[] = {
      {0, "", 1, ""},
      {0, "cfgLanNetworking ...", 1, ""},  // a supported command's output is dropped
      {0, std::string("ERROR: ") + kQor1281 + "\n", 0, std::string("ERROR: ") + kQor1281 + "\n\n"},
      {2, "ERROR: no such group", 0, "ERROR: no such group\n"},  // a failed exchange is not support
      {11, "", 0, ""},
  };
  for (const Case& c : cases) {
    ScriptedController ctl;
    ctl.on("qorctl config", c.reply, c.status);
    CaptureStdio cap;
    // No row uses 99, so a probe that leaves the status unwritten fails the comparison below.
    uint32_t status = 99;
    EXPECT_EQ(isCommandSupported("qorctl config", &status), c.supported) << c.reply;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(cap.Out(), c.printed);
    EXPECT_EQ(ctl.texts, std::vector<std::string>{"qorctl config"});
  }
  ScriptedController ctl;
  // A null command counts as unsupported and must not reach the controller. The status argument
  // may be left out.
  EXPECT_EQ(isCommandSupported(nullptr), 0);
  EXPECT_TRUE(ctl.texts.empty());
}

// The single-setting forms: what goes to the controller after the probe, the status, and the words
// the dispatcher gets back.
TEST(SingleSetting, NegativeValuesAndTheTextsSent) {
  // These sit on both sides of the length limit, which counts the minus sign: "-" with 254 digits
  // is 255 characters and is sent, "-" with 255 digits is 256 and is refused with status 2.
  // Without a sign, 255 digits still pass.
  const std::string v254(254, '7'), v255(255, '7');
  struct Case {
    std::vector<std::string> line;
    QorctlStatus status;
    std::vector<std::string> sent;  // after config's probe
  };
  // The text is rebuilt from the parsed options and not copied from the line: "-o O -g G" goes out
  // with the group first. The value is put in single quotes, while the index after -i stays bare,
  // even when it is -1.
  const Case cases[] = {
      {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-5"}, 0,
       {"qorctl config -g cfgLanNetworking -o cfgNicVLanID '-5'"}},
      {{"config", "-g", "cfgUserAdmin", "-i", "-1", "-o", "cfgUserAdminUserName", "bob"}, 0,
       {"qorctl config -g cfgUserAdmin -i -1 -o cfgUserAdminUserName 'bob'"}},
      {{"config", "-g", "G", "-o", "O", "-abc"}, 0, {"qorctl config -g G -o O '-abc'"}},
      {{"config", "-o", "O", "-g", "G", "x y"}, 0, {"qorctl config -g G -o O 'x y'"}},
      {{"config", "-g", "G"}, 0, {"qorctl config -g G"}},  // no value: nothing is cleared
      {{"config", "-g", "G", "-o", "O", "-" + v254}, 0, {"qorctl config -g G -o O '-" + v254 + "'"}},
      {{"config", "-g", "G", "-o", "O", "-" + v255}, 2, {}},
      {{"config", "-g", "G", "-o", "O", v255}, 0, {"qorctl config -g G -o O '" + v255 + "'"}},
      {{"set", "corvane.NIC.VLanID", "-5"}, 0, {"qorctl set corvane.NIC.VLanID '-5'"}},
      {{"set", "corvane.NIC.VLanID", "5"}, 0, {"qorctl set corvane.NIC.VLanID '5'"}},
      {{"set", "corvane.Users.2.UserName", "-", }, 0, {"qorctl set corvane.Users.2.UserName '-'"}},
      {{"set", "corvane.NIC.VLanID"}, 0, {"qorctl set corvane.NIC.VLanID"}},
      {{"set", "corvane.NIC.VLanID", "-" + v255}, 2, {}},
  };
  for (const Case& c : cases) {
    // Cut to 20 characters so that the values of 255 digits do not flood a failure message.
    SCOPED_TRACE(c.line.back().substr(0, 20));
    ScriptedController ctl;
    CaptureStdio cap;
    std::vector<std::string> after;
    EXPECT_EQ(Handle(c.line, &after), c.status);
    std::vector<std::string> sent = ctl.texts;
    if (c.line[0] == "config") {
      // This must be an ASSERT, because front() and erase() below are undefined on an empty
      // vector.
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.front(), "qorctl config");
      // The probe is taken off so that config rows and set rows can list their expected texts in
      // the same way.
      sent.erase(sent.begin());
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(after, c.line);  // the words go back as typed
    EXPECT_EQ(cap.Err(), "");
  }
}

// A negative value has to be hidden from the option parser while it runs. These lines fail on a
// later unknown option, which checks that the word is put back on the error path too.
TEST(SingleSetting, ALineThatDoesNotParseGoesBackAsTyped) {
  for (std::vector<std::string> line : {std::vector<std::string>{"config", "-g", "G", "-o", "O", "-5", "-x"},
                                        std::vector<std::string>{"set", "a.b", "-5", "--frob"}}) {
    ScriptedController ctl;
    CaptureStdio cap;
    std::vector<std::string> after;
    EXPECT_EQ(Handle(line, &after), 22);
    EXPECT_EQ(after, line);  // "-5", not "5"
    // The config form has sent its probe before the parse fails, so one text is recorded. The set
    // form asks nothing first.
    EXPECT_EQ(ctl.texts.size(), line[0] == "config" ? 1u : 0u);
  }
}

TEST(SingleSetting, ReplyProbeAndExchangeFailures) {
  {
    ScriptedController ctl;
    // Replies are keyed by the exact text sent, quotes included. A handler that quoted the value
    // differently would not get this reply, and the output check would fail.
    ctl.on("qorctl set a.b '1'", "Object value modified successfully");
    CaptureStdio cap;
    EXPECT_EQ(Handle({"set", "a.b", "1"}), 0);
    EXPECT_EQ(cap.Out(), "Object value modified successfully\n");
  }
  {
    ScriptedController ctl;  // a failed exchange: its status for the dispatcher, nothing printed
    ctl.on("qorctl config -g G -o O '1'", "partial", 11);
    CaptureStdio cap;
    EXPECT_EQ(Handle({"config", "-g", "G", "-o", "O", "1"}), 11);
    EXPECT_EQ(cap.Out(), "");
  }
  {
    ScriptedController ctl;  // the controller knows no config: its answer, nothing else sent
    ctl.on("qorctl config", std::string("ERROR: ") + kQor1281);
    CaptureStdio cap;
    // The result is 0 although nothing was set: the probe has already printed the controller's
    // answer, so the dispatcher is left no error to report.
    EXPECT_EQ(Handle({"config", "-g", "G", "-o", "O", "1"}), 0);
    EXPECT_EQ(ctl.texts, std::vector<std::string>{"qorctl config"});
    EXPECT_EQ(cap.Out(), std::string("ERROR: ") + kQor1281 + "\n");
  }
  {
    ScriptedController ctl;  // the probe itself failed: that failure
    ctl.on("qorctl config", "", 11);
    CaptureStdio cap;
    // Here the probe's 11 is returned, unlike the block above, where the exchange worked and the
    // reply said no.
    EXPECT_EQ(Handle({"config", "-g", "G", "-o", "O", "1"}), 11);
    EXPECT_EQ(ctl.texts, std::vector<std::string>{"qorctl config"});
  }
}

TEST(OptionRules, SyntaxStatusesAndSaveCustomDefaults) {
  struct Case {
    std::vector<std::string> line;
    QorctlStatus status;
    std::string err;
  };
  // The last row adds up to "qorctl set a.b " with 15 characters, two quotes and 32760 letters, so
  // 32777 in total. The status for a syntax error is not uniform: a misplaced --continue gives 1
  // without a file and 2 with one.
  const Case cases[] = {
      {{"config", "--continue", "-g", "x"}, 2, kSyntax},
      {{"config", "-f", "a.ini", "--cont"}, 2, kSyntax},  // an abbreviation the parser takes
      {{"set", "--continue", "a.b", "1"}, 1, kSyntax},
      {{"set", "-f", "a.ini", "--cont"}, 2, kSyntax},
      {{"set", "--savecustomdefaults", "x"}, 1, kSyntax},
      {{"set", "-f", "a.ini", "-c", "NIC.1"}, 2, kSyntax},
      {{"set", "a.b", std::string(32760, 'v')}, 2, kSyntax},  // over 32767 characters: refused, not cut
  };
  for (const Case& c : cases) {
    ScriptedController ctl;
    CaptureStdio cap;
    EXPECT_EQ(Handle(c.line), c.status) << c.line[1];
    EXPECT_EQ(cap.Err(), c.err);
    // A refused line may still have asked the controller what it supports, so those two questions
    // are allowed. A text that would change a setting is not.
    for (const std::string& t : ctl.texts) EXPECT_TRUE(t == "qorctl config" || t == "qorctl get inisupport") << t;
  }
  ScriptedController ctl;
  ctl.on("qorctl set --savecustomdefaults", "Saved.");
  CaptureStdio cap;
  // The option is matched without regard to case, and the text sent is in lower case however it
  // was typed.
  EXPECT_EQ(Handle({"set", "--SaveCustomDefaults"}), 0);
  ctl.on("qorctl set --savecustomdefaults", "", 11);
  // A failed exchange is reported as 3 here and not as its own status 11. It prints nothing, so
  // the output at the end still holds just the first reply.
  EXPECT_EQ(Handle({"set", "--savecustomdefaults"}), 3);
  EXPECT_EQ(ctl.texts, std::vector<std::string>(2, "qorctl set --savecustomdefaults"));
  EXPECT_EQ(cap.Out(), "Saved.\n");
}

// ---- the set file-type check

const std::string kIniNotSupported = "ININOTSUPPORTED";
// Takes precedence over the next message: "-t xml -u me" lacks both -l and -p, and this is the
// text expected.
const std::string kCred1 = "ERROR: -u and -p cannot occur without -l.\n";
// Expected once -l is present and just one of -u and -p is given.
const std::string kCred2 = "ERROR: -u and -p must be specified together.\n";

// Expected errors are compared as prefixes, which is why some of the texts below stop in
// mid-sentence. An empty one therefore accepts whatever is printed, and in those rows the status
// is the real check.
TEST(FileTypeCheck, OptionsTypesAndTheIniSupportAnswer) {
  struct Case {
    std::vector<std::string> tail;  // after "set -f a.xml"
    bool iniNotSupported;
    QorctlStatus status;
    std::string err;  // prefix of standard error
  };
  const std::string q1297 = "ERROR: QOR1297: Unable to perform the requested operation.\n       The option -t";
  const std::string q1282 = "ERROR: QOR1282: Unable to run the command because an invalid file type is specified.";
  const std::string q971 =
      "ERROR: QOR971: Incorrect file type specified.\n       Make sure to specify either \"xml\" or \"json\" for the "
      "file type (-t) option. \n";
  // The type is matched without regard to case, as the "INI" row shows. An unknown type such as
  // csv gives 204 either way, but the controller's answer picks the wording: without ini support
  // the message offers just xml and json.
  const Case cases[] = {
      // No -t: options that need a type are errors, the rest passes through.
      {{"-l", "//s/x"}, false, 204, kSyntax},
      {{"-u", "me", "-p", "pw"}, false, 204, kSyntax},
      {{"--preview"}, false, 22, ""},
      {{"--customdefaults", "--preview"}, false, 204, kSyntax},
      {{"--customdefaults", "-t", "json"}, false, 204, q1297},
      {{"-t", "xml", "--"}, false, 204, kSyntax},
      // -t ini: the controller's answer decides; without support it is 217.
      {{"-t", "ini"}, true, 217, q1282},
      {{"-t", "INI", "--preview"}, false, 204, kSyntax},
      {{"-t", "ini", "-u", "me"}, false, 204, kSyntax},
      // Other types.
      {{"-t", "csv"}, true, 204, q971},
      {{"-t", "csv"}, false, 204, "ERROR: The option -t takes only ini, xml or json.\n"},
      // Credentials of a share.
      {{"-t", "xml", "-u", "me"}, false, 204, kCred1},
      {{"-t", "json", "-p", "pw"}, false, 204, kCred1},
      {{"-t", "xml", "-l", "//s/x", "-u", "me"}, false, 204, kCred2},
      {{"-t", "xml", "-l", "//s/x", "-p", "pw"}, false, 204, kCred2},
  };
  qortest::TempDir dir("filetype");
  const std::string file = dir.file("a.xml");  // an ini read by -t ini is checked first: it exists
  qortest::WriteFile(file, "[x]\n");
  for (const Case& c : cases) {
    std::vector<std::string> line = {"set", "-f", file};
    line.insert(line.end(), c.tail.begin(), c.tail.end());
    // Two rows share the tail "-t csv", so the trace also names the controller's answer to tell
    // them apart.
    SCOPED_TRACE(testing::PrintToString(c.tail) + (c.iniNotSupported ? " ININOTSUPPORTED" : ""));
    ScriptedController ctl;
    ctl.on("qorctl get inisupport", c.iniNotSupported ? kIniNotSupported : "INISUPPORTED");
    CaptureStdio cap;
    EXPECT_EQ(Handle(line), c.status);
    EXPECT_EQ(cap.Err().substr(0, c.err.size()), c.err);
    // The support question may be asked or not, depending on how early the line is refused, but no
    // import command may follow it.
    for (const std::string& t : ctl.texts) EXPECT_EQ(t, "qorctl get inisupport");
  }
}

TEST(FileTypeCheck, RemoteShareRunsTheJoinedCommand) {
  ScriptedController ctl;
  // The file name goes out in double quotes, while the type, share and credentials go out bare.
  // The words keep the order in which they were typed.
  const std::string joined = "qorctl set -f \"my cfg.xml\" -t xml -l //srv/share -u me -p pw";
  ctl.on(joined, "Import job JID_1 started.");
  CaptureStdio cap;
  EXPECT_EQ(Handle({"set", "-f", "my cfg.xml", "-t", "xml", "-l", "//srv/share", "-u", "me", "-p", "pw"}), 0);
  EXPECT_EQ(ctl.texts, std::vector<std::string>{joined});
  EXPECT_EQ(cap.Out(), "Import job JID_1 started.\n");
  ctl.on(joined, "ERROR: share not reachable", 2);
  // A controller error is printed like a normal reply, and the exchange's status 2 becomes 204 for
  // the dispatcher.
  EXPECT_EQ(Handle({"set", "-f", "my cfg.xml", "-t", "xml", "-l", "//srv/share", "-u", "me", "-p", "pw"}), 204);
  EXPECT_EQ(cap.Out(), "Import job JID_1 started.\nERROR: share not reachable\n");
  // A joined command over 1023 characters is refused whole.
  const std::string longShare = "//srv/" + std::string(1000, 's');
  // The share alone is 1006 characters, and the 32 before it bring the command to 1038. It must
  // not be cut to fit, because a shortened share name would be a different share.
  EXPECT_EQ(Handle({"set", "-f", "a.xml", "-t", "xml", "-l", longShare}), 2);
  // Still the two commands from above, so the long one was never sent.
  EXPECT_EQ(ctl.texts.size(), 2u);
  EXPECT_EQ(cap.Err(), kSyntax);
}

TEST(FileTypeCheck, FollowUpWordAndUnreadableFile) {
  ScriptedController ctl;
  CaptureStdio cap;
  EXPECT_EQ(Handle({"set", "copyfromtavor", "-t", "xml"}), 204);
  EXPECT_EQ(cap.Err(), kSyntax);
  EXPECT_EQ(Handle({"set", "-f", "/nonexistent/a.xml", "-t", "xml"}), 207);
  // CaptureStdio collects for its whole lifetime, so the syntax error of the first call comes
  // before the message of the second.
  EXPECT_EQ(cap.Err(), kSyntax + "ERROR: Could not open the specified file.\n");
  EXPECT_TRUE(ctl.texts.empty());
}

// ---- the section push

struct IniFixture {
  // Writes the text to a temporary file and parses it into tree. The fixture owns the tree and
  // closes it in the destructor body, which runs before dir is destroyed. A copy would close the
  // same tree twice.
  qortest::TempDir dir{"ini"};
  IniFile* tree = nullptr;
  explicit IniFixture(const std::string& text) {
    qortest::WriteFile(dir.file("a.ini"), text);
    EXPECT_EQ(KcsPtIniFileOpen(dir.file("a.ini").c_str(), &tree), 0u);
  }
  ~IniFixture() { QorctlinifileClose(tree); }
  // Plans without sending and returns one string per command, "<progress name>text". With apply 0
  // the rendered text carries -c, the check pass. A refused plan is expected to give want as its
  // status and to leave the list empty.
  std::vector<std::string> Plan(const char* mode, uint32_t apply = 1, QorctlStatus want = 0) {
    std::vector<KcsPtSectionCommand> plan;
    EXPECT_EQ(KcsPtPlanSections(tree, apply, mode, &plan), want);
    std::vector<std::string> out;
    for (const auto& c : plan) out.push_back("<" + c.progress + ">" + KcsPtRenderSection(apply, mode, c));
    return out;
  }
};

// The key's value repeats the section name, so a search in a rendered command shows which
// section's body it holds: "a" gives "[a]\nk=a\n".
std::string Sections(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += "[" + n + "]\nk=" + n + "\n";
  return text;
}

// The previous name is split at its last '.': what follows must begin with a number other than 0,
// and what comes before must occur somewhere in the next name. "A.B.1" gives "A.B" and 1, and
// "X.A.B.2" contains "A.B", so they merge. The next name needs no number of its own.
TEST(SectionPush, MergeTest) {
  const struct {
    const char* prev;
    const char* next;
    bool merge;
  } cases[] = {
      {"G.x.1", "G.x.2", true},
      {"G.x.0", "G.x.1", false},       // number 0 does not merge
      {"G.x.1", "G.y", false},
      {"G.x.-3", "G.x.4", true},       // a signed number
      {"G.x.2a", "G.x.3", true},       // the text only begins with the number
      {"G.x.a2", "G.x.3", false},
      {"G", "G", false},               // no '.'
      {"A.B.1", "X.A.B.2", true},      // the prefix is a substring test
      {".1", "anything", true},        // an empty prefix is in every name
      {"corvane.alert.39", "corvane.alert.40", true},
      {"corvane.alert.40", "corvane.alert.41", false},
      {"G.x.40", "G.x.41", true},      // multiples of 40 end only alert runs
  };
  for (const auto& c : cases) EXPECT_EQ(KcsPtSectionsMerge(c.prev, c.next), c.merge) << c.prev << " " << c.next;
}

TEST(SectionPush, PlannedCommandsAndTheirProgressNames) {
  // When sections merge, the first header becomes the -g argument and later headers stay as lines
  // in the body. The progress name in set mode drops the index, so G.x.1 and G.x.2 show as G.x.
  IniFixture a("[G.x.1]\na=1\nb=2\n[G.x.2]\nc=3\n[G.y]\nd=4\n");
  EXPECT_EQ(a.Plan("set"), (std::vector<std::string>{"<G.x>qorctl set -f -g G.x.1\na=1\nb=2\n[G.x.2]\nc=3\n",
                                                     "<G.y>qorctl set -f -g G.y\nd=4\n"}));
  // Config mode does not merge indexed sections; it shows each command's first name.
  EXPECT_EQ(a.Plan("config"), (std::vector<std::string>{"<G.x.1>qorctl config -f -g G.x.1\na=1\nb=2\n",
                                                        "<G.x.2>qorctl config -f -g G.x.2\nc=3\n",
                                                        "<G.y>qorctl config -f -g G.y\nd=4\n"}));
  EXPECT_EQ(a.Plan("config", 0).front(), "<G.x.1>qorctl config -f -c -g G.x.1\na=1\nb=2\n");

  IniFixture zero("[G.x.0]\na=1\n[G.x.1]\nb=2\n");
  EXPECT_EQ(zero.Plan("set").size(), 2u);

  // Two consecutive sections of one name travel together in either mode.
  IniFixture same("[cfgUserAdmin]\na=1\n[cfgUserAdmin]\nb=2\n[other]\n");
  // The section [other] has no keys and still gets a command of its own.
  EXPECT_EQ(same.Plan("config"), (std::vector<std::string>{"<cfgUserAdmin>qorctl config -f -g cfgUserAdmin\na=1\n"
                                                           "[cfgUserAdmin]\nb=2\n",
                                                           "<other>qorctl config -f -g other\n"}));
  // Two again: the pair and [other]. The merge test refuses names without a '.', so equal
  // neighbours are joined by a separate rule.
  EXPECT_EQ(same.Plan("set").size(), 2u);

  // Eighty alerts split after number 40, giving 1 to 40 and 41 to 80. Number 80 is a multiple too,
  // but nothing follows it.
  std::vector<std::string> alerts;
  for (int i = 1; i <= 80; ++i) alerts.push_back("corvane.alert." + std::to_string(i));
  IniFixture alert(Sections(alerts));
  auto plan = alert.Plan("set");
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].rfind("<corvane.alert>qorctl set -f -g corvane.alert.1\n", 0), 0u);
  EXPECT_NE(plan[0].find("[corvane.alert.40]\nk=corvane.alert.40\n"), std::string::npos);
  EXPECT_EQ(plan[0].find("corvane.alert.41"), std::string::npos);
  EXPECT_EQ(plan[1].rfind("<corvane.alert>qorctl set -f -g corvane.alert.41\n", 0), 0u);
}

TEST(SectionPush, LimitsRefuseBeforeAnythingIsSent) {
  // The key stands before the first section header and so belongs to no section. That leaves
  // nothing to plan, which is status 17 and not an empty success.
  IniFixture empty("# nothing\nkey=1\n");
  EXPECT_TRUE(empty.Plan("set", 1, 17).empty());
  // Refusal covers the whole plan: the short section [G.1] comes first and still yields no
  // command.
  IniFixture longName("[G.1]\n[" + std::string(127, 'n') + "]\n[" + std::string(128, 'n') + "]\n");
  EXPECT_TRUE(longName.Plan("set", 1, 2).empty());
  // 65535 characters fit one text, 65536 do not: "qorctl set -f -g G.1\n" is 21, each key line 1001.
  std::string keys;
  // Counting from 100 keeps the key names at four characters, so a line is 4 + 1 + 995 + 1 = 1001.
  for (int i = 0; i < 65; ++i) keys += "k" + std::to_string(100 + i) + "=" + std::string(995, 'v') + "\n";
  IniFixture fits("[G.1]\n" + keys + "p=" + std::string(65535 - 21 - 65 * 1001 - 3, 'v') + "\n");
  EXPECT_EQ(fits.Plan("set").size(), 1u);
  IniFixture over("[G.1]\n" + keys + "p=" + std::string(65535 - 21 - 65 * 1001 - 2, 'v') + "\n");
  EXPECT_TRUE(over.Plan("set", 1, 2).empty());
  ScriptedController ctl;
  CaptureStdio cap;
  // The whole file is planned before the first text goes out, so a limit broken in a late section
  // cannot leave the earlier ones applied.
  EXPECT_EQ(KcsPtConfigSection(nullptr, over.tree, 1, "set", 0), 2);
  EXPECT_EQ(KcsPtConfigSection(nullptr, empty.tree, 1, "set", 0), 17);
  EXPECT_TRUE(ctl.texts.empty());
  EXPECT_EQ(cap.Err(), kSyntax + "ERROR: The specified configuration file does not seem to contain valid data.\n");
}

TEST(SectionPush, RejectedSectionsWithAndWithoutContinue) {
  IniFixture f("[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
  const std::string a = "qorctl set -f -g A\na=1\n", b = "qorctl set -f -g B\nb=2\n", c = "qorctl set -f -g C\nc=3\n";
  // Common to the cases, because A and B are tried in each of them. What differs is whether C
  // follows.
  const std::string progress = "Configuring: [A]" + kClear + "Configuring: [B]" + kClear;
  struct Case {
    uint32_t bStatus;
    std::string bReply;
    uint32_t cont;
    QorctlStatus status;
    std::vector<std::string> sent;
    std::string out;
    uint32_t errorPrinted;
  };
  // A rejection in the reply is printed, sets the flag and returns 0. A failed exchange prints
  // nothing, leaves the flag clear and returns its status, which is kept even when C succeeds
  // afterwards. With continue, the printed error is followed by another wipe before C's name. A
  // plain "ok" reply is dropped.
  const Case cases[] = {
      {0, "ERROR: bad key", 0, 0, {a, b}, progress + "ERROR: bad key\n", 1},
      {0, "ERROR: bad key", 1, 0, {a, b, c}, progress + "ERROR: bad key\n" + kClear + "Configuring: [C]" + kClear, 1},
      {11, "", 0, 11, {a, b}, progress, 0},
      {11, "", 1, 11, {a, b, c}, progress + "Configuring: [C]" + kClear, 0},
      {0, "ok", 0, 0, {a, b, c}, progress + "Configuring: [C]" + kClear, 0},
  };
  for (const Case& k : cases) {
    ScriptedController ctl;
    ctl.on(b, k.bReply, k.bStatus);
    ctl.on(c, "", 0);
    CaptureStdio cap;
    // KcsPtConfigSection is called directly here, so the reset that Handle does has to be
    // repeated.
    IsErrorAlredayPrinted = 0;
    EXPECT_EQ(KcsPtConfigSection(nullptr, f.tree, 1, "set", k.cont), k.status);
    EXPECT_EQ(ctl.texts, k.sent);
    EXPECT_EQ(cap.Out(), k.out);
    EXPECT_EQ(IsErrorAlredayPrinted, k.errorPrinted);
  }
}

TEST(SectionPush, ConfigFileFormsAndTheirTexts) {
  qortest::TempDir dir("cfg");
  const std::string path = dir.file("a.ini");
  qortest::WriteFile(path, "[cfgLanNetworking]\ncfgNicEnable=1\n");
  ScriptedController ctl;
  CaptureStdio cap;
  EXPECT_EQ(Handle({"config", "-f", path, "-c"}), 0);
  EXPECT_EQ(Handle({"config", "-f", path}), 0);
  // The probe is not remembered between commands: both runs ask again before they send their
  // section.
  EXPECT_EQ(ctl.texts, (std::vector<std::string>{"qorctl config", "qorctl config -f -c -g cfgLanNetworking\ncfgNicEnable=1\n",
                                                 "qorctl config", "qorctl config -f -g cfgLanNetworking\ncfgNicEnable=1\n"}));
  // The deprecation notice follows the run that applies the file and not the one that checks it.
  EXPECT_EQ(cap.Out(), "Verifying: [cfgLanNetworking]" + kClear + "QOR configuration file is valid\n" +
                           "Configuring: [cfgLanNetworking]" + kClear +
                           "QOR configuration from file completed successfully\n\n\n"
                           "QOR1169: The QORCTL \"config\" command will be deprecated in a\nfuture version of Corvane "
                           "firmware. Run the QORCTL \n\"qorctl set\" command to configure the Corvane configuration "
                           "parameters.\nFor more information on the set command, run the QORCTL command\n\"qorctl "
                           "help set\".\n\n");
  // A failed check pass, and a file that cannot be read.
  ctl.on("qorctl config -f -c -g cfgLanNetworking\ncfgNicEnable=1\n", "", 11);
  // In a check pass the exchange's 11 is replaced by 17, with the message about parsing the file.
  EXPECT_EQ(Handle({"config", "-f", path, "-c"}), 17);
  EXPECT_EQ(Handle({"config", "-f", dir.file("none.ini")}), 207);
  EXPECT_EQ(cap.Err(), "ERROR: Error parsing the QOR configuration file\nERROR: Unable to open file " +
                           dir.file("none.ini") + " \n\n");
}

// ---- the import over the pass-through

TEST(PassThroughImport, SendsTheFileThenTheJoinedCommand) {
  qortest::TempDir dir("xml");
  const std::string path = dir.file("a.xml");
  // The length is given because the content has a zero byte in it: 22 characters of markup, the
  // zero and an 'x' make 24. Without it the string would end at the zero, and a transfer that
  // stops there would go unnoticed.
  qortest::WriteFile(path, std::string("<SystemConfiguration/>\0x", 24));
  Words w({"set", "-f", path, "-t", "xml", "--preview"});
  const std::string joined = "qorctl set -f \"" + path + "\" -t xml --preview";
  ScriptedController ctl;
  ctl.on(joined, "Preview job JID_2.");
  CaptureStdio cap;
  EXPECT_EQ(XMLImportOverKCSPT(path.c_str(), w.count(), w.argv()), 0);
  ASSERT_EQ(ctl.files.size(), 1u);
  EXPECT_EQ(ctl.files[0].first, 15);
  EXPECT_EQ(ctl.files[0].second, std::string("<SystemConfiguration/>\0x", 24));
  EXPECT_EQ(ctl.texts, std::vector<std::string>{joined});
  EXPECT_EQ(cap.Out(), "Preview job JID_2.\n");
  // A failed send: its status, the command is not run.
  ctl.fileStatus = 254;
  EXPECT_EQ(XMLImportOverKCSPT(path.c_str(), w.count(), w.argv()), 254);
  // The one text is from the successful import above, so the failed send did not go on to the
  // command.
  EXPECT_EQ(ctl.texts.size(), 1u);
  // More than one pass-through file carries: refused before anything is sent.
  qortest::WriteFile(path, std::string(65536, 'x'));
  // The controller is still set to fail sends with 254. Getting 1 shows that the size was refused
  // before a send was tried.
  EXPECT_EQ(XMLImportOverKCSPT(path.c_str(), w.count(), w.argv()), 1);
  // One successful and one failed send; a failed one is recorded as well.
  EXPECT_EQ(ctl.files.size(), 2u);
  EXPECT_EQ(XMLImportOverKCSPT(dir.file("none").c_str(), w.count(), w.argv()), 207);
  EXPECT_EQ(cap.Err(), "ERROR: Could not transfer the file over KCSPT.\nERROR: Could not transfer the file over KCSPT.\n"
                       "ERROR: Unable to open specified file for reading.\n");
}

// A failed import keeps its status (the dispatcher prints its message); it is not sent again as text.
TEST(PassThroughImport, SetReturnsTheImportStatusUnchanged) {
  qortest::TempDir dir("xml");
  const std::string path = dir.file("a.xml");
  qortest::WriteFile(path, "<x/>");
  ScriptedController ctl;  // no partition service: the file goes in pass-through chunks
  ctl.fileStatus = 11;
  CaptureStdio cap;
  EXPECT_EQ(Handle({"set", "-f", path, "-t", "xml"}), 11);
  EXPECT_EQ(ctl.files.size(), 1u);
  // The list is empty, so an xml import does not ask about ini support either.
  EXPECT_TRUE(ctl.texts.empty());
  EXPECT_EQ(cap.Err(), "ERROR: Could not transfer the file over KCSPT.\n");
}

// ---- password removal

TEST(PasswordRemoval, PieceRule) {
  // The piece needs "Password" or "password", and a leading '#' protects it. In
  // "password=1;Password" the ';' is at position 10 and "Password" at 11, so the piece is kept
  // although "password" at 0 comes before it. A form that does not occur sets no condition.
  const struct {
    const char* piece;
    bool password;
  } cases[] = {
      {"cfgUserAdminPassword=x\n", true},
      {" Password=y\n", true},
      {"password=y", true},
      {"#cfgUserAdminPassword=x\n", false},
      {"a=b ;password\n", false},
      {"Password=1;x\n", true},
      {"password=1;Password\n", false},  // each word's first occurrence must come before the ';'
      {"PASSWORD=1\n", false},           // only the two forms
      {"cfgUserAdminUserName=root\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(QorctlIsPasswordPiece(c.piece), c.password) << c.piece;
}

TEST(PasswordRemoval, FilesLeftBehind) {
  qortest::TempDir dir("pw");
  const std::string path = dir.file("a.ini"), temp = path + "_qorctl.tmp";
  // Lines are read in pieces of at most 1023 characters. The x's fill the first one, so
  // "password=1" and the newline form the second. Dropping that takes the newline along, and the
  // file then ends in x.
  const std::string longLine = std::string(1023, 'x') + "password=1\n";  // two pieces; the second is dropped
  qortest::WriteFile(path, "[cfgUserAdmin]\ncfgUserAdminPassword=x\n Password=y\n#cfgUserAdminPassword=x\na=b ;password\n" + longLine,
                     0640);
  CaptureStdio cap;
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(path.c_str()), 0);
  EXPECT_EQ(qortest::ReadFile(path), "[cfgUserAdmin]\n#cfgUserAdminPassword=x\na=b ;password\n" + std::string(1023, 'x'));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The rewritten file must keep the mode it was created with above; the mask takes off the file
  // type bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_NE(access(temp.c_str(), F_OK), 0);
  // Nothing to drop: the file stays and so does the copy.
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(path.c_str()), 0);
  // With nothing dropped the original is not replaced, and the temporary copy is left on disk with
  // the same content.
  EXPECT_EQ(qortest::ReadFile(temp), qortest::ReadFile(path));
  // A link planted at the temporary path is removed, not followed.
  const std::string victim = dir.file("victim");
  qortest::WriteFile(victim, "keep me\n");
  // The previous call left its copy at this path, and symlink() fails if the name is taken.
  unlink(temp.c_str());
  ASSERT_EQ(symlink(victim.c_str(), temp.c_str()), 0);
  qortest::WriteFile(path, "a=1\nPassword=2\n");
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(path.c_str()), 0);
  EXPECT_EQ(qortest::ReadFile(path), "a=1\n");
  EXPECT_EQ(qortest::ReadFile(victim), "keep me\n");
  // Errors: no path, no file, no room for the temporary path.
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(nullptr), 2);
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(dir.file("none").c_str()), 17);
  // Checked here because the null path and the missing file print nothing, while the next error
  // does.
  EXPECT_EQ(cap.Err(), "");
  std::string deep = dir.path();
  // The path is built from directories of 100 characters because a single name is limited to 255
  // on common file systems. The loop stops at 800 or more, which leaves room for the file name.
  while (deep.size() < 800) {
    deep += "/" + std::string(100, 'd');
    mkdir(deep.c_str(), 0700);
  }
  // The suffix "_qorctl.tmp" has 11 characters, so 1013 + 11 = 1024 before the terminating zero.
  deep += "/" + std::string(1013 - deep.size() - 1, 'f');  // 1013 characters: the copy's path needs 1024
  qortest::WriteFile(deep, "Password=1\n");
  EXPECT_EQ(QorctlConfigRemovePasswordsFromFile(deep.c_str()), 17);  // the temporary path needs 1024+ characters
  EXPECT_EQ(cap.Err(), "ERROR: Unable to open config file for writing.\n");
  // The copy could not be made, so the password line stays: the original is not touched until a
  // full copy exists.
  EXPECT_EQ(qortest::ReadFile(deep), "Password=1\n");
}

}  // namespace
