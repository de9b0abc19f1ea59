// Shared pieces of the end-to-end tests: a namespace run with the host-tool stand-ins placed at
// their fixed paths, and the calls they recorded.
#pragma once
#include <string>
#include <vector>

#include "nsrun.h"

namespace e2e {

// A directory holding copies of the recorder under the given tool names (to be bound at a fixed path).
void PlaceRecorders(const qortest::TempDir& dir, const std::vector<std::string>& names);

// The calls recorded in the state directory: per call, the tool name then its argv entries.
std::vector<std::vector<std::string>> HostCalls(const std::string& stateDir);

// The environment every run gets: PATH, QORSIM_DIR and whatever the test adds.
std::vector<std::string> BaseEnv(const std::string& stateDir);

using qortest::AddClockEnv;

// A local-mode run of the real qorctl: argv0 "qorctl", the base environment with the virtual clock
// and the stand-in library on LD_LIBRARY_PATH. Mounts and the rest are the caller's.
qortest::NsRunOptions LocalQorctl(const std::string& stateDir, std::vector<std::string> args);

}  // namespace e2e
