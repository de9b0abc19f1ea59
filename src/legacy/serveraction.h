// Server power from the legacy set (serveraction) and the alert tests (testemail, testtrap).
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

// An action word and the method of OEM_ZELKOR_System it runs; the table ends with a row of nulls.
struct ServerActionEntry {
  const char* action;
  const char* method;
  const char* input;  // null: no input
};
extern const ServerActionEntry qorctlServeractionTable[5];

QorctlLegacyStatus QorctlServeraction(QorctlExecutionContext* context, int32_t argc, char** argv);
void** QorctlServeractionInit(int* count);
void QorctlServeractionUninit(void** table, int count);
QorctlLegacyStatus QorctlServeractionHelp(QorctlExecutionContext* context);

QorctlLegacyStatus QorctlTestemail(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlTestemailBody(QorctlExecutionContext* context, char** argv);
QorctlLegacyStatus QorctlTestemailHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlTesttrap(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlTesttrapBody(QorctlExecutionContext* context, char** argv);
QorctlLegacyStatus QorctlTesttrapHelp(QorctlExecutionContext* context);
