// Extended-configuration transport and the controller log caches.
#include "qorext.h"

#include <cstdlib>
#include <cstring>

#include "qoripmi.h"
#include "system.h"
#include "tracelog.h"

namespace {

// The network function fills the upper six bits and the LUN the lower two: 0x2E << 2 is 0xB8.
constexpr uint8_t kNetFnLun = 0xB8;  // network function 0x2E (OEM group), LUN 0
constexpr uint8_t kChannel = 0;
constexpr uint8_t kReservationId = 0;

// Takes the low byte of the global on each call, so a changed address applies from the next
// request on.
uint8_t ResponderAddress() { return static_cast<uint8_t>(g_IpmiQorRSSA & 0xFF); }

// Only the low byte is looked up as a completion code; higher bits of the library status are
// dropped from the text.
const char* CcText(uint32_t status) { return getIpmiCompletionCodeStr(static_cast<int>(status & 0xFF)); }

// One read request, asked again after a time-out (10 attempts in all, 5 s apart, the sleep also after
// the last one). Returns the reply (count byte + data) when good, else null; *status the last status.
uint8_t* ReadWithRetries(HxlFunctionTable* hxl, uint8_t token, uint8_t index, uint16_t offset, uint8_t count,
                         uint32_t* status) {
  for (uint32_t attempt = 1;; ++attempt) {
    *status = 0;
    uint8_t* reply = hxl->HXLIPMGetQORExtendedConfigParameter(0, ResponderAddress(), kChannel, kNetFnLun,
                                                              IPMI_QOR_IANA, kReservationId, token, index, offset,
                                                              count, status, HXL_TIMEOUT_ARG);
    // Both conditions count: a zero status without a reply is no success. The caller then owns the
    // reply and must release it with HXLIPMIFreeGeneric.
    if (*status == 0 && reply != nullptr) return reply;
    // A reply that came with an error status is released here, before the next attempt overwrites
    // the pointer.
    if (reply != nullptr) hxl->HXLIPMIFreeGeneric(reply);
    // Only time-outs are worth repeating; any other status goes straight back for the token rules
    // to judge.
    if (!HxlStatusIsTimeout(*status)) return nullptr;
    TraceLogMessage(TRACE_DEBUG, "\nCommand Retry count: %d\n\n", static_cast<int>(attempt));
    OSSleep(QOREXT_RETRY_SLEEP_MS);
    if (attempt >= QOREXT_ATTEMPTS) return nullptr;
  }
}

// Sends the whole block from offset 0 on each attempt, so a repeat after a time-out starts afresh.
// The raw library status is returned, and setQorExtCfgParam turns it into a layer status.
uint32_t WriteWithRetries(HxlFunctionTable* hxl, uint8_t token, uint8_t index, uint16_t length,
                          const uint8_t* block) {
  uint32_t status = 0;
  for (uint32_t attempt = 1;; ++attempt) {
    uint16_t written = 0;
    status = hxl->HXLIPMSetQORExtendedConfigParameter(0, kChannel, kNetFnLun, ResponderAddress(), IPMI_QOR_IANA,
                                                       kReservationId, token, index, 0, length, &written, 0, block,
                                                       HXL_TIMEOUT_ARG);
    if (!HxlStatusIsTimeout(status)) return status;
    TraceLogMessage(TRACE_DEBUG, "IPMI Timeout occured. Retry count: %d", static_cast<int>(attempt));
    OSSleep(QOREXT_RETRY_SLEEP_MS);
    // Checked after the sleep, so ten time-outs cost 50 s of sleeping on top of the calls
    // themselves.
    if (attempt >= QOREXT_ATTEMPTS) return status;
  }
}

// Dereferences priv, so callers check it for null first. The free function is required in both
// directions, although only reads receive a reply to release.
bool HasTransport(const QorIpmiPrivateData* priv, bool write) {
  const HxlFunctionTable* hxl = priv->pHxl;
  if (hxl == nullptr || hxl->HXLIPMIFreeGeneric == nullptr) return false;
  return write ? hxl->HXLIPMSetQORExtendedConfigParameter != nullptr
               : hxl->HXLIPMGetQORExtendedConfigParameter != nullptr;
}

// Traces the failure and hands rc back unchanged, so an error path can log and return in one
// statement.
uint32_t ReadFailed(const char* operation, uint32_t rc) {
  QOR_TRACE_ERROR("\nQorIpmi::%s Return Code: %u -- %s\n\n", operation, rc, QorIpmiGetStatusStr(rc));
  return rc;
}

}  // namespace

