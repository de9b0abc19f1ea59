// The user account provider over the stand-in's 16 user slots: its key parser, its rules in their
// order, creation and deletion from the path's keys, and what each writes to the controller.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "providers_fixture.h"
#include "tracelog.h"

namespace {

using Writes = std::vector<std::string>;

// Most tests compare the full list of writes instead of the final state, so an extra request or a
// changed order fails them too.
class UserProvider : public provtest::ProvidersTest {
 protected:
  void SetUp() override {
    ProvidersTest::SetUp();
    // Slot 2 is the only named one at the start. The rule about the last named user and the
    // duplicate name checks depend on that.
    Name(2, "root");
  }
  // A slot's name as the stand-in stores it (16 bytes, zero padded).
  void Name(int slot, const std::string& name) const { Set(Key(slot, "name"), Padded(name, 16)); }
  // A password stored in the 20-byte form (the test password request pads it the same way).
  void Password(int slot, const std::string& password) const {
    // The password and the form it was stored in are separate entries, and both are set so that
    // the slot looks like one filled by a real request.
    Set(Key(slot, "password"), Padded(password, 20));
    Set(Key(slot, "form"), "20");
  }
  static std::string Key(int slot, const char* what) { return "user." + std::to_string(slot) + "." + what; }
  // The text is padded to the field size before it becomes hex, so "ops" in 16 bytes turns into
  // 6F7073 and 13 zero bytes. Text longer than the field would be cut.
  static std::string Padded(std::string text, size_t size) {
    text.resize(size, '\0');
    return qorsim::ToHex(std::vector<uint8_t>(text.begin(), text.end()));
  }
  // Everything written to the user slots, in order: names, passwords (op 2), enable and disable
  // (op 1 and 0), access (channel:limit), payload access and the controller privilege group.
  Writes Written() const {
    Writes out;
    for (const auto& r : qorsim::ReadLedger(dir())) {
      if (r.channel == "hxl.HXLIPMSetUserName") {
        out.push_back("name:" + Text(r.request));
      } else if (r.channel == "hxl.HXLIPMSetUserPassword") {
        // Only the one digit after "op=" is looked at. Requests with an op other than 0, 1 or 2,
        // such as a password test, are left out because they change nothing.
        const std::string op = r.args.substr(r.args.find("op=") + 3, 1);
        if (op == "2") out.push_back("password:" + Text(r.request));
        if (op == "1") out.push_back("enable");
        if (op == "0") out.push_back("disable");
      } else if (r.channel == "hxl.HXLIPMSetUserAccessInfo") {
        // The low four bits of byte 0 and of byte 2 are shown, so a limit of 4 on channel 1 reads
        // "access:1:4".
        out.push_back("access:" + std::to_string(r.request[0] & 0x0F) + ":" + std::to_string(r.request[2] & 0x0F));
      } else if (r.channel == "hxl.HXLIPMSetUserPayloadAccessData") {
        out.push_back("payload");
      } else if (r.channel == "extcfg.set" && r.args.find("token=0x04") != std::string::npos) {
        // Only the last byte of the request is shown, so the entry tells a cleared group from a
        // set one but is not the full mask.
        out.push_back("qor:" + std::to_string(r.request.back()));
      }
    }
    return out;
  }
  // Reads are counted here as well, which Written leaves out, so an unchanged number proves that
  // the controller was not contacted at all.
  size_t Exchanges() const { return qorsim::ReadLedger(dir()).size(); }
  // A zero-padded request field as text.
  static std::string Text(const std::vector<uint8_t>& bytes) {
    // When there is no zero byte, find returns npos and the whole field is kept.
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, text.find('\0'));
  }
};

// There are 16 slots, so 17 is the first number past them. 257 would become 1 if it were cut to 8
// bits, and must be refused rather than address slot 1.
TEST_F(UserProvider, KeyParsing) {
  struct Case {
    const char* keys;
    CimStatus get, set, instance;
  };
  // Slot 0 passes the parser: GetProperty refuses it, GetInstance fails at its first row, and the
  // write finds no name to check.
  const Case cases[] = {
      {"UserID=2,UserID=3", 4, 4, 4}, {"userid=2", 4, 4, 4}, {"UserID=17", 4, 4, 4},
      {"UserID=257", 4, 4, 4},        {"UserID=0", 4, 1, 4},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("OEM_ZELKOR_User.") + c.keys;
    SCOPED_TRACE(path);
    const size_t before = Exchanges();
    char out[64];
    EXPECT_EQ(api->GetProperty(h, path.c_str(), "UserName", sizeof out, out), c.get);
    EXPECT_EQ(api->SetProperty(h, path.c_str(), "SOLEnabled", "1"), c.set);
    alignas(8) char buffer[4096];
    EXPECT_EQ(api->GetInstance(h, path.c_str(), nullptr, api->InitInstance(buffer, sizeof buffer)), c.instance);
    EXPECT_EQ(Exchanges(), before) << "nothing read or written";
  }
  // Parsing stops at the first character that is no digit, so "2a" means slot 2. The sensor index
  // is stricter and refuses "1a".
  EXPECT_EQ(Get("OEM_ZELKOR_User.UserID=2a", "UserName", 64), "root");
}

