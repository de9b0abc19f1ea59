/*
 * Filters, formats and writes trace messages and hex dumps under a set of process-wide settings.
 * Each call passes the gate in TraceLogEnabled first; TraceLogMessage then builds the whole text
 * in one heap buffer and sends it to stdout, the log file or both. TraceHexDump shares the gate
 * but prints its rows straight to stdout. The level mask starts at 0, so nothing is written until
 * TraceLogSetLevel sets a bit.
 */
#include "tracelog.h"

#include "tick.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint32_t traceLogLevel = 0;
uint32_t traceLogComponent = 0xFFFFFFFFu;
uint32_t traceLogTarget = TRACE_TARGET_STDOUT;
uint32_t traceLogTimestamps = 1;
char traceLogFile[256] = "/tmp/tracelog.txt";

namespace {
constexpr size_t kMessageBufferSize = 65536;
}

void TraceLogSetLevel(uint32_t mask) { traceLogLevel = mask; }
void TraceLogSetComponent(uint32_t mask) { traceLogComponent = mask; }
void TraceLogSetTarget(uint32_t mask) { traceLogTarget = mask; }
void TraceLogEnableTimestamps(uint32_t flag) { traceLogTimestamps = flag; }

void TraceLogSetLogFile(const char* path) {
  if (path == nullptr) return;
  size_t len = strlen(path);
  // A path of up to 254 characters is stored with its NUL; for a longer one the former path stays.
  // An empty path is accepted and stops file output, since TraceLogMessage tests the first
  // character.
  if (len > 254) return;
  memcpy(traceLogFile, path, len + 1);
}

uint32_t GetTickCount() { return OSGetTickCount(); }

bool TraceLogEnabled(uint32_t level) {
  // The component mask only has to be non-zero, but the level must share a bit with its mask:
  // under mask 12, TRACE_WARN (4) passes and TRACE_INFO (2) does not.
  return traceLogLevel != 0 && traceLogComponent != 0 && traceLogTarget != 0 && (level & traceLogLevel) != 0;
}

void TraceLogMessage(uint32_t level, const char* format, ...) {
  if (!TraceLogEnabled(level) || format == nullptr) return;
  char* buf = static_cast<char*>(calloc(1, kMessageBufferSize));
  if (buf == nullptr) return;
  size_t used = 0;
  if (traceLogTimestamps != 0) {
    int n = snprintf(buf, kMessageBufferSize, "%08u ", GetTickCount());
    if (n > 0) used = static_cast<size_t>(n);
  }
  if (strlen(format) < kMessageBufferSize - 1) {
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf + used, kMessageBufferSize - used, format, ap);
    va_end(ap);
    // Measured again because vsnprintf returns the uncut length; a message that is too long ends
    // after 65535 characters, timestamp included.
    size_t len = strlen(buf);
    if ((traceLogTarget & TRACE_TARGET_STDOUT) != 0) fwrite(buf, 1, len, stdout);
    if ((traceLogTarget & TRACE_TARGET_FILE) != 0 && traceLogFile[0] != '\0') {
      if (FILE* f = fopen(traceLogFile, "a")) {
        fwrite(buf, 1, len, f);
        fclose(f);
      }
    }
  }
  free(buf);
}

void TraceHexDump(uint32_t level, const char* title, const void* data, int32_t length) {
  if (!TraceLogEnabled(level) || data == nullptr || length <= 0) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  static const char kHex[] = "0123456789ABCDEF";
  printf("%s", title != nullptr ? title : "");
  printf("             Starting Address: 0x%08X   Length: %d(0x%02X)\n",
         static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), length, static_cast<unsigned>(length));
  for (int32_t off = 0; off < length; off += 16) {
    char line[80];
    // The digits of byte i go to columns 10 + 3 * i and the next, its character to 58 + i, or 59 +
    // i behind the dash. Byte 9 fills columns 37 and 38 and shows its character in 68. A short
    // last row keeps the template's underscores and blanks.
    snprintf(line, sizeof line, "%08X  __ __ __ __ __ __ __ __-__ __ __ __ __ __ __ __|        -        |",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(bytes + off)));
    int32_t run = length - off < 16 ? length - off : 16;
    for (int32_t i = 0; i < run; ++i) {
      unsigned char b = bytes[off + i];
      line[10 + 3 * i] = kHex[b >> 4];
      line[11 + 3 * i] = kHex[b & 0x0F];
      line[(i < 8 ? 58 : 59) + i] = (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
    }
    printf("   %s\n", line);
  }
  printf("\n");
}
