#include "system.h"

#include <sys/times.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

uint32_t OSSleep(uint32_t milliseconds) {
  struct timespec req;
  req.tv_sec = static_cast<time_t>(milliseconds / 1000u);
  req.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
  struct timespec rem = {0, 0};
  for (int call = 0; call < 11; ++call) {
    if (nanosleep(&req, &rem) == 0) return 0;
    if (errno != EINTR) return 1;
    req = rem;
  }
  return 1;
}

uint32_t OSGetTickCount() {
  struct tms t;
  return static_cast<uint32_t>(static_cast<uint64_t>(times(&t)) * 10u);
}

uint32_t OSGetTimeDiff(uint32_t start) {
  uint32_t now = OSGetTickCount();
  if (now < start) return (0xFFFFFFFFu - start) + now;
  return now - start;
}

int OSIsAdmin() { return geteuid() == 0 ? 1 : 0; }

int OSFileExists(const char* path) {
  if (path == nullptr) return 0;
  FILE* f = fopen(path, "r");
  if (f == nullptr) return 0;
  fclose(f);
  return 1;
}
