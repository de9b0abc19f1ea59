// Session commands: getssninfo lists the controller's active sessions, closessn closes them (by
// id, by user or all), through the controller's methods of the object manager's client interface.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlGetssninfo(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetssninfoHelp(QorctlExecutionContext* context);
void** QorctlGetssninfoInit(int* count);
void QorctlGetssninfoUninit(void** table, int count);

QorctlLegacyStatus QorctlCloseSsn(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlCloseSsnHelp(QorctlExecutionContext* context);
void** QorctlCloseSsnInit(int* count);
void QorctlCloseSsnUninit(void** table, int count);
