// The piece loops against the stand-in web server: every loop of kPieceLoops over the ways a
// loop ends, the sized download's byte accounting, the parse-status wait and its deadline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "chunked_output.h"
#include "console_capture.h"
#include "nsrun.h"
#include "fetch_loop.h"
#include "vclock.h"
#include "web_fixture.h"

namespace {

using remotetest::Capture;
using remotetest::Captured;
using remotetest::Session;
using remotetest::SimWeb;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// One loop run against a fresh scenario on a shared server.
struct LoopRun {
  int status = -1;
  Captured out;
  std::vector<std::string> commands;
};

class LoopWeb {
 public:
  qorsim::ScenarioWriter Fresh() { return qorsim::ScenarioWriter(web_.dir()); }
  template <typename F>
  LoopRun Run(F loop) {
    Session s("127.0.0.1", web_.port());
    EXPECT_EQ(s.DiscoverAndLogin(), 0);
    XmlHttpSession* session = s.get();
    LoopRun r;
    r.out = Capture([&] { r.status = loop(&session); });
    for (const auto& q : web_.Requests("exec")) {
      size_t a = q.body.find("<CMDINPUT>") + 10;
      r.commands.push_back(q.body.substr(a, q.body.find("</CMDINPUT>") - a));
    }
    return r;
  }

