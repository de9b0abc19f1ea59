// SD card and partitions: one OEM command (netFn 0x30, command 0xA4) with a sub-command in data 0.
// Every operation returns the card status word (card status byte << 16 | completion code) of a
// delivered exchange; a non-zero completion code is no failure here, the caller decides.
#include <cstring>

#include "ipmi_oem.h"
#include "ipmi_retry.h"
#include "ipmi_std.h"
#include "oem_raw.h"
#include "tracelog.h"

namespace {

constexpr uint8_t kSdNetFn = 0x30, kSdCommand = 0xA4;
// clang-format off
constexpr OemRawRow kCardInfo  = {kSdNetFn, kSdCommand, 3, {0x00, 0x00, 0x00}, 12};
// A row holds the net function, the command, the number of request bytes, the request bytes
// themselves and the number of reply bytes. Byte 0 is the sub-command. Bytes that a row leaves out
// are zero unless a call patches them.
constexpr OemRawRow kEnable    = {kSdNetFn, kSdCommand, 4, {0x01, 0x00, 0x00, 0x00}, 8};
constexpr OemRawRow kMask      = {kSdNetFn, kSdCommand, 3, {0x10, 0x00, 0x00}, 5};
constexpr OemRawRow kName      = {kSdNetFn, kSdCommand, 4, {0x10, 0x00, 0x00, 0x00}, 14};
// One reply serves all the partition fields: data 7 packs emulation, access and attach state, data
// 8 to 11 hold the size, and the top three bits of data 12 the format.
constexpr OemRawRow kInfo      = {kSdNetFn, kSdCommand, 4, {0x11, 0x00, 0x00, 0x00}, 14};
constexpr OemRawRow kLabel     = {kSdNetFn, kSdCommand, 2, {0x11, 0x00}, 18};
constexpr OemRawRow kAttach    = {kSdNetFn, kSdCommand, 5, {0x12, 0x00, 0x00, 0x00, 0x00}, 8};
constexpr OemRawRow kDetach    = {kSdNetFn, kSdCommand, 5, {0x13, 0x00, 0x00, 0x00, 0x00}, 8};
constexpr OemRawRow kSetBoot   = {kSdNetFn, kSdCommand, 11, {0x14}, 4};
constexpr OemRawRow kGetBoot   = {kSdNetFn, kSdCommand, 3, {0x15, 0x00, 0x00}, 12};
constexpr OemRawRow kCreate    = {kSdNetFn, kSdCommand, 15, {0x20}, 8};
constexpr OemRawRow kAccess    = {kSdNetFn, kSdCommand, 4, {0x22, 0x00, 0x00, 0x00}, 4};
constexpr OemRawRow kDelete    = {kSdNetFn, kSdCommand, 5, {0x23, 0x00, 0x00, 0x00, 0x00}, 4};
constexpr OemRawRow kOpStatus  = {kSdNetFn, kSdCommand, 4, {0x25, 0x00, 0x00, 0x00}, 14};
// clang-format on

using Patch = std::initializer_list<std::pair<uint8_t, uint8_t>>;

// Describes one exchange. The row is a reference and the patch a view of offset and value pairs,
// neither of them owned, so a Call is built in the argument list and must not be kept beyond that
// call.
struct Call {
  const OemRawRow& row;
  Patch patch = {};
  bool dumpRequest = false;  // the write requests trace their bytes first
  bool twice = false;        // the partition size asks twice; the second answer decides
};

// Entry steps, the exchange and the card status word: 0 with the reply, or the failure code.
QorIpmiStatus Exchange(QorIpmi* table, const char* name, const Call& call, HxlRawReply* reply, uint32_t* cardStatus,
                       bool pointersGiven = true) {
  QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", name);
  // Callers report a missing pointer of their own through pointersGiven, so the trace heading and
  // status 4 are the same for every null argument and nothing is sent.
  if (table == nullptr || cardStatus == nullptr || !pointersGiven) return QOR_IPMI_RESULT(name, 4);
  if (QorIpmiStatus rc = STD_READINESS(table)) return QOR_IPMI_RESULT(name, rc);
  HxlFunctionTable* hxl = OemLibraryOf(table);
  if (call.dumpRequest) OemRawDumpRequest(__FILE_NAME__, __LINE__, call.row, call.patch);
  // A null library skips the send and ends in the failure branch with 11.
  bool sent = hxl != nullptr && OemRawSend(hxl, call.row, call.patch, reply) == 0;
  if (sent && call.twice) sent = OemRawSend(hxl, call.row, call.patch, reply) == 0;
  if (!sent || !OemRawDelivered(*reply)) {
    OEM_TRACE_FAILURE(*reply, "Tavor Completion Code");
    return QOR_IPMI_RESULT(name, 11);
  }
  OEM_DUMP_REPLY("Response value = ", call.row, *reply, 3u + call.row.responseData);
  *cardStatus = MemvolCardStatusWord(reply->data[0], reply->completionCode);
  // Success means that an answer came, not that the card accepted the request. A card status of
  // 0x02 with completion code 0xC1 gives the word 0x000200C1, and the caller must look at it.
  return QOR_IPMI_SUCCESS;
}

// A value read out of one reply: a little-endian field, or bits (value >> shift) & mask of a byte.
struct Field {
  uint8_t at;
  uint8_t width;  // 1 or 4
  uint8_t shift;
  uint8_t mask;
};
// For a data 7 byte of 0x5A, Bits(7, 0, 7) gives 2, Bits(7, 3, 3) gives 3 and Bits(7, 6, 3) gives
// 1.
constexpr Field Bits(uint8_t at, uint8_t shift, uint8_t mask) { return {at, 1, shift, mask}; }
constexpr Field U32(uint8_t at) { return {at, 4, 0, 0}; }

// Once an answer is delivered, out is filled whatever the card status word says, so a caller must
// find that word to be 0 before relying on the value. On a failed exchange out is left alone.
QorIpmiStatus ReadField(QorIpmi* table, const char* name, const Call& call, const Field& f, uint32_t* out,
                        uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, name, call, &reply, cardStatus, out != nullptr)) return rc;
  *out = f.width == 4 ? OemRawField(reply, f.at, 4) : (reply.data[f.at] >> f.shift) & f.mask;
  return QOR_IPMI_SUCCESS;
}

