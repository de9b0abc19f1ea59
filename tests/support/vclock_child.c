/* Child for the virtual-clock test: sleeps 600 s and prints how far each clock moved. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

/* Reads the tick, monotonic and wall clocks, sleeps 300 + 100 + 200 s through three different
   calls, then reads the clocks again and prints the differences on one line. */
int main(void) {
  struct tms t;
  long hz = sysconf(_SC_CLK_TCK);
  clock_t t0 = times(&t);
  struct timespec m0, m1;
  clock_gettime(CLOCK_MONOTONIC, &m0);
  time_t w0 = time(NULL);
  sleep(300);
  usleep(100u * 1000000u);
  struct timespec req = {200, 0};
  nanosleep(&req, NULL);
  clock_t t1 = times(&t);
  clock_gettime(CLOCK_MONOTONIC, &m1);
  time_t w1 = time(NULL);
  /* Looked up at run time, so the program links without the clock library; if the symbol is not
     found, slept_ms prints as -1. */
  long long (*slept)(void) = (long long (*)(void))dlsym(RTLD_DEFAULT, "qor_vclock_slept_ns");
  long long mono_ms = (long long)(m1.tv_sec - m0.tv_sec) * 1000 + (m1.tv_nsec - m0.tv_nsec) / 1000000;
  printf("slept_ms=%lld ticks_ms=%ld mono_ms=%lld wall_s=%ld\n", slept != NULL ? slept() / 1000000 : -1LL,
         (long)((t1 - t0) * 1000 / hz), mono_ms, (long)(w1 - w0));
  return 0;
}
