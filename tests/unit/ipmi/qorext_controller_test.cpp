// The virtual-media, syslog and controller groups and the configuration-disable flags over the
// stand-in library's configuration store: the data each set sends, the failure forms of the
// virtual-media set, the readiness rules of the identity and self-test reads, and the shared caches
// of the disable flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qorext_fixture.h"

namespace {

using namespace qorexttest;

// Checks how the controller's setting groups are packed for writing, and how their reads depend on
// readiness and on cached entries. OneSet and Sets give the token, mask and data of what was
// written. Put stores a reply and Reads counts the fetches of a token, so a count that stays the
// same after a getter proves a cached answer. A test changes readiness by replacing
// table_.getQorStatus, and must put the real function back before it goes on with normal calls.
class ControllerGroupTest : public GroupTest {};

// ---- the bytes each set sends ----

TEST_F(ControllerGroupTest, EachSetSendsItsGroupData) {
  // The mask stands twice in a case, in the lambda that makes the call and as the expected value,
  // so both must be changed together.
  struct Case {
    const char* name;
    std::function<QorIpmiStatus(QorIpmi*)> set;
    unsigned token, mask;
    Bytes data;
  };
  QorVMediaSharingGroup share{};
  share.ShareEnabled = 1;
  SET_TEXT(share, UserName, "u1");
  SET_TEXT(share, ShareName, "//srv/img");
  QorRemoteSysLogGroup syslog{};
  syslog.Enabled = 1;
  syslog.PortNumber = 514;
  // 512 characters is a length that the setter accepts, and it needs both bytes of the length
  // field. The limit test below goes one further.
  SET_TEXT(syslog, Server1, std::string(512, 's'));
  SET_TEXT(syslog, Server3, "log3");
  QorVmCfg vm{};
  vm.AttachMode = 2;
  vm.PortNumber = 0x0E9B;
  vm.SslPortNumber = 0x0E9C;
  vm.Field5 = 0x55;
  SET_TEXT(vm, ImagePath, "/p");
  // The record is filled beyond what a single case selects, so a field that ignores its mask bit
  // would show up as non-zero data.
  vm.FloppyEmulation = 1;
  vm.Field12 = 0xAB;
  QorFwUpdate fw{};
  SET_TEXT(fw, FwVersion, std::string(17, 'v'));
  fw.Field3 = 0x01020304;
  SET_TEXT(fw, TftpServer, "10.0.0.1");
  QorSerialShell shell{};
  shell.IdleTimeout = 0x11223344;
  SET_TEXT(shell, EscapeKey, "^\\");
  shell.HistorySize = 0x2000;
  QorMisc misc{};
  misc.CmdServiceEnabled = 1;
  misc.Field1 = 0xA1A2A3A4;
  SET_TEXT(misc, SmtpServer, "mail");
  misc.VaultDriveEnabled = 1;
  // -3600 is 0xFFFFF1F0 in 32 bits and goes out as F0 F1 FF FF.
  QorTimeZoneGroup zone{-3600, 1};
  QorOobSecurity oob{1, {192, 168, 0, 0}, {255, 255, 0, 0}, 1, 3, 60, 300};

  // Fields keep a fixed order, and an unselected one is still sent as zeros of its own width. In
  // the case "vmedia user and share", mask 0x15 gives 1 for the enable flag, a zero, length 2 with
  // "u1", a zero length for the password, and length 9 in two bytes with "//srv/img". The time
  // zone group differs: it sends its whole record even with mask 0.
  const Case cases[] = {
      {"vmedia mask 0: two zero bytes, two zero u8 lengths, a zero u16 length",
       [&](QorIpmi* t) { return setQorVMediaSharingGroup(t, 0, &share); }, 0x27, 0, Data().zeros(6).b},
      {"vmedia user and share", [&](QorIpmi* t) { return setQorVMediaSharingGroup(t, 0x15, &share); }, 0x27, 0x15,
       Data().u8({1, 0, 2}).text("u1").u8({0, 9, 0}).text("//srv/img").b},
      {"syslog server 1 of 512 bytes: 521 bytes",
       [&](QorIpmi* t) { return setQorRemoteSysLogGroup(t, 0x0004, &syslog); }, 0x28, 0x0004,
       Data().u8({0, 0, 0, 0, 2}).text(std::string(512, 's')).zeros(4).b},
      {"syslog port and server 3", [&](QorIpmi* t) { return setQorRemoteSysLogGroup(t, 0x0013, &syslog); }, 0x28,
       0x0013, Data().u8({1, 2, 2, 0, 0, 0, 0, 4, 0}).text("log3").b},
      {"vm mask 0: 14 bytes", [&](QorIpmi* t) { return setQorVmCfg(t, 0, &vm); }, 0x0E, 0, Data().zeros(14).b},
      {"vm bit 0x0800 selects nothing", [&](QorIpmi* t) { return setQorVmCfg(t, 0x0800, &vm); }, 0x0E, 0x0800,
       Data().zeros(14).b},
      {"vm bit 0x1000 carries record byte 525 last", [&](QorIpmi* t) { return setQorVmCfg(t, 0x1000, &vm); }, 0x0E,
       0x1000, Data().zeros(13).u8({0xAB}).b},
      {"vm ports, field 5, path, floppy", [&](QorIpmi* t) { return setQorVmCfg(t, 0x04B9, &vm); }, 0x0E, 0x04B9,
       Data().u8({2, 0, 0, 0x9B, 0x0E, 0x55, 0x9C, 0x0E, 0, 2}).text("/p").u8({0, 0, 1, 0}).b},
      {"fw update mask 0: 10 bytes", [&](QorIpmi* t) { return setQorFwUpdate(t, 0, &fw); }, 0x10, 0,
       Data().zeros(10).b},
      {"fw update version of 17, the u32 and the server",
       [&](QorIpmi* t) { return setQorFwUpdate(t, 0x0049, &fw); }, 0x10, 0x0049,
       Data().u8({17}).text(std::string(17, 'v')).u8({0, 0, 4, 3, 2, 1, 0, 0, 8}).text("10.0.0.1").b},
      {"serial shell mask 0: 18 bytes", [&](QorIpmi* t) { return setQorSerialShell(t, 0, &shell); }, 0x11, 0,
       Data().zeros(18).b},
      {"serial shell timeout, escape key, history", [&](QorIpmi* t) { return setQorSerialShell(t, 0x00C8, &shell); },
       0x11, 0x00C8, Data().u8({0, 0, 0, 0x44, 0x33, 0x22, 0x11}).zeros(5).u8({2}).text("^\\").u8({0, 0x20, 0, 0, 0}).b},
      {"misc mask 0: 13 bytes", [&](QorIpmi* t) { return setQorMisc(t, 0, &misc); }, 0x12, 0, Data().zeros(13).b},
      {"misc u32 at wire bytes 1-4, SMTP length at byte 10",
       [&](QorIpmi* t) { return setQorMisc(t, 0x0012, &misc); }, 0x12, 0x0012,
       Data().u8({0, 0xA4, 0xA3, 0xA2, 0xA1}).zeros(5).u8({4}).text("mail").u8({0, 0}).b},
      {"time zone whole, mask 0", [&](QorIpmi* t) { return setQorTimeZoneGroup(t, 0, &zone); }, 0x19, 0,
       Data().u8({0xF0, 0xF1, 0xFF, 0xFF, 1}).b},
      {"time zone whole, every bit", [&](QorIpmi* t) { return setQorTimeZoneGroup(t, 0xFFFF, &zone); }, 0x19, 0xFFFF,
       Data().u8({0xF0, 0xF1, 0xFF, 0xFF, 1}).b},
      {"oob security whole", [&](QorIpmi* t) { return setQorOobSecurity(t, 0x0002, &oob); }, 0x13, 0x0002,
       Data().u8({1, 192, 168, 0, 0, 255, 255, 0, 0, 1, 3, 60, 0, 0, 0, 0x2C, 1, 0, 0}).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OneSet wraps the call and hands back the write it made, which is then compared part by part.
    const Sent s = OneSet([&] { return c.set(t()); });
    EXPECT_EQ(s.token, c.token);
    EXPECT_EQ(s.index, 0u);
    EXPECT_EQ(s.mask, c.mask);
    EXPECT_EQ(s.data, c.data);
  }
}

TEST_F(ControllerGroupTest, TextsOverTheirLimitsSendNothing) {
  QorRemoteSysLogGroup syslog{};
  // The server and version texts are one character longer than the 512 and 17 accepted above.
  SET_TEXT(syslog, Server1, std::string(513, 's'));
  QorFwUpdate fw{};
  SET_TEXT(fw, FwVersion, std::string(18, 'v'));
  QorSerialShell shell{};
  SET_TEXT(shell, LoginCommand, std::string(130, 'c'));
  QorVMediaSharingGroup share{};
  SET_TEXT(share, ShareName, std::string(513, 'n'));
  // Each mask selects the field that holds the long text. The code for such a text is 10, not the
  // 4 of a null pointer.
  EXPECT_EQ(setQorRemoteSysLogGroup(t(), 0x0004, &syslog), 10u);
  EXPECT_EQ(setQorFwUpdate(t(), 0x0001, &fw), 10u);
  EXPECT_EQ(setQorSerialShell(t(), 0x0100, &shell), 10u);
  EXPECT_EQ(setQorVMediaSharingGroup(t(), 0x0010, &share), 10u);
  // The length is checked before anything is exchanged, so a long text cannot leave a group half
  // written.
  EXPECT_EQ(Exchanges(), 0u);
}

// ---- the virtual-media set's failure forms ----

TEST_F(ControllerGroupTest, TheVirtualMediaSetReportsItsOwnCodesOnlyWithBit0x0010) {
  struct Case {
    const char* name;
    bool ready;
    const char* faults;
    uint32_t mask;
    QorIpmiStatus expect;
  };
  // The cases come in pairs that differ in bit 0x0010: not ready gives 11 without it and 8 with
  // it, an absent object 11 and 17. The plain refusal 0xC1 gives 11 even with the bit.
  const Case cases[] = {
      {"not ready", false, "", 0x0001, 11},
      {"not ready, bit 0x0010", false, "", 0x0011, 8},
      {"object absent", true, "extcfg.set 1 cc 0x10CB\n", 0x0001, 11},
      {"object absent, bit 0x0010", true, "extcfg.set 1 cc 0x10CB\n", 0x0010, 17},
      {"refused", true, "extcfg.set 1 cc 0xC1\n", 0x0010, 11},
  };
  QorVmCfg vm{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Faults(c.faults);
    // Restarts the counting, so that the 1 in a fault rule means the first set of this case and
    // not of the whole loop.
    state().remove(qorsim::kCountersFile);
    table_.getQorStatus = c.ready ? getQorStatus : NotReady;
    const std::string out = Traced([&] { EXPECT_EQ(setQorVmCfg(t(), c.mask, &vm), c.expect); });
    const std::string line = "\nQorIpmi::setQorVmCfg Return Code: " + std::to_string(c.expect) + " -- ";
    // The traced code must be the one returned to the caller, after any change to 11, and must
    // appear exactly once.
    EXPECT_EQ(linktest::Count(out, line), 1u);
  }
  // A null record is 11 as well without the bit.
  table_.getQorStatus = getQorStatus;
  EXPECT_EQ(setQorVmCfg(t(), 0x0001, nullptr), 11u);
  EXPECT_EQ(setQorVmCfg(t(), 0x0010, nullptr), 4u);
}

// ---- readiness and caching of the read-only groups ----

TEST_F(ControllerGroupTest, TheIdentityIsReadWhenNotReadyAndTheSelfTestResultIsNeverCached) {
  // Each text follows its own length byte, and a further zero byte stands before the second and
  // third lengths.
  Put(0x0F, 0, Data().u8({3}).text("qor").u8({0, 4}).text("BMC7").u8({0, 2}).text("A1").str());
  // A complete record is stored here too, so the 8 from the firmware read below comes from
  // readiness and not from missing data.
  Put(0x10, 0, Data().zeros(10).str());
  table_.getQorStatus = NotReady;
  QorInfo info{};
  ASSERT_EQ(getQorInfo(t(), &info), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(info.Name), info.NameLen), "qor");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(info.Type), info.TypeLen), "BMC7");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(info.HardwareVersion), info.HardwareVersionLen), "A1");
  QorFwUpdate fw{};
  EXPECT_EQ(getQorFwUpdate(t(), &fw), 8u);
  // The identity read does ask for readiness: it ignores the answer "not ready", but a query that
  // itself fails ends it with 11.
  table_.getQorStatus = ReadinessFails;
  EXPECT_EQ(getQorInfo(t(), &info), 11u);

  table_.getQorStatus = getQorStatus;
  Put(0xF0, 0, std::string(251, '\x7E'));
  uint8_t post[251];
  memset(post, 0xEE, sizeof post);
  ASSERT_EQ(getQorPostResult(t(), post), 0u);
  EXPECT_EQ(post[250], 0x7E);
  // The second reply is much shorter than the 251 bytes before it, so old 0x7E bytes would show if
  // the buffer were not cleared.
  Put(0xF0, 0, "\x01\x02");
  ASSERT_EQ(getQorPostResult(t(), post), 0u);
  // Two calls made two fetches. A cached result would have left this at 1 and returned the old
  // bytes.
  EXPECT_EQ(Reads(0xF0), 2u);
  EXPECT_EQ(Bytes(post, post + 4), (Bytes{1, 2, 0, 0}));  // zeroed before each read
  EXPECT_EQ(post[250], 0);
}

