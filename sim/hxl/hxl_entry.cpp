// The stand-in hardware-access library's entry points. Each call is counted against the scripted
// faults of "hxl.<entry point>", answered from the stand-in controller and written to the ledger.
// Reply buffers are tracked: one freed twice or never freed is a violation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hxl_api.h"
#include "ipmi_commands.h"
#include "sim_cmdservice.h"
#include "sim_extcfg.h"
#include "sim_fault.h"
#include "sim_ipmicfg.h"
#include "sim_ipmiusers.h"
#include "sim_ledger.h"
#include "sim_sdr.h"
#include "sim_state.h"
#include "sim_sysinfo.h"

using qorsim::Fault;
using qorsim::State;

namespace {

// Used at two widths: as the full 32-bit library status, and narrowed to a byte for a completion
// code or for the status byte of HXLIPMClearSEL. It has to stay below 0x100 for both to carry the
// same value.
constexpr uint32_t kStatusUnexpected = 0xC1;  // invalid command
// Does not fit in a byte, so it is only handed back through 32-bit statuses; HXLIPMClearSEL
// returns it as its result and not in its status byte.
constexpr uint32_t kStatusTransport = 0x10FF;
constexpr uint32_t kStatusBusy = 0xC0;
constexpr uint32_t kStatusNoParameter = 0x80;  // parameter not supported

// Reply buffers handed out and not yet freed, with the entry point that made each; reported when
// the library is unloaded.
class ReplyTracker {
 public:
  // Runs when the global tracker is destroyed. Each buffer still in the map becomes one violation
  // naming the entry point that made it. Freeing inside the loop does not disturb the iteration,
  // because the map owns only the pointer value and not the memory behind it.
  ~ReplyTracker() {
    State state = State::FromEnv();
    for (auto& [reply, entry] : live_) {
      qorsim::RecordViolation(state, "reply never freed: " + entry);
      free(reply);
    }
  }
  // Copies the bytes into a malloc'ed buffer that the caller owns until HXLIPMIFreeGeneric. Empty
  // input still allocates one byte, because malloc(0) may return null and callers read null as a
  // failure. That one byte is left uninitialised.
  uint8_t* make(const char* entry, const std::vector<uint8_t>& bytes) {
    auto* reply = static_cast<uint8_t*>(malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty()) memcpy(reply, bytes.data(), bytes.size());
    // Once a buffer is released, malloc may hand out the same address again. This works because
    // release() erases the old key first, so the new entry name stands alone.
    live_[reply] = entry;
    return reply;
  }
  size_t live() const { return live_.size(); }
  // Looks the pointer up before touching it. A pointer that was already released is no longer in
  // the map, so a second free returns false and never reaches free().
  bool release(void* reply) {
    auto it = live_.find(reply);
    if (it == live_.end()) return false;
    free(reply);
    live_.erase(it);
    return true;
  }

