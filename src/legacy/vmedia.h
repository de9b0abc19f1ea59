// Virtual media commands: remoteimage (the remote file share), vmdisconnect, vmimage (the image
// server) and the deprecated vmkey, over the remote-image and virtual-media classes.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlRemoteImage(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlRemoteImageHelp(QorctlExecutionContext* context);
void** QorctlRemoteImageInit(int* count);
void QorctlRemoteImageUninit(void** table, int count);

QorctlLegacyStatus QorctlVmdisconnect(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlVmdisconnectHelp(QorctlExecutionContext* context);

QorctlLegacyStatus QorctlVmimage(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlVmimageHelp(QorctlExecutionContext* context);
void** QorctlVmimageInit(int* count);
void QorctlVmimageUninit(void** table, int count);

QorctlLegacyStatus QorctlVmkey(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlVmkeyHelp(QorctlExecutionContext* context);
void** QorctlVmkeyInit(int* count);
void QorctlVmkeyUninit(void** table, int count);
