// Host side of a partition staging: the progress copy, the device scan by FAT label, the mount
// point checks and the host-tool runner. (The whole staging runs end to end in tests/e2e.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nsrun.h"
#include "syscore_copy.h"

namespace {

const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

std::string Line(int percent) { return kClear + "Progress = " + std::to_string(percent) + "%" + kClear; }

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
  return s;
}

class ProgressCopyTest : public ::testing::Test {
 protected:
  int Copy(const std::string& from, const std::string& to) {
    testing::internal::CaptureStdout();
    int rc = Syscore_CopyFileWithStatus(from.c_str(), to.c_str());
    out = testing::internal::GetCapturedStdout();
    return rc;
  }
  qortest::TempDir dir{"pcopy"};
  std::string out;
};

// The lines are one per 30720-byte block, whether the kernel moves the bytes (between files of one
// file system) or they pass through the program (from another file system, as off the partition),
// and however many blocks one step moves.
TEST_F(ProgressCopyTest, ProgressLinesPerBlockAndAfterTheEmptyRead) {
  std::string tenBlocks;
  for (int p = 10; p <= 100; p += 10) tenBlocks += Line(p);
  struct Case {
    size_t size;
    std::string lines;
  };
  const Case cases[] = {
      {61440, Line(50) + Line(100) + Line(100)},
      {0, Line(100)},  // an empty source is complete at once
      {57, Line(100) + Line(100)},
      {30721, Line(99) + Line(100) + Line(100)},
      {307200, tenBlocks + Line(100)},  // more blocks than one step moves
      // 85 blocks and 17 bytes: more than the kernel's step and the device-write step; one line a
      // block (only the first and the last three are written out below)
      {85 * 30720 + 17, Line(1) + "..." + Line(99) + Line(100) + Line(100)},
  };
  // A source on another file system when the machine has a memory file system apart from ours.
  std::vector<std::string> sourceDirs{dir.path()};
  char shm[] = "/dev/shm/qor-pcopy-XXXXXX";
  struct stat here, there;
  const bool apart = stat(dir.path().c_str(), &here) == 0 && mkdtemp(shm) != nullptr;
  if (apart && stat(shm, &there) == 0 && there.st_dev != here.st_dev) sourceDirs.push_back(shm);
  for (const std::string& from : sourceDirs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(from + " " + std::to_string(c.size));
      const std::string data = Pattern(c.size);
      qortest::WriteFile(from + "/src", data);
      qortest::WriteFile(dir.file("dst"), "old content that is longer than some sources");
      EXPECT_EQ(Copy(from + "/src", dir.file("dst")), 0);
      if (c.lines.find("...") == std::string::npos) {
        EXPECT_EQ(out, c.lines);
      } else {
        const std::string first = c.lines.substr(0, c.lines.find("..."));
        const std::string last = c.lines.substr(c.lines.find("...") + 3);
        EXPECT_EQ(out.substr(0, first.size()), first);
        EXPECT_EQ(out.substr(out.size() - std::min(out.size(), last.size())), last);
        size_t lines = 0;
        for (size_t at = out.find("Progress = "); at != std::string::npos; at = out.find("Progress = ", at + 1)) ++lines;
        EXPECT_EQ(lines, 87u);  // 85 block lines, the partial block's and the one after the empty read
      }
      EXPECT_EQ(qortest::ReadFile(dir.file("dst")), data);
    }
  }
  if (apart) {
    unlink((std::string(shm) + "/src").c_str());
    rmdir(shm);
  }
  EXPECT_EQ(kClear.size(), 79u);
}

TEST_F(ProgressCopyTest, FailuresGiveOne) {
  qortest::WriteFile(dir.file("src"), Pattern(70000));
  EXPECT_EQ(Copy(dir.file("src"), "/dev/full"), 1);  // the device is full: the write or flush fails
  qortest::WriteFile(dir.file("small"), Pattern(57));
  EXPECT_EQ(Copy(dir.file("small"), "/dev/full"), 1);
  EXPECT_EQ(Copy(dir.file("missing"), dir.file("dst")), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Copy(dir.file("src"), dir.file("no/such/dir/dst")), 1);
  EXPECT_EQ(Copy(dir.path(), dir.file("dst")), 1);  // a directory is no source
  // A source that opens but whose read fails (this proc file has no read) is no empty file.
  EXPECT_EQ(Copy("/proc/self/clear_refs", dir.file("dst")), 1);
  // The family shares the one copy.
  testing::internal::CaptureStdout();
  EXPECT_EQ(XMLCopyFileWithStatus(dir.file("src").c_str(), dir.file("a").c_str()), 0);
  EXPECT_EQ(CopyFileWithStatus_SECUPD(dir.file("src").c_str(), dir.file("b").c_str()), 0);
  EXPECT_EQ(CopyFileWithStatus(dir.file("src").c_str(), dir.file("c").c_str()), 0);
  EXPECT_EQ(hwinCopyFileWithStatus(dir.file("src").c_str(), "/dev/full"), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(qortest::ReadFile(dir.file("c")), Pattern(70000));
}

// A fake device: a file whose bytes 43..48 carry the label field.
void MakeDevice(const std::string& path, const std::string& label, size_t size = 512) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < label.size() && 43 + i < size; ++i) bytes[43 + i] = label[i];
  qortest::WriteFile(path, bytes);
}

