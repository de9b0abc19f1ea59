// The field-descriptor engine of the standard IPMI configuration records.
#include "ipmi_field.h"

#include <cstring>

#include "tracelog.h"

namespace {

constexpr HxlRequestFields kHxlGetPefFields = {"HXLIPMGetPEFConfiguration",
                                               {"parameter", "setSelector", "blockSelector", "PEFConfigDataLen"}};
constexpr HxlRequestFields kHxlSetPefFields = {"HXLIPMSetPEFConfiguration", {"parameter", "PEFConfigDataLen"}};

constexpr uint8_t kTerminalModeMark = 0x40;
// Size of the local buffers in StdFieldGet and StdFieldSet: the length of a record used there, and
// of its mirror, must not exceed it.
constexpr uint8_t kMaxRecord = 32;

CfgParamArea FamilyOf(StdArea area) {
  switch (area) {
    case StdArea::Serial: return CFG_PARAM_SERIAL;
    case StdArea::Sol: return CFG_PARAM_SOL;
    // Only Lan gets here in practice, because StdRecordRead and StdRecordWrite branch off Pef
    // before they ask for a family.
    default: return CFG_PARAM_LAN;
  }
}

// The PEF requests carry no channel, but the LAN channel look-up comes first all the same.
QorIpmiStatus PefRead(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv, uint8_t entry,
                      uint8_t* data) {
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(priv, &channel);
  // The channel number goes unused, but a failed look-up still ends the read with its status.
  if (rc != 0) return rc;
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMGetPEFConfiguration == nullptr) return QOR_IPMI_COMMAND_FAILED;
  // One byte more than the record, for the revision byte in front: a 4-byte record asks for 5, and
  // the copy below starts at byte 1. On a failure data is left untouched.
  const uint8_t asked = static_cast<uint8_t>(r.length + 1);
  HxlReply reply(hxl);
  rc = StdRead(hxl, module, line, kHxlGetPefFields.entry, &reply, [&](uint32_t* status) {
    StdTraceRequest(module, line, kHxlGetPefFields, {r.parameter, entry, 0, asked});
    return hxl->HXLIPMGetPEFConfiguration(0, r.parameter, entry, 0, status, asked, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return rc;
  StdTraceDump("Returned data:\n", reply.bytes(), asked, false);
  memcpy(data, reply.bytes() + 1, r.length);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus PefWrite(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv,
                       const uint8_t* data) {
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(priv, &channel);
  if (rc != 0) return rc;
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMSetPEFConfiguration == nullptr) return QOR_IPMI_COMMAND_FAILED;
  return StdWrite(module, line, kHxlSetPefFields.entry, [&] {
    StdTraceRequest(module, line, kHxlSetPefFields, {r.parameter, r.length});
    StdTraceDump(r.writeTitle, data, r.length, false);
    return hxl->HXLIPMSetPEFConfiguration(0, r.parameter, data, r.length, HXL_TIMEOUT_ARG);
  });
}

const StdValuePair* PairOfValue(const StdField& f, uint64_t value) {
  for (uint8_t i = 0; i < f.mapSize; ++i) {
    if (f.map[i].value == value) return &f.map[i];
  }
  return nullptr;
}

const StdValuePair* PairOfWire(const StdField& f, uint8_t wire) {
  for (uint8_t i = 0; i < f.mapSize; ++i) {
    // The wire value is compared with masked but unshifted bits, so a map must give its wire
    // values in place within the mask.
    if (f.map[i].wire == wire) return &f.map[i];
  }
  return nullptr;
}

// The bits a write puts into the field's byte (within writeMask).
uint8_t WireOf(const StdField& f, uint64_t value) {
  uint64_t wire = value;
  if (f.flag) {
    wire = value == 1 ? f.onWire : 0;
  } else if (f.map != nullptr) {
    // There is no null check here because StdFieldSet refuses a value outside the map before it
    // calls this function.
    wire = PairOfValue(f, value)->wire;
  } else if (f.shifted) {
    // With mask 0x38 the shift is 3, so 5 becomes 0x28. The mask must not be 0, for which the bit
    // count is undefined.
    wire = value << __builtin_ctz(f.writeMask);
  }
  // Bits outside the mask are cut off without an error; a row that has to refuse too large a value
  // needs its low and high limits.
  return static_cast<uint8_t>(wire & f.writeMask);
}

}  // namespace

QorIpmiStatus StdRecordRead(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv, uint8_t entry,
                            uint8_t* data) {
  const uint8_t set = r.entrySelector ? entry : 0;
  if (r.area == StdArea::Pef) return PefRead(r, module, line, priv, set, data);
  return CfgParamRead(FamilyOf(r.area), module, line, priv, r.parameter, set, 0, r.length, data);
}

QorIpmiStatus StdRecordWrite(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv,
                             uint8_t entry, uint8_t* data) {
  // This changes the caller's buffer and replaces whatever stood in byte 0, so a field of a record
  // with a selector cannot live in that byte.
  if (r.entrySelector) data[0] = entry;
  if (r.area == StdArea::Pef) return PefWrite(r, module, line, priv, data);
  return CfgParamWrite(FamilyOf(r.area), module, line, priv, r.parameter, r.length, data);
}

QorIpmiStatus StdFieldGet(const StdField& f, const StdOperation& op, QorIpmi* table, uint8_t entry, uint64_t* out) {
  const char* module = op.module;
  const int line = op.line;
  StdTraceEntry(module, line, op.name);
  if (table == nullptr || out == nullptr) return QorIpmiTraceResult(module, line, op.name, 4);
  uint8_t data[kMaxRecord] = {};
  QorIpmiStatus rc = StdRecordRead(*f.record, module, line, table->pPrivateData, entry, data);
  if (rc != 0) return QorIpmiTraceResult(module, line, op.name, rc);
  const uint8_t bits = data[f.byte] & f.readMask;
  uint64_t value = bits;
  // Flag comes before map and map before shift, the same order as in WireOf; the two must stay in
  // step, or a value would not read back as it was written.
  if (f.flag) {
    value = bits == f.onWire ? 1 : 0;
  } else if (f.map != nullptr) {
    const StdValuePair* pair = PairOfWire(f, bits);
    if (pair == nullptr) return QorIpmiTraceResult(module, line, op.name, f.unknownWire);
    value = pair->value;
  } else if (f.shifted) {
    // With mask 0x38 a byte of 0x6D leaves 0x28, and the shift by 3 gives 5.
    value = bits >> __builtin_ctz(f.readMask);
  }
  if (f.trace != nullptr) f.trace(op, false, value, data[f.byte], static_cast<uint8_t>(value));
  *out = value;
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus StdFieldSet(const StdField& f, const StdOperation& op, QorIpmi* table, uint8_t entry, uint64_t value) {
  const char* module = op.module;
  const int line = op.line;
  StdTraceEntry(module, line, op.name);
  const bool unmapped = f.map != nullptr && PairOfValue(f, value) == nullptr;
  // A write without a read checks everything before it sends anything.
  if (table == nullptr || (f.refuseZero && value == 0) || (f.form == StdWriteForm::WriteOnly && unmapped)) {
    return QorIpmiTraceResult(module, line, op.name, 4);
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
  uint8_t data[kMaxRecord] = {};
  if (f.form != StdWriteForm::WriteOnly) {
    QorIpmiStatus rc = StdRecordRead(*f.record, module, line, priv, entry, data);
    if (rc != 0) return QorIpmiTraceResult(module, line, op.name, rc);
  }
  // For the forms that read first, a failed read is reported ahead of a bad value. With low 1 and
  // high 5, both 0 and 6 give 4 and nothing is written; a high of 0 turns the range check off.
  if (unmapped || (f.high != 0 && (value < f.low || value > f.high))) {
    return QorIpmiTraceResult(module, line, op.name, 4);
  }
  const uint8_t asRead = data[f.byte];
  // Bits outside writeMask keep what was read: 0xD7 with mask 0x38 and a shifted value of 5
  // becomes 0xC7 | 0x28 = 0xEF. In the WriteOnly form the buffer was never filled, so all other
  // bits start as 0.
  data[f.byte] = static_cast<uint8_t>((asRead & ~f.writeMask) | WireOf(f, value));
  if (f.trace != nullptr) f.trace(op, true, value, asRead, data[f.byte]);

  QorIpmiStatus rc = 0;
  switch (f.form) {
    case StdWriteForm::ReadModifyWrite:
      rc = StdRecordWrite(*f.record, module, line, priv, entry, data);
      break;
    case StdWriteForm::TerminalMode:
      // The mark is set after the field's bits are in place, so both writes carry the new value
      // and differ only in this bit. The status of the second write becomes the result.
      data[0] |= kTerminalModeMark;
      rc = StdRecordWrite(*f.record, module, line, priv, entry, data);
      if (rc != 0) break;  // a failed first write sends no second
      data[0] &= static_cast<uint8_t>(~kTerminalModeMark);
      rc = StdRecordWrite(*f.record, module, line, priv, entry, data);
      break;
    case StdWriteForm::WriteOnly:
      rc = StdRecordWrite(*f.record, module, line, priv, entry, data);
      // The mirror takes the same buffer under its own parameter and length. If it fails, its
      // status is returned and the first write stays in effect.
      if (rc == 0 && f.mirror != nullptr) rc = StdRecordWrite(*f.mirror, module, line, priv, entry, data);
      break;
  }
  return QorIpmiTraceResult(module, line, op.name, rc);
}
