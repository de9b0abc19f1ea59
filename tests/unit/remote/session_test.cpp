// The session's life cycle against the stand-in web server, over IPv4 and IPv6.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "web_fixture.h"

namespace {

using remotetest::Session;
using remotetest::SimWeb;

// The parameter is the loopback address as text; a colon in it is what marks IPv6 in the checks
// below.
class SessionLifeCycle : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionLifeCycle, DiscoverLoginExecLogout) {
  SimWeb web;
  ASSERT_NE(web.port(), 0);
  // The line break, angle brackets and ampersand are there to show that the reply text survives
  // its trip through the XML unchanged.
  web.scenario().command("qorctl getniccfg").output("NIC Enabled = 1\n<ok> & done").exitStatus(0);
  web.scenario().command("qorctl badcmd").output("failed").exitStatus(3);
  Session s(GetParam(), web.port());
  ASSERT_EQ(s.connectRc(), 0);
  EXPECT_STREQ(s.get()->host, GetParam());
  EXPECT_EQ(s.get()->port, static_cast<uint32_t>(web.port()));

  char fields[4][64];
  ASSERT_EQ(xmlHttpDiscover(s.get(), fields), 0);
  EXPECT_STREQ(fields[0], "Corvane9");
  EXPECT_STREQ(fields[1], "4.40.00.00");
  EXPECT_STREQ(fields[2], "HTTPS");
  EXPECT_STREQ(fields[3], "2.0");

  ASSERT_EQ(xmlHttpLogin(s.get(), "root", "pa<ss", "getniccfg"), 0);
  EXPECT_EQ(strlen(s.get()->sid), 16u);
  EXPECT_EQ(s.get()->privilege, 0x1ffu);

  char reply[4096];
  // Starts at 99 so that the expected 0 proves the call wrote it.
  uint32_t status = 99;
  ASSERT_EQ(xmlHttpSendCommand(s.get(), "qorctl getniccfg", reply, sizeof reply, &status), 0);
  EXPECT_STREQ(reply, "NIC Enabled = 1\n<ok> & done");
  EXPECT_EQ(status, 0u);
  // A command that fails on the controller is still a successful exchange: the call returns 0 and
  // the exit code 3 comes back through status.
  EXPECT_EQ(xmlHttpSendCommand(s.get(), "qorctl badcmd", reply, sizeof reply, &status), 0);
  EXPECT_STREQ(reply, "failed");
  EXPECT_EQ(status, 3u);

  ASSERT_EQ(xmlHttpSendCommandForLargeBuffer(s.get(), "qorctl getniccfg", reply, sizeof reply, &status), 0);
  EXPECT_STREQ(reply, "NIC Enabled = 1\n<ok> & done");  // the large form's text comes as it stands
  qortest::WriteFile(web.dir() + "/key.pem", "key bytes");
  ASSERT_EQ(xmlHttpPutFile(s.get(), (web.dir() + "/key.pem").c_str(), "QORSSLPVTKEY1"), 0);
  std::string received;
  ASSERT_TRUE(qorsim::ReceivedFile(web.scenario().state(), "QORSSLPVTKEY1", &received));
  EXPECT_EQ(received, "key bytes");

  // Copied because logout clears the session's own id, and the Cookie check further down still
  // needs it.
  std::string sid = s.get()->sid;
  ASSERT_EQ(xmlHttpLogout(s.get()), 0);
  EXPECT_STREQ(s.get()->sid, "");
  EXPECT_EQ(xmlHttpLogout(s.get()), 11);  // nothing sent without a session id
  EXPECT_EQ(xmlHttpDisconnect(s.get()), 0);
  EXPECT_EQ(s.get()->socket, nullptr);

