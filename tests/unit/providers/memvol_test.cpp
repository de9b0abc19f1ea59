// The SD card's and its partitions' providers through the client interface over the stand-in: the
// status word of each sub-command (scripted per sub-command), the messages the user sees in the
// output buffer, the configuration-file flags, the methods and their bounded answers.
#include <cstring>
#include <string>
#include <vector>

#include "map.h"
#include "memvol_errors.h"
#include "output.h"
#include "providers_fixture.h"
#include "scenario_writer.h"

namespace {

// Drives the SD card and partition classes through property and method calls on a connected client
// handle, and checks the returned status, the text left in the output buffer and the requests in
// the ledger. A typical step scripts one card answer with Answer, makes one call and then reads
// Shown, which also starts the buffer afresh for the next step. Tests that read or write partition
// properties make the partition with Create first. file_flag and file_flag_getconfig are globals
// that change how failures are reported, so TearDown clears them.
constexpr const char* kSd = "OEM_ZELKOR_MemvolSD";
constexpr const char* kPart = "OEM_ZELKOR_MemvolPartition";
constexpr const char* kPart3 = "OEM_ZELKOR_MemvolPartition.MemvolPartitionIndex=3";

class MemvolTest : public provtest::ProvidersTest {
 protected:
  void SetUp() override {
    ProvidersTest::SetUp();
    QorctlSetOutputContext(1);
    QorctlSetOutputBuffer(output_, sizeof output_);
  }
  // The buffer is taken away while output_ still exists, because the fixture object is destroyed
  // after this. Both flags go back to 0 so that a test that stops early cannot pass its file mode
  // on to the next one.
  void TearDown() override {
    QorctlSetOutputBuffer(nullptr, 0);
    QorctlSetOutputContext(2);
    file_flag = 0;
    file_flag_getconfig = 0;
    ProvidersTest::TearDown();
  }
  // What the user was shown since the last call.
  std::string Shown() {
    // The copy has to come first: the same buffer is then handed over again so that the next step
    // starts without old text.
    std::string text = output_;
    QorctlSetOutputBuffer(output_, sizeof output_);
    return text;
  }
  // The next answer of a sub-command carries this card status and completion code.
  void Answer(const char* sub, uint32_t card, uint32_t code) const {
    char line[64];
    // The status word holds the card status in its upper 16 bits and the completion code in the
    // lower 16: card 4 with code 0 gives 0x40000, card 26 with code 2 gives 0x1A0002. A code of
    // 0x10000 or more would spill into the card status.
    snprintf(line, sizeof line, "memvol.%s 1 cc 0x%X\n", sub, card << 16 | code);
    state().remove(qorsim::kCountersFile);
    Faults(line);
  }
  // The SD-card requests of one sub-command (the message: netFn/LUN, command, data).
  std::vector<provtest::Bytes> Requests(uint8_t sub) const {
    std::vector<provtest::Bytes> out;
    // Byte 2 follows the netFn/LUN and command bytes and holds the sub-command, so in c0a422000400
    // it is 0x22. The size check keeps shorter messages from being read there.
    for (const auto& r : Ledger("hxl.HXLIPMCommand"))
      if (r.args.find("oem.memvol") != std::string::npos && r.request.size() > 2 && r.request[2] == sub)
        out.push_back(r.request);
    return out;
  }
  size_t Sent(uint8_t sub) const { return Requests(sub).size(); }
  // A partition method; the parameter text is a zeroed buffer of 100 bytes, its answer comes back.
  CimStatus Partition(const char* method, const std::string& parameters, uint32_t outputSize = 0,
                      char* output = nullptr) {
    memset(params_, 0, sizeof params_);
    // The copy has no bound of its own: the text may have at most 99 bytes to stay terminated in
    // the 100-byte buffer. The longest one used here, the CDDVD creation, has 83.
    memcpy(params_, parameters.data(), parameters.size());
    // Set to 99 first so that a status the method never wrote cannot pass for the 0 that Create
    // expects.
    ms = 99;
    return api->InvokeMethod(h, kPart, method, params_, outputSize, output, &ms);
  }
  std::string Answer() const { return params_; }
  // Meaningful only after input of at most 64 bytes. Partition zeroes the whole buffer, so a
  // nonzero byte from 64 on then comes from the method's answer.
  bool CanaryIntact() const {
    for (size_t i = 64; i < sizeof params_; ++i)
      if (params_[i] != 0) return false;
    return true;
  }
  // A failed assertion returns from this helper alone, so the calling test is marked as failed but
  // goes on with its next step. Later checks rely on the values used here: size 64, FAT16,
  // writable, and a label of DATA plus the number.
  void Create(int index) {
    ASSERT_EQ(Partition("MemvolPartitionCreate", "emulationtype=hdd,oslabel=DATA" + std::to_string(index) +
                                                     ",userindex=" + std::to_string(index) +
                                                     ",size=64,format=fat16,readwrite=1"),
              0u);
    ASSERT_EQ(ms, 0u);
  }

