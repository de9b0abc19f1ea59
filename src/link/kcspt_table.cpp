// The pass-through operations as slots of the controller interface table, their exchange through
// the hardware-access library's command entry point, and the wrappers over g_pQorIpmi.
#include <cstring>

#include "kcspt.h"
#include "kcspt_table.h"
#include "qoripmi.h"
#include "tracelog.h"

namespace {

// Dumps the message bytes (from the network-function byte). A secret payload shows as its length.
void DumpMessage(const char* title, const uint8_t* message, uint32_t length, uint32_t headerBytes, bool secret) {
  if (!TraceLogEnabled(TRACE_DEBUG)) return;
  if (!secret || headerBytes >= length) {
    TraceHexDump(TRACE_DEBUG, title, message, static_cast<int32_t>(length));
    return;
  }
  TraceHexDump(TRACE_DEBUG, title, message, static_cast<int32_t>(headerBytes));
  QOR_TRACE_DEBUG("%u payload bytes not shown\n", length - headerBytes);
}

bool TableExchange(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
  auto* table = static_cast<QorIpmi*>(context);
  QorIpmiPrivateData* priv = table != nullptr ? table->pPrivateData : nullptr;
  HxlFunctionTable* hxl = priv != nullptr ? priv->pHxl : nullptr;
  if (hxl == nullptr || hxl->HXLIPMCommand == nullptr) return false;

  HxlIpmCommandBlock rq{};
  HxlIpmCommandBlock rs{};
  rq.requestType = HXL_REQUEST_TYPE;
  rq.responderAddress = HXL_RESPONDER_ADDRESS;
  rq.requestLength = 2 + request.dataLength;
  rq.responseLength = request.responseLength;
  rq.netFnLun = KCSPT_NETFN_LUN;
  rq.command = KCSPT_COMMAND;
  std::memcpy(rq.data, request.data, request.dataLength);

  DumpMessage("IPMI request", &rq.netFnLun, rq.requestLength, 2 + request.headerLength, request.secret);
  if (debug_flag != 0) QorPrintDebugInfo(&rq.netFnLun, rq.requestLength, 1);
  reply->transport = hxl->HXLIPMCommand(&rq, &rs);
  // Message bytes: netFn, command, completion code, then the response data.
  uint32_t messageLength = request.responseLength < 2 + sizeof rs.data ? request.responseLength : 2 + sizeof rs.data;
  uint32_t replyHeader = request.replyDataAt != 0 ? 3u + request.replyDataAt : messageLength;
  DumpMessage("IPMI response", &rs.netFnLun, messageLength, replyHeader, request.secret);
  if (debug_flag != 0) QorPrintDebugInfo(&rs.netFnLun, messageLength, 2);

  reply->ioctlStatus = rs.ioctlDataStatus;
  reply->ipmiStatus = rs.ipmiResponseStatus;
  reply->cc = rs.data[0];
  uint32_t dataBytes = messageLength > 3 ? messageLength - 3 : 0;
  if (dataBytes > KCSPT_REPLY_DATA) dataBytes = KCSPT_REPLY_DATA;
  std::memcpy(reply->r, rs.data + 1, dataBytes);
  reply->ok = reply->transport == HXL_COMMAND_WENT_THROUGH && reply->ioctlStatus == 0 && reply->ipmiStatus == 0;
  if (!reply->ok)
    QOR_TRACE_DEBUG("HXLIPMCommand result %d, IPMI status %u, cc 0x%02X, ioctl status %u\n", reply->transport,
                    reply->ipmiStatus, reply->cc, reply->ioctlStatus);
  return reply->ok;
}

KcsPtLink LinkOf(QorIpmi* table) { return KcsPtLink{TableExchange, table}; }

}  // namespace

KcsPtLink KcsPtTableLink(QorIpmi* table) { return LinkOf(table); }

QorIpmiStatus KcsPtQorCheckMw(QorIpmi* table, uint32_t* available) {
  return KcsPtLinkCheckMw(LinkOf(table), available);
}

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

QorIpmiStatus KcsPtSetDebug(QorIpmi* table) {
  (void)table;
  debug_flag = 1;
  return 0;
}

QorIpmiStatus KcsPtQorExitStatus(QorIpmi* table, uint32_t* exitStatus) {
  return KcsPtLinkExitStatus(LinkOf(table), exitStatus);
}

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
  uint32_t available = 1;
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
  QorIpmiCall<&QorIpmi::KcsPtSetDebug>(g_pQorIpmi, 0);
  return 0;
}

uint32_t KcsPtGetExitStatus(uint32_t* exitStatus) {
  if (exitStatus != nullptr) *exitStatus = 0;
  return QorIpmiCall<&QorIpmi::KcsPtQorExitStatus>(g_pQorIpmi, KCSPT_FAILED, exitStatus);
}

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
  return KcsPtQorRcvFileStartTrans(g_pQorIpmi, fileType, size, id, unused);
}

uint32_t KcsPtRcvFileWithStats(uint8_t fileType, uint8_t* destination, uint8_t id, uint32_t n, uint32_t offset,
                               void* unused) {
  return KcsPtQorRcvFileWithStats(g_pQorIpmi, fileType, destination, id, n, offset, unused);
}

uint32_t KcsPtRcvFileEndTrans(uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset, void* unused) {
  return KcsPtQorRcvFileEndTrans(g_pQorIpmi, fileType, id, n, offset, unused);
}
