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
};

enum class AccessorKind : uint8_t {
  Flag,      // "1" for a stored 1, else "0"
  Unsigned,  // "%u" of a little-endian number of `width` bytes
  Address4,  // dotted decimal of four bytes
  Text,      // a length field of `width` bytes, characters at textOffset (room bytes)
  Signed,    // "%d" of a little-endian two's-complement number of `width` bytes
};

enum class AccessorRule : uint8_t {
  ReadOnly,
  Bool,       // exactly "0" or "1"
  Number,     // StrToUINTn of the field's width; a value above `max` gives 2
  NumberErrno,// the same with errno cleared first: a set errno or more than 32 bits gives 14
  Address,    // SscanfIPaddress
  Text,       // length below `limit`, else `limitStatus`
  SignedErrno,// a signed number with errno cleared first: a set errno or outside the i32 range gives 14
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
// A single value of a slot pair: its width and kind.
#define ACC_VALUE(src, kind, width, min, rule, max) \
  {&src, 0, AccessorKind::kind, width, 0, 0, 0, min, AccessorRule::rule, max, 0, 0}

// The common flows over a row; `unit` names the failure log's source.
AccessorStatus AccessorRowGet(const AccessorRow& row, const char* unit, char* out, uint16_t size);
AccessorStatus AccessorRowSet(const AccessorRow& row, const char* unit, const char* value);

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
