// Settings the controller cannot keep as given are refused by config with nothing written, and
// getconfig still shows the value stored before: a path longer than its stored length, boot devices
// above the selector range, and an IPv6 trap destination that is no IPv6 address.
#include <string>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::Result;

class LostSettings : public Driver {
 protected:
  Result Config(const std::vector<std::string>& words) {
    std::vector<std::string> all = {"config"};
    all.insert(all.end(), words.begin(), words.end());
    return Legacy(all);
  }
  std::string Get(const std::vector<std::string>& words) {
    std::vector<std::string> all = {"getconfig"};
    all.insert(all.end(), words.begin(), words.end());
    return Legacy(all).out;
  }
};

constexpr char kSaved[] = "Object value modified successfully\n";

TEST_F(LostSettings, TftpPathLongerThanItsStoredLengthIsRefused) {
  const std::vector<std::string> path = {"-g", "cfgRemoteHosts", "-o", "cfgRhostsFwUpdatePath"};
  auto words = path;
  words.push_back(std::string(255, 'p'));
  EXPECT_EQ(Config(words).out, kSaved);
  EXPECT_EQ(Get(path), std::string(255, 'p') + "\n");

  words.back() = std::string(256, 'q');
  const Result r = Config(words);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Failed to set the object value.\n");
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(Get(path), std::string(255, 'p') + "\n") << "the stored path is kept";
}

TEST_F(LostSettings, BootDeviceNumbersAboveTheRangeAreRefused) {
  const std::vector<std::string> device = {"-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"};
  auto words = device;
  words.push_back("PXE");
  EXPECT_EQ(Config(words).out, kSaved);
  // 256 wrapped to 0 (clearing the override) and 272 to 16 (the SD card).
  for (const char* number : {"256", "272", "0x110", "4294967297"}) {
    words.back() = number;
    const Result r = Config(words);
    EXPECT_EQ(r.out, "") << number;
    EXPECT_EQ(r.err, "ERROR: Failed to set the object value.\n") << number;
    EXPECT_EQ(r.status, 1000u) << number;  // the boot device's own failure status
    EXPECT_EQ(Get(device), "PXE\n") << number;
  }
  words.back() = "16";
  EXPECT_EQ(Config(words).out, kSaved);
  EXPECT_EQ(Get(device), "SD\n");
}

TEST_F(LostSettings, Ipv6TrapDestinationMustBeAnIpv6Address) {
  const std::vector<std::string> dest = {"-g", "cfgIpmiPetIPv6", "-o", "cfgIpmiPetIPv6AlertDestIpAddr", "-i", "1"};
  auto words = dest;
  words.push_back("2001:db8::7");
  EXPECT_EQ(Config(words).out, kSaved);
  for (const char* text : {"zz", "host.example", "10.0.0.1", "fe80::1", "2001:db8::1::2"}) {
    words.back() = text;
    const Result r = Config(words);
    EXPECT_EQ(r.out, "") << text;
    EXPECT_NE(r.err, "") << text;
    EXPECT_NE(r.status, 0u) << text;
    EXPECT_EQ(Get(dest), "2001:db8::7\n") << text;
  }
}

}  // namespace
