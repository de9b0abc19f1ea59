// Login: reply parsing, default-password warnings, META redirects, the fixed credential-less form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../local/capture_stdio.h"
#include "web_fixture.h"

namespace {

using remotetest::Session;
using remotetest::SimWeb;

// The shape owns its strings, unlike the table of the HTTP tests, because some values are built on
// the spot.
struct LoginCase {
  std::vector<std::pair<std::string, std::string>> shape;
  int expectRc;
  uint32_t expectPrivilege;  // checked when not 0
};

// A missing result code or session id gives 7, while an empty id gives 24. Ids of up to 255
// characters are kept and 256 is refused. Without a privilege in the reply the session gets 8.
// Codes with no rule of their own are returned as they are.
TEST(Login, ReplyTable) {
  const LoginCase cases[] = {
      {{{"login.rc", "0x22"}}, 21, 0},
      {{{"login.rc", "0x140003"}}, 17, 0},
      {{{"login.rc", "0x140004"}}, 15, 0},
      {{{"login.rc", "0x0140004"}}, 0x140004, 0},  // text rules compare the text
      {{{"login.rc", "0x140005"}}, 16, 0},
      {{{"login.rc", "0x14000C"}}, 8, 0},  // value rules compare the value
      {{{"login.rc", "0x140010"}}, 25, 0},
      {{{"login.rc", "0x7"}}, 7, 0},
      {{{"login.rc", "none"}}, 7, 0},
      {{{"login.priv", "none"}}, 0, 8},
      {{{"login.priv", "0x4"}}, 0, 4},
      {{{"login.sid", "none"}}, 7, 0},
      {{{"login.sid", ""}}, 24, 0},
      {{{"login.sid", std::string(255, 's')}}, 0, 0},
      {{{"login.sid", std::string(256, 's')}}, 7, 0},
      {{{"login.state", "0x1"}}, 0, 0},
      {{{"login.state", "0"}}, 0, 0},
      {{{"login.body", "<html>no document</html>"}}, 7, 0},
  };
  for (const LoginCase& c : cases) {
    // Uses the first shape entry as the label, so each row needs at least one.
    SCOPED_TRACE(c.shape[0].first + " = " + c.shape[0].second);
    SimWeb web;
    for (const auto& [k, v] : c.shape) web.web(k, v);
    Session s("127.0.0.1", web.port());
    EXPECT_EQ(s.DiscoverAndLogin(), c.expectRc);
    if (c.expectPrivilege != 0) {
      EXPECT_EQ(s.get()->privilege, c.expectPrivilege);
    }
    // None of these states may start the login-state poll. It takes a state of 0x140008, as in the
    // polling test below.
    EXPECT_EQ(web.Requests("ssn_stat").size(), 0u);
  }
}

// A DEFCRED of 0 prints the warning on standard output and the login still succeeds. A 2 turns it
// into failure 7 with an error, and a 1 is silent. One endpoint type ignores the value altogether.
TEST(Login, DefaultPasswordWarnings) {
  const std::string emx =
      "Warning: Default username and password are currently in use.\nIt is strongly recommended to change the "
      "default password immediately.\n\nTo change the password, run the following command:\n\"qorctl config -g "
      "cfgUserAdmin -o cfgUserAdminPassword -i <index> newpassword\".\n\nAlternatively, to avoid this warning "
      "message run the following qorctl command:\n\"qorctl config -g cfgQorTuning -o "
      "cfgQorTuneDefCredentialWarningEnable 0\".\n\n";
  const std::string corvane =
      "\nSEC0701: Warning: Default username and password are currently in use.\nIt is strongly recommended to "
      "change the default password immediately.\n\nTo change the password, run the following qorctl "
      "command:\n\"qorctl set Corvane.Users.<index>.Password <Password>\".\n\nAlternatively, to avoid this "
      "warning message run the following qorctl command:\n\"qorctl set Corvane.Tuning.DefaultCredentialWarning "
      "Disabled\".\n\n";
  struct Case {
    const char* endpoint;
    const char* defcred;
    int rc;
    std::string out, err;
  };
  const Case cases[] = {
      {"EMX", "0", 0, emx, ""},
      {"Corvane9", "0", 0, corvane, ""},
      {"Corvane9", "2", 7, "", "ERROR: Unable to perform requested operation.\n"},
      {"EMX", "2", 7, "", "ERROR: Unable to perform requested operation.\n"},
      {"Corvane9", "1", 0, "", ""},
      {"QVM", "0", 0, "", ""},
      {"QVM", "2", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.endpoint) + " DEFCRED " + c.defcred);
    SimWeb web;
    web.web("discover.type", c.endpoint).web("login.defcred", c.defcred);
    Session s("127.0.0.1", web.port());
    // Started after the session has connected, so that anything printed while connecting stays out
    // of the comparison.
    qortest::CaptureStdio cap;
    int rc = s.DiscoverAndLogin();
    std::string out = cap.Out(), err = cap.Err();
    // Output is restored before the checks, otherwise their failure messages would go into the
    // capture.
    cap.Restore();
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

// The first login is answered by a page that names another host. The client must reconnect there,
// repeat the same document and take its session id from the second answer.
TEST(Login, MetaRefreshPageMovesTheSessionToTheNamedHost) {
  SimWeb web;
  web.web("login.meta.1", "localhost");
  Session s("127.0.0.1", web.port());
  EXPECT_EQ(s.DiscoverAndLogin(), 0);
  EXPECT_STREQ(s.get()->host, "localhost");
  EXPECT_EQ(s.get()->port, static_cast<uint32_t>(web.port()));
  auto logins = web.Requests("login");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].body, logins[0].body);
  EXPECT_NE(logins[1].head.find("Host: localhost:"), std::string::npos);
  EXPECT_NE(s.get()->sid[0], '\0');
}

