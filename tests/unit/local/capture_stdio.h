// Test helper: standard output and standard error sent to files while the object lives.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nsrun.h"

namespace qortest {

// Sends standard output and standard error to files for the lifetime of the object.
class CaptureStdio {
 public:
  CaptureStdio() : dir_("out") {
    fflush(stdout);
    fflush(stderr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    FILE* o = freopen(dir_.file("o").c_str(), "w", stdout);
    FILE* e = freopen(dir_.file("e").c_str(), "w", stderr);
    EXPECT_TRUE(o != nullptr && e != nullptr);
  }
  ~CaptureStdio() { Restore(); }
  void Restore() {
    if (savedOut_ < 0) return;
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }
  std::string Out() {
    fflush(stdout);
    return qortest::ReadFile(dir_.file("o"));
  }
  std::string Err() {
    fflush(stderr);
    return qortest::ReadFile(dir_.file("e"));
  }

 private:
  qortest::TempDir dir_;
  int savedOut_ = -1, savedErr_ = -1;
};

}  // namespace qortest
