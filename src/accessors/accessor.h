// Accessor conventions shared by every configuration property accessor: the signatures, the status
// codes, the failure log and the text helpers. An accessor reads or writes one property as text
// through one operation of g_pQorIpmi; nothing is cached here.
#pragma once
#include <cstdint>

typedef uint32_t AccessorStatus;
enum : AccessorStatus {
  ACCESSOR_OK = 0,
  ACCESSOR_NOT_DONE = 1,      // not supported, or a look-up found nothing
  ACCESSOR_INVALID = 2,       // missing output or value, output below the minimum, value not accepted
  ACCESSOR_PEF = 4,           // a PEF entry could not be read
  ACCESSOR_REFUSED = 7,       // another setting forbids the change
  ACCESSOR_TOO_LONG = 9,      // value longer than the field (setters that say so)
  ACCESSOR_NO_ROOM = 10,      // the stored text does not fit the caller's output
  ACCESSOR_FAILED = 11,       // the controller operation failed
  ACCESSOR_NO_MEMORY = 12,
  ACCESSOR_NUMBER = 14,       // a number could not be read or written as text
  ACCESSOR_OUT_OF_RANGE = 15, // the controller returned a value outside the known range
  ACCESSOR_FILE_STAT = 16,
  ACCESSOR_FILE_OPEN = 17,
  ACCESSOR_FILE_READ = 18,
  ACCESSOR_FILE_WRITE = 19,
  ACCESSOR_SD_BUSY = 26,
  ACCESSOR_NO_CERTIFICATE = 27,
};

// The accessor forms. Every getter takes its output and its size (terminator included) and never
// writes past it.
typedef AccessorStatus (*PropertyGetter)(char* out, uint16_t size);
typedef AccessorStatus (*PropertySetter)(const char* value);
typedef AccessorStatus (*IndexedPropertyGetter)(uint8_t index, char* out, uint16_t size);
typedef AccessorStatus (*IndexedPropertySetter)(uint8_t index, const char* value);
typedef AccessorStatus (*SdPropertyGetter)(char* out, uint16_t size, uint32_t* cardStatus);
typedef AccessorStatus (*SdPropertySetter)(const char* value, uint32_t* cardStatus);
typedef AccessorStatus (*SdIndexedPropertyGetter)(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
typedef AccessorStatus (*SdIndexedPropertySetter)(uint8_t index, const char* value, uint32_t* cardStatus);

// One property of a class in its provider table's row order: name, getter, setter (null: read-only).
struct AccessorEntry {
  const char* name;
  PropertyGetter get;
  PropertySetter set;
};
// The same for a keyed class: its accessors take the instance index first.
struct IndexedAccessorEntry {
  const char* name;
  IndexedPropertyGetter get;
  IndexedPropertySetter set;
};

// "ERROR: <unit> [<check>]: ** ASSERT FAILED\n" at level 8, then the status.
AccessorStatus AccessorFail(const char* unit, int check, AccessorStatus status);
#define ACCESSOR_FAIL(status) AccessorFail(kAccessorUnit, __LINE__, status)
// An accessor's own error message at level 8 under its unit's name (the file includes tracelog.h).
#define ACCESSOR_TRACE_ERROR(fmt, ...) \
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt, kAccessorUnit, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// 1 for exactly "0" or "1", else 0.
uint32_t ValidateBooleanValue(const char* text);
// Dotted decimal of four bytes (at most 16 bytes with the terminator); 0, or 14.
uint32_t SprintfIPaddress(char* out, const uint8_t address[4]);
// "%u.%u.%u.%u": 0 with the bytes stored, 14 for fewer than four numbers, 2 for one above 255.
uint32_t SscanfIPaddress(const char* text, uint8_t address[4]);

struct TokenList {
  uint64_t count;
  char** tokens;
};
// Splits at one delimiter; an empty run ends the tokens (a,b,,c gives a and b).
uint32_t TokenizeString(const char* text, char delimiter, TokenList* list);
void FreeTokens(TokenList* list);

// Configuration command lines run on the controller through the command pass-through (slot 301),
// for the properties its command interpreter keeps: a line of at most 511 characters and the reply
// in a zeroed buffer of this size, terminated within it.
constexpr uint32_t kAccessorCommandRoom = 512;
// Runs the line: 0 with the reply, or the failure log and 11 when the exchange fails.
AccessorStatus AccessorCommandRun(const char* unit, const char* line, char reply[kAccessorCommandRoom]);
// A read's reply: less its last two characters (the line end) into out; a refusal ("ERROR: " or the
// controller's syntax error "QOR917 ...") is no value: 11 with nothing written.
AccessorStatus AccessorCommandValue(const char* unit, char reply[kAccessorCommandRoom], char* out, uint16_t size);
// A write's reply: 0, or 2 for a refusal.
AccessorStatus AccessorCommandAccepted(const char* unit, const char* reply);
// Both steps of a read and of a write with one line.
AccessorStatus AccessorCommandGet(const char* unit, const char* line, char* out, uint16_t size);
AccessorStatus AccessorCommandSet(const char* unit, const char* line);
