// Controller accessors over the stand-in library: the group writes of the settings, the actions,
// the session list and close, and the firmware-update progress over the status record and the
// readiness flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "qor.h"
#include "sim_extcfg.h"

namespace {

using Bytes = std::vector<uint8_t>;
using acctest::HexBytes;


// The readiness flags that slot 151 answers, or a failed query.
uint32_t g_flags = 0;
// Makes the query fail with 11 and leave the flags unwritten, which the progress code must tell
// apart from flags that read 0.
bool g_flagsFail = false;
QorIpmiStatus TestReadiness(QorIpmi*, uint32_t* flags) {
  if (g_flagsFail) return 11;
  *flags = g_flags;
  return 0;
}

class QorAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    // Groups 0x0D, 0x10 and 0x19 are the ones the settings tests work on: the ASR flag, the TFTP
    // settings and the time offsets.
    for (uint8_t token : {0x0D, 0x10, 0x19}) Group(token);
    // The update state is a global that progress calls move forward, so it is reset before and
    // after each test.
    QorFwUpdateResetForTest();
    const char* tz = getenv("TZ");
    savedTz_ = tz != nullptr ? tz : "";
    // Remembers whether TZ was set at all, because an unset variable must not come back as an
    // empty one.
    hadTz_ = tz != nullptr;
    setenv("TZ", "QQQ-5", 1);  // far from UTC: the login time must be taken as UTC all the same
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    QorFwUpdateResetForTest();
    AccessorTest::TearDown();
  }
  // The status record the controller answers next: state code, amount done, total.
  void StatusRecord(uint32_t code, uint32_t done, uint32_t total) {
    // The 16 bytes are the four words as they lie in memory, with the last one zero.
    const uint32_t words[4] = {code, done, total, 0};
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0xF1, 0, std::string(reinterpret_cast<const char*>(words), 16)));
  }

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(QorAccessors, SettingsTravelUnderTheirMaskBits) {
  EXPECT_EQ(QorSetTimezoneOffset("-720"), 0u);
  ASSERT_EQ(Sets(0x19).size(), 1u);
  // The first string is the header, whose fourth and fifth bytes are the mask, low byte first:
  // 0x0001 marks the time zone. The second is the data: 30fdffff is 0xFFFFFD30, or -720, and the
  // daylight byte after it stays 0.
  EXPECT_EQ(Sets(0x19)[0], HexBytes("0a00010100" "30fdffff00"));
  EXPECT_EQ(GetText(QorGetTimezoneOffset, 9), "-720");
  // Nine bytes are required even though "-720" needs five.
  EXPECT_EQ(GetText(QorGetTimezoneOffset, 8, 2), "G");
  // These values do not fit a signed 32-bit number. They get 14, a different code from the 2 given
  // for a number out of range.
  for (const char* bad : {"3000000000", "-2147483649", "99999999999999999999"}) EXPECT_EQ(QorSetTimezoneOffset(bad), 14u) << bad;
  EXPECT_EQ(QorSetDaylightSavingsOffset("60"), 0u);
  // Mask 0x0002 marks the daylight byte, 0x3c or 60. The time zone is sent as 0 because its bit is
  // clear, so the stored -720 is not meant to change.
  EXPECT_EQ(Sets(0x19).back(), HexBytes("0a00010200" "000000003c"));
  EXPECT_EQ(QorSetDaylightSavingsOffset("61"), 2u);
  EXPECT_EQ(QorSetDaylightSavingsOffset("300"), 0u);  // its low eight bits: 44
  EXPECT_EQ(Sets(0x19).back(), HexBytes("0a00010200" "000000002c"));
  EXPECT_EQ(GetText(QorGetDaylightSavingsOffset, 9), "44");
  // One write for each accepted value; the refused ones reached no request.
  EXPECT_EQ(Sets(0x19).size(), 3u);

  // 39 characters is the longest address accepted, and the getter reads it back in full.
  EXPECT_EQ(QorSetFwUpdateTftpIpAddress(std::string(39, 'a').c_str()), 0u);
  EXPECT_EQ(QorSetFwUpdateTftpIpAddress(std::string(40, 'a').c_str()), 2u);
  EXPECT_EQ(GetText(QorGetFwUpdateTftpIpAddress, 41), std::string(39, 'a'));
  // The path's stored length is one byte: 255 characters at most, nothing sent for more.
  const size_t groupWrites = Ledger("extcfg.set").size();
  EXPECT_EQ(QorSetFwUpdateTftpPath(std::string(255, 'p').c_str()), 0u);
  EXPECT_EQ(GetText(QorGetFwUpdateTftpPath, 256), std::string(255, 'p'));
  EXPECT_EQ(QorSetFwUpdateTftpPath(std::string(256, 'p').c_str()), 2u);
  EXPECT_EQ(QorSetFwUpdateTftpPath(std::string(257, 'p').c_str()), 2u);
  // Just the 255-character path was sent. At 256 a one-byte length would wrap to 0, so the refusal
  // has to come before the write.
  EXPECT_EQ(Ledger("extcfg.set").size(), groupWrites + 1);
  EXPECT_EQ(QorFwUpdateTftpEnable("1"), 0u);
  EXPECT_EQ(GetText(QorFwUpdateTftpEnabled, 3), "1");
  // This getter needs 3 bytes for its one digit, while the ASR getter below is content with 2.
  EXPECT_EQ(GetText(QorFwUpdateTftpEnabled, 2, 2), "G");
  EXPECT_EQ(QorFwUpdateTftpEnable("2"), 2u);
  Field(0x0D, 0x20, "\x07");
  EXPECT_EQ(GetText(QorAsrEnabled, 2), "1");  // any non-zero byte
  EXPECT_EQ(QorAsrEnable("0"), 0u);
  EXPECT_EQ(GetText(QorAsrEnabled, 2), "0");

  Set("sel.time", "10203040");
  EXPECT_EQ(GetText(QorGetTime, 8, 2), "G");
  // The size limit is what is tested here, so the text is just required not to be empty.
  EXPECT_FALSE(GetText(QorGetTime, 9).empty());
}

