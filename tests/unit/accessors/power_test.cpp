// Power, power-supply and redundancy accessors over the stand-in library: the texts of each value
// form, the cap conversions with the requests they send, the supply and redundancy texts, and the
// PCIe allocation command lines.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "power.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Values the replaced slots answer, and the command lines they were given.
uint32_t g_value = 0;
// Result of the replaced value slots. When it is not 0 they leave the output alone, as a failed
// library read would.
QorIpmiStatus g_rc = 0;
// The service check has two outputs, this flag and the result below, and either one can report
// that commands cannot be run.
uint32_t g_unavailable = 0;
QorIpmiStatus g_checkRc = 0;
std::string g_reply;
std::vector<std::string> g_commands;

// The cast cuts g_value to the width of the slot's output, so a test must choose V to match the
// slot it replaces.
template <typename V>
QorIpmiStatus Value(QorIpmi*, V* out) {
  if (g_rc == 0) *out = static_cast<V>(g_value);
  return g_rc;
}
// Ignores the index, so every supply or sensor reads the same value. Index checks must therefore
// come from the accessor under test.
template <typename V>
QorIpmiStatus Indexed(QorIpmi*, uint32_t, V* out) {
  if (g_rc == 0) *out = static_cast<V>(g_value);
  return g_rc;
}
QorIpmiStatus Check(QorIpmi*, uint32_t* unavailable) {
  *unavailable = g_unavailable;
  return g_checkRc;
}
// Succeeds whatever the command is, so a command's failure can be shown by the reply text alone.
// The reply goes through "%s" so that a percent sign in it is not taken as a format, and snprintf
// cuts it to the capacity.
QorIpmiStatus RunLine(QorIpmi*, const char* text, char* reply, uint32_t capacity) {
  g_commands.emplace_back(text);
  snprintf(reply, capacity, "%s", g_reply.c_str());
  return 0;
}

// The slots are plain functions and take their answers from globals, which outlive a test. SetUp
// clears them so that no value, error or recorded command carries over.
class PowerTest : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    g_value = 0;
    g_rc = 0;
    g_unavailable = 0;
    g_checkRc = 0;
    g_reply.clear();
    g_commands.clear();
  }
  std::vector<Bytes> Sent(const std::string& row) const { return RawRequests(row); }
  // Separate from SetUp because just the PCIe test runs command lines; the other tests keep the
  // slots they were given.
  void ReplaceCommandService() {
    table_.KcsPtQorCheckMw = Check;
    table_.KcsPtQorProcessCmd = RunLine;
  }
};

// The factor is 3.413 with rounding: 341 / 3.413 is 99.91 and gives 100, where cutting off the
// fraction would give 99.
TEST(PowerConversions, WattsAndBtu) {
  EXPECT_EQ(Watt2Btu(100), 341u);
  EXPECT_EQ(Watt2Btu(1), 3u);
  EXPECT_EQ(Btu2Watt(341), 100u);
}

