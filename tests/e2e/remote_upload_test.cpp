// qorctl -r file uploads against the stand-in web server: the certificate upload with its key, type
// forms and PIN, and the six other members (keys, user certificates, keytabs, SSH keys, boot block,
// EDID) through every check, upload result and command outcome.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kNobody;
using remotetest::kPrivilegesErr;
using remotetest::kQor1260Err;
using remotetest::kQor917Err;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

const std::string kCert = "-----BEGIN CERTIFICATE-----\nMIIBsim\n-----END CERTIFICATE-----\n";
const std::string kKey = "-----BEGIN PRIVATE KEY-----\nMIIEsim\n-----END PRIVATE KEY-----\n";

std::string Err(const std::string& message) { return "ERROR: " + message + "\n"; }

TEST(RemoteUpload, CertificateAndKeyGoUpBeforeTheCommand) {
  RemoteCommandEnv env;
  env.info();
  env.scenario()
      .command("qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 1")
      .expectFile("QORSSLCERT1")
      .expectFile("QORSSLPVTKEY1")
      .output("Certificate and key installed.");
  auto r = env.Run({"sslcertupload", "-t", "1", "-f", env.file("c.pem", kCert), "-k", env.file("k.pem", kKey)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kRunStart + "Certificate and key installed.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(env.Uploads(), (Words{"QORSSLCERT1", "QORSSLPVTKEY1"}));
  EXPECT_EQ(env.Received("QORSSLCERT1"), kCert);
  EXPECT_EQ(env.Received("QORSSLPVTKEY1"), kKey);
  EXPECT_EQ(env.Commands(), (Words{"qorctl getconfig -g corvaneInfo",
                                   "qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 1"}));
  EXPECT_EQ(env.Violations(), Words{});
}

TEST(RemoteUpload, CertificateCommandByType) {
  const std::string pin300(300, '7');
  struct Case {
    Words words;  // after "sslcertupload -f c.pem"
    std::string command;  // sent after the controller information; "" none
    int exitCode;
    std::string out, err;
    size_t uploads;
  } cases[] = {
      {{"-t", "8", "-i", "2"}, "qorctl sslcertupload -f sslcertfile -t 8 -i 2", 0,
       "Certificate successfully uploaded to the QOR.\n", "", 1},
      {{"-t", "8"}, "qorctl sslcertupload -f sslcertfile -t 8", 0, "Certificate successfully uploaded to the QOR.\n",
       "", 1},
      {{"-t", "1", "-i", "2"}, "", 4, "", kQor917Err, 1},  // refused only after the upload
      {{"-t", "3", "-p", "12 34"}, "qorctl sslcertupload -f sslcertfile -t 3 -p \"12 34\"", 0, "ok\n", "", 1},
      {{"-t", "16"}, "qorctl sslcertupload -f sslcertfile -t 16", 0, "ok\n", "", 1},
      {{"-t", "2", "-p", "1234"}, "qorctl sslcertupload -f sslcertfile -t 2", 0,
       "Certificate successfully uploaded to the QOR.\n", "", 1},
      // Types 8, 3 and 16 keep their own forms when a key went up as well.
      {{"-t", "3", "-k", "k.pem"}, "qorctl sslcertupload -f sslcertfile -t 3", 0, "ok\n", "", 2},
      {{"-t", "16", "-k", "k.pem"}, "qorctl sslcertupload -f sslcertfile -t 16", 0, "ok\n", "", 2},
      {{"-t", "8", "-k", "k.pem"}, "qorctl sslcertupload -f sslcertfile -t 8", 0,
       "Certificate successfully uploaded to the QOR.\n", "", 2},
      {{"-t", "2", "-k", "k.pem"}, "qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 2", 0,
       "Certificate successfully uploaded to the QOR.\n", "", 2},
      {{"-t", "3", "-p", pin300}, "", 4, "", Err("Command line too long"), 0},
      {{}, "", 4, "", Err("Invalid syntax. Certificate type (-t) must be specified."), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + std::to_string(c.words.size()));
    RemoteCommandEnv env;
    env.info();
    env.scenario().commandGlob("qorctl sslcertupload *").output("ok");
    Words words = {"sslcertupload", "-f", env.file("c.pem", kCert)};
    words.insert(words.end(), c.words.begin(), c.words.end());
    env.file("k.pem", kKey);
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Uploads().size(), c.uploads);
    Words commands;
    if (c.uploads > 0) commands.push_back("qorctl getconfig -g corvaneInfo");
    if (!c.command.empty()) commands.push_back(c.command);
    EXPECT_EQ(env.Commands(), commands);
  }
}

TEST(RemoteUpload, PinStaysOutOfTheTrace) {
  RemoteCommandEnv env;
  env.info();
  env.scenario().commandGlob("qorctl sslcertupload *").output("ok");
  auto r = env.Run({"sslcertupload", "-t", "3", "-f", env.file("c.pem", kCert), "-p", "98 76"}, -1, {"-d"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string all = r.out + r.err;
  EXPECT_NE(all.find("qorctl sslcertupload -f sslcertfile -t 3 -p ********"), std::string::npos) << all;
  EXPECT_EQ(all.find("98 76"), std::string::npos);
  EXPECT_EQ(env.Commands().back(), "qorctl sslcertupload -f sslcertfile -t 3 -p \"98 76\"");
}

TEST(RemoteUpload, FormsThatAreNotTheHandlersGoAsText) {
  struct Case {
    Words words;
    std::string command;
  } cases[] = {
      {{"SSLCERTUPLOAD", "-t", "1", "-f", "c.pem"}, "qorctl SSLCERTUPLOAD -t 1 -f c.pem"},
      {{"sslcertupload", "-t", "1"}, "qorctl sslcertupload -t 1"},
      {{"sshpkauth", "-v"}, "qorctl sshpkauth -v"},
      {{"sshpkauth", "-d", "-i", "2", "-k", "1"}, "qorctl sshpkauth -d -i 2 -k 1"},
      {{"sshpkauth", "-i", "2", "-k", "1", "-t", "ssh-rsa AAAA"}, "qorctl sshpkauth -i 2 -k 1 -t \"ssh-rsa AAAA\""},
      {{"usercertupload", "-t", "1", "-i", "2"}, "qorctl usercertupload -t 1 -i 2"},
      {{"bootblock", "-x", "y"}, "qorctl bootblock -x y"},
      {{"edid", "-f", "e.bin"}, "qorctl edid -f e.bin"},
  };
  for (const Case& c : cases) {
    RemoteCommandEnv env;
    env.file("c.pem", kCert);
    env.scenario().command(c.command).output("controller answer");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, 0) << c.command << r.err;
    EXPECT_EQ(r.out, kRunStart + "controller answer\n") << c.command;
    EXPECT_EQ(env.Commands(), Words{c.command});
    EXPECT_EQ(env.Uploads(), Words{}) << c.command;
  }
}

TEST(RemoteUpload, CertificateSizesAndUploadResults) {
  struct Case {
    std::string name;
    size_t size;            // bytes of c.pem; 0: no file
    int mode;
    std::string putStatus;  // the stand-in's status of the first chunk; "" success
    int exitCode;
    std::string err;
  } cases[] = {
      {"at the limit", 65536, 0644, "", 0, ""},
      {"over the limit", 65537, 0644, "", 1, Err("Certificate file is too big.")},
      {"missing", 0, 0644, "", 7, Err("Specified file c.pem does not exist.")},
      {"unreadable", 10, 0000, "", 7, Err("Unable to open specified file for reading.")},
      {"privileges", 10, 0644, "1", 5, kPrivilegesErr},
      {"default password", 10, 0644, "8", 11, kQor1260Err},
      {"other", 10, 0644, "7", 1, Err("Unable to transfer certificate to the QOR.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.info();
    env.scenario().command("qorctl sslcertupload -f sslcertfile -t 2").output("");
    if (c.size > 0) env.file("c.pem", std::string(c.size, 'c'), c.mode);
    if (!c.putStatus.empty()) env.web().web("putfile.status.1", c.putStatus);
    auto r = env.Run({"sslcertupload", "-t", "2", "-f", "c.pem"}, remotetest::kNobody);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands().size(), c.exitCode == 0 ? 2u : 0u);
    if (c.exitCode == 0) {
      EXPECT_EQ(env.Received("QORSSLCERT1"), std::string(c.size, 'c'));
    }
  }
}

TEST(RemoteUpload, PrivateKeyChecksAndResults) {
  struct Case {
    std::string name;
    size_t size;
    std::string putStatus;  // of the second chunk
    int exitCode;
    std::string err;
  } cases[] = {
      {"missing", 0, "", 7, Err("Specified file k.pem does not exist.")},
      {"over the limit", 65537, "", 1, Err("Private Key file is too big.")},
      {"privileges", 10, "1", 1, Err("Unable to transfer private key to the QOR.")},
      {"default password", 10, "8", 1, kQor1260Err},
      {"other", 10, "7", 1, Err("Unable to transfer private key to the QOR.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.info();
    if (c.size > 0) env.file("k.pem", std::string(c.size, 'k'));
    if (!c.putStatus.empty()) env.web().web("putfile.status.2", c.putStatus);
    auto r = env.Run({"sslcertupload", "-t", "1", "-f", env.file("c.pem", kCert), "-k", "k.pem"});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    // A key that cannot be sent keeps the certificate back too; one the upload refuses does not.
    EXPECT_EQ(env.Received("QORSSLCERT1"), c.putStatus.empty() ? "(none)" : kCert);
    EXPECT_EQ(env.Commands(), Words{});
  }
}

// The six other members, each through the same cases. Messages and statuses as the controller's
// administrator sees them: the text on standard error and the exit code.
struct Outcome {
  std::string err;  // "" : nothing on standard error
  int exitCode;
};

struct Member {
  std::string name;
  Words words;          // "@" stands for the file
  std::string command;  // sent after the upload ("@" for the file name)
  std::string remoteName;
  size_t limit;         // 0: none
  std::string success;  // standard output after the clearing texts
  Words shortWords;     // too few or too many words
  Outcome tooShort;
  std::vector<std::pair<Words, Outcome>> ownChecks;
  Outcome missing, unreadable, tooBig, privileges, defaultPassword, other, refused;
};

Words Fill(const Words& words, const std::string& file) {
  Words out;
  for (const auto& w : words) out.push_back(w == "@" ? file : w);
  return out;
}

std::vector<Member> Members() {
  const std::string qor917 = kQor917Err;
  const std::string boot = Err("Unable to transfer bootblock image file to the QOR.");
  const std::string edid = Err("Unable to transfer EDID file to the QOR.");
  return {
      {"sslkeyupload", {"sslkeyupload", "-t", "1", "-f", "@"}, "qorctl sslkeyupload -f sslcertfile -t 1",
       "QORSSLCERT1", 65536, "SSL key successfully uploaded to the QOR.\n", {"sslkeyupload"}, {qor917, 4},
       {{{"sslkeyupload", "-f", "@"}, {Err("Invalid syntax. SSL key type (-t) must be specified."), 4}}},
       {Err("Specified file @ does not exist."), 7}, {Err("Unable to open specified file for reading."), 7},
       {Err("Key file is too big."), 1}, {Err("Unable to transfer key to the QOR."), 1}, {kQor1260Err, 1},
       {Err("Unable to transfer key to the QOR."), 1}, {Err("Firmware failed request rc = 00000003"), 7}},
      {"usercertupload", {"usercertupload", "-t", "2", "-i", "16", "-f", "@"},
       "qorctl usercertupload -f usercertfile -t 2 -i 16", "QORSSLCERT1", 65536,
       "User CA certificate successfully uploaded to the QOR.\n", {"usercertupload", "-fa"}, {qor917, 4},
       {{{"usercertupload", "-f", "@"}, {Err("Invalid syntax. Certificate type (-t) must be specified."), 4}},
        {{"usercertupload", "-t", "3", "-i", "1", "-f", "@"}, {Err("Invalid certificate type specified with -t option."), 2}},
        {{"usercertupload", "-t", "1", "-f", "@"}, {Err("Invalid syntax. User index (-i) must be specified."), 4}},
        {{"usercertupload", "-t", "1", "-i", "17", "-f", "@"},
         {Err("Invalid index value. Only index values 1 - 16 are permitted."), 2}},
        {{"usercertupload", "-t", "1", "-i", "0", "-f", "@"},
         {Err("Invalid index value. Only index values 1 - 16 are permitted."), 2}}},
       {Err("Specified file @ does not exist."), 7}, {Err("Unable to open specified file for reading."), 7},
       {Err("Certificate file is too big."), 17}, {kPrivilegesErr, 5}, {kQor1260Err, 11},
       {Err("Unable to transfer certificate to the QOR."), 1}, {Err("Firmware failed request rc = 00000003"), 7}},
      {"krbkeytabupload", {"krbkeytabupload", "-f", "@"}, "qorctl krbkeytabupload -f krbkeytabfile", "QORKRBKEYTAB1",
       65536, "Kerberos Keytab successfully uploaded to the QOR.\n", {"krbkeytabupload", "-fa"},
       {Err("Invalid syntax. -f must be specified."), 4}, {}, {Err("Specified file @ does not exist."), 7},
       {Err("Unable to open specified file for reading."), 7}, {Err("Kerberos keytab file is too big."), 2},
       {kPrivilegesErr, 5}, {kQor1260Err, 1}, {Err("Unable to transfer kerberos keytab to the QOR."), 1},
       {Err("Firmware failed request rc = 00000003"), 7}},
      {"sshpkauth", {"sshpkauth", "-i", "2", "-k", "1", "-f", "@"}, "qorctl sshpkauth -i 2 -k 1 -f @",
       "QORPKSSHAUTHKEY1", 4096, "PK SSH Authentication Key file successfully uploaded to the QOR\n",
       {"sshpkauth", "-fa"}, {Err("Subcommand requires parameters"), 4}, {},
       {Err("Specified file @ does not exist."), 7}, {Err("Unable to open specified file for reading."), 7},
       {Err("SSH PK auth key file is too big."), 17}, {kPrivilegesErr, 1}, {kQor1260Err, 1},
       {Err("Unable to transfer SSH PK Auth key file to the QOR."), 1}, {Err("Firmware failed request rc = 00000003"), 7}},
      {"bootblock", {"bootblock", "-u", "@"}, "qorctl bootblock -u", "QORBOOTBLOCK", 0, "boot block updated\n",
       {"bootblock", "-u", "a", "b"}, {qor917, 4},
       {{{"bootblock", "-u", std::string(201, 'b')}, {Err("Specified path/filename is too long."), 4}}},
       {Err("Specified file @ does not exist."), 4}, {boot, 4}, {"", 0}, {boot, 4}, {boot, 4}, {boot, 4},
       {Err("Bootblock update failed."), 1}},
      {"edid", {"edid", "update", "-f", "@"}, "qorctl edid update", "QOREDID", 0, "EDID updated\n", {"edid"},
       {qor917, 4},
       {{{"edid", "frob", "-f", "@"}, {qor917, 4}},
        {{"edid", "update"}, {Err("A file must be specified to use for the update (-f <filename>)."), 4}}},
       {Err("Specified file @ does not exist."), 4}, {edid, 4}, {"", 0}, {edid, 4}, {edid, 4}, {edid, 4},
       {Err("EDID update failed."), 1}},
  };
}

TEST(RemoteUpload, EveryMemberThroughItsCases) {
  enum Kind { Short, Own, Missing, Unreadable, TooBig, Privileges, DefaultPassword, Other, Refused, Success };
  for (const Member& m : Members()) {
    std::vector<std::pair<Kind, Words>> runs = {{Short, m.shortWords}};
    for (const auto& own : m.ownChecks) runs.push_back({Own, own.first});
    for (Kind k : {Missing, Unreadable, TooBig, Privileges, DefaultPassword, Other, Refused, Success}) {
      if (k == TooBig && m.limit == 0) continue;
      runs.push_back({k, m.words});
    }
    size_t own = 0;
    for (const auto& [kind, words] : runs) {
      SCOPED_TRACE(m.name + " case " + std::to_string(kind));
      RemoteCommandEnv env;
      const std::string name = "key file.bin";  // a name with a blank
      size_t size = kind == TooBig ? m.limit + 1 : m.limit > 0 ? m.limit : 300;
      if (kind != Missing) env.file(name, std::string(size, 'x'), kind == Unreadable ? 0000 : 0644);
      if (kind == Privileges) env.web().web("putfile.status.1", "1");
      if (kind == DefaultPassword) env.web().web("putfile.status.1", "8");
      if (kind == Other) env.web().web("putfile.status.1", "7");
      std::string command = m.command;
      for (size_t p; (p = command.find('@')) != std::string::npos;) command.replace(p, 1, "\"" + name + "\"");
      if (kind == Refused)
        env.scenario().command(command).exitStatus(3).output("");
      else
        env.scenario().command(command).expectFile(m.remoteName).output(m.success.substr(0, m.success.size() - 1));
      auto r = env.Run(Fill(words, name), kNobody);

      Outcome want = kind == Short ? m.tooShort
                     : kind == Own ? m.ownChecks[own++].second
                     : kind == Missing ? m.missing
                     : kind == Unreadable ? m.unreadable
                     : kind == TooBig ? m.tooBig
                     : kind == Privileges ? m.privileges
                     : kind == DefaultPassword ? m.defaultPassword
                     : kind == Other ? m.other
                     : kind == Refused ? m.refused
                                       : Outcome{"", 0};
      for (size_t p; (p = want.err.find('@')) != std::string::npos;) want.err.replace(p, 1, name);
      EXPECT_EQ(r.err, want.err);
      EXPECT_EQ(r.exitCode, want.exitCode);
      EXPECT_EQ(r.out, kRunStart + (kind == Success ? m.success : ""));
      const bool uploaded = kind >= Privileges;
      EXPECT_EQ(env.Uploads(), uploaded ? Words{m.remoteName} : Words{});
      const bool sent = kind == Refused || kind == Success;
      EXPECT_EQ(env.Commands(), sent ? Words{command} : Words{});
      if (kind == Success) {
        EXPECT_EQ(env.Received(m.remoteName), std::string(size, 'x'));
        EXPECT_EQ(env.Violations(), Words{});
      }
    }
  }
}

TEST(RemoteUpload, BootblockImageInADirectoryAndTheInformationForm) {
  RemoteCommandEnv env;
  env.dir("images");
  env.file("images/bootblock.k5", "BOOTBLOCK IMAGE");
  env.scenario().command("qorctl bootblock -u").expectFile("QORBOOTBLOCK").output("Boot block updated.");
  auto r = env.Run({"bootblock", "-u", "images"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kRunStart + "Boot block updated.\n");
  EXPECT_EQ(env.Received("QORBOOTBLOCK"), "BOOTBLOCK IMAGE");

  // Alone it shows the controller's boot-block information, in a reply of 256 bytes.
  env.scenario().command("qorctl bootblock").output(std::string(300, 'i'));
  auto info = env.Run({"bootblock"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out, kRunStart + std::string(255, 'i') + "\n");

  RemoteCommandEnv failed;
  failed.scenario().command("qorctl bootblock").exitStatus(3).output("");
  auto none = failed.Run({"bootblock"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, Err("Unable to retrieve bootblock information."));
  RemoteCommandEnv busy;
  busy.scenario().command("qorctl bootblock").exitStatus(3).output("busy, try later");
  auto refused = busy.Run({"bootblock"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, kRunStart + "busy, try later\n");
}

TEST(RemoteUpload, SshKeyLineTooLongIsRefusedBeforeTheUpload) {
  // The front end takes this line of 32762 characters; with "qorctl " in front it passes the limit.
  RemoteCommandEnv env;
  Words words = {"sshpkauth", "-i", "2", "-k", "1", "-p", std::string(32730, 'p'), "-f", env.file("k.pub", "ssh-rsa")};
  auto r = env.Run(words);
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, Err("Command line too long"));
  EXPECT_EQ(env.Uploads(), Words{});
}


// A file that reads shorter than its size (a kernel attribute file says 4096 bytes and holds a few):
// every upload fails with its transfer failure, the controller gets no whole file and no command
// that would use it.
TEST(RemoteUpload, AFileThatReadsShortFailsTheUpload) {
  struct Case {
    std::string name;  // of the local file, a link to the attribute file
    Words words;
    std::string remoteName;
    int exitCode;
    std::string err;
    Words commands;
  } cases[] = {
      {"c.pem", {"sslcertupload", "-t", "2", "-f", "c.pem"}, "QORSSLCERT1", 1,
       Err("Unable to transfer certificate to the QOR."), {}},
      {"fw.exe", {"update", "-f", "fw.exe"}, "QORUPDATE", 1,
       "ERROR: \tUnable to transfer update file to the QOR because the Copy Operation Failed.\n\tThe network "
       "connection may have been interrupted.Ensure connectivity to Corvane and try again.\n",
       {"qorctl update -f \"firmimg\""}},
      {"f.xml", {"set", "-f", "f.xml", "-t", "XML"}, "XMLIMPORT", 4,
       Err("Unable to transfer the XML configuration file to the QOR."), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.scenario().commandGlob("*").output("done");
    ASSERT_EQ(symlink("/sys/kernel/uevent_seqnum", env.path(c.name).c_str()), 0);
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
    EXPECT_EQ(env.Received(c.remoteName), "(none)");
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

}  // namespace
