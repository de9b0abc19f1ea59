// Configuration export and save through the relay, end to end: the real binary with "--proxy"
// against the stand-in chassis (rules on the proxy channel answer the chassis-side commands).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "proxy_env.h"
#include "scenario_writer.h"
#include "sim_chassis.h"

namespace {

using e2e::Proxy;
using qorsim::Channel;
using qorsim::When;
using Texts = std::vector<std::string>;

// The chassis side of an export: job JID_9 at 50 then 100 percent, the size, pieces until "Complete".
void ExportJob(Proxy& p, const std::string& size, const Texts& pieces) {
  // The job id in this reply is what the client must put into its status polls, so JID_9 has to
  // agree here and in the next two rules.
  p.sim.command("qorctl get -t xml -f \"c.xml\"").channel(Channel::Proxy).output("JID_9\n");
  // Has to stand before the next rule, which has the same text without a condition and, coming
  // first, would answer the first poll with 100 as well.
  p.sim.command("qorctl get xmlstatus JID_9 -v").channel(Channel::Proxy).when(When::Nth(1)).output("50");
  p.sim.command("qorctl get xmlstatus JID_9 -v").channel(Channel::Proxy).output("100");
  // Used for the percentage shown while pieces arrive. It is passed as text so that a test can
  // also make it 0 or empty.
  p.sim.command("qorctl getxmlconfig size").channel(Channel::Proxy).output(size);
  // Pieces are asked for by index from 0: a list of four is served as getxmlconfig 0 to
  // getxmlconfig 3.
  for (size_t i = 0; i < pieces.size(); ++i)
    p.sim.command("qorctl getxmlconfig " + std::to_string(i)).channel(Channel::Proxy).output(pieces[i]);
}

TEST(ProxyGetconfig, XmlExportPollsAndAppendsThePiecesUntilComplete) {
  Proxy p;
  // The three pieces hold 3, 4 and 4 bytes, 11 in all, far below the stated 3000. The export
  // succeeds and ends at 100 percent nevertheless, because the piece Complete decides, not the
  // size.
  ExportJob(p, "3000", {"<a>", "<b/>", "</a>", "Complete"});
  auto r = p.Run({"get", "-t", "xml", "-f", "c.xml", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl getconfig --hostID LocalHost --proxy", "qorctl get -t xml -f \"c.xml\" --sid S1 --export",
                   "qorctl get xmlstatus JID_9 -v --sid S1 --export", "qorctl get xmlstatus JID_9 -v --sid S1 --export",
                   "qorctl getxmlconfig size --sid S1 --export", "qorctl getxmlconfig 0 --sid S1 --export",
                   "qorctl getxmlconfig 1 --sid S1 --export", "qorctl getxmlconfig 2 --sid S1 --export",
                   "qorctl getxmlconfig 3 --sid S1 --export", "qorctl getconfig --sid S1 --logout"}));
  // The closing word Complete is a marker and must not land in the file.
  EXPECT_EQ(qortest::ReadFile(p.work.file("c.xml")), "<a><b/></a>");
  EXPECT_NE(r.out.find("Job ID = JID_9\nPlease wait while the file is generated for export...\n"), std::string::npos);
  EXPECT_NE(r.out.find("Progress = 0% "), std::string::npos);
  EXPECT_NE(r.out.find("Progress = 100% "), std::string::npos);
  EXPECT_NE(r.out.find("\nXML configuration file exported successfully.\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
  p.ExpectClean();
}

TEST(ProxyGetconfig, ExportFailuresAndAZeroSize) {
  {  // an empty piece ends the download: nothing appended twice
    Proxy p;
    // The later pieces have rules so that a client that skipped the gap could finish with success
    // and be noticed.
    ExportJob(p, "3000", {"<a>", "", "</a>", "Complete"});
    auto r = p.Run({"get", "-t", "xml", "-f", "c.xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_NE(access(p.work.file("c.xml").c_str(), F_OK), 0);  // no partial file
    EXPECT_EQ(r.out.find("exported successfully"), std::string::npos);
    EXPECT_EQ(p.RelayLines().back(), "qorctl getconfig --sid S1 --logout");
    p.ExpectClean();
  }
  {  // a piece with a non-zero code: its message, the tagged reply is not written
    Proxy p;
    ExportJob(p, "3000", {"<a>", "x", "Complete"});
    // The full line with its session words wins over the bare text that ExportJob registered for
    // the same piece. 0x000F is 15, which decides both the message and the exit code, even though
    // the login itself went through.
    p.sim.command("qorctl getxmlconfig 1 --sid S1 --export").channel(Channel::Proxy).output("<RC>0x000F</RC>");
    auto r = p.Run({"get", "-t", "xml", "-f", "c.xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 15);
    EXPECT_EQ(r.err, "ERROR: Login failed - invalid username or password\n");
    EXPECT_NE(access(p.work.file("c.xml").c_str(), F_OK), 0);
    p.ExpectClean();
  }
  {  // size 0: no division, 100 % at "Complete"
    Proxy p;
    ExportJob(p, "0", {"<a/>", "Complete"});
    auto r = p.Run({"get", "-t", "xml", "-f", "c.xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::ReadFile(p.work.file("c.xml")), "<a/>");
    EXPECT_NE(r.out.find("Progress = 100% "), std::string::npos);
    p.ExpectClean();
  }
  {  // an unreadable size
    Proxy p;
    // An empty reply is not taken for size 0, which the block above accepts.
    ExportJob(p, "", {"Complete"});
    auto r = p.Run({"get", "-t", "xml", "-f", "c.xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Failed to get the file size.\n");
    p.ExpectClean();
  }
}

TEST(ProxyGetconfig, GetconfigSaveWritesEveryListedGroup) {
  Proxy p;
  // Lines of the list end in CR LF, but cfgC has no line end, so a reader that waits for one would
  // lose the last group.
  p.sim.command("qorctl getconfig -h").channel(Channel::Proxy).output("cfgA\r\ncfgB\r\ncfgC");
  // The ampersand must reach the saved file unchanged.
  p.sim.command("qorctl getconfig -f config -g cfgA").channel(Channel::Proxy).output("[cfgA]\r\nk=v&1");
  p.sim.command("qorctl getconfig -f config -g cfgB").channel(Channel::Proxy).output("[cfgB]\r\nx=1");
  p.sim.command("qorctl getconfig -f config -g cfgC").channel(Channel::Proxy).output("[cfgC]\r\nc=3");
  auto r = p.Run({"getconfig", "-f", "cfg.ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The last line of the list, without a line end, is a group like the others.
  EXPECT_EQ(qortest::ReadFile(p.work.file("cfg.ini")),
            "[cfgA]\r\nk=v&1\r\n\r\n[cfgB]\r\nx=1\r\n\r\n[cfgC]\r\nc=3\r\n\r\n");
  // The chassis is not told the host file name: the group requests say -f config, and cfg.ini is
  // written on this side from the replies. Each reply is followed by CR LF twice, which gives the
  // blank line between groups.
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl getconfig --hostID LocalHost --proxy", "qorctl getconfig -h --sid S1 --export",
                   "qorctl getconfig -f config -g cfgA --sid S1 --export",
                   "qorctl getconfig -f config -g cfgB --sid S1 --export",
                   "qorctl getconfig -f config -g cfgC --sid S1 --export", "qorctl getconfig --sid S1 --logout"}));
  EXPECT_NE(r.out.find("[cfgA]"), std::string::npos);
  EXPECT_NE(r.out.find("\nEMX configuration saved to file successfully\n"), std::string::npos);
  p.ExpectClean();
}

TEST(ProxyGetconfig, GetconfigSaveFailuresAreNotSaved) {
  {  // a rejected group: the walk goes on, no success text, exit 1
    Proxy p;
    p.sim.command("qorctl getconfig -h").channel(Channel::Proxy).output("cfgA\r\ncfgB\r\n");
    p.sim.command("qorctl getconfig -f config -g cfgA").channel(Channel::Proxy).output("ERROR: no such group");
    // cfgB is answered well so that the failure can come from cfgA alone; one bad group is enough
    // to discard the file, cfgB's section included.
    p.sim.command("qorctl getconfig -f config -g cfgB").channel(Channel::Proxy).output("[cfgB]");
    auto r = p.Run({"getconfig", "-f", "cfg.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("ERROR: no such group"), std::string::npos);
    EXPECT_NE(access(p.work.file("cfg.ini").c_str(), F_OK), 0);  // no partial save is left
    EXPECT_EQ(r.out.find("saved to file successfully"), std::string::npos);
    p.ExpectClean();
  }
  {  // an empty group reply writes nothing (of another group either)
    Proxy p;
    p.sim.command("qorctl getconfig -h").channel(Channel::Proxy).output("cfgA\r\ncfgB\r\n");
    // cfgA has good content before cfgB comes back empty; the file must still be gone at the end.
    p.sim.command("qorctl getconfig -f config -g cfgA").channel(Channel::Proxy).output("[cfgA]");
    p.sim.command("qorctl getconfig -f config -g cfgB").channel(Channel::Proxy).output("");
    auto r = p.Run({"getconfig", "-f", "cfg.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_NE(access(p.work.file("cfg.ini").c_str(), F_OK), 0);
    p.ExpectClean();
  }
  {  // a group name over 254 characters is refused
    Proxy p;
    p.sim.command("qorctl getconfig -h").channel(Channel::Proxy).output(std::string(255, 'g') + "\r\n");
    auto r = p.Run({"getconfig", "-f", "cfg.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    // Login, list and logout: the name is refused before a request for the group is sent.
    EXPECT_EQ(p.RelayLines().size(), 3u);
    EXPECT_EQ(r.out.find("saved to file successfully"), std::string::npos);
    p.ExpectClean();
  }
}

TEST(ProxyGetconfig, GetSaveWritesTheEventFilterSection) {
  Proxy p;
  // No list of groups is walked for get; this one fixed command fetches what it saves.
  p.sim.command("qorctl eventfilters get -c dummy -f").channel(Channel::Proxy).output("[alert]\r\nx=1");
  auto r = p.Run({"get", "-f", "cfg.ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(p.work.file("cfg.ini")), "[alert]\r\nx=1\r\n\r\n");
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl getconfig --hostID LocalHost --proxy",
                   "qorctl eventfilters get -c dummy -f --sid S1 --export", "qorctl getconfig --sid S1 --logout"}));
  // Of the section only its header line is shown; x=1 goes to the file alone.
  EXPECT_EQ(r.out, "[alert]\nEMX configuration saved to file successfully\n\n");
  p.ExpectClean();
}

TEST(ProxyGetconfig, FormsRefusedHereOrGivenToTheGenericRelay) {
  {
    Proxy p;  // -g beside -f parses in neither table: the syntax error, only the login and the logout
    // The relay session is already open when these words are refused, so the error path has to log
    // out.
    auto r = p.Run({"getconfig", "-f", "cfg.ini", "-g", "cfgUserAdmin", "--proxy"});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.err.find("ERROR: QOR917 : The syntax of the specified command is not correct."), 0u) << r.err;
    EXPECT_NE(access(p.work.file("cfg.ini").c_str(), F_OK), 0);
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl getconfig --hostID LocalHost --proxy", "qorctl getconfig --sid S1 --logout"}));
    p.ExpectClean();
  }
  {
    Proxy p;  // no -f
    p.sim.command("qorctl get Corvane.Info.Name").channel(Channel::Proxy).output("Name=x");
    auto r = p.Run({"get", "Corvane.Info.Name", "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The generic relay repeats the full command in its login and logout lines, where the save
    // forms log in with the bare subcommand getconfig.
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl get Corvane.Info.Name --hostID LocalHost --proxy",
                                     "qorctl get Corvane.Info.Name --sid S1 --export",
                                     "qorctl get Corvane.Info.Name --sid S1 --logout"}));
    p.ExpectClean();
  }
  {
    Proxy p;  // a controller-side word
    auto r = p.Run({"get", "xmlstatus", "-f", "c.xml", "--proxy"});
    // This refusal ends with 1, while the -g form above ends with 4, though both print QOR917.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("QOR917"), std::string::npos);
    EXPECT_EQ(p.RelayLines().back(), "qorctl getconfig --sid S1 --logout");
    p.ExpectClean();
  }
  {
    Proxy p;  // a login that fails still logs out
    p.sim.command("qorctl getconfig --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0x000F</RC>");
    auto r = p.Run({"getconfig", "-f", "cfg.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 15);
    // The refused login gave no id, so --sid is followed by two blanks, and the request for the
    // group list is not sent.
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl getconfig --hostID LocalHost --proxy", "qorctl getconfig --sid  --logout"}));
  }
}

}  // namespace
