// sslcsrgen over the CSR provider and the stand-in: the common-name check, the wait for the
// generation (one reading a second, at most sixty), the line cleared before every later message,
// the request written to the file byte for byte, the status display and the option rules.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_cert.h"
#include "sim_extcfg.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::Options;
using legacytest::Result;

// Checks sslcsrgen against a simulator that the fixture's constructor gives a common name, a
// request and a status script. A generating run reads the common name, starts the generation and
// polls the status; with -f it then downloads the request into the file, while -f alone goes
// straight to the download. The tests compare the sequence of calls, and check the wait through
// the slept time and the count of status readings.
const std::string kWait = "Generating CSR. Please wait...";
// Returns to the line's start, overwrites it with blanks and returns again, so the next message
// begins at the first column. The 77 blanks more than cover the 30 characters of kWait.
const std::string kWipe = "\r" + std::string(77, ' ') + "\r";
const std::string kRequest = "-----BEGIN CERTIFICATE REQUEST-----\nMIIC\n-----END CERTIFICATE REQUEST-----\n";

class LegacySslcsrgen : public Driver {
 protected:
  // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
  // constructor does not allow.
  LegacySslcsrgen() {
    EXPECT_TRUE(qorsim::SetCsrCommonName(sim.state(), "host.example.com"));
    EXPECT_TRUE(qorsim::SetCsrRequest(sim.state(), kRequest));
    EXPECT_TRUE(qorsim::ExtCfgScriptCsrStatus(sim.state(), 0, 2));  // two readings "in progress"
  }
  // Keeps property reads and method calls in order and drops the "End" records, so CommonName
  // appears beside Generate.
  static std::vector<std::string> Calls(const Result& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation != "End") out.push_back(c.name);
    return out;
  }
};

TEST_F(LegacySslcsrgen, GenerateAndDownloadWritesExactlyTheRequest) {
  const std::string file = dir.file("out.csr");
  qortest::WriteFile(file, std::string(500, 'x'));  // truncated
  Result r = Expect("sslcsrgen", {{"-g", "-f", file}, {},
                                  kWait + kWipe + "CSR generated and downloaded from QOR successfully\n", "", 0});
  EXPECT_EQ(qortest::ReadFile(file), kRequest);
  // Two readings "in progress" and a third that ends the wait make three GetStatusMessage calls
  // before the download.
  EXPECT_EQ(Calls(r), (std::vector<std::string>{"CommonName", "Generate", "GetStatusMessage", "GetStatusMessage",
                                                "GetStatusMessage", "Download"}));
  EXPECT_GE(r.sleptMs, 3000);  // three pauses of a second (the library's own short waits beside them)
  // Leaves under a second for the short waits, so a fourth pause would fail here.
  EXPECT_LT(r.sleptMs, 4000);
  EXPECT_EQ(qorsim::ExtCfgCsrStatusReads(sim.state()), 3);
}

TEST_F(LegacySslcsrgen, WithoutOptionsItGenerates) {
  Result r = Expect("sslcsrgen", {{}, {}, kWait + kWipe + "A CSR was generated successfully\n", "", 0});
  // The last call is a status reading, which shows that no Download followed.
  EXPECT_EQ(Calls(r).back(), "GetStatusMessage");
  // Without -g there is no wait line, and the request already held is fetched.
  Expect("sslcsrgen", {{"-f", dir.file("only.csr")}, {}, "CSR file downloaded from QOR successfully\n", "", 0});
  EXPECT_EQ(qortest::ReadFile(dir.file("only.csr")), kRequest);
}

// The sixtieth reading still "in progress": no request exists, nothing is downloaded.
TEST_F(LegacySslcsrgen, TheWaitEndsAfterSixtyReadings) {
  ASSERT_TRUE(qorsim::ExtCfgScriptCsrStatus(sim.state(), 0, 60));
  Result r = Expect("sslcsrgen", {{"-g", "-f", dir.file("late.csr")}, {}, kWait + kWipe,
                                  "ERROR: Unable to generate CSR.\n", 1});
  EXPECT_GE(r.sleptMs, 60000);
  EXPECT_LT(r.sleptMs, 61000);
  EXPECT_EQ(Calls(r).back(), "GetStatusMessage");
  EXPECT_EQ(qorsim::ExtCfgCsrStatusReads(sim.state()), 60);
  EXPECT_EQ(qortest::ReadFile(dir.file("late.csr")), "");

  ASSERT_TRUE(qorsim::ExtCfgScriptCsrStatus(sim.state(), 0, 59));  // done on the last reading
  r = Expect("sslcsrgen", {{"-g"}, {}, kWait + kWipe + "A CSR was generated successfully\n", "", 0});
  // The reading that reports the end costs its pause as well: 59 in progress and one done make 60
  // seconds.
  EXPECT_GE(r.sleptMs, 60000);
}

