// Shared host-side pieces of the local handlers: the controller reset (rows "qorreset" and
// "qorresetcfg", with the host-only option "--wait"), the receive of a controller file into a host
// file with a progress line, and a generic handler and help handler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "command_text.h"
#include "output.h"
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
// Removes the first word "--wait" (ignoring case) with MaskWait; true when there was one.
bool KcsPtTakeWait(uint32_t* count, char** words);

// Receives one controller file of the given pass-through file type into a host file (replaced only
// when the file came whole), showing "Progress = N%". Every byte received is written. 0; 1 after a
// message when the transfer failed; KCSPT_RECEIVE_NOT_WRITTEN after the write-failure text when the
// host file could not be written whole, or after KCSPT_NOTHING_RECEIVED_TEXT when the controller
// announced no bytes for a file that cannot be empty (mayBeEmpty false). The old file then stays.
inline constexpr int KCSPT_RECEIVE_NOT_WRITTEN = 2;
inline constexpr const char* KCSPT_NOTHING_RECEIVED_TEXT = "No file was received from the controller.";
int KcsPtReceiveFileWithStatus(const char* path, uint8_t fileType, bool mayBeEmpty = true);

// Runs "qorctl <words>" and prints the output. 0, or 1 after a message.
int KcsPtGenericHandler(QorctlExecutionContext* context, int count, char** words);
// Runs "qorctl help <subcommand>" and prints the output. 0, or 1 after a message.
int KcsPtGenericHelpHandler(const char* subcommand);
int KcsPtTestKmsConnectivityHelp();
// The message of a failed allocation.
inline constexpr const char* KCSPT_NO_MEMORY = QORCTL_NO_MEMORY_TEXT;
// The message of a host file that cannot be written whole (full file system, write error).
inline constexpr const char* KCSPT_WRITE_FAILED_TEXT = QORCTL_WRITE_FAILED_TEXT;
// Writes size bytes as the host file at path (replacefile.h: a new file beside the old one, renamed
// over it only when complete; a directory is refused): 0, or 1 after cannotOpen (the file cannot be
// made there) or KCSPT_WRITE_FAILED_TEXT (it cannot be written whole); the old file then stays.
QorctlStatus KcsPtWriteHostFile(const char* path, const void* bytes, size_t size, const char* cannotOpen);
// The status of a handler whose last command the controller refused (a refusal shown in its reply):
// the controller's exit status for that command, or 1 when it gave 0, so a refusal never ends as a
// success.
QorctlStatus KcsPtRefusedStatus();
// The message of a received file that is larger than the command's buffer (receive status 12).
extern const char KCSPT_FILE_TOO_LARGE_TEXT[];
// The messages of a failed command text (11/192, 193, 255, other), as the handlers print them.
void KcsPtReportFailure(uint32_t status);

// The file-name part of a path: just after its last '/' or '\\'; a path that ends in one gives its
// end (an empty name); an empty path, or one with neither character, gives null.
const char* LgetFNfromPATH(const char* path);

// A host file read whole for an upload.
enum class KcsPtHostFile { Ok, Missing, Unreadable, TooBig };
// Missing: nothing at the path; Unreadable: it cannot be opened or read whole, or it is no regular
// file (a pipe or device is never waited on); TooBig: it holds more than `max` bytes (nothing is
// read then). Ok: *size bytes in buffer, read up to the size the open file had (a checked file:
// through the descriptor its check opened, inputfile.h).
KcsPtHostFile KcsPtReadHostFile(const char* path, uint8_t* buffer, size_t max, size_t* size);

// An argtable option table of these entries (in order); *numopt gets their number. Null without
// memory. KcsPtFreeOptionTable releases the entries and the array (null accepted).
void** KcsPtMakeOptionTable(std::initializer_list<void*> entries, int* numopt);
void KcsPtFreeOptionTable(void** table, int numopt);
