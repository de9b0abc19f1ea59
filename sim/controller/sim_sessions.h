// The controller's active sessions: the session list (extended-configuration block of token 0x17)
// and the session-close request (token 0x2E) that removes sessions from it by id, by user name or
// all (id 0xFFFF). A refused close is a scripted fault of "extcfg.set" (cc V: the refusal byte).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr uint8_t kSessionListToken = 0x17;
inline constexpr uint8_t kSessionCloseToken = 0x2E;

struct SimSession {
  uint16_t id = 0;
  uint8_t type = 0;          // 1 serial, 2 telnet, 3 SSH, 4 GUI, 5 QORCTL, ...
  uint32_t loginTime = 0;    // seconds since 1970
  std::string user;
  std::string address;       // empty: the IPv4 bytes below are shown
  uint8_t ipv4[4] = {0, 0, 0, 0};
  uint8_t media = 0;         // bit 0 virtual media, bit 1 virtual console
};

// Test side: the session list as the controller keeps it.
bool SetSessions(const State& state, const std::vector<SimSession>& sessions);
// The sessions left, in list order (empty when the block is absent).
std::vector<SimSession> ReadSessions(const State& state);
// Three sessions: 3 root over SSH from 192.168.0.10, 7 user55 at the web interface from
// 192.168.0.11, 12 root as QORCTL from fe80::1.
std::vector<SimSession> DefaultSessions();

// Controller side: applies a close request's record (u16 id, name length, name) to the list.
void CloseSessions(const State& state, const std::vector<uint8_t>& record);

}  // namespace qorsim
