// Command pass-through and pass-through file transfer over one exchange function.
#include "kcspt.h"

#include <cstring>

#include "secretmask.h"
#include "system.h"
#include "tracelog.h"

uint8_t debug_flag = 0;
uint32_t localconfdisable = 0;

namespace {
uint32_t g_textsSent = 0;
size_t g_replyExtent = SIZE_MAX;  // bytes of the last reply buffer the link wrote; SIZE_MAX: unknown
bool g_replyCut = false;  // the last output filled the pass-through's whole room

// Called only while a command runs, after ProcessCmd has set the extent to 0.
void NoteReplyWritten(size_t end) {
  if (end > g_replyExtent) g_replyExtent = end;
}
}  // namespace

uint32_t KcsPtTextsSent() { return g_textsSent; }
void KcsPtTextsSentRestore(uint32_t count) { g_textsSent = count; }

void KcsPtReplyExtentForget() { g_replyExtent = SIZE_MAX; }
bool KcsPtReplyCut() { return g_replyCut; }
size_t KcsPtReplyExtent() { return g_replyExtent; }

void QorPrintDebugInfo(const uint8_t* buffer, uint32_t length, uint32_t direction) {
  (void)buffer;
  (void)length;
  (void)direction;
}

namespace {

bool Exchange(const KcsPtLink& link, const KcsPtRequest& request, KcsPtReply* reply) {
  std::memset(reply, 0, sizeof *reply);
  if (link.exchange == nullptr) return false;
  return link.exchange(link.context, request, reply);
}

// The answer to a read step holds the n bytes asked for when the library reports a length: a
// shorter one is a short read. A library that reports none (0) leaves nothing to judge. The bytes
// before the payload are the controller's own and say nothing.
bool ChunkAnswered(const KcsPtRequest& request, const KcsPtReply& reply, uint32_t n) {
  const uint32_t dataAt = request.replyDataAt;
  if (!reply.lengthReported || reply.dataLength >= dataAt + n) return true;
  QOR_TRACE_ERROR("Short read answer: %u data bytes for %u asked at %u\n", reply.dataLength, n, dataAt);
  return false;
}

// A step that carries file or output bytes: the exchange must succeed and the controller must answer
// completion code 0, else the data bytes of the answer are not the file's and the transfer fails. A
// read step (n bytes asked) fails on a reported short answer.
bool DataExchange(const KcsPtLink& link, const KcsPtRequest& request, KcsPtReply* reply, uint32_t n = 0) {
  if (!Exchange(link, request, reply)) return false;
  if (reply->cc != 0) {
    QOR_TRACE_ERROR("Controller answered completion code 0x%02X to a data step\n", reply->cc);
    return false;
  }
  return request.replyDataAt == 0 || ChunkAnswered(request, *reply, n);
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Opens a command text or starts a file transfer. `build(prev)` frames the request (prev is r[1] of
// the previous answer); `idAt` is the answer byte that carries the id. 0xC0/0xFF refusals are asked
// again after a second, three times in all; other answers again at once, up to a bound.
// Returns 0 with *id set and *answer the answer that gave it, 11 for a failed exchange or a runaway,
// or the status byte of the refusal.
template <typename Build>
uint32_t OpenWithRefusals(const KcsPtLink& link, Build build, uint32_t idAt, uint8_t* id, KcsPtReply* answer) {
  KcsPtReply& reply = *answer;
  uint32_t tries = KCSPT_OPEN_TRIES;
  uint32_t oddAnswers = 0;
  uint8_t prev = 0;
  for (;;) {
    if (!Exchange(link, build(prev), &reply)) return KCSPT_FAILED;
    const uint8_t status = reply.r[0];
    const uint8_t given = reply.r[idAt];
    prev = reply.r[1];
    if (status == 0 && given != 0) {
      *id = given;
      return KCSPT_OK;
    }
    if (status == KCSPT_OPEN_REFUSED_BUSY || status == KCSPT_OPEN_REFUSED_OTHER) {
      OSSleep(KCSPT_RETRY_SLEEP_MS);
      if (--tries != 0) continue;
      if (given != 0) {
        *id = given;
        return KCSPT_OK;
      }
      return status;
    }
    if (++oddAnswers >= KCSPT_ODD_ANSWER_LIMIT) {
      QOR_TRACE_ERROR("Open answered %u times with status 0x%02X id %u; giving up\n", oddAnswers, status, given);
      return KCSPT_FAILED;
    }
  }
}

// Stores the chunk bytes that fall below capacity - 1; returns the end of what was stored.
uint32_t StoreBounded(char* reply, uint32_t capacity, uint32_t offset, const uint8_t* bytes, uint32_t n) {
  if (capacity == 0 || offset >= capacity - 1) return 0;
  uint32_t room = capacity - 1 - offset;
  uint32_t take = n < room ? n : room;
  std::memcpy(reply + offset, bytes, take);
  NoteReplyWritten(size_t{offset} + take);
  return offset + take;
}

// `secret`: the text names a secret, so its chunks and the output's are traced without their bytes.
uint32_t SendText(const KcsPtLink& link, uint8_t op, uint8_t id, const char* text, uint32_t length, bool secret) {
  uint32_t offset = 0;
  KcsPtReply reply;
  do {
    uint32_t n = length - offset < KCSPT_TEXT_CHUNK ? length - offset : KCSPT_TEXT_CHUNK;
    KcsPtRequest chunk = KcsPtFrameTextChunk(op, id, static_cast<uint16_t>(offset), text + offset, n);
    chunk.secret = secret;
    if (!Exchange(link, chunk, &reply)) return KCSPT_FAILED;
    offset += n;
  } while (reply.r[0] != KCSPT_BUSY_MARKER && offset < length);
  return KCSPT_OK;
}

// Polls until the controller has run the command; *size gets the output size it reports.
uint32_t PollForOutput(const KcsPtLink& link, uint8_t op, uint8_t id, bool update, uint32_t* size) {
  uint32_t budget = update ? KCSPT_POLL_BUDGET_UPDATE : KCSPT_POLL_BUDGET;
  uint32_t busyRetries = KCSPT_BUSY_RETRIES;
  KcsPtReply reply;
  for (;;) {
    budget -= 1;
    while (!Exchange(link, KcsPtFramePoll(op, id), &reply)) {
      if (!KcsPtReplyTransient(reply)) return KCSPT_FAILED;
      OSSleep(KCSPT_RETRY_SLEEP_MS);
      if (--busyRetries == 0) return KCSPT_BUSY_FAILED;
    }
    if (reply.r[0] == KCSPT_BUSY_MARKER) {
      OSSleep(KCSPT_POLL_SLEEP_MS);
      if (budget == 0) {
        QOR_TRACE_DEBUG("Exiting after retrying for 30 seconds to get the response data\n");
        return KCSPT_FAILED;
      }
      continue;
    }
    if (reply.cc == KCSPT_CC_FAILED) return KCSPT_BUSY_FAILED;
    if (budget == 0) return KCSPT_FAILED;
    *size = U16(&reply.r[1]);
    return KCSPT_OK;
  }
}

uint32_t ReadOutput(const KcsPtLink& link, uint8_t op, uint8_t id, uint32_t size, char* reply, uint32_t capacity,
                    bool secret) {
  uint32_t received = 0;
  uint32_t offset = 0;
  uint32_t end = 0;
  KcsPtReply chunk;
  for (;;) {
    uint32_t n = size - received < KCSPT_OUTPUT_CHUNK ? size - received : KCSPT_OUTPUT_CHUNK;
    KcsPtRequest request = KcsPtFrameOutputChunk(op, id, static_cast<uint16_t>(offset), n);
    request.secret = secret;
    if (!DataExchange(link, request, &chunk, n)) {
      // What came before the failure is not the output: the caller gets none of it.
      if (capacity > 0) reply[0] = '\0';
      NoteReplyWritten(capacity > 0 ? 1 : 0);
      return KCSPT_FAILED;
    }
    uint32_t stored = StoreBounded(reply, capacity, offset, &chunk.r[KCSPT_OUTPUT_DATA_AT], n);
    if (stored > end) end = stored;
    received += n;
    if (received >= size) break;
    offset = KcsPtNextOutputOffset(received);
  }
  if (capacity > 0) reply[end] = '\0';
  NoteReplyWritten(capacity > 0 ? size_t{end} + 1 : 0);
  return KCSPT_OK;
}

uint32_t ProcessCmd(const KcsPtLink& link, bool proxy, const char* text, char* reply, uint32_t capacity) {
  const uint8_t opCommand = proxy ? KCSPT_OP_PROXY_COMMAND : KCSPT_OP_COMMAND;
  const uint8_t opPoll = proxy ? KCSPT_OP_PROXY_POLL : KCSPT_OP_POLL;
  g_replyExtent = 0;
  g_replyCut = false;
  if (text == nullptr || (reply == nullptr && capacity > 0)) return KCSPT_FAILED;
  if (capacity > 0) reply[0] = '\0';
  NoteReplyWritten(capacity > 0 ? 1 : 0);
  size_t length = std::strlen(text);
  if (length > KCSPT_MAX_REPLY) {
    QOR_TRACE_ERROR("Command text of %zu bytes does not fit the 16-bit length\n", length);
    return KCSPT_FAILED;
  }
  uint8_t id = 0;
  KcsPtReply answer;
  uint32_t rc = OpenWithRefusals(
      link, [&](uint8_t) { return KcsPtFrameOpen(opCommand, static_cast<uint16_t>(length)); }, 5, &id, &answer);
  if (rc != KCSPT_OK) return rc;
  // Relay logins and imports are answered with the chassis session id: their replies are secret.
  const bool secret = SecretMaskIsSensitive(text) ||
                      (proxy && (std::strstr(text, " --hostID ") != nullptr || std::strstr(text, " --importfile") != nullptr));
  // The chunk dumps of such a text show no bytes: the masked text stands in for them.
  if (secret && TraceLogEnabled(TRACE_DEBUG))
    QOR_TRACE_DEBUG("Command text: %s\n", SecretMaskCommand(text).c_str());
  rc = SendText(link, opCommand, id, text, static_cast<uint32_t>(length), secret);
  if (rc != KCSPT_OK) return rc;
  ++g_textsSent;  // the controller holds the whole text and runs it
  uint32_t size = 0;
  rc = PollForOutput(link, opPoll, id, std::strstr(text, " update ") != nullptr, &size);
  if (rc != KCSPT_OK) return rc;
  // The size field has no room for more: the controller cut what the command printed there.
  g_replyCut = size >= KCSPT_MAX_REPLY;
  if (size == 0) {
    StoreBounded(reply, capacity, 0, reinterpret_cast<const uint8_t*>(" "), 1);
    if (capacity > 0) reply[capacity > 1 ? 1 : 0] = '\0';
    NoteReplyWritten(capacity > 1 ? 2 : capacity);
    return KCSPT_OK;
  }
  return ReadOutput(link, opPoll, id, size, reply, capacity, secret);
}

void TraceFailure(const char* operation, uint32_t rc) {
  QOR_TRACE_ERROR("\nQorExt::%s return code: %u -- \n", operation, rc);
}

}  // namespace

uint32_t KcsPtLinkCheckMw(const KcsPtLink& link, uint32_t* available) {
  if (available == nullptr) return KCSPT_FAILED;
  *available = 1;
  KcsPtReply reply;
  if (!Exchange(link, KcsPtFrameCheck(), &reply)) {
    TraceFailure("KcsPtQorCheckMw", KCSPT_FAILED);
    return KCSPT_FAILED;
  }
  if (reply.r[1] == 1) *available = 0;
  if (reply.r[2] == 1) {
    *available = 0;
    localconfdisable = 1;
  }
  return KCSPT_OK;
}

uint32_t KcsPtLinkProcessCmd(const KcsPtLink& link, bool proxy, const char* text, char* reply, uint32_t capacity) {
  uint32_t rc = ProcessCmd(link, proxy, text, reply, capacity);
  if (rc != KCSPT_OK) TraceFailure(proxy ? "KcsPtProcessCmd_Proxy" : "KcsPtProcessCmd", rc);
  return rc;
}

uint32_t KcsPtLinkExitStatus(const KcsPtLink& link, uint32_t* exitStatus) {
  if (exitStatus == nullptr) return KCSPT_FAILED;
  *exitStatus = 0;
  KcsPtReply reply;
  if (Exchange(link, KcsPtFrameExitStatus(), &reply)) {
    *exitStatus = reply.r[1];
    return KCSPT_OK;
  }
  // Asked once: a controller that restarts after the command it ran cannot answer, and the status
  // stays 0. A busy or timed-out answer is no failure of the query.
  QOR_TRACE_DEBUG("The exit status could not be read from the controller; it stays 0\n");
  if (KcsPtReplyTransient(reply)) return KCSPT_OK;
  TraceFailure("KcsPtQorExitStatus", KCSPT_FAILED);
  return KCSPT_FAILED;
}

// ---- file transfer ----

namespace {

uint32_t TransferFile(const KcsPtLink& link, const uint8_t* buffer, uint8_t fileType, uint32_t length) {
  if (localconfdisable != 0) {
    QOR_TRACE_DEBUG("rc = %d\n", static_cast<int>(KCSPT_LOCALCONF_DISABLED));
    return KCSPT_LOCALCONF_DISABLED;
  }
  if (length > KCSPT_MAX_FILE_SEND) {
    // The 16-bit offsets and total would wrap: refuse before anything is sent.
    QOR_TRACE_ERROR("File of %u bytes is larger than the %u bytes one transfer carries\n", length,
                    KCSPT_MAX_FILE_SEND);
    return KCSPT_FAILED;
  }
  if (buffer == nullptr && length > 0) return KCSPT_FAILED;
  uint32_t n = length < KCSPT_FILE_SEND_CHUNK ? length : KCSPT_FILE_SEND_CHUNK;
  uint8_t id = 0;
  KcsPtReply reply;
  uint32_t rc = OpenWithRefusals(
      link, [&](uint8_t prev) { return KcsPtFrameSendStart(prev, fileType, buffer, n); }, 1, &id, &reply);
  if (rc != KCSPT_OK) return rc;
  uint32_t offset = n;
  uint32_t m = 0;
  do {
    m = length - offset < KCSPT_FILE_SEND_CHUNK ? length - offset : KCSPT_FILE_SEND_CHUNK;
    if (!DataExchange(link, KcsPtFrameSendData(id, fileType, static_cast<uint16_t>(offset), buffer + offset, m), &reply))
      return KCSPT_FAILED;
    offset += m;
  } while (reply.r[0] != KCSPT_BUSY_MARKER && offset < length);
  if (!Exchange(link, KcsPtFrameSendEnd(id, fileType, static_cast<uint8_t>(m), static_cast<uint16_t>(offset)),
                &reply))
    return KCSPT_FAILED;
  return KCSPT_OK;
}

// The two receive forms differ only in their framing: op 2 has u16 sizes and offsets, 29-byte
// chunks and data at r[7]; op 4 has u32 ones, 28-byte chunks and data at r[8].
struct ReceiveForm {
  bool large;
  uint32_t chunk;
  uint32_t dataAt;
};
constexpr ReceiveForm kSmallForm{false, KCSPT_FILE_RECV_CHUNK, KCSPT_FILE_DATA_AT};
constexpr ReceiveForm kLargeForm{true, KCSPT_LARGE_RECV_CHUNK, KCSPT_LARGE_DATA_AT};

KcsPtRequest FrameStart(const ReceiveForm& form, uint8_t prev, uint8_t fileType) {
  return form.large ? KcsPtFrameLargeStart(prev, fileType) : KcsPtFrameRecvStart(prev, fileType);
}
KcsPtRequest FrameData(const ReceiveForm& form, uint8_t id, uint8_t fileType, uint8_t n, uint32_t offset) {
  return form.large ? KcsPtFrameLargeData(id, fileType, n, offset)
                    : KcsPtFrameRecvData(id, fileType, n, static_cast<uint16_t>(offset));
}
KcsPtRequest FrameEnd(const ReceiveForm& form, uint8_t id, uint8_t fileType, uint8_t n, uint32_t offset) {
  return form.large ? KcsPtFrameLargeEnd(id, fileType, n, offset)
                    : KcsPtFrameRecvEnd(id, fileType, n, static_cast<uint16_t>(offset));
}

// Start step of a receive: the id, and the size announced by the answer that gave it.
uint32_t StartReceive(const KcsPtLink& link, const ReceiveForm& form, uint8_t fileType, uint8_t* id,
                      uint32_t* size) {
  KcsPtReply answer;
  uint32_t rc = OpenWithRefusals(
      link, [&](uint8_t prev) { return FrameStart(form, prev, fileType); }, 1, id, &answer);
  if (rc == KCSPT_OK) *size = form.large ? U32(&answer.r[4]) : U16(&answer.r[3]);
  return rc;
}

uint32_t Receive(const KcsPtLink& link, const ReceiveForm& form, uint8_t* destination, uint8_t fileType,
                 uint32_t capacity) {
  uint8_t id = 0;
  uint32_t size = 0;
  uint32_t rc = StartReceive(link, form, fileType, &id, &size);
  if (rc != KCSPT_OK) return rc;
  KcsPtReply reply;
  if (size > capacity || (destination == nullptr && size > 0)) {
    // The file would overrun the caller's buffer: take nothing and close the transfer.
    QOR_TRACE_ERROR("Controller announces a file of %u bytes for a buffer of %u; not received\n", size, capacity);
    Exchange(link, FrameEnd(form, id, fileType, 0, 0), &reply);
    return KCSPT_TOO_LARGE;
  }
  uint32_t offset = 0;
  uint32_t m = 0;
  uint32_t lastOffset = 0;
  do {
    m = size - offset < form.chunk ? size - offset : form.chunk;
    if (!DataExchange(link, FrameData(form, id, fileType, static_cast<uint8_t>(m), offset), &reply, m)) {
      if (offset > 0) std::memset(destination, 0, offset);  // a partial file is no file
      return KCSPT_FAILED;
    }
    if (m > 0) std::memcpy(destination + offset, &reply.r[form.dataAt], m);
    lastOffset = offset;
    offset += m;
  } while (offset < size);
  if (!Exchange(link, FrameEnd(form, id, fileType, static_cast<uint8_t>(m), lastOffset), &reply))
    return KCSPT_FAILED;
  return KCSPT_OK;
}

uint32_t Traced(const char* operation, uint32_t rc) {
  if (rc != KCSPT_OK) TraceFailure(operation, rc);
  return rc;
}

}  // namespace

uint32_t KcsPtLinkTransferFile(const KcsPtLink& link, const uint8_t* buffer, uint8_t fileType, uint32_t length) {
  uint32_t rc = TransferFile(link, buffer, fileType, length);
  return rc == KCSPT_LOCALCONF_DISABLED ? rc : Traced("KcsPtQorTransferFile", rc);
}

uint32_t KcsPtLinkReceiveFile(const KcsPtLink& link, uint8_t* destination, uint8_t fileType, uint32_t capacity) {
  return Traced("KcsPtQorReceiveFile", Receive(link, kSmallForm, destination, fileType, capacity));
}

uint32_t KcsPtLinkReceiveLargeFile(const KcsPtLink& link, uint8_t* destination, uint8_t fileType,
                                   uint32_t capacity) {
  return Traced("KcsPtQorReceiveLargeFile", Receive(link, kLargeForm, destination, fileType, capacity));
}

uint32_t KcsPtLinkRcvFileStartTrans(const KcsPtLink& link, uint8_t fileType, uint32_t* size, uint8_t* id) {
  if (size == nullptr || id == nullptr) return KCSPT_FAILED;
  uint32_t rc = StartReceive(link, kLargeForm, fileType, id, size);
  if (rc == KCSPT_REFUSED_BUSY || rc == KCSPT_REFUSED_OTHER) rc = KCSPT_UNAVAILABLE;
  return Traced("KcsPtQorRcvFileStartTrans", rc);
}

uint32_t KcsPtLinkRcvFileWithStats(const KcsPtLink& link, uint8_t fileType, uint8_t* destination, uint8_t id,
                                   uint32_t n, uint32_t offset) {
  const uint8_t asked = static_cast<uint8_t>(n & 0xFF);
  // One reply carries at most one chunk; a larger count must not read past it.
  const uint32_t take = asked < KCSPT_LARGE_RECV_CHUNK ? asked : KCSPT_LARGE_RECV_CHUNK;
  KcsPtReply reply;
  if (!DataExchange(link, KcsPtFrameLargeData(id, fileType, asked, offset), &reply, take))
    return Traced("KcsPtQorRcvFileWithStats", KCSPT_FAILED);
  if (destination != nullptr && take > 0) std::memcpy(destination, &reply.r[KCSPT_LARGE_DATA_AT], take);
  return KCSPT_OK;
}

uint32_t KcsPtLinkRcvFileEndTrans(const KcsPtLink& link, uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset) {
  KcsPtReply reply;
  if (!Exchange(link, KcsPtFrameLargeEnd(id, fileType, static_cast<uint8_t>(n & 0xFF), offset), &reply))
    return Traced("KcsPtQorRcvFileEndTrans", KCSPT_FAILED);
  return KCSPT_OK;
}
