// Controller reports brought to the host through the two-stage partition export: the tech support
// report ("techsupreport export -f"), the CareTrace collection ("caretrace collect -f",
// "caretrace exportlastcollection -f") and the controller dump ("qordump -g dlog"), and the
// diagnostics report ("diagnostics export -f", one partition session after a controller job).
// Other forms of these subcommands go to the controller unchanged (22).
#pragma once
#include <argtable2.h>

#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;

QorctlStatus KcsPtTSR(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtCareTrace(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtQordump(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtDiagnostics(QorctlExecutionContext* context, int count, char** words);

// The option tables. techsupreport: -f, -l, -u, -p, "export", end (6). The CareTrace tables use the
// same entries: exportlastcollection -f, -l, -u, -p, the word, end (6); collect adds -t, --filter
// and --upload (9), each counted in kcspt_caretrace_numopt.
extern arg_str* kcspt_tsr_f;
extern arg_str* kcspt_tsr_l;
extern arg_str* kcspt_tsr_u;
extern arg_str* kcspt_tsr_p;
extern arg_str* kcspt_tsr_z;
extern arg_str* kcspt_tsr_t;
extern arg_lit* kcspt_tsr_flr;
extern arg_lit* kcspt_tsr_upd;
extern struct arg_end* kcspt_tsr_end;
extern int kcspt_tsr_numopt;
extern int kcspt_caretrace_numopt;
void** KcsPtTSRExportInit();
void KcsPtTSRUninit(void** table);
void** KcsPtCareTraceExportInit();
void** KcsPtCareTraceCollectInit();
void KcsPtCareTraceUninit(void** table);

// diagnostics: -f, -l, -u, -p, "export", end (6).
extern arg_str* kcs_Diag_f;
extern arg_str* kcs_Diag_l;
extern arg_str* kcs_Diag_u;
extern arg_str* kcs_Diag_p;
extern arg_str* kcs_Diag_z;
extern struct arg_end* kcs_Diag_end;
extern int kcs_Diag_numopt;
void** KcsptDiagInit();
void KcsptDiagUninit(void** table);

// The exports after the first controller line was answered. The sizes are not used; the reply
// buffer holds KCSPT_REPORT_REPLY_SIZE bytes, the command buffer 1024.
inline constexpr uint32_t KCSPT_REPORT_REPLY_SIZE = 8192;
QorctlStatus ExportTSRLog(const char* hostPath, char* reply, uint32_t replySize, char* command, uint32_t commandSize);
QorctlStatus ExportCareTraceLog(const char* hostPath, char* reply, uint32_t replySize, char* command,
                                uint32_t commandSize);
QorctlStatus ExportQordumpLog(const char* hostPath, char* reply, uint32_t replySize, const char* command,
                              uint32_t commandSize);
// One partition session: the command writes name onto a new "QORCTL" partition, which is attached
// and copied to hostPath. 0 copied; 1 or 2 (session or partition not made), or the command's status.
QorctlStatus ExportDiagnostics_TAVOR(const char* command, const char* name, const char* hostPath);

// The Linux copies (devicePath 96 bytes, command 1024 bytes; the last buffer is not used). 0 or 1.
int CopyFileToLocal_TSR(char* devicePath, char* command, const char* hostPath, char* unused);
int CopyFileToLocal_CareTrace(char* devicePath, char* command, const char* hostPath, char* unused);
int CopyFileToLocal_Qordump(char* devicePath, char* command, const char* hostPath, char* unused);
