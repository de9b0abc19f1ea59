// SEL record to text through slot 14, over the stand-in library's SDR repository (the walkers
// registered at start-up), and the template filling and POST helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "link_test_support.h"
#include "sdr_fixture.h"
#include "sdr_sel.h"
#include "seltext/selmessages.h"
#include "seltext/seltext.h"

using sdrfix::SelEvent;

namespace {

// Turns hand-built 16-byte event records into text and checks return code, date, description and
// severity together. Convert passes each record through the function table, and the library looks
// up names in the SDR repository that SetUp seeds, so a change to one of those records can alter
// the text expected in several cases. At and Timed patch the sensor number and the time stamp into
// a copy of a record. The tests outside the fixture call the template filler and the POST lookup
// directly and read the message tables, whose rows are pinned by position.
constexpr uint8_t kDeassert = 0x80;

// Stores the time low byte first, so 0x4F4EBBFF becomes FF BB 4E 4F in bytes 3-6.
std::array<uint8_t, 16> Timed(std::array<uint8_t, 16> r, uint32_t t) {
  r[3] = static_cast<uint8_t>(t);
  r[4] = static_cast<uint8_t>(t >> 8);
  r[5] = static_cast<uint8_t>(t >> 16);
  r[6] = static_cast<uint8_t>(t >> 24);
  return r;
}

// Byte 11 is the number by which the record's sensor is looked up: 0x04 leads to the inlet sensor,
// while 0x77 is held by no record here.
std::array<uint8_t, 16> At(std::array<uint8_t, 16> r, uint8_t sensorNumber) {
  r[11] = sensorNumber;
  return r;
}

class SelText : public linktest::SimTableTest {
 protected:
  // The repository: an inlet sensor (upper warning readable), a processor temperature, a power
  // supply status pair (compact, share count 2), a power-supply bay locator, a mirrored memory
  // redundancy sensor and a presence sensor of the power supply.
  void SetUp() override {
    SimTableTest::SetUp();
    // Bit 3 of the readable mask in byte 18 marks the upper warning threshold as readable. With
    // it, the end of an upper critical event reads as still above the warning level, severity 3;
    // with the mask at 0 the same event reads as back in range, severity 2.
    inlet.Set(18, 0x08);
    bay.Set(0, 7);
    // Byte 23 is the share count, so this one compact record stands for the sensor numbers 0x60
    // and 0x61.
    psu.Set({{0, 3}, {5, 0x20}, {7, 0x60}, {8, 0x0A}, {9, 1}, {12, 0x08}, {13, 0x6F}, {23, 0x02}});
    Repository(true);
  }
  // The records are turned into text at the moment of the call, so a test that edits one must call
  // this again before the library can see the change.
  void Repository(bool withBay) {
    std::string hex = inlet.Hex() + " " + cpu.Hex() + " " + psu.Hex() + " " + memory.Hex() + " " + presence.Hex();
    if (withBay) hex += " " + bay.Hex();
    Set("sdr", hex);
  }
  struct Text {
    int rc;
    std::string date, description;
    int severity;
  };
  // The two sizes are only what the library is told; the real buffers stay at 256 and 64 bytes, so
  // larger values must not be passed.
  Text Convert(const std::array<uint8_t, 16>& record, uint16_t descriptionSize = 256, uint16_t dateSize = 32) {
    SELEntryRecord sel;
    std::memcpy(sel.bytes, record.data(), 16);
    char description[256];
    char date[64];
    std::memset(description, 0, sizeof description);
    std::memset(date, 0, sizeof date);
    // A start value no case expects from a conversion: 0xEE in the result means that the severity
    // was never written.
    uint8_t severity = 0xEE;
    int rc = table_.convertSelToString(&table_, &sel, description, descriptionSize, date, dateSize, &severity);
    return {rc, date, description, severity};
  }

