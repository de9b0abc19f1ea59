// qorctl qvlog end to end: worknote add and comment edit (the text in double quotes, the length
// rules, the reply cut at the 8192-byte buffer, the failures) and the forms left to the controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "qvlog_texts.h"
#include "sim_ledger.h"

namespace {

using namespace qvlogtest;

const std::string kWorknoteLength =
    "ERROR: Message length must be greater than 0 and lesser than 256 characters.\n";
const std::string kCommentLength = "ERROR: Message length must be lesser 129 characters.\n";

TEST(QvlogNote, TextGoesOutQuotedWithinTheLengthRules) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // empty: nothing sent
    int exitCode;
    std::string err;
  };
  const std::string t255(255, 'w'), t256(256, 'w'), t128(128, 'c'), t129(129, 'c');
  const Case cases[] = {
      {{"qvlog", "worknote", "add", "-m", "a b"}, "qorctl qvlog worknote add -m \"a b\"", 0, ""},
      {{"QVLOG", "WorkNote", "ADD", "-m", "x"}, "qorctl QVLOG WorkNote ADD -m \"x\"", 0, ""},
      {{"qvlog", "worknote", "add", "-m", "w"}, "qorctl qvlog worknote add -m \"w\"", 0, ""},
      {{"qvlog", "worknote", "add", "-m", t255}, "qorctl qvlog worknote add -m \"" + t255 + "\"", 0, ""},
      {{"qvlog", "worknote", "add", "-m", ""}, "", 1, kWorknoteLength},
      {{"qvlog", "worknote", "add", "-m", t256}, "", 1, kWorknoteLength},
      {{"qvlog", "comment", "edit", "-q", "7", "-m", "c d"}, "qorctl qvlog comment edit -q 7 -m \"c d\"", 0, ""},
      {{"qvlog", "comment", "edit", "-q", "7", "-m", t128}, "qorctl qvlog comment edit -q 7 -m \"" + t128 + "\"", 0,
       ""},
      {{"qvlog", "comment", "edit", "-q", "7", "-m", t129}, "", 1, kCommentLength},
      // Syntax: a wrong third word, a missing option, an option in upper case (the table knows -m
      // only), a text holding a double quote, a lone qvlog.
      {{"qvlog", "worknote", "add", "-M", "x"}, "", 4, kSyntax},
      {{"qvlog", "worknote", "del", "-m", "x"}, "", 4, kSyntax},
      {{"qvlog", "comment", "edit", "-m", "x"}, "", 4, kSyntax},
      {{"qvlog", "worknote", "add", "-m", "a\" -x \""}, "", 4, kSyntax},
      {{"qvlog"}, "", 4, kSyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.empty() ? c.err : c.line);
    e2e::XferHost h;
    h.sim.commandGlob("qorctl *").output("Done.");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.line.empty() ? "" : "Done.\n");
    EXPECT_EQ(h.RunTexts(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
  }
}

TEST(QvlogNote, LongReplyIsCutAtTheBufferAndAFailureIsOne) {
  {
    e2e::XferHost h;
    const std::string reply(65535, 'r');
    h.sim.command("qorctl qvlog comment edit -q 1 -m \"t\"").output(reply);
    auto r = h.Qorctl({"qvlog", "comment", "edit", "-q", "1", "-m", "t"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(8191, 'r') + "\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    e2e::XferHost h;
    h.sim.command("qorctl qvlog worknote add -m \"t\"").output("Done.");
    h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
    auto r = h.Qorctl({"qvlog", "worknote", "add", "-m", "t"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Other second words are the controller's: the line goes out as typed.
TEST(QvlogNote, OtherFormsArePassedThrough) {
  e2e::XferHost h;
  h.sim.command("qorctl qvlog help").output("qvlog help text");
  auto r = h.Qorctl({"qvlog", "help"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "qvlog help text\n");
  EXPECT_EQ(h.RunTexts(), std::vector<std::string>{"qorctl qvlog help"});
}

}  // namespace
