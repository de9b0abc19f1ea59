// The controller interface table in this process, over the stand-in library.
#include <gtest/gtest.h>

#include <cstring>

#include "link_test_support.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "scenario_writer.h"
#include "sim_extcfg.h"

namespace {

// Runs the controller interface table and the raw command path against a simulated library whose
// settings, injected faults and call records the fixtures expose. The first tests build their own
// table with QorIpmiInit and release it with QorIpmiUninit, or load and unload the bare function
// table; the later ones take table_ from their fixture and send request blocks straight to the
// library or through HxlRawRequest. The ledger shows which calls were made and the violation list
// which blocks the simulated library objected to, so a test can check both the result and what was
// sent.
class TableTest : public linktest::SimTest {};

TEST_F(TableTest, CallsThroughAMissingTableOrSlotReturnTheCallersStatusAndSendNothing) {
  // The value 7 must survive: with no table or an empty slot, the call returns the status given as
  // its second argument and leaves the output alone.
  uint32_t available = 7;
  EXPECT_EQ(QorIpmiCall<&QorIpmi::KcsPtQorCheckMw>(nullptr, 11, &available), 11u);
  QorIpmi empty = {};
  uint8_t generation = 0;
  EXPECT_EQ(QorIpmiCall<&QorIpmi::getGenInfo>(&empty, 15, &generation), 15u);
  EXPECT_EQ(available, 7u);
  EXPECT_TRUE(Ledger("hxl").empty());
}

TEST_F(TableTest, ReadinessReportsAPresentAndReadyController) {
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  // Bit 8 is set beforehand to show that the readiness bits are ORed in: 0x100 | 0x0F = 0x10F.
  // Callers must clear the word first if they want only fresh bits.
  uint32_t status = 0x100;
  EXPECT_EQ(getQorStatus(&table, &status), 0u);
  EXPECT_EQ(status, 0x10Fu);
  EXPECT_EQ(qexaPresent, 0x51);
  EXPECT_EQ(g_IpmiQorRSSA, 0x20u);
  EXPECT_EQ(getQorType(), 0u);
  EXPECT_EQ(getSpecificQorType(), 0u);
  status = 0;
  // Without a table the status is 4, yet the bits are still written, so the return value has to be
  // checked first.
  EXPECT_EQ(getQorStatus(nullptr, &status), 4u);
  EXPECT_EQ(status, 0x0Fu);
  EXPECT_EQ(getQorStatus(&table, nullptr), 4u);
  QorIpmiUninit(&table);
}

TEST_F(TableTest, TheInitialisationStatusIsOneByteOfTheExtendedConfiguration) {
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  uint32_t out = 99;
  EXPECT_EQ(getQorInitStatus(&table, &out), 11u);  // no such block: the read fails
  EXPECT_EQ(out, 99u);
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x1A, 0, "\x05"));
  EXPECT_EQ(getQorInitStatus(&table, &out), 0u);
  EXPECT_EQ(out, 5u);
  EXPECT_EQ(getQorInitStatus(&table, nullptr), 4u);
  EXPECT_EQ(getQorInitStatus(nullptr, &out), 4u);
  QorIpmiUninit(&table);
}

struct ChannelCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  // Space-separated channel:type pairs; in the cases below type 4 is found as LAN and type 5 as
  // serial.
  const char* channels;
  uint8_t lan;
  uint8_t serial;
};

class ChannelTest : public linktest::SimTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelTest, TheLookupFindsLanAndSerialChannelsAndSkipsAbsentOnes) {
  const ChannelCase& c = GetParam();
  Set("channels", c.channels);
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  uint8_t lan = 99, serial = 99;
  EXPECT_EQ(getLanChanNumb(table.pPrivateData, &lan), 0u);
  EXPECT_EQ(getSerialChanNumb(table.pPrivateData, &serial), 0u);
  EXPECT_EQ(lan, c.lan);
  EXPECT_EQ(serial, c.serial);
  uint8_t other = 0;
  EXPECT_EQ(getPresentChanNumb(table.pPrivateData, &other), 0u);
  EXPECT_EQ(other, 0x0E);
  EXPECT_EQ(getSystemChanNumb(table.pPrivateData, &other), 0u);
  EXPECT_EQ(other, 0x0F);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetChannelInfo").size(), 7u);  // looked up once per table
  EXPECT_EQ(getLanChanNumb(nullptr, &lan), 4u);
  EXPECT_EQ(getLanChanNumb(table.pPrivateData, nullptr), 4u);
  QorIpmiUninit(&table);
}