uint8_t Index(uint32_t index) { return static_cast<uint8_t>(index); }
// Partition masks are 16 bits wide in the request: 0x0102 splits into 0x01 here and 0x02 in Low,
// and higher bits are dropped.
uint8_t High(uint32_t mask) { return static_cast<uint8_t>(mask >> 8); }
uint8_t Low(uint32_t mask) { return static_cast<uint8_t>(mask); }

// The index is an argument because its source differs: the card-wide query takes it from data 7,
// the per-partition queries use the selector they sent. The data field is the little-endian value
// in data 2 to 5.
void FillStatus(const HxlRawReply& reply, uint8_t partitionIndex, MemvolStatusRecord* record) {
  record->status = reply.data[0];
  record->percent = reply.data[1];
  record->data = OemRawField(reply, 2, 4);
  record->commandCode = reply.data[6];
  record->partitionIndex = partitionIndex;
}

}  // namespace

// Card information. The card type has no bit of its own in the reply; bit 6 of data 1 (unused by
// the other flags) is taken for it.
#define QOR_CARD_FIELD(name, field)                                                         \
  QorIpmiStatus name(QorIpmi* table, uint32_t* out, uint32_t* cardStatus) {                 \
    return ReadField(table, #name, {kCardInfo}, field, out, cardStatus);                    \
  }
// Each getter sends the same card information request again, so values from two getters can stem
// from different moments. With data 1 equal to 0x94, initialized, enabled and present read 1,
// while write protect, health and type read 0.
QOR_CARD_FIELD(getQorMemvolSDInitialized, Bits(1, 7, 1))
QOR_CARD_FIELD(getQorMemvolSDPresent, Bits(1, 2, 1))
QOR_CARD_FIELD(getQorMemvolSDEnabled, Bits(1, 4, 1))
QOR_CARD_FIELD(getQorMemvolSDWriteProtect, Bits(1, 3, 1))
QOR_CARD_FIELD(getQorMemvolSDHealth, Bits(1, 0, 3))
QOR_CARD_FIELD(getQorMemvolSDType, Bits(1, 6, 1))
QOR_CARD_FIELD(getQorMemvolSDSize, U32(2))
QOR_CARD_FIELD(getQorMemvolSDAvailableSize, U32(6))

// Partition information.
#define QOR_PARTITION_FIELD(name, field, ...)                                                       \
  QorIpmiStatus name(QorIpmi* table, uint32_t index, uint32_t* out, uint32_t* cardStatus) {         \
    return ReadField(table, #name, {kInfo, {{1, Index(index)}} __VA_OPT__(, ) __VA_ARGS__}, field, out, \
                     cardStatus);                                                                   \
  }
QOR_PARTITION_FIELD(getMemvolPartitionEmulationType, Bits(7, 0, 7))
QOR_PARTITION_FIELD(getMemvolPartitionAccessType, Bits(7, 3, 3))
QOR_PARTITION_FIELD(getMemvolPartitionAttachState, Bits(7, 6, 3))
QOR_PARTITION_FIELD(getMemvolPartitionFormatType, Bits(12, 5, 7))
QOR_PARTITION_FIELD(getMemvolPartitionSize, U32(8), false, true)

QorIpmiStatus setQorMemvolSDEnable(QorIpmi* table, const uint32_t* value, uint32_t* cardStatus) {
  HxlRawReply reply;
  // The null case has to be split off first, since building the patch reads *value. Exchange still
  // runs, to trace the call and return 4.
  if (value == nullptr) return Exchange(table, "setQorMemvolSDEnable", {kEnable}, &reply, cardStatus, false);
  return Exchange(table, "setQorMemvolSDEnable", {kEnable, {{1, Low(*value)}}}, &reply, cardStatus);
}

QorIpmiStatus getQorMemvolSDBootPartition(QorIpmi* table, uint32_t* value, MemvolPartitionLabel* label,
                                          uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getQorMemvolSDBootPartition", {kGetBoot}, &reply, cardStatus,
                                  value != nullptr && label != nullptr))
    return rc;
  if (*cardStatus != 0) return QOR_IPMI_SUCCESS;  // a refused read fills nothing more
  *value = reply.data[1];
  // Six bytes are copied and no terminator is added; the same holds for the other label reads.
  memcpy(label->text, reply.data + 2, 6);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setQorMemvolSDBootPartition(QorIpmi* table, const uint32_t* value, const MemvolPartitionLabel* label,
                                          uint32_t* cardStatus) {
  HxlRawReply reply;
  if (value == nullptr || label == nullptr)
    return Exchange(table, "setQorMemvolSDBootPartition", {kSetBoot}, &reply, cardStatus, false);
  const uint8_t* t = label->text;
  // Byte 1 is a flag for the value 0: value 0 starts the request with 0x14 0x01 0x00, value 3 with
  // 0x14 0x00 0x03. The label fills bytes 3 to 8, and the last two of the 11 bytes stay zero.
  return Exchange(table, "setQorMemvolSDBootPartition",
                  {kSetBoot,
                   {{1, static_cast<uint8_t>(*value == 0 ? 1 : 0)}, {2, Low(*value)}, {3, t[0]}, {4, t[1]},
                    {5, t[2]}, {6, t[3]}, {7, t[4]}, {8, t[5]}},
                   true},
                  &reply, cardStatus);
}

