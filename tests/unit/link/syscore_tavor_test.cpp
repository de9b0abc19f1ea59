// Partition service: request bytes, the judgement of answers, the completion polling, and a
// whole session against the stand-in controller's partition service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_ledger.h"
#include "sim_partition.h"
#include "syscore_fixture.h"
#include "syscore_tavor.h"

namespace {

using syscoretest::Answer;
using Bytes = std::vector<uint8_t>;

// Checks the partition service at three levels: the request builders against bytes written by
// hand, single operations against scripted answers, and one whole session against the simulated
// controller. An operation checks the readiness slot, sends its request through the command entry
// point and judges the answer; on a slow operation, completion code 2 starts status polls one
// second apart. The fixture's script is shared state: it picks the answer by the number of
// requests recorded so far, so a test that loops over cases clears that record first.
Bytes DataOf(const TavorRequest& r) { return Bytes(r.data, r.data + r.dataLength); }

// Expected bytes written out by hand.
TEST(TavorRequestTest, ExactBytesAndLengths) {
  struct Case {
    const char* what;
    TavorRequest request;
    Bytes data;
    // Both lengths count header bytes too: a request adds NetFn/LUN and command, an answer adds
    // those two and the completion code. Begin has 6 data bytes and expects 4 back, so 6 + 2 = 8
    // and 4 + 3 = 7.
    uint32_t requestLength, responseLength;
  };
  TavorRequest create{}, secupd{}, longLabel{};
  ASSERT_TRUE(TavorCreateRequest(false, 0x21, 0x5C, "QORCTL", 64, &create));
  ASSERT_TRUE(TavorCreateRequest(true, 0x21, 0x5C, "SECUPD", 64, &secupd));
  ASSERT_TRUE(TavorCreateRequest(false, 0x21, 0x5C, "QORCTLX", 64, &longLabel));
  const Case cases[] = {
      {"begin", TavorBeginSessionRequest(), {0x00, 0x02, 0xB0, 0x04, 0x00, 0x00}, 8, 7},
      {"end", TavorEndSessionRequest(0x21, 0x5C), {0x01, 0x21, 0x5C, 0x00, 0x00}, 7, 5},
      {"index", TavorIndexInfoRequest(0x21, 0x5C), {0x03, 0x21, 0x5C, 0x00, 0x00}, 7, 13},
      {"attach", TavorAttachRequest(TAVOR_ATTACH, 0x21, 0x5C, 0x03, 0x01),
       {0x05, 0x21, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00}, 13, 7},
      {"detach", TavorAttachRequest(TAVOR_DETACH, 0x21, 0x5C, 0x03, 0x01),
       {0x06, 0x21, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00}, 13, 7},
      {"create", create, {0x07, 0x21, 0x5C, 0xA9, 0x03, 'Q', 'O', 'R', 'C', 'T', 'L', 0x40}, 14, 9},
      {"create SECUPD", secupd, {0x07, 0x21, 0x5C, 0x40, 0x06, 'S', 'E', 'C', 'U', 'P', 'D', 0x40}, 14, 9},
      {"label cut to 6", longLabel, {0x07, 0x21, 0x5C, 0xA9, 0x03, 'Q', 'O', 'R', 'C', 'T', 'L', 0x40}, 14, 9},
      {"delete", TavorDeleteRequest(0x21, 0x5C, 0x03, 0x01),
       {0x08, 0x21, 0x5C, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}, 11, 7},
      {"status", TavorStatusRequest(0x21, 0x5C, 0x07), {0x0A, 0x21, 0x5C, 0x07, 0x00, 0x00}, 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DataOf(c.request), c.data);
    EXPECT_EQ(c.request.requestLength, c.requestLength);
    EXPECT_EQ(c.request.responseLength, c.responseLength);
  }
  // A label needs at least six characters: three and five are refused, as is null, and the output
  // request keeps its zero length.
  TavorRequest untouched{};
  EXPECT_FALSE(TavorCreateRequest(false, 1, 2, "QOR", 64, &untouched));
  EXPECT_FALSE(TavorCreateRequest(false, 1, 2, "QORCT", 64, &untouched));
  EXPECT_FALSE(TavorCreateRequest(false, 1, 2, nullptr, 64, &untouched));
  EXPECT_EQ(untouched.dataLength, 0u);
}

class TavorOpTest : public syscoretest::ScriptedTable {};

TEST_F(TavorOpTest, BeginGivesSessionAndKeyInAFullBlock) {
  script.answers = {Cc(0, {0x21, 0x5C, 0, 0})};
  uint8_t s = 0, k = 0;
  uint32_t word = 0xDEADBEEF;
  EXPECT_EQ(syscore_tavorBeginSession(&s, &k, &word), 0u);
  EXPECT_EQ(s, 0x21);
  EXPECT_EQ(k, 0x5C);
  EXPECT_EQ(word, 0xDEADBEEFu);  // the status word is never written
  ASSERT_EQ(script.blocks.size(), 1u);
  const HxlIpmCommandBlock& b = script.blocks[0];
  EXPECT_EQ(b.requestType, 11u);
  EXPECT_EQ(b.responderAddress, 0x20);
  EXPECT_EQ(b.zero[0] | b.zero[1] | b.zero[2], 0);
  EXPECT_EQ(script.requests[0], (Bytes{0xC0, 0xA2, 0x00, 0x02, 0xB0, 0x04, 0x00, 0x00}));
  EXPECT_EQ(script.statusCalls, 1);
}

TEST_F(TavorOpTest, IndexInfoReadsDataSixAndSeven) {
  script.answers = {Cc(0, {0, 0, 0, 0, 0, 0, 0x07, 0x09, 0, 0})};
  uint8_t i = 0, i2 = 1;
  EXPECT_EQ(syscore_tavorGetDynamicPartitionIndexInfo(0x21, 0x5C, &i, &i2, nullptr), 0u);
  EXPECT_EQ(i, 0x07);
  EXPECT_EQ(i2, 0x09);
}

TEST_F(TavorOpTest, NothingIsSentWhenNotReadyOrLabelShort) {
  uint8_t s = 0, k = 0;
  EXPECT_EQ(syscore_tavorCreateDynamicPartition(1, 2, 0, "QOR", 64, nullptr), 8u);
  EXPECT_EQ(script.statusCalls, 0);  // the label is checked before anything else
  script.statusBits = 0x07;          // present, IPMI ready, but not ready for operations
  EXPECT_EQ(syscore_tavorBeginSession(&s, &k, nullptr), 8u);
  // With the ready bit still missing, the result is now 4 and not 8: a failing readiness query
  // outranks the bits it delivers.
  script.statusResult = 4;
  EXPECT_EQ(syscore_tavorAttachDynamicPartition(1, 2, 3, 4, nullptr), 4u);
  EXPECT_TRUE(script.requests.empty());
  g_pQorIpmi = nullptr;
  EXPECT_EQ(syscore_tavorEndSession(1, 2, nullptr), 4u);
}

// Begin, end and index take only a clean answer; the slow operations also take IPMI status 3 and
// pass over the completion code of an answer that still reads NetFn/LUN 0xC0.
TEST_F(TavorOpTest, JudgementOfTheFirstAnswer) {
  struct Case {
    const char* what;
    bool slow;
    Answer answer;
    QorIpmiStatus expected;
  };
  Answer transport = Cc(0);
  transport.result = 0;
  Answer ipmi3 = Cc(0);
  ipmi3.ipmiStatus = 3;
  Answer ioctl = Cc(0);
  ioctl.ioctlStatus = 1;
  // 0xC0 is the request's own NetFn/LUN, while an IPMI answer carries the odd NetFn, here 0xC4. In
  // a slow operation a block that still reads 0xC0 passes in spite of completion code 0xCC.
  Answer c0 = Cc(0xCC);
  c0.netFnLun = 0xC0;
  const Case cases[] = {
      {"plain ok", false, Cc(0), 0},
      {"plain cc", false, Cc(0xC1), 11},
      {"plain transport", false, transport, 11},
      {"plain ipmi 3", false, ipmi3, 11},
      {"plain ioctl", false, ioctl, 11},
      {"slow ok", true, Cc(0), 0},
      {"slow ipmi 3", true, ipmi3, 0},
      {"slow cc", true, Cc(0xC1), 11},
      {"slow transport", true, transport, 11},
      {"slow ioctl", true, ioctl, 11},
      {"slow 0xC0 answer", true, c0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script.requests.clear();
    script.answers = {c.answer};
    QorIpmiStatus rc = c.slow ? syscore_tavorAttachDynamicPartition(1, 2, 3, 0, nullptr)
                              : syscore_tavorEndSession(1, 2, nullptr);
    EXPECT_EQ(rc, c.expected);
    EXPECT_EQ(script.requests.size(), 1u);
  }
  ExpectSlept(0);
}

TEST_F(TavorOpTest, CompletionPolling) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;  // after the first answer (completion code 2)
    QorIpmiStatus expected;
    size_t statusRequests;
  };
  // State puts its value in response data byte 2; the 0xC0 mark makes the poll pass over a failing
  // value up to three times.
  auto c0state = [](uint8_t state) {
    Answer a = State(state);
    a.netFnLun = 0xC0;
    return a;
  };
  // The last answer repeats, so one State(2) serves all 30 polls; when they run out the operation
  // still returns 0. A 0xC0 answer hides only failing states: 4, 4 and 1 are passed over and the
  // fourth poll decides, while state 0 ends the wait at once.
  const Case cases[] = {
      {"2, 2, 0", {State(2), State(2), State(0)}, 0, 3},
      {"4 at once", {State(4)}, 11, 1},
      {"1 after a while", {State(2), State(1)}, 11, 2},
      {"always 2", {State(2)}, 0, 30},
      {"any other value runs", {State(7), State(0)}, 0, 2},
      {"three 0xC0 answers passed over", {c0state(4), c0state(4), c0state(1), State(0)}, 0, 4},
      {"the fourth 0xC0 answer is judged", {c0state(4), c0state(4), c0state(4), c0state(4)}, 11, 4},
      {"a passed-over 0 still ends", {c0state(0)}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The script index is the number of recorded requests less one, so leftovers would start the
    // next case past its first answer; the times must restart with them because both are read by
    // the same n.
    script.requests.clear();
    script.times.clear();
    script.answers = {Cc(2)};
    script.answers.insert(script.answers.end(), c.answers.begin(), c.answers.end());
    long long before = syscoretest::NowMs();
    EXPECT_EQ(syscore_tavorDeleteDynamicPartition(0x21, 0x5C, 3, 0, nullptr), c.expected);
    ASSERT_EQ(script.requests.size(), 1 + c.statusRequests);
    for (size_t n = 1; n < script.requests.size(); ++n) {
      // Byte 5 names the operation being waited for by its own request code, here 0x08 for the
      // delete.
      EXPECT_EQ(script.requests[n], (Bytes{0xC0, 0xA2, 0x0A, 0x21, 0x5C, 0x08, 0x00, 0x00}));
      long long gap = script.times[n] - script.times[n - 1];  // each poll one second after the last
      EXPECT_GE(gap, 1000) << n;
      EXPECT_LT(gap, 1100) << n;
    }
    long long slept = syscoretest::NowMs() - before;
    EXPECT_GE(slept, static_cast<long long>(c.statusRequests) * 1000);
    EXPECT_LT(slept, static_cast<long long>(c.statusRequests) * 1000 + 500);
  }
}

// A status answer the library leaves unfilled keeps the preset state byte 1: a failure.
TEST_F(TavorOpTest, UnfilledStatusAnswerReadsThePresetState) {
  Answer unfilled;
  // The exchange itself still returns 1, so the result rests on what the caller had put in the
  // response block before the call.
  unfilled.fill = false;
  script.answers = {Cc(2, {0, 0, 0, 0}), unfilled};
  EXPECT_EQ(syscore_tavorDetachDynamicPartition(1, 2, 3, 0, nullptr), 11u);
  EXPECT_EQ(script.requests.size(), 2u);
}

TEST_F(TavorOpTest, PollAnswerFailingItsExchangeIsAFailure) {
  // The state says finished, but the failed exchange is judged first, so the third request ends
  // the wait with 11.
  Answer bad = State(0);
  bad.result = 0;
  script.answers = {Cc(2), State(2), bad};
  EXPECT_EQ(syscore_tavorCreateDynamicPartitionSECUPD(1, 2, 0, "SECUPD", 64, nullptr), 11u);
  EXPECT_EQ(script.requests.size(), 3u);
  EXPECT_EQ(script.requests[1][5], 0x07);  // the poll asks for the create
}

// A whole session against the stand-in controller, with a wait on every slow operation.
TEST_F(TavorOpTest, SessionAgainstTheStandIn) {
  qortest::TempDir dir{"tavor"};
  qorsim::ScenarioWriter sim{dir.path()};
  // Each slow operation finds the work running on two polls and finished on the third, hence three
  // status entries per operation below.
  sim.value("tavor.polls", "2");
  const qorsim::State& state = sim.state();
  // The lambda refers to locals of this test and stays in the script after the body ends; that
  // holds because TearDown sends no command.
  script.answerer = [&](const HxlIpmCommandBlock& rq) {
    // The service takes only the data, so the NetFn/LUN and command bytes come off the length: an
    // 8-byte request passes 6.
    qorsim::RawAnswer r = qorsim::PartitionServiceAnswer(state, {rq.data, rq.requestLength - 2});
    Answer a;
    a.result = r.transportFailure ? 0 : 1;
    a.ipmiStatus = r.ipmiStatus;
    a.data = {r.completionCode};
    a.data.insert(a.data.end(), r.data.begin(), r.data.end());
    return a;
  };
  // Session and key come from begin, the index pair from the query after the create; later steps
  // need them, so an ASSERT stops the chain at the first failure.
  uint8_t s = 0, k = 0, i = 0, i2 = 1;
  ASSERT_EQ(syscore_tavorBeginSession(&s, &k, nullptr), 0u);
  ASSERT_EQ(syscore_tavorCreateDynamicPartition(s, k, 0, "QORCTL", 64, nullptr), 0u);
  ASSERT_EQ(syscore_tavorGetDynamicPartitionIndexInfo(s, k, &i, &i2, nullptr), 0u);
  ASSERT_EQ(syscore_tavorAttachDynamicPartition(s, k, i, i2, nullptr), 0u);
  ASSERT_EQ(syscore_tavorDetachDynamicPartition(s, k, i, i2, nullptr), 0u);
  ASSERT_EQ(syscore_tavorDeleteDynamicPartition(s, k, i, i2, nullptr), 0u);
  ASSERT_EQ(syscore_tavorEndSession(s, k, nullptr), 0u);
  std::vector<std::string> channels;
  for (const auto& r : qorsim::ReadLedger(dir.path(), "tavor")) channels.push_back(r.channel);
  const std::vector<std::string> expected = {
      "tavor.begin",  "tavor.create", "tavor.status", "tavor.status", "tavor.status", "tavor.index",
      "tavor.attach", "tavor.status", "tavor.status", "tavor.status", "tavor.detach", "tavor.status",
      "tavor.status", "tavor.status", "tavor.delete", "tavor.status", "tavor.status", "tavor.status",
      "tavor.end"};
  EXPECT_EQ(channels, expected);
  ExpectSlept(12000);  // four waits of three polls
  // This runs before the violations are read, so that anything it records is part of the
  // comparison.
  qorsim::PartitionServiceCheckAtUnload(state);
  EXPECT_EQ(qorsim::ReadViolations(dir.path()), std::vector<std::string>{});
}

}  // namespace
