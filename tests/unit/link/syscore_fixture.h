// Fixture of the partition-service and reset-wait tests: a controller interface table whose
// library command entry point answers from a script (or from the stand-in controller), the
// readiness slot, and the virtual clock linked into this test program to see the sleeps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "qoripmi.h"
#include "vclock.h"

namespace syscoretest {

// One scripted answer of the command entry point.
struct Answer {
  int16_t result = 1;
  uint32_t ipmiStatus = 0;
  uint32_t ioctlStatus = 0;
  uint8_t netFnLun = 0xC4;
  std::vector<uint8_t> data = {0x00};  // completion code, then response data
  bool fill = true;                    // false: the response block is left as it is
};

struct Script {
  std::vector<Answer> answers;  // the last one repeats
  std::vector<std::vector<uint8_t>> requests;  // message bytes: netFnLun, command, data
  std::vector<HxlIpmCommandBlock> blocks;      // the whole request blocks
  std::vector<long long> times;                // virtual milliseconds at each request
  uint32_t statusBits = 0x0F;
  QorIpmiStatus statusResult = 0;
  int statusCalls = 0;
  std::function<Answer(const HxlIpmCommandBlock&)> answerer;  // instead of answers when set
};
inline Script* g_script = nullptr;

inline long long NowMs();

inline int16_t ScriptedCommand(HxlIpmCommandBlock* request, HxlIpmCommandBlock* response) {
  Script& s = *g_script;
  s.times.push_back(NowMs());
  s.blocks.push_back(*request);
  s.requests.emplace_back(&request->netFnLun, &request->netFnLun + request->requestLength);
  Answer a;
  if (s.answerer) {
    a = s.answerer(*request);
  } else if (!s.answers.empty()) {
    size_t n = s.requests.size() - 1;
    a = s.answers[n < s.answers.size() ? n : s.answers.size() - 1];
  }
  if (a.fill) {
    memset(response, 0, sizeof *response);
    response->ipmiResponseStatus = a.ipmiStatus;
    response->ioctlDataStatus = a.ioctlStatus;
    response->netFnLun = a.netFnLun;
    response->command = request->command;
    memcpy(response->data, a.data.data(), a.data.size());
  }
  return a.result;
}

inline QorIpmiStatus ScriptedStatus(QorIpmi*, uint32_t* bits) {
  ++g_script->statusCalls;
  *bits |= g_script->statusBits;
  return g_script->statusResult;
}

inline long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class ScriptedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = &script;
    priv.pHxl = &hxl;
    hxl.HXLIPMCommand = ScriptedCommand;
    table.pPrivateData = &priv;
    table.getQorStatus = ScriptedStatus;
    saved = g_pQorIpmi;
    g_pQorIpmi = &table;
    start = qortest::VirtualSleptMs();
  }
  void TearDown() override {
    g_pQorIpmi = saved;
    g_script = nullptr;
  }
  // Virtual milliseconds slept since the test began: the sleeps alone, so a loaded machine's real
  // time does not count (small sleeps of the steps may add to the waits asked).
  void ExpectSlept(long long ms) {
    long long elapsed = qortest::VirtualSleptMs() - start;
    EXPECT_GE(elapsed, ms);
    EXPECT_LT(elapsed, ms + 500);
  }
  static Answer Cc(uint8_t cc, std::vector<uint8_t> data = {0, 0, 0, 0}) {
    Answer a;
    a.data = {cc};
    a.data.insert(a.data.end(), data.begin(), data.end());
    return a;
  }
  static Answer State(uint8_t state) { return Cc(0, {0, 0, state, 0}); }

  Script script;
  HxlFunctionTable hxl{};
  QorIpmiPrivateData priv{};
  QorIpmi table{};
  QorIpmi* saved = nullptr;
  long long start = 0;
};

}  // namespace syscoretest
