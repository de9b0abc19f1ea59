// The controller and system classes through the client interface: class checks on writes, the
// controller's clock, its methods, the system's power methods and the service verbs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "managedsys.h"
#include "method_providers.h"
#include "providers_fixture.h"
#include "qor.h"

namespace {

// Invoke keeps the results of the latest call in output and methodStatus, apart from the status it
// returns. Tests then compare the ledger counts from Exchanges or Controls to tell a request that
// was refused early from one that reached the controller.
class Controller : public provtest::ProvidersTest {
 protected:
  // A method of a class with an input text (null: none) and an output of `size` bytes.
  CimStatus Invoke(const char* path, const char* method, const char* input, uint32_t size = 512) {
    // The method receives a writable copy of the input that lives until the call returns; a null
    // input stays null, which several methods treat differently from an unsuitable text.
    std::string in = input != nullptr ? input : "";
    output.assign(size, '\0');
    // The marker shows whether the method wrote its status, since 0 can then come only from the
    // method.
    methodStatus = 0xEEEE;
    return api->InvokeMethod(h, path, method, input != nullptr ? in.data() : nullptr, size,
                             size != 0 ? output.data() : nullptr, &methodStatus);
  }
  // The text ends at the first zero byte, so the unused rest of the buffer does not take part in
  // comparisons.
  std::string Output() const { return std::string(output.c_str()); }
  std::vector<std::string> Controls() const {
    std::vector<std::string> out;
    for (const auto& r : Ledger("hxl.HXLIPMChassisControl")) out.push_back(r.args);
    return out;
  }
  size_t Exchanges() const { return Ledger("hxl").size() + Ledger("extcfg.get").size() + Ledger("extcfg.set").size(); }

  std::string output;
  uint32_t methodStatus = 0;
};

// Values one step outside the limits give 4: -721 and 781 minutes for the time zone, 61 for
// daylight saving. MaxSessions shows two refusals: 5 gives 4 as a bad value, while 3 gives 7, as
// does any write of HostName here.
TEST_F(Controller, WritesMeetTheClassChecksBeforeTheSetter) {
  struct Case {
    const char* path;
    const char* property;
    const char* value;
    CimStatus status;
  };
  const Case cases[] = {
      {"OEM_ZELKOR_QOR", "TimezoneOffset", "-721", 4},   {"OEM_ZELKOR_QOR", "TimezoneOffset", "781", 4},
      {"OEM_ZELKOR_QOR", "DaylightOffset", "61", 4},     {"OEM_ZELKOR_Qorctl", "IdleTimeout", "0", 4},
      {"OEM_ZELKOR_Qorctl", "IdleTimeout", "5", 4},      {"OEM_ZELKOR_BMC", "MaxSessions", "3", 7},
      {"OEM_ZELKOR_BMC", "MaxSessions", "5", 4},         {"OEM_ZELKOR_Security", "IpBlockFailCount", "1", 4},
      {"OEM_ZELKOR_Security", "IpBlockFailWindow", "9", 4}, {"OEM_ZELKOR_System", "HostName", "host", 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(api->SetProperty(h, c.path, c.property, c.value), c.status) << c.property << "=" << c.value;
  EXPECT_EQ(Ledger("extcfg.set").size(), 0u) << "nothing written";

  // Read as an unsigned 32-bit number, -720 would be 4294966576 and fail the upper limit.
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_QOR", "TimezoneOffset", "-720"), 0u) << "compared as signed";
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_Qorctl", "IdleTimeout", "1920"), 0u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_Security", "IpBlockFailWindow", "65535"), 0u);
  // Exactly three writes, one for each accepted value, also confirm that the refused cases left
  // nothing behind.
  EXPECT_EQ(Ledger("extcfg.set").size(), 3u);
}

TEST_F(Controller, ABootDeviceOutsideItsValuesReachesTheSetter) {
  // "Values" is no "ValueMap": the class accepts any text and the setter judges the name.
  const size_t before = Exchanges();
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "Floppy"), 0u);
  EXPECT_GT(Exchanges(), before) << "the setter ran (an unknown name is kept as the boot label)";
}

// The lower-case name is unknown on both paths, with different statuses: 6 from the direct
// registration and 5 from the client call.
TEST_F(Controller, ClassNamesCompareExactly) {
  EXPECT_EQ(ManagedSystemInitClassAndProvider("oem_zelkor_system"), 6u);
  char buf[64];
  EXPECT_EQ(api->GetProperty(h, "oem_zelkor_system", "PowerStatus", sizeof buf, buf), 5u);
}

