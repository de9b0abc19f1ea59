// A controller as the legacy configuration commands meet it: every configuration group present (a
// real controller has them all; the bare store answers "absent" for a group never written), the NIC
// and DNS settings, valid serial parameters, every bounded setting inside its bounds, the command
// service's answers for the settings it alone keeps, 16 user
// slots with names, four e-mail and four trap destinations (the last trap unset at 0.0.0.0),
// extended IPv6 addresses (one set, one "::"), the controller's name and firmware version, the
// three active sessions of DefaultSessions() (sim_sessions.h), and no SD card.
#pragma once
#include <cstdint>
#include <string_view>

#include "sim_state.h"

namespace qorsim {

// The LAN channel: the one whose LAN and SOL parameters, access and users the older stack keeps.
inline constexpr uint8_t kLanChannel = 1;

// Writes the groups and values above; a group block already stored is kept, except the IPv6 group.
// The users are 1 "root" (enabled, controller privilege 0x1ff), 2 "user55", 3 unnamed, 4 to 16
// "user4" ... "user16" (all disabled, no privilege); the e-mail
// destinations alert1@example.com ... (only 1 enabled); traps 1-3 at 10.0.0.1-3, 4 at 0.0.0.0.
bool SeedLegacyController(const State& state);

// The controller's name (identity group) and firmware version (firmware group).
bool SetControllerIdentity(const State& state, std::string_view name, std::string_view firmwareVersion);

// An SD card of 16000 MB with 12000 MB free, or none (the seed's default).
bool SetSdCardPresent(const State& state, bool present);

// Extended IPv6 addresses 3 to 15 all read `text` (up to 255 characters).
bool SetIpv6ExtendedAddresses(const State& state, std::string_view text);

// The controller's last core dump; empty: none (the seed's default).
bool SetCoredump(const State& state, std::string_view text);

// Partition n (1 to 16) of the SD card: label (up to six characters), emulation (0 CD-DVD, 1 HDD,
// 2 floppy), read-write, attached, size in MB, format (0 RAW ... 4 FAT32).
struct SdPartition {
  std::string_view label;
  int emulation = 1;
  bool readWrite = true;
  bool attached = false;
  unsigned sizeMb = 0;
  int format = 3;
};
bool SetSdPartition(const State& state, int n, const SdPartition& partition);

// The record of the last operation on partition n (0: the card): the card's status code of it
// (0 done, 26 in progress, 99 unknown error, 8 none), percent done, command code (0x20 create ...).
bool SetSdOperation(const State& state, int n, int status, int percent, int command);

// One user's name (up to 16 characters; empty: the slot is unused), and its reading.
bool SetUserName(const State& state, int user, std::string_view name);
std::string UserName(const State& state, int user);

// One field of a configuration group block (by its mask bit, sim_extcfg_groups.h), as the older
// stack reads and writes it: a number's little-endian bytes or a text's characters.
bool SetField(const State& state, uint8_t token, uint8_t index, uint16_t maskBit, const std::string& bytes);
std::string GroupField(const State& state, uint8_t token, uint8_t index, uint16_t maskBit);

}  // namespace qorsim
