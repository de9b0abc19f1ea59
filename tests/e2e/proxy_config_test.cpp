// Ini files pushed through the relay with config -f and set -f, end to end: the real binary with
// "--proxy" against the stand-in chassis (rules on the proxy channel answer the sections).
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

// Two sections are the fewest that show whether a rejected first one holds back the second. A
// section is sent without its brackets: the name follows -g and the body comes after it with its
// line ends kept, so [cfgA] over k=v becomes -g cfgA, a newline, k=v and a newline.
constexpr char kIni[] = "[cfgA]\nk=v\n[cfgB]\nx=1\n";
constexpr char kDone[] = "QOR configuration from file completed successfully\n";

// The rule texts stop before the session words, yet they answer relayed lines that end in --sid S1
// --export. A test that wants another answer for the same bare text must add its rule before
// calling this; one that names the whole line with its session words may add it afterwards.
void Sections(Proxy& p, const std::string& mode) {
  p.File("a.ini", kIni);
  p.sim.command("qorctl " + mode + " -f -g cfgA\nk=v\n").channel(Channel::Proxy).output("Object value modified successfully");
  p.sim.command("qorctl " + mode + " -f -g cfgB\nx=1\n").channel(Channel::Proxy).output("Object value modified successfully");
}

TEST(ProxyConfig, ConfigPushesEachSectionInOneSession) {
  Proxy p;
  Sections(p, "config");
  // Unlike set, config reads the corvaneinfo group in the session before it sends the first
  // section. The push does not hang on this answer: SectionOutcomes runs config without the rule
  // and still sees its sections go out.
  p.sim.command("qorctl getconfig -g corvaneinfo").channel(Channel::Proxy).output("# corvane.info.name=x");
  auto r = p.Run({"config", "-f", "a.ini", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // One login serves the whole file: S1 appears on the read, on both sections and on the logout.
  // The session words follow the section's last newline, so they stand on a line of their own
  // instead of lengthening the k=v line.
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
  // A section's reply that rejects it: the output and no success text; monitor mode sends no later
  // section, a rejected section lets the next one go.
  const struct {
    const char* name;
    const char* reply;
    const char* shown;
    // The exit code of the process, not the raw code of the reply: the 6209 of the monitor mode
    // row comes out as 9, and the status 3 of the last row as 1.
    int exit;
    // Relayed lines in total. Config sends the login, the corvaneinfo read, cfgA, cfgB and the
    // logout, which makes 5; when monitor mode holds back cfgB, 4 are left.
    size_t lines;
  } rejected[] = {
      {"monitor mode", "<RC>0</RC><CMDOUTPUT>ERROR: monitor mode</CMDOUTPUT><CMDRC>6209</CMDRC>", "ERROR: monitor mode",
       9, 4},
      {"error text", "<RC>0</RC><CMDOUTPUT>ERROR: bad key</CMDOUTPUT><CMDRC>0</CMDRC>", "ERROR: bad key", 1, 5},
      // a non-zero exit status of the section's command without error text rejects it all the same
      {"exit status 3", "<RC>0</RC><CMDOUTPUT>not applied</CMDOUTPUT><CMDRC>3</CMDRC>", "not applied", 1, 5},
  };
  for (const auto& c : rejected) {
    SCOPED_TRACE(c.name);
    Proxy p;
    Sections(p, "config");
    // This names the full relayed line, so it wins over the bare text that Sections has already
    // registered. The reply is written out with its tags, which lets a row set RC and CMDRC apart
    // from each other.
    p.sim.command("qorctl config -f -g cfgA\nk=v\n --sid S1 --export").channel(Channel::Proxy).output(c.reply);
    auto r = p.Run({"config", "-f", "a.ini", "--proxy"});
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    EXPECT_EQ(p.RelayLines().size(), c.lines);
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
    // Must come after the rule above. Both use the same bare cfgA text, so with the order turned
    // round the success reply would win and no section would be rejected.
    Sections(p, "set");
    auto r = p.Run({"set", "-f", "a.ini", "--proxy"});
    // The success of cfgB, the last section sent, must not overwrite the failure of cfgA. The
    // chassis command's own status 3 does not come through; the process exits with 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("ERROR: bad value"), std::string::npos);
    EXPECT_EQ(r.out.find(kDone), std::string::npos);
    EXPECT_EQ(p.RelayLines().size(), 4u);
    p.ExpectClean();
  }
}

// A file that cannot be read stops the command before the relay session begins; one that reads
// but holds nothing ends the session with its logout.
TEST(ProxyConfig, FileFailuresSendNothingOrLogOut) {
  Proxy p;
  auto r = p.Run({"set", "-f", "none.ini", "--proxy"});
  EXPECT_EQ(r.err, "ERROR: Unable to open file.\n");
  EXPECT_EQ(r.exitCode, 7);  // 207 through the exit-code map
  EXPECT_EQ(p.RelayLines(), Texts{});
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
  // The upload has to come before the import. Both lines carry the same command: the first of them
  // adds --putfilename and --importfile to store the file, and the next, ending in --export,
  // yields the import output.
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
    // The type is judged only after the login, so the session is opened and closed with nothing
    // sent in between.
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl set --hostID LocalHost --proxy", "qorctl set --sid S1 --logout"}));
    p.ExpectClean();
  }
  {  // a file over what one upload carries: nothing sent
    Proxy p;
    // The size is checked before the login, unlike the type in the block above, so at 65536 bytes
    // there is no session to end.
    p.File("a.xml", std::string(65536, 'x'));
    auto r = p.Run({"set", "-f", "a.xml", "-t", "xml", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Upload file is too big.\n");
    EXPECT_EQ(p.RelayLines(), Texts{});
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

namespace {

// config for the chassis controller (no command row leads to it), driven by a probe in the same
// setting as the binary; the words are those of a command line.
qortest::NsRunResult ConfigProbe(Proxy& p, std::vector<std::string> words) {
  // The probe uses up its first argument as the mode and passes on the rest, so the words config
  // -f a.ini start it with config config -f a.ini, and the function receives them from the second
  // config on.
  words.insert(words.begin(), "config");
  qortest::NsRunOptions opts = p.Options(std::move(words));
  opts.program = qortest::BuildPath("bin/probes/proxyconfig_probe");
  opts.argv0.clear();
  // Once the link is up the probe exits with 0 whatever the function returns, so callers read the
  // result=N line on standard error instead of exitCode.
  return qortest::NsRun(opts);
}

Texts LocalTexts(Proxy& p) {
  // The run.local ledger holds the commands given to this controller directly, while RelayLines
  // reads run.proxy. Tests compare both to show which road a command took.
  Texts texts;
  for (const auto& r : qorsim::ReadLedger(p.state.path(), "run.local")) texts.push_back(r.args);
  return texts;
}

// The text that wipes a progress line: back to the first column, 77 blanks over the old words, and
// back again so that the next message starts at the left edge.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";

Texts InSession(int n, const std::string& command) {
  const std::string sid = "S" + std::to_string(n);
  return {"qorctl set --hostID LocalHost --proxy", command + " --sid " + sid + " --export",
          "qorctl set --sid " + sid + " --logout"};
}

Texts Join(std::initializer_list<Texts> parts) {
  Texts all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ProxyConfigFunction, EachSectionGoesInAChassisSessionOfItsOwn) {
  const struct {
    const char* name;
    Texts words;
    const char* prefix;
    std::string out;
  } cases[] = {
      {"apply", {"config", "-f", "a.ini", "--proxy"}, "qorctl config -f -g ",
       "Configuring: [cfgA]" + kClear + "Configuring: [cfgB]" + kClear +
           "QOR configuration from file completed successfully\n"},
      {"check", {"config", "-f", "a.ini", "-c", "--proxy"}, "qorctl config -f -c -g ",
       "Verifying: [cfgA]" + kClear + "Verifying: [cfgB]" + kClear + "QOR configuration file is valid\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Proxy p;
    p.File("a.ini", kIni);
    for (const char* section : {"cfgA\nk=v\n", "cfgB\nx=1\n"})
      p.sim.command(std::string(c.prefix) + section).channel(Channel::Proxy).output("Object value modified successfully");
    auto r = ConfigProbe(p, c.words);
    EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
    EXPECT_EQ(p.RelayLines(), Join({InSession(1, std::string(c.prefix) + "cfgA\nk=v\n"),
                                    InSession(2, std::string(c.prefix) + "cfgB\nx=1\n")}));
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(LocalTexts(p), Texts{});  // no support probe on this controller
    p.ExpectClean();
  }
}

TEST(ProxyConfigFunction, ARejectedSectionOrFailedLoginStopsThePush) {
  {  // an error output: shown, no later section, no success text
    Proxy p;
    p.File("a.ini", kIni);
    p.sim.command("qorctl config -f -g cfgA\nk=v\n").channel(Channel::Proxy).output("ERROR: bad value");
    auto r = ConfigProbe(p, {"config", "-f", "a.ini", "--proxy"});
    EXPECT_NE(r.err.find("result=1\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "Configuring: [cfgA]" + kClear + "ERROR: bad value\n" + kClear);
    EXPECT_EQ(p.RelayLines(), InSession(1, "qorctl config -f -g cfgA\nk=v\n"));
    p.ExpectClean();
  }
  {  // the check pass: the parse message and 17; with --continue the next section still goes
    Proxy p;
    p.File("a.ini", kIni);
    p.sim.command("qorctl config -f -c -g cfgB\nx=1\n").channel(Channel::Proxy).output("valid");
    p.sim.command("qorctl config -f -c -g cfgA\nk=v\n").channel(Channel::Proxy).output("ERROR: bad value");
    auto r = ConfigProbe(p, {"config", "-f", "a.ini", "-c", "--continue", "--proxy"});
    EXPECT_NE(r.err.find("ERROR: Error parsing the QOR configuration file\nresult=17\n"), std::string::npos) << r.err;
    // Two sessions of login, section and logout. The later success of cfgB does not lift the 17.
    EXPECT_EQ(p.RelayLines().size(), 6u);
    EXPECT_EQ(r.out.find("QOR configuration file is valid"), std::string::npos);
    p.ExpectClean();
  }
  {  // the second login refused: its message and code, the logout without a session, no third line
    Proxy p;
    p.File("a.ini", kIni);
    p.sim.command("qorctl config -f -g cfgA\nk=v\n").channel(Channel::Proxy).output("Object value modified successfully");
    p.sim.command("qorctl set --hostID LocalHost --proxy").channel(Channel::Proxy).when(When::Nth(2))
        .output("<RC>0x000F</RC>");
    auto r = ConfigProbe(p, {"config", "-f", "a.ini", "--proxy"});
    EXPECT_NE(r.err.find("ERROR: Login failed - invalid username or password\nresult=15\n"), std::string::npos)
        << r.err;
    // With no session granted the id is empty, hence the two blanks between --sid and --logout.
    // The cfgB line is missing because it had no session to go in.
    EXPECT_EQ(p.RelayLines(), Join({InSession(1, "qorctl config -f -g cfgA\nk=v\n"),
                                    {"qorctl set --hostID LocalHost --proxy", "qorctl set --sid  --logout"}}));
    EXPECT_EQ(r.out.find("completed successfully"), std::string::npos);
    p.ExpectClean();
  }
}

TEST(ProxyConfigFunction, ASettingRunsOnThisController) {
  Proxy p;
  // A group and object setting is sent straight to this controller: --proxy is dropped from the
  // line and the negative value is put in single quotes.
  p.sim.command("qorctl config -g cfgLanNetworking -o cfgNicVLanID '-5'").output("Object value modified successfully");
  auto r = ConfigProbe(p, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-5", "--proxy"});
  EXPECT_NE(r.err.find("result=0\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "Object value modified successfully\n");
  EXPECT_EQ(LocalTexts(p), Texts{"qorctl config -g cfgLanNetworking -o cfgNicVLanID '-5'"});
  EXPECT_EQ(p.RelayLines(), Texts{});

  // A negative value over 254 characters is refused with nothing sent.
  Proxy q;
  auto s = ConfigProbe(q, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-" + std::string(255, '5'),
                           "--proxy"});
  EXPECT_NE(s.err.find("result=2\n"), std::string::npos) << s.err;
  EXPECT_EQ(LocalTexts(q), Texts{});
  EXPECT_EQ(q.RelayLines(), Texts{});
}

}  // namespace

namespace {

// The share forms: the chassis controller fetches or writes the file itself; one relayed line.
TEST(ProxyConfig, ShareFormsRelayTheJoinedCommand) {
  const struct {
    Texts words;
    // The subcommand of the login and logout lines. It need not be the word typed: get opens its
    // session as getconfig.
    const char* login;
    std::string line;
    const char* out;
  } cases[] = {
      {{"set", "-f", "c.xml", "-t", "xml", "-l", "//10.0.0.1/share", "-u", "me", "-p", "secret", "--proxy"},
       "qorctl set", "qorctl set -f \"c.xml\" -t xml -l //10.0.0.1/share -u me -p secret",
       "Import job JID_2 started\nQOR configuration from file completed successfully\n"},
      {{"get", "-t", "xml", "-f", "c.xml", "-l", "//10.0.0.1/share", "-u", "me", "-p", "secret", "--proxy"},
       "qorctl getconfig", "qorctl get -t xml -f \"c.xml\" -l //10.0.0.1/share -u me -p secret",
       "Import job JID_2 started\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Proxy p;
    p.sim.command(c.line).channel(Channel::Proxy).output("Import job JID_2 started");
    auto r = p.Run(c.words);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Three lines, without the upload that the same import needs when no -l is given.
    EXPECT_EQ(p.RelayLines(), (Texts{std::string(c.login) + " --hostID LocalHost --proxy", c.line + " --sid S1 --export",
                                     std::string(c.login) + " --sid S1 --logout"}));
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(access(p.work.file("c.xml").c_str(), F_OK), 0);  // no host file on this form
    p.ExpectClean();
  }
}

TEST(ProxyConfig, ConfigWithPRemovesThePasswordsAfterThePush) {
  Proxy p;
  p.File("a.ini", "[cfgUserAdmin]\ncfgUserAdminPassword=x\ncfgUserAdminUserName=bob\n");
  p.sim.command("qorctl config -f -g cfgUserAdmin\ncfgUserAdminPassword=x\ncfgUserAdminUserName=bob\n")
      .channel(Channel::Proxy).output("Object value modified successfully");
  // Here -p is a switch without a value; next to -l it carries the share password.
  auto r = p.Run({"config", "-f", "a.ini", "-p", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Index 2 is the first section, after the login and the corvaneinfo read. The chassis must still
  // get the password line, so the file may be rewritten only after the section was read for
  // sending.
  EXPECT_EQ(p.RelayLines()[2],
            "qorctl config -f -g cfgUserAdmin\ncfgUserAdminPassword=x\ncfgUserAdminUserName=bob\n --sid S1 --export");
  EXPECT_EQ(qortest::ReadFile(p.work.file("a.ini")), "[cfgUserAdmin]\ncfgUserAdminUserName=bob\n");
  p.ExpectClean();
}

}  // namespace
