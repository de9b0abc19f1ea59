// The sim's state directory, scripted faults and ledger.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "nsrun.h"
#include "sim_fault.h"
#include "sim_ledger.h"
#include "sim_state.h"

namespace {

using qorsim::Fault;
using qorsim::State;
using qorsim::When;

TEST(SimState, FilesRoundTripAndBadNamesAreRefused) {
  qortest::TempDir dir("simstate");
  State st(dir.path());
  // The length keeps the zero byte and what follows it: a, 0, b, line end and 0xff are five bytes.
  std::string bin("a\0b\n\xff", 5);
  ASSERT_TRUE(st.write("files/to-host.14", bin));
  std::string back;
  ASSERT_TRUE(st.read("files/to-host.14", &back));
  EXPECT_EQ(back, bin);
  EXPECT_EQ(st.list("files"), std::vector<std::string>{"to-host.14"});  // no temporary left over
  ASSERT_TRUE(st.append("log", "one\n"));
  ASSERT_TRUE(st.append("log", "two\n"));
  EXPECT_EQ(st.readOr("log"), "one\ntwo\n");
  // The names cover an empty one, an absolute path, climbing out directly and from inside a
  // subdirectory, an empty part and a trailing slash. Reads are held to the same rule as writes,
  // so no name reaches outside the directory.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a/"}) {
    EXPECT_FALSE(st.write(bad, "x")) << bad;
    EXPECT_FALSE(st.read(bad, &back)) << bad;
  }
}

TEST(SimState, WithoutDirectoryReadsFailAndWritesAreDropped) {
  // An empty path stands for having no state directory. Calls then fail or give the caller's
  // default, and no fault is ever due.
  State none("");
  std::string v;
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.write("controller", "x"));
  EXPECT_FALSE(none.read("controller", &v));
  EXPECT_FALSE(none.setValue("controller", "k", "v"));
  EXPECT_EQ(none.valueOr("controller", "k", "dflt"), "dflt");
  EXPECT_FALSE(qorsim::TakeFault(none, "cmd.open"));

  unsetenv("QORSIM_DIR");
  EXPECT_FALSE(State::FromEnv().ok());
  // The path need not exist, since only the text taken from the variable is compared. It is unset
  // again so that later tests in this process do not pick it up.
  setenv("QORSIM_DIR", "/some/dir", 1);
  EXPECT_EQ(State::FromEnv().dir(), "/some/dir");
  unsetenv("QORSIM_DIR");
}

TEST(SimState, KeyValuesKeepOrderEscapesAndNumbers) {
  qortest::TempDir dir("simkv");
  State st(dir.path());
  ASSERT_TRUE(st.write("controller", "# comment\nhostname = qor-01\ngeneration = 0x10\nbad line\n"));
  ASSERT_TRUE(st.setValue("controller", "motd", "two\nlines\tand \\ back"));
  // Changing a key that exists keeps its place in the file, while the new motd goes to the end.
  ASSERT_TRUE(st.setValue("controller", "hostname", "qor-02"));
  EXPECT_EQ(st.valueOr("controller", "hostname", ""), "qor-02");
  EXPECT_EQ(st.valueOr("controller", "motd", ""), "two\nlines\tand \\ back");
  EXPECT_EQ(st.numberOr("controller", "generation", 0), 16);
  EXPECT_EQ(st.numberOr("controller", "hostname", -1), -1);  // not a number
  // setValue writes the file anew from the pairs it could read, so the comment and the bad line
  // are gone. Line ends, tabs and backslashes are escaped to keep each pair on one line.
  EXPECT_EQ(st.readOr("controller"),
            "hostname = qor-02\ngeneration = 0x10\nmotd = two\\nlines\\tand \\\\ back\n");
}