// Reads in two stages: the 5-byte header first, to learn the block length, then the record in
// chunks of at most 16 bytes. Only the record reaches buffer, and *bytesRead grows with each
// chunk, so after a failure midway it holds the partial count.
uint32_t getQorExtCfgParam(QorIpmiPrivateData* priv, uint8_t token, uint8_t index, uint16_t bufferSize,
                           uint16_t* bytesRead, uint8_t* buffer) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (priv == nullptr || buffer == nullptr || bytesRead == nullptr)
    return ReadFailed("getQorExtCfgParam", QOR_IPMI_INVALID_PARAMETER);
  if (!HasTransport(priv, false)) return ReadFailed("getQorExtCfgParam", QOR_IPMI_COMMAND_FAILED);
  HxlFunctionTable* hxl = priv->pHxl;

  uint32_t status = 0;
  uint8_t* reply = ReadWithRetries(hxl, token, index, 0, QOREXT_HEADER_SIZE, &status);
  if (reply == nullptr) {
    QOR_TRACE_ERROR("\nHXLIPMGetQORExtendedConfigParam failed with IPMI Completion Code: 0x%02X -- %s\n\n", status,
                    CcText(status));
    // The token rules apply to the header request only; a chunk that fails later is reported as
    // QOR_IPMI_COMMAND_FAILED whatever the token.
    QorExtCfgRuling ruling = QorExtCfgRuleHeaderRead(token, status);
    if (ruling.keep) {
      // Success here means no record: *bytesRead stays 0 and buffer is untouched. The kept byte
      // tells the caller what the controller answered.
      priv->lastExtCfgStatus = ruling.keptByte;
      return QOR_IPMI_SUCCESS;
    }
    return ReadFailed("getQorExtCfgParam", ruling.status);
  }
  const uint8_t count = reply[0];
  if (count < QOREXT_HEADER_SIZE) {
    // A short answer: the missing header bytes would read as zeros and give a wrong length.
    hxl->HXLIPMIFreeGeneric(reply);
    QOR_TRACE_ERROR("Header of token 0x%02X index %u: %u of %u bytes\n", token, index, count, QOREXT_HEADER_SIZE);
    return ReadFailed("getQorExtCfgParam", QOR_IPMI_COMMAND_FAILED);
  }
  uint8_t header[QOREXT_HEADER_SIZE] = {};
  std::memcpy(header, reply + 1, count < QOREXT_HEADER_SIZE ? count : QOREXT_HEADER_SIZE);
  hxl->HXLIPMIFreeGeneric(reply);
  const uint16_t blockLength = QorExtCfgDecodeHeader(header).length;
  if (blockLength < count) {
    // The header cannot be shorter than itself: a bad reply, not a huge record.
    QOR_TRACE_ERROR("Header of token 0x%02X index %u: length %u, count %u\n", token, index, blockLength, count);
    return ReadFailed("getQorExtCfgParam", QOR_IPMI_BAD_LENGTH);
  }
  uint32_t remaining = blockLength - count;
  // Checked before the first chunk, so a record that is too long leaves buffer unwritten, and the
  // copies below cannot run past bufferSize.
  if (remaining > bufferSize) return ReadFailed("getQorExtCfgParam", QOR_IPMI_BUFFER_TOO_SMALL);

  // Offsets count from the start of the block, header included, while buffer positions count from
  // the start of the record.
  uint32_t offset = QOREXT_HEADER_SIZE;
  while (remaining > 0) {
    // A 45-byte block leaves 40 record bytes after the header, asked for as 16, 16 and 8 at
    // offsets 5, 21 and 37.
    uint32_t ask = QorExtCfgNextChunk(remaining);
    reply = ReadWithRetries(hxl, token, index, static_cast<uint16_t>(offset), static_cast<uint8_t>(ask), &status);
    if (reply == nullptr) return ReadFailed("getQorExtCfgParam", QOR_IPMI_COMMAND_FAILED);
    // The controller may return fewer bytes than asked; the loop then goes on from where the reply
    // ended. Capping at remaining keeps an overlong count inside the room checked above.
    uint32_t got = reply[0] < remaining ? reply[0] : remaining;
    if (got == 0) {
      // Asking again would get the same empty answer for ever.
      hxl->HXLIPMIFreeGeneric(reply);
      QOR_TRACE_ERROR("Empty chunk at offset %u with %u bytes still expected\n", offset, remaining);
      return ReadFailed("getQorExtCfgParam", QOR_IPMI_COMMAND_FAILED);
    }
    std::memcpy(buffer + *bytesRead, reply + 1, got);
    hxl->HXLIPMIFreeGeneric(reply);
    *bytesRead = static_cast<uint16_t>(*bytesRead + got);
    offset += got;
    remaining -= got;
  }
  return QOR_IPMI_SUCCESS;
}

