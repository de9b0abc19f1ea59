// The pass-through wrappers over the process-wide table, with the stand-in library loaded by the
// real loader: the request blocks, the slots and the trace of secret payloads.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kcspt_table.h"
#include "link_test_support.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "scenario_writer.h"
#include "tracelog.h"

namespace {

class KcsPtTableTest : public linktest::SimTest {
 protected:
  void SetUp() override {
    linktest::SimTest::SetUp();
    localconfdisable = 0;
    debug_flag = 0;
    ASSERT_EQ(FwcoreInit(), 0u);
  }
  void TearDown() override {
    FwcoreUninit();
    TraceLogSetLevel(0);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    linktest::SimTest::TearDown();
  }
  qorsim::ScenarioWriter Scenario() { return qorsim::ScenarioWriter(dir(), false); }
};

TEST_F(KcsPtTableTest, GetniccfgThroughTheWrappers) {
  const std::string output = "IPv4 settings:\nIP Address = 10.0.0.7\nSubnet Mask = 255.255.255.0\n";
  Scenario().command("qorctl getniccfg").output(output).exitStatus(5);
  EXPECT_EQ(QorMwCheckAvail(), 0u);
  std::vector<char> reply(0x42000);
  EXPECT_EQ(QorMwProcessCmd("qorctl getniccfg", reply.data(), static_cast<uint32_t>(reply.size())), 0u);
  EXPECT_EQ(std::string(reply.data()), output);
  uint32_t exitStatus = 0;
  EXPECT_EQ(KcsPtGetExitStatus(&exitStatus), 0u);
  EXPECT_EQ(exitStatus, 5u);

  // Each request went out as one block: NetFn 0x30 LUN 0, command 0xD2.
  std::vector<std::string> channels;
  for (auto& r : Ledger("cmd")) channels.push_back(r.channel);
  const size_t size = output.size() + 1;
  std::vector<std::string> expect = {"cmd.check", "cmd.open", "cmd.send", "cmd.poll"};
  for (size_t got = 0; got < size; got += (got == 0 ? 30 : 29)) expect.push_back("cmd.read");
  expect.push_back("cmd.exit");
  EXPECT_EQ(channels, expect);
  for (auto& r : Ledger("hxl.HXLIPMCommand")) EXPECT_NE(r.args.find("netfn=0x30 cmd=0xd2"), std::string::npos) << r.args;
}

TEST_F(KcsPtTableTest, SlotsAndEmptyTable) {
  for (int slot = 300; slot <= 307; ++slot) EXPECT_NE(QorIpmiSlotValue(g_pQorIpmi, slot), nullptr) << slot;
  EXPECT_EQ(QorMwSetDebug(), 0u);
  EXPECT_EQ(debug_flag, 1);

  // Without a table the wrappers fail without touching anything.
  QorIpmi* saved = g_pQorIpmi;
  g_pQorIpmi = nullptr;
  char reply[8] = "x";
  uint32_t exitStatus = 9;
  EXPECT_EQ(QorMwCheckAvail(), 1u);
  EXPECT_EQ(QorMwProcessCmd("qorctl getversion", reply, sizeof reply), 11u);
  EXPECT_EQ(KcsPtGetExitStatus(&exitStatus), 11u);
  EXPECT_EQ(exitStatus, 0u);
  g_pQorIpmi = saved;
}

TEST_F(KcsPtTableTest, UnavailableServiceAndLocalConfigDisabled) {
  Scenario().value("cmdservice.unavailable", "1");
  EXPECT_EQ(QorMwCheckAvail(), 1u);
  // Local configuration disabled: the service still answers; only sends are refused.
  Scenario().value("cmdservice.unavailable", "0").value("cmdservice.localconfdisable", "1");
  EXPECT_EQ(QorMwCheckAvail(), 0u);
  EXPECT_EQ(localconfdisable, 1u);
  const uint8_t file[4] = {1, 2, 3, 4};
  size_t before = Ledger("hxl").size();
  EXPECT_EQ(KcsPtSendFile(file, KCSPT_FILE_CERTIFICATE, 4, nullptr), 254u);
  EXPECT_EQ(Ledger("hxl").size(), before);
}

TEST_F(KcsPtTableTest, SecretPayloadsShowOnlyTheirLength) {
  // Payloads of characters found nowhere else in the trace: '@' public, '#' key, '^' token.
  const std::string key(40, '#');
  const std::string cert(40, '@');
  Scenario().command("qorctl getdebugtoken").giveFile(KCSPT_FILE_DEBUG_TOKEN, std::string(20, '^'));
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  EXPECT_EQ(KcsPtSendFile(reinterpret_cast<const uint8_t*>(key.data()), KCSPT_FILE_SSL_KEY, 40, nullptr), 0u);
  EXPECT_EQ(KcsPtSendFile(reinterpret_cast<const uint8_t*>(cert.data()), KCSPT_FILE_CERTIFICATE, 40, nullptr), 0u);
  char reply[64];
  EXPECT_EQ(QorMwProcessCmd("qorctl getdebugtoken", reply, sizeof reply), 0u);
  uint8_t token[64] = {};
  EXPECT_EQ(KcsPtReceiveFile(token, KCSPT_FILE_DEBUG_TOKEN, sizeof token - 1), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(token)), std::string(20, '^'));
  // The hex dump's text column shows each printable byte once.
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 40);
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '^'), 0);
  EXPECT_NE(out.find("payload bytes not shown"), std::string::npos);
}

TEST_F(KcsPtTableTest, CommandNamingASecretShowsNoTextOrOutputBytes) {
  // '{' only in the secret command and its output, '@' only in the plain command and its output.
  const std::string secretText = "qorctl set corvane.SNMP.AgentCommunity {{{{{{{{";
  const std::string plainText = "qorctl getniccfg -m @@@@@@@@@@";
  Scenario().command(secretText).output("community {{{{{{{{ set");
  Scenario().command(plainText).output("@@@@@@@@@@");
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  char reply[128];
  EXPECT_EQ(QorMwProcessCmd(secretText.c_str(), reply, sizeof reply), 0u);
  EXPECT_EQ(std::string(reply), "community {{{{{{{{ set");
  EXPECT_EQ(QorMwProcessCmd(plainText.c_str(), reply, sizeof reply), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 20);  // the plain text and output, dumped once each
  EXPECT_NE(out.find("payload bytes not shown"), std::string::npos);
  EXPECT_NE(out.find("Command text: qorctl set corvane.SNMP.AgentCommunity ********\n"), std::string::npos);
  EXPECT_EQ(out.find("Command text: qorctl getniccfg"), std::string::npos);  // its chunks show it
  // The controller got the secret text whole.
  std::vector<std::string> texts;
  for (auto& r : Ledger("run.local")) texts.push_back(r.args);
  EXPECT_EQ(texts, (std::vector<std::string>{secretText, plainText}));
}

}  // namespace
