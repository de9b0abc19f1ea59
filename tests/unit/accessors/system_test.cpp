// System, boot, BMC and watchdog accessors over the stand-in library: the texts each getter writes
// from the controller's answers, the boot-option requests in their order, the sizes and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "ipmi_system.h"
#include "system.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty list of writes means that the value must be refused before any boot option is touched.
struct BootCase {
  const char* value;
  AccessorStatus status;
  std::vector<std::string> writes;
};

class SystemAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    // The unit tag behind the short code outlives a single test. Without this reset, the check
    // that the code is empty before any tag is read would depend on the order of the tests.
    ResetUnitTagForTest();
  }
  // Each case from the given boot flags: its status and the boot-option writes it made.
  void RunBootCases(PropertySetter setter, const char* flags, std::span<const BootCase> cases);
  // The boot-option writes in order: "p3 <value>", "p5 <five bytes hex>", "sd <label>".
  std::vector<std::string> BootWrites() const {
    std::vector<std::string> out;
    for (const auto& r : Ledger("hxl.HXLIPMCommand")) {
      const Bytes& b = r.request;
      // The size check comes before b[2] is read and before the range from byte 3 is built. Byte 2
      // is the option's number, and requests for options other than 3 and 5 are left out.
      if (r.args.find("chassis.setbootoptions") != std::string::npos && b.size() >= 4) {
        if (b[2] == 3) out.push_back("p3 " + qorsim::ToHex(Bytes(b.begin() + 3, b.end())));
        if (b[2] == 5) out.push_back("p5 " + qorsim::ToHex(Bytes(b.begin() + 3, b.end())));
      } else if (r.args.find("oem.memvol") != std::string::npos && b.size() >= 11 && b[2] == 0x14) {
        // The label takes six bytes and is padded with NULs when shorter. The inner string ends
        // even a full label, and c_str() then cuts the padding, so "abc" is listed as "sd abc".
        out.push_back(std::string("sd ") + std::string(b.begin() + 5, b.begin() + 11).c_str());
      }
    }
    return out;
  }
};

TEST_F(SystemAccessors, SystemTextsFromTheRecordAndTheShortCode) {
  Set("chassis.status", "00000000");
  EXPECT_EQ(GetText(SystemGetPowerStatus, 3, 2), "G");
  EXPECT_EQ(GetText(SystemGetPowerStatus, 4), "OFF");
  EXPECT_EQ(SystemShutdown(0), 0u);
  EXPECT_EQ(SystemStart(0), 0u);
  EXPECT_EQ(SystemReboot(1), 0u);
  EXPECT_EQ(SystemReboot(0), 0u);
  std::vector<std::string> controls;
  for (const auto& r : Ledger("hxl.HXLIPMChassisControl")) controls.push_back(r.args);
  // The order matches the calls above: shutdown sends 0, start sends 1, SystemReboot(1) sends 2
  // and SystemReboot(0) sends 3.
  EXPECT_EQ(controls, (std::vector<std::string>{"control=0", "control=1", "control=2", "control=3"}));
  Faults("hxl.HXLIPMChassisControl 1 cc 0xc1\n");
  EXPECT_EQ(SystemReboot(1), 11u);

  EXPECT_EQ(GetText(SystemGetShortUnitCode, 20), "");  // no unit tag read yet
  struct TagCase {
    const char* tag;
    const char* code;
  };
  // The code is the tag read as a base-36 number: Z is 35, "10" is 36, and seven Zs are 36^7 - 1 =
  // 78364164095, which no longer fits 32 bits. The tag getter must run before the code getter,
  // which works from the tag last read.
  for (const TagCase& c : {TagCase{"1", "1"}, {"Z", "35"}, {"10", "36"}, {"ZZZZZZZ", "78364164095"}}) {
    Set("sysinfo.c5", c.tag);
    EXPECT_EQ(GetText(SystemGetUnitTag, 7, 2), "G");
    EXPECT_EQ(GetText(SystemGetUnitTag, 8), c.tag);
    EXPECT_EQ(GetText(SystemGetShortUnitCode, 20), c.code) << c.tag;
  }
  // This getter cuts its text and still reports success, where its neighbours refuse a size that
  // is too small.
  EXPECT_EQ(GetText(SystemGetShortUnitCode, 5), "7836");  // bounded by the size

  // The texts count from one, so 0 is "I" and 2 is "III". The number 3 is already unknown, and 255
  // has a text of its own.
  for (auto [revision, text] : {std::pair{"0", "I"}, {"2", "III"}, {"3", "UNKNOWN"}, {"255", "[N/A]"}}) {
    Set("sysinfo.f4", revision);
    EXPECT_EQ(GetText(SystemGetSysRevision, 8), text) << revision;
  }
  EXPECT_EQ(GetText(SystemGetSysRevision, 7, 2), "G");

  Set("sysinfo.d1", "Rack server");
  EXPECT_EQ(GetText(SystemGetDescription, 256, 2), "G");
  EXPECT_EQ(GetText(SystemGetDescription, 257), "Rack server");
  Set("sysinfo.d1.encoding", "1");
  EXPECT_EQ(GetText(SystemGetDescription, 257, 15), "G");
  Set("sysinfo.02", "host-a");
  EXPECT_EQ(GetText(SystemGetHostName, 257), "host-a");
  Set("sysinfo.02.encoding", "1");
  EXPECT_EQ(GetText(SystemGetHostName, 257, 15), "G");
  SysInfoRecord record = {};
  ASSERT_EQ(getSysInfo(&table_, &record), 0u);
  EXPECT_EQ(GetText(SystemGetResellerName, 65), record.resellerName);
  EXPECT_EQ(GetText(SystemGetResellerName, 64, 2), "G");
  EXPECT_EQ(GetText(SystemGetNumNics, 10, 1), "G");

  // Starts at 9 so that the 0 checked below must have been written by the call, even though it
  // fails with 2.
  uint16_t sensors = 9;
  EXPECT_EQ(SensorGetNumSensors(&sensors), 2u);
  EXPECT_EQ(sensors, 0u);
  SensorRecord sensor;
  memset(&sensor, 'r', sizeof record);
  EXPECT_EQ(SensorGetInfo(0, &sensor), 2u);
  EXPECT_EQ(sensor.name[0], 'r');
  EXPECT_EQ(SensorGetInfo(1, &sensor), 2u);
  EXPECT_EQ(sensor.name[0], 0);
}

