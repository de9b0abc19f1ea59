// The pass-through operations as slots of the controller interface table, their exchange through
// the hardware-access library's command entry point, and the wrappers over g_pQorIpmi.
#include <cstring>

#include "kcspt.h"
#include "kcspt_table.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {

// The message bytes (network function, command, data) of a request, for QorPrintDebugInfo.
void PrintDebugRequest(const KcsPtRequest& request) {
  // Room for the two leading bytes and a full data array; dataLength never exceeds that array in a
  // framed request.
  uint8_t message[2 + sizeof request.data];
  message[0] = KCSPT_NETFN_LUN;
  message[1] = KCSPT_COMMAND;
  std::memcpy(message + 2, request.data, request.dataLength);
  QorPrintDebugInfo(message, 2 + request.dataLength, 1);
}

// dataBytes must not exceed HXL_MAX_RESPONSE_DATA, the size of the local copy. TableExchange
// clamps it before calling. Direction 2 marks an answer, 1 a request.
void PrintDebugResponse(const HxlRawReply& raw, uint32_t dataBytes) {
  uint8_t message[3 + HXL_MAX_RESPONSE_DATA];
  message[0] = raw.netFnLun;
  message[1] = KCSPT_COMMAND;
  message[2] = raw.completionCode;
  std::memcpy(message + 3, raw.data, dataBytes);
  QorPrintDebugInfo(message, 3 + dataBytes, 2);
}

// One exchange through the library's command entry point (HxlRawRequest fills the block, traces
// and judges it). A secret payload is traced as its header and its length only.
bool TableExchange(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
  // The context is the table that LinkOf stored. A null table, private data or library pointer
  // ends as a null hxl, which HxlRawRequest refuses with 4, so the exchange returns false without
  // sending anything.
  auto* table = static_cast<QorIpmi*>(context);
  QorIpmiPrivateData* priv = table != nullptr ? table->pPrivateData : nullptr;
  HxlFunctionTable* hxl = priv != nullptr ? priv->pHxl : nullptr;
  // responseLength counts three message bytes ahead of the data, so 39 asks for 36. The test keeps
  // a length below 3 from wrapping round to a huge count.
  uint32_t dataBytes = request.responseLength > 3 ? request.responseLength - 3 : 0;
  if (dataBytes > HXL_MAX_RESPONSE_DATA) dataBytes = HXL_MAX_RESPONSE_DATA;

  // Only exchanges that carry secret bytes are masked: a key chunk sent, a token chunk received, a
  // chunk of a command text that names a secret and of that command's output.
  const bool secretOut = request.secret && request.dataLength > request.headerLength;
  // An answer counts as secret only when it has a payload. The start of a key file receive has
  // replyDataAt 0, so its size and id are still traced in full.
  const bool secretIn = request.secret && request.replyDataAt != 0;
  // HxlRawRequest is told below to hide the whole message, so the harmless header is traced here,
  // where the split between header and payload is known.
  if (secretOut && TraceLogEnabled(TRACE_DEBUG)) {
    TraceHexDump(TRACE_DEBUG, "Request header:\n", request.data, static_cast<int32_t>(request.headerLength));
    QOR_TRACE_DEBUG("%u payload bytes not shown\n", request.dataLength - request.headerLength);
  }
  if (debug_flag != 0) PrintDebugRequest(request);
  HxlRawReply raw;
  // The shift turns 0xC0 into the bare network function 0x30, which HxlRawRequest shifts back. A
  // nonzero result means that the arguments were refused and no command went out; a failed
  // transport still comes back as 0 and is judged below.
  if (HxlRawRequest(hxl, KCSPT_NETFN_LUN >> 2, KCSPT_COMMAND, request.data, request.dataLength, dataBytes, &raw,
                    secretOut || secretIn) != 0)
    return false;
  if (secretIn && TraceLogEnabled(TRACE_DEBUG)) {
    TraceHexDump(TRACE_DEBUG, "Response header:\n", raw.data, request.replyDataAt);
    // For an op-2 chunk this is 36 - 7 = 29 bytes. The subtraction relies on replyDataAt being no
    // larger than the data asked for, which holds for the three framed chunk reads.
    QOR_TRACE_DEBUG("%u payload bytes not shown\n", dataBytes - request.replyDataAt);
  }
  if (debug_flag != 0) PrintDebugResponse(raw, dataBytes);

  reply->transport = raw.transport;
  reply->ioctlStatus = raw.ioctlDataStatus;
  reply->ipmiStatus = raw.ipmiResponseStatus;
  reply->cc = raw.completionCode;
  // Bounded by both sizes: the bytes asked for and the room in r. A 36-byte reply fits the 45
  // bytes whole.
  std::memcpy(reply->r, raw.data, dataBytes < KCSPT_REPLY_DATA ? dataBytes : KCSPT_REPLY_DATA);
  reply->lengthReported = raw.lengthReported;
  // Already capped by HxlRawRequest at the number of bytes asked for. It means something only when
  // lengthReported is set.
  reply->dataLength = raw.dataLength;
  // The pass-through judges the completion code itself (a poll answered 0xFF, a refused open).
  reply->ok = raw.transport == HXL_COMMAND_WENT_THROUGH && raw.ioctlDataStatus == 0 && raw.ipmiResponseStatus == 0;
  return reply->ok;
}

