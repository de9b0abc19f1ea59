// The stand-in controller's IPMI users, sessions, event filters and test alerts behind the typed
// library calls. Every value lives in the "controller" file:
//
// Users 1-16:
//   user.<id>.name              hex of the 16-byte name field (default zeros)
//   user.<id>.password          hex of the 20-byte password field; user.<id>.form 16 or 20, the form
//                               it was set in (until one is set, the empty password in either form)
//   user.<id>.enable            enable status as Get User Access shows it in bits 7-6 of byte 1:
//                               1 enabled, 2 disabled, 3 both bits, 0 unspecified (default);
//                               user.<id>.enable.<channel> answers in its place on that channel
//   user.<id>.access.<channel>  hex of byte 3 of Get User Access: bits 0-3 privilege limit, bit 4
//                               IPMI messaging, bit 5 link authentication, bit 6 callback (default 0f)
//   user.<id>.payload.<channel> hex of payload access byte 0 (bit 1 SOL; default 00)
// Set User Password: operation 2 stores the password with its form (user ID bit 7: 20 bytes, else
// 16); operation 3 succeeds only when the form and the padded bytes are the stored ones (else
// completion code 0x80); operations 0 and 1 disable and enable. A length that does not fit the
// operation and form is a violation. Set User Access changes the access bits 4-6 only when bit 7
// of its first byte is set, and always the privilege limit.
//
// Sessions: sessioninfo   hex of the Get Session Info answer [handle, possible, active]
//                         (default 00 08 01), cut or padded to the length asked.
//
// Event filters: pef.6.<entry> hex of the 20 bytes of filter entry 1-39; parameter 7 is byte 0 of
// the same entry, so both agree; pef.9.<entry> hex of the 3 bytes of alert policy entry 1-127. Get
// answers [revision, set selector, data] to the length asked; Set stores by data byte 0. Other
// parameters answer 0x80 (not supported); an entry out of range 0xC9. pef.filters (default 39): the
// number of filter entries the controller has; a filter past it is out of range.
//
// Alert Immediate is answered 0 and kept in the ledger (channel, destination, string selector).
//
// Every request that names a channel must name an existing one ("channels" of sim_sysinfo.h).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "sim_state.h"

namespace qorsim {

uint32_t UserNameGet(const State& state, uint8_t userId, std::vector<uint8_t>* reply);
uint32_t UserNameSet(const State& state, uint8_t userId, std::span<const uint8_t> name);
uint32_t UserPassword(const State& state, uint8_t userByte, uint8_t operation, uint8_t length,
                      std::span<const uint8_t> data);
uint32_t UserAccessGet(const State& state, uint8_t channel, uint8_t userId, std::vector<uint8_t>* reply);
uint32_t UserAccessSet(const State& state, uint8_t firstByte, uint8_t userId, uint8_t limit);
uint32_t UserPayloadGet(const State& state, uint8_t channel, uint8_t userId, std::vector<uint8_t>* reply);
uint32_t UserPayloadSet(const State& state, uint8_t channel, uint8_t userByte, std::span<const uint8_t> payload);
uint32_t SessionInfoGet(const State& state, uint8_t index, uint8_t length, std::vector<uint8_t>* reply);
uint32_t PefGet(const State& state, uint8_t parameter, uint8_t setSelector, uint8_t length, std::vector<uint8_t>* reply);
uint32_t PefSet(const State& state, uint8_t parameter, std::span<const uint8_t> data);
uint32_t AlertImmediate(const State& state, uint8_t channel);

}  // namespace qorsim