uint32_t setQorExtCfgParam(QorIpmiPrivateData* priv, uint8_t token, uint8_t index, uint8_t headerByte,
                           uint16_t fieldMask, uint16_t dataLength, const uint8_t* data) {
  if (priv == nullptr || data == nullptr) return ReadFailed("setQorExtCfgParam", QOR_IPMI_INVALID_PARAMETER);
  // The limit keeps the total in the header's 16-bit length: 65530 + 5 is 65535.
  if (dataLength > QOREXT_MAX_DATA) {
    QOR_TRACE_ERROR("Record of %u bytes does not fit one block\n", dataLength);
    return ReadFailed("setQorExtCfgParam", QOR_IPMI_INVALID_PARAMETER);
  }
  if (!HasTransport(priv, true)) return ReadFailed("setQorExtCfgParam", QOR_IPMI_COMMAND_FAILED);
  const uint32_t blockLength = dataLength + QOREXT_HEADER_SIZE;
  auto* block = static_cast<uint8_t*>(calloc(1, blockLength));
  if (block == nullptr) return ReadFailed("setQorExtCfgParam", QOR_IPMI_NO_MEMORY);
  QorExtCfgEncodeHeader({static_cast<uint16_t>(blockLength), headerByte, fieldMask}, block);
  std::memcpy(block + QOREXT_HEADER_SIZE, data, dataLength);

  uint32_t status = WriteWithRetries(priv->pHxl, token, index, static_cast<uint16_t>(blockLength), block);
  // Records carry passwords and keys: wipe the copy before it goes back to the heap.
  std::memset(block, 0, blockLength);
  free(block);
  if (status == 0) return QOR_IPMI_SUCCESS;
  QOR_TRACE_ERROR("\nHXLIPMSetQorExtCfgParam failed with status: 0x%02X -- %s\n\n", status, CcText(status));
  // Reached only with a nonzero status. For some tokens the ruling turns the failure into success,
  // so those callers must look at lastExtCfgStatus to learn what the controller answered.
  QorExtCfgRuling ruling = QorExtCfgRuleWrite(token, status);
  if (ruling.keep) {
    priv->lastExtCfgStatus = ruling.keptByte;
    return QOR_IPMI_SUCCESS;
  }
  return ReadFailed("setQorExtCfgParam", ruling.status);
}

// ---- log caches ----

namespace {

// Maps a log type to its flag and cache inside priv, which keeps owning both. For a null priv or
// another type it returns false and leaves the outputs unset.
bool CacheOf(QorIpmiPrivateData* priv, uint32_t logType, uint32_t** valid, LogLineCache** cache) {
  if (priv == nullptr) return false;
  if (logType == QOR_LOG_QOR) {
    *valid = &priv->qorLogCacheValid;
    *cache = &priv->qorLogCache;
    return true;
  }
  if (logType == QOR_LOG_TRACE) {
    *valid = &priv->traceLogCacheValid;
    *cache = &priv->traceLogCache;
    return true;
  }
  return false;
}

}  // namespace

