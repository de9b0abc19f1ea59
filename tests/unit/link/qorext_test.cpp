// Extended-configuration transport and log caches against the stand-in library's configuration
// store, through a controller interface table of this process.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "link_test_support.h"
#include "qorext.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "vclock.h"
#include "sim_extcfg.h"
#include "sim_fault.h"

namespace {

// Milliseconds slept so far on the virtual clock.
long long NowMs() { return qortest::VirtualSleptMs(); }

class QorExtTest : public linktest::SimTest {
 protected:
  void SetUp() override {
    linktest::SimTest::SetUp();
    table_ = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
    QorIpmiInitParams params{};
    ASSERT_EQ(QorIpmiInit(table_, &params), 0u);
    priv_ = table_->pPrivateData;
    ASSERT_NE(priv_, nullptr);
  }
  void TearDown() override {
    QorIpmiUninit(table_);
    free(table_);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    linktest::SimTest::TearDown();
  }
  void Fault(const std::string& exchange, qorsim::When when, qorsim::Fault::Kind kind, uint32_t value = 0) {
    std::string line = exchange + " " + when.text() + " " + qorsim::FaultKindName(kind) + " " + std::to_string(value) +
                       "\n";
    ASSERT_TRUE(state().append(qorsim::kFaultsFile, line));
  }
  struct Read {
    uint32_t offset;
    uint32_t count;
    bool operator==(const Read&) const = default;
  };
  // (offset, count) of the reads the store saw from the `from`-th on, from the ledger args
  // "token=.. index=.. off=O n=N".
  std::vector<Read> Reads(size_t from = 0) {
    std::vector<Read> out;
    auto records = Ledger("extcfg.get");
    for (size_t i = from; i < records.size(); ++i) {
      auto& r = records[i];
      unsigned token, index, off, n;
      if (sscanf(r.args.c_str(), "token=%x index=%u off=%u n=%u", &token, &index, &off, &n) == 4)
        out.push_back({off, n});
    }
    return out;
  }

  QorIpmi* table_ = nullptr;
  QorIpmiPrivateData* priv_ = nullptr;
};

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i + 1));
  return s;
}

TEST_F(QorExtTest, RecordsAreReadInSixteenByteChunks) {
  struct Case {
    size_t length;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {40, {{0, 5}, {5, 16}, {21, 16}, {37, 8}}},
      {16, {{0, 5}, {5, 16}}},
      {0, {{0, 5}}},
  };
  uint8_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const size_t before = Ledger("extcfg.get").size();
    const std::string record = Pattern(c.length);
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x30, ++index, record, 1, 0xFFFF));
    std::vector<uint8_t> buffer(64, 0xEE);
    uint16_t got = 99;
    EXPECT_EQ(getQorExtCfgParam(priv_, 0x30, index, 64, &got, buffer.data()), 0u);
    EXPECT_EQ(got, c.length);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.length), record);
    EXPECT_EQ(buffer[c.length], 0xEE);
    EXPECT_EQ(Reads(before), c.reads);
    EXPECT_NE(Ledger("extcfg.get").at(before).args.find("index=" + std::to_string(index)), std::string::npos);
  }
}

TEST_F(QorExtTest, BadHeadersAndChunks) {
  std::vector<uint8_t> buffer(64);
  uint16_t got = 0;
  // A record longer than the buffer: 5 before any data request.
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x31, 0, Pattern(20)));
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x31, 0, 19, &got, buffer.data()), 5u);
  EXPECT_EQ(Reads(), (std::vector<Read>{{0, 5}}));
  // A header whose length is below its own count is an error, not a huge record.
  ASSERT_TRUE(qorsim::ExtCfgPutBlock(state(), 0x32, 0, std::string("\x03\x00\x01\x00\x00", 5)));
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x32, 0, 64, &got, buffer.data()), 10u);
  // A chunk that brings nothing although bytes are expected ends the read.
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x33, 0, Pattern(20)));
  Fault("extcfg.get", qorsim::When::From(2), qorsim::Fault::Short, 0);
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x33, 0, 64, &got, buffer.data()), 11u);
  EXPECT_EQ(got, 0u);
  // Null arguments.
  EXPECT_EQ(getQorExtCfgParam(nullptr, 0x33, 0, 64, &got, buffer.data()), 4u);
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x33, 0, 64, &got, nullptr), 4u);
}

// A header answer with fewer than its five bytes fails like a failed read (the missing bytes would
// decode as a length); a short chunk is followed by a read of the rest, so nothing is lost.
TEST_F(QorExtTest, ShortHeaderFailsShortChunkIsCompleted) {
  std::vector<uint8_t> buffer(64);
  uint16_t got = 0;
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x31, 0, Pattern(20)));
  Fault("extcfg.get", qorsim::When::Nth(1), qorsim::Fault::Short, 4);
  Fault("extcfg.get", qorsim::When::Nth(3), qorsim::Fault::Short, 7);
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x31, 0, 64, &got, buffer.data()), 11u);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x31, 0, 64, &got, buffer.data()), 0u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got), Pattern(20));
}

