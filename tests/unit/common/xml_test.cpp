/*
 * Checks the small text helpers for XML-like replies: two ways to cut a value from between tags,
 * and the translation of the five predefined entities in both directions. Most tests are tables
 * whose rows give the input, the buffer size, the result and the trace text expected between Start
 * and Stop. Output buffers are filled with Z beforehand, which shows both bytes written too far
 * and buffers that should have stayed untouched. Mind the return values: xmlHttpExtractXmlData
 * gives 0 for success, while XmlParseTag and the http functions give 1.
 */
#include "xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "http.h"
#include "ostest.h"

namespace {

using XmlTest = ostest::TraceCapture;

const std::string kAssert = "ERROR: xml.cpp [N]: ** ASSERT FAILED\n";

// Both tags are passed complete with their brackets. The first start tag wins, so SID gives abc
// and not second, and the end tag is looked for after it, which is why a reply that begins with
// </SID> fails.
TEST_F(XmlTest, ExtractXmlDataTable) {
  const char* reply = "<RC>0x0</RC><SID>abc</SID><EMPTY></EMPTY><CMDOUTPUT>a<b>c</CMDOUTPUT><SID>second</SID>";
  struct Case {
    const char* text;
    int32_t outLen;
    const char *start, *end;
    int result;
    const char* value;
    const char* trace;
  } cases[] = {
      {reply, 16, "<SID>", "</SID>", 0, "abc", ""},
      {reply, 4, "<SID>", "</SID>", 0, "abc", ""},  // 3 characters and the terminator
      {reply, 3, "<SID>", "</SID>", 1, nullptr, "ERROR: xml.cpp [N]: buffer for XML data is too small!\n"},
      {reply, 16, "<EMPTY>", "</EMPTY>", 0, "", ""},
      {reply, 16, "<CMDOUTPUT>", "</CMDOUTPUT>", 0, "a<b>c", ""},
      {reply, 18, "<RC>", "</SID>", 0, "0x0</RC><SID>abc", ""},  // up to the next end tag
      {reply, 16, "<CMDRC>", "</CMDRC>", 1, nullptr, "DEBUG: xml.cpp [N]: Failed to find XML start tag: <CMDRC>\n"},
      {"<SID>abc", 16, "<SID>", "</SID>", 1, nullptr, "DEBUG: xml.cpp [N]: Failed to find XML end tag: </SID>\n"},
      {"</SID><SID>x", 16, "<SID>", "</SID>", 1, nullptr, "DEBUG: xml.cpp [N]: Failed to find XML end tag: </SID>\n"},
      {reply, 0, "<SID>", "</SID>", 1, nullptr, ""},
      {reply, -1, "<SID>", "</SID>", 1, nullptr, ""},
      {nullptr, 16, "<SID>", "</SID>", 1, nullptr, ""},
      {reply, 16, nullptr, "</SID>", 1, nullptr, ""},
      {reply, 16, "<SID>", nullptr, 1, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.start ? c.start : "null") << " outLen " << c.outLen);
    // 20 bytes is more than the largest length in the table, 18, so there is a Z just past the
    // usable part in each row.
    std::string out(20, 'Z');
    Start();
    EXPECT_EQ(xmlHttpExtractXmlData(c.text, out.data(), c.outLen, c.start, c.end), c.result);
    EXPECT_EQ(Stop(), c.trace);
    if (c.value != nullptr) {
      EXPECT_STREQ(out.c_str(), c.value);
      // For abc with length 16, bytes 3 to 15 must be zero and the first other byte must be the Z
      // at index 16.
      EXPECT_EQ(out.find_first_not_of('\0', strlen(c.value)), static_cast<size_t>(c.outLen)) << "not zero-filled";
    } else {
      // A failed extraction must leave the buffer exactly as it was, with not even a terminator
      // written.
      EXPECT_EQ(out, std::string(20, 'Z'));
    }
  }
  EXPECT_EQ(xmlHttpExtractXmlData(reply, nullptr, 16, "<SID>", "</SID>"), 1);
}

// Takes the bare tag name and adds the brackets itself. The buffer must hold the value and its
// terminator: 12 fits in 3 bytes but not in 2, and an empty value needs 1.
TEST_F(XmlTest, ParseTagTable) {
  const char* text = "<a><RC>12</RC><Name></Name></a>";
  struct Case {
    const char* tag;
    uint32_t outLen;
    int result;
    const char* value;
    std::string trace;
  } cases[] = {
      {"RC", 8, 1, "12", ""},
      {"RC", 3, 1, "12", ""},
      {"RC", 2, 0, nullptr, "ERROR: xml.cpp [N]: buffer for XML data is too small to hold XML data value!\n"},
      {"Name", 1, 1, "", ""},
      {"Id", 8, 0, nullptr, std::string("DEBUG: xml.cpp [N]: Failed to find XML start tag: <Id> : ") + text + "\n"},
      {"RC", 0, 0, nullptr, kAssert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " outLen " << c.outLen);
    std::string out(12, 'Z');
    Start();
    EXPECT_EQ(XmlParseTag(c.tag, text, out.data(), c.outLen), c.result);
    EXPECT_EQ(Stop(), c.trace);
    if (c.value != nullptr) {
      EXPECT_STREQ(out.c_str(), c.value);
    } else {
      EXPECT_EQ(out, std::string(12, 'Z'));
    }
  }
}