// Each line keeps its newline. "ab\ncd\n\nef" gives "ab\n" and "cd\n"; the empty line then stops
// the split, so "ef" is not stored. Lines beyond LOG_CACHE_LINES are dropped.
void QorSplitLogLines(const char* text, uint32_t length, LogLineCache* cache) {
  uint32_t count = 0;
  uint32_t pos = 0;
  while (pos < length && count < LOG_CACHE_LINES) {
    if (text[pos] == '\n' || text[pos] == '\0') break;  // an empty line ends the log
    uint32_t end = pos;
    while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
    // Counting the newline makes pos land on the first character of the next line.
    uint32_t lineLength = end - pos + (end < length && text[end] == '\n' ? 1 : 0);
    uint32_t keep = lineLength < LOG_CACHE_LINE_MAX ? lineLength : LOG_CACHE_LINE_MAX;
    std::memcpy(cache->lines[count], text + pos, keep);
    cache->lines[count][keep] = '\0';
    ++count;
    // Advances by the full length, not by keep, so the cut tail of a long line does not turn up as
    // a line of its own.
    pos += lineLength;
  }
  cache->lineCount = static_cast<uint16_t>(count);
}

uint32_t loadLogCache(QorIpmiPrivateData* priv, uint32_t logType) {
  uint32_t* valid = nullptr;
  LogLineCache* cache = nullptr;
  if (!CacheOf(priv, logType, &valid, &cache)) return ReadFailed("loadLogCache", QOR_IPMI_INVALID_PARAMETER);
  // A loaded log is served from the cache until clearLogCache resets the flag.
  if (*valid != 0) return QOR_IPMI_SUCCESS;

  // A u16 length, room for the longest log and a terminating NUL.
  constexpr uint32_t kTextRoom = 65535;
  auto* buffer = static_cast<uint8_t*>(calloc(1, 2 + kTextRoom + 1));
  if (buffer == nullptr) return ReadFailed("loadLogCache", QOR_IPMI_NO_MEMORY);
  uint16_t length = 0;
  char* text = reinterpret_cast<char*>(buffer + 2);
  uint32_t rc = QOR_IPMI_COMMAND_FAILED;
  for (uint32_t attempt = 1; attempt <= QOREXT_LOG_ATTEMPTS; ++attempt) {
    rc = getQorExtCfgParam(priv, QOREXT_TOKEN_LOG, static_cast<uint8_t>(logType), kTextRoom, &length,
                           buffer + 2);
    // An absent log is a final answer; other failures start the whole read again, and
    // getQorExtCfgParam resets length each time.
    if (rc == QOR_IPMI_SUCCESS || rc == QOR_IPMI_OBJECT_ABSENT) break;
    OSSleep(QOREXT_LOG_RETRY_SLEEP_MS);
  }
  if (rc != QOR_IPMI_SUCCESS) {
    free(buffer);
    return ReadFailed("loadLogCache", rc);
  }
  std::memcpy(buffer, &length, sizeof length);
  text[length] = '\0';
  // The flag is set only after the split, so a failed read never marks the cache valid. An empty
  // log is cached too, with zero lines.
  QorSplitLogLines(text, length, cache);
  *valid = 1;
  free(buffer);
  return QOR_IPMI_SUCCESS;
}

// Drops only the flag; the old lines stay in memory until the next loadLogCache overwrites them.
uint32_t clearLogCache(QorIpmiPrivateData* priv, uint32_t logType) {
  uint32_t* valid = nullptr;
  LogLineCache* cache = nullptr;
  if (!CacheOf(priv, logType, &valid, &cache)) return ReadFailed("clearLogCache", QOR_IPMI_INVALID_PARAMETER);
  *valid = 0;
  return QOR_IPMI_SUCCESS;
}
