// techsupreport export, caretrace collect / exportlastcollection and qordump -g dlog: the user's
// line goes to the controller first, then the report travels through the two-stage partition export.
#include "kcspt_tsr.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_jobpoll.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "kcspt_twostage.h"
#include "output.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "tracelog.h"

// Runs the local side of three report commands. A handler checks its words, and anything it does
// not serve goes back as pass-through. For the two report commands it then builds an option table,
// lets a shared body send the user's line, and frees the table. Each export function fills a
// policy with a command line, a reply buffer and a copy callback, and the two-stage partition
// export works from it. The option pointers and copy buffers are file-wide, so one command runs at
// a time and the table must outlive the export that reads the file name from it.
arg_str* kcspt_tsr_f = nullptr;
arg_str* kcspt_tsr_l = nullptr;
arg_str* kcspt_tsr_u = nullptr;
arg_str* kcspt_tsr_p = nullptr;
arg_str* kcspt_tsr_z = nullptr;
arg_str* kcspt_tsr_t = nullptr;
arg_lit* kcspt_tsr_flr = nullptr;
arg_lit* kcspt_tsr_upd = nullptr;
struct arg_end* kcspt_tsr_end = nullptr;
// Each count goes to KcsPtMakeOptionTable by address and to KcsPtFreeOptionTable by value, so a
// table must be freed before its count is used for another one. Both caretrace tables share the
// second count, although collect lists nine entries and exportlastcollection six.
int kcspt_tsr_numopt = 6;
int kcspt_caretrace_numopt = 6;

namespace {

// The export functions use this constant and ignore their replySize argument, so a caller's reply
// buffer must hold at least this many bytes.
constexpr uint32_t kReplySize = KCSPT_REPORT_REPLY_SIZE;
// Counts the terminating null, so the longest line is 1023 characters. ExportLine writes up to
// this much whatever commandSize says.
constexpr size_t kLineRoom = 1024;
constexpr char kUnable[] = "Unable to perform requested operation.";
constexpr char kTsrWait[] =
    "Tech Support Report export to local share in progress,Please wait till the operation completes.";
constexpr char kCareTraceWait[] =
    "CareTrace export to local share in progress,Please wait till the operation completes.";
constexpr char kCollectWait[] =
    "Please wait while the CareTrace collection is completed, It may take several minutes to complete the task.";
constexpr char kQordumpWait[] = "Qorctl generating dumplogs. It may take several seconds to complete this operation";
constexpr char kQordumpDone[] = "Qordump logs exported successfully.";
constexpr char kQordumpFile[] = "dumplog_qordump.zip";

// The Linux copy's device path and tool-line buffers.
char file_path[SYSCORE_PATH_ROOM];
char copy_command[SYSCORE_COMMAND_ROOM];

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_SEE_HELP); }

// Drops the pointers once their table has been freed, so no later code can reach a released
// option.
void ClearOptions() {
  kcspt_tsr_f = kcspt_tsr_l = kcspt_tsr_u = kcspt_tsr_p = kcspt_tsr_z = kcspt_tsr_t = nullptr;
  kcspt_tsr_flr = kcspt_tsr_upd = nullptr;
  kcspt_tsr_end = nullptr;
}

// These options are optional to the parser. A missing -f therefore parses without error, and
// RunReport decides by its count what that means.
void MakeCommonOptions() {
  kcspt_tsr_f = arg_str0("f", nullptr, "Filename", "");
  kcspt_tsr_l = arg_str0("l", nullptr, "Location", "");
  kcspt_tsr_u = arg_str0("u", nullptr, "Username", "");
  kcspt_tsr_p = arg_str0("p", nullptr, "Password", "");
}

// The first line, the user's words joined as typed; false (syntax text) when they do not fit.
bool UserLine(int count, char** words, char* line) {
  if (KcsPtBuildCommand(nullptr, count, words, line, kLineRoom, KCSPT_QUOTE_NONE, nullptr)) return true;
  Syntax();
  return false;
}

