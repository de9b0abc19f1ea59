/*
 * Checks the parsing of an object path text into one caller-supplied buffer, and the lookup of key
 * values in the result. ObjectPathInit places the header, the texts and the key array in that
 * buffer and returns a status; ObjectPathGetPropertyValue then reads from it. The magic value
 * links the two: a failed init leaves it invalid, and a lookup on such a path returns null and
 * logs an error.
 */
#include "objpath.h"

#include "tracelog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The buffer is used as an ObjectPath through a cast, and a plain byte array would not guarantee
// the alignment that needs.
struct alignas(ObjectPath) Buffer {
  unsigned char bytes[512];
};

TEST(ObjectPathTest, ParsesHostNamespaceClassAndKeys) {
  using Keys = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* text;
    const char* host;
    const char* nameSpace;
    const char* className;
    Keys keys;
  };
  // In the row with "10:20.5" the text behind the last ':' is "20.5", so the class is "20", and
  // "5" has no '=' and yields no key. The part before the ':' does not start with "root", so the
  // default namespace is used.
  const Case cases[] = {
      {"OEM_ZELKOR_User.UserID=3", "", "root/cimv2", "OEM_ZELKOR_User", {{"UserID", "3"}}},
      {"host1/root/test:Cls.A=1,B=2", "host1", "root/test", "Cls", {{"A", "1"}, {"B", "2"}}},
      {"root/zelkor:Cls.A=1", "", "root/zelkor", "Cls", {{"A", "1"}}},
      {"ns:Cls.A=1", "", "root/cimv2", "Cls", {{"A", "1"}}},              // no "root" before ':'
      {"Cls.T=10:20.5", "", "root/cimv2", "20", {}},  // the class part starts behind the last ':'
      {"Cls.", "", "root/cimv2", "Cls", {}},
      {"Cls.A=x=y,B=", "", "root/cimv2", "Cls", {{"A", "x=y"}, {"B", ""}}},  // '=' stays in a value
      {"Cls.A=1,", "", "root/cimv2", "Cls", {{"A", "1"}}},
      {"Cls.A=1,junk", "", "root/cimv2", "Cls", {{"A", "1"}}},  // an item without '=' ends the keys
  };
  for (const Case& c : cases) {
    // Left uninitialized, so the parser cannot depend on a zeroed buffer.
    Buffer b;
    auto* path = reinterpret_cast<ObjectPath*>(b.bytes);
    ASSERT_EQ(ObjectPathInit(path, sizeof b.bytes, c.text), 0u) << c.text;
    EXPECT_EQ(path->magic, OBJECTPATH_MAGIC);
    EXPECT_STREQ(path->host, c.host) << c.text;
    EXPECT_STREQ(path->nameSpace, c.nameSpace) << c.text;
    EXPECT_STREQ(path->className, c.className) << c.text;
    Keys keys;
    for (uint16_t i = 0; i < path->keyCount; ++i) keys.emplace_back(path->keys[i].name, path->keys[i].value);
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

// Each text counts with its terminating zero: the empty host is 1 byte, "root/cimv2" 11, "Cls" 4,
// "A" and "1" 2 each. The smallest size that fits and the one just below it are both tried.
TEST(ObjectPathTest, RefusalsAndSizeBoundaries) {
  struct Case {
    const char* text;
    uint16_t size;
    uint32_t status;
  };
  // "Cls.A=1": header 48 + texts 1 + 11 + 4 + 2 + 2 = 68, key array aligned to 72 + 16 = 88.
  // "Cls.": header 48 + texts 1 + 11 + 4 = 64.
  const Case cases[] = {
      {"OEM_ZELKOR_User", 512, 4},  // no '.'
      {"Cls.Time=10:30", 512, 4},   // last ':' inside a value, no '.' behind it
      {"Cls.A=1", 0, 4},
      {"Cls.A=1", 48, 504},
      {"Cls.", 49, 504},
      {"Cls.", 63, 504},
      {"Cls.", 64, 0},
      {"Cls.A=1", 87, 504},
      {"Cls.A=1", 88, 0},
  };
  for (const Case& c : cases) {
    Buffer b;
    // The fill pattern exposes a write at or beyond the size passed in, whether the call succeeds
    // or fails.
    memset(b.bytes, 0xEE, sizeof b.bytes);
    auto* path = reinterpret_cast<ObjectPath*>(b.bytes);
    EXPECT_EQ(ObjectPathInit(path, c.size, c.text), c.status) << c.text << " in " << c.size;
    for (size_t i = c.size; i < sizeof b.bytes; ++i) ASSERT_EQ(b.bytes[i], 0xEE) << "byte " << i << " written";
    if (c.status != 0 && c.size >= sizeof(uint32_t)) {
      EXPECT_NE(path->magic, OBJECTPATH_MAGIC);
    }
  }
  Buffer b;
  EXPECT_EQ(ObjectPathInit(nullptr, 100, "Cls.A=1"), 4u);
  EXPECT_EQ(ObjectPathInit(reinterpret_cast<ObjectPath*>(b.bytes), 100, nullptr), 4u);
}

TEST(ObjectPathTest, GetPropertyValue) {
  Buffer b;
  auto* path = reinterpret_cast<ObjectPath*>(b.bytes);
  // Key A appears twice; the lookup returns the first value, "1", not "3".
  ASSERT_EQ(ObjectPathInit(path, sizeof b.bytes, "root/zelkor:Cls.A=1,B=2,A=3"), 0u);
  // All levels are switched on so that an error line, if one were written, would show up in the
  // captured output.
  TraceLogSetLevel(0xFFFFFFFF);
  testing::internal::CaptureStdout();
  EXPECT_STREQ(ObjectPathGetPropertyValue(path, "A"), "1");
  EXPECT_STREQ(ObjectPathGetPropertyValue(path, "B"), "2");
  EXPECT_EQ(ObjectPathGetPropertyValue(path, "a"), nullptr);  // case-sensitive
  EXPECT_EQ(ObjectPathGetPropertyValue(path, "C"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a missing key is no error

  ASSERT_EQ(ObjectPathInit(path, sizeof b.bytes, "Cls."), 0u);
  EXPECT_EQ(ObjectPathGetPropertyValue(path, "A"), nullptr);
  // This failed init makes the path invalid, so the next lookup logs an error, unlike the one for
  // a missing key.
  EXPECT_EQ(ObjectPathInit(path, sizeof b.bytes, "Cls"), 4u);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ObjectPathGetPropertyValue(path, "A"), nullptr);
  EXPECT_EQ(ObjectPathGetPropertyValue(nullptr, "A"), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  // Reset ahead of the checks, so the level is back at 0 even when they fail.
  TraceLogSetLevel(0);
  EXPECT_NE(out.find("ERROR: objpath.cpp ["), std::string::npos) << out;
  EXPECT_NE(out.find("]: Invalid parameter\n"), std::string::npos) << out;
}

}  // namespace
