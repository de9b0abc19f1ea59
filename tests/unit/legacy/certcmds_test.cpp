// The legacy certificate commands over the certificate provider and the stand-in: what each sends
// and stores, the files it reads and writes, the option and range checks made before any call,
// file names that would change the method input, and the nine usage texts.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_extcfg.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;
using legacytest::Result;

// The type number is checked as a whole number, not as a byte. Cut to eight bits, 257 would become
// 1 and 256 would become 0, both of which sslkeyupload accepts, so the rows below expect this
// message for them.
const std::string kInvalidType = "ERROR: Invalid certificate type specified with -t option.\n";
const std::string kBoth = "ERROR: Invalid syntax. Both -f and -t must be specified.\n";
const std::string kUnable = "ERROR: Unable to perform requested operation.\n";
// The rows below try 0 and 17, the values just outside each end of the range.
const std::string kBadUser = "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n";

// File puts an upload on disk, Item reads back what the controller stored, and Methods reduces a
// run to the methods it invoked. The tests combine them to check a command's input, its effect and
// its calls.
class LegacyCertCommands : public Driver {
 protected:
  // The path is returned so that the call can stand directly in a word list. The file stays in the
  // directory, and a later command of the same test can name it again through dir.file.
  std::string File(const std::string& name, const std::string& data) {
    qortest::WriteFile(dir.file(name), data);
    return dir.file(name);
  }
  // The data of an item block as the controller stores it.
  std::string Item(uint8_t token, uint8_t index) {
    std::string block;
    // A block shorter than five bytes counts as absent, and the five leading bytes are dropped
    // from the rest. A block of exactly five bytes gives an empty string, which stays distinct
    // from "<absent>".
    if (!qorsim::ExtCfgGetBlock(sim.state(), token, index, &block) || block.size() < 5) return "<absent>";
    return block.substr(5);
  }
  // Keeps the order of the calls and drops operations other than InvokeMethod. An empty result
  // therefore means that no method was invoked, not that nothing at all was recorded.
  static std::vector<std::string> Methods(const Result& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation == "InvokeMethod") out.push_back(c.path + "." + c.name);
    return out;
  }
  // EXPECT_EQ cannot deduce a type from a bare {}, so the empty list needs a typed value.
  static std::vector<std::string> None() { return {}; }
};

