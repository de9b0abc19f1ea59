// A zeroed heap buffer released when it goes out of scope; null when it cannot be had (the caller
// then reports that it could not allocate). Command and reply texts can carry a password typed on
// the command line, so the buffer is wiped before its memory goes back.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

struct HeapBufferFree {
  size_t size = 0;
  void operator()(char* p) const {
    if (p == nullptr) return;
    explicit_bzero(p, size);
    free(p);
  }
};
using HeapBuffer = std::unique_ptr<char, HeapBufferFree>;

inline HeapBuffer HeapBufferZeroed(size_t size) {
  return HeapBuffer(static_cast<char*>(calloc(1, size)), HeapBufferFree{size});
}
