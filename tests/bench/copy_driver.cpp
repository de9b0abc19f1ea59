// The partition copy of a real run, alone: the progress copy from one file to another (its
// progress lines go to standard output, on /dev/null under the runner). scripts/bench times it
// beside cp of the same file followed by a flush of the copy, which the progress copy also does.
#include <cstdio>

#include "syscore_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qor_bench_copy SOURCE DESTINATION\n");
    return 2;
  }
  return Syscore_CopyFileWithStatus(argv[1], argv[2]);
}
