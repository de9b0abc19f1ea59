// memvolpartition: creates, deletes and lists the partitions of the controller's SD card and shows the
// progress of partition operations, through the partition class's methods. Every action checks the
// card first.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlCreatepartition(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlCreatepartitionHelp(QorctlExecutionContext* context);

// The option tables of create and delete (the action word taken out of the vector); one releaser
// serves both.
void** QorctlMemvolpartitionCreateInit(int* count);
void** QorctlMemvolpartitionDeleteInit(int* count);
void QorctlMemvolpartitionUninit(void** table, int count);
