// Pass-through file transfer against the stand-in command service, checked against its ledger.
#include <string>
#include <vector>

#include "kcspt_fixture.h"
#include <algorithm>
#include <cstring>

namespace {

using kcspttest::PassThruTest;
using qorsim::Fault;

// A file of n bytes that shows its offsets.
std::string Pattern(size_t n) {
  // Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17 and so on, with 220 at offset 31. As 7 is odd,
  // the values repeat only after 256 bytes, so a lost, doubled or shifted chunk shows up in a
  // comparison.
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i * 7 + 3));
  return s;
}

struct Step {
  std::string channel;
  uint32_t n;
  uint32_t offset;  // the offset field (send end: the total)
  // Lets EXPECT_EQ compare whole vectors of steps, member by member.
  bool operator==(const Step&) const = default;
};
// Without this, a failed comparison would print the steps as raw bytes instead of, say,
// file.send.data(31@62).
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << s.channel << "(" << s.n << "@" << s.offset << ")";
}

// (channel, n, offset) of every file record; op 2 has a u16 offset at d[5..6], op 4 a u32 at d[4..7].
std::vector<Step> Steps(const std::vector<qorsim::LedgerRecord>& records) {
  std::vector<Step> out;
  for (auto& r : records) {
    const auto& d = r.request;
    // The first request byte is the operation and selects the width of the offset, low byte first
    // in both forms. For operation 2, d[5] = 62 and d[6] = 0 give 62, and an offset of 256 would
    // be d[5] = 0 and d[6] = 1.
    uint32_t off = d[0] == 4 ? static_cast<uint32_t>(d[4] | (d[5] << 8) | (d[6] << 16) | (d[7] << 24))
                             : static_cast<uint32_t>(d[5] | (d[6] << 8));
    out.push_back({r.channel, d[3], off});
  }
  return out;
}

// A step carries up to 31 bytes, and the start already carries the first of them: 100 bytes go as
// 31 with the start, then 31, 31 and 7. A data step is sent even when nothing is left, with a
// count of 0. The end repeats the last count next to the total length.
TEST_F(PassThruTest, FileSendChunking) {
  struct Case {
    size_t length;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {31, {{"file.send.start", 31, 0}, {"file.send.data", 0, 31}, {"file.send.end", 0, 31}}},
      {100,
       {{"file.send.start", 31, 0},
        {"file.send.data", 31, 31},
        {"file.send.data", 31, 62},
        {"file.send.data", 7, 93},
        {"file.send.end", 7, 100}}},
      {0, {{"file.send.start", 0, 0}, {"file.send.data", 0, 0}, {"file.send.end", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Each length gets a new writer on the same directory. The comparison below takes all "file"
    // records, so steps of the length before must not be among them.
    qorsim::ScenarioWriter fresh(dir.path());
    const std::string file = Pattern(c.length);
    EXPECT_EQ(KcsPtLinkTransferFile(Link(), reinterpret_cast<const uint8_t*>(file.data()), KCSPT_FILE_CERTIFICATE,
                                    static_cast<uint32_t>(file.size())),
              0u);
    EXPECT_EQ(Steps(Ledger("file")), c.steps);
    std::string got;
    ASSERT_TRUE(qorsim::ReceivedFile(fresh.state(), qorsim::FileSlot(KCSPT_FILE_CERTIFICATE), &got));
    EXPECT_EQ(got, file);
    for (auto& r : Ledger("file")) {
      // The flags byte is the file type times 8 plus a phase in the low three bits: 0 for the
      // start, 4 for data and 6 for the end of a send.
      const int phase = r.channel == "file.send.start" ? 0 : r.channel == "file.send.data" ? 4 : 6;
      EXPECT_EQ(r.request[2], KCSPT_FILE_CERTIFICATE * 8 + phase);
    }
  }
}

TEST_F(PassThruTest, FileSendStopsAtBusyMarker) {
  sim.fault("file.send.data", 1, Fault::Refuse, KCSPT_BUSY_MARKER);
  const std::string file = Pattern(100);
  // The marker on the first data step stops the sending, but the end is still sent. It gives 62,
  // the 31 + 31 bytes handed over so far, and not 100, and the result is 0.
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), reinterpret_cast<const uint8_t*>(file.data()), KCSPT_FILE_SSH_KEY, 100), 0u);
  EXPECT_EQ(Steps(Ledger("file")), (std::vector<Step>{{"file.send.start", 31, 0},
                                                      {"file.send.data", 31, 31},
                                                      {"file.send.end", 31, 62}}));
  // SSH key type 5: flags 5 * 8 + phase.
  EXPECT_EQ(Ledger("file")[0].request[2], 40);
}

