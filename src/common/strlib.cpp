// String library: text checks and conversions used across the program.
#include "strlib.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tracelog.h"

namespace {

// Alphabets for StrIsInCharacterDomain, which searches them with strchr, so the order of their
// characters does not matter.
constexpr const char kDigits[] = "0123456789";
constexpr const char kHexDigits[] = "0123456789abcdefABCDEF";
constexpr const char kOctalDigits[] = "01234567";
constexpr const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char kAlphanumeric[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr const char kAlphanumericUnderScore[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
constexpr const char kDomainChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.";
// Numeric value texts (codes 2 to 7) are at most this long.
constexpr size_t kMaxNumericLen = 10;
constexpr int kIpv6Groups = 8;

// These tests compare with ASCII ranges, so their answers do not depend on the locale, and bytes
// above 0x7F are neither letters nor digits.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only 'A' to 'Z' change; every other byte, 8-bit ones included, comes back as it is.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The printable range '!'..'~' (no blank, no control or 8-bit characters).
bool IsGraphic(unsigned char c) { return c >= '!' && c <= '~'; }

// Text behind a leading "0x" (lower-case x only), or the text itself.
const char* SkipHexPrefix(const char* text) { return (text[0] == '0' && text[1] == 'x') ? text + 2 : text; }

// Numeric text of codes 2 to 7 read as strtoul with base 0 reads it, taken as a signed 32-bit
// number (a leading '-' gives the two's complement). 0 when the text is not numeric.
bool ReadNumericValue(const char* text, int32_t* value) {
  if (text == nullptr || text[0] == '\0') return false;
  if (strlen(text) > kMaxNumericLen) {
    QOR_TRACE_DEBUG("Value is too long for datatype\n");
    return false;
  }
  // Two checks are needed: StrIsNumeric covers an optional '-' and digits, while "0xff" passes
  // only through StrIsHexValue. On refusal *value stays untouched.
  if (!StrIsNumeric(text) && !StrIsHexValue(text)) return false;
  *value = static_cast<int32_t>(strtoul(text, nullptr, 0));
  return true;
}

// The comparison sees the signed 32-bit reading: "0xffffffff" becomes -1 and so falls outside 0 to
// 255.
bool InRange(const char* text, int64_t min, int64_t max) {
  int32_t value = 0;
  if (!ReadNumericValue(text, &value)) return false;
  return value >= min && value <= max;
}

// Unsigned conversion of the StrToUINTn family: base 16 for a hexadecimal text, else base 10.
// The conversion is the last call so that errno is the one it set.
// Checks a text before its conversion: false for null. The assertion trace may touch errno, so
// errno is put back as the caller left it and only the conversion can set it.
bool CheckBeforeConversion(const char* text, int32_t (*check)(const char*)) {
  const int savedErrno = errno;
  const bool present = text != nullptr;
  // The null test comes first, so check never runs on null here. A text that fails its check is
  // only traced; the result depends on present alone, so the caller still converts it.
  if (!present || !check(text)) QOR_TRACE_ASSERT();
  errno = savedErrno;
  return present;
}

// Null gives 0. A text that fails check is converted all the same, and the StrToUINTn caller
// narrows the result: for StrToUINT8, "300" gives 300 here and 44 after the cast.
unsigned long ToUnsigned(const char* text, int32_t (*check)(const char*)) {
  if (!CheckBeforeConversion(text, check)) return 0;
  return strtoul(text, nullptr, StrIsHexValue(text) ? 16 : 10);
}

long ToSigned(const char* text, int32_t (*check)(const char*)) {
  if (!CheckBeforeConversion(text, check)) return 0;
  return strtol(text, nullptr, StrIsHexValue(text) ? 16 : 10);
}

// Returns 0 when converted and 2 on a null argument or a foreign character. The sum wraps at 32
// bits, so "4294967296" gives 0, and an empty text gives 0 with success. module serves only as the
// name shown in the trace.
int32_t ConvertDecimal(const char* text, uint32_t* out, const char* module) {
  if (text == nullptr || out == nullptr) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", module, __LINE__);
    if (out != nullptr) *out = 0;
    return 2;
  }
  *out = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // Line ends are skipped wherever they stand, so "12\r\n" gives 12.
    if (*p == '\r' || *p == '\n') continue;
    // A sign or blank is refused too. *out then keeps the digits read so far: "12x" returns 2 and
    // leaves 12.
    if (!IsDigit(static_cast<unsigned char>(*p))) return 2;
    *out = *out * 10u + static_cast<uint32_t>(*p - '0');
  }
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value = %u\n", module, __LINE__, *out);
  return 0;
}

// Reads the ':'-separated hexadecimal groups of one side of an IPv6 text (tokenised on a private
// copy) into groups[0..]; false for more than max groups or a group above 0xFFFF, which would not
// fit its four "%04x" columns.
bool ReadIpv6Groups(const char* part, size_t len, unsigned long* groups, int max, int* count) {
  // strtok_r overwrites separators with NULs, so it must not work on the caller's constant text.
  std::string copy(part, len);
  *count = 0;
  char* save = nullptr;
  // strtok_r never yields an empty token. Stray or doubled colons vanish here, which is why
  // StrExtractAddrFields looks for "::" and a leading ':' before it calls this.
  for (char* tok = strtok_r(copy.data(), ":;,\n", &save); tok != nullptr; tok = strtok_r(nullptr, ":;,\n", &save)) {
    const unsigned long g = strtoul(tok, nullptr, 16);
    // The count is tested before the store, so groups never receives more than max entries. An
    // overflowing group makes strtoul return its largest value, which the same line refuses.
    if (*count >= max || g > 0xFFFF) return false;
    groups[(*count)++] = g;
  }
  return true;
}

}  // namespace

