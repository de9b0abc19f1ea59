// Framing of extended-configuration blocks and the per-token failure rules.
#include "qorext_frame.h"

// Writes the fields byte by byte, low byte first, so the result depends on neither the host's byte
// order nor struct padding. A length of 301 (0x012D) becomes 0x2D, 0x01.
void QorExtCfgEncodeHeader(const QorExtCfgHeader& header, uint8_t out[QOREXT_HEADER_SIZE]) {
  out[0] = static_cast<uint8_t>(header.length & 0xFF);
  out[1] = static_cast<uint8_t>(header.length >> 8);
  out[2] = header.headerByte;
  out[3] = static_cast<uint8_t>(header.fieldMask & 0xFF);
  out[4] = static_cast<uint8_t>(header.fieldMask >> 8);
}

// Inverse of QorExtCfgEncodeHeader; it checks nothing, so the caller must judge whether the length
// is plausible.
QorExtCfgHeader QorExtCfgDecodeHeader(const uint8_t in[QOREXT_HEADER_SIZE]) {
  QorExtCfgHeader h{};
  h.length = static_cast<uint16_t>(in[0] | (in[1] << 8));
  h.headerByte = in[2];
  h.fieldMask = static_cast<uint16_t>(in[3] | (in[4] << 8));
  return h;
}

namespace {
// getQorExtCfgParam and setQorExtCfgParam pass these values on to their callers as they are.
constexpr uint32_t kCommandFailed = 11;
constexpr uint32_t kFunctionFailed = 15;    // "Unknown Error" in the trace
constexpr uint32_t kSdAbsent = 17;
constexpr uint32_t kObjectAbsent = 18;

// Looks at the low byte alone, the same byte that is then kept.
bool KeptRange(uint32_t libraryStatus) {
  uint8_t low = static_cast<uint8_t>(libraryStatus & 0xFF);
  return low >= 0x81 && low <= 0x85;
}
}  // namespace

QorExtCfgRuling QorExtCfgRuleHeaderRead(uint8_t token, uint32_t libraryStatus) {
  switch (token) {
    case 0x09:
    case 0x16:
      // A status of 0 can arrive here when the library reported no error but gave no reply; that
      // counts as a failed command.
      return {libraryStatus == HXL_STATUS_OBJECT_ABSENT ? kObjectAbsent
              : libraryStatus != 0               ? kFunctionFailed
                                                 : kCommandFailed,
              false, 0};
    case QOREXT_TOKEN_KEEP_CC:
      if (KeptRange(libraryStatus)) return {0, true, static_cast<uint8_t>(libraryStatus & 0xFF)};
      return {kCommandFailed, false, 0};
    case QOREXT_TOKEN_LOG:
      // A log the controller does not have: asking again cannot make it exist.
      return {libraryStatus == HXL_STATUS_OBJECT_ABSENT ? kObjectAbsent : kCommandFailed, false, 0};
    default:
      return {kCommandFailed, false, 0};
  }
}

// Expects a nonzero status, since setQorExtCfgParam returns before this on success.
QorExtCfgRuling QorExtCfgRuleWrite(uint8_t token, uint32_t libraryStatus) {
  switch (token) {
    case 0x0E:
    case 0x0F:
    case 0x14:
      // For these tokens an absent object is reported as 17, not as the 18 used for reads.
      return {libraryStatus == HXL_STATUS_OBJECT_ABSENT ? kSdAbsent : kCommandFailed, false, 0};
    case QOREXT_TOKEN_KEEP_CC:
      if (KeptRange(libraryStatus)) return {0, true, static_cast<uint8_t>(libraryStatus & 0xFF)};
      return {kCommandFailed, false, 0};
    case QOREXT_TOKEN_KEEP_ANY_CC:
      // The controller's answer is kept; time-outs that used up every attempt are a failure.
      if (HxlStatusIsTimeout(libraryStatus)) return {kCommandFailed, false, 0};
      return {0, true, static_cast<uint8_t>(libraryStatus & 0xFF)};
    default:
      return {kCommandFailed, false, 0};
  }
}
