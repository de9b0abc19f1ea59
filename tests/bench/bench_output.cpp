// Micro-benchmark of the console output path: one line through QorctlPrint, against a plain
// printf of the same line, both flushed to /dev/null (one write per line, as on a terminal or pipe).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "output.h"

namespace {

// Standard output on /dev/null while it lives.
class StdoutToNull {
 public:
  StdoutToNull() {
    fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~StdoutToNull() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  StdoutToNull(const StdoutToNull&) = delete;
  StdoutToNull& operator=(const StdoutToNull&) = delete;

 private:
  int saved_ = -1;
};

void BM_QorctlPrintLine(benchmark::State& state) {
  StdoutToNull quiet;
  int n = 0;
  for (auto _ : state) QorctlPrint("%-24s= %d", "cfgNicVLanID", n++);
}
BENCHMARK(BM_QorctlPrintLine);

// For scale: the same line with printf and a flush.
void BM_PrintfLine(benchmark::State& state) {
  StdoutToNull quiet;
  int n = 0;
  for (auto _ : state) {
    printf("%-24s= %d\n", "cfgNicVLanID", n++);
    fflush(stdout);
  }
}
BENCHMARK(BM_PrintfLine);

}  // namespace
