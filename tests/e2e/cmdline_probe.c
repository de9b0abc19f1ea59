/* Test preload: records the process's /proc/self/cmdline (NUL bytes as '|') into the state directory
   when the program loads a library at run time ("cmdline.load", while the command runs) and when the
   process ends ("cmdline.exit"). Loaded into the program under test beside the virtual clock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void record(const char* name) {
  const char* dir = getenv("QORSIM_DIR");
  if (dir == NULL || *dir == '\0') return;
  char buf[4096];
  int fd = open("/proc/self/cmdline", O_RDONLY);
  if (fd < 0) return;
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return;
  for (ssize_t i = 0; i < n; ++i) {
    if (buf[i] == '\0') buf[i] = '|';
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  ssize_t w = write(fd, buf, (size_t)n);
  (void)w;
  close(fd);
}

void* dlopen(const char* file, int mode) {
  static void* (*real)(const char*, int);
  if (real == NULL) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  static int seen;
  if (!seen) {
    seen = 1;
    record("cmdline.load");
  }
  return real(file, mode);
}

__attribute__((destructor)) static void at_exit(void) { record("cmdline.exit"); }
