// Direct OEM and chassis requests: boot options, the MAC table, the chassis-assigned MAC, sensor
// redundancy, NIC selection and LOM state, and the OEM information byte.
#include <cstring>

#include "ipmi_oem.h"
#include "ipmi_retry.h"
#include "ipmi_std.h"
#include "oem_raw.h"
#include "tracelog.h"

namespace {

// clang-format off
constexpr OemRawRow kClearOverride   = {0x00, 0x08, 2, {0x03, 0x00}, 0};
// Seven reply bytes are asked for because getBootFlags skips the first two and hands out the five
// after them: 2 + 5 = 7.
constexpr OemRawRow kGetBootFlags    = {0x00, 0x09, 3, {0x05, 0x00, 0x00}, 7};
// The template names just its first byte, so aggregate initialization zeroes the rest. The length
// of 6 leaves positions 1 to 5 open for the five flag bytes that setBootFlags patches in.
constexpr OemRawRow kSetBootFlags    = {0x00, 0x08, 6, {0x05}, 0};
constexpr OemRawRow kChassisMac      = {0x30, 0xC9, 1, {0x01}, 32};
constexpr OemRawRow kAddnInfo        = {0x06, 0x59, 4, {0x00, 0xDD, 0x02, 0x00}, 13};
// getMacAddress takes the table length from the second of the two reply bytes.
constexpr OemRawRow kMacTableLength  = {0x06, 0x59, 6, {0x00, 0xDA, 0x00, 0x00, 0x00, 0x00}, 2};
// Positions 4 and 5 are placeholders for the offset and byte count of one block. In the reply, the
// block starts at data byte 1.
constexpr OemRawRow kMacTableBlock   = {0x06, 0x59, 6, {0x00, 0xDA, 0x00, 0x00, 0x00, 0x00}, 29};
// Both redundancy reads share this request and differ in the reply byte they pick: byte 4 for the
// policy, byte 2 for the capabilities.
constexpr OemRawRow kRedundancyRead  = {0x06, 0x59, 4, {0x00, 0xFE, 0x00, 0x00}, 6};
// Position 2 is replaced by the new policy; the other bytes go out as written here.
constexpr OemRawRow kRedundancyWrite = {0x06, 0x58, 6, {0xFE, 0x00, 0x00, 0x00, 0x00, 0x00}, 0};
constexpr OemRawRow kRedundancyState = {0x04, 0x2D, 1, {0x74}, 5};
constexpr OemRawRow kNicSelection    = {0x30, 0x25, 0, {}, 2};
constexpr OemRawRow kLomStatus       = {0x30, 0xC1, 3, {0x00, 0x00, 0x00}, 3};
// clang-format on

constexpr uint8_t kNotAvailable = 0x80;  // completion code, and the value shown as "N/A"
constexpr uint8_t kSensorNotPresent = 0xCB;


// One full exchange: 0, 4 without a library, 11 when it fails (traced).
QorIpmiStatus Exchange(HxlFunctionTable* hxl, const OemRawRow& row,
                       std::initializer_list<std::pair<uint8_t, uint8_t>> patch, HxlRawReply* reply) {
  // The null test comes first so that short-circuit evaluation keeps OemRawSend from running
  // without a library. A missing library and a nonzero send result give the caller the same
  // status.
  if (hxl == nullptr || OemRawSend(hxl, row, patch, reply) != 0) return QOR_IPMI_COMMAND_FAILED;
  // HxlRawRequest has traced the return value, both statuses and the completion code of a failure.
  return reply->good ? QOR_IPMI_SUCCESS : QOR_IPMI_COMMAND_FAILED;
}

// The redundancy reads: delivered exchanges judge the completion code here.
QorIpmiStatus RedundancyRead(QorIpmi* table, const char* label, unsigned dataAt, uint8_t* out) {
  // Exchange is not used here because it turns a nonzero completion code into a failure, while
  // this read must tell 0x80 apart from other refusals.
  HxlRawReply reply;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  // OemRawDelivered checks the transport and both statuses but leaves the completion code to the
  // branches below.
  if (hxl == nullptr || OemRawSend(hxl, kRedundancyRead, {}, &reply) != 0 || !OemRawDelivered(reply))
    return QOR_IPMI_COMMAND_FAILED;
  // Completion code 0x80 counts as success and is passed on as the value itself. It can't be
  // confused with a reading, since readings are masked to the low four bits: 0x80 is above their
  // maximum of 0x0F, and a reply byte of 0x93 becomes 0x03.
  if (reply.completionCode == kNotAvailable) {
    *out = kNotAvailable;
  } else if (reply.completionCode != 0) {
    return QOR_IPMI_COMMAND_FAILED;  // a refused read is no reading
  } else {
    *out = reply.data[dataAt] & 0x0F;
  }
  // Nine bytes are the three header bytes (netFn/LUN, command, completion code) plus the six data
  // bytes of the row.
  OEM_DUMP_REPLY(label, kRedundancyRead, reply, 9);
  return QOR_IPMI_SUCCESS;
}

// getNicSelection and getLOMStatus: the failure lines and the level-8 return-code line.
QorIpmiStatus NicFailure(const char* operation, const HxlRawReply& reply) {
  // Writes out the exchange result field by field, then returns the failure status so that callers
  // can trace and return in one statement.
  QOR_TRACE_DEBUG("HXLIPCommand failed.\n\n");
  QOR_TRACE_DEBUG("HXLIPMCommand Return Value = %d\n", reply.transport);
  QOR_TRACE_DEBUG("IPMI Res Status       = %d\n", static_cast<int>(reply.ipmiResponseStatus));
  QOR_TRACE_DEBUG("IPMI Completion Code = %d\n", reply.completionCode);
  QOR_TRACE_DEBUG("IOCTL Data Status     = %d\n", static_cast<int>(reply.ioctlDataStatus));
  QOR_TRACE_ERROR("\nQorExt::%s return code: %u -- %s\n\n", operation, QOR_IPMI_COMMAND_FAILED,
                  QorIpmiGetStatusStr(QOR_IPMI_COMMAND_FAILED));
  return QOR_IPMI_COMMAND_FAILED;
}

}  // namespace

