// SEL text library, lower layer: names, attributes, type names and helpers on SDR fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdr_fixture.h"
#include "seltext/seltext.h"

using sdrfix::Sdr;

namespace {

// Checks the lower layer of the text library directly on SDR records built in memory, without the
// function table. A name is found by record type, cut to what the record holds, copied out and
// then cleaned word by word; attributes are single values read from the byte that the record type
// assigns to a code. Both lookups take an optional converter that supplies another copy of the
// record to read. The remaining tests cover type and entity names, the entity search, and the
// number, substring and date helpers.
struct NameCase {
  const char* what;
  Sdr record;
  uint16_t outSize;
  int result;
  const char* out;
};

TEST(SensorName, RecordsGiveTheirCleanedNames) {
  NameCase cases[] = {
      {"full", sdrfix::FullSensor("System Board Inlet Temp"), 64, 0, "system board Inlet"},
      {"compact", sdrfix::CompactSensor("PS1 Status"), 64, 0, "PS1"},
      {"parity", sdrfix::FullSensor("CPU1 PERR"), 64, 0, "CPU1 parity error"},
      {"mezzanine", sdrfix::FullSensor("MEZZ2_FAB_B Presence"), 64, 0, "mezzanine card B1"},
      {"all removed", sdrfix::FullSensor("FAN FAN"), 64, 0, ""},
      {"fru locator", sdrfix::FruLocator("Mem Riser", 0x20, 1), 64, 0, "memory Riser"},
      {"mc locator", sdrfix::McLocator("BMC"), 64, 0, "BMC"},
      {"exactly size - 1", sdrfix::FullSensor("ABCDEFG"), 8, 0, "ABCDEFG"},
      {"one longer", sdrfix::FullSensor("ABCDEFGH"), 8, 2, ""},
      {"no name in an entity association", sdrfix::EntityAssociation(7, 1), 64, 1, ""},
  };
  // The results are 0 for success, 1 for a record type without a name and 2 for a name that does
  // not fit. Size 8 takes seven characters and the terminator; an eighth character gives an empty
  // text instead of a cut one.
  for (NameCase& c : cases) {
    char out[64];
    // No terminator is left in the buffer, so an expected "" proves that the call wrote one, on
    // failure too.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(CSSGetProbeName(c.record.get(), 0, out, c.outSize, nullptr), c.result) << c.what;
    EXPECT_STREQ(out, c.out) << c.what;
  }
}

TEST(SensorName, TypeAndLengthBitsAreNotLookedAt) {
  // 0xC9: 8-bit text of 9 characters; bits 7-6 ignored, so 0x09 reads the same bytes.
  for (uint8_t typeLength : {uint8_t{0xC9}, uint8_t{0x09}, uint8_t{0x49}}) {
    Sdr record(0x01, 52);
    const char raw[] = "Sys Fan12extra";
    // Nine characters end at byte 56, the last of the record's 5 + 52 = 57 bytes; "extra" lies
    // behind them and must not show up.
    for (size_t i = 0; i < 14; ++i) record.Set(48 + i, static_cast<uint8_t>(raw[i]));
    record.Set(47, typeLength);
    char out[64];
    EXPECT_EQ(CSSGetProbeName(record.get(), 0, out, sizeof(out), nullptr), 0);
    EXPECT_STREQ(out, "Sys Fan12") << std::hex << int(typeLength);  // bytes 48-56
  }
}

TEST(SensorName, ARecordEndingInsideItsNameIsCutToWhatItHolds) {
  // The name claims 20 characters but the record's length byte ends after 6 of them.
  Sdr record(0x01, 43 + 6);
  record.Name(47, "CPU1 V");
  // The claim covers bytes 48-67, but the record stops after 5 + 49 = 54 bytes, which leaves the
  // six characters at 48-53.
  record.Set(47, 0xC0 | 20);
  char out[64];
  EXPECT_EQ(CSSGetProbeName(record.get(), 0, out, sizeof(out), nullptr), 0);
  EXPECT_STREQ(out, "CPU1 V");
  // A locator too short to hold its length byte has an empty name.
  Sdr tiny(0x11, 8);
  // The length byte of a locator is byte 15 and this record ends at byte 12. That counts as an
  // empty name with result 0, not as the 1 of a type that has no name.
  EXPECT_EQ(CSSGetProbeName(tiny.get(), 0, out, sizeof(out), nullptr), 0);
  EXPECT_STREQ(out, "");
}

TEST(SensorName, OemRecordsNameTheirBodyFromByteTen) {
  Sdr oem(0xC0, 12);  // name length 12 - 3 = 9 from byte 10; bytes 17 and 18 lie past the end
  const char text[] = "OEMNAME";
  // The seven characters fill bytes 10-16, up to the end of the record's 17 bytes.
  for (size_t i = 0; i < 7; ++i) oem.Set(10 + i, static_cast<uint8_t>(text[i]));
  char out[64];
  EXPECT_EQ(CSSGetProbeName(oem.get(), 0, out, sizeof(out), nullptr), 0);
  EXPECT_STREQ(out, "OEMNAME");
  Sdr shortOem(0xC0, 2);  // length 2 - 3 wraps as u16: does not fit
  // The wrapped length is 65535, far more than the 64 bytes offered.
  EXPECT_EQ(CSSGetProbeName(shortOem.get(), 0, out, sizeof(out), nullptr), 2);
  EXPECT_STREQ(out, "");
}

TEST(SensorName, NullArgumentsGiveOne) {
  char out[8];
  Sdr record = sdrfix::FullSensor("X");
  EXPECT_EQ(CSSGetProbeName(nullptr, 0, out, sizeof(out), nullptr), 1);
  EXPECT_EQ(CSSGetProbeName(record.get(), 0, nullptr, 8, nullptr), 1);
}

TEST(SensorName, CleanUpThatDoesNotFitKeepsWhatFitted) {
  struct Case {
    const char* in;
    uint16_t size;
    int result;
    const char* out;
  } cases[] = {
      {"Mem X", 8, 2, "Mem X"},                    // "memory X" is 8 long: not made
      {"Mem X", 9, 0, "memory X"},
      {"ABCDEFGHIJ Status", 10, 2, "ABCDEFGHIJ Status"},  // no removal fits, nothing replaced
      {"Temp Mem X", 8, 2, "Mem X"},               // the removal fits, the replacement does not
      {"", 10, 0, ""},
  };
  // The size counts the terminator, so "memory X" needs 9. Edits made before the one that fails
  // stay in the text: "Temp Mem X" with size 8 loses "Temp " and still returns 2.
  for (const Case& c : cases) {
    char text[64];
    // The real buffer has 64 bytes, so an input longer than the stated size can be tried without
    // overrunning it.
    std::strcpy(text, c.in);
    EXPECT_EQ(CSSCleanProbeName(text, c.size), c.result) << c.in;
    EXPECT_STREQ(text, c.out) << c.in;
  }
  char text[8] = "x";
  // Null gives 2 here, unlike the 1 of CSSGetProbeName.
  EXPECT_EQ(CSSCleanProbeName(nullptr, 10), 2);
  // 256 lies above the accepted sizes, so the call must refuse it although the text itself is
  // short.
  EXPECT_EQ(CSSCleanProbeName(text, 256), 2);
}

TEST(SensorName, WordsAreAppliedOnceEachInTableOrder) {
  char text[64] = "TEMP TEMP TEMP Adapt Machine Machine";
  EXPECT_EQ(CSSCleanProbeName(text, sizeof(text)), 0);
  // "TEMP " twice removes two; "Adapt" -> "adaptor" once; only the first "Machine" changes.
  EXPECT_STREQ(text, "TEMP adaptor machine Machine");
}

TEST(SdrAttribute, CodesReadTheirBytesPerRecordType) {
  Sdr full = sdrfix::FullSensor("CPU1 Temp");
  Sdr compact = sdrfix::CompactSensor("PS1 Status");
  Sdr fru = sdrfix::FruLocator("Riser", 0x21, 3);
  Sdr association = sdrfix::EntityAssociation(0x07, 2);
  // Each byte holds 0x80 plus its own index, so a returned value tells which byte was read: 0x80 +
  // 25 means byte 25. The loop spares the header in front and the name behind.
  for (size_t i = 5; i < 47; ++i) full.Set(i, static_cast<uint8_t>(0x80 + i));
  for (size_t i = 5; i < 31; ++i) compact.Set(i, static_cast<uint8_t>(0x80 + i));
  // The share count is the low half of byte 23, so 0xA5 must read as 5.
  compact.Set(23, 0xA5);
  struct Case {
    const char* what;
    const Sdr& record;
    uint8_t code;
    uint8_t value;
  } cases[] = {
      {"full type", full, 0, 0x01},
      {"full M msb", full, 1, 0x80 + 25},
      {"full B msb", full, 2, 0x80 + 27},
      {"full B lsb", full, 3, 0x80 + 26},
      {"full M lsb", full, 4, 0x80 + 24},
      {"full exponents", full, 5, 0x80 + 29},
      {"full entity", full, 6, 0x80 + 8},
      {"full instance", full, 7, 0x80 + 9},
      {"full event type", full, 8, 0x80 + 13},
      {"full sensor type", full, 9, 0x80 + 12},
      {"full share count", full, 10, 1},
      {"full owner", full, 11, 0x80 + 5},
      {"full readable mask", full, 12, 0x80 + 18},
      {"full settable mask", full, 13, 0x80 + 19},
      {"full oem", full, 14, 0x80 + 46},
      {"full number", full, 15, 0x80 + 7},
      {"full units", full, 16, 0x80 + 20},
      {"full base unit", full, 17, 0x80 + 21},
      {"full modifier", full, 18, 0x80 + 22},
      {"unknown code", full, 19, 0},
      {"compact share count", compact, 10, 0x05},
      {"compact oem", compact, 14, 0x80 + 30},
      {"compact sensor type", compact, 9, 0x80 + 12},
      {"fru entity", fru, 6, 0x21},
      {"fru instance", fru, 7, 3},
      {"fru share count", fru, 10, 1},
      {"fru sensor type", fru, 9, 0},
      {"association entity", association, 6, 0x07},
      {"association instance", association, 7, 2},
      {"association type", association, 0, 0x08},
  };
  // Types without a share count report 1, while a missing sensor type or an unknown code reads as
  // 0.
  for (const Case& c : cases)
    EXPECT_EQ(CSSSDRGetAttribute(c.record.get(), c.code, nullptr), c.value) << c.what;
}

TEST(SdrAttribute, BytesPastTheStatedLengthReadZero) {
  Sdr small(0x12, 15);  // 20 bytes: codes 1-5 (bytes 24-29) and 14 lie beyond
  for (size_t i = 0; i < 20; ++i) small.Set(i, 0x33);
  // The fill above also overwrote type and length. Left at 0x33, the length would claim 5 + 51 =
  // 56 bytes and put the tested codes inside the record.
  small.Set(3, 0x12).Set(4, 15);
  for (uint8_t code : {1, 2, 3, 4, 5, 14}) EXPECT_EQ(CSSSDRGetAttribute(small.get(), code, nullptr), 0) << int(code);
  Sdr fru = sdrfix::FruLocator("", 0x21, 3);  // 16 bytes: the conversion bytes are absent
  EXPECT_EQ(CSSSDRGetAttribute(fru.get(), 1, nullptr), 0);
  // The entity is at byte 12, inside the 16 bytes, so it still reads normally.
  EXPECT_EQ(CSSSDRGetAttribute(fru.get(), 6, nullptr), 0x21);
}

TEST(SdrAttribute, AConverterIsCalledFirstAndItsCopyRead) {
  // Being static, the counter needs no capture, and only a lambda without captures converts to a
  // plain function pointer.
  static int calls = 0;
  auto converter = [](const SDRRecord*, uint8_t* scratch) {
    ++calls;
    // The header describes a compact record of 5 + 0x25 = 42 bytes, just enough for the ten name
    // characters at 32-41.
    const uint8_t copy[] = {0x09, 0x00, 0x51, 0x02, 0x25, 0x20, 0x00, 0x11, 0x1D, 0x04};
    std::memcpy(scratch, copy, sizeof(copy));
    scratch[23] = 0x03;
    scratch[31] = 0xCA;
    std::memcpy(scratch + 32, "PS2 Status", 10);
  };
  Sdr record = sdrfix::FullSensor("ignored");
  // The record passed in is a full one of type 0x01, so 0x02 can only come from the converter's
  // copy.
  EXPECT_EQ(CSSSDRGetAttribute(record.get(), 0, converter), 0x02);
  EXPECT_EQ(CSSSDRGetAttribute(record.get(), 6, converter), 0x1D);
  EXPECT_EQ(CSSSDRGetAttribute(record.get(), 10, converter), 3);
  char out[16];
  EXPECT_EQ(CSSGetProbeName(record.get(), 0, out, sizeof(out), converter), 0);
  EXPECT_STREQ(out, "PS2");
  // Three attribute reads and one name make four calls: the copy is made anew for each lookup and
  // not kept.
  EXPECT_EQ(calls, 4);
}

TEST(SensorTypeName, TypeAndEventTypeChooseTheName) {
  struct Case {
    uint8_t type, event;
    const char* name;
  } cases[] = {
      {0x04, 0x0B, "Fan Redundancy"}, {0x04, 0x01, "Fan"},
      {0x08, 0x0B, "PS Redundancy"},  {0x07, 0x0B, "Processor"},
      {0x15, 0x70, "Removable Flash Media"}, {0x21, 0x6F, "Slot "},
      {0x2C, 0x01, "FRU"},            {0xC0, 0x01, "Performance status"},
      {0xC1, 0x6F, "Port Calibration"}, {0xC1, 0x70, "OEM"},
      {0xC6, 0x6F, "Chassis Group"},  {0xC7, 0x70, "Memory Riser"},
      {0x2D, 0x6F, "Unknown"},        {0x2D, 0x70, "OEM"},
      {0x00, 0x01, "Unknown"},        {0xFF, 0x7F, "OEM"},
  };
  // Event type 0x0B changes the name for fans and power supplies but not for processors. With 0x70
  // and above, a type without a name of its own becomes "OEM" instead of "Unknown", while 0x15 and
  // 0xC7 keep theirs.
  for (const Case& c : cases)
    EXPECT_STREQ(CSSGetSensorTypeStr(c.type, c.event), c.name) << std::hex << int(c.type) << "/" << int(c.event);
  // 67 entries make 0x42 the last valid index.
  EXPECT_EQ(g_EntityTableSize, 67u);
  EXPECT_STREQ(g_EntityTable[0x42], "baseboard");
  EXPECT_STREQ(g_EntityTable[0x3F], "reserved");
}

TEST(EntityLookup, FindsTheFruLocatorOfTheEntity) {
  Sdr sensor = sdrfix::FullSensor("Riser Temp");
  sensor.Set({{8, 0x21}, {9, 2}});
  Sdr otherInstance = sdrfix::FruLocator("Riser 1", 0x21, 1);
  Sdr sameButNotFru = sdrfix::McLocator("Riser");
  // Gives the controller locator the wanted entity and instance at the same bytes as a FRU
  // locator, so only its record type can rule it out.
  sameButNotFru.Set({{12, 0x21}, {13, 2}});
  Sdr match = sdrfix::FruLocator("Riser 2", 0x21, 2);
  // The match comes last, so the search has to pass a wrong instance and a wrong record type
  // first.
  sdrfix::Repository repo{{&otherInstance, &sameButNotFru, &match}};
  EXPECT_EQ(CSSFindEntitySDRRecord(sdrfix::Repository::First, sdrfix::Repository::Next, nullptr,
                                   sensor.get(), &repo),
            match.get());
  sdrfix::Repository missing{{&otherInstance, &sameButNotFru}};
  EXPECT_EQ(CSSFindEntitySDRRecord(sdrfix::Repository::First, sdrfix::Repository::Next, nullptr,
                                   sensor.get(), &missing),
            nullptr);
  // A failed search starts the walk once and does not begin again.
  EXPECT_EQ(missing.walks, 1);
  EXPECT_EQ(CSSFindEntitySDRRecord(nullptr, sdrfix::Repository::Next, nullptr, sensor.get(), &repo), nullptr);
  EXPECT_EQ(CSSFindEntitySDRRecord(sdrfix::Repository::First, nullptr, nullptr, sensor.get(), &repo), nullptr);
}

TEST(TextHelpers, NumbersSearchAndDivision) {
  char out[80];
  // The result is the number of characters written, without the terminator; a minus sign counts.
  EXPECT_EQ(CSSlongToAscii(0, out, 10, 0), 1);
  EXPECT_STREQ(out, "0");
  EXPECT_EQ(CSSlongToAscii(255, out, 16, 0), 2);
  EXPECT_STREQ(out, "ff");
  EXPECT_EQ(CSSlongToAscii(-5, out, 10, 1), 2);
  EXPECT_STREQ(out, "-5");
  EXPECT_EQ(CSSlongToAscii(1234567, out, 10, 0), 7);
  EXPECT_STREQ(out, "1234567");
  // The magnitude of INT64_MIN does not fit in a signed 64-bit value, so plain negation would
  // overflow. The 20 characters are the sign and 19 digits.
  EXPECT_EQ(CSSlongToAscii(INT64_MIN, out, 10, 1), 20);
  EXPECT_STREQ(out, "-9223372036854775808");
  EXPECT_EQ(CSSlongToAscii(35, out, 36, 0), 1);
  EXPECT_STREQ(out, "z");

  EXPECT_EQ(CSSAsciiToLong("  -42x"), -42);
  EXPECT_EQ(CSSAsciiToLong("+"), 0);
  // Leading spaces are skipped but a tab is not, so the parse stops there with 0.
  EXPECT_EQ(CSSAsciiToLong("\t5"), 0);
  EXPECT_EQ(CSSAsciiToLong("+17"), 17);
  EXPECT_EQ(CSSAsciiToLong(""), 0);

  CSSLongDivResult d = CSSLongDiv(-7, 2);
  // The quotient is cut towards zero and the remainder takes the sign of the dividend: -3 * 2 - 1
  // = -7.
  EXPECT_EQ(d.quotient, -3);
  EXPECT_EQ(d.remainder, -1);
  d = CSSLongDiv(1461 * 3 + 5, 1461);
  EXPECT_EQ(d.quotient, 3);
  EXPECT_EQ(d.remainder, 5);

  const char* text = "abcabd";
  EXPECT_EQ(FindSubString(text, ""), text);
  EXPECT_EQ(FindSubString("", "a"), nullptr);
  // The partial match "ab" at the start must not spoil the search; the hit is at index 3.
  EXPECT_EQ(FindSubString(text, "abd"), text + 3);
  EXPECT_EQ(FindSubString(text, "abe"), nullptr);
}

TEST(TextHelpers, DateTextsBecomeCalendarTexts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"20120229235959.000000", "Wed Feb 29 2012 23:59:59"},
      {"20240101000000", "Mon Jan 01 2024 00:00:00"},
      {"19991231120501", "Fri Dec 31 1999 12:05:01"},
      {"System Boot", "System Boot"},
      {"Not Applicable", "Not Applicable"},
      {"20121329235959", "20121329235959"},  // month 13: no name table is read
      {"20120029235959", "20120029235959"},
      {"2012", "2012"},                      // too short to be a date
  };
  // A text that is no valid date is copied unchanged and still returns 0, so the result does not
  // tell a caller whether a conversion took place. For real dates the weekday is worked out and
  // the fraction dropped.
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(CSLFSELUnixToCTime(c.in, out), 0) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char out[4];
  EXPECT_EQ(CSLFSELUnixToCTime(nullptr, out), 1);
  EXPECT_EQ(CSLFSELUnixToCTime("x", nullptr), 1);
}

}  // namespace