 private:
  // Keyed by buffer address; the value is the entry point's name, used for the report at unload.
  std::map<void*, std::string> live_;
};

// Built when the library is loaded, so that its unload check runs even when no reply was made.
ReplyTracker g_replies;
ReplyTracker& Replies() { return g_replies; }

// Pads to at least two digits: 5 becomes "0x05" and 0xC1 becomes "0xc1". The ledger uses this form
// for parameters, commands and addresses, while selectors and lengths are written in decimal.
std::string Hex2(unsigned value) {
  char text[8];
  snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// The ledger's outcome text: 0 gives "ok", 0x10FF gives "status=0x10ff". The longest result, with
// eight hex digits, takes 18 of the 24 bytes including the terminator.
std::string StatusText(uint32_t status) {
  if (status == 0) return "ok";
  char text[24];
  snprintf(text, sizeof text, "status=0x%x", status);
  return text;
}

// The library status a scripted fault turns into; `noReply` for a read answered 0 without a reply.
uint32_t FaultStatus(const Fault& fault, bool* noReply) {
  *noReply = false;
  // A scripted value of 0 means no value was given for the kinds that carry one, since returning 0
  // would read as success. Completion with value 0 therefore becomes 0xC1, while Completion with
  // value 0xD4 stays 0xD4.
  switch (fault.kind) {
    case Fault::None: return HXL_STATUS_OK;
    case Fault::Timeout: return fault.value != 0 ? fault.value : HXL_STATUS_TIMEOUT;
    case Fault::Busy: return kStatusBusy;
    case Fault::Completion:
    case Fault::Refuse: return fault.value != 0 ? fault.value : kStatusUnexpected;
    // The one fault that leaves the status at OK. TypedRead turns the flag into a null reply with
    // a good status; TypedWrite does not look at the flag, so there the write goes ahead as if no
    // fault were set.
    case Fault::Short: *noReply = true; return HXL_STATUS_OK;
    case Fault::Transport: return kStatusTransport;
  }
  // Reached only for a kind outside the cases above, which then counts as a transport failure and
  // not as success.
  return kStatusTransport;
}

// A typed read: answer(&bytes) gives the library status of a fault-free call and the reply bytes.
template <typename Answer>
uint8_t* TypedRead(const char* entry, const std::string& args, uint32_t* status, uint32_t timeout, Answer answer,
                   std::span<const uint8_t> sent = {}) {
  State state = State::FromEnv();
  const std::string channel = std::string("hxl.") + entry;
  // A wrong time-out is recorded and the call carries on. A null status word ends the call here,
  // before a fault is taken and before the ledger is written, so such a call leaves only the
  // violation behind.
  if (status == nullptr || timeout != HXL_TIMEOUT_ARG) {
    qorsim::RecordViolation(state, channel + ": null status word or time-out argument other than 320");
    if (status == nullptr) return nullptr;
  }
  bool noReply = false;
  // Taken once per call, before the answer is computed, so a call that would fail anyway still
  // uses up its turn in the fault script.
  const Fault fault = qorsim::TakeFault(state, channel);
  *status = FaultStatus(fault, &noReply);
  std::vector<uint8_t> bytes;
  // The answer runs only on a fault-free call. Its own status replaces OK, so a parameter the
  // controller does not know reaches the caller in the same way as a scripted refusal.
  if (*status == HXL_STATUS_OK && !noReply) *status = answer(&bytes);
  uint8_t* reply = nullptr;
  // An OK answer with no bytes still gives a non-null buffer. Together with OK, a null pointer
  // therefore means only the scripted case of no reply.
  if (*status == HXL_STATUS_OK && !noReply) reply = Replies().make(entry, bytes);
  // A timed-out read still hands out a (meaningless) buffer, which the caller must release too.
  if (fault.kind == Fault::Timeout) reply = Replies().make(entry, {});
  // An answer may have filled some bytes before it failed. They are dropped here so that the
  // ledger shows only what the caller was given.
  if (reply == nullptr) bytes.clear();
  qorsim::LedgerAppend(state, channel, args, sent, bytes, noReply ? "no reply" : StatusText(*status));
  return reply;
}

// A typed write: apply() gives the library status of a fault-free call.
template <typename Apply>
uint32_t TypedWrite(const char* entry, const std::string& args, std::span<const uint8_t> data, uint32_t timeout,
                    Apply apply) {
  State state = State::FromEnv();
  const std::string channel = std::string("hxl.") + entry;
  // Recorded only; the write below is still carried out, so one wrong argument does not change the
  // rest of a test's outcome.
  if (timeout != HXL_TIMEOUT_ARG) qorsim::RecordViolation(state, channel + ": time-out argument other than 320");
  bool noReply = false;
  uint32_t status = FaultStatus(qorsim::TakeFault(state, channel), &noReply);
  if (status == HXL_STATUS_OK) status = apply();
  qorsim::LedgerAppend(state, channel, args, data, {}, StatusText(status));
  return status;
}

// " lead=<n> " in front of the arguments when a leading argument that must be 0 is not (a violation).
std::string LeadArgs(uint8_t zero) {
  // Example: 0 gives an empty string and no violation, while 2 records one and gives "lead=2 ".
  // Callers build this text before TypedRead or TypedWrite starts, so the violation comes before
  // the fault is taken. The call is still answered.
  if (zero == 0) return "";
  qorsim::RecordViolation(State::FromEnv(), "leading argument " + std::to_string(zero) + " where 0 is due");
  return "lead=" + std::to_string(zero) + " ";
}

// Configuration-parameter reads and writes of any area.
uint8_t* CfgParamRead(const char* entry, qorsim::CfgArea area, uint8_t zero, uint8_t channel, uint8_t parameter,
                      uint8_t setSelector, uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout) {
  // The leading argument is only logged and is not passed on to CfgParamGet. A typical text is
  // "channel=1 param=0x05 set=0 block=0 len=18".
  std::string args = LeadArgs(zero) + "channel=" + std::to_string(channel) + " param=" + Hex2(parameter) +
                     " set=" + std::to_string(setSelector) + " block=" + std::to_string(blockSelector) +
                     " len=" + std::to_string(length);
  // Capturing by reference is sound because TypedRead calls the lambda before it returns and does
  // not keep it.
  return TypedRead(entry, args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::CfgParamGet(State::FromEnv(), area, channel, parameter, setSelector, blockSelector, length, bytes);
  });
}

uint32_t CfgParamWrite(const char* entry, qorsim::CfgArea area, uint8_t zero, uint8_t channel, uint8_t parameter,
                       const uint8_t* data, uint8_t length, uint32_t timeout) {
  // A null pointer gives an empty span whatever the length says. The "len=" text below still shows
  // the length the caller claimed, so the two can differ in the ledger.
  std::span<const uint8_t> sent(data, data ? length : 0);
  std::string args = LeadArgs(zero) + "channel=" + std::to_string(channel) + " param=" + Hex2(parameter) +
                     " len=" + std::to_string(length);
  return TypedWrite(entry, args, sent, timeout,
                    [&] { return qorsim::CfgParamSet(State::FromEnv(), area, channel, parameter, sent); });
}

// An entry point no feature has given behaviour yet.
void Unexpected(const char* entry) {
  // Takes no fault, so faults scripted for such an entry point have no effect on it.
  State state = State::FromEnv();
  qorsim::RecordViolation(state, std::string("unexpected call: ") + entry);
  qorsim::LedgerAppend(state, std::string("hxl.") + entry, "", {}, {}, "unexpected call");
}

// T{} is a null pointer for entry points that return a reply and 0 for those that return a number.
// A numeric entry point whose result is a status must add its own failure code, since 0 would mean
// success.
template <typename T>
T UnexpectedRead(const char* entry, uint32_t* status) {
  Unexpected(entry);
  if (status != nullptr) *status = kStatusUnexpected;
  return T{};
}

// Gathers all problems before reporting, so a block with several wrong fields gives one violation
// that lists them together.
bool BlockIsWellFormed(const State& state, const HxlIpmCommandBlock* request) {
  std::string problem;
  // The lower bounds checked below are the fixed parts of a message: two bytes for netFnLun and
  // command in a request, three in a response with the completion code added. HXLIPMCommand
  // subtracts exactly these amounts, so a smaller length must not get past this function.
  if (request->requestType != HXL_REQUEST_TYPE) problem += " requestType=" + std::to_string(request->requestType);
  if (request->responderAddress != HXL_RESPONDER_ADDRESS) problem += " responder=" + Hex2(request->responderAddress);
  if (request->zero[0] != 0 || request->zero[1] != 0 || request->zero[2] != 0) problem += " non-zero bytes 21-23";
  // The program uses at most 72 of the 80 bytes of each block.
  if (request->requestLength < 2 || request->requestLength > 40) {
    problem += " requestLength=" + std::to_string(request->requestLength);
  }
  if (request->responseLength < 3 || request->responseLength > 40) {
    problem += " responseLength=" + std::to_string(request->responseLength);
  }
  if (problem.empty()) return true;
  qorsim::RecordViolation(state, "HXLIPMCommand protocol violation:" + problem);
  return false;
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

// Test equipment only (the program never resolves it): replies handed out and not yet freed.
uint32_t QorsimHxlLiveReplies() { return static_cast<uint32_t>(Replies().live()); }

// Null is accepted silently, like free(). A pointer the tracker does not know is reported and left
// alone, which covers both a second free and memory from elsewhere. Frees leave no ledger line.
void HXLIPMIFreeGeneric(void* reply) {
  if (reply == nullptr) return;
  if (!Replies().release(reply)) qorsim::RecordViolation(State::FromEnv(), "free of a buffer the library did not hand out");
}

// Sends one raw message. The return value tells only whether it went through: time-outs, busy
// answers and bad completion codes also return HXL_COMMAND_WENT_THROUGH, so a caller must read the
// response block too. With a null or malformed block the result is 0 and the response block is not
// written.
int16_t HXLIPMCommand(HxlIpmCommandBlock* request, HxlIpmCommandBlock* response) {
  State state = State::FromEnv();
  if (request == nullptr || response == nullptr) {
    qorsim::RecordViolation(state, "HXLIPMCommand protocol violation: null block");
    return 0;
  }
  // Copied before the block is checked so that a malformed request can be shown in the ledger. The
  // cap of 48 bounds the copy when requestLength is nonsense; a length of 5 copies netFnLun,
  // command and three data bytes.
  const std::vector<uint8_t> message(&request->netFnLun, &request->netFnLun + std::min<uint32_t>(request->requestLength, 48));
  if (!BlockIsWellFormed(state, request)) {
    qorsim::LedgerAppend(state, "hxl.HXLIPMCommand", "malformed", message, {}, "violation");
    return 0;
  }
  // The low two bits of netFnLun are the LUN, the rest is the network function: 0x18 gives netFn
  // 0x06. The subtractions leave data bytes only, so requestLength 6 means four request data bytes
  // and responseLength 18 allows at most 15 response data bytes.
  qorsim::IpmiRequest ipmi{static_cast<uint8_t>(request->netFnLun >> 2), request->command,
                           std::span<const uint8_t>(request->data, request->requestLength - 2),
                           request->responseLength - 3};
  const qorsim::IpmiCommandRow* row = qorsim::FindIpmiCommand(ipmi.netFn, ipmi.command);
  // An unknown command is logged with the name "?" and can still be hit by a fault scripted for
  // the whole entry point.
  std::string args = "netfn=" + Hex2(ipmi.netFn) + " cmd=" + Hex2(ipmi.command) + " " + (row ? row->name : "?");

  qorsim::IpmiResponse answer;
  Fault fault = qorsim::TakeFault(state, "hxl.HXLIPMCommand");
  // The command's own channel is asked only when the entry point's channel gave no fault. A call
  // failed by the first is thus not counted against the second, which matters when a script
  // numbers its calls.
  if (!fault && row != nullptr) fault = qorsim::TakeFault(state, std::string("ipmi.") + row->name);
  if (fault.kind == Fault::Transport) {
    answer.transportFailure = true;
  } else if (fault.kind == Fault::Timeout) {
    answer.ipmiResponseStatus = 3;
  } else if (fault.kind == Fault::Busy) {
    answer.ipmiResponseStatus = 8;
  } else if (fault.kind == Fault::Completion || fault.kind == Fault::Refuse) {
    answer.completionCode = static_cast<uint8_t>(fault.value);
  } else if (row == nullptr) {
    qorsim::RecordViolation(state, "unexpected command " + args);
    answer.completionCode = kStatusUnexpected;
  } else {
    row->handler(state, ipmi, &answer);
    // Short lets the handler do its work and then cuts the data: with value 4 an answer of 15
    // bytes becomes 4, and one of 3 bytes stays as it is.
    if (fault.kind == Fault::Short && answer.data.size() > fault.value) answer.data.resize(fault.value);
  }
  // The ledger then names the kind of fault in place of the result the handler left.
  if (fault) answer.result = qorsim::FaultKindName(fault.kind);

  // This limit also keeps the copy below within the block: responseLength is at most 40, so at
  // most 37 data bytes follow the completion code.
  if (answer.data.size() > ipmi.responseDataMax) {
    qorsim::RecordViolation(state, "HXLIPMCommand response longer than asked: " + args);
    answer.data.resize(ipmi.responseDataMax);
  }
  // Cleared only after the handler has read request->data and everything needed later has been
  // copied out. A caller may therefore pass the same block as request and response. The fields not
  // set below, responseLength among them, stay 0.
  memset(response, 0, sizeof(*response));
  response->ioctlDataStatus = answer.ioctlDataStatus;
  response->ipmiResponseStatus = answer.ipmiResponseStatus;
  // A response carries the request's network function plus one: a request with netFnLun 0x18 is
  // answered with 0x1C. The LUN bits come back as 0.
  response->netFnLun = static_cast<uint8_t>((ipmi.netFn + 1) << 2);
  response->command = ipmi.command;
  // The completion code takes the first data byte, so the answer's own data starts at data[1].
  response->data[0] = answer.completionCode;
  if (!answer.data.empty()) memcpy(response->data + 1, answer.data.data(), answer.data.size());
  // Only as a setting does the library report the length of the message it received: the interface
  // does not promise it.
  if (!answer.transportFailure && qorsim::LibraryReportsLength(state))
    response->responseLength = static_cast<uint32_t>(3 + answer.data.size());

  // The ledger gets the message in wire order. After a transport failure it gets no bytes at all,
  // although the response block has been filled in.
  std::vector<uint8_t> reply = {response->netFnLun, response->command, answer.completionCode};
  reply.insert(reply.end(), answer.data.begin(), answer.data.end());
  qorsim::LedgerAppend(state, "hxl.HXLIPMCommand", args, message, answer.transportFailure ? std::vector<uint8_t>{} : reply,
                       answer.result);
  return answer.transportFailure ? 0 : HXL_COMMAND_WENT_THROUGH;
}

#ifndef QORSIM_HXL_WITHOUT_COMMAND_RETRY
// Defining QORSIM_HXL_WITHOUT_COMMAND_RETRY leaves this symbol out of the library. When present,
// it returns 0 like a message that did not go through and writes to neither block.
int16_t HXLIPMCommandRetry(HxlIpmCommandBlock*, HxlIpmCommandBlock*, uint32_t) {
  Unexpected("HXLIPMCommandRetry");
  return 0;
}
#endif

uint8_t* HXLIPMGetSystemInfoParameter(uint8_t zero, uint8_t parOrRev, uint8_t parameter, uint8_t setSelector,
                                      uint8_t blockSelector, uint8_t length, uint32_t* status, uint32_t timeout) {
  std::string args = "param=" + Hex2(parameter) + " set=" + std::to_string(setSelector) +
                     " block=" + std::to_string(blockSelector) + " len=" + std::to_string(length);
  // Unlike LeadArgs, a non-zero value here is only noted in the ledger and is not a violation.
  if (zero != 0 || parOrRev != 0) args += " lead=" + std::to_string(zero) + "/" + std::to_string(parOrRev);
  return TypedRead("HXLIPMGetSystemInfoParameter", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::SysInfoGet(State::FromEnv(), parameter, setSelector, blockSelector, length, bytes)
               ? HXL_STATUS_OK
               : kStatusNoParameter;
  });
}

// The unnamed leading argument is neither checked nor logged.
uint32_t HXLIPMSetSystemInfoParameter(uint8_t, uint8_t parameter, uint8_t length, const uint8_t* data,
                                      uint32_t timeout) {
  std::span<const uint8_t> block(data, data ? length : 0);
  std::string args = "param=" + Hex2(parameter) + " len=" + std::to_string(length);
  return TypedWrite("HXLIPMSetSystemInfoParameter", args, block, timeout, [&] {
    return qorsim::SysInfoSet(State::FromEnv(), parameter, block) ? HXL_STATUS_OK : kStatusNoParameter;
  });
}

uint8_t* HXLIPMReadFRUData(uint8_t rsSA, uint8_t channel, uint8_t logDevId, uint8_t fruAreaType, uint8_t recId,
                           uint32_t* status, uint32_t timeout) {
  std::string args = "rsSA=" + Hex2(rsSA) + " channel=" + std::to_string(channel) + " dev=" +
                     std::to_string(logDevId) + " area=" + std::to_string(fruAreaType) + " rec=" + std::to_string(recId);
  return TypedRead("HXLIPMReadFRUData", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    // Only the area type selects the answer: 4 gives the FRU area, and anything else, such as 1,
    // gives 0x80 and a null reply. The address, channel, device and record id go to the ledger
    // only.
    if (fruAreaType != 4) return kStatusNoParameter;
    *bytes = qorsim::FruArea(State::FromEnv());
    return HXL_STATUS_OK;
  });
}

