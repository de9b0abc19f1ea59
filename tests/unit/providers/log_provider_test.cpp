// The message-log and log-record providers through the client interface over the stand-in's SEL,
// controller log and trace log: counts, the clear method, the record keys, the three timestamp
// forms and the raw SEL data.
#include <gtest/gtest.h>

#include <string>

#include "log/log_provider.h"
#include "instance_fixture.h"
#include "sim_extcfg.h"


namespace {

// SEL record n (1-based): a threshold event of sensor type 1 at the given time stamp.
std::string SelRecord(int n, const char* timestampLe) {
  char hex[33];
  snprintf(hex, sizeof hex, "%02x0002%s2000040101%02x5a0000", n, timestampLe, n);
  return hex;
}
constexpr const char* kBoot = "00000000";     // before any clock: "System Boot"
constexpr const char* kDated = "f005316b";    // 2026-12-27 12:34:56 UTC

class LogProvider : public provtest::InstanceTest {
 protected:
  void Sel(int entries) {
    std::string hex;
    for (int n = 1; n <= entries; ++n) hex += (n > 1 ? " " : "") + SelRecord(n, n == 2 ? kDated : kBoot);
    Set("sel", hex);
  }
  void TextLog(uint8_t index, const std::string& text) {
    ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x15, index, text));
  }
  CimStatus Clear(const std::string& name, const char* method, uint32_t* methodStatus) {
    char input[1] = "", out[16] = "";
    return api->InvokeMethod(h, ("OEM_ZELKOR_MessageLog.Name=" + name).c_str(), method, input, sizeof out, out,
                             methodStatus);
  }
  size_t SelClears() const { return Ledger("hxl.HXLIPMClearSEL").size(); }
};

TEST_F(LogProvider, MessageLogCountsAndClears) {
  Sel(12);
  TextLog(1, "Jan 15 12:34:56 host app: 2011 one\nJan 15 12:34:57 host app: 2011 two\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_MessageLog.Name=SEL"), "Name=SEL\nNumRecords=12\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_MessageLog.Name=QORLOG"), "Name=QORLOG\nNumRecords=2\n");
  EXPECT_EQ(Read("OEM_ZELKOR_MessageLog.Name=SEL", "NumRecords"), "12");
  EXPECT_EQ(Read("OEM_ZELKOR_MessageLog.Name=SEL", "NumRecords", 2), "status 504");
  EXPECT_EQ(Read("OEM_ZELKOR_MessageLog.Name=SEL", "Other"), "status 6");
  for (const char* path : {"OEM_ZELKOR_MessageLog.Name=sel", "OEM_ZELKOR_MessageLog.Name=SYSLOG"})
    EXPECT_EQ(Instance(path), "status 1") << path;
  for (const char* path : {"OEM_ZELKOR_MessageLog.name=SEL", "OEM_ZELKOR_MessageLog.Name=SEL,Name=SEL"})
    EXPECT_EQ(Instance(path), "status 4") << path;
  Faults("extcfg.get 1.. cc 0xC1\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_MessageLog.Name=TRACELOG"), "status 1");
  Faults("");

  uint32_t methodStatus = 99;
  Privilege(OBJMGR_PRIV_READ | OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(Clear("SEL", "Clear", &methodStatus), 2u);
  Privilege(OBJMGR_PRIV_CLEAR_LOGS);
  EXPECT_EQ(Clear("SEL", "clear", &methodStatus), 4u);
  EXPECT_EQ(Clear("sel", "Clear", &methodStatus), 4u);
  EXPECT_EQ(SelClears(), 0u);
  EXPECT_EQ(Clear("SEL", "Clear", &methodStatus), 0u);
  EXPECT_EQ(methodStatus, 0u);
  EXPECT_EQ(SelClears(), 1u);
  // The trace log cannot be cleared: the accessor's status reaches the method status.
  EXPECT_EQ(Clear("TRACELOG", "Clear", &methodStatus), 0u);
  EXPECT_EQ(methodStatus, 2u);
  Privilege(OBJMGR_PRIV_READ);
  EXPECT_EQ(Instance("OEM_ZELKOR_MessageLog.Name=SEL"), "Name=SEL\nNumRecords=0\n");
}

