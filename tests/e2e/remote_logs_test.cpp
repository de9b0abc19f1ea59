// qorctl -r with the logs longer than one reply: getsel and gettracelog (pieces on the Corvane
// endpoints, blocks of ten records elsewhere), getqorlog on every endpoint type, and the views and
// exports of qvlog and chassislog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_commands_env.h"
#include "remote_run.h"
#include "scenario_writer.h"

namespace {

using remotetest::Web;
using Lines = std::vector<std::string>;

// Follows the "[more]" prompt once a key is taken, and each progress text of an export, so the
// expected texts below put it in both places.
const std::string& kClear = remotetest::kRunClear;
// Opens stdout of every run whose whole output is compared here, refused command lines included.
// An expected output that leaves it out cannot match.
const std::string& kStart = remotetest::kRunStart;
// Compared with the whole of stderr. It usually comes with exit status 4, but the seven-word
// getqorlog prints it and still exits 0.
const std::string& kQor917 = remotetest::kQor917Err;
// Expected from the exports that fetch pieces into a host file, ahead of the first progress text.
// The views print none of it.
const std::string kNotice =
    "Please wait while the logs are being fetched. Depending on the network speed, \nit may take several minutes "
    "to complete this operation.\n\n";

using remotetest::QorctlAgainst;
using remotetest::AnswerInTurn;

// The counterpart of QorctlAgainst for paged output: the same kind of run, but on a terminal and
// with `keys` typed at it. The connection words must come before the command words, as on a real
// command line.
qortest::NsRunResult OnTerminal(const Web& web, std::vector<std::string> words, const std::string& keys) {
  std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
  args.insert(args.end(), words.begin(), words.end());
  return remotetest::QorctlOnTerminal(args, keys);
}


// An empty `size` stands for a source that has no size command. Fields not set here keep their
// defaults, so a compressed source has to set its flag on the result, as the --complete export
// does.
qorsim::PieceSource Pieces(const std::string& format, const std::string& remove, const std::string& size = "") {
  qorsim::PieceSource src;
  src.pieceFormat = format;
  src.removeCommand = remove;
  src.sizeCommand = size;
  return src;
}

// The requests expected for `count` pieces. The loop includes `count` itself, because the client
// asks for one number past the last piece: two pieces give the requests 0, 1 and 2. `format` must
// hold exactly one %d, and a line longer than 63 characters would be cut by the buffer.
Lines PieceLines(const std::string& format, int count) {
  Lines out;
  for (int i = 0; i <= count; ++i) {
    char text[64];
    snprintf(text, sizeof text, format.c_str(), i);
    out.push_back(text);
  }
  return out;
}

// Puts the parts of an expected ledger together in the order given. Order matters, since the
// result is compared with web.Commands() element by element.
Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The event log fixture: 30 lines, two of them wider than a screen line, the last without a newline.
std::string SelText() {
  // Records 3 and 4 come to 89 characters each (8, a space, 80 dashes), which is two rows on an
  // 80-column screen. The pager test counts on this, so changing the width or the number of these
  // lines moves its prompt.
  std::string text;
  for (int i = 1; i <= 30; ++i) {
    std::string line = "Record " + std::to_string(i);
    if (i == 3 || i == 4) line += " " + std::string(80, '-');
    text += line + (i < 30 ? "\n" : "");
  }
  return text;
}

// The pager has to count screen rows over the whole log, not per piece. Both runs share one
// scenario and one expected ledger.
TEST(RemoteGetsel, MorePagesTheCollectedLogOnCorvane9) {
  const std::string text = SelText();
  // The cuts fall inside lines on purpose. Records 1 to 4 take 198 bytes, so the cut at 200 splits
  // "Record 5" after "Re", and the cut at 350 splits "Record 20" just before its number. Paging
  // each piece by itself would break these lines.
  const Lines pieces = {text.substr(0, 200), text.substr(200, 150), text.substr(350)};
  auto scenario = [&](Web& web) {
    web.scenario().command("qorctl getsel").output("");
    web.scenario().pieces(Pieces("qorctl gimmesellog %d", "qorctl gimmesellog remove"), pieces);
  };
  // Three pieces, so requests 0 to 3 and then the remove. The same ledger holds for the run that
  // quits, which shows that the log is collected and removed on the controller whatever is typed
  // at the prompt.
  const Lines ledger = Join({{"qorctl getsel"}, PieceLines("qorctl gimmesellog %d", 3), {"qorctl gimmesellog remove"}});
  {
    Web web;
    scenario(web);
    // One space is enough: records 22 to 30 are nine rows, less than a second page, so no further
    // prompt waits for a key.
    auto r = OnTerminal(web, {"getsel", "--more"}, " ");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Lines 3 and 4 take two screen lines each: the prompt comes before line 22.
    EXPECT_NE(r.out.find("Record 21\n[more]" + kClear + "Record 22\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Record 29\nRecord 30"), std::string::npos) << r.out;
    EXPECT_EQ(web.Commands(), ledger);
  }
  {
    Web web;
    scenario(web);
    // Quitting is a normal end: the exit status stays 0 and nothing after the first page is
    // printed.
    auto r = OnTerminal(web, {"getsel", "--more"}, "q");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Record 21\n[more]" + kClear), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Record 22"), std::string::npos) << r.out;
    EXPECT_EQ(web.Commands(), ledger);
  }
}

