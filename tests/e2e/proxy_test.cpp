// The relay to the chassis controller, end to end: the real binary in local mode with "--proxy",
// in a network namespace of its own (the host address of the login), against the stand-in
// controller and its chassis (sim_chassis.h); the relay lines are the run.proxy ledger records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy_env.h"
#include "scenario_writer.h"
#include "sim_chassis.h"

namespace {

using e2e::Proxy;
using qorsim::Channel;
using qorsim::ReadLedger;
using Texts = std::vector<std::string>;

// The first run has no address set for the host and logs in as LocalHost; the second sets one and
// expects it in the login line. The second also shows that the flag is accepted in capitals and
// relayed in lower case.
TEST(ProxyRelay, GenericRelayLogsInRunsTheCommandAndLogsOut) {
  Proxy p;
  auto r = p.Run({"getniccfg", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl getniccfg --hostID LocalHost --proxy", "qorctl getniccfg --sid S1 --export",
                                   "qorctl getniccfg --sid S1 --logout"}));
  // The expected first line is 15 characters long, newline included.
  EXPECT_EQ(r.out.substr(0, 15), "IPv4 settings:\n");
  EXPECT_NE(r.out.find("Gateway                 = 192.168.0.1\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
  // A relayed command must not also run on the local controller.
  EXPECT_TRUE(ReadLedger(p.state.path(), "run.local").empty());
  p.ExpectClean();

  Proxy q;
  q.eth0 = "10.1.2.3";
  r = q.Run({"getniccfg", "--PROXY"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // This guards the index below, since reading element 0 of an empty list would be undefined.
  ASSERT_FALSE(q.RelayLines().empty());
  EXPECT_EQ(q.RelayLines()[0], "qorctl getniccfg --hostID 10.1.2.3 --proxy");
  q.ExpectClean();
}

// The leading -d is taken by the program itself, while the one after the subcommand belongs to the
// command and is relayed. A word with a blank and an empty word are both quoted, so the word
// boundaries survive being joined into one line.
TEST(ProxyRelay, DebugIsNotRelayedAndTheTraceHidesTheSession) {
  Proxy p;
  auto r = p.Run({"-d", "getniccfg", "-d", "a b", "", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl getniccfg -d \"a b\" \"\" --hostID LocalHost --proxy",
                                   "qorctl getniccfg -d \"a b\" \"\" --sid S1 --export",
                                   "qorctl getniccfg -d \"a b\" \"\" --sid S1 --logout"}));
  const std::string all = r.out + r.err;
  // The trace must be present at all, or the search for the session id below would pass without
  // proving anything. Both streams are joined so that the id cannot slip through on either.
  EXPECT_NE(all.find("DEBUG"), std::string::npos);
  EXPECT_EQ(all.find("S1"), std::string::npos) << all;
  p.ExpectClean();
}

// With the flag in front the command runs locally: there is no relay line and exactly one local
// run.
TEST(ProxyRelay, OnlyTheLastWordMakesAProxyLine) {
  Proxy p;
  auto r = p.Run({"--proxy", "getniccfg"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(p.RelayLines().empty());
  auto local = ReadLedger(p.state.path(), "run.local");
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].args, "qorctl getniccfg");  // the entry takes a first "--proxy" out
}

// A relay line must fit its buffer whole: a longer one is refused before anything is sent.
TEST(ProxyRelay, TooLongLinesAreRefused) {
  // Both runs share this Proxy and its ledger, so the checks at the end cover the relayed and the
  // local form together.
  Proxy p;
  auto r = p.Run({"getniccfg", std::string(1000, 'w'), "--proxy"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: Command line too long\n");
  EXPECT_TRUE(p.RelayLines().empty());
  // The local form is given a far longer text than the relayed one, yet ends with the same status
  // and message. The empty cmd.open records show that no command was opened for it.
  r = p.Run({"sshpkauth", "-i", "2", "-t", std::string(33000, 't')});  // the local form
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: Command line too long\n");
  EXPECT_TRUE(ReadLedger(p.state.path(), "run.local").empty());
  EXPECT_TRUE(ReadLedger(p.state.path(), "cmd.open").empty());
}

// The eight characters are cut into pieces of four: piece 0 is "abcd", piece 1 is "efgh", and the
// request for piece 2 finds the end. The stored output is then removed, all within the session of
// the command. Each piece is printed with a newline of its own, hence two lines of output.
TEST(ProxyRelay, OutputInPiecesUntilComplete) {
  Proxy p;
  p.sim.value("chassis.capability", "1").value("chassis.piece", "4");
  p.sim.command("qorctl getsel").output("abcdefgh");
  auto r = p.Run({"getsel", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl getsel --hostID LocalHost --proxy", "qorctl getsel --sid S1 --export",
                   "qorctl getfile 0 --sid S1 --export", "qorctl getfile 1 --sid S1 --export",
                   "qorctl getfile 2 --sid S1 --export", "qorctl getfile remove --sid S1 --export",
                   "qorctl getsel --sid S1 --logout"}));
  EXPECT_EQ(r.out, "abcd\nefgh\n");
  p.ExpectClean();
}

// This command fetches its output with getfile even when the chassis does not announce the
// capability, unlike the plain relay of getniccfg. With the capability the fetch runs a second
// time, but the address must still be printed once.
TEST(ProxyRelay, MacAddressIsFetchedInPiecesOnceOrTwiceWithCapability) {
  for (bool capability : {false, true}) {
    SCOPED_TRACE(capability);
    Proxy p;
    if (capability) p.sim.value("chassis.capability", "1");
    p.sim.command("qorctl getmacaddress").output("00:1a & 2b");
    auto r = p.Run({"getmacaddress", "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The short address fits into piece 0, the request for piece 1 finds the end, and the remove
    // line closes the fetch.
    Texts lines{"qorctl getmacaddress --hostID LocalHost --proxy", "qorctl getmacaddress --sid S1 --export",
                "qorctl getfile 0 --sid S1 --export", "qorctl getfile 1 --sid S1 --export",
                "qorctl getfile remove --sid S1 --export"};
    if (capability) {  // the second fetch finds the output gone
      lines.push_back("qorctl getfile 0 --sid S1 --export");
      lines.push_back("qorctl getfile remove --sid S1 --export");
    }
    // The logout is added after the optional second fetch because that fetch still uses the same
    // session.
    lines.push_back("qorctl getmacaddress --sid S1 --logout");
    EXPECT_EQ(p.RelayLines(), lines);
    EXPECT_EQ(r.out, "00:1a & 2b\n");  // entities resolved
    p.ExpectClean();
  }
}

// Each row replaces the raw reply to the login. A refused login ends the generic relay after one
// line, without a logout, whereas the uploads send a logout even then.
TEST(ProxyRelay, LoginCodesEndTheRelay) {
  const struct {
    const char* reply;
    int exit;
    const char* err;
    size_t lines;
  } cases[] = {
      {"<RC>0x000F</RC>", 15, "ERROR: Login failed - invalid username or password\n", 1},
      {"<RC>0x25</RC>", 37,
       "ERROR: Unable to Execute Config command - Corvane Chassis Management and Monitoring is set to Monitor.\n", 1},
      {"<RC>0x99</RC>", 153, "ERROR: Unable to login to QOR using the specified address.\n", 1},
      {"<SID>S1</SID>", 194,
       "ERROR: Unable to obtain response for proxy command from EMX\n\n"
       "ERROR: Unable to obtain response for proxy command from EMX\n\n",
       1},
      {"<RC>0</RC><SID></SID>", 24,
       "ERROR: Unable to login to QOR using the specified address or Maximum session entries reached.\n", 1},
      {"<RC>0x10000</RC><SID>S7</SID>", 0, "", 3},  // only the low 16 bits count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Proxy p;
    p.sim.command("qorctl getniccfg --hostID LocalHost --proxy").channel(Channel::Proxy).output(c.reply);
    auto r = p.Run({"getniccfg", "--proxy"});
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(p.RelayLines().size(), c.lines);
  }
  // The controller's own exit status of the login line wins over the code.
  Proxy p;
  // The reply code alone would give 15. The scripted status 3 is reported as 7, the same value a
  // local command with that status yields further down.
  p.sim.command("qorctl getniccfg --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0xF</RC>").exitStatus(3);
  EXPECT_EQ(p.Run({"getniccfg", "--proxy"}).exitCode, 7);
}

// Without the command service not even the login line is sent, so there is no session to close.
TEST(ProxyRelay, CommandServiceUnavailable) {
  Proxy p;
  p.sim.value("cmdservice.unavailable", "1");
  auto r = p.Run({"getniccfg", "--proxy"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation\n");
  EXPECT_TRUE(p.RelayLines().empty());
}

// Neither command has the -f that would make it an upload, so each takes three lines instead of
// four. The generic relay also repeats all the options in its login line, which the key upload
// does not do.
TEST(ProxyRelay, HelpWordsAndRowsWithoutTheirOptionGoToTheGenericRelay) {
  Proxy p;
  auto r = p.Run({"help", "sshpkauth", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = p.Run({"sshpkauth", "-i", "2", "-v", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Texts lines = p.RelayLines();
  // Two runs of three lines share one ledger, so indexes 3 to 5 belong to the second. Its session
  // is S2 because the chassis state is kept between runs of the same Proxy.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "qorctl help sshpkauth --hostID LocalHost --proxy");
  EXPECT_EQ(lines[3], "qorctl sshpkauth -i 2 -v --hostID LocalHost --proxy");
  EXPECT_EQ(lines[4], "qorctl sshpkauth -i 2 -v --sid S2 --export");
  p.ExpectClean();
}

// ---- uploads through the relay ----

TEST(ProxyUploads, SshKeyIsSentImportedAndTheCommandRun) {
  Proxy p;
  p.File("key.pub", "ssh-rsa AAAAB3 user@host\n");
  auto r = p.Run({"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Only the export carries the options, and it keeps the host's file name where the other uploads
  // use a placeholder. The two blanks before --sid are part of the line and must match exactly.
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl sshpkauth --hostID LocalHost --proxy",
                   "qorctl sshpkauth --sid S1 --putfilename QORPKSSHAUTHKEY1 --importfile",
                   "qorctl sshpkauth -i 2 -k 1 -f key.pub  --sid S1 --export", "qorctl sshpkauth --sid S1 --logout"}));
  EXPECT_EQ(p.Chassis("QORPKSSHAUTHKEY1"), "ssh-rsa AAAAB3 user@host\n");  // came as file type 16
  EXPECT_EQ(r.out, "PK SSH Authentication Key file successfully uploaded to the QOR\n");
  EXPECT_EQ(r.err, "");
  p.ExpectClean();
}

// A file that cannot be sent stops the upload before the relay session begins (nothing is sent);
// a failed login still ends with its logout.
TEST(ProxyUploads, HostSideFailuresFailBeforeOrLogOut) {
  {
    Proxy p;
    auto r = p.Run({"sshpkauth", "-i", "2", "-k", "1", "-f", "nokey.pub", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Specified file nokey.pub does not exist.\n");
    EXPECT_EQ(p.RelayLines(), Texts{});
  }
  {
    Proxy p;  // a login whose id is too short to be one: nothing more but the logout
    p.File("key.pub", "k");
    p.sim.command("qorctl sshpkauth --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0</RC><SID>X</SID>");
    auto r = p.Run({"sshpkauth", "-i", "2", "-f", "key.pub", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable To Login\n");
    // The short id is still used in the logout, but no import or export may be sent with it, and
    // no file transfer may start.
    EXPECT_EQ(p.RelayLines(), (Texts{"qorctl sshpkauth --hostID LocalHost --proxy", "qorctl sshpkauth --sid X --logout"}));
    EXPECT_TRUE(ReadLedger(p.state.path(), "file.send.start").empty());
  }
  // Each size is the smallest one refused, so every row tests both sides of its limit: 4097
  // against 4096 bytes for the SSH key, and 65536 against 65535 for the others.
  const struct {
    std::vector<std::string> args;
    size_t size;
    const char* err;
  } tooBig[] = {
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "big", "--proxy"}, 4097, "ERROR: SSH PK auth key file is too big.\n"},
      {{"krbkeytabupload", "-f", "big", "--proxy"}, 65536, "ERROR: kerberos keytab file is too big.\n"},
      {{"usercertupload", "-f", "big", "-t", "1", "-i", "1", "--proxy"}, 65536,
       "ERROR: Certificate file is too big.\n"},
  };
  for (const auto& c : tooBig) {
    SCOPED_TRACE(c.args[0]);
    Proxy p;
    p.File("big", std::string(c.size, 'k'));
    auto r = p.Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.err);
    ASSERT_EQ(p.RelayLines(), Texts{});  // refused before the login
    EXPECT_TRUE(ReadLedger(p.state.path(), "file.send.start").empty());
    p.ExpectClean();
    // One byte less is sent.
    Proxy q;
    q.File("big", std::string(c.size - 1, 'k'));
    r = q.Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Login, import, export and logout: at the largest accepted size the upload runs its full
    // course.
    EXPECT_EQ(q.RelayLines().size(), 4u);
    q.ExpectClean();
  }
}

// The three blocks show what a refusal does at different steps. A refused export fails the
// command, a refused keytab import is reported but does not stop it, and a refused certificate
// import skips the export. The session is closed in each case.
TEST(ProxyUploads, RefusedExportsAndImports) {
  {
    Proxy p;  // the export's code: its login message, status 1
    p.File("key.pub", "k");
    // The scripted line must repeat the two blanks before --sid, or it would not match what is
    // relayed. The code 0x11 is 17, but this upload reports status 1.
    p.sim.command("qorctl sshpkauth -f key.pub  --sid S1 --export").channel(Channel::Proxy).output("<RC>0x11</RC>");
    auto r = p.Run({"sshpkauth", "-f", "key.pub", "--proxy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Login failed - maximum session entries reached\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(p.RelayLines().back(), "qorctl sshpkauth --sid S1 --logout");
    p.ExpectClean();
  }
  {
    Proxy p;  // the keytab's export runs after a refused import; a missing <SID> keeps the session
    p.File("k.tab", "keytab");
    p.sim.command("qorctl krbkeytabupload -f krbkeytabfile --sid S1 --putfilename QORKRBKEYTAB1 --importfile")
        .channel(Channel::Proxy)
        .output("<RC>0x8</RC>");
    auto r = p.Run({"krbkeytabupload", "-f", "k.tab", "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The import's message stays on the error stream even though the export then succeeds, so
    // status 0 and the success text appear together with an error.
    EXPECT_EQ(r.err, "ERROR: Login failed.\n");
    EXPECT_EQ(r.out, "Kerberos Keytab successfully uploaded to the QOR.\n");
    EXPECT_EQ(p.RelayLines(),
              (Texts{"qorctl krbkeytabupload -f krbkeytabfile --hostID LocalHost --proxy",
                     "qorctl krbkeytabupload -f krbkeytabfile --sid S1 --putfilename QORKRBKEYTAB1 --importfile",
                     "qorctl krbkeytabupload -f krbkeytabfile --sid S1 --export",
                     "qorctl krbkeytabupload -f krbkeytabfile --sid S1 --logout"}));
    // The refused import gave no id, so an empty list here shows that the logout still named the
    // right session.
    EXPECT_EQ(qorsim::ChassisOpenSessions(p.sim.state()), Texts{});
  }
  {
    Proxy p;  // the certificate's does not; -t 3 reaches the chassis, which checks it
    p.File("c.pem", "cert");
    // The pattern matches the import line whatever its options are. This reply does include the
    // session id, unlike the keytab case above.
    p.sim.commandGlob("qorctl usercertupload * --importfile").channel(Channel::Proxy).output("<RC>0x8</RC><SID>S1</SID>");
    auto r = p.Run({"usercertupload", "-f", "c.pem", "-t", "3", "-i", "1", "--proxy"});
    EXPECT_EQ(r.exitCode, 17);  // the import's code 8, through the exit-code map
    EXPECT_EQ(r.err, "ERROR: Login failed.\n");
    // Three lines instead of four, because the export is missing between the import and the
    // logout.
    EXPECT_EQ(p.RelayLines(),
              (Texts{"qorctl usercertupload -f usercertfile -t 3 -i 1 --hostID LocalHost --proxy",
                     "qorctl usercertupload -f usercertfile -t 3 -i 1 --sid S1 --putfilename QORSSLCERT1 --importfile",
                     "qorctl usercertupload -f usercertfile -t 3 -i 1 --sid S1 --logout"}));
    EXPECT_EQ(qorsim::ChassisOpenSessions(p.sim.state()), Texts{});
  }
}

// A successful certificate upload is silent on both streams, while the SSH key and keytab uploads
// print a success text. Index 16 is the highest that the local form accepts.
TEST(ProxyUploads, CertificateUploadPrintsNothing) {
  Proxy p;
  p.File("c.pem", "-----BEGIN CERTIFICATE-----\n");
  auto r = p.Run({"usercertupload", "-f", "c.pem", "-t", "2", "-i", "16", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(p.Chassis("QORSSLCERT1"), "-----BEGIN CERTIFICATE-----\n");
  EXPECT_EQ(p.RelayLines()[2], "qorctl usercertupload -f usercertfile -t 2 -i 16 --sid S1 --export");
  p.ExpectClean();
}

// Nothing relayed: the exit status of an earlier run is not this one's.
TEST(ProxyUploads, NoParametersSendsNothingAndIgnoresAnEarlierExitStatus) {
  // The first run is local and leaves a scripted status of 3 behind, reported as 7. The second
  // must end with its own status 4.
  Proxy p;
  p.sim.command("qorctl getniccfg").output("x").exitStatus(3);
  EXPECT_EQ(p.Run({"getniccfg"}).exitCode, 7);
  // The count is taken between the two runs, so an unchanged count afterwards shows that the
  // second did not ask for an exit status.
  const size_t exits = ReadLedger(p.state.path(), "cmd.exit").size();
  auto r = p.Run({"sshpkauth", "--proxy"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, "ERROR: Subcommand requires parameters\n");
  EXPECT_TRUE(p.RelayLines().empty());
  EXPECT_EQ(ReadLedger(p.state.path(), "cmd.exit").size(), exits);
}

// ---- local uploads ----

TEST(LocalUploads, SshKeyGoesAsFileType5ThenTheWholeLine) {
  // Without the relay there is no session: the file is sent first, and then the command line goes
  // out as typed, with the host's file name in it.
  Proxy p;
  p.File("key.pub", "ssh-ed25519 AAAA\n");
  p.sim.command("qorctl sshpkauth -i 2 -k 1 -f key.pub").expectFile(5).output("Key 1 of user 2 set");
  auto r = p.Run({"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Key 1 of user 2 set\n");
  std::string bytes;
  // The received bytes are compared below, so a file that never arrived must stop the test here.
  ASSERT_TRUE(qorsim::ReceivedFile(p.sim.state(), "5", &bytes));
  EXPECT_EQ(bytes, "ssh-ed25519 AAAA\n");
  auto sends = ReadLedger(p.state.path(), "file.send.start");
  ASSERT_EQ(sends.size(), 1u);
  // The file type sits above the low three bits of the third request byte, so values from 40 to 47
  // shifted right by three give 5.
  EXPECT_EQ(sends[0].request[2] >> 3, 5);
  EXPECT_TRUE(qorsim::ReadViolations(p.state.path()).empty());

  Proxy q;  // a key text with blanks travels quoted; no file
  q.sim.command("qorctl sshpkauth -i 2 -k 1 -t \"ssh-rsa AAA u@h\"").output("ok");
  r = q.Run({"sshpkauth", "-i", "2", "-k", "1", "-t", "ssh-rsa AAA u@h"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ReadLedger(q.state.path(), "file.send.start").empty());

  Proxy big;  // over 1024 bytes: refused before anything is sent
  // The local limit is lower than the relayed one: 1025 bytes are refused here, while the relay
  // takes up to 4096.
  big.File("key.pub", std::string(1025, 'k'));
  r = big.Run({"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: SSH PK auth key file is too big.\n");
  EXPECT_TRUE(ReadLedger(big.state.path(), "run.local").empty());
  EXPECT_TRUE(ReadLedger(big.state.path(), "file.send.start").empty());
}

// The command lines name placeholders instead of k.tab and c.pem, and the file types differ, 1 for
// the keytab and 0 for the certificate.
TEST(LocalUploads, KeytabAndCertificateNamePlaceholderFiles) {
  Proxy p;
  // This is the largest size accepted; the refused table below uses one byte more.
  p.File("k.tab", std::string(65535, 'k'));
  p.sim.command("qorctl krbkeytabupload -f krbkeytabfile").expectFile(1).output("done");
  auto r = p.Run({"krbkeytabupload", "-f", "k.tab"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The command's own output "done" is replaced by a fixed success text. The certificate upload
  // below prints what the command returned.
  EXPECT_EQ(r.out, "Kerberos Keytab successfully uploaded to the QOR.\n");
  std::string bytes;
  ASSERT_TRUE(qorsim::ReceivedFile(p.sim.state(), "1", &bytes));
  EXPECT_EQ(bytes.size(), 65535u);

  p.sim.command("qorctl usercertupload -f usercertfile -t 1 -i 16").expectFile(0).output("Certificate set");
  p.File("c.pem", "cert");
  r = p.Run({"usercertupload", "-f", "c.pem", "-t", "1", "-i", "16"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Certificate set\n");
  EXPECT_TRUE(qorsim::ReadViolations(p.state.path()).empty());

  // The status tells the kinds of refusal apart: 2 for a value out of range, 4 for missing
  // options, 7 for a missing file and 1 for one that is too big. Certificate type 3 is refused
  // here on the host, while the relayed form leaves that check to the chassis.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* err;
  } refused[] = {
      {{"usercertupload", "-f", "c.pem", "-t", "3", "-i", "1"}, 2,
       "ERROR: Invalid certificate type specified with -t option.\n"},
      {{"usercertupload", "-f", "c.pem", "-t", "1", "-i", "17"}, 2,
       "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n"},
      {{"usercertupload", "-f", "c.pem", "-i", "1"}, 4, "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n"},
      {{"krbkeytabupload"}, 4, "ERROR: Invalid syntax. -f must be specified.\n"},
      {{"krbkeytabupload", "-f", "none.tab"}, 7, "ERROR: Specified file none.tab does not exist.\n"},
      {{"krbkeytabupload", "-f", "big.tab"}, 1, "ERROR: kerberos keytab file is too big.\n"},
  };
  p.File("big.tab", std::string(65536, 'k'));
  // The count is taken after the two accepted uploads on the same Proxy, so only a refused row
  // that ran something could change it.
  const size_t runs = ReadLedger(p.state.path(), "run.local").size();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.err);
    r = p.Run(c.args);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(ReadLedger(p.state.path(), "run.local").size(), runs);  // nothing ran
}

}  // namespace
