// The chassis relay's replies as the proxy handlers read them: "<RC>" codes, entity resolution,
// "<CMDOUTPUT>"/"<CMDRC>" display and the output appended to a text buffer, the relay's word rule.
// Input = a room byte, then the reply text (up to its first NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "proxy/kcspt_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint32_t room = 1u + in.Byte() * 16u;
  const std::string reply = fuzz::CText(in.Rest());
  if (reply.size() >= KCSPT_PROXY_REPLY) return 0;  // the relay's buffers hold a reply terminated

  (void)KcsPtRelayCode(reply.c_str());
  uint32_t code = 0;
  (void)KcsPtReplyCode(reply.c_str(), &code);
  if (code > 0xFFFF) abort();

  // The relay's buffers, made once: each run writes its reply and terminator over what is there.
  static char* resolved = static_cast<char*>(calloc(1, KCSPT_PROXY_REPLY));
  static char* shown = static_cast<char*>(calloc(1, KCSPT_PROXY_REPLY));
  if (resolved == nullptr || shown == nullptr) abort();
  resolved[0] = '\0';
  KcsPtResolveReply(reply.c_str(), resolved);
  if (memchr(resolved, '\0', KCSPT_PROXY_REPLY) == nullptr) abort();

  for (bool print : {false, true}) {
    memcpy(shown, reply.c_str(), reply.size() + 1);
    uint32_t done = 0;
    (void)KcsPtGenericDisplayContent(shown, print, &done);
    if (done > 1) abort();
  }
  memcpy(shown, reply.c_str(), reply.size() + 1);
  auto destination = std::make_unique<char[]>(room);
  memset(destination.get(), 0, room);
  uint32_t done = 0;
  (void)KcsPtGenericDumptoDestBuffer_File(shown, destination.get(), room, &done);
  if (memchr(destination.get(), '\0', room) == nullptr) abort();  // kept terminated

  char text[64] = {};
  (void)KcsPtAppendWord(text, sizeof text, reply.c_str(), true);
  if (memchr(text, '\0', sizeof text) == nullptr) abort();
  return 0;
}
