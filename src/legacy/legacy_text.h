// Small checks the legacy commands share for what they send: numbers read at full width before
// their range is checked, and texts that go into name=value inputs.
#pragma once
#include <cstddef>
#include <cstdint>

struct QorctlExecutionContext;

// A decimal number (leading blanks and a sign allowed, as strtol reads it; digits after the number
// are ignored) in [min, max]; false for no number or one outside the range, never narrowed first.
bool QorctlDecimalInRange(const char* text, int64_t min, int64_t max, int64_t* value);

// True when a value can stand in a name=value list: it holds neither ',' nor '='.
bool QorctlNvValueSafe(const char* text);

// snprintf into out that reports a text that would not fit (false) instead of cutting it.
bool QorctlFormatWhole(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The checks of a handler that reads its words directly: a missing context or vector (assertion
// trace) or an argument count other than `wanted` (the syntax message) refuse the run, with 2.
bool QorctlArgumentsRefused(const QorctlExecutionContext* context, int32_t argc, char** argv, int32_t wanted);