// Sends the first line. True to go on; false with *status set (the transport status after the
// message, or errorStatus after printing a reply that holds "ERROR").
bool SendFirst(const char* line, char* reply, QorctlStatus errorStatus, QorctlStatus* status) {
  // Cleared first so that text from an earlier exchange cannot be taken for this command's answer.
  memset(reply, 0, kReplySize);
  if (const uint32_t rc = QorMwProcessCmd(line, reply, kReplySize); rc != 0) {
    QorctlError("%s", kUnable);
    *status = static_cast<QorctlStatus>(rc);
    return false;
  }
  // Looked at only after the transport succeeded. Both callers pass QORCTL_SUCCESS as errorStatus,
  // so a refusal is shown to the user, stops the export and leaves the command's status at
  // success.
  if (QorctlReplyRefused(reply, "ERROR")) {
    QorctlPrint("%s", reply);
    *status = errorStatus;
    return false;
  }
  return true;
}

bool Parsed(void** table, int count, char** words) {
  // The order matters: arg_nullcheck finds entries whose allocation failed, and arg_parse must not
  // run over those. arg_parse returns the number of errors, so 0 means the words match the table.
  return table != nullptr && arg_nullcheck(table) == 0 && arg_parse(count, words, table) == 0;
}

// The export line of a fixed form into the caller's command buffer; false when the path does not fit.
bool ExportLine(char* command, const char* format, const char* word, const char* hostPath) {
  const int n = snprintf(command, kLineRoom, format, word, hostPath);
  // snprintf returns the length the whole line needs, so 1023 fits and 1024 does not. The
  // TechSupReport form has 34 characters besides the path, which leaves 989 for the path.
  if (n > 0 && static_cast<size_t>(n) < kLineRoom) return true;
  // A cut-off line is wiped so that it cannot be sent with a shortened path.
  memset(command, 0, kLineRoom);
  return false;
}

// Runs a row that names its own partition file, so target.name stays null. A devicePath that is
// given must have SYSCORE_PATH_ROOM bytes; with null the engine uses a buffer of its own.
int LinuxCopy(const QorctlLinuxCopyPolicy& row, char* devicePath, char* command, const char* hostPath) {
  QorctlLinuxCopyTarget target;
  target.hostPath = hostPath;
  target.devicePath = devicePath;
  target.deviceRoom = devicePath != nullptr ? SYSCORE_PATH_ROOM : 0;
  target.command = command;
  return QorctlLinuxPartitionCopy(row, target);
}

// One copy attempt of "qor_local_tsr": on ESXi the volume of the partition's kind.
int CopyTsrFile(const char* hostPath, bool secupdKind) {
  // secupdKind matters only on ESXi, where it picks the volume. The Linux row carries its own
  // label.
  if (QorctlCheckOSTypeESXi() == 1)
    return QorctlCopyFile_ESXi(secupdKind ? QORCTL_PARTITION_SECUPD : QORCTL_PARTITION_QORCTL, "qor_local_tsr",
                               hostPath, QORCTL_COPY_DOWNLOAD);
  return CopyFileToLocal_TSR(file_path, copy_command, hostPath, nullptr);
}

// A new controller (generation above 13, or "Type=14") gets the firmware-update kind of partition.
bool NewController(char* reply, uint32_t* status) {
  // Asks two questions through the one reply buffer; only the second query's status reaches the
  // caller. Generation 14 gives true whatever the type says, while generation 13 gives true only
  // with "Type=14" in the second reply.
  memset(reply, 0, kReplySize);
  QorMwProcessCmd("qorctl get corvane.info.ServerGen", reply, kReplySize);
  const uint32_t gen = KcsPtServerGeneration(reply);
  // The generation is already parsed out, and clearing keeps its text out of the "Type=14" search
  // below.
  memset(reply, 0, kReplySize);
  *status = QorMwProcessCmd("qorctl get corvane.info.type", reply, kReplySize);
  return gen > 13 || strstr(reply, "Type=14") != nullptr;
}

