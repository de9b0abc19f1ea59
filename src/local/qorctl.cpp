#include "qorctl.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "handlers/tavor_session.h"
#include "kcspt_passthr.h"
#include "proxy/kcspt_proxy.h"
#include "map.h"
#include "objmgr.h"
#include "output.h"
#include "kcspt_table.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "syscore_copy.h"
#include "remote_usage.h"
#include "system.h"
#include "tracelog.h"
#include "version.h"

uint8_t generation = 0;

const char* const kQorctlPidFile = "/var/run/local_qorctl.pid";
const char* const kQorctl5Path = "/opt/zelkor/mgrpak/bin/qorctl5";
const char* const kCorvanectlPath = "/opt/zelkor/mgrpak/bin/corvanectl";

namespace {

constexpr char kEqualsLine[] = "===============================================================================";
constexpr char kDashLine[] = "-------------------------------------------------------------------------------";
static_assert(sizeof kEqualsLine == 80 && sizeof kDashLine == 80);

// The banners of a run without a subcommand: the version block, then the local usage, the remote
// usage or both, each part followed by an empty line, a dash line and an empty line.
void PrintBanner(bool localUsage, bool remoteUsage) {
  QorctlPrint("%s", "");
  QorctlPrint("%s", kEqualsLine);
  QorctlShowVersionInfo();
  QorctlPrint("%s", kEqualsLine);
  QorctlPrint("%s", "");
  auto part = [](int (*usage)()) {
    usage();
    QorctlPrint("%s", "");
    QorctlPrint("%s", kDashLine);
    QorctlPrint("%s", "");
  };
  if (localUsage) part(QorctlUsage);
  if (remoteUsage) part(RemoteQorctlUsage);
}

// The pid in a pid file, or -1 when the file cannot be read or holds no number.
long ReadPidFile(const char* path) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) return -1;
  long pid = -1;
  if (fscanf(file, "%ld", &pid) != 1) pid = -1;
  fclose(file);
  return pid;
}

bool ProcessAlive(long pid) {
  if (pid < 0) return false;
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/cmdline", pid);
  return OSFileExists(path) != 0;
}

}  // namespace

QorctlStatus QorctlTakeInstanceLock(const char* pidFile) {
  if (access(pidFile, F_OK) == 0) {
    if (ProcessAlive(ReadPidFile(pidFile))) {
      QorctlPrint("\nOne Instance of Local QORCTL is already executing. Exiting the current session.\n");
      return QORCTL_ALREADY_RUNNING;
    }
    unlink(pidFile);
  }
  int fd = open(pidFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  char text[32];
  int len = snprintf(text, sizeof text, "%d", static_cast<int>(getpid()));
  bool written = fd >= 0 && write(fd, text, static_cast<size_t>(len)) == len;
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) {
    QorctlError("Unable to perform the requested operation");
    return QORCTL_SYNTAX;
  }
  return QORCTL_SUCCESS;
}

const char* QorctlHandOffTool(uint8_t generationId) {
  if (generationId <= 7) return kQorctl5Path;
  if (generationId == 8 || generationId == 10 || generationId == 11) return kCorvanectlPath;
  return nullptr;
}

QorctlStatus QorctlGetExecutionContext(QorctlExecutionContext** out, int /*argc*/, char** /*argv*/,
                                       uint32_t interfaceType) {
  auto* context = static_cast<QorctlExecutionContext*>(calloc(1, sizeof(QorctlExecutionContext)));
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_NO_MEMORY;
  }
  context->interfaceType = interfaceType;
  QorctlSetOutputContext(interfaceType);
  const ObjMgrInterface* objMgr = ObjMgrGetInterface();
  if (objMgr == nullptr) {
    QOR_TRACE_ASSERT();
    QorctlFreeExecutionContext(context);
    return QORCTL_FAILED;
  }
  context->objMgr = objMgr;
  ObjMgrHandle* handle = nullptr;
  objMgr->Connect(&handle);  // the status is not examined: a null handle is judged by the caller
  context->handle = handle;
  *out = context;
  return QORCTL_SUCCESS;
}

int QorctlFreeExecutionContext(QorctlExecutionContext* context) {
  if (context != nullptr && context->handle != nullptr && context->objMgr != nullptr) {
    context->objMgr->Disconnect(context->handle);
  }
  free(context);
  return 1;
}

QorctlStatus QorctlDispatchedStatus(bool proxy, QorctlStatus dispatched, uint32_t textsSent,
                                    QorctlExitStatusFetch fetch) {
  if (!proxy && dispatched != QORCTL_SUCCESS) return dispatched;
  // A query that fails leaves the status 0: a controller that restarts after the command it ran
  // (an update, a reset, some certificate uploads) cannot answer it.
  uint32_t exitStatus = 0;
  if (textsSent != 0) fetch(&exitStatus);
  if (proxy && exitStatus == 0) return dispatched;
  return static_cast<QorctlStatus>(exitStatus);
}

