/*
 * Sets up local runs of qorctl and reads back what the host tools were asked to do. The state
 * directory ties the two together: its path goes into the run's environment as QORSIM_DIR, and the
 * calls are later read from its host-calls file, one line per call.
 */
#include "host_env.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "sim_state.h"

namespace e2e {

void PlaceRecorders(const qortest::TempDir& dir, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    std::filesystem::copy_file(qortest::BuildPath("bin/qorhost_recorder"), dir.file(name),
                               std::filesystem::copy_options::overwrite_existing);
    chmod(dir.file(name).c_str(), 0755);
  }
}

std::vector<std::vector<std::string>> HostCalls(const std::string& stateDir) {
  std::vector<std::vector<std::string>> calls;
  std::istringstream lines(qortest::ReadFile(stateDir + "/host-calls"));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    // The line is split at tabs before its fields are unescaped, so a tab that unescaping yields
    // stays inside its argument.
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(qorsim::UnescapeText(field));
    calls.push_back(fields);
  }
  return calls;
}

std::vector<std::string> BaseEnv(const std::string& stateDir) {
  return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "QORSIM_DIR=" + stateDir};
}

qortest::NsRunOptions LocalQorctl(const std::string& stateDir, std::vector<std::string> args) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorctl");
  opts.argv0 = "qorctl";
  opts.args = std::move(args);
  opts.env = BaseEnv(stateDir);
  AddClockEnv(opts.env);
  opts.env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath("lib/hxl"));
  return opts;
}

}  // namespace e2e
