// A zeroed heap buffer of the handlers, released when it goes out of scope; null when it cannot be
// had (the handler then reports that it could not allocate).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>

struct KcsPtFreeDeleter {
  void operator()(char* p) const { free(p); }
};
using KcsPtBuffer = std::unique_ptr<char, KcsPtFreeDeleter>;

inline KcsPtBuffer KcsPtZeroed(size_t size) { return KcsPtBuffer(static_cast<char*>(calloc(1, size))); }
