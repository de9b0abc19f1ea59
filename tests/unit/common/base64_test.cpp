// Base64 decoding: groups, pads, lengths, characters outside the alphabet and the output limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base64.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Base64, DecodesGroupsAndPads) {
  struct Case {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"", {}},
      {"TWFu", {0x4D, 0x61, 0x6E}},
      {"TWE=", {0x4D, 0x61}},
      {"TQ==", {0x4D}},
      {"/+9z", {0xFF, 0xEF, 0x73}},
      {"AQIDBAU=", {0x01, 0x02, 0x03, 0x04, 0x05}},
      // Outside the alphabet, and '=' before the last two characters, count as zero.
      {"TW*u", {0x4D, 0x60, 0x2E}},
      {"=AAA", {0x00, 0x00, 0x00}},
      {"TW\nu", {0x4D, 0x60, 0x2E}},
      // Only the last two characters shorten the output.
      {"A===", {0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t out[8];
    memset(out, 0xAA, sizeof out);
    size_t length = 99;
    ASSERT_EQ(base64_decode(c.text.data(), c.text.size(), out, sizeof out, &length), 0u);
    ASSERT_EQ(length, c.bytes.size());
    EXPECT_EQ(Bytes(out, out + length), c.bytes);
    EXPECT_EQ(out[length], 0xAA);  // nothing past the output length
  }
}

TEST(Base64, RefusesBadLengthsMissingArgumentsAndOutputOverTheLimit) {
  uint8_t out[4];
  memset(out, 0xAA, sizeof out);
  size_t length = 99;
  for (const char* text : {"T", "TWF", "TWFuT", "TWFu="}) {
    EXPECT_EQ(base64_decode(text, strlen(text), out, sizeof out, &length), kBase64Failed) << text;
  }
  EXPECT_EQ(base64_decode(nullptr, 4, out, sizeof out, &length), kBase64Failed);
  EXPECT_EQ(base64_decode("TWFu", 4, nullptr, sizeof out, &length), kBase64Failed);
  EXPECT_EQ(base64_decode("TWFu", 4, out, sizeof out, nullptr), kBase64Failed);
  EXPECT_EQ(base64_decode("TWFuTWFu", 8, out, sizeof out, &length), kBase64Failed);  // 6 bytes into 4
  EXPECT_EQ(Bytes(out, out + 4), Bytes(4, 0xAA));  // a failure writes nothing
  EXPECT_EQ(length, 99u);
  EXPECT_EQ(base64_decode("TWFuTQ==", 8, out, sizeof out, &length), 0u);             // 4 bytes fit
  EXPECT_EQ(length, 4u);

  // 87384 characters: 65538 bytes less two pads is exactly 65536; one pad less is one byte too many.
  std::vector<uint8_t> big(65536);
  std::string text(87384, 'A');
  text[87382] = text[87383] = '=';
  EXPECT_EQ(base64_decode(text.data(), text.size(), big.data(), big.size(), &length), 0u);
  EXPECT_EQ(length, 65536u);
  text[87382] = 'A';
  length = 99;
  EXPECT_EQ(base64_decode(text.data(), text.size(), big.data(), big.size(), &length), kBase64Failed);
  EXPECT_EQ(length, 99u);
}

}  // namespace
