// The base provider on a test record: privilege rule, table look-ups, status folding, instance reads
// and writes by substring, and the common value check over the stand-in's service ports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessor_rows.h"
#include "base_provider.h"
#include "objmgr.h"
#include "providers_fixture.h"

namespace {

// The accessors are plain functions with no context argument, so they can only report through a
// global. SetUp empties it before each test.
std::vector<std::string> setLog;

// The two getters answer differently so that a test can tell which of the two port rows was read.
AccessorStatus GetOne(char* out, uint16_t size) { return AccessorPutText("t", "1", out, size); }
AccessorStatus GetTwo(char* out, uint16_t size) { return AccessorPutText("t", "2", out, size); }
AccessorStatus GetFails(char*, uint16_t) { return ACCESSOR_FAILED; }
AccessorStatus SetLogged(const char* value) {
  setLog.push_back(value);
  return ACCESSOR_OK;
}
// Logs nothing; its status is there to show where a setter's result is passed through and where it
// is folded to 1.
AccessorStatus SetBusy(const char*) { return ACCESSOR_SD_BUSY; }

// The row order matters to the tests. PortNumber stands before SslPortNumber, whose name contains
// it, and WriteOnly stands before Failing, so an unfiltered read stops at the missing getter. The
// empty row ends the table.
constexpr PropertyTableEntry kRows[] = {
    {"PortNumber", GetOne, SetLogged},   {"SslPortNumber", GetTwo, SetLogged}, {"KeyEnabled", GetOne, SetBusy},
    {"Other", GetOne, SetBusy},          {"ReadOnly", GetOne, nullptr},        {"WriteOnly", nullptr, SetLogged},
    {"Failing", GetFails, SetLogged},    {},
};

class BaseProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    setLog.clear();
    // This assigns the whole record, so the table and flags have to be set after it.
    record = BaseProviderSlots();
    record.propertyTable = kRows;
    record.flags = 14;
  }
  CimStatus Get(const char* property, std::string* value = nullptr) {
    // Zeroed, so a read that writes nothing yields an empty string.
    char buf[32] = {};
    CimStatus status = MeGetProperty(&record, "C", property, sizeof buf, buf);
    if (value != nullptr) *value = buf;
    return status;
  }
  // Checks the status and still returns the rows collected so far, which makes the partial result
  // of a failed read visible.
  std::vector<std::string> Instance(const char* filter, CimStatus want) {
    alignas(8) static uint8_t buffer[4096];
    ObjMgrInstance* instance = ObjMgrInitInstance(buffer, sizeof buffer);
    EXPECT_EQ(MeGetInstance(&record, "C", filter, instance), want) << (filter ? filter : "(none)");
    std::vector<std::string> out;
    for (const auto& [name, value] : provtest::InstanceProperties(instance)) out.push_back(name + "=" + value);
    return out;
  }
  ProviderRecord record{};
};

