/*
 * Answers IPMI-style queries from the pairs of the controller file, with built-in defaults for
 * keys that are missing. System information replies are cut or zero padded to the length asked
 * for, and the string parameters are served in blocks from one flat buffer. ChassisControl changes
 * the power bit at once or stores a pending list, which ChassisStatusReading counts down by one
 * step a call; ChassisStatus only looks at the stored bytes. The chassis updates hold a StateLock
 * over read and write, so below it they must use setValueUnlocked.
 */
#include "sim_sysinfo.h"

#include <cstdio>
#include <sstream>

namespace qorsim {
namespace {

// The digits are lower case, and keys are compared exactly: 0xD1 is found only as "sysinfo.d1".
std::string ParamKey(uint8_t parameter) {
  char key[16];
  snprintf(key, sizeof key, "sysinfo.%02x", parameter);
  return key;
}

// Decides which parameters SysInfoGet serves from the flat buffer. One added here starts as empty
// text unless DefaultText gets a case too.
bool IsStringParameter(uint8_t parameter) {
  switch (parameter) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0xD1: case 0xDD: return true;
    default: return false;
  }
}

std::string DefaultText(uint8_t parameter) {
  switch (parameter) {
    case 0x01: return "2.19.1";
    case 0x02: return "host-under-test";
    case 0x03: return "";
    case 0x04: return "VMkernel 8.0.2";
    case 0xD1: return "Corvane Rack Server 2U";
    case 0xDD: return std::string(48, '0');  // the generation byte is put at buffer byte 40
    default: return "";
  }
}

std::string F0Key(uint8_t destination, uint8_t set) {
  char key[32];
  snprintf(key, sizeof key, "sysinfo.f0.%u.%u", destination, set);
  return key;
}

}  // namespace

// A key that is present with an empty value decodes to zero bytes, and these are returned, not the
// fallback. Callers must not count on a fixed length.
std::vector<uint8_t> HexValueOr(const State& state, const std::string& key, std::vector<uint8_t> fallback) {
  std::string text;
  std::vector<uint8_t> bytes;
  if (state.value(kControllerFile, key, &text) && FromHex(Trim(text), &bytes)) return bytes;
  return fallback;
}

std::vector<uint8_t> SysInfoStringBuffer(const State& state, uint8_t parameter) {
  const std::string key = ParamKey(parameter);
  std::string text = state.valueOr(kControllerFile, key, DefaultText(parameter));
  std::vector<uint8_t> buffer(256, 0);
  buffer[0] = static_cast<uint8_t>(state.numberOr(kControllerFile, key + ".encoding", 0));
  // The length byte can be set apart from the text, so the two may differ. By default "2.19.1"
  // gives 6.
  buffer[1] = static_cast<uint8_t>(state.numberOr(kControllerFile, key + ".length", static_cast<long>(text.size())));
  // Two bytes are taken by the header, so text past 254 characters is dropped.
  for (size_t i = 0; i < text.size() && i + 2 < buffer.size(); ++i) buffer[i + 2] = static_cast<uint8_t>(text[i]);
  // Overwrites one character of the text, the one at text index 38. A reader meets it in set 2, as
  // 16 x 2 + 8 = 40, at reply byte 10.
  if (parameter == 0xDD) buffer[40] = static_cast<uint8_t>(state.numberOr(kControllerFile, "generation", 14));
  return buffer;
}

