// Partition service operations over HXLIPMCommand, and their wrappers on the process-wide table.
#include "syscore_tavor.h"

#include <cstring>
#include <initializer_list>

#include "system.h"
#include "tracelog.h"

namespace {

// Runs the partition service as request and answer exchanges through the library's command entry
// point. A builder frames the request, a readiness check comes first, and Send carries it out.
// Begin, end and index query finish in one exchange (PlainExchange), while attach, detach, create
// and delete may go on to poll for the result (SlowExchange). The session and key bytes that begin
// returns go into the later requests, and the index pair from the index query names the partition
// to attach, detach or delete. No state is kept here between calls, so the caller holds these
// bytes.
constexpr uint32_t kReadyForOperations = 0x08;
constexpr uint32_t kResponseDataOffset = 1;  // block data[0] is the completion code
constexpr uint32_t kStateByte = kResponseDataOffset + 2;  // response data 2: state of a polled operation

// Counts the bytes itself, so both lengths always match the data: the six bytes of a begin give
// dataLength 6 and requestLength 8, the extra 2 being the NetFn/LUN and command bytes. A list may
// hold at most 12 bytes, the room in data; the create request uses all of them.
TavorRequest Make(std::initializer_list<uint8_t> bytes, uint32_t responseLength) {
  TavorRequest r{};
  for (uint8_t b : bytes) r.data[r.dataLength++] = b;
  r.requestLength = 2 + r.dataLength;
  r.responseLength = responseLength;
  return r;
}

// Hands the status back unchanged, so a caller can trace and return in one statement.
QorIpmiStatus Fail(const char* operation, QorIpmiStatus status) {
  QOR_TRACE_ERROR("\nQorIpmi::%s Return Code: %u -- %s\n\n", operation, status, QorIpmiGetStatusStr(status));
  return status;
}

// Asks the table for the status bits: the partition service needs a controller ready for operations.
QorIpmiStatus CheckReady(QorIpmi* table) {
  // Starts at 0 so that a successful call that left the word unfilled would read as not ready.
  uint32_t bits = 0;
  QorIpmiStatus rc = QorIpmiCall<&QorIpmi::getQorStatus>(table, QOR_IPMI_INVALID_PARAMETER, &bits);
  if (rc != QOR_IPMI_SUCCESS) return rc;
  // Only this one bit decides: 0x09 passes, 0x07 does not.
  if ((bits & kReadyForOperations) == 0) {
    TraceLogMessage(TRACE_ERROR, "\nQOR is in NOT READY State\n\n");
    return QOR_IPMI_NOT_READY;
  }
  return QOR_IPMI_SUCCESS;
}

// A null at any step of the chain gives null; Send turns that into false, and the exchanges into
// QOR_IPMI_INVALID_PARAMETER.
HxlFn_HXLIPMCommand CommandEntry(QorIpmi* table) {
  if (table == nullptr || table->pPrivateData == nullptr || table->pPrivateData->pHxl == nullptr) return nullptr;
  return table->pPrivateData->pHxl->HXLIPMCommand;
}

// One exchange. Unlike the shared raw request, the caller owns the response block and it is not
// cleared: the status polls reuse it, and what the library leaves unfilled keeps its bytes (the
// controller quirk behind the 0xC0 pass-over). False when there is no library entry point.
bool Send(QorIpmi* table, const TavorRequest& request, HxlIpmCommandBlock* response, int16_t* result) {
  HxlFn_HXLIPMCommand command = CommandEntry(table);
  // Leaves before response and result are touched, so neither may be read after a false return.
  if (command == nullptr) return false;
  HxlIpmCommandBlock block;
  // TavorFillBlock sets only its own fields and relies on the rest being zero.
  memset(&block, 0, sizeof block);
  TavorFillBlock(request, &block);
  TraceHexDump(TRACE_DEBUG, "Tavor request", &block.netFnLun, static_cast<int32_t>(block.requestLength));
  *result = command(&block, response);
  // Limits the dump to the bytes the block really has from netFnLun on. A responseLength of 7
  // shows NetFn/LUN, command, completion code and four data bytes.
  uint32_t shown = request.responseLength < 2 + sizeof response->data ? request.responseLength
                                                                       : 2 + sizeof response->data;
  TraceHexDump(TRACE_DEBUG, "Tavor response", &response->netFnLun, static_cast<int32_t>(shown));
  return true;
}

void TraceBadExchange(int16_t result, const HxlIpmCommandBlock& response) {
  QOR_TRACE_DEBUG("HXLIPMCommand result %d, ipmiResponseStatus %u, completion code 0x%02X, ioctlDataStatus %u\n",
                  result, response.ipmiResponseStatus, response.data[0], response.ioctlDataStatus);
}

// Begin, end and index info: good only with transport 1, both statuses 0 and completion code 0.
QorIpmiStatus PlainExchange(QorIpmi* table, const char* operation, const TavorRequest& request,
                            HxlIpmCommandBlock* response) {
  QorIpmiStatus rc = CheckReady(table);
  if (rc != QOR_IPMI_SUCCESS) return Fail(operation, rc);
  // Cleared here because Send does not do it; bytes the library leaves unfilled then read as 0,
  // not as stack contents.
  memset(response, 0, sizeof *response);
  int16_t result = 0;
  if (!Send(table, request, response, &result)) return Fail(operation, QOR_IPMI_INVALID_PARAMETER);
  // Stricter than Accepted: a response status of 3 fails here, since these operations have no poll
  // that could settle it later.
  if (result != HXL_COMMAND_WENT_THROUGH || response->ipmiResponseStatus != 0 || response->ioctlDataStatus != 0 ||
      response->data[0] != 0) {
    TraceBadExchange(result, *response);
    return Fail(operation, QOR_IPMI_COMMAND_FAILED);
  }
  return QOR_IPMI_SUCCESS;
}

// Judges the transport only, for the first answer and the polls alike. The completion code is left
// to the caller, because code 2 is no failure for a slow operation.
bool Accepted(int16_t result, const HxlIpmCommandBlock& response) {
  return result == HXL_COMMAND_WENT_THROUGH &&
         (response.ipmiResponseStatus == 0 || response.ipmiResponseStatus == TAVOR_IPMI_STATUS_ACCEPTED) &&
         response.ioctlDataStatus == 0;
}

// Attach, detach, create and delete: the exchange, then, while the controller works on it
// (completion code 2), the status poll of that operation.
QorIpmiStatus SlowExchange(QorIpmi* table, const char* operation, const TavorRequest& request, uint8_t session,
                           uint8_t key) {
  QorIpmiStatus rc = CheckReady(table);
  if (rc != QOR_IPMI_SUCCESS) return Fail(operation, rc);
  HxlIpmCommandBlock response;
  memset(&response, 0, sizeof response);
  int16_t result = 0;
  if (!Send(table, request, &response, &result)) return Fail(operation, QOR_IPMI_INVALID_PARAMETER);
  if (!Accepted(result, response)) {
    TraceBadExchange(result, response);
    return Fail(operation, QOR_IPMI_COMMAND_FAILED);
  }
  uint8_t cc = response.data[0];
  // A response whose netFnLun still reads the request's own 0xC0 is not judged by its completion code.
  if (response.netFnLun != TAVOR_NETFN_LUN && cc != 0 && cc != TAVOR_CC_IN_PROGRESS) {
    TraceBadExchange(result, response);
    return Fail(operation, QOR_IPMI_COMMAND_FAILED);
  }
  // Only code 2 leads to polling; whatever else got past the checks above counts as finished.
  if (cc != TAVOR_CC_IN_PROGRESS) return QOR_IPMI_SUCCESS;

  // The poll names the operation it asks about by that request's sub-command byte, so waiting for
  // a delete sends 0x08 as its fourth data byte.
  const TavorRequest poll = TavorStatusRequest(session, key, request.data[0]);
  // Seeds the state with a failure value. Send does not clear the block, so a poll answer that
  // leaves this byte unfilled reads as 1 and cannot pass for the success state 0.
  response.data[kStateByte] = 1;
  uint32_t polls = 0;
  uint32_t passedOver = 0;
  for (;;) {
    // Sleeps before the poll, so a slow operation takes at least one second once the controller
    // has answered "in progress".
    OSSleep(TAVOR_POLL_SLEEP_MS);
    ++polls;
    if (!Send(table, poll, &response, &result)) return Fail(operation, QOR_IPMI_INVALID_PARAMETER);
    // A poll that fails in transport ends the wait at once; the pass-over below covers only
    // answers that came through.
    if (!Accepted(result, response)) {
      TraceBadExchange(result, response);
      return Fail(operation, QOR_IPMI_COMMAND_FAILED);
    }
    uint8_t state = response.data[kStateByte];
    // Passing over skips only the failure test; a state of 0 in such an answer still ends the wait
    // as success. If the answers keep 0xC0 and the seeded 1, three are passed over and the fourth
    // fails the operation.
    if (response.netFnLun == TAVOR_NETFN_LUN && passedOver < TAVOR_PASS_OVER_LIMIT) {
      ++passedOver;
    } else if (state == 1 || state == 4) {
      QOR_TRACE_DEBUG("Tavor operation 0x%02X failed with state %u\n", request.data[0], state);
      return Fail(operation, QOR_IPMI_COMMAND_FAILED);
    }
    if (state == 0) return QOR_IPMI_SUCCESS;
    // States other than 0, 1 and 4 mean another round. After 30 polls, about 30 s, the result is
    // success although the controller never reported state 0, so success here does not prove
    // completion.
    if (polls >= TAVOR_POLL_LIMIT) return QOR_IPMI_SUCCESS;
  }
}

QorIpmiStatus Create(QorIpmi* table, bool firmwareUpdate, uint8_t session, uint8_t key, const char* label,
                     uint8_t size) {
  const char* operation = "tavorCreateDynamicPartition";
  TavorRequest request;
  // Checked before anything is sent. A null or short label returns the same status as a controller
  // that is not ready; only the trace tells the two apart.
  if (!TavorCreateRequest(firmwareUpdate, session, key, label, size, &request)) {
    QOR_TRACE_ERROR("Partition name length is < 6\n");
    return Fail(operation, QOR_IPMI_NOT_READY);
  }
  return SlowExchange(table, operation, request, session, key);
}

}  // namespace