// The refresh URL has a host but no port. The login ends with 1, not with the 7 that the reply
// table expects for a page holding neither a document nor a refresh.
TEST(Login, MetaRefreshWithoutUsableUrlFails) {
  SimWeb web;
  web.web("login.body", "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=https://nohostport/\">");
  Session s("127.0.0.1", web.port());
  EXPECT_EQ(s.DiscoverAndLogin(), 1);
}

TEST(Login, DocumentThatDoesNotFitIsNotSent) {
  SimWeb web;
  Session s("127.0.0.1", web.port());
  // Each quote becomes a six-character entity, so the length that counts is the one after
  // escaping: 300 quotes take more room than the 800 plain letters accepted below.
  std::string user(300, '"');  // 1800 characters once escaped
  EXPECT_EQ(s.DiscoverAndLogin(user.c_str(), "pw", "getniccfg"), 1);
  EXPECT_EQ(s.DiscoverAndLogin("root", "pw", std::string(8192, 'h').c_str()), 1);
  EXPECT_EQ(web.Requests("login").size(), 0u);
  std::string fits(800, 'u');
  // Runs on the same session, which shows that a refused document leaves it usable.
  EXPECT_EQ(s.DiscoverAndLogin(fits.c_str(), "pw", "getniccfg"), 0);
}

