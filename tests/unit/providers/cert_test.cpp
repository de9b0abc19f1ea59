// The certificate, SSH-key and CSR methods through the client interface over the stand-in: the
// certificate report of the controller's view, the parameters each method needs (read before the
// method is known), host files in the test's own directory, and the key view and its cut.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "providers_fixture.h"
#include "scenario_writer.h"

namespace {

// The tests reach the methods by these class names through Invoke, then judge three things apart:
// the returned status, the method status in ms, and what the ledger says was exchanged.
constexpr const char* kCert = "OEM_ZELKOR_Certificate";
constexpr const char* kSsh = "OEM_ZELKOR_PKSSH";

// Invoke refills the output and ms on every call, so Out() and ms describe the latest call only. A
// test that needs an earlier result must copy it first, as the report test does.
class CertMethods : public provtest::ProvidersTest {
 protected:
  // A method with its input text; the output (of `size` bytes, a guard behind it) comes back.
  CimStatus Invoke(const char* cls, const char* method, const std::string& input, uint32_t size = 4096) {
    // The input goes in as a writable, terminated copy. An empty text is passed as a null pointer
    // instead, so "" in the case tables means no input at all.
    std::vector<char> in(input.begin(), input.end());
    in.push_back('\0');
    out_.assign(size + 8, '#');
    // 99 is a marker: a later check for 0 proves that the method wrote its status.
    ms = 99;
    // A size of 0 goes with a null output pointer, so those cases cover both at once.
    const CimStatus rc = api->InvokeMethod(h, cls, method, input.empty() ? nullptr : in.data(), size,
                                           size != 0 ? out_.data() : nullptr, &ms);
    EXPECT_EQ(std::string(out_.data() + size, 8), std::string(8, '#')) << "written past the output";
    return rc;
  }
  // The search for the terminator is bounded by the whole buffer, so an unterminated output comes
  // back with its '#' bytes and fails the comparison instead of reading on.
  std::string Out() const { return std::string(out_.data(), strnlen(out_.data(), out_.size())); }
  // Tests compare this count before and after their calls, because it covers the whole ledger so
  // far.
  size_t Writes() const { return Ledger("extcfg.set").size(); }
  std::string HostFile(const std::string& name, const std::string& bytes) const {
    const std::string path = dir() + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a method opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  uint32_t ms = 0;

 private:
  std::vector<char> out_;
};

constexpr char kReportHead[] = "Serial Number            : 0A\n\nSubject Information:\nCountry Code (CC)        : US\n";
constexpr char kReportTail[] = "Valid To                 : Jan  1 00:00:00 2030 GMT\n";

TEST_F(CertMethods, ViewWritesTheReadableReportOfTheControllersView) {
  // Without these records there is no certificate to view; the next test leaves them out and gets
  // method status 27.
  ASSERT_TRUE(qorsim::ExtCfgPutDefaults(state()));
  ASSERT_EQ(Invoke(kCert, "View", "Type=1"), 0u);
  EXPECT_EQ(ms, 0u);
  const std::string report = Out();
  EXPECT_EQ(report.rfind(kReportHead, 0), 0u) << report;
  // This has to stop the test on a short report, since the subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(report.size(), sizeof kReportTail - 1);
  EXPECT_EQ(report.substr(report.size() - (sizeof kReportTail - 1)), kReportTail);
  // Type 1 is read from index 5 and type 2 from index 6. The space after the number keeps index=5
  // from matching a longer index such as 50.
  EXPECT_NE(Ledger("extcfg.get").back().args.find("token=0x16 index=5 "), std::string::npos);

  ASSERT_EQ(Invoke(kCert, "View", "Type=2,ShowHeaders=FALSE"), 0u);
  EXPECT_EQ(Out(), "0A\nUS\nTX\nCity\nOrg\nUnit\nhost\nUS\nCA\nca\nJan  1 00:00:00 2020 GMT\nJan  1 00:00:00 2030 GMT\n");
  EXPECT_NE(Ledger("extcfg.get").back().args.find("token=0x16 index=6 "), std::string::npos);
  ASSERT_EQ(Invoke(kCert, "View", "Type=1,ShowHeaders=false"), 0u);
  EXPECT_EQ(Out().rfind(kReportHead, 0), 0u) << "only FALSE hides the headers";

  // An output smaller than the report is filled and terminated, nothing past its end.
  ASSERT_EQ(Invoke(kCert, "View", "Type=1", 40), 0u);
  // 40 bytes hold the first 39 characters and the terminator.
  EXPECT_EQ(Out(), std::string(kReportHead).substr(0, 39));
  EXPECT_EQ(Invoke(kCert, "View", "Type=1", 0), 4u);
}

// The call itself succeeds with 0; the failure appears only in ms, and the output is still
// terminated as an empty text.
TEST_F(CertMethods, ViewOfAMissingCertificateGivesTheOperationsStatusAndAnEmptyReport) {
  ASSERT_EQ(Invoke(kCert, "View", "Type=1"), 0u);
  EXPECT_EQ(ms, 27u) << "no certificate to view";
  EXPECT_EQ(Out(), "");
}

// The two Remove rows show the order: without Type the answer is 4, and only with Type present
// does the unknown name give 7. Every row must fail before an exchange, which the write count
// confirms.
TEST_F(CertMethods, ParametersAreReadBeforeTheMethodIsKnown) {
  const std::string cert = HostFile("server.pem", "-----BEGIN CERTIFICATE-----\n");
  const size_t before = Writes();
  struct Case {
    const char* method;
    std::string input;
    CimStatus status;
  } cases[] = {
      {"Remove", "FileName=" + cert, 4},      // no Type: 4 even for an unknown method
      {"Remove", "Type=1", 7},
      {"Upload", "Type=1,FileName=" + cert + ",Reset=2", 4},
      {"Upload", "Type=1", 4},
      {"KeyUpload", "Type=1", 4},
      {"UserUpload", "Type=1,FileName=" + cert, 4},  // no Index
      {"UserView", "Type=1", 4},
      {"Download", "Type=1", 4},
      {"KrbKeytabUpload", "Type=1", 4},
      {"Upload", "", 4},  // no input at all
  };
  for (const Case& c : cases) EXPECT_EQ(Invoke(kCert, c.method, c.input), c.status) << c.method << " " << c.input;
  EXPECT_EQ(Writes(), before) << "no file was sent";
  char buf[16];
  EXPECT_EQ(api->GetProperty(h, kCert, "Type", sizeof buf, buf), 7u) << "an empty slot";
  // With only the read privilege the same complete upload gives 2, so this has to come after the
  // rows that expect parameter errors.
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(Invoke(kCert, "Upload", "Type=1,FileName=" + cert), 2u);
}

// For uploads the type is the record index (type 2 goes to index 2), unlike View, which reads type
// 1 from index 5. The keytab has the fixed index 9 and therefore needs no Type.
TEST_F(CertMethods, UploadsAndDownloadsMoveTheHostFiles) {
  const std::string ca = HostFile("ca.pem", "CA CERT\n");
  ASSERT_EQ(Invoke(kCert, "Upload", "Type=2,FileName=" + ca + ",Reset=1"), 0u);
  EXPECT_EQ(ms, 0u);
  EXPECT_NE(Ledger("extcfg.set").back().args.find("token=0x16 index=2 "), std::string::npos);
  ASSERT_EQ(Invoke(kCert, "KrbKeytabUpload", "FileName=" + ca), 0u) << "no Type needed";
  EXPECT_EQ(ms, 0u);
  EXPECT_NE(Ledger("extcfg.set").back().args.find("token=0x16 index=9 "), std::string::npos);

  // The record is placed directly at index 1, so the download is tested without depending on an
  // earlier upload.
  qorsim::ExtCfgPutRecord(state(), 0x16, 1, "SERVER CERT\n");
  const std::string out = dir() + "/out.pem";
  ASSERT_EQ(Invoke(kCert, "Download", "Type=1,FileName=" + out), 0u);
  EXPECT_EQ(ms, 0u);
  // Reading back in binary mode compares the file byte for byte, its line end included.
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "SERVER CERT\n");