// An entry is eight bytes: flags, port and six address bytes. Ports count from 0 while the names
// count from 1, and flag 0x10 marks the iSCSI address, so "10" "02" answers for iSCSI3 and leaves
// Eth3 without one.
TEST_F(SystemAccessors, MacAddressesTakeTheLastMatchOfPortAndKind) {
  //   flags port MAC
  Set("mac.table",
      "00" "00" "001a2b3c4d5e"
      "00" "01" "aabbccddeeff"
      "00" "01" "000000000000"
      "10" "02" "0a0b0c0d0e0f");
  EXPECT_EQ(GetText(SystemGetEth1Mac, 18), "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(GetText(SystemGetiSCSI1, 18), "N/A");
  EXPECT_EQ(GetText(SystemGetEth2Mac, 18), "N/A");  // listed again with zeros
  EXPECT_EQ(GetText(SystemGetiSCSI3, 18), "0A:0B:0C:0D:0E:0F");
  EXPECT_EQ(GetText(SystemGetEth3Mac, 18), "N/A");
  EXPECT_EQ(GetText(SystemGetEth1Mac, 17, 2), "G");
  Set("mac.table", "");
  EXPECT_EQ(GetText(SystemGetEth4Mac, 18), "N/A");
}

TEST_F(SystemAccessors, BmcAndWatchdogTexts) {
  struct IdCase {
    const char* deviceId;  // 15 bytes: id, revision, firmware 1 and 2, IPMI version, ...
    const char* ipmi;
    const char* firmware;
  };
  for (const IdCase& c : {IdCase{"20010100020000000000000000000000", "2.0", "01.0"},
                          {"20010210510000000000000000000000", "1.5", "02.10"},
                          {"20010000020000000000000000000000", "2.0", "0.0"}}) {
    // The literals have 32 digits; cutting them to 30 leaves the 15 bytes of the answer.
    Set("bmc.deviceid", std::string(c.deviceId).substr(0, 30));
    // The version byte holds the major number in its low half: 0x51 reads "1.5" and 0x02 reads
    // "2.0". In the firmware text a first byte of 01 keeps its leading zero, while 00 shrinks to a
    // single "0".
    EXPECT_EQ(GetText(BmcGetIpmiVersion, 4), c.ipmi);
    EXPECT_EQ(GetText(BmcGetFirmwareVersion, 6), c.firmware);
  }
  EXPECT_EQ(GetText(BmcGetIpmiVersion, 3, 2), "G");
  EXPECT_EQ(GetText(BmcGetFirmwareVersion, 4, 2), "G");
  Set("bmc.deviceid", "200102100200000000000000000000");
  EXPECT_EQ(GetText(BmcGetFirmwareVersion, 5, 2), "G");  // "02.10" does not fit the minimum
  Set("bmc.deviceid", "200101000200000000000000000000");
  EXPECT_EQ(GetText(BmcGetFirmwareVersion, 5), "01.0");
  EXPECT_EQ(GetText(BmcGetName, 31, 2), "G");
  EXPECT_EQ(GetText(BmcGetName, 32), "Baseboard Management Controller");
  EXPECT_EQ(GetText(BmcGetMaxActiveSessions, 2).empty(), false);

  EXPECT_EQ(BmcEnableLan("1"), 0u);
  EXPECT_EQ(GetText(BmcIsLanEnabled, 2), "1");
  EXPECT_EQ(BmcEnableLan("0"), 0u);
  EXPECT_EQ(GetText(BmcIsLanEnabled, 2), "0");
  EXPECT_EQ(BmcEnableLan("2"), 2u);

  //                 use actions pre flags initial present
  Set("watchdog", "04" "12" "00" "00" "dc05" "6400");
  EXPECT_EQ(GetText(WatchdogGetRecoveryAction, 65), "G");  // 0x12: not shown, not a failure
  // The counts are tenths of a second, low byte first: dc05 is 0x05DC = 1500, so 150 seconds, and
  // 6400 is 100, so 10. The second record shows that fractions are dropped: 15 gives 1 and 9 gives
  // 0.
  EXPECT_EQ(GetText(WatchdogGetInitialCountdown, 65), "150");
  EXPECT_EQ(GetText(WatchdogGetPresentCountdown, 65), "10");
  EXPECT_EQ(GetText(WatchdogGetInitialCountdown, 64, 2), "G");
  Set("watchdog", "04" "03" "00" "00" "0f00" "0900");
  EXPECT_EQ(GetText(WatchdogGetRecoveryAction, 65), "Power Cycle");
  EXPECT_EQ(GetText(WatchdogGetInitialCountdown, 65), "1");
  EXPECT_EQ(GetText(WatchdogGetPresentCountdown, 65), "0");
}

void SystemAccessors::RunBootCases(PropertySetter setter, const char* flags, std::span<const BootCase> cases) {
  for (const BootCase& c : cases) {
    SCOPED_TRACE(c.value);
    // The flags are put back for each case, because an accepted value rewrites them and the next
    // case would start from the result.
    Set("boot.flags", flags);
    const size_t before = BootWrites().size();
    EXPECT_EQ(setter(c.value), c.status);
    const auto all = BootWrites();
    // The ledger keeps the earlier cases' writes, so only those added after the count was taken
    // are compared.
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.writes);
  }
}