TEST_F(UserProvider, ReadsAndTheirStatuses) {
  const char* path = "OEM_ZELKOR_User.UserID=2";
  EXPECT_EQ(Get(path, "UserID", 64), "2");
  // The mask is written as decimal 511 and read back as eight hex digits, 0x000001ff.
  ASSERT_EQ(api->SetProperty(h, path, "QorPrivilege", "511"), 0u);
  EXPECT_EQ(Get(path, "QorPrivilege", 64), "0x000001ff");
  Get(path, "Password", 64, 7);
  Get(path, "NoSuchProperty", 64, 4);
  // "root" would fit in 16 bytes, yet the read fails, so callers can't size this buffer by the
  // name they expect.
  Get(path, "UserName", 16, 4);  // a getter that fails gives 4
}

// Both refusals give 7, so the steps add one thing at a time: first the name, then the password.
// Only when both are present does an enabling request go out.
TEST_F(UserProvider, EnablingNeedsANameAndAPassword) {
  const char* path = "OEM_ZELKOR_User.UserID=3";
  EXPECT_EQ(api->SetProperty(h, path, "Enabled", "1"), 7u) << "a slot without a name";
  Name(3, "ops");
  EXPECT_EQ(api->SetProperty(h, path, "Enabled", "1"), 7u) << "the empty password";
  EXPECT_EQ(Written(), Writes{}) << "no enabling request";
  Password(3, "s3cret");
  EXPECT_EQ(api->SetProperty(h, path, "Enabled", "1"), 0u);
  EXPECT_EQ(api->SetProperty(h, path, "Enabled", "0"), 0u);
  EXPECT_EQ(Written(), (Writes{"enable", "disable"}));
}

TEST_F(UserProvider, WritesToANamelessSlotAreRefusedUnlessTheContextLiftsTheRule) {
  const char* path = "OEM_ZELKOR_User.UserID=4";
  EXPECT_EQ(api->SetProperty(h, path, "SOLEnabled", "1"), 7u);
  // The missing setter answers 4 even though the slot has no name, so that check comes before the
  // name rule, which would give 7.
  EXPECT_EQ(api->SetProperty(h, path, "UserID", "4"), 4u) << "the key row has no setter";
  EXPECT_EQ(Written(), Writes{});
  // Nothing about the slot has changed; the same write succeeds only because of the context given
  // to the handle.
  AuthContext lifted = {0xFFFFFFFF, 0, 2};
  api->SetAuthContext(h, &lifted);
  EXPECT_EQ(api->SetProperty(h, path, "SOLEnabled", "1"), 0u);
  EXPECT_EQ(Written(), Writes{"payload"});
  api->SetAuthContext(h, &qorAuthContext);
}

TEST_F(UserProvider, NamesAreUniqueAndClearingANameRemovesTheUser) {
  const char* path = "OEM_ZELKOR_User.UserID=2";
  // The search for duplicates does not skip the slot being written, so even an unchanged name is
  // refused.
  EXPECT_EQ(api->SetProperty(h, path, "UserName", "root"), 11u) << "its own name";
  EXPECT_EQ(api->SetProperty(h, path, "UserName", ""), 7u) << "the last named user";
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_User.UserID=9", "UserName", ""), 0u) << "a blank slot";
  EXPECT_EQ(Written(), Writes{});

  // A second named user makes the clearing legal, because root remains.
  Name(5, "ops");
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_User.UserID=5", "UserName", ""), 0u);
  // The rights are withdrawn before the name and password are cleared, so the slot still has its
  // name while it loses them. DeleteInstance below uses another order and another access limit.
  EXPECT_EQ(Written(), (Writes{"qor:0", "access:1:15", "access:2:15", "payload", "name:", "password:"}));
  EXPECT_EQ(Get("OEM_ZELKOR_User.UserID=5", "UserName", 64), "");
}

