// qorctl fwupdate end to end: the real binary against the stand-in controller, which answers the
// state query "qorctl fwupdate -s" from a sequence of texts, with the flash-tool stand-in
// "bmcfwu.so" on PATH (a recorder: its calls in "host-calls") and the driver-service script at its
// fixed path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "partition_env.h"
#include "scenario_writer.h"

namespace {

const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kUninit = "Uninitializing firmware update services. Please wait..." + kClear;
const char kNotInProgress[] = "Firmware update is not currently in progress\n";

struct Fw {
  qortest::TempDir state{"fw-state"};
  qortest::TempDir bin{"fw-bin"};    // first on PATH: bmcfwu.so
  qortest::TempDir initd{"fw-initd"};
  qortest::TempDir run{"fw-run"};
  qortest::TempDir files{"fw-files"};
  qorsim::ScenarioWriter sim{state.path()};

  explicit Fw(bool flashTool = true) {
    if (flashTool) e2e::PlaceRecorders(bin, {"bmcfwu.so"});
    e2e::PlaceRecorders(initd, {"hwsvcdrv"});
    sim.value("generation", "35");
  }
  // The state query answers these texts in turn (the last one from then on). A rule counts the
  // texts that reach it, so each rule but the last answers its first one.
  void States(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      auto when = i + 1 < texts.size() ? qorsim::When::Nth(1) : qorsim::When::Always();
      sim.command("qorctl fwupdate -s").when(when).output(texts[i]);
    }
  }
  qortest::NsRunResult Run(std::vector<std::string> args) {
    qortest::NsRunOptions opts = e2e::LibraryRunOptions(qortest::BuildPath("bin/qorctl"), std::move(args), state.path());
    opts.argv0 = "qorctl";
    opts.newNamespace = true;
    opts.env[0] = "PATH=" + bin.path() + ":/usr/sbin:/usr/bin:/sbin:/bin";
    for (auto& e : opts.env) {
      if (e.rfind("LD_PRELOAD=", 0) == 0) e += ":" + qortest::BuildPath("lib/libqorslept.so");
    }
    opts.mounts = {{"/var/run", run.path()}, {"/etc/init.d", initd.path()}};
    opts.cwd = files.path();
    std::remove(state.file("vclock-slept-ms").c_str());
    return qortest::NsRun(opts);
  }
  std::vector<std::string> RunTexts() {
    std::vector<std::string> texts;
    for (const auto& r : qorsim::ReadLedger(state.path(), "run.local")) texts.push_back(r.args);
    return texts;
  }
  long long SleptMs() {
    std::string text = qortest::ReadFile(state.file("vclock-slept-ms"));
    return text.empty() ? -1 : std::stoll(text);
  }
};

// The ordered checks: each refusal, its message and exit code, and no controller text run.
TEST(Fwupdate, OptionChecksRefuseBeforeAnyControllerText) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"fwupdate"}, kSyntax},
      {{"fwupdate", "-x"}, kSyntax},
      {{"fwupdate", "-u", "--clear"}, kSyntax},  // an abbreviation of --clearcfg does not count
      {{"fwupdate", "-f", "300.1.1.1", "-d", "/fw"}, "ERROR: The specified IP address is not valid.\n"},
      {{"fwupdate", "-u", "bob"}, kSyntax},  // a user name word without -f
      {{"fwupdate", "-p", "-u", "-d", std::string(65, 'a')}, "ERROR: Specified path is too long.\n"},
      {{"fwupdate", "-g", "-u", "-a", "10.0.0"}, "ERROR: The specified IP address is not valid.\n"},
      {{"fwupdate", "-p", "-d", "/fw"}, "ERROR: The -p option requires -u to also be specifed.\n"},
      {{"fwupdate", "-p", "-u", "-g"}, kSyntax},
      {{"fwupdate", "-s", "-u"}, "ERROR: The -s option is not valid with any other option.\n"},
      {{"fwupdate", "-r", "-u"}, "ERROR: The -r option is not valid with any other option.\n"},
      {{"fwupdate", "-g", "-d", "x"}, "ERROR: The -g option requires -u to also be specifed.\n"},
      {{"fwupdate", "-u", "-a", "10.0.0.1"}, "ERROR: The -a option requires -g and -u to also be specifed.\n"},
      {{"fwupdate", "-u", "-d", "/fw"}, "ERROR: The -d option requires -p or -g to also be specifed.\n"},
  };
  Fw f;
  for (const auto& c : cases) {
    auto r = f.Run(c.args);
    EXPECT_EQ(r.exitCode, 4) << c.args.back() << r.err;  // status 2
    EXPECT_EQ(r.err, c.err) << c.args.back();
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(f.RunTexts(), std::vector<std::string>{});
}

