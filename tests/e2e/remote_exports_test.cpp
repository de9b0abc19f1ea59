// qorctl -r with the exports that bring a report, dump, capture or inventory into a host file or
// onto the console: techsupreport, caretrace, diagnostics, qordump, serialcapture, hwinventory and
// inlettemphistory, against the stand-in web server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"

namespace {

using remotetest::Web;

// Carriage return, 77 blanks, carriage return: wipes the line the cursor is on. It is expected
// between two progress texts, so that the next one takes the place of the last.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kQor917 = "ERROR: QOR917 : The syntax of the specified command is not correct.";

qortest::NsRunResult Qorctl(const Web& web, std::vector<std::string> words, const std::string& cwd) {
  std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
  args.insert(args.end(), words.begin(), words.end());
  qortest::NsRunOptions opts = remotetest::QorctlRunOptions(args, "", web.dir());
  opts.cwd = cwd;
  // A wait that runs to its one-hour deadline makes thousands of requests; on a loaded machine they
  // take longer than the usual bound (a safety net against a hang, not a time check).
  opts.timeoutMs = 300000;
  return qortest::NsRun(opts);
}

// One reply per request of the command, the last one repeating.
void Replies(Web& web, const std::string& command, const std::vector<std::string>& replies) {
  // Every reply but the last is good for one request. With {"10", "20", "Complete"} the rules are
  // Nth(1), Nth(1), From(1), so the order of registration, not the number, sets the sequence.
  for (size_t n = 0; n < replies.size(); ++n)
    web.scenario().command(command).when(n + 1 < replies.size() ? qorsim::When::Nth(1) : qorsim::When::From(1))
        .output(replies[n]);
}

// A sized source announces its length first and sends its pieces compressed; the tests still
// compare the file with the plain data, so the client has to unpack them. An unsized one is read
// piece by piece until nothing more comes.
qorsim::PieceSource Source(const std::string& stem, bool sized) {
  qorsim::PieceSource src;
  if (sized) src.sizeCommand = "qorctl " + stem + " size";
  src.pieceFormat = "qorctl " + stem + " %d";
  src.removeCommand = "qorctl " + stem + " remove";
  src.compressed = sized;
  return src;
}

// About 120 kB of binary with zero bytes and no error marker: three sized pieces.
std::string Binary() {
  // The pattern repeats after 251 bytes, and 51200 is no multiple of that (it leaves 247), so the
  // pieces start at different points of it: one swapped or fetched twice would change the file.
  std::string data;
  for (size_t i = 0; i < 120000; ++i) data.push_back(static_cast<char>((i * 7) % 251));
  return data;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The controller is told the name as typed, and the client adds .zip to its own file. 120000 bytes
// make pieces of 51200, 51200 and 17600; after the first, 51200 * 100 / 120000 gives the 42
// percent. The client asks for piece 3 as well and then has the controller remove the report.
TEST(RemoteTechSupReport, ExportsTheSizedReportIntoTheZipFile) {
  Web web;
  qortest::TempDir cwd("tsr");
  const std::string data = Binary();
  web.scenario().command("qorctl techsupreport export -f report").output("");
  web.scenario().pieces(Source("gettsr", true), data, 51200);
  for (int run = 0; run < 2; ++run) {  // the second run replaces the first file
    auto r = Qorctl(web, {"techsupreport", "export", "-f", "report"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/report.zip"), data);
    EXPECT_TRUE(Has(r.out, "Progress = 0 percent" + kClear + "Progress = 42 percent")) << r.out;
    EXPECT_TRUE(Has(r.out, "Progress = 100 percent\nTech Support Report exported successfully.\n")) << r.out;
    // Commands() keeps growing over the runs against one server, so the full list is compared
    // after the first run.
    if (run == 0) {
      EXPECT_EQ(web.Commands(),
                (std::vector<std::string>{"qorctl techsupreport export -f report", "qorctl gettsr size",
                                          "qorctl gettsr 0", "qorctl gettsr 1", "qorctl gettsr 2", "qorctl gettsr 3",
                                          "qorctl gettsr remove"}));
    }
  }
}

TEST(RemoteTechSupReport, RefusedPieceMissingFileShareAndLongLine) {
  Web web;
  qortest::TempDir cwd("tsr");
  web.scenario().command("qorctl techsupreport export -f report").output("");
  // The size is answered, so the refusal strikes at the first piece. The run then ends with 17 and
  // reports the controller's status 5, and the remove command still goes out last so that the
  // report does not stay behind.
  web.scenario().command("qorctl gettsr size").output("120000");
  web.scenario().command("qorctl gettsr 0").exitStatus(5).output("");
  web.scenario().command("qorctl gettsr remove").output("");
  auto r = Qorctl(web, {"techsupreport", "export", "-f", "report"}, cwd.path());
  EXPECT_EQ(r.exitCode, 17);
  EXPECT_TRUE(Has(r.err, "ERROR: Firmware failed request rc = 00000005")) << r.err;
  EXPECT_EQ(web.Commands().back(), "qorctl gettsr remove");

  r = Qorctl(web, {"techsupreport", "export"}, cwd.path());
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_TRUE(Has(r.err, kQor917)) << r.err;

  // With a share the controller does the export itself: the line goes out as typed, its reply is
  // printed, and no gettsr request follows.
  web.scenario().command("qorctl techsupreport export -l //share/tsr").output("exported to the share");
  r = Qorctl(web, {"techsupreport", "export", "-l", "//share/tsr"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "exported to the share")) << r.out;
  EXPECT_EQ(web.Commands().back(), "qorctl techsupreport export -l //share/tsr");

  r = Qorctl(web, {"techsupreport", "export", "-f", std::string(1100, 'r')}, cwd.path());
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: Command line too long\n");
}

// ParseError ends the wait, and the download goes ahead all the same; hwinventory below treats the
// same word as a failure. 60000 bytes come as pieces of 51200 and 8800.
TEST(RemoteCareTrace, CollectWaitsForTheParseThenDownloads) {
  Web web;
  qortest::TempDir cwd("ct");
  const std::string data = Binary().substr(0, 60000);
  web.scenario().command("qorctl caretrace collect -f ct").output("Collection started.");
  web.scenario().command("qorctl getcmdparsestatus").output("ParseError");  // still downloaded
  web.scenario().pieces(Source("gettsr", true), data, 51200);
  auto r = Qorctl(web, {"caretrace", "collect", "-f", "ct"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Collection started.\nPlease wait while the CareTrace collection is completed\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\nCareTrace Collection exported successfully.\n"));
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/ct.zip"), data);
  EXPECT_EQ(web.SleptMs(), 5000);

  web.scenario().command("qorctl caretrace collect").output("collected on the controller");
  r = Qorctl(web, {"caretrace", "collect"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(web.Commands().back(), "qorctl caretrace collect");
  // Seven commands from the first run (collect, one status request, size, pieces 0 to 2, remove)
  // and one from the second.
  EXPECT_EQ(web.Commands().size(), 8u);  // no download after the controller's own collection
}

// The job text is printed as the controller sent it; its line end (CR LF counting as one) is not
// part of the job polled.
TEST(RemoteDiagnostics, JobWaitThenTheTextDownload) {
  for (const std::string lineEnd : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineEnd.size());
    Web web;
    qortest::TempDir cwd("diag");
    // The old text, 25 characters, is longer than the new 14 bytes, so a file that was written
    // over but not cut would keep a tail.
    qortest::WriteFile(cwd.path() + "/d.txt", "old contents that must go");
    web.scenario().command("qorctl diagnostics export -f diagexportfile").output("JID_1" + lineEnd);
    // The poll is registered for the bare JID_1, so a line end left on the job would miss it.
    // Progress is read with or without a percent sign: "10" gives the 10 percent line and "100%"
    // ends the wait.
    Replies(web, "qorctl get xmlstatus JID_1 -v", {"10", "100%"});
    web.scenario().pieces(Source("diaglocalexport", false), std::vector<std::string>{"line 1\n", "line 2\n"});
    auto r = Qorctl(web, {"diagnostics", "export", "-f", "d.txt"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Job ID = JID_1" + lineEnd + "\nPlease wait while the file is generated for export.\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "Progress = 10 percent")) << r.out;
    EXPECT_TRUE(Has(r.out, "\nRemote Diagnostics Exported Successfully.\n"));
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/d.txt"), "line 1\nline 2\n");
    EXPECT_EQ(web.SleptMs(), 6000);
    EXPECT_EQ(web.Commands().back(), "qorctl diaglocalexport remove");
  }
}

// Two failures and two fallbacks: an unfinished job and a lost poll end with 4, while status 19 or
// the endpoint type Corvane8 makes the client send the user's own line for the controller to
// handle.
TEST(RemoteDiagnostics, UnfinishedJobLostConnectionRefusalAndOtherEndpoints) {
  qortest::TempDir cwd("diag");
  {
    Web web;
    web.scenario().command("qorctl diagnostics export -f diagexportfile").output("JID_1");
    // The reply stays at 50% for good, so the wait runs out. The last progress is printed and the
    // remove command still goes out.
    web.scenario().command("qorctl get xmlstatus JID_1 -v").output("50%");
    auto r = Qorctl(web, {"diagnostics", "export", "-f", "d.txt"}, cwd.path());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Has(r.out, "50%\n"));
    EXPECT_EQ(web.Commands().back(), "qorctl diaglocalexport remove");
  }
  {
    Web web;
    web.scenario().command("qorctl diagnostics export -f diagexportfile").output("JID_1");
    // From(2) lets the export itself through and breaks the connection for all later execs, so the
    // first thing to fail is the question about the job.
    web.fault("exec", qorsim::When::From(2), qorsim::Fault::Transport);
    auto r = Qorctl(web, {"diagnostics", "export", "-f", "d.txt"}, cwd.path());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Has(r.err, "ERROR: Failed to query the operation status.\n")) << r.err;
  }
  {
    Web web;
    // Status 19 answers the request that carries the fixed name diagexportfile; the client then
    // repeats the command with the name the user typed.
    web.scenario().command("qorctl diagnostics export -f diagexportfile").exitStatus(19).output("");
    web.scenario().command("qorctl diagnostics export -f d.txt").output("left to the controller");
    auto r = Qorctl(web, {"diagnostics", "export", "-f", "d.txt"}, cwd.path());
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl diagnostics export -f diagexportfile",
                                                        "qorctl diagnostics export -f d.txt"}));
  }
  {
    Web web;
    web.shape("discover.type", "Corvane8");
    web.scenario().command("qorctl diagnostics export -f d.txt").output("as text");
    auto r = Qorctl(web, {"diagnostics", "export", "-f", "d.txt"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(web.Commands(), std::vector<std::string>{"qorctl diagnostics export -f d.txt"});
  }
}

// Shows which endpoints have the dump brought to the console piece by piece. EMX 3.0 does so
// without a version request; EMX 3.1 and Corvane9 are asked for their version, and of those in the
// table 4.50 alone qualifies: 4.40, 5.00, 3.10 and a bare 4 do not. The others get qordump alone,
// and the run ends with 0 all the same.
TEST(RemoteQordump, ConsoleDumpOnChassisAndNewControllers) {
  qortest::TempDir cwd("dump");
  struct Case {
    const char* type;
    const char* version;
    const char* info;  // reply to the version request, or null when none is expected
    bool handled;
  } cases[] = {
      {"EMX", "3.0", nullptr, true},
      {"EMX", "3.1", "corvaneVersionInfo=3.10.10.10#", false},
      {"Corvane9", "", "corvaneVersionInfo=4.50.10.10#", true},
      {"Corvane9", "", "corvaneVersionInfo=4.40.10.10#", false},
      {"Corvane9", "", "corvaneVersionInfo=5.00.10.10#", false},
      {"Corvane9", "", "corvaneVersionInfo=4", false},
  };
  for (const Case& c : cases) {
    Web web;
    web.shape("discover.type", c.type).shape("discover.ver", c.version);
    if (c.info != nullptr) web.scenario().command("qorctl getconfig -g corvaneInfo").output(c.info);
    web.scenario().command("qorctl qordump").output("");
    web.scenario().pieces(Source("getqordump", false), std::vector<std::string>{"dump 1 ", "dump 2"});
    auto r = Qorctl(web, {"qordump"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << c.info;
    std::vector<std::string> expected;
    if (c.info != nullptr) expected.push_back("qorctl getconfig -g corvaneInfo");
    expected.push_back("qorctl qordump");
    if (c.handled) {
      // Two pieces hold the text and the request for piece 2 finds the end. The pieces are joined
      // as they are; the blank between them belongs to the first.
      for (const char* p : {"qorctl getqordump 0", "qorctl getqordump 1", "qorctl getqordump 2",
                            "qorctl getqordump remove"})
        expected.push_back(p);
      EXPECT_TRUE(Has(r.out, "dump 1 dump 2")) << r.out;
    }
    EXPECT_EQ(web.Commands(), expected) << c.type << " " << (c.info ? c.info : "");
  }
}

// This road is open to version 4.40, which the console dump above is not. The name
// dumplog_qordump.zip is the client's own, as the command gives none, and an older file of that
// name is replaced. 70000 bytes come as 51200 and 18800.
TEST(RemoteQordump, DumpLogWaitsForTheDumpThenDownloadsTheZip) {
  Web web;
  qortest::TempDir cwd("dump");
  qortest::WriteFile(cwd.path() + "/dumplog_qordump.zip", "an older dump");
  const std::string data = Binary().substr(0, 70000);
  web.scenario().command("qorctl getconfig -g corvaneInfo").output("corvaneVersionInfo=4.40.10.10#");
  web.scenario().command("qorctl qordump -g dlog").output("");
  Replies(web, "qorctl qordump -s", {"40", "40", "100"});
  web.scenario().pieces(Source("getqordump", true), data, 51200);
  auto r = Qorctl(web, {"qordump", "-g", "dlog"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/dumplog_qordump.zip"), data);
  EXPECT_TRUE(Has(r.out, "Progress = 100 percent\nQordump logs exported successfully.\n")) << r.out;
  EXPECT_EQ(web.SleptMs(), 4000);
  EXPECT_EQ(web.Commands().back(), "qorctl getqordump remove");

  // The last status reply, 100, repeats, so this run's wait ends too. With a share nothing is
  // downloaded: the status request is the last command, and the closing message has no full stop.
  web.scenario().command("qorctl qordump -g dlog -r share").output("");
  r = Qorctl(web, {"qordump", "-g", "dlog", "-r", "share"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "Qordump logs exported successfully\n"));
  EXPECT_EQ(web.Commands().back(), "qorctl qordump -s");
}

TEST(RemoteQordump, DumpNeverFinishingAndTheFormsLeftToTheController) {
  qortest::TempDir cwd("dump");
  {
    Web web;
    web.scenario().command("qorctl qordump -g dlog").output("");
    web.scenario().command("qorctl qordump -s").output("40");
    auto r = Qorctl(web, {"qordump", "-g", "dlog"}, cwd.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "ERROR: Unable to perform requested operation.\n")) << r.err;
    std::vector<std::string> commands = web.Commands();
    // The wait is bounded by count: 60 status requests that all say 40, then the run gives up with
    // 1.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "qorctl qordump -s"), 60);
  }
  {
    Web web;
    // The value dlog is matched with its case: DLOG is not taken for it and goes to the controller
    // as typed.
    web.scenario().command("qorctl qordump -g DLOG").output("as text");
    auto r = Qorctl(web, {"qordump", "-g", "DLOG"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(web.Commands().back(), "qorctl qordump -g DLOG");
  }
}

// The capability answer must be NEWSDC to the letter: with a line end after it the client takes
// the text road. That road has no size and ends at the first empty piece; the other fetches 55000
// bytes as 51200 and 3800. The file name goes out in quotes on both.
TEST(RemoteSerialCapture, SizedOrTextDownloadByTheCapability) {
  qortest::TempDir cwd("sdc");
  const std::string data = Binary().substr(0, 55000);
  {
    Web web;
    web.scenario().command("qorctl serialcapture export -f \"cap.bin\"").output("");
    web.scenario().command("qorctl getsdc CHECK").output("NEWSDC");
    qorsim::PieceSource src = Source("getnewsdc", true);
    // Source() always sets a remove command, and this download has none.
    src.removeCommand = "";
    web.scenario().pieces(src, data, 51200);
    auto r = Qorctl(web, {"serialcapture", "export", "-f", "cap.bin"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/cap.bin"), data);
    EXPECT_TRUE(Has(r.out, "\nSerial Data Captured exported successfully.\n")) << r.out;
  }
  {
    Web web;
    web.scenario().command("qorctl serialcapture export -f \"cap.bin\"").output("");
    web.scenario().command("qorctl getsdc CHECK").output("NEWSDC\n");
    web.scenario().command("qorctl getsdc 0").output("first ");
    web.scenario().command("qorctl getsdc 1").output("second");
    web.scenario().command("qorctl getsdc 2").output("");
    auto r = Qorctl(web, {"serialcapture", "export", "-f", "cap.bin"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/cap.bin"), "first second");
    EXPECT_EQ(web.Commands().back(), "qorctl getsdc 2");  // no remove command
  }
}

TEST(RemoteSerialCapture, RefusalShareAndLongPath) {
  qortest::TempDir cwd("sdc");
  Web web;
  qortest::WriteFile(cwd.path() + "/cap.bin", "old");
  web.scenario().command("qorctl serialcapture export -f \"cap.bin\"").exitStatus(5).output("");
  auto r = Qorctl(web, {"serialcapture", "export", "-f", "cap.bin"}, cwd.path());
  EXPECT_EQ(r.exitCode, 17);
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/cap.bin"), "old");  // the refusal leaves the old file

  // The share has a blank in its path, which the quotes keep in one piece. This message says
  // "data" where the one after a download says "Data".
  web.scenario().command("qorctl serialcapture export -f \"cap.bin\" -l \"//s/a b\"").output("");
  r = Qorctl(web, {"serialcapture", "export", "-f", "cap.bin", "-l", "//s/a b"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, "\nSerial data Captured exported successfully.\n")) << r.out;

  r = Qorctl(web, {"serialcapture", "export", "-f", std::string(65, 'c')}, cwd.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "ERROR: File path too long.\n");
}

// Without further words hwinventory has the controller build the view, waits for ParseComplete and
// prints the pieces. ParseError ends with 8, and the view is removed in that case too. The
// endpoint type Corvane7 gets the plain command and nothing else.
TEST(RemoteHwInventory, ViewOnNewControllersAndItsParseError) {
  qortest::TempDir cwd("hw");
  {
    Web web;
    web.scenario().command("qorctl hwinventory hwcreate").output("");
    Replies(web, "qorctl hwinventory getparsestatus", {"in progress", "ParseComplete"});
    web.scenario().pieces(Source("hwview", false), std::vector<std::string>{"<Inv>", "</Inv>"});
    auto r = Qorctl(web, {"hwinventory"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "<Inv></Inv>")) << r.out;
    EXPECT_EQ(web.SleptMs(), 10000);
    EXPECT_EQ(web.Commands().back(), "qorctl hwview remove");
  }
  {
    Web web;
    web.scenario().command("qorctl hwinventory hwcreate").output("");
    web.scenario().command("qorctl hwinventory getparsestatus").output("ParseError");
    auto r = Qorctl(web, {"hwinventory"}, cwd.path());
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_EQ(r.err, "ERROR: ParseError\n");
    EXPECT_EQ(web.Commands().back(), "qorctl hwview remove");
  }
  {
    Web web;
    web.shape("discover.type", "Corvane7");
    web.scenario().command("qorctl hwinventory").output("as text");
    auto r = Qorctl(web, {"hwinventory"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(web.Commands(), std::vector<std::string>{"qorctl hwinventory"});
  }
}

// The answer Supported selects the Progressnew form of the export; the share test below answers
// with nothing and expects Progress instead. The wait here ends with XmlCreated, not
// ParseComplete.
TEST(RemoteHwInventory, ExportToAFileThroughTheExportOperation) {
  qortest::TempDir cwd("hw");
  Web web;
  web.scenario().command("qorctl hwinventory export newcmdsupport").output("Supported");
  web.scenario().command("qorctl hwinventory export -f \"hw.xml\" -b Progressnew").output("");
  Replies(web, "qorctl hwinventory getparsestatus", {"in progress", "XmlCreated"});
  web.scenario().command("qorctl gethwinventory size").output("12");
  web.scenario().pieces(Source("gethwinventory", false), std::vector<std::string>{"<Hw>", "</Hw>"});
  auto r = Qorctl(web, {"hwinventory", "export", "-f", "hw.xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(cwd.path() + "/hw.xml"), "<Hw></Hw>");
  EXPECT_TRUE(Has(r.out, "Progress = 100% \nFile exported successfully.\n")) << r.out;
  EXPECT_EQ(web.SleptMs(), 10000);

  Web refused;
  refused.scenario().command("qorctl hwinventory export newcmdsupport").output("Supported");
  refused.scenario().command("qorctl hwinventory export -f \"hw.xml\" -b Progressnew").output("");
  refused.scenario().command("qorctl hwinventory getparsestatus").output("XmlCreated");
  refused.scenario().command("qorctl gethwinventory size").output("12");
  // A refused piece ends with 9 here, while techsupreport ends with 17 for the same status 5.
  refused.scenario().command("qorctl gethwinventory 0").exitStatus(5).output("");
  r = Qorctl(refused, {"hwinventory", "export", "-f", "hw.xml"}, cwd.path());
  EXPECT_EQ(r.exitCode, 9);
  EXPECT_TRUE(Has(r.err, "ERROR: Firmware failed request rc = 00000005")) << r.err;
}

TEST(RemoteHwInventory, ShareExportProgressAndItsDeadline) {
  qortest::TempDir cwd("hw");
  const std::string command = "qorctl hwinventory export -f \"hw.xml\" -l \"//s/inv\" -b Progress";
  {
    Web web;
    web.scenario().command("qorctl hwinventory export newcmdsupport").output("");
    web.scenario().command(command).output("40");
    // The export's reply, 40, is the total and the polls count up to it: 10 / 40 is 25%, 20 / 40
    // is 50%, and Complete stands for 100%.
    Replies(web, "qorctl hwinventory getcopystatus", {"10", "20", "Complete"});
    auto r = Qorctl(web, {"hwinventory", "export", "-f", "hw.xml", "-l", "//s/inv"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Progress = 25%" + kClear + "Progress = 50%" + kClear + "Progress = 100%\nFile exported "
                           "successfully.\n"))
        << r.out;
    EXPECT_EQ(web.SleptMs(), 2000);
  }
  {
    Web web;
    web.scenario().command("qorctl hwinventory export newcmdsupport").output("");
    web.scenario().command(command).output("40");
    // The count stays at 20, so the client gives up after 3600000 ms, one hour. That is far above
    // the 300000 ms bound of Qorctl(); it fits since the sleeps pass on a virtual clock.
    web.scenario().command("qorctl hwinventory getcopystatus").output("20");
    auto r = Qorctl(web, {"hwinventory", "export", "-f", "hw.xml", "-l", "//s/inv"}, cwd.path());
    EXPECT_EQ(r.exitCode, 9);
    EXPECT_TRUE(Has(r.err, "QOR930 : Unable to export the hwinventory.")) << r.err;
    EXPECT_EQ(web.SleptMs(), 3600000);
    EXPECT_EQ(web.Commands().back(), "qorctl gethwinventory remove");
  }
  {
    Web web;
    web.shape("discover.type", "Corvane7");
    web.scenario().command("qorctl hwinventory export -f \"hw.xml\"").output("");
    web.scenario().pieces(Source("gethwinventory", false), std::vector<std::string>{"<Old/>"});
    auto r = Qorctl(web, {"hwinventory", "export", "-f", "hw.xml"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/hw.xml"), "<Old/>");
    EXPECT_TRUE(Has(r.out, "\nHardware Inventory exported successfully.\n")) << r.out;
  }
}

// A local export is downloaded piece by piece and then removed on the controller; kMarkupLine must
// reach the file unchanged although it travels inside a reply.
TEST(RemoteInletTemp, LocalAndShareExports) {
  qortest::TempDir cwd("inlet");
  {
    Web web;
    web.scenario().command("qorctl inlettemphistory export -f \"t.csv\" -t day").output("");
    web.scenario().command("qorctl getinlethistory size").output("20");
    web.scenario().pieces(Source("getinlethistory", false),
                          std::vector<std::string>{"a,1\n", remotetest::kMarkupLine});
    auto r = Qorctl(web, {"inlettemphistory", "export", "-f", "t.csv", "-t", "day"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.path() + "/t.csv"), "a,1\n" + remotetest::kMarkupLine);
    EXPECT_TRUE(Has(r.out, "\nInlet temperature history exported successfully.\n")) << r.out;
    EXPECT_EQ(web.Commands().back(), "qorctl getinlethistory remove");
  }
  const std::string share = "qorctl inlettemphistory export -f \"t.csv\" -t day -l \"//s/t\"";
  {
    Web web;
    web.scenario().command(share).output("40");
    Replies(web, "qorctl inlettemphistory getcopystatus", {"10", "20", "Complete"});
    auto r = Qorctl(web, {"inlettemphistory", "export", "-f", "t.csv", "-t", "day", "-l", "//s/t"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Progress = 25%" + kClear + "Progress = 50%" + kClear +
                           "Progress = 100%\nInlet temperature history exported successfully.\n"))
        << r.out;
    EXPECT_EQ(web.SleptMs(), 2000);
    std::vector<std::string> commands = web.Commands();
    // Two things are cleaned up at the end, in this order: the copy status, then the exported
    // history.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
              (std::vector<std::string>{"qorctl inlettemphistory getcopystatus remove",
                                        "qorctl getinlethistory remove"}));
  }
  {
    Web web;
    web.scenario().command(share).output("40");
    web.fault("exec", qorsim::When::From(2), qorsim::Fault::Transport);
    auto r = Qorctl(web, {"inlettemphistory", "export", "-f", "t.csv", "-t", "day", "-l", "//s/t"}, cwd.path());
    EXPECT_EQ(r.exitCode, 1);
    const std::string qor930 = "ERROR: QOR930 : Unable to export the inlet temperature data.";
    // The error is expected twice. The second search starts one character past the first hit, and
    // ASSERT_NE comes before it because npos + 1 would wrap to 0 and search from the start again.
    size_t first = r.err.find(qor930);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(qor930, first + 1), std::string::npos) << r.err;
  }
}

}  // namespace