TEST_F(PassThruTest, FileSendRefusals) {
  const std::string file = Pattern(10);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());

  // While this global is set, the transfer returns 254 before any exchange.
  localconfdisable = 1;
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), bytes, KCSPT_FILE_KEYTAB, 10), 254u);
  EXPECT_TRUE(Ledger().empty());
  // The global outlives the test, so it has to be put back, or the sends that follow would be
  // refused as well.
  localconfdisable = 0;

  // 65536 bytes would wrap the 16-bit offsets: nothing is sent.
  const std::string big(65536, 'b');
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), reinterpret_cast<const uint8_t*>(big.data()), KCSPT_FILE_CERTIFICATE,
                                  65536),
            11u);
  EXPECT_TRUE(Ledger().empty());

  // The start refused three times; the retries carry the previous answer's r[1].
  sim.fault("file.send.start", qorsim::When::Times(1, 3), Fault::Refuse, 0x9C0);
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), bytes, KCSPT_FILE_CERTIFICATE, 10), 0u);  // id 9 on the third answer
  auto starts = Ledger("file.send.start");
  // Three attempts are the limit. 0x9C0 puts 0xC0 in the first byte of the answer and 9 in the
  // second. That 9 serves as the transfer id, so the send goes on, with 9 in its data steps,
  // although the third start was refused too.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].request[1], 0);
  EXPECT_EQ(starts[1].request[1], 9);
  EXPECT_EQ(Ledger("file.send.data").at(0).request[1], 9);
}

TEST_F(PassThruTest, LargestSendArrivesWhole) {
  const std::string file = Pattern(65535);
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), reinterpret_cast<const uint8_t*>(file.data()), KCSPT_FILE_XML_IMPORT,
                                  65535),
            0u);
  std::string got;
  ASSERT_TRUE(qorsim::ReceivedFile(sim.state(), "15", &got));
  EXPECT_EQ(got, file);
  // The start takes 31 bytes and leaves 65504 = 2113 * 31 + 1, so the last data step carries 1
  // byte. The total, 65535, is the largest value that the 16-bit field holds.
  EXPECT_EQ(Steps(Ledger("file.send.end")), (std::vector<Step>{{"file.send.end", (65535 - 31) % 31, 65535}}));
}