  // A type beyond 8 bits is no type the operations take (it never acts on type 1).
  const size_t before = Writes();
  // 257 cut to 8 bits would be 1, the server certificate. The call returns 0, ms reports 2, and
  // the unchanged write count shows that nothing was replaced.
  ASSERT_EQ(Invoke(kCert, "Upload", "Type=257,FileName=" + ca), 0u);
  EXPECT_EQ(ms, 2u);
  EXPECT_EQ(Writes(), before);
}

// ---- SSH login keys ----

std::string KeyView(int user, std::initializer_list<std::pair<int, std::string>> keys) {
  // This builds the expected view: one header for the user, then a pair of lines for each key. An
  // empty key still has its heading, followed by a blank line, so unused slots stay visible.
  std::string text = "\n******* User ID " + std::to_string(user) + " *******\n";
  for (const auto& [k, key] : keys) text += "Key ID " + std::to_string(k) + ":\n" + key + "\n";
  return text;
}

// The steps build on each other: keys 1 and 3 are stored, viewed singly and together, then
// deleted, so their order matters.
TEST_F(CertMethods, KeyTextIsTheRestOfTheInputAndTheViewListsKeysUnderOneHeader) {
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyTextUpload", "UserIndex=2,KeyIndex=1,KeyText=ssh-rsa AAAA== admin"), 0u);
  EXPECT_EQ(ms, 0u);
  // The comma and the equals sign inside this key would split an ordinary parameter list; the view
  // below shows that they are kept as key text.
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyTextUpload", "UserIndex=2,KeyIndex=3,KeyText=ssh-ed25519 B,C=D x"), 0u);
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=1,OptionAll=0"), 0u);
  EXPECT_EQ(Out(), KeyView(2, {{1, "ssh-rsa AAAA== admin"}}));
  // With OptionAll=1 the KeyIndex is the last key to list, not the one wanted: 4 lists keys 1 to
  // 4, and the later view with 3 lists keys 1 to 3.
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=4,OptionAll=1"), 0u);
  EXPECT_EQ(Out(), KeyView(2, {{1, "ssh-rsa AAAA== admin"}, {2, ""}, {3, "ssh-ed25519 B,C=D x"}, {4, ""}}));
  // Index 0 is refused with 4, yet the user header is already in the output by then, so a failed
  // view does not leave the output empty.
  EXPECT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=0,OptionAll=1"), 4u);
  EXPECT_EQ(Out(), KeyView(2, {}));
  // 30 bytes cut the listing after 29 characters, in the middle of the first key's lines, and the
  // call still succeeds.
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=4,OptionAll=1", 30), 0u);
  EXPECT_EQ(Out(), KeyView(2, {{1, "ssh-rsa AAAA== admin"}}).substr(0, 29));

  // Deletion reads the index the same way: 3 with OptionAll=1 clears key 1 as well as key 3.
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyDelete", "UserIndex=2,KeyIndex=3,OptionAll=1"), 0u);
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=3,OptionAll=1"), 0u);
  EXPECT_EQ(Out(), KeyView(2, {{1, ""}, {2, ""}, {3, ""}}));
}

// Both numbers are checked before they are narrowed: 258 would become user 2 and 257 would become
// key 1 in 8 bits. PKSSHKeyDelete also needs OptionAll, and the unknown PKSSHKeyRotate gives 7
// once both numbers are present.
TEST_F(CertMethods, KeyMethodsNeedBothNumbersAtFullWidth) {
  const size_t before = Writes();
  struct Case {
    const char* method;
    const char* input;
    CimStatus status;
  } cases[] = {
      {"PKSSHKeyTextUpload", "KeyIndex=1,KeyText=k", 4},
      {"PKSSHKeyTextUpload", "UserIndex=2,KeyText=k", 4},
      {"PKSSHKeyTextUpload", "UserIndex=258,KeyIndex=1,KeyText=k", 4},  // never user 2
      {"PKSSHKeyDelete", "UserIndex=2,KeyIndex=257,OptionAll=0", 4},
      {"PKSSHKeyDelete", "UserIndex=2,KeyIndex=1", 4},
      {"PKSSHKeyDelete", "UserIndex=2,KeyIndex=0,OptionAll=1", 4},
      {"PKSSHKeyFileUpload", "UserIndex=2,KeyIndex=1", 4},
      {"PKSSHKeyTextUpload", "UserIndex=2,KeyIndex=1", 4},
      {"PKSSHKeyRotate", "UserIndex=2,KeyIndex=1", 7},
      {"PKSSHKeyDelete", "", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(Invoke(kSsh, c.method, c.input), c.status) << c.method << " " << c.input;
  EXPECT_EQ(Writes(), before);
  EXPECT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=2,KeyIndex=1,OptionAll=1", 0), 4u);
}

// The key read from the file comes back through the view exactly as the text upload would store
// it, under user 3 and key 2.
TEST_F(CertMethods, KeyFileUpload) {
  const std::string key = HostFile("id.pub", "ssh-rsa FILEKEY user");
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyFileUpload", "UserIndex=3,KeyIndex=2,FileName=" + key), 0u);
  ASSERT_EQ(Invoke(kSsh, "PKSSHKeyView", "UserIndex=3,KeyIndex=2,OptionAll=0"), 0u);
  EXPECT_EQ(Out(), KeyView(3, {{2, "ssh-rsa FILEKEY user"}}));
}

// ---- the certificate signing request ----

TEST_F(CertMethods, CsrMethodsCheckTheirOutputFirst) {
  constexpr const char* kCsr = "OEM_ZELKOR_CSR";
  // The status record is a single byte, 0x0c, which GetStatus gives as the decimal text "12" and
  // GetStatusMessage turns into its sentence.
  qorsim::ExtCfgPutRecord(state(), 0x16, 4, std::string(1, '\x0c'));
  EXPECT_EQ(Invoke(kCsr, "GetStatus", "", 31), 4u);
  ASSERT_EQ(Invoke(kCsr, "GetStatus", "", 32), 0u);
  EXPECT_EQ(Out(), "12");
  EXPECT_EQ(Invoke(kCsr, "GetStatusMessage", "", 63), 4u);
  // Two limits meet here. 63 bytes are refused by the method with 4; 64 pass that check but fail
  // in the operation, so the call returns 0 with ms 2; 65 bytes succeed.
  ASSERT_EQ(Invoke(kCsr, "GetStatusMessage", "", 65), 0u);
  EXPECT_EQ(Out(), "CSR generate operation currently in progress");
  ASSERT_EQ(Invoke(kCsr, "GetStatusMessage", "", 64), 0u);
  EXPECT_EQ(ms, 2u) << "the operation's own minimum";
  ASSERT_EQ(Invoke(kCsr, "Generate", ""), 0u);
  EXPECT_EQ(ms, 0u);
  EXPECT_EQ(Invoke(kCsr, "Download", "", 31), 4u);
  EXPECT_EQ(Invoke(kCsr, "Revoke", ""), 7u);
  EXPECT_EQ(api->SetProperty(h, kCsr, "KeySize", "4096"), 4u);
  // The country code takes two letters: "USA" is refused, while "DE" is stored and read back.
  EXPECT_EQ(api->SetProperty(h, kCsr, "CountryCode", "USA"), 4u);
  EXPECT_EQ(api->SetProperty(h, kCsr, "CountryCode", "DE"), 0u);
  EXPECT_EQ(Get(kCsr, "CountryCode", 8), "DE");
}

// ---- the CSR data sets and the KMS profiles: configuration command lines ----

class CommandLineMembers : public CertMethods {
 protected:
  // The commands come back in the order they were run, so a comparison with this list checks their
  // number and sequence as well as their text.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& r : Ledger("run")) out.push_back(r.args);
    return out;
  }
};

TEST_F(CommandLineMembers, WritesSendOneQuotedLineAndAnErrorReplyIsAnInvalidValue) {
  // The replies are scripted before the first call. The exact commands also fix the quoting, while
  // the glob gives one error reply to any write of the first security data set.
  qorsim::ScenarioWriter w(dir(), false);
  w.command("qorctl config -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber \"5696\"").output("Object value modified successfully\n");
  w.commandGlob("qorctl config -g cfgQorSecurityData -i 1 *").output("ERROR: The object value is not valid.\n");
  // The reply ends in a carriage return and a line feed, and the property must come back as plain
  // "5696".
  w.command("qorctl getconfig -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber").output("5696\r\n");
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=2", "KmsProfilePortNumber", "5696"), 0u);
  EXPECT_EQ(Get("OEM_ZELKOR_KMS_Profile.KmsProfileIndex=2", "KmsProfilePortNumber", 64), "5696");
  // The command is sent and fails at the other end; its ERROR reply becomes status 4, the same
  // status a refused value gets without any command.
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_CSRData.cfgQorSecCsrIndex=1", "cfgQorSecCsrCommonName", "host"), 4u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "qorctl config -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber \"5696\"",
                         "qorctl getconfig -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber",
                         "qorctl config -g cfgQorSecurityData -i 1 -o cfgQorSecCsrCommonName \"host\""}));
  // An empty CSR data value sends nothing; the key rows answer without a command.
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_CSRData.cfgQorSecCsrIndex=2", "cfgQorSecCsrCommonName", ""), 0u);
  EXPECT_EQ(Get("OEM_ZELKOR_CSRData.cfgQorSecCsrIndex=2", "cfgQorSecCsrIndex", 8), "2");
  EXPECT_EQ(Get("OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", "KmsProfileIndex", 8), "1");
  // The count is still three, so neither the empty value nor the two key reads ran a command.
  EXPECT_EQ(Lines().size(), 3u);
}