TEST_F(QorAccessors, ActionsAndTheTftpUpdate) {
  EXPECT_EQ(QorReset(), 0u);
  // Actions share group 0x14 and differ in the last byte: 1 for the reset, 9 for the test mail,
  // 0x0e for the TFTP update and 6 for deleting the core dump.
  EXPECT_EQ(Sets(0x14).back(), HexBytes("060001010001"));
  EXPECT_EQ(QorTestEmail(4), 0u);
  const auto email = Ledger("extcfg.set");
  ASSERT_FALSE(email.empty());
  // The mail number travels as the index of a group write, not inside the action request, so the
  // ledger arguments are searched.
  EXPECT_NE(email.back().args.find("index=4"), std::string::npos) << email.back().args;
  EXPECT_EQ(Sets(0x14).back(), HexBytes("060001010009"));

  const size_t before = Ledger("extcfg.set").size();
  EXPECT_EQ(QorUpdateFirmwareFromTftp("10.0.0.9", "/img/fw.bin", 0), 0u);
  const auto sets = Ledger("extcfg.set");
  // The update makes three writes in a fixed order: two settings, told apart by masks 0x40 and
  // 0x10, and then the start. The start must be last, as it works from the settings.
  ASSERT_EQ(sets.size(), before + 3);
  EXPECT_NE(sets[before].args.find("token=0x10"), std::string::npos);
  EXPECT_EQ(sets[before].request[3] | sets[before].request[4] << 8, 0x40);
  EXPECT_EQ(sets[before + 1].request[3] | sets[before + 1].request[4] << 8, 0x10);
  EXPECT_EQ(Sets(0x14).back(), HexBytes("06000101000e"));

  // Makes the first settings write fail, which has to stop the whole sequence.
  Faults("extcfg.set 1 cc 0xC1\n");
  const size_t failed = Ledger("extcfg.set").size();
  EXPECT_EQ(QorUpdateFirmwareFromTftp("10.0.0.9", "/img/fw.bin", 0), 11u);
  // The failed call may show up as one write or as none. More would mean that the update went on
  // after the error.
  EXPECT_LE(Ledger("extcfg.set").size() - failed, 1u);
  Faults("");
  EXPECT_EQ(Sets(0x14).back(), HexBytes("06000101000e"));  // no second start
  EXPECT_EQ(QorUpdateFirmwareFromTftp(nullptr, "/p", 0), 2u);
  EXPECT_EQ(QorCancelFirmwareUpdate(0), 1u);
  EXPECT_EQ(QorInitFirmwareUpdate(0), 0u);
  // The marker text shows that the refused call leaves the caller's buffer as it was.
  char out[8] = "keep";
  EXPECT_EQ(QorGetBuildLog(out, sizeof out), 2u);
  EXPECT_STREQ(out, "keep");
}

