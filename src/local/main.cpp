// Process entry of qorctl: signal handling, the lone "version", -d, the private argument copy, the
// front ends, and the exit code.
#include <malloc.h>

#include <cstring>

#include "entry.h"
#include "handlers/kcspt_generichandler.h"
#include "linux/qorctl_lnx.h"
#include "oem_classes.h"
#include "output.h"
#include "qorctl.h"
#include "remote.h"
#include "tracelog.h"
#include "version.h"

int main(int argc, char** argv) {
  // Large blocks always come from fresh mappings. glibc would otherwise raise its threshold when the
  // generation read frees its large private block, and the zero-filled buffers after it would come
  // from reused heap, cleared by hand and touched whole.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  ManagedSystemInstall();
  if (QorctlOsInit() != 0) {
    QOR_TRACE_DEBUG("OS-Specific Init failed\n\n");
    QorctlOsUninit();
    return 4;
  }
  if (argc == 2 && strcmp(argv[1], "version") == 0) {
    QorctlShowVersionInfo();
    QorctlOsUninit();
    return 0;
  }
  TraceLogSetLevel(0);
  if (argc >= 2 && strcmp(argv[1], "-d") == 0) {
    QorctlPrintDebugNotice(false);
    TraceLogSetLevel(0xFFFFFFFFu);
    TraceLogSetComponent(0xFFFFFFFFu);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
  }
  QorctlArgCopy args;
  if (!QorctlArgsTake(argc, argv, &args)) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    QorctlOsUninit();
    return 7;
  }
  QorctlStatus status = RemoteQorctlMain(argc, args.copy);
  if (status == QORCTL_NOT_REMOTE) {
    // The local line is the line without an inner "--proxy" or "--nocertwarn" (remote-mode words).
    int count = QorctlArgCount(args.copy);
    count = QorctlRemoveInnerWord(count, args.copy, "--proxy");
    count = QorctlRemoveInnerWord(count, args.copy, "--nocertwarn");
    status = LocalQorctlMain(count, args.copy);
  }
  if (argc >= 2 && args.copy[1] != nullptr && strcmp(args.copy[1], "-d") == 0) QorctlPrintDebugNotice(true);
  QorctlTraceCaughtSignals();
  QorctlArgsRestore(argv, &args);
  QorctlOsUninit();
  return QorctlExitCode(status);
}
