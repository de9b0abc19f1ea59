// The one check of a user's input file: which state a path is in, and what a road says for it.
#include "input_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "capture_stdio.h"
#include "nsrun.h"

namespace {

// A road with texts of its own, one whose unreadable text is no open failure, and one without
// texts (the common text, status 2).
const QorctlInputRoad kOwn = {"test", 4, "Specified file %s does not exist.", 21, "Unable to open specified file.", 22,
                              "File is too big.", 23};
const QorctlInputRoad kUploadFails = {"test", 4, "Specified file %s does not exist.", 21, "Upload failed.", 22,
                                      "File is too big.", 23, false};
const QorctlInputRoad kBare = {"test", 0, nullptr, 0, nullptr, 0, nullptr, 0};

TEST(InputCheck, EveryKindOfPathGetsTheRoadsTextAndStatus) {
  qortest::TempDir dir("input");
  qortest::WriteFile(dir.file("fits"), "1234");
  qortest::WriteFile(dir.file("big"), "12345");
  qortest::WriteFile(dir.file("empty"), "");
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0700), 0);
  struct Case {
    std::string path;
    QorctlStatus own, bare;
    std::string ownText;  // "" for none
    uint64_t size;        // told for a regular file
  };
  const std::string missing = "ERROR: Specified file %s does not exist.\n";
  const std::string noOpen = "ERROR: Unable to open specified file.\n";
  const Case cases[] = {
      {dir.file("fits"), 0, 0, "", 4},
      {dir.file("empty"), 0, 0, "", 0},
      {dir.file("big"), 23, 0, "ERROR: File is too big.\n", 5},
      {dir.file("nothing"), 21, 2, missing, 0},
      {dir.file("nothing/below"), 21, 2, missing, 0},
      {dir.file("fits/below"), 21, 2, missing, 0},
      {dir.file("pipe"), 22, 2, noOpen, 0},
      {dir.file("dir"), 22, 2, noOpen, 0},
      {"/dev/zero", 22, 2, noOpen, 0},
      {"", 21, 2, missing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string own = c.ownText;
    if (size_t at = own.find("%s"); at != std::string::npos) own.replace(at, 2, c.path);
    {
      qortest::CaptureStdio io;
      uint64_t size = 99;
      EXPECT_EQ(QorctlCheckInputFile(kOwn, c.path.c_str(), &size), c.own);
      EXPECT_EQ(io.Err(), own);
      EXPECT_EQ(io.Out(), "");
      EXPECT_EQ(size, c.size);
    }
    if (c.own == 22) {  // no regular file: told as missing where the unreadable text is no open failure
      qortest::CaptureStdio io;
      EXPECT_EQ(QorctlCheckInputFile(kUploadFails, c.path.c_str()), 21);
      EXPECT_EQ(io.Err(), "ERROR: Specified file " + c.path + " does not exist.\n");
    }
    qortest::CaptureStdio io;
    EXPECT_EQ(QorctlCheckInputFile(kBare, c.path.c_str()), c.bare);
    EXPECT_EQ(io.Err(), c.bare == 0 ? "" : "ERROR: Specified file " + c.path + " does not exist or is not a regular file.\n");
  }
  qortest::CaptureStdio io;
  EXPECT_EQ(QorctlCheckInputFile(kBare, nullptr), QORCTL_SYNTAX);
  EXPECT_EQ(io.Err(), "ERROR: Specified file  does not exist or is not a regular file.\n");
}

// Every row names its road and, where it has a limit, what it says of a file over it.
TEST(InputCheck, RoadTableRowsAreComplete) {
  for (const QorctlInputRoad& road : QORCTL_INPUT_ROADS) {
    ASSERT_NE(road.road, nullptr);
    SCOPED_TRACE(road.road);
    if (road.limit != 0) {
      EXPECT_NE(road.tooBigText, nullptr);
    }
    if (road.missingText != nullptr) {
      EXPECT_NE(road.missing, 0);
    }
  }
}

}  // namespace
