// System information, generation byte, FRU field, device ID, chassis and watchdog.
#include <cstdlib>
#include <cstring>

#include "ipmi_retry.h"
#include "ipmi_system.h"
#include "tracelog.h"

namespace {

// These selectors split by reader. 0xD1, 0xDD, 1, 2 and 4 go through getSysInfoParamType1, which
// joins 16-byte sets into one 256-byte buffer. 0xC5 and 0xF4 go through getSysInfoParamType2,
// which takes a single short answer. 0xF0 has its own paged layout, read by getPetIpv6AlertDest
// and written by setPetIpv6AlertDest. The three read paths end in readParameter, whose replies
// must be handed back to the library after the copy.
constexpr uint8_t kParamDescription = 0xD1;
constexpr uint8_t kParamUnitTag = 0xC5;
constexpr uint8_t kParamRevision = 0xF4;
constexpr uint8_t kParamGeneration = 0xDD;
constexpr uint8_t kParamIpv6AlertDest = 0xF0;
constexpr uint8_t kParamFirmwareVersion = 1;
constexpr uint8_t kParamSystemName = 2;
constexpr uint8_t kParamOsName = 4;
// An index into the buffer that getSysInfoParamType1 assembles, not into one reply: 40 = 2 * 16 +
// 8, so it is byte 8 of set 2. When the stated length is 30 or less, set 2 is not read and the
// byte stays 0.
constexpr int kGenerationByte = 40;
// Set 0 and these 15 make 16 * 16 = 256 bytes, exactly the size of the output buffer. Raising the
// count would let the copy loop run past it.
constexpr uint32_t kStringParamSets = 15;  // further 16-byte sets after set 0
constexpr uint32_t kCappedStringRest = 48;  // parameters 3 and 4: 14 + 48 = 62 characters
constexpr uint32_t kTextMax = 254;          // characters a 256-byte string buffer holds after its two bytes

#define ENTRY_TRACE(op) QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", op)

// The loaded library of a private data, or null.
HxlFunctionTable* libraryOf(QorIpmiPrivateData* priv) {
  // A table without a library handle counts as no library at all, so callers test one pointer and
  // then the entry they need.
  if (priv == nullptr || priv->pHxl == nullptr || priv->pHxl->libraryHandle == nullptr) return nullptr;
  return priv->pHxl;
}

HxlFunctionTable* libraryOf(QorIpmi* table) { return table == nullptr ? nullptr : libraryOf(table->pPrivateData); }

// One Get System Info Parameters read under the retry rule; 0 with *reply, or 11.
QorIpmiStatus readParameter(HxlFunctionTable* hxl, uint8_t parameter, uint8_t setSelector, uint8_t blockSelector,
                            uint8_t length, uint8_t** reply) {
  *reply = nullptr;
  // This check lets callers pass a null library on: they learn of it as 11 and need no test of
  // their own before the first read.
  if (hxl == nullptr || hxl->HXLIPMGetSystemInfoParameter == nullptr) return QOR_IPMI_COMMAND_FAILED;
  uint32_t status = HXL_READ_RETRY(hxl, reply, [&](uint32_t* st) {
    QOR_TRACE_DEBUG(
        "\nHXLIPMGetSystemInfoParameter:\nparORrev: 0x%02X \nparameter: 0x%02X \nsetSelector: 0x%02X \n"
        "blockSelector: 0x%02X \nparamDataLen: 0x%02X \n\n",
        0, parameter, setSelector, blockSelector, length);
    // The length is that of the whole answer, leading bytes included, so callers ask for more than
    // the data they keep.
    return hxl->HXLIPMGetSystemInfoParameter(0, 0, parameter, setSelector, blockSelector, length, st, HXL_TIMEOUT_ARG);
  });
  // An OK status without a buffer counts as a failure too, because the callers read through *reply
  // without testing it.
  if (status != HXL_STATUS_OK || *reply == nullptr) {
    HXL_TRACE_FAILURE("HXLIPMGetSystemInfoParameter", status);
    return QOR_IPMI_COMMAND_FAILED;
  }
  TraceHexDump(TRACE_DEBUG, "Returned data:\n", *reply, length);
  // From here the reply belongs to the caller, which copies what it needs and passes it to
  // HXLIPMIFreeGeneric.
  return QOR_IPMI_SUCCESS;
}

// A read of one fixed-size answer under the retry rule, copied into out; 0 or 11.
template <typename Attempt>
QorIpmiStatus readFixed(HxlFunctionTable* hxl, const char* entry, void* out, size_t size, Attempt attempt) {
  // The release entry is required before anything is read, since a reply could not be given back
  // without it. The entry used by the attempt itself must be checked by the caller.
  if (hxl == nullptr || hxl->HXLIPMIFreeGeneric == nullptr) return QOR_IPMI_COMMAND_FAILED;
  uint8_t* reply = nullptr;
  uint32_t status = HXL_READ_RETRY(hxl, &reply, attempt);
  if (status != HXL_STATUS_OK || reply == nullptr) {
    HXL_TRACE_FAILURE(entry, status);
    return QOR_IPMI_COMMAND_FAILED;
  }
  TraceHexDump(TRACE_DEBUG, "Returned data:\n", reply, static_cast<int32_t>(size));
  // The copy happens after the status check, so out keeps its former content on failure. The size
  // must not exceed what the called entry returns.
  memcpy(out, reply, size);
  hxl->HXLIPMIFreeGeneric(reply);
  return QOR_IPMI_SUCCESS;
}

// A zeroed work buffer of the 256 bytes getSysInfoParamType1 fills, released on every return path
// of the function holding it. The allocation can fail, so bytes is tested before use.
struct ScratchBuffer {
  uint8_t* bytes = static_cast<uint8_t*>(calloc(1, 256));
  ~ScratchBuffer() { free(bytes); }
};

// One of the string parameters (firmware version, system name, operating system name).
QorIpmiStatus readStringParameter(const char* operation, QorIpmi* table, uint8_t parameter, uint32_t* encoding,
                                  char* text) {
  ENTRY_TRACE(operation);
  if (table == nullptr || encoding == nullptr || text == nullptr) return QOR_IPMI_RESULT(operation, 4);
  ScratchBuffer scratch;
  if (scratch.bytes == nullptr) return QOR_IPMI_RESULT(operation, 2);
  // Any failure of the read is reported as 11 here, even the 4 that getSysInfoParamType1 gives for
  // null private data. getGenInfo and getSysInfo pass the code on instead.
  if (getSysInfoParamType1(table->pPrivateData, parameter, scratch.bytes) != 0) return QOR_IPMI_RESULT(operation, 11);
  *encoding = scratch.bytes[0] & 0x0F;
  // Byte 0 holds the encoding in its low four bits, byte 1 the length, and the characters start at
  // byte 2. Passing bytes + 1 therefore hands copyString the length byte first.
  copyString(text, *encoding, scratch.bytes + 1);
  return QOR_IPMI_SUCCESS;
}

// Turns one half of a BCD-plus byte into a character. Codes 0xD to 0xF still yield one character,
// so a byte gives two whatever it holds.
char bcdPlusChar(uint8_t nibble) {
  if (nibble <= 9) return static_cast<char>('0' + nibble);
  if (nibble == 0xA) return ' ';
  if (nibble == 0xB) return '-';
  if (nibble == 0xC) return '.';
  return '?';  // reserved codes
}

}  // namespace