QorctlStatus QorctlMain(int argc, char** argv, AuthContext* auth, uint32_t interfaceType) {
  QorctlStatus status = QORCTL_SYNTAX;
  QorctlExecutionContext* context = nullptr;
  QorctlSetOutputContext(interfaceType);
  do {
    if (auth == nullptr) {
      QorctlPrint("Insufficient user privileges to perform operation.");
      status = QORCTL_INSUFFICIENT_PRIV;
      break;
    }
    status = QorctlTakeInstanceLock(kQorctlPidFile);
    if (status != QORCTL_SUCCESS) break;
    if (argc == 1) {
      PrintBanner(true, false);
      status = QORCTL_SUCCESS;
      break;
    }
    status = QorctlGetExecutionContext(&context, argc, argv, interfaceType);
    if (status != QORCTL_SUCCESS) break;
    uint32_t words[3];
    static_assert(sizeof(AuthContext) == sizeof words);
    memcpy(words, auth, sizeof words);
    memcpy(&context->auth01, words, sizeof context->auth01);
    context->auth2 = words[2];
    context->auth1 = words[1];
    status = QORCTL_SYNTAX;
    if (context->handle == nullptr) {
      QorctlError(
          "Unable to perform operation. Please make sure QOR controller and appropriate\nIPMI drivers are "
          "installed.");
      status = QORCTL_FAILED;
      break;
    }
    context->objMgr->SetAuthContext(context->handle, auth);  // always 4; ignored
    int index = 1;
    int count = argc;
    if (argc >= 2 && strcmp(argv[1], "-d") == 0) {
      QorMwSetDebug();
      if (argc == 2) {
        QorctlError("Invalid subcommand specified.");
        status = QORCTL_SYNTAX;
        break;
      }
      count = argc - 1;
      index = 2;
    }
    // A line whose last word is "--proxy" is relayed to the chassis controller.
    const bool proxy = interfaceType == QORCTL_INTERFACE_LOCAL && strcasecmp(argv[argc - 1], "--proxy") == 0;
    status = proxy ? Qorctl_Generic_Passthr_PROXY(argc - 1, argv, index, context)
                   : Qorctl_Kcs_Passthr(count, argv, index, context);
    if (status == QORCTL_MW_UNAVAILABLE) QorctlError("Unable to perform requested operation");
    status = QorctlDispatchedStatus(proxy, status, KcsPtTextsSent(), KcsPtGetExitStatus);
  } while (false);
  if (context != nullptr) QorctlFreeExecutionContext(context);
  QOR_TRACE_DEBUG("Qorctl ExitStatus(%d)\n", status);
  return status;
}

QorctlStatus LocalQorctlMain(int argc, char** argv) {
  if (!OSIsAdmin()) {
    QorctlError("Insufficient privilege level - You do not have\nthe required privileges to run this application locally");
    return QORCTL_FAILED;
  }
  uint32_t rc = MapInit();
  if (rc != 0) {
    if (argc == 1) {
      PrintBanner(false, true);
      return QORCTL_SUCCESS;
    }
    if (rc == QORCTL_MAP_INIT_25) return QORCTL_MAP_INIT_25;
    QorctlError(
        "QORCTL is unable to process the requested subcommand because there is no\nlocal QOR configuration to "
        "communicate with.\n\nLocal QORCTL subcommand execution requires the following:\n\n 1. A Zurara Virove "
        "Zozizevira (QOR) must be present on the managed server\n 2. Appropriate managed node software must be "
        "installed and running on the\n    server\n");
    return QORCTL_NO_LOCAL_QOR;
  }
  QorctlStatus status;
  if (argc == 1) {
    PrintBanner(true, true);
    status = QORCTL_SUCCESS;
  } else {
    AuthContext auth = {0xFFFFFFFFu, 0, 1};
    generation = QorctlGetGeninfo();
    QOR_TRACE_DEBUG("Generation ID = %d\n", generation);
    if (const char* tool = QorctlHandOffTool(generation)) {
      fflush(nullptr);  // what was written so far must not vanish with the process image
      execv(tool, argv);  // returns only on failure; the command then runs here
    }
    status = QorctlMain(argc, argv, &auth, QORCTL_INTERFACE_LOCAL);
    // After the road's own text: why the partition could not be mounted on the host.
    if (const char* why = SyscoreMountPointRefusal()) QorctlNotice("%s", why);
  }
  // A partition session a handler left open is undone while the controller link still stands.
  TavorRunPendingCleanup();
  MapUninit();
  return status;
}