TEST_F(LegacySslcsrgen, FailuresAndTheirTexts) {
  const std::string csr = dir.file("f.csr");
  const struct {
    Case c;
    std::vector<std::string> calls;
  } kCases[] = {
      // Refused before anything is generated.
      {{{"-g"}, {}, "", "ERROR: " + std::string(
                                 "The Common Name (CN) field of the CSR Security group must be configured before a "
                                 "CSR can be generated.\n"), 1},
       {"CommonName"}},
      {{{"-g"}, Options().Fail("OEM_ZELKOR_CSR|CommonName=1"), "", "ERROR: Unable to perform requested operation.\n", 1},
       {"CommonName"}},
  };
  // The empty name holds for both rows, but the second also fails the read, and that failure is
  // reported instead of the missing name.
  ASSERT_TRUE(qorsim::SetCsrCommonName(sim.state(), ""));
  for (const auto& row : kCases) {
    Result r = Expect("sslcsrgen", row.c);
    EXPECT_EQ(Calls(r), row.calls);
  }
  ASSERT_TRUE(qorsim::SetCsrCommonName(sim.state(), "host"));
  // With a name set, the -g rows fail after the wait line was printed, so it must be wiped before
  // the error. The missing directory is among them: the file is opened after the generation, not
  // before. The -f rows print no wait line, so their output is empty.
  const Case kLater[] = {
      {{"-g"}, Options().Method("OEM_ZELKOR_CSR|Generate=0,13"), kWait + kWipe, "ERROR: Unable to generate CSR.\n", 1},
      {{"-g"}, Options().Method("OEM_ZELKOR_CSR|Generate=2,0"), kWait + kWipe,
       "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {{"-g"}, Options().Method("OEM_ZELKOR_CSR|GetStatusMessage=1,0"), kWait + kWipe,
       "ERROR: Unable to perform requested operation.\n", 1},
      {{"-f", csr}, Options().Method("OEM_ZELKOR_CSR|Download=0,1"), "", "ERROR: Unable to download CSR file.\n", 1},
      {{"-g", "-f", dir.path() + "/no/such/dir.csr"}, {}, kWait + kWipe, "ERROR: Unable to open file for writing.\n", 1},
      {{"-f", "/dev/full"}, {}, "", "ERROR: Unable to download CSR file.\n", 1},  // the write fails
  };
  for (const Case& c : kLater) Expect("sslcsrgen", c);

  // With the output captured the request goes to the staging file (no such directory here).
  Result r = Legacy({"sslcsrgen", "-f", "typed.csr"}, Options().Iface(2).Trace());
  EXPECT_EQ(r.status, 1u);
  // The staging path shows up in the trace; the error text does not name it.
  EXPECT_NE(r.out.find("cannot open /fwupd/sslcsrgen.tmp"), std::string::npos);
  EXPECT_EQ(r.err, "ERROR: Unable to open file for writing.\n");
}

TEST_F(LegacySslcsrgen, StatusAndOptionRules) {
  // The first row reads "in progress" from the fixture's script. An empty status text is a success
  // that prints nothing, whereas a method status of 1 is an error.
  const Case kCases[] = {
      {{"-s"}, {}, "CSR generate operation currently in progress\n", "", 0},
      {{"-s"}, Options().Method("OEM_ZELKOR_CSR|GetStatusMessage=0,0,"), "", "", 0},  // an empty text
      {{"-s"}, Options().Method("OEM_ZELKOR_CSR|GetStatusMessage=0,1"), "",
       "ERROR: Unable to perform requested operation.\n", 1},
      {{"-s", "-g"}, {}, "", "ERROR: The -s option is not valid with any other options.\n", 2},
      {{"-s", "-f", "x.csr"}, {}, "", "ERROR: The -s option is not valid with any other options.\n", 2},
      {{"-g", "-f", "x.csr"}, Options().Iface(8),
       "The specified option is not supported with the interface being used.\n", "", 11},
      {{"-x"}, {}, "", legacytest::kSyntax, 2},
  };
  for (const Case& c : kCases) {
    Result r = Expect("sslcsrgen", c);
    // No row may start a generation, not even those with -g among their words, which are refused
    // first.
    for (const auto& call : r.calls) EXPECT_NE(call.name, "Generate");
  }
}

}  // namespace
