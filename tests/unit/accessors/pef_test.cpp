// Event filter accessors and the filter-record module: the display decision, the filter names,
// the number checks and traces, and the list and set through attached callbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "pef.h"
#include "tracelog.h"

namespace {

// A filter entry: severity, sensor type, sensor number, trigger and the offset mask's low byte.
PefFilterEntry Entry(uint8_t severity, uint8_t sensorType, uint8_t trigger, uint8_t sensorNumber = 1, uint8_t mask = 0) {
  // Value-initialisation zeroes every field not set below, so an entry differs from an all-zero
  // one just in the arguments and the 0x80 configuration byte.
  PefFilterEntry e = {};
  e.filterConfiguration = 0x80;
  e.eventSeverity = severity;
  e.sensorType = sensorType;
  e.sensorNumber = sensorNumber;
  e.eventTrigger = trigger;
  e.eventData1OffsetMask[0] = mask;
  return e;
}
// Reads the entry as its first 20 raw bytes, so it relies on the struct having no padding. The
// list test counts on the same 20 bytes, plus one for the filter number.
std::string HexOf(const PefFilterEntry& e) {
  return qorsim::ToHex(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&e), reinterpret_cast<const uint8_t*>(&e) + 20));
}

class PefAccessors : public acctest::TracedAccessorTest {
 protected:
  // The attached callbacks outlive a test, so they are reset before and after each one. The list
  // test needs this to start with nothing attached.
  void SetUp() override {
    TracedAccessorTest::SetUp();
    CPDCResetForTest();
  }
  void TearDown() override {
    CPDCResetForTest();
    TracedAccessorTest::TearDown();
  }
  // This unit's lines and the enter and exit lines (the layer below traces its own), line numbers as "N".
  std::string Trace() {
    // Reading the raw trace also uses it up, so a bare Trace() call in a test discards what
    // earlier steps logged and the next one sees new lines alone.
    std::string mine;
    std::istringstream lines(RawTrace());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("ENTER: ", 0) == 0 || line.rfind("EXIT:  ", 0) == 0 || line.rfind("ERROR: pef ", 0) == 0 ||
          line.rfind("DEBUG: pef ", 0) == 0)
        mine += line + "\n";
    // Source line numbers in the trace become "N", so moving code in the accessor unit does not
    // break the expected texts.
    return std::regex_replace(mine, std::regex(R"(\[[0-9]+\]:)"), "[N]:");
  }
  // Stores the entry under the key of set n of parameter 6, which is where the accessors then read
  // filter n from.
  void Filter(int n, const PefFilterEntry& e) { Set("pef.6." + std::to_string(n), HexOf(e)); }
  std::string Call(AccessorStatus (*getter)(uint8_t, char*, uint16_t), uint8_t filter, uint16_t size,
                   AccessorStatus want = 0) {
    // One byte more than the getter is told about: the last 'G' is a guard that must survive,
    // which catches a write past the given size.
    std::vector<char> out(size + 1, 'G');
    EXPECT_EQ(getter(filter, out.data(), size), want);
    EXPECT_EQ(out[size], 'G');
    // An output still full of 'G' was not touched, and this is reported as "G". Failure cases
    // expect it, so a getter that clears its output before failing is caught.
    if (std::string(out.data(), size) == std::string(size, 'G')) return "G";
    return std::string(out.data(), strnlen(out.data(), size));
  }

};

