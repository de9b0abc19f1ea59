// Drives the generic handlers: "help <subcommand>", "kms" (the testkmsconnectivity help),
// "run <words...>" or "proxyreset <words...>" (the reset through the chassis relay, which nothing
// in qorctl calls). Exits with the handler's result.
#include <cstring>

#include "handlers/kcspt_generichandler.h"
#include "proxy/kcspt_proxy.h"
#include "qoripmi.h"
#include "qoripmi_init.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (FwcoreInit() != 0) return 3;
  int rc = 2;
  if (strcmp(argv[1], "help") == 0 && argc == 3) rc = KcsPtGenericHelpHandler(argv[2]);
  if (strcmp(argv[1], "kms") == 0) rc = KcsPtTestKmsConnectivityHelp();
  if (strcmp(argv[1], "run") == 0) rc = KcsPtGenericHandler(nullptr, argc - 2, argv + 2);
  if (strcmp(argv[1], "proxyreset") == 0) rc = QorctlQorReset_PROXY(nullptr, argc - 2, argv + 2);
  FwcoreUninit();
  return rc;
}
