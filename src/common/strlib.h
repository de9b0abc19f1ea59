// String library: equality tests, character-set checks, address/name checks, value type codes with
// their range checks, number conversions and the display form of a compact time stamp.
// All functions work on NUL-terminated 8-bit ASCII texts; booleans are 1 (true) and 0 (false).
// A null argument never faults: it gives the stated result (often with the assertion trace).
#pragma once
#include <cstdint>

// Type code of a value text; also the property type in the object manager's class tables.
// Codes 1, 11-13 and above 14 have no name and are never valid.
enum StrValueType : uint32_t {
  STR_TYPE_STRING = 0,
  STR_TYPE_UINT8 = 2,
  STR_TYPE_INT8 = 3,
  STR_TYPE_UINT16 = 4,
  STR_TYPE_INT16 = 5,
  STR_TYPE_UINT32 = 6,
  STR_TYPE_INT32 = 7,
  STR_TYPE_UINT64 = 8,
  STR_TYPE_INT64 = 9,
  STR_TYPE_BOOLEAN = 10,
  STR_TYPE_IPADDRESS = 14,
};

// Room StrExtractAddrFields needs: eight "%04x" groups, seven ':' and the NUL.
constexpr uint32_t STR_IPV6_FIELDS_LEN = 40;

// Comparison and search.
int32_t StrEqual(const char* a, const char* b);
int32_t StrEqualNoCase(const char* a, const char* b);
int32_t StrFind(const char* text, const char* needle);
int32_t StrIsEmpty(const char* text);
uint32_t StrLength(const char* text);

// Character-set checks. A leading "0x" (lower-case x) is skipped before the characters are checked.
int32_t StrIsInCharacterDomain(const char* text, const char* alphabet);
// 1 when NONE of the characters of set occurs in the text.
int32_t StrCharactersExist(const char* text, const char* set);
int32_t StrIsHexValue(const char* text);
int32_t StrIsOctalValue(const char* text);
int32_t StrIsNumeric(const char* text);
int32_t StrIsAlphabetic(const char* text);
int32_t StrIsAlphanumeric(const char* text);
int32_t StrIsAlphanumericUnderScore(const char* text);
int32_t StrIsDomainName(const char* text);
int32_t StrIsBoolean(const char* text);

// Format checks.
int32_t StrIsIpAddress(const char* text);
int32_t StrIsValidIPv6Address(const char* text);
int32_t StrIsValidDomainName(const char* text);
int32_t StrIsValidEmailAddress(const char* text);
// Expands an IPv6 text into "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x" in out (40 bytes).
int32_t StrExtractAddrFields(const char* text, char out[STR_IPV6_FIELDS_LEN]);

// Case and trimming, in place (only the blank 0x20 is trimmed). 1, or 0 for null.
int32_t StrToLower(char* text);
int32_t StrToUpper(char* text);
int32_t StrTrimLeft(char* text);
int32_t StrTrimRight(char* text);

// Type validation.
int32_t StrValidateType(const char* text, StrValueType type);
int32_t StrIsUINT8(const char* text);
int32_t StrIsINT8(const char* text);
int32_t StrIsUINT16(const char* text);
int32_t StrIsINT16(const char* text);
int32_t StrIsUINT32(const char* text);
int32_t StrIsINT32(const char* text);
int32_t StrIsUINT64(const char* text);  // always 0
int32_t StrIsINT64(const char* text);   // always 0

// Conversions: a text that fails its type's check only logs the assertion trace and is converted
// anyway; null gives 0. errno is left as the C conversion set it (callers test it for overflow).
uint8_t StrToUINT8(const char* text);
uint16_t StrToUINT16(const char* text);
uint32_t StrToUINT32(const char* text);
uint64_t StrToUINT64(const char* text);
int8_t StrToINT8(const char* text);
int16_t StrToINT16(const char* text);
int32_t StrToINT32(const char* text);
int64_t StrToINT64(const char* text);
int32_t StrToBoolean(const char* text);

// Decimal digits (CR and LF skipped) into *out with 32-bit wrap-around: 0, or 2 at the first other
// character (*out then holds the digits read so far). The XML twin traces under the module getconfig.
int32_t QORConvertSTRtoUINT32(const char* text, uint32_t* out);
int32_t XMLConvertSTRtoUINT32(const char* text, uint32_t* out);

// Dotted text into out[0..3] (outLen must be 4); 1 when the text has exactly three dots.
int32_t StrToIpAddress(const char* text, uint8_t* out, uint32_t outLen);

// "YYYYMMDDHHMMSS" into "MM/DD/YYYY HH:MM:SS" in dst (len at least 20, zero-filled first).
int32_t StrToDisplayTime(const char* src, char* dst, uint32_t len);