// Refused before any call: the words, what is printed, the status.
TEST_F(LegacyCertCommands, OptionsAndRangesAreCheckedBeforeAnyCall) {
  // The name has no comma or equals sign, so its length is what brings the syntax error.
  const std::string longName(1025, 'n');
  // Each row holds the words, the fixture options, the expected output, the expected error text
  // and the status. A name such as "c.pem,Type=2" is refused because the comma and equals sign
  // would read as a further parameter of the method input. In the "-i3" row the six words include
  // the subcommand itself.
  const struct {
    std::string subcommand;
    Case c;
  } kCases[] = {
      {"sslcertview", {{}, {}, "", kSyntax, 2}},
      {"sslcertview", {{"-t", "x"}, {}, "", kSyntax, 2}},
      {"sslcertview", {{"-A"}, {}, "", "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n", 2}},
      {"sslcertview", {{"-t", "3"}, {}, "", kInvalidType, 2}},
      {"sslcertupload", {{}, {}, "", kSyntax, 2}},
      {"sslcertupload", {{"-f", "c.pem"}, {}, "", kBoth, 2}},
      {"sslcertupload", {{"-t", "1"}, {}, "", kBoth, 2}},
      {"sslcertupload", {{"-f", "c.pem", "-t", "257"}, {}, "", kInvalidType, 2}},
      {"sslcertupload", {{"-f", "c.pem", "-t", "256"}, {}, "", kInvalidType, 2}},
      {"sslcertupload", {{"-f", "c.pem", "-t", "-1"}, {}, "", kInvalidType, 2}},
      {"sslcertupload", {{"-f", "c.pem,Type=2", "-t", "1"}, {}, "", kSyntax, 2}},
      {"sslcertupload", {{"-f", "a=b", "-t", "1"}, {}, "", kSyntax, 2}},
      {"sslcertupload", {{"-f", longName, "-t", "1"}, {}, "", kSyntax, 2}},
      {"sslkeyupload", {{"-t", "1"}, {}, "", "ERROR: Invalid syntax. -f must be specified.\n", 2}},
      {"sslkeyupload", {{"-f", "k.pem"}, {}, "", kBoth, 2}},
      {"sslkeyupload", {{"-f", "k.pem", "-t", "256"}, {}, "", kInvalidType, 2}},
      {"sslkeyupload", {{"-f", "k,pem", "-t", "1"}, {}, "", kSyntax, 2}},
      {"sslcertdownload", {{"-f", "out.pem"}, {}, "", kBoth, 2}},
      {"sslcertdownload", {{"-f", "out.pem,FileName=/etc/x", "-t", "1"}, {}, "", kSyntax, 2}},
      {"usercertupload", {{"-f", "u.pem", "-t", "1", "-i3"}, {}, "", kSyntax, 2}},  // six words
      {"usercertupload", {{"-f", "u.pem", "-t", "3", "-i", "3"}, {}, "", kInvalidType, 2}},
      {"usercertupload", {{"-f", "u.pem", "-t", "1", "-i", "17"}, {}, "", kBadUser, 2}},
      {"usercertupload", {{"-f", "u.pem", "-t", "1", "-i", "0"}, {}, "", kBadUser, 2}},
      {"usercertupload", {{"-f", "u,pem", "-t", "1", "-i", "3"}, {}, "", kSyntax, 2}},
      {"usercertview", {{}, {}, "", kSyntax, 2}},
      {"usercertview", {{"-t", "0"}, {}, "", kInvalidType, 2}},  // the type is checked first
      {"usercertview", {{"-t", "1"}, {}, "", "ERROR: Invalid syntax. User index (-i) must be specified.\n", 2}},
      {"usercertview", {{"-t", "1", "-i", "17"}, {}, "", kBadUser, 2}},
      {"usercertview", {{"-i", "3"}, {}, "", "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n", 2}},
      {"krbkeytabupload", {{}, {}, "", kSyntax, 2}},
      {"krbkeytabupload", {{"-f"}, {}, "", kSyntax, 2}},
      {"krbkeytabupload", {{"-f", "k.tab,x"}, {}, "", kSyntax, 2}},
  };
  for (const auto& row : kCases) {
    Result r = Expect(row.subcommand, row.c);
    // The message alone could also come from a failed call. The empty method list shows that the
    // refusal came first.
    EXPECT_EQ(Methods(r), None()) << row.subcommand;
  }
}

TEST_F(LegacyCertCommands, ServerCertificateUploadRestartsTheController) {
  const std::string cert = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  Result r = Expect("sslcertupload", {{"-f", File("server.pem", cert), "-t", "1"}, {},
                                      "Certificate successfully uploaded to the QOR. The QOR will now reset to enable\n"
                                      "the new certificate and may be offline temporarily.\n",
                                      "", 0});
  // The whole list is compared, so Reset must come after Upload and no other method may be
  // invoked.
  EXPECT_EQ(Methods(r), (std::vector<std::string>{"OEM_ZELKOR_Certificate.Upload", "OEM_ZELKOR_QOR.Reset"}));
  // The certificate type doubles as the item index here: -t 1 is stored at index 1 and -t 2,
  // below, at index 2.
  EXPECT_EQ(Item(0x16, 1), cert);
  // Only the first byte matters. If the item were missing, Item would give "<absent>" and the
  // comparison would fail on "<".
  EXPECT_EQ(Item(0x14, 0).substr(0, 1), "\x01");  // the controller reset's action code

  r = Expect("sslcertupload", {{"-f", File("ca.pem", "CA"), "-t", "2"}, {},
                               "Certificate successfully uploaded to the QOR.\n", "", 0});
  // A type 2 upload leaves out the reset, and its message leaves out the reset notice.
  EXPECT_EQ(Methods(r), (std::vector<std::string>{"OEM_ZELKOR_Certificate.Upload"}));
  EXPECT_EQ(Item(0x16, 2), "CA");

  // A file the method cannot read.
  r = Expect("sslcertupload", {{"-f", dir.file("missing.pem"), "-t", "1"}, {}, "", kUnable, 2});
  // The missing file is discovered by the method, so Upload is still called, but no Reset follows
  // its failure.
  EXPECT_EQ(Methods(r), (std::vector<std::string>{"OEM_ZELKOR_Certificate.Upload"}));
  // Without the configure privilege.
  Expect("sslcertupload", {{"-f", dir.file("ca.pem"), "-t", "2"}, Options().Priv(1),
                           "", "ERROR: Insufficient user privileges to perform operation.\n", 9});
}