  auto reqs = web.Requests();
  // Discover, login, three execs, putfile and logout. The second logout and the disconnect add no
  // request.
  ASSERT_EQ(reqs.size(), 7u);
  // An IPv6 address stands in brackets so that its colons can't be confused with the one before
  // the port, as in [::1]:443.
  const std::string hostHeader = std::string("Host: ") +
                                 (strchr(GetParam(), ':') ? "[" + std::string(GetParam()) + "]" : GetParam()) + ":" +
                                 std::to_string(web.port()) + "\r\n";
  for (const auto& r : reqs) {
    EXPECT_NE(r.head.find("\r\nUser-Agent: dadado\r\n" + hostHeader), std::string::npos) << r.head;
  }
  EXPECT_EQ(reqs[0].head.substr(0, 33), "GET /cgi-bin/discover HTTP/1.1\r\nU");
  EXPECT_EQ(reqs[1].method, "POST");
  // The < of the password is escaped as &lt;, and the body ends with a null byte that is sent as
  // part of it.
  EXPECT_EQ(reqs[1].body, std::string("<?xml version='1.0'?><LOGIN><REQ><USERNAME>root</USERNAME><PASSWORD>pa&lt;ss"
                                      "</PASSWORD><CMDINPUT>getniccfg</CMDINPUT></REQ></LOGIN>") +
                              '\0');
  EXPECT_EQ(reqs[1].head.find("Cookie:"), std::string::npos);
  // The output limit is the reply buffer less one byte for the terminator, 4096 - 1 = 0x0fff, and
  // the privilege is the 0x1ff from login written in decimal, 511.
  EXPECT_EQ(reqs[2].body, std::string("<?xml version='1.0'?><EXEC><REQ><CMDINPUT>qorctl getniccfg</CMDINPUT>"
                                      "<MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><CAPABILITY>0x1</CAPABILITY>"
                                      "<USERPRIV>511</USERPRIV></REQ></EXEC>") +
                              '\0');
  // Content-Length is checked against the recorded body, so it has to include the closing null
  // byte.
  EXPECT_NE(reqs[2].head.find("\r\nCookie: sid=" + sid + "; path=/cgi-bin/\r\nContent-Length: " +
                              std::to_string(reqs[2].body.size()) + "\r\nConnection: Keep-Alive\r\n\r\n"),
            std::string::npos)
      << reqs[2].head;
  EXPECT_NE(reqs[6].head.find("GET /cgi-bin/logout HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(reqs[6].head.find("\r\nConnection: close\r\n\r\n"), std::string::npos);
  // Connection choice: a new connection at discover, login (method), the first exec (path), the
  // putfile (path) and logout (method); the later execs reuse the first exec's connection.
  EXPECT_NE(reqs[1].conn, reqs[0].conn);
  EXPECT_NE(reqs[2].conn, reqs[1].conn);
  EXPECT_EQ(reqs[3].conn, reqs[2].conn);
  EXPECT_EQ(reqs[4].conn, reqs[2].conn);
  EXPECT_NE(reqs[5].conn, reqs[4].conn);
  EXPECT_NE(reqs[6].conn, reqs[5].conn);
  for (const auto& family : web.Connections()) EXPECT_EQ(family, strchr(GetParam(), ':') ? "ipv6" : "ipv4");
}

INSTANTIATE_TEST_SUITE_P(Loopback, SessionLifeCycle, ::testing::Values("127.0.0.1", "::1"));

// Sends five commands over the same path, so any change of connection must come from the
// Keep-Alive allowance or from the command itself, not from the path.
TEST(SessionConnections, KeepAliveAllowanceAndParseStatusForceNewConnections) {
  SimWeb web;
  // Makes the second exec reply carry a low allowance; set before the session starts so that it is
  // in place when that reply is due.
  web.web("exec.keepalive.2", "max5");
  Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  char reply[256];
  uint32_t status;
  for (const char* cmd : {"qorctl getsysinfo", "qorctl getsysinfo", "qorctl getsysinfo", "qorctl getcmdparsestatus",
                          "qorctl getsysinfo"})
    EXPECT_EQ(xmlHttpSendCommand(s.get(), cmd, reply, sizeof reply, &status), 0);
  auto execs = web.Requests("exec");
  ASSERT_EQ(execs.size(), 5u);
  EXPECT_EQ(execs[1].conn, execs[0].conn);  // same path: kept
  EXPECT_NE(execs[2].conn, execs[1].conn);  // the second reply said max=5
  EXPECT_NE(execs[3].conn, execs[2].conn);  // a getcmdparsestatus body always goes on a new one
  EXPECT_EQ(execs[4].conn, execs[3].conn);
}

TEST(SessionConnections, ProxyModeAppendsTheQueryToEveryEndpoint) {
  SimWeb web;
  // A process-wide flag, so it has to be cleared again before later tests run. The checks up to
  // that point are EXPECTs because a failing ASSERT would return early and leave it set.
  gProxyFlag = 1;
  {
    Session s("127.0.0.1", web.port());
    EXPECT_EQ(s.DiscoverAndLogin(), 0);
    char reply[256];
    uint32_t status;
    EXPECT_EQ(xmlHttpSendCommand(s.get(), "qorctl getsysinfo", reply, sizeof reply, &status), 0);
    EXPECT_EQ(xmlHttpLogout(s.get()), 0);
  }
  gProxyFlag = 0;
  std::vector<std::string> targets;
  for (const auto& r : web.Requests()) targets.push_back(r.target);
  // The comparison covers the whole list, so it also shows that ending the session after a logout
  // sends no further request.
  EXPECT_EQ(targets, (std::vector<std::string>{"/cgi-bin/discover?MODE=PROXY", "/cgi-bin/login?MODE=PROXY",
                                               "/cgi-bin/exec?MODE=PROXY", "/cgi-bin/logout?MODE=PROXY"}));
}

// The codes for a null session differ by call: 2 from connect and disconnect, 1 from logout,
// discover and uninit.
TEST(SessionArguments, NullsAndMissingConnections) {
  EXPECT_EQ(xmlHttpConnect(nullptr, "127.0.0.1", 443, 1000), 2);
  EXPECT_EQ(xmlHttpDisconnect(nullptr), 2);
  EXPECT_EQ(xmlHttpLogout(nullptr), 1);
  EXPECT_EQ(xmlHttpDiscover(nullptr, nullptr), 1);
  EXPECT_EQ(xmlHttpUninit(nullptr), 1);
  XmlHttpSession* s = xmlHttpInit();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(xmlHttpConnect(s, nullptr, 443, 1000), 2);
  // With valid arguments the missing socket is reported as 5. The next two calls have no socket
  // either but return 1 and 2, so the arguments are judged before the connection.
  EXPECT_EQ(xmlHttpLogin(s, "u", "p", "getsysinfo"), 5);  // no socket
  EXPECT_EQ(xmlHttpLogin(s, "u", "p", ""), 1);
  EXPECT_EQ(xmlHttpLogin(s, nullptr, "p", "x"), 2);
  // The same 11 that a second logout returns; it comes from the missing session id, not from the
  // file.
  EXPECT_EQ(xmlHttpPutFile(s, "/dev/null", "QORSSLCERT1"), 11);  // not logged in
  // Returns 1 for a real session as well as for null, so the result does not tell the two apart.
  EXPECT_EQ(xmlHttpUninit(s), 1);
}

}  // namespace