TEST(Fwupdate, ShowStateAndRollback) {
  Fw f;
  f.States({"Firmware update in progress [45 percent]\n"});
  auto r = f.Run({"fwupdate", "-s"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Firmware update in progress [45 percent]\n");

  // A rollback is refused while an update runs, and runs after it.
  r = f.Run({"fwupdate", "-r"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: A firmware update operation is already in progress.\n");
  Fw g;
  g.States({kNotInProgress});
  g.sim.command("qorctl fwupdate -r").output("Rollback started\n");
  r = g.Run({"fwupdate", "-r"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Successfully Rollback.\n");
  EXPECT_EQ(g.RunTexts(), (std::vector<std::string>{"qorctl fwupdate -s", "qorctl fwupdate -r"}));
  Fw h;
  h.States({kNotInProgress});
  h.sim.command("qorctl fwupdate -r").output("ERROR: No previous firmware.\n");
  r = h.Run({"fwupdate", "-r"});
  EXPECT_EQ(r.out, "ERROR: No previous firmware.\n\n");
  // -u alone queries the state and ends with 0 when nothing runs.
  r = h.Run({"fwupdate", "-u"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(Fwupdate, LocalFlashRunsTheToolWithSeparateArgumentsAndNoShell) {
  Fw f;
  f.States({kNotInProgress});
  // An image name with a directory part, and a directory whose name ends in ".K9" (the type check
  // ignores case, the image name test does not, so it is taken as a directory). Its blank and
  // semicolon reach the tool inside one word.
  mkdir(f.files.file("fw").c_str(), 0755);
  qortest::WriteFile(f.files.file("fw/firmimgFIT.k9"), "image");
  mkdir(f.files.file("a b;c.K9").c_str(), 0755);
  qortest::WriteFile(f.files.file("a b;c.K9/firmimgFIT.k9"), "image");
  auto r = f.Run({"fwupdate", "-p", "-u", "-d", "fw/firmimgFIT.k9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kUninit);
  EXPECT_EQ(r.err, "");
  r = f.Run({"fwupdate", "-p", "-u", "-d", "a b;c.K9", "--clearcfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto calls = e2e::HostCalls(f.state.path());
  ASSERT_EQ(calls.size(), 2u);  // the driver-service script is not run: this process did not stop it
  EXPECT_EQ(calls[0], (std::vector<std::string>{"bmcfwu.so", "bmcfwu.so", "-f", "-i=fw/firmimgFIT.k9"}));
  EXPECT_EQ(calls[1],
            (std::vector<std::string>{"bmcfwu.so", "bmcfwu.so", "-f", "-i=a b;c.K9/firmimgFIT.k9", "-c"}));
  // A generation-34 controller takes the older image name in a directory.
  Fw old;
  old.sim.value("generation", "34");
  old.States({kNotInProgress});
  mkdir(old.files.file("old.K7").c_str(), 0755);
  qortest::WriteFile(old.files.file("old.K7/firmimg.k7"), "image");
  r = old.Run({"fwupdate", "-p", "-u", "-d", "old.K7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(e2e::HostCalls(old.state.path()).size(), 1u);
  EXPECT_EQ(e2e::HostCalls(old.state.path())[0].back(), "-i=old.K7/firmimg.k7");
  // A tool that ran and failed: its status is only traced.
  f.sim.value("host", "bmcfwu.so.exit", "3");
  qortest::WriteFile(f.files.file("firmimgFIT.k9"), "image");
  r = f.Run({"fwupdate", "-p", "-u", "-d", "firmimgFIT.k9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(e2e::HostCalls(f.state.path()).back().back(), "-i=./firmimgFIT.k9");
}

TEST(Fwupdate, LocalFlashRefusals) {
  Fw f;
  f.States({kNotInProgress});
  const std::string qor980 =
      "ERROR: QOR980: Unable to apply the firmware update because the file type is invalid. \n       The file type "
      "of the firmware image used is invalid.Only .k9 file type is supported. \n       For more information on "
      "supported file formats, refer to the Corvane User Guide on the support site.\n";
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
  } cases[] = {
      {{"-p", "-u"}, 17, qor980},  // "." has no valid extension (217)
      {{"-p", "-u", "-d", "/tmp/fw"}, 17, qor980},  // a directory without an image extension
      {{"-p", "-u", "-d", "/tmp/fw.bin"}, 17, qor980},
      // The type check ignores case; the image lookup does not, so FW.K9 is taken as a directory.
      {{"-p", "-u", "-d", "/tmp/FW.K9"}, 7, "ERROR: Unable to locate firmware image file in specified path.\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"fwupdate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = f.Run(args);
    EXPECT_EQ(r.exitCode, c.exit) << args.back();
    EXPECT_EQ(r.err, c.err) << args.back();
    EXPECT_EQ(r.out, kUninit);  // every path ends with the services step
  }
  EXPECT_EQ(e2e::HostCalls(f.state.path()).size(), 0u);

  // No flash tool on PATH: the flash never ran, so the run fails.
  Fw none(false);
  none.States({kNotInProgress});
  qortest::WriteFile(none.files.file("firmimgFIT.k9"), "image");
  auto r = none.Run({"fwupdate", "-p", "-u", "-d", "firmimgFIT.k9"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kUninit);
  EXPECT_EQ(r.err, "ERROR: Unable to run the firmware flash tool bmcfwu.so.\n");

  // An update in progress stops the flash before the tool.
  Fw busy;
  busy.States({"Ready for firmware update\n"});
  r = busy.Run({"fwupdate", "-p", "-u", "-d", "x.k9"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: A firmware update operation is already in progress.\n");
  EXPECT_EQ(r.out, "");
}

TEST(Fwupdate, TftpUpdateFollowsTheStatesToTheCompletionNote) {
  Fw f;
  f.States({kNotInProgress, "Preparing for firmware update. Please wait...\n",
            "Firmware update in progress [40 percent]\n", "Firmware update in progress [95 percent]\n"});
  f.sim.command("qorctl fwupdate -g -u  -a 10.0.0.1 -d img.d9").output("Firmware update started\n");
  auto r = f.Run({"fwupdate", "-g", "-u", "-a", "10.0.0.1", "-d", "img.d9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + "Preparing for firmware update. Please wait..." + kClear +
                       "Firmware update in progress [40 percent]" + kClear +
                       "Firmware update in progress [95 percent]" + kClear +
                       "Firmware update completed successfully. The QOR is in the process of resetting.\nYour "
                       "connection will be lost. Please wait for a few minutes before\nstarting a new session.\n");
  EXPECT_EQ(f.RunTexts(), (std::vector<std::string>{"qorctl fwupdate -s", "qorctl fwupdate -g -u  -a 10.0.0.1 -d img.d9",
                                                    "qorctl fwupdate -s", "qorctl fwupdate -s", "qorctl fwupdate -s"}));
  EXPECT_EQ(f.SleptMs() / 3000, 3);  // 3 s before the first query, then between queries

  // A failed update ends the follow-up with the controller's state text; an ERROR answer is printed.
  Fw g;
  g.States({kNotInProgress, "Firmware update operation failed.\n"});
  g.sim.command("qorctl fwupdate -g -u  -a 10.0.0.1").output("ok\n");
  r = g.Run({"fwupdate", "-g", "-u", "-a", "10.0.0.1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kClear + "Firmware update operation failed.\n");
  Fw h;
  h.States({kNotInProgress});
  h.sim.commandGlob("qorctl fwupdate -g -u  -d img.d9 --clearcfg*").output("ERROR: TFTP server unreachable.\n");
  r = h.Run({"fwupdate", "-g", "-u", "-d", "img.d9", "--clearcfg"});
  EXPECT_EQ(r.out, "ERROR: TFTP server unreachable.\n\n\n");  // the answer, its line end, the closing empty line
  EXPECT_EQ(h.RunTexts().back(), "qorctl fwupdate -g -u  -d img.d9 --clearcfg ");
}

TEST(Fwupdate, TftpFollowUpEndsAtTheWaitDeadline) {
  // A state text the update does not name keeps the last state: the follow-up runs to its deadline.
  Fw f;
  f.States({kNotInProgress, "Firmware update in progress [40 percent]\n", "Controller busy\n"});
  f.sim.command("qorctl fwupdate -g -u  -a 10.0.0.1").output("Firmware update started\n");
  auto r = f.Run({"fwupdate", "-g", "-u", "-a", "10.0.0.1"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "ERROR: Unable to get firmware update status.\n");
  const std::string last = kClear + "Controller busy\n";
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  EXPECT_EQ(f.SleptMs() / 3000, 1200);  // an hour of 3-second pauses
  EXPECT_EQ(f.RunTexts().size(), 2u + 1199u);  // the check, the start, a query after each pause but the last
}

TEST(Fwupdate, FtpFormIsPassedToTheControllerAfterTheChecks) {
  Fw f;
  f.States({kNotInProgress});
  f.sim.command("qorctl fwupdate -f 10.0.0.2 bob secret -d /fw/img.d9").output("FTP update started\n");
  auto r = f.Run({"fwupdate", "-f", "10.0.0.2", "bob", "secret", "-d", "/fw/img.d9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "FTP update started\n\n");  // the pass-through's own line end
  EXPECT_EQ(f.RunTexts(), (std::vector<std::string>{"qorctl fwupdate -s",
                                                    "qorctl fwupdate -f 10.0.0.2 bob secret -d /fw/img.d9"}));
  // The trace of the run shows neither the password nor its bytes.
  r = f.Run({"-d", "fwupdate", "-f", "10.0.0.2", "bob", "secret", "-d", "/fw/img.d9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string all = r.out + r.err;
  EXPECT_NE(all.find("fwupdate -f 10.0.0.2 ********"), std::string::npos) << all.substr(0, 2000);
  for (const char* leak : {"secret", "73 65 63 72 65 74", "736563726574"}) EXPECT_EQ(all.find(leak), std::string::npos) << leak;
}

}  // namespace
