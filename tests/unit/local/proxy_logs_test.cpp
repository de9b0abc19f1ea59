// The chassis log over a scripted proxy slot, where the end-to-end stand-in would be too slow (a log
// longer than the collected page text) or cannot answer (an empty reply: the link gives a blank for
// it); the end-to-end runs are in tests/e2e/proxy_logs_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_stdio.h"
#include "nsrun.h"
#include "proxy/kcspt_proxy_logs.h"
#include "scripted_chassis.h"

namespace {

using qortest::CaptureStdio;
using qortest::Chassis;

// Collecting stops at the page text's end: nothing is written past it, no further piece is asked
// for, remove and logout still go out, and what was collected is paged.
TEST(ProxyChassislogView, OutputBeyondThePageTextIsDropped) {
  Chassis chassis;
  chassis.then("<RC>0</RC><SID>S1</SID>").then("<RC>0</RC>");  // login, export
  const std::string piece(65000, 'x');
  const size_t fit = (KCSPT_CHASSISLOG_PAGE_TEXT - 1) / piece.size();  // whole pieces that fit
  for (size_t i = 0; i <= fit + 3; ++i) chassis.then("<RC>0</RC><CMDOUTPUT>" + piece + "</CMDOUTPUT>");
  std::vector<std::string> words{"chassislog", "view", "--more", "--proxy"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  CaptureStdio cap;
  QorctlStatus status = Qorctlchassislog_PROXY(nullptr, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(status, 0);
  ASSERT_EQ(chassis.lines.size(), 2 + fit + 1 + 2);  // the piece that overflowed is the last one asked for
  EXPECT_EQ(chassis.lines[2 + fit], "qorctl gimmelog " + std::to_string(fit) + " --sid S1 --export");
  EXPECT_EQ(chassis.lines[chassis.lines.size() - 2], "qorctl gimmelog remove --sid S1 --export");
  EXPECT_EQ(chassis.lines.back(), "qorctl chassislog --sid S1 --logout");
  const std::string out = cap.Out();
  EXPECT_EQ(out.size(), KCSPT_CHASSISLOG_PAGE_TEXT - 1 + 1);  // one line, its line end added
  EXPECT_EQ(out.find_first_not_of('x'), out.size() - 1);
}

// An empty reply to an export piece, the first or a later one: the unable text, a failed run after
// remove and logout, and the old file as it was with nothing beside it.
TEST(ProxyChassislogExport, AnEmptyPieceFailsAndWritesNothing) {
  for (size_t empty : {0u, 1u}) {
    SCOPED_TRACE(empty);
    qortest::TempDir dir{"chassislog"};
    const std::string path = dir.file("log.txt");
    qortest::WriteFile(path, "old log");
    Chassis chassis;
    chassis.then("<RC>0</RC><SID>S1</SID>").then("<RC>0</RC>");  // login, export
    for (size_t i = 0; i < empty; ++i) chassis.then("<RC>0</RC><CMDOUTPUT>piece</CMDOUTPUT>");
    chassis.then("");
    std::vector<std::string> words{"chassislog", "export", "-f", path, "--proxy"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    std::string out, err;
    QorctlStatus status = QORCTL_SUCCESS;
    {
      CaptureStdio cap;
      status = Qorctlchassislog_PROXY(nullptr, static_cast<int>(argv.size()), argv.data());
      out = cap.Out();
      err = cap.Err();
    }
    EXPECT_EQ(status, QORCTL_FAILED);
    EXPECT_EQ(err, "ERROR: Unable to perform requested operation.\n");
    EXPECT_EQ(out.find("exported successfully"), std::string::npos) << out;
    ASSERT_EQ(chassis.lines.size(), 2 + empty + 1 + 2);
    EXPECT_EQ(chassis.lines[chassis.lines.size() - 2], "qorctl gimmelog remove --sid S1 --export");
    EXPECT_EQ(chassis.lines.back(), "qorctl chassislog --sid S1 --logout");
    EXPECT_EQ(qortest::ReadFile(path), "old log");
    EXPECT_EQ(qortest::ListDir(dir.path()), std::vector<std::string>{"log.txt"});
  }
}

}  // namespace