// The response length 7 leaves room for four data bytes; tavorBeginSession takes the session from
// the first and the key from the second.
TavorRequest TavorBeginSessionRequest() { return Make({TAVOR_BEGIN_SESSION, 0x02, 0xB0, 0x04, 0x00, 0x00}, 7); }

TavorRequest TavorEndSessionRequest(uint8_t session, uint8_t key) {
  return Make({TAVOR_END_SESSION, session, key, 0x00, 0x00}, 5);
}

// Length 13 makes room for ten response data bytes, which is needed because the index pair sits at
// data 6 and 7.
TavorRequest TavorIndexInfoRequest(uint8_t session, uint8_t key) {
  return Make({TAVOR_INDEX_INFO, session, key, 0x00, 0x00}, 13);
}

// Attach and detach share this layout and differ only in the first byte. The index pair goes at
// bytes 7 and 8, unlike in the delete request, where it follows the key at bytes 3 and 4.
TavorRequest TavorAttachRequest(uint8_t subCommand, uint8_t session, uint8_t key, uint8_t index, uint8_t index2) {
  return Make({subCommand, session, key, 0x00, 0x00, 0x00, 0x00, index, index2, 0x00, 0x00}, 7);
}

TavorRequest TavorDeleteRequest(uint8_t session, uint8_t key, uint8_t index, uint8_t index2) {
  return Make({TAVOR_DELETE, session, key, index, index2, 0x00, 0x00, 0x00, 0x00}, 7);
}

