/* Virtual clock for end-to-end runs (test equipment, preloaded with LD_PRELOAD).
 * Every sleep returns at once and moves this process's clock forward by the time asked for, so
 * the program's tick counter (times) and clock_gettime/gettimeofday/time see the sleep as done.
 *
 * Shared mode: with QOR_VCLOCK_SHARED naming a file, the clock's advance lives in that file, and
 * every process preloaded with the same file reads one clock: a test peer that sleeps a second
 * between two bytes it sends moves the clock of the program that waits for them by that second.
 * What a process slept itself (qor_vclock_slept_ns) stays its own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

static int64_t g_local_offset_ns;
static int64_t* g_offset_ns = &g_local_offset_ns;
static int64_t g_slept_ns;

__attribute__((constructor)) static void attach_shared_clock(void) {
  const char* path = getenv("QOR_VCLOCK_SHARED");
  if (path == NULL || *path == '\0') return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size < (off_t)sizeof(int64_t) && ftruncate(fd, sizeof(int64_t)) != 0) {
    close(fd);
    return;
  }
  void* map = mmap(NULL, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (map != MAP_FAILED) g_offset_ns = (int64_t*)map;
}

static int64_t offset_now(void) { return __atomic_load_n(g_offset_ns, __ATOMIC_SEQ_CST); }

static void advance(int64_t ns) {
  if (ns <= 0) return;
  __atomic_add_fetch(g_offset_ns, ns, __ATOMIC_SEQ_CST);
  g_slept_ns += ns;
}

static int64_t ts_ns(const struct timespec* ts) { return (int64_t)ts->tv_sec * 1000000000LL + ts->tv_nsec; }

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);
static clock_gettime_fn real_clock_gettime(void) {
  static clock_gettime_fn fn;
  if (fn == NULL) fn = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
  return fn;
}

static int is_wall_clock(clockid_t clk) {
  return clk == CLOCK_REALTIME || clk == CLOCK_MONOTONIC || clk == CLOCK_MONOTONIC_RAW ||
         clk == CLOCK_REALTIME_COARSE || clk == CLOCK_MONOTONIC_COARSE || clk == CLOCK_BOOTTIME;
}

int clock_gettime(clockid_t clk, struct timespec* ts) {
  int rc = real_clock_gettime()(clk, ts);
  if (rc == 0 && is_wall_clock(clk)) {
    int64_t v = ts_ns(ts) + offset_now();
    ts->tv_sec = v / 1000000000LL;
    ts->tv_nsec = v % 1000000000LL;
  }
  return rc;
}

int gettimeofday(struct timeval* tv, void* tz) {
  (void)tz;
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return -1;
  {
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return 0;
}

time_t time(time_t* out) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (out != NULL) *out = ts.tv_sec;
  return ts.tv_sec;
}

clock_t times(struct tms* buf) {
  typedef clock_t (*times_fn)(struct tms*);
  static times_fn real;
  if (real == NULL) real = (times_fn)dlsym(RTLD_NEXT, "times");
  clock_t t = real(buf);
  if (t == (clock_t)-1) return t;
  long hz = sysconf(_SC_CLK_TCK);
  return t + (clock_t)(offset_now() / (1000000000LL / hz));
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
  if (req == NULL || req->tv_nsec < 0 || req->tv_nsec >= 1000000000L) {
    errno = EINVAL;
    return -1;
  }
  advance(ts_ns(req));
  if (rem != NULL) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int clock_nanosleep(clockid_t clk, int flags, const struct timespec* req, struct timespec* rem) {
  if (req == NULL) return EINVAL;
  if (flags & TIMER_ABSTIME) {
    struct timespec now;
    clock_gettime(clk, &now);
    advance(ts_ns(req) - ts_ns(&now));
  } else {
    advance(ts_ns(req));
  }
  if (rem != NULL) rem->tv_sec = rem->tv_nsec = 0;
  return 0;
}

int usleep(useconds_t us) {
  advance((int64_t)us * 1000);
  return 0;
}

unsigned int sleep(unsigned int s) {
  advance((int64_t)s * 1000000000LL);
  return 0;
}

/* Total time this process has slept on the virtual clock, for tests that link the clock in and
 * check the sleeps they expect exactly, without reading real time. */
long long qor_vclock_slept_ns(void) { return g_slept_ns; }
