// Shared accessor helpers and the common getter and setter flows over a property row.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "refusal.h"
#include "strlib.h"
#include "tracelog.h"

namespace {
// Converts between controller records and text, steered by an AccessorRow. A get reads the whole
// record into a zeroed buffer, formats the field at the row's offset by its kind and copies the
// text out. A set parses the text by the row's rule first, then sends a record that is zero but
// for that field, together with the row's mask. The command helpers at the end run a text command,
// check the reply for a refusal and, for a get, trim it into a value. Address, token and boolean
// helpers serve these flows and other accessors.
constexpr const char* kAccessorUnit = "util";

// Zeroed record of a source, wiped and freed on every path.
class Record {
 public:
  // At least one byte is requested, since calloc may return null for size 0 and that would look
  // like a lack of memory. Users must test get() for null.
  explicit Record(const AccessorSource& s) : source_(s), bytes_(static_cast<uint8_t*>(calloc(1, s.size ? s.size : 1))) {}
  ~Record() {
    // explicit_bzero, because a plain memset just before free may be optimised away.
    if (bytes_ != nullptr && source_.secret) explicit_bzero(bytes_, source_.size);
    free(bytes_);
  }
  // A copy would share bytes_ and free it a second time.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  uint8_t* get() const { return bytes_; }