// ---- Comparison and search ----

int32_t StrEqual(const char* a, const char* b) {
  // A null argument counts as unequal, even when both are null.
  if (a == nullptr || b == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  return strcmp(a, b) == 0 ? 1 : 0;
}

int32_t StrEqualNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  // If b ends first, its NUL differs from the character in a and stops the loop, so neither text
  // is read past its end.
  for (; *a != '\0' && AsciiLower(*a) == AsciiLower(*b); ++a, ++b) {
  }
  // The texts are equal only if both stopped at their NUL; otherwise the characters here differ.
  return AsciiLower(*a) == AsciiLower(*b) ? 1 : 0;
}

int32_t StrFind(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  // An empty needle is found in any text, as strstr returns the text itself for it.
  return strstr(text, needle) != nullptr ? 1 : 0;
}

int32_t StrIsEmpty(const char* text) {
  // Null is not taken as empty: the answer is 0, the same as for a text with characters.
  if (text == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  return text[0] == '\0' ? 1 : 0;
}

uint32_t StrLength(const char* text) { return text == nullptr ? 0 : static_cast<uint32_t>(strlen(text)); }

// ---- Character-set checks ----

int32_t StrIsInCharacterDomain(const char* text, const char* alphabet) {
  // An empty text belongs to no alphabet; the checks built on this one therefore refuse it too.
  if (text == nullptr || alphabet == nullptr || text[0] == '\0') return 0;
  // The prefix is skipped whatever the alphabet, so "0x12" passes a check for digits only.
  for (const char* p = SkipHexPrefix(text); *p != '\0'; ++p) {
    if (strchr(alphabet, *p) == nullptr) return 0;
  }
  return 1;
}

// Answers 1 when none of the characters occurs in set and 0 at the first that does: "ab:c" with
// the set ":" gives 0. A null or empty text also gives 0.
int32_t StrCharactersExist(const char* text, const char* set) {
  if (text == nullptr || set == nullptr || text[0] == '\0') return 0;
  for (const char* p = SkipHexPrefix(text); *p != '\0'; ++p) {
    if (strchr(set, *p) != nullptr) return 0;
  }
  return 1;
}

int32_t StrIsHexValue(const char* text) {
  if (text == nullptr || text[0] != '0' || text[1] != 'x') return 0;
  // At least one digit must follow the prefix, since the rest "" is refused; "0X1f" fails earlier
  // because of its capital X.
  return StrIsInCharacterDomain(text + 2, kHexDigits);
}

int32_t StrIsOctalValue(const char* text) {
  if (text == nullptr || text[0] != '0') return 0;
  // The leading zero is itself one of the digits checked, so "0" alone passes and "018" fails on
  // the 8.
  return StrIsInCharacterDomain(text, kOctalDigits);
}

int32_t StrIsNumeric(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  // Only one '-' is skipped, and a lone "-" fails because nothing is left to check.
  return StrIsInCharacterDomain(text[0] == '-' ? text + 1 : text, kDigits);
}

int32_t StrIsAlphabetic(const char* text) { return StrIsInCharacterDomain(text, kLetters); }

int32_t StrIsAlphanumeric(const char* text) { return StrIsInCharacterDomain(text, kAlphanumeric); }

int32_t StrIsAlphanumericUnderScore(const char* text) {
  return StrIsInCharacterDomain(text, kAlphanumericUnderScore);
}

int32_t StrIsDomainName(const char* text) {
  if (!StrIsInCharacterDomain(text, kDomainChars)) return 0;
  // Reading the first character needs no test of its own: the check above has already refused null
  // and empty texts.
  const unsigned char first = static_cast<unsigned char>(text[0]);
  return (IsLetter(first) || IsDigit(first)) ? 1 : 0;
}

int32_t StrIsBoolean(const char* text) { return (StrEqualNoCase(text, "1") || StrEqualNoCase(text, "0")) ? 1 : 0; }

// ---- Format checks ----

int32_t StrIsIpAddress(const char* text) {
  if (text == nullptr) return 0;
  const size_t len = strlen(text);
  if (len < strlen("0.0.0.0") || len > strlen("255.255.255.255")) return 0;
  // With only digits and dots left, the loop below can treat whatever is not a dot as a digit.
  if (strspn(text, "0123456789.") != len) return 0;
  int dots = 0;
  int digits = 0;
  int octet = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      if (octet > 255) return 0;
      ++dots;
      digits = 0;
      octet = 0;
      continue;
    }
    // The limit of three digits also keeps octet at 999 or less, so it cannot overflow.
    if (++digits > 3) return 0;
    octet = octet * 10 + (*p - '0');
  }
  return (dots < 4 && octet <= 255) ? 1 : 0;
}

