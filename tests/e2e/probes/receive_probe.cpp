// Drives the receive of a controller file with progress: "<host path> <file type>".
#include <cstdlib>

#include "handlers/kcspt_generichandler.h"
#include "qoripmi.h"
#include "qoripmi_init.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (FwcoreInit() != 0) return 3;
  int rc = KcsPtReceiveFileWithStatus(argv[1], static_cast<uint8_t>(atoi(argv[2])));
  FwcoreUninit();
  return rc;
}
