// getssninfo and closessn over the stand-in controller's session list.
#include <algorithm>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_sessions.h"

namespace {

using Sessions = legacytest::Driver;
using legacytest::Options;

// Reads the ids straight from the simulator's state, in stored order, so that the effect of
// closessn is checked without relying on getssninfo.
std::vector<uint16_t> Ids(const qorsim::State& state) {
  std::vector<uint16_t> ids;
  for (const qorsim::SimSession& s : qorsim::ReadSessions(state)) ids.push_back(s.id);
  return ids;
}

const std::string kHeading =
    "SSNID Type              User             IP Address       Login Date/Time    \n" + std::string(75, '-') + "\n";

TEST_F(Sessions, ListsTheControllersSessions) {
  auto r = Legacy({"getssninfo"});
  // The default sessions have the ids 3, 7 and 12, on which the tests below depend. Two belong to
  // root and one to user55.
  EXPECT_EQ(r.out, kHeading +
                       "3     SSH               root             192.168.0.10     01/01/2025 00:00:00\n"
                       "7     GUI               user55           192.168.0.11     01/01/2025 01:00:00\n"
                       "12    QORCTL            root             fe80::1          01/01/2025 02:00:00\n");
  EXPECT_EQ(r.status, 0u);
  // With -A the heading goes and each value is quoted; -u root leaves out session 7.
  r = Legacy({"getssninfo", "-A", "-u", "root"});
  EXPECT_EQ(r.out,
            "\"3\" \"SSH\" \"root\" \"192.168.0.10\" \"01/01/2025 00:00:00\"\n"
            "\"12\" \"QORCTL\" \"root\" \"fe80::1\" \"01/01/2025 02:00:00\"\n");
  ASSERT_EQ(r.Passed().size(), 1u);
  // The user name travels in the request as one of its comma-separated name=value pairs, beside
  // the limit of 32 sessions.
  EXPECT_NE(r.Passed()[0].input.find(",NumSessions=32,UserName=root"), std::string::npos);

  // Finding no session is not an error: the notice goes to the normal output with status 0, and
  // its wording depends on whether a user was named.
  r = Legacy({"getssninfo", "-u", "nobody"});
  EXPECT_EQ(r.out, "No active sessions currently exist for the specified user.\n");
  EXPECT_EQ(r.status, 0u);
  ASSERT_TRUE(qorsim::SetSessions(sim.state(), {}));
  r = Legacy({"getssninfo"});
  EXPECT_EQ(r.out, "No active sessions currently exist.\n");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(Sessions, ThirtyTwoRowsAndNoMore) {
  std::vector<qorsim::SimSession> many;
  for (uint16_t id = 1; id <= 32; ++id) many.push_back({id, 3, 1735689600u, "u" + std::to_string(id), "", {10, 0, 0, 1}, 0});
  ASSERT_TRUE(qorsim::SetSessions(sim.state(), many));
  auto r = Legacy({"getssninfo", "-A"});
  // Since -A prints no heading, the number of line breaks equals the number of sessions.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 32);
  EXPECT_NE(r.out.find("\"32\" \"SSH\" \"u32\" \"10.0.0.1\" \"01/01/2025 00:00:00\"\n"), std::string::npos);
  EXPECT_EQ(r.status, 0u);

  // A count above 32 or an answer without NumSessions is refused as a whole, with no rows printed.
  // 65569 is 65536 + 33, so it would be too large even if cut to 16 bits.
  for (const char* answer : {"NumSessions=33", "NumSessions=65569", "Count=1"}) {
    r = Legacy({"getssninfo"}, Options().Method(std::string("OEM_ZELKOR_QOR|GetSessionInfo=0,0,") + answer));
    EXPECT_EQ(r.out, "") << answer;
    EXPECT_EQ(r.err, "ERROR: Unable to get session info from the QOR.\n") << answer;
    EXPECT_EQ(r.status, 1u) << answer;
  }
}

TEST_F(Sessions, ListRefusals) {
  struct Case {
    std::vector<std::string> words;
    Options options;
    std::string err;
    unsigned status;
  };
  // A comma or an equals sign in the user name is refused because the request is built from
  // name=value pairs: "root,x" would break the pair apart. These refusals end with status 1, not
  // the 2 used by the network commands.
  const Case cases[] = {
      {{"getssninfo", "-x"}, Options(), legacytest::kSyntax, 1},
      {{"getssninfo", "-u", "root,x"}, Options(), legacytest::kSyntax, 1},
      {{"getssninfo", "-u", "NumSessions=1"}, Options(), legacytest::kSyntax, 1},
      {{"getssninfo", "-u", std::string(257, 'n')}, Options(), "ERROR: Specified user name is too long.\n", 1},
      {{"getssninfo"}, Options().Priv(0x2), "ERROR: Insufficient user privileges to perform operation.\n", 9},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words, c.options);
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_EQ(r.status, c.status) << c.words.back();
    // Bad words are refused before any call, but missing privileges show up only after one call
    // has gone out.
    EXPECT_EQ(r.Passed().size(), c.status == 9 ? 1u : 0u) << c.words.back();
  }
  // A failing controller read.
  sim.fault("extcfg.get", 1, qorsim::Fault::Refuse, 0x83);
  auto r = Legacy({"getssninfo"});
  EXPECT_EQ(r.err, "ERROR: Unable to get session info from the QOR.\n");
  EXPECT_EQ(r.status, 1u);
}

TEST_F(Sessions, CloseByIdUserOrAll) {
  auto r = Legacy({"closessn", "-i", "3"});
  EXPECT_EQ(r.out, "Session 3 closed successfully\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_QOR|CloseSsn|SessionID=3"});
  EXPECT_EQ(Ids(sim.state()), (std::vector<uint16_t>{7, 12}));

