// SD card partition accessors (index 1 to 16) and the partition operations. The operations create,
// delete, status and list pass a failing operation's status through unchanged.
#include <cstdio>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "ipmi_oem.h"
#include "memvol.h"
#include "memvolpart.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {
// Reads and changes the partitions of the controller's SD card through g_pQorIpmi and turns
// numeric replies into text. A typical property getter checks its arguments, reads one value
// together with a card status, hands that status to the caller and writes text through
// AccessorPutText. A failing call becomes the return value, while a card error comes back as a
// success with a non-zero card status. The access and attach setters send a one-bit mask to the
// card; the emulation type is set through a qorctl command.
constexpr const char* kAccessorUnit = "MemvolPartition";
// The status value of a record whose slot holds no partition; both status operations leave such a
// record out of their rows.
constexpr uint8_t kNoPartition = 8;

// The list's names are padded with blanks to one width per table. The getters of emulation and
// format have their own unpadded spellings, so a new value has to be added in both places.
const char* const kAccessNames[] = {"Read Only ", "Read/Write"};
const char* const kEmulationNames[] = {"CD-DVD", "HDD   ", "Floppy"};
const char* const kFormatNames[] = {"RAW  ", "EXT2 ", "EXT3 ", "FAT16", "FAT32"};
const char* const kAdmittedEmulations[] = {"floppy", "hdd", "cd-dvd", "Floppy", "HDD", "CD-DVD", "CDDVD", "cddvd"};

// An index that passes gives a shift of 0 to 15 in the setters below, so this check has to run
// before a mask is built.
bool Valid(uint8_t index, const void* p, const char* function) {
  QOR_TRACE_DEBUG("Function --- > %s\n\n", function);
  return p != nullptr && index >= 1 && index <= 16;
}

// The card status is optional for callers: a null pointer is skipped here, so the functions below
// pass theirs on unchecked.
void Hand(uint32_t* cardStatus, uint32_t status) {
  if (cardStatus != nullptr) *cardStatus = status;
}

// One partition value and its card status: 0, or the failure log and 11.
template <auto Get>
AccessorStatus ReadPart(uint32_t index, uint32_t* value, uint32_t* status) {
  *value = 0;
  *status = 0;
  // A card error is not a failure here: the result is 0 and *status is non-zero, so the caller
  // must look at *status before it uses *value.
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, value, status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus ReadLabel(uint32_t index, char text[7], uint32_t* status) {
  MemvolPartitionLabel label = {};
  *status = 0;
  // The zero fill supplies the terminator after the copied bytes, so the label field must stay
  // shorter than these 7 bytes.
  memset(text, 0, 7);
  if (QorIpmiCall<&QorIpmi::getMemvolPartitionOSVolLabel>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, &label, status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  memcpy(text, label.text, sizeof label.text);
  return ACCESSOR_OK;
}

// The card check through one flag slot: "1" or "0", nothing written for a card error.
template <auto Get>
AccessorStatus CheckFlag(char* out, uint16_t size, uint32_t* cardStatus) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t flag = 0, status = 0;
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flag, &status) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  if (status != 0) return ACCESSOR_OK;
  return AccessorPutText(kAccessorUnit, flag ? "1" : "0", out, size);
}

void FillStatusRow(const MemvolStatusRecord& record, MemvolPartitionStatusRow* row, bool padded) {
  snprintf(row->index, sizeof row->index, "%d", record.partitionIndex);
  snprintf(row->progress, sizeof row->progress, "%d %%", record.percent);
  // MemvolSDDToCmdName takes no size and may write up to 64 bytes, so the operation field must not
  // become shorter than that.
  MemvolSDDToCmdName(record.commandCode, row->operation);
  const char* text = MemvolStatusText(record);
  // Padding adds seven blanks to "Complete" to reach 15 characters. Empty text, as for status 0
  // below 100 percent, stays empty instead of becoming 15 blanks.
  if (padded && text[0] != '\0')
    snprintf(row->status, sizeof row->status, "%-15s", text);
  else
    snprintf(row->status, sizeof row->status, "%s", text);
}
}  // namespace

