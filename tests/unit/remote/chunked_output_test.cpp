// Output in pieces, the "--more" pager, the exec wrapper, the decimal reader and the export job,
// against the stand-in web server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "chunked_output.h"
#include "console_capture.h"
#include "remote.h"
#include "web_fixture.h"

namespace {

using remotetest::Session;
using remotetest::SimWeb;

// Return, 77 blanks, return: this wipes the current console line and leaves the cursor at its
// start. The expected outputs are compared character by character, so the width must match what
// the code under test writes.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";

using remotetest::Capture;
using remotetest::Captured;

// The command texts the stand-in ran, in order.
std::vector<std::string> ExecTexts(const SimWeb& web) {
  std::vector<std::string> out;
  for (const auto& r : web.Requests("exec")) {
    // The 10 is the length of "<CMDINPUT>", so `a` is the first character of the command text, and
    // the copy stops before the closing tag.
    size_t a = r.body.find("<CMDINPUT>") + 10;
    out.push_back(r.body.substr(a, r.body.find("</CMDINPUT>") - a));
  }
  return out;
}

std::string Lines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Keys handed to the pager, one per "[more]".
std::string g_keys;
// NextKey takes no arguments, so the keys and the read position live at namespace scope. Page sets
// both again before it runs, so keys left over from one call do not reach the next.
size_t g_keyAt = 0;
// Once the keys are used up this returns -1, which no character of the key strings used here
// produces.
int NextKey() { return g_keyAt < g_keys.size() ? g_keys[g_keyAt++] : -1; }

// Runs the pieces through a single pager, so its line counter carries over from piece to piece.
// The pieces come by value because QorctlPagePiece is given a writable pointer to the text. What
// goes to standard error is captured too, but dropped.
std::string Page(std::vector<std::string> pieces, const std::string& keys) {
  g_keys = keys;
  g_keyAt = 0;
  QorctlPager pager;
  pager.readKey = NextKey;
  return Capture([&] {
           for (auto& p : pieces) QorctlPagePiece(&pager, p.data());
         })
      .out;
}

TEST(QorctlPager, PromptsAfter23ScreenLinesAndQuitLeavesOnlyThatPiece) {
  // The prompt is followed by the clearing sequence, so after a key the "[more]" is gone and the
  // next text starts at the left edge.
  const std::string more = "[more]" + kClear;
  // 30 short lines: 23, then the prompt before line 24.
  EXPECT_EQ(Page({Lines(1, 30)}, " "), Lines(1, 23) + more + Lines(24, 30));
  // "q" drops the rest of the piece; the next piece prompts again before its first line.
  EXPECT_EQ(Page({Lines(1, 30), Lines(31, 32)}, "Q "), Lines(1, 23) + more + more + Lines(31, 32));
  EXPECT_EQ(Page({Lines(1, 30), Lines(31, 32)}, "qq"), Lines(1, 23) + more + more);
  // After a key the counter starts again: the next prompt comes 24 lines later.
  EXPECT_EQ(Page({Lines(1, 50)}, "xx"), Lines(1, 23) + more + Lines(24, 47) + more + Lines(48, 50));
  // The counter carries over between pieces.
  EXPECT_EQ(Page({Lines(1, 20), Lines(21, 25)}, " "), Lines(1, 23) + more + Lines(24, 25));
  // A line of 80 characters counts as two, one of 79 as one.
  const std::string wide(80, 'w'), narrow(79, 'n');
  // 22 short lines plus 2 for the wide one make 24, over the 23 that fit, so the prompt comes
  // before the wide line instead of splitting it.
  EXPECT_EQ(Page({Lines(1, 22) + wide + "\n" + "end\n"}, " "), Lines(1, 22) + more + wide + "\nend\n");
  // With 79 characters the line counts as one: 22 + 1 = 23 still fits, and the prompt moves to
  // before "end".
  EXPECT_EQ(Page({Lines(1, 22) + narrow + "\n" + "end\n"}, " "), Lines(1, 22) + narrow + "\n" + more + "end\n");
  // Text after the last line feed is shown as it stands.
  EXPECT_EQ(Page({"a\nb", "c\n"}, ""), "a\nbc\n");
}

// Digits are gathered, carriage returns and line feeds are skipped wherever they stand, and
// another character ends the walk with 2 while the value so far is kept: "12 34" gives 12,
// "\n7\r8" gives 78. Empty text is no error and gives 0. 4294967296 is 2 to the power 32, which
// wraps to 0 in 32 bits, and that too returns 0.
TEST(QorctlExportConvertSTRtoUINT32, DigitsWithLineEndsOnly) {
  struct Case {
    const char* text;
    int rc;
    uint32_t value;
  } cases[] = {
      {"1234\r\n", 0, 1234}, {"", 0, 0},       {"12 34", 2, 12},        {"-5", 2, 0},
      {"\n7\r8", 0, 78},     {"4294967296", 0, 0}, {"Complete", 2, 0}, {"99x", 2, 99},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so the rows with 0 prove that the function stores a
    // result even for empty text and for "-5".
    uint32_t value = 77;
    EXPECT_EQ(QorctlExportConvertSTRtoUINT32(c.text, &value), c.rc) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// A total of 0 has to be answered before dividing, since an export can report size 0; the local
// export test below depends on that. Otherwise the result is a whole number: 1 of 3 gives 33.
TEST(QorctlProgressPercent, ZeroTotalShowsZero) {
  EXPECT_EQ(QorctlProgressPercent(0, 0), 0);
  EXPECT_EQ(QorctlProgressPercent(500, 0), 0);
  EXPECT_EQ(QorctlProgressPercent(1, 3), 33);
  EXPECT_EQ(QorctlProgressPercent(3, 3), 100);
}

// Gives each test its own server and a logged-in session. The tests add their scripted replies
// after the login, and ExecTexts later shows which commands the code under test sent.
class ChunkedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a session
    // that failed to connect or log in.
    ASSERT_NE(web.port(), 0);
    ASSERT_EQ(session.connectRc(), 0);
    ASSERT_EQ(session.DiscoverAndLogin(), 0);
  }
  // The export job takes the address of a session pointer, not the pointer itself. Returning a
  // reference to the member gives the tests an address that stays valid for the whole call.
  XmlHttpSession*& slot() {
    slot_ = session.get();
    return slot_;
  }
  SimWeb web;
  // Must stay declared after `web`: members are built in order of declaration, and this one needs
  // the server's port. They are destroyed in reverse, so the session goes before its server.
  Session session{"127.0.0.1", web.port()};
  XmlHttpSession* slot_ = nullptr;
};

// The piece number goes up by one from 0 until the reply is "Complete". That word ends the loop
// and is not shown, and the removal follows as the last command.
TEST_F(ChunkedOutput, FetchesPiecesUntilCompleteThenRemoves) {
  web.scenario().command("qorctl getfile 0").output("first piece\n");
  web.scenario().command("qorctl getfile 1").output("second piece\n");
  web.scenario().command("qorctl getfile 2").output("Complete");
  web.scenario().command("qorctl getfile remove").output("");
  int rc = -1;
  Captured c = Capture([&] { rc = QorctlTransferOutputByChunks(session.get(), 0); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(c.out, "first piece\nsecond piece\n");
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(ExecTexts(web), (std::vector<std::string>{"qorctl getfile 0", "qorctl getfile 1", "qorctl getfile 2",
                                                       "qorctl getfile remove"}));
}

// One session per case: the process loads the TLS library for one session at a time.
TEST(ChunkedOutputEndings, EachEndingShowsOnceAndRemoves) {
  // Each row ends the transfer at piece 0. "Complete" is swallowed, while "COMPLETE" also ends
  // with 0 but is printed. A text starting with "ERROR" fails even with exit status 0. With a
  // failing status the reply text is shown if there is one; an empty reply gets the general line
  // with the status in eight hex digits. The result is then 1, not the firmware status: 5 and 3
  // both return 1.
  struct Case {
    const char* output;
    int exitStatus;
    int rc;
    const char* out;
    const char* err;
  } cases[] = {
      {"Complete", 0, 0, "", ""},
      {"COMPLETE", 0, 0, "COMPLETE\n", ""},
      {"ERROR: no output", 0, 1, "ERROR: no output\n", ""},
      {"", 5, 1, "", "ERROR: Firmware failed request rc = 00000005\n"},
      {"refused", 3, 1, "refused\n", ""},
  };
  for (const Case& k : cases) {
    SimWeb w;
    Session s("127.0.0.1", w.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    w.scenario().command("qorctl getfile 0").output(k.output).exitStatus(k.exitStatus);
    w.scenario().command("qorctl getfile remove").output("");
    int rc = -1;
    Captured c = Capture([&] { rc = QorctlTransferOutputByChunks(s.get(), 0); });
    EXPECT_EQ(rc, k.rc) << k.output;
    EXPECT_EQ(c.out, k.out) << k.output;
    EXPECT_EQ(c.err, k.err) << k.output;
    // The removal is expected after success and failure alike, and no row may ask for piece 1.
    EXPECT_EQ(ExecTexts(w), (std::vector<std::string>{"qorctl getfile 0", "qorctl getfile remove"})) << k.output;
  }
}

TEST_F(ChunkedOutput, SendFailureStopsAndStillRemoves) {
  web.scenario().command("qorctl getfile 0").output("a\n");
  web.scenario().command("qorctl getfile remove").output("");
  // Piece 0 is the first exec request and gets its answer, so the faults have to start at the
  // second.
  web.fault("exec", qorsim::When::Times(2, 3), qorsim::Fault::Transport);  // every attempt of piece 1
  int rc = -1;
  Captured c = Capture([&] { rc = QorctlTransferOutputByChunks(session.get(), 0); });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(c.out, "a\n");
  std::vector<std::string> texts = ExecTexts(web);
  ASSERT_FALSE(texts.empty());
  // Just the last text is compared, so the test does not fix how many times piece 1 is listed
  // before the removal.
  EXPECT_EQ(texts.back(), "qorctl getfile remove");
}

// Unlike the piece transfer, the wrapper hands the firmware status back unchanged: 6 stays 6. A
// reply starting with "ERROR" turns status 0 into 1. The text of a good reply such as "fine" is
// not printed, whereas a refusal text is printed with a line feed added. An empty command fails
// with the HTTP message.
TEST_F(ChunkedOutput, ExecWrapperChecks) {
  web.scenario().command("qorctl a").output("fine");
  web.scenario().command("qorctl b").output("").exitStatus(6);
  web.scenario().command("qorctl c").output("denied").exitStatus(6);
  web.scenario().command("qorctl d").output("ERROR here");
  struct Case {
    const char* command;
    int rc;
    const char* out;
    const char* err;
  } cases[] = {
      {"qorctl a", 0, "", ""},
      {"qorctl b", 6, "", "ERROR: Firmware failed request rc = 00000006\n"},
      {"qorctl c", 6, "denied\n", ""},
      {"qorctl d", 1, "ERROR here\n", ""},
      {"", 1, "", "ERROR: Unable to process the HTTP command request. Please retry the command after some time.\n"},
  };
  XmlHttpSession* slot = session.get();
  for (const Case& k : cases) {
    // Both values of the last argument must give the same result and the same output for each
    // command.
    for (int large : {0, 1}) {
      char reply[1024];
      int rc = -1;
      Captured c = Capture([&] { rc = QorctlExportXmlHttpSendCommand(&slot, k.command, reply, sizeof reply, large); });
      EXPECT_EQ(rc, k.rc) << k.command << large;
      EXPECT_EQ(c.out, k.out) << k.command << large;
      EXPECT_EQ(c.err, k.err) << k.command << large;
    }
  }
}

// The initializer goes by position, so the order here must follow the fields of
// QorctlExportParams. `command` is writable because the job can extend it in place, as the local
// export test checks. The "%d" takes the piece number. `share` is 1 for an export to a share and 0
// for one into a local file.
QorctlExportParams Params(char* command, const char* file, uint32_t share) {
  return QorctlExportParams{command,
                            file,
                            "hwinventory",
                            "qorctl hwinventory getcopystatus",
                            "qorctl hwinventory getcopystatus remove",
                            "qorctl gethwinventory size",
                            "qorctl gethwinventory remove",
                            "qorctl gethwinventory %d",
                            "Exporting hwinventory",
                            share};
}

TEST_F(ChunkedOutput, ShareExportFollowsProgressToComplete) {
  // "no" means the newer command form is not offered, so the export command goes out as it was
  // given.
  web.scenario().command("qorctl hwinventory export newcmdsupport").output("no");
  // The reply to the export command is the total for the percentages; its line end is skipped by
  // the decimal reader.
  web.scenario().command("qorctl hwinventory export -l //s/x").output("1000\r\n");
  // Each rule counts only the texts that reach it: the three answer the first, second and third query.
  web.scenario().command("qorctl hwinventory getcopystatus").when(qorsim::When::Nth(1)).output("100");
  // 205 of 1000 is 20.5 percent, shown as 20: the fraction is cut off.
  web.scenario().command("qorctl hwinventory getcopystatus").when(qorsim::When::Nth(1)).output("205");
  web.scenario().command("qorctl hwinventory getcopystatus").when(qorsim::When::Nth(1)).output("Complete");
  // One pattern answers both removals at the end, the one for the copy status and the one for the
  // inventory.
  web.scenario().commandGlob("qorctl * remove").output("");
  char command[kQorctlExportCommandSize] = "qorctl hwinventory export -l //s/x";
  int rc = -1;
  Captured c = Capture([&] { rc = QorctlExportOperation(&slot(), Params(command, nullptr, 1)); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(c.out, kClear + "Progress = 10%" + kClear + "Progress = 20%" + kClear + "Progress = 100%" +
                       "\nFile exported successfully.\n");
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(ExecTexts(web),
            (std::vector<std::string>{"qorctl hwinventory export newcmdsupport", "qorctl hwinventory export -l //s/x",
                                      "qorctl hwinventory getcopystatus", "qorctl hwinventory getcopystatus",
                                      "qorctl hwinventory getcopystatus", "qorctl hwinventory getcopystatus remove",
                                      "qorctl gethwinventory remove"}));
}

// The export can break on a total that is not a number, before any progress query, or on a
// progress reply that is neither a number nor "Complete". Both ways must end in the same QOR930
// text, result 1 and both removals.
TEST(ChunkedOutputShareExport, FailuresReportQor930AndClean) {
  struct Case {
    const char* first;    // reply to the export command
    const char* status;   // reply to the first progress query
    std::vector<std::string> texts;
  } cases[] = {
      {"not a size", "", {"qorctl hwinventory export newcmdsupport", "qorctl hwinventory export -l //s/x"}},
      {"1000", "half",
       {"qorctl hwinventory export newcmdsupport", "qorctl hwinventory export -l //s/x",
        "qorctl hwinventory getcopystatus"}},
  };
  const std::string qor930 =
      "ERROR: QOR930 : Unable to export the hwinventory.\n       If the issue persists, restart the Corvane and then "
      "retry the operation\n       after the Corvane has finished restarting.\n";
  for (const Case& k : cases) {
    SimWeb w;
    Session s("127.0.0.1", w.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    w.scenario().command("qorctl hwinventory export newcmdsupport").output("no");
    w.scenario().command("qorctl hwinventory export -l //s/x").output(k.first);
    w.scenario().command("qorctl hwinventory getcopystatus").output(k.status);
    w.scenario().commandGlob("qorctl * remove").output("");
    char command[kQorctlExportCommandSize] = "qorctl hwinventory export -l //s/x";
    XmlHttpSession* slot = s.get();
    int rc = -1;
    Captured c = Capture([&] { rc = QorctlExportOperation(&slot, Params(command, nullptr, 1)); });
    EXPECT_EQ(rc, 1) << k.first;
    EXPECT_EQ(c.err, qor930) << k.first;
    // The rows list just the commands up to the failure; the two removals common to both are added
    // here.
    std::vector<std::string> texts = k.texts;
    texts.push_back("qorctl hwinventory getcopystatus remove");
    texts.push_back("qorctl gethwinventory remove");
    EXPECT_EQ(ExecTexts(w), texts) << k.first;
  }
}

TEST_F(ChunkedOutput, LocalExportOfTheNewFormWithoutSizeShowsZeroPercent) {
  qortest::TempDir dir("export");
  const std::string file = dir.file("inv.xml");
  // The older text must be gone afterwards, which shows that the export replaces the file and does
  // not append to it.
  qortest::WriteFile(file, "old contents");
  // "Supported" selects the newer form: "new" is added to the file word of the command, and the
  // parse status is asked before the size.
  web.scenario().command("qorctl hwinventory export newcmdsupport").output("Supported");
  web.scenario().command("qorctl hwinventory export -f invnew").output("");
  web.scenario().command("qorctl hwinventory getparsestatus").output("XmlCreated");
  // With size 0 the display stays at 0% while the pieces arrive and jumps to 100% at "Complete".
  web.scenario().command("qorctl gethwinventory size").output("0");
  web.scenario().command("qorctl gethwinventory 0").output("<Inventory>\n");
  web.scenario().command("qorctl gethwinventory 1").output("</Inventory>\n");
  web.scenario().command("qorctl gethwinventory 2").output("Complete");
  web.scenario().commandGlob("qorctl * remove").output("");
  char command[kQorctlExportCommandSize] = "qorctl hwinventory export -f inv";
  int rc = -1;
  Captured c = Capture([&] { rc = QorctlExportOperation(&slot(), Params(command, file.c_str(), 0)); });
  EXPECT_EQ(rc, 0);
  // The job wrote the longer command into the caller's buffer, which is why that buffer has the
  // full kQorctlExportCommandSize.
  EXPECT_STREQ(command, "qorctl hwinventory export -f invnew");
  EXPECT_EQ(qortest::ReadFile(file), "<Inventory>\n</Inventory>\n");
  EXPECT_EQ(c.out,
            "Please wait while the logs are being fetched. Depending on the network speed, \nit may take several "
            "minutes to complete this operation.\n" +
                kClear + "Progress = 0% " + kClear + "Progress = 0% " + kClear + "Progress = 0% " + kClear +
                "Progress = 100% \nFile exported successfully.\n");
  EXPECT_EQ(ExecTexts(web),
            (std::vector<std::string>{"qorctl hwinventory export newcmdsupport", "qorctl hwinventory export -f invnew",
                                      "qorctl hwinventory getparsestatus", "qorctl gethwinventory size",
                                      "qorctl gethwinventory 0", "qorctl gethwinventory 1", "qorctl gethwinventory 2",
                                      "qorctl gethwinventory remove"}));
}

TEST_F(ChunkedOutput, LocalExportStopsAtARefusedPieceAndSaysSo) {
  qortest::TempDir dir("export");
  const std::string file = dir.file("inv.xml");
  web.scenario().command("qorctl hwinventory export newcmdsupport").output("no");
  web.scenario().command("qorctl hwinventory export -f inv").output("ok");
  // The display reaches 50% after one piece of 9 characters, so progress is reckoned by pieces and
  // not by the bytes written.
  web.scenario().command("qorctl gethwinventory size").output("143360");
  web.scenario().command("qorctl gethwinventory 0").output("part one\n");
  web.scenario().command("qorctl gethwinventory 1").output("piece gone").exitStatus(4);
  web.scenario().commandGlob("qorctl * remove").output("");
  char command[kQorctlExportCommandSize] = "qorctl hwinventory export -f inv";
  int rc = -1;
  Captured c = Capture([&] { rc = QorctlExportOperation(&slot(), Params(command, file.c_str(), 0)); });
  EXPECT_EQ(rc, 1);
  // Neither the refusal text nor a partial file is left.
  EXPECT_NE(access(file.c_str(), F_OK), 0);
  // The refusal text follows the progress display on the same line, since nothing clears it first.
  EXPECT_NE(c.out.find(kClear + "Progress = 0% " + kClear + "Progress = 50% piece gone\n"), std::string::npos) << c.out;
  // The second search starts one character after the first hit, so it finds a repeat if there is
  // one.
  EXPECT_EQ(c.out.find("piece gone", c.out.find("piece gone") + 1), std::string::npos);  // shown once
  EXPECT_EQ(ExecTexts(web).back(), "qorctl gethwinventory remove");
}

}  // namespace