// Expands an IPv6 text to eight groups of four lower-case digits: "2001:db8::1" gives
// "2001:0db8:0000:0000:0000:0000:0000:0001". The groups left and right of "::" are read
// separately, and out is written only on success.
int32_t StrExtractAddrFields(const char* text, char out[STR_IPV6_FIELDS_LEN]) {
  if (text == nullptr || out == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  for (const char* p = text; *p != '\0'; ++p) {
    // This also refuses a dotted IPv4 tail, a zone suffix and a prefix length.
    if (*p != ':' && !IsHexDigit(static_cast<unsigned char>(*p))) return 0;
  }
  // The zeros set here are what fills the groups that "::" leaves out.
  unsigned long groups[kIpv6Groups] = {};
  int leftCount = 0;
  const char* gap = strstr(text, "::");
  if (gap == nullptr) {
    if (text[0] == ':') return 0;
    if (!ReadIpv6Groups(text, strlen(text), groups, kIpv6Groups, &leftCount)) return 0;
    if (leftCount != kIpv6Groups) return 0;
  } else {
    const char* right = gap + 2;
    if (strlen(gap) < 3) return 0;  // nothing behind the "::"
    // A second "::" would leave the length of both gaps open, and a third colon in a row would be
    // dropped unseen by the tokeniser.
    if (strstr(right, "::") != nullptr || right[0] == ':') return 0;
    const size_t leftLen = static_cast<size_t>(gap - text);
    if (leftLen == 0 && right[0] == '\0') return 0;
    if (!ReadIpv6Groups(text, leftLen, groups, kIpv6Groups, &leftCount)) return 0;
    unsigned long rightGroups[kIpv6Groups] = {};
    int rightCount = 0;
    if (!ReadIpv6Groups(right, strlen(right), rightGroups, kIpv6Groups, &rightCount)) return 0;
    // The "::" stands for at least one zero group.
    if (leftCount + rightCount > kIpv6Groups - 1) return 0;
    // The right side is aligned to the end: for "2001:db8::1" rightCount is 1, so its single group
    // goes to index 7 and indexes 2 to 6 stay zero.
    for (int i = 0; i < rightCount; ++i) groups[kIpv6Groups - rightCount + i] = rightGroups[i];
  }
  // Each group is at most 0xFFFF, so the text is always 39 characters (eight times four digits and
  // seven colons) and its NUL.
  snprintf(out, STR_IPV6_FIELDS_LEN, "%04lx:%04lx:%04lx:%04lx:%04lx:%04lx:%04lx:%04lx", groups[0], groups[1],
           groups[2], groups[3], groups[4], groups[5], groups[6], groups[7]);
  return 1;
}

int32_t StrIsValidIPv6Address(const char* text) {
  if (text == nullptr || text[0] == '\0' || strlen(text) > 40 || strcmp(text, "::") == 0) return 0;
  char fields[STR_IPV6_FIELDS_LEN];
  // Judging the expanded form makes every spelling of an address equal: "::1" and
  // "0:0:0:0:0:0:0:1" both meet the loopback test below.
  if (!StrExtractAddrFields(text, fields)) return 0;
  unsigned int g[kIpv6Groups] = {};
  if (sscanf(fields, "%x:%x:%x:%x:%x:%x:%x:%x", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7]) !=
      kIpv6Groups)
    return 0;
  for (unsigned int v : g) {
    if (v > 0xFFFF) return 0;
  }
  bool leadingZero = true;
  for (int i = 0; i < kIpv6Groups - 1; ++i) leadingZero = leadingZero && g[i] == 0;
  if (leadingZero && g[7] == 1) return 0;            // loopback
  if ((g[0] & 0xFF00) == 0xFF00) return 0;           // multicast
  if ((g[0] & 0xFE80) == 0xFE80) return 0;           // link-local and site-local
  return 1;
}