bool SysInfoGet(const State& state, uint8_t parameter, uint8_t setSelector, uint8_t blockSelector, uint8_t length,
                std::vector<uint8_t>* reply) {
  // Sizing the reply first fixes its length whatever the parameter holds. A length of 0 succeeds
  // even for an unknown parameter, and a false return still leaves the revision byte and zeros in
  // *reply.
  reply->assign(length, 0);
  if (length == 0) return true;
  (*reply)[0] = kParamRevision;
  if (IsStringParameter(parameter)) {
    // Revision, set selector, then 16 bytes of the buffer from 16 x set.
    const std::vector<uint8_t> buffer = SysInfoStringBuffer(state, parameter);
    if (length > 1) (*reply)[1] = setSelector;
    for (size_t i = 2; i < length; ++i) {
      // Set 1 starts at buffer byte 16, which lands in reply byte 2. The buffer ends with set 15;
      // higher sets and reply bytes from 18 on stay zero.
      size_t at = 16u * setSelector + (i - 2);
      if (i - 2 < 16 && at < buffer.size()) (*reply)[i] = buffer[at];
    }
    return true;
  }
  std::vector<uint8_t> data;
  if (parameter == 0xC5) {
    std::string tag = state.valueOr(kControllerFile, "sysinfo.c5", "SVC1234");
    // The text follows its own length: "SVC1234" gives 7 and then seven characters, 9 reply bytes
    // with the revision.
    data.push_back(static_cast<uint8_t>(tag.size()));
    data.insert(data.end(), tag.begin(), tag.end());
  } else if (parameter == 0xF4) {
    data.push_back(static_cast<uint8_t>(state.numberOr(kControllerFile, "sysinfo.f4", 2)));
  } else if (parameter == 0xF0) {
    // The fallback has the same first two bytes as a written block, set selector and destination,
    // so an entry never written still names itself.
    data = HexValueOr(state, F0Key(blockSelector, setSelector), {setSelector, blockSelector});
  } else {
    return false;
  }
  for (size_t i = 1; i < length && i - 1 < data.size(); ++i) (*reply)[i] = data[i - 1];
  return true;
}

bool SysInfoSet(const State& state, uint8_t parameter, std::span<const uint8_t> data) {
  // The size test must come before data[0] and data[1] are used for the key.
  if (parameter != 0xF0 || data.size() < 2) return false;
  // The block is stored whole, selectors included, so SysInfoGet can return it as it came.
  // setValue takes the lock itself, so the caller must not hold one.
  return state.setValue(kControllerFile, F0Key(data[1], data[0]), ToHex(data));
}

std::vector<uint8_t> FruArea(const State& state) {
  // Version 1, area length in 8-byte units, language 0, one 8-bit ASCII field, the end-of-fields
  // marker 0xC1, zero padding and the checksum that makes the area sum to zero.
  static const char kName[] = "Reseller Name";
  // sizeof counts the terminating NUL, hence the - 1: 13 characters give the type and length byte
  // 0xC0 | 13 = 0xCD. The area length stays 0 until the size is known.
  std::vector<uint8_t> area = {0x01, 0x00, 0x00, static_cast<uint8_t>(0xC0 | (sizeof kName - 1))};
  area.insert(area.end(), kName, kName + sizeof kName - 1);
  area.push_back(0xC1);
  // 4 header bytes, 13 characters and the marker make 18; one more for the checksum, rounded up,
  // gives 24, so the length byte becomes 3.
  area.resize((area.size() + 1 + 7) / 8 * 8, 0);  // room for the checksum, whole 8-byte units
  area[1] = static_cast<uint8_t>(area.size() / 8);
  uint8_t sum = 0;
  for (uint8_t b : area) sum = static_cast<uint8_t>(sum + b);
  // The last byte was still zero while summing, and the length was already in place; changing any
  // byte after this would spoil the sum.
  area.back() = static_cast<uint8_t>(0x100 - sum);
  return HexValueOr(state, "fru.area4", area);
}

uint8_t BmcSlaveAddress(const State& state) {
  return static_cast<uint8_t>(state.numberOr(kControllerFile, "bmc.slave", 0x20));
}

