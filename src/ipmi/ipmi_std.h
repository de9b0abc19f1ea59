// The rules every standard IPMI operation of the configuration layer follows (LAN channel, users
// and sessions, serial and modem, Serial over LAN, event filters and traps). None keeps a cache.
//
//  - Requests: the retry rule of ipmi_retry.h (4 attempts, 1 s after each time-out). StdRead and
//    StdWrite add the failure trace (completion code for a read, return status for a write) and
//    give 0 or 11; a read with status 0 but no reply fails. A reply belongs to its HxlReply, which
//    releases it on every path (and wipes it first when it holds a secret).
//  - The per-attempt argument line of each entry point comes from one row of field names
//    (HxlRequestFields); every value is shown as "<field>: 0x%02X".
//  - A dump whose data is a secret (password, channel security key, community string) shows its
//    title and length only (StdTraceDump with secret = true).
//  - Configuration parameters: one family, one row per area (CfgParamFamily). A read asks n + 1
//    bytes and hands out the n after the parameter revision byte; a write sends the n bytes.
//  - Channel access: one read-modify-write family, one row per member (ChanAccessMember): read the
//    non-volatile pair, then write non-volatile and volatile; a failed first write sends no second.
//
// The functions take the caller's module name and line for their traces; the macros at the end
// pass them.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "ipmi_retry.h"
#include "linux/hxl.h"
#include "qoripmi.h"

// The loaded library of a private data, or null.
HxlFunctionTable* StdLibraryOf(QorIpmiPrivateData* priv);

// Owns one reply of the library; `secretLength` bytes are wiped before the release.
class HxlReply {
 public:
  explicit HxlReply(HxlFunctionTable* hxl, uint32_t secretLength = 0) : hxl_(hxl), secretLength_(secretLength) {}
  ~HxlReply();
  HxlReply(const HxlReply&) = delete;
  HxlReply& operator=(const HxlReply&) = delete;
  uint8_t** slot() { return &bytes_; }
  const uint8_t* bytes() const { return bytes_; }

 private:
  HxlFunctionTable* hxl_;
  uint32_t secretLength_;
  uint8_t* bytes_ = nullptr;
};

// The fields of an entry point's per-attempt trace line, in order. The first `zeroLead` fields have
// no value of their own and show 0; `blankBeforeLineEnd` writes "0x%02X \n" in place of "0x%02X\n".
struct HxlRequestFields {
  const char* entry;
  const char* fields[6];
  uint8_t zeroLead = 0;
  bool blankBeforeLineEnd = false;
};

inline constexpr HxlRequestFields kHxlGetLanCfgFields = {
    "HXLIPMGetLANConfigurationParameter",
    {"lanChannelNumber", "parameterID", "setSelector", "blockSelector", "parameterDataLen"}};
inline constexpr HxlRequestFields kHxlSetLanCfgFields = {"HXLIPMSetLANConfigurationParameter",
                                                         {"serChannelNumber", "parameterID", "parameterDataLen"}};
inline constexpr HxlRequestFields kHxlGetChanAccessFields = {"HXLIPMGetChannelAccessInfo",
                                                             {"accessChannelNumber", "channelData"}};
inline constexpr HxlRequestFields kHxlSetChanAccessFields = {
    "HXLIPMSetChannelAccessInfo", {"accessChannelNumber", "channelDataByte", "channelLimits"}};
inline constexpr HxlRequestFields kHxlChanSecurityKeyFields = {
    "HXLIPMSetChannelSecurityKeys", {"lanChannelNumber", "operation", "keyID", "pKey", "keyLen"}};
inline constexpr HxlRequestFields kHxlGetSerialCfgFields = {
    "HXLIPMGetSerialConfigurationParameter",
    {"serChannelNumber", "parameterID", "setSelector", "blockSelector", "parameterDataLen"}};
inline constexpr HxlRequestFields kHxlSetSerialCfgFields = {"HXLIPMSetSerialConfigurationParameter",
                                                            {"serChannelNumber", "parameterID", "parameterDataLen"}};
inline constexpr HxlRequestFields kHxlGetSolCfgFields = {
    "HXLIPMGetSOLConfigurationParameter",
    {"solChannelNumber", "parameterID", "setSelector", "blockSelector", "parameterDataLen"}};