int32_t StrIsValidDomainName(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  if (!IsLetter(first) && !IsDigit(first)) return 0;
  bool hasDot = false;
  bool hasLetter = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The range runs from the blank to '@', and only digits, '-' and '.' pass within it;
    // characters above '@', such as '_', are not refused here.
    if (c >= 0x20 && c <= 0x40 && !IsDigit(c) && c != '-' && c != '.') return 0;
    if (c == '.') {
      if (p[1] == '.') return 0;
      hasDot = true;
    }
    hasLetter = hasLetter || IsLetter(c);
  }
  return (hasDot && hasLetter) ? 1 : 0;
}

int32_t StrIsValidEmailAddress(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  // The first '@' splits the address; a second one lands in the domain part and is refused by its
  // character set.
  const char* at = strchr(text, '@');
  if (at == nullptr) return 0;
  const size_t localLen = static_cast<size_t>(at - text);
  int quotes = 0;
  for (size_t i = 0; i < localLen; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!IsGraphic(c) || strchr("()<>@,;:\\[]", c) != nullptr) return 0;
    if (c == '"') {
      if (i > 0 && text[i - 1] == '"') return 0;
      ++quotes;
    }
  }
  // Quotes are allowed only as a pair around the whole local part: "\"ab\"@x.org" passes, a quote
  // in the middle does not. With an empty local part quotes is 0, so the index localLen - 1 is not
  // evaluated.
  if (quotes > 0 && (quotes != 2 || text[0] != '"' || text[localLen - 1] != '"')) return 0;
  if (localLen == 0 || text[localLen - 1] == '.') return 0;

  const char* domain = at + 1;
  if (strchr(domain, '.') == nullptr) return 0;
  for (const char* p = domain; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '.') {
      // The test for the first position must come before p[-1], which would otherwise read the
      // '@'.
      if (p == domain || p[-1] == '.') return 0;
      continue;
    }
    if (!IsGraphic(c) || strchr("/()<>@,;:\\\"[]", c) != nullptr) return 0;
  }
  // The domain holds at least one dot by now, so its length is not zero and the index is valid.
  return domain[strlen(domain) - 1] == '.' ? 0 : 1;
}

