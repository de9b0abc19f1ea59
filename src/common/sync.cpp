/*
 * Builds a lock between processes on one System V semaphore, whose value is 1 while free and 0
 * while held. OSLockInit creates the set and stamps the record with the magic that later calls
 * check. Acquire and release look the set up again by key and move its value by one step.
 */
#include "sync.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include <cstdlib>
#include <cstring>

#include "tracelog.h"

namespace {

constexpr int kPermissions = 0666;

bool IsLock(const OSLock* lock) { return lock != nullptr && lock->magic == OS_LOCK_MAGIC; }

int SemaphoreStep(OSLock* lock, int16_t step) {
  if (!IsLock(lock)) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  int id = semget(static_cast<key_t>(lock->key), 1, kPermissions);
  if (id < 0) return 0;
  lock->op = {0, step, 0};
  struct sembuf op = {lock->op.semNum, lock->op.semOp, lock->op.semFlags};
  return semop(id, &op, 1) == 0 ? 1 : 0;
}

}  // namespace

OSLock* OSLockInit(const char* name) {
  // 255 characters and the NUL just fill name, so the later strcpy fits.
  if (name != nullptr && strlen(name) > 255) {
    QOR_TRACE_ASSERT();
    return nullptr;
  }
  auto* lock = static_cast<OSLock*>(calloc(1, sizeof(OSLock)));
  if (lock == nullptr) {
    QOR_TRACE_ASSERT();
    return nullptr;
  }
  uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lock));
  int id = semget(static_cast<key_t>(key), 1, kPermissions | IPC_CREAT);
  if (id < 0) {
    free(lock);
    return nullptr;
  }
  // Value 1 lets the first acquire through; at 0 it would block until a release.
  if (semctl(id, 0, SETVAL, 1) < 0) {
    free(lock);  // the created set stays behind
    return nullptr;
  }
  lock->key = key;
  lock->magic = OS_LOCK_MAGIC;
  if (name != nullptr) strcpy(lock->name, name);
  return lock;
}

int OSLockUninit(OSLock* lock) {
  if (!IsLock(lock)) return 0;
  int id = semget(static_cast<key_t>(lock->key), 1, kPermissions);
  int removed = id >= 0 && semctl(id, 0, IPC_RMID) == 0 ? 1 : 0;
  lock->magic = 0;
  free(lock);
  return removed;
}

int OSLockAcquire(OSLock* lock) { return SemaphoreStep(lock, -1); }

int OSLockRelease(OSLock* lock) { return SemaphoreStep(lock, 1); }
