// Command pass-through against the stand-in command service, checked against its ledger.
#include <string>
#include <vector>

#include "kcspt_fixture.h"

namespace {

using kcspttest::NowMs;
using kcspttest::PassThruTest;
using qorsim::Fault;
using qorsim::When;

struct Chunk {
  uint32_t offset;
  uint32_t n;
  bool operator==(const Chunk&) const = default;
};

// (offset, n) of each send or read record: both carry n in d[1] and the offset in d[3..4].
std::vector<Chunk> ChunksOf(const std::vector<qorsim::LedgerRecord>& records) {
  std::vector<Chunk> out;
  for (auto& r : records) out.push_back({static_cast<uint32_t>(r.request[3] | (r.request[4] << 8)), r.request[1]});
  return out;
}

TEST_F(PassThruTest, CommandTextRoundTripWithExitStatus) {
  const std::string output = "NIC Enabled     = 1\nIPv4 Address    = 10.0.0.7\n";
  sim.command("qorctl getniccfg").output(output).exitStatus(3);
  std::vector<char> reply(0x42000, 'x');
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply.data(), reply.size()), 0u);
  EXPECT_EQ(std::string(reply.data()), output);

  // open (length 16), one text chunk, one poll, reads of 30 at offsets 0 and 29 (size 50 + 1).
  auto records = Ledger("cmd");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].channel, "cmd.open");
  EXPECT_EQ(records[0].request, (std::vector<uint8_t>{0, 16, 0, 0, 0, 0}));
  EXPECT_EQ(records[1].channel, "cmd.send");
  std::vector<uint8_t> chunk{0, 16, 0, 0, 0, records[0].response[5]};
  const std::string text = "qorctl getniccfg";
  chunk.insert(chunk.end(), text.begin(), text.end());
  EXPECT_EQ(records[1].request, chunk);
  EXPECT_EQ(records[2].channel, "cmd.poll");
  const uint32_t size = static_cast<uint32_t>(output.size()) + 1;
  EXPECT_EQ(ChunksOf({records[3], records[4]}), (std::vector<Chunk>{{0, 30}, {29, size - 30}}));

  uint32_t exitStatus = 99;
  EXPECT_EQ(KcsPtLinkExitStatus(Link(), &exitStatus), 0u);
  EXPECT_EQ(exitStatus, 3u);
  EXPECT_EQ(Ledger("cmd.exit").back().request, std::vector<uint8_t>{5});
}

TEST_F(PassThruTest, SendChunking) {
  struct Case {
    uint32_t length;
    std::vector<Chunk> chunks;
  };
  const Case cases[] = {
      {32, {{0, 32}}},
      {65, {{0, 32}, {32, 32}, {64, 1}}},
      {0, {{0, 0}}},  // an empty text still sends one chunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    const std::string text(c.length, 'a');
    fresh.commandGlob("*").output("done");
    char reply[64];
    EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, text.c_str(), reply, sizeof reply), 0u);
    EXPECT_STREQ(reply, "done");
    EXPECT_EQ(ChunksOf(Ledger("cmd.send")), c.chunks);
    EXPECT_EQ(qorsim::ReadLedger(dir.path(), "run.local").at(0).args, text);
  }
}

TEST_F(PassThruTest, BusyMarkerOnFirstChunkStopsTheSend) {
  sim.commandGlob("*").output("ok");
  sim.fault("cmd.send", 1, Fault::Refuse, KCSPT_BUSY_MARKER);
  char reply[64];
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, std::string(65, 'b').c_str(), reply, sizeof reply), 0u);
  EXPECT_EQ(Channels("cmd"), (std::vector<std::string>{"cmd.open", "cmd.send", "cmd.poll", "cmd.read"}));
}