 private:
  SimWeb web_;
};

bool Sent(const LoopRun& r, const char* command) {
  for (const auto& c : r.commands)
    if (c == command) return true;
  return false;
}

// What each row must do, written out by hand.
using R = PieceLastReply;
struct Row {
  PieceLoopId id;
  const char* piece;   // piece command with %d
  const char* size;    // size command (sized downloads)
  const char* remove;  // remove command the loop sends, or null
  const char* success;  // printed on "Complete" (after the progress), or null
  bool refusalPassed;  // a refused piece gives the command status (else 1)
  int errorStatus;
  bool openStops;  // an unopenable file ends the download with 207 (else the next piece follows)
  R rule;  // when the last reply is shown after the loop
  bool hint;       // the session-expiry hint
  bool keepOn19;   // no remove command after a status of 19
};
#define CLEAR "\r                                                                             \r"
constexpr Row kRows[] = {
    {kLoopTsrExport, "qorctl gettsr %d", "qorctl gettsr size", "qorctl gettsr remove",
     "Progress = 100 percent\nTech Support Report exported successfully.\n", true, 2, true, R::UnlessCompleteAnyCase,
     false, false},
    {kLoopCareTraceExport, "qorctl gettsr %d", "qorctl gettsr size", "qorctl gettsr remove",
     "Progress = 100 percent\nCareTrace Collection exported successfully.\n", true, 2, true, R::UnlessCompleteAnyCase,
     false, false},
    {kLoopQordumpExport, "qorctl getqordump %d", "qorctl getqordump size", "qorctl getqordump remove",
     "Progress = 100 percent\nQordump logs exported successfully.\n", true, 2, true, R::UnlessCompleteAnyCase, false,
     false},
    {kLoopQvlogCompressedExport, "qorctl getcompressedlog %d", "qorctl getcompressedlog size", nullptr,
     "\nQvlog exported successfully.\n", true, 2, true, R::UnlessCompleteAnyCase, false, false},
    {kLoopSerialCaptureSized, "qorctl getnewsdc %d", "qorctl getnewsdc size", nullptr,
     "\nSerial Data Captured exported successfully.\n", true, 2, true, R::UnlessHoldsComplete, false, false},
    {kLoopDiagnosticsExport, "qorctl diaglocalexport %d", nullptr, "qorctl diaglocalexport remove",
     "\nRemote Diagnostics Exported Successfully.\n", true, 2, true, R::UnlessExactlyComplete, false, false},
    {kLoopHwInventoryExport, "qorctl gethwinventory %d", nullptr, nullptr,
     "\nHardware Inventory exported successfully.\n", true, 2, true, R::UnlessHoldsComplete, false, false},
    {kLoopInletHistoryExport, "qorctl getinlethistory %d", nullptr, nullptr,
     "Progress = 100% \nInlet temperature history exported successfully.\n", true, 2, true, R::UnlessHoldsComplete,
     false, false},
    {kLoopTtyLogExport, "qorctl gimmettylog %d", nullptr, "qorctl gimmettylog remove",
     "\nTTYLog exported successfully.\n", true, 2, false, R::UnlessExactlyComplete, false, true},
    {kLoopChassislogExport, "qorctl gimmelog %d", nullptr, "qorctl gimmelog remove",
     CLEAR "\nChassislog exported successfully.\n", false, 2, false, R::Always, false, false},
    {kLoopQvlogExport, "qorctl gimmelog %d", nullptr, "qorctl gimmelog remove",
     CLEAR "\nQVLog exported successfully.\n", true, 2, false, R::UnlessHoldsComplete, false, true},
    {kLoopSerialCaptureText, "qorctl getsdc %d", nullptr, nullptr, "\nSerial Data Captured exported successfully.\n",
     true, 2, true, R::UnlessHoldsComplete, false, false},
    {kLoopHwInventoryView, "qorctl hwview %d", nullptr, "qorctl hwview remove", nullptr, true, 2, false,
     R::UnlessExactlyComplete, false, false},
    {kLoopStorageView, "qorctl gimmeraidconfig %d", nullptr, "qorctl gimmeraidconfig remove", nullptr, true, 0, false,
     R::UnlessExactlyComplete, true, true},
    {kLoopChassislogView, "qorctl gimmelog %d", nullptr, "qorctl gimmelog remove", nullptr, false, 0, false,
     R::UnlessExactlyComplete, true, false},
    {kLoopQvlogView, "qorctl gimmelog %d", nullptr, "qorctl gimmelog remove", nullptr, true, 0, false,
     R::UnlessExactlyComplete, true, true},
    {kLoopQordumpView, "qorctl getqordump %d", nullptr, "qorctl getqordump remove", nullptr, false, 2, false,
     R::UnlessExactlyComplete, true, false},
};

bool IsSized(const Row& row) { return row.size != nullptr; }
bool IsView(const Row& row) { return row.id >= kLoopHwInventoryView; }  // the views follow the downloads

// Runs the row's loop; sized and text downloads write into file.
LoopRun RunRow(LoopWeb& web, const Row& row, const std::string& file) {
  const PieceLoop& loop = kPieceLoops[row.id];
  return web.Run([&](XmlHttpSession** slot) {
    if (IsSized(row)) return QorctlExportSizedByPieces(slot, loop, file.c_str());
    if (IsView(row)) return QorctlViewByPieces(slot, loop);
    return QorctlExportTextByPieces(slot, loop, file.c_str());
  });
}

qorsim::PieceSource Source(const Row& row, const std::string& closing = "Complete") {
  qorsim::PieceSource src;
  src.sizeCommand = row.size != nullptr ? row.size : "";
  src.pieceFormat = row.piece;
  src.removeCommand = row.remove != nullptr ? row.remove : "";
  src.compressed = IsSized(row);
  src.closing = closing;
  return src;
}

std::string PieceText(const Row& row, int n) {
  char text[128];
  snprintf(text, sizeof text, row.piece, n);
  return text;
}

// Two pieces: raw bytes (NUL and '<' among them) for sized downloads, text with '%' otherwise.
std::vector<std::string> TwoPieces(const Row& row) {
  if (!IsSized(row)) return {"alpha 100%d\n", "beta\n"};
  std::string first(kPieceSizedBytes, '\0');
  for (size_t i = 0; i < first.size(); ++i) first[i] = "a<\0b"[i % 4];
  return {first, "tail"};
}

// Where the pieces went: the file's bytes, or the console.
std::string Delivered(const Row& row, const LoopRun& r, const std::string& file) {
  return IsView(row) ? r.out.out : qortest::ReadFile(file);
}

std::string Shown(const Row& row, const std::vector<std::string>& pieces) {
  std::string all;
  for (const auto& p : pieces) all += p + (IsView(row) && row.id == kLoopChassislogView ? "\n" : "");
  return all;
}

TEST(PieceLoops, EveryRowDeliversThePiecesUntilComplete) {
  LoopWeb web;
  qortest::TempDir dir("loops");
  for (const Row& row : kRows) {
    SCOPED_TRACE(kPieceLoops[row.id].id);
    // "Complete" and "COMPLETE" end the loop; "Complete\n" is a piece like any other.
    struct Closing {
      std::vector<std::string> pieces;
      std::string closing;
    } closings[] = {{TwoPieces(row), "Complete"}, {TwoPieces(row), "COMPLETE"}, {{"Complete\n"}, "Complete"}};
    for (const Closing& c : closings) {
      SCOPED_TRACE(c.closing + " after " + std::to_string(c.pieces.size()) + " pieces");
      const std::string file = dir.file(std::string(kPieceLoops[row.id].id) + ".out");
      // Every download replaces what was there, a planted link included (its target stays).
      const std::string victim = dir.file("victim");
      unlink(file.c_str());
      qortest::WriteFile(victim, "not for the download");
      if (c.closing == "COMPLETE") {
        ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
      } else {
        qortest::WriteFile(file, "older report");
      }
      web.Fresh().pieces(Source(row, c.closing), c.pieces);
      LoopRun r = RunRow(web, row, file);
      EXPECT_EQ(qortest::ReadFile(victim), "not for the download");
      EXPECT_EQ(r.status, 0) << r.out.err;
      EXPECT_EQ(r.out.err, "");
      if (IsView(row))
        EXPECT_EQ(r.out.out.rfind(Shown(row, c.pieces), 0), 0u) << r.out.out;
      else
        EXPECT_EQ(Delivered(row, r, file), Shown(row, c.pieces));
      if (row.success != nullptr) {
        EXPECT_EQ(Count(r.out.out, row.success), 1u) << r.out.out;
      }
      // After a success only the Always rule shows the closing reply again; only the any-case rule
      // takes "COMPLETE" as "Complete".
      bool again = row.rule == R::Always || (c.closing == "COMPLETE" && row.rule != R::UnlessCompleteAnyCase);
      EXPECT_EQ(Count(r.out.out, c.closing + "\n") - (c.pieces[0] == "Complete\n" && IsView(row) ? 1 : 0),
                again ? 1u : 0u)
          << r.out.out;
      EXPECT_EQ(Sent(r, row.remove != nullptr ? row.remove : "-"), row.remove != nullptr);
      EXPECT_EQ(r.commands.back(), row.remove != nullptr ? row.remove : PieceText(row, int(c.pieces.size())));
    }
  }
}

TEST(PieceLoops, EveryRowEndsOnAFailureWithItsStatusAndShowsTheReplyOnce) {
  LoopWeb web;
  qortest::TempDir dir("loopfail");
  const std::string unopenable = dir.file("missing-dir/out");
  for (const Row& row : kRows) {
    SCOPED_TRACE(kPieceLoops[row.id].id);
    const std::string file = dir.file(std::string(kPieceLoops[row.id].id) + ".out");
    auto firstPiece = [&](qorsim::ScenarioWriter w, int exitStatus, const std::string& text) {
      if (row.size != nullptr) w.command(row.size).output("100");
      auto rule = w.command(PieceText(row, 0));
      if (IsSized(row)) rule.compressed();
      rule.exitStatus(exitStatus).output(text);
      if (row.remove != nullptr) w.command(row.remove).output("");
    };
    auto removed = [&](const LoopRun& r) { return row.remove != nullptr && Sent(r, row.remove); };

    // A refused piece with the controller's text: shown once; 19 keeps the data where the row says.
    firstPiece(web.Fresh(), 19, "refused by controller");
    LoopRun r = RunRow(web, row, file);
    EXPECT_EQ(r.status, row.refusalPassed ? 19 : 1);
    EXPECT_EQ(Count(r.out.out, "refused by controller"), 1u) << r.out.out;
    EXPECT_EQ(removed(r), row.remove != nullptr && !(row.keepOn19 && r.status == 19));

    // Refused without text: the firmware message.
    firstPiece(web.Fresh(), 5, "");
    r = RunRow(web, row, file);
    EXPECT_EQ(r.status, row.refusalPassed ? 5 : 1);
    EXPECT_EQ(r.out.err, "ERROR: Firmware failed request rc = 00000005\n");
    EXPECT_EQ(removed(r), row.remove != nullptr);

    // The session ended on the controller: views add the timeout hint.
    firstPiece(web.Fresh(), 5, "ERROR: Session is not valid.");
    r = RunRow(web, row, file);
    EXPECT_EQ(Count(r.out.out, "ERROR: Session is not valid.\n"), 1u);
    EXPECT_EQ(Count(r.out.out, "Try the command by increasing remote qorctl timeout.\n"), row.hint ? 1u : 0u);

    // An error piece: not written, shown once at the end of the loop.
    firstPiece(web.Fresh(), 0, "ERROR: broken");
    qortest::WriteFile(file, "");
    r = RunRow(web, row, file);
    EXPECT_EQ(r.status, row.errorStatus);
    EXPECT_EQ(Count(r.out.out, "ERROR: broken\n"), 1u) << r.out.out;
    if (!IsView(row)) {
      EXPECT_EQ(qortest::ReadFile(file), "");
    }
    EXPECT_EQ(removed(r), row.remove != nullptr);

    // The exec no longer gets through from the first piece on (the remove is still tried).
    auto w = web.Fresh();
    if (row.size != nullptr) w.command(row.size).output("100");
    w.fault("web.exec", qorsim::When::From(IsSized(row) ? 2 : 1), qorsim::Fault::Transport);
    r = RunRow(web, row, file);
    EXPECT_EQ(r.status, 1);
    const bool reportsUnable = row.id == kLoopDiagnosticsExport || row.id == kLoopTtyLogExport;
    EXPECT_EQ(r.out.err, reportsUnable ? "ERROR: Unable to perform requested operation.\n" : "");
    EXPECT_EQ(removed(r), row.remove != nullptr);

    if (IsView(row)) continue;
    // A host file that does not open: the download stops with 207, or skips the piece, goes on and
    // fails at the end with the write failure.
    web.Fresh().pieces(Source(row), TwoPieces(row));
    const PieceLoop& loop = kPieceLoops[row.id];
    r = web.Run([&](XmlHttpSession** slot) {
      return IsSized(row) ? QorctlExportSizedByPieces(slot, loop, unopenable.c_str())
                          : QorctlExportTextByPieces(slot, loop, unopenable.c_str());
    });
    const std::string message = std::string("ERROR: ") + loop.fileOpenMessage + "\n";
    EXPECT_EQ(r.status, row.openStops ? 207 : 1);
    EXPECT_EQ(r.out.err, row.openStops ? message : message + message + "ERROR: Unable to write to specified file\n");
    EXPECT_EQ(removed(r), row.remove != nullptr);
  }
}

std::string Bytes(size_t n, char salt) {
  std::string b(n, '\0');
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 7 + static_cast<size_t>(salt)) % 251);
  return b;
}

