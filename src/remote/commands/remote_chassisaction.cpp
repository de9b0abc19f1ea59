// Chassis action on a chassis endpoint ("EMX"): chooses between the newer "--ci" form, which starts
// a job and waits for it like the key generation of sslcsrgen, and the older form, which answers at
// once, by the chassis type and firmware version. It has no row in the command table.
#include <argtable2.h>

#include <cstdlib>
#include <cstring>

#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kQueryReplySize = 270336;
constexpr uint32_t kActionReplySize = 32768;
constexpr size_t kCommandRoom = 2048;

// Chassis types whose firmware below a version only knows the older form.
struct OlderFormRow {
  uint32_t chassisType;
  float newerFrom;
};
constexpr OlderFormRow kOlderForm[] = {{18, 3.0f}, {8, 6.0f}, {19, 2.0f}};

bool UsesOlderForm(uint32_t chassisType, float version) {
  for (const OlderFormRow& row : kOlderForm)
    if (row.chassisType == chassisType && version < row.newerFrom) return true;
  return false;
}

// One controller query: 0 with the reply, or the status (after the reply of a failed command).
QorctlStatus Query(XmlHttpSession* session, const char* command, HeapBuffer* reply) {
  *reply = HeapBufferZeroed(kQueryReplySize);
  if (!*reply) {
    QorctlError("Failed to allocate memory");
    return QORCTL_SYNTAX;
  }
  RemoteExecResult r = RemoteExec(session, command, reply->get(), kQueryReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) {
    if (reply->get()[0] != '\0') QorctlPrint("%s", reply->get());
    return static_cast<QorctlStatus>(r.commandStatus);
  }
  return QORCTL_SUCCESS;
}

}  // namespace

int RemoteQorctlChassisAction(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || *slot == nullptr || argv == nullptr || argc < 1) return QORCTL_SYNTAX;
  if (!StrEqual(argv[0], "chassisaction")) return kRemoteNotMine;
  if (remoteEndpoint == nullptr || !StrEqual(remoteEndpoint, "EMX")) return QORCTL_FAILED;
  HeapBuffer info;
  if (QorctlStatus s = Query(*slot, kRemoteInfoCommand, &info); s != QORCTL_SUCCESS) return s;
  uint32_t chassisType = 0;
  RemoteEndpointTypeFromInfo(info.get(), &chassisType);
  HeapBuffer version;
  if (QorctlStatus s = Query(*slot, "qorctl getconfig -g corvaneinfo -o corvaneVersionInfo", &version);
      s != QORCTL_SUCCESS)
    return s;
  if (version.get()[0] == '\0') return QORCTL_SYNTAX;
  const bool older = UsesOlderForm(chassisType, strtof(version.get(), nullptr));

  arg_str* m = arg_str0("m", nullptr, "<module>", "module");
  arg_str* action = arg_str1(nullptr, nullptr, "<action>", "action");
  RemoteArgTable table{m, action, arg_end(20)};
  if (!table.ok()) return QORCTL_SYNTAX;
  if (arg_parse(argc, argv, table.get()) > 0 || action->count == 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  ScannedHeapBuffer reply(kActionReplySize);
  RemoteCommandText command(kCommandRoom);
  if (!reply || !command.allocated()) return QORCTL_PT_FAILED;
  command.add("qorctl chassisaction%s", older ? "" : " --ci");
  if (m->count > 0) command.add(" -m %s", m->sval[0]);
  command.add(" %s", action->sval[0]);
  if (command.tooLong()) return RemoteCommandTooLong();

  if (older) {
    RemoteExecResult r = RemoteExec(*slot, command.c_str(), reply.get(), kActionReplySize);
    if (!r.sent) return RemoteExecFailed(r.failure);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
    return r.commandStatus != 0 ? QORCTL_FAILED : QORCTL_SUCCESS;
  }
  QorctlPrintNoNewline("Processing chassisaction, Please wait");
  RemoteExecResult r = RemoteExec(*slot, command.c_str(), reply.get(), kActionReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (strstr(reply.get(), "KeyGenerationStarted") == nullptr) return QORCTL_SUCCESS;
  r = RemoteWaitKeyGeneration(*slot, reply.get(), kActionReplySize);
  QorctlPrintNoNewline("%s", kRemoteClearText);
  if (!r.sent) return RemoteExecFailed(r.failure);
  QorctlPrint("%s", reply.get());
  // A job still in progress after the last poll did not finish.
  return strstr(reply.get(), "ERROR:") != nullptr || strstr(reply.get(), "in progress") != nullptr ? QORCTL_FAILED
                                                                                                   : QORCTL_SUCCESS;
}
