// qorctl -r against the stand-in web server: the requests exactly as they go on the wire, and the
// front end's messages that end a run before or around the login (parse warnings, a missing TLS
// library, a refusing proxy, over-long typed credentials, the EMX default-password warning).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "simweb.h"

namespace {

using remotetest::SimWeb;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kUnableToConnect = "ERROR: Unable to connect to QOR at specified IP address.\n";

using remotetest::QorctlRunOptions;

qortest::NsRunResult Qorctl(std::vector<std::string> args, const std::string& input = "") {
  return qortest::NsRun(QorctlRunOptions(std::move(args), input));
}

std::vector<std::string> Args(const SimWeb& web, std::vector<std::string> tail) {
  std::vector<std::string> args = {"-r", "127.0.0.1:" + std::to_string(web.port())};
  args.insert(args.end(), tail.begin(), tail.end());
  return args;
}

std::string Cookie(const std::string& head) {
  size_t a = head.find("Cookie: sid=");
  if (a == std::string::npos) return "(none)";
  a += 12;
  return head.substr(a, head.find(';', a) - a);
}

TEST(RemoteWire, EveryRequestByteForByte) {
  SimWeb web;
  web.scenario().command("qorctl getniccfg -o \"a b\"").output("ok");
  auto r = Qorctl(Args(web, {"-u", "root", "-p", "pw", "--nocertwarn", "getniccfg", "-o", "a b"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + kClear + "ok\n");
  auto reqs = web.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  const std::string host = "User-Agent: dadado\r\nHost: 127.0.0.1:" + std::to_string(web.port()) + "\r\n";
  const std::string sid = Cookie(reqs[2].head);
  EXPECT_EQ(sid.rfind("5e551d00", 0), 0u) << reqs[2].head;  // the stand-in's session ids start so

  EXPECT_EQ(reqs[0].head, "GET /cgi-bin/discover HTTP/1.1\r\n" + host + "Connection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(reqs[0].body, "");

  const std::string login = std::string(
                                "<?xml version='1.0'?><LOGIN><REQ><USERNAME>root</USERNAME><PASSWORD>pw</PASSWORD>"
                                "<CMDINPUT>getniccfg</CMDINPUT></REQ></LOGIN>") +
                            '\0';
  EXPECT_EQ(reqs[1].head, "POST /cgi-bin/login HTTP/1.1\r\n" + host + "Content-Length: " +
                              std::to_string(login.size()) + "\r\nConnection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(reqs[1].body, login);

  const std::string exec = std::string(
                               "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>qorctl getniccfg -o &quot;a b&quot;"
                               "</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><CAPABILITY>0x1</CAPABILITY>"
                               "<USERPRIV>511</USERPRIV></REQ></EXEC>") +
                           '\0';
  EXPECT_EQ(reqs[2].head, "POST /cgi-bin/exec HTTP/1.1\r\n" + host + "Cookie: sid=" + sid +
                              "; path=/cgi-bin/\r\nContent-Length: " + std::to_string(exec.size()) +
                              "\r\nConnection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(reqs[2].body, exec);

  EXPECT_EQ(reqs[3].head, "GET /cgi-bin/logout HTTP/1.1\r\n" + host + "Cookie: sid=" + sid +
                              "; path=/cgi-bin/\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(reqs[3].body, "");
  // The same bytes whether the TLS session was new or resumed: each connection that carries a
  // request resumes the session of the one before (the discovery's, that of the connection the
  // run opened first, after the checked attempt).
  EXPECT_EQ(reqs[0].tls + " " + reqs[1].tls + " " + reqs[2].tls + " " + reqs[3].tls,
            "resumed resumed resumed resumed");
}

TEST(RemoteWire, OverlongHostOrPortIsReportedAndTheRunGoesOn) {
  // The host is dropped: the run goes on to a connection that cannot be made.
  auto host = Qorctl({"-r", std::string(255, 'h'), "-u", "root", "-p", "x", "getniccfg"});
  EXPECT_EQ(host.exitCode, 12);
  EXPECT_EQ(host.err, "ERROR: Invalid IP Address\n" + kUnableToConnect);
  // The port text is dropped: -P then has no valid port.
  auto port = Qorctl({"-r", "127.0.0.1", "-P", std::string(16, '4'), "-u", "root", "-p", "x", "getniccfg"});
  EXPECT_EQ(port.exitCode, 4);
  EXPECT_EQ(port.err, "ERROR: Invalid Port Number\nERROR: -P port number specified is invalid\n");
}

TEST(RemoteWire, MissingTlsLibrary) {
  SimWeb web;
  qortest::TempDir dir("nossl");
  qortest::WriteFile(dir.path() + "/empty", "");
  qortest::NsRunOptions opts = QorctlRunOptions(Args(web, {"-u", "root", "-p", "x", "getniccfg"}));
  opts.mounts = {{"/usr/lib/x86_64-linux-gnu/libssl.so.3", dir.path() + "/empty"}};
  auto r = qortest::NsRun(opts);
  EXPECT_EQ(r.exitCode, 12);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "ERROR: QOR1170: Unable to find the SSL library in the default path.\n       If a SSL library is not "
            "installed, install one and retry the \n       operation. If a SSL library is installed, create a "
            "soft-link of the \n       installed SSL library to \"libssl.so\" using the linux \"ln\" command \n"
            "       and retry the operation.\n");
  EXPECT_EQ(web.Requests().size(), 0u);
}

TEST(RemoteWire, RefusingProxyAtTheDiscovery) {
  for (uint32_t code : {403u, 407u}) {
    SimWeb web;
    web.fault("discover", qorsim::When::Always(), qorsim::Fault::Refuse, code);
    auto r = Qorctl(Args(web, {"-u", "root", "-p", "x", "--nocertwarn", "--proxy", "getniccfg"}));
    EXPECT_EQ(r.exitCode, 12) << code;
    EXPECT_EQ(r.err,
              "ERROR: A proxy error occurred.  Please make sure your proxy is configured\ncorrectly and try again.\n")
        << code;
    auto reqs = web.Requests();
    ASSERT_EQ(reqs.size(), 3u) << code;  // three attempts, then no login and no logout
    for (const auto& q : reqs) EXPECT_EQ(q.target, "/cgi-bin/discover?MODE=PROXY");
  }
}

TEST(RemoteWire, TypedCredentialsThatAreTooLong) {
  SimWeb web;
  struct Case {
    std::string input, out, err;
  } cases[] = {
      {std::string(255, 'u') + "\npw\n", kClear + "UserName: ", "ERROR: Specified username is too long\n"},
      {"admin\n" + std::string(300, 'p') + "\n", kClear + "UserName: Password: \n",
       "ERROR: Specified password is too long\n"},
  };
  for (const Case& c : cases) {
    auto r = Qorctl(Args(web, {"-i", "--nocertwarn", "getniccfg"}), c.input);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(web.Requests("login").size(), 0u);
}

TEST(RemoteWire, DefaultPasswordWarningOfAnEmxEndpoint) {
  SimWeb web;
  web.web("discover.type", "EMX").web("login.defcred", "0");
  web.scenario().command("qorctl getniccfg").output("ok");
  auto r = Qorctl(Args(web, {"-u", "root", "-p", "x", "--nocertwarn", "getniccfg"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear +
                       "Warning: Default username and password are currently in use.\nIt is strongly recommended "
                       "to change the default password immediately.\n\nTo change the password, run the following "
                       "command:\n\"qorctl config -g cfgUserAdmin -o cfgUserAdminPassword -i <index> newpassword\"."
                       "\n\nAlternatively, to avoid this warning message run the following qorctl command:\n"
                       "\"qorctl config -g cfgQorTuning -o cfgQorTuneDefCredentialWarningEnable 0\".\n\n" +
                       kClear + "ok\n");
}

TEST(RemoteWire, ExecReplyCutShortIsAFailedExec) {
  SimWeb web;
  web.scenario().command("qorctl getniccfg").output("NIC Enabled = 1\nDHCP Enabled = 0\n");
  web.fault("exec", qorsim::When::Always(), qorsim::Fault::Short, 20);
  auto r = Qorctl(Args(web, {"-u", "root", "-p", "x", "--nocertwarn", "getniccfg"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kClear + kClear);  // nothing of the partial reply is shown
  EXPECT_EQ(web.Requests("exec").size(), 1u);  // the command ran: it is not sent again
  EXPECT_EQ(web.Requests("logout").size(), 1u);
}

// A controller that lets the connection go twice before its discovery answers is reached at the
// third attempt, whether it closes the connection or resets it.
TEST(RemoteWire, ConnectionClosedOrResetBeforeTheAnswerIsTriedAgain) {
  for (const char* reset : {"0", "1"}) {
    SCOPED_TRACE(std::string("reset ") + reset);
    SimWeb web;
    web.web("discover.reset", reset);
    web.fault("discover", qorsim::When::Times(1, 2), qorsim::Fault::Transport);
    web.scenario().command("qorctl getniccfg").output("NIC Enabled = 1");
    auto r = Qorctl(Args(web, {"-u", "root", "-p", "x", "--nocertwarn", "getniccfg"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + "NIC Enabled = 1\n");
    EXPECT_EQ(web.Requests("discover").size(), 3u);
  }
}

}  // namespace