// The indexes are tried just outside their ranges (3 for the CSR data, 0 for the KMS profiles),
// and 258 would become 2 in 8 bits. The value checks refuse port 0, a group name with a hyphen and
// a country code with a digit.
TEST_F(CommandLineMembers, KeysChecksAndTheEmptySlots) {
  const size_t before = Ledger("run").size();
  char out[64];
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_CSRData.cfgQorSecCsrIndex=3", "cfgQorSecCsrCommonName", sizeof out, out), 4u);
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=0", "KmsProfileTimeout", sizeof out, out), 4u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=258", "KmsProfileTimeout", "60"), 4u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", "KmsProfilePortNumber", "0"), 4u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", "KmsProfileDevGroup", "a-b"), 4u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", "KmsProfileIndex", "2"), 4u)
      << "the check refuses the index";
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_CSRData.cfgQorSecCsrIndex=1", "cfgQorSecCsrCountryCode", "U1"), 4u);
  // Whole-instance changes and reads give 7 on this class even with a good index and value, so its
  // properties are reached one at a time.
  EXPECT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", "KmsProfileTimeout=60"), 7u);
  std::vector<uint8_t> buffer(4096);
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_KMS_Profile.KmsProfileIndex=1", nullptr,
                             api->InitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()))),
            7u);
  EXPECT_EQ(Ledger("run").size(), before) << "nothing sent";
}

TEST_F(CommandLineMembers, TheirMethodsAcceptAnyNameAndDoNothing) {
  const size_t before = Ledger("hxl").size() + Ledger("run").size();
  char input[] = "Address=10.0.0.1";
  // The marker must survive: these methods return 0 without touching the status, so a caller
  // cannot read an outcome from it.
  ms = 99;
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_CSRData", "Generate", nullptr, 0, nullptr, &ms), 0u);
  EXPECT_EQ(ms, 99u) << "the method status is not written";
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_KMS_Profile", "TestConnectivity", input, 0, nullptr, &ms), 0u);
  // The KMS class insists on an input text, and the CSR data class on a status pointer; each gives
  // 4 when its own is null.
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_KMS_Profile", "TestConnectivity", nullptr, 0, nullptr, &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_CSRData", "Generate", nullptr, 0, nullptr, nullptr), 4u);
  // The privilege is lowered last, since from here on any method name gives 2.
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_CSRData", "Anything", nullptr, 0, nullptr, &ms), 2u);
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_KMS_Profile", "Anything", input, 0, nullptr, &ms), 2u);
  EXPECT_EQ(Ledger("hxl").size() + Ledger("run").size(), before);
}

}  // namespace