// Reading, enumerating and invoking need bit 1; writing, creating and deleting need bit 2. A
// record without a context is not restricted.
TEST_F(BaseProvider, PrivilegeRuleForEveryOperation) {
  alignas(8) uint8_t buffer[1024];
  struct Op {
    const char* name;
    uint32_t bit;
    // The status past the privilege check need not be 0: a missing property gives 6 and an
    // unsupported operation 7, which still differ from the refusal 2.
    CimStatus allowed;  // with the bit, or without any context
    std::function<CimStatus(ProviderRecord*)> run;
  };
  const std::vector<Op> ops = {
      {"GetProperty", 1, 6, [](ProviderRecord* p) { char b[8]; return MeGetProperty(p, "C", "Missing", 8, b); }},
      {"SetProperty", 2, 0, [](ProviderRecord* p) { return MeSetProperty(p, "C", "PortNumber", "5"); }},
      {"GetInstance", 1, 0,
       [&](ProviderRecord* p) { return MeGetInstance(p, "C", "PortNumber", ObjMgrInitInstance(buffer, sizeof buffer)); }},
      {"ModifyInstance", 2, 0, [](ProviderRecord* p) { return MeModifyInstance(p, "C", "WriteOnly=1"); }},
      {"InvokeMethod", 1, 7,
       [](ProviderRecord* p) { uint32_t s = 5; return MeInvokeMethod(p, "C", "Unknown", nullptr, 0, nullptr, &s); }},
      {"CreateInstance", 2, 7, [](ProviderRecord* p) { return MeCreateInstance(p, "C"); }},
      {"DeleteInstance", 2, 7, [](ProviderRecord* p) { return MeDeleteInstance(p, "C"); }},
      {"EnumerateInstances", 1, 7, [](ProviderRecord* p) { return MeEnumerateInstances(p, "C", 0, nullptr); }},
      {"EnumerateInstanceNames", 1, 7, [](ProviderRecord* p) { return MeEnumerateInstanceNames(p, "C", nullptr); }},
  };
  for (const Op& op : ops) {
    // The second context holds the other eight bits of 0x1FF, for example 0x1FD when bit 2 is
    // tested, so no other right may stand in for the missing one.
    AuthContext with{op.bit, 0, 1}, without{0x1FF & ~op.bit, 0, 1};
    record.authContext = nullptr;
    EXPECT_EQ(op.run(&record), op.allowed) << op.name << " without a context";
    record.authContext = &with;
    EXPECT_EQ(op.run(&record), op.allowed) << op.name << " with the bit";
    record.authContext = &without;
    EXPECT_EQ(op.run(&record), 2u) << op.name << " without the bit";
  }
  EXPECT_EQ(MeCreateInstance(nullptr, "C"), 4u);
  // Each of the two write operations ran twice with permission, without a context and with the
  // bit. The third run of each left no entry.
  EXPECT_EQ(setLog, (std::vector<std::string>{"5", "5", "1", "1"})) << "only the allowed writes ran";
}

TEST_F(BaseProvider, LookupsAndStatusFolding) {
  std::string value;
  EXPECT_EQ(Get("PortNumber", &value), 0u);
  EXPECT_EQ(value, "1");
  EXPECT_EQ(Get("portnumber"), 6u) << "names compare exactly";
  // The row exists but has no getter, which is 7; an unknown name is 6 and a getter that fails is
  // 1.
  EXPECT_EQ(Get("WriteOnly"), 7u);
  EXPECT_EQ(Get("Failing"), 1u);
  char b[4];
  EXPECT_EQ(MeGetProperty(&record, "C", "PortNumber", 0, b), 4u);
  EXPECT_EQ(MeGetProperty(&record, nullptr, "PortNumber", 4, b), 4u);

  EXPECT_EQ(MeSetProperty(&record, "C", "Missing", "1"), 1u) << "an unknown property on write is 1, not 6";
  EXPECT_EQ(MeSetProperty(&record, "C", "ReadOnly", "1"), 7u);
  // KeyEnabled and Other share the same setter, so the different results come from the property
  // name alone.
  EXPECT_EQ(MeSetProperty(&record, "C", "KeyEnabled", "1"), 26u) << "passed through for this property";
  EXPECT_EQ(MeSetProperty(&record, "C", "Other", "1"), 1u) << "folded for every other";
  EXPECT_EQ(MeSetProperty(&record, "C", "PortNumber", nullptr), 4u);

  // Zero-initialised, so it has neither a table nor any operation slots.
  ProviderRecord bare{};
  EXPECT_EQ(MeGetProperty(&bare, "C", "PortNumber", 4, b), 1u) << "no table";
  EXPECT_EQ(MeSetProperty(&bare, "C", "PortNumber", "1"), 1u);
  EXPECT_EQ(MeGetInstance(&bare, "C", nullptr, nullptr), 1u);
  EXPECT_EQ(MeModifyInstance(&bare, "C", "x=1"), 1u);
}

