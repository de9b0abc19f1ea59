// The XML text functions: the value between two tags, the value of a named tag, the entity
// cleanup, and the entity encoding and decoding. Input = output room (1 byte, plus 1), extra room
// of the encoding (1 byte), start tag, '\n', end tag, '\n', the text. Buffers are exactly that large.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "http.h"
#include "xml.h"

namespace {

bool Terminated(const char* p, size_t size) { return memchr(p, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint32_t outLen = in.Byte() + 1u;
  uint32_t extra = in.Byte();
  std::string startTag = in.Line();
  std::string endTag = in.Line();
  std::string text = in.Rest();
  const char* t = text.c_str();
  const size_t len = strlen(t);

  auto out = std::make_unique<char[]>(outLen);
  if (xmlHttpExtractXmlData(t, out.get(), static_cast<int32_t>(outLen), startTag.c_str(), endTag.c_str()) == 0 &&
      !Terminated(out.get(), outLen))
    abort();
  if (XmlParseTag(startTag.c_str(), t, out.get(), outLen) == 1 && !Terminated(out.get(), outLen)) abort();

  // "The output is never longer than the input": room for the input and its NUL is enough.
  auto clean = std::make_unique<char[]>(len + 1);
  xmlHttpCleanupSpecialCharacters(t, clean.get());
  if (!Terminated(clean.get(), len + 1)) abort();

  const uint32_t room = static_cast<uint32_t>(len) + extra;
  if (room != 0) {
    auto enc = std::make_unique<char[]>(room);
    if (HttpEncodeSpecialCharacters(t, enc.get(), room) == 1 && !Terminated(enc.get(), room)) abort();
    auto dec = std::make_unique<char[]>(room);
    if (HttpDecodeSpecialCharacters(t, dec.get(), room) == 1 && !Terminated(dec.get(), room)) abort();
  }

  // With room for every entity, decoding the encoded text gives the text back.
  const uint32_t full = static_cast<uint32_t>(6 * len + 8);  // the encoder keeps 7 bytes free
  auto enc = std::make_unique<char[]>(full);
  if (HttpEncodeSpecialCharacters(t, enc.get(), full) == 1) {
    auto dec = std::make_unique<char[]>(full + 1);
    if (HttpDecodeSpecialCharacters(enc.get(), dec.get(), full + 1) != 1 || strcmp(dec.get(), t) != 0) abort();
  }
  return 0;
}
