// Runs of the legacy test driver: one handler run in a process of its own over the stand-in library
// and a fresh controller state, with its standard output, standard error, status and the
// client-interface calls it passed on kept apart.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_legacy.h"
#include "sim_ledger.h"

namespace legacytest {

struct Call {
  std::string operation, path, name;
  unsigned status = 0;
  unsigned fileFlag = 0;  // file_flag_getconfig during the call
  std::string input;      // InvokeMethod's input text, SetProperty's value (passwords masked)
};

struct Result {
  std::string out, err;
  unsigned status = 0xDEAD;
  long long sleptMs = -1;  // on the virtual clock
  std::vector<Call> calls;
  // The properties read, as "path|property".
  std::vector<std::string> Reads() const {
    std::vector<std::string> reads;
    for (const Call& c : calls)  // the last call is the driver's "End"
      if (c.operation == "GetProperty") reads.push_back(c.path + "|" + c.name);
    return reads;
  }
  // The methods run, as "path|method|input".
  std::vector<std::string> Methods() const {
    std::vector<std::string> methods;
    for (const Call& c : calls)
      if (c.operation == "InvokeMethod") methods.push_back(c.path + "|" + c.name + "|" + c.input);
    return methods;
  }
  // The client-interface calls passed on (without the driver's "End").
  std::vector<Call> Passed() const {
    std::vector<Call> passed;
    for (const Call& c : calls)
      if (c.operation != "End") passed.push_back(c);
    return passed;
  }
};

struct Options {
  unsigned iface = 1;
  unsigned priv = 0xFFFFFFFFu;
  int qorType = -1;  // add-in indicator; -1 leaves the stand-in's
  std::vector<std::string> failures;  // "path|property=status"
  std::string input;                  // standard input of the run
  std::vector<std::string> scripted;  // driver options that script a slot: "--set-fail", rule, ...
  Options& Iface(unsigned v) { iface = v; return *this; }
  Options& Priv(unsigned v) { priv = v; return *this; }
  Options& QorType(int v) { qorType = v; return *this; }
  Options& Fail(const std::string& rule) { failures.push_back(rule); return *this; }
  Options& Input(const std::string& text) { input = text; return *this; }
  // SetProperty "path|property=status"; ValidateProperty "class|property=status";
  // InvokeMethod "path|method=status,methodstatus[,output]": answered without the provider.
  Options& SetFail(const std::string& rule) { return Script("--set-fail", rule); }
  Options& ValidateFail(const std::string& rule) { return Script("--validate-fail", rule); }
  Options& Method(const std::string& rule) { return Script("--method", rule); }
  // GetProperty "path|property=text": answered with that text, status 0, without the provider.
  Options& Value(const std::string& rule) { return Script("--value", rule); }
  // Three sensors (threshold, discrete, redundancy) behind the sensor operations.
  Options& Sensors() {
    scripted.push_back("--sensors");
    return *this;
  }
  Options& Trace() {  // the trace on standard output
    scripted.push_back("-d");
    return *this;
  }
  Options& Script(const std::string& option, const std::string& rule) {
    scripted.insert(scripted.end(), {option, rule});
    return *this;
  }
};

// One run of a table of cases: the words after the subcommand, the options, what it must print
// and return.
struct Case {
  std::vector<std::string> words;
  Options options;
  std::string out, err;
  unsigned status;
};

class Driver : public ::testing::Test {
 protected:
  Driver() : sim(dir.path()) { EXPECT_TRUE(qorsim::SeedLegacyController(sim.state())); }
  void TearDown() override { EXPECT_EQ(qorsim::ReadViolations(dir.path()), std::vector<std::string>{}); }

  Result Legacy(const std::vector<std::string>& words, const Options& o = Options()) {
    qortest::NsRunOptions opts;
    opts.program = qortest::BuildPath("bin/qor_legacy_driver");
    opts.args = {"--iface", std::to_string(o.iface), "--priv", std::to_string(o.priv), "--status",
                 dir.file("status"), "--calls", dir.file("calls")};
    if (o.qorType >= 0) opts.args.insert(opts.args.end(), {"--qortype", std::to_string(o.qorType)});
    for (const std::string& f : o.failures) opts.args.insert(opts.args.end(), {"--fail", f});
    opts.args.insert(opts.args.end(), o.scripted.begin(), o.scripted.end());
    opts.args.push_back("--");
    opts.args.insert(opts.args.end(), words.begin(), words.end());
    opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "QORSIM_DIR=" + dir.path(),
                "LD_LIBRARY_PATH=" + qortest::BuildPath("lib/hxl")};
    qortest::AddClockEnv(opts.env);
    opts.cwd = dir.path();
    opts.stdinData = o.input;
    qortest::NsRunResult r = qortest::NsRun(opts);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Result run;
    run.out = r.out;
    run.err = r.err;
    std::istringstream status(qortest::ReadFile(dir.file("status")));
    status >> run.status >> run.sleptMs;
    std::istringstream lines(qortest::ReadFile(dir.file("calls")));
    std::string line;
    while (std::getline(lines, line)) {
      Call c;
      std::istringstream fields(line);
      std::string number;
      std::getline(fields, c.operation, '\t');
      std::getline(fields, c.path, '\t');
      std::getline(fields, c.name, '\t');
      std::getline(fields, number, '\t');
      c.status = static_cast<unsigned>(std::stoul(number));
      std::getline(fields, number, '\t');
      c.fileFlag = static_cast<unsigned>(std::stoul(number));
      std::getline(fields, c.input);
      run.calls.push_back(c);
    }
    return run;
  }

  // Runs the subcommand with the case's words and checks its output and status.
  Result Expect(const std::string& subcommand, const Case& c) {
    std::vector<std::string> words = {subcommand};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::string what;
    for (const std::string& w : words) what += w.substr(0, 24) + " ";
    Result r = Legacy(words, c.options);
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, c.err) << what;
    EXPECT_EQ(r.status, c.status) << what;
    return r;
  }

  qortest::TempDir dir{"legacy"};
  qorsim::ScenarioWriter sim;
};

inline const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n"
    "       See the command help text.To see the help text, run\n"
    "       \"qorctl help <subcommand>\".\n";

}  // namespace legacytest