// Of several channels of one kind the highest number is returned: serial on 5 and 6 gives 6, LAN
// on 1, 2 and 7 gives 7. With none, LAN falls back to 1 and serial to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelTest,
                         ::testing::Values(ChannelCase{"LanOn3SerialOn5And6", "3:4 5:5 6:5", 3, 6},
                                           ChannelCase{"NoChannelAtAll", "", 1, 0},
                                           ChannelCase{"HighestLanWins", "1:4 2:4 7:4", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, AFailedChannelLookupIsRepeatedOnTheNextQuery) {
  // The second call of the lookup gets completion code 0xc1, so the first query stops after 2
  // calls with 11. Nothing is kept from it: the next query makes all 7 calls again, 2 + 7 = 9.
  Faults("hxl.HXLIPMGetChannelInfo 2 cc 0xc1\n");
  QorIpmi table;
  QorIpmiInitParams params = {};
  ASSERT_EQ(QorIpmiInit(&table, &params), 0u);
  uint8_t lan = 0;
  EXPECT_EQ(getLanChanNumb(table.pPrivateData, &lan), 11u);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetChannelInfo").size(), 2u);
  EXPECT_EQ(getLanChanNumb(table.pPrivateData, &lan), 0u);
  EXPECT_EQ(lan, 1);
  EXPECT_EQ(Ledger("hxl.HXLIPMGetChannelInfo").size(), 9u);
  QorIpmiUninit(&table);
}

TEST(StatusTexts, LinkStatusesAndCompletionCodesAtTheirBoundaries) {
  EXPECT_STREQ(QorIpmiGetStatusStr(0), "Command successful");
  EXPECT_STREQ(QorIpmiGetStatusStr(3), "Loading of shared library failed");
  EXPECT_STREQ(QorIpmiGetStatusStr(16), "QEXA absent");
  EXPECT_STREQ(QorIpmiGetStatusStr(18), "Object Absent");
  EXPECT_STREQ(QorIpmiGetStatusStr(19), "Unknown status code");
  EXPECT_STREQ(QorIpmiGetStatusStr(254), "Unknown status code");

  const struct {
    // An int and not a byte: cut to 8 bits, 0x100 would read as 0 and -1 as 0xFF, and both would
    // get another text than the one expected. Other values sit on the edges of the ranges, such as
    // 0x7E, the last OEM code, and 0x7F, which belongs to none.
    int code;
    const char* text;
  } cases[] = {
      {0, "Command Completed Normally"},
      {0x01, "Device specific (OEM) completion code"},
      {0x7E, "Device specific (OEM) completion code"},
      {0x7F, "Unknown Completion Code"},
      {0x80, "Command Specific completion code"},
      {0xBE, "Command Specific completion code"},
      {0xBF, "Unknown Completion Code"},
      {0xC0, "Node Busy"},
      {0xC3, "Timeout while processing command"},
      {0xCC, "Invalid data field in Request"},
      {0xD6, "Parameter is illegal because, sub-function unavailable"},
      {0xD7, "Unknown Completion Code"},
      {0xFE, "Unknown Completion Code"},
      {0xFF, "Unknown Status Code"},
      {0x100, "Unknown Completion Code"},
      {-1, "Unknown Completion Code"},
  };
  for (const auto& c : cases) EXPECT_STREQ(getIpmiCompletionCodeStr(c.code), c.text) << std::hex << c.code;
}

TEST_F(TableTest, ALoadResolvesEveryEntryPointAndAReloadStartsClean) {
  HxlFunctionTable table;
  memset(&table, 0x5A, sizeof table);
  ASSERT_EQ(loadHxl(&table), 0u);
  // Reads the entry points as an array, which holds only while HXLIPMIFreeGeneric is the first of
  // HXL_ENTRY_POINT_COUNT function pointers lying side by side in the structure.
  const void* const* entries = reinterpret_cast<const void* const*>(&table.HXLIPMIFreeGeneric);
  for (int i = 0; i < HXL_ENTRY_POINT_COUNT; ++i) EXPECT_NE(entries[i], nullptr) << i;
  unloadHxl(&table);
  EXPECT_EQ(table.libraryHandle, nullptr);
  EXPECT_NE(table.HXLIPMCommand, nullptr);  // the entry points are left as they are
}

TEST(LoaderUnit, NullTablesAreRefusedAndUnloadOfANeverOpenedTableDoesNothing) {
  EXPECT_EQ(loadHxl(nullptr), 4u);
  unloadHxl(nullptr);
  HxlFunctionTable table = {};
  unloadHxl(&table);
  EXPECT_EQ(table.libraryHandle, nullptr);
}

}  // namespace

