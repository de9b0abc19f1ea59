// Texts the controller sends in its replies: FRU type/length fields (6-bit packed, BCD plus,
// 8-bit) and system-information strings. Input = type/length byte, available bytes, encoding
// byte, then the field bytes. The source buffers are exactly as large as a reply gives them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "ipmi_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t typeLength = in.Byte();
  const uint8_t availableByte = in.Byte();
  const uint8_t encoding = in.Byte();
  const size_t left = in.Left();
  auto field = std::make_unique<uint8_t[]>(left != 0 ? left : 1);
  in.Take(field.get(), left);

  // The field may take what is left of its area: the type/length byte and the bytes after it.
  uint32_t available = availableByte;
  if (available > left + 1) available = static_cast<uint32_t>(left + 1);
  char out[64];
  decodeString(typeLength, field.get(), available, out);
  if (memchr(out, '\0', sizeof out) == nullptr) abort();

  // A system-information string: the callers hand over a 256-byte parameter from its second byte
  // on (the length byte and 254 characters after it), so 255 bytes.
  constexpr size_t kSource = 255;
  auto source = std::make_unique<uint8_t[]>(kSource);
  memset(source.get(), 0, kSource);
  memcpy(source.get(), field.get(), left < kSource ? left : kSource);
  char text[256];
  (void)copyString(text, encoding & 0x0F, source.get());
  return 0;
}