// Rows are read into 1026 bytes, so getters with a minimum above 255 (the system's description, 257)
// take part; the system's two unsupported getters still end an unfiltered read.
TEST_F(Controller, InstancesReadEveryRowInTableOrder) {
  // One aligned buffer serves all the reads; each InitInstance starts it afresh, so names from an
  // earlier instance are gone and must be compared before the next read.
  alignas(8) static uint8_t buffer[16384];
  auto names = [](ObjMgrInstance* instance) {
    std::vector<std::string> out;
    for (const auto& property : provtest::InstanceProperties(instance)) out.push_back(property.first);
    return out;
  };
  // The counter is an int because an 8-bit one would wrap at 255 and never end the loop.
  for (int token = 0; token < 256; ++token)  // every group the stand-in knows, zero
    if (qorsim::SimGroupFieldList(static_cast<uint8_t>(token)) != nullptr)
      qorsim::ExtCfgPutRecord(state(), static_cast<uint8_t>(token), 0, qorsim::SimGroupZeroData(static_cast<uint8_t>(token)));
  const char* filter = "TftpPath,TimezoneOffset,DaylightOffset,AsrEnabled,QorTime,TftpIpAddress,TftpEnabled";
  ObjMgrInstance* instance = api->InitInstance(buffer, sizeof buffer);
  ASSERT_EQ(api->GetInstance(h, "OEM_ZELKOR_QOR", filter, instance), 0u) << "TftpPath needs 256 bytes";
  EXPECT_EQ(names(instance), (std::vector<std::string>{"QorTime", "TftpEnabled", "TftpIpAddress", "TftpPath",
                                                       "TimezoneOffset", "DaylightOffset", "AsrEnabled"}))
      << "table order, not filter order";
  // A filter that matches no row gives 1 instead of an empty success.
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_QOR", "Nothing", api->InitInstance(buffer, sizeof buffer)), 1u);

  instance = api->InitInstance(buffer, sizeof buffer);
  // The read stops at the first getter that fails and returns its status, but the instance keeps
  // what was collected, so a caller can get values together with an error.
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_System", nullptr, instance), 1u) << "NumberOfNics has no value";
  EXPECT_EQ(names(instance), (std::vector<std::string>{"Description", "Reseller", "BiosVersion", "PowerStatus",
                                                       "UnitTag", "ShortUnitCode", "HostName", "OSName"}))
      << "the rows before the failing one stay";
  EXPECT_STREQ(api->InstanceGetPropertyValue(instance, "Description"), "Corvane Rack Server 2U");

  // 160 bytes are too few for the seven properties that fitted before, which gives 504.
  instance = api->InitInstance(buffer, 160);
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_QOR", filter, instance), 504u) << "a full instance buffer";
}

TEST_F(Controller, ControllerClockAsText) {
  Set("sel.time", "0");
  EXPECT_EQ(Get("OEM_ZELKOR_QOR", "QorTime", 26), "Thu Jan  1 00:00:00 1970");
  // The text has 24 characters, so 25 bytes would hold it with its terminator, yet the getter asks
  // for 26, the size of the asctime form with its line feed.
  Get("OEM_ZELKOR_QOR", "QorTime", 25, 4);

  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetQorTime", "Format=YYYYMMDDHHMMSS"), 0u);
  EXPECT_EQ(Output(), "19700101000000.000000");
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetQorTime", nullptr), 0u);
  EXPECT_EQ(Output(), "Thu Jan  1 00:00:00 1970");
  // The format is matched by case: "utc" gives 7, but the default text has already been written,
  // so the output alone does not show success.
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetQorTime", "Format=utc"), 7u);
  EXPECT_EQ(Output(), "Thu Jan  1 00:00:00 1970") << "the text stays";
  // The method wants far more room than its text needs: 254 bytes are refused with 7.
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetQorTime", nullptr, 254), 7u);

  Set("sel.time", "1798761599");  // the last second of 2026
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetQorTime", "Format=UTC"), 0u);
  EXPECT_EQ(Output(), "Thu Dec 31 23:59:59 2026");
}

TEST_F(Controller, AsctimeTextWithFixedNames) {
  char text[26];
  // 2000 is divisible by 400 and so a leap year; a rule that skips every century would print 1
  // March here.
  ASSERT_TRUE(QorAsctimeText(951782400, text));  // 2000-02-29
  EXPECT_STREQ(text, "Tue Feb 29 00:00:00 2000\n");
  // The largest 32-bit value must give 2106. Taken as signed it would be -1, one second before
  // 1970.
  ASSERT_TRUE(QorAsctimeText(0xFFFFFFFFu, text));
  EXPECT_STREQ(text, "Sun Feb  7 06:28:15 2106\n");
}

