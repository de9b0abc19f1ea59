// Request framing of the command pass-through service.
#include "kcspt_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

// Response lengths (message bytes: completion code + response data + the two leading bytes).
constexpr uint32_t kShortReply = 9;
// Seven data bytes: 10 less the three leading message bytes. Both the start and the end of an op-2
// transfer ask for this many.
constexpr uint32_t kFileReply = 10;
// One data byte more than the op-2 form, eight in all, for the start and end of an op-4 transfer.
constexpr uint32_t kLargeReply = 11;
// 36 data bytes, the same for all three chunk reads, because a longer reply header goes with a
// smaller chunk: 6 + 30 for command output, 7 + 29 for op 2 and 8 + 28 for op 4. Changing a chunk
// size or a data offset means checking this sum again.
constexpr uint32_t kDataReply = 39;
constexpr uint32_t kExitReply = 5;

// Builds the command-service requests: the header bytes go in first and headerLength is fixed
// there, so whatever follows counts as payload. The request starts zeroed, which leaves secret
// false and replyDataAt 0 unless the caller sets them afterwards.
KcsPtRequest Frame(std::initializer_list<uint8_t> header, uint32_t responseLength, const void* payload = nullptr,
                   uint32_t payloadLength = 0) {
  KcsPtRequest rq{};
  for (uint8_t b : header) rq.data[rq.dataLength++] = b;
  rq.headerLength = rq.dataLength;
  // Cuts the payload to the room left in data. After a six-byte header 34 bytes remain, so a full
  // 32-byte text chunk passes uncut.
  if (payloadLength > sizeof(rq.data) - rq.dataLength) payloadLength = sizeof(rq.data) - rq.dataLength;
  if (payload != nullptr && payloadLength > 0) {
    std::memcpy(rq.data + rq.dataLength, payload, payloadLength);
    rq.dataLength += payloadLength;
  }
  rq.responseLength = responseLength;
  return rq;
}

constexpr uint8_t Lo(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t Hi(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
constexpr uint8_t B2(uint32_t v) { return static_cast<uint8_t>((v >> 16) & 0xFF); }
constexpr uint8_t B3(uint32_t v) { return static_cast<uint8_t>((v >> 24) & 0xFF); }

}  // namespace

// FileRequest copies this answer into each file request, so a new file type with secret content
// has to be added here to have its chunks masked in the trace.
bool KcsPtFileTypeIsSecret(uint8_t fileType) {
  switch (fileType) {
    case KCSPT_FILE_KEYTAB:
    case KCSPT_FILE_SSL_KEY:
    case KCSPT_FILE_SSH_KEY:
    case KCSPT_FILE_DEBUG_TOKEN:
      return true;
    default:
      return false;
  }
}

KcsPtRequest KcsPtFrameCheck() { return Frame({KCSPT_OP_CHECK, 2}, kShortReply); }

// The length goes low byte first: a text of 300 bytes (0x012C) gives 0x2C, 0x01.
KcsPtRequest KcsPtFrameOpen(uint8_t op, uint16_t textLength) {
  return Frame({op, Lo(textLength), Hi(textLength), 0, 0, 0}, kShortReply);
}

KcsPtRequest KcsPtFrameTextChunk(uint8_t op, uint8_t id, uint16_t offset, const char* bytes, uint32_t n) {
  // Clamped before the header is built, so the count byte and the number of bytes copied agree.
  if (n > KCSPT_TEXT_CHUNK) n = KCSPT_TEXT_CHUNK;
  return Frame({op, static_cast<uint8_t>(n), 0, Lo(offset), Hi(offset), id}, kShortReply, bytes, n);
}

// Same layout as an output read, but with count and offset 0 and a short reply.
KcsPtRequest KcsPtFramePoll(uint8_t op, uint8_t id) { return Frame({op, 0, 0, 0, 0, id}, kShortReply); }

KcsPtRequest KcsPtFrameOutputChunk(uint8_t op, uint8_t id, uint16_t offset, uint32_t n) {
  if (n > KCSPT_OUTPUT_CHUNK) n = KCSPT_OUTPUT_CHUNK;
  KcsPtRequest rq = Frame({op, static_cast<uint8_t>(n), 0, Lo(offset), Hi(offset), id}, kDataReply);
  // Marks where output begins in the answer, so that the exchange can trace the header alone once
  // secret is set on the request.
  rq.replyDataAt = KCSPT_OUTPUT_DATA_AT;
  return rq;
}

KcsPtRequest KcsPtFrameExitStatus() { return Frame({KCSPT_OP_EXIT_STATUS}, kExitReply); }

namespace {

// Every file request: [op, id or prev, flags, n, 0, offset bytes...] + payload.
KcsPtRequest FileRequest(uint8_t op, uint8_t idOrPrev, uint8_t fileType, uint8_t phase, uint8_t n,
                         std::initializer_list<uint8_t> offset, uint32_t responseLength, const uint8_t* payload = nullptr,
                         uint32_t payloadLength = 0, uint8_t replyDataAt = 0) {
  KcsPtRequest rq{};
  for (uint8_t b : {op, idOrPrev, KcsPtMakeFileFlags(fileType, phase), n}) rq.data[rq.dataLength++] = b;
  // Only op 2 has a zero byte between the count and the offset. Its header is therefore 7 bytes
  // with a 16-bit offset, while the op-4 header is 8 bytes with a 32-bit one.
  if (op == KCSPT_OP_FILE) rq.data[rq.dataLength++] = 0;
  for (uint8_t b : offset) rq.data[rq.dataLength++] = b;
  rq.headerLength = rq.dataLength;
  // There is no clamp here: the two senders limit the payload to 31 bytes first, and 7 + 31 = 38
  // fits the 40 bytes of data.
  if (payload != nullptr && payloadLength > 0) {
    std::memcpy(rq.data + rq.dataLength, payload, payloadLength);
    rq.dataLength += payloadLength;
  }
  rq.responseLength = responseLength;
  rq.secret = KcsPtFileTypeIsSecret(fileType);
  rq.replyDataAt = replyDataAt;
  return rq;
}

// Takes the smaller value before narrowing to a byte. With limit 31, a count of 256 gives 31,
// where a plain cast would give 0.
uint8_t Clamp(uint32_t n, uint32_t limit) { return static_cast<uint8_t>(n < limit ? n : limit); }

}  // namespace

// The start request already carries the first chunk, at offset 0, so the data requests continue
// after it.
KcsPtRequest KcsPtFrameSendStart(uint8_t prev, uint8_t fileType, const uint8_t* bytes, uint32_t n) {
  uint8_t m = Clamp(n, KCSPT_FILE_SEND_CHUNK);
  return FileRequest(KCSPT_OP_FILE, prev, fileType, KCSPT_PHASE_SEND_START, m, {0, 0}, kFileReply, bytes, m);
}

KcsPtRequest KcsPtFrameSendData(uint8_t id, uint8_t fileType, uint16_t offset, const uint8_t* bytes, uint32_t n) {
  uint8_t m = Clamp(n, KCSPT_FILE_SEND_CHUNK);
  return FileRequest(KCSPT_OP_FILE, id, fileType, KCSPT_PHASE_SEND_DATA, m, {Lo(offset), Hi(offset)}, kFileReply,
                     bytes, m);
}

// Here the offset field holds the total size and no payload follows; a total of 1000 (0x03E8) is
// sent as 0xE8, 0x03.
KcsPtRequest KcsPtFrameSendEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint16_t total) {
  return FileRequest(KCSPT_OP_FILE, id, fileType, KCSPT_PHASE_SEND_END, lastN, {Lo(total), Hi(total)}, kFileReply);
}