// A row is taken when its name occurs anywhere in the filter text, so the filter is not compared
// as a whole name.
TEST_F(BaseProvider, InstanceReadsBySubstringAndKeepRowsBeforeAFailure) {
  EXPECT_EQ(Instance("SslPortNumber", 0), (std::vector<std::string>{"PortNumber=1", "SslPortNumber=2"}))
      << "a filter naming SslPortNumber also takes PortNumber";
  EXPECT_EQ(Instance("Nothing", 1), std::vector<std::string>{});
  EXPECT_EQ(Instance(nullptr, 7), (std::vector<std::string>{"PortNumber=1", "SslPortNumber=2", "KeyEnabled=1",
                                                           "Other=1", "ReadOnly=1"}))
      << "the row without getter ends the read; the rows before it stay";
  // The instance read fetches its values through this slot of the record; with the slot empty it
  // ends with 7 and adds no row.
  record.GetProperty = nullptr;
  EXPECT_EQ(Instance("PortNumber", 7), std::vector<std::string>{});
}

TEST_F(BaseProvider, ModifyInstanceBySubstring) {
  // The PortNumber row comes first and its name is found inside the text, but no item of that name
  // can be read. The call ends before the SslPortNumber row gets its turn.
  EXPECT_EQ(MeModifyInstance(&record, "C", "SslPortNumber=9"), 4u)
      << "PortNumber occurs in the text without being an item name of its own";
  EXPECT_EQ(setLog, std::vector<std::string>{}) << "nothing written";
  EXPECT_EQ(MeModifyInstance(&record, "C", "PortNumber=3,WriteOnly=4"), 0u);
  EXPECT_EQ(setLog, (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(MeModifyInstance(&record, "C", "Unknown=1"), 1u);
  EXPECT_EQ(MeModifyInstance(&record, "C", nullptr), 4u);
  setLog.clear();
  // Other's setter fails after PortNumber was written, and WriteOnly is never reached. Nothing is
  // rolled back, so a failure status does not mean that nothing changed.
  EXPECT_EQ(MeModifyInstance(&record, "C", "PortNumber=3,Other=1,WriteOnly=4"), 1u);
  EXPECT_EQ(setLog, std::vector<std::string>{"3"}) << "rows written before the failing one stay written";
}

TEST_F(BaseProvider, InvokeMethodHandsTheInputToTheConsoleSwitches) {
  // Starts at a value the call does not produce, so the 0 checked below must have been written by
  // it.
  uint32_t status = 9;
  EXPECT_EQ(MeInvokeMethod(&record, "C", "Unknown", nullptr, 0, nullptr, &status), 7u);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(MeInvokeMethod(nullptr, "C", "Post_vKVM_disable", nullptr, 0, nullptr, &status), 4u);
  EXPECT_EQ(MeInit(), 0u);
  EXPECT_EQ(MeUninit(0), 0u);
}

// Gives each service a known port, then asks the common check about new values. It needs no
// provider record.
class CommonValidate : public provtest::ProvidersTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because the fields are written into the environment it prepares.
    ProvidersTest::SetUp();
    // Web server 80 and 443, telnet 23, console 5900/5901, SSH 22, virtual media 3668/3670.
    Field(0x0C, 0x10, Le16(80));
    Field(0x0C, 0x20, Le16(443));
    Field(0x0B, 0x10, Le16(23));
    Field(0x0D, 0x08, Le16(5900));
    Field(0x0D, 0x40, Le16(5901));
    Field(0x0A, 0x10, Le16(22));
    Field(0x0E, 0x08, Le16(3668));
    Field(0x0E, 0x20, Le16(3670));
  }
  // Low byte first: 443 is 0x01BB and becomes the bytes BB 01.
  static std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
  CimStatus Check(const char* cls, const char* property, const char* value) {
    return MeCommonPropertyValidate(nullptr, cls, property, value, nullptr);
  }
};

