// The qorctl binary as the remote end-to-end tests run it: under the virtual clock (the front end's
// waits return at once), with a bounded wall time.
#pragma once
#include <string>
#include <vector>

#include "nsrun.h"

namespace remotetest {

inline qortest::NsRunSpec QorctlSpec(std::vector<std::string> args, const std::string& input = "") {
  qortest::NsRunSpec spec;
  spec.program = qortest::BuildPath("bin/qorctl");
  spec.args = std::move(args);
  // The clock preload comes before the sanitizer runtime in a sanitizer build.
  spec.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LD_PRELOAD=" + qortest::BuildPath("lib/libqorvclock.so"),
              "ASAN_OPTIONS=verify_asan_link_order=0"};
  spec.stdinData = input;
  spec.timeoutMs = 30000;
  return spec;
}

}  // namespace remotetest
