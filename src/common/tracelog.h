// Trace log: the one diagnostic facility, and the hex dump of byte ranges.
#pragma once
#include <cstdint>

enum : uint32_t {
  TRACE_ENTER_EXIT = 1,
  TRACE_INFO = 2,
  TRACE_WARN = 4,
  TRACE_ERROR = 8,
  TRACE_DEBUG = 16,
};

enum : uint32_t {
  TRACE_TARGET_STDOUT = 1,
  TRACE_TARGET_FILE = 2,
};

// Process-wide settings, written only by the setters below.
extern uint32_t traceLogLevel;
extern uint32_t traceLogComponent;
extern uint32_t traceLogTarget;
extern uint32_t traceLogTimestamps;
extern char traceLogFile[256];

void TraceLogSetLevel(uint32_t mask);
void TraceLogSetComponent(uint32_t mask);
void TraceLogSetTarget(uint32_t mask);
void TraceLogEnableTimestamps(uint32_t flag);
void TraceLogSetLogFile(const char* path);

// Milliseconds of the clock-tick counter of times() (ticks x 10), wrapping at 32 bits.
uint32_t GetTickCount();

// True when a message of this level would be written (the gate).
bool TraceLogEnabled(uint32_t level);

void TraceLogMessage(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TraceHexDump(uint32_t level, const char* title, const void* data, int32_t length);

// Callers write the prefix into the format; these add the module name (no directories) and line.
#define QOR_TRACE_DEBUG(fmt, ...) \
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define QOR_TRACE_ERROR(fmt, ...) \
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define QOR_TRACE_INFO(fmt, ...) TraceLogMessage(TRACE_INFO, "INFO:  " fmt __VA_OPT__(, ) __VA_ARGS__)
#define QOR_TRACE_WARN(fmt, ...) TraceLogMessage(TRACE_WARN, "WARN:  " fmt __VA_OPT__(, ) __VA_ARGS__)
#define QOR_TRACE_ENTER(fn) TraceLogMessage(TRACE_ENTER_EXIT, "ENTER: [%s]\n", fn)
#define QOR_TRACE_EXIT(fn) TraceLogMessage(TRACE_ENTER_EXIT, "EXIT:  [%s]\n", fn)
#define QOR_TRACE_EXIT_RC(fn, rc) TraceLogMessage(TRACE_ENTER_EXIT, "EXIT:  [%s] retcode: %d\n", fn, (int)(rc))
// An assertion only logs; the caller then returns its error value.
#define QOR_TRACE_ASSERT() \
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", __FILE_NAME__, __LINE__)
