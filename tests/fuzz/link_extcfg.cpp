// Extended configuration: the 5-byte block header and the token rules as pure functions, and the
// block read and write (getQorExtCfgParam, setQorExtCfgParam), the log read (loadLogCache) and the
// log split over a hardware-access library whose answers come from the input.
// Input = operation byte, token, index, record room (2 bytes), then one answer per library call:
// a status byte (picks one of kStatuses) and, for a read, the reply: its count byte n and n bytes.
// The end of the input fails every further call with a status that is not retried.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "linux/hxl.h"
#include "qoripmi.h"
#include "qorext.h"

namespace {

constexpr uint32_t kStatuses[] = {0,    0,    0,    0,    0,    HXL_STATUS_TIMEOUT, HXL_STATUS_TIMEOUT_IPMI,
                                  HXL_STATUS_OBJECT_ABSENT, 0x81, 0x85, 0x86, 0xC1, 0xFF, 0x10FF, 0, 0};
constexpr uint32_t kFinalStatus = 0xFF;

fuzz::Input* g_in = nullptr;

uint32_t NextStatus() { return g_in->Empty() ? kFinalStatus : kStatuses[g_in->Byte() % 16]; }

void Free(void* reply) { free(reply); }

uint8_t* Read(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t, uint8_t, uint8_t, uint16_t, uint8_t,
              uint32_t* status, uint32_t) {
  *status = NextStatus();
  if (g_in->Empty()) return nullptr;
  // A reply is its count byte and as many bytes as the count says.
  const uint8_t n = g_in->Byte();
  auto* reply = static_cast<uint8_t*>(calloc(1, 1u + n));
  if (reply == nullptr) abort();
  reply[0] = n;
  g_in->Take(reply + 1, n);
  return reply;
}

uint32_t Write(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t, uint8_t, uint8_t, uint16_t, uint16_t,
               uint16_t*, uint8_t, const uint8_t*, uint32_t) {
  return NextStatus();
}

void PureFunctions(const uint8_t header[QOREXT_HEADER_SIZE], uint8_t token, uint32_t status) {
  // Decoding and encoding are inverse on every header.
  QorExtCfgHeader h = QorExtCfgDecodeHeader(header);
  uint8_t again[QOREXT_HEADER_SIZE] = {};
  QorExtCfgEncodeHeader(h, again);
  if (memcmp(header, again, QOREXT_HEADER_SIZE) != 0) abort();
  if (QorExtCfgNextChunk(h.length) > QOREXT_READ_CHUNK || QorExtCfgNextChunk(h.length) > h.length) abort();
  // A kept completion code always comes with status 0, and only then.
  for (QorExtCfgRuling r : {QorExtCfgRuleHeaderRead(token, status), QorExtCfgRuleWrite(token, status)}) {
    if (r.keep && r.status != 0) abort();
    if (!r.keep && r.status == 0) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HxlFunctionTable hxl = [] {
    HxlFunctionTable t{};
    t.HXLIPMIFreeGeneric = Free;
    t.HXLIPMGetQORExtendedConfigParameter = Read;
    t.HXLIPMSetQORExtendedConfigParameter = Write;
    return t;
  }();
  // Two log caches of 2730 lines each: one zero-filled record for the whole run.
  static auto* priv = static_cast<QorIpmiPrivateData*>(calloc(1, sizeof(QorIpmiPrivateData)));
  if (priv == nullptr) abort();
  priv->pHxl = &hxl;
  priv->qorLogCacheValid = 0;
  priv->traceLogCacheValid = 0;

  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  g_in = &in;
  const uint8_t op = in.Byte();
  const uint8_t token = in.Byte();
  const uint8_t index = in.Byte();
  const uint16_t room = in.U16();

  switch (op % 4) {
    case 0: {
      // The record room is exactly what the caller says it is.
      auto buffer = std::make_unique<uint8_t[]>(room != 0 ? room : 1);
      uint16_t got = 0;
      if (getQorExtCfgParam(priv, token, index, room, &got, buffer.get()) == 0 && got > room) abort();
      break;
    }
    case 1: {
      auto record = std::make_unique<uint8_t[]>(room != 0 ? room : 1);
      memset(record.get(), 0x5A, room != 0 ? room : 1);
      (void)setQorExtCfgParam(priv, token, index, 1, static_cast<uint16_t>(index * 257u), room, record.get());
      break;
    }
    case 2:
      (void)loadLogCache(priv, (op & 0x10) != 0 ? QOR_LOG_TRACE : QOR_LOG_QOR);
      for (const LogLineCache* c : {&priv->qorLogCache, &priv->traceLogCache}) {
        if (c->lineCount > LOG_CACHE_LINES) abort();
        for (uint32_t i = 0; i < c->lineCount; ++i)
          if (memchr(c->lines[i], '\0', LOG_CACHE_LINE_MAX + 1) == nullptr) abort();
      }
      break;
    default: {
      uint8_t header[QOREXT_HEADER_SIZE] = {token, index, static_cast<uint8_t>(room), static_cast<uint8_t>(room >> 8),
                                            op};
      PureFunctions(header, token, in.U32());
      // The split over a text of exactly the given length (no terminator behind it).
      const size_t n = in.Left();
      auto text = std::make_unique<char[]>(n != 0 ? n : 1);
      in.Take(reinterpret_cast<uint8_t*>(text.get()), n);
      QorSplitLogLines(text.get(), static_cast<uint32_t>(n), &priv->traceLogCache);
      break;
    }
  }
  g_in = nullptr;
  return 0;
}
