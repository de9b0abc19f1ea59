// SD card accessors and card operations. A card that reports a non-zero status makes a getter
// write its fallback text and succeed, the status handed out for the caller to report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "accessor_rows.h"
#include "ipmi_oem.h"
#include "memvol.h"
#include "qoripmi.h"
#include "strlib.h"
#include "tracelog.h"

namespace {
// Reads the state of the controller's SD card, enables or disables it, starts its initialisation
// and picks its boot partition, through calls on g_pQorIpmi. The helpers keep a failing call,
// which becomes the return value, apart from a card error, which travels in the card status. The
// size getter first asks MemvolCardReady whether a card is present, while free space and health
// first ask MemvolSDInitialized. MemvolStatusText, MemvolSDDToCmdName and MemvolCardReady also
// serve the partition functions.
constexpr const char* kAccessorUnit = "MemvolSD";
// Card code 1 in the upper half and completion code 0 in the lower half. It is set here for a
// missing card, not read from one.
constexpr uint32_t kNoCard = 0x10000;
constexpr QorIpmiStatus kCardAbsentOrLocked = 17;

struct CommandName {
  uint8_t code;
  const char* name;
};
constexpr CommandName MemvolpartCmdmap[] = {{0x01, "Initialize SD Card"}, {0x12, "Attach Partition"},
                                            {0x13, "Detach Partition"},   {0x20, "Create Partition"},
                                            {0x21, "Format Partition"},   {0x23, "Delete Partition"}};

// A card value and its card status through one slot: 0, or the failure log and 11.
template <auto Get>
AccessorStatus ReadCard(uint32_t* value, uint32_t* status) {
  *value = 0;
  *status = 0;
  // A failing call that writes nothing leaves 0 in both outputs, which matters because CardFlag
  // hands out status before it looks at the result.
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, value, status) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

void Hand(uint32_t* cardStatus, uint32_t status) {
  if (cardStatus != nullptr) *cardStatus = status;
}

// "1" when the card answers and the flag is 1, else "0"; the card status handed out even when the
// slot fails.
template <auto Get>
AccessorStatus CardFlag(char* out, uint16_t size, uint32_t* cardStatus, uint16_t minOut) {
  if (out == nullptr || size < minOut) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t flag = 0, status = 0;
  const AccessorStatus rc = ReadCard<Get>(&flag, &status);
  Hand(cardStatus, status);
  if (rc != 0) return rc;
  // A flag other than 1 counts as off, and so does a card error, so "0" alone does not tell the
  // two apart; the card status does.
  return AccessorPutText(kAccessorUnit, status == 0 && flag == 1 ? "1" : "0", out, size);
}

// "%d MB" of a size, "0 MB" for a card error.
AccessorStatus PutMegabytes(uint32_t megabytes, uint32_t status, char* out, uint16_t size) {
  char text[24];
  snprintf(text, sizeof text, "%d MB", status == 0 ? static_cast<int>(megabytes) : 0);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

}  // namespace

// Status 0 covers both a finished and an unfinished operation, told apart by the percentage: 100
// gives "Complete", 40 gives empty text.
const char* MemvolStatusText(const MemvolStatusRecord& record) {
  switch (record.status) {
    case 0: return record.percent == 100 ? "Complete" : "";
    case 26: return "In Progress";
    case 99: return "Unknown Error";
    default: return "Failed";
  }
}
// out is filled and terminated for an unknown code too, so a caller may ignore the result, as
// FillStatusRow does.
uint32_t MemvolSDDToCmdName(uint8_t code, char* out) {
  for (const CommandName& row : MemvolpartCmdmap) {
    if (row.code == code) {
      snprintf(out, 64, "%s", row.name);
      return 0;
    }
  }
  snprintf(out, 64, "%s", "<UNKNOWN>");
  return 1;
}

// out is not checked for null, so callers check it before. A false return can still mean success,
// which is why the result travels in *rc: a missing card gives false with 0.
bool MemvolCardReady(char* out, uint16_t size, uint32_t* cardStatus, AccessorStatus* rc) {
  uint32_t present = 0, status = 0;
  *rc = ACCESSOR_OK;
  if (ReadCard<&QorIpmi::getQorMemvolSDPresent>(&present, &status) != 0) {
    *rc = ACCESSOR_FAILED;
    return false;
  }
  if (status != 0) {
    Hand(cardStatus, status);
    if (size > 0) out[0] = '\0';
    AccessorPutText(kAccessorUnit, "0", out, size);
    ACCESSOR_FAIL(ACCESSOR_OK);
    return false;
  }
  if (present == 0) {
    // With no card nothing is written to out; MemvolSDSize has emptied it beforehand,
    // MemvolPartitionGetSize has not.
    Hand(cardStatus, kNoCard);
    ACCESSOR_FAIL(ACCESSOR_OK);
    return false;
  }
  return true;
}

AccessorStatus MemvolSDSize(char* out, uint16_t size, uint32_t* cardStatus) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  out[0] = '\0';
  AccessorStatus rc = ACCESSOR_OK;
  if (!MemvolCardReady(out, size, cardStatus, &rc)) return rc;
  uint32_t megabytes = 0, status = 0;
  if (ReadCard<&QorIpmi::getQorMemvolSDSize>(&megabytes, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  return PutMegabytes(megabytes, status, out, size);
}

namespace {
// The free-space and health getters: an uninitialised card reads as `fallback` with card status 0;
// else the value and its card status through the slot, rendered by `render`.
template <auto Get>
AccessorStatus InitialisedValue(char* out, uint16_t size, uint32_t* cardStatus, const char* fallback,
                                void (*render)(uint32_t value, uint32_t status, char text[24])) {
  // Unlike in MemvolSDSize, the card status is set to 0 even when the arguments are refused.
  if (out == nullptr || size < 2) {
    Hand(cardStatus, 0);
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  }
  out[0] = '\0';
  // Just 0 takes the fallback. A failing query returns 11 and goes on to the read below, whose own
  // result then decides.
  if (MemvolSDInitialized() == 0) {
    Hand(cardStatus, 0);
    return AccessorPutText(kAccessorUnit, fallback, out, size);
  }
  uint32_t value = 0, status = 0;
  const AccessorStatus rc = ReadCard<Get>(&value, &status);
  Hand(cardStatus, status);
  if (rc != 0) return rc;
  char text[24] = {};
  render(value, status, text);
  return AccessorPutText(kAccessorUnit, text, out, size);
}
}  // namespace

AccessorStatus MemvolSDGetAvailableSize(char* out, uint16_t size, uint32_t* cardStatus) {
  return InitialisedValue<&QorIpmi::getQorMemvolSDAvailableSize>(
      out, size, cardStatus, "Card not Initialized",
      [](uint32_t megabytes, uint32_t status, char text[24]) { snprintf(text, 24, "%d MB", status == 0 ? static_cast<int>(megabytes) : 0); });
}

AccessorStatus MemvolSDGetHealth(char* out, uint16_t size, uint32_t* cardStatus) {
  return InitialisedValue<&QorIpmi::getQorMemvolSDHealth>(out, size, cardStatus, "OK",
                                                          [](uint32_t health, uint32_t, char text[24]) {
                                                            static const char* const kHealth[] = {"OK", "Warning", "Critical", "Undefined"};
                                                            // The card status plays no part in this text, the
                                                            // health number alone decides; 4 or more gives an
                                                            // empty string.
                                                            snprintf(text, 24, "%s", health < 4 ? kHealth[health] : "");
                                                          });
}

AccessorStatus MemvolSDGetWriteProtect(char* out, uint16_t size, uint32_t* cardStatus) {
  return CardFlag<&QorIpmi::getQorMemvolSDWriteProtect>(out, size, cardStatus, 2);
}

AccessorStatus MemvolSDEnabled(char* out, uint16_t size, uint32_t* cardStatus) {
  return CardFlag<&QorIpmi::getQorMemvolSDEnabled>(out, size, cardStatus, 2);
}

AccessorStatus MemvolSDEnable(const char* value, uint32_t* cardStatus) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Text that does not start with a number gives 0, and the cast keeps the low eight bits, so
  // "256" also becomes 0. The value 2 is the initialise request that MemvolSDInitialize sends
  // through the same call.
  const uint32_t data = static_cast<uint8_t>(strtol(value, nullptr, 10));
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value = %s, Data = %d\n", kAccessorUnit, __LINE__, value,
                  static_cast<int>(data));
  uint32_t status = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDEnable>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &data, &status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolSDInitialized() {
  uint32_t flag = 0, status = 0;
  if (ReadCard<&QorIpmi::getQorMemvolSDInitialized>(&flag, &status) != 0) return ACCESSOR_FAILED;
  // The result is an answer, not a plain status: 1 means initialised, although non-zero means
  // failure elsewhere, so callers must compare with 0, 1 or 11.
  return status == 0 && flag == 1 ? 1 : 0;
}

AccessorStatus MemvolSDInitialize(uint32_t* cardStatus) {
  // The enable call starts the initialisation when its data is 2. Progress is read separately with
  // MemvolSDStatus.
  const uint32_t initialise = 2;
  uint32_t status = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDEnable>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &initialise, &status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

AccessorStatus MemvolSDCheckCard(char* out, uint16_t size, uint32_t* cardStatus) {
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t present = 0, status = 0;
  if (ReadCard<&QorIpmi::getQorMemvolSDPresent>(&present, &status) != 0) return ACCESSOR_FAILED;
  Hand(cardStatus, status);
  // out is left alone for a card error, unlike in the CardFlag getters, which write "0".
  if (status != 0) return ACCESSOR_OK;
  return AccessorPutText(kAccessorUnit, present ? "1" : "0", out, size);
}

// The card operation's progress; a card that is absent or write-protected reads as busy (26).
AccessorStatus MemvolSDStatus(MemvolSDStatusRow* row, uint32_t*) {
  if (row == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  MemvolStatusRecord record = {};
  memset(row, 0, sizeof *row);
  uint32_t status = 0;
  const QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorMemvolSDStatus>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &record, &status);
  // This code has to be tested before the general failure, which would turn it into 11 and hide
  // the busy result.
  if (rc == kCardAbsentOrLocked) return ACCESSOR_FAIL(ACCESSOR_SD_BUSY);
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  snprintf(row->progress, sizeof row->progress, "%d %%", record.percent);
  snprintf(row->status, sizeof row->status, "%s", MemvolStatusText(record));
  // The operation name is fixed, not taken from the record's command code.
  snprintf(row->operation, sizeof row->operation, "%s", "Initialize SD Card");
  return ACCESSOR_OK;
}

namespace {
// The boot-partition flag and label into an emptied output, the card status handed out.
AccessorStatus ReadBoot(char* out, uint16_t size, uint32_t* cardStatus, uint32_t* flag, MemvolPartitionLabel* label,
                        uint32_t* status) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Emptied before the call, so both boot getters leave an empty string behind after a card error
  // or a failing call.
  out[0] = '\0';
  if (QorIpmiCall<&QorIpmi::getQorMemvolSDBootPartition>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, flag, label, status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, *status);
  return ACCESSOR_OK;
}
}  // namespace

AccessorStatus MemvolSDGetBootOnce(char* out, uint16_t size, uint32_t* cardStatus) {
  uint32_t flag = 0, status = 0;
  MemvolPartitionLabel label = {};
  if (AccessorStatus rc = ReadBoot(out, size, cardStatus, &flag, &label, &status)) return rc;
  if (status != 0) return ACCESSOR_OK;
  return AccessorPutText(kAccessorUnit, flag != 0 ? "1" : "0", out, size);
}

AccessorStatus MemvolSDSetBootOnce(const char* value, uint32_t* cardStatus) {
  if (value != nullptr && value[0] == '0') QOR_TRACE_DEBUG("Clearing the Boot Once Flag\n\n");
  if (value != nullptr && value[0] == '1') QOR_TRACE_DEBUG("Setting the Boot Once Flag\n\n");
  Hand(cardStatus, 0);
  return ACCESSOR_OK;
}

AccessorStatus MemvolSDGetBootPartition(char* out, uint16_t size, uint32_t* cardStatus) {
  uint32_t flag = 0, status = 0;
  MemvolPartitionLabel label = {};
  if (AccessorStatus rc = ReadBoot(out, size, cardStatus, &flag, &label, &status)) return rc;
  if (status != 0) return ACCESSOR_OK;
  // The extra zero byte terminates a label that fills its field.
  char text[sizeof label.text + 1] = {};
  memcpy(text, label.text, sizeof label.text);
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus MemvolSDSetBootPartition(const char* value, uint32_t* cardStatus) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // One text supplies both arguments: "3" gives flag 3 and label "3", while text that is neither
  // numeric nor hexadecimal gives flag 0 and its label.
  const uint32_t flag = StrIsNumeric(value) || StrIsHexValue(value) ? StrToUINT32(value) : 0;
  MemvolPartitionLabel label = {};
  // A longer label is cut to the field; one that fills it has no terminator, which
  // MemvolSDGetBootPartition allows for.
  memcpy(label.text, value, strnlen(value, sizeof label.text));
  uint32_t status = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDBootPartition>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flag, &label, &status) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  Hand(cardStatus, status);
  return ACCESSOR_OK;
}

std::span<const SdAccessorEntry> MemvolSDAccessorEntries() {
  // Static because the returned span points into it; rows with a null setter are read-only.
  static const SdAccessorEntry kEntries[] = {
      {"MemvolSDSize", MemvolSDSize, nullptr},
      {"MemvolSDAvailableSize", MemvolSDGetAvailableSize, nullptr},
      {"MemvolSDHealth", MemvolSDGetHealth, nullptr},
      {"MemvolSDWriteLatch", MemvolSDGetWriteProtect, nullptr},
      {"MemvolSDEnable", MemvolSDEnabled, MemvolSDEnable},
  };
  return kEntries;
}