// With the flag set, the login needs no name, password or hint and all three may be null.
TEST(Login, CredentialLessQueryUsesTheFixedDocuments) {
  SimWeb web;
  web.scenario().command("getsysinfo_nup").output("unit tag ok");
  gGetUnittag = 1;
  Session s("127.0.0.1", web.port());
  int login = s.DiscoverAndLogin(nullptr, nullptr, nullptr);
  char reply[256];
  uint32_t status = 9;
  // The command text given here does not reach the server: the fixed exec document names
  // "getsysinfo_nup", the command scripted above.
  int exec = xmlHttpSendCommand(s.get(), "qorctl getsysinfo -d", reply, sizeof reply, &status);
  // Reset before the checks, because a failing ASSERT returns at once and would leave the flag
  // set.
  gGetUnittag = 0;
  EXPECT_EQ(login, 0);
  EXPECT_EQ(exec, 0);
  EXPECT_STREQ(reply, "unit tag ok");
  auto logins = web.Requests("login");
  ASSERT_EQ(logins.size(), 1u);
  // The NUL is added by hand, as it belongs to the body that is sent.
  EXPECT_EQ(logins[0].body, std::string("<?xml version='1.0'?><LOGIN><REQ><USERNAME>getsysinfo</USERNAME><PASSWORD>"
                                        "plumtreeox</PASSWORD><CMDINPUT>getsysinfo -d</CMDINPUT></REQ></LOGIN>") +
                                '\0');
  auto execs = web.Requests("exec");
  ASSERT_EQ(execs.size(), 1u);
  // The output limit is part of the fixed text and does not follow the 256 bytes of the reply
  // buffer.
  EXPECT_EQ(execs[0].body, std::string("<?xml version='1.0'?><EXEC><REQ><CMDINPUT>getsysinfo_nup</CMDINPUT>"
                                       "<MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><CAPABILITY>0x1</CAPABILITY>"
                                       "<USERPRIV>511</USERPRIV></REQ></EXEC>") +
                               '\0');
}

// The login-state poll waits 15 s, then 10 s between polls: run on the virtual clock in a child.
TEST(Login, StatePollingOnTheVirtualClock) {
  struct Case {
    const char* states;  // ssn_stat replies, in order
    int rc;
    size_t polls;  // one dot per poll; 15 s before the first, 10 s before each later one
  };
  // 0x140008 means ask again, while 0x0 and 0x1 end the wait with success. Another code or a
  // missing state ends it with 211 at once.
  const Case cases[] = {
      {"0x140008,0x0", 0, 2},
      {"0x1", 0, 1},
      {"0x140008,0x5", 211, 2},
      {"none", 211, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states);
    SimWeb web;
    // The login reply itself must carry this state, or the client would never begin to poll.
    web.web("login.state", "0x140008");
    std::string states = c.states;
    // Spreads the list over numbered replies: "0x140008,0x0" sets reply 1 to 0x140008 and reply 2
    // to 0x0. Without a comma the rest is taken whole and the loop ends.
    for (int n = 1; !states.empty(); ++n) {
      size_t comma = states.find(',');
      web.web("ssn_stat.state." + std::to_string(n), states.substr(0, comma));
      states = comma == std::string::npos ? "" : states.substr(comma + 1);
    }
    qortest::NsRunOptions opts;
    opts.program = qortest::BuildPath("bin/qor_remote_driver");
    opts.args = {"session", "127.0.0.1", std::to_string(web.port())};
    qortest::AddClockEnv(opts.env);
    opts.newNamespace = false;
    opts.timeoutMs = 60000;
    qortest::NsRunResult r = qortest::NsRun(opts);
    // No row expects -1, so a line that cannot be read fails the comparison.
    int rc = -1;
    unsigned elapsed = 0;
    size_t at = r.out.find("\nlogin=");
    ASSERT_NE(at, std::string::npos) << r.out << r.err;
    sscanf(r.out.c_str() + at, "\nlogin=%d elapsed=%u", &rc, &elapsed);
    EXPECT_EQ(rc, c.rc);
    // Virtual waits; the real time of the exchanges adds a little.
    unsigned waited = 15000 + 10000 * static_cast<unsigned>(c.polls - 1);
    // Two polls must take at least 15000 + 10000 = 25000 ms. The upper bound leaves 5 s, less than
    // one more poll interval, so an extra wait would be caught.
    EXPECT_GE(elapsed, waited);
    EXPECT_LT(elapsed, waited + 5000);
    // The line end in front of the dots is compared too, so one dot too many fails as surely as
    // one too few.
    EXPECT_EQ(r.out.substr(at - c.polls - 1, c.polls + 1), "\n" + std::string(c.polls, '.')) << r.out;
    auto polls = web.Requests("ssn_stat");
    ASSERT_EQ(polls.size(), c.polls);
    EXPECT_EQ(polls[0].target, "/cgi-bin/ssn_stat");
    EXPECT_NE(polls[0].head.find("\r\nCookie: sid="), std::string::npos);
  }
}

}  // namespace
