/* Virtual clock for end-to-end runs (test equipment, preloaded with LD_PRELOAD).
 * Every sleep returns at once and moves this process's clock forward by the time asked for, so
 * the program's tick counter (times) and clock_gettime/gettimeofday/time see the sleep as done. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

static int64_t g_offset_ns;

static void advance(int64_t ns) {
  if (ns > 0) g_offset_ns += ns;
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
    int64_t v = ts_ns(ts) + g_offset_ns;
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
  return t + (clock_t)(g_offset_ns / (1000000000LL / hz));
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
long long qor_vclock_slept_ns(void) { return g_offset_ns; }
