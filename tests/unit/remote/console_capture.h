// Test side: what a call wrote to standard output and standard error.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace remotetest {

struct Captured {
  std::string out, err;
};

template <typename F>
Captured Capture(F&& f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Captured c;
  c.out = testing::internal::GetCapturedStdout();
  c.err = testing::internal::GetCapturedStderr();
  return c;
}

}  // namespace remotetest
