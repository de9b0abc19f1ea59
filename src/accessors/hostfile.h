// Host files that accessors read whole (certificates, keys, keytabs, SSH keys) or write whole
// (downloaded certificates). Messages and the failure log go under the caller's unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "accessor.h"

// The path names a regular file of at most `longest` bytes: 0; a status that cannot be read 16
// (with the stat message), not a regular file 16, larger `tooLarge`.
AccessorStatus HostFileCheck(const char* unit, const char* path, size_t longest, AccessorStatus tooLarge);
// Reads at most `capacity` bytes of the file ("rb") into `into`: 0 with *length set; 17 when it
// cannot be opened, 18 when nothing was read (both with the open message).
AccessorStatus HostFileRead(const char* unit, const char* path, uint8_t* into, size_t capacity, size_t* length);
// Creates or truncates the file ("wb") and writes `length` bytes: 0; 17 when it cannot be opened,
// 19 when the write (or the close that flushes it) falls short.
AccessorStatus HostFileWrite(const char* unit, const char* path, const uint8_t* bytes, size_t length);

// A zeroed transfer record (a blob or key record) for one call; a secret's bytes are wiped before
// it is freed.
template <typename T>
class TransferBuffer {
 public:
  explicit TransferBuffer(bool secret = false) : record_(static_cast<T*>(calloc(1, sizeof(T)))), secret_(secret) {}
  ~TransferBuffer() {
    if (record_ != nullptr && secret_) explicit_bzero(record_, sizeof(T));
    free(record_);
  }
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;
  explicit operator bool() const { return record_ != nullptr; }
  T* get() const { return record_; }
  T* operator->() const { return record_; }

 private:
  T* record_;
  bool secret_;
};
