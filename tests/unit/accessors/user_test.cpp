// User account and SSH-key accessors over the stand-in library: the values and bytes each setter
// sends, the texts each getter writes, check orders, the diagnostic, secrets kept out of the trace.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "nsrun.h"
#include "sim_extcfg.h"
#include "user.h"

namespace {

using acctest::Bytes;
using acctest::Concat;
using acctest::Hex;
using acctest::Zeros;

// Adds account-number handling and a normalised trace to the shared accessor fixture. Tests
// compare the text in the caller's buffer, the status, and what reached the controller, because a
// refused call must leave all traces of itself out of the last.
class UserAccessors : public acctest::TracedAccessorTest {
 protected:
  // Replaces a bracketed number such as "[123]:" with "[N]:", so expected messages don't depend on
  // it. Reading also uses up the trace: a later call returns only what was logged since, which is
  // why tests call this just to discard earlier output.
  std::string Trace() { return std::regex_replace(RawTrace(), std::regex(R"(\[[0-9]+\]:)"), "[N]:"); }
  template <typename Getter>
  std::string Get(Getter getter, uint8_t user, uint16_t size, AccessorStatus want = 0) {
    // Binds the account number so that a three-argument getter fits GetText. A refused getter is
    // expected to give "G", which here stands for a buffer left untouched.
    return GetText([&](char* out, uint16_t n) { return getter(user, out, n); }, size, want);
  }
  size_t Requests() const { return AllRequests(); }
};

// Holds the normalised "[N]" form, so it matches text from Trace() but not from RawTrace().
constexpr const char* kAssert = "ERROR: user [N]: ** ASSERT FAILED\n";

TEST_F(UserAccessors, AccountNumberAndOutputChecks) {
  EXPECT_EQ(Get(UserGetUserID, 16, 4), "16");
  // The minimum size is fixed at 4 and not taken from the text: "1" would fit into 3 bytes, yet 3
  // is refused.
  EXPECT_EQ(Get(UserGetUserID, 1, 3, 2), "G");
  const size_t before = Requests();
  // 0 and 17 are the neighbours of the valid range 1 to 16. Each getter gets a size that it
  // accepts for a valid account, so status 2 can only come from the number.
  for (uint8_t user : {0, 17}) {
    EXPECT_EQ(Get(UserGetUserID, user, 4, 2), "G") << int(user);
    EXPECT_EQ(Get(UserEnabled, user, 2, 2), "G");
    EXPECT_EQ(Get(UserGetName, user, 17, 2), "G");
    EXPECT_EQ(Get(UserGetQorPrivilege, user, 11, 2), "G");
    EXPECT_EQ(UserSetName(user, "a"), 2u);
    EXPECT_EQ(UserSetPassword(user, "a"), 2u);
    EXPECT_EQ(UserSetLanPrivilege(user, "4"), 2u);
  }
  EXPECT_EQ(UserEnable(3, "2"), 2u);
  EXPECT_EQ(UserEnable(17, "1"), 2u);
  EXPECT_EQ(UserSolEnable(3, ""), 2u);
  // A name buffer must hold 16 characters and the terminator, so 16 is one byte short even for an
  // account with a shorter name.
  EXPECT_EQ(Get(UserGetName, 3, 16, 2), "G");
  EXPECT_EQ(Get(UserGetLanPrivilege, 3, 1, 2), "G");
  EXPECT_EQ(Requests(), before);  // nothing reached the controller
}

TEST_F(UserAccessors, EnableNameAndSolThroughTheUserCommands) {
  EXPECT_EQ(UserEnable(3, "1"), 0u);
  EXPECT_EQ(Get(UserEnabled, 3, 2), "1");
  EXPECT_EQ(UserEnable(3, "0"), 0u);
  EXPECT_EQ(Get(UserEnabled, 3, 2), "0");
  EXPECT_EQ(UserSolEnable(4, "1"), 0u);
  EXPECT_EQ(Get(UserSolEnabled, 4, 2), "1");

  const std::string n16(16, 'n');
  EXPECT_EQ(UserSetName(5, n16.c_str()), 0u);
  EXPECT_EQ(Get(UserGetName, 5, 17), n16);
  EXPECT_EQ(UserSetName(5, (n16 + "x").c_str()), 2u);
  EXPECT_EQ(UserSetName(6, ""), 0u);  // clearing a name is allowed
  EXPECT_EQ(Get(UserGetName, 6, 17), "");
  // Makes the next name read answer 0xcc. The getter turns that into 11 and leaves the buffer
  // alone, unlike the QOR privilege getter, which clears its output before reading.
  Faults("hxl.HXLIPMGetUserName 1 cc 0xcc\n");
  EXPECT_EQ(Get(UserGetName, 5, 17, 11), "G");
}

TEST_F(UserAccessors, PasswordsAndValidationNeverReachTheTrace) {
  // 3 + 17 = 20 characters, the longest password accepted. The overlong and the wrong password
  // below share the "Pw-" prefix, so one search of the trace covers them too.
  const std::string p20 = "Pw-" + std::string(17, 's');
  EXPECT_EQ(UserSetName(7, "operator"), 0u);
  EXPECT_EQ(UserSetPassword(7, p20.c_str()), 0u);
  EXPECT_EQ(UserSetPassword(7, (p20 + "s").c_str()), 2u);
  EXPECT_EQ(UserValidate(7, "operator", p20.c_str()), 0u);
  EXPECT_EQ(UserValidate(7, "operator", "Pw-wrong"), 11u);
  // Checked in order: name, account, name length, password, password length.
  const std::string n17(17, 'n'), p21(21, 'p');
  // Each of these calls spoils one argument and keeps the others valid, so its status 2 belongs to
  // that argument.
  EXPECT_EQ(UserValidate(7, nullptr, p20.c_str()), 2u);
  EXPECT_EQ(UserValidate(0, "operator", p20.c_str()), 2u);
  EXPECT_EQ(UserValidate(7, n17.c_str(), p20.c_str()), 2u);
  EXPECT_EQ(UserValidate(7, "operator", nullptr), 2u);
  EXPECT_EQ(UserValidate(7, "operator", p21.c_str()), 2u);
  const std::string trace = RawTrace();
  EXPECT_EQ(trace.find("Pw-"), std::string::npos) << trace;
}

TEST_F(UserAccessors, PrivilegeSetters) {
  Trace();
  EXPECT_EQ(UserSetQorPrivilege(3, "511"), 0u);  // a mask outside the IPMI levels: logged, sent
  // The first two bytes are the length of the whole group, low byte first: 9. After a 01 byte
  // comes the field mask 0x0001, then the value in four bytes: 511 is 0x1ff, sent as ff 01 00 00.
  EXPECT_EQ(Sets(0x04).back(), Hex("09000101" "00ff010000"));
  EXPECT_NE(Ledger("extcfg.set").back().args.find("token=0x04 index=3 "), std::string::npos);
  EXPECT_NE(Trace().find(kAssert), std::string::npos);
  // 11 bytes are "0x", eight digits and the terminator.
  EXPECT_EQ(Get(UserGetQorPrivilege, 3, 11), "0x000001ff");

  struct Case {
    const char* value;
    AccessorStatus status;
    const char* stored;  // text read back ("": nothing sent)
  } cases[] = {
      {"", 14, ""},
      {"   ", 14, ""},
      {"admin", 0, "0x00000000"},  // no number: 0 is sent
      {" 4 and more", 0, "0x00000004"},
      {"0x10", 0, "0x00000000"},  // "%d" reads the 0 only
      {"-1", 0, "0xffffffff"},
  };
  for (const Case& c : cases) {
    const size_t before = Sets(0x04).size();
    EXPECT_EQ(UserSetQorPrivilege(9, c.value), c.status) << c.value;
    // The comparison adds 1 for a value that is sent and 0 for a refused one, so a setter that
    // sends twice, or sends before refusing, fails here.
    EXPECT_EQ(Sets(0x04).size(), before + (c.stored[0] != '\0')) << c.value;
    if (c.stored[0] != '\0') {
      EXPECT_EQ(Get(UserGetQorPrivilege, 9, 11), c.stored) << c.value;
    }
  }
  const std::string s31(31, '1'), s32(32, '1');
  // The limit is on the text, not the number: 31 characters pass and 32 are refused. Thirty-one
  // ones don't fit an int, so no value is read back.
  EXPECT_EQ(UserSetQorPrivilege(9, s31.c_str()), 0u);
  EXPECT_EQ(UserSetQorPrivilege(9, s32.c_str()), 2u);
  EXPECT_EQ(UserSetQorPrivilege(17, "4"), 2u);

  // Discards messages from the setters above; otherwise an old assertion text could satisfy the
  // next check. The check for "15" relies in the same way on the "1" message having been read
  // already.
  Trace();
  EXPECT_EQ(UserSetLanPrivilege(4, "1"), 0u);  // not a level: logged and sent
  EXPECT_EQ(Trace().find(kAssert) != std::string::npos, true);
  EXPECT_EQ(Get(UserGetLanPrivilege, 4, 2), "1");
  EXPECT_EQ(UserSetLanPrivilege(4, "15"), 0u);
  EXPECT_EQ(Trace().find(kAssert), std::string::npos);
  EXPECT_EQ(Get(UserGetLanPrivilege, 4, 2, 2), "G");  // "15" needs three bytes
  EXPECT_EQ(Get(UserGetLanPrivilege, 4, 3), "15");
  EXPECT_EQ(UserSetSerialPrivilege(4, "3"), 0u);
  EXPECT_EQ(Get(UserGetSerialPrivilege, 4, 2), "3");
}

TEST_F(UserAccessors, QorPrivilegeGetterZeroFillsItsOutput) {
  // The length is given explicitly because the record contains zero bytes, at which a plain
  // literal would be cut.
  qorsim::ExtCfgPutRecord(state(), 0x04, 2, std::string("\xff\x01\x00\x00", 4));
  EXPECT_EQ(Get(UserGetQorPrivilege, 2, 10, 2), "G");  // below the minimum: untouched
  std::vector<char> out(20, 'G');
  ASSERT_EQ(UserGetQorPrivilege(2, out.data(), 16), 0u);
  // The getter is told 16 of the 20 bytes: ten hold the text, the six left are zeroed, and the
  // last four must keep their guard value.
  EXPECT_EQ(std::string(out.data(), 20), std::string("0x000001ff") + std::string(6, '\0') + "GGGG");
  Faults("extcfg.get 1 cc 0xcc\n");
  out.assign(20, 'G');
  EXPECT_EQ(UserGetQorPrivilege(2, out.data(), 16), 11u);
  EXPECT_EQ(std::string(out.data(), 20), std::string(16, '\0') + "GGGG");  // empty after a failed read
}

// Works on the four key slots of an account, with known empty records to start from. Uploads,
// deletes and views go through the same stored record, so a view after an upload shows what the
// store really kept.
class SshKeys : public UserAccessors {
 protected:
  void SetUp() override {
    UserAccessors::SetUp();
    for (uint8_t user = 2; user <= 16; ++user) Keys(user, "", "", "", "");
  }
  // Builds a stored record: a 01 byte, then for each of the four keys a two-byte length, low byte
  // first, and the text. A 1024-character key has the length bytes 00 04.
  void Keys(uint8_t user, const std::string& k1, const std::string& k2, const std::string& k3, const std::string& k4) {
    std::string data = "\x01";
    for (const std::string* k : {&k1, &k2, &k3, &k4}) {
      data.push_back(static_cast<char>(k->size() & 0xFF));
      data.push_back(static_cast<char>(k->size() >> 8));
      data += *k;
    }
    qorsim::ExtCfgPutRecord(state(), 0x2B, user, data);
  }
  std::string View(uint8_t user, uint8_t key, AccessorStatus want = 0, uint16_t size = 1025) {
    // Presets a non-zero word so that a call which forgets to write it is noticed. It is a member
    // so that a test can look at it after the view. The default size is 1024 characters plus the
    // terminator.
    viewWord_ = 0x55;
    return GetText([&](char* out, uint16_t n) { return PKSSHKeyView(out, n, user, key, &viewWord_); }, size, want);
  }
  uint32_t viewWord_ = 0;
  qortest::TempDir files_{"pkssh"};
};

TEST_F(SshKeys, FileUploadSendsTheKeyUnderItsMaskBit) {
  const std::string key(1024, 'k');
  qortest::WriteFile(files_.file("k1024"), key);
  uint32_t word = 0x55;
  ASSERT_EQ(PKSSHKeyFileUpload(5, 1, files_.file("k1024").c_str(), &word), 0u);
  EXPECT_EQ(word, 0u);
  ASSERT_EQ(Sets(0x2B).size(), 1u);
  EXPECT_NE(Ledger("extcfg.set").back().args.find("token=0x2b index=5 "), std::string::npos);
  const std::string k(key);
  // The length 0x040e is 1038: 5 header bytes, 1 byte that is zero for uploads, 2 length bytes,
  // 1024 characters and 6 zeros for the lengths of the other three keys. Key n uses mask bit 1 <<
  // n, so key 1 gives 0x0002.
  EXPECT_EQ(Sets(0x2B)[0], Concat({Hex("0e04010200" "00" "0004"), Bytes(k.begin(), k.end()), Zeros(6)}));
  EXPECT_EQ(View(5, 1), key);

  ASSERT_EQ(PKSSHKeyTextUpload(5, 3, "ssh-ed25519 AAAA three", &word), 0u);
  // Key 3 has mask 0x0008. Two empty lengths precede its length 0x16, which is 22 characters, and
  // one follows, which makes 36 bytes, or 0x24. The other slots go out empty, and the mask keeps
  // the store from taking them.
  EXPECT_EQ(Sets(0x2B).back(), Concat({Hex("2400010800" "00" "0000" "0000" "1600"), Hex("7373682d6564323535313920414141412074687265"
                                                                                             "65"),
                                       Zeros(2)}));
  EXPECT_EQ(View(5, 3), "ssh-ed25519 AAAA three");
  EXPECT_EQ(View(5, 1), key);  // the store kept key 1
  ASSERT_EQ(PKSSHKeyTextUpload(5, 2, "", &word), 0u);  // an empty key of length 0
  EXPECT_EQ(Sets(0x2B).back(), Concat({Hex("0e00010400"), Zeros(9)}));
}

TEST_F(SshKeys, FileChecks) {
  qortest::WriteFile(files_.file("k1025"), std::string(1025, 'k'));
  qortest::WriteFile(files_.file("empty"), "");
  struct Case {
    std::string path;
    AccessorStatus status;
    const char* trace;  // the message beside the failure log ("" none)
  } cases[] = {
      {files_.file("k1025"), 9, ""},
      {files_.file("empty"), 18, "Unable to open file for reading: "},
      {files_.path(), 16, ""},
      {files_.file("missing"), 16, "Error while attempting to stat "},
  };
  Trace();
  for (const Case& c : cases) {
    uint32_t word = 0x55;
    // The word starts as 0x55 each time, so the check below proves that file failures clear it as
    // well.
    EXPECT_EQ(PKSSHKeyFileUpload(5, 1, c.path.c_str(), &word), c.status) << c.path;
    EXPECT_EQ(word, 0u);
    const std::string trace = Trace();
    if (c.trace[0] != '\0') {
      EXPECT_NE(trace.find(std::string(c.trace) + c.path), std::string::npos) << trace;
    }
  }
  EXPECT_TRUE(Sets(0x2B).empty());
  // The word pointer may be null. The text limit equals the file limit: 1024 characters are sent,
  // 1025 give status 9, hence a single request in the end.
  EXPECT_EQ(PKSSHKeyTextUpload(5, 1, std::string(1024, 't').c_str(), nullptr), 0u);
  EXPECT_EQ(PKSSHKeyTextUpload(5, 1, std::string(1025, 't').c_str(), nullptr), 9u);
  EXPECT_EQ(Sets(0x2B).size(), 1u);
}

TEST_F(SshKeys, UserAndKeyChecksHandBackAZeroWord) {
  qortest::WriteFile(files_.file("k"), "key");
  const std::string path = files_.file("k");
  struct Slot {
    // Keys exist for accounts 2 to 16 only, so account 1, valid for the other user accessors, is
    // refused here.
    uint8_t user, key;
    const char* trace;
  } slots[] = {{1, 1, "ERROR: pkssh [N]: Invalid User Index specified, expected 2 -16\n\n"},
               {17, 1, "ERROR: pkssh [N]: Invalid User Index specified, expected 2 -16\n\n"},
               {5, 0, "ERROR: pkssh [N]: Invalid Key Index specified, expected 1 -4\n\n"},
               {5, 5, "ERROR: pkssh [N]: Invalid Key Index specified, expected 1 -4\n\n"}};
  Trace();
  const size_t before = AllRequests();
  for (const Slot& s : slots) {
    uint32_t word = 0x55;
    EXPECT_EQ(PKSSHKeyFileUpload(s.user, s.key, path.c_str(), &word), 2u);
    EXPECT_EQ(word, 0u);
    word = 0x55;
    EXPECT_EQ(PKSSHKeyTextUpload(s.user, s.key, "k", &word), 2u);
    EXPECT_EQ(word, 0u);
    word = 0x55;
    EXPECT_EQ(PKSSHKeyDelete(s.user, s.key, &word), 2u);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(View(s.user, s.key, 2), "G");
    EXPECT_EQ(viewWord_, 0u);
    // Upload by file, upload by text, delete and view must each log the message exactly once and
    // nothing else.
    EXPECT_EQ(Trace(), std::string(s.trace) + s.trace + s.trace + s.trace);
  }
  uint32_t word = 0x55;
  EXPECT_EQ(PKSSHKeyFileUpload(5, 1, nullptr, &word), 2u);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(View(5, 1, 2, 1024), "G");
  EXPECT_EQ(AllRequests(), before);
}

TEST_F(SshKeys, DeleteViewAndRefusal) {
  Keys(5, "one", "two", "three", "four");
  EXPECT_EQ(View(5, 4), "four");
  uint32_t word = 0x55;
  ASSERT_EQ(PKSSHKeyDelete(5, 3, &word), 0u);
  EXPECT_EQ(word, 0u);
  // A delete uses mask bit 0 and carries the key number 03 in the byte that uploads leave zero.
  // The eight zeros are four empty lengths.
  EXPECT_EQ(Sets(0x2B).back(), Concat({Hex("0e00010100" "03"), Zeros(8)}));
  EXPECT_EQ(View(5, 3), "");
  EXPECT_EQ(View(5, 2), "two");

  Faults("extcfg.set 1 cc 0x83\n");  // the controller refuses the key operation
  // A refusal by the controller isn't a failed call: the status stays 0 and the code arrives in
  // the word, so callers have to look at both.
  ASSERT_EQ(PKSSHKeyDelete(5, 2, &word), 0u);
  EXPECT_EQ(word, 0x83u);
  EXPECT_EQ(View(5, 2), "two");  // refused: still there
  uint32_t ignored = 0;
  EXPECT_EQ(PKSSHKeyTextUpload(5, 2, "new", &ignored), 0u);  // drops the cached keys
  Faults("extcfg.get 1.. transport\n");
  EXPECT_EQ(View(5, 2, 11), "G");
}

TEST_F(SshKeys, ViewKeepsWithinTheOutputAndTheSlot) {
  // A stored length beyond the slot's room: the copy stops at the room (1025 characters).
  std::string data = "\x01";
  // The length claims 65535 characters, while 1025 follow.
  data += std::string("\xff\xff", 2) + std::string(1025, 'a');
  for (int k = 0; k < 3; ++k) data += std::string(2, '\0');
  qorsim::ExtCfgPutRecord(state(), 0x2B, 6, data);
  // 1025 characters and the terminator need 1026 bytes, so the usual view size is refused.
  EXPECT_EQ(View(6, 1, 2, 1025), "G");
  EXPECT_EQ(View(6, 1, 0, 1026), std::string(1025, 'a'));
}

}  // namespace
