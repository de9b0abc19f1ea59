// "inlettemphistory export" and "serialcapture export": one handler over a table of what differs.
// The controller writes its export file onto a "QORCTL" partition recorded in the shared
// partition-session record (so the exit hook undoes a run cut short); when that road fails the line
// is sent again with " -v 1" and the file comes in pass-through chunks.
#include <argtable2.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "refusal.h"
#include "replacefile.h"
#include "heapbuffer.h"
#include "kcspt_exports.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_partroad.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

// Runs two exports along one path: each public handler passes its ExportKind row to RunExport,
// which checks the words, builds the option table, calls Export, undoes the recorded session and
// frees the table. Export tries the partition first and turns to FallBack only when that road
// breaks down without an answer from the controller to show. The option pointers, the copy
// buffers, the session record and the copy flags are shared globals, so exports must run one at a
// time. KcsPtExportPrepare also serves the hardware inventory export.
arg_str* kcspt_inlet_f = nullptr;
arg_str* kcspt_inlet_t = nullptr;
arg_str* kcspt_inlet_l = nullptr;
arg_str* kcspt_inlet_u = nullptr;
arg_str* kcspt_inlet_p = nullptr;
arg_str* kcspt_inlet_z = nullptr;
struct arg_end* kcspt_inlet_end = nullptr;
// Six options plus the end marker; the free call relies on this count.
int kcspt_inlet_numopt = 7;

arg_str* kcspt_sdc_f = nullptr;
arg_str* kcspt_sdc_l = nullptr;
arg_str* kcspt_sdc_u = nullptr;
arg_str* kcspt_sdc_p = nullptr;
arg_str* kcspt_sdc_z = nullptr;
struct arg_end* kcspt_sdc_end = nullptr;
int kcspt_sdc_numopt = 6;

namespace {

constexpr uint32_t kReplySize = KCSPT_EXPORT_REPLY_SIZE;
constexpr size_t kLineRoom = 1024;
constexpr char kFallBackSuffix[] = " -v 1";
constexpr char kFallBackWait[] =
    "Please wait while the logs are being fetched. It may take several minutes \nto complete this operation.\n";
// The list of options whose values are put in quotes ends with a null entry.
constexpr const char* kQuotedFile[] = {"-f", "-F", nullptr};

// The Linux copy's device path and tool-line buffers.
char file_path[SYSCORE_PATH_ROOM];
char command[SYSCORE_COMMAND_ROOM];

// What the two exports differ in.
struct ExportKind {
  // Compared with the first word without regard to case.
  const char* word;
  void (*hook)();
  void** (*init)();
  void (*uninit)(void**);
  // The address of the global, not its value: the pointer is still null when the constant row is
  // built, and init fills it later.
  arg_str** file;
  arg_str** location;
  // The last argument is the mode; Export passes 0, which copies without reading the file back.
  int (*linuxCopy)(char*, char*, const char*, char*, uint32_t);
  int (*esxiCopy)(const char*, char*, uint32_t);
  const char* partitionDone;
  const char* fallBackDone;
  uint8_t fallBackType;
  const char* afterExport;  // sent when the export is over; null: nothing
};

const ExportKind kInlet = {"inlettemphistory",
                           CloseTAVORSession,
                           KcsPtInletTempExportInit,
                           KcsPtInletTempUninit,
                           &kcspt_inlet_f,
                           &kcspt_inlet_l,
                           inlet_CopyFileToLocal,
                           inlet_CopyFileToLocalESXi,
                           "Inlet temperature history exported successfully.",
                           "Inlet temperature history exported successfully.",
                           KCSPT_FILE_INLET,
                           "qorctl inlettemphistory export remove"};
// The two success texts differ in the case of their first letter, so each road keeps its own.
const ExportKind kSdc = {"serialcapture",
                         SdcCloseTAVORSession,
                         KcsPtSdcTempExportInit,
                         KcsPtSdcTempUninit,
                         &kcspt_sdc_f,
                         &kcspt_sdc_l,
                         sdc_CopyFileToLocal,
                         sdc_CopyFileToLocalESXi,
                         "Serial data Captured exported successfully.",
                         "serial data captured exported successfully.",
                         KCSPT_FILE_SDC,
                         nullptr};

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_SEE_HELP); }

