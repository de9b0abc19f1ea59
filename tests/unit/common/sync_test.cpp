/*
 * Exercises a lock built on a one-member System V semaphore set, watching it from outside through
 * the key stored in the lock. A free lock reads 1 and a held one reads 0, and uninit removes the
 * set from the system. Every test runs between the fixture's SetUp and TearDown, which hold a file
 * lock for that whole time. Refusals are checked by return value and, between Start and Stop, by
 * the captured trace text.
 */
#include "sync.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "nsrun.h"
#include "ostest.h"

namespace {

// With no IPC_CREAT in the flags this is a pure lookup: a missing set gives -1 and ENOENT instead
// of being created, which is what lets tests see a removal.
int SemaphoreId(uint32_t key) { return semget(static_cast<key_t>(key), 1, 0); }

int SemaphoreValue(uint32_t key) { return semctl(SemaphoreId(key), 0, GETVAL); }

// The semaphore key is the low 32 bits of the record's address, and heap layouts repeat between test
// processes (always under the sanitizer's allocator), so lock tests running in parallel processes would
// share sets. They take turns through a file lock.
class OSLockTest : public ostest::TraceCapture {
 protected:
  void SetUp() override {
    fd_ = open(qortest::BuildPath("oslock-tests.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    // Blocks until the process holding the file lock closes its descriptor, so it must come before
    // any semaphore is made.
    ASSERT_EQ(flock(fd_, LOCK_EX), 0);
    ostest::TraceCapture::SetUp();
  }
  void TearDown() override {
    ostest::TraceCapture::TearDown();
    // Closing the descriptor gives up the file lock; fd_ is still -1 if SetUp never ran this far.
    if (fd_ >= 0) close(fd_);
  }
  int fd_ = -1;
};

TEST_F(OSLockTest, LifeCycle) {
  OSLock* lock = OSLockInit("objmgr");
  ASSERT_NE(lock, nullptr);
  uint32_t key = lock->key;
  EXPECT_EQ(key, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lock)));
  EXPECT_EQ(lock->magic, OS_LOCK_MAGIC);
  EXPECT_STREQ(lock->name, "objmgr");
  ASSERT_GE(SemaphoreId(key), 0);
  semid_ds info = {};
  ASSERT_EQ(semctl(SemaphoreId(key), 0, IPC_STAT, &info), 0);
  EXPECT_EQ(info.sem_perm.mode & 0777, 0666u);
  EXPECT_EQ(info.sem_nsems, 1u);
  EXPECT_EQ(SemaphoreValue(key), 1);

  EXPECT_EQ(OSLockAcquire(lock), 1);
  EXPECT_EQ(SemaphoreValue(key), 0);
  EXPECT_EQ(lock->op.semOp, -1);
  // Held: another taker would block.
  sembuf probe = {0, -1, IPC_NOWAIT};
  // IPC_NOWAIT turns the wait at value 0 into an EAGAIN failure; without it the test would hang
  // here.
  EXPECT_EQ(semop(SemaphoreId(key), &probe, 1), -1);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(OSLockRelease(lock), 1);
  EXPECT_EQ(SemaphoreValue(key), 1);
  EXPECT_EQ(lock->op.semOp, 1);

  EXPECT_EQ(OSLockUninit(lock), 1);
  // The errno check that follows reads what this lookup left behind, so no other call may come
  // between them.
  EXPECT_LT(SemaphoreId(key), 0) << "the semaphore set stayed";
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(OSLockTest, NamesUpToTheirLimit) {
  OSLock* unnamed = OSLockInit(nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_STREQ(unnamed->name, "");
  EXPECT_EQ(OSLockUninit(unnamed), 1);

  std::string longest(255, 'n');
  OSLock* named = OSLockInit(longest.c_str());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, longest);
  EXPECT_EQ(OSLockUninit(named), 1);

  std::string tooLong(256, 'n');
  Start();
  EXPECT_EQ(OSLockInit(tooLong.c_str()), nullptr);
  EXPECT_EQ(Stop(), "ERROR: sync.cpp [N]: ** ASSERT FAILED\n");
}

TEST_F(OSLockTest, NullAndWrongMagicAreRefused) {
  const std::string kAssert = "ERROR: sync.cpp [N]: ** ASSERT FAILED\n";
  Start();
  EXPECT_EQ(OSLockAcquire(nullptr), 0);
  EXPECT_EQ(OSLockRelease(nullptr), 0);
  EXPECT_EQ(Stop(), kAssert + kAssert);
  EXPECT_EQ(OSLockUninit(nullptr), 0);

  OSLock* lock = OSLockInit("m");
  ASSERT_NE(lock, nullptr);
  uint32_t key = lock->key;
  lock->magic = 0x13517536u;
  Start();
  EXPECT_EQ(OSLockAcquire(lock), 0);
  EXPECT_EQ(OSLockRelease(lock), 0);
  EXPECT_EQ(Stop(), kAssert + kAssert);
  EXPECT_EQ(SemaphoreValue(key), 1) << "a refused lock was touched";
  EXPECT_EQ(OSLockUninit(lock), 0);
  EXPECT_GE(SemaphoreId(key), 0);
  // A lock with the wrong magic is refused by uninit too, and a System V set outlives its process,
  // so the magic is put back to let the set be removed.
  lock->magic = OS_LOCK_MAGIC;
  EXPECT_EQ(OSLockUninit(lock), 1);
}

TEST_F(OSLockTest, UninitOfAnAlreadyRemovedSetFails) {
  OSLock* lock = OSLockInit("gone");
  ASSERT_NE(lock, nullptr);
  uint32_t key = lock->key;
  ASSERT_EQ(semctl(SemaphoreId(key), 0, IPC_RMID), 0);
  EXPECT_EQ(OSLockAcquire(lock), 0);
  EXPECT_EQ(OSLockUninit(lock), 0);
}

}  // namespace
