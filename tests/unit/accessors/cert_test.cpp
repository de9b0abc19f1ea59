// Certificate, key, keytab and CSR accessors over the stand-in library: the items each transfer
// sends and reads, host files read and written, the file checks and their codes, the CSR settings
// and messages, the template texts; secrets kept out of the trace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "cert.h"
#include "nsrun.h"
#include "sim_extcfg.h"

namespace {

using acctest::Bytes;
using acctest::Concat;
using acctest::Hex;
using acctest::Zeros;

class CertAccessors : public acctest::TracedAccessorTest {
 protected:
  void SetUp() override {
    TracedAccessorTest::SetUp();
    Group(0x09);
  }
  // The extcfg.set records of a token and index.
  std::vector<qorsim::LedgerRecord> Writes(uint8_t token, uint8_t index) const {
    char name[32];
    // The space at the end matters: without it, index=1 would also match index=16 and index=19.
    snprintf(name, sizeof name, "token=0x%02x index=%u ", token, index);
    std::vector<qorsim::LedgerRecord> out;
    for (const auto& r : Ledger("extcfg.set"))
      if (r.args.rfind(name, 0) == 0) out.push_back(r);
    return out;
  }
  static Bytes Item(const std::string& data) { return Concat({Hex("0000" "01" "0100"), Bytes(data.begin(), data.end())}); }
  // Returns the path, so the call can stand inside an accessor's argument list; the temporary
  // string lives until that full expression ends, and so does its c_str().
  std::string File(const std::string& name, const std::string& data) {
    qortest::WriteFile(files_.file(name), data);
    return files_.file(name);
  }
  // Source line numbers are replaced so that the expected messages do not depend on where the
  // accessor code stands in its file.
  std::string Trace() { return std::regex_replace(RawTrace(), std::regex(R"(\[[0-9]+\]:)"), "[N]:"); }
  // Stores the bare content of an item; the five header bytes seen in recorded writes are not part
  // of it.
  void Item(uint8_t token, uint8_t index, const std::string& data) { qorsim::ExtCfgPutRecord(state(), token, index, data); }
  qortest::TempDir files_{"cert"};
};

TEST_F(CertAccessors, UploadSendsTheFileAsOneItem) {
  // The largest upload: 65530 bytes plus the five header bytes make 65535, the most a 16-bit
  // length can hold.
  std::string data(65530, 'c');
  // A repeating alphabet instead of one letter, so that shifted or swapped bytes would show in the
  // comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(CertUpload(1, File("server.pem", data).c_str(), 1), 0u);
  auto sent = Writes(0x16, 1);
  ASSERT_EQ(sent.size(), 1u);
  Bytes block = sent[0].request;
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 5), Hex("ffff010100"));  // 65535 with the header, mask 0x0001
  EXPECT_EQ(std::string(block.begin() + 5, block.end()), data);

  ASSERT_EQ(CertUpload(2, File("ca.pem", "CA").c_str(), 0), 0u);
  // Two content bytes plus the header give length 7, sent low byte first as 07 00.
  EXPECT_EQ(Writes(0x16, 2).back().request, Hex("0700010100" "4341"));
  ASSERT_EQ(UserCertUpload(2, File("user.pem", "U3").c_str(), 3), 0u);
  // For users, type 1 is stored at the user's number and type 2 at that number plus 16, so user 3
  // lands at 19 and, below, type 1 of user 16 at 16.
  EXPECT_EQ(Writes(0x1C, 19).back().request, Hex("0700010100" "5533"));  // the CA certificate of user 3
  ASSERT_EQ(UserCertUpload(1, files_.file("user.pem").c_str(), 16), 0u);
  EXPECT_EQ(Writes(0x1C, 16).size(), 1u);
}

