#include "inputfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