TEST(SizedDownload, WritesTheAnnouncedTotalAndNoByteThatNeverCame) {
  LoopWeb web;
  qortest::TempDir dir("sized");
  const std::string file = dir.file("tsr.zip");
  const Row& tsr = kRows[kLoopTsrExport];
  struct Case {
    const char* name;
    std::string size;
    std::vector<std::string> pieces;
    int status;
    std::string file;
    long rawLength = -1;  // announced for the first piece (-1: its own length)
  };
  const std::string a = Bytes(51200, 1), b = Bytes(51200, 2), c = Bytes(20000, 3);
  std::string marked = "xERROR: disk full";
  marked += std::string(1, '\0') + Bytes(100, 4);
  std::string hidden = "ab";
  hidden += std::string(1, '\0') + "ERROR: after the zero byte";
  const Case cases[] = {
      // The last piece carries more than the rest of the total: only the rest is written.
      {"over-long last piece", "120000", {a, b, c}, 0, a + b + c.substr(0, 17600)},
      // A download that ends early leaves the old file as it was.
      {"short piece", "120000", {a, b, c.substr(0, 10000)}, 2, "older"},
      {"total 0", "0", {"abc", "def"}, 0, ""},
      {"error marker before the first NUL", "200", {marked}, 2, "older"},
      {"marker after the first NUL is data", std::to_string(hidden.size()), {hidden}, 0, hidden},
      // A raw length past the bytes that came: the piece is not taken, nothing is written.
      {"announced length past the bytes", "51200", {a.substr(0, 50000)}, 2, "older", 51200},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    qortest::WriteFile(file, "older");
    auto w = web.Fresh();
    w.command("qorctl gettsr size").output(k.size);
    for (size_t n = 0; n < k.pieces.size(); ++n)
      w.command(PieceText(tsr, int(n))).compressed(n == 0 ? k.rawLength : -1).output(k.pieces[n]);
    w.command(PieceText(tsr, int(k.pieces.size()))).output("Complete");
    LoopRun r = web.Run([&](XmlHttpSession** slot) { return ExportTSR(slot, 0, nullptr, file.c_str()); });
    EXPECT_EQ(r.status, k.status) << r.out.err;
    EXPECT_EQ(qortest::ReadFile(file), k.file);
    EXPECT_EQ(r.commands.back(), "qorctl gettsr remove");
    if (k.status == 0) {
      EXPECT_EQ(r.out.err, "");
      EXPECT_EQ(r.out.out.rfind("Please wait while the logs are being fetched. Depending on the network speed, \nit "
                                "may take several minutes to complete this operation.\n\n" +
                                    kClear + kClear + "Progress = 0 percent",
                                0),
                0u);
    }
  }
  // The progress shows done / total x 100 in single precision before every piece.
  auto w = web.Fresh();
  w.command("qorctl gettsr size").output("120000");
  w.command("qorctl gettsr 0").compressed().output(a);
  w.command("qorctl gettsr 1").output("Complete");
  LoopRun r = web.Run([&](XmlHttpSession** slot) { return ExportTSR(slot, 0, nullptr, file.c_str()); });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.out.find(kClear + "Progress = 42 percent" + kClear + "Progress = 100 percent\n"), std::string::npos)
      << r.out.out;
  // The size reply is not a number: nothing is fetched, the prepared report is removed.
  web.Fresh().command("qorctl gettsr size").output("12 MB");
  r = web.Run([&](XmlHttpSession** slot) { return ExportTSR(slot, 0, nullptr, file.c_str()); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.err, "ERROR: Unable to perform requested operation.\n");
  EXPECT_EQ(r.commands, (std::vector<std::string>{"qorctl gettsr size", "qorctl gettsr remove"}));
}