// The selector sits in bits 2 to 5 of byte 1: "pxe" is 1 and gives 04, "0x2" gives 08 and "15"
// gives 3c. The SD choice shares selector 15 and also turns the last byte from 03 into 1f. A text
// that is no known device is tried as a partition label, and that path sends the label before the
// flags.
TEST_F(SystemAccessors, BootDeviceWritesInTheirOrder) {
  const BootCase cases[] = {
      {"pxe", 0, {"p5 c104000203", "p3 08"}},  // byte 1 replaced, the others as read
      {"PXE", 0, {"p5 c104000203", "p3 08"}},
      {"No-Override", 0, {"p5 c100000203", "p3 00"}},
      {"16", 0, {"p5 c17c00021f", "p3 08"}},
      {"sd", 0, {"p5 c17c00021f", "p3 08"}},
      {"15", 0, {"p5 c13c000203", "p3 08"}},
      {"0x2", 0, {"p5 c108000203", "p3 08"}},
      {"32", 2, {}},
      {"96", 2, {}},
      {"17", 2, {}},
      {"LABEL77", 2, {}},
      {"abc", 0, {"sd abc", "p5 8044000203", "p3 08"}},
  };
  RunBootCases(ServerInfoSetBootDevice, "c144000203", cases);
  // An unusable card: 1, the boot flags untouched.
  Set("sd.card", "05000000000000000000");
  const size_t before = BootWrites().size();
  EXPECT_EQ(ServerInfoSetBootDevice("abc"), 1u);
  EXPECT_EQ(BootWrites().size(), before + 1);  // the partition request only
  EXPECT_EQ(ServerInfoSetBootDevice(nullptr), 2u);
}

