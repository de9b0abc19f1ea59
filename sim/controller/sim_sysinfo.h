// The stand-in controller's standard IPMI state behind the typed library calls: system information
// parameters (with the generation byte), FRU area, device ID, chassis, watchdog and channels.
//
// Values come from the "controller" file (key = value), with plausible defaults:
//   sysinfo.<pp>           text of string parameter 0x<pp> (01, 02, 03, 04, d1, dd); default per parameter
//   sysinfo.<pp>.encoding  encoding byte (default 0)
//   sysinfo.<pp>.length    stored length byte (default: the text length)
//   generation             byte 40 of the buffer of parameter 0xdd (default 14)
//   sysinfo.c5             unit tag text (default "SVC1234")
//   sysinfo.f4             system revision number (default 2)
//   fru.area4              hex bytes of FRU area 4 (default: one ASCII field "Reseller Name", 24 bytes)
//   bmc.slave              slave address (default 0x20)
//   bmc.deviceid           hex of the 15 Get Device ID bytes
//   chassis.status         hex of the 4 Get Chassis Status bytes (byte 0 bit 0 follows Chassis Control)
//   chassis.lag            status readings before a power control shows (below)
//   watchdog               hex of the 8 Get Watchdog Timer bytes
//   channels               "<channel>:<medium> ..." (default "1:4 2:5"); other channels do not exist
// Parameter 0xf0 (IPv6 alert destinations) keeps what Set wrote, per destination and set:
//   sysinfo.f0.<dest>.<set>  hex of the block as written (set selector first)
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr uint8_t kParamRevision = 0x11;

// The bytes of a hex controller value, or the fallback when it is missing or not hex.
std::vector<uint8_t> HexValueOr(const State& state, const std::string& key, std::vector<uint8_t> fallback);  // parameter revision byte in front of every answer

// Answer of Get System Info Parameters (revision byte first, `length` bytes in all); false for a
// parameter this controller does not know.
bool SysInfoGet(const State& state, uint8_t parameter, uint8_t setSelector, uint8_t blockSelector, uint8_t length,
                std::vector<uint8_t>* reply);
// Set System Info Parameters; false for a parameter that cannot be written.
bool SysInfoSet(const State& state, uint8_t parameter, std::span<const uint8_t> data);
// The flat buffer of a string parameter: encoding, length, text (zero padded to 256 bytes).
std::vector<uint8_t> SysInfoStringBuffer(const State& state, uint8_t parameter);

std::vector<uint8_t> FruArea(const State& state);
uint8_t BmcSlaveAddress(const State& state);
std::vector<uint8_t> BmcDeviceId(const State& state);
std::vector<uint8_t> ChassisStatus(const State& state);
// Chassis Control: 0 power down, 1 power up, 2 power cycle, 3-5 keep the power state; false for
// another value. With chassis.lag = N (default 0: at once) the new state shows on the N-th status
// reading after the control (a cycle: off on the N-th, on again N readings later), kept meanwhile
// in chassis.pending ("bit:readings-left ...").
bool ChassisControl(const State& state, uint8_t control);
// Get Chassis Status as the library's typed call reads it: one reading of the pending change.
std::vector<uint8_t> ChassisStatusReading(const State& state);
std::vector<uint8_t> WatchdogTimer(const State& state);
// Get Channel Info answer (9 bytes); false when the channel does not exist.
bool ChannelInfo(const State& state, uint8_t channel, std::vector<uint8_t>* reply);

}  // namespace qorsim
