/*
 * Shared checks on numbers, texts and arguments, made before a legacy command acts on them. They
 * keep no state and report by their bool result, where true means accepted except in
 * QorctlArgumentsRefused.
 */
#include "legacy_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame.h"
#include "output.h"
#include "tracelog.h"

bool QorctlDecimalInRange(const char* text, int64_t min, int64_t max, int64_t* value) {
  if (text == nullptr) return false;
  // strtoll sets errno on overflow but never clears it, so an older ERANGE would spoil a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long v = strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || v < min || v > max) return false;
  if (value != nullptr) *value = v;
  return true;
}

bool QorctlNvValueSafe(const char* text) { return text != nullptr && strpbrk(text, ",=") == nullptr; }

bool QorctlFormatWhole(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(out, size, format, args);
  va_end(args);
  // n leaves out the terminator: with size 8, seven characters fit and eight are refused.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size > 0) memset(out, 0, size);
    return false;
  }
  return true;
}

bool QorctlArgumentsRefused(const QorctlExecutionContext* context, int32_t argc, char** argv, int32_t wanted) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return true;
  }
  if (argc == wanted) return false;
  QorctlError("%s", kQorctlSyntaxMessage);
  return true;
}
