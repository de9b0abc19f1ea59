// qorctl -r with the subcommands whose output comes in pieces: the views the controller builds and
// parses first (swinventory, jobqueue view, faultlist view, gethostnetworkinterfaces), raid and
// storage with their storage status, the TTY log export of an EMX 2.0 chassis, and the login
// redirect to an IPv6 address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"

namespace {

using remotetest::Web;

// Return, 77 blanks, return: this wipes a status line on a terminal and leaves the cursor at
// column 0. Runs that get as far as sending a command start their stdout with it twice, so
// expected outputs open with kClear + kClear.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
// Goes to stderr with exit code 4. Where a test expects it, the list of commands sent is empty, so
// the words are judged before anything reaches the controller.
const std::string kQor917 =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
// Goes to stdout after the two clears and before the first piece. It belongs to the view form of
// swinventory; the Corvane7 case below expects output without it.
const std::string kSwNotice =
    "Please wait while the software Inventory is being fetched. Depending on the network speed, \nit may take "
    "sometime to complete this operation.\n\n";

using remotetest::QorctlAgainst;
using remotetest::AnswerInTurn;

// The %d in the format takes the piece number, counted from 0. The remove command is the one the
// front end must send last to drop the view, even after a failure.
qorsim::PieceSource Pieces(const std::string& format, const std::string& remove) {
  qorsim::PieceSource src;
  src.pieceFormat = format;
  src.removeCommand = remove;
  return src;
}

// Full course of a view: create, poll until parsed, fetch pieces by number, remove, log out. The
// cases further down vary one step of it at a time.
TEST(RemoteSwInventory, CreatesWaitsForTheParseFetchesThePiecesAndRemovesTheView) {
  Web web;
  web.scenario().command("qorctl swinventory swcreate").output("");
  // One answer per poll, in this order. Two "in progress" replies keep the loop going, and the
  // third poll ends it.
  AnswerInTurn(web, "qorctl swinventory getparsestatus", {"in progress", "in progress", "ParseComplete"});
  // The %s inside the first piece must come out untouched; it would be mangled if controller text
  // were ever used as a printf format.
  web.scenario().pieces(Pieces("qorctl swview %d", "qorctl swview remove"),
                        std::vector<std::string>{"<Inventory>\n  <Device 100%s>\n", "</Inventory>\n"});
  auto r = QorctlAgainst(web, {"swinventory"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + kClear + kSwNotice + "<Inventory>\n  <Device 100%s>\n</Inventory>\n");
  EXPECT_EQ(r.err, "");
  // Two pieces take three requests: swview 0 and 1 bring text, and swview 2 finds the end. The
  // front end isn't told the number of pieces beforehand.
  EXPECT_EQ(web.Commands(),
            (std::vector<std::string>{"qorctl swinventory swcreate", "qorctl swinventory getparsestatus",
                                      "qorctl swinventory getparsestatus", "qorctl swinventory getparsestatus",
                                      "qorctl swview 0", "qorctl swview 1", "qorctl swview 2", "qorctl swview remove"}));
  // Three polls at 5000 ms each. The wait comes before a poll, not after it: the job queue case
  // that is parsed at its first poll still counts 5000.
  EXPECT_EQ(web.SleptMs(), 15000);
  EXPECT_EQ(web.Endpoints().back(), "logout");
}

TEST(RemoteSwInventory, ParseErrorOtherEndpointsAndExtraWords) {
  {
    Web web;
    web.scenario().command("qorctl swinventory swcreate").output("");
    web.scenario().command("qorctl swinventory getparsestatus").output("ParseError");
    // Scripted by hand because this case sets up no pieces. After ParseError no swview number is
    // requested, but the remove must still go out.
    web.scenario().command("qorctl swview remove").output("");
    auto r = QorctlAgainst(web, {"swinventory"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl swinventory swcreate",
                                                        "qorctl swinventory getparsestatus", "qorctl swview remove"}));
  }
  {  // Corvane7 keeps the older form: the controller runs the command itself.
    Web web;
    web.shape("discover.type", "Corvane7");
    web.scenario().command("qorctl swinventory").output("older inventory");
    auto r = QorctlAgainst(web, {"swinventory"});
    EXPECT_EQ(r.exitCode, 0);
    // The reply has no line end of its own, and one is added on output. No notice, poll or remove
    // belongs to this form.
    EXPECT_EQ(r.out, kClear + kClear + "older inventory\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl swinventory"}));
  }
  {
    Web web;
    auto r = QorctlAgainst(web, {"swinventory", "x"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, kQor917);
    EXPECT_TRUE(web.Commands().empty());
    // Even a refused command line must end the session: no command was sent, yet the logout is
    // still the last endpoint reached.
    EXPECT_EQ(web.Endpoints().back(), "logout");
  }
}

