// A run of the real binary in local mode with "--proxy" against the stand-in controller and its
// chassis (sim_chassis.h), in a network namespace of its own (the host address of the login); the
// relay lines are the run.proxy ledger records.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "scenario_writer.h"
#include "sim_chassis.h"

namespace e2e {

struct Proxy {
  qortest::TempDir state{"proxy-state"};
  qortest::TempDir run{"proxy-run"};
  qortest::TempDir work{"proxy-work"};  // the run's working directory: host files
  qorsim::ScenarioWriter sim{state.path()};
  std::string eth0;

  qortest::NsRunOptions Options(std::vector<std::string> args) {
    qortest::NsRunOptions opts = e2e::LocalQorctl(state.path(), std::move(args));
    opts.mounts = {{"/var/run", run.path()}};
    opts.cwd = work.path();
    opts.privateNetwork = true;
    opts.eth0Address = eth0;
    opts.timeoutMs = 30000;
    return opts;
  }
  qortest::NsRunResult Run(std::vector<std::string> args, const std::string& input = "") {
    qortest::NsRunOptions opts = Options(std::move(args));
    opts.stdinData = input;
    return qortest::NsRun(opts);
  }
  // Under a pseudo-terminal (script), keys typed from `keys`; line ends come back as "\n".
  qortest::NsRunResult RunOnTerminal(const std::vector<std::string>& args, const std::string& keys) {
    std::string line = qortest::BuildPath("bin/qorctl");
    for (const auto& a : args) line += " '" + a + "'";
    qortest::NsRunOptions opts = Options({"-q", "-e", "-c", line, "/dev/null"});
    opts.program = "/usr/bin/script";
    opts.argv0.clear();
    opts.stdinData = keys;
    qortest::NsRunResult r = qortest::NsRun(opts);
    for (size_t p; (p = r.out.find("\r\n")) != std::string::npos;) r.out.replace(p, 2, "\n");
    return r;
  }
  std::vector<std::string> RelayLines() {
    std::vector<std::string> texts;
    for (const auto& r : qorsim::ReadLedger(state.path(), "run.proxy")) texts.push_back(r.args);
    return texts;
  }
  void File(const std::string& name, const std::string& bytes) { qortest::WriteFile(work.file(name), bytes); }
  std::string Chassis(const std::string& name) { return qortest::ReadFile(state.file("files/chassis." + name)); }
  void ExpectClean() {
    EXPECT_EQ(qorsim::ReadViolations(state.path()), std::vector<std::string>{});
    EXPECT_EQ(qorsim::ChassisOpenSessions(sim.state()), std::vector<std::string>{});
  }
};

}  // namespace e2e