// caretrace collect: the job id, the poll, then the export.
QorctlStatus Collect(const char* hostPath, char* reply, char* command) {
  // SendFirst left the controller's answer in reply, and the whole text is taken as the job id.
  QorctlPrint("Job ID = %s", reply);
  QorctlPrint("%s", kCollectWait);
  const std::string job = reply;
  // Only a completed job goes on to the export. A failed query or a timeout fails the command,
  // while an unreadable job state ends it with success and no file copied.
  switch (KcsPtPollJobId(job.c_str())) {
    case KcsPtJobEnd::QueryFailed:
    case KcsPtJobEnd::TimedOut:
      return QORCTL_FAILED;
    case KcsPtJobEnd::Unreadable:
      return QORCTL_SUCCESS;
    case KcsPtJobEnd::Complete:
      break;
  }
  return ExportCareTraceLog(hostPath, reply, kReplySize, command, kLineRoom);
}

// The body shared by the report exports: the options, the line, its first command, then the
// export (or, for a CareTrace collection, the job poll first). wait: printed before the export.
using ReportExport = QorctlStatus (*)(const char* hostPath, char* reply, uint32_t replySize, char* command,
                                      uint32_t commandSize);
// Needs the table that the matching Init call has just made, because it reads the file-wide -f and
// -l options that arg_parse fills. The caller frees the table afterwards.
QorctlStatus RunReport(bool collect, const char* wait, ReportExport exportLog, void** table, int count,
                       char** words) {
  if (!Parsed(table, count, words)) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  // With a location the command is handed on before anything is sent, even when -f is given too.
  if (kcspt_tsr_l->count > 0) return QORCTL_PASS_THROUGH;
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  char line[kLineRoom] = {};
  if (!UserLine(count, words, line)) return QORCTL_SYNTAX;
  QorctlStatus status = QORCTL_SUCCESS;
  // Without a file name a collection is passed through unsent, while an export prints the syntax
  // text and gives QORCTL_FAILED, not the QORCTL_SYNTAX of a parse error.
  if (kcspt_tsr_f->count == 0) {
    if (collect) {
      status = QORCTL_PASS_THROUGH;
    } else {
      Syntax();
      status = QORCTL_FAILED;
    }
  } else if (SendFirst(line, reply.get(), QORCTL_SUCCESS, &status)) {
    // The export builds a second, different command here, so the user's line stays whole in its
    // own buffer.
    char command[kLineRoom] = {};
    if (collect) {
      status = Collect(kcspt_tsr_f->sval[0], reply.get(), command);
    } else {
      QorctlPrint("%s", wait);
      // sval belongs to the option table, which is why the handlers free the table only after this
      // body returns.
      status = exportLog(kcspt_tsr_f->sval[0], reply.get(), kReplySize, command, kLineRoom);
    }
  }
  // The line may carry a share password.
  explicit_bzero(line, sizeof line);
  return status;
}

// "-g dlog" and "-r <value>" pairs only, with "-g dlog" among them. *withR: -r was given.
bool QordumpShape(int count, char** words, bool* withR) {
  bool dlog = false;
  *withR = false;
  // count includes the command word, so the rest must be even. "qordump -g dlog -r 5" has count 5
  // and is read as pairs at 1 and 3; "qordump -g" has count 2 and is turned down.
  if ((count - 1) % 2 != 0) return false;
  for (int i = 1; i + 1 < count; i += 2) {
    if (words[i] == nullptr || words[i + 1] == nullptr) return false;
    // Options and "dlog" must match in case, unlike the command word. Pairs may come in either
    // order and may repeat.
    if (strcmp(words[i], "-g") == 0) {
      if (strcmp(words[i + 1], "dlog") != 0) return false;
      dlog = true;
    } else if (strcmp(words[i], "-r") == 0) {
      *withR = true;  // the last value counts; the controller reads it from the line
    } else {
      return false;
    }
  }
  return dlog;
}

}  // namespace

void** KcsPtTSRExportInit() {
  MakeCommonOptions();
  // An untagged, required argument: arg_parse skips words[0] as the program name, so the
  // subcommand word must be accounted for here or the parse fails.
  kcspt_tsr_z = arg_str1(nullptr, nullptr, "export", "export");
  kcspt_tsr_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_tsr_f, kcspt_tsr_l, kcspt_tsr_u, kcspt_tsr_p, kcspt_tsr_z, kcspt_tsr_end},
                              &kcspt_tsr_numopt);
}