// Returns the address itself, with no status word and no fault channel, so this call cannot be
// made to fail by a script.
uint32_t HXLIPMGetBMCSlaveAddress() {
  State state = State::FromEnv();
  uint8_t address = qorsim::BmcSlaveAddress(state);
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetBMCSlaveAddress", "", {}, std::vector<uint8_t>{address}, "ok");
  return address;
}

uint8_t* HXLIPMGetDeviceID(uint8_t rsSA, uint8_t channel, uint32_t* status, uint32_t timeout) {
  std::string args = "rsSA=" + Hex2(rsSA) + " channel=" + std::to_string(channel);
  return TypedRead("HXLIPMGetDeviceID", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    *bytes = qorsim::BmcDeviceId(State::FromEnv());
    return HXL_STATUS_OK;
  });
}

uint8_t* HXLIPMGetChassisStatus(uint8_t, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetChassisStatus", "", status, timeout, [&](std::vector<uint8_t>* bytes) {
    *bytes = qorsim::ChassisStatusReading(State::FromEnv());
    return HXL_STATUS_OK;
  });
}

// A control value that ChassisControl turns down comes back as 0xCC, not as the 0x80 used for
// parameters.
uint32_t HXLIPMChassisControl(uint8_t, uint8_t control, uint32_t timeout) {
  return TypedWrite("HXLIPMChassisControl", "control=" + std::to_string(control), {}, timeout, [&] {
    return qorsim::ChassisControl(State::FromEnv(), control) ? HXL_STATUS_OK : 0xCC;
  });
}