// The command line with the -f value quoted, and room left for the fall-back's suffix.
bool BuildLines(int count, char** words, char* line, char* fallBack) {
  // The first argument is null because words still holds the command word. The suffix has 5
  // characters, so the line gets 1024 - 5 = 1019 bytes, and both forms fit the same size of
  // buffer.
  if (!KcsPtBuildCommand(nullptr, count, words, line, kLineRoom - (sizeof kFallBackSuffix - 1),
                         KCSPT_QUOTE_OPTION_VALUES, kQuotedFile))
    return false;
  // Cannot be cut short, because the room for the suffix was held back above.
  snprintf(fallBack, kLineRoom, "%s%s", line, kFallBackSuffix);
  return true;
}

// The line again with " -v 1", then the file in pass-through chunks.
QorctlStatus FallBack(const ExportKind& k, const char* fallBack, const char* path, char* reply) {
  QorctlPrint("%s", kFallBackWait);
  // The buffer may still hold text from the partition attempt.
  memset(reply, 0, kReplySize);
  // A failed exchange hands its own code back as the status, and no chunk is requested.
  if (uint32_t rc = QorMwProcessCmd(fallBack, reply, kReplySize); rc != 0) return static_cast<QorctlStatus>(rc);
  if (QorctlReplyRefused(reply, "ERROR: ")) {
    QorctlPrint("%s", reply);
    return QORCTL_FAILED;
  }
  // Must follow the accepted " -v 1" line, which asks the controller for the file in this form.
  if (KcsPtReceiveFileWithStatus(path, k.fallBackType) != 0) return QORCTL_FAILED;
  QorctlPrint("%s", k.fallBackDone);
  return QORCTL_SUCCESS;
}

// Everything after the option table is built.
QorctlStatus Export(const ExportKind& k, void** table, int count, char** words) {
  // A missing mandatory option or an unknown one makes arg_parse return more than 0, and nothing
  // has been sent yet.
  if (table == nullptr || arg_nullcheck(table) != 0 || arg_parse(count, words, table) > 0) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  // Leaves before the shared record is used, which is why RunExport may skip the undo for this
  // status.
  if ((*k.location)->count > 0) return QORCTL_PASS_THROUGH;
  // The option is mandatory, so after a clean parse the first value exists.
  const char* path = (*k.file)->sval[0];
  HeapBuffer file, reply;
  if (QorctlStatus prepared = KcsPtExportPrepare(path, &file, &reply); prepared != QORCTL_SUCCESS) return prepared;
  char line[kLineRoom] = {};
  char fallBack[kLineRoom] = {};
  // A host path holding a double quote would end the quotes early: refused, nothing sent.
  if (!BuildLines(count, words, line, fallBack)) {
    Syntax();
    return QORCTL_SYNTAX;
  }

  // Stays 1 unless the default case below clears it, and that alone starts the fall-back.
  did_tavor_succeed = 1;
  // Starts as failed, so a road that never reaches the copy does not leave an earlier export's
  // success here.
  copy_status = 1;
  copy_try = 0;
  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  // The callback keeps the copy's result in the shared copy_status and counts the try before
  // returning the same value to the fetch. The file buffer is passed along, but mode 0 does not
  // ask for it to be filled.
  TavorFetch fetch{line, reply.get(), kReplySize, "Tavor failed revert", "ERROR: ", 0, [&] {
                     copy_status = esxi ? static_cast<uint32_t>(k.esxiCopy(path, file.get(), 0))
                                        : static_cast<uint32_t>(k.linuxCopy(file_path, command, path, file.get(), 0));
                     ++copy_try;
                     return static_cast<int>(copy_status);
                   }};
  const TavorFetchResult road = QorctlTavorRecordedFetch(fetch, TAVOR_SHARED_RECORD);
  QorctlStatus status = QORCTL_SUCCESS;
  switch (road.end) {
    case TavorFetchEnd::Copied:
      QorctlPrint("%s", k.partitionDone);
      break;
    // Here and in the next case the controller has settled the matter: its text is shown and the
    // fall-back is not tried.
    case TavorFetchEnd::CommandFailed:
      if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
      status = QORCTL_FAILED;
      break;
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", reply.get());
      status = QORCTL_FAILED;
      break;
    // Also takes in a missing session, partition or attachment, which the hardware inventory
    // export returns as a timeout instead.
    default:
      // A host that could not take the file would fail the fall-back's chunks the same way.
      if (QorctlHostFileFailureTold()) {
        status = QORCTL_FAILED;
        break;
      }
      did_tavor_succeed = 0;
      break;
  }
  if (did_tavor_succeed == 0) status = FallBack(k, fallBack, path, reply.get());
  // Sent after a failed export too, once the road has been tried. The buffer is reused, so the
  // reply must have been printed by now, and the result of this call does not change the status.
  if (k.afterExport != nullptr) {
    memset(reply.get(), 0, kReplySize);
    QorMwProcessCmd(k.afterExport, reply.get(), kReplySize);
  }
  // The lines may carry a share password.
  explicit_bzero(line, sizeof line);
  // Unlike memset, explicit_bzero is not optimised away on a buffer that is about to go out of
  // scope.
  explicit_bzero(fallBack, sizeof fallBack);
  return status;
}