namespace {

class StandInCommandTest : public linktest::SimTableTest {
 protected:
  // A request block as the program fills it: type 11, responder 0x20, three zero bytes.
  static HxlIpmCommandBlock Request(uint8_t netFn, uint8_t command, uint32_t dataBytes, uint32_t responseData) {
    HxlIpmCommandBlock block = {};
    block.requestType = 11;
    block.responderAddress = 0x20;
    // NetFn/LUN and command count as 2 request bytes; an answer has the completion code as well,
    // so 3. A device ID request without data and with 15 bytes back gets lengths 2 and 18.
    block.requestLength = 2 + dataBytes;
    block.responseLength = 3 + responseData;
    // NetFn sits in the upper six bits with LUN 0: 0x06 becomes 0x18, and the answer's NetFn is
    // one higher, 0x07, giving 0x1C.
    block.netFnLun = static_cast<uint8_t>(netFn << 2);
    block.command = command;
    return block;
  }
  int16_t Send(HxlIpmCommandBlock* request, HxlIpmCommandBlock* response) {
    return table_.pPrivateData->pHxl->HXLIPMCommand(request, response);
  }
};

TEST_F(StandInCommandTest, ARowOfTheCommandTableAnswersAndTheExchangeIsRecorded) {
  HxlIpmCommandBlock request = Request(0x06, 0x01, 0, 15), response;
  ASSERT_EQ(Send(&request, &response), 1);
  EXPECT_EQ(response.ipmiResponseStatus, 0u);
  EXPECT_EQ(response.ioctlDataStatus, 0u);
  EXPECT_EQ(response.netFnLun, 0x1C);
  EXPECT_EQ(response.data[0], 0);     // completion code
  EXPECT_EQ(response.data[1], 0x20);  // device ID
  auto records = Ledger("hxl.HXLIPMCommand");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].args, "netfn=0x06 cmd=0x01 app.getdeviceid");
  EXPECT_EQ(records[0].request, (std::vector<uint8_t>{0x18, 0x01}));
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// The data answers of the command service through the stand-in library: by default no length is
// reported and every byte before the payload is noise (never 0, never the request's byte there);
// as a setting the length is reported and the request's header echoed.
TEST_F(StandInCommandTest, DataAnswersStrictByDefaultEchoedAsASetting) {
  auto exchange = [&](std::vector<uint8_t> data, uint32_t responseData, HxlIpmCommandBlock* response) {
    HxlIpmCommandBlock request = Request(0x30, 0xD2, static_cast<uint32_t>(data.size()), responseData);
    std::memcpy(request.data, data.data(), data.size());
    std::memset(response, 0, sizeof *response);
    ASSERT_EQ(Send(&request, response), 1);
    ASSERT_EQ(response->data[0], 0);  // completion code
  };
  qorsim::ScenarioWriter(dir(), false).command("qorctl x").output(std::string(40, 'o')).giveFile(6, "csr").giveFile(8, "log");
  for (const char* reported : {"0", "1"}) {
    SCOPED_TRACE(std::string("hxl.lengthreported = ") + reported);
    Set("hxl.lengthreported", reported);
    HxlIpmCommandBlock r;
    // The first exchange announces a text of 8 bytes and gets an id in answer byte 5; the next two
    // pass that id on, one with the 8 characters of the command. Answer byte n is at data[1 + n],
    // after the completion code.
    exchange({0, 8, 0, 0, 0, 0}, 6, &r);
    const uint8_t id = r.data[1 + 5];
    exchange({0, 8, 0, 0, 0, id, 'q', 'o', 'r', 'c', 't', 'l', ' ', 'x'}, 6, &r);
    exchange({1, 0, 0, 0, 0, id}, 6, &r);
    // File number times 8 plus a low code: file 6 gives 49 here and 53 in the read further down.
    // Answer byte 1 is the handle that the read must send back as its own byte 1.
    exchange({2, 0, 6 * 8 + 1, 0, 0, 0, 0}, 7, &r);
    const uint8_t small = r.data[1 + 1];
    exchange({4, 0, 8 * 8 + 1, 0, 0, 0, 0, 0}, 8, &r);
    const uint8_t large = r.data[1 + 1];
    const struct {
      std::vector<uint8_t> request;
      // Header length before the payload, equal to the request's own length: 6 for the output, 7
      // and 8 for the two files.
      size_t dataAt;
      uint8_t first;
    } reads[] = {{{1, 30, 0, 0, 0, id}, 6, 'o'}, {{2, small, 6 * 8 + 5, 3, 0, 0, 0}, 7, 'c'},
                 {{4, large, 8 * 8 + 5, 3, 0, 0, 0, 0}, 8, 'l'}};
    for (const auto& read : reads) {
      exchange(read.request, 36, &r);
      EXPECT_EQ(r.responseLength, std::string(reported) == "1" ? 3u + 36u : 0u);
      EXPECT_EQ(r.data[1 + read.dataAt], read.first);
      for (size_t i = 0; i < read.dataAt; ++i) {
        const uint8_t got = r.data[1 + i];
        if (std::string(reported) == "1") {
          EXPECT_EQ(got, i == 0 ? 0 : read.request[i]) << i;
        } else {
          EXPECT_NE(got, 0) << i;
          EXPECT_NE(got, read.request[i]) << i;
        }
      }
    }
  }
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(StandInCommandTest, MalformedBlocksAndUnknownCommandsAreViolations) {
  HxlIpmCommandBlock response;
  // This block and the next each break more than one rule, yet each gives a single violation line
  // that names them together; the send returns 0.
  HxlIpmCommandBlock badType = Request(0x06, 0x01, 0, 15);
  badType.requestType = 10;
  badType.zero[1] = 7;
  EXPECT_EQ(Send(&badType, &response), 0);
  HxlIpmCommandBlock badLength = Request(0x06, 0x01, 0, 15);
  badLength.responderAddress = 0x22;
  badLength.requestLength = 1;
  badLength.responseLength = 41;
  EXPECT_EQ(Send(&badLength, &response), 0);
  // An unknown command is still a completed exchange: the send returns 1 and the completion code
  // 0xC1 carries the refusal.
  HxlIpmCommandBlock unknown = Request(0x2E, 0x99, 0, 4);
  EXPECT_EQ(Send(&unknown, &response), 1);
  EXPECT_EQ(response.data[0], 0xC1);
  HxlIpmCommandBlock tooShort = Request(0x06, 0x01, 0, 2);  // the device ID has 15 bytes
  EXPECT_EQ(Send(&tooShort, &response), 1);
  EXPECT_EQ(Violations(), (std::vector<std::string>{
                              "HXLIPMCommand protocol violation: requestType=10 non-zero bytes 21-23",
                              "HXLIPMCommand protocol violation: responder=0x22 requestLength=1 responseLength=41",
                              "unexpected command netfn=0x2e cmd=0x99 ?",
                              "HXLIPMCommand response longer than asked: netfn=0x06 cmd=0x01 app.getdeviceid",
                          }));
}

TEST_F(StandInCommandTest, EntryPointsWithoutBehaviourFailAndAreReported) {
  uint32_t status = 0;
  EXPECT_EQ(table_.pPrivateData->pHxl->HXLIPMGetSystemGUID(0, &status, HXL_TIMEOUT_ARG), nullptr);
  EXPECT_NE(status, 0u);
  EXPECT_EQ(Violations(), std::vector<std::string>{"unexpected call: HXLIPMGetSystemGUID"});
}

}  // namespace

