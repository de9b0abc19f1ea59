// coredump and coredumpdelete over the controller class's methods and the stand-in's dump item.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_fault.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::Options;

using Coredump = Driver;

// Also the answer to a plain word such as "all" or "now", not only to something that looks like an
// option.
const std::string kNoOptions = "ERROR: Invalid syntax. The specified subcommand does not require any options.\n";
const std::string kPrivilege = "ERROR: Insufficient user privileges to perform operation.\n";
const std::string kUnable = "ERROR: Unable to perform requested operation.\n";
const std::string kNone = "There is no coredump currently available.\n";
const std::string kQor = "OEM_ZELKOR_QOR|";
// Has the low eight bits set. Both commands refuse this mask with 9.
constexpr unsigned kAllButDiagnostics = 0xFF;

// The stored dump has no newline at its end, but the output has one. Storing an empty text
// afterwards must read as no dump, which is still status 0.
TEST_F(Coredump, ShowsTheDumpOrSaysThereIsNone) {
  ASSERT_TRUE(qorsim::SetCoredump(sim.state(), "qor panic at 0x1000\n  frame 1\n  frame 2"));
  legacytest::Result r = Expect("coredump", {{}, Options(), "qor panic at 0x1000\n  frame 1\n  frame 2\n", "", 0});
  // An assertion that stops the test, because the next line indexes the list.
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].operation + " " + r.calls[0].path + " " + r.calls[0].name, "InvokeMethod OEM_ZELKOR_QOR GetCoredump");

  ASSERT_TRUE(qorsim::SetCoredump(sim.state(), ""));
  Expect("coredump", {{}, Options(), kNone, "", 0});
}

// The scripts force two numbers. A second number of 5 means no dump and ends with 0, while 11 ends
// with 1; a first number of 7 ends with 2. The last two share one message.
TEST_F(Coredump, RefusalsAndFailures) {
  ASSERT_TRUE(qorsim::SetCoredump(sim.state(), "dump"));
  const Case cases[] = {
      {{"-x"}, Options(), "", kNoOptions, 2},
      {{"all"}, Options(), "", kNoOptions, 2},
      {{}, Options().Priv(kAllButDiagnostics), "", kPrivilege, 9},
      {{}, Options().Method(kQor + "GetCoredump=0,5"), kNone, "", 0},
      {{}, Options().Method(kQor + "GetCoredump=0,11"), "", kUnable, 1},
      {{}, Options().Method(kQor + "GetCoredump=7,0"), "", kUnable, 2},
  };
  for (const Case& c : cases) {
    legacytest::Result r = Expect("coredump", c);
    // Status 2 alone is not enough to pick the syntax refusals, since the scripted "7,0" ends with
    // 2 as well; that row has no words.
    if (c.status == 2 && c.words.size() == 1) {
      EXPECT_EQ(r.calls.size(), 1u) << "refused before any call";
    }
  }
}

TEST_F(Coredump, ControllerFailingTheReadIsReported) {
  ASSERT_TRUE(qorsim::SetCoredump(sim.state(), "dump"));
  sim.fault("extcfg.get", qorsim::When::Always(), qorsim::Fault::Timeout);
  Expect("coredump", {{}, Options(), "", kUnable, 1});
}

// Reads again after deleting, so the success message alone does not pass.
TEST_F(Coredump, DeleteEmptiesTheDump) {
  ASSERT_TRUE(qorsim::SetCoredump(sim.state(), "dump"));
  Expect("coredumpdelete", {{}, Options(), "Coredump request completed successfully\n", "", 0});
  Expect("coredump", {{}, Options(), kNone, "", 0});
}

TEST_F(Coredump, DeleteRefusalsAndFailures) {
  const Case cases[] = {
      {{"now"}, Options(), "", kNoOptions, 2},
      {{}, Options().Priv(kAllButDiagnostics), "", kPrivilege, 9},
      {{}, Options().Method(kQor + "DeleteCoredump=0,11"), "", kUnable, 1},
      {{}, Options().Method(kQor + "DeleteCoredump=4,0"), "", kUnable, 2},
  };
  for (const Case& c : cases) Expect("coredumpdelete", c);
  // Set after the table, so that its rows run without this fault.
  sim.fault("extcfg.set", qorsim::When::Always(), qorsim::Fault::Completion, 0x83);
  Expect("coredumpdelete", {{}, Options(), "", kUnable, 1});
}

TEST_F(Coredump, Usage) {
  // Showing the help of this subcommand is expected to end with 1, not 0.
  Expect("help", {{"coredump"}, Options(), "coredump -- display the last QOR coredump\n\nUsage:\n\nqorctl coredump\n\n", "", 1});
  Expect("help", {{"coredumpdelete"},
                  Options(),
                  "coredumpdelete -- delete the last QOR coredump\n\nUsage:\n\nqorctl coredumpdelete\n\n",
                  "",
                  1});
}

}  // namespace