 private:
  // Held by reference, so the source must outlive the record.
  const AccessorSource& source_;
  uint8_t* bytes_;
};

// Assembled byte by byte, so neither alignment nor the host's byte order matters: the bytes 0x54
// 0x0E with width 2 give 0x0E54, which is 3668. Widths above 4 read four bytes.
uint32_t LittleEndian(const uint8_t* p, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width && i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The inverse of LittleEndian; bits above the width are dropped, so 300 stored with width 1 leaves
// 44.
void StoreLittleEndian(uint8_t* p, unsigned width, uint32_t v) {
  for (unsigned i = 0; i < width && i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Hands the status straight back, so a caller can trace and return in one expression.
AccessorStatus AccessorFail(const char* unit, int check, AccessorStatus status) {
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", unit, check);
  return status;
}

uint32_t ValidateBooleanValue(const char* text) {
  // The order matters: text[1] is read only once text[0] is known not to be the terminator. "",
  // "10" and "true" all give 0.
  return text != nullptr && (text[0] == '0' || text[0] == '1') && text[1] == '\0' ? 1 : 0;
}

uint32_t SprintfIPaddress(char* out, const uint8_t address[4]) {
  if (out == nullptr || address == nullptr) return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  int n = snprintf(out, 16, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return n > 0 && n < 16 ? ACCESSOR_OK : ACCESSOR_FAIL(ACCESSOR_NUMBER);
}

uint32_t SscanfIPaddress(const char* text, uint8_t address[4]) {
  unsigned a[4];
  if (text == nullptr || address == nullptr || sscanf(text, "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4)
    return ACCESSOR_FAIL(ACCESSOR_NUMBER);
  // "%u" accepts parts above 255, and the cast below would turn 256 into 0. The output is written
  // only after all four parts pass, so a refused text leaves the caller's bytes alone.
  for (unsigned v : a) {
    if (v > 255) {
      QOR_TRACE_ERROR("Invalid IP address specified: %s\n", text);
      return ACCESSOR_FAIL(ACCESSOR_INVALID);
    }
  }
  for (int i = 0; i < 4; ++i) address[i] = static_cast<uint8_t>(a[i]);
  return ACCESSOR_OK;
}

// Works in two passes, first counting the tokens and then copying them. An empty token ends the
// list: "a,b,,c" gives "a" and "b", a leading delimiter gives none, and one trailing delimiter
// adds nothing. The caller releases the result with FreeTokens.
uint32_t TokenizeString(const char* text, char delimiter, TokenList* list) {
  if (text == nullptr || list == nullptr || delimiter == '\0') return ACCESSOR_FAIL(ACCESSOR_INVALID);
  list->count = 0;
  list->tokens = nullptr;
  const char stop[2] = {delimiter, '\0'};
  uint64_t count = 0;
  for (const char* p = text; *p != '\0';) {
    size_t run = strcspn(p, stop);
    if (run == 0) break;
    ++count;
    p += run;
    if (*p == delimiter) ++p;
  }
  // An empty list still gets one slot, so null here can only mean that memory ran out.
  list->tokens = static_cast<char**>(calloc(count ? count : 1, sizeof(char*)));
  if (list->tokens == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  const char* p = text;
  for (uint64_t i = 0; i < count; ++i) {
    size_t run = strcspn(p, stop);
    char* token = static_cast<char*>(calloc(run + 1, 1));
    if (token == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
    memcpy(token, p, run);
    list->tokens[i] = token;
    // Kept in step with the stored tokens, so that after a failed allocation FreeTokens can still
    // release exactly those already copied.
    list->count = i + 1;
    p += run;
    if (*p == delimiter) ++p;
  }
  list->count = count;
  return ACCESSOR_OK;
}

// The list's pointer and count stay as they were, so a filled list may be passed here only once.
void FreeTokens(TokenList* list) {
  if (list == nullptr || list->tokens == nullptr) return;
  for (uint64_t i = 0; i < list->count; ++i) free(list->tokens[i]);
  free(list->tokens);
}

AccessorStatus AccessorPutText(const char* unit, const char* text, char* out, uint16_t size) {
  const size_t length = strlen(text);
  // The terminator counts: three characters need a size of 4. A text that does not fit is refused
  // whole, with nothing written; callers check out for null beforehand.
  if (length + 1 > size) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  memcpy(out, text, length + 1);
  return ACCESSOR_OK;
}

namespace {
QorIpmiStatus ReadSource(const AccessorSource& s, uint8_t index, void* record) {
  // An indexed source takes precedence; a plain one ignores the index.
  return s.readAt != nullptr ? s.readAt(index, record) : s.read(record);
}
}  // namespace

// Reads into a scratch buffer of the row's full room, so the row's minimum output is held against
// that buffer and a small caller buffer gets ACCESSOR_NO_ROOM rather than ACCESSOR_INVALID. It
// suits text rows; a room of 0 would leave a single byte.
AccessorStatus AccessorRowGetFitting(const AccessorRow& row, const char* unit, char* out, uint16_t size) {
  if (out == nullptr) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  std::string text(static_cast<size_t>(row.room) + 1, '\0');
  AccessorStatus rc = AccessorRowGet(row, unit, text.data(), static_cast<uint16_t>(text.size()));
  const size_t length = strlen(text.c_str());
  if (rc == 0 && length >= size) rc = AccessorFail(unit, __LINE__, ACCESSOR_NO_ROOM);
  if (rc == 0) memcpy(out, text.c_str(), length + 1);
  // Placed before the one return below, so the scratch copy is wiped on failure as well.
  if (row.source->secret) explicit_bzero(text.data(), text.size());
  return rc;
}

AccessorStatus AccessorRowGet(const AccessorRow& row, const char* unit, char* out, uint16_t size, uint8_t index) {
  if (out == nullptr || size < row.minOut) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  Record record(*row.source);
  if (record.get() == nullptr) return AccessorFail(unit, __LINE__, ACCESSOR_NO_MEMORY);
  if (ReadSource(*row.source, index, record.get()) != 0) return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  const uint8_t* field = record.get() + row.offset;
  std::string text;
  switch (row.kind) {
    case AccessorKind::Flag:
      // Any stored byte other than 1 reads as "0".
      text = field[0] == 1 ? "1" : "0";
      break;
    case AccessorKind::Unsigned:
      text = std::to_string(LittleEndian(field, row.width));
      break;
    case AccessorKind::Signed: {
      int64_t v = LittleEndian(field, row.width);
      // Sign extension for narrow fields: with width 1 the byte 0xFE is 254, its top bit is set,
      // and 254 - 256 gives -2. Width 4 goes through the 32-bit cast below instead.
      if (row.width < 4 && (v >> (8 * row.width - 1)) != 0) v -= int64_t{1} << (8 * row.width);
      if (row.width >= 4) v = static_cast<int32_t>(static_cast<uint32_t>(v));
      text = std::to_string(v);
      break;
    }
    case AccessorKind::Hex32: {
      char hex[16];
      // Four bytes are read whatever the row's width; the result is 10 characters, so it needs an
      // output of 11.
      snprintf(hex, sizeof hex, "0x%08x", LittleEndian(field, 4));
      text = hex;
      break;
    }
    case AccessorKind::Address4: {
      char dotted[16];
      if (SprintfIPaddress(dotted, field) != 0) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
      text = dotted;
      break;
    }
    // Here offset and width describe the length field, while the characters lie at textOffset.
    case AccessorKind::Text: {
      // The stored length, never more than the field's room.
      uint32_t length = LittleEndian(field, row.width);
      if (length > row.room) length = row.room;
      text.assign(reinterpret_cast<const char*>(record.get() + row.textOffset), length);
      // A zero byte inside the stored length ends the text, so the result agrees with what strlen
      // sees when it is copied out.
      text.resize(strnlen(text.c_str(), text.size()));
      break;
    }
  }
  AccessorStatus rc = AccessorPutText(unit, text.c_str(), out, size);
  if (row.source->secret && !text.empty()) explicit_bzero(text.data(), text.size());  // a secret's copy
  return rc;
}

// Parsing comes before any allocation or controller call, so a refused text changes nothing. The
// record is not read first; the mask accompanies the one field that was filled in.
AccessorStatus AccessorRowSet(const AccessorRow& row, const char* unit, const char* value, uint8_t index) {
  if (value == nullptr || row.rule == AccessorRule::ReadOnly ||
      (row.source->write == nullptr && row.source->writeAt == nullptr))
    return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  uint8_t bytes[8] = {};
  switch (row.rule) {
    case AccessorRule::ReadOnly:
      break;
    case AccessorRule::Bool:
      if (!ValidateBooleanValue(value)) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      bytes[0] = value[0] == '1' ? 1 : 0;
      break;
    case AccessorRule::Number:
    case AccessorRule::NumberErrno: {
      // A limit of 0 means no length check; otherwise the limit itself is already too long.
      if (row.limit != 0 && strlen(value) >= row.limit) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      uint32_t v = 0;
      if (row.rule == AccessorRule::NumberErrno) {
        // A successful conversion does not reset errno, so an older error would otherwise be taken
        // for this one.
        errno = 0;
        const uint64_t wide = StrToUINT64(value);
        if (errno != 0 || wide > 0xFFFFFFFFull) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
        v = static_cast<uint32_t>(wide);
      } else {
        const unsigned width = row.convert != 0 ? row.convert : row.width;
        v = width == 1 ? StrToUINT8(value) : width == 2 ? StrToUINT16(value) : StrToUINT32(value);
      }
      // The cut comes before the range test: under NumberErrno with convert 2, 65537 becomes 1,
      // and min and max are applied to that 1.
      if (row.convert == 1) v &= 0xFFu;
      if (row.convert == 2) v &= 0xFFFFu;
      if (v < row.min) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      if (row.max != kAccessorNoMax && v > row.max) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      StoreLittleEndian(bytes, 4, v);
      break;
    }
    case AccessorRule::SignedErrno: {
      // Hexadecimal is read unsigned (0xFFFFFFFF is -1); decimal must lie in the i32 range.
      errno = 0;
      int64_t wide = 0;
      if (StrIsHexValue(value)) {
        const unsigned long long u = strtoull(value, nullptr, 16);
        if (errno != 0 || u > 0xFFFFFFFFull) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
        // The cast reinterprets the bits, so 0xFFFFFFFE becomes -2.
        wide = static_cast<int32_t>(static_cast<uint32_t>(u));
      } else {
        wide = strtoll(value, nullptr, 10);
        if (errno != 0 || wide < INT32_MIN || wide > INT32_MAX) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
      }
      StoreLittleEndian(bytes, 4, static_cast<uint32_t>(static_cast<int32_t>(wide)));
      break;
    }
    case AccessorRule::Address:
      // Passes on the helper's own status: ACCESSOR_NUMBER for a malformed address,
      // ACCESSOR_INVALID for a part above 255.
      if (AccessorStatus rc = SscanfIPaddress(value, bytes)) return AccessorFail(unit, __LINE__, rc);
      break;
    case AccessorRule::Text: {
      // Nor more than the field's room and its length field can hold: a longer text would be
      // stored cut or with a wrapped length.
      const size_t length = strlen(value);
      // A width of 1 allows 255 characters, a width of 2 allows 65535. Width 4 is handled apart
      // because shifting a 32-bit value by 32 is undefined.
      const size_t lengthMax = row.width >= 4 ? 0xFFFFFFFFu : (1u << (8 * row.width)) - 1;
      // The limit is exclusive and the room inclusive; unlike in the number rules, a limit of 0
      // refuses every text.
      if (length >= row.limit || length > row.room || length > lengthMax)
        return AccessorFail(unit, __LINE__, row.limitStatus);
      break;
    }
    case AccessorRule::Scan: {
      // Tested apart so that an empty text reports ACCESSOR_INVALID, not ACCESSOR_NUMBER.
      if (value[0] == '\0') return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      unsigned v = 0;
      if (sscanf(value, "%u", &v) != 1) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
      StoreLittleEndian(bytes, 4, v);
      break;
    }
    case AccessorRule::ScanUnsigned:
    case AccessorRule::ScanSigned: {
      if (row.limit != 0 && strlen(value) >= row.limit) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
      if (row.rule == AccessorRule::ScanUnsigned) {
        unsigned v = 0;
        if (sscanf(value, "%u", &v) != 1) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
        StoreLittleEndian(bytes, 4, v);
      } else {
        int v = 0;
        if (sscanf(value, "%d", &v) == EOF) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
        StoreLittleEndian(bytes, 4, static_cast<uint32_t>(v));
      }
      break;
    }
  }
  Record record(*row.source);
  if (record.get() == nullptr) return AccessorFail(unit, __LINE__, ACCESSOR_NO_MEMORY);
  uint8_t* field = record.get() + row.offset;
  if (row.rule == AccessorRule::Text) {
    const size_t length = strlen(value);
    // The characters go in without a terminator; the length field carries their count and the rest
    // of the record is already zero.
    StoreLittleEndian(field, row.width, static_cast<uint32_t>(length));
    memcpy(record.get() + row.textOffset, value, length);
  } else if (row.kind == AccessorKind::Address4) {
    memcpy(field, bytes, 4);
  } else {
    // Copies the low bytes of the little-endian value, so a field narrower than the value keeps
    // its low part.
    memcpy(field, bytes, row.kind == AccessorKind::Flag ? 1 : row.width);
  }
  const QorIpmiStatus rc = row.source->writeAt != nullptr ? row.source->writeAt(index, row.mask, record.get())
                                                          : row.source->write(row.mask, record.get());
  if (rc != 0) return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus AccessorRowGetZeroFilled(const AccessorRow& row, const char* unit, char* out, uint16_t size,
                                        uint8_t index, uint8_t count) {
  if (out == nullptr || size < row.minOut || index < 1 || index > count)
    return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  // Cleared after the argument checks but before the read, so a failed read leaves an output of
  // zeros.
  memset(out, 0, size);
  return AccessorRowGet(row, unit, out, size, index);
}

AccessorStatus AccessorIndexGet(const char* unit, uint8_t index, uint8_t count, char* out, uint16_t size) {
  // Four bytes hold the longest uint8_t, "255", with its terminator.
  if (out == nullptr || size < 4 || index < 1 || index > count) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  return AccessorPutText(unit, std::to_string(index).c_str(), out, size);
}

AccessorStatus AccessorCommandRun(const char* unit, const char* line, char reply[kAccessorCommandRoom]) {
  memset(reply, 0, kAccessorCommandRoom);
  if (QorIpmiCall<&QorIpmi::KcsPtQorProcessCmd>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, line, reply,
                                                kAccessorCommandRoom) != 0)
    return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  // The reply must be kAccessorCommandRoom bytes long; this guarantees the terminator that the
  // strlen in AccessorCommandValue relies on.
  reply[kAccessorCommandRoom - 1] = '\0';
  return ACCESSOR_OK;
}

AccessorStatus AccessorCommandValue(const char* unit, char reply[kAccessorCommandRoom], char* out, uint16_t size) {
  // An error text or the controller's syntax error is not a value: getconfig -f would store it
  // and config -f send it back.
  if (QorctlReplyRefused(reply)) return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  const size_t length = strlen(reply);
  // Drops the last two characters: a reply of 5 keeps 3. One shorter than 2 becomes empty, as the
  // unsigned subtraction would wrap.
  reply[length < 2 ? 0 : length - 2] = '\0';
  return AccessorPutText(unit, reply, out, size);
}

AccessorStatus AccessorCommandAccepted(const char* unit, const char* reply) {
  // A refused set reports ACCESSOR_INVALID, whereas a refused get reports ACCESSOR_FAILED.
  if (QorctlReplyRefused(reply)) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  return ACCESSOR_OK;
}

AccessorStatus AccessorCommandGet(const char* unit, const char* line, char* out, uint16_t size) {
  char reply[kAccessorCommandRoom];
  if (AccessorStatus rc = AccessorCommandRun(unit, line, reply)) return rc;
  return AccessorCommandValue(unit, reply, out, size);
}

AccessorStatus AccessorCommandSet(const char* unit, const char* line) {
  char reply[kAccessorCommandRoom];
  if (AccessorStatus rc = AccessorCommandRun(unit, line, reply)) return rc;
  return AccessorCommandAccepted(unit, reply);
}
