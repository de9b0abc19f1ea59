// qorctl in local mode, end to end: the real binary as root in a private mount namespace, with the
// stand-in hardware-access library, the virtual clock, the older-tool stand-ins at their fixed
// paths and a private /var/run for the pid file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_env.h"
#include "scenario_writer.h"

namespace {

using qorsim::ReadLedger;

const std::string kNoLocalQor =
    "ERROR: QORCTL is unable to process the requested subcommand because there is no\nlocal QOR configuration to "
    "communicate with.\n\nLocal QORCTL subcommand execution requires the following:\n\n 1. A Zurara Virove "
    "Zozizevira (QOR) must be present on the managed server\n 2. Appropriate managed node software must be "
    "installed and running on the\n    server\n\n";

struct Local {
  qortest::TempDir state{"local-state"};
  qortest::TempDir tools{"local-tools"};
  qortest::TempDir run{"local-run"};  // bound at /var/run
  qortest::TempDir scratch{"local-scratch"};
  qorsim::ScenarioWriter sim{state.path()};
  bool library = true;
  int uid = -1;
  std::vector<std::string> extraEnv;

  Local() { e2e::PlaceRecorders(tools, {"qorctl5", "corvanectl"}); }

  qortest::NsRunResult Run(std::vector<std::string> args) {
    qortest::NsRunOptions opts;
    opts.program = qortest::BuildPath("bin/qorctl");
    opts.argv0 = "qorctl";
    opts.args = std::move(args);
    opts.env = e2e::BaseEnv(state.path());
    e2e::AddClockEnv(opts.env, qortest::BuildPath("lib/libqorcmdline.so"));
    if (library) opts.env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath("lib/hxl"));
    opts.env.insert(opts.env.end(), extraEnv.begin(), extraEnv.end());
    opts.mounts = {{"/var/run", run.path()}, {"/opt/zelkor/mgrpak/bin", tools.path()}};
    opts.scratchDir = scratch.path();
    opts.uid = uid;
    opts.gid = uid;
    opts.timeoutMs = 30000;
    return qortest::NsRun(opts);
  }
  std::vector<std::string> RunTexts() {
    std::vector<std::string> texts;
    for (const auto& r : ReadLedger(state.path(), "run.local")) texts.push_back(r.args);
    return texts;
  }
};

