/*
 * Serves IPMI configuration requests from hex text kept under string keys in the state store. A
 * table of areas drives the parameter calls: it gives the key prefix, the parameters that carry a
 * set selector and those with a second copy as readable text. A write goes to the hex entry first
 * and then to that copy; a read prefers the hex entry and converts the text only when there is
 * none. The parameter, access and key calls check the channel before they touch stored values, and
 * steps that belong together run under a StateLock with the unlocked setter.
 */
#include "sim_ipmicfg.h"

#include <cstdio>
#include <string>

#include "sim_command.h"
#include "sim_ledger.h"
#include "sim_sysinfo.h"

namespace qorsim {
namespace {

constexpr uint32_t kInvalidField = 0xCC;  // completion code: invalid data field in request

// How a mirrored parameter is written as a controller value.
enum class Form : uint8_t { Ipv4, Mac, AddressSource };

struct MirrorRow {
  uint8_t parameter;
  const char* key;
  Form form;
};

struct AreaRow {
  CfgArea area;
  const char* prefix;
  std::vector<uint8_t> setSelectorParameters;  // data byte 0 is the set selector
  std::vector<MirrorRow> mirrors;
};

// The LAN row must stay first, because AreaOf falls back to element 0 for an area it does not
// find.
const AreaRow kAreas[] = {
    {CfgArea::Lan,
     "lan",
     {18, 19, 25},
     {{3, "nic.ipv4.address", Form::Ipv4},
      {4, "nic.ipv4.dhcp", Form::AddressSource},
      {5, "nic.mac", Form::Mac},
      {6, "nic.ipv4.netmask", Form::Ipv4},
      {12, "nic.ipv4.gateway", Form::Ipv4}}},
    {CfgArea::Serial, "serial", {}, {}},
    {CfgArea::Sol, "sol", {}, {}},
};

const AreaRow& AreaOf(CfgArea area) {
  for (const AreaRow& row : kAreas) {
    if (row.area == area) return row;
  }
  return kAreas[0];
}

const MirrorRow* MirrorOf(const AreaRow& area, uint8_t parameter) {
  for (const MirrorRow& m : area.mirrors) {
    if (m.parameter == parameter) return &m;
  }
  return nullptr;
}

// Reverse of ToText. An IPv4 text that does not parse gives four zero bytes, such a MAC text gives
// no bytes. For the address source, "1" gives 2 and any other text, also an empty one, gives 1.
std::vector<uint8_t> FromText(Form form, const std::string& text) {
  unsigned b[6] = {};
  switch (form) {
    case Form::Ipv4:
      if (sscanf(text.c_str(), "%u.%u.%u.%u", &b[0], &b[1], &b[2], &b[3]) != 4) return {0, 0, 0, 0};
      return {static_cast<uint8_t>(b[0]), static_cast<uint8_t>(b[1]), static_cast<uint8_t>(b[2]),
              static_cast<uint8_t>(b[3])};
    case Form::Mac: {
      if (sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) return {};
      std::vector<uint8_t> mac;
      for (unsigned v : b) mac.push_back(static_cast<uint8_t>(v));
      return mac;
    }
    case Form::AddressSource: return {static_cast<uint8_t>(text == "1" ? 2 : 1)};
  }
  return {};
}

// The controller value of the data, or "" when it has no such form (then only the store keeps it).
std::string ToText(Form form, std::span<const uint8_t> d) {
  char text[32] = "";
  if (form == Form::Ipv4 && d.size() >= 4) snprintf(text, sizeof text, "%u.%u.%u.%u", d[0], d[1], d[2], d[3]);
  if (form == Form::Mac && d.size() >= 6) {
    snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", d[0], d[1], d[2], d[3], d[4], d[5]);
  }
  // Only the low four bits count: 0x02 becomes "1" and 0x01 becomes "0", while 0x03 leaves the
  // text empty, so CfgParamSet does not touch the controller value.
  if (form == Form::AddressSource && !d.empty() && (d[0] & 0x0F) >= 1 && (d[0] & 0x0F) <= 2) {
    return (d[0] & 0x0F) == 2 ? "1" : "0";
  }
  return text;
}

// LAN channel 1, parameter 3, set 0, block 0 gives "lan.1.3.0.0".
std::string ParamKey(const AreaRow& area, uint8_t channel, uint8_t parameter, uint8_t set, uint8_t block) {
  char key[64];
  snprintf(key, sizeof key, "%s.%u.%u.%u.%u", area.prefix, channel, parameter, set, block);
  return key;
}

bool ChannelExists(const State& state, uint8_t channel, const char* what) {
  std::vector<uint8_t> info;
  if (ChannelInfo(state, channel, &info)) return true;
  RecordViolation(state, std::string(what) + " on channel " + std::to_string(channel) + ", which does not exist");
  return false;
}

std::string AccessKey(uint8_t channel, bool volatileSetting) {
  return "chanaccess." + std::to_string(channel) + (volatileSetting ? ".v" : ".nv");
}

}  // namespace

uint32_t CfgParamGet(const State& state, CfgArea areaId, uint8_t channel, uint8_t parameter, uint8_t setSelector,
                     uint8_t blockSelector, uint8_t length, std::vector<uint8_t>* reply) {
  const AreaRow& area = AreaOf(areaId);
  if (!ChannelExists(state, channel, "configuration parameter read")) return kInvalidField;
  const std::string key = ParamKey(area, channel, parameter, setSelector, blockSelector);
  std::vector<uint8_t> data;
  const MirrorRow* mirror = MirrorOf(area, parameter);
  // The text copy has no selectors, so it can stand only for set 0, block 0. It is just a default:
  // stored data wins in the next step.
  if (mirror != nullptr && setSelector == 0 && blockSelector == 0) data = FromText(mirror->form, ControllerValue(state, mirror->key));
  data = HexValueOr(state, key, data);
  reply->assign(1, kParamRevision);
  reply->insert(reply->end(), data.begin(), data.end());
  reply->resize(length, 0);
  return 0;
}

uint32_t CfgParamSet(const State& state, CfgArea areaId, uint8_t channel, uint8_t parameter,
                     std::span<const uint8_t> data) {
  const AreaRow& area = AreaOf(areaId);
  if (!ChannelExists(state, channel, "configuration parameter write")) return kInvalidField;
  bool selected = false;
  for (uint8_t p : area.setSelectorParameters) selected = selected || p == parameter;
  if (selected && data.empty()) return kInvalidField;
  // The selector byte stays part of the stored data: parameter 18 with data 02 11 is stored as
  // both bytes under set 2, and a read of set 2 answers the revision, then 02 11. The check above
  // makes sure that data[0] exists.
  const uint8_t set = selected ? data[0] : 0;
  StateLock lock(state);
  // A failed write ends the call before the mirrored text is changed.
  if (!state.setValueUnlocked(kControllerFile, ParamKey(area, channel, parameter, set, 0), ToHex(data))) return kInvalidField;
  const MirrorRow* mirror = MirrorOf(area, parameter);
  const std::string text = mirror != nullptr ? ToText(mirror->form, data) : "";
  if (!text.empty()) state.setValueUnlocked(kControllerFile, mirror->key, text);
  return 0;
}

bool SetMirroredValue(const State& state, uint8_t channel, std::string_view key, std::string_view text) {
  for (const AreaRow& area : kAreas) {
    for (const MirrorRow& m : area.mirrors) {
      if (key != m.key) continue;
      // The parameter's stored data follows, so a read of it shows the value; the text stays as given.
      if (CfgParamSet(state, area.area, channel, m.parameter, FromText(m.form, std::string(text))) != 0) return false;
    }
  }
  // Written last so that it replaces the form CfgParamSet just wrote: a MAC given in capitals
  // stays in capitals, though ToText prints small letters. A key that no parameter mirrors comes
  // straight here, without a channel check.
  return state.setValue(kControllerFile, key, text);
}

uint32_t ChannelAccessGet(const State& state, uint8_t channel, uint8_t which, std::vector<uint8_t>* reply) {
  if (!ChannelExists(state, channel, "channel access read")) return kInvalidField;
  if (which != 0x40 && which != 0x80) {
    RecordViolation(state, "channel access read of setting " + std::to_string(which));
    return kInvalidField;
  }
  *reply = HexValueOr(state, AccessKey(channel, which == 0x80), {0x02, 0x04});
  reply->resize(2, 0);
  return 0;
}

uint32_t ChannelAccessSet(const State& state, uint8_t channel, uint8_t access, uint8_t privilege) {
  if (!ChannelExists(state, channel, "channel access write")) return kInvalidField;
  // Both bytes are checked before anything is written, so a rejected request changes neither pair.
  if ((access >> 6) == 3 || (privilege >> 6) == 3) {
    RecordViolation(state, "channel access write with reserved bits 7-6");
    return kInvalidField;
  }
  StateLock lock(state);
  // Each byte picks its setting on its own, so one call may change both pairs. Access 0x42 has
  // selector 1 and puts 0x02 in the non-volatile pair; privilege 0x84 has selector 2 and puts 0x04
  // in the volatile one. The other byte of each pair is read back and kept.
  for (bool isVolatile : {false, true}) {
    const uint8_t selector = isVolatile ? 2 : 1;
    if ((access >> 6) != selector && (privilege >> 6) != selector) continue;
    std::vector<uint8_t> pair = HexValueOr(state, AccessKey(channel, isVolatile), {0x02, 0x04});
    pair.resize(2, 0);
    if ((access >> 6) == selector) pair[0] = access & 0x3F;
    if ((privilege >> 6) == selector) pair[1] = privilege & 0x0F;
    state.setValueUnlocked(kControllerFile, AccessKey(channel, isVolatile), ToHex(pair));
  }
  return 0;
}

uint32_t ChannelSecurityKey(const State& state, uint8_t channel, uint8_t operation, uint8_t keyId,
                            std::span<const uint8_t> key, uint8_t length, std::vector<uint8_t>* reply) {
  if (!ChannelExists(state, channel, "security key request")) return kInvalidField;
  const std::string keyName = "chankey." + std::to_string(channel) + "." + std::to_string(keyId);
  // The length depends on the direction: 20 key bytes to store, but 21 to read, since the lock
  // byte comes in front. Other combinations, such as a read that brings key bytes, end as a
  // violation below.
  if (operation == 1 && length == 20 && key.size() == 20) {
    reply->clear();
    return state.setValue(kControllerFile, keyName, ToHex(key)) ? 0 : kInvalidField;
  }
  if (operation == 0 && length == 21 && key.empty()) {
    *reply = HexValueOr(state, keyName, std::vector<uint8_t>(20, 0));
    reply->resize(20, 0);
    reply->insert(reply->begin(), static_cast<uint8_t>(state.numberOr(kControllerFile, "chankey.lock", 2)));
    return 0;
  }
  RecordViolation(state, "security key request: operation " + std::to_string(operation) + " length " +
                             std::to_string(length));
  return kInvalidField;
}

}  // namespace qorsim
