// CSR data and KMS profile accessors through the stand-in's command interpreter: the exact lines
// run, the reply less its line end, refusals that send nothing, the device-group fallback, a reply
// longer than the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "passthrough.h"
#include "qoripmi.h"

namespace {

class PassThroughAccessors : public acctest::AccessorTest {
 protected:
  // qexaPresent is a global that the device-group test sets. Resetting it here also covers a test
  // that stops early on a failed assertion.
  void TearDown() override {
    qexaPresent = 0;
    AccessorTest::TearDown();
  }
  // A command rule: the exact line and the interpreter's reply.
  void Rule(int n, const std::string& line, const std::string& reply) {
    // The rule file holds the line to match, an empty line and then the reply. Reusing a number
    // within a test would write to the same name, so the tests count upwards.
    char name[32];
    snprintf(name, sizeof name, "commands/%03d", n);
    ASSERT_TRUE(state().write(name, "match: " + line + "\n\n" + reply));
  }
  std::vector<std::string> Runs() const {
    std::vector<std::string> lines;
    for (const auto& r : Ledger("run.local")) lines.push_back(r.args);
    return lines;
  }
  template <typename Getter>
  std::string Get(Getter getter, uint8_t index, uint16_t size = 512, AccessorStatus want = 0) {
    // The lambda binds the index, which gives GetText the two-argument getter it works with.
    return GetText([&](char* out, uint16_t n) { return getter(index, out, n); }, size, want);
  }
};

// The prefixes end in "-i " so that a case only adds the index and the object name.
const std::string kCsrGet = "qorctl getconfig -g cfgQorSecurityData -i ";
const std::string kKmsGet = "qorctl getconfig -g cfgKMSProfile -i ";
const std::string kKmsSet = "qorctl config -g cfgKMSProfile -i ";

TEST_F(PassThroughAccessors, GettersRunTheirLineAndDropTheLineEnd) {
  struct Case {
    AccessorStatus (*get)(uint8_t, char*, uint16_t);
    uint8_t index;
    std::string line;
  } cases[] = {
      {CsrDataGetKeySize, 1, kCsrGet + "1 -o cfgQorSecCsrKeySize"},
      {CsrDataGetCommonName, 2, kCsrGet + "2 -o cfgQorSecCsrCommonName"},
      {CsrDataGetOrgName, 1, kCsrGet + "1 -o cfgQorSecCsrOrganizationName"},
      {CsrDataGetOrgUnit, 1, kCsrGet + "1 -o cfgQorSecCsrOrganizationUnit"},
      {CsrDataGetLocality, 1, kCsrGet + "1 -o cfgQorSecCsrLocalityName"},
      {CsrDataGetStateName, 1, kCsrGet + "1 -o cfgQorSecCsrStateName"},
      {CsrDataGetCountryCode, 1, kCsrGet + "1 -o cfgQorSecCsrCountryCode"},
      {CsrDataGetEmailAddress, 2, kCsrGet + "2 -o cfgQorSecCsrEmailAddr"},
      {KMSProfileGetIPAddress, 1, kKmsGet + "1 -o cfgKMSProfileIPAddress"},
      {KMSProfileGetPortNumber, 2, kKmsGet + "2 -o cfgKMSProfilePortNumber"},
      {KMSProfileGetTimeout, 1, kKmsGet + "1 -o cfgKMSProfileTimeout"},
      {KMSProfileGetDevGroup, 1, kKmsGet + "1 -o cfgKMSProfileDeviceGroup"},
  };
  int n = 0;
  // The getters drop the last two characters of a reply, so "Acme\r\n" becomes "Acme".
  for (const Case& c : cases) Rule(++n, c.line, "Acme\r\n");
  std::vector<std::string> want;
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.get, c.index), "Acme") << c.line;
    want.push_back(c.line);
  }
  // Comparing the whole list checks the order too, and that a getter runs its line exactly once.
  EXPECT_EQ(Runs(), want);
  EXPECT_EQ(Get(CsrDataGetCommonName, 2, 4, 2), "G");  // "Acme" needs five bytes
  EXPECT_EQ(Get(CsrDataGetCommonName, 2, 5), "Acme");

  Rule(20, kKmsGet + "2 -o cfgKMSProfileTimeout", "3");  // one character: an empty value
  // The two dropped characters are more than the single one here, so the value is empty and fits
  // in one byte.
  EXPECT_EQ(Get(KMSProfileGetTimeout, 2, 1), "");
  const size_t runs = Runs().size();
  EXPECT_EQ(Get(CsrDataGetIndex, 2, 2), "2");
  // Even without a command the size is checked: one digit and the terminator need two bytes.
  EXPECT_EQ(Get(KMSProfileGetIndex, 1, 1, 2), "G");
  EXPECT_EQ(Runs().size(), runs);  // the key properties run nothing
}

TEST_F(PassThroughAccessors, GetterErrorsWriteNothing) {
  Rule(1, kKmsGet + "1 -o cfgKMSProfileIPAddress", "ERROR: The specified object is not supported.\r\n");
  // An error reply makes a getter answer 11, the same as a command that cannot be opened; the
  // setters below answer 2 to an error reply and keep 11 for the failed open.
  EXPECT_EQ(Get(KMSProfileGetIPAddress, 1, 512, 11), "G");
  Faults("cmd.open 1 transport\n");
  EXPECT_EQ(Get(KMSProfileGetPortNumber, 1, 512, 11), "G");
  // A reply longer than the buffer: 511 characters kept, the last two dropped.
  Rule(2, kCsrGet + "1 -o cfgQorSecCsrCommonName", std::string(600, 'r'));
  EXPECT_EQ(Get(CsrDataGetCommonName, 1, 512), std::string(509, 'r'));
}