TEST(RemoteJobQueue, ViewOnCorvane9QueueLockedAndOlderEndpoints) {
  {
    Web web;
    web.scenario().command("qorctl jobqueue view").output("");
    web.scenario().command("qorctl jobqueue getparsestatus").output("ParseComplete");
    // These pieces lack a line end and still come out on separate lines, while the inventory
    // pieces above, which have one, gain no blank line.
    web.scenario().pieces(Pieces("qorctl jobqview %d", "qorctl jobqview remove"),
                          std::vector<std::string>{"JID_1 Completed", "JID_2 Scheduled"});
    auto r = QorctlAgainst(web, {"jobqueue", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + "JID_1 Completed\nJID_2 Scheduled\n");
    EXPECT_EQ(web.SleptMs(), 5000);
  }
  {
    Web web;
    web.scenario().command("qorctl jobqueue view").output("");
    // An error text in place of a parse state stops the polling at once. It moves to stderr behind
    // "ERROR: ", the exit code becomes 8, and the view is removed without a piece being fetched.
    web.scenario().command("qorctl jobqueue getparsestatus").output("QOR995 : The job queue is locked.");
    web.scenario().command("qorctl jobqview remove").output("");
    auto r = QorctlAgainst(web, {"jobqueue", "view"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_EQ(r.err, "ERROR: QOR995 : The job queue is locked.\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl jobqueue view", "qorctl jobqueue getparsestatus",
                                                        "qorctl jobqview remove"}));
  }
  {
    Web web;
    web.shape("discover.type", "Corvane8");
    // The same command line as on the default endpoint, but here its reply is already the queue,
    // so a poll or a remove would show up as an extra entry in the command list.
    web.scenario().command("qorctl jobqueue view").output("queue as text");
    auto r = QorctlAgainst(web, {"jobqueue", "view"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kClear + kClear + "queue as text\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl jobqueue view"}));
  }
}

TEST(RemoteViews, HostInterfacesAndTheRefusedForms) {
  {
    Web web;
    web.scenario().command("qorctl gethostnetworkinterfaces eth0").output("");
    // No parse status is scripted: this view is read as soon as the command returns. One piece
    // means requests 0 and 1, then the remove.
    web.scenario().pieces(Pieces("qorctl gethostosip %d", "qorctl gethostosip remove"),
                          std::vector<std::string>{"eth0 10.0.0.5\n"});
    auto r = QorctlAgainst(web, {"gethostnetworkinterfaces", "eth0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + "eth0 10.0.0.5\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl gethostnetworkinterfaces eth0", "qorctl gethostosip 0",
                                                        "qorctl gethostosip 1", "qorctl gethostosip remove"}));
  }
  // faultlist needs its second word to be a known one, and gethostnetworkinterfaces takes at most
  // one name. Each form gets a fresh server, so an empty command list speaks for that form alone.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"faultlist"}, {"faultlist", "show"}, {"gethostnetworkinterfaces", "a", "b"}}) {
    Web web;
    auto r = QorctlAgainst(web, words);
    EXPECT_EQ(r.exitCode, 4) << words[0];
    EXPECT_EQ(r.err, kQor917);
    EXPECT_TRUE(web.Commands().empty());
  }
}

