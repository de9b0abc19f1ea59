// Host side of "update" and the "SECUPD" staging (see kcspt_update.h).
#include "kcspt_update.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "system.h"
#include "tavor_session.h"
#include "tracelog.h"

// Moves a host image onto a fresh partition, withdraws that partition from the host, and has the
// controller run an update from it. KcsPtUpdate sorts out the forms that pass through, parses and
// checks the rest, then drives one KcsPtSecupdStaging through Open, Copy, Detach and End in that
// order. Each of these steps except Copy records its outcome in the staging object, and CleanUp
// reads those states to undo only what still stands. The option pointers below are filled by
// KcsPtUpdateInit and read after the parse.
arg_str* kcspt_update_f = nullptr;
arg_str* kcspt_update_u = nullptr;
arg_str* kcspt_update_p = nullptr;
arg_str* kcspt_update_l = nullptr;
arg_str* kcspt_update_x = nullptr;
arg_str* kcspt_update_y = nullptr;
arg_str* kcspt_update_z = nullptr;
arg_lit* kcspt_update_reboot = nullptr;
struct arg_end* kcspt_update_end = nullptr;
// Nine entries, the end marker included, plus the closing null make ten. KcsPtUpdateUninit frees
// the table by this count, so it has to follow any change to the list in KcsPtUpdateInit.
int kcspt_update_numopt = 10;

const QorctlLinuxCopyPolicy QORCTL_COPY_SECUPD_UPLOAD = {
    SYSCORE_LABEL_SECUPD, nullptr, QORCTL_COPY_UPLOAD, CopyFileWithStatus_SECUPD, QorctlCopyOutput::File,
    0, false, true, false};

namespace {

constexpr size_t kReplySize = 8192;
constexpr uint32_t kAfterDetachMs = 15000;
constexpr uint32_t kAfterEndMs = 5000;
constexpr uint32_t kAfterCommandMs = 1000;
// Written without the dot, because the comparison starts one character after it.
constexpr const char* kExtensions[] = {"exe", "k7", "k9", "qvc", "pm", "sc", "jed"};

constexpr char kInvalidType[] = "Invalid File Type, please check command help for supported filetypes.\n";
constexpr char kWaitTransfer[] =
    "Please wait while qorctl transfers the file. It may take a few minutes to complete this operation.";
constexpr char kUpdateUsbError[] =
    "Error in Update Operation\n\t For this feature to function USB ports must be enabled\n\tSince the File size "
    "of Update files is large,\n\tFallBack Method is not supported\n\tRefer to the qorctl help update.";
constexpr char kApplying[] =
    "Applying Update.... Depending on the file size this operation might take several minutes, do not interrupt "
    "the process.";

using Table = std::unique_ptr<void*, void (*)(void**)>;
using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Gives CopyFileToLocal_SECUPD its scratch buffer and so fits the two-argument callback that Copy
// takes; each attempt starts with a zeroed buffer.
int LinuxUpload(const char* hostPath, const char* name) {
  char scratch[SYSCORE_COMMAND_ROOM] = {};
  return CopyFileToLocal_SECUPD(scratch, hostPath, name);
}

}  // namespace

void** KcsPtUpdateInit() {
  // The one mandatory option: a line without -f fails in arg_parse, which is why KcsPtUpdate may
  // read sval[0] without looking at the count.
  kcspt_update_f = arg_str1("f", nullptr, "file", nullptr);
  kcspt_update_u = arg_str0("u", nullptr, "Username", nullptr);
  kcspt_update_p = arg_str0("p", nullptr, "Password", nullptr);
  kcspt_update_l = arg_str0("l", nullptr, "location", nullptr);
  kcspt_update_x = arg_str0("x", nullptr, "xray", nullptr);
  kcspt_update_y = arg_str0("y", nullptr, "yankee", nullptr);
  kcspt_update_z = arg_str0("z", nullptr, "zulu", nullptr);
  kcspt_update_reboot = arg_lit0("NULL", "reboot", nullptr);
  kcspt_update_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_update_f, kcspt_update_u, kcspt_update_p, kcspt_update_l, kcspt_update_x,
                               kcspt_update_y, kcspt_update_z, kcspt_update_reboot, kcspt_update_end, nullptr},
                              &kcspt_update_numopt);
}

void KcsPtUpdateUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_update_numopt); }