// The link keeps the bare table pointer and owns nothing, so the table must outlive it.
KcsPtLink LinkOf(QorIpmi* table) { return KcsPtLink{TableExchange, table}; }

}  // namespace

// Gives code outside this file the same link that the slots build for themselves on each call.
KcsPtLink KcsPtTableLink(QorIpmi* table) { return LinkOf(table); }

QorIpmiStatus KcsPtQorCheckMw(QorIpmi* table, uint32_t* available) {
  return KcsPtLinkCheckMw(LinkOf(table), available);
}

// Differs from the proxy slot only in the false passed on, which selects the plain command and
// poll operations.
QorIpmiStatus KcsPtQorProcessCmd(QorIpmi* table, const char* text, char* reply, uint32_t capacity) {
  return KcsPtLinkProcessCmd(LinkOf(table), false, text, reply, capacity);
}

QorIpmiStatus KcsPtQorProcessCmd_Proxy(QorIpmi* table, const char* text, char* reply, uint32_t capacity) {
  return KcsPtLinkProcessCmd(LinkOf(table), true, text, reply, capacity);
}

QorIpmiStatus KcsPtQorTransferFile(QorIpmi* table, const uint8_t* buffer, uint8_t fileType, uint32_t length,
                                   void* unused) {
  (void)unused;
  return KcsPtLinkTransferFile(LinkOf(table), buffer, fileType, length);
}

QorIpmiStatus KcsPtQorReceiveFile(QorIpmi* table, uint8_t* destination, uint8_t fileType, uint32_t capacity) {
  return KcsPtLinkReceiveFile(LinkOf(table), destination, fileType, capacity);
}

QorIpmiStatus KcsPtQorReceiveLargeFile(QorIpmi* table, uint8_t* destination, uint8_t fileType, uint32_t capacity) {
  return KcsPtLinkReceiveLargeFile(LinkOf(table), destination, fileType, capacity);
}

// The flag is process-wide, so it switches on printing for the exchanges of every table, not just
// the one passed in.
QorIpmiStatus KcsPtSetDebug(QorIpmi* table) {
  (void)table;
  debug_flag = 1;
  return 0;
}

QorIpmiStatus KcsPtQorExitStatus(QorIpmi* table, uint32_t* exitStatus) {
  return KcsPtLinkExitStatus(LinkOf(table), exitStatus);
}

// This and the other two step-wise operations have no slot. The wrappers below call them directly,
// with the table as first argument.
uint32_t KcsPtQorRcvFileStartTrans(QorIpmi* table, uint8_t fileType, uint32_t* size, uint8_t* id, void* unused) {
  (void)unused;
  return KcsPtLinkRcvFileStartTrans(LinkOf(table), fileType, size, id);
}

uint32_t KcsPtQorRcvFileWithStats(QorIpmi* table, uint8_t fileType, uint8_t* destination, uint8_t id, uint32_t n,
                                  uint32_t offset, void* unused) {
  (void)unused;
  return KcsPtLinkRcvFileWithStats(LinkOf(table), fileType, destination, id, n, offset);
}

uint32_t KcsPtQorRcvFileEndTrans(QorIpmi* table, uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset,
                                 void* unused) {
  (void)unused;
  return KcsPtLinkRcvFileEndTrans(LinkOf(table), fileType, id, n, offset);
}

