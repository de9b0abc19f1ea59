// The shared rules of the standard IPMI operations: traces, reply ownership, the configuration-
// parameter family and the channel-access read-modify-write family.
#include "ipmi_std.h"

#include <cstring>
#include <string>

#include "ipmi_lan.h"
#include "tracelog.h"

// A function table can exist without a loaded library, so the handle is tested as well as the
// pointers. The operations below turn a null result into 11.
HxlFunctionTable* StdLibraryOf(QorIpmiPrivateData* priv) {
  if (priv == nullptr || priv->pHxl == nullptr || priv->pHxl->libraryHandle == nullptr) return nullptr;
  return priv->pHxl;
}

// Runs on each return path of the function that holds the reply, so callers must copy what they
// need before they return. A read that failed left the pointer null, and nothing is released.
HxlReply::~HxlReply() {
  if (bytes_ == nullptr) return;
  // The wipe has to come before the release, while the memory is still owned. explicit_bzero is
  // used because a plain memset ahead of a free may be optimised away.
  if (secretLength_ != 0) explicit_bzero(bytes_, secretLength_);
  hxl_->HXLIPMIFreeGeneric(bytes_);
}

// Pairs field names with values by position and stops at the first null name. Leading zeroLead
// fields consume no value: with the PET row and values {1, 0x4A, 0x04}, channelNumber shows 0x00
// and accessChannelNumber shows 0x01. Names left over once the values run out show 0.
void StdTraceRequest(const char* module, int line, const HxlRequestFields& row,
                     std::initializer_list<uint32_t> values) {
  // Skips building the text when it would not be shown; this runs once per attempt.
  if (!TraceLogEnabled(TRACE_DEBUG)) return;
  std::string text = std::string("\n") + row.entry + ":\n";
  const uint32_t* value = values.begin();
  for (int i = 0; i < 6 && row.fields[i] != nullptr; ++i) {
    uint32_t shown = 0;
    if (i >= row.zeroLead && value != values.end()) shown = *value++;
    char item[96];
    snprintf(item, sizeof item, "%s: 0x%02X%s\n", row.fields[i], shown, row.blankBeforeLineEnd ? " " : "");
    text += item;
  }
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", module, line, text.c_str());
}

// For a secret, only the size reaches the trace. Reading the 18-byte community string gives a
// length of 19(0x13), as the revision byte is counted.
void StdTraceDump(const char* title, const uint8_t* data, uint32_t length, bool secret) {
  if (!secret) {
    TraceHexDump(TRACE_DEBUG, title, data, static_cast<int32_t>(length));
    return;
  }
  TraceLogMessage(TRACE_DEBUG, "%s             Length: %u(0x%02X), bytes not shown\n\n", title, length, length);
}

void StdTraceEntry(const char* module, int line, const char* operation) {
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: \n****************************************\n%s:\n\n", module, line,
                  operation);
}

// ---- Configuration parameters ----

const CfgParamFamily kCfgParamFamilies[] = {
    // CFG_PARAM_LAN
    {"getLanCfgParam", "setLanCfgParam", getLanChanNumb, &HxlFunctionTable::HXLIPMGetLANConfigurationParameter,
     &HxlFunctionTable::HXLIPMSetLANConfigurationParameter, &kHxlGetLanCfgFields, &kHxlSetLanCfgFields, true,
     "DEBUG: %s [%d]: \nIPMI Timeout occured. Retry count: %d\n\n", LanParamIsSecret},
    // CFG_PARAM_SERIAL
    {"getSerialCfgParam", "setSerialCfgParam", getSerialChanNumb, &HxlFunctionTable::HXLIPMGetSerialConfigurationParameter,
     &HxlFunctionTable::HXLIPMSetSerialConfigurationParameter, &kHxlGetSerialCfgFields, &kHxlSetSerialCfgFields, true,
     HXL_TIMEOUT_TRACE, nullptr},
    // CFG_PARAM_SOL
    {"getSolCfgParam", "setSolCfgParam", getLanChanNumb, &HxlFunctionTable::HXLIPMGetSOLConfigurationParameter,
     &HxlFunctionTable::HXLIPMSetSOLConfigurationParameter, &kHxlGetSolCfgFields, &kHxlSetSolCfgFields, false,
     HXL_TIMEOUT_TRACE, nullptr},
};

