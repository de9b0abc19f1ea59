/*
 * Answers IPMI user, session and event filter (PEF) requests from entries in the controller's
 * state store, keyed by user, channel or table entry. Missing entries read as defaults, so reads
 * work before anything was written. Calls check their arguments first and return a completion
 * code; changes that read an entry, alter part of it and write it back hold a StateLock
 * throughout. The user access reply combines entries written by different calls: the enable state
 * comes from the password call, the limits from the access call.
 */
#include "sim_ipmiusers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sim_ledger.h"
#include "sim_sysinfo.h"

namespace qorsim {
namespace {

constexpr uint32_t kInvalidField = 0xCC;
// Codes from 0x80 are specific to a command, so the same value can mean a failed password test
// here and an unsupported parameter in the PEF calls.
constexpr uint32_t kPasswordMismatch = 0x80;
constexpr uint32_t kNotSupported = 0x80;
constexpr uint32_t kOutOfRange = 0xC9;
constexpr uint32_t kBadLength = 0xC7;
constexpr int kUsers = 16;

std::string UserKey(uint8_t id, const std::string& what) { return "user." + std::to_string(id) + "." + what; }
std::string ChannelKey(uint8_t id, const std::string& what, uint8_t channel) {
  return UserKey(id, what) + "." + std::to_string(channel);
}

bool UserValid(uint8_t id) { return id >= 1 && id <= kUsers; }

bool ChannelKnown(const State& state, uint8_t channel, const char* what) {
  std::vector<uint8_t> info;
  if (ChannelInfo(state, channel, &info)) return true;
  RecordViolation(state, std::string(what) + " on channel " + std::to_string(channel) + ", which does not exist");
  return false;
}

std::vector<uint8_t> Padded(std::span<const uint8_t> bytes, size_t size) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  out.resize(size, 0);
  return out;
}

uint8_t StoredByte(const State& state, const std::string& key, uint8_t fallback) {
  std::vector<uint8_t> b = HexValueOr(state, key, {fallback});
  return b.empty() ? fallback : b[0];
}

// A PEF entry's store and the range of its set selector.
struct PefRow {
  uint8_t parameter;
  const char* prefix;  // the store: "pef.6", "pef.9"
  uint8_t length;      // data bytes after the set selector
  uint8_t stored;      // bytes of the stored entry
  uint8_t lastEntry;
};
// Parameters 6 and 7 share one store, so writing parameter 7 for entry 5 changes byte 0 of
// "pef.6.5", and a read of parameter 6 shows it. length must not exceed stored, as PefGet and
// PefSet copy length bytes from or into an entry of the stored size.
const PefRow kPefRows[] = {
    {6, "pef.6", 20, 20, 39},
    {7, "pef.6", 1, 20, 39},  // byte 0 of the filter entry
    {9, "pef.9", 3, 3, 127},
};

const PefRow* PefRowOf(uint8_t parameter) {
  for (const PefRow& r : kPefRows) {
    if (r.parameter == parameter) return &r;
  }
  return nullptr;
}

std::string PefKey(const PefRow& r, uint8_t entry) { return std::string(r.prefix) + "." + std::to_string(entry); }

// The last entry the controller has: "pef.filters" bounds the filter table (default all 39).
uint8_t PefLastEntry(const State& state, const PefRow& r) {
  if (std::string(r.prefix) != "pef.6") return r.lastEntry;
  const std::string text = state.valueOr(kControllerFile, "pef.filters", "");
  if (text.empty()) return r.lastEntry;
  // The limit is applied before the cast, so 300 becomes 39 instead of wrapping to 44. Base 0 also
  // accepts hex such as 0x10. Text without a number gives 0, and then every entry is out of range.
  return static_cast<uint8_t>(std::min<unsigned long>(strtoul(text.c_str(), nullptr, 0), r.lastEntry));
}

}  // namespace

uint32_t UserNameGet(const State& state, uint8_t userId, std::vector<uint8_t>* reply) {
  if (!UserValid(userId)) return kInvalidField;
  *reply = Padded(HexValueOr(state, UserKey(userId, "name"), {}), 16);
  return 0;
}

