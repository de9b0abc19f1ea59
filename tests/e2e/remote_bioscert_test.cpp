// qorctl -r bioscert and httpsbootcert against the stand-in web server: imports upload the local
// file under a fixed remote name and name a placeholder; exports write the reply into the local file,
// Base64-decoded for bioscert; forms with a remote share reach the controller unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kPrivilegesErr;
using remotetest::kQor917Err;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

// The import tests script an empty controller reply, so this text comes from the client itself.
// Output is compared byte for byte, which makes the indent of the second line part of the
// expectation.
const std::string kQor1203 =
    "QOR1203: The Secure Boot Certificate Import operation is successfully scheduled.\n       For the changes to "
    "become effective, restart the host server.\n";
const std::string kQor1202 = "QOR1202: The Secure Boot Certificate is successfully exported.\n";
// Unlike the two texts above, the QOR1256 and QOR1255 texts have no space after the colon, and the
// exact comparisons depend on that.
const std::string kQor1256 =
    "QOR1256:The HTTPS Boot certificate import operation for the BIOS Boot device is scheduled successfully.\n"
    "        For changes to become effective, restart the host server.\n";
const std::string kQor1255 = "QOR1255:The HTTPS Boot Certificate for the BIOS Boot device is successfully exported.\n";
// Stands for a file that is absent, so that a case can tell "nothing was written" from "an empty
// file was written".
const std::string kNoFile = "(no file)";

std::string Err(const std::string& message) { return "ERROR: " + message + "\n"; }

// Asks stat first because the content alone would not show whether the file exists. The export
// tests rely on this to prove that a failed run leaves nothing behind.
std::string ReadOrNone(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? qortest::ReadFile(path) : kNoFile;
}

// The placeholder keeps the .hsh ending but drops .cer: db.hsh becomes bioscertimportfile.hsh,
// db.cer becomes bioscertimportfile. The third row shows that subcommand and verb are matched in
// any letter case and sent in lower case.
TEST(RemoteBioscert, ImportNamesThePlaceholderByTheFileName) {
  struct Case {
    Words words;
    std::string file, command;
  } cases[] = {
      {{"bioscert", "import", "-t", "1", "-k", "2", "-f", "db.hsh"}, "db.hsh",
       "qorctl bioscert import -t 1 -k 2 -f bioscertimportfile.hsh"},
      {{"bioscert", "import", "-t", "1", "-k", "2", "-f", "db.cer"}, "db.cer",
       "qorctl bioscert import -t 1 -k 2 -f bioscertimportfile"},
      {{"BiosCert", "IMPORT", "-k", "3", "-f", "db.cer"}, "db.cer", "qorctl bioscert import -k 3 -f bioscertimportfile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RemoteCommandEnv env;
    env.file(c.file, "certificate bytes\x01\x02");
    env.scenario().command(c.command).expectFile("QORBIOSCERT1").output("");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kRunStart + kQor1203);
    EXPECT_EQ(r.err, "");
    // Uploads() lists a name once per first chunk, so a single entry means that the file was sent
    // once, however many chunks it took.
    EXPECT_EQ(env.Uploads(), Words{"QORBIOSCERT1"});
    EXPECT_EQ(env.Received("QORBIOSCERT1"), "certificate bytes\x01\x02");
    EXPECT_EQ(env.Commands(), Words{c.command});
    EXPECT_EQ(env.Violations(), Words{});
  }
}

TEST(RemoteBioscert, ImportsOverTheSizeNoteGoUpWhole) {
  const std::string big(70000, 'b');
  RemoteCommandEnv env;
  env.file("db.cer", big);
  // Both commands are scripted up front because the two runs share one environment. They upload
  // under different remote names, so the second upload cannot hide what the first one delivered.
  env.scenario().command("qorctl bioscert import -f bioscertimportfile").output("");
  env.scenario().command("qorctl httpsbootcert import -i 0 -f httpsbootcertimportfile").output("");
  auto bios = env.Run({"bioscert", "import", "-f", "db.cer"});
  EXPECT_EQ(bios.exitCode, 0) << bios.err;
  EXPECT_EQ(env.Received("QORBIOSCERT1"), big);
  // No -i is typed here, yet the scripted line carries -i 0: the client fills in device 0 itself.
  auto https = env.Run({"httpsbootcert", "import", "-f", "db.cer"});
  EXPECT_EQ(https.exitCode, 0) << https.err;
  EXPECT_EQ(env.Received("QORHTTPSBOOTCERT1"), big);
}

