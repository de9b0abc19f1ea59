// Configuration command lines through the command pass-through (slot 301): two zeroed 512-byte
// buffers per exchange, the line and the interpreter's reply.
#include <cstdio>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "passthrough.h"
#include "qoripmi.h"

namespace {

struct Exchange {
  char line[kAccessorCommandRoom];
  char reply[kAccessorCommandRoom];
};

// Formats the line (false when it does not fit in 511 characters) and runs it.
enum class Ran { Ok, TooLong, Failed };
template <typename... Args>
Ran Run(const char* unit, Exchange* x, const char* format, Args... args) {
  memset(x->line, 0, sizeof x->line);  // the reply is zeroed by the run
  const int n = snprintf(x->line, sizeof x->line, format, args...);
  if (n < 0 || static_cast<size_t>(n) >= sizeof x->line) return Ran::TooLong;
  return AccessorCommandRun(unit, x->line, x->reply) == ACCESSOR_OK ? Ran::Ok : Ran::Failed;
}

// The object name for the line: the other name once the controller did not know the first.
const char* OtherName(const PassThroughObject& o) { return getQorType() == 1 ? o.modular : o.monolithic; }
bool Unknown(const PassThroughObject& o, const Exchange& x) {
  return o.modular != nullptr && strstr(x.reply, "Invalid object name") != nullptr;
}

bool Quotable(const char* value) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p != '\0'; ++p)
    if (*p == '"' || *p == '\\' || *p < 0x20 || *p == 0x7F) return false;
  return true;
}

constexpr const char* kGet = "qorctl getconfig -g %s -i %d -o %s";
constexpr const char* kSet = "qorctl config -g %s -i %d -o %s \"%s\"";
}  // namespace

AccessorStatus PassThroughGet(const char* unit, const PassThroughObject& o, uint8_t index, char* out, uint16_t size) {
  if (out == nullptr || size == 0) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  Exchange x;
  Ran ran = Run(unit, &x, kGet, o.group, index, o.object);
  if (ran == Ran::Ok && Unknown(o, x)) ran = Run(unit, &x, kGet, o.group, index, OtherName(o));
  if (ran == Ran::TooLong) return AccessorFail(unit, __LINE__, ACCESSOR_NUMBER);
  if (ran == Ran::Failed) return ACCESSOR_FAILED;
  return AccessorCommandValue(unit, x.reply, out, size);
}

AccessorStatus PassThroughSet(const char* unit, const PassThroughObject& o, uint8_t index, const char* value) {
  if (value == nullptr || !Quotable(value)) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  Exchange x;
  Ran ran = Run(unit, &x, kSet, o.group, index, o.object, value);
  if (ran == Ran::Ok && Unknown(o, x)) ran = Run(unit, &x, kSet, o.group, index, OtherName(o), value);
  if (ran == Ran::TooLong) return AccessorFail(unit, __LINE__, ACCESSOR_INVALID);
  if (ran == Ran::Failed) return ACCESSOR_FAILED;
  return AccessorCommandAccepted(unit, x.reply);
}
