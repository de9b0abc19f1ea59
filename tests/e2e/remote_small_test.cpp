// qorctl -r small commands with host-side work: the certificate download into a file, the
// certificate reset whose dropped connection is success, the KMS test's progress note, and the
// refusal of fwupdate -p.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kQor917Err;
using remotetest::kRunClear;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

// Together with status 2, this reply tells the tool that the controller does not know the command,
// which makes the certificate reset try the older information command.
const std::string kQor1281 = "QOR1281: Unable to run the command because an invalid command is entered.";

TEST(RemoteSmall, CertificateDownloadWritesTheReplyToTheFile) {
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMIIBdownload\n-----END CERTIFICATE-----";
  RemoteCommandEnv env;
  // The controller sees the fixed name sslcertfile and a fixed option order, -f before -t,
  // although the user typed them the other way round. The name out.pem stays on the host.
  env.scenario().command("qorctl sslcertdownload -f sslcertfile -t 3").output(pem);
  auto r = env.Run({"sslcertdownload", "-t", "3", "-f", "out.pem"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // An exact match, so the certificate text itself must not leak to the terminal.
  EXPECT_EQ(r.out, kRunStart + "Certificate successfully downloaded from the QOR\n");
  EXPECT_EQ(qortest::ReadFile(env.path("out.pem")), pem);  // no NUL after the text

  // The instance number is passed on after the type.
  env.scenario().command("qorctl sslcertdownload -f sslcertfile -t 8 -i 2").output("instance 2");
  auto instance = env.Run({"sslcertdownload", "-f", "inst.pem", "-t", "8", "-i", "2"});
  EXPECT_EQ(instance.exitCode, 0) << instance.err;
  EXPECT_EQ(qortest::ReadFile(env.path("inst.pem")), "instance 2");
}

TEST(RemoteSmall, CertificateDownloadRefusals) {
  struct Case {
    Words words;
    int exitCode;
    std::string out, err;
    // Empty means refused on the host before a command was sent. The "nodir" case does list one,
    // because the file is opened for writing after the controller has answered.
    Words commands;
  } cases[] = {
      {{"sslcertdownload", "-i", "2", "-t", "3", "-f", "x.pem"}, 4, "", kQor917Err, {}},
      {{"sslcertdownload", "-f", "x.pem"}, 4, "",
       "ERROR: Subcommand requires certificate type to be specified (-t)\n", {}},
      {{"sslcertdownload"}, 4, "", kQor917Err, {}},
      {{"sslcertdownload", "-t", "3"}, 0, "controller answer\n", "", {"qorctl sslcertdownload -t 3"}},
      {{"SSLCERTDOWNLOAD", "-t", "3", "-f", "x.pem"}, 0, "controller answer\n", "",
       {"qorctl SSLCERTDOWNLOAD -t 3 -f x.pem"}},
      {{"sslcertdownload", "-t", "2", "-f", "x.pem"}, 7, "", "ERROR: Firmware failed request rc = 00000003\n",
       {"qorctl sslcertdownload -f sslcertfile -t 2"}},
      {{"sslcertdownload", "-t", "1", "-f", "nodir/x.pem"}, 7, "",
       "ERROR: Unable to open specified certificate file for writing\n", {"qorctl sslcertdownload -f sslcertfile -t 1"}},
  };
  for (const Case& c : cases) {
    // The one-word case has no second word, so the label must not index it.
    SCOPED_TRACE(c.words.size() > 1 ? c.words[0] + " " + c.words[1] : c.words[0]);
    RemoteCommandEnv env;
    // The rules are the same for all cases: without -f, or with the subcommand in capitals, the
    // line goes to the controller as typed and its answer is shown as text.
    env.scenario().command("qorctl sslcertdownload -t 3").output("controller answer");
    env.scenario().command("qorctl SSLCERTDOWNLOAD -t 3 -f x.pem").output("controller answer");
    env.scenario().command("qorctl sslcertdownload -f sslcertfile -t 2").exitStatus(3).output("");
    env.scenario().command("qorctl sslcertdownload -f sslcertfile -t 1").output("cert");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

TEST(RemoteSmall, CertificateResetOutcomes) {
  // Expected on Corvane9 in place of the controller's own reply, while EMX shows its own
  // regenerated line.
  const std::string reset = "Reset Corvane to apply new certificate. Until Corvane is reset old certificate will be active.\n";
  struct Case {
    std::string name;
    bool dropped;         // the web server goes away on the reset
    bool olderInfo;       // the controller knows only the older information command
    std::string endpoint;
    int exitCode;
    std::string out;
    Words commands;
  } cases[] = {
      // The reset goes over the connection the information query kept alive: closed before a byte
      // of its answer, it reads as a connection the server let go and is sent once more; dropped
      // again on a connection of its own, it is not.
      {"dropped", true, false, "Corvane9", 0, "Certificate regenerated successfully and webserver restarted\n",
       {"qorctl getconfig -g corvaneInfo", "qorctl sslresetcfg", "qorctl sslresetcfg"}},
      {"answered", false, false, "Corvane9", 0, reset, {"qorctl getconfig -g corvaneInfo", "qorctl sslresetcfg"}},
      {"answered on EMX", false, false, "EMX", 0, "\n\nWeb server certificate regenerated.\n",
       {"qorctl getconfig -g corvaneInfo", "qorctl sslresetcfg"}},
      {"older information command", false, true, "Corvane9", 0, reset,
       {"qorctl getconfig -g corvaneInfo", "qorctl get corvane.info", "qorctl sslresetcfg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.web().web("discover.type", c.endpoint);
    if (c.olderInfo) {
      // Status 2 with the invalid-command text selects the fallback; another failure, such as
      // status 3 in the refusal test below, ends the reset.
      env.scenario().command("qorctl getconfig -g corvaneInfo").exitStatus(2).output(kQor1281);
      env.scenario().command("qorctl get corvane.info").output("Type=7");
    } else {
      env.info();
    }
    env.scenario().command("qorctl sslresetcfg").output("Web server certificate regenerated.");
    // Exec request 1 is the information query and has to succeed. Requests 2 and 3 are the reset
    // and its repeat; both must be dropped, or the repeat would be answered and the run would end
    // as "answered".
    if (c.dropped) env.web().fault("exec", qorsim::When::Times(2, 3), qorsim::Fault::Transport);
    auto r = env.Run({"sslresetcfg"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

TEST(RemoteSmall, CertificateResetRefusals) {
  RemoteCommandEnv env;
  auto extra = env.Run({"sslresetcfg", "x"});
  EXPECT_EQ(extra.exitCode, 4);
  EXPECT_EQ(extra.err, "ERROR: Invalid option specified. Please refer to sslresetcfg help\n");
  // The surplus word is refused on the host, before the information query.
  EXPECT_EQ(env.Commands(), Words{});

  // An information command that fails for another reason ends the reset with its status.
  env.scenario().command("qorctl getconfig -g corvaneInfo").exitStatus(3).output("not now");
  auto info = env.Run({"sslresetcfg"});
  EXPECT_EQ(info.exitCode, 7);
  EXPECT_EQ(info.out, kRunStart);
  // The list covers both runs of this environment; the first sent nothing, so one entry proves
  // that no reset followed the failed query.
  EXPECT_EQ(env.Commands(), Words{"qorctl getconfig -g corvaneInfo"});

  // A new environment, because the failing information rule scripted above would still take the
  // query first.
  RemoteCommandEnv refused;
  refused.info();
  refused.scenario().command("qorctl sslresetcfg").exitStatus(3).output("");
  auto r = refused.Run({"sslresetcfg"});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.err, "ERROR: Firmware failed request rc = 00000003\n");
}

TEST(RemoteSmall, KmsConnectivityTest) {
  RemoteCommandEnv env;
  env.scenario().command("qorctl testkmsconnectivity -p 1").output("KMS server reachable.");
  auto r = env.Run({"testkmsconnectivity", "-p", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The note is wiped before the reply is printed, so the reply does not end up behind it on the
  // same line.
  EXPECT_EQ(r.out, kRunStart + "Test connectivity is in progress. Please wait..." + kRunClear + "KMS server reachable.\n");

  auto missing = env.Run({"testkmsconnectivity"});
  EXPECT_EQ(missing.exitCode, 4);
  EXPECT_EQ(missing.err, kQor917Err);

  // 241 characters that still amount to the number 1: the length of the argument is what gets
  // refused. The output holds no progress note, so the check comes before it.
  auto tooLong = env.Run({"testkmsconnectivity", "-p", std::string(240, '0') + "1"});
  EXPECT_EQ(tooLong.exitCode, 4);
  EXPECT_EQ(tooLong.out, kRunStart);
  EXPECT_EQ(tooLong.err, "ERROR: Command line too long\n");

  // The special handling applies to the lower-case spelling; this one goes out as typed and its
  // reply appears without the progress note.
  env.scenario().command("qorctl TestKmsConnectivity -p 1").output("as text");
  auto other = env.Run({"TestKmsConnectivity", "-p", "1"});
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_EQ(other.out, kRunStart + "as text\n");
  // Four runs, two commands: the missing and the overlong argument never reached the controller.
  EXPECT_EQ(env.Commands(), (Words{"qorctl testkmsconnectivity -p 1", "qorctl TestKmsConnectivity -p 1"}));

  RemoteCommandEnv failing;
  failing.scenario().command("qorctl testkmsconnectivity -p 2").exitStatus(3).output("KMS server unreachable.");
  auto f = failing.Run({"testkmsconnectivity", "-p", "2"});
  EXPECT_EQ(f.exitCode, 7);
  // The failure text goes to standard output after the same note and wipe; the failure itself
  // shows in the exit code, 7 for status 3.
  EXPECT_EQ(f.out, kRunStart + "Test connectivity is in progress. Please wait..." + kRunClear + "KMS server unreachable.\n");
}

TEST(RemoteSmall, FwupdateLocalPackageIsRefused) {
  struct Case {
    Words words;
    int exitCode;
    std::string err;
    // True for the one form the controller gets to see, -g; the others end on the host.
    bool sent;
  } cases[] = {
      {{"fwupdate", "-p", "-u"}, 1,
       "ERROR: The -p option is not currently supported for remote QORCTL and the operating\nsystem being used.\n", false},
      {{"fwupdate", "-p", "-u", "-d", std::string(256, 'd')}, 1,
       "ERROR: The -p option is not currently supported for remote QORCTL and the operating\nsystem being used.\n", false},
      {{"fwupdate", "-p", "-u", "-d", std::string(300, 'd')}, 2, "ERROR: Specified path is too long.\n", false},
      {{"fwupdate"}, 4, kQor917Err, false},
      {{"fwupdate", "-g"}, 0, "", true},
  };
  // The path length is judged before the general refusal of -p: 256 characters pass and end with
  // 1, while 300 end with 2 and the message about the path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    RemoteCommandEnv env;
    env.scenario().command("qorctl fwupdate -g").output("status");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    // Comparing with an empty list makes sure that a refused form sends nothing at all.
    EXPECT_EQ(env.Commands(), c.sent ? Words{"qorctl fwupdate -g"} : Words{});
  }
}

}  // namespace