// Severity 2 and severity 8 each appear with both answers: for 2 the trigger decides (0xF0 shown,
// 0x01 not), for 8 the sensor type (7 shown, 1 not). Severity 4 is hidden and 16 shown.
TEST_F(PefAccessors, DisplayDecision) {
  struct {
    uint8_t severity, trigger, sensorType;
    const char* shown;
  } cases[] = {{2, 0xF0, 0x15, "1"}, {2, 0x01, 0x15, "0"}, {8, 0x83, 7, "1"},
               {8, 0x83, 1, "0"},    {4, 0x01, 1, "0"},    {16, 0x01, 1, "1"}};
  for (const auto& c : cases) {
    // The case struct holds the trigger before the sensor type, while Entry takes the sensor type
    // first, hence the changed order here.
    Filter(3, Entry(c.severity, c.sensorType, c.trigger));
    EXPECT_EQ(Call(PefGetFilterDisplayable, 3, 2), c.shown) << int(c.severity) << "/" << int(c.trigger);
  }
  Trace();
  // The loop left its last case in filter 3, severity 16 with trigger 0x01, so the answer is "1"
  // and the trace names the filter as displayable.
  EXPECT_EQ(Call(PefGetFilterDisplayable, 3, 2), "1");
  EXPECT_EQ(Trace(),
            "ENTER: [PefGetFilterDisplayable]\nDEBUG: pef [N]: Filter 3 is displayable\nEXIT:  [PefGetFilterDisplayable]\n");
  // Filter 0 is asked for (the stand-in's table has no set 0: a failed read).
  EXPECT_EQ(Call(PefGetFilterDisplayable, 0, 2, 4), "G");
  // The blank after the 0 ends the number, so a longer value that starts with 0 cannot match.
  EXPECT_NE(Ledger("hxl.HXLIPMGetPEFConfiguration").back().args.find("set=0 "), std::string::npos);
  // The library's failure 11 is traced as 0x0000000b, but the caller gets status 4.
  EXPECT_EQ(Trace(), "ENTER: [PefGetFilterDisplayable]\nERROR: pef [N]: IPMIGetEventFilterEntry() failed, rc = "
                     "0x0000000b, index = 0\nEXIT:  [PefGetFilterDisplayable]\n");
  EXPECT_EQ(Call(PefGetFilterDisplayable, 40, 2, 2), "G");
  EXPECT_EQ(Trace(), "ENTER: [PefGetFilterDisplayable]\nERROR: pef [N]: ** ASSERT FAILED\nEXIT:  [PefGetFilterDisplayable]\n");
  // One byte cannot hold a digit and its terminator, so the size is refused with 2.
  EXPECT_EQ(Call(PefGetFilterDisplayable, 3, 1, 2), "G");
  Faults("hxl.HXLIPMGetPEFConfiguration 1.. cc 0xc1\n");
  EXPECT_EQ(Call(PefGetFilterDisplayable, 3, 2, 4), "G");
  // A read refused by the controller ends like the missing set above: status 4 and rc 11 in the
  // trace, this time with index 3.
  EXPECT_NE(Trace().find("IPMIGetEventFilterEntry() failed, rc = 0x0000000b, index = 3"), std::string::npos);
}

// Sensor number 0 gives "Unknown" whatever else is set. For trigger 0x0B the offset mask picks the
// text: 0x02 is lost, 0x01 is degraded. Trigger 0x81 still reads "Assert", and a severity without
// a name, such as 64, becomes "Unknown" inside the text.
TEST_F(PefAccessors, FilterNames) {
  struct {
    PefFilterEntry entry;
    const char* name;
  } cases[] = {
      {Entry(16, 1, 1, 0), "Unknown"},
      {Entry(16, 1, 0x0B, 1, 0x02), "Redundancy Lost Filter"},
      {Entry(16, 1, 0x0B, 1, 0x01), "Redundancy Degraded Filter"},
      {Entry(16, 1, 1), "Temperature Critical Assert Filter"},
      {Entry(8, 3, 1), "System Power Warning Assert Filter"},
      {Entry(32, 1, 0x81), "Temperature Non-Recoverable Assert Filter"},
      {Entry(64, 1, 1), "Temperature Unknown Assert Filter"},
      {Entry(2, 0x15, 1), "Module Absent Informational Assert Filter"},
  };
  for (const auto& c : cases) {
    // The record number 9 appears in no expected name, as the text is built from the entry alone.
    PefFilterRecord record = {9, c.entry};
    EXPECT_STREQ(CPDCGetPEFName(&record), c.name);
  }
  // The sensor-specific "Absent" form of triggers 0x6F and 0x70 with bit 7.
  PefFilterRecord absent = {1, Entry(16, 0x08, 0xEF)};
  const std::string name = CPDCGetPEFName(&absent);
  // The sensor part of the name is left open, so the test checks the tail and prints the whole
  // name on failure.
  EXPECT_NE(name.find(" Absent Critical Assert Filter"), std::string::npos) << name;
  // The accessor copies the name within the output.
  Filter(5, Entry(16, 1, 1));
  EXPECT_EQ(Call(PefGetFilterName, 5, 64), "Temperature Critical Assert Filter");
  // The text needs 35 bytes with its terminator, yet 63 is refused: the accessor asks for a fixed
  // 64 bytes, not for what the name takes.
  EXPECT_EQ(Call(PefGetFilterName, 5, 63, 2), "G");
  EXPECT_EQ(Call(PefGetFilterName, 40, 64, 2), "G");
  Faults("hxl.HXLIPMGetPEFConfiguration 1.. cc 0xc1\n");
  Trace();
  EXPECT_EQ(Call(PefGetFilterName, 5, 64, 4), "G");
  EXPECT_EQ(Trace(), "");  // no trace on any path
}

