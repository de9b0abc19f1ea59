#include "replacefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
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

namespace {

// Runs body in a child process and gives its exit status (255 for a signal).
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Makes every open that asks for an unnamed file fail with e, as a file system without them does.
bool RefuseUnnamedFiles(int e) {
  constexpr unsigned kTmpfileBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(e) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Until the commit the new file has no name: the directory shows only the old file, and a tool
// that writes by name (OSReplaceFilePath) writes the new file. The commit keeps the old mode.
TEST(ReplaceFile, TheNewFileHasNoNameUntilTheCommit) {
  Fixture f;
  qortest::WriteFile(f.path(), "old", 0640);
  OSReplaceFile file;
  ASSERT_EQ(OSReplaceFileBegin(&file, f.path().c_str()), OS_REPLACE_OK);
  EXPECT_TRUE(OSReplaceFileWrite(&file, "ne", 2));
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
  // Another process writes the whole file by the name it is given.
  const std::string byName = OSReplaceFilePath(&file);
  EXPECT_EQ(InChild([&] {
              FILE* out = fopen(byName.c_str(), "wb");
              return out != nullptr && fputs("new by name", out) >= 0 && fclose(out) == 0 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(qortest::ReadFile(f.path()), "old");
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
  EXPECT_EQ(OSReplaceFileCommit(&file), OS_REPLACE_OK);
  EXPECT_EQ(qortest::ReadFile(f.path()), "new by name");
  EXPECT_EQ(Lstat(f.path()).st_mode & 07777, 0640u);
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
}

// A process killed half-way through leaves the old file and nothing beside it.
TEST(ReplaceFile, AKilledWriterLeavesNothingBehind) {
  Fixture f;
  qortest::WriteFile(f.path(), "old");
  EXPECT_EQ(InChild([&] {
              OSReplaceFile file;
              if (OSReplaceFileBegin(&file, f.path().c_str()) != OS_REPLACE_OK) return 1;
              OSReplaceFileWrite(&file, "partial", 7);
              kill(getpid(), SIGKILL);
              return 2;
            }),
            255);
  EXPECT_EQ(qortest::ReadFile(f.path()), "old");
  EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
}

// Where unnamed files are refused (no support in the file system, or a kernel that does not know
// them) a file beside the old one does the work while it is written; the outcome is the same.
TEST(ReplaceFile, WhereUnnamedFilesAreRefusedAFileBesideServes) {
  for (int refusal : {0, EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(refusal != 0 ? strerror(refusal) : "unnamed files allowed");
    Fixture f;
    qortest::WriteFile(f.path(), "old", 0604);
    EXPECT_EQ(InChild([&] {
                if (refusal != 0 && !RefuseUnnamedFiles(refusal)) return 10;
                OSReplaceFile file;
                if (OSReplaceFileBegin(&file, f.path().c_str()) != OS_REPLACE_OK) return 11;
                const std::vector<std::string> during = qortest::ListDir(f.dir.path());
                const std::string beside = OSReplaceFilePath(&file);
                if (refusal == 0 && (during.size() != 1 || beside.rfind("/proc/", 0) != 0)) return 12;
                if (refusal != 0 && (during.size() != 2 || beside.rfind(f.dir.path() + "/.out.qorctl-", 0) != 0))
                  return 13;
                if (!OSReplaceFileWrite(&file, "new", 3)) return 14;
                return OSReplaceFileCommit(&file) == OS_REPLACE_OK ? 0 : 15;
              }),
              0);
    EXPECT_EQ(qortest::ReadFile(f.path()), "new");
    EXPECT_EQ(Lstat(f.path()).st_mode & 07777, 0604u);
    EXPECT_EQ(qortest::ListDir(f.dir.path()), std::vector<std::string>{"out"});
  }
}

}  // namespace