TEST_F(PowerTest, ValueFormsWithinTheirOutput) {
  // The time text is UTC whatever the local zone.
  const char* savedTz = getenv("TZ");
  // Copied before setenv, since changing the variable may invalidate the pointer that getenv
  // returned.
  const std::string restore = savedTz ? savedTz : "";
  // Five hours behind UTC: a conversion to local time would turn peak time 0 into the evening of
  // 31 December 1969.
  setenv("TZ", "EST5EDT", 1);
  tzset();
  table_.getQorPowerGroupConsumption = Value<uint16_t>;
  table_.getQorPowerGroupPeakTime = Value<uint32_t>;
  table_.getQorPowerActualAmperage = Value<uint16_t>;
  table_.getQorPowerCumulPower = Value<uint32_t>;
  table_.getQorPowerGroupStatus = Value<uint8_t>;
  // The size pairs mark the exact limit. "250 AC W | 853 Btu/hr" has 21 characters, so 22 bytes
  // pass and 21 fail. The current is in tenths, 57 giving 5.70. The cumulative value of 100000
  // would not survive a 16-bit conversion.
  struct Case {
    const char* what;
    PropertyGetter get;
    uint32_t value;
    uint16_t size;
    AccessorStatus status;
    const char* text;
  } cases[] = {
      {"consumption", PowerConsumption, 250, 32, 0, "250 AC W | 853 Btu/hr"},
      {"consumption exact fit", PowerConsumption, 250, 22, 0, "250 AC W | 853 Btu/hr"},
      {"consumption one short", PowerConsumption, 250, 21, 2, "G"},
      {"current", PowerGetActualAmperage, 57, 16, 0, "5.70 Amps"},
      {"current one short", PowerGetActualAmperage, 57, 9, 2, "G"},
      {"peak time", PowerConsumptionPeakTimestamp, 0, 25, 0, "Thu Jan  1 00:00:00 1970"},
      {"peak time one short", PowerConsumptionPeakTimestamp, 0, 24, 2, "G"},
      {"cumulative u32", PowerGetCumulativePower, 100000, 38, 0, "100000 AC W | 341300 Btu/hr"},
      {"status on", PowerStatus, 1, 2, 0, "1"},
      {"status other", PowerStatus, 2, 2, 0, "0"},
      {"status below minimum", PowerStatus, 1, 1, 2, "G"},
  };
  for (const Case& c : cases) {
    g_value = c.value;
    EXPECT_EQ(GetText(c.get, c.size, c.status), c.text) << c.what;
  }
  // A library failure is passed on as it is, and the output is left untouched.
  g_rc = 11;
  EXPECT_EQ(GetText(PowerConsumption, 32, 11), "G");
  // An unset variable must become unset again, as an empty TZ is not the same thing. The tzset
  // call then makes the C library take up the change.
  if (savedTz) setenv("TZ", restore.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST_F(PowerTest, CapInWattsBtuAndPercent) {
  // The numbers are stored low byte first: 2c01 is 0x012C, or 300. The percentage is the cap's
  // place between the limits: (300 - 200) / (400 - 200) is 50.
  Set("power.ea", "2c01009001c800");  // cap 300, upper 400, lower 200
  EXPECT_EQ(GetText(PowerGetCapPercent, 12), "50");
  EXPECT_EQ(GetText(PowerGetCapWatts, 16), "300 AC W");
  // 300 * 3.413 is 1023.9, which rounds up to 1024.
  EXPECT_EQ(GetText(PowerGetCapBtu, 16), "1024 Btu/hr");
  // One watt above the lower limit is 1 / 200, or 0.5 percent.
  Set("power.ea", "c900009001c800");  // cap 201: a half rounds up
  EXPECT_EQ(GetText(PowerGetCapPercent, 12), "1");
  Set("power.ea", "2c01009001c800");

  EXPECT_EQ(PowerSetCapPercent("25"), 0u);
  // A quarter of the 200 W range above the lower limit is 200 + 50 = 250, sent as 0xFA 0x00.
  EXPECT_EQ(Sent("app.setsysinfo").back(), (Bytes{0x18, 0x58, 0xEA, 0xFA, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Set("power.ea", "2c01009001c800");
  // Percentages above 100 are not held to the upper limit: 200 + 1.5 * 200 is 500, sent as 0xF4
  // 0x01.
  EXPECT_EQ(PowerSetCapPercent("150"), 0u);
  EXPECT_EQ(Sent("app.setsysinfo").back(), (Bytes{0x18, 0x58, 0xEA, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PowerSetCapWatts("300"), 0u);
  EXPECT_EQ(Sent("app.setsysinfo").back(), (Bytes{0x18, 0x58, 0xEA, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PowerSetCapBtu("1024"), 0u);  // 1024 / 3.413 rounds to 300
  EXPECT_EQ(Sent("app.setsysinfo").back(), (Bytes{0x18, 0x58, 0xEA, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PowerSetCapWatts(nullptr), 2u);

  // A stored 0xFFFF means that no cap is set. The Btu and percent getters answer 1 and write
  // nothing, while the watts getter prints the raw number.
  Set("power.ea", "ffff009001c800");  // no cap
  EXPECT_EQ(GetText(PowerGetCapBtu, 16, 1), "G");
  EXPECT_EQ(GetText(PowerGetCapPercent, 12, 1), "G");
  EXPECT_EQ(GetText(PowerGetCapWatts, 16), "65535 AC W");

  // Cap 0 reads no limit; upper equal to lower gives 0.
  table_.getQorPowerGroupCapWatts = Value<uint16_t>;
  // With no slot for the upper limit, the "0" below can come just from the cap itself, which is
  // still 0 from SetUp.
  table_.getQorPowerGroupMax = nullptr;
  EXPECT_EQ(GetText(PowerGetCapPercent, 12), "0");
  // Cap and both limits now read 300. The range is 0, so the getter has to answer before it
  // divides by it.
  g_value = 300;
  table_.getQorPowerGroupMax = Value<uint16_t>;
  table_.getQorPowerGroupMin = Value<uint16_t>;
  EXPECT_EQ(GetText(PowerGetCapPercent, 12), "0");
  // The percent calls report their own 11 for a failed read; the library's 1 is not passed on.
  g_rc = 1;
  EXPECT_EQ(GetText(PowerGetCapPercent, 12, 11), "G");
  EXPECT_EQ(PowerSetCapPercent("25"), 11u);
}

TEST_F(PowerTest, FlagsAndClears) {
  EXPECT_EQ(PowerSetCapEnable("1"), 0u);
  // The last byte carries the flag.
  EXPECT_EQ(Sent("oem.capenable").back(), (Bytes{0xC0, 0xBA, 0x00, 0x01}));
  EXPECT_EQ(GetText(PowerGetCapEnabled, 2), "1");
  // The count of all requests is kept so that the refusals below can be shown to send nothing, not
  // just to return an error.
  const size_t before = AllRequests();
  // "10" starts with a valid flag but is refused, so the whole text is compared and not its first
  // character.
  for (const char* bad : {"yes", "", "10"}) {
    EXPECT_EQ(PowerSetCapEnable(bad), 2u) << bad;
    EXPECT_EQ(PowerConsumptionClear(bad), 2u) << bad;
    EXPECT_EQ(PowerSetPeakPowerClear(bad), 2u) << bad;
  }
  EXPECT_EQ(PowerSetCumulativePowerClear(nullptr), 2u);
  EXPECT_EQ(AllRequests(), before);
  EXPECT_EQ(PowerSetCumulativePowerClear("1"), 0u);
  EXPECT_EQ(Sent("oem.powerclear").back(), (Bytes{0xC0, 0x9D, 0x0A, 0x01, 0x01}));
}

TEST_F(PowerTest, PcieAllocationLines) {
  ReplaceCommandService();
  const std::string write = "qorctl config -g cfgServerPower -o cfgServerPowerPCIeAllocation ";
  // The digits are taken up to the first other character: "25W" sends 25, while "W25" has none in
  // front and sends the line without a value.
  EXPECT_EQ(PowerSetPCIeAllocation("25W"), 0u);
  EXPECT_EQ(PowerSetPCIeAllocation("W25"), 0u);
  EXPECT_EQ(g_commands, (std::vector<std::string>{write + "25", write}));
  EXPECT_EQ(PowerSetPCIeAllocation(""), 2u);
  EXPECT_EQ(PowerSetPCIeAllocation(nullptr), 2u);
  // The limit is on the whole command line: the fixed part and the digits come to 512 characters
  // here, one too many, and no command is recorded.
  EXPECT_EQ(PowerSetPCIeAllocation(std::string(512 - write.size(), '7').c_str()), 2u);  // line past 511
  EXPECT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(PowerSetPCIeAllocation(std::string(511 - write.size(), '7').c_str()), 0u);  // exactly 511
  EXPECT_EQ(g_commands.back().size(), 511u);
  g_reply = "ERROR: bad value\r\n";
  // The command ran, but its reply starts with "ERROR", which the setter reports as 2. The getter
  // answers 11 to such a reply.
  EXPECT_EQ(PowerSetPCIeAllocation("25"), 2u);

  g_commands.clear();
  g_reply = "40\r\n";
  // The reply's line ending is removed before the text is returned.
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512), "40");
  EXPECT_EQ(g_commands, (std::vector<std::string>{"qorctl getconfig -g cfgServerPower -o cfgServerPowerPCIeAllocation"}));
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 2, 2), "G");
  g_reply = "4";
  // A single character without a line ending gives an empty text and still counts as success.
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512), "");
  g_reply = "ERROR: no such object\r\n";
  EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512, 11), "G");

  // The command service does not answer: the getter shows no allocation, the setter fails.
  g_commands.clear();
  // Covers both ways of being unavailable: a good result with the flag set, and a failed check
  // with the flag clear.
  for (uint32_t rc : {0u, 11u}) {
    g_checkRc = rc;
    g_unavailable = rc == 0 ? 1 : 0;
    EXPECT_EQ(GetText(PowerGetPCIeAllocation, 512), "0 W AC");
    EXPECT_EQ(PowerSetPCIeAllocation("25"), 11u);
  }
  // The check comes before the command, so neither the getter nor the setter got as far as running
  // a line.
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(PowerTest, SupplyTexts) {
  table_.getQorPowerSupplyStatus = Indexed<uint8_t>;
  table_.getQorPowerSupplyType = Indexed<uint16_t>;
  table_.getQorPowerSupplyMaxInPower = Indexed<uint16_t>;
  table_.getQorPowerSupplyCurrDraw = Indexed<uint16_t>;
  // Each status bit adds its text, joined by "|"; "Absent" stands for value 0, not for a clear
  // lowest bit, as 0x80 shows. All eight texts take 145 characters, so 146 bytes is an exact fit.
  // An unknown type, 2, succeeds but writes nothing.
  struct Case {
    IndexedPropertyGetter get;
    uint32_t value;
    uint16_t size;
    AccessorStatus status;
    const char* text;
  } cases[] = {
      {PowerSupplyGetPowStatus, 0x03, 146, 0, "Present|PSU failure"},
      {PowerSupplyGetPowStatus, 0x80, 146, 0, "Low input voltage"},
      {PowerSupplyGetPowStatus, 0xC0, 146, 0, "Configuration error|Low input voltage"},
      {PowerSupplyGetPowStatus, 0x00, 146, 0, "Absent"},
      {PowerSupplyGetPowStatus, 0xFF, 146, 0,
       "Present|PSU failure|Predictive failure|Input lost|Input lost or out-of-range|"
       "Input present but out-of-range|Configuration error|Low input voltage"},
      {PowerSupplyGetPowStatus, 0x03, 19, 2, "G"},
      {PowerSupplyGetType, 0, 3, 0, "AC"},
      {PowerSupplyGetType, 1, 3, 0, "DC"},
      {PowerSupplyGetType, 2, 3, 0, "G"},
      {PowerSupplyGetMaxInPow, 1100, 12, 0, "1100 W"},
      {PowerSupplyGetCurrentDraw, 57, 16, 0, "5.70 Amps"},
      {PowerSupplyGetIndex, 0, 4, 0, "3"},
      {PowerSupplyGetIndex, 0, 3, 2, "G"},
  };
  for (const Case& c : cases) {
    g_value = c.value;
    // These getters take an index and so do not fit GetText; the guard byte and the "G" for an
    // untouched output are repeated here.
    std::vector<char> out(c.size + 1, 'G');
    EXPECT_EQ(c.get(3, out.data(), c.size), c.status) << c.text;
    EXPECT_EQ(out[c.size], 'G');
    const std::string got(out.data(), strnlen(out.data(), c.size));
    EXPECT_EQ(got == std::string(c.size, 'G') ? "G" : got, c.text);
  }
  char out[146];
  // The slots would answer for any index, so the 2 shows that the accessor itself refuses 0 and 9.
  for (uint8_t index : {uint8_t{0}, uint8_t{9}}) EXPECT_EQ(PowerSupplyGetPowStatus(index, out, sizeof out), 2u);
  g_rc = 11;
  EXPECT_EQ(PowerSupplyGetPowStatus(3, out, sizeof out), 11u);
}

TEST_F(PowerTest, SupplyFirmwareOverTheStandIn) {
  Set("power.instances", "2");
  // The block carries the version as ASCII from 41 to 39, and later the maximum power low byte
  // first: 4c04 is 0x044C, or 1100.
  Set("power.b0", "b0040c0000000000000041422e30312e3939014c0405");
  // The lambda captures nothing, so it converts to the plain function pointer GetText takes, with
  // supply 2 filled in. Nine bytes hold the eight characters and the terminator exactly.
  EXPECT_EQ(GetText([](char* o, uint16_t s) { return PowerSupplyGetFwVer(2, o, s); }, 9), "AB.01.99");
  EXPECT_EQ(GetText([](char* o, uint16_t s) { return PowerSupplyGetMaxOpPow(2, o, s); }, 12), "1100 W");
}

TEST_F(PowerTest, RedundancyTexts) {
  table_.getQorSensorRedundancyCap = Indexed<uint8_t>;
  table_.getQorSensorRedundancyStatus = Indexed<uint8_t>;
  table_.getQorSensorRedundancyPolicy = Indexed<uint8_t>;
  // Capabilities are bits, so 0x03 names two modes, but a policy is one code, so 0x03 fails with
  // 11. That failure still writes "N/A", unlike most failures here. A status of 0 gives an empty
  // text with success.
  struct Case {
    PropertyGetter get;
    uint32_t value;
    AccessorStatus status;
    const char* text;
  } cases[] = {
      {SensorRedundancyGetCapabilities, 0x03, 0, "NonRedundant,1+1Redundant"},
      {SensorRedundancyGetCapabilities, 0x0F, 0, "NonRedundant,1+1Redundant,2+1Redundant,2+2Redundant"},
      {SensorRedundancyGetCapabilities, 0x00, 0, "N/A"},
      {SensorRedundancyGetCapabilities, 0x80, 0, "N/A"},
      {SensorRedundancyGetStatus, 0x06, 0, "Lost"},
      {SensorRedundancyGetStatus, 0x05, 0, "Full"},
      {SensorRedundancyGetStatus, 0x04, 0, "Degraded"},
      {SensorRedundancyGetStatus, 0x00, 0, ""},
      {SensorRedundancyGetStatus, 0xE0, 0, "N/A"},
      {SensorRedundancyGetStatus, 0x80, 0, "N/A"},
      {SensorRedundancyGetPolicy, 0x02, 0, "1+1Redundant"},
      {SensorRedundancyGetPolicy, 0x80, 0, "N/A"},
      {SensorRedundancyGetPolicy, 0x03, 11, "N/A"},
  };
  for (const Case& c : cases) {
    g_value = c.value;
    EXPECT_EQ(GetText(c.get, 64, c.status), c.text) << c.value;
  }
  g_value = 0x03;
  // The two names and the comma take 25 characters, so 25 bytes leave no room for the terminator.
  EXPECT_EQ(GetText(SensorRedundancyGetCapabilities, 25, 2), "G");
  g_rc = 11;
  EXPECT_EQ(GetText(SensorRedundancyGetStatus, 9, 11), "G");
}

TEST_F(PowerTest, RedundancyPolicyWrites) {
  // Names match in any letter case. A plain number is also taken and sent as it is, even 9, which
  // is none of the named codes.
  EXPECT_EQ(SensorRedundancySetPolicy("1+1redundant"), 0u);
  EXPECT_EQ(SensorRedundancySetPolicy("9"), 0u);
  auto sent = Sent("app.setsysinfo");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Bytes{0x18, 0x58, 0xFE, 0x00, 0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ(sent[1], (Bytes{0x18, 0x58, 0xFE, 0x00, 0x09, 0x00, 0x00, 0x00}));
  const size_t before = AllRequests();
  // "n/a" is accepted as nothing to change: it succeeds, and the request count below shows that
  // nothing was sent.
  EXPECT_EQ(SensorRedundancySetPolicy("n/a"), 0u);
  // Starting with a digit does not make this a number: the text is neither a known name nor wholly
  // numeric, so it is refused.
  EXPECT_EQ(SensorRedundancySetPolicy("3+1Redundant"), 2u);
  EXPECT_EQ(SensorRedundancySetPolicy(nullptr), 2u);
  EXPECT_EQ(AllRequests(), before);

  uint8_t code = 0;
  EXPECT_EQ(SensorRedNameToId("2+2REDUNDANT", &code), 0u);
  EXPECT_EQ(code, 8);
  // Twelve characters for the longest names, such as "NonRedundant", and the terminator.
  char name[13];
  // 7 is no single code: the call reports 1 but still leaves a printable "N/A" in the output.
  EXPECT_EQ(SensorRedIdToName(7, name), 1u);
  EXPECT_STREQ(name, "N/A");
}

}  // namespace
