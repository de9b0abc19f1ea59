// qorctl -r against the stand-in web server: options, host and port forms, the certificate dialogue,
// credentials, login results, the command line, the generic exec, output in pieces and the pager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"
#include "web_fixture.h"

namespace {

const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kAlert = "Security Alert: Certificate is invalid - self-signed certificate\n";
const std::string kContinuing =
    "Continuing execution. Use -S option for qorctl to stop execution on certificate-related errors.\n";
const std::string kUnableToConnect = "ERROR: Unable to connect to QOR at specified IP address.\n";

using remotetest::Exchange;
using remotetest::Web;

qortest::NsRunResult Qorctl(std::vector<std::string> args, const std::string& input = "") {
  return qortest::NsRun(remotetest::QorctlRunOptions(std::move(args), input));
}
using remotetest::QorctlOnTerminal;

std::vector<std::string> Login(const Web& web, std::string* password = nullptr) {
  auto logins = web.Exchanges("login");
  if (logins.empty()) return {};
  if (password != nullptr) *password = Web::Between(logins[0].body, "PASSWORD");
  return {Web::Between(logins[0].body, "USERNAME"), Web::Between(logins[0].body, "CMDINPUT")};
}

TEST(RemoteFrontEnd, GetsysinfoPrintsTheControllersOutputAndLogsOut) {
  Web web;
  web.scenario().command("qorctl getsysinfo").output("System Model = R9\n");
  auto r = Qorctl({"-r", web.v4(), "-u", "root", "-p", "s3cret", "getsysinfo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kAlert + kContinuing + kClear + kClear + "System Model = R9\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login", "exec", "logout"}));
  std::string password;
  EXPECT_EQ(Login(web, &password), (std::vector<std::string>{"root", "getsysinfo"}));
  EXPECT_EQ(password, "s3cret");
  auto exec = web.Exchanges("exec");
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_EQ(Web::Between(exec[0].body, "CMDINPUT"), "qorctl getsysinfo");
  EXPECT_EQ(Web::Between(exec[0].body, "CAPABILITY"), "0x1");
}

TEST(RemoteFrontEnd, ControllerStatusBecomesTheExitCode) {
  struct Case {
    const char* cmdrc;
    int exitCode;
  } cases[] = {{"0x5", 17}, {"0x2", 4}, {"0x6209", 9}, {"0xc9", 1}, {"0xd1", 9}, {"0xd9", 17}, {"0x3", 7}};
  for (const Case& c : cases) {
    Web web;
    web.shape("exec.cmdrc", c.cmdrc);
    web.scenario().command("qorctl getniccfg").output("refused here");
    auto r = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "getniccfg"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.cmdrc;
    EXPECT_EQ(r.out, kClear + kClear + "refused here\n") << c.cmdrc;
    EXPECT_EQ(web.Endpoints().back(), "logout") << c.cmdrc;
  }
}

TEST(RemoteFrontEnd, CapabilityBitFetchesTheOutputInPieces) {
  Web web;
  web.shape("exec.cap.1", "0x1");
  web.scenario().command("qorctl getsensorinfo").output("");
  web.scenario().command("qorctl getfile 0").output("record 1\n");
  web.scenario().command("qorctl getfile 1").output("record 2\n");
  web.scenario().command("qorctl getfile 2").output("Complete");
  web.scenario().command("qorctl getfile remove").output("");
  auto r = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "getsensorinfo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + kClear + "record 1\nrecord 2\n");
  EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl getsensorinfo", "qorctl getfile 0", "qorctl getfile 1",
                                                      "qorctl getfile 2", "qorctl getfile remove"}));
  EXPECT_EQ(web.Endpoints().back(), "logout");
}

