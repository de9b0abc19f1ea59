#include "replacefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nsrun.h"

namespace {

struct Fixture {
  qortest::TempDir dir{"replace"};
  std::string path(const std::string& name = "out") const { return dir.file(name); }
};

struct stat Lstat(const std::string& path) {
  struct stat st = {};
  lstat(path.c_str(), &st);
  return st;
}

// What stands at the path before the write, and what must stand there after it.
TEST(ReplaceFile, EveryKindOfTarget) {
  enum Kind { kNothing, kRegular, kLinkToFile, kDanglingLink, kDirectory, kLinkToDirectory };
  const struct {
    const char* name;
    Kind kind;
    int status;
    bool written;  // the path then holds the new content as a regular file of its own
  } cases[] = {
      {"nothing there", kNothing, OS_REPLACE_OK, true},
      {"a regular file", kRegular, OS_REPLACE_OK, true},
      {"a planted link to a file", kLinkToFile, OS_REPLACE_OK, true},
      {"a dangling link", kDanglingLink, OS_REPLACE_OK, true},
      {"a directory", kDirectory, OS_REPLACE_DIRECTORY, false},
      {"a link to a directory", kLinkToDirectory, OS_REPLACE_DIRECTORY, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string victim = f.path("victim");
    qortest::WriteFile(victim, "the link's target", 0600);
    switch (c.kind) {
      case kNothing:
        break;
      case kRegular:
        qortest::WriteFile(f.path(), "older and longer content", 0640);
        break;
      case kLinkToFile:
        ASSERT_EQ(symlink(victim.c_str(), f.path().c_str()), 0);
        break;
      case kDanglingLink:
        ASSERT_EQ(symlink(f.path("nowhere").c_str(), f.path().c_str()), 0);
        break;
      case kDirectory:
        ASSERT_EQ(mkdir(f.path().c_str(), 0755), 0);
        break;
      case kLinkToDirectory:
        ASSERT_EQ(mkdir(f.path("d").c_str(), 0755), 0);
        ASSERT_EQ(symlink(f.path("d").c_str(), f.path().c_str()), 0);
        break;
    }
    EXPECT_EQ(OSReplaceFileAll(f.path().c_str(), "new", 3), c.status);
    EXPECT_EQ(qortest::ReadFile(victim), "the link's target");
    EXPECT_EQ(Lstat(victim).st_mode & 07777, 0600u);
    if (c.written) {
      EXPECT_TRUE(S_ISREG(Lstat(f.path()).st_mode));
      EXPECT_EQ(qortest::ReadFile(f.path()), "new");
    }
    if (c.kind == kRegular) {
      EXPECT_EQ(Lstat(f.path()).st_mode & 07777, 0640u);  // the old file's mode
    }
    std::vector<std::string> left = qortest::ListDir(f.dir.path());
    std::vector<std::string> expected = {"out", "victim"};
    if (c.kind == kLinkToDirectory) expected = {"d", "out", "victim"};
    EXPECT_EQ(left, expected);  // nothing beside
  }
}

TEST(ReplaceFile, AFailureOrAnAbortLeavesTheOldFileAndNothingBeside) {
  Fixture f;
  qortest::WriteFile(f.path(), "old");
  {
    OSReplaceFile file;
    ASSERT_EQ(OSReplaceFileBegin(&file, f.path().c_str()), OS_REPLACE_OK);
    EXPECT_NE(std::string(OSReplaceFilePath(&file)), f.path());
    EXPECT_TRUE(OSReplaceFileWrite(&file, "partial", 7));
    EXPECT_EQ(qortest::ReadFile(f.path()), "old");
    OSReplaceFileAbort(&file);
  }
  {
    OSReplaceFile file;  // given up without a word: the destructor removes the file beside
    ASSERT_EQ(OSReplaceFileBegin(&file, f.path().c_str()), OS_REPLACE_OK);
    fputs("partial", OSReplaceFileStream(&file));
  }
  EXPECT_EQ(qortest::ReadFile(f.path()), "old");
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
  // A file that cannot be created: no directory for it.
  EXPECT_EQ(OSReplaceFileAll(f.path("no/dir/out").c_str(), "x", 1), OS_REPLACE_OPEN);
  EXPECT_EQ(OSReplaceFileProbe(f.path("no/dir/out").c_str()), OS_REPLACE_OPEN);
  EXPECT_EQ(OSReplaceFileProbe(f.path().c_str()), OS_REPLACE_OK);
  EXPECT_EQ(qortest::ReadFile(f.path()), "old");
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
}

// Devices and pipes are written as they stand: no rename over them, no mode change.
TEST(ReplaceFile, OtherThanRegularFilesAreWrittenAsTheyStand) {
  struct stat before = {};
  ASSERT_EQ(stat("/dev/null", &before), 0);
  EXPECT_EQ(OSReplaceFileAll("/dev/null", "x", 1), OS_REPLACE_OK);
  struct stat after = {};
  ASSERT_EQ(stat("/dev/null", &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);

  // A device with no room: the write failure is told.
  EXPECT_EQ(OSReplaceFileAll("/dev/full", "x", 1), OS_REPLACE_WRITE);

  Fixture f;
  ASSERT_EQ(mkfifo(f.path().c_str(), 0620), 0);
  ASSERT_EQ(chmod(f.path().c_str(), 0620), 0);
  const int reader = open(f.path().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(OSReplaceFileAll(f.path().c_str(), "through", 7), OS_REPLACE_OK);
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  close(reader);
  EXPECT_TRUE(S_ISFIFO(Lstat(f.path()).st_mode));
  EXPECT_EQ(Lstat(f.path()).st_mode & 07777, 0620u);
}

// A link to one of the process's own descriptors (as /dev/stdout is) leads to what the caller gave
// as that descriptor: written through, the link stays, even when the descriptor is a regular file.
TEST(ReplaceFile, ALinkToAnOwnDescriptorIsWrittenThrough) {
  Fixture f;
  qortest::WriteFile(f.path("regular"), "");
  const int fd = open(f.path("regular").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string link = f.path("stdout");
  ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link.c_str()), 0);
  EXPECT_EQ(OSReplaceFileAll(link.c_str(), "through", 7), OS_REPLACE_OK);
  close(fd);
  EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
  EXPECT_EQ(qortest::ReadFile(f.path("regular")), "through");
  EXPECT_EQ(qortest::ListDir(f.dir.path()), (std::vector<std::string>{"regular", "stdout"}));
}

// A new file takes the caller's mode (the umask applies); the old file's mode wins over it.
TEST(ReplaceFile, ModeOfANewFile) {
  Fixture f;
  const mode_t saved = umask(022);
  EXPECT_EQ(OSReplaceFileAll(f.path("a").c_str(), "x", 1, 0600), OS_REPLACE_OK);
  EXPECT_EQ(OSReplaceFileAll(f.path("b").c_str(), "x", 1), OS_REPLACE_OK);
  umask(saved);
  EXPECT_EQ(Lstat(f.path("a")).st_mode & 07777, 0600u);
  EXPECT_EQ(Lstat(f.path("b")).st_mode & 07777, 0644u);
}

}  // namespace
