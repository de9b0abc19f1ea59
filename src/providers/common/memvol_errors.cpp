/*
 * Turns the SD card's status word into a result and, where there is one, a message for the user.
 * The word holds two independent codes, and the low half is judged first, so a refusal there hides
 * whatever the card's half says. MemvolDecodeStatusWord makes the decision without side effects;
 * MemvolReportStatusWord wraps it with traces and prints the message. The two flags are plain
 * globals that other code reads directly.
 */
#include "memvol_errors.h"

#include "output.h"
#include "tracelog.h"

// While this is non-zero, MeMemvolPartitionSetProperty returns success without decoding the status
// word.
uint8_t file_flag = 0;
uint8_t file_flag_getconfig = 0;

const MemvolMessage arrstMemvolTavorError[10] = {
    {0, "Memvol - success"},
    {1, "Memvol - operation failed."},
    {2, "Memvol - status pending"},
    {3, "Memvol - invalid handle"},
    {4, "Memvol - data overflow"},
    {5, "Memvol - disabled"},
    {6, "Memvol - invalid image."},
    {7, "Memvol - session in progress."},
    {8, "Memvol - partitions are attached."},
    {9, "Memvol - not in manufacturing mode."},
};

// The codes jump from 34 to 48, 96, 97 and 99, so a code is not an index here; rows are found by
// their code field.
const MemvolMessage arrstMemvolError[39] = {
    {0, "SUCCESS"},
    {1, "SD card not present."},
    {2, "SD card busy."},
    {3, "Memvol not disabled."},
    {4, "Memvol not enabled."},
    {5, "NEED_FORCE"},
    {6, "SD card is read only."},
    {7, "SD card not initialized."},
    {8, "Partition does not exist."},
    {9, "Not enough space available on the SD card."},
    {10, "Exceeded maximum number of partitions."},
    {11, "Exceeded maximum partition size."},
    {12, "Partition size below minimum."},
    {13, "Incorrect lock handle."},
    {14, "Partition with this label exists, duplicate labels are not supported."},
    {15, "Partition busy."},
    {16, "Partition is read only."},
    {17, "Partition index not unique. The requested partition is in use."},
    {18, "Partition is already attached."},
    {19, "Partition descritption is too long."},
    {20, "This partition cannot be used as bootable partition."},
    {21, "Partition is corrupted."},
    {22, "Invalid partition Label."},
    {23, "Invalid partition emulation type."},
    {24, "Invalid partition format type."},
    {25, "Invalid partition access type."},
    {26, "Status pending. Requested operation in progress."},
    {27, "INVALID_URI"},
    {28, "Partition does not exist."},
    {29, "One or more partitions busy."},
    {30, "One or more partitions index not unique."},
    {31, "One or more partitions already attached."},
    {32, "One or more partitions already detached."},
    {33, "One or more partitions has Read-Only file system."},
    {34, "Invalid image specified."},
    {48, "Media not ready."},
    {96, "Insufficient permission to perform the requested operation."},
    {97, "Invalid password."},
    {99, "Unknown error."},
};

// A linear search that returns the first match. Null is a normal answer for a code without a row,
// and the caller then prints nothing.
const char* MemvolMessageOf(std::span<const MemvolMessage> table, uint32_t code) {
  for (const MemvolMessage& row : table)
    if (row.code == code) return row.message;
  return nullptr;
}

MemvolVerdict MemvolDecodeStatusWord(uint32_t word, bool sdSet) {
  const uint32_t low = word & 0xFFFFu, card = word >> 16;
  // The pending bit alone is no refusal; any other low bit is a partition-service code.
  if (((word & ~2u) & 0xFFFFu) != 0) {
    // Example: 3 is binary 11, so bit 0 survives the mask and the word is refused with "invalid
    // handle", while 2 leaves nothing and falls through to the card's half. A low half of 10 or
    // more is still a refusal, just without a text.
    const bool shown = low == 1 || (low >= 3 && low <= 9);
    return {CIM_REPORTED, shown ? MemvolMessageOf(arrstMemvolTavorError, low) : nullptr};
  }
  // Card code 26 means the operation is still running, so 0x001A0000 counts as success, as the low
  // half's pending bit does.
  if (card == 0 || card == 26) return {CIM_SUCCESS, nullptr};
  // Example: 0x00030000 succeeds for the card write, but is refused with "Memvol not disabled."
  // elsewhere.
  if (sdSet && (card == 3 || card == 4)) return {CIM_SUCCESS, nullptr};
  return {CIM_REPORTED, MemvolMessageOf(arrstMemvolError, card)};
}

CimStatus MemvolReportStatusWord(uint32_t word, bool sdSet) {
  QOR_TRACE_DEBUG("u32 Status = %d\n", static_cast<int>(word));
  QOR_TRACE_DEBUG("Tavor Status = %d\n", static_cast<int>(word & 0xFFFFu));
  QOR_TRACE_DEBUG("SD Status = %d\n", static_cast<int>(word >> 16));
  const MemvolVerdict verdict = MemvolDecodeStatusWord(word, sdSet);
  if (verdict.message != nullptr) QorctlError("%s", verdict.message);
  return verdict.status;
}