TEST_F(CertAccessors, UploadChecks) {
  // One byte over the limit already breaks the length: 65531 + 5 = 65536, which is 0 in 16 bits.
  const std::string s65531 = File("65531", std::string(65531, 'x')), s65535 = File("65535", std::string(65535, 'x'));
  const std::string empty = File("empty", ""), good = File("good", "PEM");
  // The type 3 row names a missing file on purpose of order: status 2 instead of the 16 of the
  // missing row shows that the type is checked before the file. An empty file has its own status,
  // 18, while a directory shares 16 with files that are too long.
  struct Case {
    const char* what;
    AccessorStatus status;
    AccessorStatus (*upload)(const std::string&);
    std::string path;
    const char* message;  // beside the failure log ("": none)
  } cases[] = {
      {"65531 bytes", 16, [](const std::string& p) { return CertUpload(1, p.c_str(), 0); }, s65531, ""},
      {"65535 bytes", 16, [](const std::string& p) { return CertUpload(2, p.c_str(), 0); }, s65535, ""},
      {"empty", 18, [](const std::string& p) { return CertUpload(1, p.c_str(), 0); }, empty,
       "ERROR: cert [N]: Unable to open file for reading: "},
      {"directory", 16, [](const std::string& p) { return CertUpload(1, p.c_str(), 0); }, files_.path(), ""},
      {"missing", 16, [](const std::string& p) { return KeyUpload(1, p.c_str()); }, files_.file("none"),
       "ERROR: cert [N]: Error while attempting to stat "},
      {"type 3", 2, [](const std::string& p) { return CertUpload(3, p.c_str(), 0); }, files_.file("none"), ""},
      {"user type 0", 2, [](const std::string& p) { return UserCertUpload(0, p.c_str(), 1); }, good, ""},
      {"user 0", 2, [](const std::string& p) { return UserCertUpload(1, p.c_str(), 0); }, good,
       "ERROR: cert [N]: Invalid index specified, expected 1 -16\n\n"},
      {"user 17", 2, [](const std::string& p) { return UserCertUpload(1, p.c_str(), 17); }, good,
       "ERROR: cert [N]: Invalid index specified, expected 1 -16\n\n"},
      {"keytab 65531", 16, [](const std::string& p) { return KrbKeytabUpload(p.c_str()); }, s65531, ""},
  };
  for (const Case& c : cases) {
    // Drops what earlier rows printed, so a message found below belongs to this row.
    Trace();
    EXPECT_EQ(c.upload(c.path), c.status) << c.what;
    const std::string trace = Trace();
    if (c.message[0] != '\0') {
      EXPECT_NE(trace.find(c.message), std::string::npos) << c.what << "\n" << trace;
    }
  }
  // Checked once for the whole table: no refused upload may have sent anything.
  EXPECT_TRUE(Ledger("extcfg.set").empty());
  Trace();
  std::vector<char> view(65535);
  EXPECT_EQ(UserCertView(view.data(), 65535, 1, 0), 2u);
  EXPECT_EQ(Trace(), "ERROR: cert [N]: Invalid index specified, expected 1 -16\n\n");  // the one trace
  EXPECT_EQ(CertUpload(1, nullptr, 0), 2u);
  EXPECT_EQ(KrbKeytabUpload(nullptr), 2u);
}

// Searches the trace for the secrets as plain text and as a hex dump would show them: 50 52 49 56
// is "PRIV" and 4B 45 59 54 is "KEYT".
TEST_F(CertAccessors, KeyAndKeytabBytesStayOutOfTheTrace) {
  Trace();
  ASSERT_EQ(KeyUpload(1, File("server.key", "PRIVATE-KEY").c_str()), 0u);
  ASSERT_EQ(KrbKeytabUpload(File("krb.keytab", "KEYTAB-SECRET").c_str()), 0u);
  // The key text has 11 bytes, so the length is 16, sent as 10 00.
  EXPECT_EQ(Writes(0x16, 7).back().request, Concat({Hex("1000010100"), Hex("505249564154452d4b4559")}));
  EXPECT_EQ(Writes(0x16, 9).size(), 1u);
  const std::string trace = Trace();
  for (const char* secret : {"PRIVATE", "KEYTAB", "50 52 49 56", "4B 45 59 54"})
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
}

TEST_F(CertAccessors, DownloadWritesTheFileOnlyAfterTheRead) {
  const std::string out = files_.file("got.pem");
  EXPECT_EQ(CertDownload(1, out.c_str()), 11u);  // no certificate on the controller
  struct stat st;
  // A failed read must not leave an empty file behind, nor destroy one that was there, so the file
  // may be opened only after the item has arrived.
  EXPECT_NE(stat(out.c_str(), &st), 0);  // no file made
  const std::string cert = "-----BEGIN CERTIFICATE-----\n\x01\x02\n";
  Item(0x16, 1, cert);
  // The old content is longer than the certificate; without truncation its tail would remain and
  // the comparison below would fail.
  qortest::WriteFile(out, std::string(100, 'o'));  // truncated
  ASSERT_EQ(CertDownload(1, out.c_str()), 0u);
  EXPECT_EQ(qortest::ReadFile(out), cert);
  Item(0x16, 2, "CA");
  Trace();
  // A directory cannot be opened for writing, which gives status 17.
  EXPECT_EQ(CertDownload(2, files_.path().c_str()), 17u);
  EXPECT_NE(Trace().find("ERROR: cert [N]: Unable to open file for writing: " + files_.path() + "\n"), std::string::npos);
  // This device opens normally but fails every write for lack of space, so it reaches the write
  // error, status 19, rather than the open error.
  EXPECT_EQ(CertDownload(2, "/dev/full"), 19u);
  EXPECT_NE(Trace().find("ERROR: cert [N]: Unable to write to file\n"), std::string::npos);
  EXPECT_EQ(CertDownload(0, out.c_str()), 2u);
}

