#include "inputfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nsrun.h"

namespace {

// Reading ends at the size the file had when it was opened, even when it grows meanwhile.
TEST(InputFile, ReadingStopsAtTheSizeFoundAtOpen) {
  qortest::TempDir dir("inputfile");
  const std::string path = dir.file("grows");
  qortest::WriteFile(path, "abcdef");
  InputFile file;
  ASSERT_EQ(file.Open(path.c_str()), InputFileState::Ok);
  EXPECT_EQ(file.size(), 6u);
  FILE* more = fopen(path.c_str(), "a");
  ASSERT_NE(more, nullptr);
  fputs("ghijkl", more);
  fclose(more);
  char buffer[32] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(file.Read(buffer + 4, sizeof buffer - 4), 2u);
  EXPECT_EQ(file.Read(buffer + 6, sizeof buffer - 6), 0u);
  EXPECT_EQ(std::string(buffer), "abcdef");
}

TEST(InputFile, StatesWithoutWaiting) {
  qortest::TempDir dir("inputfile");
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  qortest::WriteFile(dir.file("five"), "12345");
  uint64_t size = 0;
  EXPECT_EQ(InputFileCheck(dir.file("pipe").c_str()), InputFileState::NotRegular);
  EXPECT_EQ(InputFileCheck("/dev/zero"), InputFileState::NotRegular);
  EXPECT_EQ(InputFileCheck(dir.path().c_str()), InputFileState::NotRegular);
  EXPECT_EQ(InputFileCheck(dir.file("none").c_str()), InputFileState::Missing);
  EXPECT_EQ(InputFileCheck(nullptr), InputFileState::Missing);
  EXPECT_EQ(InputFileCheck(dir.file("five").c_str(), 4, &size), InputFileState::TooBig);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(InputFileCheck(dir.file("five").c_str(), 5, &size), InputFileState::Ok);
  EXPECT_EQ(size, 5u);
}

// A checked path is never opened by name again: later opens read the file the check opened, to
// the size it saw, each from its own position; a file that shrank reads short.
TEST(InputFile, LaterOpensOfACheckedPathReadTheCheckedFile) {
  qortest::TempDir dir("inputfile");
  const std::string swapped = dir.file("swapped"), grown = dir.file("grown"), shrunk = dir.file("shrunk");
  for (const std::string& path : {swapped, grown, shrunk}) qortest::WriteFile(path, "checked");
  for (const std::string& path : {swapped, grown, shrunk}) ASSERT_EQ(InputFileCheck(path.c_str()), InputFileState::Ok);
  ASSERT_EQ(unlink(swapped.c_str()), 0);
  ASSERT_EQ(mkfifo(swapped.c_str(), 0600), 0);
  qortest::WriteFile(grown, "checked and more");
  ASSERT_EQ(truncate(shrunk.c_str(), 3), 0);
  EXPECT_TRUE(InputFileChecked(swapped.c_str()));

  auto readAll = [](InputFile& file, bool* failed) {
    char buffer[64] = {};
    size_t n = file.Read(buffer, sizeof buffer, failed);
    return std::string(buffer, n);
  };
  bool failed = true;
  InputFile a, b;
  ASSERT_EQ(a.Open(swapped.c_str()), InputFileState::Ok);
  ASSERT_EQ(b.Open(swapped.c_str()), InputFileState::Ok);
  char two[2];
  EXPECT_EQ(a.Read(two, 2), 2u);
  EXPECT_EQ(readAll(b, &failed), "checked");  // b's position is its own
  EXPECT_FALSE(failed);
  EXPECT_EQ(readAll(a, &failed), "ecked");
  a.Rewind();
  EXPECT_EQ(readAll(a, &failed), "checked");
  EXPECT_EQ(a.Open(swapped.c_str(), 4), InputFileState::TooBig);  // the limit is judged on the checked size

  InputFile g;
  ASSERT_EQ(g.Open(grown.c_str()), InputFileState::Ok);
  EXPECT_EQ(g.size(), 7u);
  EXPECT_EQ(readAll(g, &failed), "checked");
  InputFile s;
  ASSERT_EQ(s.Open(shrunk.c_str()), InputFileState::Ok);
  EXPECT_EQ(s.size(), 7u);
  EXPECT_EQ(readAll(s, &failed), "che");

  InputFileForgetChecked();
  EXPECT_FALSE(InputFileChecked(swapped.c_str()));
  EXPECT_EQ(InputFileCheck(swapped.c_str()), InputFileState::NotRegular);
}

}  // namespace