uint8_t* HXLIPMGetWatchdogTimer(uint8_t, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetWatchdogTimer", "", status, timeout, [&](std::vector<uint8_t>* bytes) {
    *bytes = qorsim::WatchdogTimer(State::FromEnv());
    return HXL_STATUS_OK;
  });
}

uint8_t* HXLIPMGetChannelInfo(uint8_t, uint8_t channel, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetChannelInfo", "channel=" + std::to_string(channel), status, timeout,
                   [&](std::vector<uint8_t>* bytes) {
                     // A channel the controller does not have gets a status of its own, so callers
                     // can tell it from a failed read.
                     return qorsim::ChannelInfo(State::FromEnv(), channel, bytes) ? HXL_STATUS_OK
                                                                                  : HXL_STATUS_NO_CHANNEL;
                   });
}

// The library's SDR and SEL caches: attaching and detaching only leave a trace in the ledger.
int32_t HXLIPMSDRCacheAttach() {
  // No attach count is kept, so a detach without an attach, or two attaches in a row, raises no
  // violation. The order can only be checked from the ledger.
  qorsim::LedgerAppend(State::FromEnv(), "hxl.HXLIPMSDRCacheAttach", "", {}, {}, "ok");
  return 0;
}
int32_t HXLIPMSDRCacheDetach() {
  qorsim::LedgerAppend(State::FromEnv(), "hxl.HXLIPMSDRCacheDetach", "", {}, {}, "ok");
  return 0;
}
int32_t HXLIPMSELCacheAttach() {
  qorsim::LedgerAppend(State::FromEnv(), "hxl.HXLIPMSELCacheAttach", "", {}, {}, "ok");
  return 0;
}
int32_t HXLIPMSELCacheDetach() {
  qorsim::LedgerAppend(State::FromEnv(), "hxl.HXLIPMSELCacheDetach", "", {}, {}, "ok");
  return 0;
}

