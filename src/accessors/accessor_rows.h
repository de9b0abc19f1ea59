// One row per group-field or value property drives the common getter and setter flows: where the
// value lives (a group record read and written through two slots, or a single value), its field,
// kind and mask bit, the getter's minimum output size and the setter's rule. An accessor is a
// one-line instantiation over its row; only departures are code of their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "accessor.h"
#include "qoripmi.h"

// Where a property's value lives: a record of `size` bytes (a group, or one value of that width)
// read and written through the controller interface table. `write` gets the field mask.
struct AccessorSource {
  uint16_t size;
  QorIpmiStatus (*read)(void* record);
  QorIpmiStatus (*write)(uint16_t mask, const void* record);  // null: read-only
  bool secret;  // wiped before release
  // Indexed groups: the instance index travels with the read and the write (the forms above unused).
  QorIpmiStatus (*readAt)(uint8_t index, void* record) = nullptr;
  QorIpmiStatus (*writeAt)(uint8_t index, uint16_t mask, const void* record) = nullptr;
};

enum class AccessorKind : uint8_t {
  Flag,      // "1" for a stored 1, else "0"
  Unsigned,  // "%u" of a little-endian number of `width` bytes
  Address4,  // dotted decimal of four bytes
  Text,      // a length field of `width` bytes, characters at textOffset (room bytes)
  Signed,    // "%d" of a little-endian two's-complement number of `width` bytes
  Hex32,     // "0x%08x" of a little-endian u32
};

enum class AccessorRule : uint8_t {
  ReadOnly,
  Bool,       // exactly "0" or "1"
  Number,     // StrToUINTn of the field's width; a value above `max` gives 2
  NumberErrno,// the same with errno cleared first: a set errno or more than 32 bits gives 14
  Address,    // SscanfIPaddress
  Text,       // length below `limit`, else `limitStatus`
  SignedErrno,// a signed number with errno cleared first: a set errno or outside the i32 range gives 14
  Scan,       // a non-empty text read with "%u" (none read gives 14); its low bits stored
  // A text shorter than `limit` (0: any length; else 2) read with "%u": no number gives 14; its
  // low bits stored.
  ScanUnsigned,
  // A text shorter than `limit` (0: any length; else 2) read with "%d" into a zeroed value: only a
  // text without a non-blank character gives 14 (one that does not begin with a number stores 0).
  ScanSigned,
};

struct AccessorRow {
  const AccessorSource* source;
  uint16_t offset;  // of the number, address or text length field
  AccessorKind kind;
  uint8_t width;
  uint16_t textOffset;
  uint16_t room;
  uint16_t mask;
  uint16_t minOut;
  AccessorRule rule;
  uint32_t max;  // Number rules
  uint16_t limit;  // Text rule: the length must be below it
  AccessorStatus limitStatus;
  // Number rules: a text of `limit` characters or more gives 2 (0: any length); the conversion's
  // width in bytes when it differs from the field's (its low bits are kept before the range test);
  // the smallest accepted value.
  uint8_t convert = 0;
  uint32_t min = 0;
};

constexpr uint32_t kAccessorNoMax = 0xFFFFFFFFu;

// Row builders. R is the record; f the field.
#define ACC_FLAG(src, R, f, m) {&src, offsetof(R, f), AccessorKind::Flag, 1, 0, 0, m, 2, AccessorRule::Bool, 0, 0, 0}
#define ACC_UINT(src, R, f, m, min, rule, max) \
  {&src, offsetof(R, f), AccessorKind::Unsigned, sizeof(R::f), 0, 0, m, min, AccessorRule::rule, max, 0, 0}
#define ACC_TEXT(src, R, f, m, min, limit, status) \
  {&src, offsetof(R, f##Len), AccessorKind::Text, sizeof(R::f##Len), offsetof(R, f), sizeof(R::f), m, min, \
   AccessorRule::Text, 0, limit, status}
#define ACC_TEXT_RO(src, R, f, min) \
  {&src, offsetof(R, f##Len), AccessorKind::Text, sizeof(R::f##Len), offsetof(R, f), sizeof(R::f), 0, min, \
   AccessorRule::ReadOnly, 0, 0, 0}
// A number whose text must be shorter than `limit`, converted at `conv` bytes (0: the field's width)
// and accepted from lo to hi.
#define ACC_NUM(src, R, f, m, minOut, rule, conv, lo, hi, limit) \
  {&src, offsetof(R, f), AccessorKind::Unsigned, sizeof(R::f), 0, 0, m, minOut, AccessorRule::rule, hi, limit, 0, conv, lo}
// A single value of a slot pair: its width and kind.
#define ACC_VALUE(src, kind, width, min, rule, max) \
  {&src, 0, AccessorKind::kind, width, 0, 0, 0, min, AccessorRule::rule, max, 0, 0}

// The common flows over a row; `unit` names the failure log's source; `index` is passed to an
// indexed source's operations.
AccessorStatus AccessorRowGet(const AccessorRow& row, const char* unit, char* out, uint16_t size, uint8_t index = 0);
AccessorStatus AccessorRowSet(const AccessorRow& row, const char* unit, const char* value, uint8_t index = 0);
// The getter flow whose stored text must be shorter than the output: else 10 and nothing written
// (no minimum of its own).
AccessorStatus AccessorRowGetFitting(const AccessorRow& row, const char* unit, char* out, uint16_t size);

// Copies text into out when it fits (terminator included), else 2 with out unchanged.
AccessorStatus AccessorPutText(const char* unit, const char* text, char* out, uint16_t size);

// A source over a group's slot pair, and over a single value's slot pair.
template <auto Get, auto Set, typename R>
constexpr AccessorSource AccessorGroupSource(bool secret = false) {
  return {static_cast<uint16_t>(sizeof(R)),
          [](void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<R*>(r)); },
          [](uint16_t mask, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint32_t>(mask),
                                    static_cast<const R*>(r));
          },
          secret};
}