// Only the text after the last dot of the whole path counts: "/tmp/BIOS.EXE" gives "EXE" and is
// accepted, "a.k9.txt" gives "txt" and is not. A null path, a path without a dot and one ending in
// a dot are refused.
bool KcsPtUpdateExtensionAccepted(const char* path) {
  const char* dot = path != nullptr ? strrchr(path, '.') : nullptr;
  if (dot == nullptr) return false;
  for (const char* e : kExtensions)
    if (strcasecmp(dot + 1, e) == 0) return true;
  return false;
}

const char* KcsPtUpdatePartitionName(const char* path) {
  const char* name = LgetFNfromPATH(path);
  return name != nullptr ? name : path;
}

int CopyFileToLocal_SECUPD(char* scratch, const char* hostPath, const char* name) {
  // 1 is the value Copy takes as a failed attempt.
  if (hostPath == nullptr || name == nullptr) return 1;
  QorctlLinuxCopyTarget target;
  target.name = name;
  target.hostPath = hostPath;
  target.command = scratch;
  return QorctlLinuxPartitionCopy(QORCTL_COPY_SECUPD_UPLOAD, target);
}

// ---- the staging ----

bool KcsPtSecupdStaging::Open() {
  // The states run opposite to the bool result: 0 is success. Stopping at the first failure leaves
  // the later states at 2. If the create fails, begun is 0, created 1 and attached 2, so CleanUp
  // skips detach and delete and only ends the session.
  begun = syscore_tavorBeginSession(&session, &key, &status) == 0 ? 0 : 1;
  if (begun != 0) return false;
  created = syscore_tavorCreateDynamicPartitionSECUPD(session, key, 0, SYSCORE_LABEL_SECUPD, SYSCORE_PARTITION_SIZE,
                                                      &status) == 0
                ? 0
                : 1;
  if (created != 0) return false;
  // A partition that cannot be named cannot be used either (what it leaves CleanUp removes).
  if (!TavorQueryIndex({&begun, &created, &attached, &session, &key, &index, &index2, &status})) return false;
  attached = syscore_tavorAttachDynamicPartition(session, key, index, index2, &status) == 0 ? 0 : 1;
  return attached == 0;
}

int KcsPtSecupdStaging::Copy(const char* hostPath, const char* name,
                             int (*linuxCopy)(const char* hostPath, const char* name)) {
  QorctlPrint("Copying..");
  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  for (uint32_t attempt = 0; attempt < SYSCORE_COPY_ATTEMPTS; ++attempt) {
    // The wait comes before the first attempt too, which otherwise would follow the attach
    // directly.
    OSSleep(SYSCORE_COPY_WAIT_MS);
    const int rc = esxi ? QorctlCopyFile_ESXi(QORCTL_PARTITION_SECUPD, name, hostPath, QORCTL_COPY_UPLOAD)
                        : linuxCopy(hostPath, name);
    // Only 1 asks for another attempt; any other value ends the loop as a success.
    if (rc != 1) return 0;
  }
  QOR_TRACE_DEBUG("Upload of %s failed three times\n", name);
  return 1;
}

bool KcsPtSecupdStaging::Detach() {
  detached = syscore_tavorDetachDynamicPartition(session, key, index, index2, &status) == 0 ? 0 : 1;
  // Runs after a failed detach as well, so both outcomes take the full wait.
  OSSleep(kAfterDetachMs);
  return detached == 0;
}

bool KcsPtSecupdStaging::End() {
  ended = syscore_tavorEndSession(session, key, &status) == 0 ? 0 : 1;
  return ended == 0;
}

void KcsPtSecupdStaging::CleanUp() {
  if (begun != 0) return;
  // The earlier session is closed, so its session and key no longer serve. Without a created
  // partition there is nothing left to do; otherwise a new session replaces both values.
  if (ended == 0) {
    if (created != 0) return;
    if (syscore_tavorBeginSession(&session, &key, &status) != 0) {
      QOR_TRACE_DEBUG("Clean-up session could not begin\n");
      return;
    }
    // Marks the new session as open, so that the End below belongs to it.
    ended = 2;
  }
  // A failed query does not stop the undo; the calls after it use whatever index and index2 hold.
  auto queryIndex = [this] {
    if (syscore_tavorGetDynamicPartitionIndexInfo(session, key, &index, &index2, &status) != 0)
      QOR_TRACE_DEBUG("Partition index query failed; using %u %u\n", index, index2);
  };
  // True when Detach was never reached or failed. The order matters from here: detach, then
  // delete, then end, since the first two need the open session.
  if (attached == 0 && detached != 0) {
    queryIndex();
    detached = syscore_tavorDetachDynamicPartition(session, key, index, index2, &status) == 0 ? 0 : 1;
  }
  if (created == 0) {
    queryIndex();
    auto remove = [this] { return syscore_tavorDeleteDynamicPartition(session, key, index, index2, &status) == 0; };
    if (remove() || remove()) created = 2;  // a refused delete is tried once more
  }
  const bool sessionEnded = End() || End();
  if (!sessionEnded) QOR_TRACE_DEBUG("Partition session could not end\n");
  // created is still 0 only if both deletes were refused, because a successful one sets it to 2.
  TavorTellLeftOver(created == 0, !sessionEnded);
}