// ---- Case and trimming ----

int32_t StrToLower(char* text) {
  if (text == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  for (char* p = text; *p != '\0'; ++p) *p = AsciiLower(*p);
  return 1;
}

int32_t StrToUpper(char* text) {
  if (text == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return 1;
}

int32_t StrTrimLeft(char* text) {
  if (text == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  const size_t blanks = strspn(text, " ");
  // Source and target overlap, hence memmove. The extra byte carries the NUL: "  ab" moves three
  // bytes. Tabs are not trimmed.
  if (blanks > 0) memmove(text, text + blanks, strlen(text + blanks) + 1);
  return 1;
}

int32_t StrTrimRight(char* text) {
  if (text == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  size_t len = strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
  return 1;
}

// ---- Type validation ----

int32_t StrValidateType(const char* text, StrValueType type) {
  // The integer codes share InRange and differ only in their bounds; a null or empty text fails
  // them, while STR_TYPE_STRING accepts even null.
  switch (type) {
    case STR_TYPE_STRING:
      return 1;
    case STR_TYPE_UINT8:
      return InRange(text, 0, 255) ? 1 : 0;
    case STR_TYPE_INT8:
      return InRange(text, -128, 127) ? 1 : 0;
    case STR_TYPE_UINT16:
      return InRange(text, 0, 65535) ? 1 : 0;
    case STR_TYPE_INT16:
      return InRange(text, -32768, 32767) ? 1 : 0;
    case STR_TYPE_UINT32:
    case STR_TYPE_INT32:
      // The value is already a signed 32-bit number, so these bounds always hold and only the
      // length and the characters decide: "4294967295" is read as -1 and passes.
      return InRange(text, INT32_MIN, INT32_MAX) ? 1 : 0;
    case STR_TYPE_BOOLEAN:
      if (text != nullptr && (strcmp(text, "1") == 0 || strcmp(text, "0") == 0)) {
        QOR_TRACE_DEBUG(" A VALID BOOLEAN VALUE\n");
        return 1;
      }
      QOR_TRACE_DEBUG(" AN  INVALID BOOLEAN VALUE\n");
      return 0;
    case STR_TYPE_IPADDRESS:
      return StrIsIpAddress(text);
    default:  // 1, the 64-bit codes, 11-13 and everything above 14
      return 0;
  }
}

int32_t StrIsUINT8(const char* text) { return StrValidateType(text, STR_TYPE_UINT8); }
int32_t StrIsINT8(const char* text) { return StrValidateType(text, STR_TYPE_INT8); }
int32_t StrIsUINT16(const char* text) { return StrValidateType(text, STR_TYPE_UINT16); }
int32_t StrIsINT16(const char* text) { return StrValidateType(text, STR_TYPE_INT16); }
int32_t StrIsUINT32(const char* text) { return StrValidateType(text, STR_TYPE_UINT32); }
int32_t StrIsINT32(const char* text) { return StrValidateType(text, STR_TYPE_INT32); }
int32_t StrIsUINT64(const char* text) { return StrValidateType(text, STR_TYPE_UINT64); }
int32_t StrIsINT64(const char* text) { return StrValidateType(text, STR_TYPE_INT64); }

// ---- Conversions ----

uint8_t StrToUINT8(const char* text) { return static_cast<uint8_t>(ToUnsigned(text, StrIsUINT8)); }
uint16_t StrToUINT16(const char* text) { return static_cast<uint16_t>(ToUnsigned(text, StrIsUINT16)); }
uint32_t StrToUINT32(const char* text) { return static_cast<uint32_t>(ToUnsigned(text, StrIsUINT32)); }
uint64_t StrToUINT64(const char* text) { return static_cast<uint64_t>(ToUnsigned(text, StrIsUINT64)); }
int8_t StrToINT8(const char* text) { return static_cast<int8_t>(ToSigned(text, StrIsINT8)); }
int16_t StrToINT16(const char* text) { return static_cast<int16_t>(ToSigned(text, StrIsINT16)); }

int32_t StrToINT32(const char* text) {
  if (!CheckBeforeConversion(text, StrIsINT32)) return 0;
  // A hexadecimal text is read unsigned, so 0xffffffff gives -1.
  if (StrIsHexValue(text)) return static_cast<int32_t>(strtoul(text, nullptr, 16));
  return static_cast<int32_t>(strtol(text, nullptr, 10));
}

int64_t StrToINT64(const char* text) {
  if (!CheckBeforeConversion(text, StrIsINT64)) return 0;
  return static_cast<int32_t>(strtol(text, nullptr, 10));
}

int32_t StrToBoolean(const char* text) {
  if (!CheckBeforeConversion(text, StrIsBoolean)) return 0;
  return static_cast<int32_t>(strtol(text, nullptr, 10));
}

// This and the next function differ only in the module name their trace lines carry.
int32_t QORConvertSTRtoUINT32(const char* text, uint32_t* out) { return ConvertDecimal(text, out, __FILE_NAME__); }

int32_t XMLConvertSTRtoUINT32(const char* text, uint32_t* out) { return ConvertDecimal(text, out, "getconfig.cpp"); }

int32_t StrToIpAddress(const char* text, uint8_t* out, uint32_t outLen) {
  if (text == nullptr || out == nullptr || outLen != 4) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  uint32_t stored = 0;
  int dots = 0;
  const char* part = text;
  for (;;) {
    const size_t len = strcspn(part, ".");
    // A part fills a buffer of three characters and its NUL; a longer one is refused.
    if (len == 0 || len > 3 || stored >= outLen) return 0;
    char buf[4] = {};
    memcpy(buf, part, len);
    out[stored++] = static_cast<uint8_t>(strtol(buf, nullptr, 10));
    if (part[len] == '\0') break;
    ++dots;
    // The part ended at a dot, so at least a NUL follows it; a trailing dot leads to an empty
    // part, which the length test refuses.
    part += len + 1;
  }
  return dots == 3 ? 1 : 0;
}

int32_t StrToDisplayTime(const char* src, char* dst, uint32_t len) {
  if (src == nullptr || dst == nullptr) {
    QOR_TRACE_ERROR("StrToDisplayTime: Invalid parameters\n");
    return 0;
  }
  // The result "MM/DD/YYYY HH:MM:SS" takes 19 characters and a NUL.
  if (len < 20) {
    QOR_TRACE_ERROR("destination buffer too small\n");
    return 0;
  }
  // Clearing comes before the format check, so a text of the wrong length leaves dst empty rather
  // than with old content.
  memset(dst, 0, len);
  if (strlen(src) != 14) {
    QOR_TRACE_ERROR("time string is in unexpected format. Should be YYYYMMDDHHMMSS. [%s]\n", src);
    return 0;
  }
  // The precisions cut fixed fields out of src: "20240131235959" gives "01/31/2024 23:59:59". Only
  // the length was checked, so characters other than digits are copied as they stand.
  snprintf(dst, len, "%.2s/%.2s/%.4s %.2s:%.2s:%.2s", src + 4, src + 6, src, src + 8, src + 10, src + 12);
  return 1;
}