TEST(RemoteFrontEnd, UsageVersionAndTheLocalPath) {
  auto usage = Qorctl({"-r", "127.0.0.1"});
  EXPECT_EQ(usage.exitCode, 0);
  const std::string equals(79, '='), dashes(79, '-');
  EXPECT_EQ(usage.out.rfind("\n" + equals + "\nQORCTL version ", 0), 0u) << usage.out;
  EXPECT_NE(usage.out.find(equals + "\n\nRemote QORCTL usage syntax:\n\n"), std::string::npos);
  EXPECT_NE(usage.out.find("help <subcommand>\n\n" + dashes + "\n\n"), std::string::npos);

  auto version = Qorctl({"-r", "127.0.0.1", "version", "ignored"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("\nQORCTL version ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.find("usage"), std::string::npos);

  // "Version" is not the front end's word: it goes to the controller.
  Web web;
  web.scenario().command("qorctl Version").output("controller version");
  auto other = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "Version"});
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_EQ(other.out, kClear + kClear + "controller version\n");

  // A bad option ends the run before anything else.
  auto bad = Qorctl({"-r", web.v4(), "-t", "3", "getsysinfo"});
  EXPECT_EQ(bad.exitCode, 4);
  EXPECT_EQ(bad.err, "ERROR: Invalid option -t specified\n");
}

TEST(RemoteFrontEnd, HostAndPortForms) {
  Web web;
  struct Case {
    std::vector<std::string> hostArgs;
    int exitCode;
    std::string err;
    bool reached;  // the stand-in saw the run
  } cases[] = {
      {{"-r", "[::1]:" + web.port()}, 0, "", true},
      {{"-r", "[::1]", "-P", web.port()}, 0, "", true},
      {{"-r", "::1", "-P", web.port()}, 0, "", true},
      {{"-r", "127.0.0.1:99", "-P", web.port()}, 12, kUnableToConnect, false},
      {{"-r", "[::1]"}, 12, kUnableToConnect, false},
      {{"-r", "::1"}, 12, kUnableToConnect, false},
      {{"-r", "127.0.0.1:"}, 4, "ERROR: -r port number specified is invalid\n", false},
      {{"-r", "127.0.0.1:0"}, 4, "ERROR: -r port number specified is invalid\n", false},
      {{"-r", "[::1]:0"}, 4, "ERROR: -r port number specified is invalid\n", false},
      {{"-r", "[::1"}, 4, "ERROR: Invalid IP address specified\n", false},
      {{"-r", "127.0.0.1", "-P", "0"}, 4, "ERROR: -P port number specified is invalid\n", false},
      {{"-r", "127.0.0.1", "-P", "https"}, 4, "ERROR: -P port number specified is invalid\n", false},
  };
  for (const Case& c : cases) {
    size_t before = web.Exchanges().size();
    std::vector<std::string> args = c.hostArgs;
    for (const char* a : {"-u", "root", "-p", "x", "--nocertwarn", "getniccfg"}) args.push_back(a);
    auto r = Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.hostArgs[1];
    EXPECT_EQ(r.err, c.err) << c.hostArgs[1];
    EXPECT_EQ(web.Exchanges().size() > before, c.reached) << c.hostArgs[1];
  }
}

TEST(RemoteFrontEnd, CertificateDialogue) {
  Web web;
  web.scenario().command("qorctl getniccfg").output("ok");
  struct Case {
    std::vector<std::string> options;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{}, 0, kAlert + kContinuing + kClear + kClear + "ok\n", ""},
      {{"--nocertwarn"}, 0, kClear + kClear + "ok\n", ""},
      {{"-S"}, 12, kAlert + "Qorctl not continuing execution of the command.\n", kUnableToConnect},
      {{"-S", "--NOCERTWARN"}, 12, "Qorctl not continuing execution of the command.\n", kUnableToConnect},
  };
  for (const Case& c : cases) {
    size_t logins = web.Exchanges("login").size();
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("getniccfg");
    auto r = Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(web.Exchanges("login").size() - logins, c.exitCode == 0 ? 1u : 0u);
  }
}

