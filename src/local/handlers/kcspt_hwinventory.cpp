// "hwinventory": shown through the partition on current controllers (passed through on older
// ones), or exported to a host file over a "QORCTL" partition kept in the handler's own variables.
// The export has no fall-back: when the road fails the user is told the USB mass storage is not
// visible on the host, and the run fails.
#include <argtable2.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "heapbuffer.h"
#include "kcspt_exports.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_partroad.h"
#include "kcspt_passthr.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

// Serves one command in three ways: alone it displays the inventory, with "export" it saves the
// inventory to a host file, and other forms are handed back as pass-through. KcsPtHwInv builds the
// option table, lets Export do the work, then frees the table whatever the result. Export checks
// the options, prepares the path and buffers, and gives QorctlTavorRecordedFetch the line, the
// session record and a copy callback. The option pointers are globals that the table functions
// fill and clear, so two exports must not overlap.
arg_str* kcspt_hwin_f = nullptr;
arg_str* kcspt_hwin_l = nullptr;
arg_str* kcspt_hwin_u = nullptr;
arg_str* kcspt_hwin_p = nullptr;
arg_str* kcspt_hwin_z = nullptr;
struct arg_end* kcspt_hwin_end = nullptr;
// Five options plus the end marker. The init function passes its address to KcsPtMakeOptionTable,
// and the uninit function frees by it.
int kcspt_hwin_numopt = 6;

namespace {

constexpr uint32_t kReplySize = KCSPT_EXPORT_REPLY_SIZE;
// hwin_CopyFileToLocal reports this size for a non-null devicePath, so a caller's buffer must hold
// at least 96 bytes.
constexpr size_t kDevicePathRoom = 96;
constexpr uint32_t kAfterCommandMs = 1000;
// The sent line is fixed: the user's words are only parsed, and the user's path is used on the
// host side alone.
constexpr char kExportLine[] = "qorctl hwinventory export -f Local_hwinv.xml";
constexpr char kPartitionFile[] = "L_hw_inventory.xml";
constexpr char kUsbText[] =
    "Unable to perform the requested operation because the USB mass storage is not enumerating from the host "
    "OS.\n       Ensure that the USB mass storage is enabled in host OS and retry the operation. ";

// The handler's own partition state.
struct OwnSession {
  uint8_t begin = SYSCORE_STEP_NOT_TRIED, create = SYSCORE_STEP_NOT_TRIED, attach = SYSCORE_STEP_NOT_TRIED;
  uint8_t session = 0, key = 0, index = 0, index2 = 1;
  uint32_t status = 0;
  // The record holds pointers into this object, which must therefore outlive the fetch.
  TavorSessionRecord Record() { return {&begin, &create, &attach, &session, &key, &index, &index2, &status}; }
};

QorctlStatus Display(QorctlExecutionContext* context, char** words) {
  QorctlPrint(
      "Please wait while the Hardware Inventory is being fetched.\nIt may take several minutes to complete this "
      "operation.\n");
  // The count of 1 hands over the command word alone.
  return KcsPtProbeAndFetch(context, 1, words, "qorctl hwinventory hwcreate", "hwinvlocal");
}

QorctlStatus Export(void** table, int count, char** words) {
  // arg_parse needs a table without null entries, hence the order of the tests. It skips words[0]
  // and returns the number of errors, so "hwinventory export" without -f ends here.
  if (table == nullptr || arg_nullcheck(table) != 0 || arg_parse(count, words, table) > 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // Tested before the host path is probed, so a line with -l leaves the host file system alone.
  if (kcspt_hwin_l->count > 0) return QORCTL_PASS_THROUGH;
  const char* path = kcspt_hwin_f->sval[0];
  HeapBuffer file, reply;
  if (QorctlStatus prepared = KcsPtExportPrepare(path, &file, &reply); prepared != QORCTL_SUCCESS) return prepared;
  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  OwnSession own;
  // The callback captures locals by reference, so the fetch must finish before this function
  // returns.
  TavorFetch fetch{kExportLine, reply.get(), kReplySize, "Tavor failed revert", "ERROR: ", kAfterCommandMs, [&] {
                     if (esxi)
                       return QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, kPartitionFile, path, QORCTL_COPY_DOWNLOAD);
                     char device[kDevicePathRoom] = {};
                     char tool[SYSCORE_COMMAND_ROOM] = {};
                     return hwin_CopyFileToLocal(device, tool, path, file.get());
                   }};
  const TavorFetchResult road = QorctlTavorRecordedFetch(fetch, own.Record());
  switch (road.end) {
    case TavorFetchEnd::Copied:
      QorctlPrint("Hardware Inventory exported successfully.");
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::CommandFailed:
      if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", reply.get());
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::NoSession:
    case TavorFetchEnd::NoPartition:
    case TavorFetchEnd::NotAttached:
      return QORCTL_PT_TIMEOUT;  // the failed-exchange status, for the dispatcher to report
    default:
      // Nothing was exported: the run fails.
      QorctlError("%s", QorctlCopyFailureText(kUsbText));
      return QORCTL_FAILED;
  }
}

}  // namespace

void** KcsPtHwInvExportInit() {
  kcspt_hwin_f = arg_str1("f", nullptr, "Filename", "");
  kcspt_hwin_l = arg_str0("l", nullptr, "Location", "");
  kcspt_hwin_u = arg_str0("u", nullptr, "Username", "");
  kcspt_hwin_p = arg_str0("p", nullptr, "Password", "");
  // Having no option letter, this entry takes the bare word "export", which arg_parse would
  // otherwise report as unexpected.
  kcspt_hwin_z = arg_str1(nullptr, nullptr, "export", "export");
  kcspt_hwin_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_hwin_f, kcspt_hwin_l, kcspt_hwin_u, kcspt_hwin_p, kcspt_hwin_z, kcspt_hwin_end},
                              &kcspt_hwin_numopt);
}

void KcsPtHwInvUninit(void** table) {
  KcsPtFreeOptionTable(table, kcspt_hwin_numopt);
  // Cleared so that no global points at a freed entry.
  kcspt_hwin_f = kcspt_hwin_l = kcspt_hwin_u = kcspt_hwin_p = kcspt_hwin_z = nullptr;
  kcspt_hwin_end = nullptr;
}

QorctlStatus KcsPtHwInv(QorctlExecutionContext* context, int count, char** words) {
  TavorRegisterExitHook(hwinCloseTAVORSession);
  if (count < 1 || words == nullptr || words[0] == nullptr || strcasecmp(words[0], "hwinventory") != 0)
    return QORCTL_PASS_THROUGH;
  // For example, "hwinventory" has count 1 and is displayed, while "hwinventory export -f a.xml"
  // has count 4 and goes on to the table.
  if (count == 1) return Display(context, words);
  if (words[1] == nullptr || strcasecmp(words[1], "export") != 0) return QORCTL_PASS_THROUGH;
  void** table = KcsPtHwInvExportInit();
  const QorctlStatus status = Export(table, count, words);
  KcsPtHwInvUninit(table);
  return status;
}

int hwin_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* /*unused*/) {
  QorctlLinuxCopyTarget target;
  target.hostPath = hostPath;
  target.devicePath = devicePath;
  // A null device path gets room 0, so the size never claims a buffer that is not there.
  target.deviceRoom = devicePath != nullptr ? kDevicePathRoom : 0;
  target.command = command;
  return QorctlLinuxPartitionCopy(QORCTL_COPY_HWINV, target);
}