// PowerCycle=1 sends control 2 and no input sends control 3. An input without PowerCycle returns 0
// and sends nothing, so success here does not prove that a reset took place.
TEST_F(Controller, SystemResetAndPowerMethods) {
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Reset", "PowerCycle=1"), 0u);
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Reset", nullptr), 0u);
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Reset", "Mode=cold"), 0u);
  EXPECT_EQ(methodStatus, 0u);
  EXPECT_EQ(Controls(), (std::vector<std::string>{"control=2", "control=3"})) << "Mode=cold does nothing";
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Stop", nullptr), 0u);
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Start", nullptr), 0u);
  EXPECT_EQ(Controls().size(), 4u);
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Reboot", nullptr), 7u);

  // Bit 16 is the only one taken away, so the 2 below comes from that bit alone.
  Privilege(0x1FF & ~16u);
  EXPECT_EQ(Invoke("OEM_ZELKOR_System", "Reset", "PowerCycle=1"), 2u);
  EXPECT_EQ(Controls().size(), 4u) << "nothing sent without the server-control bit";
}

TEST_F(Controller, ControllerMethodPrivileges) {
  struct Case {
    const char* method;
    const char* input;
    uint32_t mask;
    CimStatus status;
  };
  // Each refused row leaves out a bit the method needs. CloseSsn appears twice, once without 2 and
  // once without 0x100, which shows that it needs both. GetQorTime runs with no bits at all, and
  // an unknown name gives 7 under the full mask.
  const Case cases[] = {
      {"CloseSsn", "SessionID=5", 0x1FF & ~2u, 2},
      {"CloseSsn", "SessionID=5", 0xFF, 2},
      {"Reset", nullptr, 0x1FD, 2},
      {"GetCoredump", "Buffer=1,Length=65535", 0xFF, 2},
      {"TestEmail", "Index=1", 0x7F, 2},
      {"ClearAsrScreen", nullptr, 0x1F7, 2},
      {"UpdateEDID", nullptr, 0x200, 2},
      {"GetQorTime", nullptr, 0, 0},
      {"Unknown", nullptr, 0x1FF, 7},
  };
  for (const Case& c : cases) {
    Privilege(c.mask);
    const size_t before = Exchanges();
    EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", c.method, c.input), c.status) << c.method << " mask " << c.mask;
    // A ledger check is made only for refusals, since GetQorTime is allowed to talk to the
    // controller.
    if (c.status == 2) {
      EXPECT_EQ(Exchanges(), before) << c.method << ": refused before anything is sent";
    }
  }

  // Mask 4 has neither of the bits CloseSsn needs, so this method follows a rule of its own.
  Privilege(4);
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "ResetConfiguration", nullptr), 0u) << "the user-configuration bit alone runs it";
  EXPECT_EQ(methodStatus, 0u);
}

TEST_F(Controller, ControllerMethodParameters) {
  struct Case {
    const char* method;
    const char* input;
    uint32_t outputSize;
    CimStatus status;
  };
  // Missing or bad parameters mostly give 4, but some methods answer 7: TestEmail gives 7 without
  // input and 4 for index 257, which would be 1 in 8 bits. GetSessionInfo also refuses a null
  // array address and an output of 15 bytes. ClearAsrScreen and GetProcessInfo refuse an input
  // text.
  const Case cases[] = {
      {"GetSessionInfo", "SessionArray=4096,NumSessions=32", 15, 4},
      {"GetSessionInfo", "NumSessions=32", 512, 4},
      {"GetSessionInfo", "SessionArray=0,NumSessions=32", 512, 4},
      {"GetSessionInfo", nullptr, 512, 4},
      {"CloseSsn", nullptr, 512, 4},
      {"CloseSsn", "Other=1", 512, 4},
      {"GetCoredump", "Length=65535", 512, 4},
      {"GetCoredump", "Buffer=0,Length=65535", 512, 4},
      {"DeleteCoredump", nullptr, 512, 4},  // an output is given
      {"ClearAsrScreen", "x=1", 0, 4},
      {"GetProcessInfo", "x=1", 512, 4},
      {"TestEmail", nullptr, 512, 7},
      {"TestEmail", "Index=257", 512, 4},
      {"TestTrap", "Other=1", 512, 7},
      {"TestTrap", "Index=256", 512, 4},
      {"InitFirmwareUpdate", "SID=1", 512, 7},
      {"UpdateFirmware", nullptr, 512, 7},
      {"CancelFirmwareUpdate", "ReasonCode=x", 512, 4},
      {"UpdateFirmwareFromTFTP", "IpAddress=0.0.0.0,SourcePath=/fw.img", 512, 4},
      {"UpdateFirmwareFromTFTP", "IpAddress=10.0.0.1,SourcePath=", 512, 4},
      {"GetFirmwareUpdateStatus", nullptr, 255, 7},
      {"GetFirmwareUpdateRollback", nullptr, 255, 7},
  };
  for (const Case& c : cases) {
    const size_t before = Exchanges();
    EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", c.method, c.input, c.outputSize), c.status) << c.method << " " << (c.input ? c.input : "");
    // The statuses alone would not show a request sent before the check, so each row compares the
    // ledger too.
    EXPECT_EQ(Exchanges(), before) << c.method << ": nothing sent";
  }
}