TEST_F(PefAccessors, ActionEnableAndIndexChecks) {
  // The first byte is the configuration, whose 0x80 bit reads as enabled further down, and the
  // second is the action, here 5.
  Set("pef.6.12", "8a05010203040506070809101112131415161718");
  EXPECT_EQ(Call(PefGetEventFilterAction, 12, 4), "5");
  Trace();
  // The minimum of 4 leaves room for the largest byte, "255", and a terminator, so 3 is refused
  // even for the one-digit "5".
  EXPECT_EQ(Call(PefGetEventFilterAction, 12, 3, 2), "G");
  EXPECT_EQ(Call(PefGetEventFilterAction, 40, 3, 2), "G");  // the number is checked first
  EXPECT_EQ(Trace(), "ERROR: pef [N]: Invalid PEF Action buffer length\nERROR: pef [N]: Invalid PEF index specified: 40\n");
  // The setter takes hexadecimal text, and the getter answers in decimal: 0x21 reads back as 33.
  EXPECT_EQ(PefSetEventFilterAction(12, "0x21"), 0u);
  EXPECT_EQ(Call(PefGetEventFilterAction, 12, 4), "33");
  EXPECT_EQ(PefSetEventFilterAction(0, "1"), 2u);
  EXPECT_EQ(Call(PefGetFilterEnabled, 12, 2), "1");
  EXPECT_EQ(PefSetFilterEnable(12, "0"), 0u);
  EXPECT_EQ(Call(PefGetFilterEnabled, 12, 2), "0");
  EXPECT_EQ(PefSetFilterEnable(12, "2"), 2u);
  EXPECT_EQ(Call(PefGetFilterEnabled, 40, 2, 2), "G");
  EXPECT_EQ(Call(PefGetFilterKeyValue, 1, 8, 1), "G");
  // 39 is the highest filter number accepted, and 33 bytes the smallest output, although "39"
  // needs three.
  EXPECT_EQ(Call(PefGetEventFilterIndex, 39, 33), "39");
  EXPECT_EQ(Call(PefGetEventFilterIndex, 39, 32, 2), "G");
  Trace();
  EXPECT_EQ(Call(PefGetEventFilterIndex, 40, 33, 2), "G");
  EXPECT_EQ(Trace(), "ERROR: pef [N]: Invalid PEF Filter index specified: 40\n");
  EXPECT_EQ(PefSetAlerts(1, "1"), 1u);
}

// Test callbacks over five filters; the get-filter callback can fail at one filter.
struct Filters {
  // Filter n is at entries[n - 1], since filter numbers start at 1. With failAt left at 0 the five
  // filters all read well.
  std::vector<PefFilterEntry> entries;
  int failAt = 0;
  std::vector<PefFilterRecord> written;
};
// The context given to a list or set call comes back here unchanged, so the callbacks reach their
// Filters without globals.
uint32_t Count(uint8_t* count, void* context) {
  *count = static_cast<uint8_t>(static_cast<Filters*>(context)->entries.size());
  return 0;
}
uint32_t GetOne(uint8_t n, PefFilterRecord* record, void* context) {
  auto* f = static_cast<Filters*>(context);
  // The code 0x33 is returned before the record is touched. The tests look for this same value to
  // show that a callback's failure reaches the caller.
  if (n == f->failAt) return 0x33;
  record->filterNumber = n;
  record->entry = f->entries[n - 1];
  return 0;
}
uint32_t SetOne(const PefFilterRecord* record, void* context) {
  // Stores a copy, so the record can be checked after the set call has returned.
  static_cast<Filters*>(context)->written.push_back(*record);
  return 0;
}

