// Shared host-side pieces of the local handlers: the controller reset (rows "qorreset" and
// "qorresetcfg", with the host-only option "--wait"), the receive of a controller file into a host
// file with a progress line, and a generic handler and help handler.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;

// The reset texts.
extern const char KCSPT_RESET_INITIATED[];
extern const char KCSPT_RESET_DONE[];

// Handler of "qorreset" and "qorresetcfg": runs the command without "--wait" and, when asked, waits
// for the controller to come back. 0, or 1 after a failure message.
QorctlStatus KcsPtQorReset(QorctlExecutionContext* context, int count, char** words);

// Removes words[index] (index < *count): the later words move down one place, the freed last slot is
// set to null and the count drops by one.
void MaskWait(uint32_t* count, char** words, uint32_t index);

// Receives one controller file of the given pass-through file type into a host file (created or
// truncated), showing "Progress = N%". Every byte received is written. 0, or 1 after a message.
int KcsPtReceiveFileWithStatus(const char* path, uint8_t fileType);

// Runs "qorctl <words>" and prints the output. 0, or 1 after a message.
int KcsPtGenericHandler(QorctlExecutionContext* context, int count, char** words);
// Runs "qorctl help <subcommand>" and prints the output. 0, or 1 after a message.
int KcsPtGenericHelpHandler(const char* subcommand);
int KcsPtTestKmsConnectivityHelp();
// "qorctl" + (the prefix word when given) + the words, joined by single blanks, into out; false
// (nothing written) when it does not fit size bytes.
bool KcsPtBuildCommand(const char* prefix, int count, char* const* words, char* out, size_t size);
// The message of a failed allocation.
extern const char KCSPT_NO_MEMORY[];
// The messages of a failed command text (11/192, 193, 255, other), as the handlers print them.
void KcsPtReportFailure(uint32_t status);