TEST(QorctlProgressPercent, OrderOfTheSinglePrecisionSteps) {
  EXPECT_EQ(QorctlProgressPercent(106, 200, PercentOrder::DivideFirst), 52);
  EXPECT_EQ(QorctlProgressPercent(106, 200, PercentOrder::MultiplyFirst), 53);
  EXPECT_EQ(QorctlProgressPercent(5, 0, PercentOrder::DivideFirst), 0);
  EXPECT_EQ(QorctlProgressPercent(120000, 120000, PercentOrder::DivideFirst), 100);
}

TEST(QorctlWaitParseStatus, PollsEveryFiveSecondsUntilParsedAFailureOrTheDeadline) {
  LoopWeb web;
  struct Case {
    std::vector<std::string> replies;  // the last one repeats
    int exitStatus;                    // of the last reply
    int status;
    size_t polls;
  } cases[] = {
      {{"ParseComplete"}, 0, 0, 1},
      {{"in progress", "in progress", "ParseComplete"}, 0, 0, 3},
      {{"in progress", "ParseError"}, 0, 0, 2},
      {{"in progress", "busy"}, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replies.back());
    auto w = web.Fresh();
    for (size_t n = 0; n < c.replies.size(); ++n) {
      auto rule = w.command("qorctl getcmdparsestatus");
      // A rule counts only the requests that reach it: the first match of each is its own.
      rule.when(n + 1 < c.replies.size() ? qorsim::When::Nth(1) : qorsim::When::From(1));
      if (n + 1 == c.replies.size()) rule.exitStatus(c.exitStatus);
      rule.output(c.replies[n]);
    }
    std::string reply(kPieceReplySize, '\0');
    long long before = qortest::VirtualSleptMs();
    LoopRun r = web.Run([&](XmlHttpSession** slot) { return QorctlWaitParseStatus(slot, reply.data()); });
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.commands.size(), c.polls);
    EXPECT_EQ(qortest::VirtualSleptMs() - before, 5000 * static_cast<long long>(c.polls));
    EXPECT_EQ(std::string(reply.c_str()), c.replies.back());
  }
  // A controller that never finishes: the wait gives up after one hour on the clock.
  web.Fresh().command("qorctl getcmdparsestatus").output("in progress");
  std::string reply(kPieceReplySize, '\0');
  long long before = qortest::VirtualSleptMs();
  LoopRun r = web.Run([&](XmlHttpSession** slot) { return QorctlWaitParseStatus(slot, reply.data()); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.err, "ERROR: Unable to perform requested operation.\n");
  EXPECT_EQ(qortest::VirtualSleptMs() - before, 3600000);
  EXPECT_EQ(r.commands.size(), 719u);
}

TEST(PieceView, CollectedPiecesArePagedAfterTheRemove) {
  LoopWeb web;
  const Row& qvlogView = kRows[kLoopQvlogView];
  web.Fresh().pieces(Source(qvlogView), {"one\ntwo\n", "three"});
  LoopRun r =
      web.Run([&](XmlHttpSession** slot) { return QorctlViewByPieces(slot, kPieceLoops[kLoopQvlogView], true); });
  EXPECT_EQ(r.status, 0);
  // Nothing is shown piece by piece; the pager shows every line, the last one too.
  EXPECT_EQ(r.out.out, "one\ntwo\nthree\n");
  EXPECT_EQ(r.commands.back(), "qorctl gimmelog remove");
}

}  // namespace
