// Putfile: the 40-byte chunk header, the chunk phases, reassembly at the stand-in, reply statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web_fixture.h"

namespace {

using remotetest::Session;
using remotetest::SimWeb;

struct Chunk {
  std::string name;
  uint32_t length;
  uint8_t phase;
  std::string data;
};

// Splits a request body into its parts: bytes 0 to 31 hold the name padded with zeros, 32 to 35
// the length with the low byte first, 36 the phase, 37 to 39 zeros, and the data starts at 40. A
// length of 130048 (0x1FC00) arrives as 00 FC 01 00.
Chunk Decode(const std::string& body) {
  Chunk c;
  EXPECT_GE(body.size(), 40u);
  // EXPECT_GE records the failure but does not leave the function, so this return keeps the code
  // below from reading past a short body.
  if (body.size() < 40) return c;
  c.name.assign(body.data(), strnlen(body.data(), 32));
  EXPECT_EQ(body.substr(c.name.size(), 32 - c.name.size()), std::string(32 - c.name.size(), '\0'));
  // Goes through uint8_t first, because a signed char of 0x80 or more would otherwise spread its
  // sign into the higher bytes of the length.
  auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(body[i])); };
  c.length = b(32) | b(33) << 8 | b(34) << 16 | b(35) << 24;
  c.phase = static_cast<uint8_t>(body[36]);
  EXPECT_EQ(body.substr(37, 3), std::string(3, '\0'));
  c.data = body.substr(40);
  return c;
}

// i * 7 alone repeats every 256 bytes, and a full chunk is 508 times 256, so all chunks would
// start alike. The i / 251 term breaks that: byte 0 is 0 while byte 130048 is 6, so swapped or
// repeated chunks show up in the comparison.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A chunk carries at most 130048 bytes. Phase 0 marks an only chunk, 1 the first, 2 a middle one
// and 3 the last. An exact multiple ends on a full chunk: 260096 bytes give two, with no empty
// third. An empty file returns 1 and sends nothing.
TEST(PutFile, ChunkingTable) {
  struct Case {
    size_t size;
    std::vector<std::pair<uint32_t, uint8_t>> chunks;  // length, phase
  };
  const Case cases[] = {
      {0, {}},
      {1, {{1, 0}}},
      {130047, {{130047, 0}}},
      {130048, {{130048, 0}}},
      {130049, {{130048, 1}, {1, 3}}},
      {260096, {{130048, 1}, {130048, 3}}},
      {260097, {{130048, 1}, {130048, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SimWeb web;
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    std::string file = Pattern(c.size);
    qortest::WriteFile(web.dir() + "/upload.bin", file);
    EXPECT_EQ(xmlHttpPutFile(s.get(), (web.dir() + "/upload.bin").c_str(), "QORSSLCERT1"), c.size == 0 ? 1 : 0);
    auto puts = web.Requests("putfile");
    // Must stop the test on a mismatch, since the loop below indexes the expected chunks by
    // request number.
    ASSERT_EQ(puts.size(), c.chunks.size());
    std::string joined;
    for (size_t i = 0; i < puts.size(); ++i) {
      Chunk chunk = Decode(puts[i].body);
      EXPECT_EQ(chunk.name, "QORSSLCERT1");
      EXPECT_EQ(chunk.length, c.chunks[i].first);
      EXPECT_EQ(chunk.phase, c.chunks[i].second);
      EXPECT_EQ(chunk.data.size(), chunk.length);
      EXPECT_EQ(puts[i].target, "/cgi-bin/putfile");
      EXPECT_NE(puts[i].head.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos);
      EXPECT_NE(puts[i].head.find("\r\nCookie: sid=" + std::string(s.get()->sid) + "; path=/cgi-bin/\r\n"),
                std::string::npos);
      joined += chunk.data;
    }
    EXPECT_EQ(joined, file);
    if (c.size != 0) {
      std::string received;
      ASSERT_TRUE(qorsim::ReceivedFile(web.scenario().state(), "QORSSLCERT1", &received));
      EXPECT_EQ(received, file);
    }
  }
}

// A nonzero status in the reply is translated, not passed through: 1 becomes 9, 8 becomes 25 and 7
// becomes 14. An empty reply counts as success.
TEST(PutFile, ReplyStatuses) {
  struct Case {
    const char* key;
    const char* value;
    int rc;
  };
  const Case cases[] = {
      {"putfile.status.1", "0", 0},  {"putfile.status.1", "1", 9}, {"putfile.status.1", "8", 25},
      {"putfile.status.1", "7", 14}, {"putfile.empty", "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    SimWeb web;
    web.web(c.key, c.value);
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.DiscoverAndLogin(), 0);
    // One byte more than a chunk holds, so a full upload takes two requests and one that stops at
    // the first reply can be told apart.
    qortest::WriteFile(web.dir() + "/two.bin", Pattern(130049));
    EXPECT_EQ(xmlHttpPutFile(s.get(), (web.dir() + "/two.bin").c_str(), "QORUPDATE"), c.rc);
    EXPECT_EQ(web.Requests("putfile").size(), c.rc == 0 ? 2u : 1u);  // a refusal stops the upload
  }
}

// The name must leave room for a terminator in its 32-byte field, so 31 characters pass and 32 are
// refused.
TEST(PutFile, NamesAndFiles) {
  SimWeb web;
  Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  qortest::WriteFile(web.dir() + "/f.bin", "data");
  const std::string path = web.dir() + "/f.bin";
  EXPECT_EQ(xmlHttpPutFile(s.get(), path.c_str(), std::string(32, 'N').c_str()), 1);
  EXPECT_EQ(xmlHttpPutFile(s.get(), (web.dir() + "/missing").c_str(), "QOREDID"), 1);
  EXPECT_EQ(xmlHttpPutFile(s.get(), nullptr, "QOREDID"), 1);
  // The three refusals above happen before anything is sent, so the single request counted later
  // belongs to the 31-character name.
  EXPECT_EQ(web.Requests("putfile").size(), 0u);
  EXPECT_EQ(xmlHttpPutFile(s.get(), path.c_str(), std::string(31, 'N').c_str()), 0);
  auto puts = web.Requests("putfile");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(Decode(puts[0].body).name, std::string(31, 'N'));
}

}  // namespace
