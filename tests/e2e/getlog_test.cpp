// qorctl getsel and gettracelog end to end: the line as typed (without "--more"), the log fetched
// as a large pass-through file (type 11) and printed in pieces of 64512 characters or paged, the
// error reply, the forms passed through and the oversize log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

const std::string kWait = "Please wait while the Log data is being fetched.";
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "record " + std::to_string(i) + "\n";
  return s;
}

std::string Log(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) s += "SEL entry " + std::to_string(i) + " ok\n";
  return s.substr(0, n);
}

// Without paging: pieces of 64512 characters, a newline after each, and the remainder last (an
// empty line when the log ends on a piece boundary).
TEST(Getlog, LogIsPrintedInPiecesOfTheConsoleLimit) {
  struct Case {
    size_t size;
    std::string printed;  // the log's pieces with their newlines
  };
  const std::string big = Log(100000), exact = Log(64512), below = Log(64511);
  const Case cases[] = {
      {0, "\n"},
      {64511, below + "\n"},
      {64512, exact + "\n\n"},
      {100000, big.substr(0, 64512) + "\n" + big.substr(64512) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    e2e::XferHost h;
    h.sim.command("qorctl getsel -s 3").output("").giveFile(11, Log(c.size));
    auto r = h.Qorctl({"getsel", "-s", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.size(), kWait.size() + kClear.size() + c.printed.size());
    EXPECT_TRUE(r.out == kWait + kClear + c.printed);
    EXPECT_EQ(h.RunTexts(), std::vector<std::string>{"qorctl getsel -s 3"});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// "--more" is not sent (no trailing blank) and pages the log, the keys read from standard input;
// other words keep their case, and the last line without a line feed is shown.
TEST(Getlog, MorePagesTheLogAndIsNotSent) {
  e2e::XferHost h;
  h.sim.command("qorctl GetTraceLog").output("").giveFile(11, Lines(1, 30) + "last without line feed");
  qortest::WriteFile(h.files.file("keys"), " ");
  auto r = h.Shell("\"$0\" GetTraceLog --more < keys");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::string out = r.out;
  for (size_t p; (p = out.find("\r\n")) != std::string::npos;) out.replace(p, 2, "\n");
  const size_t at = out.find("record 1\n");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at), Lines(1, 23) + "[more]" + kClear + Lines(24, 30) + "last without line feed\n");
  EXPECT_EQ(h.RunTexts(), std::vector<std::string>{"qorctl GetTraceLog"});
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(Getlog, ErrorReplyIsPrintedAndTheLogIsNotFetched) {
  e2e::XferHost h;
  h.sim.command("qorctl gettracelog").output("ERROR: The trace log is not available.").giveFile(11, "unread");
  auto r = h.Qorctl({"gettracelog"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kWait + kClear + "ERROR: The trace log is not available.\n");
  EXPECT_EQ(r.err, "");
}

TEST(Getlog, CommandFailureLeavesTheWaitingLine) {
  e2e::XferHost h;
  h.sim.command("qorctl getsel").output("").giveFile(11, "unread");
  h.sim.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xFF);
  auto r = h.Qorctl({"getsel"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, kWait);
  EXPECT_EQ(r.err, "ERROR: Failed to perform the requested operation\n");
}

// "-i" (exact) hands the line to the plain pass-through; "-I" is an ordinary word.
TEST(Getlog, InfoFormIsPassedThrough) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"getsel", "-i"}, std::vector<std::string>{"getsel", "-s", "3", "-i"},
        std::vector<std::string>{"gettracelog", "--more", "-i"}}) {
    e2e::XferHost h;
    std::string line = "qorctl";
    for (const auto& a : args) line += " " + a;
    h.sim.command(line).output("Record Count = 12");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Record Count = 12\n");
    EXPECT_EQ(h.RunTexts(), std::vector<std::string>{line});
  }
}

TEST(Getlog, OversizeLogAndOverlongLineAreRefused) {
  {
    e2e::XferHost h;
    h.sim.command("qorctl getsel").output("").giveFile(11, std::string(3145728, 's'));
    auto r = h.Qorctl({"getsel"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, kWait + kClear);
    EXPECT_EQ(r.err, "ERROR: The file sent by the controller is larger than this command can take.\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    e2e::XferHost h;
    auto r = h.Qorctl({"getsel", "-s", std::string(1010, 'x')});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help "
              "text.To see the help text, run\n       \"qorctl help <subcommand>\".\n");
    EXPECT_TRUE(h.RunTexts().empty());
  }
}

}  // namespace