  uint32_t ms = 0;

 private:
  char output_[1024] = {};
  char params_[100] = {};
};

// ---- the card ----

TEST_F(MemvolTest, CardReadsAndWritesDecodeTheStatusWordAndShowItsMessage) {
  // The direction matters as much as the word: card statuses 3 and 4 fail a read with a message
  // but let a write succeed silently. Status 50 and code 10 have no text and still give 1000, so
  // an empty output does not mean success.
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
  // Each scripted answer was used up by its own case, so these reads get the card's ordinary
  // values again.
  EXPECT_EQ(Get(kSd, "MemvolSDEnable", 64), "1");
  EXPECT_EQ(Get(kSd, "MemvolSDSize", 64), "16000 MB");
  EXPECT_EQ(Shown(), "");
}

// With file_flag_getconfig at 1 a size read that meets card status 1 returns 1000 and "0"; at 2
// the same answer returns 0. With file_flag at 1 even a refused write returns 0.
TEST_F(MemvolTest, WhileAFileIsWrittenOnlyAMissingCardCountsAndWhileOneIsAppliedWritesAreQuiet) {
  file_flag_getconfig = 1;
  Answer("00", 1, 0);  // the size reads "0"
  char out[64] = {};
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 1000u);
  EXPECT_STREQ(out, "0");
  // Outside this mode card status 4 fails a read with 1000, as in the test above.
  Answer("00", 4, 0);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDHealth", sizeof out, out), 0u) << "other properties are kept";
  EXPECT_EQ(Get(kSd, "MemvolSDSize", 64), "16000 MB");
  file_flag_getconfig = 2;
  Answer("00", 1, 0);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 0u);
  // The flags are tried one at a time, so the quiet write below is due to file_flag alone.
  file_flag_getconfig = 0;
  file_flag = 1;
  Answer("01", 8, 0);
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDEnable", "0"), 0u);
  // No earlier step of this test called Shown, so the empty text covers the failed reads above as
  // well.
  EXPECT_EQ(Shown(), "") << "nothing is shown while a file is applied";
}

TEST_F(MemvolTest, CardPropertyErrors) {
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDSize", "1"), 1u) << "no setter";
  char out[64];
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDNone", sizeof out, out), 1u) << "no row";
  // Each bit opens one direction only: configure alone cannot read a property, and read alone
  // cannot write one.
  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(api->GetProperty(h, kSd, "MemvolSDSize", sizeof out, out), 2u);
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(api->SetProperty(h, kSd, "MemvolSDEnable", "1"), 2u);
  // The count spans the whole test, so the refused write was stopped before the card was asked.
  EXPECT_EQ(Sent(0x01), 0u);
  EXPECT_EQ(Shown(), "");
}