  sdrfix::Sdr inlet = sdrfix::Sensor("System Board Inlet Temp", 1, 0x04, 0x07, 1, 0x01, 0x01);
  sdrfix::Sdr cpu = sdrfix::Sensor("CPU1 Temp", 2, 0x0E, 0x03, 1, 0x01, 0x01);
  sdrfix::Sdr psu = sdrfix::CompactSensor("PS1 Status");
  // "Mirrored" in the name selects the mirror text when the event data says nothing; event data 2
  // of 0x04, flagged by 0x80 in event data 1, overrides it with spare.
  sdrfix::Sdr memory = sdrfix::Sensor("Memory Mirrored", 5, 0x30, 0x20, 1, 0x0C, 0x0B);
  // Shares number 0x61 with the power supply pair but has sensor type 0x25 instead of 0x08.
  sdrfix::Sdr presence = sdrfix::Sensor("PS1 Presence", 6, 0x61, 0x0A, 1, 0x25, 0x6F);
  sdrfix::Sdr bay = sdrfix::FruLocator("Power Supply Bay", 0x0A, 1);
};

TEST_F(SelText, DatesFromTheTimeStamp) {
  struct Case {
    uint32_t t;
    uint8_t recordType;
    const char* date;
  } cases[] = {
      {0x4F4EBBFF, 0x02, "20120229235959.000000"}, {0x4F4EBC00, 0x02, "20120301000000.000000"},
      {0x20000001, 0x02, "19870105184833.000000"}, {0x20000000, 0x02, "System Boot"},
      {0x80000000, 0x02, "System Boot"},           {0xFFFFFFFF, 0x02, "System Boot"},
      {0x4F4EBBFF, 0xE5, "Not Applicable"},
  };
  // The cases sit on the edges: 0x20000000 still gives "System Boot" and one second more is a
  // date, while 0x80000000 and 0xFFFFFFFF fall back to "System Boot". 0x4F4EBBFF and its successor
  // cross from the leap day into March.
  for (const Case& c : cases) {
    auto record = Timed(SelEvent(0x2D, 0x6F, 0x00), c.t);
    record[2] = c.recordType;
    EXPECT_EQ(Convert(record).date, c.date) << std::hex << c.t;
  }
  auto oem = Timed(SelEvent(0x01, 0x01, 0x00), 0x4F4EBBFF);
  // Record type 0xE5 makes the description a fixed text, although the sensor type and event bytes
  // would otherwise name a temperature event.
  oem[2] = 0xE5;
  Text t = Convert(oem);
  EXPECT_EQ(t.rc, 0);
  EXPECT_EQ(t.description, "This is an OEM record.");
  EXPECT_EQ(t.severity, 2);
}

TEST_F(SelText, ADateBufferBelow32FailsBeforeWritingAnything) {
  Text t = Convert(Timed(SelEvent(0x2D, 0x6F, 0x00), 0x4F4EBBFF), 256, 31);
  EXPECT_EQ(t.rc, 14);
  EXPECT_EQ(t.date, "");
  EXPECT_EQ(t.description, "");
  // The date size is checked first, so even the severity keeps its start value.
  EXPECT_EQ(t.severity, 0xEE);
}

TEST_F(SelText, DescriptionsAndSeveritiesThroughTheRepository) {
  struct Case {
    const char* what;
    std::array<uint8_t, 16> record;
    const char* description;
    int severity;
  } cases[] = {
      {"upper warning after critical", At(SelEvent(0x01, kDeassert | 0x01, 0x59), 0x04),
       "The system board system board Inlet temperature is greater than the upper warning threshold.", 3},
      {"processor temperature", At(SelEvent(0x01, 0x01, 0x59), 0x0E),
       "CPU 1 temperature is greater than the upper critical threshold.", 4},
      {"wattage mismatch", At(SelEvent(0x08, 0x6F, 0xA6, 0x2E, 0xE3), 0x60),
       "A power supply wattage mismatch is detected. Power Supply 1 is rated for 750 watts.", 4},
      {"failure kind in event data 2", At(SelEvent(0x08, 0x6F, 0x81, 0x03, 0xFF), 0x61),
       "Power supply 1 PS1 failed because of an over-current condition.", 4},
      {"mirror by name", At(SelEvent(0x0C, 0x0B, 0x01), 0x30), "Memory mirror redundancy is lost.", 4},
      {"spare by event data", At(SelEvent(0x0C, 0x0B, 0x80, 0x04), 0x30), "Memory spare redundancy is full.", 2},
      {"post code", SelEvent(0x0F, 0x6F, 0xCF, 0x85), "DMA controller failed.", 4},
      {"post code deasserted", SelEvent(0x0F, kDeassert | 0x6F, 0xCF, 0x85), "DMA controller failed.", 2},
      {"post code without a row", SelEvent(0x0F, 0x6F, 0xCF, 0x90), "POST fatal error detected.", 2},
      {"no row", SelEvent(0x2D, 0x6F, 0x00), "Unknown: unknown event", 2},
      {"no sdr", At(SelEvent(0x01, 0x01, 0x57), 0x77), "The temperature is greater than the upper warning threshold.", 3},
      {"entity from the locator", At(SelEvent(0x25, 0x6F, 0x00), 0x61), "The Power Supply Bay PS1 is present.", 2},
      {"oem diagnostic", SelEvent(0x01, 0x7E, 0x00), "An OEM diagnostic event has occurred.", 2},
  };
  // In the wattage case the event data bytes 0x2E and 0xE3 supply the rating: their first three
  // hex digits, 0x2EE, are 750. The POST cases show that a deassertion keeps the text and lowers
  // the severity from 4 to 2.
  for (const Case& c : cases) {
    Text t = Convert(c.record);
    EXPECT_EQ(t.rc, 0) << c.what;
    EXPECT_EQ(t.description, c.description) << c.what;
    EXPECT_EQ(t.severity, c.severity) << c.what;
  }
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SelText, ThresholdDeassertionsFollowTheReadableMask) {
  inlet.Set(18, 0x00);
  Repository(false);
  Text t = Convert(At(SelEvent(0x01, kDeassert | 0x01, 0x59), 0x04));
  EXPECT_EQ(t.description, "The system board system board Inlet temperature is within the allowable range.");
  EXPECT_EQ(t.severity, 2);
  // Without the bay locator the entity name comes from the entity table.
  t = Convert(At(SelEvent(0x25, 0x6F, 0x00), 0x61));
  // With the locator present the same event reads "The Power Supply Bay PS1 is present."
  EXPECT_EQ(t.description, "The power supply PS1 is present.");
}

TEST_F(SelText, WithoutCallbacksRecordsAreStillDescribed) {
  CSLFCallbacks saved = g_CslfCallbacks;
  g_CslfCallbacks = {nullptr, nullptr, nullptr};
  Text t = Convert(At(SelEvent(0x01, 0x01, 0x57), 0x04));
  // The callbacks are global, so they are put back before the checks; left null, they would take
  // the sensor names away from later tests.
  g_CslfCallbacks = saved;
  EXPECT_EQ(t.description, "The temperature is greater than the upper warning threshold.");
  EXPECT_TRUE(Ledger("hxl.HXLIPMGetSDR").empty());
}

TEST_F(SelText, ADescriptionOneByteShortFailsWithTheCutText) {
  const std::string full = "An OEM diagnostic event has occurred.";
  // The text has 37 characters; 37 + 1 = 38 is not below a size of 38, so the call fails.
  Text t = Convert(SelEvent(0x01, 0x7E, 0x00), static_cast<uint16_t>(full.size() + 1));
  EXPECT_EQ(t.rc, 14);  // a fixed text needs its length + 1 below the size
  EXPECT_EQ(t.date, "System Boot");
  const std::string templ = "CPU 1 temperature is greater than the upper critical threshold.";
  // A filled template needs only its length and the terminator. This one has 63 characters: size
  // 63 cuts off the last, size 64 succeeds.
  t = Convert(At(SelEvent(0x01, 0x01, 0x59), 0x0E), static_cast<uint16_t>(templ.size()));
  EXPECT_EQ(t.rc, 14);
  EXPECT_EQ(t.description, templ.substr(0, templ.size() - 1));
  EXPECT_EQ(t.severity, 0xEE);
  t = Convert(At(SelEvent(0x01, 0x01, 0x59), 0x0E), static_cast<uint16_t>(templ.size() + 1));
  EXPECT_EQ(t.rc, 0);
}

TEST(SelFormat, TemplateFilling) {
  struct Case {
    const char* templ;
    const char* argument;
    const char* out;
  } cases[] = {
      {"Fan %s RPM is operating within the allowable range.", "", "Fan RPM is operating within the allowable range."},
      {"Fan %s RPM", "3", "Fan 3 RPM"},
      {"100%% sure%", "x", "100% sure"},
      {"a%qb", "x", "aqb"},
      {"drop %s here", nullptr, "drop  here"},
      {"A power supply wattage mismatch is detected. %s", "", "A power supply wattage mismatch is detected. "},
  };
  // An empty argument also swallows the blank after its placeholder, so "Fan %s RPM" becomes "Fan
  // RPM", whereas a null argument leaves both blanks. An unknown letter after % is kept without
  // the %, and a % at the very end is dropped.
  for (const Case& c : cases) {
    char out[128];
    EXPECT_NE(CSSFormatString(out, sizeof out, c.templ, c.argument), 0) << c.templ;
    EXPECT_STREQ(out, c.out) << c.templ;
  }
  // The template in a buffer of exactly its length: the placeholder at the end reads nothing past it.
  const char text[] = "Ends with %s";
  // A heap block of the exact size lets a memory checker notice a read of even one byte past the
  // terminator.
  auto exact = std::make_unique<char[]>(sizeof text);
  std::memcpy(exact.get(), text, sizeof text);
  char out[32];
  EXPECT_NE(CSSFormatString(out, sizeof out, exact.get(), ""), 0);
  EXPECT_STREQ(out, "Ends with ");
  // Six bytes hold five characters and the terminator, so "Fan 12 RPM" is cut to "Fan 1" and 0
  // reports the cut.
  EXPECT_EQ(CSSFormatString(out, 6, "Fan %s RPM", "12"), 0);
  EXPECT_STREQ(out, "Fan 1");
  // A null output gives back the size passed in, so a nonzero result alone does not prove that a
  // text was written.
  EXPECT_EQ(CSSFormatString(nullptr, 77, "x", "y"), 77);
}

TEST(SelFormat, PostCodes) {
  uint8_t severity = 9;
  EXPECT_STREQ(CSSGetPostCodeString(0x0C, &severity), "Extended Memory test running \\");
  EXPECT_EQ(severity, 2);
  EXPECT_STREQ(CSSGetPostCodeString(0xFE, &severity), "General failure after video.");
  EXPECT_EQ(severity, 4);
  severity = 9;
  EXPECT_STREQ(CSSGetPostCodeString(0x90, &severity), "POST fatal error detected.");
  EXPECT_STREQ(CSSGetPostCodeString(0x42, &severity), "No POST Code");
  // Neither 0x90 nor 0x42 writes the severity, so the 9 survives and a caller has to set its own
  // default first.
  EXPECT_EQ(severity, 9);
  EXPECT_STREQ(CSSGetPostCodeString(0x85, nullptr), "DMA controller failed.");
}

TEST(SelTables, EveryTemplateFitsAndTheGivenTextsStand) {
  // Each row's table is read to its last entry (2 x offsets): a short table shows under the sanitizer.
  size_t templates = 0;
  // The unary plus turns each array into a pointer, so tables of different lengths fit in one list
  // and can be compared by address.
  for (const auto* table : {+g_SpecificTable, +g_GeneralTable}) {
    size_t rows = table == g_SpecificTable ? g_SpecificTableSize : g_GeneralTableSize;
    for (size_t r = 0; r < rows; ++r) {
      // Every offset owns two neighbouring entries: 2k for the assertion and 2k + 1 for the
      // deassertion.
      for (unsigned i = 0; i < 2u * table[r].offsetCount; ++i) {
        const CSLFMessageEntry& e = table[r].messages[i];
        ASSERT_NE(e.text, nullptr);
        // 254 characters are the most that pass the strict rule for fixed texts in a 256-byte
        // buffer: 254 + 1 is below 256.
        EXPECT_LE(std::strlen(e.text), 254u);
        EXPECT_LE(e.severity, 5u);
        ++templates;
      }
    }
  }
  // Guards against loops that ran over empty tables and so checked nothing.
  EXPECT_GT(templates, 0u);
  EXPECT_EQ(g_SpecificTable[0].offsetCount, 12);
  const CSLFMessageEntry* t = g_SpecificTable[0].messages;
  EXPECT_STREQ(t[0].text, "The %s temperature is less than the lower warning threshold.");
  // Entry 5 is the deassertion of offset 2. Leaving the lower critical range still leaves the
  // value below the warning level, hence the warning text and severity 3; entry 19, the
  // deassertion of offset 9, does the same on the upper side.
  EXPECT_STREQ(t[5].text, "The %s temperature is less than the lower warning threshold.");
  EXPECT_EQ(t[5].severity, 3u);
  EXPECT_STREQ(t[8].text, "The %s temperature is less than the lower critical threshold.");
  EXPECT_EQ(t[8].severity, 5u);
  EXPECT_STREQ(t[19].text, "The %s temperature is greater than the upper warning threshold.");
  EXPECT_STREQ(t[22].text, "The %s temperature is greater than the upper critical threshold.");
  EXPECT_EQ(t[22].severity, 5u);
  const int assertSev[12] = {3, 4, 4, 3, 5, 2, 2, 3, 3, 4, 4, 5};
  const int deassertSev[12] = {2, 2, 3, 2, 2, 2, 2, 2, 2, 3, 2, 2};
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(t[2 * k].severity, static_cast<uint64_t>(assertSev[k])) << k;
    EXPECT_EQ(t[2 * k + 1].severity, static_cast<uint64_t>(deassertSev[k])) << k;
  }
  EXPECT_STREQ(g_SpecificTable[21].messages[2].text,
               "Multi-bit memory errors detected on a memory device at location %s.");
  EXPECT_STREQ(g_SpecificTable[21].messages[3].text, "Memory device at location %s is operating correctly.");
  EXPECT_STREQ(g_SpecificTable[15].messages[12].text, "%s detected.");
  EXPECT_STREQ(g_SpecificTable[38].messages[8].text, "unknown event.");
  EXPECT_EQ(g_SpecificTable[38].messages[8].severity, 0u);
  EXPECT_STREQ(g_GeneralTable[9].messages[2].text, "%s redundancy is lost.");
  EXPECT_EQ(g_GeneralTable[9].messages[2].severity, 4u);
  EXPECT_EQ(g_SpecificTable[68].eventType, 0x6F);
  EXPECT_EQ(g_SpecificTable[68].sensorType, 0x2C);
  EXPECT_STREQ(g_StatusTable[5], "Non-Recoverable");
}

}  // namespace