// Reads a parameter spread over 16-byte sets and joins the sets in out. Set 0 brings the encoding
// byte, the length byte and the first 14 characters; later sets bring 16 characters each. The
// length byte decides how many sets are read. If a later set fails, the error is returned while
// out keeps the sets already copied.
QorIpmiStatus getSysInfoParamType1(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t out[256]) {
  QOR_TRACE_DEBUG("\ngetSysInfoParamType1:\n\n");
  if (priv == nullptr || out == nullptr) return QOR_IPMI_RESULT("getSysInfoParamType1", 4);
  // Bytes past the last set read stay 0, and copyString relies on such a zero to end a text whose
  // stated length is larger than what was fetched.
  memset(out, 0, 256);
  HxlFunctionTable* hxl = libraryOf(priv);

  uint8_t* reply = nullptr;
  // 18 is 2 leading bytes, skipped by the copy below, plus the 16 data bytes. A null library comes
  // back as an error here, so hxl can be used without a test after the rc check.
  QorIpmiStatus rc = readParameter(hxl, parameter, 0, 0, 18, &reply);
  if (rc != 0) return QOR_IPMI_RESULT("getSysInfoParamType1", rc);
  memcpy(out, reply + 2, 16);
  hxl->HXLIPMIFreeGeneric(reply);

  const uint32_t length = out[1];
  const bool capped = parameter == 3 || parameter == 4;
  if (capped) QOR_TRACE_DEBUG("String Len = 0x%02X\n\n", length);
  uint32_t rest;
  // A stated length of 200 for parameter 4 gives rest = 48, which is sets 1, 2 and 3 (48, 32, 16,
  // then 0). The length byte in out still says 200; the text ends at the zero in out[64].
  if (capped && length > 62) {
    rest = kCappedStringRest;
  } else if (length <= 14) {
    TraceHexDump(TRACE_DEBUG, "getSysInfoParamType1 returned data:\n", out, 256);
    return QOR_IPMI_SUCCESS;
  } else {
    // A length of 20 leaves 6 characters after set 0, so one more set is read. A length of 40
    // leaves 26, so two more are read.
    rest = length - 14;
  }

  // The bound matters for length 255: rest starts at 241 and is still 1 after set 15, when the
  // buffer is full. Up to length 254 the breaks below end the loop.
  for (uint32_t set = 1; set <= kStringParamSets; ++set) {
    rc = readParameter(hxl, parameter, static_cast<uint8_t>(set), 0, 18, &reply);
    if (rc != 0) return QOR_IPMI_RESULT("getSysInfoParamType1", rc);
    // Set 1 lands at out[16] and set 15 at out[240], so the characters run on without gaps from
    // out[2].
    memcpy(out + 16 * set, reply + 2, 16);
    hxl->HXLIPMIFreeGeneric(reply);
    // 15 or fewer characters were covered by the set just copied. Leaving before the subtraction
    // also keeps the unsigned rest from wrapping; exactly 16 is caught by the zero test after it.
    if (rest <= 15) break;
    rest -= 16;
    if (rest == 0) break;
  }
  TraceHexDump(TRACE_DEBUG, "getSysInfoParamType1 returned data:\n", out, 256);
  return QOR_IPMI_SUCCESS;
}