TEST(SimState, EscapeHexAndNumbers) {
  // The blank after \x01 matters: without it the compiler would read the following a as another
  // hex digit. The string is nine bytes long.
  std::string raw("\x01 a\\b\t\r\n\x7f", 9);
  // Backslash, tab, carriage return and line end have short escapes; the other control bytes
  // become \x with two lower-case digits.
  EXPECT_EQ(qorsim::EscapeText(raw), "\\x01 a\\\\b\\t\\r\\n\\x7f");
  EXPECT_EQ(qorsim::UnescapeText(qorsim::EscapeText(raw)), raw);
  EXPECT_EQ(qorsim::UnescapeText("\\q\\x4"), "qx4");  // unknown or cut escapes stand for themselves
  std::vector<uint8_t> b;
  EXPECT_TRUE(qorsim::FromHex("00ff7E", &b));
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 0xff, 0x7e}));
  EXPECT_EQ(qorsim::ToHex(b), "00ff7e");
  // Two digits make one byte, so an odd number of digits is refused, as is a character that is not
  // a hex digit.
  EXPECT_FALSE(qorsim::FromHex("0", &b));
  EXPECT_FALSE(qorsim::FromHex("0g", &b));
  long n;
  // Blanks around the number are ignored and a leading zero does not mean octal: " 010 " is 10,
  // not 8. Only 0x changes the base.
  EXPECT_TRUE(qorsim::ParseNumber(" 010 ", &n));
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(qorsim::ParseNumber("0xC0", &n));
  EXPECT_EQ(n, 0xC0);
  EXPECT_FALSE(qorsim::ParseNumber("12a", &n));
  EXPECT_FALSE(qorsim::ParseNumber("", &n));
}

TEST(SimFault, WhenTexts) {
  struct {
    const char* text;
    bool ok;
    uint32_t first, count;
  } cases[] = {{"3", true, 3, 1}, {"3..", true, 3, 0}, {"3x2", true, 3, 2}, {"0", false, 0, 0},
               {"3x0", false, 0, 0}, {"x2", false, 0, 0}, {"3..4", false, 0, 0}, {"", false, 0, 0}};
  for (auto& c : cases) {
    When w;
    ASSERT_EQ(qorsim::ParseWhen(c.text, &w), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(w.first, c.first) << c.text;
    EXPECT_EQ(w.count, c.count) << c.text;
    // The text form has to come back unchanged, because the scenario writer produces these texts
    // and the fault reader parses them.
    EXPECT_EQ(w.text(), c.text);
  }
  // Times(3, 2) covers occurrences 3 and 4, so 2 is too early and 5 is too late.
  EXPECT_FALSE(When::Times(3, 2).covers(2));
  EXPECT_TRUE(When::Times(3, 2).covers(4));
  EXPECT_FALSE(When::Times(3, 2).covers(5));
  EXPECT_TRUE(When::From(3).covers(1000));
}

// Expected kinds of the first six occurrences of each exchange under one faults file.
TEST(SimFault, OccurrencesFollowTheRules) {
  qortest::TempDir dir("simfault");
  State st(dir.path());
  ASSERT_TRUE(st.write("faults",
                       "# scripted faults\n"
                       "cmd.open   2     refuse 0xC0\n"
                       "cmd.poll   2x2   busy\n"
                       "cmd.poll   5..   timeout\n"
                       "hxl.HXLIPMCommand 1.. cc 255\n"));
  std::vector<std::pair<Fault::Kind, uint32_t>> open, poll, hxl, other;
  // The exchanges are taken in turn to show that each has its own counter. For cmd.poll, 2x2
  // covers occurrences 2 and 3, the fourth matches no rule, and 5.. covers the fifth and sixth.
  for (int i = 0; i < 6; ++i) {
    auto f = qorsim::TakeFault(st, "cmd.open");
    open.emplace_back(f.kind, f.value);
    poll.emplace_back(qorsim::TakeFault(st, "cmd.poll").kind, 0);
    f = qorsim::TakeFault(st, "hxl.HXLIPMCommand");
    hxl.emplace_back(f.kind, f.value);
    other.emplace_back(qorsim::TakeFault(st, "cmd.read").kind, 0);
  }
  using V = std::vector<std::pair<Fault::Kind, uint32_t>>;
  EXPECT_EQ(open, (V{{Fault::None, 0}, {Fault::Refuse, 0xC0}, {Fault::None, 0}, {Fault::None, 0},
                     {Fault::None, 0}, {Fault::None, 0}}));
  EXPECT_EQ(poll, (V{{Fault::None, 0}, {Fault::Busy, 0}, {Fault::Busy, 0}, {Fault::None, 0},
                     {Fault::Timeout, 0}, {Fault::Timeout, 0}}));
  EXPECT_EQ(hxl, V(6, {Fault::Completion, 255}));
  EXPECT_EQ(other, V(6, {Fault::None, 0}));
  // Every call counts, including those that return no fault; otherwise the later rules would come
  // due at the wrong occurrence.
  EXPECT_EQ(st.numberOr("counters", "cmd.poll", 0), 6);
  EXPECT_FALSE(st.exists("violations"));
}

TEST(SimFault, CountersPersistAcrossProcesses) {
  qortest::TempDir dir("simfaultproc");
  State st(dir.path());
  ASSERT_TRUE(st.write("faults", "cmd.open 3 transport\n"));
  // Four children, each counting one occurrence at the same time; exactly one sees the fault.
  std::vector<pid_t> kids;
  for (int i = 0; i < 4; ++i) {
    pid_t pid = fork();
    // The child passes its result back as its exit code, 1 if it saw the fault. _exit ends it
    // without running the exit handlers or flushing the buffers it inherited from the test
    // program.
    if (pid == 0) _exit(qorsim::TakeFault(State(dir.path()), "cmd.open").kind == Fault::Transport);
    kids.push_back(pid);
  }
  int faults = 0;
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Which child takes the third occurrence is open, so only the sum is checked. A lost update
    // between processes would show here or as a count below 4.
    faults += WEXITSTATUS(status);
  }
  EXPECT_EQ(faults, 1);
  EXPECT_EQ(st.numberOr("counters", "cmd.open", 0), 4);
}

