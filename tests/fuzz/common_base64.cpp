// base64_decode over the controller's text (certificates, debug answers). Input = output room
// (2 bytes), then the text. A decoded result never exceeds the room or the rule's length.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base64.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t room = in.U16();
  const std::string text = in.Rest();
  auto out = std::make_unique<uint8_t[]>(room != 0 ? room : 1);
  size_t length = 12345;
  const uint32_t rc = base64_decode(text.data(), text.size(), out.get(), room, &length);
  if (rc == 0 && (length > room || length > text.size() / 4 * 3)) abort();
  if (rc != 0 && rc != kBase64Failed) abort();
  return 0;
}
