// Name-value lists: input = index, name-buffer size, value-buffer size (2 bytes), then the name
// looked up, '\n', and the list text. Buffers are exactly as large as the call says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "nvpair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint16_t index = in.Byte();
  uint8_t nameSize = in.Byte();
  uint16_t valueSize = in.U16();
  std::string name = in.Line();
  std::string list = in.Rest();

  if (nameSize != 0) {
    auto buf = std::make_unique<char[]>(nameSize);
    uint32_t rc = NvPairListGetName(list.c_str(), index, nameSize, buf.get());
    if (rc == 0 && memchr(buf.get(), '\0', nameSize) == nullptr) abort();  // a copied name is terminated
  }
  if (valueSize != 0) {
    auto buf = std::make_unique<char[]>(valueSize);
    uint32_t rc = NvPairListGetValue(list.c_str(), name.c_str(), valueSize, buf.get());
    if (rc == 0 && memchr(buf.get(), '\0', valueSize) == nullptr) abort();
    auto longBuf = std::make_unique<char[]>(valueSize);
    rc = NvPairListGetLongValue(list.c_str(), name.c_str(), valueSize, longBuf.get());
    if (rc == 0 && memchr(longBuf.get(), '\0', valueSize) == nullptr) abort();
  }
  return 0;
}
