// diagnostics export -f: the controller prepares the report of the last diagnostics run as a job;
// once it is complete the controller writes it as "Localdiags" onto a "QORCTL" partition, from
// which the host copies it. Every other diagnostics form goes to the controller unchanged.
#include <strings.h>

#include <cstring>
#include <string>

#include "refusal.h"
#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_jobpoll.h"
#include "kcspt_partroad.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "kcspt_tsr.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

// KcsptDiagInit sets these, arg_parse fills them and Export reads them. They are shared by the
// whole file, so two diagnostics commands must not be handled at the same time in one process.
arg_str* kcs_Diag_f = nullptr;
arg_str* kcs_Diag_l = nullptr;
arg_str* kcs_Diag_u = nullptr;
arg_str* kcs_Diag_p = nullptr;
arg_str* kcs_Diag_z = nullptr;
struct arg_end* kcs_Diag_end = nullptr;
// KcsPtMakeOptionTable stores the real number of entries here, and KcsptDiagUninit passes it on as
// the number to free.
int kcs_Diag_numopt = 6;

namespace {

constexpr uint32_t kReplySize = KCSPT_REPORT_REPLY_SIZE;
constexpr char kUnable[] = "Unable to perform requested operation.";

char file_path[SYSCORE_PATH_ROOM];
char copy_command[SYSCORE_COMMAND_ROOM];

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_SEE_HELP); }

QorctlStatus Export(void** table, int count, char** words) {
  // The null check has to come before the parse, since an entry that could not be allocated is
  // null in the table and arg_parse would follow it. arg_parse takes the first word,
  // "diagnostics", as the program name and begins matching at "export".
  if (table == nullptr || arg_nullcheck(table) != 0 || arg_parse(count, words, table) != 0) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // Only -f by itself is handled on the host: "export -f out.zip" goes on, while the same words
  // with -l, -u or -p added are left to the controller.
  if (kcs_Diag_f->count == 0 || kcs_Diag_l->count > 0 || kcs_Diag_u->count > 0 || kcs_Diag_p->count > 0) {
    QOR_TRACE_INFO("LOCAL QORCTL DIAG Remote Share Options -l, -u, -p specified\n");
    return QORCTL_PASS_THROUGH;
  }
  // The arbitrator would stop the copy later: nothing is started on the controller.
  if (QorctlDisplayUsbarbitrarNote() != 0) return QORCTL_FAILED;
  if (const uint32_t rc = QorMwProcessCmd("qorctl diagnostics export -f diagexportfile", reply.get(), kReplySize);
      rc != 0) {
    QorctlError("%s", kUnable);
    return static_cast<QorctlStatus>(rc);
  }
  // A zero return above means only that the exchange worked; a refusal by the controller arrives
  // as reply text, which is shown instead of being taken for a job number.
  if (QorctlReplyRefused(reply.get(), "ERROR")) {
    QorctlPrint("%s", reply.get());
    return QORCTL_FAILED;
  }
  QorctlPrint("Job ID = %s", reply.get());
  QorctlPrint("Please wait while the file is generated for export.");
  const std::string job = reply.get();
  if (KcsPtPollJobId(job.c_str()) != KcsPtJobEnd::Complete) return QORCTL_FAILED;
  const QorctlStatus status = ExportDiagnostics_TAVOR("qorctl diagnostics diagcreate", "Localdiags",
                                                      kcs_Diag_f->sval[0]);
  if (status == QORCTL_SUCCESS) QorctlPrint("\nRemote Diagnostics Exported Successfully.");
  return status;
}

}  // namespace

void** KcsptDiagInit() {
  kcs_Diag_f = arg_str0("f", nullptr, "file", "");
  kcs_Diag_l = arg_str0("l", nullptr, "location", "");
  kcs_Diag_u = arg_str0("u", nullptr, "username", "");
  kcs_Diag_p = arg_str0("p", nullptr, "password", "");
  // This entry has no option letter and is required, so the word "export" fills it; without an
  // entry for it the parse would report an unexpected argument.
  kcs_Diag_z = arg_str1(nullptr, nullptr, "export", "export");
  // The end marker must stay last, because argtable walks the table until it meets it. It has room
  // for 20 parse errors.
  kcs_Diag_end = arg_end(20);
  return KcsPtMakeOptionTable({kcs_Diag_f, kcs_Diag_l, kcs_Diag_u, kcs_Diag_p, kcs_Diag_z, kcs_Diag_end},
                              &kcs_Diag_numopt);
}

void KcsptDiagUninit(void** table) {
  KcsPtFreeOptionTable(table, kcs_Diag_numopt);
  // The entries are freed by now, so the pointers are cleared to keep later code from reading
  // them.
  kcs_Diag_f = kcs_Diag_l = kcs_Diag_u = kcs_Diag_p = kcs_Diag_z = nullptr;
  kcs_Diag_end = nullptr;
}

QorctlStatus KcsPtDiagnostics(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count < 2 || words[0] == nullptr || words[1] == nullptr) {
    QOR_TRACE_ASSERT();
    Syntax();
    return QORCTL_SYNTAX;
  }
  if (strcasecmp(words[0], "diagnostics") != 0 || strcasecmp(words[1], "export") != 0) {
    QOR_TRACE_INFO("DIAG : Pass through to the normal flow\n");
    return QORCTL_PASS_THROUGH;
  }
  void** table = KcsptDiagInit();
  const QorctlStatus status = Export(table, count, words);
  KcsptDiagUninit(table);
  return status;
}

QorctlStatus ExportDiagnostics_TAVOR(const char* command, const char* name, const char* hostPath) {
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  uint8_t begun = 2, created = 2, attached = 2, session = 0, key = 0, index = 0, index2 = 1;
  uint32_t status = 0;
  // The record holds pointers to the locals above, so they must live until the fetch has returned.
  const TavorSessionRecord record{&begun, &created, &attached, &session, &key, &index, &index2, &status};
  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  // Partition name and type are shared globals and are set before the fetch starts. The copy takes
  // as many bytes as part_name has, so the label must be at least that long.
  memcpy(part_name, SYSCORE_LABEL_QORCTL, sizeof part_name);
  part_type = SYSCORE_PARTITION_SIZE;
  // The lambda captures by reference and copies the named file to hostPath by the way that fits
  // the host. It is valid only while this function runs.
  TavorFetch fetch{command, reply.get(), kReplySize, nullptr, "ERROR", 0, [&] {
                     if (esxi) return QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, name, hostPath, QORCTL_COPY_DOWNLOAD);
                     return Qorctl_CopyFileToLocalOSIP_View_Export_Linux(file_path, copy_command, name, hostPath, 1);
                   }};
  const TavorFetchResult road = QorctlTavorRecordedFetch(fetch, record);
  switch (road.end) {
    case TavorFetchEnd::Copied:
      return QORCTL_SUCCESS;
    case TavorFetchEnd::NoSession:
    case TavorFetchEnd::NoPartition:
    case TavorFetchEnd::NotAttached:
      return QORCTL_PT_TIMEOUT;  // the failed-exchange status, for the dispatcher to report
    case TavorFetchEnd::CommandFailed:
      QorctlError("%s", kUnable);
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", reply.get());
      return QORCTL_FAILED;
    case TavorFetchEnd::NotCopied:
      QOR_TRACE_DEBUG("Failed to copy the data to buffer\n");
      QorctlHostFileFailureTold();  // a host that did not take the file is told
      return QORCTL_FAILED;
    default:
      return QORCTL_FAILED;
  }
}