// Must run before the slot-based wrappers can reach the controller, since they find each operation
// through the table.
void KcsPtFillSlots(QorIpmi* table) {
  if (table == nullptr) return;
  table->KcsPtQorCheckMw = KcsPtQorCheckMw;
  table->KcsPtQorProcessCmd = KcsPtQorProcessCmd;
  table->KcsPtQorTransferFile = KcsPtQorTransferFile;
  table->KcsPtQorReceiveFile = KcsPtQorReceiveFile;
  table->KcsPtQorReceiveLargeFile = KcsPtQorReceiveLargeFile;
  table->KcsPtSetDebug = KcsPtSetDebug;
  table->KcsPtQorExitStatus = KcsPtQorExitStatus;
  table->KcsPtQorProcessCmd_Proxy = KcsPtQorProcessCmd_Proxy;
}

// ---- wrappers over the process-wide table ----

uint32_t QorMwCheckAvail() {
  // Starts as unavailable, so a check that succeeds without storing an answer is not taken as a
  // yes.
  uint32_t available = 1;
  // Any failure, including the KCSPT_FAILED given for an empty table or slot, is folded into 1.
  // Callers therefore see no difference between a failed check and a missing service.
  if (QorIpmiCall<&QorIpmi::KcsPtQorCheckMw>(g_pQorIpmi, KCSPT_FAILED, &available) != 0) return 1;
  return available;
}

uint32_t QorMwProcessCmd(const char* text, char* reply, uint32_t capacity) {
  return QorIpmiCall<&QorIpmi::KcsPtQorProcessCmd>(g_pQorIpmi, KCSPT_FAILED, text, reply, capacity);
}

uint32_t QorMwProcessCmd_Proxy(const char* text, char* reply, uint32_t capacity) {
  return QorIpmiCall<&QorIpmi::KcsPtQorProcessCmd_Proxy>(g_pQorIpmi, KCSPT_FAILED, text, reply, capacity);
}

uint32_t QorMwSetDebug() {
  // The fallback is 0 and the result is dropped, so an empty table is not reported and the flag
  // then stays as it was.
  QorIpmiCall<&QorIpmi::KcsPtSetDebug>(g_pQorIpmi, 0);
  return 0;
}

uint32_t KcsPtGetExitStatus(uint32_t* exitStatus) {
  // Cleared before the call, because with an empty table or slot the operation never runs and
  // could not clear it.
  if (exitStatus != nullptr) *exitStatus = 0;
  return QorIpmiCall<&QorIpmi::KcsPtQorExitStatus>(g_pQorIpmi, KCSPT_FAILED, exitStatus);
}

// Passes unused along only because the slot's signature has it; the operation ignores it.
uint32_t KcsPtSendFile(const uint8_t* buffer, uint8_t fileType, uint32_t length, void* unused) {
  return QorIpmiCall<&QorIpmi::KcsPtQorTransferFile>(g_pQorIpmi, KCSPT_FAILED, buffer, fileType, length, unused);
}

uint32_t KcsPtReceiveFile(uint8_t* destination, uint8_t fileType, uint32_t capacity) {
  return QorIpmiCall<&QorIpmi::KcsPtQorReceiveFile>(g_pQorIpmi, KCSPT_FAILED, destination, fileType, capacity);
}

uint32_t KcsPtReceiveLargeFile(uint8_t* destination, uint8_t fileType, uint32_t capacity) {
  return QorIpmiCall<&QorIpmi::KcsPtQorReceiveLargeFile>(g_pQorIpmi, KCSPT_FAILED, destination, fileType, capacity);
}

uint32_t KcsPtRcvFileStartTrans(uint8_t fileType, uint32_t* size, uint8_t* id, void* unused) {
  // Goes round the slot, so there is no fallback for an empty table here. A null g_pQorIpmi is
  // caught in TableExchange, where the exchange fails.
  return KcsPtQorRcvFileStartTrans(g_pQorIpmi, fileType, size, id, unused);
}

uint32_t KcsPtRcvFileWithStats(uint8_t fileType, uint8_t* destination, uint8_t id, uint32_t n, uint32_t offset,
                               void* unused) {
  return KcsPtQorRcvFileWithStats(g_pQorIpmi, fileType, destination, id, n, offset, unused);
}

uint32_t KcsPtRcvFileEndTrans(uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset, void* unused) {
  return KcsPtQorRcvFileEndTrans(g_pQorIpmi, fileType, id, n, offset, unused);
}