TEST_F(UserProvider, ModifyTakesRowsByNameInTableOrder) {
  const char* path = "OEM_ZELKOR_User.UserID=2";
  // The password is needed for the enabling in the second call, which follows the same rule as a
  // single write.
  Password(2, "calvin");
  // "Enabled" is found inside "SOLEnabled", but it is not an item of its own. The whole request is
  // then refused, and the valid SOLEnabled is not written either.
  EXPECT_EQ(api->ModifyInstance(h, path, "SOLEnabled=1"), 4u) << "\"Enabled\" occurs but names no item";
  EXPECT_EQ(Written(), Writes{});
  EXPECT_EQ(api->ModifyInstance(h, path, "SOLEnabled=1,Enabled=1"), 0u);
  // Enabling comes first although the text lists SOLEnabled first: the order of the property table
  // decides, not the order of the caller.
  EXPECT_EQ(Written(), (Writes{"enable", "payload"}));
}

TEST_F(UserProvider, CreateFromThePathKeys) {
  // The path carries the password: no trace line shows it.
  const uint32_t level = traceLogLevel;
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  const CimStatus created =
      api->CreateInstance(h, "OEM_ZELKOR_User.UserID=5,UserName=alice,Password=s3cret,LanPrivilege=4");
  const std::string trace = testing::internal::GetCapturedStdout();
  // The level is restored before the first check, so the failure output and later tests are not
  // traced in full.
  TraceLogSetLevel(level);
  EXPECT_EQ(created, 0u);
  EXPECT_NE(trace, "");
  EXPECT_EQ(trace.find("s3cret"), std::string::npos) << trace;
  // The keys are written in the order name, password, access. No "enable" follows, so a created
  // user stays disabled until Enabled is written.
  EXPECT_EQ(Written(), (Writes{"name:alice", "password:s3cret", "access:1:4"}));
  EXPECT_EQ(Get("OEM_ZELKOR_User.UserID=5", "UserName", 64), "alice");

  // All five refusals below are found before the first write, so a failed creation leaves no
  // half-filled slot.
  const size_t before = Written().size();
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=6,UserName=alice"), 11u) << "the name is taken";
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=5,UserName=bob"), 4u) << "an occupied slot";
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=6"), 6u) << "no name";
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=257,UserName=bob"), 4u);
  // 0016 is the valid slot 16 by value; only its length of four characters rules it out.
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=0016,UserName=bob"), 4u) << "more than 3 characters";
  EXPECT_EQ(Written().size(), before) << "nothing written";
}

TEST_F(UserProvider, DeleteClearsTheSlotWithoutTheLastUserRule) {
  EXPECT_EQ(api->DeleteInstance(h, "OEM_ZELKOR_User.UserID=7"), 4u) << "a free slot";
  EXPECT_EQ(Written(), Writes{});
  // Clearing the name of this same slot through SetProperty is refused with 7, whereas deletion
  // goes ahead and leaves no named user.
  EXPECT_EQ(api->DeleteInstance(h, "OEM_ZELKOR_User.UserID=2"), 0u) << "the only named user";
  // Here the name goes first and the access limit becomes 0, where clearing the name sets 15.
  EXPECT_EQ(Written(), (Writes{"name:", "qor:0", "access:1:0", "access:2:0", "password:"}));
}

TEST_F(UserProvider, ChangesNeedTheConfigureUsersBit) {
  // Read and configure together are not enough for any of the four ways to change a user, but they
  // do allow the read further down.
  Privilege(OBJMGR_PRIV_READ | OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_User.UserID=2", "SOLEnabled", "1"), 2u);
  EXPECT_EQ(api->ModifyInstance(h, "OEM_ZELKOR_User.UserID=2", "SOLEnabled=1"), 2u);
  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_User.UserID=5,UserName=alice"), 2u);
  EXPECT_EQ(api->DeleteInstance(h, "OEM_ZELKOR_User.UserID=2"), 2u);
  EXPECT_EQ(Get("OEM_ZELKOR_User.UserID=2", "UserName", 64), "root");
  // The reverse holds as well: the right to change users does not include reading them.
  Privilege(OBJMGR_PRIV_CONFIGURE_USERS);
  Get("OEM_ZELKOR_User.UserID=2", "UserName", 64, 2);
  EXPECT_EQ(Written(), Writes{});
  alignas(8) char list[256];
  // Enumeration answers 7, which differs from the 2 given for a missing privilege.
  EXPECT_EQ(api->EnumerateInstances(h, "OEM_ZELKOR_User", 0, api->InitInstanceList(list, sizeof list)), 7u);
}

}  // namespace
