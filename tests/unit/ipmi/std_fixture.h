// Test equipment of the standard IPMI operations: a table over the stand-in library in this
// process, with the ledger read back as arguments and bytes, the trace captured, and every test
// checked for stand-in violations and replies never released.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link_test_support.h"
#include "tracelog.h"

namespace stdtest {

// Replies the stand-in library handed out and nobody released.
inline uint32_t LiveReplies() {
  void* lib = dlopen(qortest::BuildPath("lib/hxl/redavuzor.uz.10").c_str(), RTLD_NOW | RTLD_NOLOAD);
  auto live = reinterpret_cast<uint32_t (*)()>(lib ? dlsym(lib, "QorsimHxlLiveReplies") : nullptr);
  if (lib != nullptr) dlclose(lib);
  return live ? live() : 999;
}

// A getter as a case's call with a wider output, and a setter with its value as one.
template <typename Wide, typename T, QorIpmiStatus (*Get)(QorIpmi*, T*)>
QorIpmiStatus WidenedRead(QorIpmi* t, Wide* out) {
  T value = 0;
  QorIpmiStatus rc = Get(t, &value);
  if (rc == 0) *out = value;
  return rc;
}
template <typename Wide, typename V, QorIpmiStatus (*Put)(QorIpmi*, V)>
std::function<QorIpmiStatus(QorIpmi*, Wide*)> ValueWrite(V value) {
  return [value](QorIpmi* t, Wide*) { return Put(t, value); };
}

class StdIpmiTest : public linktest::SimTableTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    EXPECT_EQ(LiveReplies(), 0u) << "a reply was not released";
    TraceLogSetLevel(0);
    SimTableTest::TearDown();
  }
  std::string Value(const std::string& key) const { return state().valueOr(qorsim::kControllerFile, key, "(none)"); }
  // The bytes sent by each request of a ledger channel, as hex.
  std::vector<std::string> Sent(const std::string& channel) const {
    std::vector<std::string> out;
    for (const auto& rec : Ledger(channel)) out.push_back(qorsim::ToHex(rec.request));
    return out;
  }
  std::vector<std::string> Args(const std::string& channel) const {
    std::vector<std::string> out;
    for (const auto& rec : Ledger(channel)) out.push_back(rec.args);
    return out;
  }
  void StartTrace() {
    TraceLogSetLevel(0xFFFFFFFF);
    testing::internal::CaptureStdout();
  }
  std::string StopTrace() {
    std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    return out;
  }
};

}  // namespace stdtest
