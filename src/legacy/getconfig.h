// getconfig: the controller's configuration in the vocabulary of configuration groups and objects
// (one group, one object, the group of a user, the group list, or the whole configuration as a
// file that config -f applies again), read through the object manager's client interface.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlGetconfig(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetconfigHelp(QorctlExecutionContext* context);

// The option table (builder and releaser of the handler frame).
void** QorctlGetconfigInit(int* count);
void QorctlGetconfigUninit(void** table, int count);

QorctlLegacyStatus QorctlGetConfigDisplayGroup(QorctlExecutionContext* context, const char* group, uint16_t index,
                                               uint32_t verbose);
// mode 0: the value alone (getconfig); otherwise the labelled IPv6 lines of getniccfg.
QorctlLegacyStatus QorctlGetConfigDisplayObject(QorctlExecutionContext* context, const char* group,
                                                const char* object, uint16_t index, uint16_t mode);
QorctlLegacyStatus QorctlGetConfigDisplayUserInfo(QorctlExecutionContext* context, const char* user,
                                                  uint32_t verbose);
QorctlLegacyStatus QorctlGetConfigDisplayGroupList(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlGetconfigToFile(QorctlExecutionContext* context, const char* fileName, const char* group);
// 1 when the object's value is exactly "::", else 0 (getniccfg's probe of an IPv6 address).
uint32_t QorctlGetConfigIPAddress(QorctlExecutionContext* context, const char* group, const char* object,
                                  uint16_t index);