void KcsPtTSRUninit(void** table) {
  KcsPtFreeOptionTable(table, kcspt_tsr_numopt);
  ClearOptions();
}

void** KcsPtCareTraceExportInit() {
  MakeCommonOptions();
  kcspt_tsr_z = arg_str1(nullptr, nullptr, "exportlastcollection", "exportlastcollection");
  kcspt_tsr_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_tsr_f, kcspt_tsr_l, kcspt_tsr_u, kcspt_tsr_p, kcspt_tsr_z, kcspt_tsr_end},
                              &kcspt_caretrace_numopt);
}

// The log type, filter and upload options are declared so that the parser accepts them. Nothing
// here reads their values; they reach the controller in the user's line.
void** KcsPtCareTraceCollectInit() {
  MakeCommonOptions();
  kcspt_tsr_t = arg_str0("t", nullptr, "logtype", "");
  kcspt_tsr_flr = arg_lit0(nullptr, "filter", "");
  kcspt_tsr_upd = arg_lit0(nullptr, "upload", "");
  kcspt_tsr_z = arg_str1(nullptr, nullptr, "collect", "collect");
  kcspt_tsr_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_tsr_f, kcspt_tsr_l, kcspt_tsr_u, kcspt_tsr_p, kcspt_tsr_t, kcspt_tsr_flr,
                               kcspt_tsr_upd, kcspt_tsr_z, kcspt_tsr_end},
                              &kcspt_caretrace_numopt);
}

void KcsPtCareTraceUninit(void** table) {
  KcsPtFreeOptionTable(table, kcspt_caretrace_numopt);
  ClearOptions();
}

QorctlStatus KcsPtTSR(QorctlExecutionContext* /*context*/, int count, char** words) {
  // With count 1 or more, null words end here, so the words[1] test below cannot dereference null.
  // A count of 0 skips this and gets the syntax text.
  if (count >= 1 && (words == nullptr || words[0] == nullptr || strcasecmp(words[0], "TechSupReport") != 0))
    return QORCTL_PASS_THROUGH;
  if (count < 2 || words[1] == nullptr) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  if (strcasecmp(words[1], "export") != 0) return QORCTL_PASS_THROUGH;
  void** table = KcsPtTSRExportInit();
  const QorctlStatus status = RunReport(false, kTsrWait, ExportTSRLog, table, count, words);
  KcsPtTSRUninit(table);
  return status;
}

QorctlStatus KcsPtCareTrace(QorctlExecutionContext* /*context*/, int count, char** words) {
  if (count >= 1 && (words == nullptr || words[0] == nullptr || strcasecmp(words[0], "caretrace") != 0))
    return QORCTL_PASS_THROUGH;
  if (count < 2 || words[1] == nullptr) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  const bool collect = strcasecmp(words[1], "collect") == 0;
  if (!collect && strcasecmp(words[1], "exportlastcollection") != 0) return QORCTL_PASS_THROUGH;
  // The table must suit the subcommand, since each one requires its own word. One Uninit serves
  // both.
  void** table = collect ? KcsPtCareTraceCollectInit() : KcsPtCareTraceExportInit();
  // The wait text is used for exportlastcollection only; a collection prints its own messages
  // while its job is polled.
  const QorctlStatus status = RunReport(collect, kCareTraceWait, ExportCareTraceLog, table, count, words);
  KcsPtCareTraceUninit(table);
  return status;
}

