/*
 * Decodes Base64 text in groups of four characters, packing their sextets into 24 bits and
 * unpacking those as bytes. All checks come before the first write, so a refused call leaves the
 * output untouched.
 */
#include "base64.h"

namespace {

uint32_t SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;  // '=' and anything outside the alphabet
}

}  // namespace

uint32_t base64_decode(const char* in, size_t inLength, uint8_t* out, size_t outSize, size_t* outLength) {
  if (in == nullptr || out == nullptr || outLength == nullptr) return kBase64Failed;
  if (inLength % 4 != 0) return kBase64Failed;
  size_t length = inLength / 4 * 3;
  // On an empty input the two look-backs would read outside the text.
  if (inLength > 0) {
    length -= in[inLength - 1] == '=' ? 1 : 0;
    length -= in[inLength - 2] == '=' ? 1 : 0;
  }
  if (length > outSize) return kBase64Failed;
  size_t o = 0;
  for (size_t i = 0; i < inLength; i += 4) {
    const uint32_t bits = SextetOf(in[i]) << 18 | SextetOf(in[i + 1]) << 12 | SextetOf(in[i + 2]) << 6 |
                          SextetOf(in[i + 3]);
    // "TWE=" has length 2, so the loop stops after 'M' and 'a' and the pad yields no byte.
    for (int shift = 16; shift >= 0 && o < length; shift -= 8) out[o++] = static_cast<uint8_t>(bits >> shift);
  }
  *outLength = length;
  return 0;
}