TEST_F(QorAccessors, CoreDumpTextIsBoundedAndTerminated) {
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, 2, "panic at 0x1234\n"));
  // One byte larger than the biggest size passed, so both calls stay inside the buffer.
  std::vector<char> out(65536, 'G');
  // The minimum is 65535 bytes however short the dump is: this one has 16 characters and is still
  // refused at 65534.
  EXPECT_EQ(QorGetCoredump(out.data(), 65534), 2u);
  EXPECT_EQ(out[0], 'G');
  ASSERT_EQ(QorGetCoredump(out.data(), 65535), 0u);
  EXPECT_STREQ(out.data(), "panic at 0x1234\n");
  EXPECT_EQ(QorDeleteCoredump(), 0u);
  EXPECT_EQ(Sets(0x14).back(), HexBytes("060001010006"));
  EXPECT_EQ(QorGetCoredump(nullptr, 65535), 2u);
}

// One session-list entry as the controller sends it.
std::string Entry(int type, uint32_t login, const uint8_t ip[4], int media, const std::string& name,
                  const std::string& address, uint16_t id) {
  std::string d;
  d += static_cast<char>(type);
  // The login time goes out low byte first, as does the session id at the end.
  for (int i = 0; i < 4; ++i) d += static_cast<char>(login >> (8 * i));
  d.append(reinterpret_cast<const char*>(ip), 4);
  d += static_cast<char>(media);
  // Name and address each have a one-byte length in front, so this helper suits texts of up to 255
  // characters.
  d += static_cast<char>(name.size());
  d += name;
  d += static_cast<char>(address.size());
  d += address;
  d += static_cast<char>(id & 0xFF);
  d += static_cast<char>(id >> 8);
  return d;
}

TEST_F(QorAccessors, SessionRowsAndFilters) {
  const uint8_t ip[4] = {10, 0, 0, 1};
  // The entries follow each other without a count or separator, so the reader has to find each
  // start from the lengths in the one before.
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x17, 0,
                                      Entry(5, 0, ip, 3, "root", "", 17) + Entry(0, 86400, ip, 1, "rooter", "fe80::1", 2) +
                                          Entry(13, 1700000000, ip, 0, "root", "", 3)));
  std::vector<SessionInfoRow> rows(32);
  // On input the count is the room in the caller's array, and fewer than 32 rows is refused; on
  // output it is the number of rows filled.
  uint16_t count = 31;
  EXPECT_EQ(QorGetSessionInfo("*", rows.data(), &count), 2u);

  struct FilterCase {
    const char* filter;
    uint16_t rows;
  };
  // The name must match in full and in letter case: "root" finds two rows and not "rooter", and
  // "Root" finds none. Both "*" and null mean no filter.
  for (const FilterCase& c : {FilterCase{"*", 3}, {"root", 2}, {nullptr, 3}, {"Root", 0}}) {
    // Set again for each call, because the previous one replaced it with its result.
    count = 32;
    EXPECT_EQ(QorGetSessionInfo(c.filter, rows.data(), &count), 0u);
    EXPECT_EQ(count, c.rows) << (c.filter ? c.filter : "(none)");
  }
  count = 32;
  ASSERT_EQ(QorGetSessionInfo(nullptr, rows.data(), &count), 0u);
  EXPECT_STREQ(rows[0].userName, "root");
  EXPECT_STREQ(rows[0].type, "QORCTL");
  // The entry has no address text, so the four address bytes are printed. The next row has a text,
  // and that one is used instead.
  EXPECT_STREQ(rows[0].clientAddress, "10.0.0.1");
  EXPECT_STREQ(rows[0].loginTime, "01/01/1970 00:00:00");
  // The media value is a set of bits: 3 names both, 1 the media alone, and 0 gives "None".
  EXPECT_STREQ(rows[0].media, "Virtual Media/Virtual Console");
  EXPECT_STREQ(rows[0].sessionId, "17");
  EXPECT_STREQ(rows[1].type, "Unknown");
  EXPECT_STREQ(rows[1].clientAddress, "fe80::1");
  // 86400 seconds is exactly one day after the epoch; the zone set in SetUp would add five hours
  // if local time were used.
  EXPECT_STREQ(rows[1].loginTime, "01/02/1970 00:00:00");
  EXPECT_STREQ(rows[1].media, "Virtual Media");
  EXPECT_STREQ(rows[2].type, "Unknown");
  EXPECT_STREQ(rows[2].loginTime, "11/14/2023 22:13:20");
  EXPECT_STREQ(rows[2].media, "None");
}

