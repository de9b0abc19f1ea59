// The reset wait: spinner text, probe bytes and timing, and the result when the controller never
// comes back.
#include <gtest/gtest.h>

#include <string>

#include "syscore_fixture.h"
#include "syscore_reset.h"

namespace {

using syscoretest::Answer;

// Checks the wait for a restarting controller by running it on the fixture's scripted answers and
// virtual clock. Wait captures what the call prints, while the fixture records each probe and the
// time slept. The expected times all follow one sum: ten seconds, then one second per spinner
// tick, with a probe on every fifth tick from tick 0.
const char* const kSpin[4] = {"|", "/", "-", "\\"};

std::string Spinner(int ticks) {
  std::string s;
  for (int t = 0; t < ticks; ++t) s += std::string("\r\rPlease wait while the Corvane is being reset...") + kSpin[t % 4];
  return s;
}

class ResetWaitTest : public syscoretest::ScriptedTable {
 protected:
  QorIpmiStatus Wait() {
    testing::internal::CaptureStdout();
    QorIpmiStatus rc = syscore_CorvaneStatus();
    out = testing::internal::GetCapturedStdout();
    return rc;
  }
  // Byte 0 is the completion code, so data0 is the first response byte, whose bit 0 tells that the
  // controller is back.
  static Answer Back(uint8_t data0) {
    Answer a;
    a.data = {0x00, data0};
    return a;
  }
  static Answer Gone() {
    Answer a;
    a.result = 0;
    return a;
  }
  std::string out;
};

TEST_F(ResetWaitTest, BackAtTheFirstProbe) {
  script.answers = {Back(0x01)};
  EXPECT_EQ(Wait(), 0u);
  EXPECT_EQ(out, "Corvane reset operation initiated\n" + Spinner(1) + "\r\r");
  ExpectSlept(11000);
  ASSERT_EQ(script.requests.size(), 1u);
  EXPECT_EQ(script.requests[0], (std::vector<uint8_t>{0xC0, 0xD4, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(script.blocks[0].responseLength, 32u);
  EXPECT_EQ(script.blocks[0].requestType, 11u);
  EXPECT_EQ(script.statusCalls, 0);  // no readiness query while the controller restarts
}

TEST_F(ResetWaitTest, BackAfterFailedProbesEveryFiveTicks) {
  Answer ipmiFailure = Back(0x01);
  ipmiFailure.ipmiStatus = 3;
  // The failed exchange at tick 0 and IPMI status 3 at tick 5 both count as not back; eleven ticks
  // then give 10 + 11 = 21 seconds.
  script.answers = {Gone(), ipmiFailure, Back(0xFF)};
  EXPECT_EQ(Wait(), 0u);
  EXPECT_EQ(out, "Corvane reset operation initiated\n" + Spinner(11) + "\r\r");
  EXPECT_EQ(script.requests.size(), 3u);  // ticks 0, 5 and 10
  ExpectSlept(21000);
}

TEST_F(ResetWaitTest, NeverBackIsNotReportedAsBack) {
  struct Case {
    const char* what;
    Answer answer;
  };
  Answer cc = Back(0x01);
  cc.data[0] = 0xC3;
  const Case cases[] = {{"no answer", Gone()}, {"bit 0 clear", Back(0x02)}, {"completion code", cc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script.requests.clear();
    script.answers = {c.answer};
    // ExpectSlept counts from SetUp and would add up the three cases, so each case takes its own
    // start: 10 + 180 = 190 seconds.
    long long before = syscoretest::NowMs();
    EXPECT_EQ(Wait(), QOR_IPMI_COMMAND_FAILED);
    EXPECT_EQ(out, "Corvane reset operation initiated\n" + Spinner(180) + "\r\r");
    EXPECT_EQ(script.requests.size(), 36u);
    long long slept = syscoretest::NowMs() - before;
    EXPECT_GE(slept, 190000);
    EXPECT_LT(slept, 190500);
  }
}

TEST_F(ResetWaitTest, NoTableNoWait) {
  g_pQorIpmi = nullptr;
  EXPECT_EQ(Wait(), QOR_IPMI_INVALID_PARAMETER);
  EXPECT_EQ(out, "");
  ExpectSlept(0);
}

}  // namespace