TEST_F(PassThruTest, ReadOffsetsAskOneByteBack) {
  struct Case {
    uint32_t outputLength;  // reported size = length + 1
    std::vector<Chunk> reads;
  };
  const Case cases[] = {
      {30, {{0, 30}, {29, 1}}},
      {60, {{0, 30}, {29, 30}, {59, 1}}},
      {29, {{0, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputLength);
    qorsim::ScenarioWriter fresh(dir.path());
    std::string output;
    for (uint32_t i = 0; i < c.outputLength; ++i) output.push_back(static_cast<char>('A' + i % 26));
    fresh.command("qorctl getversion").output(output);
    std::vector<char> reply(1024);
    EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getversion", reply.data(), reply.size()), 0u);
    EXPECT_EQ(std::string(reply.data()), output);
    EXPECT_EQ(ChunksOf(Ledger("cmd.read")), c.reads);
  }
}

TEST_F(PassThruTest, EmptyOutputGivesOneBlank) {
  sim.command("qorctl racreset").output("");
  char reply[8] = "zzzzzzz";
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl racreset", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, " ");
  EXPECT_TRUE(Ledger("cmd.read").empty());
}

TEST_F(PassThruTest, OpenRefusals) {
  struct Case {
    const char* name;
    std::vector<uint32_t> refusals;  // refuse values of the first opens (status | id << 8)
    uint32_t expect;
    size_t opens;
    long long sleptMs;
  };
  const Case cases[] = {
      {"0xC0 three times", {0xC0, 0xC0, 0xC0}, 192, 3, 3000},
      {"0xFF three times", {0xFF, 0xFF, 0xFF}, 255, 3, 3000},
      {"id on the third try", {0xC0, 0xC0, 0x5C0}, 0, 3, 3000},
      {"0xC0 once", {0xC0}, 0, 2, 1000},
      {"odd status at the bound", std::vector<uint32_t>(KCSPT_ODD_ANSWER_LIMIT, 0x01), 11, 10, 0},
      {"status 0 without id", std::vector<uint32_t>(KCSPT_ODD_ANSWER_LIMIT, 0x00), 11, 10, 0},
      {"odd status below the bound", std::vector<uint32_t>(KCSPT_ODD_ANSWER_LIMIT - 1, 0x42), 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    fresh.command("qorctl getsysinfo").output("sysinfo");
    for (size_t i = 0; i < c.refusals.size(); ++i)
      fresh.fault("cmd.open", static_cast<uint32_t>(i + 1), Fault::Refuse, c.refusals[i]);
    char reply[64] = {};
    long long start = NowMs();
    EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsysinfo", reply, sizeof reply), c.expect);
    kcspttest::ExpectSlept(start, c.sleptMs);
    EXPECT_EQ(Ledger("cmd.open").size(), c.opens);
    if (c.expect == 0) {
      EXPECT_STREQ(reply, "sysinfo");
      auto sends = Ledger("cmd.send");
      ASSERT_FALSE(sends.empty());
      if (c.refusals.back() == 0x5C0) {
        EXPECT_EQ(sends[0].request[5], 5);
      }
    } else {
      EXPECT_TRUE(Ledger("cmd.send").empty());
    }
  }
}

TEST_F(PassThruTest, PollFailures) {
  struct Case {
    const char* name;
    Fault::Kind kind;
    uint32_t value;
    When when;
    uint32_t expect;
    long long sleptMs;
  };
  const Case cases[] = {
      {"busy twice then fine", Fault::Busy, 0, When::Times(1, 2), 0, 2000},
      {"time-out twice then fine", Fault::Timeout, 0, When::Times(1, 2), 0, 2000},
      {"busy five times", Fault::Busy, 0, When::Times(1, 5), 7, 5000},
      {"completion code 0xFF", Fault::Completion, 0xFF, When::Nth(1), 7, 0},
      {"transport failure", Fault::Transport, 0, When::Nth(1), 11, 0},
      {"ioctl status", Fault::Transport, 5, When::Nth(1), 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    fresh.command("qorctl getniccfg").output("nic");
    fresh.fault("cmd.poll", c.when, c.kind, c.value);
    char reply[64] = {};
    long long start = NowMs();
    EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), c.expect);
    kcspttest::ExpectSlept(start, c.sleptMs);
    EXPECT_STREQ(reply, c.expect == 0 ? "nic" : "");
  }
}

TEST_F(PassThruTest, BusyRetriesCountOverTheWholePollPhase) {
  // Two failures, a busy-marked answer, three more failures: five in the phase give 7.
  sim.command("qorctl getniccfg").output("nic").busyPolls(1);
  sim.fault("cmd.poll", When::Times(1, 2), Fault::Busy);
  sim.fault("cmd.poll", When::Times(4, 3), Fault::Timeout);
  char reply[64] = {};
  long long start = NowMs();
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), 7u);
  kcspttest::ExpectSlept(start, 5 * 1000 + 50);
  EXPECT_EQ(Ledger("cmd.poll").size(), 6u);
}

TEST_F(PassThruTest, PollBudget) {
  // A command that stays busy: 3700 polls, 50 ms apart, then 11.
  sim.command("qorctl getsel").output("sel").busyPolls(100000);
  char reply[64];
  long long start = NowMs();
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsel", reply, sizeof reply), 11u);
  // 3700 exchanges take real time too; the poll count below pins the sleeps.
  kcspttest::ExpectSlept(start, 3700LL * 50);
  EXPECT_EQ(Ledger("cmd.poll").size(), 3700u);
  EXPECT_TRUE(Ledger("cmd.read").empty());
}