TEST(DeviceScanTest, FirstSdDeviceWhoseSixLabelBytesMatch) {
  qortest::TempDir dev{"devscan"};
  MakeDevice(dev.file("sda"), "NO NAME    ");
  MakeDevice(dev.file("sd"), "QORCTL     ");    // name too short
  MakeDevice(dev.file("xsdc"), "QORCTL     ");  // does not begin with sd
  MakeDevice(dev.file("sdb"), "QORCTL", 46);    // fewer than 6 bytes at offset 43
  MakeDevice(dev.file("sdd1"), "QORCTLX    ");  // 6 bytes compared
  char path[100] = "junk";
  EXPECT_EQ(SyscoreFindLabelledDevice(dev.path().c_str(), "QORCTL", path, sizeof path), 0);
  EXPECT_EQ(std::string(path), dev.file("sdd1"));
  EXPECT_EQ(SyscoreFindLabelledDevice(dev.path().c_str(), "SECUPD", path, sizeof path), 1);
  EXPECT_EQ(std::string(path), "");
  EXPECT_EQ(SyscoreFindLabelledDevice(dev.file("none").c_str(), "QORCTL", path, sizeof path), 1);
}

TEST(MountPointTest, OnlyARealRootDirectoryIsUsed) {
  qortest::TempDir dir{"mnt"};
  const std::string point = dir.file("usbmount");
  struct stat st;

  EXPECT_EQ(SyscoreMakeMountPoint(point.c_str()), 0);  // created, mode 0700
  ASSERT_EQ(lstat(point.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(SyscoreMakeMountPoint(point.c_str()), 0);  // an existing one of root's is accepted
  qortest::WriteFile(point + "/left-behind", "x");
  SyscoreRemoveMountPoint(point.c_str());              // rmdir only: contents stay
  EXPECT_EQ(qortest::ReadFile(point + "/left-behind"), "x");
  unlink((point + "/left-behind").c_str());
  SyscoreRemoveMountPoint(point.c_str());
  EXPECT_NE(lstat(point.c_str(), &st), 0);

  // A planted symlink to a directory is refused and left alone, and so is its target.
  const std::string target = dir.file("victim");
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  ASSERT_EQ(symlink(target.c_str(), point.c_str()), 0);
  EXPECT_EQ(SyscoreMakeMountPoint(point.c_str()), 1);
  SyscoreRemoveMountPoint(point.c_str());
  EXPECT_EQ(lstat(point.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(stat(target.c_str(), &st), 0);
  unlink(point.c_str());

  // Someone else's directory, or a file, is refused too.
  ASSERT_EQ(mkdir(point.c_str(), 0777), 0);
  ASSERT_EQ(chown(point.c_str(), 65534, 65534), 0);
  EXPECT_EQ(SyscoreMakeMountPoint(point.c_str()), 1);
  SyscoreRemoveMountPoint(point.c_str());
  EXPECT_EQ(lstat(point.c_str(), &st), 0);
  rmdir(point.c_str());
  qortest::WriteFile(point, "file");
  EXPECT_EQ(SyscoreMakeMountPoint(point.c_str()), 1);
}

TEST(RunToolTest, ArgumentsStaySeparateAndErrorsCanBeDiscarded) {
  const char* echo[] = {"printf", "%s|", "a b; touch /tmp/qor-never-made", "$(id)", nullptr};
  testing::internal::CaptureStdout();
  EXPECT_EQ(SyscoreRunTool(echo, false), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a b; touch /tmp/qor-never-made|$(id)|");
  struct stat st;
  EXPECT_NE(stat("/tmp/qor-never-made", &st), 0);

  const char* noisy[] = {"sh", "-c", "echo noise >&2; exit 3", nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(SyscoreRunTool(noisy, true), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  const char* missing[] = {"qor-no-such-tool", nullptr};
  EXPECT_EQ(SyscoreRunTool(missing, true), 127);
  const char* killed[] = {"sh", "-c", "kill -9 $$", nullptr};
  EXPECT_EQ(SyscoreRunTool(killed, false), -1);
}

}  // namespace
