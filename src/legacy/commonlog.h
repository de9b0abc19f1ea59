// The log viewer: the records of the controller's three logs (the system event log, the
// controller's own log and its diagnostic trace log) read one instance at a time through the
// object manager and printed labelled, one line each or as raw data, optionally a screen at a time.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

// logName: "SEL", "QORLOG" or "TRACELOG" (the Name key of the log's message-log instance).
QorctlLegacyStatus QorctlGetlog(QorctlExecutionContext* context, int32_t argc, char** argv, const char* logName);
QorctlLegacyStatus QorctlGetqorlog(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGettracelog(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetsel(QorctlExecutionContext* context, int32_t argc, char** argv);

// The option table (builder and releaser of the handler frame).
void** QorctlGetlogInit(int* count);
void QorctlGetlogUninit(void** table, int count);

// The usage text of one log subcommand; 0.
QorctlLegacyStatus QorctlGetlogHelp(uint32_t unused, const char* name, const char* description);
QorctlLegacyStatus QorctlGetqorlogHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlGettracelogHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlGetselHelp(QorctlExecutionContext* context);