TEST_F(SystemAccessors, BootDeviceReadsTheLabelOrTheFlags) {
  Set("sd.boot", "00" "000000000000");
  EXPECT_EQ(GetText(ServerInfoGetBootDevice, 12), "");  // card status 0, empty label
  Set("sd.boot", "00" "564d4449534b");
  EXPECT_EQ(GetText(ServerInfoGetBootDevice, 12), "VMDISK");
  // Twelve bytes are the minimum, room for "No-Override" and its terminator, though "VMDISK" would
  // fit in seven.
  EXPECT_EQ(GetText(ServerInfoGetBootDevice, 11, 2), "G");

  Set("sd.card", "05000000000000000000");  // a card error: the boot flags decide
  struct FlagCase {
    const char* flags;
    const char* text;
  };
  // 3c shifted right by two is 15, which means SD or floppy depending on the last byte: 0f gives
  // "SD" and 00 gives "FDD". Likewise 08 is 2, a hard disk, and 10 is 4, which has no name here.
  for (const FlagCase& c : {FlagCase{"803c00000f", "SD"}, {"803c000000", "FDD"}, {"8008000000", "HDD"},
                            {"8010000000", "UNKNOWN"}, {"8000000000", "No-Override"}}) {
    Set("boot.flags", c.flags);
    EXPECT_EQ(GetText(ServerInfoGetBootDevice, 12), c.text) << c.flags;
  }
  Faults("ipmi.chassis.getbootoptions 1 cc 0xC1\n");
  EXPECT_EQ(GetText(ServerInfoGetBootDevice, 12, 11), "G");
}

// Option 3 goes out before option 5, the reverse of setting a device. "1" makes the first flag
// byte 80 and "0" makes it c0, both keeping device 08; another text clears that byte. With no
// device selected, "0" sends 40, without the 0x80 bit.
TEST_F(SystemAccessors, BootOnceWritesTheClearingFirst) {
  const BootCase cases[] = {
      {"1", 0, {"p3 08", "p5 8008000000"}},
      {"0", 0, {"p3 08", "p5 c008000000"}},
      {"x", 0, {"p3 00", "p5 0008000000"}},
  };
  RunBootCases(ServerInfoSetBootOnce, "0008000000", cases);
  const BootCase noDevice[] = {{"0", 0, {"p3 00", "p5 4000000000"}}};
  RunBootCases(ServerInfoSetBootOnce, "0000000000", noDevice);

  Set("boot.flags", "8000000000");
  EXPECT_EQ(GetText(ServerInfoGetBootOnce, 2), "1");
  Set("boot.flags", "c000000000");
  // Bit 0x40 makes the choice lasting, so c0 reads as not once although 0x80 is set too.
  EXPECT_EQ(GetText(ServerInfoGetBootOnce, 2), "0");
  EXPECT_EQ(GetText(ServerInfoGetBootOnce, 1, 2), "G");
}

TEST(DevMap, NamesAndSelectors) {
  uint8_t selector = 99;
  EXPECT_EQ(DevNameToDevID("cd-dvd", &selector), 0u);
  EXPECT_EQ(selector, 5);
  EXPECT_EQ(DevNameToDevID("vcd-dvd", &selector), 0u);
  EXPECT_EQ(selector, 8);
  // The table does not know this name, so the "sd" accepted by ServerInfoSetBootDevice has to be
  // handled outside this lookup.
  EXPECT_EQ(DevNameToDevID("SD", &selector), 1u);
  char name[12];
  EXPECT_EQ(DevIDToDevName(11, name), 0u);
  EXPECT_STREQ(name, "MEMVOL");
  // A failed lookup still fills the name, so the buffer must have room for "UNKNOWN" in that case
  // as well.
  EXPECT_EQ(DevIDToDevName(31, name), 1u);
  EXPECT_STREQ(name, "UNKNOWN");
}

}  // namespace