// A group with one record per index (operations taking the index first).
template <auto Get, auto Set, typename R>
constexpr AccessorSource AccessorIndexedGroupSource() {
  return {static_cast<uint16_t>(sizeof(R)), nullptr, nullptr, false,
          [](uint8_t i, void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, i, static_cast<R*>(r)); },
          [](uint8_t i, uint16_t mask, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, i, static_cast<uint32_t>(mask),
                                    static_cast<const R*>(r));
          }};
}

// A single value read as R and written as W (the operations' own widths).
template <auto Get, auto Set, typename R, typename W>
constexpr AccessorSource AccessorValueSource() {
  return {static_cast<uint16_t>(sizeof(R)),
          [](void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<R*>(r)); },
          [](uint16_t, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<W>(*static_cast<const R*>(r)));
          },
          false};
}

// A single value per index (operations taking the index first), read as R and written as W.
template <auto Get, auto Set, typename R, typename W>
constexpr AccessorSource AccessorIndexedValueSource() {
  return {static_cast<uint16_t>(sizeof(R)), nullptr, nullptr, false,
          [](uint8_t i, void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, i, static_cast<R*>(r)); },
          [](uint8_t i, uint16_t, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, i, static_cast<W>(*static_cast<const R*>(r)));
          }};
}

// Two flag bytes read as one u16 (byte 0 low) and written as two bytes with the mask.
template <auto Get, auto Set>
constexpr AccessorSource AccessorFlagPairSource() {
  return {2,
          [](void* r) {
            uint16_t both = 0;
            QorIpmiStatus rc = QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, &both);
            static_cast<uint8_t*>(r)[0] = static_cast<uint8_t>(both & 0xFF);
            static_cast<uint8_t*>(r)[1] = static_cast<uint8_t>(both >> 8);
            return rc;
          },
          [](uint16_t mask, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint32_t>(mask),
                                    static_cast<const uint8_t*>(r));
          },
          false};
}

// Single values: four address bytes, and a u32 read whose write takes the value as a signed 32-bit.
template <auto Get, auto Set>
constexpr AccessorSource AccessorAddressSource() {
  return {4, [](void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint8_t*>(r)); },
          [](uint16_t, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<const uint8_t*>(r));
          },
          false};
}
template <auto Get, auto Set>
constexpr AccessorSource AccessorU32Source() {
  return {4, [](void* r) { return QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, static_cast<uint32_t*>(r)); },
          [](uint16_t, const void* r) {
            return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED,
                                    static_cast<int32_t>(*static_cast<const uint32_t*>(r)));
          },
          false};
}

// One whole record or value through a read slot into a zeroed `out`: 0, or the failure log and 11.
template <auto Get, typename R>
AccessorStatus AccessorReadInto(const char* unit, R* out) {
  memset(out, 0, sizeof *out);
  if (QorIpmiCall<Get>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, out) != 0) return AccessorFail(unit, __LINE__, ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// An accessor as a one-line instantiation over its row (kAccessorUnit names the file's unit).
#define ROW_GETTER(get, row) \
  AccessorStatus get(char* out, uint16_t size) { return AccessorRowGet(row, kAccessorUnit, out, size); }
#define ROW_SETTER(set, row) \
  AccessorStatus set(const char* value) { return AccessorRowSet(row, kAccessorUnit, value); }
#define ROW_PAIR(get, set, row) ROW_GETTER(get, row) ROW_SETTER(set, row)

// Keyed instances 1 to `count`: an index outside gives 2 before the common flow runs.
#define INDEXED_ROW_GETTER(get, row, count)                                        \
  AccessorStatus get(uint8_t index, char* out, uint16_t size) {                    \
    if (index < 1 || index > (count)) return ACCESSOR_FAIL(ACCESSOR_INVALID);      \
    return AccessorRowGet(row, kAccessorUnit, out, size, index);                   \
  }
#define INDEXED_ROW_SETTER(set, row, count)                                        \
  AccessorStatus set(uint8_t index, const char* value) {                           \
    if (index < 1 || index > (count)) return ACCESSOR_FAIL(ACCESSOR_INVALID);      \
    return AccessorRowSet(row, kAccessorUnit, value, index);                       \
  }
#define INDEXED_ROW_PAIR(get, set, row, count) INDEXED_ROW_GETTER(get, row, count) INDEXED_ROW_SETTER(set, row, count)

// Indexed getters that zero-fill their whole output before the read (a failed read leaves it
// empty): the output and its minimum first, then the index (1 to `count`), both leaving it untouched.
AccessorStatus AccessorRowGetZeroFilled(const AccessorRow& row, const char* unit, char* out, uint16_t size,
                                        uint8_t index, uint8_t count);

// The key property of a keyed instance: the index as "%d" (output of at least 4), no controller read.
AccessorStatus AccessorIndexGet(const char* unit, uint8_t index, uint8_t count, char* out, uint16_t size);