TEST(RemoteGetsel, PiecesWrittenAsTheyComeAndTheFormsOfTheController) {
  {
    Web web;
    web.shape("discover.type", "Corvane7");
    web.scenario().command("qorctl getsel -E").output("");
    // The first piece ends in the middle of the text and the second begins with the newline. The
    // expected output has exactly that one newline, so getsel must add nothing between pieces.
    web.scenario().pieces(Pieces("qorctl gimmesellog %d", "qorctl gimmesellog remove"), Lines{"a\nb", "\nc\n"});
    auto r = QorctlAgainst(web, {"getsel", "-E"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "a\nb\nc\n");
  }
  {  // An error piece ends with 2 (exit 4), shown; the remove follows.
    Web web;
    web.scenario().command("qorctl getsel").output("");
    // The piece rules are written one by one because piece 1 has to be an error text, which ends
    // the fetch: there is no request for piece 2. What was already printed stays, and the error
    // text goes to stdout with a newline added.
    web.scenario().command("qorctl gimmesellog 0").output("part one\n");
    web.scenario().command("qorctl gimmesellog 1").output("ERROR: log busy");
    web.scenario().command("qorctl gimmesellog remove").output("");
    auto r = QorctlAgainst(web, {"getsel"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, kStart + "part one\nERROR: log busy\n");
    EXPECT_EQ(web.Commands().back(), "qorctl gimmesellog remove");
  }
  {  // The command refused with 19: no remove, the front end sends the line as typed.
    Web web;
    // The same rule answers both requests, so the ledger holds the line twice: once from the log
    // reader and once from the front end. The second refusal gives the exit status 4.
    web.scenario().command("qorctl getsel").exitStatus(19).output("not here");
    auto r = QorctlAgainst(web, {"getsel"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(web.Commands(), (Lines{"qorctl getsel", "qorctl getsel"}));
  }
  // Command lines that skip the piece and block readers: the controller gets one command, and its
  // reply is printed with a newline added. "GetSel" shows that the log reader matches its name by
  // exact case, and that the line is sent with the case as typed.
  struct Case {
    std::string endpoint;
    Lines words;
  } generic[] = {{"Corvane9", {"getsel", "-i"}}, {"EMX", {"getsel", "-i"}}, {"Corvane9", {"GetSel"}},
                 {"Corvane9", {"gettracelog", "-i"}}};
  for (const Case& c : generic) {
    Web web;
    web.shape("discover.type", c.endpoint);
    // Handles one or two words only; a case with a third word would need this line changed.
    const std::string line = "qorctl " + c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");
    web.scenario().command(line).output("as the controller says");
    auto r = QorctlAgainst(web, c.words);
    EXPECT_EQ(r.exitCode, 0) << line;
    EXPECT_EQ(r.out, kStart + "as the controller says\n") << line;
    EXPECT_EQ(web.Commands(), (Lines{line}));
  }
}

// An EMX 4.0 chassis with a trace log of `records` records, one rule per block.
void TraceLog(Web& web, int records) {
  web.shape("discover.type", "EMX").shape("discover.ver", "4.0");
  // The glob also takes a count request that carries a filter, such as "-i -m w". Without the
  // trailing star the test with -m would find no rule for its count.
  web.scenario().commandGlob("qorctl gettracelog -i*").output("Total records: " + std::to_string(records));
  // The blocks of 25 records from record 3: 3 to 12, 13 to 22, and the remaining five, 23 to 27.
  // Any other block needs its own rule or OtherBlocks, which must be added after these because it
  // would match them too.
  web.scenario().command("qorctl gettracelog -c 10 -s 3").output("records 3-12\n");
  web.scenario().command("qorctl gettracelog -c 10 -s 13").output("records 13-22\n");
  web.scenario().command("qorctl gettracelog -c 5 -s 23").output("records 23-27");
}

// Every other block (rules are tried in the order written).
void OtherBlocks(Web& web) { web.scenario().commandGlob("qorctl gettracelog -c * -s *").output("records\n"); }

TEST(RemoteGettracelog, BlocksOfTenRecords) {
  {
    Web web;
    TraceLog(web, 100);
    // 25 records are asked for as 10, 10 and 5, each start being the previous start plus 10. The
    // count request goes first, since the viewer needs the total to limit the range.
    auto r = QorctlAgainst(web, {"gettracelog", "-c", "25", "-s", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The last block has no final newline and none is added, unlike the replies that are passed
    // through whole.
    EXPECT_EQ(r.out, kStart + "records 3-12\nrecords 13-22\nrecords 23-27");
    EXPECT_EQ(web.Commands(), (Lines{"qorctl gettracelog -i", "qorctl gettracelog -c 10 -s 3",
                                     "qorctl gettracelog -c 10 -s 13", "qorctl gettracelog -c 5 -s 23"}));
  }
  {
    Web web;
    TraceLog(web, 100);
    OtherBlocks(web);
    // The count is cut to what the log holds: 100 records from number 95 leave 100 - 95 + 1 = 6.
    // Start plus count would not fit a signed 32-bit integer here. Of the options only -m goes
    // with the count request, while the block request takes them all, in a fixed order and not the
    // order typed.
    auto r = QorctlAgainst(web, {"gettracelog", "-c", "2147483647", "-s", "95", "-A", "-m", "w", "-R", "-d", "4"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(web.Commands(), (Lines{"qorctl gettracelog -i -m w", "qorctl gettracelog -c 6 -s 95 -A -d 4 -R -m w"}));
  }
  // `commands` tells how far each run got: 0 means that it was refused before the controller was
  // asked, 1 that only the total was read. A count of 0 and an unknown option need no total, but a
  // start beyond the end does. An empty log is no error and exits 0.
  struct Case {
    int records;
    Lines words;
    int exitCode;
    std::string out, err;
    size_t commands;
  } cases[] = {
      {100, {"gettracelog", "-s", "150"}, 1, "",
       "ERROR: Number of records specified exceeds number of records available\n", 1},
      {100, {"gettracelog", "-c", "0"}, 4, "", "ERROR: The number of records to display must be greater than zero.\n", 0},
      {0, {"gettracelog"}, 0, "There are no records available to display.\n", "", 1},
      {100, {"gettracelog", "-x"}, 4, "", kQor917, 0},
  };
  for (const Case& c : cases) {
    Web web;
    TraceLog(web, c.records);
    auto r = QorctlAgainst(web, c.words);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.words.back();
    EXPECT_EQ(r.out, kStart + c.out) << c.words.back();
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_EQ(web.Commands().size(), c.commands) << c.words.back();
  }
}

// The controller's count is outside input: the largest one makes the viewer ask block after block
// (none of them held in advance) until the controller refuses one.
TEST(RemoteGettracelog, LargestCountReplyAsksBlockByBlock) {
  Web web;
  web.shape("discover.type", "EMX").shape("discover.ver", "4.0");
  // 4294967295 is the largest unsigned 32-bit value. A list of all the blocks would have some 430
  // million entries, so the next block may only be worked out when the previous one has been
  // printed.
  web.scenario().commandGlob("qorctl gettracelog -i*").output("Total records: 4294967295");
  web.scenario().command("qorctl gettracelog -c 10 -s 1").output("records 1-10\n");
  // The refusal ends the loop: the reply text is still shown, with a newline added, and the exit
  // status is 1 and not the controller's 3.
  web.scenario().command("qorctl gettracelog -c 10 -s 11").output("refused").exitStatus(3);
  auto r = QorctlAgainst(web, {"gettracelog"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, kStart + "records 1-10\nrefused\n");
  EXPECT_EQ(web.Commands(), (Lines{"qorctl gettracelog -i", "qorctl gettracelog -c 10 -s 1",
                                   "qorctl gettracelog -c 10 -s 11"}));
}

TEST(RemoteGettracelog, QuitAtThePromptEndsWithoutTheNextBlock) {
  Web web;
  TraceLog(web, 100);
  std::string block;
  // One reply of 30 lines, more than a page, so the prompt falls inside the block. The page is 23
  // rows, which puts it after "trace 22", counting from 0.
  for (int i = 0; i < 30; ++i) block += "trace " + std::to_string(i) + "\n";
  web.scenario().command("qorctl gettracelog -c 10 -s 1").output(block);
  // Added last, so that the rule for record 1 is tried first. It would answer a request for the
  // next block, and the ledger check below would then show that quitting had not stopped the
  // viewer.
  OtherBlocks(web);
  auto r = OnTerminal(web, {"gettracelog", "--more"}, "q");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("trace 22\n[more]" + kClear), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("trace 23"), std::string::npos) << r.out;
  EXPECT_EQ(web.Commands(), (Lines{"qorctl gettracelog -i", "qorctl gettracelog -c 10 -s 1"}));
}

// On these endpoints the command is rewritten: -c 5 becomes -n 5 and -s 2 becomes -q 2 in an audit
// view. The text is then fetched in pieces once the parse status says that it is complete.
TEST(RemoteGetqorlog, CorvaneEndpointsAskTheVaultAuditView) {
  Web web;
  web.shape("discover.type", "Corvane8");
  web.scenario().command("qorctl qvlog qvlogview -c audit -n 5 -q 2").output("");
  web.scenario().command("qorctl getcmdparsestatus").output("ParseComplete");
  web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"), Lines{"audit 2\n", "audit 3\n"});
  auto r = QorctlAgainst(web, {"getqorlog", "-c", "5", "-s", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kStart + "audit 2\naudit 3\n");
  EXPECT_EQ(web.Commands(), Join({{"qorctl qvlog qvlogview -c audit -n 5 -q 2", "qorctl getcmdparsestatus"},
                                  PieceLines("qorctl gimmelog %d", 2),
                                  {"qorctl gimmelog remove"}}));
  // One status request costs five seconds, even when its first answer is already ParseComplete.
  // The QVM chassislog test makes two and expects 10000.
  EXPECT_EQ(web.SleptMs(), 5000);

  // Seven words are more than the rewrite takes: the controller gets the line as typed.
  Web seven;
  seven.scenario().command("qorctl getqorlog -c 5 -s 2 -m x").output("from the controller");
  auto s = QorctlAgainst(seven, {"getqorlog", "-c", "5", "-s", "2", "-m", "x"});
  EXPECT_EQ(s.exitCode, 0);
  // The usage error is printed, yet the line is sent and its reply decides the exit status, so 0
  // and this text belong together here.
  EXPECT_EQ(s.err, kQor917);
  EXPECT_EQ(s.out, kStart + "from the controller\n");
  EXPECT_EQ(seven.Commands(), (Lines{"qorctl getqorlog -c 5 -s 2 -m x"}));

  // A word the rewrite would have to cut is refused: nothing goes to the controller.
  for (const char* endpoint : {"Corvane7", "Corvane8", "Corvane9"}) {
    Web cut;
    cut.shape("discover.type", endpoint);
    // The word is 83 characters long. The check comes before any request, so the ledger is empty
    // and nothing needs to be removed on the controller.
    auto t = QorctlAgainst(cut, {"getqorlog", "-r", std::string(83, '2')});
    EXPECT_EQ(t.exitCode, 4) << endpoint;
    EXPECT_EQ(t.err, "ERROR: Command line too long\n") << endpoint;
    EXPECT_EQ(t.out, kStart) << endpoint;
    EXPECT_EQ(cut.Commands(), Lines{}) << endpoint;
  }
}

// The reply to "getqorlog -i" picks the way: an empty one leads to the audit pieces, a record
// total to blocks of ten.
TEST(RemoteGetqorlog, EmxProbesThenReadsTheAuditPiecesOrTheRecords) {
  {
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
    web.scenario().command("qorctl getqorlog -i").output("");
    web.scenario().command("qorctl chassislog view -c audit -n 5 -q 2").output("");
    web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"), Lines{"audit a", "audit b"});
    auto r = QorctlAgainst(web, {"getqorlog", "-c", "5", "-s", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Neither piece ends with a newline, and each gets one. The getsel pieces are different: they
    // are written exactly as they come.
    EXPECT_EQ(r.out, kStart + "audit a\naudit b\n");
    EXPECT_EQ(web.Commands(), Join({{"qorctl getqorlog -i", "qorctl chassislog view -c audit -n 5 -q 2"},
                                    PieceLines("qorctl gimmelog %d", 2),
                                    {"qorctl gimmelog remove"}}));
  }
  {
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "4.0");
    web.scenario().command("qorctl getqorlog -i").output("Total records: 12");
    web.scenario().command("qorctl getqorlog -c 10 -s 1").output("one to ten\n");
    web.scenario().command("qorctl getqorlog -c 2 -s 11").output("eleven, twelve\n");
    auto r = QorctlAgainst(web, {"getqorlog"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "one to ten\neleven, twelve\n");
    // The count is asked twice, first by the probe and then by the record viewer for its own
    // range. 12 records make a block of 10 from 1 and one of 2 from 11.
    EXPECT_EQ(web.Commands(), (Lines{"qorctl getqorlog -i", "qorctl getqorlog -i", "qorctl getqorlog -c 10 -s 1",
                                     "qorctl getqorlog -c 2 -s 11"}));
  }
  {  // The capability bit of the probe: the generic exec fetches the output in pieces.
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
    web.shape("exec.cap.1", "0x1").shape("exec.cap.3", "0x1");
    web.scenario().command("qorctl getqorlog -i").output("");
    web.scenario().command("qorctl getqorlog").output("");
    web.scenario().pieces(Pieces("qorctl getfile %d", "qorctl getfile remove"), Lines{"log text\n"});
    auto r = QorctlAgainst(web, {"getqorlog"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "log text\n");
    // The remove is sent both before the command and after the last piece. The command itself
    // replies with nothing; the text comes from the getfile pieces, with the usual request past
    // the end.
    EXPECT_EQ(web.Commands(), (Lines{"qorctl getqorlog -i", "qorctl getfile remove", "qorctl getqorlog",
                                     "qorctl getfile 0", "qorctl getfile 1", "qorctl getfile remove"}));
  }
}

TEST(RemoteGetqorlog, RecordViewerCountOnlyAndRefusedCombinations) {
  {  // -i with -A: the count, then the line goes to the controller.
    Web web;
    web.shape("discover.type", "QVM");
    web.scenario().command("qorctl getqorlog -i").output("Total records: 12");
    // With -A the count reply "Total records: 12" is not printed; only the reply to the full line
    // is. The rules match whole commands, so the one for "-i" does not answer this line.
    web.scenario().command("qorctl getqorlog -i -A").output("12 records, all kinds");
    auto r = QorctlAgainst(web, {"getqorlog", "-i", "-A"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "12 records, all kinds\n");
    EXPECT_EQ(web.Commands(), (Lines{"qorctl getqorlog -i", "qorctl getqorlog -i -A"}));
  }
  {
    Web web;
    web.shape("discover.type", "QVM");
    // -i asks for the count alone and -c limits the records, so the pair is refused before the
    // count is requested.
    auto r = QorctlAgainst(web, {"getqorlog", "-i", "-c", "5"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, kQor917);
    EXPECT_TRUE(web.Commands().empty());
  }
}

// A Corvane7 vault log of the given sequence range and two pieces.
void Vault(Web& web, const std::string& range) {
  web.shape("discover.type", "Corvane7");
  // Must stand before the glob, which matches "view -i" as well and would answer it with an empty
  // text instead of the range.
  web.scenario().command("qorctl qvlog view -i").output(range);
  web.scenario().commandGlob("qorctl qvlog view*").output("");
  web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"), Lines{"entry 10\n", "entry 11\n"});
}

TEST(RemoteQvlog, PlainViewAsksTheEntryCountFirst) {
  // The range request, the view, requests 0 to 2 and the remove. The "--more" run expects this
  // very ledger, since that word is not sent.
  const Lines viewed = Join({{"qorctl qvlog view -i", "qorctl qvlog view"}, PieceLines("qorctl gimmelog %d", 2),
                             {"qorctl gimmelog remove"}});
  {
    Web web;
    // The largest range let through: End - Start is 1001, or 1002 entries with both ends counted.
    // The next block raises End by one and is turned down.
    Vault(web, "Start = 10, End = 1011");
    auto r = QorctlAgainst(web, {"qvlog", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "entry 10\nentry 11\n");
    EXPECT_EQ(web.Commands(), viewed);
  }
  {
    Web web;
    Vault(web, "Start = 10, End = 1012");
    auto r = QorctlAgainst(web, {"qvlog", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Too many entries is advice and not an error: the text goes to stdout and the exit status is
    // 0.
    EXPECT_EQ(r.out, kStart +
                         "QOR1158: The requested number of log entries exceeds the limit.\n       Retrieve a smaller "
                         "number of log entries using remote QORCTL or \n       use firmware or local QORCTL to view "
                         "all the log entries. To retrieve a \n       limited number of log entries, use the -n "
                         "option. For example, to view \n       the last 10 log entries, run the command \"qorctl "
                         "qvlog view -n 10\".\n");
    // The view is never requested, but the remove is still sent. The same holds for the run below
    // whose range cannot be read.
    EXPECT_EQ(web.Commands(), (Lines{"qorctl qvlog view -i", "qorctl gimmelog remove"}));
  }
  {  // "--more" counts as the plain view and is never sent.
    Web web;
    Vault(web, "Start = 1, End = 2");
    auto r = QorctlAgainst(web, {"qvlog", "view", "--more"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "entry 10\nentry 11\n");
    EXPECT_EQ(web.Commands(), viewed);
  }
  {
    Web web;
    Vault(web, "no range here");
    auto r = QorctlAgainst(web, {"qvlog", "view"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(web.Commands(), (Lines{"qorctl qvlog view -i", "qorctl gimmelog remove"}));
  }
}

TEST(RemoteQvlog, ViewWordsAndTheNewForm) {
  {
    Web web;
    Vault(web, "Start = 10, End = 5000");
    // The vault holds far more than the limit, but a view with its own options skips the range
    // check: the first command is already the view.
    auto r = QorctlAgainst(web, {"qvlog", "view", "-n", "10"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(web.Commands().front(), "qorctl qvlog view -n 10");
  }
  {
    Web web;
    Vault(web, "Start = 10, End = 5000");
    auto r = QorctlAgainst(web, {"qvlog", "view", "-r", "2024-01-01 10:00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A word with a space is sent in quotes, and the ledger holds those quotes in their escaped
    // form. Without them the controller would see the date and the time as two words.
    EXPECT_EQ(web.Commands().front(), "qorctl qvlog view -r &quot;2024-01-01 10:00&quot;");
  }
  {  // An error piece on an older endpoint ends with the carried 2.
    Web web;
    web.shape("discover.type", "Corvane7");
    web.scenario().command("qorctl qvlog view -n 3").output("");
    web.scenario().command("qorctl gimmelog 0").output("ERROR: no entries");
    web.scenario().command("qorctl gimmelog remove").output("");
    auto r = QorctlAgainst(web, {"qvlog", "view", "-n", "3"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, kStart + "ERROR: no entries\n");
  }
  {  // Corvane9: the second word in another case has no new form; nothing shown, the remove sent.
    Web web;
    web.scenario().command("qorctl qvlog view -i").output("Start = 1, End = 2");
    web.scenario().command("qorctl gimmelog remove").output("");
    auto r = QorctlAgainst(web, {"qvlog", "View"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kStart);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(web.Commands(), (Lines{"qorctl qvlog view -i", "qorctl gimmelog remove"}));
  }
  {
    Web web;
    // 1100 characters are more than the command line may hold. The refusal comes before the first
    // request, so not even the remove is sent.
    auto r = QorctlAgainst(web, {"qvlog", "view", "-c", std::string(1100, 'c')});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, "ERROR: Command line too long\n");
    EXPECT_TRUE(web.Commands().empty());
  }
  // A missing subcommand, the internal piece command typed by a user, and an unknown option all
  // end the same way, with nothing sent.
  struct Case {
    Lines words;
    std::string err;
  } refused[] = {{{"qvlog"}, kQor917}, {{"gimmelog", "0"}, kQor917}, {{"qvlog", "view", "-x"}, kQor917}};
  for (const Case& c : refused) {
    Web web;
    auto r = QorctlAgainst(web, c.words);
    EXPECT_EQ(r.exitCode, 4) << c.words.back();
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_TRUE(web.Commands().empty()) << c.words.back();
  }
}

TEST(RemoteQvlog, ExportAsTextOrCompressed) {
  // Serves as the working directory of the runs below, so the relative file names given to -f end
  // up here and can be read back.
  qortest::TempDir dir("qvlog");
  {
    Web web;
    web.scenario().command("qorctl qvlog export -f out.txt").output("");
    web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"), Lines{"line 1\n", "line 2\n"});
    auto r = QorctlAgainst(web, {"qvlog", "export", "-f", "out.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(dir.file("out.txt")), "line 1\nline 2\n");
    // Three progress texts, as many as the piece requests. The dots start at four and then go from
    // one to two, and each text is wiped before the next.
    EXPECT_EQ(r.out, kStart + kNotice + kClear + "Exporting log...." + kClear + "Exporting log." + kClear + "Exporting log.." + kClear +
                         "\nQVLog exported successfully.\n");
    EXPECT_EQ(web.Commands(), Join({{"qorctl qvlog export -f out.txt"}, PieceLines("qorctl gimmelog %d", 2),
                                    {"qorctl gimmelog remove"}}));
  }
  {
    std::string binary;
    // Every seventh byte is zero, the first included, so code that treats a piece as a C string
    // would lose data and fail the comparison below.
    for (int i = 0; i < 60000; ++i) binary += static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26);
    Web web;
    web.scenario().command("qorctl qvlog export -f out.bin --complete").output("");
    // The source gets no remove command of its own: the client ends this export with "gimmelog
    // remove", which has a separate rule below.
    auto source = Pieces("qorctl getcompressedlog %d", "", "qorctl getcompressedlog size");
    source.compressed = true;
    // 60000 bytes in pieces of 51200 make two, the second of 8800 bytes. The ledger still expects
    // a request for piece 2, although the size was asked first.
    web.scenario().pieces(source, binary, 51200);
    web.scenario().command("qorctl gimmelog remove").output("");
    auto r = QorctlAgainst(web, {"qvlog", "export", "-f", "out.bin", "--complete"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(dir.file("out.bin")), binary);
    // Spelled "Qvlog" here but "QVLog" after the text export. The two success texts differ, so one
    // cannot be reused for the other.
    EXPECT_NE(r.out.find("\nQvlog exported successfully.\n"), std::string::npos) << r.out;
    EXPECT_EQ(web.Commands(),
              Join({{"qorctl qvlog export -f out.bin --complete", "qorctl getcompressedlog size"},
                    PieceLines("qorctl getcompressedlog %d", 2), {"qorctl gimmelog remove"}}));
  }
  // `commands` shows where each run stops. A shortened option is refused at once. -u and -p
  // without -l, and a file that cannot be opened, end before the export is requested but still
  // send the remove. With -l the controller does the export itself, so there are no pieces and no
  // remove.
  struct Case {
    Lines words;
    int exitCode;
    std::string err;
    Lines commands;
  } cases[] = {
      {{"qvlog", "export", "-f", "o", "--comp"}, 4, kQor917, {}},
      {{"qvlog", "export", "-f", "o", "-u", "u", "-p", "p"}, 4, kQor917, {"qorctl gimmelog remove"}},
      {{"qvlog", "export", "-f", "o", "-l", "s"}, 0, "", {"qorctl qvlog export -f o -l s"}},
      {{"qvlog", "export", "-f", "no/such/dir/o"}, 7, "ERROR: Could not open a file in the specified path\n",
       {"qorctl gimmelog remove"}},
  };
  for (const Case& c : cases) {
    Web web;
    web.scenario().command("qorctl qvlog export -f o -l s").output("exported to the share");
    web.scenario().command("qorctl gimmelog remove").output("");
    auto r = QorctlAgainst(web, c.words, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.words.back();
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_EQ(web.Commands(), c.commands) << c.words.back();
  }
}

TEST(RemoteChassislog, ViewCollectedOrPrintedAndTheQvmParseWait) {
  {
    Web web;
    web.scenario().command("qorctl chassislog view -n 5").output("");
    web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"),
                          Lines{"event 1\n", remotetest::kMarkupLine});
    // "--more" is left out of the line sent, and since this run is not on a terminal the output
    // has no prompt.
    auto r = QorctlAgainst(web, {"chassislog", "view", "--more", "-n", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "event 1\n" + remotetest::kMarkupLine);
    EXPECT_EQ(web.Commands(), Join({{"qorctl chassislog view -n 5"}, PieceLines("qorctl gimmelog %d", 2),
                                    {"qorctl gimmelog remove"}}));
  }
  {
    Web web;
    web.shape("discover.type", "QVM");
    web.scenario().command("qorctl chassislog view").output("");
    // The first answer is not ParseComplete, so the client must wait and ask again before it
    // requests piece 0. Asking for pieces earlier would show as a different order in the ledger.
    AnswerInTurn(web, "qorctl getcmdparsestatus", {"in progress", "ParseComplete"});
    web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"), Lines{"event 1"});
    auto r = QorctlAgainst(web, {"chassislog", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + "event 1\n");
    EXPECT_EQ(web.Commands(), (Lines{"qorctl chassislog view", "qorctl getcmdparsestatus", "qorctl getcmdparsestatus",
                                     "qorctl gimmelog 0", "qorctl gimmelog 1", "qorctl gimmelog remove"}));
    EXPECT_EQ(web.SleptMs(), 10000);
  }
  {  // An error piece ends with the carried 2.
    Web web;
    web.scenario().command("qorctl chassislog view").output("");
    web.scenario().command("qorctl gimmelog 0").output("event 1");
    // The error comes after a good piece. It ends the fetch, so piece 2 is not requested, and the
    // remove is still the last command.
    web.scenario().command("qorctl gimmelog 1").output("ERROR: log changed");
    web.scenario().command("qorctl gimmelog remove").output("");
    auto r = QorctlAgainst(web, {"chassislog", "view"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(web.Commands().back(), "qorctl gimmelog remove");
  }
}

TEST(RemoteChassislog, ExportEmptiesTheFileAndSaysCompleteAgain) {
  qortest::TempDir dir("chassislog");
  // The file exists beforehand with other text. The exact comparison after the export fails if the
  // new text is appended or only written over the start.
  qortest::WriteFile(dir.file("out.txt"), "old content that must go\n");
  {
    Web web;
    web.scenario().command("qorctl chassislog export -f out.txt").output("");
    web.scenario().pieces(Pieces("qorctl gimmelog %d", "qorctl gimmelog remove"),
                          Lines{"event 1\n", remotetest::kMarkupLine});
    auto r = QorctlAgainst(web, {"chassislog", "export", "-f", "out.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(dir.file("out.txt")), "event 1\n" + remotetest::kMarkupLine);
    // Like the qvlog export up to the success text, but followed by one more wipe and a "Complete"
    // line that the qvlog export does not print.
    EXPECT_EQ(r.out, kStart + kNotice + kClear + "Exporting log...." + kClear + "Exporting log." + kClear + "Exporting log.." + kClear +
                         "\nChassislog exported successfully.\n" + kClear + "Complete\n");
    EXPECT_EQ(web.Commands(), Join({{"qorctl chassislog export -f out.txt"}, PieceLines("qorctl gimmelog %d", 2),
                                    {"qorctl gimmelog remove"}}));
  }
  {
    Web web;
    web.scenario().command("qorctl gimmelog remove").output("");
    // -u without -l is refused before the export is requested, and the remove is the only command
    // sent.
    auto r = QorctlAgainst(web, {"chassislog", "export", "-f", "o", "-u", "x"}, dir.path());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, kQor917);
    EXPECT_EQ(web.Commands(), (Lines{"qorctl gimmelog remove"}));
  }
}

}  // namespace
