/*
 * Pins down the results of the string helpers: type and character checks, comparison, address and
 * mail checks, number conversion, time formatting and trimming in place. Most tests walk a local
 * table of inputs and expected results and print the input on failure, so that the failing row can
 * be found. Many rows record surprising but observable results, so a changed expectation means
 * changed behaviour for callers. Validation and conversion are tested apart because they disagree
 * on some inputs, such as octal text and incomplete IPv4 addresses. The tests stand alone, except
 * that the trace test changes global trace settings and has to put them back.
 */
#include "strlib.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "tracelog.h"

namespace {

struct TypeCase {
  const char* text;
  uint32_t type;
  // Expected return value, compared exactly: 1 for accepted, 0 for refused.
  int32_t valid;
};

// Codes 2 to 5 are probed at both sides of a limit: code 2 takes 255 and refuses 256, code 3 takes
// -128 and refuses -129. Code 10 takes "0" and "1" but not "01", so it compares text rather than a
// number. Codes 8, 9, 11, 12 and 13 refuse even a plain "1".
TEST(StrValidateType, Table) {
  const TypeCase cases[] = {
      {nullptr, 0, 1},  // any text, also null, is a string
      {"anything at all", 0, 1},
      {"5", 1, 0},
      {"0", 2, 1},
      {"255", 2, 1},
      {"256", 2, 0},
      {"0xff", 2, 1},
      {"0x100", 2, 0},
      {"0x1g", 2, 0},
      {"-5", 2, 0},
      {"-5", 3, 1},
      {"010", 2, 1},   // octal 8
      {"0177", 3, 1},  // octal 127; decimal 177 would be out of range
      {"0x", 2, 1},    // "0x" alone is numeric and reads as 0
      {"-", 2, 0},
      {"", 2, 0},
      {nullptr, 2, 0},
      {"12a", 2, 0},
      {"4294967295", 2, 0},  // taken as the signed 32-bit value -1
      {"-128", 3, 1},
      {"-129", 3, 0},
      {"127", 3, 1},
      {"128", 3, 0},
      {"65535", 4, 1},
      {"65536", 4, 0},
      {"-32768", 5, 1},
      {"-32769", 5, 0},
      {"32767", 5, 1},
      {"32768", 5, 0},
      {"9999999999", 6, 1},   // ten digits: no range check
      {"12345678901", 6, 0},  // eleven: too long
      {"abc", 6, 0},
      {"-9999999", 7, 1},
      {"0xffffffff", 7, 1},
      {"1", 8, 0},
      {"1", 9, 0},
      {"1", 10, 1},
      {"0", 10, 1},
      {"true", 10, 0},
      {"01", 10, 0},
      {nullptr, 10, 0},
      {"1", 11, 0},
      {"1", 12, 0},
      {"1", 13, 0},
      {"10.1.2.3", 14, 1},
      {"10.1.2.300", 14, 0},
      {"10.1.2.3", 15, 0},
      {"1", 0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) {
    // The code is printed beside the text because one text can appear under several codes: "-5"
    // fails as 2 and passes as 3.
    EXPECT_EQ(StrValidateType(c.text, static_cast<StrValueType>(c.type)), c.valid)
        << "text " << (c.text ? c.text : "(null)") << " type " << c.type;
  }
}

TEST(StrValidateType, ShorthandsUseTheirCodes) {
  EXPECT_EQ(StrIsUINT8("255"), 1);
  EXPECT_EQ(StrIsUINT8("256"), 0);
  EXPECT_EQ(StrIsINT8("-128"), 1);
  EXPECT_EQ(StrIsUINT16("65536"), 0);
  EXPECT_EQ(StrIsINT16("-32768"), 1);
  EXPECT_EQ(StrIsUINT32("4294967295"), 1);
  EXPECT_EQ(StrIsINT32("-1"), 1);
  // The 64-bit shorthands refuse even "1", as codes 8 and 9 do in the table above, so a 0 from
  // them says nothing about the text.
  EXPECT_EQ(StrIsUINT64("1"), 0);
  EXPECT_EQ(StrIsINT64("1"), 0);
}

// The checks share one signature, so a function pointer in each row lets a single loop drive them
// all.
struct CheckCase {
  int32_t (*fn)(const char*);
  const char* name;
  const char* text;
  int32_t expected;
};

// Builds the call target and its printed name from the same token, so the name in a failure
// message cannot drift from the function that was called.
#define CHECK_CASE(fn, text, expected) {fn, #fn, text, expected}

// A leading "0x" is dropped before the characters are judged, which is why "0xab" counts as
// alphabetic although it contains a digit. The hexadecimal check is stricter: it wants the prefix
// in lower case and at least one digit after it, so "0X1F", "1f" and "0x" fail. The octal check
// wants a leading 0.
TEST(StrCharacterChecks, Table) {
  const CheckCase cases[] = {
      CHECK_CASE(StrIsNumeric, "0x12", 1),  // the "0x" is skipped
      CHECK_CASE(StrIsNumeric, "0x", 1),
      CHECK_CASE(StrIsNumeric, "-", 0),
      CHECK_CASE(StrIsNumeric, "-12", 1),
      CHECK_CASE(StrIsNumeric, "--1", 0),
      CHECK_CASE(StrIsNumeric, "1-2", 0),
      CHECK_CASE(StrIsNumeric, "", 0),
      CHECK_CASE(StrIsNumeric, nullptr, 0),
      CHECK_CASE(StrIsAlphabetic, "0xab", 1),
      CHECK_CASE(StrIsAlphabetic, "aB", 1),
      CHECK_CASE(StrIsAlphabetic, "ab1", 0),
      CHECK_CASE(StrIsHexValue, "0x", 0),
      CHECK_CASE(StrIsHexValue, "0x0x1f", 1),
      CHECK_CASE(StrIsHexValue, "0X1F", 0),
      CHECK_CASE(StrIsHexValue, "0x1F", 1),
      CHECK_CASE(StrIsHexValue, "1f", 0),
      CHECK_CASE(StrIsHexValue, "0xg", 0),
      CHECK_CASE(StrIsOctalValue, "017", 1),
      CHECK_CASE(StrIsOctalValue, "018", 0),
      CHECK_CASE(StrIsOctalValue, "17", 0),
      CHECK_CASE(StrIsAlphanumeric, "a1Z", 1),
      CHECK_CASE(StrIsAlphanumeric, "a_1", 0),
      CHECK_CASE(StrIsAlphanumericUnderScore, "a_1", 1),
      CHECK_CASE(StrIsAlphanumericUnderScore, "a-1", 0),
      CHECK_CASE(StrIsAlphanumericUnderScore, "", 0),
      CHECK_CASE(StrIsDomainName, "a-b.c9", 1),
      CHECK_CASE(StrIsDomainName, "9a", 1),
      CHECK_CASE(StrIsDomainName, "-ab", 0),
      CHECK_CASE(StrIsDomainName, ".ab", 0),
      CHECK_CASE(StrIsDomainName, "a_b", 0),
      CHECK_CASE(StrIsDomainName, nullptr, 0),
      CHECK_CASE(StrIsBoolean, "1", 1),
      CHECK_CASE(StrIsBoolean, "0", 1),
      CHECK_CASE(StrIsBoolean, "true", 0),
      CHECK_CASE(StrIsBoolean, "10", 0),
      CHECK_CASE(StrIsBoolean, nullptr, 0),
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.fn(c.text), c.expected) << c.name << "(" << (c.text ? c.text : "(null)") << ")";
  }
}

TEST(StrCharacterChecks, DomainAndAbsence) {
  EXPECT_EQ(StrIsInCharacterDomain("0x", "abc"), 1);  // nothing remains behind the prefix
  EXPECT_EQ(StrIsInCharacterDomain("", "abc"), 0);
  EXPECT_EQ(StrIsInCharacterDomain("abd", "abc"), 0);
  EXPECT_EQ(StrIsInCharacterDomain(nullptr, "abc"), 0);
  EXPECT_EQ(StrIsInCharacterDomain("abc", nullptr), 0);
  // Gives 1 when none of the listed characters occurs in the text, the reverse of what the name
  // suggests: "abc" against "zc" gives 0 because of the c. Empty and null text also give 0, so 0
  // alone does not prove that a character was found.
  EXPECT_EQ(StrCharactersExist("abc", "xyz"), 1);
  EXPECT_EQ(StrCharactersExist("abc", "zc"), 0);
  EXPECT_EQ(StrCharactersExist("0xab", "x"), 1);  // the prefix is skipped before the search
  EXPECT_EQ(StrCharactersExist("", "x"), 0);
  EXPECT_EQ(StrCharactersExist(nullptr, "x"), 0);
}

TEST(StrCompare, EqualityFindAndNulls) {
  EXPECT_EQ(StrEqual("getniccfg", "getniccfg"), 1);
  EXPECT_EQ(StrEqual("getniccfg", "GetNicCfg"), 0);
  EXPECT_EQ(StrEqual("abc", "ab"), 0);
  EXPECT_EQ(StrEqual(nullptr, "a"), 0);
  EXPECT_EQ(StrEqualNoCase("getniccfg", "GetNicCfg"), 1);
  EXPECT_EQ(StrEqualNoCase("abc", "ABCD"), 0);
  EXPECT_EQ(StrEqualNoCase("a", nullptr), 0);
  // These bytes are the upper and lower case of one letter in Latin-1. Folding by such a locale
  // would make them equal; here they have to stay different.
  EXPECT_EQ(StrEqualNoCase("\xc4", "\xe4"), 0);  // ASCII case only
  // The result is a yes or no, not a position: the match begins at index 7, yet 1 is returned.
  EXPECT_EQ(StrFind("qorctl --proxy", "--proxy"), 1);
  EXPECT_EQ(StrFind("qorctl", "proxy"), 0);
  EXPECT_EQ(StrFind(nullptr, "x"), 0);
  EXPECT_EQ(StrIsEmpty(""), 1);
  EXPECT_EQ(StrIsEmpty(" "), 0);
  // Null is not empty, although its length below is 0. A caller that wants to catch both has to
  // test for null separately.
  EXPECT_EQ(StrIsEmpty(nullptr), 0);
  EXPECT_EQ(StrLength("abcd"), 4u);
  EXPECT_EQ(StrLength(nullptr), 0u);
}

// Row shape shared by the IPv4, IPv6, domain name and mail tables below.
struct AddrCase {
  const char* text;
  int32_t valid;
};

// The length has to lie between 7 and 15 characters, and each octet must not exceed 255. A pass
// does not promise four octets: "10.10.10" is accepted here, while StrToIpAddress returns 0 for an
// address with only two dots, so its result needs checking as well.
TEST(StrIsIpAddress, Table) {
  const AddrCase cases[] = {
      {"1.2.3.4", 1},
      {"0.0.0.0", 1},
      {"255.255.255.255", 1},
      {"1.2.3.256", 0},
      {"256.1.1.1", 0},
      {"1..22.3", 1},  // an empty octet counts as 0
      {"1.2.3.4.5", 0},
      {"1.2.3.1000", 0},  // four digits
      {"10.10.10", 1},    // fewer than three dots are accepted
      {"1.2.3", 0},       // below 7 characters
      {"1.2.3.4 ", 0},
      {"1.2.3.a", 0},
      {"-1.2.3.4", 0},
      {"111.222.233.2444", 0},  // 16 characters
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrIsIpAddress(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// Besides the syntax, the check refuses whole address classes. Link-local covers fe80 to febf,
// which share their top ten bits; fec0 starts the site-local block, and fe00 lies outside both and
// passes. The text may have at most 40 characters, one more than a fully written address needs.
TEST(StrIsValidIPv6Address, Table) {
  const AddrCase cases[] = {
      {"2001:db8::1", 1},
      {"2001:0db8:0000:0000:0000:0000:0000:0001", 1},
      {"0:0:0:0:0:0:0:0", 1},  // the all-zero address written as eight groups
      {"::2", 1},
      {"::1", 0},         // loopback
      {"0:0:0:0:0:0:0:1", 0},
      {"fe80::1", 0},     // link-local
      {"febf::1", 0},
      {"fec0::1", 0},     // site-local
      {"ff02::1", 0},     // multicast
      {"fe00::1", 1},
      {"2001:db8::", 0},  // ends in "::"
      {":::1", 0},        // begins with three colons
      {"2001::db8::1", 0},
      {"1:2:3:4::5:6:7:8", 0},  // eight explicit groups leave no room for the "::"
      {"1:2:3:4::5:6:7", 1},    // seven: the "::" stands for one zero group
      {"1:2:3:4:5:6:7", 0},     // seven without "::"
      {"1:2:3:4:5:6:7:8:9", 0},
      {":1:2:3:4:5:6:7:8", 0},
      {"2001:db8::g", 0},
      {"1.2.3.4", 0},
      {"10000::1", 0},                  // a group above 0xFFFF
      {"fffffffffffffffffff::1", 0},
      {"2001:0db8:0000:0000:0000:0000:0000:000001", 0},  // 41 characters
      {"2001:0db8:0000:0000:0000:0000:0000:00001", 1},   // 40 characters
      {"::", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrIsValidIPv6Address(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// The "::" is filled with as many zero groups as are missing from eight: "1::2:3" has three
// groups, so five are inserted. The result is lower case and 39 characters long (eight groups of
// four and seven colons), which with the terminator makes 40. Address classes are not judged here:
// "::1" expands, although StrIsValidIPv6Address refuses it.
TEST(StrExtractAddrFields, ExpandsToEightGroups) {
  struct Case {
    const char* text;
    // Null marks a text that has to be refused; the output is then not compared.
    const char* expanded;
  } cases[] = {
      {"2001:db8::1", "2001:0db8:0000:0000:0000:0000:0000:0001"},
      {"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
      {"a:b::", nullptr},
      {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
      {"1::2:3", "0001:0000:0000:0000:0000:0000:0002:0003"},
      {"FFFF::abcd", "ffff:0000:0000:0000:0000:0000:0000:abcd"},
      {"1:2:3:4::5:6:7", "0001:0002:0003:0004:0000:0005:0006:0007"},
  };
  for (const auto& c : cases) {
    char out[STR_IPV6_FIELDS_LEN] = {};
    ASSERT_EQ(StrExtractAddrFields(c.text, out), c.expanded ? 1 : 0) << c.text;
    if (c.expanded) {
      EXPECT_STREQ(out, c.expanded) << c.text;
    }
  }
}

// A group above 0xFFFF used to be formatted with "%04x" into the 40-byte output and run past it.
// The output is an exact 40-byte heap block, so the sanitizer build catches any write beyond it;
// the guard bytes behind a stack copy catch it in the plain build.
TEST(StrExtractAddrFields, OversizedGroupIsRefusedWithoutOverflow) {
  // The oversized group stands first, in seven places at once, last, and first among eight groups,
  // so the refusal cannot depend on its position. The 4 in "%04x" is only a minimum width: 100000
  // would take six characters.
  const char* texts[] = {"fffffffffffffffffff::1", "ffffffff:ffffffff:ffffffff:ffffffff:ffffffff:ffffffff:ffffffff:1",
                         "1::100000", "ffffffffffffffffffffffffffffffff:1:2:3:4:5:6:7"};
  for (const char* text : texts) {
    auto heap = std::make_unique<char[]>(STR_IPV6_FIELDS_LEN);
    EXPECT_EQ(StrExtractAddrFields(text, heap.get()), 0) << text;

    char guarded[STR_IPV6_FIELDS_LEN + 16];
    // 'G' is neither a hex digit, a colon nor a terminator, so anything the formatter could write
    // over a guard byte would show.
    memset(guarded, 'G', sizeof guarded);
    EXPECT_EQ(StrExtractAddrFields(text, guarded), 0) << text;
    // Only the bytes behind the 40 are compared; the test leaves open what a refused call does to
    // the buffer itself.
    for (size_t i = STR_IPV6_FIELDS_LEN; i < sizeof guarded; ++i) ASSERT_EQ(guarded[i], 'G') << text;
  }
}

// The name needs a dot and a letter. The limit for characters lies just above '@' (0x40), so '@'
// fails while '_' (0x5F) passes. StrIsDomainName differs: it refuses "a_b".
TEST(StrIsValidDomainName, Table) {
  const AddrCase cases[] = {
      {"localhost", 0},  // no dot
      {"a.b", 1},
      {"1.2", 0},  // no letter
      {"a..b", 0},
      {"example.com", 1},
      {"my-host.example.com", 1},
      {"1host.example", 1},
      {"-host.example", 0},
      {".example.com", 0},
      {"host_1.example", 1},  // characters above 0x40 are allowed
      {"host name.example", 0},
      {"host@example.com", 0},
      {"host/x.example", 0},
      {"a.", 1},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrIsValidDomainName(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// Quotes are accepted only as a pair around the whole, non-empty part before the '@'. The domain
// is judged more strictly than by StrIsValidDomainName, which accepts the trailing dot in "a.".
TEST(StrIsValidEmailAddress, Table) {
  const AddrCase cases[] = {
      {"user@example.com", 1},
      {"first.last+tag@mail.example.org", 1},
      {"user@localhost", 0},  // domain without a dot
      {"user.@example.com", 0},
      {"\"a b\"@example.com", 0},  // the blank lies outside '!'..'~'
      {"\"ab\"@example.com", 1},
      {"\"\"@example.com", 0},
      {"a\"b\"@example.com", 0},
      {"\"a\"b\"@example.com", 0},
      {"\"ab@example.com", 0},
      {"@example.com", 0},
      {"userexample.com", 0},
      {"us(er@example.com", 0},
      {"us[er@example.com", 0},
      {"user@.example.com", 0},
      {"user@example..com", 0},
      {"user@example.com.", 0},
      {"user@exa\"mple.com", 0},
      {"user@exa/mple.com", 0},
      {"user@exa mple.com", 0},
      {"user@a@b.com", 0},
      {"us\xe9r@example.com", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrIsValidEmailAddress(c.text), c.valid) << (c.text ? c.text : "(null)");
}

// Conversions do not validate; a value too wide loses its upper bits. 300 becomes 300 - 256 = 44,
// 65537 becomes 1, and 0x80 read as signed 8 bits becomes -128. A caller that cares about the
// range has to validate first.
TEST(StrConversions, BasesAndWidthCuts) {
  EXPECT_EQ(StrToUINT8("0xff"), 0xFF);
  EXPECT_EQ(StrToUINT8("0x1ff"), 0xFF);  // out of range: converted and cut to 8 bits
  EXPECT_EQ(StrToUINT8("010"), 10);      // decimal here, although validation reads octal
  EXPECT_EQ(StrToUINT8("300"), 44);
  EXPECT_EQ(StrToUINT8(nullptr), 0);
  EXPECT_EQ(StrToUINT16("0xFFFF"), 0xFFFF);
  EXPECT_EQ(StrToUINT16("65537"), 1);
  EXPECT_EQ(StrToUINT16("22abc"), 22);  // leading digits only
  EXPECT_EQ(StrToUINT32("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(StrToUINT32("abc"), 0u);
  EXPECT_EQ(StrToUINT64("0x100000000"), 0x100000000ull);
  EXPECT_EQ(StrToINT8("-5"), -5);
  EXPECT_EQ(StrToINT8("0x80"), -128);
  EXPECT_EQ(StrToINT16("-32768"), -32768);
  EXPECT_EQ(StrToINT32("-5"), -5);
  EXPECT_EQ(StrToINT32("0xffffffff"), -1);
  EXPECT_EQ(StrToINT32(nullptr), 0);
  EXPECT_EQ(StrToINT64("4294967297"), 1);  // low 32 bits, sign-extended
  // 2147483648 is 0x80000000, so bit 31 is taken as the sign and the 64-bit result is negative.
  // The unsigned conversion above keeps a value wider than 32 bits.
  EXPECT_EQ(StrToINT64("2147483648"), INT64_C(-2147483648));
  EXPECT_EQ(StrToBoolean("1"), 1);
  // The number is not reduced to 0 or 1, so a result should be compared with 0 and not with 1.
  EXPECT_EQ(StrToBoolean("7"), 7);
}

// A caller can clear errno first and look for ERANGE afterwards to notice a number too large to
// convert. Clearing is needed because a successful conversion does not reset an older value. Text
// without digits leaves no such sign.
TEST(StrConversions, ErrnoIsTheConversionsOwn) {
  errno = 0;
  StrToUINT32("99999999999999999999999");
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  StrToUINT16("abc");  // fails its check, but the conversion itself sets nothing
  EXPECT_EQ(errno, 0);
}

// Returns 0 for success and 2 for failure. Carriage returns and line feeds are skipped wherever
// they stand, so "1\r\n2" reads as 12. Empty text succeeds with 0. On a bad character the digits
// read so far stay in the output: "1a" returns 2 and leaves 1.
TEST(StrConvertSTRtoUINT32, DigitsCrLfAndFailures) {
  struct Case {
    const char* text;
    int32_t rc;
    uint32_t value;
  } cases[] = {
      {"12\r\n", 0, 12}, {"1a", 2, 1}, {"a1", 2, 0}, {"", 0, 0}, {"1\r\n2", 0, 12},
      {"4294967296", 0, 0},  // wraps modulo 2^32
      {"-1", 2, 0},          {" 5", 2, 0},
  };
  for (const auto& c : cases) {
    for (auto fn : {QORConvertSTRtoUINT32, XMLConvertSTRtoUINT32}) {
      // Preset to a value that no row expects, so that an expected 0 proves the function wrote it.
      uint32_t v = 99;
      EXPECT_EQ(fn(c.text, &v), c.rc) << c.text;
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  uint32_t v = 99;
  EXPECT_EQ(QORConvertSTRtoUINT32(nullptr, &v), 2);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(QORConvertSTRtoUINT32("1", nullptr), 2);
}

TEST(StrConvertSTRtoUINT32, TraceNamesTheModule) {
  // The trace settings are global to the process, so they are saved here and restored below;
  // otherwise later tests would run with debug tracing on stdout.
  const uint32_t level = traceLogLevel, timestamps = traceLogTimestamps, target = traceLogTarget;
  TraceLogSetLevel(TRACE_DEBUG);
  TraceLogSetTarget(TRACE_TARGET_STDOUT);
  TraceLogEnableTimestamps(0);
  uint32_t v = 0;
  testing::internal::CaptureStdout();
  XMLConvertSTRtoUINT32("42", &v);
  QORConvertSTRtoUINT32("43", &v);
  // The capture ends before the first expectation, so that failure messages are not swallowed by
  // it.
  const std::string out = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(level);
  TraceLogSetTarget(target);
  TraceLogEnableTimestamps(timestamps);
  // The two functions trace under different module names. The text between the brackets is left
  // unchecked, which is why module and value are searched for separately.
  EXPECT_NE(out.find("DEBUG: getconfig.cpp ["), std::string::npos) << out;
  EXPECT_NE(out.find("]: Value = 42\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DEBUG: strlib.cpp ["), std::string::npos) << out;
  EXPECT_NE(out.find("]: Value = 43\n"), std::string::npos) << out;
}

TEST(StrToIpAddress, PartsAndDots) {
  uint8_t out[4] = {9, 9, 9, 9};
  // An octet above 255 is cut to 8 bits instead of refused: 300 - 256 = 44. Only StrIsIpAddress
  // catches it.
  EXPECT_EQ(StrToIpAddress("300.1.2.3", out, 4), 1);
  EXPECT_EQ(out[0], 44);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 3);

  uint8_t three[4] = {9, 9, 9, 9};
  // Parts are stored as they are read, so a failed call leaves the output half filled: three new
  // octets and the old 9. It must not be used after a 0.
  EXPECT_EQ(StrToIpAddress("1.2.3", three, 4), 0);
  EXPECT_EQ(three[0], 1);
  EXPECT_EQ(three[2], 3);
  EXPECT_EQ(three[3], 9);

  // A fifth part is refused before it is stored; the exact 4-byte block shows it under the sanitizer.
  auto exact = std::make_unique<uint8_t[]>(4);
  EXPECT_EQ(StrToIpAddress("1.2.3.4.5", exact.get(), 4), 0);
  EXPECT_EQ(exact[3], 4);

  uint8_t misc[4] = {};
  EXPECT_EQ(StrToIpAddress("-5.1a.x.7", misc, 4), 1);  // signed, leading digits only
  // -5 stored in an unsigned byte is 256 - 5 = 251.
  EXPECT_EQ(misc[0], 251);
  EXPECT_EQ(misc[1], 1);
  EXPECT_EQ(misc[2], 0);
  EXPECT_EQ(StrToIpAddress("1..2.3", misc, 4), 0);
  EXPECT_EQ(StrToIpAddress("1.2.3.", misc, 4), 0);
  EXPECT_EQ(StrToIpAddress("1234.1.1.1", misc, 4), 0);
  // The size argument is checked too: 5 is refused although the address itself is good.
  EXPECT_EQ(StrToIpAddress("1.2.3.4", misc, 5), 0);
  EXPECT_EQ(StrToIpAddress(nullptr, misc, 4), 0);
}

TEST(StrToDisplayTime, StampLengthsAndRoom) {
  // Exactly the room needed: 19 characters of display text and the terminator.
  char dst[20];
  memset(dst, 'x', sizeof dst);
  EXPECT_EQ(StrToDisplayTime("20240131235959", dst, sizeof dst), 1);
  EXPECT_STREQ(dst, "01/31/2024 23:59:59");

  memset(dst, 'x', sizeof dst);
  // With too little room the buffer is left untouched, whereas a stamp of the wrong length, tested
  // below, clears it. A caller cannot count on an empty string after every failure.
  EXPECT_EQ(StrToDisplayTime("20240131235959", dst, 19), 0);
  EXPECT_EQ(dst[0], 'x');  // nothing written

  char wide[32];
  memset(wide, 'x', sizeof wide);
  EXPECT_EQ(StrToDisplayTime("2024013123595", wide, sizeof wide), 0);
  for (char c : wide) EXPECT_EQ(c, '\0');  // zero-filled over len
  // Only the length of 14 is checked, not whether the characters are digits. The letters show the
  // reordering: the first four (year) move behind the next two pairs (month and day).
  EXPECT_EQ(StrToDisplayTime("abcdefghijklmn", wide, sizeof wide), 1);  // taken as they are
  EXPECT_STREQ(wide, "ef/gh/abcd ij:kl:mn");
  EXPECT_EQ(StrToDisplayTime(nullptr, wide, sizeof wide), 0);
  EXPECT_EQ(StrToDisplayTime("20240131235959", nullptr, 20), 0);
}

// The functions change the text where it lies, so the samples are arrays; writing to a string
// literal would be undefined. The result is 1 even when nothing had to be trimmed, and 0 for null.
TEST(StrCaseAndTrim, InPlace) {
  char blanks[] = "    ";
  EXPECT_EQ(StrTrimRight(blanks), 1);
  EXPECT_STREQ(blanks, "");
  char both[] = "  a b \t ";
  EXPECT_EQ(StrTrimRight(both), 1);
  EXPECT_STREQ(both, "  a b \t");  // only blanks are trimmed
  // The text is moved to the start of the buffer, not skipped over by a pointer, so the same array
  // then begins with "a".
  EXPECT_EQ(StrTrimLeft(both), 1);
  EXPECT_STREQ(both, "a b \t");
  char empty[] = "";
  EXPECT_EQ(StrTrimRight(empty), 1);
  EXPECT_EQ(StrTrimLeft(empty), 1);
  char mixed[] = "Ab-9z";
  EXPECT_EQ(StrToUpper(mixed), 1);
  EXPECT_STREQ(mixed, "AB-9Z");
  EXPECT_EQ(StrToLower(mixed), 1);
  EXPECT_STREQ(mixed, "ab-9z");
  EXPECT_EQ(StrToUpper(nullptr), 0);
  EXPECT_EQ(StrToLower(nullptr), 0);
  EXPECT_EQ(StrTrimLeft(nullptr), 0);
  EXPECT_EQ(StrTrimRight(nullptr), 0);
}

}  // namespace