std::vector<uint8_t> BmcDeviceId(const State& state) {
  return HexValueOr(state, "bmc.deviceid",
                    {0x20, 0x81, 0x07, 0x10, 0x02, 0xBF, 0xE7, 0xBD, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
}

std::vector<uint8_t> ChassisStatus(const State& state) {
  return HexValueOr(state, "chassis.status", {0x01, 0x00, 0x40, 0x00});
}

namespace {

// The caller must hold the StateLock. Only bit 0 of the first byte changes: 0x41 with on = 0
// becomes 0x40.
bool SetPowerBit(const State& state, unsigned on) {
  std::vector<uint8_t> status = ChassisStatus(state);
  // An empty stored value decodes to no bytes, and the next line needs at least one.
  if (status.empty()) status.resize(4, 0);
  status[0] = static_cast<uint8_t>((status[0] & ~1u) | (on & 1u));
  return state.setValueUnlocked(kControllerFile, "chassis.status", ToHex(status));
}

}  // namespace

bool ChassisControl(const State& state, uint8_t control) {
  if (control > 5) return false;
  // These cases write nothing and need no lock: 3 to 5 keep the power state, and a cycle without
  // lag ends where it began.
  if (control > 2 || (control == 2 && state.valueOr(kControllerFile, "chassis.lag", "0") == "0")) return true;
  StateLock lock(state);
  // Read again because the value may have changed before the lock was held.
  const std::string lag = state.valueOr(kControllerFile, "chassis.lag", "0");
  if (lag == "0") return SetPowerBit(state, control);
  // The new state shows on the lag-th status reading; a power cycle goes off, then on again.
  const std::string pending = control == 2 ? "0:" + lag + " 1:" + lag : std::to_string(control) + ":" + lag;
  // Replaces a change that is still pending. With a lag of 3, power up stores "1:3" and a cycle
  // "0:3 1:3".
  return state.setValueUnlocked(kControllerFile, "chassis.pending", pending);
}

std::vector<uint8_t> ChassisStatusReading(const State& state) {
  // Covers the read of the count and its write back; otherwise two processes could count down from
  // the same number.
  StateLock lock(state);
  std::istringstream steps(state.valueOr(kControllerFile, "chassis.pending", ""));
  unsigned bit = 0, left = 0;
  char colon = 0;
  // An empty or malformed list fails here, and the stored status is returned unchanged.
  if (steps >> bit >> colon >> left && colon == ':') {
    std::string rest;
    std::getline(steps, rest);
    // Trace of "0:2 1:2": the first reading stores "0:1 1:2", the second switches off and leaves
    // "1:2", the third stores "1:1", the fourth switches on and leaves an empty list.
    if (left <= 1) {
      SetPowerBit(state, bit);
      rest.erase(0, rest.find_first_not_of(' '));
      state.setValueUnlocked(kControllerFile, "chassis.pending", rest);
    } else {
      state.setValueUnlocked(kControllerFile, "chassis.pending",
                             std::to_string(bit) + ":" + std::to_string(left - 1) + rest);
    }
  }
  // Read after the update, so the reading that uses up the count already shows the new power bit.
  return ChassisStatus(state);
}

std::vector<uint8_t> WatchdogTimer(const State& state) {
  return HexValueOr(state, "watchdog", {0x04, 0x01, 0x00, 0x00, 0x58, 0x02, 0x58, 0x02});
}

// With the default list, channel 2 answers with medium 5, while channel 3 returns false and leaves
// *reply untouched.
bool ChannelInfo(const State& state, uint8_t channel, std::vector<uint8_t>* reply) {
  std::istringstream list(state.valueOr(kControllerFile, "channels", "1:4 2:5"));
  std::string item;
  while (list >> item) {
    unsigned number = 0, medium = 0;
    // Items not of the form number:number are passed over, and the first match wins.
    if (sscanf(item.c_str(), "%u:%u", &number, &medium) == 2 && number == channel) {
      // Channel, medium, protocol (1 IPMB / 4 KCS-like default), session support, vendor id, aux.
      *reply = {channel, static_cast<uint8_t>(medium), 0x01, 0x80, 0xF2, 0x1B, 0x00, 0x00, 0x00};
      return true;
    }
  }
  return false;
}

}  // namespace qorsim