TEST(SimFault, MalformedLineIsAViolation) {
  qortest::TempDir dir("simfaultbad");
  State st(dir.path());
  ASSERT_TRUE(st.write("faults", "cmd.open 1 explode\ncmd.open 2 busy\n"));
  // The bad line gives no fault for the first occurrence, but reading goes on past it, so the rule
  // for the second still works.
  EXPECT_FALSE(qorsim::TakeFault(st, "cmd.open"));
  EXPECT_EQ(qorsim::TakeFault(st, "cmd.open").kind, Fault::Busy);
  auto v = qorsim::ReadViolations(dir.path());
  ASSERT_EQ(v.size(), 2u);  // reported at each reading
  EXPECT_EQ(v[0], "faults: malformed line: cmd.open 1 explode");
}

TEST(SimLedger, RecordsRoundTripAndFilterByChannel) {
  qortest::TempDir dir("simledger");
  State st(dir.path());
  std::vector<uint8_t> req{0xC0, 0xD2, 0x00, 0x20}, resp{0xD2, 0x00, 0x7E};
  // A record is one line of tab-separated fields, so the tab and line end in these arguments must
  // be escaped to come back as part of one field.
  qorsim::LedgerAppend(st, "cmd.send", "id=5 off=32\ttext=\"a\nb\"", req, resp, "ok");
  qorsim::LedgerAppend(st, "cmd.send.proxy", "", {}, {}, "timeout");
  qorsim::LedgerAppend(st, "cmd.sendfile", "", {}, {}, "ok");
  qorsim::LedgerAppend(st, "web.exec", "qorctl getniccfg", {}, {}, "rc=0");
  // A line that does not have the fields of a record is passed over, so the file has five lines
  // but yields four records.
  ASSERT_TRUE(st.append("ledger", "not a record\n"));

  auto all = qorsim::ReadLedger(dir.path());
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].channel, "cmd.send");
  EXPECT_EQ(all[0].args, "id=5 off=32\ttext=\"a\nb\"");
  EXPECT_EQ(all[0].request, req);
  EXPECT_EQ(all[0].response, resp);
  EXPECT_EQ(all[0].result, "ok");
  EXPECT_EQ(all[1].result, "timeout");
  EXPECT_TRUE(all[1].request.empty());

  auto send = qorsim::ReadLedger(dir.path(), "cmd.send");
  ASSERT_EQ(send.size(), 2u);  // cmd.send and cmd.send.proxy, not cmd.sendfile
  EXPECT_EQ(send[1].channel, "cmd.send.proxy");
  EXPECT_EQ(qorsim::ReadLedger(dir.path(), "web").size(), 1u);
  // The empty request and response keep their columns, which leaves three tabs between the
  // arguments and the result.
  EXPECT_EQ(qorsim::FormatLedgerLine(all[3]), "web.exec\tqorctl getniccfg\t\t\trc=0");
}

TEST(SimLedger, ViolationsReadBack) {
  qortest::TempDir dir("simviol");
  State st(dir.path());
  // Before anything is recorded, reading gives an empty list and not an error.
  EXPECT_TRUE(qorsim::ReadViolations(dir.path()).empty());
  // The line end inside the text is escaped in the file, so this reads back as one violation and
  // not two.
  qorsim::RecordViolation(st, "hxl: 2 blocks not released at unload\nsecond line");
  qorsim::RecordViolation(st, "cmd.read: offset 70 beyond size 61");
  EXPECT_EQ(qorsim::ReadViolations(dir.path()),
            (std::vector<std::string>{"hxl: 2 blocks not released at unload\nsecond line",
                                      "cmd.read: offset 70 beyond size 61"}));
}

}  // namespace
