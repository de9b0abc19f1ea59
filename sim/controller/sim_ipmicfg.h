// The stand-in controller's standard IPMI configuration behind the typed library calls:
// configuration parameters, channel access and channel security keys.
//
// Configuration parameters are kept per area (LAN "lan", serial/modem "serial", SOL "sol"), keyed by (channel, parameter, set selector, block selector), in the "controller" file:
//   <area>.<channel>.<parameter>.<set>.<block>   hex of the parameter data (without the revision)
// Get answers [revision, data], cut or zero-padded to the length asked; a parameter never written
// answers zeros. Set stores the data under set selector 0, or, for a parameter with set selectors,
// under data byte 0. LAN parameters 3, 4, 5, 6 and 12 are also the controller values the built-in
// getniccfg shows (nic.ipv4.address, nic.ipv4.dhcp, nic.mac, nic.ipv4.netmask, nic.ipv4.gateway):
// without a stored value they are read from there, and Set writes there too.
//
// Channel access, per channel and setting (non-volatile "nv", volatile "v"):
//   chanaccess.<channel>.<nv|v>   hex of [access byte, privilege byte] (default 02 04)
// Get with 0x40 answers the non-volatile pair, 0x80 the volatile one. Set applies each byte by its
// bits 7-6 (01 non-volatile, 10 volatile, 00 nothing; 11 is a violation): access bits 0-5,
// privilege bits 0-3.
//
// Channel security keys: chankey.<channel>.<key id> hex of the 20 key bytes (default zeros);
// chankey.lock the lock status byte the read answers first (default 2, locking not supported).
// Operation 1 stores the key, operation 0 answers [lock, key]; the length must be 20 or 21.
//
// Every request names an existing channel ("channels" of sim_sysinfo.h); another one is a violation.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim_state.h"

namespace qorsim {

enum class CfgArea : uint8_t { Lan, Serial, Sol };

// Library status of each call: 0, or the failure the controller answers.
uint32_t CfgParamGet(const State& state, CfgArea area, uint8_t channel, uint8_t parameter, uint8_t setSelector,
                     uint8_t blockSelector, uint8_t length, std::vector<uint8_t>* reply);
uint32_t CfgParamSet(const State& state, CfgArea area, uint8_t channel, uint8_t parameter,
                     std::span<const uint8_t> data);
// Sets a controller value; when it is one a LAN parameter mirrors, that parameter of `channel` is
// written from it too (so stored data left by an earlier Set does not hide the change).
bool SetMirroredValue(const State& state, uint8_t channel, std::string_view key, std::string_view text);
uint32_t ChannelAccessGet(const State& state, uint8_t channel, uint8_t which, std::vector<uint8_t>* reply);
uint32_t ChannelAccessSet(const State& state, uint8_t channel, uint8_t access, uint8_t privilege);
uint32_t ChannelSecurityKey(const State& state, uint8_t channel, uint8_t operation, uint8_t keyId,
                            std::span<const uint8_t> key, uint8_t length, std::vector<uint8_t>* reply);

}  // namespace qorsim