QorctlStatus RunExport(const ExportKind& k, int count, char** words) {
  // Registered before the words are checked, so the hook is in place before a session can be
  // opened.
  TavorRegisterExitHook(k.hook);
  if (count < 1 || words == nullptr || words[0] == nullptr || strcasecmp(words[0], k.word) != 0)
    return QORCTL_PASS_THROUGH;
  // A bare command word and "remove" as second word are refused here, not passed on to the
  // controller.
  if (count < 2 || words[1] == nullptr || strcasecmp(words[1], "remove") == 0) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  if (strcasecmp(words[1], "export") != 0) return QORCTL_PASS_THROUGH;
  void** table = k.init();
  const QorctlStatus status = Export(k, table, count, words);
  // Runs after failures as well, so a session left half open by Export does not outlast the
  // command.
  if (status != QORCTL_PASS_THROUGH) TavorUndoRecordedSession();
  // Comes last because Export reads the options through the globals that this call clears.
  k.uninit(table);
  return status;
}

// The ESXi copy; mode 1 then reads the copied host file into buffer and removes it.
int EsxiCopy(const char* name, const char* hostPath, char* buffer, uint32_t mode) {
  const int rc = QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, name, hostPath, QORCTL_COPY_DOWNLOAD);
  // With mode 0 the host file is the result and stays where it is.
  if (rc != 0 || mode != 1) return rc;
  FILE* in = fopen(hostPath, "rb");
  if (in == nullptr) return 1;
  // The buffer must hold KCSPT_EXPORT_READ_MAX bytes. No terminator is added, and with a null
  // buffer the count stays 0.
  const size_t n = buffer != nullptr ? fread(buffer, 1, KCSPT_EXPORT_READ_MAX, in) : 0;
  fclose(in);
  unlink(hostPath);
  // An empty file counts as a failed copy, although it has already been removed.
  return n == 0 ? 1 : 0;
}

}  // namespace

