// Remote mode end to end: the qorctl binary against the stand-in web server, for what the session
// layer shows the user (controller output, warnings, the 503 line, login-state dots, a login state
// that never changes, a stalled controller that does not hang the tool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../unit/remote/simweb.h"
#include "nsrun.h"

namespace {

using remotetest::SimWeb;

qortest::NsRunResult Qorctl(const std::vector<std::string>& args, bool virtualClock = false) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorctl");
  opts.args = args;
  opts.env = {"PATH=/usr/bin:/bin", "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (virtualClock) opts.env.push_back("LD_PRELOAD=" + qortest::BuildPath("lib/libqorvclock.so"));
  opts.newNamespace = false;
  opts.timeoutMs = 60000;
  return qortest::NsRun(opts);
}

std::vector<std::string> Line(const SimWeb& web, const std::string& host, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"-r", host + ":" + std::to_string(web.port()), "-u", "root", "-p", "plrn58e3",
                                   "--nocertwarn"};
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

std::vector<std::string> Endpoints(const SimWeb& web) {
  std::vector<std::string> out;
  for (const auto& r : web.Requests()) out.push_back(r.endpoint);
  return out;
}

TEST(RemoteSession, CommandOutputOverIpv4AndIpv6) {
  for (const char* host : {"127.0.0.1", "[::1]"}) {
    SCOPED_TRACE(host);
    SimWeb web;
    web.scenario().command("qorctl getniccfg").output("NIC Enabled = 1").exitStatus(0);
    auto r = Qorctl(Line(web, host, {"getniccfg"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("NIC Enabled = 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(Endpoints(web), (std::vector<std::string>{"discover", "login", "exec", "logout"}));
    for (const auto& req : web.Requests()) EXPECT_EQ(req.head.find("plrn58e3"), std::string::npos);
  }
}

TEST(RemoteSession, DefaultPasswordWarningAndRefusal) {
  SimWeb web;
  web.web("login.defcred", "0");
  auto r = Qorctl(Line(web, "127.0.0.1", {"getsysinfo"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nSEC0701: Warning: Default username and password are currently in use.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"qorctl set Corvane.Tuning.DefaultCredentialWarning Disabled\".\n"), std::string::npos);

  SimWeb refusing;
  refusing.web("login.defcred", "2");
  r = Qorctl(Line(refusing, "127.0.0.1", {"getsysinfo"}));
  EXPECT_NE(r.err.find("ERROR: Unable to perform requested operation.\n"), std::string::npos) << r.err;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(refusing.Requests("exec").size(), 0u);
}

TEST(RemoteSession, ServiceUnavailableLine) {
  SimWeb web;
  web.fault("exec", qorsim::When::Always(), qorsim::Fault::Busy);
  auto r = Qorctl(Line(web, "127.0.0.1", {"getsysinfo"}));
  EXPECT_NE(r.out.find("\rERROR: HTTP Service unavailable for the specified QOR.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(web.Requests("exec").size(), 3u);
  EXPECT_EQ(web.Requests("logout").size(), 1u);
}

TEST(RemoteSession, LoginStateDotsOnTheVirtualClock) {
  SimWeb web;
  web.web("login.state", "0x140008").web("ssn_stat.state.1", "0x140008").web("ssn_stat.state.2", "0x0");
  auto r = Qorctl(Line(web, "127.0.0.1", {"getsysinfo"}), true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string clear = "\r" + std::string(77, ' ') + "\r";  // the front end wipes the line around it
  EXPECT_NE(r.out.find(clear + ".." + clear), std::string::npos) << r.out;
  EXPECT_EQ(web.Requests("ssn_stat").size(), 2u);
}

// A controller that keeps saying "still validating" is polled for the OS layer's hour of waiting
// (15 s, then 10 s a poll: 360 polls), then the login failed; the session it opened is logged out.
TEST(RemoteSession, LoginStateThatNeverChangesIsGivenUpAfterAnHour) {
  SimWeb web;
  web.web("login.state", "0x140008").web("ssn_stat.state", "0x140008");
  auto r = Qorctl(Line(web, "127.0.0.1", {"getsysinfo"}), true);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 12);  // 112
  EXPECT_EQ(r.err, "ERROR: Unable to login to QOR using the specified address.\n");
  EXPECT_EQ(web.Requests("ssn_stat").size(), 360u);
  EXPECT_EQ(web.Requests("exec").size(), 0u);
  EXPECT_EQ(web.Requests("logout").size(), 1u);
}

TEST(RemoteSession, StalledControllerDoesNotHangTheTool) {
  SimWeb web;
  web.fault("exec", qorsim::When::Always(), qorsim::Fault::Timeout, 120000);  // stops by itself
  auto r = Qorctl(Line(web, "127.0.0.1", {"getsysinfo"}));
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
}

}  // namespace
