// Request bytes of every pass-through operation, written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kcspt_frame.h"
#include "qorext_frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies only the first dataLength bytes, so comparing the result checks the request's length as
// well as its content.
Bytes DataOf(const KcsPtRequest& rq) { return Bytes(rq.data, rq.data + rq.dataLength); }

struct FrameCase {
  const char* name;
  KcsPtRequest rq;
  Bytes data;
  // Grows with the count the request asks for: 9 + 30, 10 + 29 and 11 + 28 all come to 39, while
  // requests that ask for no payload expect the bare 9, 10 or 11 (5 for the exit status).
  uint32_t responseLength;
  // Bytes of the request that come before any payload: the text chunk of 3 characters has 6 here
  // and 9 data bytes in all.
  uint32_t headerLength;
};

TEST(KcsPtFrame, EveryRequestLayout) {
  // Longer than the chunk taken from it: a count of 3 must give just "qor", so the count decides
  // and not the terminator.
  const char text[] = "qorctl getniccfg";
  const uint8_t file[] = {0xAA, 0xBB, 0xCC};
  const FrameCase cases[] = {
      {"check", KcsPtFrameCheck(), {3, 2}, 9, 2},
      {"open", KcsPtFrameOpen(KCSPT_OP_COMMAND, 0x0141), {0, 0x41, 0x01, 0, 0, 0}, 9, 6},
      {"proxy open", KcsPtFrameOpen(KCSPT_OP_PROXY_COMMAND, 16), {6, 16, 0, 0, 0, 0}, 9, 6},
      {"text chunk", KcsPtFrameTextChunk(KCSPT_OP_COMMAND, 5, 0x0120, text, 3),
       {0, 3, 0, 0x20, 0x01, 5, 'q', 'o', 'r'}, 9, 6},
      {"empty text chunk", KcsPtFrameTextChunk(KCSPT_OP_COMMAND, 9, 0, text, 0), {0, 0, 0, 0, 0, 9}, 9, 6},
      {"poll", KcsPtFramePoll(KCSPT_OP_POLL, 5), {1, 0, 0, 0, 0, 5}, 9, 6},
      {"proxy poll", KcsPtFramePoll(KCSPT_OP_PROXY_POLL, 5), {7, 0, 0, 0, 0, 5}, 9, 6},
      {"output chunk", KcsPtFrameOutputChunk(KCSPT_OP_POLL, 5, 29, 30), {1, 30, 0, 29, 0, 5}, 39, 6},
      {"exit status", KcsPtFrameExitStatus(), {5}, 5, 1},
      // flags = type * 8 + phase: SSL key (2) start 0x10, data 0x14, end 0x16
      {"send start", KcsPtFrameSendStart(0, KCSPT_FILE_SSL_KEY, file, 3), {2, 0, 0x10, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC},
       10, 7},
      {"send start retry", KcsPtFrameSendStart(7, KCSPT_FILE_CERTIFICATE, file, 0), {2, 7, 0x00, 0, 0, 0, 0}, 10, 7},
      {"send data", KcsPtFrameSendData(4, KCSPT_FILE_SSL_KEY, 0x0102, file, 2),
       {2, 4, 0x14, 2, 0, 0x02, 0x01, 0xAA, 0xBB}, 10, 7},
      {"send end", KcsPtFrameSendEnd(4, KCSPT_FILE_SSL_KEY, 7, 100), {2, 4, 0x16, 7, 0, 100, 0}, 10, 7},
      // CSR (6): receive start 0x31, data 0x35, end 0x37
      {"receive start", KcsPtFrameRecvStart(0, KCSPT_FILE_CSR), {2, 0, 0x31, 0, 0, 0, 0}, 10, 7},
      {"receive data", KcsPtFrameRecvData(3, KCSPT_FILE_CSR, 29, 58), {2, 3, 0x35, 29, 0, 58, 0}, 39, 7},
      {"receive end", KcsPtFrameRecvEnd(3, KCSPT_FILE_CSR, 2, 58), {2, 3, 0x37, 2, 0, 58, 0}, 10, 7},
      // serial capture (18): 0x91, 0x95, 0x97
      {"large start", KcsPtFrameLargeStart(0, KCSPT_FILE_SERIAL_CAPTURE), {4, 0, 0x91, 0, 0, 0, 0, 0}, 11, 8},
      {"large data", KcsPtFrameLargeData(8, KCSPT_FILE_SERIAL_CAPTURE, 28, 0x01020304),
       {4, 8, 0x95, 28, 0x04, 0x03, 0x02, 0x01}, 39, 8},
      {"large end", KcsPtFrameLargeEnd(8, KCSPT_FILE_SERIAL_CAPTURE, 1, 0x00010000),
       {4, 8, 0x97, 1, 0x00, 0x00, 0x01, 0x00}, 11, 8},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Multi-byte values go low byte first, so the open length 0x0141 must appear as 0x41, 0x01.
    EXPECT_EQ(DataOf(c.rq), c.data);
    EXPECT_EQ(c.rq.responseLength, c.responseLength);
    EXPECT_EQ(c.rq.headerLength, c.headerLength);
  }
}

// Each builder is asked for 40 and must clip by itself: 32 for text, 30 for output, 31 for file
// data. The count byte has to be clipped along with the payload, or the two would disagree.
TEST(KcsPtFrame, ChunksNeverCarryMoreThanTheirLimit) {
  const std::string text(40, 'x');
  const uint8_t file[40] = {};
  EXPECT_EQ(KcsPtFrameTextChunk(0, 1, 0, text.data(), 40).dataLength, 6u + 32u);
  EXPECT_EQ(KcsPtFrameOutputChunk(1, 1, 0, 40).data[1], 30);
  EXPECT_EQ(KcsPtFrameSendStart(0, 0, file, 40).dataLength, 7u + 31u);
  EXPECT_EQ(KcsPtFrameSendData(1, 0, 0, file, 40).data[3], 31);
}

