// coredump and coredumpdelete: show and delete the controller's last core dump through the
// controller class's methods.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

// The dump is read into a buffer of this size, whose address travels in the method's input.
inline constexpr uint32_t kQorctlCoredumpSize = 65536;

QorctlLegacyStatus QorctlCoredump(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlCoredumpdelete(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlCoredumpHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlCoredumpdeleteHelp(QorctlExecutionContext* context);