// Reads a parameter that fits one answer, with a single leading byte instead of the two of the set
// form. The length must stay below 255, because length + 1 is sent as one byte. On a failed read
// out holds zeros, provided the pointers were valid.
QorIpmiStatus getSysInfoParamType2(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, uint8_t* out) {
  QOR_TRACE_DEBUG("\ngetSysInfoParamType2:\n\n");
  if (priv == nullptr || out == nullptr) return QOR_IPMI_RESULT("getSysInfoParamType2", 4);
  memset(out, 0, length);
  HxlFunctionTable* hxl = libraryOf(priv);
  uint8_t* reply = nullptr;
  QorIpmiStatus rc = readParameter(hxl, parameter, 0, 0, static_cast<uint8_t>(length + 1), &reply);
  if (rc != 0) return QOR_IPMI_RESULT("getSysInfoParamType2", rc);
  memcpy(out, reply + 1, length);
  hxl->HXLIPMIFreeGeneric(reply);
  TraceHexDump(TRACE_DEBUG, "getSysInfoParamType2 returned data:\n", out, length);
  return QOR_IPMI_SUCCESS;
}

// Makes a text out of a length byte and the characters behind it. The whole 256 bytes of out are
// cleared whatever the length, so a smaller buffer must not be passed. With a nonzero encoding 254
// source bytes are read, so the source must be that long.
QorIpmiStatus copyString(char out[256], uint32_t encoding, const uint8_t* source) {
  QOR_TRACE_DEBUG("\n copyString:\n\n");
  if (out == nullptr || source == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  memset(out, 0, 256);
  if (encoding != 0) {
    // Other encodings are copied raw from the length byte on, so out[0] is the length and the text
    // starts at out[1]. Zero bytes do not stop this copy, and the last two bytes of out stay 0.
    memcpy(out, source, kTextMax);
    return QOR_IPMI_SUCCESS;
  }
  // The source is a string buffer from its length byte on: at most 254 characters follow it.
  uint32_t length = source[0] < kTextMax ? source[0] : kTextMax;
  uint32_t i = 0;
  // The text ends at the stated length or at the first zero, whichever comes first: a length of 5
  // followed by 'a', 'b', 0 gives "ab".
  for (; i < length && source[1 + i] != 0; ++i) out[i] = static_cast<char>(source[1 + i]);
  out[i] = '\0';
  return QOR_IPMI_SUCCESS;
}

// Decodes one FRU field into at most 63 characters and a terminator. The top two bits of
// typeLength choose the packing and the low six give the byte count. The available value counts
// from the type/length byte itself, so the data has one byte less.
void decodeString(uint8_t typeLength, const uint8_t* data, uint32_t available, char out[64]) {
  QOR_TRACE_DEBUG("\n decodeString:\n\n");
  memset(out, 0, 64);
  if (data == nullptr || available == 0) return;
  uint32_t count = typeLength & 0x3F;
  if (count > available - 1) count = available - 1;  // the field ends with its area
  const uint32_t type = typeLength >> 6;
  // Packed text is read in groups of three bytes and the last group may be incomplete; bytes
  // beyond the field read as 0 instead of touching what follows.
  auto byteAt = [&](uint32_t i) -> uint8_t { return i < count ? data[i] : 0; };
  uint32_t n = 0;
  if (type == 2) {
    // Each character takes 6 bits, so 4 bytes give 32 / 6 = 5 characters and the 2 bits left over
    // are dropped. 63 bytes would give 84, which the loop cuts at 63.
    const uint32_t chars = count * 8 / 6;
    for (uint32_t j = 0; j < chars && n < 63; ++j) {
      const uint32_t g = (j / 4) * 3;
      const uint8_t b0 = byteAt(g), b1 = byteAt(g + 1), b2 = byteAt(g + 2);
      uint8_t c;
      // Three bytes carry four characters, lowest bits first. 0xA1 0x38 0x92 splits into 0x21,
      // 0x22, 0x23 and 0x24, which become "ABCD" once 0x20 is added.
      switch (j % 4) {
        case 0: c = b0 & 0x3F; break;
        case 1: c = static_cast<uint8_t>((b0 >> 6) | ((b1 & 0x0F) << 2)); break;
        case 2: c = static_cast<uint8_t>((b1 >> 4) | ((b2 & 0x03) << 4)); break;
        default: c = b2 >> 2; break;
      }
      out[n++] = static_cast<char>(c + 0x20);
    }
  } else if (type == 1) {
    for (uint32_t i = 0; i < count && n < 63; ++i) {
      // The low half comes first, so 0x21 reads "12".
      out[n++] = bcdPlusChar(data[i] & 0x0F);
      // The limit is tested again between the halves: with 32 bytes the 63rd character is a low
      // half, and the high half would take the place of the terminator.
      if (n < 63) out[n++] = bcdPlusChar(data[i] >> 4);
    }
  } else {
    // Types 0 and 3 are both copied byte by byte.
    for (uint32_t i = 0; i < count && n < 63; ++i) out[n++] = static_cast<char>(data[i]);
  }
  out[n] = '\0';
}

// Fills the record from four sources in turn: the FRU field, the description, the unit tag and the
// revision. A failure in one of the first three ends the call with an error and leaves the fields
// read so far in the record. The revision alone may fail without failing the call.
QorIpmiStatus getSysInfo(QorIpmi* table, SysInfoRecord* out) {
  ENTRY_TRACE("getSysInfo");
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT("getSysInfo", 4);
  memset(out, 0, sizeof(*out));
  ScratchBuffer scratch;
  if (scratch.bytes == nullptr) return QOR_IPMI_RESULT("getSysInfo", 2);
  QorIpmiPrivateData* priv = table->pPrivateData;
  HxlFunctionTable* hxl = libraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMReadFRUData == nullptr || hxl->HXLIPMGetBMCSlaveAddress == nullptr) {
    return QOR_IPMI_RESULT("getSysInfo", 11);
  }

  const uint8_t slave = static_cast<uint8_t>(hxl->HXLIPMGetBMCSlaveAddress() & 0xFF);
  uint8_t* fru = nullptr;
  uint32_t status = HXL_READ_RETRY(hxl, &fru, [&](uint32_t* st) {
    QOR_TRACE_DEBUG("\nHXLIPMReadFRUData:\nrsSA: 0x%02X \nchannelNumber: 0x%02X \nlogDevId: 0x%02X \n"
                    "fruAreaType: 0x%02X \nrecID: 0x%02X \n\n",
                    slave, 0, 0, 4, 0);
    return hxl->HXLIPMReadFRUData(slave, 0, 0, 4, 0, st, HXL_TIMEOUT_ARG);
  });
  // Only the status decides here. An OK status without a buffer is accepted, and resellerName then
  // stays empty.
  if (status != HXL_STATUS_OK) {
    HXL_TRACE_FAILURE("HXLIPMReadFRUData", status);
    return QOR_IPMI_RESULT("getSysInfo", 11);
  }
  if (fru != nullptr) {
    // Byte 1 is the area length in 8-byte units; the first field's type/length byte is byte 3.
    const uint32_t areaLength = fru[1] * 8u;
    // The test keeps the unsigned subtraction from wrapping when the length byte is 0. A length
    // byte of 2 means 16 bytes: 13 remain from the type/length byte on, so at most 12 data bytes
    // are decoded.
    if (areaLength > 3) decodeString(fru[3], fru + 4, areaLength - 3, out->resellerName);
    hxl->HXLIPMIFreeGeneric(fru);
  }

  QorIpmiStatus rc = getSysInfoParamType1(priv, kParamDescription, scratch.bytes);
  if (rc != 0) return QOR_IPMI_RESULT("getSysInfo", rc);
  out->descriptionEncoding = scratch.bytes[0] & 0x0F;
  copyString(out->description, out->descriptionEncoding, scratch.bytes + 1);

  uint8_t tag[8];
  rc = getSysInfoParamType2(priv, kParamUnitTag, sizeof(tag), tag);
  if (rc != 0) return QOR_IPMI_RESULT("getSysInfo", rc);
  // tag[0] is the character count and the text follows it. The count is clipped to the record's
  // field, and no terminator is written: a shorter tag is followed by the zeros set at the start.
  memcpy(out->unitTag, tag + 1, tag[0] < sizeof(out->unitTag) ? tag[0] : sizeof(out->unitTag));

  // 255 stands for a revision that could not be read. It must be set explicitly, because a failed
  // read leaves 0 there, which could pass for a real revision.
  if (getSysInfoParamType2(priv, kParamRevision, 1, &out->revision) != 0) {
    out->revision = 255;
    QOR_TRACE_ERROR("\nSystem Revision returned error, setting revision number to default val\n\n");
  }
  return QOR_IPMI_SUCCESS;
}