// On success the caller owns both buffers. On failure the reason has been printed, and the caller
// only returns the status.
QorctlStatus KcsPtExportPrepare(const char* path, HeapBuffer* file, HeapBuffer* reply) {
  // The path must be writable; what is there stays until the export replaces it whole.
  errno = 0;
  if (path == nullptr || OSReplaceFileProbe(path) != OS_REPLACE_OK) {
    // Saved at once, since printing the first message may change errno.
    const int e = errno;
    QorctlError("Failed to create file %s", path != nullptr ? path : "");
    QorctlError("%s", strerror(e));
    return QORCTL_FAILED;
  }
  // A path of exactly the maximum length is accepted.
  if (strlen(path) > KCSPT_EXPORT_PATH_MAX) {
    QorctlError("File path too long.");
    return QORCTL_SYNTAX;
  }
  *file = HeapBufferZeroed(KCSPT_EXPORT_FILE_BUFFER);
  // Skipped when the first allocation failed; the test below catches either failure.
  if (*file) *reply = HeapBufferZeroed(KCSPT_EXPORT_REPLY_SIZE);
  if (!*file || !*reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  return QORCTL_SUCCESS;
}

void** KcsPtInletTempExportInit() {
  kcspt_inlet_f = arg_str1("f", nullptr, "Filename", "");
  // Mandatory here but absent from the serial export's table, where -t is a syntax error. The
  // value is only checked for presence, since Export sends the words themselves.
  kcspt_inlet_t = arg_str1("t", nullptr, "Type", "");
  kcspt_inlet_l = arg_str0("l", nullptr, "Location", "");
  kcspt_inlet_u = arg_str0("u", nullptr, "Username", "");
  kcspt_inlet_p = arg_str0("p", nullptr, "Password", "");
  kcspt_inlet_z = arg_str1(nullptr, nullptr, "export", "export");
  kcspt_inlet_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_inlet_f, kcspt_inlet_t, kcspt_inlet_l, kcspt_inlet_u, kcspt_inlet_p,
                               kcspt_inlet_z, kcspt_inlet_end},
                              &kcspt_inlet_numopt);
}

void KcsPtInletTempUninit(void** table) {
  KcsPtFreeOptionTable(table, kcspt_inlet_numopt);
  // Reset after the free, so a later reader finds null and not a stale entry.
  kcspt_inlet_f = kcspt_inlet_t = kcspt_inlet_l = kcspt_inlet_u = kcspt_inlet_p = kcspt_inlet_z = nullptr;
  kcspt_inlet_end = nullptr;
}

void** KcsPtSdcTempExportInit() {
  kcspt_sdc_f = arg_str1("f", nullptr, "Filename", "");
  kcspt_sdc_l = arg_str0("l", nullptr, "Location", "");
  kcspt_sdc_u = arg_str0("u", nullptr, "Username", "");
  kcspt_sdc_p = arg_str0("p", nullptr, "Password", "");
  kcspt_sdc_z = arg_str1(nullptr, nullptr, "export", "export");
  kcspt_sdc_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_sdc_f, kcspt_sdc_l, kcspt_sdc_u, kcspt_sdc_p, kcspt_sdc_z, kcspt_sdc_end},
                              &kcspt_sdc_numopt);
}

void KcsPtSdcTempUninit(void** table) {
  KcsPtFreeOptionTable(table, kcspt_sdc_numopt);
  kcspt_sdc_f = kcspt_sdc_l = kcspt_sdc_u = kcspt_sdc_p = kcspt_sdc_z = nullptr;
  kcspt_sdc_end = nullptr;
}

QorctlStatus KcsPtInlet(QorctlExecutionContext* /*context*/, int count, char** words) {
  return RunExport(kInlet, count, words);
}

QorctlStatus KcsPtSdc(QorctlExecutionContext* /*context*/, int count, char** words) {
  return RunExport(kSdc, count, words);
}

int inlet_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode) {
  // Unlike the serial export, this one supplies a separate description for the reading mode.
  return QorctlLinuxCopyOrRead(QORCTL_COPY_INLET, &QORCTL_COPY_INLET_READ, devicePath, command, hostPath, buffer,
                               KCSPT_EXPORT_READ_MAX, mode);
}

int inlet_CopyFileToLocalESXi(const char* hostPath, char* buffer, uint32_t mode) {
  return EsxiCopy("localtemphistoryfile", hostPath, buffer, mode);
}

int sdc_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode) {
  return QorctlLinuxCopyOrRead(QORCTL_COPY_SDC, nullptr, devicePath, command, hostPath, buffer, KCSPT_EXPORT_READ_MAX,
                               mode);
}

int sdc_CopyFileToLocalESXi(const char* hostPath, char* buffer, uint32_t mode) {
  return EsxiCopy("_local_serialdatacaptured", hostPath, buffer, mode);
}