TEST(KcsPtFrame, FlagsAndSecretTypes) {
  // The type sits above a three-bit phase: 14 * 8 + 5 = 117, or 0x75.
  EXPECT_EQ(KcsPtMakeFileFlags(KCSPT_FILE_CONFIG_EXPORT, KCSPT_PHASE_RECV_DATA), 14 * 8 + 5);
  EXPECT_EQ(KcsPtMakeFileFlags(KCSPT_FILE_PROXY, KCSPT_PHASE_SEND_END), 0x86);
  // Five bits remain for the type beside the phase, so 0 to 31 covers every value the flags byte
  // can hold.
  for (int t = 0; t < 32; ++t) {
    bool secret = t == 1 || t == 2 || t == 5 || t == 9;
    EXPECT_EQ(KcsPtFileTypeIsSecret(static_cast<uint8_t>(t)), secret) << t;
  }
}

TEST(KcsPtFrame, OutputOffsetsAskOneByteBack) {
  // Size 61: (0, 30), (29, 30), (59, 1).
  EXPECT_EQ(KcsPtNextOutputOffset(0), 0u);
  // The argument is the sum of the counts asked for so far, so after the first 30 bytes the next
  // read starts at 29 and fetches that byte again.
  EXPECT_EQ(KcsPtNextOutputOffset(30), 29u);
  // 30 + 30 = 60 gives 59, just after byte 58 where the second chunk ended, so only byte 29 is
  // read twice.
  EXPECT_EQ(KcsPtNextOutputOffset(60), 59u);
}

TEST(QorExtFrame, HeaderBytesAreLittleEndian) {
  uint8_t out[5];
  QorExtCfgEncodeHeader({0x0145, 1, 0x8002}, out);
  EXPECT_EQ(Bytes(out, out + 5), (Bytes{0x45, 0x01, 0x01, 0x02, 0x80}));
  // The mask bytes differ, so a swapped order would show: 0xFF, 0x00 must decode to 0x00FF, not
  // 0xFF00.
  const uint8_t in[5] = {0x2D, 0x00, 0x07, 0xFF, 0x00};
  QorExtCfgHeader h = QorExtCfgDecodeHeader(in);
  EXPECT_EQ(h.length, 45);
  EXPECT_EQ(h.headerByte, 7);
  EXPECT_EQ(h.fieldMask, 0xFF);
  // A 40-byte record is asked for in 16, 16 and 8 bytes.
  EXPECT_EQ(QorExtCfgNextChunk(40), 16u);
  // The argument is what remains: 40, then 24, then 8, and a rest below 16 is asked for as it is.
  EXPECT_EQ(QorExtCfgNextChunk(8), 8u);
}

struct RuleCase {
  uint8_t token;
  uint32_t status;
  bool write;
  uint32_t expect;
  bool keep;
  // Compared only when keep is set; the 0 in the other rows is a filler.
  uint8_t kept;
};

// The same status can be ruled differently by direction: token 0x09 with 0x10CB gives 18 on a
// header read but 11 on a write. In each row that keeps a byte the ruling's status is 0, and the
// kept byte is the low byte of the status, as in 0x1081 giving 0x81.
TEST(QorExtFrame, TokenRules) {
  const RuleCase cases[] = {
      {0x09, 0x10CB, false, 18, false, 0},  {0x16, 0x10CB, false, 18, false, 0},
      {0x09, 0x10C3, false, 15, false, 0},  {0x16, 0xC1, false, 15, false, 0},
      {0x09, 0x10CB, true, 11, false, 0},   {0x0E, 0x10CB, true, 17, false, 0},
      {0x0F, 0x10CB, true, 17, false, 0},   {0x14, 0x10CB, true, 17, false, 0},
      {0x14, 0xC1, true, 11, false, 0},     {0x0E, 0x10CB, false, 11, false, 0},
      {0x2B, 0x83, false, 0, true, 0x83},   {0x2B, 0x86, false, 11, false, 0},
      {0x2B, 0x1081, true, 0, true, 0x81},  {0x2B, 0x85, true, 0, true, 0x85},
      {0x2B, 0x80, true, 11, false, 0},     {0x2E, 0x10C3, true, 11, false, 0},
      {0x2E, 3, true, 11, false, 0},        {0x2E, 0x10CB, true, 0, true, 0xCB},
      {0x2E, 0x83, false, 11, false, 0},    {0x30, 0x10CB, false, 11, false, 0},
      {0x30, 0x10CB, true, 11, false, 0},
      // The log token: an absent log is told apart from other failures.
      {0x15, 0x10CB, false, 18, false, 0},  {0x15, 0xC1, false, 11, false, 0},
  };
  for (const RuleCase& c : cases) {
    // The cast makes the token print as a number, since a uint8_t would be streamed as a
    // character. The status prints in decimal too, so 0x10CB shows as 4299.
    SCOPED_TRACE(testing::Message() << "token " << int(c.token) << " status " << c.status << " write " << c.write);
    QorExtCfgRuling r = c.write ? QorExtCfgRuleWrite(c.token, c.status) : QorExtCfgRuleHeaderRead(c.token, c.status);
    EXPECT_EQ(r.status, c.expect);
    EXPECT_EQ(r.keep, c.keep);
    if (c.keep) {
      EXPECT_EQ(r.keptByte, c.kept);
    }
  }
}

}  // namespace