uint32_t UserNameSet(const State& state, uint8_t userId, std::span<const uint8_t> name) {
  if (!UserValid(userId)) return kInvalidField;
  return state.setValue(kControllerFile, UserKey(userId, "name"), ToHex(Padded(name, 16))) ? 0 : kInvalidField;
}

// Operation 0 disables and 1 enables the user, 2 stores a password and 3 tests one. Bits 0-5 of
// userByte are the user id; bit 7 selects the 20-byte form, otherwise the 16-byte form applies.
uint32_t UserPassword(const State& state, uint8_t userByte, uint8_t operation, uint8_t length,
                      std::span<const uint8_t> data) {
  const uint8_t id = userByte & 0x3F;
  const bool longForm = (userByte & 0x80) != 0;
  if (!UserValid(id)) return kInvalidField;
  if (operation <= 1) {
    if (length != 0 || !data.empty()) {
      RecordViolation(state, "user enable or disable with " + std::to_string(length) + " password bytes");
      return kBadLength;
    }
    // "1" and "2" differ in bit 0, which UserAccessGet uses to count the enabled users; a user
    // without this entry reads as 0.
    return state.setValue(kControllerFile, UserKey(id, "enable"), operation == 1 ? "1" : "2") ? 0 : kInvalidField;
  }
  const uint8_t formLength = longForm ? 20 : 16;
  if (operation > 3 || length != formLength || data.size() != formLength) {
    RecordViolation(state, "password operation " + std::to_string(operation) + " with length " +
                               std::to_string(length) + " in the " + std::to_string(formLength) + "-byte form");
    return kBadLength;
  }
  // Both forms are padded to 20 bytes, which hides the one that was used; that is why the form is
  // stored beside the password.
  const std::string field = ToHex(Padded(data, 20));
  if (operation == 2) {
    StateLock lock(state);
    state.setValueUnlocked(kControllerFile, UserKey(id, "password"), field);
    state.setValueUnlocked(kControllerFile, UserKey(id, "form"), std::to_string(formLength));
    return 0;
  }
  // A user whose password was never set has the empty password, in either form.
  const std::string stored = state.valueOr(kControllerFile, UserKey(id, "password"), "");
  if (stored.empty()) return field == ToHex(Padded({}, 20)) ? 0 : kPasswordMismatch;
  // The form must match too: a password set in the 16-byte form fails a test in the 20-byte form
  // even when the padded bytes are equal.
  const bool same = stored == field && state.numberOr(kControllerFile, UserKey(id, "form"), 0) == formLength;
  return same ? 0 : kPasswordMismatch;
}

uint32_t UserAccessGet(const State& state, uint8_t channel, uint8_t userId, std::vector<uint8_t>* reply) {
  if (!ChannelKnown(state, channel, "user access read") || !UserValid(userId)) return kInvalidField;
  uint8_t enabledUsers = 0;
  for (uint8_t id = 1; id <= kUsers; ++id) enabledUsers += (state.numberOr(kControllerFile, UserKey(id, "enable"), 0) & 1);
  // An enable entry for this channel wins over the user's general one. For an enabled user, with
  // three users enabled in all, the second reply byte is (1 << 6) | 3 = 0x43; a count of up to 16
  // fits in its lower six bits.
  const long status = state.numberOr(kControllerFile, ChannelKey(userId, "enable", channel),
                                     state.numberOr(kControllerFile, UserKey(userId, "enable"), 0)) & 3;
  *reply = {kUsers, static_cast<uint8_t>((status << 6) | enabledUsers), 0x01,
            StoredByte(state, ChannelKey(userId, "access", channel), 0x0F)};
  return 0;
}

uint32_t UserAccessSet(const State& state, uint8_t firstByte, uint8_t userId, uint8_t limit) {
  const uint8_t channel = firstByte & 0x0F;
  if (!ChannelKnown(state, channel, "user access write") || !UserValid(userId)) return kInvalidField;
  const std::string key = ChannelKey(userId, "access", channel);
  StateLock lock(state);
  uint8_t access = StoredByte(state, key, 0x0F);
  // Bits 4-6 change only if bit 7 of firstByte is set; the limit in bits 0-3 is replaced each
  // time. From stored 0x0F, firstByte 0x91 and limit 4 give 0x1F, then 0x14; with firstByte 0x01
  // the result is 0x04.
  if (firstByte & 0x80) access = static_cast<uint8_t>((access & ~0x70) | (firstByte & 0x70));
  access = static_cast<uint8_t>((access & 0xF0) | (limit & 0x0F));
  const uint8_t byte[] = {access};
  state.setValueUnlocked(kControllerFile, key, ToHex(byte));
  return 0;
}