// text must offer 256 bytes, since copyString clears that many; the same holds for getHostname and
// getOsName.
QorIpmiStatus getBiosVersion(QorIpmi* table, uint32_t* encoding, char* text) {
  return readStringParameter("getBiosVersion", table, kParamFirmwareVersion, encoding, text);
}

QorIpmiStatus getHostname(QorIpmi* table, uint32_t* encoding, char* text) {
  return readStringParameter("getHostname", table, kParamSystemName, encoding, text);
}

// This is parameter 4, so the text is limited to 62 characters, unlike the firmware version and
// the system name.
QorIpmiStatus getOsName(QorIpmi* table, uint32_t* encoding, char* text) {
  return readStringParameter("getOsName", table, kParamOsName, encoding, text);
}

QorIpmiStatus getGenInfo(QorIpmi* table, uint8_t* generation) {
  ENTRY_TRACE("getGenInfo");
  if (table == nullptr || generation == nullptr) return QOR_IPMI_RESULT("getGenInfo", 4);
  ScratchBuffer scratch;
  if (scratch.bytes == nullptr) return QOR_IPMI_RESULT("getGenInfo", 2);
  QorIpmiStatus rc = getSysInfoParamType1(table->pPrivateData, kParamGeneration, scratch.bytes);
  if (rc != 0) return QOR_IPMI_RESULT("getGenInfo", rc);
  // The level is tested once, so the byte loop is skipped when debug tracing is off.
  if (TraceLogEnabled(TRACE_DEBUG)) {
    for (int i = 0; i < 50; ++i) {
      QOR_TRACE_DEBUG("Index = %d\n", i);
      QOR_TRACE_DEBUG("getGenInfo = %0x:\n\n", scratch.bytes[i]);
    }
  }
  *generation = scratch.bytes[kGenerationByte];
  return QOR_IPMI_SUCCESS;
}

