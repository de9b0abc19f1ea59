/* Test preload: at process end writes the time the process slept on the virtual clock, in
   milliseconds, to "vclock-slept-ms" in the state directory. Loaded after the virtual clock. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

__attribute__((destructor)) static void record_slept(void) {
  const char* dir = getenv("QORSIM_DIR");
  long long (*slept)(void) = (long long (*)(void))dlsym(RTLD_DEFAULT, "qor_vclock_slept_ns");
  if (dir == NULL || *dir == '\0' || slept == NULL) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/vclock-slept-ms", dir);
  FILE* f = fopen(path, "w");
  if (f == NULL) return;
  fprintf(f, "%lld\n", slept() / 1000000);
  fclose(f);
}
