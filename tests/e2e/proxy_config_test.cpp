// Ini files pushed through the relay with config -f and set -f, end to end: the real binary with
// "--proxy" against the stand-in chassis (rules on the proxy channel answer the sections).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy_env.h"
#include "scenario_writer.h"
#include "sim_chassis.h"

namespace {

using e2e::Proxy;
using qorsim::Channel;
using Texts = std::vector<std::string>;

constexpr char kIni[] = "[cfgA]\nk=v\n[cfgB]\nx=1\n";
constexpr char kDone[] = "QOR configuration from file completed successfully\n";

void Sections(Proxy& p, const std::string& mode) {
  p.File("a.ini", kIni);
  p.sim.command("qorctl " + mode + " -f -g cfgA\nk=v\n").channel(Channel::Proxy).output("Object value modified successfully");
  p.sim.command("qorctl " + mode + " -f -g cfgB\nx=1\n").channel(Channel::Proxy).output("Object value modified successfully");
}

TEST(ProxyConfig, ConfigPushesEachSectionInOneSession) {
  Proxy p;
  Sections(p, "config");
  p.sim.command("qorctl getconfig -g corvaneinfo").channel(Channel::Proxy).output("# corvane.info.name=x");
  auto r = p.Run({"config", "-f", "a.ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl config --hostID LocalHost --proxy",
                                   "qorctl getconfig -g corvaneinfo --sid S1 --export",
                                   "qorctl config -f -g cfgA\nk=v\n --sid S1 --export",
                                   "qorctl config -f -g cfgB\nx=1\n --sid S1 --export", "qorctl config --sid S1 --logout"}));
  EXPECT_NE(r.out.find("Configuring: [cfgA]"), std::string::npos);
  EXPECT_NE(r.out.find(kDone), std::string::npos);
  EXPECT_EQ(r.err, "");
  p.ExpectClean();
}

TEST(ProxyConfig, SetPushesEachSectionAndLogsOut) {
  Proxy p;
  Sections(p, "set");
  auto r = p.Run({"set", "-f", "a.ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl set --hostID LocalHost --proxy", "qorctl set -f -g cfgA\nk=v\n --sid S1 --export",
                   "qorctl set -f -g cfgB\nx=1\n --sid S1 --export", "qorctl set --sid S1 --logout"}));
  EXPECT_NE(r.out.find(kDone), std::string::npos);
  p.ExpectClean();
}