inline constexpr HxlRequestFields kHxlSetSolCfgFields = {"HXLIPMSetSOLConfigurationParameter",
                                                         {"serChannelNumber", "parameterID", "parameterDataLen"}};
// The serial privilege limit writes a blank before each line end; the PET state write shows a
// channelNumber of 0 first.
inline constexpr HxlRequestFields kHxlSetSerialChanAccessFields = {
    "HXLIPMSetChannelAccessInfo", {"accessChannelNumber", "channelDataByte", "channelLimits"}, 0, true};
inline constexpr HxlRequestFields kHxlSetPetChanAccessFields = {
    "HXLIPMSetChannelAccessInfo", {"channelNumber", "accessChannelNumber", "channelDataByte", "channelLimits"}, 1};

// "DEBUG: <module> [<line>]: \n<entry>:\n<field>: 0x%02X\n...\n" at level 16.
void StdTraceRequest(const char* module, int line, const HxlRequestFields& row,
                     std::initializer_list<uint32_t> values);
// A hex dump at level 16; a secret shows its title and length only.
void StdTraceDump(const char* title, const uint8_t* data, uint32_t length, bool secret);
// "DEBUG: <module> [<line>]: \n****************************************\n<operation>:\n\n".
void StdTraceEntry(const char* module, int line, const char* operation);

// The readiness query of the configuration operations (slot 151, status zeroed first): its non-zero
// return as it is, 8 with the NOT READY trace when bit 0x08 is clear, else 0.
inline constexpr uint32_t QOR_READY_FOR_CONFIGURATION = 0x08;
QorIpmiStatus StdReadiness(QorIpmi* table, const char* module, int line);
#define STD_READINESS(table) StdReadiness(table, __FILE_NAME__, __LINE__)

// A read under the retry rule: 0 with the reply in `reply`, or 11 after the completion-code trace
// (a read with status 0 and no reply included, unless `replyOptional`).
template <typename Attempt>
QorIpmiStatus StdRead(HxlFunctionTable* hxl, const char* module, int line, const char* entry, HxlReply* reply,
                      Attempt attempt, bool replyOptional = false, const char* timeoutTrace = HXL_TIMEOUT_TRACE) {
  if (hxl == nullptr) return QOR_IPMI_COMMAND_FAILED;
  uint32_t status = HxlReadRetry(hxl, module, line, reply->slot(), attempt, timeoutTrace);
  if (status == HXL_STATUS_OK && (replyOptional || reply->bytes() != nullptr)) return QOR_IPMI_SUCCESS;
  HxlTraceFailure(module, line, entry, status);
  return QOR_IPMI_COMMAND_FAILED;
}

// A write under the retry rule: 0, or 11 after the "Return Status" trace.
template <typename Attempt>
QorIpmiStatus StdWrite(const char* module, int line, const char* entry, Attempt attempt) {
  uint32_t status = HxlWriteRetry(module, line, attempt);
  if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: \n%s Return Status: 0x%02X\n\n", module, line, entry, status);
  return QOR_IPMI_COMMAND_FAILED;
}

// An operation as its traces name it: its name, and the module and line of the caller.
struct StdOperation {
  const char* name;
  const char* module;
  int line;
  QorIpmiStatus result(QorIpmiStatus rc) const { return QorIpmiTraceResult(module, line, name, rc); }
};
// The operation of the function that uses it.
#define STD_OPERATION (StdOperation{__func__, __FILE_NAME__, __LINE__})

typedef QorIpmiStatus (*StdChannelLookup)(QorIpmiPrivateData* priv, uint8_t* channel);

// ---- Configuration parameters ----

// One area's pair. The get and set entry points of the three areas share their signatures.
struct CfgParamFamily {
  const char* readName;   // "getLanCfgParam": entry and return-code traces
  const char* writeName;  // "setLanCfgParam"
  StdChannelLookup channel;
  HxlFn_HXLIPMGetLANConfigurationParameter HxlFunctionTable::*get;
  HxlFn_HXLIPMSetLANConfigurationParameter HxlFunctionTable::*set;
  const HxlRequestFields* getFields;
  const HxlRequestFields* setFields;
  bool callerSelectors;          // false: set and block selector are always 0
  const char* readTimeoutTrace;  // the read's form of the time-out trace
  bool (*isSecret)(uint8_t parameter);  // parameters whose data never shows in a dump
};