TEST_F(LogProvider, SelRecordsWithTheirTimestampFormsAndData) {
  Sel(3);
  const std::string boot = "OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=1";
  EXPECT_EQ(Instance(boot),
            "LogName=SEL\nRecordNum=1\nTimestamp=<System Boot>\nSource=system\nSeverity=4\n"
            "Description=The temperature is greater than the upper critical threshold.\n"
            "LogData=0x01 0x00 0x02 0x00 0x00 0x00 0x00 0x20 0x00 0x04 0x01 0x01 0x01 0x5a 0x00 0x00\n");
  struct {
    std::string path;
    const char* timestamp;
  } forms[] = {
      {boot + ",TimestampFormat=YYYYMMDDHHMMSS", "System Boot"},
      {"OEM_ZELKOR_LogRecord.RecordNum=2,LogName=SEL", "12/27/2026 12:34:56"},
      {"OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=2,TimestampFormat=YYYYMMDDHHMMSS", "20261227123456.000000"},
      // The last key of a name wins; a third key of another name is ignored.
      {"OEM_ZELKOR_LogRecord.LogName=QORLOG,LogName=SEL,RecordNum=2", "12/27/2026 12:34:56"},
      {"OEM_ZELKOR_LogRecord.RecordNum=1,RecordNum=2,LogName=SEL", "12/27/2026 12:34:56"},
  };
  for (const auto& f : forms) {
    const std::string instance = Instance(f.path);
    EXPECT_NE(instance.find("\nTimestamp=" + std::string(f.timestamp) + "\n"), std::string::npos)
        << f.path << "\n" << instance;
  }
  EXPECT_NE(Instance(forms[4].path).find("\nRecordNum=2\n"), std::string::npos);
  // An OEM record's time stamp is no date: shown as it stands, not cut into one.
  Set("sel", SelRecord(1, kBoot) + " 0300e0f005316b2000040101035a0000");
  EXPECT_NE(Instance("OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=2").find("\nTimestamp=Not Applicable\n"),
            std::string::npos);
  Sel(3);

  // A record past the count (also at 16-bit wrap-around), a missing key, one key: 4, nothing read.
  const size_t reads = Ledger("hxl.HXLIPMGetSELEntryByIndex").size();
  for (const char* path : {"OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=4",
                           "OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=65537",
                           "OEM_ZELKOR_LogRecord.LogName=SEL,Other=1", "OEM_ZELKOR_LogRecord.RecordNum=1",
                           "OEM_ZELKOR_LogRecord.LogName=SEL,RecordNum=1,A=1,B=2"})
    EXPECT_EQ(Instance(path), "status 4") << path;
  EXPECT_EQ(Instance("OEM_ZELKOR_LogRecord.LogName=sel,RecordNum=1"), "status 1");
  EXPECT_EQ(Ledger("hxl.HXLIPMGetSELEntryByIndex").size(), reads);
}

TEST_F(LogProvider, ControllerLogRecordsTakeTheirFieldsFromTheLine) {
  TextLog(1, "Jan 15 12:34:56 host sshd[812]: 2011 session opened\nJan 15 12:34:58 host app: 2012 three\n");
  TextLog(3, "Jan 16 01:02:03 host kernel: eth0 up\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_LogRecord.LogName=QORLOG,RecordNum=2"),
            "LogName=QORLOG\nRecordNum=2\nTimestamp=Jan 15 12:34:58\nSource=app\nSeverity=255\n"
            "Description=three\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_LogRecord.LogName=TRACELOG,RecordNum=1"),
            "LogName=TRACELOG\nRecordNum=1\nTimestamp=Jan 16 01:02:03\nSource=kernel\nSeverity=255\n"
            "Description=eth0 up\n");
  EXPECT_EQ(Instance("OEM_ZELKOR_LogRecord.LogName=QORLOG,RecordNum=3"), "status 4");
  Privilege(OBJMGR_PRIV_CONFIGURE);
  EXPECT_EQ(Instance("OEM_ZELKOR_LogRecord.LogName=QORLOG,RecordNum=1"), "status 2");
}

}  // namespace
