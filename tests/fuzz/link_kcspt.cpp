// The pass-through operations over controller answers: command run (open, send, poll, read), the
// check and exit status, file send and both receive forms, the step-wise receive. Input = operation
// byte, size byte, then one answer per exchange: a status byte (low two bits: 0 went through,
// 1 IPMI time-out, 2 busy, 3 transport failure; bit 2: one more byte, the data length received), the
// completion code, and as many response data bytes as the request asks for. The end of the input
// fails every further exchange.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "kcspt.h"

namespace {

constexpr uint32_t kExchangeLimit = 20000;  // bounds one input's run (the poll budget alone is 3700)
constexpr uint32_t kCapacities[] = {0, 1, 2, 31, 256, 4096, 65535, 70000};

struct Peer {
  fuzz::Input* in;
  uint32_t exchanges;
};

bool Answer(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
  auto* peer = static_cast<Peer*>(context);
  if (request.dataLength > sizeof request.data) abort();  // a request never claims more than it holds
  if (peer->in->Empty() || ++peer->exchanges > kExchangeLimit) return false;
  uint8_t status = peer->in->Byte();
  reply->cc = peer->in->Byte();
  uint32_t want = request.responseLength > 3 ? request.responseLength - 3 : 0;
  peer->in->Take(reply->r, want < KCSPT_REPLY_DATA ? want : KCSPT_REPLY_DATA);
  // Bit 2: a length reported (bit 3: short); else none, as a library may leave it.
  reply->lengthReported = (status & 4) != 0;
  if (reply->lengthReported) reply->dataLength = (status & 8) != 0 ? peer->in->Byte() % (want + 1) : want;
  switch (status & 3) {
    case 0: reply->transport = 1; break;
    case 1: reply->transport = 1; reply->ipmiStatus = 3; break;
    case 2: reply->transport = 1; reply->ipmiStatus = 8; break;
    default: reply->transport = 0; break;
  }
  reply->ok = reply->transport == 1 && reply->ioctlStatus == 0 && reply->ipmiStatus == 0;
  return reply->ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t op = in.Byte();
  const uint8_t sizes = in.Byte();
  Peer peer{&in, 0};
  const KcsPtLink link{Answer, &peer};
  localconfdisable = (op & 0x80) != 0 ? 1 : 0;
  debug_flag = (op & 0x40) != 0 ? 1 : 0;
  const uint32_t capacity = kCapacities[sizes % 8];
  const uint8_t fileType = static_cast<uint8_t>(sizes >> 3);

  switch (op % 8) {
    case 0: {
      uint32_t available = 0;
      (void)KcsPtLinkCheckMw(link, &available);
      break;
    }
    case 1:
    case 2: {
      // A long text covers several send chunks; " update " selects the longer poll budget.
      const char* text = (sizes & 0x80) != 0 ? "qorctl fwupdate update -g -u -a 192.168.0.120 -d /images/x.d9"
                                             : "getconfig -g cfgLanNetworking";
      auto reply = std::make_unique<char[]>(capacity != 0 ? capacity : 1);
      uint32_t rc = KcsPtLinkProcessCmd(link, op % 8 == 2, text, capacity != 0 ? reply.get() : nullptr, capacity);
      if (capacity != 0 && memchr(reply.get(), '\0', capacity) == nullptr) abort();  // always terminated
      (void)rc;
      break;
    }
    case 3: {
      uint32_t exitStatus = 0;
      (void)KcsPtLinkExitStatus(link, &exitStatus);
      break;
    }
    case 4: {
      std::string file(capacity, 'f');
      (void)KcsPtLinkTransferFile(link, reinterpret_cast<const uint8_t*>(file.data()), fileType, capacity);
      break;
    }
    case 5: {
      auto dest = std::make_unique<uint8_t[]>(capacity != 0 ? capacity : 1);
      (void)KcsPtLinkReceiveFile(link, capacity != 0 ? dest.get() : nullptr, fileType, capacity);
      break;
    }
    case 6: {
      auto dest = std::make_unique<uint8_t[]>(capacity != 0 ? capacity : 1);
      (void)KcsPtLinkReceiveLargeFile(link, capacity != 0 ? dest.get() : nullptr, fileType, capacity);
      break;
    }
    default: {
      uint32_t fileSize = 0;
      uint8_t id = 0;
      if (KcsPtLinkRcvFileStartTrans(link, fileType, &fileSize, &id) == KCSPT_OK) {
        uint8_t chunk[KCSPT_LARGE_RECV_CHUNK];
        uint32_t offset = 0;
        uint32_t n = 0;
        while (offset < fileSize && offset < 4096) {
          n = fileSize - offset < KCSPT_LARGE_RECV_CHUNK ? fileSize - offset : KCSPT_LARGE_RECV_CHUNK;
          if (KcsPtLinkRcvFileWithStats(link, fileType, chunk, id, n, offset) != KCSPT_OK) break;
          offset += n;
        }
        (void)KcsPtLinkRcvFileEndTrans(link, fileType, id, n, offset);
      }
      break;
    }
  }
  localconfdisable = 0;
  debug_flag = 0;
  return 0;
}