TEST_F(PassThroughAccessors, SettersQuoteTheValue) {
  Rule(1, kKmsSet + "1 -o cfgKMSProfileTimeout \"30\"", "Object value modified successfully\r\n");
  Rule(2, kKmsSet + "2 -o cfgKMSProfileIPAddress \"\"", "Object value modified successfully\r\n");
  // The comma and the blank stay inside the quotes, so the value reaches the interpreter as one
  // argument.
  Rule(3, "qorctl config -g cfgQorSecurityData -i 1 -o cfgQorSecCsrOrganizationName \"Acme, Inc.\"", "OK\r\n");
  Rule(4, kKmsSet + "1 -o cfgKMSProfilePortNumber \"70000\"", "ERROR: The value is out of range.\r\n");
  Rule(5, kKmsSet + "2 -o cfgKMSProfilePortNumber \"5696\"", "Warning (ERROR: not): but accepted\r\n");
  EXPECT_EQ(KMSProfileSetTimeout(1, "30"), 0u);
  EXPECT_EQ(KMSProfileSetIPAddress(2, ""), 0u);  // an empty value as an empty quoted argument
  EXPECT_EQ(CsrDataSetOrgName(1, "Acme, Inc."), 0u);
  EXPECT_EQ(KMSProfileSetPortNumber(1, "70000"), 2u);
  EXPECT_EQ(KMSProfileSetPortNumber(2, "5696"), 2u);  // "ERROR: " anywhere in the reply
  EXPECT_EQ(Runs().size(), 5u);

  EXPECT_EQ(CsrDataSetCommonName(1, ""), 0u);  // the CSR data setters send nothing for ""
  const std::string s500(500, 'v');
  // These values would not survive quoting: a quote or line break would end the argument or the
  // line early, and a backslash at the end would stand right before the closing quote. A tab and a
  // text of 500 characters are refused as well.
  for (const char* bad : {"a\"b", "a\rb", "a\nb", "end\\", "tab\there", s500.c_str()}) {
    EXPECT_EQ(KMSProfileSetDevGroup(1, bad), 2u) << bad;
    EXPECT_EQ(CsrDataSetLocality(2, bad), 2u) << bad;
  }
  EXPECT_EQ(KMSProfileSetTimeout(1, nullptr), 2u);
  EXPECT_EQ(Runs().size(), 5u);  // none of them ran
  Faults("cmd.open 1 transport\n");
  EXPECT_EQ(KMSProfileSetTimeout(1, "30"), 11u);
}

TEST_F(PassThroughAccessors, DeviceGroupFallsBackToTheControllersName) {
  const std::string first = kKmsGet + "1 -o cfgKMSProfileDeviceGroup";
  Rule(1, first, "ERROR: Invalid object name\r\n");
  // Both other names get a rule with a reply of its own, so the text returned shows which one was
  // chosen.
  Rule(2, kKmsGet + "1 -o cfgKMSProfileDevGroup", "monolithic\r\n");
  Rule(3, kKmsGet + "1 -o cfgDevGroup", "modular\r\n");
  EXPECT_EQ(Get(KMSProfileGetDevGroup, 1), "monolithic");
  // The usual name is tried first, and just the reply "Invalid object name" leads to one further
  // line. On a controller that is not modular that is cfgKMSProfileDevGroup.
  EXPECT_EQ(Runs(), (std::vector<std::string>{first, kKmsGet + "1 -o cfgKMSProfileDevGroup"}));
  qexaPresent = 0x81;  // a modular controller
  EXPECT_EQ(Get(KMSProfileGetDevGroup, 1), "modular");
  // With qexaPresent at 0x81 the second line asks for cfgDevGroup instead.
  EXPECT_EQ(Runs().back(), kKmsGet + "1 -o cfgDevGroup");

  Rule(4, kKmsSet + "2 -o cfgKMSProfileDeviceGroup \"g1\"", "ERROR: Invalid object name\r\n");
  Rule(5, kKmsSet + "2 -o cfgDevGroup \"g1\"", "Object value modified successfully\r\n");
  // The setter takes the same way as the getter: the first line is refused, the second one with
  // the modular name succeeds, and its result is what the caller sees.
  EXPECT_EQ(KMSProfileSetDevGroup(2, "g1"), 0u);
  EXPECT_EQ(Runs().back(), kKmsSet + "2 -o cfgDevGroup \"g1\"");
  Rule(6, kKmsGet + "2 -o cfgKMSProfileDeviceGroup", "ERROR: Invalid object name\r\n");
  Rule(7, kKmsGet + "2 -o cfgDevGroup", "ERROR: Invalid object name\r\n");
  // When the second name is refused too, the getter gives 11 and leaves the output untouched.
  EXPECT_EQ(Get(KMSProfileGetDevGroup, 2, 512, 11), "G");  // no second fallback
  EXPECT_EQ(Runs().back(), kKmsGet + "2 -o cfgDevGroup");
  // Back to a controller that is not modular, so that the timeout check below does not depend on
  // the modular setting.
  qexaPresent = 0;
  Rule(8, kKmsSet + "1 -o cfgKMSProfileTimeout \"9\"", "ERROR: Invalid object name\r\n");
  EXPECT_EQ(KMSProfileSetTimeout(1, "9"), 2u);  // only the device group has other names
}

}  // namespace
