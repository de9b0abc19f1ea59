// The certificate report's labelled and bare forms, its cut at the output's end, and the key-text
// parameter that runs to the end of the input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cert/cert_report.h"

namespace {

// Both report tests run the writer through Report, which checks the end of the output each time,
// while the last test drives the key-text parser from its own table. This sample is the shared
// input for the labelled, bare and cut forms; a change here changes the expected texts in two
// tests.
constexpr char kReport[] =
    "serial=0A\nsubject= /C=US/ST=TX/L=City/O=Org/OU=Unit/CN=host\nissuer= /C=US/O=CA/CN=ca\n"
    "notBefore=Jan  1 00:00:00 2020 GMT\nnotAfter=Jan  1 00:00:00 2030 GMT\n";

std::string Report(const char* report, bool headers, uint32_t size = 4096) {
  // The buffer starts full of '#', with eight bytes beyond the size passed on. A write past the
  // end shows in those bytes, and a missing terminator shows because no zero is there beforehand.
  std::vector<char> out(size + 8, '#');
  CertWriteReport(report, headers, out.data(), size);
  EXPECT_EQ(std::string(out.data() + size, 8), std::string(8, '#')) << "nothing past the output";
  EXPECT_NE(memchr(out.data(), '\0', size), nullptr) << "terminated inside the output";
  return out.data();
}

TEST(CertReport, LabelledWithHeadersOrTheValuesAloneOneALine) {
  EXPECT_EQ(Report(kReport, true),
            "Serial Number            : 0A\n"
            "\nSubject Information:\n"
            "Country Code (CC)        : US\n"
            "State (S)                : TX\n"
            "Locality (L)             : City\n"
            "Organization (O)         : Org\n"
            "Organizational Unit (OU) : Unit\n"
            "Common Name (CN)         : host\n"
            "\nIssuer Information:\n"
            "Country Code (CC)        : US\n"
            "Organization (O)         : CA\n"
            "Common Name (CN)         : ca\n"
            "\nValid From               : Jan  1 00:00:00 2020 GMT\n"
            "Valid To                 : Jan  1 00:00:00 2030 GMT\n");
  EXPECT_EQ(Report(kReport, false),
            "0A\nUS\nTX\nCity\nOrg\nUnit\nhost\nUS\nCA\nca\nJan  1 00:00:00 2020 GMT\nJan  1 00:00:00 2030 GMT\n");
}

// The organisation stops at its comma, so "Org, Inc" gives "Org". The limit is pinned from both
// sides: the 64-character CN is dropped whole, not shortened, and the 63-character L is kept.
TEST(CertReport, ValuesEndAtACommaAndUnknownOrOverlongItemsAddNothing) {
  const std::string longValue(64, 'x');
  const std::string report = "subject= /O=Org, Inc/emailAddress=a@b/CN=" + longValue + "/L=" + longValue.substr(1) + "\n";
  EXPECT_EQ(Report(report.c_str(), true), "\nSubject Information:\nOrganization (O)         : Org\nLocality (L)             : " +
                                               longValue.substr(1) + "\n");
  EXPECT_EQ(Report("", true), "");
}

// The size counts the terminator: 20 bytes hold 19 characters, 6 hold "0A\nUS", and 1 holds the
// terminator alone.
TEST(CertReport, CutAtTheOutputsEnd) {
  EXPECT_EQ(Report(kReport, true, 20), "Serial Number      ");
  EXPECT_EQ(Report(kReport, false, 6), "0A\nUS");
  EXPECT_EQ(Report(kReport, false, 1), "");
}

// The size includes the terminator here too: "abcd" fits in 5 bytes, while "abcde" gives 3 and an
// empty text. A missing name gives 4, and a malformed pair ahead of the name gives 1.
TEST(PkSshLongValue, TheValueRunsToTheEndOfTheInput) {
  struct Case {
    const char* input;
    const char* name;
    uint32_t size;
    uint32_t status;
    const char* value;
  } cases[] = {
      {"UserIndex=2,KeyIndex=1,KeyText=ssh-rsa AAAA== admin", "KeyText", 1025, 0, "ssh-rsa AAAA== admin"},
      {"KeyText=a,b=c", "KeyText", 1025, 0, "a,b=c"},
      {"UserIndex=2,KeyText=", "KeyText", 1025, 0, ""},
      {"UserIndex=2,KeyText=abcd", "KeyText", 5, 0, "abcd"},
      {"UserIndex=2,KeyText=abcde", "KeyText", 5, 3, ""},
      {"", "KeyText", 1025, 4, ""},
      {"UserIndex=2,KeyIndex=1", "KeyText", 1025, 4, ""},
      {"UserIndex=2=3,KeyText=x", "KeyText", 1025, 1, ""},
      {"UserIndex,KeyText=x", "KeyText", 1025, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // One byte more than the parser is told about serves as the guard checked below.
    std::vector<char> out(c.size + 1, '#');
    EXPECT_EQ(MePkSshNvPairListGetLongValue(c.input, c.name, c.size, out.data()), c.status);
    EXPECT_STREQ(out.data(), c.value);
    EXPECT_EQ(out[c.size], '#');
  }
}

}  // namespace