// ---- configuration-disable flags ----

TEST_F(ControllerGroupTest, DisableSettersSendOneOfTheCallersFlagsInBothBytes) {
  struct Case {
    const char* name;
    std::function<QorIpmiStatus(QorIpmi*, uint32_t, const uint8_t*)> set;
    uint8_t flags[2];
    uint32_t mask;
    unsigned token;
    Bytes data;
  };
  // The POST setter looks at the first flag and the local setter at the second, whatever the mask
  // says: local (0, 1) sends 1, 1 and local (1, 0) sends 0, 0. The console redirection setter
  // passes both bytes through, and even a 7 stays as it is.
  const Case cases[] = {
      {"POST (1, 0) mask 1", QorSetQorPostConfigDisable, {1, 0}, 0x0001, 0x1D, {1, 1}},
      {"POST (0, 1) mask 2", QorSetQorPostConfigDisable, {0, 1}, 0x0002, 0x1D, {0, 0}},
      {"local (0, 1) mask 2", QorSetQorLocalConfigDisable, {0, 1}, 0x0002, 0x1D, {1, 1}},
      {"local (1, 0) mask 2", QorSetQorLocalConfigDisable, {1, 0}, 0x0002, 0x1D, {0, 0}},
      {"console redirection as given", QorSetQorLocalConsredDisable, {1, 1}, 0x0001, 0x1E, {1, 1}},
      {"console redirection second byte", QorSetQorLocalConsredDisable, {0, 7}, 0x0002, 0x1E, {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set(t(), c.mask, c.flags), 0u);
    const auto sets = Sets();
    // The list grows with each case, so the latest write is at its back. The check stops the test
    // before back() is used on an empty list.
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().token, c.token);
    EXPECT_EQ(sets.back().mask, c.mask);
    EXPECT_EQ(sets.back().data, c.data);
  }
  EXPECT_EQ(QorSetQorPostConfigDisable(t(), 1, nullptr), 4u);

  // The mask, both of the caller's flags and, for the local setter, the two bytes sent are traced.
  const uint8_t flags[2] = {0, 1};
  const std::string out = Traced([&] { EXPECT_EQ(QorSetQorLocalConfigDisable(t(), 0x0002, flags), 0u); });
  size_t at = 0;
  for (const char* line : {"]: \nIP/ token field : 2 \n \n", "]: \nIP/ Local Config Disable : 1 \n \n",
                           "]: \nIP/ TQB Config Disable : 0 \n \n", "]: \n Value 1, 1\n", "Data to be set:\n"}) {
    // Each search starts where the last match began, so the lines must appear in this order. Once
    // one is missing, the position is npos and the later searches fail too.
    at = out.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
  }
}