TEST(RemoteFrontEnd, Credentials) {
  {  // none given: only the fixed query runs, with the fixed documents
    Web web;
    web.scenario().command("getsysinfo_nup").output("Unit Tag = SIM0001");
    auto r = Qorctl({"-r", web.v4(), "--nocertwarn", "getsysinfo", "-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + "Unit Tag = SIM0001\n");
    std::string password;
    EXPECT_EQ(Login(web, &password), (std::vector<std::string>{"getsysinfo", "getsysinfo -d"}));
    EXPECT_EQ(password, "plumtreeox");
    EXPECT_EQ(web.Commands(), std::vector<std::string>{"getsysinfo_nup"});
  }
  {
    Web web;
    auto r = Qorctl({"-r", web.v4(), "--nocertwarn", "getsysinfo"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, kClear + "-r requires -u and -p or -i to be specified\n");
    auto q = Qorctl({"-r", web.v4(), "-u", "root", "--nocertwarn", "getsysinfo", "-dx"});
    EXPECT_EQ(q.exitCode, 4);
    EXPECT_EQ(q.err.rfind("ERROR: QOR917 : The syntax of the specified command is not correct.", 0), 0u);
    auto both = Qorctl({"-r", web.v4(), "-i", "-u", "root", "--nocertwarn", "getsysinfo"});
    EXPECT_EQ(both.exitCode, 4);
    EXPECT_EQ(both.err, "ERROR: -i may not be specified with -u or -p\n");
    EXPECT_EQ(web.Exchanges("login").size(), 0u);
    EXPECT_EQ(web.Exchanges("discover").size(), 3u);  // every one of them connected and discovered first
  }
  {  // -i reads piped input; a backspace takes back a character
    Web web;
    web.scenario().command("qorctl getniccfg").output("ok");
    auto r = Qorctl({"-r", web.v4(), "-i", "--nocertwarn", "getniccfg"}, "admin@corp\npasx\bs\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + "UserName: Password: \nUser authentication in progress.  Please wait..." + kClear + "ok\n");
    std::string password;
    EXPECT_EQ(Login(web, &password), (std::vector<std::string>{"admin@corp", "getniccfg"}));
    EXPECT_EQ(password, "pass");
  }
}

TEST(RemoteFrontEnd, LoginResults) {
  struct Case {
    const char* key;
    const char* value;
    int exitCode;
    std::string message;
  } cases[] = {
      {"login.rc", "0x22", 11, "Logins are disabled for this user temporarily. Try again later."},
      {"login.rc", "0x140003", 15, "Login failed - maximum session entries reached"},
      {"login.rc", "0x140004", 12, "Login failed - invalid username or password"},
      {"login.rc", "0x140005", 12, "Login failed - invalid username or password"},
      {"login.rc", "0x14000c", 12, "Login failed."},
      {"login.rc", "0x9", 5, "Insufficient user privileges to perform operation."},
      {"login.rc", "0x16", 11, "BTM Capability is not enabled in EMX"},
      {"login.rc", "0x17", 11, "Corvane Chassis Management and Monitoring is disabled"},
      {"login.rc", "0x140010", 11,
       "QOR1260: Unable to complete the operation because the default password is still\n       in use and must be "
       "changed.\n       To change the default password, run the following qorctl command:\n       \"qorctl set "
       "Corvane.Users.<index>.Password <new Password string>\"\n"},
      {"login.rc", "0x0140004", 12, "Unable to login to QOR using the specified address."},
      {"login.sid", "", 15, "Unable to login to QOR using the specified address or Maximum session entries reached."},
  };
  for (const Case& c : cases) {
    Web web;
    web.shape(c.key, c.value);
    auto r = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "getniccfg"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.value;
    EXPECT_EQ(r.err, "ERROR: " + c.message + "\n") << c.value;
    EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login"})) << c.value;  // no session id: no logout
  }
}

TEST(RemoteFrontEnd, CommandLineAsSent) {
  Web web;
  web.scenario().commandGlob("qorctl *").output("done");
  auto r = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "set", "Corvane.Info.Name", "my host",
                   "", "--more", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(web.Commands(), std::vector<std::string>{"qorctl set Corvane.Info.Name &quot;my host&quot; &quot;&quot; --more"});
  for (const auto& e : web.Exchanges()) EXPECT_NE(e.target.find("?MODE=PROXY"), std::string::npos) << e.target;
  EXPECT_EQ(Login(web)[1], "set");

  size_t before = web.Exchanges().size();
  auto longLine = Qorctl({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "a", std::string(32764, 'w')});
  EXPECT_EQ(longLine.exitCode, 4);
  EXPECT_EQ(longLine.err, "ERROR: Command line too long\n");
  std::vector<std::string> seen;
  auto all = web.Exchanges();
  for (size_t i = before; i < all.size(); ++i) seen.push_back(all[i].endpoint);
  EXPECT_EQ(seen, std::vector<std::string>{"discover"});  // no login
}

const std::string kJob1172 =
    "QOR1172: Firmware update job for fw.k9 is initiated.\nThis firmware update job may take several minutes to "
    "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
    "\n\"qorctl jobqueue view\" command. After the job is scheduled, the system will automatically reboot.\n";
const std::string kJob987 =
    "QOR987: Firmware update job for fw.k9 is initiated.\nThis firmware update job may take several minutes to "
    "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
    "\n\"qorctl jobqueue view\" command. If the job is scheduled, the system will require a manual reboot.\nTo "
    "reboot the system  manually, use the \"qorctl serveraction powercycle\" command.\n";

// An exec that failed all its attempts says so in one line and fails; an update is a job that has
// started (the controller may go away as it starts): its job text and 0, nothing on stderr.
TEST(RemoteFrontEnd, GenericExecFailures) {
  const std::string noAnswer =
      "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n";
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"update", "-f", "fw.k9", "-l", "//share", "--reboot"}, 0, kJob1172, ""},  // a share update: no upload
      {{"update", "-f", "fw.k9", "-l", "//share"}, 0, kJob987, ""},
      {{"UPDATE", "-f", "fw.k9"}, 0, kJob987, ""},
      {{"update", "-f"}, 0, "", ""},  // no file name: no text, still 0
      {{"serveraction", "reseat"}, 1, "The reseat operation is initiated and the Corvane will be reboot\n", ""},
      {{"serveraction", "Reseat"}, 1, "", noAnswer},
      {{"getniccfg"}, 1, "", noAnswer},
  };
  for (const Case& c : cases) {
    Web web;
    web.scenario().fault("web.exec", qorsim::When::Always(), qorsim::Fault::Transport);
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.words[0];
    EXPECT_EQ(r.out, kClear + kClear + c.out) << c.words[0];
    EXPECT_EQ(r.err, c.err) << c.words[0];
    EXPECT_EQ(web.Endpoints().back(), "logout") << c.words[0];
  }
}

// A command or upload that reached the controller is never sent again: its lost answer fails the
// run with the line of an exec without a usable answer (or the handler's own). Only a kept-alive
// connection closed before a byte of the answer came back is sent again, on a new connection.
TEST(RemoteFrontEnd, RequestsThatRanAreNotSentAgain) {
  const std::string noAnswer =
      "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n";
  qortest::TempDir cwd("ran");
  qortest::WriteFile(cwd.file("cert.pem"), "PEM");
  struct Case {
    std::vector<std::string> words;
    const char* endpoint;  // of the faulted request
    qorsim::When when;
    uint32_t value;
    int exitCode;
    std::string out, err;
    std::vector<std::string> results;  // of every request to that endpoint
  } cases[] = {
      {{"serveraction", "powercycle"}, "exec", qorsim::When::Nth(1), 0, 1, "", noAnswer, {"transport"}},
      {{"httpsbootcert", "import", "-f", "cert.pem"}, "exec", qorsim::When::Nth(1), 0, 1, "",
       "ERROR: Firmware failed request rc = 00000001\n", {"transport"}},
      {{"httpsbootcert", "export", "-f", "out.pem"}, "exec", qorsim::When::Nth(1), 0, 1, "",
       "ERROR: Firmware failed request rc = 00000001\n", {"transport"}},
      {{"sslcertupload", "-f", "cert.pem", "-t", "1"}, "putfile", qorsim::When::Nth(1), 0, 1, "",
       "ERROR: Unable to transfer certificate to the QOR.\n", {"transport"}},
      // The reset follows the information query over its kept-alive connection.
      {{"sslresetcfg"}, "exec", qorsim::When::Nth(2), qorsim::Fault::kBeforeHandling, 0,
       "Reset Corvane to apply new certificate. Until Corvane is reset old certificate will be active.\n", "",
       {"ok", "closed-unhandled", "ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1 % c.words.size()]);
    Web web;
    web.scenario().command("qorctl serveraction powercycle").output("Server power operation successful");
    web.scenario().command("qorctl httpsbootcert import -i 0 -f httpsbootcertimportfile").output("imported");
    web.scenario().command("qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile").output("PEM");
    web.scenario().command("qorctl getconfig -g corvaneInfo").output("Type=7\n");
    web.scenario().command("qorctl sslresetcfg").output("Web server certificate regenerated.");
    web.fault(c.endpoint, c.when, qorsim::Fault::Transport, c.value);
    auto r = remotetest::QorctlAgainst(web, c.words, cwd.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kClear + kClear + c.out);
    EXPECT_EQ(r.err, c.err);
    auto sent = web.Exchanges(c.endpoint);
    std::vector<std::string> results;
    for (const auto& e : sent) results.push_back(e.result);
    EXPECT_EQ(results, c.results);
    if (results.size() == 3) {
      EXPECT_EQ(sent[0].conn, sent[1].conn);  // kept alive
      EXPECT_NE(sent[2].conn, sent[1].conn);  // sent again on a new connection
    }
    EXPECT_EQ(web.Endpoints().back(), "logout");
  }
  EXPECT_NE(access(cwd.file("out.pem").c_str(), F_OK), 0);
}

// An answer larger than the exec's reply buffer is that exec's failure, not a reason to run the
// command again.
TEST(RemoteFrontEnd, AnAnswerLargerThanTheReplyIsNotSentAgain) {
  for (size_t size : {70000u, 80000u}) {  // over the reply; over the response buffer as well
    SCOPED_TRACE(size);
    Web web;
    web.scenario().command("qorctl getsvctag").output(std::string(size, 'x'));
    auto r = remotetest::QorctlAgainst(web, {"getsvctag"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kClear + kClear);
    EXPECT_EQ(r.err, "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n");
    EXPECT_EQ(web.Exchanges("exec").size(), 1u);
  }
}

// An update the controller took shows the controller's answer and its status, no job text.
TEST(RemoteFrontEnd, UpdateTakenShowsTheControllerAnswer) {
  for (const auto& words : {std::vector<std::string>{"update", "-f", "fw.k9", "-l", "//share", "--reboot"},
                            std::vector<std::string>{"UPDATE", "-f", "fw.k9"}}) {
    Web web;
    web.scenario().commandGlob("qorctl * -f fw.k9*").output("Image uploaded.");
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
    args.insert(args.end(), words.begin(), words.end());
    auto r = Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kClear + kClear + "Image uploaded.\n");
  }
}

// A command text that does not fit the exec document is never sent: it is too long, not a
// controller that does not answer; the status stays that of a failed exec.
TEST(RemoteFrontEnd, TextBeyondTheExecDocumentIsTooLong) {
  struct Case {
    std::vector<std::string> words;
  } cases[] = {
      {{"getniccfg", std::string(8200, 'w')}},
      {{"getniccfg", std::string(2000, '&')}},  // fits the line, not once escaped
      {{"update", "-f", "fw.k9", "-l", std::string(8200, 's')}},  // no job that never started
  };
  for (const Case& c : cases) {
    Web web;
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = Qorctl(args);
    EXPECT_EQ(r.exitCode, 1) << c.words[0];
    EXPECT_EQ(r.out, kClear + kClear) << c.words[0];
    EXPECT_EQ(r.err, "ERROR: Command line too long\n") << c.words[0];
    EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login", "logout"})) << c.words[0];
  }
}

TEST(RemoteFrontEnd, SecretsStayOutOfTheTrace) {
  Web web;
  web.scenario().command("qorctl getniccfg").output("ok");
  auto r = Qorctl({"-d", "-r", web.v4(), "-u", "root", "-p", "Pw0rd-42", "--nocertwarn", "getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("<USERNAME>root</USERNAME><PASSWORD>********</PASSWORD><CMDINPUT>getniccfg</CMDINPUT>"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Pw0rd-42"), std::string::npos);
  EXPECT_EQ(r.err.find("Pw0rd-42"), std::string::npos);
  EXPECT_EQ(r.out.find("5e551d00"), std::string::npos);  // the stand-in's session ids start so
  EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login", "exec", "logout"}));
  // A secret in the command words stays out too, and reaches the controller whole.
  web.scenario().command("qorctl set corvane.Users.2.Password Zq9-s3cr3t").output("done");
  r = Qorctl({"-d", "-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "set", "corvane.Users.2.Password",
              "Zq9-s3cr3t"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("Zq9-s3cr3t"), std::string::npos);
  EXPECT_EQ(r.err.find("Zq9-s3cr3t"), std::string::npos);
  EXPECT_EQ(web.Commands().back(), "qorctl set corvane.Users.2.Password Zq9-s3cr3t");
}

// The credential-less query logs in with the built-in password: it reaches the controller, but the
// trace shows the login document masked and neither that password nor the session id.
TEST(RemoteFrontEnd, BuiltInLoginPasswordStaysOutOfTheTrace) {
  Web web;
  web.scenario().command("getsysinfo_nup").output("Unit Tag = SIM0001");
  auto r = Qorctl({"-d", "-r", web.v4(), "--nocertwarn", "getsysinfo", "-d"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("DEBUG: "), std::string::npos);  // the trace is on
  EXPECT_NE(r.out.find("<USERNAME>getsysinfo</USERNAME><PASSWORD>********</PASSWORD>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nUnit Tag = SIM0001\n"), std::string::npos);
  std::string password;
  EXPECT_EQ(Login(web, &password)[0], "getsysinfo");
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(r.out.find(password), std::string::npos);
  EXPECT_EQ(r.err.find(password), std::string::npos);
  EXPECT_EQ(r.out.find("5e551d00"), std::string::npos);  // the stand-in's session ids start so
}

// One paged run of "getsensorinfo --more" whose output waits in two pieces: 30 short lines, then 16 short
// lines, one of 80 characters and "last". Returns the output from its first line on.
std::string PagedRun(const std::string& keys) {
  Web web;
  web.shape("exec.cap.1", "0x1");
  std::string thirty, sixteen;
  for (int i = 1; i <= 30; ++i) thirty += "line " + std::to_string(i) + "\n";
  for (int i = 1; i <= 16; ++i) sixteen += "x" + std::to_string(i) + "\n";
  web.scenario().command("qorctl getsensorinfo --more").output("");
  web.scenario().command("qorctl getfile 0").output(thirty);
  web.scenario().command("qorctl getfile 1").output(sixteen + std::string(80, 'w') + "\nlast\n");
  web.scenario().command("qorctl getfile 2").output("Complete");
  web.scenario().command("qorctl getfile remove").output("");
  auto r = QorctlOnTerminal({"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn", "getsensorinfo", "--more"}, keys);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(web.Commands().back(), "qorctl getfile remove");
  size_t at = r.out.find("line 1\n");  // keys typed before the pager took the terminal may echo first
  return at == std::string::npos ? "(no output) " + r.out : r.out.substr(at);
}

TEST(RemoteFrontEnd, PagerOnATerminal) {
  std::string first23, rest, sixteen;
  for (int i = 1; i <= 23; ++i) first23 += "line " + std::to_string(i) + "\n";
  for (int i = 24; i <= 30; ++i) rest += "line " + std::to_string(i) + "\n";
  for (int i = 1; i <= 16; ++i) sixteen += "x" + std::to_string(i) + "\n";
  const std::string more = "[more]" + kClear, wide = std::string(80, 'w') + "\n";
  // "q" drops the rest of the first piece only; the second piece prompts before its first line.
  EXPECT_EQ(PagedRun("q "), first23 + more + more + sixteen + wide + "last\n");
  // Any other key goes on. The counter carries into the second piece (6 + 16 lines), where the line
  // of 80 characters counts as two and brings the prompt.
  EXPECT_EQ(PagedRun("  "), first23 + more + rest + sixteen + more + wide + "last\n");
}

}  // namespace