TEST(RemoteRaid, PiecesAsTheyCameAndTheStorageStatus) {
  // The first piece carries printf-like text that must pass through unchanged. The second holds
  // the storage ids that decide the exit code, and the third has none, to show that it does not
  // reset the result.
  const std::vector<std::string> pieces = {"Disk.0 100% %s %d\n", "ERROR STOR0110 STOR010 failed\n", "clean\n"};
  {
    Web web;
    web.scenario().command("qorctl raid get vdisks -o").output("");
    web.scenario().pieces(Pieces("qorctl gimmeraidconfig %d", "qorctl gimmeraidconfig remove"), pieces);
    // No command here is scripted with a failing status, so the 17 expected below can come only
    // from the text of the pieces.
    auto r = QorctlAgainst(web, {"raid", "get", "vdisks", "-o"});
    // The first group of storage ids wins, and a later clean piece keeps the status.
    EXPECT_EQ(r.exitCode, 17) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + pieces[0] + pieces[1] + pieces[2]);
    EXPECT_EQ(web.Commands().back(), "qorctl gimmeraidconfig remove");
  }
  {  // The connection is lost from the second piece on: a view cut short fails; the remove is tried.
    Web web;
    web.scenario().command("qorctl storage get pdisks").output("");
    web.scenario().pieces(Pieces("qorctl gimmeraidconfig %d", "qorctl gimmeraidconfig remove"), {"Disk.0\n", "x"});
    // Exec requests are counted from 1: the storage command is 1, piece 0 is 2 and piece 1 is 3.
    // So "Disk.0" still arrives, and everything after it fails, the remove included.
    web.fault("exec", qorsim::When::From(3), qorsim::Fault::Transport);
    auto r = QorctlAgainst(web, {"storage", "get", "pdisks"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kClear + kClear + "Disk.0\n");
    EXPECT_EQ(web.Commands().back(), "qorctl gimmeraidconfig remove");
  }
  {  // The controller refuses the command: its text, its status, the remove.
    Web web;
    // The controller's status 5 is not handed on: the run ends with 17. The text stays on stdout
    // with no "ERROR: " added, and no piece is requested.
    web.scenario().command("qorctl raid get").exitStatus(5).output("STOR001 : not ready");
    web.scenario().command("qorctl gimmeraidconfig remove").output("");
    auto r = QorctlAgainst(web, {"raid", "get"});
    EXPECT_EQ(r.exitCode, 17);
    EXPECT_EQ(r.out, kClear + kClear + "STOR001 : not ready\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl raid get", "qorctl gimmeraidconfig remove"}));
  }
}