TEST_F(CertAccessors, Views) {
  std::vector<char> out(65536, 'G');
  // The same missing item is reported differently: 27 by the server view and 11 by the user view.
  EXPECT_EQ(CertView(out.data(), 65535, 1, 0), 27u);  // nothing installed
  EXPECT_EQ(UserCertView(out.data(), 65535, 1, 4), 11u);
  Item(0x16, 6, "Issuer: CA\n");
  ASSERT_EQ(CertView(out.data(), 65535, 2, 1), 0u);
  EXPECT_STREQ(out.data(), "Issuer: CA\n");
  // User 4 with type 2 is read from item 16 + 4 = 20, the same numbering as for uploads.
  Item(0x1C, 20, "Subject: user 4 CA\n");
  ASSERT_EQ(UserCertView(out.data(), 65535, 2, 4), 0u);
  EXPECT_STREQ(out.data(), "Subject: user 4 CA\n");
  EXPECT_EQ(CertView(out.data(), 65534, 2, 0), 2u);
  EXPECT_EQ(CertView(out.data(), 65535, 3, 0), 2u);
  EXPECT_EQ(UserCertView(out.data(), 65535, 1, 17), 2u);
  Item(0x16, 5, std::string(65530, 'r'));  // the longest item one block carries
  ASSERT_EQ(CertView(out.data(), 65535, 1, 0), 0u);
  // The buffer was filled with a letter beforehand, so this length also proves that a terminator
  // was written right after the item.
  EXPECT_EQ(strlen(out.data()), 65530u);
}

TEST_F(CertAccessors, CsrSettingsOverTheirGroup) {
  ASSERT_EQ(CsrSetCountryCode("US"), 0u);
  // Length 0x12 is 18: five header bytes, nine zero bytes for the fields in front, and four bytes
  // that begin with the text length 2 and the letters 55 53. The mask is 0x0040.
  EXPECT_EQ(Sets(0x09).back(), Concat({Hex("1200014000"), Zeros(9), Hex("02555300")}));
  ASSERT_EQ(CsrSetKeySize("2048"), 0u);
  // 2048 is 0x800, sent low byte first as 00 08 00 00. The country set just before goes out as
  // zero, yet still reads back as US below: the mask limits what a write changes.
  EXPECT_EQ(Sets(0x09).back(), Concat({Hex("1000010100" "00080000"), Zeros(7)}));
  EXPECT_EQ(GetText(CsrGetKeySize, 5), "2048");
  EXPECT_EQ(GetText(CsrGetKeySize, 4, 2), "G");
  EXPECT_EQ(GetText(CsrGetCountryCode, 5), "US");

  const std::string s255(255, 'n'), s256(256, 'n'), s257(257, 'n');
  acctest::SetterCase cases[] = {
      {"common name 255", CsrSetCommonName, s255, 0, 0x09, 0x2},
      {"common name 256 (its length byte would wrap)", CsrSetCommonName, s256, 9, 0, 0},
      {"common name 257", CsrSetCommonName, s257, 9, 0, 0},
      {"organisation 255", CsrSetOrgName, s255, 0, 0x09, 0x4},
      {"e-mail 256", CsrSetEmailAddress, s256, 9, 0, 0},
      {"country 4", CsrSetCountryCode, "USAX", 0, 0x09, 0x40},
      {"country 5", CsrSetCountryCode, "USUSA", 9, 0, 0},
      {"key size letters", CsrSetKeySize, "big", 0, 0x09, 0x1},
  };
  RunSetters(cases);
  EXPECT_EQ(GetText(CsrGetCommonName, 257), s255);
  EXPECT_EQ(GetText(CsrGetCommonName, 256, 2), "G");
  // Status 10, unlike the 2 of the common name above, although the empty unit name reads fine at
  // the same size.
  EXPECT_EQ(GetText(CsrGetOrgName, 256, 10), "G");
  EXPECT_EQ(GetText(CsrGetOrgUnit, 256), "");
  EXPECT_EQ(GetText(CsrGetCountryCode, 5), "USAX");
  EXPECT_EQ(GetText(CsrGetCountryCode, 4, 2), "G");
  // The last table row stored "big", which was accepted and became the number 0.
  EXPECT_EQ(GetText(CsrGetKeySize, 5), "0");
}