// With the output captured the controller is handed the staging name, never the one typed.
TEST_F(LegacyCertCommands, CapturedInterfaceNamesTheStagingFiles) {
  // The certificate commands for the server and for users share one staging file, while the keytab
  // has its own.
  const struct {
    std::vector<std::string> words;
    std::string staged;
  } kCases[] = {
      {{"sslcertupload", "-f", "typed.pem", "-t", "2"}, "/fwupd/sslcertupload.tmp"},
      {{"usercertupload", "-f", "typed.pem", "-t", "1", "-i", "3"}, "/fwupd/sslcertupload.tmp"},
      {{"krbkeytabupload", "-f", "typed.keytab"}, "/fwupd/krbkeytabupload.tmp"},
  };
  for (const auto& c : kCases) {
    // The trace puts the file operations into the output, which is how the path that was really
    // looked up becomes visible.
    Result r = Legacy(c.words, Options().Iface(2).Trace());
    EXPECT_EQ(r.status, 2u) << c.words[0];  // no staged file on this host
    EXPECT_NE(r.out.find("stat " + c.staged), std::string::npos) << c.words[0];
    // Searching for "typed." with its dot covers both typed.pem and typed.keytab.
    EXPECT_EQ(r.out.find("typed."), std::string::npos) << c.words[0];
  }
  // sslkeyupload always sends the name as typed.
  Result r = Legacy({"sslkeyupload", "-f", "typed.pem", "-t", "1"}, Options().Iface(2).Trace());
  EXPECT_NE(r.out.find("stat typed.pem"), std::string::npos);
}

TEST_F(LegacyCertCommands, KeyKeytabAndUserCertificateUploads) {
  Expect("sslkeyupload", {{"-f", File("k.pem", "KEY0"), "-t", "0"}, {}, "", "", 0});  // silent
  // Both key types go to index 7, so the second upload replaces the first. The different contents
  // show which one is held.
  EXPECT_EQ(Item(0x16, 7), "KEY0");
  Expect("sslkeyupload", {{"-f", File("k1.pem", "KEY1"), "-t", "1"}, {}, "SSL key successfully uploaded to the QOR.\n", "", 0});
  EXPECT_EQ(Item(0x16, 7), "KEY1");
  // The length is given because the data contains a zero byte. Built from the literal alone, the
  // string would end after its first two bytes.
  Expect("krbkeytabupload", {{"-f", File("k.keytab", std::string("\x05\x02\x00\x01", 4))}, {},
                             "Kerberos Keytab successfully uploaded to the QOR.\n", "", 0});
  EXPECT_EQ(Item(0x16, 9), std::string("\x05\x02\x00\x01", 4));
  Expect("usercertupload", {{"-f", File("u.pem", "serial=0B\n/CN=user3\n"), "-t", "1", "-i", "3"}, {},
                            "User certificate successfully uploaded to the QOR.\n", "", 0});
  EXPECT_EQ(Item(0x1C, 3), "serial=0B\n/CN=user3\n");
  Expect("usercertupload", {{"-f", File("uca.pem", "CA3"), "-t", "2", "-i", "3"}, {},
                            "User CA certificate successfully uploaded to the QOR.\n", "", 0});
  // User 3's CA certificate is at index 19, which is 3 + 16, so it does not overwrite the user
  // certificate at index 3.
  EXPECT_EQ(Item(0x1C, 19), "CA3");
}