enum CfgParamArea : uint8_t { CFG_PARAM_LAN, CFG_PARAM_SERIAL, CFG_PARAM_SOL };
extern const CfgParamFamily kCfgParamFamilies[];

QorIpmiStatus CfgParamRead(CfgParamArea area, const char* module, int line, QorIpmiPrivateData* priv,
                           uint8_t parameter, uint8_t setSelector, uint8_t blockSelector, uint8_t length,
                           uint8_t* out);
QorIpmiStatus CfgParamWrite(CfgParamArea area, const char* module, int line, QorIpmiPrivateData* priv,
                            uint8_t parameter, uint8_t length, const uint8_t* data);

// ---- Channel access ----

inline constexpr uint8_t CHAN_ACCESS_NON_VOLATILE = 0x40;
inline constexpr uint8_t CHAN_ACCESS_VOLATILE = 0x80;

// How a member makes the new access byte A and privilege byte P from the stored pair and its value,
// and which of them carries 0x40 then 0x80.
enum class ChanAccessEdit : uint8_t {
  AccessMode,      // A = (access & 0xF8) + 2 when enabling, access & 0xF8 when not, & 0x3F; P = privilege & 0x0F
  PefAlerting,     // A = access & 0x1F when enabling, (access | 0x20) & 0x3F when not; P = privilege & 0x0F
  PrivilegeLimit,  // A = access & 0x3F; P = the low byte of the value; 0 is refused with 4
};

struct ChanAccessMember {
  const char* operation;
  StdChannelLookup channel;
  ChanAccessEdit edit;
  const HxlRequestFields* setFields;
  const char* writeFailureEntry;  // names the entry point in a failed write's "Return Status" trace
};

enum ChanAccessMemberId : uint8_t {
  CHAN_ACCESS_LAN_STATE,
  CHAN_ACCESS_LAN_PRIV_LIMIT,
  CHAN_ACCESS_SERIAL_PRIV_LIMIT,
  CHAN_ACCESS_PET_STATE,
};
extern const ChanAccessMember kChanAccessMembers[];

// The two writes {access byte, privilege byte}: non-volatile first, then volatile.
struct ChanAccessWrites {
  uint8_t write[2][2];
};
ChanAccessWrites ChanAccessPlan(ChanAccessEdit edit, uint8_t access, uint8_t privilege, int32_t value);

// Get Channel Access of the non-volatile setting: out = {access byte, privilege byte}.
QorIpmiStatus ChanAccessRead(const char* module, int line, QorIpmiPrivateData* priv, StdChannelLookup channel,
                             uint8_t out[2]);
// A member's whole operation: entry trace, checks, read, two writes, return-code trace.
QorIpmiStatus ChanAccessSet(ChanAccessMemberId member, const char* module, int line, QorIpmi* table,
                            int32_t value);

#define STD_TRACE_ENTRY(operation) StdTraceEntry(__FILE_NAME__, __LINE__, operation)
#define STD_TRACE_REQUEST(row, ...) StdTraceRequest(__FILE_NAME__, __LINE__, row, {__VA_ARGS__})
#define STD_READ(hxl, entry, reply, ...) StdRead(hxl, __FILE_NAME__, __LINE__, entry, reply, __VA_ARGS__)
#define STD_WRITE(entry, attempt) StdWrite(__FILE_NAME__, __LINE__, entry, attempt)
#define CFG_PARAM_READ(area, priv, parameter, set, block, length, out) \
  CfgParamRead(area, __FILE_NAME__, __LINE__, priv, parameter, set, block, length, out)
#define CFG_PARAM_WRITE(area, priv, parameter, length, data) \
  CfgParamWrite(area, __FILE_NAME__, __LINE__, priv, parameter, length, data)
#define CHAN_ACCESS_READ(priv, channel, out) ChanAccessRead(__FILE_NAME__, __LINE__, priv, channel, out)
#define CHAN_ACCESS_SET(member, table, value) ChanAccessSet(member, __FILE_NAME__, __LINE__, table, value)
