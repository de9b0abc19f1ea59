// Zero-filling and wiping of large buffers that write only where a byte is not zero already. A large
// block is mapped pages of its own: the pages nothing wrote stay untouched (reading them maps no
// memory of the process's own), so a small reply in a 64 KiB or 264 KiB buffer costs the pages it
// used and no more. The bytes end up exactly as memset or a full wipe would leave them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "heapbuffer.h"

// The scans below run over every byte of buffers up to 264 KiB for each exchange. A clang build
// with coverage tracing or AddressSanitizer (the fuzz and sanitizer trees) leaves the word loop out
// of both, the block loops of the tracing (a callback and a shadow check per word would cost most of a fuzz run's time); under
// AddressSanitizer the whole range is checked once instead, and a bad range is reported as usual.
#if defined(__clang__) && defined(__has_attribute)
#if __has_attribute(no_sanitize)
#define QOR_SCAN_LOOP __attribute__((no_sanitize("coverage", "address")))
#define QOR_SCAN_BLOCKS __attribute__((no_sanitize("coverage")))
#endif
#endif
#ifndef QOR_SCAN_LOOP
#define QOR_SCAN_LOOP
#define QOR_SCAN_BLOCKS
#endif
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QOR_SCAN_ASAN 1
#endif
#endif

namespace zerofill_detail {

constexpr size_t kBlock = 256;  // bytes checked, and cleared when not all zero, at a time

QOR_SCAN_LOOP inline bool AllZero(const unsigned char* p, size_t n) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + sizeof any <= n; i += sizeof any) {
    uint64_t word;
    memcpy(&word, p + i, sizeof word);
    any |= word;
  }
  for (; i < n; ++i) any |= p[i];
  return any == 0;
}

// Under AddressSanitizer: the range the scan reads, checked at once (a read of its first bad byte
// gives the usual report).
inline void CheckRange(const unsigned char* p, size_t n) {
#ifdef QOR_SCAN_ASAN
  if (const void* bad = __asan_region_is_poisoned(const_cast<unsigned char*>(p), n)) {
    volatile unsigned char byte = *static_cast<const volatile unsigned char*>(bad);
    (void)byte;
  }
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace zerofill_detail

// memset(buffer, 0, n), writing only the blocks that hold a non-zero byte.
QOR_SCAN_BLOCKS inline void ZeroFill(void* buffer, size_t n) {
  using zerofill_detail::kBlock;
  auto* p = static_cast<unsigned char*>(buffer);
  zerofill_detail::CheckRange(p, n);
  for (size_t at = 0; at < n; at += kBlock) {
    const size_t len = n - at < kBlock ? n - at : kBlock;
    if (!zerofill_detail::AllZero(p + at, len)) memset(p + at, 0, len);
  }
}

// The length of the buffer up to and including its last non-zero byte (0 when all are zero).
QOR_SCAN_BLOCKS inline size_t NonZeroExtent(const void* buffer, size_t n) {
  using zerofill_detail::kBlock;
  const auto* p = static_cast<const unsigned char*>(buffer);
  zerofill_detail::CheckRange(p, n);
  size_t end = n;
  while (end > 0) {
    const size_t len = end % kBlock != 0 ? end % kBlock : kBlock;
    if (!zerofill_detail::AllZero(p + end - len, len)) break;
    end -= len;
  }
  while (end > 0 && p[end - 1] == 0) --end;
  return end;
}

// A zeroed heap buffer for replies, tags and texts that several steps write: at release only the
// bytes up to its last non-zero one are wiped, since the rest is still zero. Null when it cannot be
// had, as HeapBuffer.
class ScannedHeapBuffer {
 public:
  explicit ScannedHeapBuffer(size_t size) : buffer_(HeapBufferZeroed(size)) {}
  ~ScannedHeapBuffer() { reset(); }
  ScannedHeapBuffer(const ScannedHeapBuffer&) = delete;
  ScannedHeapBuffer& operator=(const ScannedHeapBuffer&) = delete;
  char* get() const { return buffer_.get(); }
  explicit operator bool() const { return static_cast<bool>(buffer_); }
  // Wipes and releases the buffer now.
  void reset() {
    if (buffer_) HeapBufferWrittenAtMost(buffer_, NonZeroExtent(buffer_.get(), buffer_.get_deleter().size));
    buffer_.reset();
  }

 private:
  HeapBuffer buffer_;
};