namespace {

class RawRequestTest : public linktest::SimTableTest {
 protected:
  HxlFunctionTable* hxl() { return table_.pPrivateData->pHxl; }
};

TEST_F(RawRequestTest, AGoodAnswerIsJudgedAndHoldsOnlyTheBytesAskedFor) {
  HxlRawReply reply;
  const uint8_t data[] = {0xAA, 0xBB};
  ASSERT_EQ(HxlRawRequest(hxl(), 0x06, 0x01, data, sizeof data, 4, &reply), 0u);
  auto records = Ledger("hxl.HXLIPMCommand");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].request, (std::vector<uint8_t>{0x18, 0x01, 0xAA, 0xBB}));
  // The device ID has 15 bytes; 4 were asked for, so the stand-in reports the program asked too few.
  EXPECT_EQ(Violations().size(), 1u);
  EXPECT_TRUE(reply.good);
  EXPECT_EQ(reply.netFnLun, 0x1C);
  // The reply's data starts after the completion code, so the device ID is at 0 here and at 1 in a
  // raw response block; byte 4, the first one not asked for, stays 0.
  EXPECT_EQ(reply.data[0], 0x20);
  EXPECT_EQ(reply.data[4], 0);
}

TEST_F(RawRequestTest, TheCommandTableCarriesTheControllerServices) {
  HxlRawReply reply;
  const uint8_t probe[] = {0, 0, 0, 0};
  ASSERT_EQ(HxlRawRequest(hxl(), 0x30, 0xD4, probe, sizeof probe, 29, &reply), 0u);
  EXPECT_TRUE(reply.good);
  EXPECT_EQ(reply.data[0] & 1, 1);
  const uint8_t check[] = {3};  // command service: is it available
  ASSERT_EQ(HxlRawRequest(hxl(), 0x30, 0xD2, check, sizeof check, 2, &reply), 0u);
  EXPECT_TRUE(reply.good);
  std::vector<std::string> args;
  for (const auto& rec : Ledger("hxl.HXLIPMCommand")) args.push_back(rec.args);
  EXPECT_EQ(args, (std::vector<std::string>{"netfn=0x30 cmd=0xd4 resetprobe", "netfn=0x30 cmd=0xd2 cmdservice"}));
  EXPECT_EQ(Ledger("reset.probe").size(), 1u);
  EXPECT_EQ(Ledger("cmd.check").size(), 1u);
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(RawRequestTest, FailuresOfEachKindAreNotGood) {
  // Faults are keyed by call number, so the order of the expected rows must follow these four
  // lines.
  Faults("hxl.HXLIPMCommand 1 transport\nhxl.HXLIPMCommand 2 timeout\nhxl.HXLIPMCommand 3 busy\n"
         "hxl.HXLIPMCommand 4 cc 0xc3\n");
  struct {
    int16_t transport;
    uint32_t ipmi;
    uint8_t cc;
  } expected[] = {{0, 0, 0}, {1, 3, 0}, {1, 8, 0}, {1, 0, 0xC3}};
  for (const auto& e : expected) {
    HxlRawReply reply;
    // A result of 0 does not mean that the exchange worked: all four faults return it, and only
    // the reply's fields tell them apart.
    ASSERT_EQ(HxlRawRequest(hxl(), 0x06, 0x01, nullptr, 0, 15, &reply), 0u);
    EXPECT_FALSE(reply.good);
    EXPECT_EQ(reply.transport, e.transport);
    EXPECT_EQ(reply.ipmiResponseStatus, e.ipmi);
    EXPECT_EQ(reply.completionCode, e.cc);
  }
  HxlRawReply reply;
  // One byte over the limit in either direction is refused with 4 before sending, which is why the
  // ledger still counts 4 calls.
  uint8_t big[HXL_MAX_REQUEST_DATA + 1] = {};
  EXPECT_EQ(HxlRawRequest(hxl(), 0x06, 0x01, big, sizeof big, 15, &reply), 4u);
  EXPECT_EQ(HxlRawRequest(hxl(), 0x06, 0x01, nullptr, 0, HXL_MAX_RESPONSE_DATA + 1, &reply), 4u);
  EXPECT_EQ(HxlRawRequest(nullptr, 0x06, 0x01, nullptr, 0, 15, &reply), 4u);
  EXPECT_EQ(Ledger("hxl.HXLIPMCommand").size(), 4u);
}

}  // namespace
