// The SD card's and its partitions' providers through the client interface over the stand-in: the
// status word of each sub-command (scripted per sub-command), the messages the user sees in the
// output buffer, the configuration-file flags, the methods and their bounded answers.
#include <cstring>
#include <string>
#include <vector>

#include "memvol_errors.h"
#include "output.h"
#include "providers_fixture.h"

namespace {

constexpr const char* kSd = "OEM_ZELKOR_MemvolSD";

class MemvolTest : public provtest::ProvidersTest {
 protected:
  void SetUp() override {
    ProvidersTest::SetUp();
    QorctlSetOutputContext(1);
    QorctlSetOutputBuffer(output_, sizeof output_);
  }
  void TearDown() override {
    QorctlSetOutputBuffer(nullptr, 0);
    QorctlSetOutputContext(2);
    file_flag = 0;
    file_flag_getconfig = 0;
    ProvidersTest::TearDown();
  }
  // What the user was shown since the last call.
  std::string Shown() {
    std::string text = output_;
    QorctlSetOutputBuffer(output_, sizeof output_);
    return text;
  }
  // The next answer of a sub-command carries this card status and completion code.
  void Answer(const char* sub, uint32_t card, uint32_t code) const {
    char line[64];
    snprintf(line, sizeof line, "memvol.%s 1 cc 0x%X\n", sub, card << 16 | code);
    state().remove(qorsim::kCountersFile);
    Faults(line);
  }
  size_t Sent(uint8_t sub) const {
    size_t n = 0;
    for (const auto& r : Ledger("hxl.HXLIPMCommand"))
      if (r.args.find("oem.memvol") != std::string::npos && r.request.size() > 2 && r.request[2] == sub) ++n;
    return n;
  }

 private:
  char output_[1024] = {};
};

// ---- the card ----

TEST_F(MemvolTest, CardReadsAndWritesDecodeTheStatusWordAndShowItsMessage) {
  struct Case {
    const char* what;
    bool write;
    uint32_t card, code;
    CimStatus status;
    const char* shown;
  } cases[] = {
      {"read, card status 4", false, 4, 0, 1000, "ERROR: Memvol not enabled.\n"},
      {"write, card status 4 (already enabled)", true, 4, 0, 0, ""},
      {"write, card status 3", true, 3, 0, 0, ""},
      {"read, card status 3", false, 3, 0, 1000, "ERROR: Memvol not disabled.\n"},
      {"write, card status 8", true, 8, 0, 1000, "ERROR: Partition does not exist.\n"},
      {"read, card status 50 (no message)", false, 50, 0, 1000, ""},
      {"write, code 7", true, 0, 7, 1000, "ERROR: Memvol - session in progress.\n"},
      {"read, pending with status 26", false, 26, 2, 0, ""},
      {"write, code 10 (no message)", true, 0, 10, 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer(c.write ? "01" : "00", c.card, c.code);
    if (c.write) {
      EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDEnable", "1"), c.status);
    } else {
      char out[64] = {};
      EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDEnable", sizeof out, out), c.status);
    }
    EXPECT_EQ(Shown(), c.shown);
  }
  EXPECT_EQ(Get(kSd, "MemvolSDEnable", 64), "1");
  EXPECT_EQ(Get(kSd, "MemvolSDSize", 64), "16000 MB");
  EXPECT_EQ(Shown(), "");
}

TEST_F(MemvolTest, WhileAFileIsWrittenOnlyAMissingCardCountsAndWhileOneIsAppliedWritesAreQuiet) {
  file_flag_getconfig = 1;
  Answer("00", 1, 0);  // the size reads "0"
  char out[64] = {};
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 1000u);
  EXPECT_STREQ(out, "0");
  Answer("00", 4, 0);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDHealth", sizeof out, out), 0u) << "other properties are kept";
  EXPECT_EQ(Get(kSd, "MemvolSDSize", 64), "16000 MB");
  file_flag_getconfig = 2;
  Answer("00", 1, 0);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 0u);
  file_flag_getconfig = 0;
  file_flag = 1;
  Answer("01", 8, 0);
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDEnable", "0"), 0u);
  EXPECT_EQ(Shown(), "") << "nothing is shown while a file is applied";
}

TEST_F(MemvolTest, CardPropertyErrors) {
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDSize", "1"), 1u) << "no setter";
  char out[64];
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDNone", sizeof out, out), 1u) << "no row";
  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 2u);
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDEnable", "1"), 2u);
  EXPECT_EQ(Sent(0x01), 0u);
  EXPECT_EQ(Shown(), "");
}

TEST_F(MemvolTest, CardMethods) {
  char params[80];
  memset(params, 0, sizeof params);
  uint32_t ms = 9;
  EXPECT_EQ(api->InvokeMethod(h, kSd, "check", params, 0, nullptr, &ms), 0u);
  EXPECT_STREQ(params, "Present=1,Enabled=1");
  Set("sd.card", "0084803e0000e02e0000");  // present, not enabled
  memset(params, 0, sizeof params);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "check", params, 0, nullptr, &ms), 0u);
  EXPECT_STREQ(params, "Present=1,Enabled=0");
  Set("sd.card", "0000803e0000e02e0000");  // no card
  memset(params, 0, sizeof params);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "check", params, 0, nullptr, &ms), 0u);
  EXPECT_STREQ(params, "Present=0,Enabled=0");
  EXPECT_EQ(api->InvokeMethod(h, kSd, "check", nullptr, 0, nullptr, &ms), 4u) << "check answers in the parameters";

  // The status row needs 192 bytes of output; a smaller one is refused before any request.
  std::vector<char> row(192 + 8, '#');
  const size_t before = Sent(0x25) + Sent(0x00);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 191, row.data(), &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 192, nullptr, &ms), 4u);
  EXPECT_EQ(Sent(0x25) + Sent(0x00), before);
  EXPECT_EQ(row[0], '#');
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 192, row.data(), &ms), 0u);
  EXPECT_STREQ(row.data() + 0, "Initialize SD Card");
  EXPECT_EQ(std::string(row.data() + 192, 8), std::string(8, '#'));

  Answer("01", 0, 7);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "initialize", params, 0, nullptr, &ms), 0u);
  EXPECT_EQ(ms, 0x7u) << "the card's status word is the method status";
  EXPECT_EQ(api->InvokeMethod(h, kSd, "format", params, 0, nullptr, &ms), 7u);
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "initialize", params, 0, nullptr, &ms), 2u);
  EXPECT_EQ(Shown(), "");
}

}  // namespace
