// "qvlog": the provisioning log of the controller. worknote add and comment edit run on the
// controller as short command lines whose reply is printed; view prints the log and export writes
// it to a host file, both first through a "QORCTL" partition the controller writes the log onto
// ("remoteviewqvlog"), then, when that fails, as pass-through file 8 (the line with " -v"). The
// compressed export (--complete) uses the firmware-update partition in two sessions and has no
// fall-back. Every other form is passed through.
#pragma once
#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_str;
struct arg_int;
struct arg_lit;
struct arg_end;

// Option tables (positional words are string entries without option names).
extern arg_str* kcspt_qvlog_me;  // -m <Comment>
extern arg_int* kcspt_qvlog_q;   // -q <Sequence No.> / <Sequence Number>
extern arg_str* kcspt_qvlog_a;   // "worknote" / "comment"; -a <AgentID> of view
extern arg_str* kcspt_qvlog_b;   // "add" / "edit"; -b <Sub-Category> of view
extern arg_lit* kcspt_qvlog_i;   // view: -i
extern arg_str* kcspt_qvlog_c;   // view: -c <Category>
extern arg_str* kcspt_qvlog_e;   // view: -e <EndTime>
extern arg_int* kcspt_qvlog_n;   // view: -n <Number of entries>
extern arg_str* kcspt_qvlog_r;   // view: -r <StartTime>
extern arg_str* kcspt_qvlog_s;   // view: -s <Severity>
extern arg_str* kcspt_qvlog_k;   // view: -k <Filter>
extern arg_str* kcspt_qvlog_z;   // "view" / "export"
extern arg_lit* kcspt_qvlog_m;   // view: --more
extern arg_str* kcspt_qvlog_f;   // export: -f <Filename>
extern arg_str* kcspt_qvlog_l;   // export: -l <Location>
extern arg_str* kcspt_qvlog_u;   // export: -u <Username>
extern arg_str* kcspt_qvlog_p;   // export: -p <Password>
extern arg_lit* kcspt_qvlog_com; // export: --complete
extern struct arg_end* kcspt_qvlog_end;
extern int kcspt_qvlog_numopt;
void** QorctlQvlogAddLogInit();
void** QorctlQvlogInsertInit();
void** KcsPtQvlogViewInit();
void** KcsPtQvlogExportInit();
void KcsPtQvlogUninit(void** table);

// The buffers of one view or export.
inline constexpr uint32_t KCSPT_QVLOG_LOG_SIZE = 16777216;
inline constexpr uint32_t KCSPT_QVLOG_REPLY_SIZE = 8192;

// "qvlog worknote add -m TEXT" (1-255 characters) and "qvlog comment edit -q N -m TEXT" (at most
// 128): the text goes out in double quotes. "qvlog view [options] [--more]" and "qvlog export -f
// FILE [-l SHARE -u USER -p PASSWORD] [--complete]". A lone "qvlog", "gimmelog" or a wrong third
// word: the syntax message, 2; another second word, or "qvlog view -i": 22. A line that does not
// fit 1023 characters: the syntax message, 2, nothing sent.
QorctlStatus KcsPtQvlog(QorctlExecutionContext* context, int count, char** words);

// The compressed export: the controller writes the log onto a "SECUPD" partition while no session
// is open, a second session copies it to hostPath (KcsPtTwoStageExport). 0 after "QVLog exported
// successfully"; 1 with the ESXi USB arbitrator running, after a failed partition step or after the
// USB text when three copies failed; the command's status when it failed. The sizes and the
// fall-back line are not used (there is no fall-back).
QorctlStatus ExportCompressedLog(char* log, uint32_t logSize, char* reply, uint32_t replySize, const char* command,
                                 char* fallback, uint32_t fallbackSize, const char* hostPath);

// The host copies of "remoteviewqvlog". Linux (devicePath 96 bytes, command 1024 bytes): mode 0
// copies it to hostPath with cp, mode 1 reads it into log (KCSPT_QVLOG_LOG_SIZE bytes, at most one
// less read, zero-terminated), from the "QORCTL" partition or, for the compressed log, the "SECUPD"
// one. ESXi: mode 1 reads it from the "QORCTL" partition into log through a private directory
// (nothing stays under /tmp); other modes download it from "SECUPD" to hostPath. 0 copied or read
// (an empty file is a failure), 1 (or the failing copy's status) otherwise.
int CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* log, uint32_t mode);
int CopyFileToLocal_CompressedLog(char* devicePath, char* command, const char* hostPath, char* log, uint32_t mode);
int CopyFileToLocalESXi(const char* hostPath, char* log, uint32_t mode);
