#include "http.h"

#include <cstring>

#include "tracelog.h"
#include "xml.h"

namespace {

// An entity takes at most 6 bytes; one more keeps the terminator.
constexpr size_t kMinFree = 7;

const char* EntityOf(char ch) {
  switch (ch) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return nullptr;
  }
}

}  // namespace

int HttpEncodeSpecialCharacters(const char* in, char* out, uint32_t outSize) {
  if (in == nullptr || out == nullptr || outSize == 0 || outSize < strlen(in)) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  memset(out, 0, outSize);
  size_t used = 0;
  for (; *in != '\0'; ++in) {
    if (outSize - used < kMinFree) {
      QOR_TRACE_ASSERT();
      break;
    }
    if (const char* entity = EntityOf(*in)) {
      size_t n = strlen(entity);
      memcpy(out + used, entity, n);
      used += n;
    } else {
      out[used++] = *in;
    }
  }
  return 1;
}

int HttpDecodeSpecialCharacters(const char* in, char* out, uint32_t outSize) {
  // The output is at most as long as the input, plus its terminator.
  if (in == nullptr || out == nullptr || outSize <= strlen(in)) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  xmlHttpCleanupSpecialCharacters(in, out);
  return 1;
}