QorctlStatus KcsPtQordump(QorctlExecutionContext* /*context*/, int count, char** words) {
  bool withR = false;
  if (count < 2 || words == nullptr || words[0] == nullptr || strcasecmp(words[0], "qordump") != 0 ||
      !QordumpShape(count, words, &withR))
    return QORCTL_PASS_THROUGH;
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  char line[kLineRoom] = {};
  if (!UserLine(count, words, line)) return QORCTL_SYNTAX;
  QorctlPrint("%s", kQordumpWait);
  // Without -r the user's line is not sent first: it becomes the command of the two-stage export.
  // The host path is a bare file name, so it is relative to the current directory.
  if (!withR) return ExportQordumpLog(kQordumpFile, reply.get(), kReplySize, line, kLineRoom);
  QorctlStatus status = QORCTL_SUCCESS;
  // With -r the line is only sent, and no partition copy is started from here.
  if (SendFirst(line, reply.get(), QORCTL_SUCCESS, &status)) QorctlPrint("%s", kQordumpDone);
  return status;
}

QorctlStatus ExportTSRLog(const char* hostPath, char* reply, uint32_t /*replySize*/, char* command,
                          uint32_t /*commandSize*/) {
  if (!ExportLine(command, "qorctl %s export -f %s -v", "TechSupReport", hostPath)) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  // The callbacks keep raw pointers to reply and hostPath, so both must stay valid until the
  // export returns. The controller test writes its answers into the same reply buffer the export
  // uses.
  KcsPtTwoStagePolicy p{command, reply, kReplySize, [reply](uint32_t* s) { return NewController(reply, s); },
                        [hostPath](bool secupd) { return CopyTsrFile(hostPath, secupd); },
                        "Tech Support Report exported successfully.", QORCTL_USB_HOST_CONTROLLER_TEXT};
  return KcsPtTwoStageExport(p);
}

QorctlStatus ExportCareTraceLog(const char* hostPath, char* reply, uint32_t /*replySize*/, char* command,
                                uint32_t /*commandSize*/) {
  if (!ExportLine(command, "qorctl %s exportlastcollection -f %s -v", "caretrace", hostPath)) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  // No controller test is given, and the copy ignores the partition kind passed to it: ESXi reads
  // the "SECUPD" volume in each case.
  KcsPtTwoStagePolicy p{command, reply, kReplySize, nullptr,
                        [hostPath](bool) {
                          return QorctlCheckOSTypeESXi() == 1
                                     ? QorctlCopyFile_ESXi(QORCTL_PARTITION_SECUPD, "qor_local_tsr", hostPath,
                                                           QORCTL_COPY_DOWNLOAD)
                                     : CopyFileToLocal_CareTrace(file_path, copy_command, hostPath, nullptr);
                        },
                        "\n CareTrace exported successfully.", QORCTL_USB_HOST_CONTROLLER_TEXT};
  return KcsPtTwoStageExport(p);
}

// Unlike the other two exports, this one takes a finished command line and leaves it unchanged.
// hostPath goes only to the copy, and the name on the partition is fixed.
QorctlStatus ExportQordumpLog(const char* hostPath, char* reply, uint32_t /*replySize*/, const char* command,
                              uint32_t /*commandSize*/) {
  KcsPtTwoStagePolicy p{command, reply, kReplySize, nullptr,
                        [hostPath](bool) {
                          return QorctlCheckOSTypeESXi() == 1
                                     ? QorctlCopyFile_ESXi(QORCTL_PARTITION_SECUPD, kQordumpFile, hostPath,
                                                           QORCTL_COPY_DOWNLOAD)
                                     : CopyFileToLocal_Qordump(file_path, copy_command, hostPath, nullptr);
                        },
                        kQordumpDone, nullptr};
  return KcsPtTwoStageExport(p);
}

int CopyFileToLocal_TSR(char* devicePath, char* command, const char* hostPath, char* /*unused*/) {
  return LinuxCopy(QORCTL_COPY_TSR, devicePath, command, hostPath);
}

// Uses the same row as the tech support report, because both arrive as "qor_local_tsr"; a change
// to that row affects both commands.
int CopyFileToLocal_CareTrace(char* devicePath, char* command, const char* hostPath, char* /*unused*/) {
  return LinuxCopy(QORCTL_COPY_TSR, devicePath, command, hostPath);
}

int CopyFileToLocal_Qordump(char* devicePath, char* command, const char* hostPath, char* /*unused*/) {
  return LinuxCopy(QORCTL_COPY_QORDUMP, devicePath, command, hostPath);
}
