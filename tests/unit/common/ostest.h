// Captures the trace output of the code under test, with the line numbers replaced by "N".
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tracelog.h"

namespace ostest {

// Fixture that turns on every trace level and component, sends traces to stdout without
// timestamps, and puts the four global settings back afterwards. A test calls Start, runs the
// code, then compares the text from Stop.
class TraceCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = traceLogLevel;
    saved_[1] = traceLogComponent;
    saved_[2] = traceLogTarget;
    saved_[3] = traceLogTimestamps;
    TraceLogSetLevel(0xFFFFFFFFu);
    TraceLogSetComponent(0xFFFFFFFFu);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    TraceLogEnableTimestamps(0);
  }
  void TearDown() override {
    TraceLogSetLevel(saved_[0]);
    TraceLogSetComponent(saved_[1]);
    TraceLogSetTarget(saved_[2]);
    TraceLogEnableTimestamps(saved_[3]);
  }
  static void Start() { testing::internal::CaptureStdout(); }
  static std::string Stop() {
    fflush(stdout);
    // Turns "[123]:" into "[N]:", so expected texts survive moved source lines.
    return std::regex_replace(testing::internal::GetCapturedStdout(), std::regex(R"(\[[0-9]+\]:)"), "[N]:");
  }

 private:
  uint32_t saved_[4] = {};
};

}  // namespace ostest
