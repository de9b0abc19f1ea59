// The default controller as a newcomer meets it: a state directory written by the real `qorsim init`,
// as the scripts write it; and a command line as one text, for traces.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "nsrun.h"

namespace e2e {

inline void QorsimInit(const std::string& dir) {
  const std::string line = qortest::BuildPath("bin/qorsim") + " init '" + dir + "'";
  ASSERT_EQ(system(line.c_str()), 0);
}

inline std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

}  // namespace e2e