TEST_F(QorExtTest, TokenRules) {
  using K = qorsim::Fault::Kind;
  struct Case {
    const char* name;
    bool write;
    uint8_t token;
    K kind;
    uint32_t status;
    uint32_t expect;
    int kept;  // expected lastExtCfgStatus, -1 when it must stay untouched
  };
  const Case cases[] = {
      {"absent 0x09", false, 0x09, K::None, 0, 18, -1},
      {"absent 0x16", false, 0x16, K::None, 0, 18, -1},
      {"other status 0x16", false, 0x16, K::Completion, 0xC1, 15, -1},
      {"absent ordinary", false, 0x40, K::None, 0, 11, -1},
      {"0x2B keeps 0x83", false, 0x2B, K::Completion, 0x83, 0, 0x83},
      {"0x2B fails on 0x86", false, 0x2B, K::Completion, 0x86, 11, -1},
      {"write 0x0E absent", true, 0x0E, K::Completion, 0x10CB, 17, -1},
      {"write 0x14 other", true, 0x14, K::Completion, 0xC1, 11, -1},
      {"write 0x2B keeps 0x81", true, 0x2B, K::Completion, 0x1081, 0, 0x81},
      {"write 0x2E keeps anything", true, 0x2E, K::Completion, 0xD4, 0, 0xD4},
      {"write ordinary", true, 0x40, K::Completion, 0x10CB, 11, -1},
      // The edges of each rule: 0x0F writes like 0x0E, 0x0E reads ordinarily, 0x2B keeps 0x81-0x85 only.
      {"other status 0x09", false, 0x09, K::Completion, 0xC1, 15, -1},
      {"read 0x0E absent is ordinary", false, 0x0E, K::None, 0, 11, -1},
      {"write 0x0F absent", true, 0x0F, K::Completion, 0x10CB, 17, -1},
      {"0x2B keeps 0x85", false, 0x2B, K::Completion, 0x85, 0, 0x85},
      {"0x2B fails on 0x80", false, 0x2B, K::Completion, 0x80, 11, -1},
      {"write 0x2B fails on 0x86", true, 0x2B, K::Completion, 0x86, 11, -1},
      {"write 0x16 absent is ordinary", true, 0x16, K::Completion, 0x10CB, 11, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(state().write(qorsim::kFaultsFile, ""));
    state().remove(qorsim::kCountersFile);
    if (c.kind != K::None) Fault(c.write ? "extcfg.set" : "extcfg.get", qorsim::When::Nth(1), c.kind, c.status);
    priv_->lastExtCfgStatus = 0x55;
    uint8_t buffer[16] = {};
    uint16_t got = 7;
    uint32_t rc = c.write ? setQorExtCfgParam(priv_, c.token, 0, 1, 1, 4, buffer)
                          : getQorExtCfgParam(priv_, c.token, 0, sizeof buffer, &got, buffer);
    EXPECT_EQ(rc, c.expect);
    EXPECT_EQ(priv_->lastExtCfgStatus, c.kept < 0 ? 0x55u : static_cast<uint32_t>(c.kept));
    if (!c.write) {
      EXPECT_EQ(got, 0u);
    }
  }
}

TEST_F(QorExtTest, TimeOutsAreAskedTenTimesFiveSecondsApart) {
  Fault("extcfg.get", qorsim::When::Always(), qorsim::Fault::Timeout);
  uint8_t buffer[16];
  uint16_t got = 0;
  long long start = NowMs();
  EXPECT_EQ(getQorExtCfgParam(priv_, 0x20, 0, sizeof buffer, &got, buffer), 11u);
  long long elapsed = NowMs() - start;
  EXPECT_EQ(elapsed, 50000);  // an eleventh pause would make it 55 s
  EXPECT_EQ(Ledger("extcfg.get").size(), 10u);

  // A write as well; the eleventh attempt is never made, and a later success ends the retries.
  ASSERT_TRUE(state().write(qorsim::kFaultsFile, ""));
  Fault("extcfg.set", qorsim::When::Times(1, 2), qorsim::Fault::Timeout);
  start = NowMs();
  EXPECT_EQ(setQorExtCfgParam(priv_, 0x20, 0, 1, 0, 3, buffer), 0u);
  EXPECT_GE(NowMs() - start, 10000);
  EXPECT_EQ(Ledger("extcfg.set").size(), 3u);
}

TEST_F(QorExtTest, WritesOneWholeBlock) {
  // A token the stand-in stores as a whole block (no field list of its own).
  const std::string record = Pattern(100);
  EXPECT_EQ(setQorExtCfgParam(priv_, 0xF0, 3, 1, 0x0204, 100, reinterpret_cast<const uint8_t*>(record.data())), 0u);
  std::string block;
  ASSERT_TRUE(qorsim::ExtCfgGetBlock(state(), 0xF0, 3, &block));
  EXPECT_EQ(block, std::string("\x69\x00\x01\x04\x02", 5) + record);
  EXPECT_EQ(Ledger("extcfg.set").size(), 1u);
  // A record that would not fit the 16-bit block length is refused before any request.
  std::vector<uint8_t> big(65531);
  EXPECT_EQ(setQorExtCfgParam(priv_, 0xF0, 3, 1, 0, 65531, big.data()), 4u);
  EXPECT_EQ(Ledger("extcfg.set").size(), 1u);
  // The longest record that fits goes in one request.
  std::vector<uint8_t> longest(65530, 'z');
  EXPECT_EQ(setQorExtCfgParam(priv_, 0xF0, 4, 1, 0, 65530, longest.data()), 0u);
  ASSERT_TRUE(qorsim::ExtCfgGetBlock(state(), 0xF0, 4, &block));
  EXPECT_EQ(block.size(), 65535u);
}

TEST_F(QorExtTest, LogCacheLines) {
  struct Case {
    const char* name;
    std::string log;
    uint16_t lines;
    std::vector<std::string> first;  // expected first slots
  };
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "l\n";
  const std::string longLine(300, 'w');
  const Case cases[] = {
      {"3000 lines", many, 2730, {"l\n", "l\n"}},
      {"third line empty", "one\ntwo\n\nfour\n", 2, {"one\n", "two\n"}},
      {"300 characters", longLine + "\nnext\n", 2, {longLine.substr(0, 255), "next\n"}},
      {"254 characters and newline", std::string(254, 'x') + "\n", 1, {std::string(254, 'x') + "\n"}},
      {"no final newline", "a\nb", 2, {"a\n", "b"}},
      {"empty", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, QOR_LOG_TRACE, c.log));
    ASSERT_EQ(clearLogCache(priv_, QOR_LOG_TRACE), 0u);
    ASSERT_EQ(loadLogCache(priv_, QOR_LOG_TRACE), 0u);
    EXPECT_EQ(priv_->traceLogCacheValid, 1u);
    EXPECT_EQ(priv_->traceLogCache.lineCount, c.lines);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(std::string(priv_->traceLogCache.lines[i]), c.first[i]);
  }
  // Filled once: a second load asks nothing.
  size_t reads = Ledger("extcfg.get").size();
  EXPECT_EQ(loadLogCache(priv_, QOR_LOG_TRACE), 0u);
  EXPECT_EQ(Ledger("extcfg.get").size(), reads);
  // The QOR log is its own cache, read with index 1.
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, QOR_LOG_QOR, "qor\n"));
  EXPECT_EQ(loadLogCache(priv_, QOR_LOG_QOR), 0u);
  EXPECT_EQ(std::string(priv_->qorLogCache.lines[0]), "qor\n");
  EXPECT_NE(Ledger("extcfg.get").back().args.find("index=1"), std::string::npos);
  EXPECT_EQ(loadLogCache(priv_, 2), 4u);
  EXPECT_EQ(clearLogCache(priv_, 2), 4u);
  EXPECT_EQ(loadLogCache(nullptr, QOR_LOG_QOR), 4u);
}

TEST_F(QorExtTest, LogReadIsTriedAgainEverySecond) {
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, QOR_LOG_QOR, "x\n"));
  Fault("extcfg.get", qorsim::When::Times(1, 3), qorsim::Fault::Completion, 0xC1);
  long long start = NowMs();
  EXPECT_EQ(loadLogCache(priv_, QOR_LOG_QOR), 0u);
  EXPECT_GE(NowMs() - start, 3000);
  EXPECT_EQ(priv_->qorLogCache.lineCount, 1);
}

TEST_F(QorExtTest, AnAbsentLogEndsTheReadAtOnce) {
  Fault("extcfg.get", qorsim::When::Always(), qorsim::Fault::Completion, 0x10CB);
  long long start = NowMs();
  EXPECT_EQ(loadLogCache(priv_, QOR_LOG_TRACE), static_cast<uint32_t>(QOR_IPMI_OBJECT_ABSENT));
  EXPECT_EQ(NowMs() - start, 0);
  EXPECT_EQ(Ledger("extcfg.get").size(), 1u);
  EXPECT_EQ(priv_->traceLogCacheValid, 0u);
}

}  // namespace
