// Object paths: input = buffer size (2 bytes), then the path text. The record and all its texts
// must stay inside the caller's buffer, and every key must be found again by its name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "objpath.h"

namespace {

bool Inside(const void* p, const char* buf, size_t size) {
  const char* c = static_cast<const char*>(p);
  return c >= buf && c < buf + size;
}

void CheckText(const char* text, const char* buf, size_t size) {
  if (text == nullptr || !Inside(text, buf, size) || memchr(text, '\0', buf + size - text) == nullptr) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint16_t bufSize = in.U16();
  std::string text = in.Rest();

  // operator new gives the alignment the record needs; at least one byte so the pointer is real.
  size_t room = bufSize != 0 ? bufSize : 1;
  char* buf = static_cast<char*>(operator new(room));
  memset(buf, 0xA5, room);
  auto* path = reinterpret_cast<ObjectPath*>(buf);
  uint32_t rc = ObjectPathInit(path, bufSize, text.c_str());
  if (rc == 0) {
    if (bufSize < sizeof(ObjectPath) || path->magic != OBJECTPATH_MAGIC) abort();
    CheckText(path->host, buf, bufSize);
    CheckText(path->nameSpace, buf, bufSize);
    CheckText(path->className, buf, bufSize);
    if (path->keyCount != 0) {
      if (!Inside(path->keys, buf, bufSize) ||
          !Inside(reinterpret_cast<const char*>(path->keys + path->keyCount) - 1, buf, bufSize))
        abort();
      for (uint16_t k = 0; k < path->keyCount; ++k) {
        CheckText(path->keys[k].name, buf, bufSize);
        CheckText(path->keys[k].value, buf, bufSize);
        const char* v = ObjectPathGetPropertyValue(path, path->keys[k].name);
        if (v == nullptr) abort();
      }
    }
    (void)ObjectPathGetPropertyValue(path, "");
  } else if (bufSize >= sizeof(ObjectPath)) {
    (void)ObjectPathGetPropertyValue(path, "Name");  // a failed parse leaves no usable record
  }
  operator delete(buf);
  return 0;
}