// A receive takes up to 29 bytes a step and its start brings none: 60 is 29 + 29 + 2. Unlike in a
// send, the end names the offset of the last chunk, 2@58, and not the total. An empty file still
// gets one empty data step.
TEST_F(PassThruTest, SmallFileReceives) {
  struct Case {
    size_t size;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {0, {{"file.recv.start", 0, 0}, {"file.recv.data", 0, 0}, {"file.recv.end", 0, 0}}},
      {60,
       {{"file.recv.start", 0, 0},
        {"file.recv.data", 29, 0},
        {"file.recv.data", 29, 29},
        {"file.recv.data", 2, 58},
        {"file.recv.end", 2, 58}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    qorsim::ScenarioWriter fresh(dir.path());
    const std::string file = Pattern(c.size);
    fresh.command("qorctl sslcsrgen -g").giveFile(KCSPT_FILE_CSR, file);
    char reply[16];
    // The file is attached to the command, so the command has to run before there is anything to
    // fetch.
    ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl sslcsrgen -g", reply, sizeof reply), 0u);
    std::vector<uint8_t> dest(128, 0xEE);
    EXPECT_EQ(KcsPtLinkReceiveFile(Link(), dest.data(), KCSPT_FILE_CSR, static_cast<uint32_t>(dest.size())), 0u);
    EXPECT_EQ(std::string(dest.begin(), dest.begin() + c.size), file);
    EXPECT_EQ(dest[c.size], 0xEE);  // nothing past the file
    EXPECT_EQ(Steps(Ledger("file")), c.steps);
    // A receive has phase 1 in the low bits of its start, where a send has 0.
    EXPECT_EQ(Ledger("file")[0].request[2], KCSPT_FILE_CSR * 8 + 1);
  }
}

TEST_F(PassThruTest, AnnouncedSizeAboveCapacityWritesNothing) {
  sim.command("qorctl getraclog").giveFile(KCSPT_FILE_SEL_LOG, Pattern(100));
  char reply[16];
  ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getraclog", reply, sizeof reply), 0u);
  std::vector<uint8_t> dest(99, 0xEE);
  // The start announces 100 bytes, one more than fits. The receive gives 12 without taking a data
  // step, but still sends the end, with 0@0, to close the transfer.
  EXPECT_EQ(KcsPtLinkReceiveLargeFile(Link(), dest.data(), KCSPT_FILE_SEL_LOG, 99), 12u);
  EXPECT_EQ(dest, std::vector<uint8_t>(99, 0xEE));
  EXPECT_EQ(Steps(Ledger("large")), (std::vector<Step>{{"large.start", 0, 0}, {"large.end", 0, 0}}));
  // The same for operation 2.
  EXPECT_EQ(KcsPtLinkReceiveFile(Link(), dest.data(), KCSPT_FILE_SEL_LOG, 99), 12u);
  EXPECT_EQ(Steps(Ledger("file")), (std::vector<Step>{{"file.recv.start", 0, 0}, {"file.recv.end", 0, 0}}));
  // Exactly the capacity is taken.
  std::vector<uint8_t> fits(100);
  // This is the third fetch after a single run of the command: the refused receives have not used
  // the file up.
  EXPECT_EQ(KcsPtLinkReceiveLargeFile(Link(), fits.data(), KCSPT_FILE_SEL_LOG, 100), 0u);
  EXPECT_EQ(std::string(fits.begin(), fits.end()), Pattern(100));
}

TEST_F(PassThruTest, LargeFileReceiveWholeAndStepWise) {
  const std::string file = Pattern(57);
  sim.command("qorctl inlettemphistory export").giveFile(KCSPT_FILE_INLET_TEMP, file);
  char reply[16];
  ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl inlettemphistory export", reply, sizeof reply), 0u);

  std::vector<uint8_t> whole(64);
  EXPECT_EQ(KcsPtLinkReceiveLargeFile(Link(), whole.data(), KCSPT_FILE_INLET_TEMP, 64), 0u);
  EXPECT_EQ(std::string(whole.begin(), whole.begin() + 57), file);
  // This operation takes up to 28 bytes a step, one fewer than operation 2: 57 is 28 + 28 + 1.
  EXPECT_EQ(Steps(Ledger("large")), (std::vector<Step>{{"large.start", 0, 0},
                                                       {"large.data", 28, 0},
                                                       {"large.data", 28, 28},
                                                       {"large.data", 1, 56},
                                                       {"large.end", 1, 56}}));

  // Step-wise, as a progress display drives it: each chunk lands where the caller points.
  uint32_t size = 0;
  // The start fills in the size and the transfer id, and the caller passes that id to the data
  // steps and to the end.
  uint8_t id = 0;
  ASSERT_EQ(KcsPtLinkRcvFileStartTrans(Link(), KCSPT_FILE_INLET_TEMP, &size, &id), 0u);
  EXPECT_EQ(size, 57u);
  EXPECT_NE(id, 0);
  std::string got;
  uint32_t offset = 0, n = 0;
  while (offset < size) {
    n = size - offset < 28 ? size - offset : 28;
    uint8_t chunk[40] = {};
    ASSERT_EQ(KcsPtLinkRcvFileWithStats(Link(), KCSPT_FILE_INLET_TEMP, chunk, id, n, offset), 0u);
    got.append(reinterpret_cast<char*>(chunk), n);
    offset += n;
  }
  // After the loop n still holds the last count, 1, and offset equals size, so offset - n is 56,
  // where the last chunk began. That is the same 1@56 with which the whole receive ends.
  EXPECT_EQ(KcsPtLinkRcvFileEndTrans(Link(), KCSPT_FILE_INLET_TEMP, id, n, offset - n), 0u);
  EXPECT_EQ(got, file);

  // A count above one chunk copies one chunk only.
  ASSERT_EQ(KcsPtLinkRcvFileStartTrans(Link(), KCSPT_FILE_INLET_TEMP, &size, &id), 0u);
  uint8_t guard[64];
  memset(guard, 0xEE, sizeof guard);
  // 200 is more than a chunk and more than the 64 bytes of guard, so without the cap the copy
  // would run past the buffer. Byte 28 is the first one after a full chunk.
  EXPECT_EQ(KcsPtLinkRcvFileWithStats(Link(), KCSPT_FILE_INLET_TEMP, guard, id, 200, 0), 0u);
  EXPECT_EQ(guard[28], 0xEE);
}

TEST_F(PassThruTest, StepWiseStartRefusedGivesOne) {
  sim.fault("large.start", qorsim::When::Times(1, 3), Fault::Refuse, 0xC0);
  uint32_t size = 5;
  uint8_t id = 0;
  // The three refusals use up the attempts. 0xC0 leaves the second byte of the answer zero, so no
  // id comes back, unlike with 0x9C0 in the send test. The result is 1 and not the status byte.
  EXPECT_EQ(KcsPtLinkRcvFileStartTrans(Link(), KCSPT_FILE_CONFIG_EXPORT, &size, &id), 1u);
  // The count goes on from the three starts above, so 4 is the first start of the next call. A
  // failed transport gives 11 instead of 1.
  sim.fault("large.start", 4, Fault::Transport);
  EXPECT_EQ(KcsPtLinkRcvFileStartTrans(Link(), KCSPT_FILE_CONFIG_EXPORT, &size, &id), 11u);
  // A whole receive refused the same way returns the status byte.
  sim.fault("file.recv.start", qorsim::When::Times(1, 3), Fault::Refuse, 0xFF);
  uint8_t dest[8];
  EXPECT_EQ(KcsPtLinkReceiveFile(Link(), dest, KCSPT_FILE_CERTIFICATE, sizeof dest), 255u);
}

TEST_F(PassThruTest, CompletionCodeOnADataStepFailsTheTransfer) {
  // The answer to a data step that the controller refused carries no file bytes: the transfer fails
  // and the caller's buffer holds nothing of the file (the chunks before it are cleared).
  const std::string file = Pattern(60);
  sim.command("qorctl sslcsrgen -g").giveFile(KCSPT_FILE_CSR, file);
  // The faults are armed together, each on its own channel, and wait for the part of the test that
  // reaches it. This one takes the second data step, so that one chunk has landed before the
  // failure.
  sim.fault("file.recv.data", 2, Fault::Completion, 0xC1);
  sim.fault("large.data", 1, Fault::Completion, 0xC1);
  sim.fault("file.send.data", 1, Fault::Completion, 0xC1);
  sim.fault("cmd.read", 2, Fault::Completion, 0xC1);
  char reply[16];
  ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl sslcsrgen -g", reply, sizeof reply), 0u);
  std::vector<uint8_t> dest(64, 0xEE);
  EXPECT_EQ(KcsPtLinkReceiveFile(Link(), dest.data(), KCSPT_FILE_CSR, 64), 11u);
  // Zeroes instead of 0xEE show that the first chunk was written and then cleared. The clearing
  // stops where the writing did, so byte 29 is untouched.
  EXPECT_EQ(std::string(dest.begin(), dest.begin() + 29), std::string(29, '\0'));
  EXPECT_EQ(dest[29], 0xEE);
  uint8_t chunk[40];
  memset(chunk, 0xEE, sizeof chunk);
  // The step is called on its own with id 1 and no start before it. Its chunk is refused, so
  // nothing is copied and the buffer keeps its fill.
  EXPECT_EQ(KcsPtLinkRcvFileWithStats(Link(), KCSPT_FILE_CSR, chunk, 1, 28, 0), 11u);
  EXPECT_EQ(chunk[0], 0xEE);
  const std::string upload = Pattern(40);
  EXPECT_EQ(KcsPtLinkTransferFile(Link(), reinterpret_cast<const uint8_t*>(upload.data()), KCSPT_FILE_SSL_KEY, 40), 11u);
  // Command output: a refused second chunk fails the command rather than returning zero bytes.
  sim.command("qorctl getsel").output(std::string(40, 's'));
  char out[64];
  EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsel", out, sizeof out), 11u);
}

// A read answer that the library reports shorter than asked fails every read form like a failed
// exchange, and leaves the caller nothing of what came before it.
TEST_F(PassThruTest, ShortReadAnswersFailTheRead) {
  // 100 bytes take more than one read in each form, so the fault on the second exchange comes
  // after a chunk has been delivered.
  const std::string file = Pattern(100);
  struct Case {
    const char* exchange;
    uint32_t keep;  // response data bytes the answer keeps
  };
  // The first number of each sum is what stands before the payload: 6, 7 or 8 bytes, depending on
  // the exchange. So 8 + 27 lacks one byte of a full 28-byte chunk, 7 + 10 stops inside the
  // payload, and 3 and 0 do not reach it.
  for (const Case c : {Case{"cmd.read", 6 + 29}, Case{"cmd.read", 3}, Case{"file.recv.data", 7 + 10},
                       Case{"large.data", 8 + 27}, Case{"large.data", 0}}) {
    SCOPED_TRACE(std::string(c.exchange) + " " + std::to_string(c.keep));
    qorsim::CmdServiceReset();
    qorsim::ScenarioWriter fresh(dir.path());
    fresh.command("qorctl getsel").output(file).giveFile(KCSPT_FILE_CSR, file).giveFile(KCSPT_FILE_SEL_LOG, file);
    // A short answer is recognised by its reported length, so reporting has to be on here. The
    // next test covers the other setting.
    fresh.value("hxl.lengthreported", "1").fault(c.exchange, 2, Fault::Short, c.keep);
    std::vector<char> out(256, 'x');
    std::vector<uint8_t> dest(128, 0xEE);
    const std::string exchange = c.exchange;
    if (exchange == "cmd.read") {
      EXPECT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsel", out.data(), out.size()), 11u);
      // The buffer was filled with 'x', so the terminator at the front was put there by the failed
      // call.
      EXPECT_EQ(out[0], '\0');
      continue;
    }
    // For the file exchanges the command itself must succeed, since that is what makes the files
    // available.
    ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsel", out.data(), out.size()), 0u);
    if (exchange == "file.recv.data") {
      EXPECT_EQ(KcsPtLinkReceiveFile(Link(), dest.data(), KCSPT_FILE_CSR, 128), 11u);
    } else {
      EXPECT_EQ(KcsPtLinkReceiveLargeFile(Link(), dest.data(), KCSPT_FILE_SEL_LOG, 128), 11u);
    }
    // In the pattern 0 first occurs at offset 219 and 0xEE at 253, so none of these 100 file bytes
    // has either value, and one left in the buffer cannot pass for cleared or untouched.
    EXPECT_TRUE(std::all_of(dest.begin(), dest.end(), [](uint8_t b) { return b == 0 || b == 0xEE; }))
        << "a byte of the file stayed";
  }
}

// A library that reports no length (0) leaves nothing to judge: a cut answer is taken as it came,
// and what stands before the payload of a read answer is the controller's own, never compared.
TEST_F(PassThruTest, UnreportedLengthAndTheBytesBeforeThePayloadAreNotJudged) {
  const std::string file = Pattern(100);
  sim.command("qorctl getsel").output(std::string(80, 's')).giveFile(KCSPT_FILE_CSR, file).giveFile(KCSPT_FILE_SEL_LOG, file);
  // Forwards each exchange to the real link, then overwrites the bytes before the payload with the
  // request's byte plus one. They differ from the request in each place, so a reader that compared
  // the two would fail.
  struct Shift {
    KcsPtLink inner;
    // Static because a link holds a plain function and a context pointer; the context leads back
    // to this object.
    static bool Exchange(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
      auto* self = static_cast<Shift*>(context);
      bool ok = self->inner.exchange(self->inner.context, request, reply);
      for (uint32_t i = 0; i < request.replyDataAt; ++i) reply->r[i] = static_cast<uint8_t>(request.data[i] + 1);
      return ok;
    }
  } shift{Link()};
  const KcsPtLink odd{Shift::Exchange, &shift};
  // Both settings must give the same result: the answers are complete, so a reported length finds
  // nothing to object to.
  for (const char* reported : {"0", "1"}) {
    SCOPED_TRACE(reported);
    sim.value("hxl.lengthreported", reported);
    char out[128];
    ASSERT_EQ(KcsPtLinkProcessCmd(odd, false, "qorctl getsel", out, sizeof out), 0u);
    EXPECT_EQ(std::string(out), std::string(80, 's'));
    std::vector<uint8_t> small(128, 0), large(128, 0);
    ASSERT_EQ(KcsPtLinkReceiveFile(odd, small.data(), KCSPT_FILE_CSR, 128), 0u);
    ASSERT_EQ(KcsPtLinkReceiveLargeFile(odd, large.data(), KCSPT_FILE_SEL_LOG, 128), 0u);
    EXPECT_EQ(std::string(small.begin(), small.begin() + 100), file);
    EXPECT_EQ(std::string(large.begin(), large.begin() + 100), file);
  }
  // Unreported, a cut answer passes: its missing bytes read as the zeroes the block holds.
  sim.value("hxl.lengthreported", "0").fault("cmd.read", qorsim::When::Nth(1), Fault::Short, 6 + 10);
  char out[128];
  ASSERT_EQ(KcsPtLinkProcessCmd(Link(), false, "qorctl getsel", out, sizeof out), 0u);
  // The first answer keeps the 6 bytes before the payload and 10 bytes of it. The zero that
  // follows ends the C string, so 10 of the 80 characters are seen.
  EXPECT_EQ(std::string(out), std::string(10, 's'));
}

}  // namespace
