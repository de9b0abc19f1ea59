// Drives the driver-service stop and start: "start" alone, or "stop" then "start".
#include <cstring>

#include "linux/qorctl_lnx.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "stop") == 0) QorctlStopZVServices();
    if (strcmp(argv[i], "start") == 0) QorctlStartZVServices();
  }
  return 0;
}