// The rows follow the order of an import: find the local file, upload it, then send the command. A
// failure at one step must keep the later ones from happening, which `sent` records for the last
// step.
TEST(RemoteBioscert, ImportFailures) {
  const std::string command = "qorctl bioscert import -t 1 -f bioscertimportfile";
  struct Case {
    std::string name;
    bool file;
    // Upload status "1" gives the privileges text and exit code 5; the other failing status used
    // here, "7", gives the general transfer text and exit code 1.
    std::string putStatus;  // "" success
    // Exit status scripted for the command. With an empty reply the client prints it as eight hex
    // digits: 26 is 16 + 10, hence 0000001a.
    int cmdrc;
    std::string reply;
    int exitCode;
    std::string out, err;
    bool sent;
  } cases[] = {
      {"missing file", false, "", 0, "", 7, "", Err("Specified file db.cer does not exist."), false},
      {"privileges", true, "1", 0, "", 5, "", kPrivilegesErr, false},
      {"transfer", true, "7", 0, "", 1, "", Err("Unable to transfer certificate to the QOR."), false},
      {"error reply", true, "", 0, "ERROR: bad certificate", 1, "ERROR: bad certificate\n", "", true},
      {"status with text", true, "", 26, "refused", 26, "refused\n", "", true},  // the status passes through
      {"status without text", true, "", 26, "", 26, "", Err("Firmware failed request rc = 0000001a"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    if (c.file) env.file("db.cer", "cert");
    if (!c.putStatus.empty()) env.web().web("putfile.status.1", c.putStatus);
    env.scenario().command(command).exitStatus(c.cmdrc).output(c.reply);
    // The run uses uid 65534. The environment gives the work directory mode 0755 and the file mode
    // 0644, so this user can still read db.cer.
    auto r = env.Run({"bioscert", "import", "-t", "1", "-f", "db.cer"}, remotetest::kNobody);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // The two clearing texts are expected in each row, so even a missing local file is reported
    // only after the connection and the login.
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), c.sent ? Words{command} : Words{});
  }
}