// The method's own order of selectors decides, not the order in the text: SessionID wins although
// User comes first.
TEST_F(Controller, CloseSsnTakesTheFirstSelectorPresent) {
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "CloseSsn", "User=root,SessionID=7"), 0u);
  const auto sets = Requests("extcfg.set");
  ASSERT_EQ(sets.size(), 1u);
  // The checks below read up to byte 6, so the test has to stop here if the request is shorter.
  ASSERT_GE(sets[0].size(), 7u);
  // Bytes 3 and 4 form the field mask and bytes 5 and 6 the session id, both with the low byte
  // first: mask 1 and value 7.
  EXPECT_EQ(sets[0][3] | (sets[0][4] << 8), 1) << "the session-id field alone";
  EXPECT_EQ(sets[0][5] | (sets[0][6] << 8), 7);
  EXPECT_EQ(std::string(sets[0].begin(), sets[0].end()).find("root"), std::string::npos);
}

TEST_F(Controller, SessionRowsIntoTheCallersArray) {
  // Two sessions as the controller lists them: {type, login u32, address, media, name, address text, id}.
  const std::string root = std::string("\x05\0\0\0\0\x0a\0\0\x01\x03\x04root\0\x11\0", 18);
  // The length is given because the record contains zero bytes that would end the string early.
  // The literal is split before "admin" because its first letter is a hex digit and would be read
  // as part of the escape.
  const std::string admin = std::string("\x05\0\0\0\0\x0a\0\0\x02\x03\x05" "admin\0\x02\0", 19);
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(state(), 0x17, 0, root + admin));
  std::vector<SessionInfoRow> rows(32);
  // The array travels as a decimal address inside the text, and the method fills it in place, so
  // rows must stay alive and keep its size until the calls are done.
  const std::string input =
      "SessionArray=" + std::to_string(reinterpret_cast<uintptr_t>(rows.data())) + ",NumSessions=32,UserName=admin";
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetSessionInfo", input.c_str()), 0u);
  EXPECT_EQ(methodStatus, 0u);
  EXPECT_EQ(Output(), "NumSessions=1");
  // The filter drops root, and admin moves up to the first row instead of keeping its position in
  // the controller's list.
  EXPECT_STREQ(rows[0].userName, "admin");
  EXPECT_STREQ(rows[0].sessionId, "2");

  // 31 rows are too few even though two sessions would fit: the call returns 0, the method status
  // is 2 and no count is written.
  const std::string small = "SessionArray=" + std::to_string(reinterpret_cast<uintptr_t>(rows.data())) + ",NumSessions=31";
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetSessionInfo", small.c_str()), 0u) << "the operation's failure is its status";
  EXPECT_EQ(methodStatus, 2u);
  EXPECT_EQ(Output(), "");
}

TEST_F(Controller, FirmwareUpdateStatusText) {
  // The update state outlives a single call, so it is reset first to keep earlier tests from
  // affecting this one.
  QorFwUpdateResetForTest();
  // 256 bytes is the least this method takes; the parameter test above pins 255 as refused.
  EXPECT_EQ(Invoke("OEM_ZELKOR_QOR", "GetFirmwareUpdateStatus", nullptr, 256), 0u);
  EXPECT_EQ(Output().rfind("Status=", 0), 0u) << Output();
  EXPECT_NE(Output().find(",PercentComplete="), std::string::npos) << Output();
}

TEST_F(Controller, ServiceVerbsAreAcceptedAndDoNothing) {
  uint32_t status = 9;
  const size_t before = Exchanges();
  // The handlers are called directly with a null first argument, which they must accept for the
  // three known verbs.
  for (auto* fn : {MeSnmpInvokeMethod, MeSolInvokeMethod, MeDnsInvokeMethod}) {
    for (const char* verb : {"Start", "Stop", "Reset"}) {
      // The marker is set again for each verb, so the 0 below is written by that call and not left
      // from the one before.
      status = 9;
      EXPECT_EQ(fn(nullptr, "x", verb, nullptr, 0, nullptr, &status), 0u) << verb;
      EXPECT_EQ(status, 0u);
    }
    // Verbs are matched by case: "start" is unknown and gives 7.
    EXPECT_EQ(fn(nullptr, "x", "start", nullptr, 0, nullptr, &status), 7u);
  }
  EXPECT_EQ(Exchanges(), before);
}

}  // namespace