TEST_F(XmlTest, ParseTagEndTagAndArgumentChecks) {
  char out[16];
  Start();
  EXPECT_EQ(XmlParseTag("RC", "<RC>12", out, sizeof out), 0);
  EXPECT_EQ(Stop(), "DEBUG: xml.cpp [N]: Failed to find XML end tag: RC : <RC>12\n");
  Start();
  EXPECT_EQ(XmlParseTag(nullptr, "<RC>1</RC>", out, sizeof out), 0);
  EXPECT_EQ(XmlParseTag("RC", nullptr, out, sizeof out), 0);
  EXPECT_EQ(XmlParseTag("RC", "<RC>1</RC>", nullptr, sizeof out), 0);
  EXPECT_EQ(Stop(), kAssert + kAssert + kAssert);

  // The longest tag name is 253 characters; its end tag is 256 characters long.
  std::string name(253, 't');
  std::string text = "<" + name + ">v</" + name + ">";
  Start();
  // The longest name allowed still works end to end; one character more is refused with an assert
  // line.
  EXPECT_EQ(XmlParseTag(name.c_str(), text.c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "v");
  std::string longer(254, 't');
  EXPECT_EQ(XmlParseTag(longer.c_str(), text.c_str(), out, sizeof out), 0);
  EXPECT_EQ(Stop(), kAssert);
}

// Text that merely resembles one of the five entities, such as &lt without its semicolon or
// &nbsp;, is copied as it stands.
TEST(XmlCleanupTest, TranslatesTheFiveEntitiesOnce) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a&amp;lt;b", "a&lt;b"},  // one pass only
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"a & b", "a & b"},  // a lone '&' stays
      {"&", "&"},
      {"&lt", "&lt"},
      {"&nbsp;&#39;", "&nbsp;&#39;"},
      {"x&apos", "x&apos"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    char out[32];
    // Without this fill, a missing terminator could go unnoticed if the stack happened to hold
    // zeros.
    memset(out, 'Z', sizeof out);
    xmlHttpCleanupSpecialCharacters(c.in, out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

using HttpTest = ostest::TraceCapture;

const std::string kHttpAssert = "ERROR: http.cpp [N]: ** ASSERT FAILED\n";

using HttpFn = int (*)(const char*, char*, uint32_t);

// Decoding needs room for the whole input and its terminator, even when the result is shorter:
// &lt;b is 5 characters and needs 6 bytes although <b takes 3. Encoding wants 7 free bytes before
// each character, enough for &apos; and the terminator. With size 10, plain has 6 left before the
// n, so it stops at plai, logs an assert and still returns 1.
TEST_F(HttpTest, EncodeAndDecodeTable) {
  constexpr HttpFn kDecode = HttpDecodeSpecialCharacters;
  constexpr HttpFn kEncode = HttpEncodeSpecialCharacters;
  struct Case {
    HttpFn fn;
    const char* in;
    uint32_t size;
    int result;
    const char* out;  // null: out left untouched
    int asserts;
  } cases[] = {
      {kDecode, "abc", 4, 1, "abc", 0},
      {kDecode, "abc", 3, 0, nullptr, 1},  // no room for the terminator
      {kDecode, "&lt;b", 6, 1, "<b", 0},
      {kDecode, "&lt;b", 5, 0, nullptr, 1},
      {kDecode, "", 1, 1, "", 0},
      {kDecode, "", 0, 0, nullptr, 1},
      {kDecode, "a&amp;lt;b", 11, 1, "a&lt;b", 0},
      {kEncode, "a'b", 20, 1, "a&apos;b", 0},
      {kEncode, "a'b", 10, 1, "a&apos;", 1},  // fewer than 7 bytes free before the b: stops there
      {kEncode, "<>&\"'", 40, 1, "&lt;&gt;&amp;&quot;&apos;", 0},
      {kEncode, "plain", 11, 1, "plain", 0},  // 7 bytes free before the e
      {kEncode, "plain", 10, 1, "plai", 1},
      {kEncode, "ab", 6, 1, "", 1},
      {kEncode, "abc", 2, 0, nullptr, 1},  // below the input's length
      {kEncode, "", 0, 0, nullptr, 1},
      {kEncode, "", 1, 1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fn == kEncode ? "encode " : "decode ") << c.in << " size " << c.size);
    char out[48];
    memset(out, 'Z', sizeof out);
    Start();
    EXPECT_EQ(c.fn(c.in, out, c.size), c.result);
    std::string expected;
    // The number of assert lines is separate from the result, because a shortened encoding returns
    // 1 and logs one as well.
    for (int i = 0; i < c.asserts; ++i) expected += kHttpAssert;
    EXPECT_EQ(Stop(), expected);
    if (c.out == nullptr) {
      // A refused call must not write even the first byte.
      EXPECT_EQ(out[0], 'Z');
      continue;
    }
    EXPECT_STREQ(out, c.out);
    if (c.fn == kEncode) {
      // Covers the full size given to the encoder, so everything after the text has to be zero;
      // the next check shows that the byte beyond was left alone. Decoding isn't held to this.
      EXPECT_EQ(std::string(out, c.size).find_first_not_of('\0', strlen(c.out)), std::string::npos) << "not zero-filled";
      EXPECT_EQ(out[c.size], 'Z');
    }
  }
  // Both directions refuse a null input and a null output, with one assert line for each call.
  for (HttpFn fn : {kDecode, kEncode}) {
    char out[8];
    Start();
    EXPECT_EQ(fn(nullptr, out, sizeof out), 0);
    EXPECT_EQ(fn("a", nullptr, 8), 0);
    EXPECT_EQ(Stop(), kHttpAssert + kHttpAssert);
  }
}

}  // namespace
