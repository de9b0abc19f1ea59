// Settings the controller cannot keep as given are refused by config with nothing written, and
// getconfig still shows the value stored before: a path longer than its stored length, boot devices
// above the selector range, numbers above their range, and an IPv6 trap destination that is no IPv6
// address.
#include <string>
#include <vector>

#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using legacytest::Result;

using Words = std::vector<std::string>;

constexpr char kSaved[] = "Object value modified successfully\n";
constexpr char kFailed[] = "ERROR: Failed to set the object value.\n";
constexpr char kNotValid[] = "ERROR: The specified object value is not valid.\n";

// One config run of an object with one value: what it prints and returns, and what getconfig
// shows of the object afterwards.
struct Case {
  Words object;
  std::string value;
  std::string out, err;
  unsigned status;
  std::string shown;
};

class LostSettings : public Driver {
 protected:
  void Expect(const Case& c) {
    SCOPED_TRACE(c.object[3] + " " + c.value.substr(0, 40));
    Words config = {"config"};
    config.insert(config.end(), c.object.begin(), c.object.end());
    config.push_back(c.value);
    const Result r = Legacy(config);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    Words getconfig = {"getconfig"};
    getconfig.insert(getconfig.end(), c.object.begin(), c.object.end());
    EXPECT_EQ(Legacy(getconfig).out, c.shown + "\n");
  }
};

TEST_F(LostSettings, RefusedValuesLeaveTheStoredOne) {
  const Words path = {"-g", "cfgRemoteHosts", "-o", "cfgRhostsFwUpdatePath"};
  const Words device = {"-g", "cfgServerInfo", "-o", "cfgServerFirstBootDevice"};
  const Words offset = {"-g", "cfgQorTuning", "-o", "cfgQorTuneDaylightOffset"};
  const Words dest = {"-g", "cfgIpmiPetIPv6", "-o", "cfgIpmiPetIPv6AlertDestIpAddr", "-i", "1"};
  const std::string kept(255, 'p');
  const Case cases[] = {
      // A path longer than its stored length.
      {path, kept, kSaved, "", 0, kept},
      {path, std::string(256, 'q'), "", kFailed, 1, kept},
      // Boot devices: 256 would wrap to 0 (clearing the override) and 272 to 16 (the SD card); the
      // failure status is the boot device's own. 16 itself selects the SD card.
      {device, "PXE", kSaved, "", 0, "PXE"},
      {device, "256", "", kFailed, 1000, "PXE"},
      {device, "272", "", kFailed, 1000, "PXE"},
      {device, "0x110", "", kFailed, 1000, "PXE"},
      {device, "4294967297", "", kFailed, 1000, "PXE"},
      {device, "16", kSaved, "", 0, "SD"},
      // A daylight offset above 60 is refused, also where its low eight bits lie in the range
      // (316 keeps 60, 300 keeps 44).
      {offset, "30", kSaved, "", 0, "30"},
      {offset, "61", "", kNotValid, 2, "30"},
      {offset, "316", "", kNotValid, 2, "30"},
      {offset, "300", "", kNotValid, 2, "30"},
      {offset, "60", kSaved, "", 0, "60"},
      // An IPv6 trap destination must be an IPv6 address; "::" leaves the destination unset.
      {dest, "2001:db8::7", kSaved, "", 0, "2001:db8::7"},
      {dest, "zz", "", kNotValid, 2, "2001:db8::7"},
      {dest, "host.example", "", kNotValid, 2, "2001:db8::7"},
      {dest, "10.0.0.1", "", kNotValid, 2, "2001:db8::7"},
      {dest, "fe80::1", "", kNotValid, 2, "2001:db8::7"},
      {dest, "2001:db8::1::2", "", kNotValid, 2, "2001:db8::7"},
      {dest, "::", kSaved, "", 0, "::"},
  };
  for (const Case& c : cases) Expect(c);
}

}  // namespace
