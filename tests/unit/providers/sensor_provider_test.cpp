// The sensor provider through the client interface, with the two sensor operations replaced by a
// small table of sensors (the product's operations are stubs that report no sensor).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "sensor/sensor_provider.h"
#include "accessors/system.h"


namespace {

// Sensor numbers start at 1, so sensor 1 is sensors[0]. Tests change the records in place between
// reads.
std::vector<SensorRecord> sensors;
// Every number passed to Info is kept, failed reads included, so a test can tell an index refused
// beforehand from one whose read failed.
std::vector<uint32_t> asked;
AccessorStatus infoStatus = 0;

AccessorStatus Count(uint16_t* count) {
  *count = static_cast<uint16_t>(sensors.size());
  return 0;
}
// The number is noted before the forced failure is returned. With at(), a number outside the table
// throws instead of reading past the vector.
AccessorStatus Info(uint32_t sensor, SensorRecord* record) {
  asked.push_back(sensor);
  if (infoStatus != 0) return infoStatus;
  *record = sensors.at(sensor - 1);
  return 0;
}

// Taking the array by reference keeps its size, so sizeof gives 64 rather than the size of a
// pointer. Longer text is cut to 63 characters and a terminator.
void Text(char (&field)[64], const char* text) { snprintf(field, sizeof field, "%s", text); }

// The limits are six different texts, so a property row that reads the wrong field shows up in the
// expected output.
SensorRecord Threshold() {
  SensorRecord r = {};
  r.status = 2;
  r.sensorType = 1;
  r.format = 1;
  r.entityId = 7;
  Text(r.name, "Inlet Temp");
  Text(r.typeText, "Temperature");
  Text(r.statusText, "Ok");
  Text(r.reading, "23");
  Text(r.units, "C");
  Text(r.warningLower, "3");
  Text(r.warningUpper, "42");
  Text(r.failureLower, "-7");
  Text(r.failureUpper, "47");
  Text(r.nonRecoverableLower, "-10");
  Text(r.nonRecoverableUpper, "50");
  return r;
}

// A discrete reading shares one 64-byte field between two values: a 32-bit number in the first 4
// bytes, in the host's byte order, and the state text in the other 60. 0x01020304 is 16909060, the
// StateValue the tests expect.
SensorRecord Discrete(uint8_t format) {
  SensorRecord r = {};
  r.sensorType = 0x08;
  r.format = format;
  Text(r.name, "PS1 Status");
  Text(r.typeText, "Power Supply");
  Text(r.statusText, "Ok");
  const uint32_t value = 0x01020304;
  memcpy(r.reading, &value, 4);
  snprintf(r.reading + 4, 60, "%s", "Presence detected");
  return r;
}

// The source of sensor operations is a global, so it is saved and put back around each test;
// otherwise the fakes would stay in place for later tests in the same process.
class SensorProvider : public provtest::InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    saved_ = meSensorSource;
    meSensorSource = {Count, Info};
    // The discrete records of format 2 and 3 sit at indexes 2 and 3, which lets a test use one
    // text for both.
    sensors = {Threshold(), Discrete(2), Discrete(3)};
    asked.clear();
    infoStatus = 0;
  }
  void TearDown() override {
    meSensorSource = saved_;
    InstanceTest::TearDown();
  }
  static std::string Path(const std::string& index) { return "OEM_ZELKOR_Sensor.Index=" + index; }

 private:
  MeSensorSource saved_ = {};
};

