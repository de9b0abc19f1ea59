// The controller's extended-configuration store (see sim_extcfg.h).
#include "sim_extcfg.h"
#include "sim_sessions.h"

#include <cstdio>

#include "sim_extcfg_groups.h"
#include "sim_fault.h"
#include "sim_ledger.h"

namespace qorsim {
namespace {

constexpr uint8_t kIana[3] = {0xE7, 0xBD, 0x00};  // 48615, least significant byte first
constexpr uint8_t kNetFnLun = 0xB8;
constexpr uint8_t kResponder = 0x20;
// Writes to this token are commands: ExtCfgWrite acts on them when the block is exactly six bytes,
// the five-byte header plus one action code.
constexpr uint8_t kActionToken = 0x14;
constexpr uint8_t kClearCoredump = 6;

// Pads to at least two digits: 5 gives "0x05", while a larger value such as 0x1234 keeps all its
// digits.
std::string Hex2(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%02x", v);
  return buf;
}

// Shared by reads and writes so their ledger entries have one form, e.g. "token=0x16 index=5 off=0
// n=4".
std::string Args(uint8_t token, uint8_t index, uint16_t offset, uint32_t count) {
  return "token=" + Hex2(token) + " index=" + std::to_string(index) + " off=" + std::to_string(offset) +
         " n=" + std::to_string(count);
}

// Only records a violation; the request goes on as if it were addressed correctly. The null test
// on iana must stay ahead of the byte comparisons.
void CheckAddress(const State& state, const char* channel, const ExtCfgAddress& a) {
  if (a.responder != kResponder || a.channel != 0 || a.netFnLun != kNetFnLun || a.iana == nullptr ||
      a.iana[0] != kIana[0] || a.iana[1] != kIana[1] || a.iana[2] != kIana[2])
    RecordViolation(state, std::string(channel) + ": wrong addressing (responder " + Hex2(a.responder) +
                               ", netFnLun " + Hex2(a.netFnLun) + ")");
}

constexpr uint8_t kSshKeyToken = 0x2B;
constexpr uint8_t kActionClearLog = 5;
constexpr uint8_t kLogToken = 0x15;  // log texts; index 1 the controller log
constexpr uint8_t kQorLogIndex = 1;
constexpr const char* kSshFile = "extcfg-ssh";

// Counts an SSH-key block read at its header request; true while the reply's data byte 0 must be 0.
bool SshReadNotReady(const State& state, uint8_t index, uint16_t offset) {
  const std::string user = std::to_string(index);
  const long k = state.numberOr(kSshFile, "zero-reads." + user, 0);
  long reads = state.numberOr(kSshFile, "reads." + user, 0);
  // Only the piece at offset 0 counts. Later pieces of the same read see the same number, so the
  // whole read gets one verdict.
  if (offset == 0) state.setValue(kSshFile, "reads." + user, std::to_string(++reads));
  // With zero-reads at 2, the first and second header reads give true and the third gives false.
  return reads <= k;
}

constexpr uint8_t kCsrStatusToken = 0x16;
constexpr uint8_t kCsrStatusIndex = 4;
constexpr uint8_t kCsrInProgress = 12;
constexpr const char* kCsrFile = "extcfg-csr";

// Counts a CSR status read at its header request; true while the status must read "in progress".
bool CsrStillInProgress(const State& state, uint16_t offset) {
  const long k = state.numberOr(kCsrFile, "in-progress-reads", 0);
  long reads = state.numberOr(kCsrFile, "reads", 0);
  if (offset == 0) state.setValue(kCsrFile, "reads", std::to_string(++reads));
  // With in-progress-reads at 3, header reads 1 to 3 report "in progress" and the fourth shows the
  // stored status.
  return reads <= k;
}

}  // namespace

// Stores the final status as a one-byte record, then sets how many reads must hide it. Resetting
// the counter makes each script start from its own first read.
bool ExtCfgScriptCsrStatus(const State& state, uint8_t status, long inProgressReads) {
  return ExtCfgPutRecord(state, kCsrStatusToken, kCsrStatusIndex, std::string(1, static_cast<char>(status))) &&
         state.setValue(kCsrFile, "in-progress-reads", std::to_string(inProgressReads)) &&
         state.setValue(kCsrFile, "reads", "0");
}

long ExtCfgCsrStatusReads(const State& state) { return state.numberOr(kCsrFile, "reads", 0); }

// Leaves the read counter alone, so k is compared with all reads counted for this user, including
// those made before this call.
bool ExtCfgScriptSshZeroReads(const State& state, uint8_t user, long k) {
  return state.setValue(kSshFile, "zero-reads." + std::to_string(user), std::to_string(k));
}

// Token in hexadecimal, index in decimal: token 0x16 with index 5 is "extcfg/16.5".
std::string ExtCfgBlockName(uint8_t token, uint8_t index) {
  char buf[32];
  snprintf(buf, sizeof buf, "extcfg/%02x.%u", token, index);
  return buf;
}

bool ExtCfgPutBlock(const State& state, uint8_t token, uint8_t index, std::string_view block) {
  return state.write(ExtCfgBlockName(token, index), block);
}

// Puts the five-byte header in front: total length, header byte and field mask, the two 16-bit
// values low byte first. The length includes the header, so a 300-byte record gives 305, stored as
// 31 01 in hex. The largest record is 65530 bytes; a longer one returns false and writes nothing.
bool ExtCfgPutRecord(const State& state, uint8_t token, uint8_t index, std::string_view record, uint8_t headerByte,
                     uint16_t fieldMask) {
  size_t length = record.size() + 5;
  if (length > 0xFFFF) return false;
  std::string block;
  block.push_back(static_cast<char>(length & 0xFF));
  block.push_back(static_cast<char>(length >> 8));
  block.push_back(static_cast<char>(headerByte));
  block.push_back(static_cast<char>(fieldMask & 0xFF));
  block.push_back(static_cast<char>(fieldMask >> 8));
  block.append(record);
  return ExtCfgPutBlock(state, token, index, block);
}

bool ExtCfgGetBlock(const State& state, uint8_t token, uint8_t index, std::string* block) {
  return state.read(ExtCfgBlockName(token, index), block);
}

bool ExtCfgPutDefaults(const State& state) {
  return ExtCfgPutRecord(state, 0x16, 5, kSimCertReport) && ExtCfgPutRecord(state, 0x16, 6, kSimCertReport);
}

// Returns one piece of a stored block, or false with a status. A scripted fault is taken before
// the block is looked up, so it also applies to absent blocks. Each outcome leaves one ledger
// entry.
bool ExtCfgRead(const State& state, const ExtCfgAddress& address, uint8_t token, uint8_t index, uint16_t offset,
                uint8_t count, std::vector<uint8_t>* reply, uint32_t* status) {
  const char* channel = "extcfg.get";
  reply->clear();
  *status = 0;
  CheckAddress(state, channel, address);
  const std::string args = Args(token, index, offset, count);
  Fault f = TakeFault(state, channel);
  // These kinds end the request without data. Other kinds fall through, and of those Short still
  // trims the piece below.
  if (f.kind == Fault::Timeout || f.kind == Fault::Completion || f.kind == Fault::Transport ||
      f.kind == Fault::Busy || f.kind == Fault::Refuse) {
    *status = f.kind == Fault::Timeout ? kExtCfgStatusTimeout : f.kind == Fault::Transport ? 0 : f.value;
    LedgerAppend(state, channel, args, {}, {}, std::string(FaultKindName(f.kind)) + " status=" + Hex2(*status));
    return false;
  }
  std::string block;
  if (!ExtCfgGetBlock(state, token, index, &block)) {
    *status = kExtCfgStatusAbsent;
    LedgerAppend(state, channel, args, {}, {}, "absent");
    return false;
  }
  // An offset at or past the end gives 0 bytes and still succeeds, instead of wrapping the
  // subtraction. For a 20-byte block, offset 16 and count 10, have is 4 and so n is 4.
  size_t have = offset < block.size() ? block.size() - offset : 0;
  size_t n = count < have ? count : have;
  if (f.kind == Fault::Short && f.value < n) n = f.value;
  // Byte 5 is the first data byte after the header. The counter call stands before the range tests
  // so that a header-only read (offset 0, count 5) is counted although it does not include that
  // byte. Only the local copy changes; the stored block keeps its value.
  if (token == kSshKeyToken && SshReadNotReady(state, index, offset) && offset <= 5 && 5 < offset + n) block[5] = 0;
  if (token == kCsrStatusToken && index == kCsrStatusIndex && CsrStillInProgress(state, offset) && offset <= 5 &&
      5 < offset + n)
    block[5] = static_cast<char>(kCsrInProgress);
  // The reply starts with the number of bytes that follow, so it is n + 1 long. n fits in one byte
  // because count does.
  reply->push_back(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) reply->push_back(static_cast<uint8_t>(block[offset + i]));
  LedgerAppend(state, channel, args, {}, *reply, f ? FaultKindName(f.kind) : "ok");
  return true;
}

// Takes a whole block in one call and returns 0 when accepted. What happens next depends on the
// token: group data is merged by mask, a session close is carried out, and anything else is stored
// as sent.
uint32_t ExtCfgWrite(const State& state, const ExtCfgAddress& address, uint8_t token, uint8_t index,
                     uint16_t offset, uint16_t length, const uint8_t* block) {
  const char* channel = "extcfg.set";
  CheckAddress(state, channel, address);
  std::vector<uint8_t> bytes;
  if (block != nullptr) bytes.assign(block, block + length);
  const std::string args = Args(token, index, offset, length);
  Fault f = TakeFault(state, channel);
  // Unlike in ExtCfgRead, any fault kind ends the request here, before the stored block is
  // touched.
  if (f) {
    uint32_t status = f.kind == Fault::Timeout ? kExtCfgStatusTimeout : f.kind == Fault::Transport ? 0xFF : f.value;
    LedgerAppend(state, channel, args, bytes, {}, std::string(FaultKindName(f.kind)) + " status=" + Hex2(status));
    return status;
  }
  // The block must start at offset 0 and its first two bytes, low byte first, must equal length:
  // 07 00 goes with length 7. A mismatch is recorded but the write carries on.
  if (offset != 0 || bytes.size() < 5 || static_cast<uint32_t>(bytes[0] | (bytes[1] << 8)) != length)
    RecordViolation(state, "extcfg.set: block length does not match its header (" + args + ")");
  if (bytes.size() >= 5 && SimGroupFieldList(token) != nullptr) {
    // Like a controller: only the fields the mask selects change.
    std::string stored;
    // A group that was never written starts from empty data, so the first write is merged like
    // later ones.
    std::string storedData = ExtCfgGetBlock(state, token, index, &stored) && stored.size() >= 5 ? stored.substr(5) : "";
    const uint16_t mask = static_cast<uint16_t>(bytes[3] | (bytes[4] << 8));
    auto applied = SimGroupApplyWrite(token, storedData, std::string(bytes.begin() + 5, bytes.end()), mask);
    if (!applied) {
      RecordViolation(state, "extcfg.set: group data cannot be parsed (" + args + ")");
    } else {
      // The merged data may differ in size from what was sent, so the header is rebuilt with a new
      // length. The mask is stored as 0, since it described that one write.
      ExtCfgPutRecord(state, token, index, *applied, bytes[2], 0);
    }
  } else if (token == kSessionCloseToken && bytes.size() >= 5) {
    CloseSessions(state, std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
  } else {
    ExtCfgPutBlock(state, token, index, std::string(bytes.begin(), bytes.end()));
  }
  // An action (its code the one byte of the record): 6 deletes the last core dump.
  if (token == kActionToken && bytes.size() == 6 && bytes[5] == kClearCoredump)
    ExtCfgPutRecord(state, kExtCfgCoredumpToken, kExtCfgCoredumpIndex, "");
  // The controller action "clear the controller log" empties that log's text block.
  if (token == kActionToken && bytes.size() == 6 && bytes[5] == kActionClearLog)
    ExtCfgPutRecord(state, kLogToken, kQorLogIndex, "");
  // Reached after recorded violations too, so the caller sees success; a test finds the problem in
  // the violations, not in the status.
  LedgerAppend(state, channel, args, bytes, {}, "ok");
  return 0;
}

}  // namespace qorsim
