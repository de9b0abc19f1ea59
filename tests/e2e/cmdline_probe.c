/* Test preload: records the process's /proc/self/cmdline (NUL bytes as '|') into the state directory
   when the program loads a library at run time ("cmdline.load", while the command runs) and when the
   process ends ("cmdline.exit"). Loaded into the program under test beside the virtual clock.
   With QORCMDLINE_WATCH set to a word, a thread samples the command line from start to end: once a
   sample lacks the word (the arguments were blanked), every later sample that shows it counts as
   a leak. "cmdline.watch" gets "samples=N blanked=B leaks=L". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static ssize_t read_cmdline(char* buf, size_t size) {
  int fd = open("/proc/self/cmdline", O_RDONLY);
  if (fd < 0) return -1;
  ssize_t n = read(fd, buf, size);
  close(fd);
  return n;
}

static void record(const char* name) {
  const char* dir = getenv("QORSIM_DIR");
  if (dir == NULL || *dir == '\0') return;
  char buf[4096];
  ssize_t n = read_cmdline(buf, sizeof buf);
  if (n <= 0) return;
  int fd;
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

static const char* g_watch;
static volatile int g_stop;
static pthread_t g_sampler;
static long g_samples, g_blankedAt = -1, g_leaks;

static int shows_word(const char* buf, ssize_t n, const char* word) {
  size_t len = strlen(word);
  for (ssize_t i = 0; i + (ssize_t)len <= n; ++i) {
    if (memcmp(buf + i, word, len) == 0) return 1;
  }
  return 0;
}

static void* sample(void* unused) {
  (void)unused;
  char buf[4096];
  while (!g_stop) {
    ssize_t n = read_cmdline(buf, sizeof buf);
    if (n < 0) continue;
    int shown = shows_word(buf, n, g_watch);
    if (!shown && g_blankedAt < 0) g_blankedAt = g_samples;
    if (shown && g_blankedAt >= 0) ++g_leaks;
    ++g_samples;
  }
  return NULL;
}

__attribute__((constructor)) static void at_start(void) {
  g_watch = getenv("QORCMDLINE_WATCH");
  if (g_watch == NULL || *g_watch == '\0' || pthread_create(&g_sampler, NULL, sample, NULL) != 0) g_watch = NULL;
}

__attribute__((destructor)) static void at_exit(void) {
  record("cmdline.exit");
  if (g_watch == NULL) return;
  /* The last samples are taken after every exit hook of the program has run. */
  g_stop = 1;
  pthread_join(g_sampler, NULL);
  const char* dir = getenv("QORSIM_DIR");
  if (dir == NULL || *dir == '\0') return;
  char path[4096];
  snprintf(path, sizeof path, "%s/cmdline.watch", dir);
  FILE* f = fopen(path, "w");
  if (f == NULL) return;
  fprintf(f, "samples=%ld blanked=%d leaks=%ld", g_samples, g_blankedAt >= 0, g_leaks);
  fclose(f);
}
