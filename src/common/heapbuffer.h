// A zeroed heap buffer released when it goes out of scope; null when it cannot be had (the caller
// then reports that it could not allocate). Command and reply texts can carry a password typed on
// the command line, so the buffer is wiped before its memory goes back.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/mman.h>

// Large blocks (transport replies, command outputs) are kept for reuse once wiped, a few per
// thread: a run of many exchanges then neither maps nor zeroes fresh pages for each buffer. A kept
// block is all zeros (the wipe), so it is handed out again as it is; under AddressSanitizer it is
// poisoned while kept, so a use after release is still caught.
namespace heapbuffer_detail {

#if defined(__SANITIZE_ADDRESS__)
#define QOR_HEAPBUFFER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_HEAPBUFFER_ASAN 1
#endif
#endif
#ifdef QOR_HEAPBUFFER_ASAN
extern "C" void __asan_poison_memory_region(void const volatile* addr, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* addr, size_t size);
inline void Poison(char* p, size_t n) { __asan_poison_memory_region(p, n); }
inline void Unpoison(char* p, size_t n) { __asan_unpoison_memory_region(p, n); }
#else
inline void Poison(char*, size_t) {}
inline void Unpoison(char*, size_t) {}
#endif

constexpr size_t kKeepFrom = 32 * 1024;

// Blocks from kKeepFrom up are mapped pages of their own: they come zeroed from the system, and only
// the pages a command writes are ever touched (calloc clears a block carved from the heap whole).
// Under AddressSanitizer they stay on the heap, where overruns are caught.
#ifdef QOR_HEAPBUFFER_ASAN
inline char* ZeroedBlockNew(size_t size) { return static_cast<char*>(calloc(1, size)); }
inline void ZeroedBlockDelete(char* p, size_t) { free(p); }
#else
inline char* ZeroedBlockNew(size_t size) {
  if (size < kKeepFrom) return static_cast<char*>(calloc(1, size));
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}
inline void ZeroedBlockDelete(char* p, size_t size) {
  if (size < kKeepFrom) {
    free(p);
  } else {
    munmap(p, size);
  }
}
#endif
constexpr size_t kKept = 8;
struct Kept {
  char* p;
  size_t size;
};
inline thread_local bool t_cacheGone = false;  // after the thread's cache went, blocks are freed
struct Cache {
  Kept blocks[kKept] = {};
  size_t count = 0;
  ~Cache() {
    for (size_t i = 0; i < count; ++i) {
      Unpoison(blocks[i].p, blocks[i].size);
      ZeroedBlockDelete(blocks[i].p, blocks[i].size);
    }
    count = 0;
    t_cacheGone = true;
  }
};
inline Cache* ThreadCache() {
  if (t_cacheGone) return nullptr;
  thread_local Cache cache;
  return &cache;
}

// A kept block of exactly `size` bytes, or null.
inline char* Take(size_t size) {
  Cache* c = size >= kKeepFrom ? ThreadCache() : nullptr;
  if (c == nullptr) return nullptr;
  for (size_t i = 0; i < c->count; ++i) {
    if (c->blocks[i].size != size) continue;
    char* p = c->blocks[i].p;
    c->blocks[i] = c->blocks[--c->count];
    Unpoison(p, size);
    return p;
  }
  return nullptr;
}

// Keeps a wiped block; false when it is not kept (the caller frees it).
inline bool Keep(char* p, size_t size) {
  Cache* c = size >= kKeepFrom ? ThreadCache() : nullptr;
  if (c == nullptr || c->count == kKept) return false;
  Poison(p, size);
  c->blocks[c->count++] = Kept{p, size};
  return true;
}

}  // namespace heapbuffer_detail

struct HeapBufferFree {
  size_t size = 0;
  size_t written = static_cast<size_t>(-1);  // bytes that may be non-zero: all, unless a caller knows better
  void operator()(char* p) const {
    if (p == nullptr) return;
    explicit_bzero(p, written < size ? written : size);
    if (!heapbuffer_detail::Keep(p, size)) heapbuffer_detail::ZeroedBlockDelete(p, size);
  }
};
using HeapBuffer = std::unique_ptr<char, HeapBufferFree>;

// The caller knows that nothing wrote past the first n bytes of the buffer: only they are wiped at
// release (the rest is still the zeros it was handed out with, and its pages need not be touched).
inline void HeapBufferWrittenAtMost(HeapBuffer& buffer, size_t n) {
  if (n < buffer.get_deleter().written) buffer.get_deleter().written = n;
}

inline HeapBuffer HeapBufferZeroed(size_t size) {
  char* kept = heapbuffer_detail::Take(size);
  return HeapBuffer(kept != nullptr ? kept : heapbuffer_detail::ZeroedBlockNew(size), HeapBufferFree{size});
}
