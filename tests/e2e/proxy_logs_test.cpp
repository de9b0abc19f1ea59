// The chassis controller's log, dump, getqorlog and fwupdate through the relay, end to end: the real
// binary with "--proxy" against the stand-in chassis, which keeps its log and dump (controller
// values chassis.log, chassis.dump) for the piece lines "qorctl gimmelog N" and "qorctl getqordump N".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy_env.h"

namespace {

using e2e::Proxy;
using qorsim::Channel;
using qorsim::ReadLedger;
using Texts = std::vector<std::string>;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "entry " + std::to_string(i) + "\n";
  return text;
}

// The piece, remove and logout lines of a chassis log session S1 with `pieces` pieces before "Complete".
Texts LogLines(const std::string& command, int pieces, const char* sid = "S1") {
  const std::string s = sid;
  Texts lines{command + " --hostID LocalHost --proxy", command + " --sid " + s + " --export"};
  for (int i = 0; i <= pieces; ++i) lines.push_back("qorctl gimmelog " + std::to_string(i) + " --sid " + s + " --export");
  lines.push_back("qorctl gimmelog remove --sid " + s + " --export");
  lines.push_back("qorctl chassislog --sid " + s + " --logout");
  return lines;
}

TEST(ProxyChassislog, ViewShowsEachPieceUntilComplete) {
  Proxy p;
  p.sim.value("chassis.log", "entry one\nentry two\n").value("chassis.piece", "10");
  auto r = p.Run({"chassislog", "view", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog view", 2));
  EXPECT_EQ(r.out, "entry one\n\nentry two\n\nComplete\n");  // each piece as it came, then the closing word
  EXPECT_EQ(r.err, "");
  p.ExpectClean();

  // Start and end times stay one word on the chassis side; other words are relayed as they stand.
  Proxy q;
  r = q.Run({"chassislog", "VIEW", "-r", "2024-01-01 10:00", "-c", "Storage", "-e", "2024-02-01", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(q.RelayLines().empty());
  EXPECT_EQ(q.RelayLines()[0],
            "qorctl chassislog VIEW -r \"2024-01-01 10:00\" -c Storage -e \"2024-02-01\"  --hostID LocalHost --proxy");
  EXPECT_EQ(q.RelayLines()[1], "qorctl chassislog VIEW -r \"2024-01-01 10:00\" -c Storage -e \"2024-02-01\"  --sid S1 --export");
  q.ExpectClean();

  // A value that holds a double quote would end the quotes early: refused, nothing relayed.
  Proxy bad;
  r = bad.Run({"chassislog", "view", "-r", "2024\" -x", "--proxy"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, kSyntax);
  EXPECT_TRUE(bad.RelayLines().empty());
}

TEST(ProxyChassislog, ViewMorePagesTheCollectedLog) {
  const std::string more = "[more]" + kClear, wide = std::string(80, 'w') + "\n";
  {
    Proxy p;  // a key goes on; the closing word is the last line, without a line feed
    p.sim.value("chassis.log", Lines(1, 30) + wide + "entry 32\n").value("chassis.piece", "100");
    auto r = p.RunOnTerminal({"chassislog", "view", "--more", "--proxy"}, " ");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t at = r.out.find("entry 1\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), Lines(1, 23) + more + Lines(24, 30) + wide + "entry 32\nComplete\n");
    // Every piece was fetched before the first line was shown; "--more" is not relayed.
    Texts lines = LogLines("qorctl chassislog view", 4);
    EXPECT_EQ(p.RelayLines(), lines);
    p.ExpectClean();
  }
  {
    Proxy p;  // a line of 80 characters counts two rows; q ends
    p.sim.value("chassis.log", Lines(1, 22) + wide + Lines(24, 60));
    auto r = p.RunOnTerminal({"chassislog", "view", "--more", "--proxy"}, " q");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t at = r.out.find("entry 1\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), Lines(1, 22) + more + wide + Lines(24, 46) + more);
    p.ExpectClean();
  }
  {
    Proxy p;  // standard input at its end: the output stops at the first prompt
    p.sim.value("chassis.log", Lines(1, 40));
    auto r = p.Run({"chassislog", "view", "--more", "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Lines(1, 23) + more);
    p.ExpectClean();
  }
}

TEST(ProxyChassislog, ExportWritesThePiecesUnderTheAnimation) {
  Proxy p;
  p.sim.value("chassis.log", "0123456789abcdefghij").value("chassis.piece", "5");
  p.File("log.txt", "old text that goes");
  auto r = p.Run({"chassislog", "export", "-f", "log.txt", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog export -f log.txt", 4));
  EXPECT_EQ(qortest::ReadFile(p.work.file("log.txt")), "0123456789abcdefghijComplete");
  std::string animation;
  for (const char* text : {"Exporting log....", "Exporting log.", "Exporting log..", "Exporting log...",
                           "Exporting log...."})
    animation += kClear + text;
  EXPECT_EQ(r.out, animation + kClear + "\nChassislog exported successfully.\n");
  EXPECT_EQ(r.err, "");
  p.ExpectClean();
}

TEST(ProxyChassislog, ExportRefusalsStillRemoveAndLogOut) {
  const Texts closing{"qorctl gimmelog remove --sid  --export", "qorctl chassislog --sid  --logout"};
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
  } cases[] = {
      {{"chassislog", "export", "-f", "log.txt", "-u", "root", "--proxy"}, 4, kSyntax},
      {{"chassislog", "export", "-f", "log.txt", "-p", "secret", "--proxy"}, 4, kSyntax},
      {{"chassislog", "export", "-f", "no/such/dir/log.txt", "--proxy"}, 1,
       "ERROR: Could not open a file in the specified path\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[4]);
    Proxy p;
    auto r = p.Run(c.args);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(p.RelayLines(), closing);
    p.ExpectClean();
  }
  {
    Proxy p;  // a failed login: its message and code, then remove and logout with an empty id
    p.sim.command("qorctl chassislog export -f log.txt --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0x8</RC>");
    auto r = p.Run({"chassislog", "export", "-f", "log.txt", "--proxy"});
    EXPECT_EQ(r.exitCode, 17);  // code 8 through the exit-code map
    EXPECT_EQ(r.err, "ERROR: Login failed.\n");
    Texts lines{"qorctl chassislog export -f log.txt --hostID LocalHost --proxy"};
    lines.insert(lines.end(), closing.begin(), closing.end());
    EXPECT_EQ(p.RelayLines(), lines);
  }
  {
    Proxy p;  // the syntax of the export table: nothing relayed
    auto r = p.Run({"chassislog", "export", "--proxy"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, kSyntax);
    EXPECT_TRUE(p.RelayLines().empty());
  }
}

TEST(ProxyChassislog, PieceFailures) {
  {
    Proxy p;  // an empty first piece
    p.sim.command("qorctl gimmelog 0 --sid S1 --export").channel(Channel::Proxy).output("");
    auto r = p.Run({"chassislog", "view", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog view", 0));
    p.ExpectClean();
  }
  for (int empty : {0, 1}) {
    SCOPED_TRACE(empty);
    // A blank answer to an export piece, the first or a later one (a reply without a code): the
    // fetch ends and nothing replaces the old file.
    Proxy p;
    p.sim.value("chassis.log", "first piece.").value("chassis.piece", "6");
    p.sim.command("qorctl gimmelog " + std::to_string(empty) + " --sid S1 --export").channel(Channel::Proxy).output("");
    p.File("log.txt", "old log");
    auto r = p.Run({"chassislog", "export", "-f", "log.txt", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(r.out.find("exported successfully"), std::string::npos) << r.out;
    EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog export -f log.txt", empty));
    EXPECT_EQ(qortest::ReadFile(p.work.file("log.txt")), "old log");
    EXPECT_EQ(qortest::ListDir(p.work.path()), Texts{"log.txt"});
    p.ExpectClean();
  }
  {
    Proxy p;  // a piece with the chassis's error is shown and ends the fetch
    p.sim.value("chassis.log", "first piece.").value("chassis.piece", "6");
    p.sim.command("qorctl gimmelog 1 --sid S1 --export")
        .channel(Channel::Proxy)
        .output("<RC>0</RC><CMDOUTPUT>ERROR: log &amp; busy</CMDOUTPUT>");
    auto r = p.Run({"chassislog", "view", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "first \nERROR: log & busy\n");
    EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog view", 1));
    p.ExpectClean();
  }
  {
    Proxy p;  // the exchange of a piece fails: its message and status; remove and logout follow
    p.sim.value("chassis.log", "abc");
    p.sim.fault("proxy.poll", qorsim::When::Nth(3), qorsim::Fault::Transport);
    auto r = p.Run({"chassislog", "view", "--proxy"});
    EXPECT_EQ(r.exitCode, 3);  // status 11 through the exit-code map
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog view", 0));
    p.ExpectClean();
  }
  {
    Proxy p;  // the remove line's exchange fails: no logout, and no page
    p.sim.value("chassis.log", "abc");
    p.sim.fault("proxy.poll", qorsim::When::Nth(5), qorsim::Fault::Transport);
    auto r = p.Run({"chassislog", "view", "--more", "--proxy"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(r.out, "");
    Texts lines = LogLines("qorctl chassislog view", 1);
    lines.pop_back();
    EXPECT_EQ(p.RelayLines(), lines);
  }
  {
    Proxy p;  // a piece that cannot be written to the file
    p.sim.value("chassis.log", "abc");
    p.sim.command("qorctl gimmelog 0 --sid S1 --export").channel(Channel::Proxy).output("<RC>0x11</RC>");
    auto r = p.Run({"chassislog", "export", "-f", "log.txt", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Login failed - maximum session entries reached\nERROR: Unable to open file on this system\n");
    EXPECT_EQ(p.RelayLines(), LogLines("qorctl chassislog export -f log.txt", 0));
    p.ExpectClean();
  }
}

TEST(ProxyChassislog, ClearViewIAndExportToAShareGoToTheGenericRelay) {
  Proxy p;
  p.sim.value("chassis.log", "abcdefgh").value("chassis.piece", "4");
  auto r = p.Run({"chassislog", "clear", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl chassislog clear --hostID LocalHost --proxy",
                                   "qorctl chassislog clear --sid S1 --export", "qorctl chassislog clear --sid S1 --logout"}));
  p.ExpectClean();

  Proxy q;  // view -i: the generic relay fetches the output in pieces
  q.sim.value("chassis.log", "abcdefgh").value("chassis.piece", "4");
  r = q.Run({"chassislog", "view", "-i", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(q.RelayLines(),
            (Texts{"qorctl chassislog view -i --hostID LocalHost --proxy", "qorctl chassislog view -i --sid S1 --export",
                   "qorctl getfile 0 --sid S1 --export", "qorctl getfile 1 --sid S1 --export",
                   "qorctl getfile 2 --sid S1 --export", "qorctl getfile remove --sid S1 --export",
                   "qorctl chassislog view -i --sid S1 --logout"}));
  EXPECT_EQ(r.out, "abcd\nefgh\n");
  q.ExpectClean();

  Proxy s;
  r = s.Run({"chassislog", "export", "-f", "log.txt", "-l", "//share/logs", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(s.RelayLines().empty());
  EXPECT_EQ(s.RelayLines()[0], "qorctl chassislog export -f log.txt -l //share/logs --hostID LocalHost --proxy");
  s.ExpectClean();

  Proxy none;  // no form or an unknown one: the syntax message, nothing relayed
  for (auto args : {std::vector<std::string>{"chassislog", "--proxy"}, {"chassislog", "show", "--proxy"}}) {
    r = none.Run(args);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, kSyntax);
  }
  EXPECT_TRUE(none.RelayLines().empty());
}

TEST(ProxyQorDump, PiecesArePrintedAndAnErrorPieceAsReceived) {
  Proxy p;
  p.sim.value("chassis.dump", "dump-part-1dump-part-2").value("chassis.piece", "11");
  auto r = p.Run({"qordump", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl qordump --hostID LocalHost --proxy", "qorctl qordump --sid S1 --export",
                                   "qorctl getqordump 0 --sid S1 --export", "qorctl getqordump 1 --sid S1 --export",
                                   "qorctl getqordump 2 --sid S1 --export", "qorctl getqordump remove --sid S1 --export",
                                   "qorctl qordump --sid S1 --logout"}));
  EXPECT_EQ(r.out, "dump-part-1\ndump-part-2\nComplete\n");
  p.ExpectClean();

  Proxy q;
  q.sim.value("chassis.dump", "dump-part-1").value("chassis.piece", "11");
  q.sim.command("qorctl getqordump 1 --sid S1 --export")
      .channel(Channel::Proxy)
      .output("<RC>0</RC><CMDOUTPUT>ERROR: no dump</CMDOUTPUT>");
  r = q.Run({"qordump", "--proxy"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "dump-part-1\n<RC>0</RC><CMDOUTPUT>ERROR: no dump</CMDOUTPUT>\n");
  EXPECT_EQ(q.RelayLines().size(), 6u);
  EXPECT_EQ(q.RelayLines()[4], "qorctl getqordump remove --sid S1 --export");
  q.ExpectClean();

  Proxy f;  // a failed login is still followed by the logout
  f.sim.command("qorctl qordump --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0xF</RC>");
  r = f.Run({"qordump", "--proxy"});
  EXPECT_EQ(r.exitCode, 15);
  EXPECT_EQ(r.err, "ERROR: Login failed - invalid username or password\n");
  EXPECT_EQ(f.RelayLines(), (Texts{"qorctl qordump --hostID LocalHost --proxy", "qorctl qordump --sid  --logout"}));
}

TEST(ProxyGetQorLog, CapabilityProbeThenTheGenericRelay) {
  Proxy p;
  p.sim.value("chassis.capability", "1");
  p.sim.command("qorctl getqorlog -c 5").output("log entry");
  auto r = p.Run({"getqorlog", "-c", "5", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl getqorlog --hostID LocalHost --proxy", "qorctl getqorlog -i --sid S1 --export",
                   "qorctl getfile remove --sid S1 --export", "qorctl getqorlog --sid S1 --logout",
                   "qorctl getqorlog -c 5 --hostID LocalHost --proxy", "qorctl getqorlog -c 5 --sid S2 --export",
                   "qorctl getfile 0 --sid S2 --export", "qorctl getfile 1 --sid S2 --export",
                   "qorctl getfile remove --sid S2 --export", "qorctl getqorlog -c 5 --sid S2 --logout"}));
  EXPECT_EQ(r.out, "log entry\n");
  p.ExpectClean();

  Proxy q;  // no capability: the probe session only, nothing shown
  q.sim.command("qorctl getqorlog -i").output("");
  r = q.Run({"getqorlog", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(q.RelayLines(), (Texts{"qorctl getqorlog --hostID LocalHost --proxy", "qorctl getqorlog -i --sid S1 --export",
                                   "qorctl getqorlog --sid S1 --logout"}));
  q.ExpectClean();

  Proxy e;  // an error in the probe: shown, removed, logged out
  e.sim.command("qorctl getqorlog -i").output("ERROR: log not ready");
  r = e.Run({"getqorlog", "--proxy"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "ERROR: log not ready\n");
  EXPECT_EQ(e.RelayLines().size(), 4u);
  e.ExpectClean();

  Proxy s;  // the table's syntax
  r = s.Run({"getqorlog", "-c", "x", "--proxy"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, kSyntax);
  EXPECT_TRUE(s.RelayLines().empty());
}

TEST(ProxyFwupdate, OnlyTheLocalImageIsRefused) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"fwupdate", "-p", "-u", "-d", "x", "--proxy"},
       "ERROR: The -p option is not currently supported for remote QORCTL and the operating\nsystem being used.\n"},
      {{"fwupdate", "-p", "-u", "-d", std::string(257, 'd'), "--proxy"}, "ERROR: Specified path is too long.\n"},
  };
  for (const auto& c : refused) {
    Proxy p;
    auto r = p.Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(p.RelayLines().empty());
  }
  Proxy p;  // the word in capitals, other forms, or options the table does not know: the generic relay
  for (auto args : {std::vector<std::string>{"FWUPDATE", "-g", "-u", "-a", "10.0.0.1", "--proxy"},
                    {"fwupdate", "-s", "--proxy"},
                    {"fwupdate", "-p", "-z", "--proxy"}}) {
    auto r = p.Run(args);
    EXPECT_EQ(r.err.find("-p option"), std::string::npos) << r.err;
  }
  Texts lines = p.RelayLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "qorctl FWUPDATE -g -u -a 10.0.0.1 --hostID LocalHost --proxy");
  EXPECT_EQ(lines[3], "qorctl fwupdate -s --hostID LocalHost --proxy");
  EXPECT_EQ(lines[6], "qorctl fwupdate -p -z --hostID LocalHost --proxy");
  p.ExpectClean();
}

}  // namespace