// Status 11 means another service holds the port, 4 that the value is out of range or unreadable.
// Idle timeouts depend on the class: 30 is refused for SSH but accepted for the web server, and 0
// is accepted for SSH but refused for Qorctl.
TEST_F(CommonValidate, PortsAndIdleTimeouts) {
  struct Case {
    const char* cls;
    const char* property;
    const char* value;
    CimStatus status;
  };
  const Case cases[] = {
      {"OEM_ZELKOR_SSH", "PortNumber", "23", 11},          // telnet's port
      {"OEM_ZELKOR_SSH", "PortNumber", "22", 0},           // its own
      {"OEM_ZELKOR_SSH", "PortNumber", "080", 11},         // the web server's 80, as a number
      {"OEM_ZELKOR_SSH", "PortNumber", "3670", 11},        // a port that never starts the rule still counts
      {"OEM_ZELKOR_Webserver", "HttpPortNumber", "80", 0}, // its own
      {"OEM_ZELKOR_Webserver", "HttpPortNumber", "8080", 0},
      {"OEM_ZELKOR_Webserver", "HttpPortNumber", "0", 4},
      {"OEM_ZELKOR_Webserver", "HttpPortNumber", "65536", 4},
      {"OEM_ZELKOR_Webserver", "HttpsPortNumber", "22", 11},
      {"OEM_ZELKOR_VirtualMedia", "SslPortNumber", "22", 0},  // not checked
      {"OEM_ZELKOR_SSH", "IdleTimeout", "30", 4},
      {"OEM_ZELKOR_Webserver", "IdleTimeout", "30", 0},
      {"OEM_ZELKOR_SSH", "IdleTimeout", "0", 0},
      {"OEM_ZELKOR_SSH", "IdleTimeout", "60", 0},
      {"OEM_ZELKOR_Qorctl", "IdleTimeout", "0", 4},
      {"OEM_ZELKOR_Qorctl", "IdleTimeout", "x", 4},
      {"OEM_ZELKOR_SSH", "Enabled", "anything", 0},
      {"OEM_ZELKOR_SSH", nullptr, "1", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(c.cls, c.property, c.value), c.status)
        << c.cls << " " << (c.property ? c.property : "(null)") << "=" << c.value;
  // The check only reads the configured ports; validating must not change any setting.
  EXPECT_EQ(Ledger("extcfg.set").size(), 0u);
}

// Port 23 is telnet's and gives 11 in the table above. With the port reads failing there is
// nothing to compare it with, so the value is accepted.
TEST_F(CommonValidate, APortThatCannotBeReadLetsTheValuePass) {
  Faults("extcfg.get 1.. cc 0xcc\n");
  EXPECT_EQ(Check("OEM_ZELKOR_SSH", "PortNumber", "23"), 0u);
}

class ConsoleMethods : public provtest::ProvidersTest {};

TEST_F(ConsoleMethods, TheInputIsTheSwitchTextAndTheAccessorStatusTheMethodStatus) {
  ProviderRecord record = BaseProviderSlots();
  char on[] = "1", bad[] = "2";
  uint32_t status = 9;
  // Both ledgers are added up, so the comparison holds whichever way the switch is sent.
  const size_t before = Ledger("extcfg.set").size() + Ledger("hxl").size();
  EXPECT_EQ(MeInvokeMethod(&record, "C", "Post_vKVM_disable", on, 0, nullptr, &status), 0u);
  EXPECT_EQ(status, 0u);
  const size_t written = Ledger("extcfg.set").size() + Ledger("hxl").size();
  EXPECT_GT(written, before) << "the switch was written";
  // The return value only says that the method was run. The refusal of "2" appears in the method
  // status, so a caller has to look at both.
  EXPECT_EQ(MeInvokeMethod(&record, "C", "Local_vKVM_disable", bad, 0, nullptr, &status), 0u);
  EXPECT_EQ(status, 2u) << "the accessor's refusal of the text";
  EXPECT_EQ(Ledger("extcfg.set").size() + Ledger("hxl").size(), written) << "nothing more sent";
}

}  // namespace