TEST_F(PefAccessors, ListAndSetThroughTheAttachedCallbacks) {
  // Starts at a value no call here answers with, so the 0xFFFF below proves that the status was
  // written.
  uint16_t status = 7;
  EXPECT_EQ(CPDCGetPEFListTobeDisplayed(nullptr, &status, nullptr), nullptr);
  EXPECT_EQ(status, 0xFFFF);  // nothing attached
  EXPECT_EQ(CPDCSetPEFConfig(1, 0x80, 1, nullptr), 0xFFFFu);

  Filters f;
  f.entries = {Entry(2, 1, 0x01), Entry(4, 1, 1), Entry(8, 1, 0x83), Entry(8, 7, 0x83), Entry(16, 1, 1)};
  const CPDCCallbacks callbacks = {Count, GetOne, SetOne, nullptr};
  EXPECT_EQ(CPDCAttach(&callbacks), 0u);
  // The records are raw bytes, one PefFilterRecord after another, each starting with its filter
  // number. The step is therefore the record size, not one byte.
  auto numbers = [](const PefFilterList* list) {
    std::vector<int> out;
    for (uint64_t i = 0; i < list->count; ++i) out.push_back(list->records[i * sizeof(PefFilterRecord)]);
    return out;
  };
  // Option 1 lists every filter without the display decision; option 0, used further down, applies
  // it.
  PefFilterList* all = CPDCGetPEFListTobeDisplayedOption(nullptr, &status, &f, 1);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(numbers(all), (std::vector<int>{1, 2, 3, 4, 5}));
  // Each record takes 21 bytes, so 3 * 21 + 1 skips three records and the number of the fourth,
  // landing on its entry.
  EXPECT_EQ(memcmp(all->records + 3 * 21 + 1, &f.entries[3], 20), 0);
  // The list is one malloc block that the caller owns, so each non-null result is released with
  // free.
  free(all);
  PefFilterList* shown = CPDCGetPEFListTobeDisplayed(nullptr, &status, &f);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(numbers(shown), (std::vector<int>{1, 4, 5}));  // severity 2, trigger 0x01 is listed
  free(shown);
  f.failAt = 3;
  PefFilterList* partial = CPDCGetPEFListTobeDisplayedOption(nullptr, &status, &f, 0);
  ASSERT_NE(partial, nullptr);
  // A failing read ends the walk but keeps what was gathered: the caller gets both the error and a
  // list. Filters 4 and 5 are absent because they come after the failure.
  EXPECT_EQ(status, 0x33);
  EXPECT_EQ(numbers(partial), (std::vector<int>{1}));  // filter 2 is normal: not listed
  free(partial);
  // Without a place for the status the call gives no list at all, so there is nothing to free.
  EXPECT_EQ(CPDCGetPEFListTobeDisplayedOption(nullptr, nullptr, &f, 1), nullptr);

  // Filter 3 still fails to read, and the set call returns that error without writing, which the
  // count of one written record confirms.
  EXPECT_EQ(CPDCSetPEFConfig(3, 0x80, 0x02, &f), 0x33u);
  EXPECT_EQ(CPDCSetPEFConfig(5, 0x00, 0x04, &f), 0u);
  ASSERT_EQ(f.written.size(), 1u);
  EXPECT_EQ(f.written[0].filterNumber, 5);
  EXPECT_EQ(f.written[0].entry.filterConfiguration, 0x00);
  EXPECT_EQ(f.written[0].entry.eventFilterAction, 0x04);
  // The severity survives, so the set call reads the whole entry, replaces configuration and
  // action, and writes the rest back as it was.
  EXPECT_EQ(f.written[0].entry.eventSeverity, 16);
}

}  // namespace