TEST(LocalMode, PassThroughRunsTheTextAndMapsTheExitStatus) {
  Local l;
  l.sim.command("qorctl getniccfg").output("NIC Enabled = 1\nIP Address = 10.1.2.3").exitStatus(3);
  auto r = l.Run({"getniccfg"});
  EXPECT_EQ(r.exitCode, 7) << r.err;  // controller status 3
  EXPECT_EQ(r.out, "NIC Enabled = 1\nIP Address = 10.1.2.3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadLedger(l.state.path(), "cmd.check").size(), 1u);
  auto opens = ReadLedger(l.state.path(), "cmd.open");
  ASSERT_EQ(opens.size(), 1u);
  ASSERT_GE(opens[0].request.size(), 3u);
  EXPECT_EQ(opens[0].request[1] | opens[0].request[2] << 8, 16);  // the text length
  auto sends = ReadLedger(l.state.path(), "cmd.send");
  ASSERT_EQ(sends.size(), 1u);
  const std::string text = "qorctl getniccfg";
  ASSERT_EQ(sends[0].request.size(), 6 + text.size());
  EXPECT_EQ(sends[0].request[1], 16);
  EXPECT_EQ(std::string(sends[0].request.begin() + 6, sends[0].request.end()), text);
  EXPECT_FALSE(ReadLedger(l.state.path(), "cmd.poll").empty());
  EXPECT_FALSE(ReadLedger(l.state.path(), "cmd.read").empty());
  EXPECT_EQ(ReadLedger(l.state.path(), "cmd.exit").size(), 1u);
  EXPECT_EQ(l.RunTexts(), std::vector<std::string>{text});
  EXPECT_TRUE(qorsim::ReadViolations(l.state.path()).empty());
}

// The controller's exit status is the run's status; the process sees it through the exit-code map.
TEST(LocalMode, ControllerExitStatusThroughTheMap) {
  const struct {
    int status;
    int exit;
  } cases[] = {{16, 1}, {22, 4}, {23, 1}, {201, 1}, {205, 5}, {217, 17}, {218, 218}, {192, 192}, {255, 255}};
  for (const auto& c : cases) {
    Local l;
    l.sim.command("qorctl getniccfg").output("x").exitStatus(c.status);
    auto r = l.Run({"getniccfg"});
    EXPECT_EQ(r.exitCode, c.exit) << c.status << r.err;
    EXPECT_EQ(r.out, "x\n") << c.status;
    EXPECT_EQ(r.err, "") << c.status;
  }
  // An exit status that cannot be fetched is asked once and counts as 0, with nothing on stderr
  // (a controller that restarts after the command cannot answer); the -d trace says so.
  for (auto kind : {qorsim::Fault::Transport, qorsim::Fault::Busy, qorsim::Fault::Timeout}) {
    Local l;
    l.sim.command("qorctl getniccfg").output("x").exitStatus(2);
    l.sim.fault("cmd.exit", qorsim::When::From(1), kind);
    auto r = l.Run({"getniccfg"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "x\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadLedger(l.state.path(), "cmd.exit").size(), 1u);
    r = l.Run({"-d", "getniccfg"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("The exit status could not be read from the controller; it stays 0"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

// The words come back at the end of the run, but never a secret: the process list shows none after
// the blanking, up to the process's last exit hook.
TEST(LocalMode, ArgumentsAreBlankWhileTheCommandRunsAndComeBackWithoutSecrets) {
  struct Case {
    std::vector<std::string> args;
    std::string watched;
    bool secret;  // false: a plain word, written back whole
  };
  const Case cases[] = {
      {{"getniccfg", "-p", "s3cr3tw0rd"}, "s3cr3tw0rd", true},
      {{"set", "Corvane.Users.Password=s3cr3tw0rd"}, "s3cr3tw0rd", true},
      {{"sslcertupload", "-t", "3", "-ps3cr3tw0rd"}, "s3cr3tw0rd", true},
      {{"getniccfg", "-x", "plain"}, "plain", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Local l;
    std::string text = "qorctl";
    for (const auto& a : c.args) text += " " + a;
    l.sim.command(text).output("ok");
    l.extraEnv = {"QORCMDLINE_WATCH=" + c.watched};
    auto r = l.Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // NUL bytes read as '|': while the command runs every word is blank over its full length; at
    // the end the words are back with the secret's bytes still blank.
    std::string blank = "qorctl|";
    std::string restored = "qorctl|";
    for (const auto& a : c.args) {
      blank += std::string(a.size() + 1, '|');
      std::string shown = a;
      if (size_t at = shown.find(c.watched); c.secret && at != std::string::npos)
        shown.replace(at, c.watched.size(), std::string(c.watched.size(), '|'));
      restored += shown + "|";
    }
    EXPECT_EQ(qortest::ReadFile(l.state.file("cmdline.load")), blank);
    EXPECT_EQ(qortest::ReadFile(l.state.file("cmdline.exit")), restored);
    // However the samples fell, none after the blanking showed the secret.
    const std::string watch = qortest::ReadFile(l.state.file("cmdline.watch"));
    EXPECT_NE(watch.find("samples="), std::string::npos) << watch;
    if (c.secret) {
      EXPECT_NE(watch.find("leaks=0"), std::string::npos) << watch;
    }
  }
}

// Output that fills the pass-through's 65535 bytes was cut by the controller: it is printed as far as
// it came, a line on standard error says so, and the exit status stays the controller's.
TEST(LocalMode, OutputCutAtThePassThroughLimitIsToldAndKeepsItsStatus) {
  struct Case {
    size_t length;
    bool cut;
  };
  for (const Case c : {Case{70000, true}, Case{65534, true}, Case{65533, false}, Case{10, false}}) {
    SCOPED_TRACE(c.length);
    Local l;
    std::string output;
    for (size_t i = 0; i < c.length; ++i) output += static_cast<char>('a' + i % 26);
    l.sim.command("qorctl getniccfg").output(output).exitStatus(1);
    auto r = l.Run({"getniccfg"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out == output.substr(0, 65534) + "\n") << r.out.size();
    EXPECT_EQ(r.err, c.cut ? "Output truncated at 65535 bytes.\n" : "");
  }
}

TEST(LocalMode, VersionAloneNeedsNoRootAndNoLibrary) {
  Local l;
  l.library = false;
  l.uid = 65534;
  auto r = l.Run({"version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 24), "QORCTL version 10.2.0.0\n");
  EXPECT_EQ(r.err, "");
}

TEST(LocalMode, VersionInAnyCaseReachesTheTableRow) {
  Local l;
  auto r = l.Run({"VERSION"});
  EXPECT_EQ(r.exitCode, 4) << r.err;  // the row returns 2
  EXPECT_EQ(r.out.substr(0, 26), " \nQORCTL version 10.2.0.0\n");
  EXPECT_EQ(r.out.substr(r.out.size() - 22), "All Rights Reserved\n \n");
  EXPECT_TRUE(ReadLedger(l.state.path(), "cmd.exit").empty());
  r = l.Run({"-d", "version"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.out.find("\n \n"), std::string::npos);
  EXPECT_NE(r.out.find("Software Version\nQORCTL version 10.2.0.0\n"), std::string::npos);
  r = l.Run({"version", "-x"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: The specified subcommand does not take any options\n");
}

const std::string kEquals(79, '=');
const std::string kDashes(79, '-');

TEST(LocalMode, NoSubcommandPrintsTheBanners) {
  Local l;
  auto r = l.Run({});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t usage = r.out.find("QORCTL usage syntax:");
  size_t remote = r.out.find("Remote QORCTL usage syntax:");
  ASSERT_NE(usage, std::string::npos);
  ASSERT_NE(remote, std::string::npos);
  EXPECT_EQ(r.out.substr(0, 81), "\n" + kEquals + "\n");
  EXPECT_LT(usage, remote);
  EXPECT_EQ(r.out.substr(r.out.size() - 83), "\n\n" + kDashes + "\n\n");
  EXPECT_EQ(r.out.substr(remote - 83, 83), "\n\n" + kDashes + "\n\n");
  // Without the library only the remote usage stands.
  l.library = false;
  r = l.Run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.find("QORCTL usage syntax:\n\n qorctl <subcommand>"), std::string::npos);
  EXPECT_NE(r.out.find("Remote QORCTL usage syntax:"), std::string::npos);
}

const std::string kVersionBlock =
    "QORCTL version 10.2.0.0\nCopyright (c) 2008-2026 Zelkor Inc. or its subsidiaries.\nAll Rights Reserved\n";
const std::string kLocalUsage =
    "QORCTL usage syntax:\n\n qorctl <subcommand> <options>\n\nExamples:\n\n qorctl getsysinfo\n"
    " qorctl getsysinfo -d\n qorctl getniccfg\n qorctl setniccfg -d\n"
    " qorctl setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1\n qorctl getconfig -g cfgLanNetworking\n\n"
    "Display a list of available subcommands for the QOR:\n\n qorctl help\n\n"
    "Display more detailed help for a specific subcommand:\n\n qorctl help <subcommand>\n";
const std::string kNoLibraryNote =
    "\n\nIMPORTANT NOTE!\nThe QOR is unable to communicate with the BMC. This condition may\noccur because of (1) no "
    "BMC is present, (2) missing or disfunctional\nIPMI-related software components. Many QOR features depend on "
    "BMC\nconnectivity in order to work properly, and you may see failures\nas a result.\n";

// The banners byte for byte: the full one with both usages; without the library the note, then the
// short one with the remote usage alone (the same remote block as in the full one).
TEST(LocalMode, BannersByteForByte) {
  Local l;
  auto full = l.Run({});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(full.err, "");
  const std::string head = "\n" + kEquals + "\n" + kVersionBlock + kEquals + "\n\n";
  const std::string part = "\n" + kDashes + "\n\n";
  const std::string local = head + kLocalUsage + part;
  ASSERT_EQ(full.out.substr(0, local.size()), local);
  ASSERT_GT(full.out.size(), local.size() + part.size());
  const std::string remote = full.out.substr(local.size(), full.out.size() - local.size() - part.size());
  EXPECT_EQ(remote.rfind("Remote QORCTL usage syntax:\n", 0), 0u);
  EXPECT_EQ(full.out, local + remote + part);

  l.library = false;
  auto shortBanner = l.Run({});
  EXPECT_EQ(shortBanner.exitCode, 0) << shortBanner.err;
  EXPECT_EQ(shortBanner.err, "");
  EXPECT_EQ(shortBanner.out, kNoLibraryNote + head + remote + part);

  auto version = l.Run({"version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, kVersionBlock);
  EXPECT_EQ(version.err, "");
}

TEST(LocalMode, NonRootIsRefused) {
  Local l;
  l.uid = 65534;
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"getniccfg"}}) {
    auto r = l.Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "ERROR: Insufficient privilege level - You do not have\nthe required privileges to run this "
              "application locally\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(LocalMode, DebugSwitch) {
  Local l;
  auto r = l.Run({"-d"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: Invalid subcommand specified.\n");
  l.sim.command("qorctl getniccfg").output("NIC Enabled = 1");
  r = l.Run({"-d", "getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t first = r.out.find("It is recommended to review and cleanup");
  size_t output = r.out.find("\nNIC Enabled = 1\n");
  size_t second = r.out.find("It is recommended to review\tand cleanup");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(output, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, output);
  EXPECT_LT(output, second);
  EXPECT_NE(r.out.find("DEBUG: qorctl.cpp ["), std::string::npos);  // the trace goes to stdout
  EXPECT_NE(r.out.find("Qorctl ExitStatus(0)"), std::string::npos);
  EXPECT_EQ(l.RunTexts(), std::vector<std::string>{"qorctl getniccfg"});
}

TEST(LocalMode, DebugTraceShowsNoSecret) {
  // '{' stands only in the secrets; the output of a get of a secret is printed once, never traced.
  struct Case {
    std::vector<std::string> args;
    std::string output;
    long braces;         // '{' expected on stdout
    std::string masked;  // the text as the trace shows it
    std::string sent;    // the text the controller gets, when the handler builds its own
  };
  const Case cases[] = {
      {{"set", "corvane.Users.2.Password", "{s3cr3t}"}, "Object value modified successfully.", 0,
       "qorctl set corvane.Users.2.Password ********", "qorctl set corvane.Users.2.Password '{s3cr3t}'"},
      {{"diagnostics", "export", "-f", "d.zip", "-l", "//srv/share", "-u", "me", "-p", "{s3cr3t}"}, "Job started", 0,
       "qorctl diagnostics export -f d.zip -l //srv/share -u me -p ********", ""},
      {{"get", "corvane.SNMP.AgentCommunity"}, "{s3cr3t}", 1, "qorctl get corvane.SNMP.AgentCommunity", ""},
      {{"set", "Corvane.LDAP.BindPwd", "{s3cr3t}"}, "Object value modified successfully.", 0,
       "qorctl set Corvane.LDAP.BindPwd ********", "qorctl set Corvane.LDAP.BindPwd '{s3cr3t}'"},
      {{"testemail", "-i", "1", "--passwd", "{s3cr3t}"}, "Sent", 0, "qorctl testemail -i 1 --passwd ********", ""},
  };
  for (const Case& c : cases) {
    std::string text = "qorctl";
    for (const std::string& a : c.args) text += " " + a;
    if (!c.sent.empty()) text = c.sent;
    SCOPED_TRACE(text);
    Local l;
    l.sim.command(text).output(c.output);
    std::vector<std::string> args = {"-d"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = l.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\n" + c.output + "\n"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), c.braces);
    EXPECT_EQ(r.out.find("s3cr3t"), r.out.rfind("s3cr3t"));  // at most once: the printed output
    EXPECT_EQ(r.err.find_first_of("{"), std::string::npos);
    EXPECT_NE(r.out.find("payload bytes not shown"), std::string::npos);
    EXPECT_NE(r.out.find("Command text: " + c.masked + "\n"), std::string::npos);
    EXPECT_EQ(l.RunTexts(), std::vector<std::string>{text});  // the controller got the text whole
  }
}

TEST(LocalMode, InnerRemoteWordsAreDropped) {
  Local l;
  l.sim.command("qorctl getniccfg").output("x");
  auto r = l.Run({"--nocertwarn", "getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = l.Run({"--proxy", "getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(l.RunTexts(), (std::vector<std::string>{"qorctl getniccfg", "qorctl getniccfg"}));
}

TEST(LocalMode, RemoteLinesNeverReachTheLocalFrontEnd) {
  Local l;
  l.uid = 65534;  // the local front end would refuse a non-root user
  auto r = l.Run({"-r", "127.0.0.1:1", "-u", "a", "-p", "b", "getniccfg"});
  EXPECT_EQ(r.err, "ERROR: Unable to connect to QOR at specified IP address.\n");
  EXPECT_EQ(r.exitCode, 12);
  EXPECT_TRUE(l.RunTexts().empty());
}

TEST(LocalMode, PidFileOfALiveProcessRefusesTheRun) {
  Local l;
  qortest::WriteFile(l.run.file("local_qorctl.pid"), std::to_string(getpid()));
  auto r = l.Run({"getniccfg"});
  EXPECT_EQ(r.exitCode, 15);
  EXPECT_EQ(r.out, "\nOne Instance of Local QORCTL is already executing. Exiting the current session.\n\n");
  EXPECT_TRUE(l.RunTexts().empty());
  EXPECT_EQ(qortest::ReadFile(l.run.file("local_qorctl.pid")), std::to_string(getpid()));
}

TEST(LocalMode, StalePidFileIsReplaced) {
  for (const char* stale : {"999999999", "garbage", ""}) {
    Local l;
    l.sim.command("qorctl getniccfg").output("x");
    qortest::WriteFile(l.run.file("local_qorctl.pid"), stale);
    auto r = l.Run({"getniccfg"});
    EXPECT_EQ(r.exitCode, 0) << stale << r.err;
    std::string pid = qortest::ReadFile(l.run.file("local_qorctl.pid"));
    EXPECT_NE(pid, stale);
    EXPECT_GT(std::stol(pid), 0);
    EXPECT_EQ(pid.find('\n'), std::string::npos);
    EXPECT_EQ(l.RunTexts().size(), 1u);
  }
}

TEST(LocalMode, OlderGenerationsHandOffToTheOlderTools) {
  const struct {
    int generation;
    const char* tool;  // null: runs here
  } cases[] = {{0, "qorctl5"}, {7, "qorctl5"}, {8, "corvanectl"}, {10, "corvanectl"}, {11, "corvanectl"},
               {9, nullptr},  {13, nullptr},  {255, nullptr}};
  for (const auto& c : cases) {
    Local l;
    l.sim.value("generation", std::to_string(c.generation));
    l.sim.value("host", "qorctl5.exit", "5");
    l.sim.command("qorctl getniccfg -x a").output("here");
    auto r = l.Run({"getniccfg", "-x", "a"});
    auto calls = e2e::HostCalls(l.state.path());
    if (c.tool == nullptr) {
      EXPECT_EQ(r.exitCode, 0) << c.generation << r.err;
      EXPECT_EQ(r.out, "here\n");
      EXPECT_TRUE(calls.empty()) << c.generation;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.generation;
      EXPECT_EQ(calls[0], (std::vector<std::string>{c.tool, "qorctl", "getniccfg", "-x", "a"}));
      EXPECT_EQ(r.exitCode, std::string(c.tool) == "qorctl5" ? 5 : 0);  // the older tool's own status
      EXPECT_TRUE(l.RunTexts().empty());
    }
  }
}

TEST(LocalMode, UnavailableServiceAndMissingLibrary) {
  Local l;
  l.sim.value("cmdservice.unavailable", "1");
  auto r = l.Run({"getniccfg"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation\n");
  EXPECT_TRUE(l.RunTexts().empty());
  Local none;
  none.library = false;
  r = none.Run({"getniccfg"});
  EXPECT_EQ(r.exitCode, 1);  // status 16
  EXPECT_EQ(r.err, kNoLocalQor);
  EXPECT_EQ(r.out, kNoLibraryNote);
}

TEST(LocalMode, ControllerOutcomesGiveTheirMessages) {
  Local l;
  l.sim.command("qorctl getsysinfo").output("QOR960 : No entries").exitStatus(0);
  auto r = l.Run({"getsysinfo"});
  EXPECT_EQ(r.out, "QOR960 : No entries\n");
  EXPECT_EQ(r.exitCode, 1);  // 201
  l.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
  r = l.Run({"getniccfg"});
  EXPECT_EQ(r.err, "ERROR: Failed to perform the requested operation\n");
  EXPECT_EQ(r.exitCode, 255);
}

TEST(LocalMode, FailedExchangesGiveTheFixedMessages) {
  const struct {
    const char* exchange;
    qorsim::Fault::Kind kind;
    uint32_t value;
    const char* err;
    int exit;
  } cases[] = {
      {"cmd.poll", qorsim::Fault::Busy, 0, "ERROR: Unable to perform requested operation\n", 7},
      {"cmd.poll", qorsim::Fault::Transport, 0,
       "ERROR: Resource currently in use by another process. Please retry again later.\n", 3},
      {"cmd.open", qorsim::Fault::Refuse, 0xC0, "ERROR: Unable to perform requested operation\n", 192},
  };
  for (const auto& c : cases) {
    Local l;
    l.sim.command("qorctl getniccfg").output("x");
    l.sim.fault(c.exchange, qorsim::When::From(1), c.kind, c.value);
    auto r = l.Run({"getniccfg"});
    EXPECT_EQ(r.err, c.err) << c.exchange;
    EXPECT_EQ(r.out, "") << c.exchange;
    EXPECT_EQ(r.exitCode, c.exit) << c.exchange;
  }
}

// An output read that the library reports shorter than asked fails the command like a failed
// exchange: nothing of the output is printed (the built-in getsysinfo answer spans many reads).
TEST(LocalMode, ShortOutputReadFailsWithNothingPrinted) {
  Local l;
  l.sim.value("hxl.lengthreported", "1");
  l.sim.fault("cmd.read", 3, qorsim::Fault::Short, 10);
  auto r = l.Run({"getsysinfo"});
  EXPECT_EQ(r.exitCode, 3) << r.err;  // status 11
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Resource currently in use by another process. Please retry again later.\n");
  r = l.Run({"getsysinfo"});  // the fault was one read: the next run prints the whole answer
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(r.out.size(), 400u);
}

TEST(LocalMode, UpdateWithoutTimelyAnswerReportsTheJob) {
  Local l;
  l.sim.commandGlob("qorctl update *").output("done");
  l.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Busy);
  auto r = l.Run({"update", "-f", "fw.exe", "-l", "//share/fw.exe"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 51), "QOR987: Firmware update job for fw.exe is initiated");
  EXPECT_NE(r.out.find("require a manual reboot.\nTo reboot the system  manually"), std::string::npos);
  r = l.Run({"update", "-f", "fw.exe", "-l", "//share/fw.exe", "--reboot"});
  EXPECT_EQ(r.out.substr(0, 52), "QOR1172: Firmware update job for fw.exe is initiated");
  EXPECT_EQ(r.err, "");
}

TEST(LocalMode, LegacyGetFormPrintsTheValue) {
  Local l;
  l.sim.commandGlob("qorctl get Corvane.Info.Name*").output("[Key=Corvane.Info.Name]\nName=abc");
  auto r = l.Run({"get", "Corvane.Info.Name", "-z", "legacy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "abc\n");
  EXPECT_EQ(l.RunTexts(), std::vector<std::string>{"qorctl get Corvane.Info.Name "});
}

TEST(LocalMode, UnwritablePidFileStopsTheRun) {
  Local l;
  std::filesystem::create_directory(l.run.file("local_qorctl.pid"));
  qortest::WriteFile(l.run.file("local_qorctl.pid/keep"), "");
  auto r = l.Run({"getniccfg"});
  EXPECT_EQ(r.err, "ERROR: Unable to perform the requested operation\n");
  EXPECT_EQ(r.exitCode, 4);  // status 2
  EXPECT_TRUE(l.RunTexts().empty());
}

}  // namespace

// The whole class set is in the managed-system table, yet a pass-through registers none of it:
// the run's exchanges are the start-up reads and the command's own, and the shutdown (which
// unregisters every class of the set) sends nothing after the exit status.
TEST(LocalMode, ThePassThroughLeavesTheClassSetUntouched) {
  Local l;
  l.sim.command("qorctl getniccfg").output("NIC Enabled = 1").exitStatus(0);
  auto r = l.Run({"getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "NIC Enabled = 1\n");
  EXPECT_EQ(r.err, "");
  std::vector<std::string> channels;
  for (const auto& record : ReadLedger(l.state.path()))
    if (channels.empty() || channels.back() != record.channel) channels.push_back(record.channel);
  // Each step of the command service is carried by one raw command.
  const std::vector<std::string> want = {
      "hxl.HXLIPMGetBMCSlaveAddress", "hxl.HXLIPMGetSystemInfoParameter",
      "cmd.check", "hxl.HXLIPMCommand", "cmd.open", "hxl.HXLIPMCommand", "run.local", "cmd.send",
      "hxl.HXLIPMCommand", "cmd.poll", "hxl.HXLIPMCommand", "cmd.read", "hxl.HXLIPMCommand",
      "cmd.exit", "hxl.HXLIPMCommand",
  };
  EXPECT_EQ(channels, want);
  EXPECT_TRUE(qorsim::ReadViolations(l.state.path()).empty());
}
