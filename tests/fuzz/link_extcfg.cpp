// Extended-configuration framing: the 5-byte block header read back from the controller, and the
// token rules over the library statuses of a failed read or write. Input = header bytes, token,
// library status (4 bytes).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "qorext_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t header[QOREXT_HEADER_SIZE] = {};
  in.Take(header, sizeof header);
  const uint8_t token = in.Byte();
  const uint32_t status = in.U32();

  // Decoding and encoding are inverse on every header.
  QorExtCfgHeader h = QorExtCfgDecodeHeader(header);
  uint8_t again[QOREXT_HEADER_SIZE] = {};
  QorExtCfgEncodeHeader(h, again);
  if (memcmp(header, again, sizeof header) != 0) abort();
  if (QorExtCfgNextChunk(h.length) > QOREXT_READ_CHUNK || QorExtCfgNextChunk(h.length) > h.length) abort();

  // A kept completion code always comes with status 0, and only then.
  for (QorExtCfgRuling r : {QorExtCfgRuleHeaderRead(token, status), QorExtCfgRuleWrite(token, status)}) {
    if (r.keep && r.status != 0) abort();
    if (!r.keep && r.status == 0) abort();
  }
  return 0;
}
