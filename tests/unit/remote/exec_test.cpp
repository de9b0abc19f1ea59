// Exec and large exec: request documents, reply parsing, the size limits; the XML text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../local/capture_stdio.h"
#include "web_fixture.h"

namespace {

using remotetest::Session;
using remotetest::SimWeb;

// One reply shape and what the caller must see. The pairs in shape are settings applied to the web
// server before login; rc is what xmlHttpSendCommand returns, while status is what it stores
// through its last argument. The two are kept apart because a command can fail with a status and
// still return 0.
struct ExecCase {
  std::vector<std::pair<std::string, std::string>> shape;
  int rc;
  uint32_t status;
  std::string reply;
};

// Holds all five characters that XML escapes, so a reply equal to it shows that each one survived
// the trip.
const char kOutput[] = "line <1> & \"two\" 'three'";

TEST(Exec, ReplyTable) {
  // Where output text came back, the call returns 0 and only status carries the code: 0x5 with
  // text gives 0 and 5. Without text the code is returned as well, as in the 3, 3 and 7, 7 rows;
  // 0x14000c is the exception, returning 0 with an empty reply. A reply with an unclosed tag gives
  // 1 and 1, even when its own RC says 0x5.
  const ExecCase cases[] = {
      {{}, 0, 0, kOutput},
      {{{"exec.rc", "none"}}, 1, 1, ""},  // no usable answer
      {{{"exec.body", "<EXEC><RC>0x0</RC><CMDOUTPUT>abc<CMDRC>0"}}, 1, 1, ""},  // cut: tags never closed
      {{{"exec.body", "<EXEC><RC>0x5</RC><CMDRC>0x0</CMDRC><CMDOUTPUT>abc"}}, 1, 1, ""},
      {{{"exec.body", "<EXEC><RC>0x0</RC><CMDRC>0x0</CMDRC><CMDOUTPUT>a</CMDOUTPUT><CAPABILITY>0x1"}}, 1, 1, ""},
      // Tags inside the output are text, not the reply's own.
      {{{"exec.body", "<EXEC><RC>0x0</RC><CMDRC>0x0</CMDRC><CMDOUTPUT><RC>x</CMDOUTPUT></EXEC>"}}, 0, 0, "<RC>x"},
      {{{"exec.rc", "0x14000c"}}, 0, 0x14000c, ""},
      {{{"exec.rc", "0x5"}}, 0, 5, kOutput},
      {{{"exec.cmdrc", "none"}}, 0, 0, ""},
      {{{"exec.rc", "0x3"}, {"exec.cmdrc", "none"}}, 3, 3, ""},
      {{{"exec.cmdrc", "0x7"}}, 0, 7, kOutput},
      {{{"exec.cmdrc", "0x7"}, {"exec.form", "noout"}}, 7, 7, ""},
      {{{"exec.form", "noout"}}, 0, 0, ""},
      {{{"exec.output", "a&amp;b"}}, 0, 0, "a&amp;b"},  // the server escapes it once; one level comes back
  };
  for (const ExecCase& c : cases) {
    SCOPED_TRACE(c.shape.empty() ? "plain" : c.shape[0].first + " = " + c.shape[0].second);
    SimWeb web;
    web.scenario().command("qorctl getraw").output(kOutput);
    for (const auto& [k, v] : c.shape) web.web(k, v);
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    char reply[512];
    // The filler shows that the call terminates the reply itself, also in the rows that fail and
    // expect an empty string.
    memset(reply, 'x', sizeof reply);
    // No row expects 99, so a status left unset fails the comparison.
    uint32_t status = 99;
    EXPECT_EQ(xmlHttpSendCommand(s.get(), "qorctl getraw", reply, sizeof reply, &status), c.rc);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(std::string(reply), c.reply);
  }
}

TEST(Exec, CapabilityAndServiceUnavailable) {
  SimWeb web;
  // The fault starts at the second exec, so the first one still delivers the capability: 0x10001
  // loses bit 16 and leaves 1.
  web.web("exec.cap", "0x10001").fault("exec", qorsim::When::From(2), qorsim::Fault::Busy);
  Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  char reply[256];
  uint32_t status;
  EXPECT_EQ(xmlHttpSendCommand(s.get(), "qorctl getsysinfo", reply, sizeof reply, &status), 0);
  EXPECT_EQ(RemoteEndpointCapabilityBit, 1);  // low 16 bits
  // The variable is global and outlives this session, so the value would otherwise carry over into
  // later tests of the same process.
  RemoteEndpointCapabilityBit = 0;
  qortest::CaptureStdio cap;
  int rc = xmlHttpSendCommand(s.get(), "qorctl getsysinfo", reply, sizeof reply, &status);
  std::string out = cap.Out();
  // Output goes back to normal before the checks, so that a failure message is not swallowed by
  // the capture.
  cap.Restore();
  EXPECT_EQ(rc, 503);
  EXPECT_EQ(out, "\rERROR: HTTP Service unavailable for the specified QOR.\n");
}

TEST(Exec, ReplyIsCutToTheCallersBuffer) {
  SimWeb web;
  web.scenario().command("qorctl getraw").output("0123456789");
  Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  // Room for five characters and the NUL. Cutting the ten-character output is not an error: the
  // call still returns 0.
  char reply[6];
  uint32_t status;
  EXPECT_EQ(xmlHttpSendCommand(s.get(), "qorctl getraw", reply, sizeof reply, &status), 0);
  EXPECT_STREQ(reply, "01234");
}

TEST(Exec, CommandsThatDoNotFitAreNeverSent) {
  SimWeb web;
  Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  // Everything in the request document except the command itself, 153 characters. A change to the
  // request's fixed text must be repeated here, or the boundary rows below test the wrong length.
  const size_t fixed = strlen(
      "<?xml version='1.0'?><EXEC><REQ><CMDINPUT></CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN>"
      "<CAPABILITY>0x1</CAPABILITY><USERPRIV>511</USERPRIV></REQ></EXEC>");
  // The document may have 8191 characters, which leaves 8191 - 153 = 8038 for the command after
  // escaping.
  const size_t longest = 8191 - fixed;
  char reply[256];
  uint32_t status = 0;
  struct Case {
    std::string command;
    int rc;
  };
  // The limit applies to the escaped length. 8038 / 6 gives 1339 apostrophes, which grow to 8034
  // characters and still fit, while 2000 ampersands are far below the limit as typed and are
  // refused.
  const Case cases[] = {
      {std::string(8192, 'a'), 1},
      {std::string(8191, 'a'), 1},          // the document would be cut
      {std::string(longest + 1, 'a'), 1},
      {std::string(2000, '&'), 1},          // 10000 characters once escaped
      {std::string(longest, 'a'), 0},
      {std::string(longest / 6, '\''), 0},  // escaped to six characters each
      {"", 1},
  };
  // Running count of accepted commands. All rows share one session, so the accepted rows after the
  // refused ones also show that a refusal leaves the session usable.
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.size());
    EXPECT_EQ(xmlHttpSendCommand(s.get(), c.command.c_str(), reply, sizeof reply, &status), c.rc);
    if (c.rc != 0) {
      EXPECT_EQ(status, 1u);
    }
    sent += c.rc == 0 ? 1 : 0;
    auto execs = web.Requests("exec");
    // A refused command must not add a request; this has to hold before back() is used below.
    ASSERT_EQ(execs.size(), sent);
    if (c.rc == 0) {
      std::string escaped;
      // The apostrophe is the only special character in the accepted rows, so it is the only one
      // escaped here.
      for (char ch : c.command) escaped += ch == '\'' ? std::string("&apos;") : std::string(1, ch);
      EXPECT_NE(execs.back().body.find("<CMDINPUT>" + escaped + "</CMDINPUT>"), std::string::npos);
    }
  }
  EXPECT_EQ(xmlHttpSendCommand(s.get(), nullptr, reply, sizeof reply, &status), 1);
  EXPECT_EQ(xmlHttpSendCommand(s.get(), "x", reply, 0, &status), 1);
}

