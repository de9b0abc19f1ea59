// The qorctl binary as the remote end-to-end tests run it: under the virtual clock (the front end's
// waits return at once), with a bounded wall time.
#pragma once
#include <string>
#include <vector>

#include "nsrun.h"

namespace remotetest {

inline qortest::NsRunOptions QorctlRunOptions(std::vector<std::string> args, const std::string& input = "") {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorctl");
  opts.args = std::move(args);
  // The clock preload comes before the sanitizer runtime in a sanitizer build.
  opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  qortest::AddClockEnv(opts.env);
  opts.stdinData = input;
  opts.timeoutMs = 30000;
  return opts;
}

}  // namespace remotetest
