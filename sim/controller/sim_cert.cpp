/*
 * Builds, writes and reads back the stored settings for a certificate request and SSH keys. The
 * setters that change one field start from the stored group, or its zero data, so the neighbouring
 * fields survive, and then put the whole record back. The raw request text is written as it comes,
 * without that merge.
 */
#include "sim_cert.h"

#include <string>

#include "sim_extcfg.h"
#include "sim_extcfg_groups.h"

namespace qorsim {
namespace {

constexpr uint8_t kCsrToken = 0x09;
constexpr uint16_t kCommonNameBit = 0x2;
constexpr uint8_t kItemToken = 0x16;
constexpr uint8_t kRequestIndex = 3;
constexpr uint8_t kSshToken = 0x2B;

// The group's stored read-layout data, or its zero data.
std::string Stored(const State& state, uint8_t token, uint8_t index) {
  std::string block;
  // A block shorter than its 5-byte header counts as not stored.
  return ExtCfgGetBlock(state, token, index, &block) && block.size() >= 5 ? block.substr(5) : SimGroupZeroData(token);
}

}  // namespace

bool SetCsrCommonName(const State& state, std::string_view name) {
  const std::string data = SimGroupWithField(kCsrToken, Stored(state, kCsrToken, 0), kCommonNameBit, std::string(name));
  return ExtCfgPutRecord(state, kCsrToken, 0, data);
}

bool SetCsrRequest(const State& state, std::string_view request) {
  return ExtCfgPutRecord(state, kItemToken, kRequestIndex, request);
}

bool SetSshKey(const State& state, uint8_t user, uint8_t key, std::string_view text) {
  if (key < 1 || key > 4) return false;
  std::string data = Stored(state, kSshToken, user);
  data[0] = '\x01';  // the keys are ready
  // One bit selects one text: key 1 gives 0x2, key 4 gives 0x10, hence the range check before the
  // shift.
  data = SimGroupWithField(kSshToken, data, static_cast<uint16_t>(0x2u << (key - 1)), std::string(text));
  return ExtCfgPutRecord(state, kSshToken, user, data);
}

std::string SshKey(const State& state, uint8_t user, uint8_t key) {
  std::string block;
  if (key < 1 || key > 4 || !ExtCfgGetBlock(state, kSshToken, user, &block) || block.size() < 6) return "";
  size_t at = 6;  // after the header and the ready byte: four texts, each a u16 length and its bytes
  for (uint8_t slot = 1; slot <= 4 && at + 2 <= block.size(); ++slot) {
    const size_t length = static_cast<uint8_t>(block[at]) | (static_cast<size_t>(static_cast<uint8_t>(block[at + 1])) << 8);
    // substr clamps a stored length that runs past the block, so a cut block yields a shorter
    // text.
    if (slot == key) return block.substr(at + 2, length);
    at += 2 + length;
  }
  return "";
}

}  // namespace qorsim
