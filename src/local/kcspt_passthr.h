// The local pass-through dispatcher and its command table: a subcommand with a host-side handler
// runs that handler; everything else travels to the controller as one command text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl.h"
#include "qorctl_status.h"

using KcsPtHandler = QorctlStatus (*)(QorctlExecutionContext* context, int count, char** words);

struct KcsPtCommandTableEntry {
  const char* name;  // matched ignoring case; null ends the table
  KcsPtHandler handler;
  uint64_t flags;
};

extern const KcsPtCommandTableEntry Kcs_Pt_CommandTable[];

// Set to 1 when the controller is in lockdown; the dispatcher reads and clears it.
extern "C" uint32_t SystemLockDownFlag;

constexpr size_t KCSPT_REQUEST_SIZE = 32768;
constexpr size_t KCSPT_REPLY_SIZE = 0x42000;

// count: the number of words, one fewer when the line starts with -d (then index is 2, else 1).
QorctlStatus Qorctl_Kcs_Passthr(int count, char** argv, int index, QorctlExecutionContext* context);

// Pieces of the dispatcher.
const KcsPtCommandTableEntry* KcsPtFindCommand(const KcsPtCommandTableEntry* table, const char* word);
// "qorctl " and the words from index to the end joined by single blanks; false (out empty) when
// the text does not fit size - 1 characters.
bool KcsPtBuildRequest(int count, char* const* argv, int index, char* out, size_t size);
// The legacy get form: a request with " get " and "-z legacy" is cut just before "-z legacy".
bool KcsPtCutLegacyGet(char* request);
// Reduces the reply of a legacy get to the value: drops what stands before the first "]" when
// "[Key"/"[key" occurs, then everything up to and including the first "=".
void KcsPtReduceLegacyReply(char* reply);
// The file name of a firmware update job: argv[3] of "qorctl update -f <name> ...", else " ".
const char* KcsPtUpdateJobFileName(int words, char* const* argv);
// The QOR1172 (reboot) or QOR987 text of an update job whose answer did not come in time.
void KcsPtPrintUpdateJob(const char* name, bool reboot);
// Prints the fixed message of a handler or pass-through status (7, 11, 192, 193, 254, 255).
void KcsPtReportStatus(QorctlStatus status);