TEST_F(QorAccessors, ClosingSessionsByKind) {
  // Gives the last n bytes of the newest close request, where the session id and the name are. It
  // returns nothing when no request was sent, as back() on an empty list is undefined.
  auto tail = [this](size_t n) {
    const auto sets = Sets(0x2E);
    return sets.empty() ? Bytes{} : Bytes(sets.back().end() - static_cast<long>(n), sets.back().end());
  };
  uint32_t status = 0x55;
  EXPECT_EQ(QorCloseSession(3, nullptr, &status), 0u);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(Sets(0x2E).size(), 1u);
  // Kind 3 closes all sessions: the id is 0xFFFF and the name length 0.
  EXPECT_EQ(tail(3), HexBytes("ffff00"));
  EXPECT_EQ(QorCloseSession(1, "17", &status), 0u);
  // The id 17 is 0x0011, low byte first, followed by an empty name.
  EXPECT_EQ(tail(3), HexBytes("110000"));
  EXPECT_EQ(QorCloseSession(2, "alice", &status), 0u);
  // Closing by name leaves the id at 0 and sends the length 5 and the letters of "alice".
  EXPECT_EQ(tail(8), HexBytes("000005616c696365"));
  EXPECT_EQ(QorCloseSession(2, std::string(256, 'u').c_str(), &status), 2u);  // left open, not wrapped
  // Set to a non-zero value again so that the 0 below is known to be written by this call.
  status = 0x55;
  EXPECT_EQ(QorCloseSession(4, "x", &status), 0u);
  EXPECT_EQ(status, 0u);
  // Kind 4 reports success without sending anything: the three requests are the ones for kinds 3,
  // 1 and 2.
  EXPECT_EQ(Sets(0x2E).size(), 3u);
}

// One call of the progress function: the state before it, the record or its failure, the readiness
// answer, and the last percentage shown. Then come the expected outputs, the result and the state
// left behind.
struct FwCase {
  const char* what;
  uint32_t state;
  bool recordFails;
  uint32_t code, done, total;
  bool flagsFail;
  uint32_t flags;
  uint32_t lastPercent;
  uint32_t status, percent;  // 777: not written
  AccessorStatus result;
  uint32_t next;
};

