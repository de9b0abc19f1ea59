#include "output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "capture_stdio.h"
#include "nsrun.h"
#include "version.h"

namespace {

using qortest::CaptureStdio;

TEST(ConsoleOutput, LinesGoToTheirStreams) {
  CaptureStdio cap;
  EXPECT_EQ(QorctlPrint("%s %d", "value", 7), 1);
  EXPECT_EQ(QorctlPrint("%s", ""), 1);
  EXPECT_EQ(QorctlPrintNoNewline("%s", "."), 1);
  EXPECT_EQ(QorctlError("%s", "Invalid subcommand specified."), 1);
  EXPECT_EQ(cap.Out(), "value 7\n\n.");
  EXPECT_EQ(cap.Err(), "ERROR: Invalid subcommand specified.\n");
}

TEST(ConsoleOutput, LongTextsAreCutAt65535Characters) {
  std::string big(70000, 'x');
  CaptureStdio cap;
  QorctlPrint("%s", big.c_str());
  QorctlError("%s", big.c_str());
  EXPECT_EQ(cap.Out(), std::string(65535, 'x') + "\n");
  EXPECT_EQ(cap.Err(), "ERROR: " + std::string(65535 - 7, 'x') + "\n");
}

TEST(ConsoleOutput, BufferModeAppendsWhatFitsAndDropsTheRest) {
  struct Case {
    uint32_t context;
    const char* line;
    const char* expect;
  };
  const Case cases[] = {
      {2, "0123456789AB", "abc"},          // 3 + 12 + 1 is not below 16: dropped
      {2, "0123456789", "abc0123456789\r\n"},  // fits with "\r\n" and its NUL
      {1, "0123456789", "abc0123456789\n"},
      {2, "01234567890", "abc"},           // text fits, "\r\n" with its NUL does not
  };
  for (const Case& c : cases) {
    char buf[16];
    QorctlSetOutputContext(c.context);
    QorctlSetOutputBuffer(buf, sizeof buf);
    strcpy(buf, "abc");
    QorctlPrint("%s", c.line);
    EXPECT_STREQ(buf, c.expect) << c.line;
  }
  QorctlSetOutputBuffer(nullptr, 0);
  QorctlSetOutputContext(2);
}

TEST(ConsoleOutput, FlushWritesTheBufferUnlessContextIsTwo) {
  char buf[64];
  CaptureStdio cap;
  QorctlSetOutputBuffer(buf, sizeof buf);
  QorctlPrintNoNewline("kept");  // context 2: the flush does not write
  EXPECT_STREQ(buf, "kept");
  QorctlSetOutputContext(1);
  QorctlPrintNoNewline("-more");
  EXPECT_STREQ(buf, "");
  QorctlError("e");  // buffered like a line
  EXPECT_STREQ(buf, "ERROR: e\n");
  QorctlSetOutputBuffer(nullptr, 0);
  QorctlSetOutputContext(2);
  EXPECT_EQ(cap.Out(), "kept-more");
  EXPECT_EQ(cap.Err(), "");
}

TEST(VersionAndUsage, PrintTheirBlocks) {
  CaptureStdio cap;
  EXPECT_EQ(QorctlShowVersionInfo(), 0);
  std::string version = cap.Out();
  EXPECT_EQ(version.substr(0, 24), "QORCTL version 10.2.0.0\n");
  EXPECT_NE(version.find("\nAll Rights Reserved\n"), std::string::npos);
  EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 3);
  EXPECT_EQ(QorctlUsage(), 1);
  std::string usage = cap.Out().substr(version.size());
  cap.Restore();
  EXPECT_EQ(usage,
            "QORCTL usage syntax:\n\n qorctl <subcommand> <options>\n\nExamples:\n\n qorctl getsysinfo\n"
            " qorctl getsysinfo -d\n qorctl getniccfg\n qorctl setniccfg -d\n"
            " qorctl setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1\n"
            " qorctl getconfig -g cfgLanNetworking\n\nDisplay a list of available subcommands for the QOR:\n\n"
            " qorctl help\n\nDisplay more detailed help for a specific subcommand:\n\n qorctl help <subcommand>\n");
}

}  // namespace
