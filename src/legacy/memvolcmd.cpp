/*
 * Turns the status word and the name=value answer of a Memvol method into one error message and a
 * legacy status. QorctlMemvolCheckAnswer first passes the word to QorctlMemvolReport, which looks
 * up its message, and reads the answer's items only when there is none.
 */
#include "memvolcmd.h"

#include <cstring>

#include "memvol_errors.h"
#include "nvpair.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr uint32_t kCardInProgress = 26;
constexpr uint32_t kLastTavorCode = 9;

// The value of one item of the check's answer, or false when it is missing.
bool Item(const char* answer, const char* name, char value[32]) {
  memset(value, 0, 32);
  return NvPairListGetValue(answer, name, 32, value) == 0;
}

}  // namespace

// The low half is judged first and the high half counts only when the low one is 0 or 2. So
// 0x00000003 gives Tavor code 3, 0x0000000B falls back to code 9, 0x00050002 gives card code 5,
// and 0x001A0000 (26, in progress) gives null, meaning no error.
const char* QorctlMemvolStatusMessage(uint32_t word) {
  const uint32_t low = word & 0xFFFFu;
  if ((low & ~2u) != 0) {
    const uint32_t code = low >= 1 && low <= 8 ? low : kLastTavorCode;
    return MemvolMessageOf(arrstMemvolTavorError, code);
  }
  const uint32_t card = word >> 16;
  if (card == 0 || card == kCardInProgress) return nullptr;
  const char* message = MemvolMessageOf(arrstMemvolError, card);
  // A card code without an entry takes the table's last message, so that entry must stay last.
  return message != nullptr ? message : arrstMemvolError[std::size(arrstMemvolError) - 1].message;
}

QorctlLegacyStatus QorctlMemvolReport(uint32_t word) {
  const char* message = QorctlMemvolStatusMessage(word);
  if (message == nullptr) return LEGACY_SUCCESS;
  QOR_TRACE_ERROR("Memvol method status 0x%08X\n", word);
  QorctlError("%s", message);
  return LEGACY_SYNTAX;
}

QorctlLegacyStatus QorctlMemvolCheckAnswer(const char* answer, uint32_t methodStatus, const char* failure,
                                           bool needPresent) {
  // A check that is still in progress, or pending, has answered like one that succeeded.
  if (QorctlLegacyStatus status = QorctlMemvolReport(methodStatus)) return status;
  char value[32];
  if (needPresent) {
    if (!Item(answer, "Present", value)) {
      QOR_TRACE_ASSERT();
      QorctlError("%s", failure);
      return LEGACY_SYNTAX;
    }
    if (strcmp(value, "0") == 0) {
      QorctlError("SD card not present.");
      return LEGACY_SYNTAX;
    }
  }
  if (!Item(answer, "Enabled", value)) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", failure);
    return LEGACY_SYNTAX;
  }
  if (strcmp(value, "0") == 0) {
    QorctlError("Memvol not enabled.");
    return LEGACY_SYNTAX;
  }
  return LEGACY_SUCCESS;
}