TEST(ProxyConfig, SectionOutcomes) {
  {  // monitor mode: the output, no later section
    Proxy p;
    Sections(p, "config");
    p.sim.command("qorctl config -f -g cfgA\nk=v\n --sid S1 --export")
        .channel(Channel::Proxy)
        .output("<RC>0</RC><CMDOUTPUT>ERROR: monitor mode</CMDOUTPUT><CMDRC>6209</CMDRC>");
    auto r = p.Run({"config", "-f", "a.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 9);
    EXPECT_NE(r.out.find("ERROR: monitor mode"), std::string::npos);
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    EXPECT_EQ(p.RelayLines().size(), 4u);
    EXPECT_EQ(p.RelayLines().back(), "qorctl config --sid S1 --logout");
    p.ExpectClean();
  }
  {  // no <CMDRC>: the message, the next section still sent, no success text
    Proxy p;
    Sections(p, "set");
    p.sim.command("qorctl set -f -g cfgA\nk=v\n --sid S1 --export").channel(Channel::Proxy).output("<RC>0</RC>");
    auto r = p.Run({"set", "-f", "a.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 194);
    EXPECT_NE(r.err.find("ERROR: Unable to obtain response for proxy command from EMX\n"), std::string::npos);
    EXPECT_EQ(p.RelayLines().size(), 4u);
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    p.ExpectClean();
  }
  {  // a rejected first section: the second still goes, the result is the failure
    Proxy p;  // the first rule for a text decides
    p.sim.command("qorctl set -f -g cfgA\nk=v\n").channel(Channel::Proxy).output("ERROR: bad value").exitStatus(3);
    Sections(p, "set");
    auto r = p.Run({"set", "-f", "a.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("ERROR: bad value"), std::string::npos);
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    EXPECT_EQ(p.RelayLines().size(), 4u);
    p.ExpectClean();
  }
}

TEST(ProxyConfig, FileFailuresStillLogOut) {
  Proxy p;
  auto r = p.Run({"set", "-f", "none.ini", "--proxy"});
  EXPECT_EQ(r.err, "ERROR: Unable to open file.\n");
  EXPECT_EQ(r.exitCode, 7);  // 207 through the exit-code map
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl set --hostID LocalHost --proxy", "qorctl set --sid S1 --logout"}));
  p.ExpectClean();

  Proxy q;
  q.File("empty.ini", "");
  r = q.Run({"config", "-f", "empty.ini", "--proxy"});
  EXPECT_EQ(r.err, "ERROR: The specified configuration file does not seem to contain valid data\n");
  EXPECT_EQ(r.exitCode, 17);
  EXPECT_EQ(q.RelayLines().back(), "qorctl config --sid S1 --logout");
  q.ExpectClean();
}

TEST(ProxyConfig, XmlFileIsUploadedAndImported) {
  Proxy p;
  p.File("a.xml", "<SystemConfiguration/>\n");
  p.sim.command("qorctl set -f \"a.xml\" -t xml").channel(Channel::Proxy).output("Import job JID_1 done");
  auto r = p.Run({"set", "-f", "a.xml", "-t", "xml", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl set --hostID LocalHost --proxy",
                   "qorctl set -f \"a.xml\" -t xml --sid S1 --putfilename XMLIMPORT --importfile",
                   "qorctl set -f \"a.xml\" -t xml --sid S1 --export", "qorctl set --sid S1 --logout"}));
  EXPECT_EQ(p.Chassis("XMLIMPORT"), "<SystemConfiguration/>\n");  // came as file type 16
  EXPECT_EQ(r.out,
            "Please wait while qorctl transfers the file.\nFile transferred successfully. Initiating the import "
            "operation.\nImport job JID_1 done\nQOR configuration from file completed successfully\n");
  p.ExpectClean();
}

TEST(ProxyConfig, FileTypeFormsThatFail) {
  {  // an import output with ERROR: no success text
    Proxy p;
    p.File("a.xml", "<x/>");
    p.sim.command("qorctl set -f \"a.xml\" -t xml").channel(Channel::Proxy).output("ERROR: bad file");
    auto r = p.Run({"set", "-f", "a.xml", "-t", "xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("ERROR: bad file"), std::string::npos);
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    EXPECT_EQ(p.RelayLines().back(), "qorctl set --sid S1 --logout");
    p.ExpectClean();
  }
  {  // an unknown type: the syntax message, the logout
    Proxy p;
    p.File("a.xml", "<x/>");
    auto r = p.Run({"set", "-f", "a.xml", "-t", "csv", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("QOR917"), std::string::npos);
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl set --hostID LocalHost --proxy", "qorctl set --sid S1 --logout"}));
    p.ExpectClean();
  }
  {  // a file over what one upload carries: nothing sent
    Proxy p;
    p.File("a.xml", std::string(65536, 'x'));
    auto r = p.Run({"set", "-f", "a.xml", "-t", "xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Upload file is too big.\n");
    EXPECT_EQ(p.RelayLines().size(), 2u);
    p.ExpectClean();
  }
}

TEST(ProxyConfig, IniTypeIsPushedBySection) {
  Proxy p;
  Sections(p, "set");
  auto r = p.Run({"set", "-f", "a.ini", "-t", "ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines().size(), 4u);
  EXPECT_NE(r.out.find(kDone), std::string::npos);
  p.ExpectClean();
}

TEST(ProxyConfig, WithoutAFileTheGenericRelayTakesTheLine) {
  Proxy p;
  auto r = p.Run({"set", "--proxy"});
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl set --hostID LocalHost --proxy", "qorctl set --sid S1 --export",
                                   "qorctl set --sid S1 --logout"}));
  p.ExpectClean();
}

}  // namespace
