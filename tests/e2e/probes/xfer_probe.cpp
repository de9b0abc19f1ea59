// Drives the partition transfer functions at the fixed host paths:
//   transfer <type> <command> <upload name> <upload path> <download name> <download path>
//       one QorctlTavorFileTransfer ("-" leaves a name or path unset);
//   viewexport <command> <name> <host path> <mode>
//       a session of its own: the command writes the file while detached, then the Linux view/export
//       copy runs on the attached partition.
//   xmlcopy <command> <host path>
//       the same session around the Linux copy of "_xmlconfig" (XML_CopyFileToLocal).
//   kcsptexport <host path> <words...>
//       the export over IPMI only (ProcessXMLConfigOverKCSPT; no row leads to it).
//   kmstest <words...>
//       the KMS connectivity test handler (no command-table row leads to it).
// The function's result goes to standard error as "result=N".
#include <cstdio>
#include <cstring>

#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_getconfig.h"
#include "handlers/kcspt_tavor.h"
#include "kcspt_table.h"
#include "qorctl.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"

namespace {
const char* Arg(const char* a) { return strcmp(a, "-") == 0 ? nullptr : a; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || FwcoreInit() != 0) return 3;
  int result = -1;
  if (strcmp(argv[1], "transfer") == 0 && argc == 8) {
    TavorTransferRequest request = {static_cast<uint32_t>(atoi(argv[2])), argv[3], Arg(argv[4]), Arg(argv[5]),
                                    Arg(argv[6]), Arg(argv[7])};
    result = QorctlTavorFileTransfer(&request);
  } else if ((strcmp(argv[1], "viewexport") == 0 && argc == 6) || (strcmp(argv[1], "xmlcopy") == 0 && argc == 4)) {
    uint8_t s = 0, k = 0, i = 0, i2 = 1;
    uint32_t st = 0;
    static char reply[8192];
    syscore_tavorBeginSession(&s, &k, &st);
    syscore_tavorCreateDynamicPartition(s, k, 0, "QORCTL", 64, &st);
    syscore_tavorGetDynamicPartitionIndexInfo(s, k, &i, &i2, &st);
    QorMwProcessCmd(argv[2], reply, sizeof reply);
    syscore_tavorAttachDynamicPartition(s, k, i, i2, &st);
    char device[96] = {};
    char command[SYSCORE_COMMAND_ROOM] = {};
    result = argc == 4 ? XML_CopyFileToLocal(device, command, argv[3], nullptr)
                       : Qorctl_CopyFileToLocalOSIP_View_Export_Linux(device, command, argv[3], Arg(argv[4]),
                                                                      static_cast<uint32_t>(atoi(argv[5])));
    fprintf(stderr, "device=%s\n", device);
    syscore_tavorDetachDynamicPartition(s, k, i, i2, &st);
    syscore_tavorDeleteDynamicPartition(s, k, i, i2, &st);
    syscore_tavorEndSession(s, k, &st);
  } else if (strcmp(argv[1], "kcsptexport") == 0 && argc > 3) {
    result = ProcessXMLConfigOverKCSPT(argv[2], argc - 3, argv + 3);
  } else if (strcmp(argv[1], "kmstest") == 0) {
    QorctlExecutionContext context = {};
    result = KcsPtTestKmsConnectivity(&context, argc - 2, argv + 2);
  }
  fflush(stdout);
  fprintf(stderr, "result=%d\n", result);
  FwcoreUninit();
  return 0;
}
