// Drives the chassis-side configuration functions that no command row leads to:
//   config <words...>   config for the chassis controller (QorctlConfig_PROXY); the words are those
//                       of a command line, "--proxy" last
//   xmltavor <path>     the partition road of the export through the relay
//                       (ProcessXMLConfigOverTAVOR_PROXY)
// The function's result goes to standard error as "result=N".
#include <cstdio>
#include <cstring>

#include "proxy/kcspt_proxy_config.h"
#include "proxy/kcspt_proxy_getconfig.h"
#include "qorctl.h"
#include "qoripmi.h"
#include "qoripmi_init.h"

int main(int argc, char** argv) {
  if (argc < 2 || FwcoreInit() != 0) return 3;
  long result = -1;
  if (strcmp(argv[1], "config") == 0) {
    QorctlExecutionContext context = {};
    result = QorctlConfig_PROXY(&context, argc - 2, argv + 2);
  } else if (strcmp(argv[1], "xmltavor") == 0 && argc == 3) {
    result = ProcessXMLConfigOverTAVOR_PROXY(argv[2]);
  }
  fflush(stdout);
  fprintf(stderr, "result=%ld\n", result);
  FwcoreUninit();
  return 0;
}