// Gives 4 for bad arguments, the lookup's own code when the channel is not found, and 11 when the
// library, its entry point or the request fails. The caller's buffer is written only on success.
QorIpmiStatus CfgParamRead(CfgParamArea area, const char* module, int line, QorIpmiPrivateData* priv,
                           uint8_t parameter, uint8_t setSelector, uint8_t blockSelector, uint8_t length,
                           uint8_t* out) {
  const CfgParamFamily& f = kCfgParamFamilies[area];
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: \n%s:\n\n", module, line, f.readName);
  // The reply is the revision byte and n data bytes, asked as one u8 length.
  if (priv == nullptr || out == nullptr || length == 0xFF) return QorIpmiTraceResult(module, line, f.readName, 4);
  uint8_t channel = 0;
  QorIpmiStatus rc = f.channel(priv, &channel);
  if (rc != 0) return QorIpmiTraceResult(module, line, f.readName, rc);
  // Done before the request is built, so the trace shows the selectors that are really sent.
  if (!f.callerSelectors) setSelector = blockSelector = 0;
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->*f.get == nullptr) return QorIpmiTraceResult(module, line, f.readName, 11);

  // Length 4 asks for 5 bytes. Length 0xFF was refused above because the sum would wrap to 0.
  const uint8_t asked = static_cast<uint8_t>(length + 1);
  const bool secret = f.isSecret != nullptr && f.isSecret(parameter);
  // The wipe covers the revision byte too, so it spans the whole reply that was asked for.
  HxlReply reply(hxl, secret ? asked : 0);
  rc = StdRead(
      hxl, module, line, f.getFields->entry, &reply,
      [&](uint32_t* status) {
        StdTraceRequest(module, line, *f.getFields, {channel, parameter, setSelector, blockSelector, asked});
        return (hxl->*f.get)(0, channel, parameter, setSelector, blockSelector, status, asked, HXL_TIMEOUT_ARG);
      },
      false, f.readTimeoutTrace);
  if (rc != 0) return QorIpmiTraceResult(module, line, f.readName, rc);
  StdTraceDump("Returned data:\n", reply.bytes(), asked, secret);
  // Byte 0 is the parameter revision, so the data starts at byte 1. StdRead gives 0 here only with
  // a reply present, so the pointer needs no test.
  memcpy(out, reply.bytes() + 1, length);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus CfgParamWrite(CfgParamArea area, const char* module, int line, QorIpmiPrivateData* priv,
                            uint8_t parameter, uint8_t length, const uint8_t* data) {
  const CfgParamFamily& f = kCfgParamFamilies[area];
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: \n%s:\n\n", module, line, f.writeName);
  if (priv == nullptr || data == nullptr) return QorIpmiTraceResult(module, line, f.writeName, 4);
  uint8_t channel = 0;
  QorIpmiStatus rc = f.channel(priv, &channel);
  if (rc != 0) return QorIpmiTraceResult(module, line, f.writeName, rc);
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->*f.set == nullptr) return QorIpmiTraceResult(module, line, f.writeName, 11);

  const bool secret = f.isSecret != nullptr && f.isSecret(parameter);
  // The traces sit inside the attempt, so a request repeated after a time-out is logged again.
  rc = StdWrite(module, line, f.setFields->entry, [&] {
    StdTraceRequest(module, line, *f.setFields, {channel, parameter, length});
    StdTraceDump("ParameterData:\n", data, length, secret);
    return (hxl->*f.set)(0, channel, parameter, data, length, HXL_TIMEOUT_ARG);
  });
  return QorIpmiTraceResult(module, line, f.writeName, rc);
}

// ---- Channel access ----

const ChanAccessMember kChanAccessMembers[] = {
    // CHAN_ACCESS_LAN_STATE
    {"setLanChanState", getLanChanNumb, ChanAccessEdit::AccessMode, &kHxlSetChanAccessFields,
     "HXLIPMSetChannelAccessInfo"},
    // CHAN_ACCESS_LAN_PRIV_LIMIT
    {"setLanChanPrivLimit", getLanChanNumb, ChanAccessEdit::PrivilegeLimit, &kHxlSetChanAccessFields,
     "HXLIPMSetChannelAccessInfo"},
    // CHAN_ACCESS_SERIAL_PRIV_LIMIT
    {"setSerialChanPrivLimit", getSerialChanNumb, ChanAccessEdit::PrivilegeLimit, &kHxlSetSerialChanAccessFields,
     "HXLIPMSetChannelAccessInfo"},
    // CHAN_ACCESS_PET_STATE
    {"setPetState", getLanChanNumb, ChanAccessEdit::PefAlerting, &kHxlSetPetChanAccessFields,
     "HXLIPMSetChannelAccessInfo HXL"},
};