TEST_F(ControllerGroupTest, BothDisableGettersShareOneEntryByte0Low) {
  Put(0x1D, 0, "\x01\x00");
  uint16_t post = 0, local = 0;
  ASSERT_EQ(QorGetQorPostConfigDisable(t(), &post), 0u);
  const std::string out = Traced([&] { ASSERT_EQ(QorGetQorLocalConfigDisable(t(), &local), 0u); });
  EXPECT_EQ(post, 0x0001);
  EXPECT_EQ(local, 0x0001);
  // The second getter made no fetch of its own: both read the one entry for token 0x1D.
  EXPECT_EQ(Reads(0x1D), 1u);
  // The trace splits the cached value: byte 1, here 0, is the local flag and byte 0, here 1, the
  // TQB flag.
  EXPECT_NE(out.find("]: \nIP/ GET Local Config Disable : 0 \n \n"), std::string::npos);
  EXPECT_NE(out.find("]: \nIP/ GET TQB Config Disable : 1 \n \n"), std::string::npos);

  // A set through either setter invalidates the entry of both.
  const uint8_t flags[2] = {0, 1};
  ASSERT_EQ(QorSetQorLocalConfigDisable(t(), 0x0002, flags), 0u);
  // The length must be given because the first byte is zero: a string built from the bare literal
  // would be empty. The value is stored after the set, which writes 1, 1 itself. Read back with
  // byte 0 low, it gives 0x0100.
  Put(0x1D, 0, std::string("\x00\x01", 2));
  ASSERT_EQ(QorGetQorPostConfigDisable(t(), &post), 0u);
  ASSERT_EQ(QorGetQorLocalConfigDisable(t(), &local), 0u);
  EXPECT_EQ(post, 0x0100);
  EXPECT_EQ(local, 0x0100);
  // The set dropped the shared entry, so the first getter fetched again and the second used that
  // new copy: one more read, not two.
  EXPECT_EQ(Reads(0x1D), 2u);

  Put(0x1E, 0, "\x01\x02");
  uint16_t consred = 0;
  ASSERT_EQ(QorGetQorLocalConsredDisable(t(), &consred), 0u);
  // This flag pair has a token of its own, 0x1E. The bytes 01 02 give 0x0201, byte 0 low as
  // before.
  EXPECT_EQ(consred, 0x0201);
}