TEST_F(MemvolTest, CardMethods) {
  // The answer of check overwrites this text, so it is zeroed before each such call to keep an
  // earlier answer from passing for the new one.
  char params[80];
  memset(params, 0, sizeof params);
  // This local hides the fixture's ms. The calls here go straight to InvokeMethod because
  // Partition addresses the partition class.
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
  // Sub-commands 0x25 and 0x00 are counted together, so a request of either kind from the two
  // refused calls would change the sum.
  const size_t before = Sent(0x25) + Sent(0x00);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 191, row.data(), &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 192, nullptr, &ms), 4u);
  EXPECT_EQ(Sent(0x25) + Sent(0x00), before);
  EXPECT_EQ(row[0], '#');
  EXPECT_EQ(api->InvokeMethod(h, kSd, "status", params, 192, row.data(), &ms), 0u);
  EXPECT_STREQ(row.data() + 0, "Initialize SD Card");
  EXPECT_EQ(std::string(row.data() + 192, 8), std::string(8, '#'));

  // The word is 0 << 16 | 7 = 7. A property write turns it into 1000 and a message, while
  // initialize returns 0, hands the word out in ms and shows nothing.
  Answer("01", 0, 7);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "initialize", params, 0, nullptr, &ms), 0u);
  EXPECT_EQ(ms, 0x7u) << "the card's status word is the method status";
  EXPECT_EQ(api->InvokeMethod(h, kSd, "format", params, 0, nullptr, &ms), 7u);
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(api->InvokeMethod(h, kSd, "initialize", params, 0, nullptr, &ms), 2u);
  EXPECT_EQ(Shown(), "");
}

// ---- the partitions ----

TEST_F(MemvolTest, PartitionWritesAndReadsDecodeTheStatusWord) {
  Create(3);
  struct Case {
    const char* what;
    uint32_t card, code;
    CimStatus status;
    const char* shown;
  } cases[] = {
      {"card status 8", 8, 0, 1000, "ERROR: Partition does not exist.\n"},
      {"code 7", 0, 7, 1000, "ERROR: Memvol - session in progress.\n"},
      {"pending, in progress", 26, 2, 0, ""},
      {"card status 4", 4, 0, 1000, "ERROR: Memvol not enabled.\n"},  // no card-write exception here
      {"card status 50", 50, 0, 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer("22", c.card, c.code);
    EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolPartitionAccessType", "0"), c.status);
    EXPECT_EQ(Shown(), c.shown);
  }
  // A scripted answer replaces only the reply, so all five writes are in the ledger although four
  // of them failed.
  ASSERT_EQ(Requests(0x22).size(), 5u);
  // The selector is 1 << (3 - 1) = 4, sent high byte first as 00 04.
  EXPECT_EQ(Requests(0x22).back(), provtest::Hex("c0a422000400"));  // partition 3's bit, access 0
  EXPECT_EQ(Get(kPart3, "MemvolPartitionAccessType", 64), "1") << "no refused write was applied";

  Answer("11", 4, 0);
  char out[64] = {};
  EXPECT_EQ(api->GetProperty(h, kPart3, "MemvolPartitionAccessType", sizeof out, out), 1000u);
  EXPECT_EQ(Shown(), "ERROR: Memvol not enabled.\n");
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolPartitionAccessType", "yes"), 1u) << "the accessor refuses";
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolPartitionSize", "1"), 1u) << "no setter";
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_MemvolPartition.MemvolPartitionIndex=17", "MemvolPartitionAccessType", "1"),
            4u);
  // 259 is 256 + 3, so cut to 8 bits it would name partition 3, which exists. Status 4 shows that
  // the full number is checked.
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_MemvolPartition.MemvolPartitionIndex=259", "MemvolPartitionSize",
                             sizeof out, out),
            4u);
  EXPECT_EQ(Shown(), "");
}

