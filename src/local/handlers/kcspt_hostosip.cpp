// "gethostnetworkinterfaces": the controller writes its report of the host's network interfaces as
// "hostosip" onto a "QORCTL" partition; the host prints it as stored. Nothing stays on the host.
#include <strings.h>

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

namespace {

constexpr size_t kLineRoom = 1024;
constexpr size_t kDevicePathRoom = 96;
constexpr char kWord[] = "gethostnetworkinterfaces";
constexpr char kPartitionFile[] = "hostosip";

// The handler's status for where the road ended.
QorctlStatus Outcome(const TavorFetchResult& road, const char* reply) {
  switch (road.end) {
    case TavorFetchEnd::Copied:
      return QORCTL_SUCCESS;
    case TavorFetchEnd::NoSession:
    case TavorFetchEnd::NoPartition:
    case TavorFetchEnd::NotAttached:
      return QORCTL_PT_TIMEOUT;  // the failed-exchange status, for the dispatcher to report
    case TavorFetchEnd::CommandFailed:
      QorctlError("Unable to perform requested operation.");
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", reply);
      return QORCTL_FAILED;
    default:
      return QORCTL_FAILED;
  }
}

}  // namespace

QorctlStatus KcsPtGetHostOSIP(QorctlExecutionContext* /*context*/, int count, char** words) {
  if (count < 1 || words == nullptr || words[0] == nullptr || strcasecmp(words[0], kWord) != 0)
    return QORCTL_PASS_THROUGH;
  char line[kLineRoom] = {};
  if (count > 2 || !KcsPtBuildCommand(kWord, count - 1, words + 1, line, sizeof line)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  uint8_t begin = SYSCORE_STEP_NOT_TRIED, create = SYSCORE_STEP_NOT_TRIED, attach = SYSCORE_STEP_NOT_TRIED;
  uint8_t session = 0, key = 0, index = 0, index2 = 1;
  uint32_t status = 0;
  const TavorSessionRecord own = {&begin, &create, &attach, &session, &key, &index, &index2, &status};
  TavorFetch fetch{line, reply.get(), static_cast<uint32_t>(KCSPT_REPLY_SIZE), nullptr, "ERROR", 0, [&] {
                     if (esxi) return CopyFileToLocalOSIPESXi();
                     char device[kDevicePathRoom] = {};
                     char tool[SYSCORE_COMMAND_ROOM] = {};
                     return CopyFileToLocalOSIP(device, tool);
                   }};
  return Outcome(QorctlTavorRecordedFetch(fetch, own), reply.get());
}

int CopyFileToLocalOSIP(char* devicePath, char* command) {
  return Qorctl_CopyFileToLocalOSIP(devicePath, command, kPartitionFile);
}

// Through a private directory of its own: a file of that name in the user's directory stays as it is.
int CopyFileToLocalOSIPESXi() {
  return Qorctl_CopyFileToLocalOSIP_ESXi(QORCTL_PARTITION_QORCTL, nullptr, nullptr, kPartitionFile);
}
