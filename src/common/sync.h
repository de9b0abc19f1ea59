// Semaphore lock between processes that share its key (a System V set of one semaphore).
#pragma once
#include <cstdint>

constexpr uint32_t OS_LOCK_MAGIC = 0x13517537u;

struct OSLockOperation {
  uint16_t semNum;
  int16_t semOp;
  int16_t semFlags;
};

struct OSLock {
  uint32_t key;  // the low 32 bits of the record's own address
  char name[256];
  OSLockOperation op;
  uint32_t magic;
};

// A new lock, released, or null when the name is longer than 255 characters or creation fails.
OSLock* OSLockInit(const char* name);
// Removes the semaphore set and frees the record: 1 when the set was removed, else 0.
int OSLockUninit(OSLock* lock);
// Blocks until the lock is held: 1 on success, else 0.
int OSLockAcquire(OSLock* lock);
// 1 on success, else 0.
int OSLockRelease(OSLock* lock);
