// Cuts one fuzz input into the arguments of a call: leading bytes as small numbers, then texts
// separated by '\n' (so seeds stay readable), then the rest. Reading past the end gives 0 / "".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  bool Empty() const { return n_ == 0; }
  size_t Left() const { return n_; }
  uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  // Bytes up to the next '\n' (dropped), or the rest. May hold NULs: c_str() then ends early.
  std::string Line() {
    size_t i = 0;
    while (i < n_ && p_[i] != '\n') ++i;
    std::string s(reinterpret_cast<const char*>(p_), i);
    size_t used = i < n_ ? i + 1 : i;
    p_ += used;
    n_ -= used;
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(p_), n_);
    p_ += n_;
    n_ = 0;
    return s;
  }
  // Up to max bytes.
  size_t Take(uint8_t* out, size_t max) {
    size_t k = max < n_ ? max : n_;
    for (size_t i = 0; i < k; ++i) out[i] = p_[i];
    p_ += k;
    n_ -= k;
    return k;
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

// A text up to its first NUL, as the C functions see it.
inline std::string CText(const std::string& s) { return std::string(s.c_str()); }

}  // namespace fuzz
