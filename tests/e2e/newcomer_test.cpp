// The stand-in controller as `qorsim init` writes it, the way scripts/run-local and
// scripts/run-remote meet it: every example of the usage texts answers, the web server knows its
// one account, run-local refuses to start without root and keeps the program's fixed paths in /tmp
// to each run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "default_controller.h"
#include "hostxfer_env.h"
#include "nsrun.h"
#include "remote_run.h"
#include "sim_answers.h"
#include "sim_ledger.h"
#include "simweb.h"

namespace {

using e2e::QorsimInit;

TEST(Newcomer, LocalUsageExamplesAnswerOnTheDefaultController) {
  struct Case {
    std::vector<std::string> args;
    std::string part;  // a piece of the answer
  };
  const Case cases[] = {
      {{"help"}, "getconfig            -- display the controller's configuration groups\n"},
      {{"help", "getniccfg"}, "qorctl getniccfg"},
      {{"help", "racreset"}, "No detailed help"},
      {{"getsysinfo"}, "Firmware Version        = 7.10.30.00"},
      {{"getsysinfo", "-d"}, "Controller Name         = qor-sim"},
      {{"getniccfg"}, "IP Address"},
      {{"setniccfg", "-d"}, "DHCP is now ENABLED"},
      {{"setniccfg", "-s", "192.168.0.120", "255.255.255.0", "192.168.0.1"}, "Static IP configuration enabled and modified successfully"},
      {{"getconfig", "-g", "cfgLanNetworking"}, "cfgNicIpAddress=192.168.0.120\n"},
      {{"getsel"}, "Description: Log area reset/cleared."},
      {{"gettracelog"}, "controller started"},
      {{"getqorlog"}, "Message = Login from 192.168.0.10 (root) succeeded"},
      {{"qvlog", "view", "-n", "2"}, "Category = Configuration"},
      {{"qvlog", "export", "-f", "q.log"}, "QVLog exported successfully"},
      {{"qvlog", "worknote", "add", "-m", "disk replaced"}, "The work note is added."},
      {{"getqortime"}, "2026"},
      {{"swinventory"}, "ElementName = Controller"},
      {{"raid", "get", "controllers"}, "RAID.Integrated.1-1"},
      {{"sslcertchallenge", "-f", "c.json", "-t", "1"}, "\"certificate\": \"qor-sim\""},
  };
  e2e::XferHost h;
  // The default controller has to be written into the host's own state folder before the first
  // command runs.
  QorsimInit(h.dir());
  // The sslcertchallenge case names this file by its bare name, so it must lie in the host's files
  // folder before the loop starts.
  qortest::WriteFile(h.files.file("c.json"), "{\"nonce\": \"1\"}\n");
  for (const Case& c : cases) {
    // The second word is read only if there is one, since rows such as {"help"} hold a single
    // word.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.part), std::string::npos) << r.out;
    // QOR917 is the code in the text for a wrong syntax. It is looked for on standard output
    // because standard error must be empty anyway.
    EXPECT_EQ(r.out.find("QOR917"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  std::string got;
  // The answer alone would not show that the challenge file reached the controller, so the bytes
  // it received are compared with those written above.
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition.challenge.json", &got));
  EXPECT_EQ(got, "{\"nonce\": \"1\"}\n");
  // An unknown group is the controller's error, not a syntax error.
  auto r = h.Qorctl({"getconfig", "-g", "cfgNoSuchGroup"});
  EXPECT_EQ(r.exitCode, 7);  // the controller's status 3, mapped
  EXPECT_EQ(r.out, "ERROR: The specified group is not known to this controller.\n");
  // Only users 1 and 2 exist.
  r = h.Qorctl({"getconfig", "-g", "cfgUserAdmin", "-i", "3"});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, "ERROR: The specified index is not valid for this group.\n");
  // All runs above used the same folder, so this one check covers every one of them, the two
  // refused requests included.
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// The server and the default controller share one folder: the server is made first because it
// supplies the folder, and the account written there is the one the logins are checked against.
TEST(Newcomer, WebServerChecksTheAccountOfTheState) {
  remotetest::SimWeb web;
  QorsimInit(web.dir());
  const std::string host = "127.0.0.1:" + std::to_string(web.port());
  auto run = [&](const std::string& user, const std::string& password, const std::string& word) {
    return qortest::NsRun(
        remotetest::QorctlRunOptions({"-r", host, "-u", user, "-p", password, "--nocertwarn", word}));
  };
  auto r = run("root", "plrn58e3", "getqortime");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The expected time is a literal, so this holds only while the default controller's clock does
  // not follow the host's.
  EXPECT_NE(r.out.find("Sun Dec 27 03:00:00 2026\n"), std::string::npos) << r.out;
  // A known user with a wrong password and an unknown user with the right password must give the
  // same status and the same text, so the answer does not tell which of the two was wrong.
  for (const auto& [user, password] : {std::pair{"root", "wrong"}, std::pair{"admin", "plrn58e3"}}) {
    r = run(user, password, "getsysinfo");
    EXPECT_EQ(r.exitCode, 12) << user << " " << password;
    EXPECT_EQ(r.err, "ERROR: Login failed - invalid username or password\n");
  }
  r = run("root", "plrn58e3", "help");
  EXPECT_NE(r.out.find("getqortime           -- display the controller's time\n"), std::string::npos) << r.out;
}

TEST(Newcomer, RunLocalWithoutRootSaysSoInOneLine) {
  qortest::NsRunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {std::string(QOR_SOURCE_DIR) + "/scripts/run-local", "getsysinfo"};
  opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  // Any id other than 0 serves here; the script has to find itself without root.
  opts.uid = 65534;
  opts.gid = 65534;
  opts.timeoutMs = 10000;
  auto r = qortest::NsRun(opts);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // Only the text before the first semicolon is fixed, and what follows may change freely. Without
  // a semicolon, find returns npos and the whole text, line break included, is compared.
  EXPECT_EQ(r.err.substr(0, r.err.find(';')), "scripts/run-local needs root (local mode runs as root on the managed host)")
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// One of the README's scripts, as a newcomer runs it: from a directory of their own, with the
// state directory they name (not there yet: the script writes a fresh default controller).
qortest::NsRunResult Script(const char* script, const std::string& cwd, const std::string& state,
                            std::vector<std::string> words) {
  qortest::NsRunOptions opts;
  opts.program = "/bin/sh";
  // The script is named by its full path because the run starts in the caller's folder. The words
  // after it become the script's own arguments.
  opts.args = {std::string(QOR_SOURCE_DIR) + "/scripts/" + script};
  opts.args.insert(opts.args.end(), words.begin(), words.end());
  opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "QOR_BUILD=" + std::string(QOR_BINARY_DIR),
              "QORSIM_DIR=" + state, "QOR_PREBUILT=1"};
  opts.cwd = cwd;
  opts.timeoutMs = 120000;
  return qortest::NsRun(opts);
}

TEST(Newcomer, RunLocalWritesTheControllersCertificateAndKeepsASetting) {
  qortest::TempDir home("newcomer-local");
  // The folder is only named here, not made. The first run must therefore report a fresh
  // controller on standard error, and the silence of the next run shows that it found the state
  // again.
  const std::string state = home.path() + "/state";
  auto r = Script("run-local", home.path(), state, {"sslcertdownload", "-f", "a.pem", "-t", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "scripts/run-local: a fresh default controller in " + state + "\n");
  std::string held;
  // Reads the certificate from the controller's side, as the reference for the downloaded file. It
  // stops the test on failure, since the checks below would compare with nothing.
  ASSERT_TRUE(qorsim::ControllerFile(qorsim::State(state), "sslcert.1", &held));
  // Without this check, two empty texts would pass the comparison on the next line.
  EXPECT_EQ(held.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
  EXPECT_TRUE(qortest::ReadFile(home.path() + "/a.pem") == held);
  // Setting and getting are separate runs of the script, so the value can only come back through
  // the state folder.
  r = Script("run-local", home.path(), state, {"set", "Corvane.Info.Name", "qor-kept"});
  EXPECT_EQ(r.out, "Object value modified successfully.\n");
  EXPECT_EQ(r.err, "");  // the state is there now
  r = Script("run-local", home.path(), state, {"get", "Corvane.Info.Name"});
  EXPECT_EQ(r.out, "[Key=Corvane.Embedded.1#Info.1]\nName=qor-kept\n");
  EXPECT_EQ(qorsim::ReadViolations(state), std::vector<std::string>{});
}

// Two runs of scripts/run-local at once, each with a controller of its own, over one host /tmp (a
// test directory here) that holds a regular file at the program's mount point and a file of the
// user's: both exports succeed, one into its caller's directory, one to the path /tmp/x.zip, and
// the host's /tmp holds afterwards what it held, with x.zip replaced by the report.
TEST(Newcomer, RunLocalRunsAtOnceKeepTheProgramsFixedPathsToThemselves) {
  qortest::TempDir hostTmp("newcomer-tmp"), home("newcomer-home");
  qortest::WriteFile(hostTmp.file("usbmount"), "the host's own\n");
  qortest::WriteFile(hostTmp.file("x.zip"), "old\n");
  for (const char* who : {"a", "b"}) {
    ASSERT_EQ(mkdir((home.path() + "/" + who).c_str(), 0755), 0);
    // Both states exist before the scripts start, so neither prints the line about a fresh
    // controller and standard error can be expected empty below.
    QorsimInit(home.path() + "/" + who + "/state");
  }
  const std::string script = std::string(QOR_SOURCE_DIR) + "/scripts/run-local";
  // In this text $0 is the home folder, $1 the caller's folder and $2 the export path. It is put
  // between single quotes below, so it must not contain one itself. The exit code goes to the file
  // rc, because a plain wait returns 0 whatever the background jobs returned.
  const std::string run = "cd \"$0/$1\" && QORSIM_DIR=\"$0/$1/state\" sh " + script +
                          " techsupreport export -f \"$2\" >out 2>err; echo $? >rc";
  qortest::NsRunOptions opts;
  opts.program = "/bin/sh";
  // The ampersands start both runs in the background so that they overlap. The first gives a
  // relative path, which lands in home/a, the second an absolute one in /tmp.
  opts.args = {"-c", "sh -c '" + run + "' \"$0\" a r.zip & sh -c '" + run + "' \"$0\" b /tmp/x.zip & wait",
               home.path()};
  opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "QOR_BUILD=" + std::string(QOR_BINARY_DIR), "QOR_PREBUILT=1"};
  opts.mounts = {{"/tmp", hostTmp.path()}};
  opts.timeoutMs = 120000;
  auto r = qortest::NsRun(opts);
  // This tells only that the outer shell ran to its end; the result of each export is read from
  // its rc file in the loop.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* who : {"a", "b"}) {
    SCOPED_TRACE(who);
    const std::string dir = home.path() + "/" + who;
    EXPECT_EQ(qortest::ReadFile(dir + "/rc"), "0\n") << qortest::ReadFile(dir + "/err");
    EXPECT_EQ(qortest::ReadFile(dir + "/err"), "");
    EXPECT_NE(qortest::ReadFile(dir + "/out").find("Tech Support Report exported successfully.\n"), std::string::npos);
    EXPECT_EQ(qorsim::ReadViolations(dir + "/state"), std::vector<std::string>{});
  }
  std::string report;
  ASSERT_TRUE(qorsim::ControllerFile(qorsim::State(home.path() + "/a/state"), "tsr.zip", &report));
  // The controller's file must begin as a zip file does, so an empty report cannot pass as a
  // match.
  EXPECT_EQ(report.rfind("PK\x03\x04", 0), 0u);
  EXPECT_TRUE(qortest::ReadFile(home.path() + "/a/r.zip") == report);
  // The full list of names is compared, so anything a run leaves behind in the host's /tmp fails
  // here. The parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(qortest::ListDir(hostTmp.path()), (std::vector<std::string>{"usbmount", "x.zip"}));
  EXPECT_EQ(qortest::ReadFile(hostTmp.file("usbmount")), "the host's own\n");
  // The second report is taken from the state of b, as each run has to deliver the file of its own
  // controller.
  ASSERT_TRUE(qorsim::ControllerFile(qorsim::State(home.path() + "/b/state"), "tsr.zip", &report));
  EXPECT_TRUE(qortest::ReadFile(hostTmp.file("x.zip")) == report);
}

TEST(Newcomer, RunRemoteKeepsItsStateAcrossRunsLikeRunLocal) {
  qortest::TempDir home("newcomer-remote");
  // As in the local test, the folder does not exist yet: the first run reports creating it, and
  // the later run that reads the name back prints nothing on standard error.
  const std::string state = home.path() + "/state";
  auto r = Script("run-remote", home.path(), state, {"--nocertwarn", "set", "Corvane.Info.Name", "qor-kept"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "scripts/run-remote: a fresh default controller in " + state + "\n");
  EXPECT_NE(r.out.find("Object value modified successfully.\n"), std::string::npos) << r.out;
  r = Script("run-remote", home.path(), state, {"--nocertwarn", "get", "Corvane.Info.Name"});
  EXPECT_NE(r.out.find("Name=qor-kept\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  r = Script("run-remote", home.path(), state, {"--nocertwarn", "techsupreport", "export", "-f", "r.zip"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string report;
  ASSERT_TRUE(qorsim::ControllerFile(qorsim::State(state), "tsr.zip", &report));
  EXPECT_EQ(report.rfind("PK\x03\x04", 0), 0u);
  // The relative name r.zip is resolved in the folder the script was started from, so the export
  // has to arrive there.
  EXPECT_TRUE(qortest::ReadFile(home.path() + "/r.zip") == report);
  EXPECT_EQ(qorsim::ReadViolations(state), std::vector<std::string>{});
}

}  // namespace