// Entry points without behaviour yet: a failure answer and an "unexpected call" violation.
uint32_t HXLIPMGetIPMIVersion() { return UnexpectedRead<uint32_t>("HXLIPMGetIPMIVersion", nullptr); }
// The SDR repository through the library's cache (no status word: null is the failure).
uint8_t* HXLIPMGetSDRHandleList() {
  State state = State::FromEnv();
  // Any kind of fault gives null, and its value is not used because there is no status word to
  // carry it. An empty repository is not a failure: it gives a non-null buffer with no meaningful
  // bytes.
  Fault fault = qorsim::TakeFault(state, "hxl.HXLIPMGetSDRHandleList");
  std::vector<uint8_t> list = fault ? std::vector<uint8_t>{} : qorsim::SdrHandleList(state);
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetSDRHandleList", "", {}, list, fault ? "no list" : "ok");
  return fault ? nullptr : Replies().make("HXLIPMGetSDRHandleList", list);
}
uint8_t* HXLIPMGetSDR(uint16_t handle) {
  State state = State::FromEnv();
  std::vector<uint8_t> record;
  // The fault is taken first, so each call is counted, and after a fault the repository is not
  // asked at all.
  bool found = !qorsim::TakeFault(state, "hxl.HXLIPMGetSDR") && qorsim::SdrByHandle(state, handle, &record);
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetSDR", "handle=" + std::to_string(handle), {}, record,
                       found ? "ok" : "no record");
  return found ? Replies().make("HXLIPMGetSDR", record) : nullptr;
}
uint32_t HXLIPMGetNumSDREntries() {
  State state = State::FromEnv();
  // Counted afresh from the state on each call. No fault is taken, so the count stays true even
  // when reads of the records are scripted to fail.
  const uint32_t count = static_cast<uint32_t>(qorsim::SdrRecords(state).size());
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetNumSDREntries", "count=" + std::to_string(count), {}, {}, "ok");
  return count;
}
// A copy of exactly the record's bytes, or null past the end.
uint8_t* HXLIPMGetSDRByIndex(uint16_t index) {
  State state = State::FromEnv();
  const auto records = qorsim::SdrRecords(state);
  // The bound is tested here, before the record is picked below: with three records, index 2 gives
  // the last one and index 3 gives null. A read past the end still uses up a turn in the fault
  // script.
  bool found = !qorsim::TakeFault(state, "hxl.HXLIPMGetSDRByIndex") && index < records.size();
  std::vector<uint8_t> record = found ? records[index] : std::vector<uint8_t>{};
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetSDRByIndex", "index=" + std::to_string(index), {}, record,
                       found ? "ok" : "no record");
  return found ? Replies().make("HXLIPMGetSDRByIndex", record) : nullptr;
}
uint32_t HXLIPMGetNumSELEntries() {
  State state = State::FromEnv();
  const uint32_t count = static_cast<uint32_t>(qorsim::SelRecords(state).size());
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetNumSELEntries", "count=" + std::to_string(count), {}, {}, "ok");
  return count;
}
uint8_t* HXLIPMGetSELEntryByIndex(uint16_t index) {
  State state = State::FromEnv();
  const auto records = qorsim::SelRecords(state);
  bool found = !qorsim::TakeFault(state, "hxl.HXLIPMGetSELEntryByIndex") && index < records.size();
  std::vector<uint8_t> record = found ? records[index] : std::vector<uint8_t>{};
  // A found entry is always 16 bytes long: a shorter record is padded with zeros and a longer one
  // is cut. When nothing was found the record stays empty, so the ledger shows no bytes.
  record.resize(found ? 16 : 0);
  qorsim::LedgerAppend(state, "hxl.HXLIPMGetSELEntryByIndex", "index=" + std::to_string(index), {}, record,
                       found ? "ok" : "no record");
  return found ? Replies().make("HXLIPMGetSELEntryByIndex", record) : nullptr;
}
// Has no status word, so the failure is the return value itself.
uint32_t HXLIPMSetSELTime(uint8_t, uint32_t, uint32_t) {
  Unexpected("HXLIPMSetSELTime");
  return kStatusUnexpected;
}
// Eight bytes: the SEL clock (u32 little-endian) and four zero bytes.
uint8_t* HXLIPMGetSELTime(uint8_t, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetSELTime", "", status, timeout, [](std::vector<uint8_t>* bytes) {
    // Example: a clock of 0x12345678 is answered as 78 56 34 12 00 00 00 00, whatever the byte
    // order of the machine running the test.
    const uint32_t t = qorsim::SelTime(State::FromEnv());
    *bytes = {static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16),
              static_cast<uint8_t>(t >> 24), 0, 0, 0, 0};
    return HXL_STATUS_OK;
  });
}
// Only the initiate-erase byte clears. Faults: "cc V" answers status byte V, "refuse V" returns V.
uint32_t HXLIPMClearSEL(uint8_t initiateErase, uint8_t* status) {
  // Failures come back in two ways: the status byte stands for the controller's answer, the return
  // value for the library's. A caller has to check both, as either can be 0 while the other is
  // not.
  State state = State::FromEnv();
  const Fault fault = qorsim::TakeFault(state, "hxl.HXLIPMClearSEL");
  uint32_t rc = 0;
  uint8_t statusByte = 0;
  // Tested before the fault kinds, so a wrong byte hides a scripted fault, yet that fault has
  // already been taken above. Hex2 puts the offending byte into the violation.
  if (initiateErase != 0xAA) {
    qorsim::RecordViolation(state, "hxl.HXLIPMClearSEL: initiate-erase byte " + Hex2(initiateErase));
    statusByte = static_cast<uint8_t>(kStatusUnexpected);
  } else if (fault.kind == Fault::Completion) {
    statusByte = static_cast<uint8_t>(fault.value != 0 ? fault.value : kStatusUnexpected);
  } else if (fault.kind == Fault::Refuse) {
    rc = fault.value != 0 ? fault.value : kStatusUnexpected;
  } else if (fault) {
    // Time-out, busy, short and transport faults all end here with 0x10FF; the fault's value is
    // not used.
    rc = kStatusTransport;
  }
  if (status != nullptr) *status = statusByte;
  // The log is erased only when both results are 0. A fault without a value cannot slip through,
  // since it was turned into 0xC1 above.
  if (rc == 0 && statusByte == 0) qorsim::ClearSel(state);
  qorsim::LedgerAppend(state, "hxl.HXLIPMClearSEL", "erase=" + Hex2(initiateErase) + " status=" + Hex2(statusByte),
                       {}, {}, StatusText(rc));
  return rc;
}
uint8_t* HXLIPMGetSensorReading(uint8_t, uint8_t, uint32_t* status, uint32_t) {
  return UnexpectedRead<uint8_t*>("HXLIPMGetSensorReading", status);
}
// The serial, LAN and SOL entry points differ only in the area and in the name they pass on. That
// name is also the fault channel and the ledger channel, so changing the string detaches the
// faults scripted for it.
uint8_t* HXLIPMGetSerialConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, uint8_t setSelector,
                                               uint8_t blockSelector, uint32_t* status, uint8_t length,
                                               uint32_t timeout) {
  return CfgParamRead("HXLIPMGetSerialConfigurationParameter", qorsim::CfgArea::Serial, zero, channel, parameter,
                      setSelector, blockSelector, status, length, timeout);
}
// Here the data pointer comes before the length, while in the read the status word does; the
// shared helpers keep the same order, so the arguments pass straight through.
uint32_t HXLIPMSetSerialConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, const uint8_t* data,
                                               uint8_t length, uint32_t timeout) {
  return CfgParamWrite("HXLIPMSetSerialConfigurationParameter", qorsim::CfgArea::Serial, zero, channel, parameter,
                       data, length, timeout);
}
uint8_t* HXLIPMGetLANConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, uint8_t setSelector,
                                            uint8_t blockSelector, uint32_t* status, uint8_t length,
                                            uint32_t timeout) {
  return CfgParamRead("HXLIPMGetLANConfigurationParameter", qorsim::CfgArea::Lan, zero, channel, parameter,
                      setSelector, blockSelector, status, length, timeout);
}
uint32_t HXLIPMSetLANConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, const uint8_t* data,
                                            uint8_t length, uint32_t timeout) {
  return CfgParamWrite("HXLIPMSetLANConfigurationParameter", qorsim::CfgArea::Lan, zero, channel, parameter, data,
                       length, timeout);
}
uint8_t* HXLIPMGetUserName(uint8_t zero, uint8_t userId, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetUserName", LeadArgs(zero) + "user=" + std::to_string(userId), status, timeout,
                   [&](std::vector<uint8_t>* bytes) { return qorsim::UserNameGet(State::FromEnv(), userId, bytes); });
}
uint32_t HXLIPMSetUserName(uint8_t zero, uint8_t userId, const uint8_t* name16, uint32_t timeout) {
  // There is no length argument, so the caller must provide 16 readable bytes, with a shorter name
  // padded. Null becomes an empty span.
  std::span<const uint8_t> name(name16, name16 ? 16 : 0);
  return TypedWrite("HXLIPMSetUserName", LeadArgs(zero) + "user=" + std::to_string(userId), name, timeout,
                    [&] { return qorsim::UserNameSet(State::FromEnv(), userId, name); });
}
uint32_t HXLIPMSetUserPassword(uint8_t zero, uint8_t userId, uint8_t operation, uint8_t length, const uint8_t* data,
                               uint32_t timeout) {
  // UserPassword gets the claimed length next to the bytes, because with null data the span is
  // empty and the length would otherwise be lost.
  std::span<const uint8_t> sent(data, data ? length : 0);
  std::string args = LeadArgs(zero) + "user=" + Hex2(userId) + " op=" + std::to_string(operation) +
                     " len=" + std::to_string(length);
  return TypedWrite("HXLIPMSetUserPassword", args, sent, timeout,
                    [&] { return qorsim::UserPassword(State::FromEnv(), userId, operation, length, sent); });
}
uint8_t* HXLIPMGetUserAccessInfo(uint8_t zero, uint8_t channel, uint8_t userId, uint32_t* status, uint32_t timeout) {
  std::string args = LeadArgs(zero) + "channel=" + std::to_string(channel) + " user=" + std::to_string(userId);
  return TypedRead("HXLIPMGetUserAccessInfo", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::UserAccessGet(State::FromEnv(), channel, userId, bytes);
  });
}
uint32_t HXLIPMSetUserAccessInfo(uint8_t zero, uint8_t firstByte, uint8_t userId, uint8_t privilegeLimit,
                                 uint32_t timeout) {
  // The three bytes go to the ledger as sent data; firstByte appears only there and not in the
  // argument text.
  const uint8_t sent[] = {firstByte, userId, privilegeLimit};
  return TypedWrite("HXLIPMSetUserAccessInfo", LeadArgs(zero) + "user=" + std::to_string(userId), sent, timeout,
                    [&] { return qorsim::UserAccessSet(State::FromEnv(), firstByte, userId, privilegeLimit); });
}
uint8_t* HXLIPMGetChannelAccessInfo(uint8_t zero, uint8_t channel, uint8_t which, uint32_t* status, uint32_t timeout) {
  return TypedRead("HXLIPMGetChannelAccessInfo", LeadArgs(zero) + "channel=" + std::to_string(channel) +
                   " which=" + Hex2(which), status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::ChannelAccessGet(State::FromEnv(), channel, which, bytes);
  });
}
uint8_t* HXLIPMGetSystemGUID(uint8_t, uint32_t* status, uint32_t) {
  return UnexpectedRead<uint8_t*>("HXLIPMGetSystemGUID", status);
}
uint32_t HXLIPMSetChannelAccessInfo(uint8_t zero, uint8_t channel, uint8_t access, uint8_t privilege,
                                    uint32_t timeout) {
  const uint8_t pair[] = {access, privilege};
  return TypedWrite("HXLIPMSetChannelAccessInfo", LeadArgs(zero) + "channel=" + std::to_string(channel), pair,
                    timeout, [&] { return qorsim::ChannelAccessSet(State::FromEnv(), channel, access, privilege); });
}
uint8_t* HXLIPMGetSessionInfo(uint8_t zero, uint8_t sessionIndex, uint8_t handle, uint8_t id, uint32_t* status,
                              uint8_t length, uint32_t timeout) {
  std::string args = LeadArgs(zero) + "index=" + std::to_string(sessionIndex) + " handle=" + std::to_string(handle) +
                     " id=" + std::to_string(id) + " len=" + std::to_string(length);
  // The handle and the id are logged but do not take part in choosing the session; the index and
  // the length do.
  return TypedRead("HXLIPMGetSessionInfo", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::SessionInfoGet(State::FromEnv(), sessionIndex, length, bytes);
  });
}
uint8_t* HXLIPMGetPEFCapabilities(uint8_t, uint32_t* status, uint32_t) {
  return UnexpectedRead<uint8_t*>("HXLIPMGetPEFCapabilities", status);
}
uint8_t* HXLIPMGetPEFConfiguration(uint8_t zero, uint8_t parameter, uint8_t setSelector, uint8_t blockSelector,
                                   uint32_t* status, uint8_t length, uint32_t timeout) {
  std::string args = LeadArgs(zero) + "param=" + Hex2(parameter) + " set=" + std::to_string(setSelector) +
                     " block=" + std::to_string(blockSelector) + " len=" + std::to_string(length);
  // The block selector is only logged and does not reach PefGet.
  return TypedRead("HXLIPMGetPEFConfiguration", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::PefGet(State::FromEnv(), parameter, setSelector, length, bytes);
  });
}
uint32_t HXLIPMSetPEFConfiguration(uint8_t zero, uint8_t parameter, const uint8_t* data, uint8_t length,
                                   uint32_t timeout) {
  std::span<const uint8_t> sent(data, data ? length : 0);
  std::string args = LeadArgs(zero) + "param=" + Hex2(parameter) + " len=" + std::to_string(length);
  return TypedWrite("HXLIPMSetPEFConfiguration", args, sent, timeout,
                    [&] { return qorsim::PefSet(State::FromEnv(), parameter, sent); });
}
uint8_t* HXLIPMGetSOLConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, uint8_t setSelector,
                                            uint8_t blockSelector, uint32_t* status, uint8_t length,
                                            uint32_t timeout) {
  return CfgParamRead("HXLIPMGetSOLConfigurationParameter", qorsim::CfgArea::Sol, zero, channel, parameter,
                      setSelector, blockSelector, status, length, timeout);
}
uint32_t HXLIPMSetSOLConfigurationParameter(uint8_t zero, uint8_t channel, uint8_t parameter, const uint8_t* data,
                                            uint8_t length, uint32_t timeout) {
  return CfgParamWrite("HXLIPMSetSOLConfigurationParameter", qorsim::CfgArea::Sol, zero, channel, parameter, data,
                       length, timeout);
}
uint8_t* HXLIPMGetOEMSOLConfigurationParameter(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t* status, uint8_t,
                                               uint32_t) {
  return UnexpectedRead<uint8_t*>("HXLIPMGetOEMSOLConfigurationParameter", status);
}
uint32_t HXLIPMSetOEMSOLConfigurationParameter(uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t, uint32_t) {
  // UnexpectedRead gives 0 for a number, which would mean success, so adding 0xC1 makes the result
  // a failure: 0 + 0xC1.
  return UnexpectedRead<uint32_t>("HXLIPMSetOEMSOLConfigurationParameter", nullptr) + kStatusUnexpected;
}
uint32_t HXLIPMResetToDefaultConfig(uint8_t, uint32_t) {
  return UnexpectedRead<uint32_t>("HXLIPMResetToDefaultConfig", nullptr) + kStatusUnexpected;
}
// The extended-configuration store answers, counts its faults and keeps its ledger itself.
uint8_t* HXLIPMGetQORExtendedConfigParameter(uint8_t, uint8_t rsSA, uint8_t channel, uint8_t netFnLun,
                                             const uint8_t* iana, uint8_t, uint8_t token, uint8_t index,
                                             uint16_t offset, uint8_t count, uint32_t* status, uint32_t) {
  // Takes the status when the caller passed no status word, so a null pointer is accepted here,
  // unlike in TypedRead.
  uint32_t ignored = 0;
  std::vector<uint8_t> bytes;
  qorsim::ExtCfgAddress address{rsSA, channel, netFnLun, iana};
  // Called directly and not through TypedRead, which would count the fault and write the ledger a
  // second time. The reply still comes from the tracker, so the caller frees it like any other.
  if (!qorsim::ExtCfgRead(State::FromEnv(), address, token, index, offset, count, &bytes,
                          status != nullptr ? status : &ignored)) {
    return nullptr;
  }
  return Replies().make("HXLIPMGetQORExtendedConfigParameter", bytes);
}
uint32_t HXLIPMSetQORExtendedConfigParameter(uint8_t, uint8_t channel, uint8_t netFnLun, uint8_t rsSA,
                                             const uint8_t* iana, uint8_t, uint8_t token, uint8_t index,
                                             uint16_t offset, uint16_t length, uint16_t*, uint8_t,
                                             const uint8_t* block, uint32_t) {
  // The address arguments come in a different order than in the read: channel, netFnLun and rsSA
  // here, rsSA, channel and netFnLun there. Both must fill the structure in the same order, and a
  // mix-up would compile without complaint, as all three are bytes.
  qorsim::ExtCfgAddress address{rsSA, channel, netFnLun, iana};
  return qorsim::ExtCfgWrite(State::FromEnv(), address, token, index, offset, length, block);
}
uint8_t* HXLIPMSetChannelSecurityKeys(uint8_t channel, uint8_t operation, uint8_t keyId, const uint8_t* key,
                                      uint8_t length, uint32_t* status, uint32_t timeout) {
  // A call that both sends data and gets a reply: it goes through TypedRead and passes the key
  // bytes as the sent data, so the ledger shows both directions.
  std::span<const uint8_t> sent(key, key ? length : 0);
  std::string args = "channel=" + std::to_string(channel) + " op=" + std::to_string(operation) +
                     " key=" + std::to_string(keyId) + " len=" + std::to_string(length);
  return TypedRead("HXLIPMSetChannelSecurityKeys", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::ChannelSecurityKey(State::FromEnv(), channel, operation, keyId, sent, length, bytes);
  }, sent);
}
uint8_t* HXLIPMGetUserPayloadAccessData(uint8_t channel, uint8_t userId, uint32_t* status, uint32_t timeout) {
  std::string args = "channel=" + std::to_string(channel) + " user=" + std::to_string(userId);
  return TypedRead("HXLIPMGetUserPayloadAccessData", args, status, timeout, [&](std::vector<uint8_t>* bytes) {
    return qorsim::UserPayloadGet(State::FromEnv(), channel, userId, bytes);
  });
}
uint32_t HXLIPMSetUserPayloadAccessData(uint8_t channel, uint8_t userId, const uint8_t* payload4, uint32_t timeout) {
  // The caller must provide four readable bytes, as there is no length argument; null becomes an
  // empty span.
  std::span<const uint8_t> payload(payload4, payload4 ? 4 : 0);
  std::string args = "channel=" + std::to_string(channel) + " user=" + Hex2(userId);
  return TypedWrite("HXLIPMSetUserPayloadAccessData", args, payload, timeout,
                    [&] { return qorsim::UserPayloadSet(State::FromEnv(), channel, userId, payload); });
}
// The status byte, set to 0 by the caller, is answered 0 as well.
uint32_t HXLIPMAlertImmediate(uint8_t channel, uint8_t destination, uint8_t stringSelector, uint8_t* status,
                              uint32_t timeout) {
  std::string args = "channel=" + std::to_string(channel) + " dest=" + std::to_string(destination) +
                     " string=" + std::to_string(stringSelector);
  // Recorded only; the alert is still sent, and the check inside the lambda keeps the null pointer
  // from being written.
  if (status == nullptr) qorsim::RecordViolation(State::FromEnv(), "hxl.HXLIPMAlertImmediate: null status byte");
  return TypedWrite("HXLIPMAlertImmediate", args, {}, timeout, [&] {
    // Runs only when no fault stopped the call, so after a scripted failure the caller's byte
    // keeps the value it had. The destination and the string selector are logged, but only the
    // channel decides the result.
    if (status != nullptr) *status = 0;
    return qorsim::AlertImmediate(State::FromEnv(), channel);
  });
}

}  // extern "C"
#pragma GCC visibility pop