TEST_F(ControllerGroupTest, ThePostConsoleRedirectionPairSharesTheConsoleRedirectionEntry) {
  Put(0x0D, 0, Data().u8({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str());
  QorCrCfg cr{}, post{};
  ASSERT_EQ(getQorCrCfg(t(), &cr), 0u);
  ASSERT_EQ(QorGetQorPostConsRedDisable(t(), &post), 0u);
  EXPECT_EQ(Reads(0x0D), 1u);
  EXPECT_EQ(memcmp(&cr, &post, sizeof cr), 0);
  // The record was filled by the getter first, and that matters: the mask names one field, yet the
  // write below carries all twelve bytes, so a blank record would have sent zeros for the other
  // eleven.
  post.Enabled = 0;
  ASSERT_EQ(QorSetQorPostConsRedDisable(t(), 0x0001, &post), 0u);
  EXPECT_EQ(Sets().back().data, Data().u8({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).b);
  ASSERT_EQ(getQorCrCfg(t(), &cr), 0u);
  // The write through the POST setter dropped the entry that getQorCrCfg uses, so this getter
  // fetched again and saw the 0.
  EXPECT_EQ(Reads(0x0D), 2u);
  EXPECT_EQ(cr.Enabled, 0);
}

// ---- traces ----

TEST_F(ControllerGroupTest, TheVirtualMediaPasswordIsMaskedBothWays) {
  QorVMediaSharingGroup share{};
  SET_TEXT(share, UserName, "admin");
  SET_TEXT(share, Password, std::string(9, '#'));
  const std::string out = Traced([&] {
    // Mask 0x000C selects the user name and the password, so the password really is part of the
    // data sent.
    EXPECT_EQ(setQorVMediaSharingGroup(t(), 0x000C, &share), 0u);
    QorVMediaSharingGroup back{};
    EXPECT_EQ(getQorVMediaSharingGroup(t(), &back), 0u);  // the store holds what was written
    // The masking touches the trace alone: the caller still gets the nine characters back
    // unchanged.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.Password), back.PasswordLen), std::string(9, '#'));
  });
  EXPECT_EQ(linktest::Count(out, "Data to be set:\n"), 1u);
  // Both data dumps must be present, otherwise the missing password characters would prove
  // nothing.
  EXPECT_EQ(linktest::Count(out, "Returned data:\n"), 1u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 0);
}

}  // namespace
