// Boot accessors: the next-boot device and the boot-once switch in the IPMI boot options, and a boot
// from an SD-card partition through the card's boot-partition setting.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "ipmi_oem.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

// Reads and sets the next boot device and the boot-once switch through the IPMI boot flags, held
// in the shared array BootFlags. This table translates between device names and the four-bit
// selectors in bits 2 to 5 of flag byte 1. Accessors that work on the flags call ReadBootFlags
// first, change single bytes and send the array back along with a separate clearing value. A
// device text that is no number, "SD" or table name is taken as an SD-card partition label.
const DevMapEntry devmap[10] = {
    {"No-Override", 0}, {"PXE", 1},     {"HDD", 2},   {"CD-DVD", 5},  {"BIOS", 6},
    {"vFDD", 7},        {"vCD-DVD", 8}, {"iSCSI", 9}, {"MEMVOL", 11}, {"FDD", 15},
};

namespace {
constexpr const char* kAccessorUnit = "serverinfo";
constexpr uint8_t kSdSelector = 0x1F;
constexpr uint8_t kSdAlias = 16;        // the number that names the SD card
constexpr uint8_t kHighestSelector = 15;  // four bits of byte 1
constexpr size_t kLabelMax = sizeof(MemvolPartitionLabel::text);

// Cleared and read anew on every call.
uint8_t BootFlags[5];

// Clearing first makes sure that no byte from an earlier call survives in the shared array.
AccessorStatus ReadBootFlags() {
  memset(BootFlags, 0, sizeof BootFlags);
  if (getBootFlags(g_pQorIpmi, BootFlags) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus WriteFlags() {
  return setBootFlags(g_pQorIpmi, BootFlags) != 0 ? ACCESSOR_FAIL(ACCESSOR_FAILED) : ACCESSOR_OK;
}
AccessorStatus WriteClearing(uint8_t value) {
  return setBootFlagsClearOverride(g_pQorIpmi, value) != 0 ? ACCESSOR_FAIL(ACCESSOR_FAILED) : ACCESSOR_OK;
}

// A partition label as the boot device: the card's boot partition first, then valid for the next
// boot only.
AccessorStatus SetBootLabel(const char* label) {
  // BootFlags must already be freshly read, because only byte 0 is replaced below and the other
  // four bytes are sent as they stand.
  const size_t length = strlen(label);
  if (length > kLabelMax) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  const uint32_t flag = 0;
  MemvolPartitionLabel text = {};
  // The label is copied without its terminator, so one of full length fills the field completely.
  // The getter uses strnlen for that reason.
  memcpy(text.text, label, length);
  uint32_t cardStatus = 0;
  if (QorIpmiCall<&QorIpmi::setQorMemvolSDBootPartition>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flag, &text,
                                                          &cardStatus) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // The call can succeed while the card reports a status of its own. The boot flags are then left
  // alone.
  if (cardStatus != 0) return ACCESSOR_FAIL(ACCESSOR_NOT_DONE);
  BootFlags[0] = 0x80;
  if (AccessorStatus rc = WriteFlags()) return rc;
  return WriteClearing(8);
}

}  // namespace

uint32_t DevNameToDevID(const char* name, uint8_t* selector) {
  if (name == nullptr || selector == nullptr) return 1;
  for (const DevMapEntry& row : devmap) {
    if (strcasecmp(row.name, name) == 0) {
      *selector = row.selector;
      return 0;
    }
  }
  return 1;
}

// The caller must supply at least 12 bytes, as "No-Override" has 11 characters plus the
// terminator. A selector without a row, such as 3, gives "UNKNOWN" and 1.
uint32_t DevIDToDevName(uint8_t selector, char* out) {
  for (const DevMapEntry& row : devmap) {
    if (row.selector == selector) {
      strcpy(out, row.name);
      return 0;
    }
  }
  strcpy(out, "UNKNOWN");
  return 1;
}

AccessorStatus ServerInfoGetBootDevice(char* out, uint16_t size) {
  if (out == nullptr || size < 12) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t flag = 0;
  MemvolPartitionLabel label = {};
  uint32_t cardStatus = 0;
  if (QorIpmiCall<&QorIpmi::getQorMemvolSDBootPartition>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &flag, &label,
                                                          &cardStatus) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  char text[12] = {};
  // A card status of 0 makes the partition label the answer, and the boot flags are not read at
  // all.
  if (cardStatus == 0) {
    memcpy(text, label.text, strnlen(reinterpret_cast<const char*>(label.text), kLabelMax));
  } else {
    if (AccessorStatus rc = ReadBootFlags()) return rc;
    const uint8_t device = (BootFlags[1] >> 2) & 0x0F;
    // "FDD" and the SD card both show 15 in the four selector bits. The low half of byte 4 tells
    // them apart.
    if (device == 0x0F && (BootFlags[4] & 0x0F) == 0x0F)
      strcpy(text, "SD");
    else
      DevIDToDevName(device, text);
  }
  return AccessorPutText(kAccessorUnit, text, out, size);
}

AccessorStatus ServerInfoSetBootDevice(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (AccessorStatus rc = ReadBootFlags()) return rc;
  uint8_t selector = 0;
  if (StrIsNumeric(value) || StrIsHexValue(value)) {
    // Only the four-bit selectors and the SD alias: byte 1 carries other bits above the selector.
    // Judged at full width: 256 must not pass as 0 nor 272 as the SD alias.
    const uint64_t number = StrToUINT64(value);
    if (number > kSdAlias) return ACCESSOR_FAIL(ACCESSOR_INVALID);
    selector = static_cast<uint8_t>(number);
    if (selector == kSdAlias) selector = kSdSelector;
  } else if (strcasecmp(value, "SD") == 0) {
    selector = kSdSelector;
  } else if (DevNameToDevID(value, &selector) != 0) {
    // Labels come last, so a partition labelled "HDD" or "5" cannot be chosen here: the text is
    // taken as a device first.
    return SetBootLabel(value);
  }
  // Times 4 moves the selector to bit 2 and zeroes the other bits of the byte. Selector 5 gives
  // 0x14, which the getter reads back as 5, "CD-DVD".
  BootFlags[1] = static_cast<uint8_t>(selector * 4);
  if (selector == kSdSelector) {
    BootFlags[1] = 0x7C;
    BootFlags[4] = kSdSelector;
  }
  if (AccessorStatus rc = WriteFlags()) return rc;
  return WriteClearing(selector != 0 ? 8 : 0);
}

AccessorStatus ServerInfoGetBootOnce(char* out, uint16_t size) {
  if (out == nullptr || size < 2) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (AccessorStatus rc = ReadBootFlags()) return rc;
  // Bit 0x40 marks the flags as lasting beyond the next boot, so boot-once is its inverse.
  return AccessorPutText(kAccessorUnit, (BootFlags[0] & 0x40) == 0 ? "1" : "0", out, size);
}

AccessorStatus ServerInfoSetBootOnce(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (AccessorStatus rc = ReadBootFlags()) return rc;
  uint8_t clearing = 0;
  if (value[0] == '0') {
    QOR_TRACE_DEBUG("Clearing the Boot Once Flag\n\n");
    // 0x3C covers the four selector bits. With a device chosen, 0xC0 keeps the flags valid and
    // lasting; without one, 0x40 leaves out the valid bit 0x80.
    const bool device = (BootFlags[1] & 0x3C) != 0;
    BootFlags[0] = device ? 0xC0 : 0x40;
    clearing = device ? 8 : 0;
  } else if (value[0] == '1') {
    QOR_TRACE_DEBUG("Setting the Boot Once Flag\n\n");
    BootFlags[0] = 0x80;
    clearing = 8;
  }
  // The clearing value goes out before the flags here, the reverse of the device setter. If it
  // fails, the flags are not sent.
  if (AccessorStatus rc = WriteClearing(clearing)) return rc;
  return WriteFlags();
}

std::span<const AccessorEntry> ServerInfoAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"ServerBootDevice", ServerInfoGetBootDevice, ServerInfoSetBootDevice},
      {"ServerBootOnce", ServerInfoGetBootOnce, ServerInfoSetBootOnce},
  };
  return kEntries;
}