uint32_t UserPayloadGet(const State& state, uint8_t channel, uint8_t userId, std::vector<uint8_t>* reply) {
  if (!ChannelKnown(state, channel, "payload access read") || !UserValid(userId)) return kInvalidField;
  *reply = {StoredByte(state, ChannelKey(userId, "payload", channel), 0), 0, 0, 0};
  return 0;
}

uint32_t UserPayloadSet(const State& state, uint8_t channel, uint8_t userByte, std::span<const uint8_t> payload) {
  const uint8_t id = userByte & 0x3F;
  if (!ChannelKnown(state, channel, "payload access write") || !UserValid(id)) return kInvalidField;
  if (payload.size() != 4) {
    RecordViolation(state, "payload access write without its 4 payload bytes");
    return kBadLength;
  }
  const std::string key = ChannelKey(id, "payload", channel);
  StateLock lock(state);
  uint8_t bits = StoredByte(state, key, 0);
  // With bit 6 of userByte set the given bits are cleared, otherwise they are added. With 0x03
  // stored and payload[0] 0x02, clearing leaves 0x01. The other three payload bytes are required
  // but not stored.
  bits = (userByte & 0x40) ? static_cast<uint8_t>(bits & ~payload[0]) : static_cast<uint8_t>(bits | payload[0]);
  const uint8_t byte[] = {bits};
  state.setValueUnlocked(kControllerFile, key, ToHex(byte));
  return 0;
}

uint32_t SessionInfoGet(const State& state, uint8_t index, uint8_t length, std::vector<uint8_t>* reply) {
  if (index != 0) return kInvalidField;
  *reply = Padded(HexValueOr(state, "sessioninfo", {0x00, 0x08, 0x01}), length);
  return 0;
}

uint32_t PefGet(const State& state, uint8_t parameter, uint8_t setSelector, uint8_t length,
                std::vector<uint8_t>* reply) {
  const PefRow* row = PefRowOf(parameter);
  if (row == nullptr) return kNotSupported;
  if (setSelector < 1 || setSelector > PefLastEntry(state, *row)) return kOutOfRange;
  const std::vector<uint8_t> stored = Padded(HexValueOr(state, PefKey(*row, setSelector), {}), row->stored);
  *reply = {kParamRevision, setSelector};
  // For parameter 7 this takes only byte 0 of the 20-byte entry.
  reply->insert(reply->end(), stored.begin(), stored.begin() + row->length);
  reply->resize(length, 0);
  return 0;
}

uint32_t PefSet(const State& state, uint8_t parameter, std::span<const uint8_t> data) {
  const PefRow* row = PefRowOf(parameter);
  if (row == nullptr) return kNotSupported;
  // The set selector plus the data: 21 bytes for parameter 6, 2 for 7 and 4 for 9.
  if (data.size() != 1u + row->length) {
    RecordViolation(state, "PEF parameter " + std::to_string(parameter) + " write of " + std::to_string(data.size()) +
                               " bytes");
    return kBadLength;
  }
  const uint8_t entry = data[0];
  if (entry < 1 || entry > PefLastEntry(state, *row)) return kOutOfRange;
  const std::string key = PefKey(*row, entry);
  StateLock lock(state);
  // The old entry is read under the lock and then overlaid from its start, so a write of parameter
  // 7 keeps the other 19 bytes of the filter.
  std::vector<uint8_t> stored = Padded(HexValueOr(state, key, {}), row->stored);
  std::copy(data.begin() + 1, data.end(), stored.begin());
  state.setValueUnlocked(kControllerFile, key, ToHex(stored));
  return 0;
}

// Checks the channel and nothing more; no alert is sent or stored.
uint32_t AlertImmediate(const State& state, uint8_t channel) {
  return ChannelKnown(state, channel, "alert immediate") ? 0 : kInvalidField;
}

}  // namespace qorsim