// The answer is copied over the record as raw bytes, so the record's layout and size must match
// what the library returns. The record is untouched when the read fails.
QorIpmiStatus getBmcInfo(QorIpmi* table, BmcDeviceIdRecord* out) {
  ENTRY_TRACE("getBmcInfo");
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT("getBmcInfo", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMGetDeviceID == nullptr || hxl->HXLIPMGetBMCSlaveAddress == nullptr) {
    return QOR_IPMI_RESULT("getBmcInfo", 11);
  }
  return QOR_IPMI_RESULT("getBmcInfo", readFixed(hxl, "HXLIPMGetDeviceID", out, sizeof(*out), [&](uint32_t* st) {
                           // The slave address is asked for again in each attempt, whereas
                           // getSysInfo asks once before its FRU read.
                           const uint8_t slave = static_cast<uint8_t>(hxl->HXLIPMGetBMCSlaveAddress() & 0xFF);
                           QOR_TRACE_DEBUG("\nHXLIPMGetDeviceID:\nrsSA: 0x%02X \nchannelNumber: 0x%02X \n\n", slave, 0);
                           return hxl->HXLIPMGetDeviceID(slave, 0, st, HXL_TIMEOUT_ARG);
                         }));
}

QorIpmiStatus getChassisStatus(QorIpmi* table, uint32_t* status) {
  ENTRY_TRACE("getChassisStatus");
  if (table == nullptr || status == nullptr) return QOR_IPMI_RESULT("getChassisStatus", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMGetChassisStatus == nullptr) return QOR_IPMI_RESULT("getChassisStatus", 11);
  // The four bytes are joined with the first one lowest: 0x21, 0x10, 0x40, 0x00 gives 0x00401021.
  // The last byte is widened to unsigned before its shift, so a set top bit does not reach a sign
  // bit.
  uint8_t bytes[4];
  QorIpmiStatus rc = readFixed(hxl, "HXLIPMGetChassisStatus", bytes, sizeof(bytes), [&](uint32_t* st) {
    QOR_TRACE_DEBUG("\nHXLIPMGetChassisStatus:\n\n");
    return hxl->HXLIPMGetChassisStatus(0, st, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return QOR_IPMI_RESULT("getChassisStatus", rc);
  *status = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return QOR_IPMI_SUCCESS;
}

// Works like getBmcInfo: a raw copy over the record, whose layout must follow the answer, and no
// change to it on failure.
QorIpmiStatus getWatchdogTimer(QorIpmi* table, WatchdogTimerRecord* out) {
  ENTRY_TRACE("getWatchdogTimer");
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT("getWatchdogTimer", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMGetWatchdogTimer == nullptr) return QOR_IPMI_RESULT("getWatchdogTimer", 11);
  return QOR_IPMI_RESULT("getWatchdogTimer",
                         readFixed(hxl, "HXLIPMGetWatchdogTimer", out, sizeof(*out), [&](uint32_t* st) {
                           QOR_TRACE_DEBUG("\nHXLIPMGetWatchdogTimer:\n\n");
                           return hxl->HXLIPMGetWatchdogTimer(0, st, HXL_TIMEOUT_ARG);
                         }));
}

QorIpmiStatus executeChassisCtrl(QorIpmi* table, uint32_t control) {
  ENTRY_TRACE("executeChassisCtrl");
  if (table == nullptr) return QOR_IPMI_RESULT("executeChassisCtrl", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMChassisControl == nullptr) return QOR_IPMI_RESULT("executeChassisCtrl", 11);
  // Just the low byte is sent, so 0x102 acts as 0x02.
  const uint8_t controlByte = static_cast<uint8_t>(control & 0xFF);
  // This entry returns its status directly and yields no reply, so there is nothing to release
  // afterwards.
  uint32_t status = HXL_WRITE_RETRY([&] {
    QOR_TRACE_DEBUG("\nHXLIPMChassisControl:\ncontrolByte: 0x%02X \n\n", controlByte);
    return hxl->HXLIPMChassisControl(0, controlByte, HXL_TIMEOUT_ARG);
  });
  if (status != HXL_STATUS_OK) {
    QOR_TRACE_ERROR("\nHXLIPMChassisControl Return Status: 0x%02X\n\n", status);
    return QOR_IPMI_RESULT("executeChassisCtrl", 11);
  }
  return QOR_IPMI_SUCCESS;
}

// Collects the alert destination text set by set. The low byte of destination goes out as the
// block selector of each read. In set 0 the stored length, which is the text length + 3, is at
// reply[4] and up to 11 characters start at reply + 8; later sets carry up to 16 from reply + 3.
// The caller's text is written after the last read, so a failure leaves it alone.
QorIpmiStatus getPetIpv6AlertDest(QorIpmi* table, uint32_t destination, char* text) {
  QOR_TRACE_DEBUG("\ngetSysInfoParamType3:\n\n");
  if (table == nullptr || text == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  ScratchBuffer collected;
  if (collected.bytes == nullptr) return QOR_IPMI_NO_MEMORY;
  if (table->pPrivateData == nullptr) return QOR_IPMI_COMMAND_FAILED;
  HxlFunctionTable* hxl = libraryOf(table);
  const uint8_t block = static_cast<uint8_t>(destination & 0xFF);

  uint8_t* reply = nullptr;
  if (readParameter(hxl, kParamIpv6AlertDest, 0, block, 19, &reply) != 0) return QOR_IPMI_COMMAND_FAILED;
  const uint8_t stored = reply[4];
  uint32_t have = 0;
  // A stored length of 0 skips the copying and gives an empty text.
  if (stored != 0) {
    const uint32_t length = static_cast<uint8_t>(stored - 3);
    uint32_t first = length < 11 ? length : 11;
    memcpy(collected.bytes, reply + 8, first);
    have = first;
    uint32_t rest = length - first;
    // For 39 characters the stored byte is 42: set 0 gives 11, set 1 gives 16 and set 2 the last
    // 12, asked for as 15 bytes. A text of 11 or fewer needs no second read.
    for (uint8_t set = 1; rest > 0; ++set) {
      // The previous reply is released before its pointer is reused, so a failed read below can
      // return at once with nothing to free.
      hxl->HXLIPMIFreeGeneric(reply);
      reply = nullptr;
      const uint32_t take = rest < 16 ? rest : 16;
      if (readParameter(hxl, kParamIpv6AlertDest, set, block, static_cast<uint8_t>(take + 3), &reply) != 0) {
        return QOR_IPMI_COMMAND_FAILED;
      }
      const uint32_t room = 255 - have;
      memcpy(collected.bytes + have, reply + 3, take < room ? take : room);
      have += take < room ? take : room;
      rest -= take;
    }
  }
  // One reply is still held at this point: that of set 0, or that of the last further set.
  hxl->HXLIPMIFreeGeneric(reply);
  // The caller's buffer holds 40 bytes: the text is cut at 39 characters.
  const uint32_t n = have < PET_IPV6_TEXT_MAX ? have : PET_IPV6_TEXT_MAX;
  memcpy(text, collected.bytes, n);
  text[n] = '\0';
  return QOR_IPMI_SUCCESS;
}

// Writes the text in the layout getPetIpv6AlertDest reads, each position one byte earlier because
// a request lacks the reply's first byte: length at 3 instead of 4, text at 7 or 2 instead of 8 or
// 3. A failure part way returns 11 and leaves the sets already sent in place.
QorIpmiStatus setPetIpv6AlertDest(QorIpmi* table, uint32_t destination, const char* text) {
  QOR_TRACE_DEBUG("\nsetSysInfoParamType:\n\n");
  if (table == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (table->pPrivateData == nullptr || text == nullptr) return QOR_IPMI_COMMAND_FAILED;
  const size_t length = strlen(text);
  // The stored length byte is the text length + 3: a longer text cannot be stored faithfully.
  if (length > 252) return QOR_IPMI_INVALID_PARAMETER;
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMSetSystemInfoParameter == nullptr) return QOR_IPMI_COMMAND_FAILED;

  // Byte 0 is the set selector and byte 1 the block selector. The longest request is 18 bytes,
  // either 7 + 11 or 2 + 16.
  uint8_t block[19] = {};
  block[1] = static_cast<uint8_t>(destination & 0xFF);
  block[3] = static_cast<uint8_t>(length + 3);
  size_t sent = length < 11 ? length : 11;
  memcpy(block + 7, text, sent);
  uint8_t blockLength = static_cast<uint8_t>(7 + sent);
  // The first pass runs even for an empty text, which is stored as length byte 3 in a 7-byte
  // request. 30 characters go out as 11, 16 and 3, in requests of 18, 18 and 5 bytes.
  for (;;) {
    uint32_t status = HXL_WRITE_RETRY([&] {
      QOR_TRACE_DEBUG("\nHXLIPMSetSystemInfoParameter:\nparameter: 0x%02X \nsetSelector: 0x%02X \n"
                      "blockSelector: 0x%02X \nParamLength: 0x%02X\n",
                      kParamIpv6AlertDest, block[0], block[1], blockLength);
      TraceHexDump(TRACE_DEBUG, "Data to be set:\n", block, blockLength);
      return hxl->HXLIPMSetSystemInfoParameter(0, kParamIpv6AlertDest, blockLength, block, HXL_TIMEOUT_ARG);
    });
    if (status != HXL_STATUS_OK) {
      HXL_TRACE_FAILURE("HXLIPMSetSystemInfoParameter", status);
      return QOR_IPMI_COMMAND_FAILED;
    }
    if (sent >= length) return QOR_IPMI_SUCCESS;
    const size_t take = length - sent < 16 ? length - sent : 16;
    ++block[0];
    // From set 1 on the text starts at byte 2 and overwrites the length byte. Old bytes may remain
    // behind a short last piece, but blockLength stops before them.
    memcpy(block + 2, text + sent, take);
    sent += take;
    blockLength = static_cast<uint8_t>(2 + take);
  }
}
