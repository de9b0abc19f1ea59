// IPMI users and sessions over the stand-in library: the arguments and bytes of every request are
// written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ipmi_user.h"
#include "std_fixture.h"

namespace {

constexpr const char* kGetName = "hxl.HXLIPMGetUserName";
constexpr const char* kSetName = "hxl.HXLIPMSetUserName";
constexpr const char* kPassword = "hxl.HXLIPMSetUserPassword";
constexpr const char* kGetAccess = "hxl.HXLIPMGetUserAccessInfo";
constexpr const char* kSetAccess = "hxl.HXLIPMSetUserAccessInfo";
constexpr const char* kGetPayload = "hxl.HXLIPMGetUserPayloadAccessData";
constexpr const char* kSetPayload = "hxl.HXLIPMSetUserPayloadAccessData";

using UserTest = stdtest::StdIpmiTest;

// ---- Passwords ----

TEST_F(UserTest, APasswordTravelsInTheFormItsLengthSelects) {
  struct Case {
    const char* password;
    QorIpmiStatus result;
    const char* args;  // "" for no request
    const char* sent;
  };
  // The length picks the field: up to 16 characters travel as 16 bytes, 17 to 20 as 20 bytes, both
  // padded with zeros. The long form also sets 0x80 in the user byte, so user 3 is sent as 0x83.
  // The cases with 16, 17 and 21 characters sit on the edges of these ranges.
  const Case cases[] = {
      {"abcdefghijklmnop", 0, "user=0x03 op=2 len=16", "6162636465666768696a6b6c6d6e6f70"},
      {"abcdefghijklmnopq", 0, "user=0x83 op=2 len=20", "6162636465666768696a6b6c6d6e6f7071000000"},
      {"abc", 0, "user=0x03 op=2 len=16", "61626300000000000000000000000000"},
      {"abcdefghijklmnopqrstu", 4, "", ""},  // 21 characters: refused, never cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    // The ledger keeps growing through the loop, so each case is judged by how many entries it
    // adds and not by the total.
    const size_t before = Ledger(kPassword).size();
    EXPECT_EQ(setPassword(&table_, 3, c.password), c.result);
    const auto sent = Ledger(kPassword);
    ASSERT_EQ(sent.size(), before + (c.args[0] != '\0' ? 1 : 0));
    // A refused password adds no entry, so sent.back() would still be the request of the case
    // before it.
    if (c.args[0] == '\0') continue;
    EXPECT_EQ(sent.back().args, c.args);
    EXPECT_EQ(qorsim::ToHex(sent.back().request), c.sent);
  }
  // The last password set stays: the stand-in keeps it in the form it came in.
  EXPECT_EQ(Value("user.3.form"), "16");
  // "abc" was the last password accepted. Its 16 sent bytes sit in a 20-byte store, hence 40 hex
  // digits, and the refusal that followed left them as they were.
  EXPECT_EQ(Value("user.3.password"), "6162630000000000000000000000000000000000");
}

TEST_F(UserTest, AFailedPasswordSetGives11) {
  // The script line names the channel, the call it applies to and the kind of failure: here the
  // first call is refused.
  Faults("hxl.HXLIPMSetUserPassword 1 refuse 0xcc\n");
  EXPECT_EQ(setPassword(&table_, 2, "secret"), 11u);
  // The refused request is still logged, so a count of one shows that it was sent and not
  // repeated.
  EXPECT_EQ(Ledger(kPassword).size(), 1u);
}

struct ValidateCase {
  const char* name;
  const char* user;      // name given
  const char* password;  // password given
  const char* form;      // the stored password's form: "16" or "20" for "sesame", "long18" (see below)
  QorIpmiStatus result;
  std::vector<std::string> tests;  // Set User Password requests, in order
  size_t nameReads;
};

// UserTest is already a gtest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class ValidateTest : public UserTest, public ::testing::WithParamInterface<ValidateCase> {};

// User 4 is "operatoroperator" (16 characters, no terminator) with the password "sesame" stored
// in the form of the case, or the 18-character "sesamesesamesesame" in the 20-byte form.
TEST_P(ValidateTest, TheNameComesFirstThenTheShortTestThenTheLongOne) {
  const ValidateCase& c = GetParam();
  // These 16 bytes fill the name field to its end, so a comparison that relied on a terminating
  // zero would run past it.
  Set("user.4.name", "6f70657261746f726f70657261746f72");
  if (std::string(c.form) == "long18") {
    Set("user.4.password", "736573616d65736573616d65736573616d650000");
    Set("user.4.form", "20");
  } else {
    Set("user.4.password", "736573616d650000000000000000000000000000");
    Set("user.4.form", c.form);
  }
  EXPECT_EQ(validateUser(&table_, 4, c.user, c.password), c.result);
  EXPECT_EQ(Ledger(kGetName).size(), c.nameReads);
  // Comparing whole vectors checks the order as well as the number of tests: a long test sent
  // before the short one would fail here.
  EXPECT_EQ(Args(kPassword), c.tests);
}

// Operation 3 tests a password, where operation 2 sets it. The long form carries the same 0x80
// mark as a set, so user 4 appears as 0x84 in the second string.
const std::string kShortTest = "user=0x04 op=3 len=16";
const std::string kLongTest = "user=0x84 op=3 len=20";

// The lambda turns each case's name into the last part of the test name, so the names must be
// unique and hold nothing but letters, digits or underscores. Result 15 covers a wrong name, a
// wrong password and an argument that is too long; the request lists and name reads tell these
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateTest,
    ::testing::Values(
        ValidateCase{"ShortFormPasses", "operatoroperator", "sesame", "16", 0, {kShortTest}, 1},
        // A 6-character password stored in the 20-byte form: the short test fails, the long one passes.
        ValidateCase{"LongFormFallback", "operatoroperator", "sesame", "20", 0, {kShortTest, kLongTest}, 1},
        ValidateCase{"WrongPassword", "operatoroperator", "sesamx", "16", 15, {kShortTest, kLongTest}, 1},
        ValidateCase{"EighteenCharactersOnlyLong", "operatoroperator", "sesamesesamesesame", "long18", 0, {kLongTest}, 1},
        ValidateCase{"NameDiffersInThe16thCharacter", "operatoroperatox", "sesame", "16", 15, {}, 1},
        ValidateCase{"ShorterName", "operator", "sesame", "16", 15, {}, 1},
        // Too long for their fields, yet sharing the real one's prefix: refused before any request.
        ValidateCase{"SeventeenCharacterName", "operatoroperatorX", "sesame", "16", 15, {}, 0},
        ValidateCase{"TwentyOneCharacterPassword", "operatoroperator", "sesamesesamesesame123", "long18", 15, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, AFailedNameReadGives11AndNoTest) {
  // The first name read is answered with completion code 0xc1. The caller gets 11 for this failed
  // read, not the 15 that a name mismatch gives.
  Faults("hxl.HXLIPMGetUserName 1 cc 0xc1\n");
  EXPECT_EQ(validateUser(&table_, 2, "root", "calvin"), 11u);
  EXPECT_TRUE(Ledger(kPassword).empty());
}

TEST_F(UserTest, EnableAndDisableAreOperationsWithoutData) {
  EXPECT_EQ(setUserState(&table_, 5, 1), 0u);
  EXPECT_EQ(Value("user.5.enable"), "1");
  EXPECT_EQ(setUserState(&table_, 5, 0), 0u);
  EXPECT_EQ(Value("user.5.enable"), "2");
  EXPECT_EQ(Args(kPassword), (std::vector<std::string>{"user=0x05 op=1 len=0", "user=0x05 op=0 len=0"}));
  // The two empty strings stand for two requests with no data bytes. An empty vector would mean
  // that nothing was sent.
  EXPECT_EQ(Sent(kPassword), (std::vector<std::string>{"", ""}));
}

// ---- Names ----

TEST_F(UserTest, NamesAreSixteenByteFieldsAndALongerOneIsRefused) {
  EXPECT_EQ(setUsername(&table_, 6, "abcdefghijklmnop"), 0u);
  EXPECT_EQ(setUsername(&table_, 7, "ops"), 0u);
  EXPECT_EQ(setUsername(&table_, 7, "abcdefghijklmnopq"), 4u);
  // Three calls leave two entries, because the 17-character name is refused with 4 before a
  // request goes out.
  EXPECT_EQ(Args(kSetName), (std::vector<std::string>{"user=6", "user=7"}));
  EXPECT_EQ(Sent(kSetName),
            (std::vector<std::string>{"6162636465666768696a6b6c6d6e6f70", "6f707300000000000000000000000000"}));

  // One byte more than the field, filled with a mark, so that a terminator written after the 16th
  // byte would show up in name[16].
  char name[17];
  memset(name, '#', sizeof name);
  ASSERT_EQ(getUsername(&table_, 6, name), 0u);
  EXPECT_EQ(std::string(name, 16), "abcdefghijklmnop");
  EXPECT_EQ(name[16], '#');  // the 16-byte field has no terminator and nothing is written past it
  Set("user.7.name", "6f707300787878787878787878787878");  // bytes after the first zero are not copied
  memset(name, '#', sizeof name);
  ASSERT_EQ(getUsername(&table_, 7, name), 0u);
  // Three characters and 13 zeros make up the 16 bytes. The buffer held '#' before the call, so
  // the zeros prove that the rest of the field is cleared and not just left alone.
  EXPECT_EQ(std::string(name, 16), std::string("ops") + std::string(13, '\0'));
  EXPECT_EQ(Args(kGetName), (std::vector<std::string>{"user=6", "user=7"}));
}

// ---- Enable state ----

struct StateCase {
  const char* name;
  const char* lanEnable;     // user.8.enable.1
  const char* lanAccess;     // user.8.access.1
  const char* serialEnable;  // user.8.enable.2
  const char* serialAccess;  // user.8.access.2
  uint32_t enabled;
  size_t serialReads;
};

class UserStateTest : public UserTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(UserStateTest, BitSixThenBitSevenThenTheAccessBitsAndOnlyThenTheSerialChannel) {
  const StateCase& c = GetParam();
  // The enable value becomes the top two bits of byte 1 of the answer: 1 gives 0x40, 2 gives 0x80
  // and 3 gives 0xC0. In the access value 0x10 is messaging, 0x20 is link authentication and the
  // low digit is the privilege.
  Set("user.8.enable.1", c.lanEnable);
  Set("user.8.access.1", c.lanAccess);
  Set("user.8.enable.2", c.serialEnable);
  Set("user.8.access.2", c.serialAccess);
  // Starts at a value that is neither 0 nor 1, so a call that returned success without writing its
  // output would be caught.
  uint32_t out = 9;
  EXPECT_EQ(getUserState(&table_, 8, &out), 0u);
  EXPECT_EQ(out, c.enabled);
  // Channel 1 is LAN and is read first. Channel 2 is serial and is read when LAN has not already
  // shown the user as enabled.
  std::vector<std::string> reads = {"channel=1 user=8"};
  if (c.serialReads != 0) reads.push_back("channel=2 user=8");
  EXPECT_EQ(Args(kGetAccess), reads);
}

// In DisabledOnBoth the LAN access value 0x34 has both access bits set, yet status bit 7 outranks
// them. The serial value 0x04 then holds just a privilege, so the result is 0. In
// SerialStatusBitSevenDisables the LAN answer has no deciding bit, and bit 7 on serial beats the
// messaging bit in 0x14.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserStateTest,
    ::testing::Values(
        // Byte 1 0xC0 | count: both status bits set, bit 6 wins.
        StateCase{"BothStatusBitsReadAsEnabled", "3", "04", "2", "04", 1, 0},
        // LAN says disabled (0x8x); the serial answer 0x0x with messaging on (0x14) decides.
        StateCase{"SerialMessagingBitDecides", "2", "04", "0", "14", 1, 1},
        StateCase{"LinkAuthenticationOnLanCounts", "0", "24", "2", "04", 1, 0},
        StateCase{"DisabledOnBoth", "2", "34", "0", "04", 0, 1},
        StateCase{"SerialStatusBitSevenDisables", "0", "04", "2", "14", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, TheUserAccessAnswerShowsTheStatusBitsInByteOne) {
  Set("user.8.enable.1", "3");
  uint32_t out = 0;
  ASSERT_EQ(getUserState(&table_, 8, &out), 0u);
  // The mask drops the count in the low six bits and leaves the two status bits.
  EXPECT_EQ(Ledger(kGetAccess)[0].response[1] & 0xC0, 0xC0);
  // With 2 the LAN answer reads as disabled, so the call goes on to the serial channel, and that
  // is the second read the fault is aimed at.
  Set("user.8.enable.1", "2");
  Faults("hxl.HXLIPMGetUserAccessInfo 2 cc 0xc1\n");
  EXPECT_EQ(getUserState(&table_, 8, &out), 11u);  // the serial read failed
  EXPECT_EQ(Args(kGetAccess).back(), "channel=2 user=8");
}

// ---- Channel access of a user ----

TEST_F(UserTest, LanStateKeepsThePrivilegeReadAndOnlyOneTurnsMessagingOn) {
  Set("user.3.access.1", "23");  // link authentication on, privilege 3
  EXPECT_EQ(setUserIpmiLanState(&table_, 3, 1), 0u);
  EXPECT_EQ(Value("user.3.access.1"), "13");  // messaging on, link authentication cleared by the write
  EXPECT_EQ(setUserIpmiLanState(&table_, 3, 2), 0u);
  EXPECT_EQ(Value("user.3.access.1"), "03");
  // The first byte is the 0x80 mark, 0x10 for messaging and the channel: 0x91 turns messaging on
  // for channel 1 and 0x81 turns it off. The user and the privilege 3 taken from the read follow.
  // State 2 gives 0x81, since anything but 1 counts as off.
  EXPECT_EQ(Sent(kSetAccess), (std::vector<std::string>{"910303", "810303"}));
  EXPECT_EQ(Args(kGetAccess), (std::vector<std::string>{"channel=1 user=3", "channel=1 user=3"}));
  uint32_t on = 9;
  EXPECT_EQ(getUserIpmiLanState(&table_, 3, &on), 0u);
  EXPECT_EQ(on, 0u);

  // The range "1.." makes the reads fail from the first one on.
  Faults("hxl.HXLIPMGetUserAccessInfo 1.. cc 0xc1\n");
  EXPECT_EQ(setUserIpmiLanState(&table_, 3, 1), 11u);
  EXPECT_EQ(Ledger(kSetAccess).size(), 2u);  // a failed read sends no write
}

TEST_F(UserTest, PrivilegeWritesMarkLanAccessAndLeaveSerialAccessAlone) {
  Set("user.4.access.2", "34");
  EXPECT_EQ(setUserIpmiLanPriv(&table_, 4, 0x102), 0u);
  EXPECT_EQ(setUserIpmiSerialPriv(&table_, 4, 3), 0u);
  // The privilege 0x102 goes out as 02, so its higher bits are dropped. The LAN write carries 0x91
  // and so turns messaging on as well, while the serial write has the bare channel 2 and no 0x80
  // mark.
  EXPECT_EQ(Sent(kSetAccess), (std::vector<std::string>{"910402", "020403"}));
  // Unlike setUserIpmiLanState, the privilege setters have nothing to preserve and send their
  // write without a read.
  EXPECT_TRUE(Ledger(kGetAccess).empty());
  EXPECT_EQ(Value("user.4.access.2"), "33");  // the bare channel: messaging and authentication stay
  uint32_t lan = 0, serial = 0, messaging = 0;
  EXPECT_EQ(getUserIpmiLanPriv(&table_, 4, &lan), 0u);
  EXPECT_EQ(getUserIpmiSerialPriv(&table_, 4, &serial), 0u);
  EXPECT_EQ(getUserIpmiLanState(&table_, 4, &messaging), 0u);
  EXPECT_EQ(lan, 2u);
  EXPECT_EQ(serial, 3u);
  EXPECT_EQ(messaging, 1u);
  EXPECT_EQ(Args(kGetAccess),
            (std::vector<std::string>{"channel=1 user=4", "channel=2 user=4", "channel=1 user=4"}));
}

// ---- SOL payload and sessions ----

TEST_F(UserTest, SolPayloadAccessIsTheSolPayloadWithTheDisableMark) {
  // Unlike the LAN state, where just 1 turns messaging on, the value 5 counts as on here.
  EXPECT_EQ(setUserIpmiSolState(&table_, 2, 5), 0u);
  uint32_t on = 0;
  EXPECT_EQ(getUserIpmiSolState(&table_, 2, &on), 0u);
  EXPECT_EQ(on, 1u);
  EXPECT_EQ(setUserIpmiSolState(&table_, 2, 0), 0u);
  EXPECT_EQ(getUserIpmiSolState(&table_, 2, &on), 0u);
  EXPECT_EQ(on, 0u);
  // Switching off sets 0x40 in the user byte, so user 2 becomes 0x42. The data bytes are the same
  // both times, because they say which payload is meant and not what to do with it.
  EXPECT_EQ(Args(kSetPayload), (std::vector<std::string>{"channel=1 user=0x02", "channel=1 user=0x42"}));
  EXPECT_EQ(Sent(kSetPayload), (std::vector<std::string>{"02000000", "02000000"}));
  EXPECT_EQ(Args(kGetPayload), (std::vector<std::string>{"channel=1 user=2", "channel=1 user=2"}));
}

TEST_F(UserTest, SessionCountsAreTheLowSixBitsIntoSixtyFourBitOutputs) {
  Set("sessioninfo", "00c803");
  // All 64 bits start as ones, so a getter that wrote just the low 32 would leave a huge number.
  // With the answer 00 c8 03, 0xc8 & 0x3f gives 8 and 0x03 gives 3.
  uint64_t max = ~0ull, active = ~0ull;
  EXPECT_EQ(getMaxActiveSessions(&table_, &max), 0u);
  EXPECT_EQ(getNumbActiveSessions(&table_, &active), 0u);
  EXPECT_EQ(max, 8u);
  EXPECT_EQ(active, 3u);
  EXPECT_EQ(Args("hxl.HXLIPMGetSessionInfo"),
            (std::vector<std::string>{"index=0 handle=0 id=0 len=3", "index=0 handle=0 id=0 len=3"}));
}

// ---- Traces and missing arguments ----

TEST_F(UserTest, NoPasswordShowsInATrace) {
  Set("user.4.name", "6f7073");
  // The stored password is a run of '~', but setPassword below replaces it, which is why
  // validating with '~' gives 15.
  Set("user.4.password", "7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e");
  Set("user.4.form", "20");
  StartTrace();
  EXPECT_EQ(setPassword(&table_, 4, "{{{{{{{{{{{{{{{{{{"), 0u);
  EXPECT_EQ(validateUser(&table_, 4, "ops", "~~~~~~~~~~~~"), 15u);
  EXPECT_EQ(validateUser(&table_, 4, "ops", "{{{{{{{{{{{{{{{{{{"), 0u);
  const std::string out = StopTrace();
  EXPECT_EQ(out.find('{'), std::string::npos);
  EXPECT_EQ(out.find('~'), std::string::npos);
  // The three long blocks are the set, the long test of the '~' password and the one test of the
  // '{' password, which is over 16 characters. The single short block is the first test of the '~'
  // password.
  EXPECT_EQ(linktest::Count(out, "password:\n             Length: 20(0x14), bytes not shown"), 3u);
  EXPECT_EQ(linktest::Count(out, "password:\n             Length: 16(0x10), bytes not shown"), 1u);
  EXPECT_NE(out.find("\nHXLIPMSetUserPassword:\nuserID: 0x84\noperation: 0x02\npasswordLen: 0x14\n\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nHXLIPMSetUserPassword to Test Password Return Status: 0x80\n"), std::string::npos);
  EXPECT_NE(out.find("\nQorIpmi::validateUser Return Code: 15 -- "), std::string::npos);
}

TEST_F(UserTest, AMissingTableOrPointerGives4AndSendsNothing) {
  QorIpmi* none = nullptr;
  uint32_t out = 0;
  uint64_t count = 0;
  char name[16];
  // Each call lacks exactly one argument, so a status of 4 can be traced to that one check. The
  // lambdas put the calls off until the ledger has been counted.
  const std::vector<std::function<QorIpmiStatus()>> calls = {
      [&] { return setUserIpmiLanState(none, 2, 1); },     [&] { return getUserIpmiLanState(&table_, 2, nullptr); },
      [&] { return setUserIpmiLanPriv(none, 2, 4); },      [&] { return getUserIpmiLanPriv(none, 2, &out); },
      [&] { return setUserIpmiSerialPriv(none, 2, 4); },   [&] { return getUserIpmiSerialPriv(&table_, 2, nullptr); },
      [&] { return setUsername(&table_, 2, nullptr); },    [&] { return getUsername(&table_, 2, nullptr); },
      [&] { return getUsername(none, 2, name); },          [&] { return setPassword(&table_, 2, nullptr); },
      [&] { return validateUser(&table_, 2, nullptr, "x"); }, [&] { return validateUser(&table_, 2, "x", nullptr); },
      [&] { return setUserState(none, 2, 1); },            [&] { return getUserState(&table_, 2, nullptr); },
      [&] { return setUserIpmiSolState(none, 2, 1); },     [&] { return getUserIpmiSolState(&table_, 2, nullptr); },
      [&] { return getMaxActiveSessions(&table_, nullptr); }, [&] { return getNumbActiveSessions(none, &count); },
  };
  const size_t before = Ledger("hxl").size();
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 4u) << "call " << i;
  // An unchanged count shows that the arguments are checked before a request is made.
  EXPECT_EQ(Ledger("hxl").size(), before);
}

}  // namespace
