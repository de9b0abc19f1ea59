// Test equipment of the extended-configuration tests: hand-built group data, readiness stand-ins
// and a table over the stand-in library whose writes and reads are read back from its ledger.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link_test_support.h"
#include "qorext_engine.h"
#include "qoripmi.h"
#include "sim_extcfg.h"
#include "tracelog.h"

namespace qorexttest {

using Bytes = std::vector<uint8_t>;

// Builds expected group data by hand.
struct Data {
  Bytes b;
  Data& u8(std::initializer_list<int> values) {
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Data& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Data& text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  std::string str() const { return std::string(b.begin(), b.end()); }
};

// Sets a text's length; its bytes as far as the room holds them (an over-long length stays).
#define SET_TEXT(rec, field, value)                                                    \
  do {                                                                                 \
    const std::string v_ = (value);                                                    \
    (rec).field##Len = static_cast<uint16_t>(v_.size());                              \
    memcpy((rec).field, v_.data(), std::min(v_.size(), sizeof((rec).field)));          \
  } while (0)

// A packed record's member as a value (gtest takes its arguments by reference).
template <typename T>
T V(T value) {
  return value;
}

// Readiness stand-ins for slot 151.
inline QorIpmiStatus NotReady(QorIpmi*, uint32_t* status) {
  *status |= 0x07;
  return 0;
}
inline QorIpmiStatus ReadinessFails(QorIpmi*, uint32_t*) { return 11; }

class GroupTest : public linktest::SimTableTest {
 protected:
  void TearDown() override {
    TraceLogSetLevel(0);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    SimTableTest::TearDown();
  }

  struct Sent {
    unsigned token = 0;
    unsigned index = 0;
    unsigned mask = 0;
    unsigned headerByte = 0;
    Bytes data;
  };
  std::vector<Sent> Sets() const {
    std::vector<Sent> out;
    for (const auto& r : Ledger("extcfg.set")) {
      Sent s;
      unsigned off = 0, n = 0;
      sscanf(r.args.c_str(), "token=%x index=%u off=%u n=%u", &s.token, &s.index, &off, &n);
      if (r.request.size() >= 5) {
        s.headerByte = r.request[2];
        s.mask = r.request[3] | (r.request[4] << 8);
        s.data.assign(r.request.begin() + 5, r.request.end());
      }
      out.push_back(s);
    }
    return out;
  }
  // Runs a set that must return 0 having sent exactly one block, and hands that block back.
  template <typename Set>
  Sent OneSet(Set set) const {
    const size_t before = Sets().size();
    EXPECT_EQ(set(), 0u);
    auto sets = Sets();
    EXPECT_EQ(sets.size(), before + 1);
    return sets.size() == before + 1 ? sets.back() : Sent{};
  }
  size_t Gets() const { return Ledger("extcfg.get").size(); }
  // Whole block reads of a token: its header requests.
  size_t Reads(unsigned token) const {
    char prefix[32];
    snprintf(prefix, sizeof prefix, "token=0x%02x ", token);
    size_t n = 0;
    for (const auto& r : Ledger("extcfg.get")) {
      if (r.args.rfind(prefix, 0) == 0 && r.args.find(" off=0 ") != std::string::npos) ++n;
    }
    return n;
  }
  // Captures the level-16 trace of `run`.
  template <typename Run>
  std::string Traced(Run run) {
    TraceLogSetLevel(0xFFFFFFFF);
    testing::internal::CaptureStdout();
    run();
    std::string out = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    return out;
  }
  size_t Exchanges() const { return Ledger("extcfg").size(); }
  void Put(uint8_t token, uint8_t index, const std::string& data) const {
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), token, index, data));
  }
  void FailNextSet() const { Faults("extcfg.set 1 cc 0xC1\n"); }

  QorIpmi* t() { return &table_; }
};

}  // namespace qorexttest