TEST(RemoteRaid, TtyLogExportOnAnEmx20Chassis) {
  qortest::TempDir cwd("raidlog");
  {
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
    // The file name is sent in quotes. The scenario matches the plain text, whereas Commands()
    // lists it as it was sent, with &quot; for each quote.
    web.scenario().command("qorctl raid exportlog -f \"out.txt\"").output("");
    web.scenario().pieces(Pieces("qorctl gimmettylog %d", "qorctl gimmettylog remove"),
                          std::vector<std::string>{"tty 1 100%\n", "tty 2\n"});
    // The existing file must be replaced, not appended to: the check below expects the two pieces
    // and nothing of the older log.
    qortest::WriteFile(cwd.file("out.txt"), "an older log\n");
    auto r = QorctlAgainst(web, {"raid", "exportlog", "-f", "out.txt"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(cwd.file("out.txt")), "tty 1 100%\ntty 2\n");
    // The log itself goes to the file; stdout gets only messages. There are three progress lines,
    // as many as piece requests (0, 1 and 2), each wiping the one before, with 4, 1 and then 2
    // dots.
    EXPECT_EQ(r.out, kClear + kClear +
                         "Please wait while the logs are being fetched. Depending on the network speed, \nit may take "
                         "several minutes to complete this operation.\n\n" +
                         kClear + "Exporting log...." + kClear + "Exporting log." + kClear + "Exporting log.." +
                         "\nTTYLog exported successfully.\n");
    EXPECT_EQ(web.Commands(),
              (std::vector<std::string>{"qorctl raid exportlog -f &quot;out.txt&quot;", "qorctl gimmettylog 0",
                                        "qorctl gimmettylog 1", "qorctl gimmettylog 2", "qorctl gimmettylog remove"}));
  }
  {  // Any other form there goes to the controller as it stands.
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
    web.scenario().command("qorctl raid get").output("chassis raid");
    auto r = QorctlAgainst(web, {"raid", "get"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kClear + kClear + "chassis raid\n");
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl raid get"}));
  }
  {  // A line that does not fit is refused whole: nothing is sent, no file is made.
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
    // The name alone is 1100 characters. The exit code is 4 as for a syntax error, but with a
    // message of its own.
    auto r = QorctlAgainst(web, {"raid", "exportlog", "-f", std::string(1100, 'l')}, cwd.path());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, "ERROR: Command line too long\n");
    EXPECT_TRUE(web.Commands().empty());
  }
}

TEST(RemoteLogin, RefreshToABracketedIpv6AddressReconnectsThere) {
  Web web;
  // Makes the login answer point to another address. The brackets are the URL notation for IPv6
  // and have to come off before connecting.
  web.shape("login.meta.1", "[::1]");
  web.scenario().command("qorctl getsysinfo").output("over IPv6");
  auto r = QorctlAgainst(web, {"getsysinfo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + kClear + "over IPv6\n");
  std::vector<std::string> families = web.Connections();
  // An ASSERT, because front() and back() on an empty vector would be undefined behaviour.
  ASSERT_GE(families.size(), 2u);
  EXPECT_EQ(families.front(), "ipv4");
  EXPECT_EQ(families.back(), "ipv6");
  // Login is repeated at the new address but discovery is not; the command and the logout then
  // follow the second login.
  EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login", "login", "exec", "logout"}));
}

TEST(RemoteRaid, ExportLogFormsOnTheChassis) {
  qortest::TempDir cwd("raidforms");
  struct Case {
    const char* name;
    const char* version;
    std::vector<std::string> words;
    // A plain function pointer: the lambdas in the table capture nothing, so they convert to it.
    // Null means the case needs no further scripting.
    void (*setup)(Web& web);
    int exitCode;
    std::string err;
    std::vector<std::string> commands;
  };
  const std::string sendFailed = "ERROR: Unable to perform requested operation.\n";
  const Case cases[] = {
      {"second word missing", "2.0", {"raid"}, nullptr, 4, kQor917, {}},
      {"exportlog alone", "2.0", {"storage", "exportlog"}, nullptr, 4, kQor917, {}},
      {"credentials of a share", "2.0", {"raid", "exportlog", "-f", "x", "-u", "admin"}, nullptr, 4, kQor917, {}},
      {"unknown option", "2.0", {"raid", "exportlog", "-f", "x", "-q"}, nullptr, 4, kQor917, {}},
      {"to a share: the controller's own form", "2.0", {"raid", "exportlog", "-f", "x", "-l", "//nas/logs"},
       [](Web& w) { w.scenario().command("qorctl raid exportlog -f x -l //nas/logs").output("sent to the share"); }, 0,
       "", {"qorctl raid exportlog -f x -l //nas/logs"}},
      {"file cannot be made", "2.0", {"raid", "exportlog", "-f", "no/such/dir/x"}, nullptr, 1,
       "ERROR: Could not open a file in the specified path\n", {}},
      // 19 is the front end's "not mine": no remove, and the line goes on to the controller as text.
      {"refused with 19: passed on", "2.0", {"raid", "ExportLog", "-f", "x"},
       [](Web& w) {
         // The option word is recognised whatever its case, yet sent as typed. The first try
         // quotes the file name; the second passes the words on without quotes.
         w.scenario().command("qorctl raid ExportLog -f \"x\"").exitStatus(19).output("not here");
         w.scenario().command("qorctl raid ExportLog -f x").output("as text");
       },
       0, "", {"qorctl raid ExportLog -f &quot;x&quot;", "qorctl raid ExportLog -f x"}},
      // A command that reached the controller is not sent again; the remove is tried all the same.
      {"not sent", "2.0", {"raid", "exportlog", "-f", "x"},
       [](Web& w) { w.fault("exec", qorsim::When::From(1), qorsim::Fault::Transport); }, 1, sendFailed,
       {"qorctl raid exportlog -f &quot;x&quot;", "qorctl gimmettylog remove"}},
      {"another chassis version: the view", "3.0", {"raid", "exportlog", "-f", "x"},
       [](Web& w) {
         // On version 3.0 the same words take the ordinary raid view, with gimmeraidconfig pieces
         // and no quotes around the name.
         w.scenario().command("qorctl raid exportlog -f x").output("");
         w.scenario().pieces(Pieces("qorctl gimmeraidconfig %d", "qorctl gimmeraidconfig remove"),
                             std::vector<std::string>{"viewed\n"});
       },
       0, "", {"qorctl raid exportlog -f x", "qorctl gimmeraidconfig 0", "qorctl gimmeraidconfig 1",
               "qorctl gimmeraidconfig remove"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Web web;
    web.shape("discover.type", "EMX").shape("discover.ver", c.version);
    // Answered in every case, so a remove that is sent gets a normal reply. Whether it should be
    // sent is settled by the exact command list below.
    web.scenario().command("qorctl gimmettylog remove").output("");
    if (c.setup != nullptr) c.setup(web);
    auto r = QorctlAgainst(web, c.words, cwd.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(web.Commands(), c.commands);
  }
}

TEST(RemoteRaid, ViewAfterTheSessionEndedOnTheController) {
  Web web;
  web.scenario().command("qorctl raid get").output("");
  // The pieces are scripted one by one because number 1 has to fail with a status of its own.
  web.scenario().command("qorctl gimmeraidconfig 0").output("Disk.0\n");
  web.scenario().command("qorctl gimmeraidconfig 1").exitStatus(5).output("ERROR: Session is not valid.");
  web.scenario().command("qorctl gimmeraidconfig remove").output("");
  auto r = QorctlAgainst(web, {"raid", "get"});
  EXPECT_EQ(r.exitCode, 17);
  // What was fetched before the failure stays on stdout, followed by the controller's message and
  // a hint about the timeout. Status 5 again turns into 17.
  EXPECT_EQ(r.out, kClear + kClear + "Disk.0\nERROR: Session is not valid.\nTry the command by increasing remote qorctl "
                                     "timeout.\n");
  EXPECT_EQ(web.Commands().back(), "qorctl gimmeraidconfig remove");
}

TEST(RemoteViews, FaultListAndTheQvmForms) {
  const std::string notice =
      "Please wait while the faultlist is being fetched. Depending on the network speed, \nit may take sometime to "
      "complete this operation.\n\n";
  {
    Web web;
    // The user types "view", but this endpoint is sent "swcreate"; the QVM case below gets the
    // words as typed.
    web.scenario().command("qorctl faultlist swcreate").output("");
    web.scenario().command("qorctl faultlist getparsestatus").output("ParseComplete");
    web.scenario().pieces(Pieces("qorctl flview %d", "qorctl flview remove"), std::vector<std::string>{"PSU 1 lost\n"});
    auto r = QorctlAgainst(web, {"faultlist", "view"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + notice + "PSU 1 lost\n");
  }
  {
    Web web;
    web.shape("discover.type", "QVM");
    web.scenario().command("qorctl faultlist view").output("");
    // The same reply ends swinventory with exit code 1 above; for the fault list the code is 4.
    // The remove follows in both.
    web.scenario().command("qorctl faultlist getparsestatus").output("ParseError");
    web.scenario().command("qorctl flview remove").output("");
    auto r = QorctlAgainst(web, {"faultlist", "view"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl faultlist view", "qorctl faultlist getparsestatus",
                                                        "qorctl flview remove"}));
  }
  {
    Web web;
    web.shape("discover.type", "QVM");
    // A QVM gets the bare command, as Corvane7 does, but its reply is not the inventory: polling,
    // pieces and the notice still follow.
    web.scenario().command("qorctl swinventory").output("");
    web.scenario().command("qorctl swinventory getparsestatus").output("ParseComplete");
    web.scenario().pieces(Pieces("qorctl swview %d", "qorctl swview remove"), std::vector<std::string>{"sw\n"});
    auto r = QorctlAgainst(web, {"swinventory"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + kSwNotice + "sw\n");
    EXPECT_EQ(web.Commands().front(), "qorctl swinventory");
  }
}

TEST(RemoteJobQueue, AQueueThatNeverParsesIsGivenUpAfterAnHour) {
  Web web;
  web.scenario().command("qorctl jobqueue view").output("");
  web.scenario().command("qorctl jobqueue getparsestatus").output("in progress");
  web.scenario().command("qorctl jobqview remove").output("");
  auto r = QorctlAgainst(web, {"jobqueue", "view"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
  // 3600000 ms is 720 waits of 5000 ms.
  EXPECT_EQ(web.SleptMs(), 3600000);
  std::vector<std::string> commands = web.Commands();
  // The view command, 719 polls and the remove, 721 in all. That is one poll fewer than the 720
  // waits: the last wait uses up the hour and no poll follows it.
  EXPECT_EQ(commands.size(), 1u + 719u + 1u);
  EXPECT_EQ(commands.back(), "qorctl jobqview remove");
}

}  // namespace