bool TavorCreateRequest(bool firmwareUpdate, uint8_t session, uint8_t key, const char* label, uint8_t size,
                        TavorRequest* out) {
  // strnlen looks at no more than six bytes, so a label of six characters needs no terminator. A
  // longer one is cut: "QORCTLX" is sent as "QORCTL".
  if (label == nullptr || strnlen(label, TAVOR_LABEL_LENGTH) < TAVOR_LABEL_LENGTH) return false;
  // These two bytes are all that differs between the normal and the firmware update create
  // request.
  const uint8_t kind0 = firmwareUpdate ? 0x40 : 0xA9;
  const uint8_t kind1 = firmwareUpdate ? 0x06 : 0x03;
  // Read as unsigned bytes because a plain char in the braced uint8_t list would be a narrowing
  // conversion.
  const auto* l = reinterpret_cast<const uint8_t*>(label);
  *out = Make({TAVOR_CREATE, session, key, kind0, kind1, l[0], l[1], l[2], l[3], l[4], l[5], size}, 9);
  return true;
}

TavorRequest TavorStatusRequest(uint8_t session, uint8_t key, uint8_t operation) {
  return Make({TAVOR_STATUS, session, key, operation, 0x00, 0x00}, 7);
}

void TavorFillBlock(const TavorRequest& request, HxlIpmCommandBlock* block) {
  block->requestType = HXL_REQUEST_TYPE;
  block->responderAddress = HXL_RESPONDER_ADDRESS;
  block->requestLength = request.requestLength;
  block->responseLength = request.responseLength;
  block->netFnLun = TAVOR_NETFN_LUN;
  block->command = TAVOR_COMMAND;
  // Copies only the bytes in use; the rest of the block's data stays as the caller zeroed it.
  memcpy(block->data, request.data, request.dataLength);
}

