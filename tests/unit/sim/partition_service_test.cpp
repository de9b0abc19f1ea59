// The stand-in partition service: its answers, the FAT image behind a partition, scripted failures,
// and the violations it reports for requests out of order and for what is left open at unload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_ledger.h"
#include "sim_partition.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests send raw request bytes straight to the partition service. Byte 0 selects the request: 0x00
// begins a session, 0x01 ends it, 0x03 asks for the index, 0x05 attaches, 0x07 creates, 0x08
// deletes and 0x0A asks for status. After the begin, bytes 1 and 2 carry the session and key. dir
// must stay declared before sim, which is built from its path.
class SimPartitionTest : public ::testing::Test {
 protected:
  qorsim::RawAnswer Ask(Bytes request) { return qorsim::PartitionServiceAnswer(sim.state(), request); }
  // Begins a session; returns {session, key}.
  std::pair<uint8_t, uint8_t> Begin() {
    // The session and key are not fixed numbers a test could write down; they have to be taken
    // from this answer and repeated in each later request.
    qorsim::RawAnswer a = Ask({0x00, 0x02, 0xB0, 0x04, 0x00, 0x00});
    EXPECT_EQ(a.completionCode, 0);
    return {a.data[0], a.data[1]};
  }
  std::vector<std::string> Violations() { return qorsim::ReadViolations(dir.path()); }

  qortest::TempDir dir{"simpart"};
  qorsim::ScenarioWriter sim{dir.path()};
};

TEST_F(SimPartitionTest, CreateMakesALabelledFat16ImageAndDeleteRemovesIt) {
  auto [s, k] = Begin();
  // The six letters are the label and the last byte is the size, here 0x40, or 64.
  qorsim::RawAnswer created = Ask({0x07, s, k, 0x40, 0x06, 'S', 'E', 'C', 'U', 'P', 'D', 0x40});
  EXPECT_EQ(created.completionCode, 0);
  qorsim::RawAnswer index = Ask({0x03, s, k, 0x00, 0x00});
  ASSERT_EQ(index.data.size(), 10u);
  // The create answer is not used for the index; a separate index query returns it in byte 6, and
  // attach and delete need it.
  const uint8_t i = index.data[6];
  EXPECT_EQ(index.data[7], 0);
  std::string image = qorsim::PartitionImagePath(dir.path(), i);
  ASSERT_NE(image, "");
  // A FAT16 boot sector keeps its volume label at offset 43, so this reads the label from the
  // image itself and not from the service's records.
  EXPECT_EQ(qortest::ReadFile(image).substr(43, 6), "SECUPD");
  EXPECT_EQ(Ask({0x08, s, k, i, 0x00, 0x00, 0x00, 0x00, 0x00}).completionCode, 0);
  EXPECT_EQ(qorsim::PartitionImagePath(dir.path(), i), "");
  EXPECT_EQ(qorsim::PartitionImagePath(dir.path(), i, true), "");  // nothing left behind
  // A test that reads what a deleted partition held asks to keep its image.
  sim.value("tavor.keep-deleted", "1");
  EXPECT_EQ(Ask({0x07, s, k, 0x40, 0x06, 'S', 'E', 'C', 'U', 'P', 'D', 0x40}).completionCode, 0);
  // The index is asked for again because this is a new partition, which need not have the number
  // of the deleted one.
  const uint8_t kept = Ask({0x03, s, k, 0x00, 0x00}).data[6];
  EXPECT_EQ(Ask({0x08, s, k, kept, 0x00, 0x00, 0x00, 0x00, 0x00}).completionCode, 0);
  EXPECT_EQ(qortest::ReadFile(qorsim::PartitionImagePath(dir.path(), kept, true)).substr(43, 6), "SECUPD");
  EXPECT_EQ(Ask({0x01, s, k, 0x00, 0x00}).completionCode, 0);
  qorsim::PartitionServiceCheckAtUnload(sim.state());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SimPartitionTest, PollingAndScriptedFailures) {
  // With one poll set, create and attach answer 2 for started, the first status request reports 2
  // for running, and the next one gives the result.
  sim.value("tavor.polls", "1");
  sim.fault("tavor.attach", 1, qorsim::Fault::Completion, 0xC3);
  // Status requests are counted across operations. The second one is the create's final poll, so
  // that reports 4, while the attach uses requests three and four and ends with 0.
  sim.fault("tavor.status", 2, qorsim::Fault::Refuse, 4);
  auto [s, k] = Begin();
  EXPECT_EQ(Ask({0x07, s, k, 0xA9, 0x03, 'Q', 'O', 'R', 'C', 'T', 'L', 0x40}).completionCode, 2);
  EXPECT_EQ(Ask({0x0A, s, k, 0x07, 0x00, 0x00}).data[2], 2);  // still running
  EXPECT_EQ(Ask({0x0A, s, k, 0x07, 0x00, 0x00}).data[2], 4);  // scripted: failed
  // The index query still returns a partition after the scripted create failure, which gives the
  // attach below a valid index.
  const uint8_t i = Ask({0x03, s, k, 0x00, 0x00}).data[6];
  EXPECT_EQ(Ask({0x05, s, k, 0, 0, 0, 0, i, 0, 0, 0}).completionCode, 0xC3);
  // The fault covered only the first attach, so the same request now starts normally.
  EXPECT_EQ(Ask({0x05, s, k, 0, 0, 0, 0, i, 0, 0, 0}).completionCode, 2);
  EXPECT_EQ(Ask({0x0A, s, k, 0x05, 0x00, 0x00}).data[2], 2);
  EXPECT_EQ(Ask({0x0A, s, k, 0x05, 0x00, 0x00}).data[2], 0);
  auto records = qorsim::ReadLedger(dir.path(), "tavor.create");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].args, "s=" + std::to_string(s) + " k=" + std::to_string(k) +
                                 " label=QORCTL size=64 kind=ordinary");
}