TEST_F(PassThruTest, UpdateTextsGetTheLongBudget) {
  sim.command("qorctl fwupdate update -f x").output("updated").busyPolls(3700);
  sim.command("qorctl getlog").output("log").busyPolls(3699);
  char reply[64];
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl fwupdate update -f x", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, "updated");
  // The last allowed poll of the short budget is answered but not used.
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getlog", reply, sizeof reply), 11u);
}

TEST_F(PassThruTest, UpdateBudgetEndsAtThe18500thPoll) {
  // 18499 busy answers: the 18500th poll answers, but it is the last of the budget and not used.
  sim.command("qorctl update -f fw.exe").output("updated").busyPolls(18499);
  sim.command("qorctl update -f ok.exe").output("updated").busyPolls(18498);
  char reply[64];
  long long start = NowMs();
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl update -f fw.exe", reply, sizeof reply), 11u);
  kcspttest::ExpectSlept(start, 18499LL * 50);
  EXPECT_EQ(Ledger("cmd.poll").size(), 18500u);
  EXPECT_TRUE(Ledger("cmd.read").empty());
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl update -f ok.exe", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, "updated");
}

TEST_F(PassThruTest, OutputBeyondCapacityIsCutAndTerminated) {
  std::string output(1000, 'o');
  for (size_t i = 0; i < output.size(); ++i) output[i] = static_cast<char>('a' + i % 26);
  sim.command("qorctl getsvctag").output(output);
  std::vector<char> reply(600, 'x');
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsvctag", reply.data(), 512), 0u);
  EXPECT_EQ(std::string(reply.data()), output.substr(0, 511));
  EXPECT_EQ(reply[512], 'x');  // nothing beyond the capacity
  // Every chunk was still read: size 1001 -> 1000 / 29 chunks after the first, rounded up.
  auto reads = Ledger("cmd.read");
  ASSERT_FALSE(reads.empty());
  uint32_t total = 0;
  for (auto& c : ChunksOf(reads)) total += c.n;
  EXPECT_EQ(total, 1001u);
}

// The caller wipes the reply buffer as far as the link says it wrote: every byte the run changed
// lies below that extent, binary output and failed reads included, and nothing past the capacity.
TEST_F(PassThruTest, ReplyExtentCoversEveryByteWritten) {
  struct Case {
    const char* name;
    std::string output;
    uint32_t capacity;
    const char* failingExchange;  // the second exchange of this kind fails, or null
    size_t extent;
  };
  std::string binary = std::string("ab\0cd", 5) + std::string(70, '\0') + "tail";
  const Case cases[] = {
      {"text", std::string(50, 't'), 4096, nullptr, 51},  // the text, then the link's terminator
      {"binary with zeros", binary, 4096, nullptr, binary.size() + 1},
      {"cut at the capacity", std::string(1000, 'c'), 512, nullptr, 512},
      {"empty output", "", 4096, nullptr, 2},                     // " " and its end
      {"second read fails", std::string(80, 'f'), 4096, "cmd.read", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    fresh.command("qorctl getsvctag").output(c.output);
    if (c.failingExchange != nullptr) fresh.fault(c.failingExchange, 2, Fault::Timeout);
    std::vector<char> reply(c.capacity + 64, 'x');
    KcsPtReplyExtentForget();
    EXPECT_EQ(KcsPtReplyExtent(), SIZE_MAX);
    KcsPtLinkProcessCmd(Link(), false, "qorctl getsvctag", reply.data(), c.capacity);
    const size_t extent = KcsPtReplyExtent();
    EXPECT_EQ(extent, c.extent);
    size_t lastChanged = 0;
    for (size_t i = 0; i < reply.size(); ++i) {
      if (reply[i] != 'x') lastChanged = i;
    }
    EXPECT_LT(lastChanged, extent);
  }
}

TEST_F(PassThruTest, ProxyFormsUseTheirOwnOperations) {
  sim.command("qorctl getchassislog --proxy").output("chassis").channel(qorsim::Channel::Proxy);
  char reply[64];
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), true, "qorctl getchassislog --proxy", reply, sizeof reply), 0u);
  EXPECT_STREQ(reply, "chassis");
  EXPECT_EQ(Channels("proxy"), (std::vector<std::string>{"proxy.open", "proxy.send", "proxy.poll", "proxy.read"}));
  for (auto& r : Ledger("proxy")) EXPECT_EQ(r.request[0], r.channel == "proxy.open" || r.channel == "proxy.send" ? 6 : 7);
}