// The caller's value replaces data byte 1, while byte 0 keeps the template's 0x03.
QorIpmiStatus setBootFlagsClearOverride(QorIpmi* table, uint8_t value) {
  if (table == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlRawReply reply;
  return Exchange(OemLibraryOf(table), kClearOverride, {{1, value}}, &reply);
}

// The five flags are written only after a complete exchange, so a failure leaves the caller's
// array as it was.
QorIpmiStatus getBootFlags(QorIpmi* table, uint8_t flags[5]) {
  if (table == nullptr || flags == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(OemLibraryOf(table), kGetBootFlags, {}, &reply)) return rc;
  // The flags start at the third reply data byte. setBootFlags puts its five bytes after a single
  // leading byte, so the request and reply offsets differ by one.
  memcpy(flags, reply.data + 2, 5);
  return QOR_IPMI_SUCCESS;
}

// The array must hold five bytes; they go out in order behind the template's leading 0x05.
QorIpmiStatus setBootFlags(QorIpmi* table, const uint8_t flags[5]) {
  if (table == nullptr || flags == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlRawReply reply;
  return Exchange(OemLibraryOf(table), kSetBootFlags,
                  {{1, flags[0]}, {2, flags[1]}, {3, flags[2]}, {4, flags[3]}, {5, flags[4]}}, &reply);
}

// Reads the table in two stages: one request for its length, then one request for each block of up
// to 16 bytes. A length of 40 gives the offset and count pairs 0/16, 16/16 and 32/8; a length of 0
// sends no block request and still succeeds.
QorIpmiStatus getMacAddress(QorIpmi* table, uint8_t* length, uint8_t macTable[256]) {
  if (table == nullptr || length == nullptr || macTable == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  HxlRawReply reply;
  if (QorIpmiStatus rc = Exchange(hxl, kMacTableLength, {}, &reply)) return rc;
  *length = reply.data[1];
  // The length comes from one byte, so total is at most 255 and the highest offset is 240, which
  // fits the one-byte offset in the request.
  const unsigned total = *length;
  for (unsigned offset = 0; offset < total; offset += 16) {
    const unsigned count = total - offset < 16 ? total - offset : 16;
    // A failed block ends the read with its status. By then the length and the earlier blocks have
    // already been written to the caller's buffers.
    if (QorIpmiStatus rc = Exchange(hxl, kMacTableBlock, {{4, static_cast<uint8_t>(offset)},
                                                          {5, static_cast<uint8_t>(count)}}, &reply))
      return rc;
    // A full 16 bytes are copied even when count is smaller, so the last block can write past
    // *length. The buffer must therefore keep its 256 bytes: with a length of 255 the last copy
    // covers 240 to 255.
    memcpy(macTable + offset, reply.data + 1, 16);
  }
  return QOR_IPMI_SUCCESS;
}

// The address is bytes 2 to 7 of the reply data, and mac stays untouched on failure.
QorIpmiStatus getChassisAssignedMACAddress(QorIpmi* table, uint8_t mac[6]) {
  if (table == nullptr || mac == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlRawReply reply;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  if (hxl == nullptr || OemRawSend(hxl, kChassisMac, {}, &reply) != 0 || !reply.good) {
    QOR_TRACE_DEBUG("HXLIPCommand failed.\n\n");
    return QOR_IPMI_COMMAND_FAILED;
  }
  memcpy(mac, reply.data + 2, 6);
  return QOR_IPMI_SUCCESS;
}

// Returns a plain 0 or 1 instead of a status. The result is 1 when the table is null, the exchange
// fails, or the info byte is 8, 10 or 11; other info bytes give 0, so 13 traces its line and
// returns 0. A caller can't tell a failure from those three values.
uint32_t getQorAddnInfo(QorIpmi* table) {
  uint32_t result = 1;
  HxlRawReply reply;
  if (table != nullptr && Exchange(OemLibraryOf(table), kAddnInfo, {}, &reply) == 0) {
    // Sixteen is the three header bytes plus the row's 13 data bytes.
    OEM_DUMP_REPLY("Response value = ", kAddnInfo, reply, 16);
    const uint8_t info = reply.data[10];
    QOR_TRACE_DEBUG("Response Data = 0x%02x\n\n", info);
    if (info == 13) QOR_TRACE_DEBUG("TAVOR not present\n\n");
    result = (info == 8 || info == 10 || info == 11) ? 1 : 0;
  }
  QOR_TRACE_DEBUG(" getQorAddnInfo Return Code = %d \n\n", result);
  return result;
}

// The unnamed argument has no effect on the request. A failure leaves *policy unchanged, unlike
// the capability read, which clears its output first.
QorIpmiStatus getQorSensorRedundancyPolicy(QorIpmi* table, uint32_t, uint8_t* policy) {
  if (table == nullptr || policy == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  return RedundancyRead(table, "Sensor Redundancy Policy Response Value = ", 4, policy);
}

QorIpmiStatus getQorSensorRedundancyCap(QorIpmi* table, uint32_t, uint8_t* capabilities) {
  if (table == nullptr || capabilities == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  *capabilities = 0;
  return RedundancyRead(table, "Sensor Redundancy Capab Response Value = ", 2, capabilities);
}

QorIpmiStatus setQorSensorRedundancyPolicy(QorIpmi* table, uint32_t, uint8_t policy) {
  if (table == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  HxlRawReply reply;
  // Only completion code 0 applied the policy.
  return Exchange(OemLibraryOf(table), kRedundancyWrite, {{2, policy}}, &reply);
}

// Output is cleared before the exchange, so a failed delivery leaves 0 behind along with the error
// status. A delivered but refused request can still return success, which means callers must look
// at *state as well as the status.
QorIpmiStatus getQorSensorRedundancyStatus(QorIpmi* table, uint32_t, uint8_t* state) {
  if (table == nullptr || state == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  *state = 0;
  HxlRawReply reply;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  if (hxl == nullptr || OemRawSend(hxl, kRedundancyState, {}, &reply) != 0 || !OemRawDelivered(reply))
    return QOR_IPMI_COMMAND_FAILED;
  OEM_DUMP_REPLY("Sensor Redundancy Status Response Value = ", kRedundancyState, reply, 8);
  if (reply.data[0] == kSensorNotPresent) *state = kNotAvailable;
  else if (reply.completionCode != 0) *state = 0;
  else if (reply.data[1] == 0xE0) *state = 0xE0;
  else *state = reply.data[2];
  return QOR_IPMI_SUCCESS;
}

// Readiness is checked before the library is fetched, and its error is returned without the
// NicFailure trace.
QorIpmiStatus getNicSelection(QorIpmi* table, uint8_t* mode) {
  if (table == nullptr || mode == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (QorIpmiStatus rc = STD_READINESS(table)) return rc;
  HxlRawReply reply;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  if (hxl == nullptr || OemRawSend(hxl, kNicSelection, {}, &reply) != 0 || !reply.good)
    return NicFailure("getNicSelection", reply);
  *mode = reply.data[0];
  return QOR_IPMI_SUCCESS;
}

// selectorValue works both ways: it carries the selector in and the status byte out. On failure it
// still holds the selector.
QorIpmiStatus getLOMStatus(QorIpmi* table, uint8_t* selectorValue) {
  if (table == nullptr || selectorValue == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (QorIpmiStatus rc = STD_READINESS(table)) return rc;
  // Saved before the exchange because the same variable later receives the result, and the
  // selector also decides which reply byte is taken: 0 picks byte 0, other values pick byte 1.
  const uint8_t selector = *selectorValue;
  HxlRawReply reply;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  if (hxl == nullptr || OemRawSend(hxl, kLomStatus, {{0, selector}}, &reply) != 0 || !reply.good)
    return NicFailure("getLOMStatus", reply);
  *selectorValue = selector == 0 ? reply.data[0] : reply.data[1];
  return QOR_IPMI_SUCCESS;
}

// Must run on a table before callers use these slots, since it is what points them at the
// functions here.
void QorOemFillSlots(QorIpmi* t) {
// Assigns a function to the slot of the same name, so a name in the slot lists must exist both as
// a table member and as a function visible here.
#define QOR_OEM_FILL(name) t->name = name;
  QOR_POWER_SLOTS(QOR_OEM_FILL)
  QOR_MEMVOL_SLOTS(QOR_OEM_FILL)
#undef QOR_OEM_FILL
  t->getQorSensorRedundancyPolicy = getQorSensorRedundancyPolicy;
  t->setQorSensorRedundancyPolicy = setQorSensorRedundancyPolicy;
  t->getQorSensorRedundancyCap = getQorSensorRedundancyCap;
  t->getQorSensorRedundancyStatus = getQorSensorRedundancyStatus;
  t->getNicSelection = getNicSelection;
  t->getLOMStatus = getLOMStatus;
}
