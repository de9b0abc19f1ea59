// The controller's extended-configuration store: parameter blocks by (token, index), each a 5-byte
// header (u16 length of the whole block, header byte, u16 field mask) and the group record.
//
// State file "extcfg/<token>.<index>" (two hex digits, decimal index) holds the whole block. A read
// of a block that is not there answers library status 0x10CB (object absent). A read returns the
// block's bytes from the offset asked for (never more than are there); a write at offset 0 stores
// the block as sent. The controller's logs are blocks of token 0x15 (index 1 the QOR log, 3 the
// trace log) whose record is the log text; the action "clear the controller log" (token 0x14, code
// byte 5) empties the QOR log's text.
//
// Ledger channels and fault exchanges: "extcfg.get", "extcfg.set". A fault answers:
//   timeout    library status 0x10C3        cc V     library status V (0x10CB, 0x83, ...)
//   transport  status 0, no reply (get); status 0xFF (set)
//   short N    the reply's count byte says N (its data cut to N bytes)
// Wrong addressing (responder, netFnLun 0xB8, the IANA number 48615) is recorded as a violation.
//
// SSH keys (token 0x2B, index = user): with a scripted count k for a user (state file "extcfg-ssh",
// "zero-reads.<user> = k"), the first k reads of that user's block (counted at their header request,
// "reads.<user>") answer with the first data byte 0, as a controller that has not the keys ready.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr uint32_t kExtCfgStatusTimeout = 0x10C3;
inline constexpr uint32_t kExtCfgStatusAbsent = 0x10CB;
// The last core dump is the record of token 0x15, index 2 (empty: none); the action code 6, written
// to token 0x14, empties it.
inline constexpr uint8_t kExtCfgCoredumpToken = 0x15;
inline constexpr uint8_t kExtCfgCoredumpIndex = 2;

std::string ExtCfgBlockName(uint8_t token, uint8_t index);  // "extcfg/2b.0"

// Test side: stores a block built from a record (header length = record + 5), or raw block bytes.
bool ExtCfgPutRecord(const State& state, uint8_t token, uint8_t index, std::string_view record,
                     uint8_t headerByte = 1, uint16_t fieldMask = 0);
bool ExtCfgPutBlock(const State& state, uint8_t token, uint8_t index, std::string_view block);
// The block as stored (header included); false when absent.
bool ExtCfgGetBlock(const State& state, uint8_t token, uint8_t index, std::string* block);

// The readable report that the certificate view items (token 0x16, index 5 server, 6 CA) hold in a
// fresh default controller.
inline constexpr char kSimCertReport[] =
    "serial=0A\nsubject= /C=US/ST=TX/L=City/O=Org/OU=Unit/CN=host\nissuer= /C=US/O=CA/CN=ca\n"
    "notBefore=Jan  1 00:00:00 2020 GMT\nnotAfter=Jan  1 00:00:00 2030 GMT\n";
// Writes the store's default blocks (the certificate views).
bool ExtCfgPutDefaults(const State& state);

// Test side: the first k reads of user's SSH-key block answer with data byte 0 set to 0.
bool ExtCfgScriptSshZeroReads(const State& state, uint8_t user, long k);

// Test side: the CSR generation status (token 0x16, index 4; state file "extcfg-csr") reads 12
// ("in progress") on its first k reads (counted at their header request, "reads"), then `status`.
bool ExtCfgScriptCsrStatus(const State& state, uint8_t status, long inProgressReads);
long ExtCfgCsrStatusReads(const State& state);

struct ExtCfgAddress {
  uint8_t responder = 0;
  uint8_t channel = 0;
  uint8_t netFnLun = 0;
  const uint8_t* iana = nullptr;  // 3 bytes
};

// A read: true with *reply = count byte + data, or false (no reply); *status the library status.
bool ExtCfgRead(const State& state, const ExtCfgAddress& address, uint8_t token, uint8_t index, uint16_t offset,
                uint8_t count, std::vector<uint8_t>* reply, uint32_t* status);
// A write of `length` block bytes at `offset`; returns the library status.
uint32_t ExtCfgWrite(const State& state, const ExtCfgAddress& address, uint8_t token, uint8_t index,
                     uint16_t offset, uint16_t length, const uint8_t* block);

}  // namespace qorsim
