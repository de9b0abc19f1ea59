// Console redirection from the local console: localconredirdisable (the "Local_disable" setting) and
// the two handlers without a row that switch the POST and the local virtual-console disable.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlLocalConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlVkvmConReLocalDisHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlLocalConRedirDisableHelp(QorctlExecutionContext* context);
void** QorctlLocalConRedirDisableInit(int* count);
void QorctlLocalConRedirDisableUninit(void** table, int count);

QorctlLegacyStatus QorPostConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorLocalConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlVkvmConRePostDisHelp(QorctlExecutionContext* context);
