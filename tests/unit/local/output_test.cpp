/*
 * Checks the console output functions, the version and usage blocks, the pager and the bounded
 * text collector. Print calls go to the standard streams unless an output buffer is set, in which
 * case they append to it and the output context decides about line ends and flushing. Buffer and
 * context are process-wide, so a test that changes them must put back no buffer and context 2, or
 * later tests would print elsewhere. The pager gets its keys from a plain function, which here
 * reads them from globals that PageText fills before each run.
 */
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

// An empty text still produces its line feed; only QorctlPrintNoNewline leaves it out.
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
  // The prefix counts toward the limit: 7 characters of "ERROR: " leave 65528 for the text. The
  // line feed is added after the cut in both streams.
  EXPECT_EQ(cap.Err(), "ERROR: " + std::string(65535 - 7, 'x') + "\n");
}

TEST(ConsoleOutput, BufferModeAppendsWhatFitsAndDropsTheRest) {
  struct Case {
    uint32_t context;
    const char* line;
    const char* expect;
  };
  // The buffer holds 16 bytes and starts with 3 in use. Ten characters with "\r\n" and the
  // terminator need 3 + 10 + 2 + 1 = 16 and fit, while eleven need 17, and then the whole line is
  // left out rather than stored without its end.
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
    // Has to follow QorctlSetOutputBuffer, which empties the buffer it is given.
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
  // Taking the buffer away does not write what it holds: the error text appears on neither stream.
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
  // Skips the version block, since the capture still holds it.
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

namespace {

// The key script for NextPageKey. Once it is used up the function returns -1, the end of input.
std::string g_pageKeys;
size_t g_pageKeyAt = 0;
int NextPageKey() { return g_pageKeyAt < g_pageKeys.size() ? g_pageKeys[g_pageKeyAt++] : -1; }

// Pads each line with dots to width characters, not counting the line feed.
std::string Numbered(int first, int last, size_t width = 0) {
  std::string s;
  for (int i = first; i <= last; ++i) {
    std::string line = "line " + std::to_string(i);
    if (line.size() < width) line += std::string(width - line.size(), '.');
    s += line + "\n";
  }
  return s;
}

std::string PageText(const std::string& text, const std::string& keys) {
  g_pageKeys = keys;
  g_pageKeyAt = 0;
  CaptureStdio cap;
  QorctlPageText(text.c_str(), NextPageKey);
  return cap.Out();
}

// The first screen takes 23 lines, and a prompt appears only if more text follows. Eleven lines of
// 80 characters count as 22, so the 12th would make 24. Keys other than q continue, "x" as well as
// the blank, and a later screen takes 24 lines, here 24 to 47.
TEST(QorctlPageText, PromptsPerScreenStopsOnQAndShowsTheLastLine) {
  const std::string more = "[more]\r" + std::string(77, ' ') + "\r";
  struct Case {
    std::string text, keys, shown;
  } cases[] = {
      {Numbered(1, 23), "", Numbered(1, 23)},
      {Numbered(1, 30), " ", Numbered(1, 23) + more + Numbered(24, 30)},
      // Lines of 80 characters count twice: the prompt comes before the 12th.
      {Numbered(1, 14, 80), " ", Numbered(1, 11, 80) + more + Numbered(12, 14, 80)},
      {Numbered(1, 14, 79), "", Numbered(1, 14, 79)},
      {Numbered(1, 50), "x ", Numbered(1, 23) + more + Numbered(24, 47) + more + Numbered(48, 50)},
      {Numbered(1, 30), "q", Numbered(1, 23) + more},
      {Numbered(1, 30), "Q", Numbered(1, 23) + more},
      // The end of the input counts as q: the output stops at the first prompt.
      {Numbered(1, 60), "", Numbered(1, 23) + more},
      // Text after the last line feed is shown as a line too.
      {"a\nb", "", "a\nb\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageText(c.text, c.keys), c.shown) << c.text.substr(0, 40);
  // A line longer than one print takes is shown whole.
  const std::string wide(200000, 'w');
  // No key is scripted, so a prompt after the wide line would end the output before "end". The
  // line is thus not counted by the 2500 rows it fills at 80 columns.
  EXPECT_EQ(PageText(wide + "\nend", ""), wide + "\nend\n");
}

TEST(QorctlCollectedText, TakesAtMostOneLessThanItsSize) {
  QorctlCollectedText text(8);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(text.Append("abc"));
  EXPECT_FALSE(text.Append("defgh"));  // "h" is dropped
  EXPECT_FALSE(text.Append("ij"));
  // Succeeds on a full text, because nothing had to be dropped.
  EXPECT_TRUE(text.Append(""));
  EXPECT_STREQ(text.text(), "abcdefg");
  QorctlCollectedText none(0);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.Append("x"));
  EXPECT_STREQ(none.text(), "");
  // The view's buffer: 8388607 characters are kept, the rest is dropped.
  QorctlCollectedText view(8388608);
  // 128 pieces make 8388608 characters, one more than fits: the 128th loses its last character and
  // the 129th is dropped whole.
  std::string piece(65536, 'p');
  for (int i = 0; i < 129; ++i) view.Append(piece.c_str());
  EXPECT_EQ(strlen(view.text()), 8388607u);
}

}  // namespace
