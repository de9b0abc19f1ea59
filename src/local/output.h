// Console output: every user-visible line goes through these. Standard output with and without a
// line end, errors with "ERROR: " on standard error; an optional caller buffer collects the text instead.
#pragma once
#include <cstdint>

int QorctlPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QorctlPrintNoNewline(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QorctlError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 2 at start; in buffer mode, 2 ends lines with "\r\n" and keeps the flush from writing.
void QorctlSetOutputContext(uint32_t value);

// Installs (or with null removes) the output buffer and zeroes it.
void QorctlSetOutputBuffer(char* buffer, uint32_t size);
void QorctlFlushOutputBuffer();