KcsPtRequest KcsPtFrameRecvStart(uint8_t prev, uint8_t fileType) {
  return FileRequest(KCSPT_OP_FILE, prev, fileType, KCSPT_PHASE_RECV_START, 0, {0, 0}, kFileReply);
}

// n is sent as given. It must not exceed 29, since the 36 reply bytes hold file data only from
// r[7] on.
KcsPtRequest KcsPtFrameRecvData(uint8_t id, uint8_t fileType, uint8_t n, uint16_t offset) {
  return FileRequest(KCSPT_OP_FILE, id, fileType, KCSPT_PHASE_RECV_DATA, n, {Lo(offset), Hi(offset)}, kDataReply,
                     nullptr, 0, KCSPT_FILE_DATA_AT);
}

// Unlike the end of a send, the offset field carries the last chunk's offset and not a total.
KcsPtRequest KcsPtFrameRecvEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint16_t lastOffset) {
  return FileRequest(KCSPT_OP_FILE, id, fileType, KCSPT_PHASE_RECV_END, lastN, {Lo(lastOffset), Hi(lastOffset)},
                     kFileReply);
}

KcsPtRequest KcsPtFrameLargeStart(uint8_t prev, uint8_t fileType) {
  return FileRequest(KCSPT_OP_LARGE_FILE, prev, fileType, KCSPT_PHASE_RECV_START, 0, {0, 0, 0, 0}, kLargeReply);
}

// The offset takes four bytes, low byte first: 70000 (0x00011170) becomes 0x70, 0x11, 0x01, 0x00.
// The count is not clamped and must stay within 28.
KcsPtRequest KcsPtFrameLargeData(uint8_t id, uint8_t fileType, uint8_t n, uint32_t offset) {
  return FileRequest(KCSPT_OP_LARGE_FILE, id, fileType, KCSPT_PHASE_RECV_DATA, n,
                     {Lo(offset), Hi(offset), B2(offset), B3(offset)}, kDataReply, nullptr, 0, KCSPT_LARGE_DATA_AT);
}

KcsPtRequest KcsPtFrameLargeEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint32_t lastOffset) {
  return FileRequest(KCSPT_OP_LARGE_FILE, id, fileType, KCSPT_PHASE_RECV_END, lastN,
                     {Lo(lastOffset), Hi(lastOffset), B2(lastOffset), B3(lastOffset)}, kLargeReply);
}
