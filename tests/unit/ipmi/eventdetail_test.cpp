// SEL text library: the detail text of an event, generic and from the maker's event data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdr_fixture.h"
#include "seltext/seltext.h"

using sdrfix::SelEvent;

namespace {

// Restores the default decoding method after a test changes it.
class EventDetail : public ::testing::Test {
 protected:
  // The library keeps the decoding method between calls, so a byte changed in one test would reach
  // the next one without this save and the restore in TearDown.
  void SetUp() override { CSLFGetDecodingMethod(&saved_); }
  void TearDown() override { CSLFSetDecodingMethod(&saved_); }
  // Reads the whole method, changes one byte and writes it back, so the other fifteen bytes keep
  // their values.
  void SetByte(unsigned index, uint8_t value) {
    CSLFDecodingMethod m;
    CSLFGetDecodingMethod(&m);
    m.bytes[index] = value;
    CSLFSetDecodingMethod(&m);
  }
  // The buffer is filled with 'x' first, so both the text and its terminating zero have to come
  // from the library. A call that wrote nothing could not pass for an empty text.
  static std::string Detail(const std::array<uint8_t, 16>& sel, const char* sensor, uint8_t share,
                            const char* entity, uint8_t instance, uint16_t flags) {
    char out[kCslfDetailSize];
    std::memset(out, 'x', sizeof(out));
    CSLFBuildEventDetail(sel.data(), sensor, share, entity, instance, flags, out);
    return out;
  }
  CSLFDecodingMethod saved_;
};

// Bytes 5 and 7 matter to the tests below: with 2 in byte 5 and 0xE7 in byte 7 the maker's texts
// appear, and changing either one alters them or turns them off. Both calls return 1 for a null
// pointer.
TEST_F(EventDetail, DefaultDecodingMethodAndItsRoundTrip) {
  CSLFDecodingMethod m;
  ASSERT_EQ(CSLFGetDecodingMethod(&m), 0);
  const uint8_t expected[16] = {0, 0x20, 0, 0, 0, 2, 0, 0xE7, 0xBD, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(m.bytes, expected, 16), 0);
  m.bytes[3] = 0x44;
  ASSERT_EQ(CSLFSetDecodingMethod(&m), 0);
  CSLFDecodingMethod back;
  CSLFGetDecodingMethod(&back);
  EXPECT_EQ(back.bytes[3], 0x44);
  EXPECT_EQ(CSLFGetDecodingMethod(nullptr), 1);
  EXPECT_EQ(CSLFSetDecodingMethod(nullptr), 1);
}

// The low flag bits choose the parts: 0x01 entity, 0x04 instance, 0x02 sensor, 0x08 share, and the
// text keeps that order whatever the bits' values. Parts are joined by single blanks. An instance
// of 0, a share of 0xFF and an empty name add nothing, not even a blank, so flags 0x06 with
// instance 7 give "7 Inlet" and with instance 0 just "Inlet".
TEST_F(EventDetail, GenericComposition) {
  auto temp = SelEvent(0x01, 0x01, 0x09);
  struct Case {
    const char* sensor;
    uint8_t share;
    const char* entity;
    uint8_t instance;
    uint16_t flags;
    const char* text;
  } cases[] = {
      {"CPU1", 0xFF, "processor", 2, 0x0F, "processor 2 CPU1"},
      {"CPU1", 3, "processor", 2, 0x0F, "processor 2 CPU1 3"},
      {"", 3, "", 0, 0x08, "3"},
      {"", 0xFF, "", 0, 0x08, ""},
      {"x", 0xFF, "system board", 0, 0x05, "system board"},
      {"x", 0xFF, "system board", 4, 0x05, "system board 4"},
      {"", 0xFF, "e", 0, 0x02, ""},
      {"Inlet", 0xFF, "e", 7, 0x06, "7 Inlet"},
      {"Inlet", 0xFF, "", 0, 0x01 | 0x02, "Inlet"},
      {"Inlet", 0xFF, "e", 0, 0x02, "Inlet"},
      {"", 5, "", 9, 0x04 | 0x08, "9 5"},
      {"CPU1", 0xFF, "processor", 2, 0x10 | 0x01, "processor"},  // no rule for temperature
  };
  for (const Case& c : cases)
    EXPECT_EQ(Detail(temp, c.sensor, c.share, c.entity, c.instance, c.flags), c.text)
        << c.sensor << "/" << c.entity << "/" << c.flags;
}

// The full text would be 63 + 5 + 63 + 4 = 135 characters. The cut falls inside the sensor name,
// after 59 of its 63 letters, and the share number is lost.
TEST_F(EventDetail, LongNamesAreCutAt127Characters) {
  std::string a(63, 'a'), b(63, 'b');
  std::string text = Detail(SelEvent(0x01, 0x01, 0x09), b.c_str(), 200, a.c_str(), 255, 0x0F);
  EXPECT_EQ(text.size(), 127u);
  EXPECT_EQ(text, (a + " 255 " + b + " 200").substr(0, 127));
}

// The upper two bit pairs of event data 1 tell whether event data 2 and 3 count: 10b in bits 7-6
// for data 2, 10b in bits 5-4 for data 3. For memory, 0x12 gives board B from the high nibble 1
// and base 2 * 8 = 16 from the low nibble; the bits 0 and 2 of 0x05 then give DIMM17 and DIMM19.
TEST_F(EventDetail, MakerDetailByEventData) {
  struct Case {
    const char* what;
    // For PCI, 0x1A is 00011 010b, device 3 and function 2, and event data 3 is the bus. With its
    // bit 7 set, event data 3 is a slot instead: 0x83 is slot 3.
    std::array<uint8_t, 16> sel;
    const char* sensor;
    uint8_t instance;
    // The power rating joins event data 2 and the high nibble of event data 3: 0x2E and 0xE3 give
    // 0x2EE = 750. A low nibble of 2 instead of 3 leaves the number out.
    const char* text;
  } cases[] = {
      {"cpu machine check", SelEvent(0x07, 0x07, 0x80, 0x02, 0), "CPU machine check", 0, "CPU 2 machine check"},
      {"cpu name without CPU", SelEvent(0x07, 0x07, 0x80, 0x80, 0), "Proc", 0, "CPU 8Proc"},
      {"cpu ierr", SelEvent(0x07, 0x6F, 0x80, 0x04, 0), "CPU", 0, "3"},
      {"cpu no number: generic", SelEvent(0x07, 0x6F, 0x80, 0x00, 0), "CPU", 0, "CPU"},
      {"cpu bit 7 clear: generic", SelEvent(0x07, 0x6F, 0x00, 0x04, 0), "CPU", 0, "CPU"},
      {"memory", SelEvent(0x0C, 0x6F, 0xA0, 0x12, 0x05), "DIMM", 0, "Memory Board B DIMM17DIMM19"},
      {"memory, no event data 3", SelEvent(0x0C, 0x6F, 0x80, 0x2F, 0x05), "DIMM", 0, "Memory Board C "},
      {"memory card 10", SelEvent(0x0C, 0x6F, 0xA0, 0xA0, 0x03), "DIMM", 0, "DIMM_A1 and DIMM_A2"},
      {"memory card 9", SelEvent(0x0C, 0x6F, 0xA0, 0x90, 0x80), "DIMM", 0, "DIMM_B2"},
      {"memory card 15", SelEvent(0x0C, 0x6F, 0xA0, 0xF0, 0x81), "DIMM", 0, "DIMM1DIMM8"},
      {"event log offset 0", SelEvent(0x10, 0x6F, 0xA0, 0x12, 0x01), "Log", 0, "Memory Board B DIMM17"},
      {"event log offset 1: generic", SelEvent(0x10, 0x6F, 0xA1, 0x12, 0x01), "Log", 0, "Log"},
      {"pci", SelEvent(0x13, 0x6F, 0xA0, 0x1A, 0x05), "PCI", 0, "bus 5 device 3 function 2"},
      {"pci slot", SelEvent(0x13, 0x6F, 0xA0, 0x1A, 0x83), "PCI", 0, "slot 3"},
      {"pci offset 4", SelEvent(0xC3, 0x6F, 0x84, 0x08, 0x02), "PCI", 0, "bus 2 device 1 function 0"},
      {"pci neither form: generic", SelEvent(0x13, 0x6F, 0x04, 0x1A, 0x05), "PCI", 0, "PCI"},
      {"non-fatal io offset 2: generic", SelEvent(0xC2, 0x6F, 0xA2, 0x1A, 0x05), "IO", 0, "IO"},
      {"non-fatal io offset 1", SelEvent(0xC2, 0x6F, 0xA1, 0x1A, 0x05), "IO", 0, "bus 5 device 3 function 2"},
      {"version slots", SelEvent(0x2B, 0x6F, 0xA3, 0x03, 0x41), "V", 0,
       "between system BIOS in slot 3 and Corvane in slot 1"},
      {"version no numbers", SelEvent(0x2B, 0x6F, 0xA3, 0x3F, 0x9F), "V", 0, "between BMC  and NIC "},
      {"version numbers", SelEvent(0x2B, 0x6F, 0xA3, 0x22, 0x65), "V", 0, "between BMC 2 and EMX5"},
      {"version first 5: generic", SelEvent(0x2B, 0x6F, 0xA3, 0xBF, 0x41), "V", 0, "V"},
      {"version second 6: cleared", SelEvent(0x2B, 0x6F, 0xA3, 0x03, 0xC1), "V", 0, "V"},
      {"firmware hardware", SelEvent(0x2B, 0x6F, 0xA1, 0x02, 0x10), "V", 0,
       "between BMC Firmware and other hardware mismatch"},
      {"firmware cpu", SelEvent(0x2B, 0x6F, 0xA1, 0x02, 0x01), "V", 0, "between BMC Firmware and CPU mismatch"},
      {"firmware other", SelEvent(0x2B, 0x6F, 0xA1, 0x02, 0x07), "V", 0, "between BMC Firmware "},
      {"link bus", SelEvent(0xC1, 0x6F, 0xA1, 0x1A, 0x85), "L", 0, "bus 5 device 3 function 2"},
      {"link mezzanine B", SelEvent(0xC1, 0x6F, 0xA2, 0x40, 0x85), "L", 0, "mezzanine card B3"},
      {"link mezzanine C", SelEvent(0xC1, 0x6F, 0xA2, 0x80, 0x86), "L", 0, "mezzanine card C2"},
      {"link mezzanine no digit", SelEvent(0xC1, 0x6F, 0xA2, 0xC0, 0x86), "L", 0, "mezzanine card C"},
      {"link embedded", SelEvent(0xC1, 0x6F, 0xA2, 0x00, 0x06), "L", 0, "embedded"},
      {"power rating", SelEvent(0x08, 0x6F, 0xA6, 0x2E, 0xE3), "PS", 1, "Power Supply 1 is rated for 750 watts."},
      {"power no rating", SelEvent(0x08, 0x6F, 0xA6, 0x2E, 0xE2), "PS", 1, "Power Supply 1 is rated for  watts."},
      {"power instance 0: generic", SelEvent(0x08, 0x6F, 0xA6, 0x2E, 0xE3), "PS", 0, "PS"},
      {"chassis group", SelEvent(0xC6, 0x6F, 0x00, 0x01, 0x02), "G", 0, "258"},
      {"chassis group 0: generic", SelEvent(0xC6, 0x6F, 0x00, 0x00, 0x00), "G", 0, "G"},
  };
  // Flag 0x10 asks for the maker's text and 0x02 for the sensor name as the fallback, so a row
  // marked generic expects just the sensor name.
  for (const Case& c : cases)
    EXPECT_EQ(Detail(c.sel, c.sensor, 0xFF, "", c.instance, 0x10 | 0x02), c.text) << c.what;
}

// The same memory and PCI events gave locations under the default byte 7; here both fall back to
// the generic parts.
TEST_F(EventDetail, AnotherMakerNumberTurnsTheLocationTextsOff) {
  SetByte(7, 0x01);
  EXPECT_EQ(Detail(SelEvent(0x0C, 0x6F, 0xA0, 0x12, 0x05), "DIMM", 0xFF, "memory device", 1, 0x10 | 0x05),
            "memory device 1");
  EXPECT_EQ(Detail(SelEvent(0x13, 0x6F, 0xA0, 0x1A, 0x05), "PCI", 0xFF, "", 0, 0x12), "PCI");
}

TEST_F(EventDetail, NamingVariant81AndTheVersionTexts) {
  // Low nibble 2 of 0x12 now reads as bank 2 + 1 = 3 instead of a DIMM base of 16.
  SetByte(5, 81);
  // Bank text, then "DIMM " and the letter 'A' + event data 3.
  EXPECT_EQ(Detail(SelEvent(0x0C, 0x6F, 0xA0, 0x12, 0x02), "M", 0xFF, "", 0, 0x10), "Memory Board B Bank 3DIMM C");
  // A low nibble of 0xF names no bank, but the DIMM letter still follows.
  EXPECT_EQ(Detail(SelEvent(0x0C, 0x6F, 0xA0, 0x1F, 0x00), "M", 0xFF, "", 0, 0x10), "Memory Board B DIMM A");
  // The version texts need variant 2.
  EXPECT_EQ(Detail(SelEvent(0x2B, 0x6F, 0xA3, 0x03, 0x41), "V", 0xFF, "", 0, 0x12), "V");
}

TEST_F(EventDetail, LocationHelpersDirectly) {
  // Starting from "junk" shows that a helper with nothing to say empties the buffer.
  char out[kCslfDetailSize] = "junk";
  CSLFGetMemoryLocation(out, 0x00, 0x12, 0x05);  // neither nibble pair is 10b
  EXPECT_STREQ(out, "");
  CSLFGetMemoryLocation(out, 0x20, 0x12, 0x05);  // event data 3 only: base 0
  EXPECT_STREQ(out, "DIMM1DIMM3");
  // Offset 4 takes event data 3 although bits 5-4 are zero; offset 3 with the same data gives
  // nothing and clears the "slot 1" left here.
  CSLFGetPciLocation(out, 0x84, 0x00, 0x81);
  EXPECT_STREQ(out, "slot 1");
  CSLFGetPciLocation(out, 0x83, 0x00, 0x81);
  EXPECT_STREQ(out, "");
}

}  // namespace