AccessorStatus MemvolPartitionGetIndex(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__) || size < 4) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char text[4];
  snprintf(text, sizeof text, "%d", index);
  Hand(cardStatus, 0);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus MemvolPartitionGetSize(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  AccessorStatus rc = ACCESSOR_OK;
  // A false return already carries the final result: rc is 11 for a failed query but 0 when the
  // card is missing or reports an error, so rc goes back as it is.
  if (!MemvolCardReady(out, size, cardStatus, &rc)) return rc;
  uint32_t status = 0;
  uint32_t megabytes = 0;
  if (ReadPart<&QorIpmi::getMemvolPartitionSize>(index, &megabytes, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  char text[24];
  // For a card error the format is "0", which ignores the extra argument; otherwise 512 becomes
  // "512 MB".
  snprintf(text, sizeof text, status == 0 ? "%d MB" : "0", static_cast<int>(megabytes));
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus MemvolPartitionGetEmulationType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t type = 0, status = 0;
  if (ReadPart<&QorIpmi::getMemvolPartitionEmulationType>(index, &type, &status) != 0) return ACCESSOR_FAILED;
  if (status != 0) {
    Hand(cardStatus, status);
    return AccessorPutText(kAccessorUnit, " ", out, size);
  }
  // Types above 2 succeed without writing to out, so the caller has to give it a known content
  // beforehand.
  if (type != 0) {
    Hand(cardStatus, 0);
    if (type == 1 || type == 2) return AccessorPutText(kAccessorUnit, type == 1 ? "HDD" : "Floppy", out, size);
    return ACCESSOR_OK;
  }
  // CD-DVD only for a partition whose size answers.
  uint32_t megabytes = 0;
  const AccessorStatus rc = ReadPart<&QorIpmi::getMemvolPartitionSize>(index, &megabytes, &status);
  // The size read reused status, so this is the status of that second read, handed out even when
  // it failed.
  Hand(cardStatus, status);
  if (rc != 0) return rc;
  return AccessorPutText(kAccessorUnit, status == 0 ? "CD-DVD" : " ", out, size);
}

AccessorStatus MemvolPartitionSetEmulationType(uint8_t index, const char* value, uint32_t* cardStatus) {
  if (!Valid(index, value, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  QOR_TRACE_DEBUG("Index = %d, String = %s\n", index, value);
  bool admitted = false;
  for (const char* name : kAdmittedEmulations) admitted = admitted || strcmp(name, value) == 0;
  // The list is checked before the command text is built, so just the eight listed spellings reach
  // it. The comparison minds case: "HDD" and "hdd" pass, "Hdd" is refused.
  if (!admitted) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t type = 0, status = 0;
  // This read serves as a probe: type is not used further, but a card error found here ends the
  // call with result 0 before a command is run.
  if (ReadPart<&QorIpmi::getMemvolPartitionEmulationType>(index, &type, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  if (status != 0) return ACCESSOR_OK;
  char command[kAccessorCommandRoom] = {};
  snprintf(command, sizeof command, "qorctl config -g cfgMemvolPartition -i %d -o cfgMemvolPartitionEmulationType %s",
           index, value);
  if (AccessorStatus rc = AccessorCommandSet(kAccessorUnit, command)) return rc;
  Hand(cardStatus, 0);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartitionGetOSVolLabel(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (out == nullptr || index < 1 || index > 16) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char text[7];
  uint32_t status = 0;
  if (ReadLabel(index, text, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  // A card error gives the same empty string as a blank label; the card status tells them apart.
  return AccessorPutText(kAccessorUnit, status == 0 ? text : "", out, size);
}

AccessorStatus MemvolPartitionGetFormatType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t format = 0, status = 0;
  if (ReadPart<&QorIpmi::getMemvolPartitionFormatType>(index, &format, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  if (status != 0) return AccessorPutText(kAccessorUnit, "", out, size);
  static const char* const kFormats[] = {"RAW", "EXT2", "EXT3", "FAT16", "FAT32"};
  // A format number of 5 or more leaves out unwritten and still returns success.
  return format < 5 ? AccessorPutText(kAccessorUnit, kFormats[format], out, size) : ACCESSOR_OK;
}

AccessorStatus MemvolPartitionGetAccessType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t access = 0, status = 0;
  if (ReadPart<&QorIpmi::getMemvolPartitionAccessType>(index, &access, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  if (status != 0) return AccessorPutText(kAccessorUnit, "0", out, size);
  return access < 2 ? AccessorPutText(kAccessorUnit, access == 1 ? "1" : "0", out, size) : ACCESSOR_OK;
}

// Exactly "0" or "1" for the partition's bit; any other value is refused with 11.
AccessorStatus MemvolPartitionSetAccessType(uint8_t index, const char* value, uint32_t* cardStatus) {
  if (!Valid(index, value, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Partition n is bit n - 1, so index 5 gives 0x10. Index 0 would make the shift count negative,
  // which Valid has ruled out.
  const uint32_t mask = 1u << (index - 1);
  if (strcmp(value, "0") != 0 && strcmp(value, "1") != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  const uint32_t access = value[0] == '1' ? 1 : 0;
  QOR_TRACE_DEBUG("Index = %d , Data = %d, String = %s\n", index, access, value);
  uint32_t status = 0;
  if (QorIpmiCall<&QorIpmi::setMemvolPartitionAccessType>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, access, &mask, &status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartitionGetAttachState(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus) {
  if (!Valid(index, out, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t state = 0, status = 0;
  if (ReadPart<&QorIpmi::getMemvolPartitionAttachState>(index, &state, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  char text[16];
  // The state is followed by a blank, so state 1 reads as "1 ", while the card error text "0" has
  // none; a comparison of the text must allow for this.
  snprintf(text, sizeof text, status == 0 ? "%d " : "0", static_cast<int>(state));
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus MemvolPartitionSetAttachState(uint8_t index, const char* value, uint32_t* cardStatus) {
  if (!Valid(index, value, __func__)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  const uint32_t mask = 1u << (index - 1);
  QOR_TRACE_DEBUG("Data = %d , Index = %d, String = %s\n", value[0] == '1' ? 1 : 0, index, value);
  uint32_t status = 0;
  QorIpmiStatus rc;
  // Attaching and detaching are separate calls, both taking the one-bit mask by value. Other text
  // ends with 11 before a call is made.
  if (strcmp(value, "1") == 0)
    rc = QorIpmiCall<&QorIpmi::setMemvolPartitionAttach>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, mask, &status);
  else if (strcmp(value, "0") == 0)
    rc = QorIpmiCall<&QorIpmi::setMemvolPartitionDetach>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, mask, &status);
  else
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartitionGetName(uint8_t index, char* out) {
  if (out == nullptr || index < 1 || index > 16) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  out[0] = '\0';
  return ACCESSOR_OK;
}
AccessorStatus MemvolPartitionSetName(uint8_t, const char*) { return ACCESSOR_OK; }

AccessorStatus MemvolPartition_Create(uint32_t index, const char* label, uint8_t emulation, uint8_t format,
                                      uint8_t access, uint32_t sizeMb, uint32_t* cardStatus) {
  if (label == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  MemvolPartitionLabel text = {};
  // The label is cut to the size of the field and the rest stays zero. A label that fills the
  // field has no terminator, so it must be read by field size, as ReadLabel does.
  memcpy(text.text, label, strnlen(label, sizeof text.text));
  uint32_t status = 0;
  // A failing create returns its own status rather than 11, unlike the property setters, so
  // callers can tell causes apart.
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::MemvolPartitionCreate>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, index, &text,
                                                                      emulation, format, access, sizeMb, &status))
    return ACCESSOR_FAIL(rc);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartition_Delete(uint32_t selector, uint32_t* cardStatus) {
  uint32_t status = 0;
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::MemvolPartitionDelete>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, selector, &status))
    return ACCESSOR_FAIL(rc);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartition_Status(MemvolPartitionStatusRow rows[16], uint16_t* count, uint32_t*) {
  if (rows == nullptr || count == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  MemvolStatusRecord records[16] = {};
  memset(rows, 0, 16 * sizeof *rows);
  uint32_t status = 0;
  // On failure the rows are already cleared, but *count keeps the caller's value.
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorMemvolPartitionStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, records, &status))
    return ACCESSOR_FAIL(rc);
  uint16_t n = 0;
  // Rows are packed: with partitions 2 and 5 present they land in rows 0 and 1. The index text,
  // not the position, names the partition.
  for (const MemvolStatusRecord& record : records)
    if (record.status != kNoPartition) FillStatusRow(record, &rows[n++], false);
  *count = n;
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartition_Status_Index(MemvolPartitionStatusRow* row, uint32_t* selectorRows, uint32_t*) {
  if (row == nullptr || selectorRows == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  MemvolStatusRecord record = {};
  memset(row, 0, sizeof *row);
  uint32_t status = 0;
  // *selectorRows is read as the selector here and later overwritten with the row count, so a
  // caller that loops must set it again. A failing call returns before that.
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorMemvolPartitionStatusIndex>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &record,
                                                                                 *selectorRows, &status))
    return ACCESSOR_FAIL(rc);
  // A selector without a partition is a success with zero rows; row stays cleared.
  if (record.status == kNoPartition) {
    *selectorRows = 0;
    return ACCESSOR_OK;
  }
  FillStatusRow(record, row, true);
  *selectorRows = 1;
  return ACCESSOR_OK;
}

// One row per existing partition; a failing read ends the list with the rows completed before it.
AccessorStatus MemvolPartition_List(MemvolPartitionListRow rows[16], uint16_t* count, uint32_t* cardStatus) {
  if (rows == nullptr || count == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t mask = 0;
  uint32_t status = 0;
  if (QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorMemvolPartitionIndexInfo>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &mask, &status))
    return ACCESSOR_FAIL(rc);
  // A card error here is a success with zero rows, and rows keeps the caller's content because it
  // is cleared further down.
  if (status != 0) {
    *count = 0;
    Hand(cardStatus, status);
    return ACCESSOR_FAIL(ACCESSOR_OK);
  }
  memset(rows, 0, 16 * sizeof *rows);
  uint16_t n = 0;
  for (uint32_t i = 1; i <= 16; ++i) {
    // With mask 0x0005 the loop reads partitions 1 and 3 into rows 0 and 1, as n grows only for a
    // finished row.
    if ((mask >> (i - 1) & 1) == 0) continue;
    MemvolPartitionListRow& row = rows[n];
    char label[7];
    uint32_t megabytes = 0, attach = 0, access = 0, emulation = 0, format = 0;
    // The chain stops at the first failing call. A non-zero card status does not stop it, and the
    // next read overwrites status, so the value handed out at the end comes from the last read
    // made.
    if (ReadLabel(i, label, &status) != 0 ||
        ReadPart<&QorIpmi::getMemvolPartitionSize>(i, &megabytes, &status) != 0 ||
        ReadPart<&QorIpmi::getMemvolPartitionAttachState>(i, &attach, &status) != 0 ||
        ReadPart<&QorIpmi::getMemvolPartitionAccessType>(i, &access, &status) != 0 ||
        ReadPart<&QorIpmi::getMemvolPartitionEmulationType>(i, &emulation, &status) != 0 ||
        ReadPart<&QorIpmi::getMemvolPartitionFormatType>(i, &format, &status) != 0) {
      memset(&row, 0, sizeof row);
      break;
    }
    snprintf(row.index, sizeof row.index, "%u", i);
    snprintf(row.label, sizeof row.label, "%s", label);
    snprintf(row.size, sizeof row.size, "%d MB", static_cast<int>(megabytes));
    // A number outside the known range leaves its field empty, thanks to the clearing before the
    // loop; the bounds also keep the table lookups in range.
    if (attach < 2) snprintf(row.attach, sizeof row.attach, "%s", attach == 1 ? "Attached" : "Detached");
    if (access < 2) snprintf(row.access, sizeof row.access, "%s", kAccessNames[access]);
    if (emulation < 3) snprintf(row.emulation, sizeof row.emulation, "%s", kEmulationNames[emulation]);
    if (format < 5) snprintf(row.format, sizeof row.format, "%s", kFormatNames[format]);
    ++n;
  }
  *count = n;
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolPartition_Format(const void*, uint32_t* cardStatus) {
  Hand(cardStatus, 0);
  return ACCESSOR_NOT_DONE;
}

// Tells whether the card is enabled. A non-zero flag counts as "1" here, while MemvolSDEnabled
// wants exactly 1, and a card error writes nothing, where that getter writes "0".
AccessorStatus MemvolPartitionCheckStatus(char* out, uint16_t size, uint32_t* cardStatus) {
  return CheckFlag<&QorIpmi::getQorMemvolSDEnabled>(out, size, cardStatus);
}

AccessorStatus MemvolPartitionCheckCard(char* out, uint16_t size, uint32_t* cardStatus) {
  return MemvolSDCheckCard(out, size, cardStatus);
}

std::span<const SdIndexedAccessorEntry> MemvolPartitionAccessorEntries() {
  // The table is static because the returned span points into it. A null setter marks a property
  // that can be read but not set.
  static const SdIndexedAccessorEntry kEntries[] = {
      {"MemvolPartitionIndex", MemvolPartitionGetIndex, nullptr},
      {"MemvolPartitionSize", MemvolPartitionGetSize, nullptr},
      {"MemvolEmulationType", MemvolPartitionGetEmulationType, MemvolPartitionSetEmulationType},
      {"MemvolPartitionFlashOSVolLabel", MemvolPartitionGetOSVolLabel, nullptr},
      {"MemvolPartitionFormatType", MemvolPartitionGetFormatType, nullptr},
      {"MemvolPartitionAccessType", MemvolPartitionGetAccessType, MemvolPartitionSetAccessType},
      {"MemvolPartitionAttachState", MemvolPartitionGetAttachState, MemvolPartitionSetAttachState},
  };
  return kEntries;
}
