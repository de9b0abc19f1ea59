/*
 * Checks the trace logger by changing its global settings, capturing standard output and comparing
 * the text exactly. A message passes when its level bit is enabled, the component mask isn't zero
 * and a target bit is set: 1 for standard output, 2 for the file. The fixture saves the settings
 * before each test and restores them after, so the tests can rely on the initial values. The hex
 * dump tests fix the layout down to single blanks.
 */
#include "tracelog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nsrun.h"

namespace {

struct TraceSettings {
  uint32_t level, component, target, timestamps;
};

// The logger's settings are globals shared by the whole process, so a test that left them changed
// would alter the output of the tests after it.
class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {traceLogLevel, traceLogComponent, traceLogTarget, traceLogTimestamps};
    snprintf(savedFile_, sizeof savedFile_, "%s", traceLogFile);
  }
  void TearDown() override {
    TraceLogSetLevel(saved_.level);
    TraceLogSetComponent(saved_.component);
    TraceLogSetTarget(saved_.target);
    TraceLogEnableTimestamps(saved_.timestamps);
    // The file name is written straight into the global, without going through TraceLogSetLogFile.
    snprintf(traceLogFile, sizeof traceLogFile, "%s", savedFile_);
  }
  void Apply(const TraceSettings& s) {
    TraceLogSetLevel(s.level);
    TraceLogSetComponent(s.component);
    TraceLogSetTarget(s.target);
    TraceLogEnableTimestamps(s.timestamps);
  }
  TraceSettings saved_{};
  char savedFile_[256]{};
};

// Holds as long as nothing in this process changed the settings before the fixture saved them.
// Level 0 enables no bits, so the message stays hidden although component and target are open.
TEST_F(TraceLogTest, InitialSettingsWriteNothing) {
  EXPECT_EQ(traceLogLevel, 0u);
  EXPECT_EQ(traceLogComponent, 0xFFFFFFFFu);
  EXPECT_EQ(traceLogTarget, 1u);
  EXPECT_EQ(traceLogTimestamps, 1u);
  EXPECT_STREQ(traceLogFile, "/tmp/tracelog.txt");
  testing::internal::CaptureStdout();
  TraceLogMessage(TRACE_DEBUG, "hidden\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TraceLogTest, GateTable) {
  struct Case {
    TraceSettings s;
    uint32_t callLevel;
    bool written;
  } cases[] = {
      {{0xFFFFFFFF, 0xFFFFFFFF, 1, 0}, 16, true},
      {{0xFFFFFFFF, 0xFFFFFFFF, 1, 0}, 0, false},  // level 0 never passes
      {{0, 0xFFFFFFFF, 1, 0}, 16, false},          // tracing off
      {{0xFFFFFFFF, 0, 1, 0}, 16, false},          // component master switch
      {{0xFFFFFFFF, 0xFFFFFFFF, 0, 0}, 16, false}, // no target
      {{8, 0xFFFFFFFF, 1, 0}, 16, false},          // level not enabled
      {{8 | 16, 0xFFFFFFFF, 1, 0}, 8, true},
      {{0xFFFFFFFF, 0xFFFFFFFF, 2, 0}, 16, false}, // file target only: nothing on stdout
  };
  for (const auto& c : cases) {
    Apply(c.s);
    // An empty name switches file output off, so the row with target 2 leaves no file behind.
    snprintf(traceLogFile, sizeof traceLogFile, "%s", "");
    testing::internal::CaptureStdout();
    TraceLogMessage(c.callLevel, "msg\n");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.written ? "msg\n" : "") << "level=" << c.s.level << " comp=" << c.s.component
                                             << " target=" << c.s.target << " call=" << c.callLevel;
  }
}