TEST_F(SimPartitionTest, OutOfOrderRequestsAndLeftoversAreViolations) {
  auto [s, k] = Begin();
  EXPECT_EQ(Ask({0x05, s, k, 0, 0, 0, 0, 9, 0, 0, 0}).completionCode, 0xCB);  // attach before create
  EXPECT_EQ(Ask({0x08, s, k, 9, 0, 0, 0, 0, 0}).completionCode, 0xCB);        // delete of an unknown index
  // The cast is needed because s + 1 is an int, and a braced list of bytes does not allow that
  // narrowing.
  EXPECT_EQ(Ask({0x01, static_cast<uint8_t>(s + 1), k, 0, 0}).completionCode, 0xCB);  // unknown session
  EXPECT_EQ(Ask({0x07, s, k, 0xA9, 0x03, 'Q', 'O', 'R', 'C', 'T', 'L', 0x40}).completionCode, 0);
  qorsim::PartitionServiceCheckAtUnload(sim.state());
  std::vector<std::string> v = Violations();
  // Three violations come from the refused requests. The unload check adds two: session s is still
  // open, since the end above named another session, and its partition was not deleted.
  ASSERT_EQ(v.size(), 5u);
  EXPECT_NE(v[0].find("attach of an unknown partition"), std::string::npos);
  EXPECT_NE(v[1].find("delete of an unknown partition"), std::string::npos);
  EXPECT_NE(v[2].find("end for an unknown session"), std::string::npos);
  EXPECT_NE(v[3].find("never ended"), std::string::npos);
  EXPECT_NE(v[4].find("never deleted"), std::string::npos);
}

TEST_F(SimPartitionTest, APartitionOutlivesItsSessionUntilALaterSessionDeletesIt) {
  auto [s, k] = Begin();
  EXPECT_EQ(Ask({0x07, s, k, 0x40, 0x06, 'S', 'E', 'C', 'U', 'P', 'D', 0x40}).completionCode, 0);
  const uint8_t i = Ask({0x03, s, k, 0x00, 0x00}).data[6];
  EXPECT_EQ(Ask({0x01, s, k, 0x00, 0x00}).completionCode, 0);  // ended with its partition: no violation
  auto [s2, k2] = Begin();
  EXPECT_EQ(Ask({0x05, s2, k2, 0, 0, 0, 0, i, 0, 0, 0}).completionCode, 0xCB);  // not adopted yet
  EXPECT_EQ(Ask({0x03, s2, k2, 0x00, 0x00}).data[6], i);                       // the index query adopts it
  EXPECT_EQ(Ask({0x08, s2, k2, i, 0x00, 0x00, 0x00, 0x00, 0x00}).completionCode, 0);
  EXPECT_EQ(Ask({0x01, s2, k2, 0x00, 0x00}).completionCode, 0);
  auto [s3, k3] = Begin();
  EXPECT_EQ(Ask({0x03, s3, k3, 0x00, 0x00}).completionCode, 0xCB);  // nothing left to adopt
  EXPECT_EQ(Ask({0x01, s3, k3, 0x00, 0x00}).completionCode, 0);
  qorsim::PartitionServiceCheckAtUnload(sim.state());
  std::vector<std::string> v = Violations();
  // One violation is from the attach before adoption and one from the third session's empty index
  // query. The unload check adds none, because the second session deleted the partition it
  // adopted.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("attach of an unknown partition"), std::string::npos);
  EXPECT_NE(v[1].find("index query with no partition"), std::string::npos);
}

TEST_F(SimPartitionTest, APartitionLeftByAnEndedSessionIsStillAViolationAtUnload) {
  auto [s, k] = Begin();
  EXPECT_EQ(Ask({0x07, s, k, 0x40, 0x06, 'S', 'E', 'C', 'U', 'P', 'D', 0x40}).completionCode, 0);
  EXPECT_EQ(Ask({0x01, s, k, 0x00, 0x00}).completionCode, 0);
  qorsim::PartitionServiceCheckAtUnload(sim.state());
  std::vector<std::string> v = Violations();
  // Ending the session was in order, so only the partition is reported.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NE(v[0].find("never deleted"), std::string::npos);
}

TEST_F(SimPartitionTest, ResetProbeScenarios) {
  // The first two probes fail as if the controller were down, and the third is answered.
  sim.value("reset.down", "2");
  auto probe = [&] { return qorsim::ResetProbeAnswer(sim.state(), Bytes{0, 0, 0, 0}); };
  EXPECT_TRUE(probe().transportFailure);
  EXPECT_TRUE(probe().transportFailure);
  qorsim::RawAnswer back = probe();
  EXPECT_FALSE(back.transportFailure);
  EXPECT_EQ(back.data.size(), 29u);
  EXPECT_EQ(back.data[0], 0x01);
  // Values are read at each probe, so a change takes effect in the middle of a test: this one
  // clears the first answer byte, and "never" below makes a controller that was already back fail
  // again.
  sim.value("reset.bit0", "0");
  EXPECT_EQ(probe().data[0], 0x00);
  sim.value("reset.back", "never");
  EXPECT_TRUE(probe().transportFailure);
}

}  // namespace