TEST_F(PassThruTest, CheckServiceAndExitStatusFailures) {
  // The out value is 0 when the service answers (r[1] = 1), 1 when it does not.
  uint32_t available = 9;
  EXPECT_EQ(KcsPtLinkCheckMw(Link(), &available), 0u);
  EXPECT_EQ(available, 0u);
  EXPECT_EQ(localconfdisable, 0u);
  sim.value("cmdservice.unavailable", "1");
  EXPECT_EQ(KcsPtLinkCheckMw(Link(), &available), 0u);
  EXPECT_EQ(available, 1u);
  sim.value("cmdservice.unavailable", "0");
  EXPECT_EQ(Ledger("cmd.check").at(0).request, (std::vector<uint8_t>{3, 2}));

  // r[1] = 0 and r[2] = 1: available all the same, and local configuration disabled.
  sim.value("cmdservice.unavailable", "1").value("cmdservice.localconfdisable", "1");
  EXPECT_EQ(KcsPtLinkCheckMw(Link(), &available), 0u);
  EXPECT_EQ(Ledger("cmd.check").back().response[1], 0);
  EXPECT_EQ(available, 0u);
  EXPECT_EQ(localconfdisable, 1u);

  sim.fault("cmd.check", 1, Fault::Transport);  // counted from the first rule that names it
  EXPECT_EQ(KcsPtLinkCheckMw(Link(), &available), 11u);
  EXPECT_EQ(available, 1u);

  // The status is asked once, with no wait: a transport failure gives 11, a time-out or a busy
  // answer 0; the status stays 0 either way. The next query gets the controller's answer.
  sim.command("qorctl getniccfg").output("x").exitStatus(4);
  char reply[16];
  ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), 0u);
  sim.fault("cmd.exit", 1, Fault::Transport);
  sim.fault("cmd.exit", 2, Fault::Timeout);
  sim.fault("cmd.exit", 3, Fault::Busy);
  for (uint32_t rc : {11u, 0u, 0u}) {
    uint32_t exitStatus = 7;
    long long start = NowMs();
    EXPECT_EQ(KcsPtLinkExitStatus(Link(), &exitStatus), rc);
    EXPECT_EQ(exitStatus, 0u);
    kcspttest::ExpectSlept(start, 0);
  }
  uint32_t exitStatus = 7;
  EXPECT_EQ(KcsPtLinkExitStatus(Link(), &exitStatus), 0u);
  EXPECT_EQ(exitStatus, 4u);
  EXPECT_EQ(Ledger("cmd.exit").size(), 4u);
}

TEST_F(PassThruTest, FailedExchangesOfEachPhaseGive11) {
  for (const char* exchange : {"cmd.open", "cmd.send", "cmd.read"}) {
    SCOPED_TRACE(exchange);
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    fresh.command("qorctl getniccfg").output(std::string(40, 'n'));
    fresh.fault(exchange, 1, Fault::Timeout);
    char reply[64];
    EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), 11u);
  }
}

}  // namespace

namespace {

// Only a text the controller holds whole counts: a refused open or a failed chunk leaves it to
// an earlier run's exit status.
TEST_F(PassThruTest, TextsSentCountsWholeTextsOfBothForms) {
  sim.command("qorctl getniccfg").output("n");
  sim.fault("cmd.open", 2, Fault::Refuse, 0xFF);
  sim.fault("cmd.open", 3, Fault::Refuse, 0xFF);
  sim.fault("cmd.open", 4, Fault::Refuse, 0xFF);
  sim.fault("cmd.send", 3, Fault::Transport);
  char reply[64];
  const uint32_t before = KcsPtTextsSent();
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), 0u);
  EXPECT_EQ(KcsPtTextsSent(), before + 1);
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getniccfg", reply, sizeof reply), 255u);
  EXPECT_EQ(KcsPtTextsSent(), before + 1);
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, std::string(40, 'x').c_str(), reply, sizeof reply), 11u);
  EXPECT_EQ(KcsPtTextsSent(), before + 1);
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), true, "qorctl getniccfg", reply, sizeof reply), 0u);
  EXPECT_EQ(KcsPtTextsSent(), before + 2);
  uint32_t exitStatus = 0;
  KcsPtLinkExitStatus(Link(), &exitStatus);
  EXPECT_EQ(KcsPtTextsSent(), before + 2);  // asking for the status sends no text
}

}  // namespace