QorIpmiStatus tavorBeginSession(QorIpmi* table, uint8_t* session, uint8_t* key, uint32_t* /*status*/) {
  HxlIpmCommandBlock response{};
  QorIpmiStatus rc = PlainExchange(table, "tavorBeginSession", TavorBeginSessionRequest(), &response);
  // A failed begin (a time-out too) names no session: its answer's bytes are not the controller's
  // word for one, and ending what they happen to hold could end another program's session.
  if (rc != QOR_IPMI_SUCCESS) return rc;
  // A null output is skipped, but the caller needs both bytes to end the session later.
  if (session != nullptr) *session = response.data[kResponseDataOffset + 0];
  if (key != nullptr) *key = response.data[kResponseDataOffset + 1];
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus tavorEndSession(QorIpmi* table, uint8_t session, uint8_t key, uint32_t* /*status*/) {
  // Left uninitialized because PlainExchange clears it before sending; the answer carries nothing
  // the caller needs.
  HxlIpmCommandBlock response;
  return PlainExchange(table, "tavorEndSession", TavorEndSessionRequest(session, key), &response);
}

QorIpmiStatus tavorGetDynamicPartitionIndexInfo(QorIpmi* table, uint8_t session, uint8_t key, uint8_t* index,
                                                uint8_t* index2, uint32_t* /*status*/) {
  HxlIpmCommandBlock response;
  QorIpmiStatus rc = PlainExchange(table, "tavorGetDynamicPartitionIndexInfo",
                                   TavorIndexInfoRequest(session, key), &response);
  if (rc != QOR_IPMI_SUCCESS) return rc;
  // Response data 6 and 7 are block data[7] and data[8], after the completion code. On failure the
  // outputs keep their old values.
  if (index != nullptr) *index = response.data[kResponseDataOffset + 6];
  if (index2 != nullptr) *index2 = response.data[kResponseDataOffset + 7];
  return QOR_IPMI_SUCCESS;
}

// Needs the index pair of a created partition, so the index query must come first.
QorIpmiStatus tavorAttachDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* /*status*/) {
  return SlowExchange(table, "tavorAttachDynamicPartition",
                      TavorAttachRequest(TAVOR_ATTACH, session, key, index, index2), session, key);
}

QorIpmiStatus tavorDetachDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* /*status*/) {
  return SlowExchange(table, "tavorDetachDynamicPartition",
                      TavorAttachRequest(TAVOR_DETACH, session, key, index, index2), session, key);
}

// Works only inside a live session; TavorUndoSession therefore detaches, deletes and ends the
// session in that order, stopping at the first failure.
QorIpmiStatus tavorDeleteDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* /*status*/) {
  return SlowExchange(table, "tavorDeleteDynamicPartition", TavorDeleteRequest(session, key, index, index2),
                      session, key);
}

// Returns no index for the new partition; the caller gets that from the index query.
QorIpmiStatus tavorCreateDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint32_t /*ignored*/,
                                          const char* label, uint8_t size, uint32_t* /*status*/) {
  return Create(table, false, session, key, label, size);
}

QorIpmiStatus tavorCreateDynamicPartitionSECUPD(QorIpmi* table, uint8_t session, uint8_t key, uint32_t /*ignored*/,
                                                const char* label, uint8_t size, uint32_t* /*status*/) {
  return Create(table, true, session, key, label, size);
}

// The wrappers from here on read g_pQorIpmi at the time of the call, so they follow a table that
// is set up or torn down between calls.
QorIpmiStatus syscore_tavorBeginSession(uint8_t* session, uint8_t* key, uint32_t* status) {
  return tavorBeginSession(g_pQorIpmi, session, key, status);
}

QorIpmiStatus syscore_tavorEndSession(uint8_t session, uint8_t key, uint32_t* status) {
  return tavorEndSession(g_pQorIpmi, session, key, status);
}

// TavorQueryIndex also calls this in a fresh session, to adopt a partition left behind without
// one.
QorIpmiStatus syscore_tavorGetDynamicPartitionIndexInfo(uint8_t session, uint8_t key, uint8_t* index,
                                                        uint8_t* index2, uint32_t* status) {
  return tavorGetDynamicPartitionIndexInfo(g_pQorIpmi, session, key, index, index2, status);
}

QorIpmiStatus syscore_tavorAttachDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status) {
  return tavorAttachDynamicPartition(g_pQorIpmi, session, key, index, index2, status);
}

QorIpmiStatus syscore_tavorDetachDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status) {
  return tavorDetachDynamicPartition(g_pQorIpmi, session, key, index, index2, status);
}

QorIpmiStatus syscore_tavorDeleteDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status) {
  return tavorDeleteDynamicPartition(g_pQorIpmi, session, key, index, index2, status);
}

QorIpmiStatus syscore_tavorCreateDynamicPartition(uint8_t session, uint8_t key, uint32_t ignored,
                                                  const char* label, uint8_t size, uint32_t* status) {
  return tavorCreateDynamicPartition(g_pQorIpmi, session, key, ignored, label, size, status);
}

QorIpmiStatus syscore_tavorCreateDynamicPartitionSECUPD(uint8_t session, uint8_t key, uint32_t ignored,
                                                        const char* label, uint8_t size, uint32_t* status) {
  return tavorCreateDynamicPartitionSECUPD(g_pQorIpmi, session, key, ignored, label, size, status);
}