TEST_F(SensorProvider, ThresholdAndDiscreteSensorsShowTheirOwnRows) {
  EXPECT_EQ(Instance(Path("1")),
            "Index=1\nName=Inlet Temp\nType=1\nFormat=1\nEntityID=7\nStatus=2\nStatusText=Ok\nTypeText=Temperature\n"
            "Reading=23\nUnits=C\nWarningThresholdMin=3\nWarningThresholdMax=42\nFailThresholdMin=-7\n"
            "FailThresholdMax=47\nNon-RecoverableThresholdMax=50\nNon-RecoverableThresholdMin=-10\n");
  const std::string discrete =
      "Name=PS1 Status\nType=8\nFormat=%\nEntityID=0\nStatus=0\nStatusText=Ok\nTypeText=Power Supply\n"
      "State=Presence detected\nStateValue=16909060\n";
  // The same text serves as path index and as expected format, and it replaces the % in the shared
  // rows.
  for (const char* format : {"2", "3"}) {
    std::string want = discrete;
    want.replace(want.find('%'), 1, format);
    EXPECT_EQ(Instance(Path(format)), "Index=" + std::string(format) + "\n" + want);
  }
  // The key text as given; an unknown format ends the instance after its common rows.
  EXPECT_EQ(Instance(Path("01")).substr(0, 9), "Index=01\n");
  // Format 7 belongs to neither kind of sensor, so the rows stop after TypeText, without a Reading
  // or State.
  sensors[0].format = 7;
  EXPECT_EQ(Instance(Path("1")),
            "Index=1\nName=Inlet Temp\nType=1\nFormat=7\nEntityID=7\nStatus=2\nStatusText=Ok\nTypeText=Temperature\n");
  // Texts are read within their fields even when the record leaves them unterminated.
  memset(sensors[1].name, 'n', sizeof sensors[1].name);
  // All 64 bytes hold 'n' with no terminator. Exactly 64 must come out; a longer name would mean
  // the read ran into the next field.
  EXPECT_NE(Instance(Path("2")).find("\nName=" + std::string(64, 'n') + "\nType=8\n"), std::string::npos);
}

TEST_F(SensorProvider, IndexesKeysAndReadFailures) {
  // The table has three sensors, so 4 is the first number past it. 65537 becomes 1 when cut to 16
  // bits, and 4294967297 becomes 1 when cut to 32, so a narrowed index would wrongly find sensor
  // 1.
  for (const char* index : {"0", "4", "65537", "4294967297"}) {
    EXPECT_EQ(Instance(Path(index)), "status 6") << index;
    EXPECT_EQ(Read(Path(index), "Name"), "status 6") << index;
  }
  // Nothing was asked, so the count alone turned these indexes down.
  EXPECT_EQ(asked, std::vector<uint32_t>{});
  for (const char* path : {"OEM_ZELKOR_Sensor.Index=1a", "OEM_ZELKOR_Sensor.Index=", "OEM_ZELKOR_Sensor.index=1",
                           "OEM_ZELKOR_Sensor.Index=1,Name=x"})
    EXPECT_EQ(Instance(path), "status 4") << path;
  // The operation's own status 2 is not passed on; the client sees 1. The single entry in the list
  // also shows that none of the malformed paths above reached a read.
  infoStatus = 2;
  EXPECT_EQ(Instance(Path("1")), "status 1");
  EXPECT_EQ(asked, std::vector<uint32_t>{1});
  // The product's own operations report no sensor at all.
  meSensorSource = {SensorGetNumSensors, SensorGetInfo};
  EXPECT_EQ(Instance(Path("1")), "status 6");
}

TEST_F(SensorProvider, GetPropertyCopiesOnePropertyOfTheInstance) {
  EXPECT_EQ(Read(Path("1"), "Non-RecoverableThresholdMin"), "-10");
  EXPECT_EQ(Read(Path("3"), "StateValue"), "16909060");
  EXPECT_EQ(Read(Path("1"), "Name", 11), "Inlet Temp");
  // "Inlet Temp" has 10 characters, so it needs 11 bytes with the terminator.
  EXPECT_EQ(Read(Path("1"), "Name", 10), "status 504");
  EXPECT_EQ(Read(Path("1"), "State"), "status 6");  // a threshold sensor has none
  // The configure bit alone does not allow reading, neither of one property nor of the whole
  // instance.
  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(Read(Path("1"), "Name"), "status 2");
  EXPECT_EQ(Instance(Path("1")), "status 2");
}

}  // namespace
