// memvolsd: initialise the controller's SD card or show the status of its last operation.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlmemvolsdControl(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlmemvolSDHelp(QorctlExecutionContext* context);