// The text "50%d %s" is passed as an argument and must come out as it is; formatting the finished
// message a second time would expand it.
TEST_F(TraceLogTest, TimestampPrefixAndVerbatimPercent) {
  Apply({0xFFFFFFFF, 0xFFFFFFFF, 1, 1});
  testing::internal::CaptureStdout();
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", "mod.cpp", 12, "50%d %s");
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_GE(out.size(), 9u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(isdigit(static_cast<unsigned char>(out[i]))) << out;
  // The prefix is at least eight digits and ends at the first blank, so the comparison starts
  // after that blank and doesn't depend on the time.
  size_t blank = out.find(' ');
  EXPECT_EQ(out.substr(blank + 1), "DEBUG: mod.cpp [12]: 50%d %s\n");
}

TEST_F(TraceLogTest, FileTargetAppendsAndEmptyFileNameIsSkipped) {
  qortest::TempDir dir("trace");
  std::string path = dir.file("trace.txt");
  // Target 3 sets both bits, 1 for standard output and 2 for the file.
  Apply({0xFFFFFFFF, 0xFFFFFFFF, 3, 0});
  TraceLogSetLogFile(path.c_str());
  testing::internal::CaptureStdout();
  TraceLogMessage(TRACE_ERROR, "one %s\n", "100%");
  TraceLogMessage(TRACE_ERROR, "two\n");
  // Clearing the name between messages stops the file part alone: the third line still reaches
  // standard output, while the file keeps two.
  snprintf(traceLogFile, sizeof traceLogFile, "%s", "");
  TraceLogMessage(TRACE_ERROR, "three\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "one 100%\ntwo\nthree\n");
  EXPECT_EQ(qortest::ReadFile(path), "one 100%\ntwo\n");
}

// Paths of 254 characters are taken and 255 are refused. The longer one goes first, so the
// unchanged default name proves that a refusal keeps the old value.
TEST_F(TraceLogTest, SetLogFileLengthLimit) {
  std::string p254 = "/" + std::string(253, 'a');
  std::string p255 = "/" + std::string(254, 'a');
  TraceLogSetLogFile(p255.c_str());
  EXPECT_STREQ(traceLogFile, "/tmp/tracelog.txt");
  TraceLogSetLogFile(p254.c_str());
  EXPECT_EQ(std::string(traceLogFile), p254);
}

TEST_F(TraceLogTest, OverlongMessageIsCutAtTheBuffer) {
  Apply({0xFFFFFFFF, 0xFFFFFFFF, 1, 0});
  std::string big(70000, 'x');
  testing::internal::CaptureStdout();
  TraceLogMessage(TRACE_DEBUG, "%s", big.c_str());
  // 65535 characters remain of the 70000, with no error and no missing message.
  EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 65535u);
  std::string fmt(65535, 'y');  // a format of 65535 characters or more is dropped
  testing::internal::CaptureStdout();
  TraceLogMessage(TRACE_DEBUG, "%s", "");
  // The limit on the format differs from the one on the result: an overlong result is cut, but an
  // overlong format prints nothing at all.
  TraceLogMessage(TRACE_DEBUG, fmt.c_str(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The dump shows the low 32 bits of an address as eight hex digits, so the expected text has to
// shorten the pointer the same way.
std::string Addr(const void* p) {
  char b[16];
  snprintf(b, sizeof b, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
  return b;
}

// The bytes sit on the edges of the printable range: 0x20 and 0x7E appear as themselves, while
// 0x7F, 0x80, 0x00, 0xFF and 0x0A turn into dots. Timestamps are on here, yet the dump carries no
// prefix.
TEST_F(TraceLogTest, HexDumpOfSixteenBytes) {
  Apply({16, 0xFFFFFFFF, 2, 1});  // the dump goes to stdout whatever the target bits say
  unsigned char d[16] = {0x20, 0x41, 0x7F, 0x80, 0x00, 0xFF, 0x7E, 0x30,
                         0x31, 0x32, 0x0A, 0x61, 0x62, 0x63, 0x64, 0x65};
  testing::internal::CaptureStdout();
  TraceHexDump(TRACE_DEBUG, "Req:", d, 16);
  std::string expected = "Req:             Starting Address: 0x" + Addr(d) + "   Length: 16(0x10)\n" + "   " + Addr(d) +
                         "  20 41 7F 80 00 FF 7E 30-31 32 0A 61 62 63 64 65| A....~0-12.abcde|\n\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// The seventeenth byte starts a second line at address d + 16. Its 15 unused places show as __ in
// the hex part and as blanks in the text part, so the columns stay aligned.
TEST_F(TraceLogTest, HexDumpOfSeventeenBytesKeepsTheTemplateOnTheShortLine) {
  Apply({16, 0xFFFFFFFF, 1, 0});
  unsigned char d[17];
  for (int i = 0; i < 17; ++i) d[i] = static_cast<unsigned char>('a' + i);
  testing::internal::CaptureStdout();
  TraceHexDump(TRACE_DEBUG, "", d, 17);
  std::string expected = "             Starting Address: 0x" + Addr(d) + "   Length: 17(0x11)\n" + "   " + Addr(d) +
                         "  61 62 63 64 65 66 67 68-69 6A 6B 6C 6D 6E 6F 70|abcdefgh-ijklmnop|\n" + "   " +
                         Addr(d + 16) + "  71 __ __ __ __ __ __ __-__ __ __ __ __ __ __ __|q       -        |\n\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST_F(TraceLogTest, HexDumpNothingForNullZeroOrClosedGate) {
  unsigned char d[4] = {1, 2, 3, 4};
  testing::internal::CaptureStdout();
  Apply({16, 0xFFFFFFFF, 1, 0});
  TraceHexDump(TRACE_DEBUG, "t", nullptr, 4);
  TraceHexDump(TRACE_DEBUG, "t", d, 0);
  TraceHexDump(TRACE_DEBUG, "t", d, -3);
  // The data and length are valid here; nothing is printed because the enabled level, 16, doesn't
  // include the error level.
  TraceHexDump(TRACE_ERROR, "t", d, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
