// Accessors over the stand-in library in this process: a started controller interface table as
// g_pQorIpmi, the stand-in's group store seeded field by field, no violation at teardown.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessor.h"
#include "link_test_support.h"
#include "tracelog.h"
#include "sim_extcfg.h"
#include "sim_extcfg_groups.h"
#include "sim_state.h"

namespace acctest {

// One setter call and the group write it must cause (token 0: none).
struct SetterCase {
  const char* what;
  AccessorStatus (*setter)(const char*);
  std::string value;
  AccessorStatus status;
  uint8_t token;
  uint16_t mask;
};

// Expected request bytes, written out by hand.
using Bytes = std::vector<uint8_t>;
inline Bytes Hex(const std::string& hex) {
  Bytes b;
  qorsim::FromHex(hex, &b);
  return b;
}
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

class AccessorTest : public linktest::SimTableTest {
 protected:
  void SetUp() override {
    SimTableTest::SetUp();
    saved_ = g_pQorIpmi;
    g_pQorIpmi = &table_;
  }
  void TearDown() override {
    g_pQorIpmi = saved_;
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    SimTableTest::TearDown();
  }
  // A group with every field zero, then one field (by its mask bit) set.
  void Group(uint8_t token) { qorsim::ExtCfgPutRecord(state(), token, 0, qorsim::SimGroupZeroData(token)); }
  void Field(uint8_t token, uint16_t maskBit, const std::string& bytes) {
    std::string block;
    std::string data = qorsim::ExtCfgGetBlock(state(), token, 0, &block) ? block.substr(5) : qorsim::SimGroupZeroData(token);
    qorsim::ExtCfgPutRecord(state(), token, 0, qorsim::SimGroupWithField(token, data, maskBit, bytes));
  }
  // The bytes of every extcfg.set of a token.
  std::vector<std::vector<uint8_t>> Sets(uint8_t token) const {
    std::vector<std::vector<uint8_t>> out;
    char name[16];
    snprintf(name, sizeof name, "token=0x%02x", token);
    for (const auto& r : Ledger("extcfg.set"))
      if (r.args.find(name) != std::string::npos) out.push_back(r.request);
    return out;
  }
  // A getter's text at an output of `size` bytes with a guard byte past it ("G": output unchanged).
  template <typename Getter>
  std::string GetText(Getter getter, uint16_t size, AccessorStatus want = 0) {
    std::vector<char> out(size + 1, 'G');
    EXPECT_EQ(getter(out.data(), size), want);
    EXPECT_EQ(out[size], 'G');
    if (std::string(out.data(), size) == std::string(size, 'G')) return "G";
    return std::string(out.data(), strnlen(out.data(), size));
  }
  // After a setter: one more group write of the token under the mask, or none for token 0.
  void ExpectWrite(const std::string& what, size_t before, uint8_t token, uint16_t mask) const {
    auto sets = Ledger("extcfg.set");
    if (token == 0) {
      EXPECT_EQ(sets.size(), before) << what;
      return;
    }
    ASSERT_EQ(sets.size(), before + 1) << what;
    char name[16];
    snprintf(name, sizeof name, "token=0x%02x", token);
    EXPECT_NE(sets.back().args.find(name), std::string::npos) << what;
    EXPECT_EQ(sets.back().request[3] | (sets.back().request[4] << 8), mask) << what;
  }
  template <size_t N>
  void RunSetters(const SetterCase (&cases)[N]) const {
    for (const SetterCase& c : cases) {
      const size_t before = Ledger("extcfg.set").size();
      EXPECT_EQ(c.setter(c.value.c_str()), c.status) << c.what;
      ExpectWrite(c.what, before, c.token, c.mask);
    }
  }
  // The raw request messages (netFn/LUN, command, data) whose ledger row ends in `row`.
  std::vector<std::vector<uint8_t>> RawRequests(const std::string& row) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : Ledger("hxl.HXLIPMCommand"))
      if (r.args.size() >= row.size() && r.args.compare(r.args.size() - row.size(), row.size(), row) == 0)
        out.push_back(r.request);
    return out;
  }
  size_t AllRequests() const { return Ledger("extcfg.set").size() + Ledger("hxl").size(); }

 private:
  QorIpmi* saved_ = nullptr;
};

inline std::vector<uint8_t> HexBytes(const std::string& hex) { return Hex(hex); }

// AccessorTest with every trace level written to a captured standard output.
class TracedAccessorTest : public AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    saved_ = {traceLogLevel, traceLogComponent, traceLogTarget, traceLogTimestamps};
    TraceLogSetLevel(0xFFFFFFFFu);
    TraceLogSetComponent(0xFFFFFFFFu);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    TraceLogEnableTimestamps(0);
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    const std::string rest = testing::internal::GetCapturedStdout();
    if (HasFailure()) fprintf(stderr, "%s", rest.c_str());
    TraceLogSetLevel(saved_[0]);
    TraceLogSetComponent(saved_[1]);
    TraceLogSetTarget(saved_[2]);
    TraceLogEnableTimestamps(saved_[3]);
    AccessorTest::TearDown();
  }
  // The trace since the last call (failure messages are passed on to standard error).
  std::string RawTrace() {
    fflush(stdout);
    std::string text = testing::internal::GetCapturedStdout();
    if (HasFailure()) fprintf(stderr, "%s", text.c_str());
    testing::internal::CaptureStdout();
    return text;
  }

 private:
  std::vector<uint32_t> saved_;
};

}  // namespace acctest