TEST_F(LegacyCertCommands, ViewsPrintTheReport) {
  Expect("sslcertview", {{"-t", "1"}, {},
                         "Serial Number            : 0A\n\nSubject Information:\n"
                         "Country Code (CC)        : US\nState (S)                : TX\n"
                         "Locality (L)             : City\nOrganization (O)         : Org\n"
                         "Organizational Unit (OU) : Unit\nCommon Name (CN)         : host\n\n"
                         "Issuer Information:\nCountry Code (CC)        : US\nOrganization (O)         : CA\n"
                         "Common Name (CN)         : ca\n\nValid From               : Jan  1 00:00:00 2020 GMT\n"
                         "Valid To                 : Jan  1 00:00:00 2030 GMT\n\n",
                         "", 0});
  // With -A the same twelve values appear in the same order, without labels, headings or the blank
  // lines between sections.
  Expect("sslcertview", {{"-t", "2", "-A"}, {},
                         "0A\nUS\nTX\nCity\nOrg\nUnit\nhost\nUS\nCA\nca\nJan  1 00:00:00 2020 GMT\n"
                         "Jan  1 00:00:00 2030 GMT\n\n",
                         "", 0});
  // A user's certificate as uploaded.
  Expect("usercertupload", {{"-f", File("u.pem", "serial=0C\n/CN=user4\n"), "-t", "1", "-i", "4"}, {},
                            "User certificate successfully uploaded to the QOR.\n", "", 0});
  // This certificate has only a serial number and a common name. Fields it lacks are left out and
  // do not become empty lines.
  Expect("usercertview", {{"-t", "1", "-i", "4", "-A"}, {}, "0C\nuser4\n\n", "", 0});
  Expect("usercertview", {{"-t", "2", "-i", "5"}, {}, "", kUnable, 2});  // none stored

  // No directory-service certificate on the controller.
  ASSERT_TRUE(sim.state().remove(qorsim::ExtCfgBlockName(0x16, 6)));
  Result r = Expect("sslcertview", {{"-t", "2"}, {}, "", "ERROR: No valid directory service certificate exists\n", 2});
  // View is still invoked, so the command does not detect the missing certificate beforehand.
  EXPECT_EQ(Methods(r), (std::vector<std::string>{"OEM_ZELKOR_Certificate.View"}));
}

TEST_F(LegacyCertCommands, DownloadWritesTheCertificate) {
  const std::string cert = "-----BEGIN CERTIFICATE-----\n\x01\x02\n";
  // The record is put straight into the controller's state, so this test does not depend on the
  // upload command.
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(sim.state(), 0x16, 1, cert));
  const std::string out = dir.file("got.pem");
  Expect("sslcertdownload", {{"-f", out, "-t", "1"}, {}, "Certificate successfully downloaded from the QOR\n", "", 0});
  // The bytes 01 and 02 in the certificate show that the content is written unchanged, without
  // filtering to printable text.
  EXPECT_EQ(qortest::ReadFile(out), cert);
  Expect("sslcertdownload", {{"-f", dir.file("ca.pem"), "-t", "2"}, {}, "", kUnable, 2});  // no CA certificate
}

TEST_F(LegacyCertCommands, UsageTexts) {
  for (const char* name : {"sslcertview", "sslcertupload", "sslkeyupload", "sslcertdownload", "sslcsrgen",
                           "usercertupload", "usercertview", "krbkeytabupload", "sshpkauth"}) {
    const std::string golden = qortest::ReadFile(std::string(QOR_LEGACY_GOLDEN_DIR) + "/help/" + name + ".txt");
    // An empty golden text would match a command that printed nothing, so it stops the test here.
    ASSERT_FALSE(golden.empty()) << name;
    Result r = Legacy({"help", name});
    EXPECT_EQ(r.out, golden) << name;
    EXPECT_EQ(r.err, "") << name;
    // Help prints to standard output and leaves the error stream empty, yet its status is 1, not
    // 0.
    EXPECT_EQ(r.status, 1u) << name;
  }
}

}  // namespace
