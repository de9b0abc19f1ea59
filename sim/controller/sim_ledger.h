// The ledger: an append-only log of every exchange the sim saw, and the list of violations (protocol
// violations, unexpected calls, leaks found at unload) that a test asserts to be empty.
//
// File "ledger", one record a line, five tab-separated fields (text fields escaped with EscapeText):
//   <channel> TAB <args> TAB <request hex> TAB <response hex> TAB <result>
// e.g. "cmd.send\top=0 id=1 off=32\t00...\t00...\tok". Channels are the exchange names the faults use.
// File "violations": one escaped text a line.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim_state.h"

namespace qorsim {

struct LedgerRecord {
  std::string channel;            // exchange name: "hxl.HXLIPMCommand", "cmd.poll", "web.exec", "run.local"
  std::string args;               // free text: what the module wants a test to see (ids, offsets, paths)
  std::vector<uint8_t> request;   // bytes the program sent (may be empty)
  std::vector<uint8_t> response;  // bytes the sim answered (may be empty)
  std::string result;             // "ok", a fault kind name, or a module's status text
};

// Appends one record; nothing happens without a state directory.
void LedgerAppend(const State& state, const LedgerRecord& record);
void LedgerAppend(const State& state, std::string_view channel, std::string_view args,
                  std::span<const uint8_t> request, std::span<const uint8_t> response,
                  std::string_view result);

// Encodes / decodes one ledger line (without the newline).
std::string FormatLedgerLine(const LedgerRecord& record);
bool ParseLedgerLine(std::string_view line, LedgerRecord* record);

// Test side: every record in file order; lines that do not parse are skipped.
std::vector<LedgerRecord> ReadLedger(const std::string& dir);
// Only the records of one channel (exact name), or of channels that start with `prefix` + ".".
std::vector<LedgerRecord> ReadLedger(const std::string& dir, std::string_view channel);

void RecordViolation(const State& state, std::string_view what);
std::vector<std::string> ReadViolations(const std::string& dir);

}  // namespace qorsim
