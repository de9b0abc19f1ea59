// The remote session's text functions: the XML escape of what it sends, the '%' doubling, the cut
// of a compressed command output out of a large exec reply, and the HTTP response header parse. Input = output room (2 bytes),
// announced length (2 bytes), start tag, '\n', end tag, '\n', the reply text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "transport/xmlhttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint32_t room = in.U16() + 1u;
  uint32_t length = in.U16();
  std::string startTag = in.Line();
  std::string endTag = in.Line();
  std::string text = in.Rest();
  const char* t = text.c_str();

  auto out = std::make_unique<char[]>(room);
  if (xmlHttpConvertSpecialCharacters(t, out.get(), room) == 0 && memchr(out.get(), '\0', room) == nullptr) abort();
  if (xmlHttpConvertEncodedCharacters(t, out.get(), static_cast<int>(room)) == 0 &&
      memchr(out.get(), '\0', room) == nullptr)
    abort();

  // The reply lives in a buffer of the large reply's size, as in the session.
  auto reply = std::make_unique<char[]>(kLargeReplySize);
  memset(reply.get(), 0, kLargeReplySize);
  memcpy(reply.get(), text.data(), text.size() < kLargeReplySize - 1 ? text.size() : kLargeReplySize - 1);
  (void)xmlHttpExtractXmlCompressedData(reply.get(), out.get(), static_cast<int>(room), length, startTag.c_str(),
                                        endTag.c_str());
  // The header block as the transport reads it: a text of at most 8191 characters.
  uint32_t contentLength = 0;
  uint32_t status = 0;
  std::string headers = text.substr(0, 8191);
  uint32_t used = xmlParseHttpHeaders(headers.c_str(), &contentLength, &status);
  if (used > strlen(headers.c_str()) + 1) abort();  // never more than the block and its NUL
  return 0;
}