// Pure arithmetic, with no request sent. Both results have bits 6 and 7 cleared before 0x40 or
// 0x80 is added to one of them; the byte left without either bit tells the controller not to
// change that half.
ChanAccessWrites ChanAccessPlan(ChanAccessEdit edit, uint8_t access, uint8_t privilege, int32_t value) {
  uint8_t a = 0;
  uint8_t p = privilege & 0x0F;
  switch (edit) {
    case ChanAccessEdit::AccessMode:
      // Replaces the three access mode bits with 2 or 0 and keeps bits 3 to 5. Enabling with
      // access 0x2C gives 0x2A, sent as 0x6A and then 0xAA.
      a = static_cast<uint8_t>(((access & 0xF8) + (value != 0 ? 2 : 0)) & 0x3F);
      break;
    case ChanAccessEdit::PefAlerting:
      // Bit 5 is a disable bit, so enabling clears it: 0x2A becomes 0x0A, while disabling turns
      // 0x0A into 0x2A.
      a = value != 0 ? access & 0x1F : (access | 0x20) & 0x3F;
      break;
    case ChanAccessEdit::PrivilegeLimit:
      // Here the privilege byte carries the storage bits: value 4 is sent as 0x44 and then 0x84,
      // with the access byte unmarked.
      a = access & 0x3F;
      p = static_cast<uint8_t>(value & 0xFF);
      return {{{a, static_cast<uint8_t>(p | CHAN_ACCESS_NON_VOLATILE)}, {a, static_cast<uint8_t>(p | CHAN_ACCESS_VOLATILE)}}};
  }
  return {{{static_cast<uint8_t>(a | CHAN_ACCESS_NON_VOLATILE), p}, {static_cast<uint8_t>(a | CHAN_ACCESS_VOLATILE), p}}};
}

namespace {

// Also hands back the channel number, so that ChanAccessSet writes to the channel it read without
// a second lookup. Failures are returned without a return-code trace, which is left to the caller
// that knows the operation's name.
QorIpmiStatus readAccess(const char* module, int line, QorIpmiPrivateData* priv, StdChannelLookup lookup,
                         uint8_t out[2], uint8_t* channel) {
  if (priv == nullptr || out == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  QorIpmiStatus rc = lookup(priv, channel);
  if (rc != 0) return rc;
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMGetChannelAccessInfo == nullptr) return QOR_IPMI_COMMAND_FAILED;
  HxlReply reply(hxl);
  rc = StdRead(hxl, module, line, kHxlGetChanAccessFields.entry, &reply, [&](uint32_t* status) {
    StdTraceRequest(module, line, kHxlGetChanAccessFields, {*channel, CHAN_ACCESS_NON_VOLATILE});
    return hxl->HXLIPMGetChannelAccessInfo(0, *channel, CHAN_ACCESS_NON_VOLATILE, status, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return rc;
  StdTraceDump("Returned data:\n", reply.bytes(), 2, false);
  out[0] = reply.bytes()[0];
  out[1] = reply.bytes()[1];
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus ChanAccessRead(const char* module, int line, QorIpmiPrivateData* priv, StdChannelLookup channel,
                             uint8_t out[2]) {
  uint8_t number = 0;
  return readAccess(module, line, priv, channel, out, &number);
}

QorIpmiStatus ChanAccessSet(ChanAccessMemberId member, const char* module, int line, QorIpmi* table,
                            int32_t value) {
  const ChanAccessMember& m = kChanAccessMembers[member];
  StdTraceEntry(module, line, m.operation);
  // Zero is a valid value for the on/off members, where it means disable; only a privilege limit
  // refuses it.
  if (table == nullptr || (m.edit == ChanAccessEdit::PrivilegeLimit && value == 0)) {
    return QorIpmiTraceResult(module, line, m.operation, 4);
  }
  uint8_t pair[2];
  uint8_t channel = 0;
  QorIpmiStatus rc = readAccess(module, line, table->pPrivateData, m.channel, pair, &channel);
  if (rc != 0) return QorIpmiTraceResult(module, line, m.operation, rc);

  const ChanAccessWrites plan = ChanAccessPlan(m.edit, pair[0], pair[1], value);
  // Not null here: readAccess has already succeeded with the same private data and library.
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl->HXLIPMSetChannelAccessInfo == nullptr) return QorIpmiTraceResult(module, line, m.operation, 11);
  // Entry 0 is the non-volatile write and entry 1 the volatile one. If the second fails, the
  // stored setting has already changed and is not rolled back.
  for (const auto& write : plan.write) {
    rc = StdWrite(module, line, m.writeFailureEntry, [&] {
      StdTraceRequest(module, line, *m.setFields, {channel, write[0], write[1]});
      return hxl->HXLIPMSetChannelAccessInfo(0, channel, write[0], write[1], HXL_TIMEOUT_ARG);
    });
    // A failed non-volatile write sends no volatile one.
    if (rc != 0) return QorIpmiTraceResult(module, line, m.operation, rc);
  }
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus StdReadiness(QorIpmi* table, const char* module, int line) {
  // Starts at zero so that a query which succeeds without storing a status counts as not ready.
  uint32_t status = 0;
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorStatus>(table, QOR_IPMI_INVALID_PARAMETER, &status);
  if (rc != 0) return rc;
  if ((status & QOR_READY_FOR_CONFIGURATION) == 0) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: \nQOR is in NOT READY State\n\n", module, line);
    return QOR_IPMI_NOT_READY;
  }
  return QOR_IPMI_SUCCESS;
}
