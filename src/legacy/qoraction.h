// Controller actions of the legacy set: reset, factory defaults, the crash screen, clearing the
// controller log and the SEL, the diagnostic report; and the usage printers of fwupdate.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlQorreset(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlQorresetcfg(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlClearasrscreen(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlClrqorlog(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlClrsel(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlQordump(QorctlExecutionContext* context, int32_t argc, char** argv);
// A line of 79 "=", " <title>", the line again; nothing for a null title.
void QorctlQordumpDisplayHeader(const char* title);

void** QorctlQorresetInit(int* count);
void QorctlQorresetUninit(void** table, int count);

QorctlLegacyStatus QorctlQorresetHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlQorresetcfgHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlClearasrscreenHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlClrqorlogHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlClrselHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlQordumpHelp(QorctlExecutionContext* context);
// Varies with the interface word and the controller type (client upload lines, the local NOTE).
QorctlLegacyStatus QorctlFwupdateHelp(QorctlExecutionContext* context);
