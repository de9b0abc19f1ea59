// qor_bench_rusage N [NAME=VALUE...] -- [NAME=VALUE...] PROGRAM [ARGS...] [--- [NAME=VALUE...] PROGRAM2 [ARGS...]]
// Runs the program N times (standard input, output and error on /dev/null; NAME=VALUE settings
// before "--" go to every program's environment, those right after "--" or "---" to that program's
// only) and prints what each run used, from wait4's resource usage of the child:
//   runs=N user_us=<mean> sys_us=<mean> cpu_us_min=.. cpu_us_median=.. cpu_us_max=.. wall_us=<mean>
//   wall_us_median=.. maxrss_kb=<median peak RSS>
// With a second program the two run in turn (A, B, A, B, ...: paired runs on the same machine load);
// then three lines "a ...", "b ..." (the fields above) and
//   ratio cpu=<median of the N ratios A/B of user+sys> cpu_q1=.. cpu_q3=.. wall=.. wall_q1=.. wall_q3=..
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

bool IsSetting(const char* word) {
  const char* eq = strchr(word, '=');
  if (eq == nullptr || eq == word) return false;
  for (const char* p = word; p < eq; ++p)
    if (!(*p == '_' || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))) return false;
  return true;
}

struct Program {
  std::vector<char*> env;   // its own settings
  std::vector<char*> argv;  // null-terminated
};

struct Sample {
  long long user = 0, sys = 0, wall = 0, maxrssKb = 0;
  long long cpu() const { return user + sys; }
};

template <typename T>
T Quantile(std::vector<T> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

bool RunOnce(const std::vector<char*>& common, const Program& p, int index, Sample* s) {
  const long long start = NowMicros();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    exit(2);
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (char* e : common) putenv(e);
    for (char* e : p.env) putenv(e);
    execvp(p.argv[0], p.argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    perror("wait4");
    exit(2);
  }
  s->wall = NowMicros() - start;
  s->user = Micros(usage.ru_utime);
  s->sys = Micros(usage.ru_stime);
  s->maxrssKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "run %d of %s ended with status 0x%x\n", index + 1, p.argv[0], status);
    return false;
  }
  return true;
}

void Print(const char* prefix, const std::vector<Sample>& samples) {
  std::vector<long long> cpu, wall, rss;
  long long user = 0, sys = 0, wallSum = 0;
  for (const Sample& s : samples) {
    cpu.push_back(s.cpu());
    wall.push_back(s.wall);
    rss.push_back(s.maxrssKb);
    user += s.user;
    sys += s.sys;
    wallSum += s.wall;
  }
  const long long n = static_cast<long long>(samples.size());
  printf("%sruns=%lld user_us=%lld sys_us=%lld cpu_us_min=%lld cpu_us_median=%lld cpu_us_max=%lld wall_us=%lld "
         "wall_us_median=%lld maxrss_kb=%lld\n",
         prefix, n, user / n, sys / n, Quantile(cpu, 0), Quantile(cpu, 0.5), Quantile(cpu, 1), wallSum / n,
         Quantile(wall, 0.5), Quantile(rss, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 0;
  std::vector<char*> common;
  int i = 2;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) common.push_back(argv[i]);
  std::vector<Program> programs;
  while (i < argc && (strcmp(argv[i], "--") == 0 || strcmp(argv[i], "---") == 0) && programs.size() < 2) {
    Program p;
    for (++i; i < argc && IsSetting(argv[i]); ++i) p.env.push_back(argv[i]);
    for (; i < argc && strcmp(argv[i], "---") != 0; ++i) p.argv.push_back(argv[i]);
    if (p.argv.empty()) break;
    p.argv.push_back(nullptr);
    programs.push_back(std::move(p));
  }
  if (runs <= 0 || programs.empty() || i < argc) {
    fprintf(stderr, "usage: qor_bench_rusage N [NAME=VALUE...] -- [NAME=VALUE...] PROGRAM [ARGS...] "
                    "[--- [NAME=VALUE...] PROGRAM [ARGS...]]\n");
    return 2;
  }
  std::vector<std::vector<Sample>> samples(programs.size());
  for (int r = 0; r < runs; ++r) {
    for (size_t p = 0; p < programs.size(); ++p) {
      Sample s;
      if (!RunOnce(common, programs[p], r, &s)) return 1;
      samples[p].push_back(s);
    }
  }
  if (programs.size() == 1) {
    Print("", samples[0]);
    return 0;
  }
  Print("a ", samples[0]);
  Print("b ", samples[1]);
  std::vector<double> cpu, wall;
  for (int r = 0; r < runs; ++r) {
    const Sample& a = samples[0][r];
    const Sample& b = samples[1][r];
    cpu.push_back(static_cast<double>(a.cpu()) / static_cast<double>(std::max(1LL, b.cpu())));
    wall.push_back(static_cast<double>(a.wall) / static_cast<double>(std::max(1LL, b.wall)));
  }
  printf("ratio cpu=%.3f cpu_q1=%.3f cpu_q3=%.3f wall=%.3f wall_q1=%.3f wall_q3=%.3f\n", Quantile(cpu, 0.5),
         Quantile(cpu, 0.25), Quantile(cpu, 0.75), Quantile(wall, 0.5), Quantile(wall, 0.25), Quantile(wall, 0.75));
  return 0;
}