TEST_F(QorAccessors, FirmwareUpdateProgress) {
  constexpr uint32_t N = 777;
  // Progress is done / total, so 50 of 200 is 25, and a total of 0 gives 0. The overflow row needs
  // more than 32 bits: 100000000 * 100 is 10000000000. If the record cannot be read during
  // flashing, the flags and last percentage decide: 98 moves on to the reset, while 97 stays.
  const FwCase cases[] = {
      {"progress", FW_UNKNOWN_STATE, false, 0x40060004, 50, 200, false, 0, 0, 4, 25, 1, FW_UNKNOWN_STATE},
      {"zero total", FW_UNKNOWN_STATE, false, 0x40060004, 50, 0, false, 0, 0, 4, 0, 1, FW_UNKNOWN_STATE},
      {"no overflow", FW_UNKNOWN_STATE, false, 0x40060003, 100000000, 200000000, false, 0, 0, 4, 50, 1,
       FW_UNKNOWN_STATE},
      {"flashed, unknown", FW_UNKNOWN_STATE, false, 0x40060006, 0, 0, false, 0, 0, 5, 100, 1, FW_UNKNOWN_STATE},
      {"flashed, flash", FW_FLASH_IN_PROGRESS, false, 0x40060006, 0, 0, false, 0, 0, 9, 100, 1, FW_RESET_IN_PROGRESS},
      {"checksum", FW_UNKNOWN_STATE, false, 0x40060008, 0, 0, false, 0, 0, 10, 0, 1, FW_UNKNOWN_STATE},
      {"tftp silent", FW_UNKNOWN_STATE, false, 0x4006000B, 0, 0, false, 0, 0, 12, 0, 1, FW_UNKNOWN_STATE},
      {"outside code", FW_UNKNOWN_STATE, false, 0x4006000C, 0, 0, false, 0, 0, 8, 0, 0, FW_UNKNOWN_STATE},
      {"fallback 98", FW_FLASH_IN_PROGRESS, true, 0, 0, 0, false, 0x02, 98, 9, 98, 1, FW_RESET_IN_PROGRESS},
      {"fallback 97", FW_FLASH_IN_PROGRESS, true, 0, 0, 0, false, 0x02, 97, 4, 97, 11, FW_FLASH_IN_PROGRESS},
      {"fallback gone", FW_FLASH_IN_PROGRESS, true, 0, 0, 0, false, 0x00, 40, 9, N, 0, FW_RESET_IN_PROGRESS},
      {"fallback query fails", FW_FLASH_IN_PROGRESS, true, 0, 0, 0, true, 0, 40, 4, 40, 11, FW_FLASH_IN_PROGRESS},
      {"reset, ready", FW_RESET_IN_PROGRESS, false, 0, 0, 0, false, 0x08, 0, 5, N, 0, FW_UNKNOWN_STATE},
      {"reset, not ready", FW_RESET_IN_PROGRESS, false, 0, 0, 0, false, 0x02, 0, 9, N, 0, FW_RESET_IN_PROGRESS},
      {"reset, query fails", FW_RESET_IN_PROGRESS, false, 0, 0, 0, true, 0, 0, 9, N, 11, FW_RESET_IN_PROGRESS},
      {"transfer, not ready", FW_TRANSFER_DONE, false, 0, 0, 0, false, 0x00, 0, 0, N, 0, FW_FLASH_IN_PROGRESS},
      {"transfer, ready", FW_TRANSFER_DONE, false, 0, 0, 0, false, 0x08, 0, 0, N, 0, FW_TRANSFER_DONE},
      {"unknown, unreadable", FW_UNKNOWN_STATE, true, 0, 0, 0, false, 0x00, 0, 8, N, 0, FW_UNKNOWN_STATE},
      {"unknown, answering", FW_UNKNOWN_STATE, true, 0, 0, 0, false, 0x02, 0, N, N, 11, FW_UNKNOWN_STATE},
  };
  table_.getQorStatus = TestReadiness;
  for (const FwCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The call moves the global state on, so each case sets its own start instead of inheriting
    // the last result.
    QorFwUpdateSetStateForTest(c.state, c.lastPercent);
    StatusRecord(c.code, c.done, c.total);
    // The record is in place in every case, so a failing row depends on the fault alone. The empty
    // text lifts the fault of the case before.
    Faults(c.recordFails ? "extcfg.get 1.. cc 0xC1\n" : "");
    g_flags = c.flags;
    g_flagsFail = c.flagsFail;
    // Both start at 777, so an output the call leaves alone shows as N in the table.
    uint32_t status = N, percent = N;
    EXPECT_EQ(QorGetFirmwareUpdateStatus(&status, &percent), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(percent, c.percent);
    EXPECT_EQ(g_FwUpdateState, c.next);
  }
  Faults("");
  g_flagsFail = false;
  uint32_t status = N;
  // Both pointers are checked before either is used: with no place for the percentage, the status
  // is not written.
  EXPECT_EQ(QorGetFirmwareUpdateStatus(&status, nullptr), 2u);
  EXPECT_EQ(status, N);

  // The rollback request: success leaves the outputs; a failure takes the flash fallback.
  QorFwUpdateSetStateForTest(FW_UNKNOWN_STATE, 0);
  uint32_t percent = N;
  EXPECT_EQ(QorGetFirmwareUpdateRollback(&status, &percent), 0u);
  EXPECT_EQ(status, N);
  EXPECT_EQ(percent, N);
  ASSERT_FALSE(Sets(0xF1).empty());
  // The request code is the last byte of the group 0xF1 write.
  EXPECT_EQ(Sets(0xF1).back().back(), QOR_FW_ROLLBACK_REQUEST);
  Faults("extcfg.set 1.. cc 0xC1\n");
  // With the write failing and no flags set, the rollback ends like the "fallback gone" row:
  // status 9, the reset state and result 0.
  g_flags = 0;
  EXPECT_EQ(QorGetFirmwareUpdateRollback(&status, &percent), 0u);
  EXPECT_EQ(status, 9u);
  EXPECT_EQ(g_FwUpdateState, FW_RESET_IN_PROGRESS);
  Faults("");
}

}  // namespace