TEST_F(MemvolTest, WhileAFileIsWrittenAPartitionWithoutSizeIsLeftOut) {
  Create(3);
  file_flag_getconfig = 1;
  Answer("00", 8, 0);  // the card check answers an error: the size reads "0"
  char out[64] = {};
  EXPECT_EQ(api->GetProperty(h, kPart3, "MemvolPartitionSize", sizeof out, out), 1000u);
  EXPECT_STREQ(out, "0");
  Answer("11", 8, 0);
  EXPECT_EQ(api->GetProperty(h, kPart3, "MemvolPartitionAccessType", sizeof out, out), 0u) << "only the size counts";
  EXPECT_EQ(Get(kPart3, "MemvolPartitionSize", 64), "64 MB");
  file_flag_getconfig = 0;
  file_flag = 1;
  // Without file_flag the same write and card status give 1000 and a message, as in the first case
  // of the test above.
  Answer("22", 8, 0);
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolPartitionAccessType", "0"), 0u);
  EXPECT_EQ(Shown(), "");
}

TEST_F(MemvolTest, CreateSendsTheParametersAsTheControllerTakesThem) {
  // After the sub-command come the partition number, six label bytes, one further byte and a
  // four-byte size, low byte first. VOLUME123 is cut to VOLUME, ab1 is filled up with zeros, and
  // size 300 = 0x12C goes out as 2c 01 00 00. Keywords are taken in either case (HDD, hdd), but
  // cd-dvd is not CDDVD.
  struct Case {
    std::string parameters;
    CimStatus status;
    const char* request;  // the create request's bytes, or null for none sent
  } cases[] = {
      {"emulationtype=CDDVD,oslabel=VOLUME123,userindex=2,size=100,format=FAT32,readwrite=1", 0,
       "c0a420" "02" "564f4c554d45" "a0" "64000000" "0000"},
      {"emulationtype=Floppy,oslabel=ab1,userindex=4,size=8,format=ext2,readwrite=0", 0,
       "c0a420" "04" "616231000000" "0a" "08000000" "0000"},
      {"emulationtype=HDD,oslabel=RAW9,userindex=5,size=300,format=Raw,readwrite=1", 0,
       "c0a420" "05" "524157390000" "81" "2c010000" "0000"},
      {"emulationtype=hdd,oslabel=vol-1,userindex=6,size=8,format=raw,readwrite=1", 4, nullptr},
      {"emulationtype=usb,oslabel=VOL,userindex=6,size=8,format=raw,readwrite=1", 4, nullptr},
      {"emulationtype=cd-dvd,oslabel=VOL,userindex=6,size=8,format=raw,readwrite=1", 4, nullptr},
      {"emulationtype=hdd,oslabel=VOL,userindex=6,size=8,format=ntfs,readwrite=1", 4, nullptr},
      {"emulationtype=hdd,oslabel=VOL,userindex=6,size=8,format=raw", 4, nullptr},
      {"emulationtype=hdd,oslabel=VOL,size=8,format=raw,readwrite=1", 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const size_t before = Sent(0x20);
    EXPECT_EQ(Partition("MemvolPartitionCreate", c.parameters), c.status);
    if (c.request == nullptr) {
      EXPECT_EQ(Sent(0x20), before);
      continue;
    }
    // Fatal on purpose: back() on an empty list would be undefined.
    ASSERT_EQ(Sent(0x20), before + 1);
    EXPECT_EQ(Requests(0x20).back(), provtest::Hex(c.request));
  }
  EXPECT_EQ(Get("OEM_ZELKOR_MemvolPartition.MemvolPartitionIndex=2", "MemvolPartitionFlashOSVolLabel", 64), "VOLUME");
}

TEST_F(MemvolTest, DeleteSendsThePartitionsBitAndRefusesAnyOtherNumber) {
  Create(3);
  ASSERT_EQ(Partition("MemvolPartitionDelete", "userindex=3"), 0u);
  ASSERT_EQ(Sent(0x23), 1u);
  EXPECT_EQ(Requests(0x23)[0], provtest::Hex("c0a42300040000"));  // selector 4
  // 16 is the highest number taken: 1 << 15 = 0x8000 goes out as 80 00.
  Create(16);
  ASSERT_EQ(Partition("MemvolPartitionDelete", "userindex=16"), 0u);
  EXPECT_EQ(Requests(0x23).back(), provtest::Hex("c0a42380000000"));
  // 257 is 256 + 1 and 4294967297 is 2^32 + 1, so both would become partition 1 if cut to 8 or 32
  // bits. The last two texts carry no userindex at all.
  for (const char* bad : {"userindex=0", "userindex=17", "userindex=257", "userindex=4294967297", "index=3", ""}) {
    EXPECT_EQ(Partition("MemvolPartitionDelete", bad), 4u) << bad;
  }
  EXPECT_EQ(Sent(0x23), 2u) << "nothing more sent";
}

TEST_F(MemvolTest, RowMethodsCheckTheirOutputFirstAndAnswerWithin64Bytes) {
  Create(2);
  Create(5);
  // The two table sizes are for 16 rows, 16 * 256 = 4096 and 16 * 448 = 7168, and are demanded in
  // full although only two partitions exist here.
  struct Guard {
    const char* method;
    const char* parameters;
    uint32_t need;
  } guards[] = {
      {"MemvolPartitionStatusAll", "", 4096},
      {"MemvolPartitionStatusIndex", "2", 256},
      {"MemvolPartitionList", "", 7168},
  };
  std::vector<char> rows(7168 + 8, '#');
  // Taken after the two creations and over every sub-command, so any request from a refused call
  // would show.
  const size_t before = Ledger("hxl.HXLIPMCommand").size();
  for (const Guard& g : guards) {
    SCOPED_TRACE(g.method);
    EXPECT_EQ(Partition(g.method, g.parameters, g.need - 1, rows.data()), 4u);
    EXPECT_EQ(Partition(g.method, g.parameters, g.need, nullptr), 4u);
  }
  EXPECT_EQ(Partition("MemvolPartitionStatusIndex", "257", 256, rows.data()), 4u) << "257 is not partition 1";
  EXPECT_EQ(Ledger("hxl.HXLIPMCommand").size(), before) << "refused before any request";
  EXPECT_EQ(rows[0], '#');

  ASSERT_EQ(Partition("MemvolPartitionList", "", 7168, rows.data()), 0u);
  EXPECT_EQ(Answer(), "Return=2");
  EXPECT_TRUE(CanaryIntact());
  EXPECT_STREQ(rows.data(), "2");
  // Rows are packed in order rather than placed by partition number: partition 5 is the second one
  // found, so it starts at 448.
  EXPECT_STREQ(rows.data() + 448, "5");
  EXPECT_EQ(std::string(rows.data() + 7168, 8), std::string(8, '#'));
  ASSERT_EQ(Partition("MemvolPartitionStatusAll", "", 4096, rows.data()), 0u);
  // rfind with position 0 tests for a prefix, which leaves the number after it open.
  EXPECT_EQ(Answer().rfind("NumPartitions=", 0), 0u);
  ASSERT_EQ(Partition("MemvolPartitionStatusIndex", "2", 256, rows.data()), 0u);
  EXPECT_EQ(Answer().rfind("Return=", 0), 0u);
  EXPECT_TRUE(CanaryIntact());

  EXPECT_EQ(Partition("MemvolPartitionFormat", "Type=1"), 7u) << "no FormatType";
  EXPECT_EQ(Partition("MemvolPartitionFormat", "FormatType=1"), 1u) << "formatting is not offered";
  EXPECT_EQ(Partition("MemvolPartitionResize", ""), 7u);
  // The list writes its "Return=" answer into the parameter text, so a null there is refused even
  // with enough output.
  EXPECT_EQ(api->InvokeMethod(h, kPart, "MemvolPartitionList", nullptr, 7168, rows.data(), &ms), 4u);
}

TEST_F(MemvolTest, PartitionCheckAndPrivileges) {
  ASSERT_EQ(Partition("MemvolPartitionCheck", ""), 0u);
  EXPECT_EQ(Answer(), "Present=1,Enabled=1");
  EXPECT_TRUE(CanaryIntact());
  Set("sd.card", "0084803e0000e02e0000");  // present, not enabled
  ASSERT_EQ(Partition("MemvolPartitionCheck", ""), 0u);
  EXPECT_EQ(Answer(), "Present=1,Enabled=0");
  // The read bit is not enough for the check, unlike for the format call below.
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(Partition("MemvolPartitionCheck", ""), 2u);
  EXPECT_EQ(Partition("MemvolPartitionDelete", "userindex=3"), 2u);
  EXPECT_EQ(Partition("MemvolPartitionFormat", "FormatType=1"), 1u) << "the read bit suffices";
  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(Partition("MemvolPartitionFormat", "FormatType=1"), 2u);
  EXPECT_EQ(Sent(0x23), 0u);
}

// The index appears twice because the key comes first and is also one of the rows. The other
// settings are those Create(3) gave, so size 64 reads "64 MB" and hdd reads "HDD".
TEST_F(MemvolTest, AnInstanceHoldsTheKeyFirstThenEveryRow) {
  Create(3);
  alignas(8) char buffer[8192];
  ObjMgrInstance* instance = api->InitInstance(buffer, sizeof buffer);
  ASSERT_EQ(api->GetInstance(h, kPart3, nullptr, instance), 0u);
  std::vector<std::string> props;
  for (const auto& [name, value] : provtest::InstanceProperties(instance)) props.push_back(name + "=" + value);
  EXPECT_EQ(props, (std::vector<std::string>{"MemvolPartitionIndex=3", "MemvolPartitionIndex=3",
                                              "MemvolPartitionSize=64 MB", "MemvolEmulationType=HDD",
                                              "MemvolPartitionFlashOSVolLabel=DATA3", "MemvolPartitionFormatType=FAT16",
                                              "MemvolPartitionAccessType=1", "MemvolPartitionAttachState=0 "}));
}

// The emulation type is writable only when the command service answered at registration.
TEST_F(MemvolTest, EmulationTypeIsReadOnlyWhileTheCommandServiceIsUnavailable) {
  Create(3);
  // The handle is dropped while the object manager is still up, and cleared so that TearDown does
  // not disconnect it a second time if an assertion leaves the lambda early.
  auto restart = [&] {
    api->Disconnect(h);
    h = nullptr;
    MapUninit();
    ASSERT_EQ(MapInit(), 0u);
    ASSERT_EQ(api->Connect(&h), 0u);
  };
  // Set before the restart, because the Read qualifier is settled at registration and a later
  // change would not be seen until the next one.
  Set("cmdservice.unavailable", "1");
  restart();
  EXPECT_NE(api->GetQualifierObject(kPart, "MemvolEmulationType", "Read"), nullptr);
  Set("cmdservice.unavailable", "0");
  restart();
  EXPECT_EQ(api->GetQualifierObject(kPart, "MemvolEmulationType", "Read"), nullptr);
  qorsim::ScenarioWriter(dir(), false).commandGlob("qorctl config -g cfgMemvolPartition -i 3 *").output("Object value modified successfully\n");
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolEmulationType", "floppy"), 0u);
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolEmulationType", "CDDVD"), 0u);
  // usb is refused before a command is run: the list below holds exactly two lines, each with its
  // value spelled as the caller gave it.
  EXPECT_EQ(api->SetProperty(h, kPart3, "MemvolEmulationType", "usb"), 4u);
  std::vector<std::string> lines;
  for (const auto& r : Ledger("run")) lines.push_back(r.args);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "qorctl config -g cfgMemvolPartition -i 3 -o cfgMemvolPartitionEmulationType floppy",
                       "qorctl config -g cfgMemvolPartition -i 3 -o cfgMemvolPartitionEmulationType CDDVD"}));
}

}  // namespace