// ---- update ----

QorctlStatus KcsPtUpdate(QorctlExecutionContext* context, int count, char** words) {
  // Runs before the parse because the option table has no -t. With a word after it the line goes
  // to the controller; a -t in last place is left to the checks below.
  for (int i = 0; words != nullptr && i < count; ++i) {
    if (words[i] != nullptr && strcmp(words[i], "-t") == 0) {
      if (i + 1 < count) return QORCTL_PASS_THROUGH;  // an update from a repository
      break;
    }
  }
  if (words != nullptr && count > 1 && words[1] != nullptr && strcasecmp(words[1], "viewreport") == 0)
    return QORCTL_PASS_THROUGH;
  TavorRegisterExitHook(updateCloseTAVORSession);
  Table table(KcsPtUpdateInit(), KcsPtUpdateUninit);
  if (context == nullptr || table == nullptr || arg_nullcheck(table.get()) != 0 ||
      arg_parse(count, words, table.get()) != 0) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // Tested before the path is looked at, so the share form is not held to the extension and input
  // file checks for host images.
  if (kcspt_update_l->count > 0) return QORCTL_PASS_THROUGH;
  const char* path = kcspt_update_f->sval[0];
  if (!KcsPtUpdateExtensionAccepted(path)) {
    QorctlError("%s", kInvalidType);
    return QORCTL_SYNTAX;
  }
  const char* name = KcsPtUpdatePartitionName(path);
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_UPDATE, path); bad != QORCTL_SUCCESS) return bad;
  bool reboot = false;
  for (int i = 0; i < count; ++i) reboot = reboot || strcmp(words[i], "--reboot") == 0;
  // Last check before a partition session exists, so the returns up to here have nothing to undo.
  if (QorctlDisplayUsbarbitrarNote() != 0) return QORCTL_FAILED;

  // A failed step leaves nothing behind on the controller: what was done is undone.
  KcsPtSecupdStaging staging;
  if (!staging.Open()) {
    // The failed-exchange status, for the dispatcher to report; what was done is undone.
    staging.CleanUp();
    return QORCTL_PT_TIMEOUT;
  }
  // The outcome of the copies is not examined: the controller's command reports a missing image.
  staging.Copy(path, name, LinuxUpload);
  QorctlPrint("Transfering...");
  if (!staging.Detach()) {
    QorctlPrint("%s", kWaitTransfer);
    QorctlError("%s", kUpdateUsbError);
    // Tries the failed detach again, then deletes the partition and ends the session, which is
    // still open.
    staging.CleanUp();
    return QORCTL_FAILED;
  }
  QorctlPrint("%s", kApplying);
  // A failed end does not stop the update. ended is then 1, and CleanUp goes on in the same
  // session instead of beginning another.
  if (!staging.End()) QOR_TRACE_DEBUG("Partition session could not end\n");
  OSSleep(kAfterEndMs);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    staging.CleanUp();
    return QORCTL_FAILED;
  }
  char command[SYSCORE_COMMAND_ROOM] = {};
  // The controller gets the name on the partition, not the host path: "/tmp/BIOS.exe" with
  // --reboot becomes "qorctl update -f BIOS.exe --reboot".
  snprintf(command, sizeof command, reboot ? "qorctl update -f %s --reboot" : "qorctl update -f %s", name);
  const uint32_t rc = QorMwProcessCmd(command, reply.get(), kReplySize);
  OSSleep(kAfterCommandMs);
  if (rc == QORCTL_PT_FAILED || rc == QORCTL_PT_TIMEOUT) {
    // The answer did not come in time, but the controller took the job.
    KcsPtPrintUpdateJob(name, reboot);
  } else {
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
    // The controller may still be working on the image: the partition stays.
    if (rc != 0) return static_cast<QorctlStatus>(rc);
  }
  // Reached with status 0 or after one of the two failed-exchange statuses. What the clean-up
  // achieves does not change the returned success.
  staging.CleanUp();
  return QORCTL_SUCCESS;
}