// Four Base64 characters carry three bytes, less one for each "=". "AAH+/4A=" has 8 characters and
// one "=": 8 / 4 * 3 - 1 = 5 bytes, 00 01 FE FF 80. A reply of 5 characters cannot be decoded and
// ends with exit code 7.
TEST(RemoteBioscert, ExportDecodesTheReplyIntoTheFile) {
  struct Case {
    std::string reply;
    // Rows with binary content give the length explicitly, because the first byte is zero and a
    // plain literal would end there.
    std::string bytes;  // kNoFile: none written
    int exitCode;
    std::string out, err;
    bool withFile = true;
  } cases[] = {
      {"AAH+/4A=", std::string("\x00\x01\xFE\xFF\x80", 5), 0, kQor1202, ""},
      {"AAH+/w==", std::string("\x00\x01\xFE\xFF", 4), 0, kQor1202, ""},  // 3 * 8 / 4 - 2 bytes
      {"AAH+/", kNoFile, 7, "", ""},                                        // not a multiple of 4: no message
      {"ERROR: no certificate of that type", kNoFile, 1, "ERROR: no certificate of that type\n", ""},
      {"AAAA", kNoFile, 7, "", "ERROR: Unable to open specified certificate file for writing\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    RemoteCommandEnv env;
    const std::string command = "qorctl bioscert export -t 1 -k 2";
    env.scenario().command(c.withFile ? command + " -f bioscertexportfile" : command).output(c.reply);
    Words words = {"bioscert", "export", "-t", "1", "-k", "2", "-f", "out.bin"};
    // Keeps the first six words, up to the value of -k, and so drops "-f" and "out.bin".
    if (!c.withFile) words.resize(6);
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    // Checked in the failing rows as well: neither an error reply nor undecodable text may leave a
    // file at this path.
    EXPECT_EQ(ReadOrNone(env.path("out.bin")), c.bytes);
  }
}

TEST(RemoteBioscert, ExportRefusalsAndShareForms) {
  RemoteCommandEnv env;
  // A thumbprint that does not fit the command is refused, never cut.
  auto tooLong = env.Run({"bioscert", "export", "-t", "1", "-v", std::string(2100, 'a'), "-f", "out.bin"});
  EXPECT_EQ(tooLong.exitCode, 4);
  EXPECT_EQ(tooLong.err, Err("Command line too long"));
  // The refusal happens on the host: nothing was sent, not even a shortened line. The list must be
  // read before the next run, which adds its own command to the same environment.
  EXPECT_EQ(env.Commands(), Words{});

  env.scenario().command("qorctl bioscert export -t 1 -v ab12 -f bioscertexportfile").output("AAAA");
  auto thumb = env.Run({"bioscert", "export", "-t", "1", "-v", "ab12", "-f", "out.bin"});
  EXPECT_EQ(thumb.exitCode, 0) << thumb.err;
  // "AAAA" decodes to three zero bytes. The string is built with a count, so an empty or shorter
  // file would not match.
  EXPECT_EQ(ReadOrNone(env.path("out.bin")), std::string(3, '\0'));

  // A bare bioscert and an unknown flag are refused on the host with QOR917, while httpsbootcert
  // import -f without a file name is passed on for the controller to judge.
  struct Case {
    Words words;
    std::string command;  // the line as the generic exec sends it; "" none
    int exitCode;
    std::string err;
  } cases[] = {
      {{"bioscert", "import", "-l", "//share/db.cer", "-u", "me", "-p", "pw"},
       "qorctl bioscert import -l //share/db.cer -u me -p pw", 0, ""},
      {{"bioscert", "export", "-t", "1", "-l", "//share/out"}, "qorctl bioscert export -t 1 -l //share/out", 0, ""},
      {{"bioscert", "view"}, "qorctl bioscert view", 0, ""},
      {{"bioscert"}, "", 4, kQor917Err},
      {{"bioscert", "import", "-x"}, "", 4, kQor917Err},
      {{"httpsbootcert", "import", "-l", "//share/c.pem"}, "qorctl httpsbootcert import -l //share/c.pem", 0, ""},
      {{"httpsbootcert", "import", "-f"}, "qorctl httpsbootcert import -f", 0, ""},
      {{"httpsbootcert", "view"}, "qorctl httpsbootcert view", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A fresh environment per row keeps Commands() and Uploads() limited to that row's run.
    RemoteCommandEnv share;
    if (!c.command.empty()) share.scenario().command(c.command).output("controller answer");
    auto r = share.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, kRunStart + (c.command.empty() ? "" : "controller answer\n"));
    EXPECT_EQ(share.Commands(), c.command.empty() ? Words{} : Words{c.command});
    EXPECT_EQ(share.Uploads(), Words{});
  }
}

TEST(RemoteHttpsBootCert, ImportUploadsAndNamesTheDevice) {
  RemoteCommandEnv env;
  env.file("cert.pem", "PEM");
  env.scenario().command("qorctl httpsbootcert import -i 0 -f httpsbootcertimportfile").expectFile("QORHTTPSBOOTCERT1");
  auto r = env.Run({"httpsbootcert", "import", "-f", "cert.pem"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kRunStart + kQor1256);
  EXPECT_EQ(env.Received("QORHTTPSBOOTCERT1"), "PEM");
  EXPECT_EQ(env.Violations(), Words{});

  // Upper-case -I and -F are accepted and sent as -i and -f. A status without text ends with exit
  // code 1 here, whereas bioscert import returns the controller's status itself.
  env.scenario().command("qorctl httpsbootcert import -i 3 -f httpsbootcertimportfile").exitStatus(4).output("");
  auto refused = env.Run({"httpsbootcert", "import", "-I", "3", "-F", "cert.pem"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, Err("Firmware failed request rc = 00000004"));

  auto missing = env.Run({"httpsbootcert", "import", "-f", "none.pem"});
  EXPECT_EQ(missing.exitCode, 7);
  EXPECT_EQ(missing.err, Err("Specified file none.pem does not exist."));
  // Counts over all three runs: the two imports sent one command each, and the missing file added
  // none.
  EXPECT_EQ(env.Commands().size(), 2u);
}

TEST(RemoteHttpsBootCert, ExportWritesTheReplyUnchanged) {
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMIIBhttps\n-----END CERTIFICATE-----\n";
  const std::string command = "qorctl httpsbootcert export -i 1 -f httpsbootcertexportfile";
  // The client opens the local file only after the reply has come, so the row with the missing
  // directory still has `sent` true. Without -f the run succeeds with no output and no command.
  struct Case {
    std::string reply;
    int cmdrc;
    Words words;
    int exitCode;
    std::string out, err, file;
    bool sent;
  } cases[] = {
      {pem, 0, {"-i", "1", "-f", "out.pem"}, 0, kQor1255, "", pem, true},
      {"ERROR: no certificate", 0, {"-i", "1", "-f", "out.pem"}, 1, "ERROR: no certificate\n", "", kNoFile, true},
      {"not allowed", 3, {"-i", "1", "-f", "out.pem"}, 1, "not allowed\n", "", kNoFile, true},
      {pem, 0, {"-i", "1", "-f", "nodir/out.pem"}, 7, "", Err("Unable to open specified certificate file for writing"),
       kNoFile, true},
      {pem, 0, {"-i", "1"}, 0, "", "", kNoFile, false},  // nothing to write to: nothing is asked for
  };
  for (const Case& c : cases) {
    // The same PEM reply serves three rows, so the last word is added to tell them apart in a
    // failure message.
    SCOPED_TRACE(c.reply + " " + c.words.back());
    RemoteCommandEnv env;
    env.scenario().command(command).exitStatus(c.cmdrc).output(c.reply);
    Words words = {"httpsbootcert", "export"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadOrNone(env.path("out.pem")), c.file);
    EXPECT_EQ(env.Commands(), c.sent ? Words{command} : Words{});
  }
}

}  // namespace