TEST_F(CertAccessors, CsrGenerationStatusAndDownload) {
  ASSERT_EQ(CsrGenerate(), 0u);
  EXPECT_EQ(Sets(0x14).back(), Hex("0600010100" "0a"));
  struct Case {
    uint8_t status;
    const char* message;
  } cases[] = {{0, "The CSR was generated successfully"},
               {12, "CSR generate operation currently in progress"},
               {13, "An error occurred during the CSR generate operation"},
               {14, "A CSR has not yet been generated"},
               {7, "CSR status is unknown"}};
  for (const Case& c : cases) {
    // The status is an item of a single byte. Value 7 has no message of its own and must fall back
    // to the unknown text.
    Item(0x16, 4, std::string(1, static_cast<char>(c.status)));
    // A start value that no row uses, so a call that left the output unset would be noticed.
    uint32_t status = 99;
    ASSERT_EQ(CsrGetGenStatus(&status), 0u);
    EXPECT_EQ(status, c.status);
    char out[66];
    memset(out, 'G', sizeof out);
    ASSERT_EQ(CsrGetGenStatusMessage(out, 65), 0u);
    EXPECT_STREQ(out, c.message);
  }
  char small[64];
  EXPECT_EQ(CsrGetGenStatusMessage(small, 64), 2u);
  EXPECT_EQ(CsrGetGenStatus(nullptr), 2u);

  std::vector<char> out(65536, 'G');
  // Goes in as the buffer size and comes back as the length of the request, 36 here. It has to be
  // set again before another call, and the failed call below must leave it usable for the one
  // after it.
  uint32_t size = 65535;
  EXPECT_EQ(CsrDownload(out.data(), &size), 11u);  // no request generated yet
  Item(0x16, 3, "-----BEGIN CERTIFICATE REQUEST-----\n");
  ASSERT_EQ(CsrDownload(out.data(), &size), 0u);
  EXPECT_EQ(size, 36u);
  EXPECT_STREQ(out.data(), "-----BEGIN CERTIFICATE REQUEST-----\n");
  size = 65534;
  EXPECT_EQ(CsrDownload(out.data(), &size), 2u);
}

TEST_F(CertAccessors, TemplateTexts) {
  const size_t before = AllRequests();
  // These getters take the certificate type first, so the inner lambda binds it to suit GetText.
  auto get = [&](AccessorStatus (*g)(uint8_t, char*, uint16_t), uint8_t type, uint16_t size, AccessorStatus want = 0) {
    return GetText([&](char* o, uint16_t n) { return g(type, o, n); }, size, want);
  };
  // The sizes that succeed from here to the state name are exactly the text plus its terminator,
  // such as 3 for "US" and 11 for "CommonName".
  EXPECT_EQ(get(CertGetCountryCode, 2, 3), "US");
  EXPECT_EQ(get(CertGetCountryCode, 2, 2, 2), "G");
  EXPECT_EQ(get(CertGetKeySize, 1, 5), "1024");
  EXPECT_EQ(get(CertGetKeySize, 3, 5, 2), "G");
  EXPECT_EQ(get(CertGetCommonName, 1, 11), "CommonName");
  EXPECT_EQ(get(CertGetOrgName, 2, 12, 2), "G");
  EXPECT_EQ(get(CertGetOrgUnit, 2, 10), "OrganUnit");
  EXPECT_EQ(get(CertGetLocality, 1, 9), "Locality");
  EXPECT_EQ(get(CertGetStateName, 1, 6), "State");
  const std::string mail1 = get(CertGetEmailAddress, 1, 64), mail2 = get(CertGetEmailAddress, 2, 64);
  EXPECT_NE(mail1, mail2);
  // The size equals the text length, which leaves no room for the terminator, so the call must be
  // refused.
  EXPECT_EQ(get(CertGetEmailAddress, 1, static_cast<uint16_t>(mail1.size()), 2), "G");
  EXPECT_EQ(AllRequests(), before);  // no controller call
}

}  // namespace