  // Brings back session 3, closed above, so that root again has two sessions and closing by user
  // must remove both.
  ASSERT_TRUE(qorsim::SetSessions(sim.state(), qorsim::DefaultSessions()));
  r = Legacy({"closessn", "-u", "root"});
  EXPECT_EQ(r.out, "Session(s) of user \"root\" closed successfully\n");
  EXPECT_EQ(Ids(sim.state()), std::vector<uint16_t>{7});

  r = Legacy({"closessn", "-a"});
  EXPECT_EQ(r.out, "All sessions closed successfully\n");
  // Closing everything is one call with All=1, not one call for each session.
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_QOR|CloseSsn|All=1"});
  EXPECT_TRUE(Ids(sim.state()).empty());
}

TEST_F(Sessions, CloseRefusedBeforeAnyCall) {
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  const std::string invalid = "ERROR: Invalid Session ID.\n";
  const std::string twoOptions = "ERROR: More than one option is not allowed with this command.\n";
  // Ids are checked before they are narrowed to 16 bits: 65537 - 65536 and -65535 + 65536 both
  // give 1, so a wrapped value would name session 1. The name "user55,All=1" is refused because it
  // would add the pair that closes every session.
  const Case cases[] = {
      {{"closessn", "-i", "1", "-a"}, twoOptions},
      {{"closessn", "-u", "root", "-i", "3", "-a"}, twoOptions},
      {{"closessn", "-i", "0"}, invalid},
      {{"closessn", "-i", "abc"}, invalid},
      {{"closessn", "-i", "65536"}, invalid},
      {{"closessn", "-i", "65537"}, invalid},  // not session 1
      {{"closessn", "-i", "-65535"}, invalid},
      {{"closessn", "-u", "user55,All=1"}, legacytest::kSyntax},
      {{"closessn", "-u", std::string(600, 'n')}, legacytest::kSyntax},
      {{"closessn", "-z"}, legacytest::kSyntax},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words);
    EXPECT_EQ(r.out, "") << c.words[2];
    EXPECT_EQ(r.err, c.err) << c.words[2];
    EXPECT_EQ(r.status, 1u) << c.words[2];
    EXPECT_TRUE(r.Passed().empty()) << c.words[2];
  }
  // The three default sessions are still there, so none of the refused commands closed one.
  EXPECT_EQ(Ids(sim.state()), (std::vector<uint16_t>{3, 7, 12}));
}

TEST_F(Sessions, CloseFailures) {
  // The controller refuses the close: its refusal byte is the method status.
  sim.fault("extcfg.set", 1, qorsim::Fault::Refuse, 0x83);
  auto r = Legacy({"closessn", "-a"});
  // The failure text goes to the normal output and leaves the error output empty. With -a there is
  // no id to name, so the message says 0.
  EXPECT_EQ(r.out, "ERROR: Session 0 close failed\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1u);
  sim.fault("extcfg.set", 2, qorsim::Fault::Refuse, 0x83);
  r = Legacy({"closessn", "-i", "7"});
  EXPECT_EQ(r.out, "ERROR: Session 7 close failed\n");
  // Neither refused close may have removed a session from the list.
  EXPECT_EQ(Ids(sim.state()), (std::vector<uint16_t>{3, 7, 12}));

  r = Legacy({"closessn"});  // nothing named: the controller's method refuses the empty input
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
  EXPECT_EQ(r.status, 1u);
  r = Legacy({"closessn", "-a"}, Options().Priv(0xFF));  // closing takes every privilege bit
  EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(r.status, 9u);
}

TEST_F(Sessions, UsageTexts) {
  // The usage is compared in full, so blanks and empty lines count too, such as the single blank
  // before a line break in the examples of closessn.
  EXPECT_EQ(Legacy({"help", "getssninfo"}).out,
            "getssninfo -- display session information\n\nUsage:\n\nqorctl getssninfo [-u] [-A]\n\n"
            "-u : show only sessions associated with a specific user\n-A : do not show headers or labels\n\n");
  EXPECT_EQ(Legacy({"help", "closessn"}).out,
            "closessn -- close a session\n\nUsage:\n\nqorctl closessn -i <session ID>\nqorctl closessn -a\n"
            "qorctl closessn -u <username>\nNOTE: Session executing this command can not be closed.\n\n"
            "Usage Examples: \n=================================\n \n- Close session 1234.\n"
            "    qorctl closessn -i 1234\n \n- Close all sessions for user root.\n    qorctl closessn -u root\n \n"
            "- Close all sessions.\n    qorctl closessn -a\n");
}

}  // namespace