TEST(LargeExec, RawPiecesAndPlainText) {
  // The length is given because the literal contains NUL bytes and would otherwise end after the
  // first character.
  const std::string raw("a\0<b>\0</z", 9);
  struct Case {
    std::vector<std::pair<std::string, std::string>> shape;
    std::string output;
    int rc;
    std::string reply;
    std::string printed;
  };
  // Raw output is taken by its announced length, and the end tag must follow right there. With 0x5
  // announced for "abc", the five bytes run into the closing tag, so the message is printed. The
  // command's own code 4 is still returned; with a CMDRC of 0 the cut reply gives 1. Without an
  // announced length nothing is printed.
  const Case cases[] = {
      {{{"exec.form", "compressed"}}, raw, 0, raw, ""},
      {{}, "a<b \"&amp;\"", 0, "a<b \"&amp;\"", ""},  // the text as sent: an entity stays one
      {{}, "", 0, "", ""},
      {{{"exec.cmdrc", "0x4"}, {"exec.form", "noout"}}, "x", 4, "", ""},
      {{{"exec.body", "<RC>0x0</RC><CMDRC>0x4</CMDRC><CMPRSD></CMPRSD><COMPRSDLEN>0x5</COMPRSDLEN>"
                      "<CMDOUTPUT>abc</CMDOUTPUT>"}},
       "", 4, "", "Did not find end tag"},
      {{{"exec.body", "<RC>0x0</RC><CMDRC>0x4</CMDRC><CMPRSD></CMPRSD><CMDOUTPUT>abc</CMDOUTPUT>"}}, "", 4, "", ""},
      // Cut: the raw output's closing tag never comes.
      {{{"exec.body", "<RC>0x0</RC><CMDRC>0x0</CMDRC><CMPRSD></CMPRSD><COMPRSDLEN>0x5</COMPRSDLEN><CMDOUTPUT>abc"}},
       "", 1, "", "Did not find end tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape.empty() ? "plain" : c.shape[0].second);
    SimWeb web;
    web.scenario().command("qorctl getfile 1").output(c.output);
    for (const auto& [k, v] : c.shape) web.web(k, v);
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    char reply[512];
    memset(reply, 'x', sizeof reply);
    uint32_t status = 99;
    qortest::CaptureStdio cap;
    int rc = xmlHttpSendCommandForLargeBuffer(s.get(), "qorctl getfile 1", reply, sizeof reply, &status);
    std::string out = cap.Out();
    cap.Restore();
    EXPECT_EQ(rc, c.rc);
    // Compared by length, since raw output may contain NUL bytes; the next check then needs a
    // terminator right behind the data, where the filler was.
    EXPECT_EQ(std::string(reply, c.reply.size()), c.reply);
    EXPECT_EQ(reply[c.reply.size()], '\0');
    EXPECT_EQ(out, c.printed);
    auto execs = web.Requests("exec");
    ASSERT_EQ(execs.size(), 1u);
    // Unlike the plain exec, this request has no CAPABILITY or USERPRIV, and its body includes the
    // terminating NUL as a sent byte.
    EXPECT_EQ(execs[0].body, std::string("<?xml version='1.0'?><EXEC><REQ><CMDINPUT>qorctl getfile 1</CMDINPUT>"
                                         "<MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN></REQ></EXEC>") +
                                 '\0');
  }
}

// Seven bytes are the longest entity, six characters, plus the NUL. Stopping early still returns
// 0, so the caller is not told that text was dropped. In the first case 1638 ampersands become
// 8190 characters, and the two bytes left end the loop.
TEST(XmlText, EscapeStopsWhenFewerThanSevenBytesRemain) {
  std::vector<char> out(8192);
  std::string amps(8190, '&');
  EXPECT_EQ(xmlHttpConvertSpecialCharacters(amps.c_str(), out.data(), 8192), 0);
  EXPECT_EQ(strlen(out.data()), 8190u);
  EXPECT_EQ(std::string(out.data(), 10), "&amp;&amp;");
  char small[16];
  EXPECT_EQ(xmlHttpConvertSpecialCharacters("<a>'\"&", small, sizeof small), 0);
  EXPECT_STREQ(small, "&lt;a&gt;&apos;");  // then only one byte is free
  memset(small, 'z', sizeof small);
  // Input longer than the buffer, 17 characters against 16, is refused before anything is written.
  EXPECT_EQ(xmlHttpConvertSpecialCharacters(std::string(17, 'a').c_str(), small, sizeof small), 1);
  EXPECT_EQ(small[0], 'z');  // untouched
  EXPECT_EQ(xmlHttpConvertSpecialCharacters(nullptr, small, sizeof small), 1);
}

TEST(XmlText, PercentDoubling) {
  char out[5];
  EXPECT_EQ(xmlHttpConvertEncodedCharacters("50%", out, 5), 0);
  EXPECT_STREQ(out, "50%%");
  // The doubled sign and the NUL need five bytes. With four, the call fails and leaves no single
  // percent sign behind, only the text before it.
  EXPECT_EQ(xmlHttpConvertEncodedCharacters("50%", out, 4), 1);
  EXPECT_STREQ(out, "50");
}

TEST(XmlText, CompressedExtraction) {
  // The extraction is not told how long the reply is and measures against kLargeReplySize, so the
  // buffer must really have that size.
  std::vector<char> reply(kLargeReplySize, '\0');
  const std::string doc = std::string("<X>ab\0c</X>", 11);
  memcpy(reply.data(), doc.data(), doc.size());
  char out[8];
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, sizeof out, 4, "<X>", "</X>"), 0);
  EXPECT_EQ(std::string(out, 5), std::string("ab\0c\0", 5));
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, 4, 4, "<X>", "</X>"), 1);  // no room for the NUL
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, sizeof out, 4, "<Y>", "</X>"), 1);
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, sizeof out, kLargeReplySize, "<X>", "</X>"), 1);
  // Data that would run to the very end of the reply cannot be followed by its end tag.
  qortest::CaptureStdio cap;
  // The data starts after the three-byte tag, so this length ends exactly at the end of the
  // buffer.
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, sizeof out, kLargeReplySize - 3, "<X>", "</X>"), 1);
  // One byte short: the end tag is expected where the "c" stands, and it is not searched for
  // further on.
  EXPECT_EQ(xmlHttpExtractXmlCompressedData(reply.data(), out, sizeof out, 3, "<X>", "</X>"), 1);
  EXPECT_EQ(cap.Out(), "Did not find end tagDid not find end tag");
}

}  // namespace