QorIpmiStatus getQorMemvolSDStatus(QorIpmi* table, MemvolStatusRecord* status, uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getQorMemvolSDStatus", {kOpStatus}, &reply, cardStatus, status != nullptr))
    return rc;
  // No selector is patched in, so byte 1 goes out as 0 and the partition index is taken from data
  // 7 of the reply.
  FillStatus(reply, reply.data[7], status);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getQorMemvolPartitionIndexInfo(QorIpmi* table, uint16_t* partitionMask, uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getQorMemvolPartitionIndexInfo", {kMask}, &reply, cardStatus,
                                  partitionMask != nullptr))
    return rc;
  *partitionMask = static_cast<uint16_t>(reply.data[1] << 8 | reply.data[2]);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getMemvolPartitionOSVolLabel(QorIpmi* table, uint32_t index, MemvolPartitionLabel* label,
                                           uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getMemvolPartitionOSVolLabel", {kLabel, {{1, Index(index)}}}, &reply,
                                  cardStatus, label != nullptr))
    return rc;
  // The label starts right after the card status in data 0. Unlike the boot partition read, this
  // copy does not depend on the card status word.
  memcpy(label->text, reply.data + 1, 6);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getMemvolPartitionName(QorIpmi* table, uint32_t index, MemvolPartitionLabel* name, uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getMemvolPartitionName", {kName, {{1, Index(index)}}}, &reply, cardStatus,
                                  name != nullptr))
    return rc;
  memcpy(name->text, reply.data + 1, 6);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setMemvolPartitionName(QorIpmi*, uint32_t, const MemvolPartitionLabel*, uint32_t*) {
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus MemvolPartitionCreate(QorIpmi* table, uint32_t index, const MemvolPartitionLabel* label,
                                    uint8_t emulation, uint8_t format, uint8_t accessType, uint32_t sizeMb,
                                    uint32_t* cardStatus) {
  HxlRawReply reply;
  if (label == nullptr) return Exchange(table, "MemvolPartitionCreate", {kCreate}, &reply, cardStatus, false);
  // Packs emulation in bits 0 to 2, format in bits 3 to 5 and the low bit of accessType in bit 7:
  // 1, 2 and 1 give 0x91. The layout differs from data 7 of the kInfo reply, so that byte cannot
  // be sent back here.
  const uint8_t type = static_cast<uint8_t>((emulation & 7) | (format & 7) << 3 | accessType << 7);
  const uint8_t* t = label->text;
  // The size goes out low byte first, so 1024 is sent as 0x00 0x04 0x00 0x00 in bytes 9 to 12.
  // Bytes 13 and 14 stay zero.
  return Exchange(table, "MemvolPartitionCreate",
                  {kCreate,
                   {{1, Index(index)}, {2, t[0]}, {3, t[1]}, {4, t[2]}, {5, t[3]}, {6, t[4]}, {7, t[5]}, {8, type},
                    {9, static_cast<uint8_t>(sizeMb)}, {10, static_cast<uint8_t>(sizeMb >> 8)},
                    {11, static_cast<uint8_t>(sizeMb >> 16)}, {12, static_cast<uint8_t>(sizeMb >> 24)}}},
                  &reply, cardStatus);
}

// The mask operations send the mask high byte first.
#define QOR_MASK_OPERATION(name, row, dump)                                                          \
  QorIpmiStatus name(QorIpmi* table, uint32_t partitionMask, uint32_t* cardStatus) {                 \
    HxlRawReply reply;                                                                               \
    return Exchange(table, #name, {row, {{1, High(partitionMask)}, {2, Low(partitionMask)}}, dump}, &reply, \
                    cardStatus);                                                                     \
  }
QOR_MASK_OPERATION(setMemvolPartitionAttach, kAttach, true)
QOR_MASK_OPERATION(setMemvolPartitionDetach, kDetach, true)
QOR_MASK_OPERATION(MemvolPartitionDelete, kDelete, false)

QorIpmiStatus setMemvolPartitionAccessType(QorIpmi* table, uint32_t accessType, const uint32_t* partitionMask,
                                           uint32_t* cardStatus) {
  HxlRawReply reply;
  if (partitionMask == nullptr)
    return Exchange(table, "setMemvolPartitionAccessType", {kAccess}, &reply, cardStatus, false);
  return Exchange(table, "setMemvolPartitionAccessType",
                  {kAccess, {{1, High(*partitionMask)}, {2, Low(*partitionMask)}, {3, Low(accessType)}}, true},
                  &reply, cardStatus);
}

QorIpmiStatus getQorMemvolPartitionStatusIndex(QorIpmi* table, MemvolStatusRecord* record, uint32_t selector,
                                               uint32_t* cardStatus) {
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(table, "getQorMemvolPartitionStatusIndex", {kOpStatus, {{1, Index(selector)}}},
                                  &reply, cardStatus, record != nullptr))
    return rc;
  FillStatus(reply, Index(selector), record);
  return QOR_IPMI_SUCCESS;
}

// Selectors 1-16 in turn; the first failure ends with 11 and leaves the card status word as it was.
QorIpmiStatus getQorMemvolPartitionStatus(QorIpmi* table, MemvolStatusRecord* records16, uint32_t* cardStatus) {
  // Collects the word locally, so an early return leaves the caller's copy untouched; records
  // filled before that keep their new contents.
  uint32_t word = 0;
  for (uint8_t selector = 1; selector <= 16; ++selector) {
    HxlRawReply reply;
    // &word is never null, so the caller's cardStatus has to be tested here through pointersGiven.
    if (QorIpmiStatus rc = Exchange(table, "getQorMemvolPartitionStatus", {kOpStatus, {{1, selector}}}, &reply,
                                    &word, records16 != nullptr && cardStatus != nullptr))
      return rc;
    // Selector 1 fills records16[0] and selector 16 fills records16[15], so the array needs 16
    // entries.
    FillStatus(reply, selector, &records16[selector - 1]);
  }
  *cardStatus = word;
  return QOR_IPMI_SUCCESS;
}
