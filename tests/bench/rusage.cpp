// qor_bench_rusage N [NAME=VALUE...] -- PROGRAM [ARGS...]: runs the program N times (standard input
// and output on /dev/null, the NAME=VALUE settings added to its environment only) and prints the CPU
// each run used, from wait4's resource usage of the child:
//   runs=N user_us=<mean> sys_us=<mean> cpu_us_min=<least user+sys> cpu_us_median=<median> wall_us=<mean>
// Exits 1 when a run does not end with status 0 (that run's status is printed).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long long Micros(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

long long NowMicros() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  int program = 2;
  while (program < argc && strcmp(argv[program], "--") != 0) ++program;
  ++program;
  if (program >= argc || atoi(argv[1]) <= 0) {
    fprintf(stderr, "usage: qor_bench_rusage N [NAME=VALUE...] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  long long user = 0, sys = 0, wall = 0;
  std::vector<long long> cpu;
  for (int i = 0; i < runs; ++i) {
    long long start = NowMicros();
    pid_t pid = fork();
    if (pid < 0) {
      perror("fork");
      return 2;
    }
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      for (int a = 2; a < program - 1; ++a) putenv(argv[a]);
      execvp(argv[program], argv + program);
      perror("exec");
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
      perror("wait4");
      return 2;
    }
    wall += NowMicros() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "run %d ended with status 0x%x\n", i + 1, status);
      return 1;
    }
    user += Micros(usage.ru_utime);
    sys += Micros(usage.ru_stime);
    cpu.push_back(Micros(usage.ru_utime) + Micros(usage.ru_stime));
  }
  std::sort(cpu.begin(), cpu.end());
  printf("runs=%d user_us=%lld sys_us=%lld cpu_us_min=%lld cpu_us_median=%lld wall_us=%lld\n", runs, user / runs,
         sys / runs, cpu.front(), cpu[cpu.size() / 2], wall / runs);
  return 0;
}
