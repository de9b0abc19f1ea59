// Drives a partition staging at the fixed host paths: "<source> <name>" stages the host file on a new
// "QORCTL" partition and clears the partition again; the step states go to standard output, the
// milliseconds the staging took (on the virtual clock) to standard error.
#include <cstdio>
#include <ctime>

#include "qoripmi.h"
#include "qoripmi_init.h"
#include "syscore_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (FwcoreInit() != 0) return 3;
  uint8_t begin = 9, create = 9, attach = 9, session = 0, key = 0, index = 0, index2 = 0;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  int rc = CopyFiletoCorvaneoverTAVOR(argv[1], argv[2], &begin, &create, &attach, &session, &key, &index, &index2);
  clock_gettime(CLOCK_MONOTONIC, &end);
  fprintf(stderr, "ms=%lld\n", (end.tv_sec - start.tv_sec) * 1000LL + (end.tv_nsec - start.tv_nsec) / 1000000);
  printf("\nresult=%d begin=%u create=%u attach=%u index=%u/%u\n", rc, begin, create, attach, index, index2);
  ClearTAVORPartitions(&begin, &create, &attach, session, key, index, index2);
  printf("cleared begin=%u create=%u\n", begin, create);
  FwcoreUninit();
  return rc;
}
