// Test equipment of the link tests: the stand-in library in this process (a fresh state directory
// per test) and the driver program run in a process of its own.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "nsrun.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "sim_ledger.h"
#include "sim_state.h"

namespace linktest {

// Loads the stand-in library by its path once per process, so that the loader's dlopen of the bare
// name finds it already loaded; each test gets a fresh state directory.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static void* preloaded = dlopen(qortest::BuildPath("lib/hxl/redavuzor.uz.10").c_str(), RTLD_NOW);
    ASSERT_NE(preloaded, nullptr) << dlerror();
    dir_ = std::make_unique<qortest::TempDir>("link");
    setenv("QORSIM_DIR", dir_->path().c_str(), 1);
  }
  void TearDown() override { unsetenv("QORSIM_DIR"); }

  qorsim::State state() const { return qorsim::State(dir_->path()); }
  void Set(const std::string& key, const std::string& value) const {
    ASSERT_TRUE(state().setValue(qorsim::kControllerFile, key, value));
  }
  void Faults(const std::string& lines) const { ASSERT_TRUE(state().write(qorsim::kFaultsFile, lines)); }
  std::vector<qorsim::LedgerRecord> Ledger(const std::string& channel) const {
    return qorsim::ReadLedger(dir_->path(), channel);
  }
  std::vector<std::string> Violations() const { return qorsim::ReadViolations(dir_->path()); }
  const std::string& dir() const { return dir_->path(); }

 private:
  std::unique_ptr<qortest::TempDir> dir_;
};

// SimTest with a controller interface table started over the stand-in for each test.
class SimTableTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_EQ(QorIpmiInit(&table_, &params_), 0u);
  }
  void TearDown() override {
    QorIpmiUninit(&table_);
    SimTest::TearDown();
  }

  QorIpmi table_;
  QorIpmiInitParams params_ = {};
};

// Runs the driver with the given actions, the library folder (relative to the build tree's lib/,
// or "" for none) on LD_LIBRARY_PATH, the virtual clock preloaded and QORSIM_DIR at simDir.
inline qortest::NsRunResult RunDriver(const std::vector<std::string>& actions, const std::string& libFolder,
                                      const std::string& simDir) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qor_link_driver");
  opts.args = actions;
  opts.newNamespace = false;
  opts.timeoutMs = 30000;
  opts.env = {"QORSIM_DIR=" + simDir};
  if (!libFolder.empty()) opts.env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath("lib/" + libFolder));
  qortest::AddClockEnv(opts.env);
  return qortest::NsRun(opts);
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace linktest
