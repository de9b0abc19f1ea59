/*
 * Keeps the controller's active sessions as packed bytes in one extended-configuration block and
 * converts them to and from structs. Writing joins the encoded entries into a single record;
 * reading walks them by their length bytes. A close request reads the list, drops the matching
 * sessions and writes the rest back, so the encoder and the reader must agree on every offset.
 */
#include "sim_sessions.h"

#include <algorithm>

#include "sim_extcfg.h"

namespace qorsim {
namespace {

// 1 + 4 + 4 + 1 + 2 + 2 = 14 bytes, the size of an entry whose name and address are both empty.
constexpr size_t kFixedBytes = 14;  // type, login time, IPv4, media, two lengths, id

std::string Encode(const SimSession& s) {
  std::string e;
  e += static_cast<char>(s.type);
  for (int shift = 0; shift < 32; shift += 8) e += static_cast<char>((s.loginTime >> shift) & 0xFF);
  for (uint8_t b : s.ipv4) e += static_cast<char>(b);
  e += static_cast<char>(s.media);
  // Each length is a single byte, so a name or address may have at most 255 bytes; beyond that the
  // reader would lose its place.
  e += static_cast<char>(s.user.size());
  e += s.user;
  e += static_cast<char>(s.address.size());
  e += s.address;
  e += static_cast<char>(s.id & 0xFF);
  e += static_cast<char>(s.id >> 8);
  return e;
}

}  // namespace

bool SetSessions(const State& state, const std::vector<SimSession>& sessions) {
  std::string record;
  for (const SimSession& s : sessions) record += Encode(s);
  return ExtCfgPutRecord(state, kSessionListToken, 0, record);
}

std::vector<SimSession> ReadSessions(const State& state) {
  std::vector<SimSession> sessions;
  std::string block;
  // The entries start after the block's first 5 bytes; a shorter block counts as no sessions.
  if (!ExtCfgGetBlock(state, kSessionListToken, 0, &block) || block.size() < 5) return sessions;
  const std::string data = block.substr(5);
  auto at = [&](size_t i) { return static_cast<uint8_t>(data[i]); };
  size_t pos = 0;
  while (pos + kFixedBytes <= data.size()) {
    SimSession s;
    s.type = at(pos);
    s.loginTime = at(pos + 1) | (at(pos + 2) << 8) | (at(pos + 3) << 16) | (static_cast<uint32_t>(at(pos + 4)) << 24);
    for (int i = 0; i < 4; ++i) s.ipv4[i] = at(pos + 5 + i);
    s.media = at(pos + 9);
    const size_t nameLength = at(pos + 10);
    // Leaves room for the fixed bytes too, so the address length behind the name can be read. A
    // cut-off entry ends the walk and the entries before it are kept.
    if (pos + kFixedBytes + nameLength > data.size()) break;
    s.user = data.substr(pos + 11, nameLength);
    const size_t addressLength = at(pos + 11 + nameLength);
    if (pos + kFixedBytes + nameLength + addressLength > data.size()) break;
    s.address = data.substr(pos + 12 + nameLength, addressLength);
    // For "root" without an address the id is at pos + 16 and the next entry at pos + 18.
    const size_t idAt = pos + 12 + nameLength + addressLength;
    s.id = static_cast<uint16_t>(at(idAt) | (at(idAt + 1) << 8));
    sessions.push_back(s);
    pos += kFixedBytes + nameLength + addressLength;
  }
  return sessions;
}

std::vector<SimSession> DefaultSessions() {
  SimSession ssh{3, 3, 1735689600u, "root", "", {192, 168, 0, 10}, 0};
  SimSession web{7, 4, 1735693200u, "user55", "", {192, 168, 0, 11}, 3};
  SimSession tool{12, 5, 1735696800u, "root", "fe80::1", {0, 0, 0, 0}, 0};
  return {ssh, web, tool};
}

void CloseSessions(const State& state, const std::vector<uint8_t>& record) {
  if (record.size() < 3) return;
  const uint16_t id = static_cast<uint16_t>(record[0] | (record[1] << 8));
  const size_t nameLength = record[2];
  // A name length larger than the bytes present is cut to what the record holds.
  const std::string user(record.begin() + 3, record.begin() + 3 + std::min(nameLength, record.size() - 3));
  std::vector<SimSession> kept;
  for (const SimSession& s : ReadSessions(state)) {
    // A name takes precedence and the id is then ignored: "root" on the default list closes 3 and
    // 12 and keeps 7.
    const bool closes = nameLength != 0 ? s.user == user : (id == 0xFFFF || s.id == id);
    if (!closes) kept.push_back(s);
  }
  SetSessions(state, kept);
}

}  // namespace qorsim
