// The file-name trim of the log viewer (the text from the first underscore on) and the record
// viewer's batches, refusals and paging.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "capture_stdio.h"
#include "handlers/kcspt_getlog.h"
#include "nsrun.h"
#include "qorctl.h"
#include "scripted_controller.h"

namespace {

// The text is shortened in place, so the argument must be writable. Later underscores stay, and a
// name without one becomes empty rather than staying whole.
TEST(KcsPtFileNameTrimLeft, KeepsTheTextFromTheFirstUnderscore) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"sel_2026_12.log", "_2026_12.log"}, {"_lead", "_lead"}, {"tail_", "_"}, {"plain.log", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    char text[32];
    snprintf(text, sizeof text, "%s", c.given);
    KcsPtFileNameTrimLeft(text);
    EXPECT_STREQ(text, c.expected) << c.given;
  }
  KcsPtFileNameTrimLeft(nullptr);  // no text: nothing happens
}

}  // namespace

// The record viewer over a controller answered in process.
namespace viewer {

using qortest::CaptureStdio;
using qortest::ScriptedController;

const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
// Wipes the "[more]" prompt: back to column one, 77 blanks over the row, then back again so that
// the next record starts at the left edge.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

struct ViewRun {
  QorctlStatus status;
  std::string out, err;
};

// The words are taken by value because the handler gets writable pointers into them; they live
// until the call has returned.
ViewRun View(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  QorctlExecutionContext context{};
  CaptureStdio cap;
  // The capture must exist before this line, as the handler runs while r is being initialised; its
  // output is collected afterwards.
  ViewRun r{KcsPtGetlog(&context, static_cast<int>(words.size()), argv.data(), "getlog"), "", ""};
  r.out = cap.Out();
  r.err = cap.Err();
  return r;
}

// The batches of ten records from -s on, -c of them, with the options the controller reads.
TEST(KcsPtGetlog, ReadsTheRecordsInBatchesOfTen) {
  // The total of 25 limits every request. From record 1 the batches are 10, 10 and 5; from record
  // 20 a count of 15 shrinks to 6, records 20 to 25.
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> batches;  // the lines after "qorctl getlog -i"
  };
  const Case cases[] = {
      {{"getlog"}, {"qorctl getlog -c 10 -s 1", "qorctl getlog -c 10 -s 11", "qorctl getlog -c 5 -s 21"}},
      {{"getlog", "-s", "12", "-c", "5"}, {"qorctl getlog -c 5 -s 12"}},
      {{"getlog", "--start", "20", "--count", "15"}, {"qorctl getlog -c 6 -s 20"}},
      {{"getlog", "-s", "25", "-A", "-d", "3", "-E", "-R", "-o"}, {"qorctl getlog -c 1 -s 25 -A -d 3 -E -R -o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batches.front());
    ScriptedController ctl;
    ctl.on("qorctl getlog -i", "Total Records: 25");
    std::string expected;
    for (const auto& b : c.batches) {
      // Each reply echoes its own command, so the printed text shows both that replies pass
      // through unchanged and in which order they came.
      ctl.on(b, "<" + b + ">");
      expected += "<" + b + ">";
    }
    ViewRun r = View(c.words);
    EXPECT_EQ(r.status, QORCTL_SUCCESS);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> texts = {"qorctl getlog -i"};
    texts.insert(texts.end(), c.batches.begin(), c.batches.end());
    EXPECT_EQ(ctl.texts, texts);
  }
}

TEST(KcsPtGetlog, CountsRefusalsAndReplies) {
  struct Case {
    std::vector<std::string> words;
    std::string countReply;
    uint32_t countStatus;
    QorctlStatus status;
    std::string out, err;
    size_t sent;  // texts sent
  };
  // Bad options and zero values are refused before anything is sent. A start of 26 can be judged
  // only against the total, so that refusal costs one text. An "ERROR" reply to the count is
  // printed and still ends with 0, while a failing transport status of 255 is returned without
  // output.
  const Case cases[] = {
      {{"getlog", "-i"}, "Total Records: 25", 0, 0, "Record Count = 25\n", "", 1},
      {{"getlog", "-i", "-A"}, "7", 0, 0, "Record Count = 7\n", "", 1},
      {{"getlog", "-i", "-c", "5"}, "", 0, 2, "", kSyntax, 0},
      {{"getlog", "-x"}, "", 0, 2, "", kSyntax, 0},
      {{"getlog", "-c", "0"}, "", 0, 2, "", "ERROR: The number of records to display must be greater than zero.\n", 0},
      {{"getlog", "-s", "0"}, "", 0, 2, "", "ERROR: The starting record must be greater than zero.\n", 0},
      {{"getlog", "-s", "26"}, "Total Records: 25", 0, 2, "",
       "ERROR: Number of records specified exceeds number of records available\n", 1},
      {{"getlog"}, "Total Records: 0", 0, 2, "There are no records available to display.\n", "", 1},
      {{"getlog"}, "ERROR: The log is not available.", 0, 0, "ERROR: The log is not available.\n", "", 1},
      {{"getlog"}, "", 255, 255, "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + c.err);
    ScriptedController ctl;
    ctl.on("qorctl getlog -i", c.countReply, c.countStatus);
    ViewRun r = View(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ctl.texts.size(), c.sent);
  }
  QorctlExecutionContext context{};
  CaptureStdio cap;
  // One call lacks the context, the other the command name; neither has words, and both end in the
  // syntax status.
  EXPECT_EQ(KcsPtGetlog(nullptr, 0, nullptr, "getlog"), QORCTL_SYNTAX);
  EXPECT_EQ(KcsPtGetlog(&context, 0, nullptr, nullptr), QORCTL_SYNTAX);
}

// With --more the pager's row counter runs on across the batches; q ends the command with 0.
TEST(KcsPtGetlog, MorePagesAcrossBatchesUntilQ) {
  ScriptedController ctl;
  ctl.on("qorctl getlog -i", "Total Records: 60");
  std::string lines[61];
  for (int first = 1; first <= 51; first += 10) {
    std::string reply;
    // The inner assignment stores the record without its line feed for the expected text below,
    // while the reply gets it with one.
    for (int i = first; i < first + 10; ++i) reply += (lines[i] = "record " + std::to_string(i)) + "\n";
    ctl.on("qorctl getlog -c 10 -s " + std::to_string(first), reply);
  }
  qortest::TempDir keys("keys");
  // Two keys answer two prompts: "x" goes on to the next page and "q" quits.
  qortest::WriteFile(keys.file("k"), "xq");
  fflush(stdin);
  // Descriptor 0 itself is replaced by the key file, and the saved duplicate puts it back after
  // the run. The flags of stdin are cleared on both sides so that an end-of-file seen earlier does
  // not carry over.
  const int saved = dup(0);
  FILE* in = fopen(keys.file("k").c_str(), "r");
  ASSERT_NE(in, nullptr);
  dup2(fileno(in), 0);
  clearerr(stdin);
  ViewRun r = View({"getlog", "--more"});
  dup2(saved, 0);
  close(saved);
  fclose(in);
  clearerr(stdin);
  std::string expected;
  // The first prompt comes after 23 records and the second after 24 more, at 47. A counter
  // restarted for each batch of ten would never reach a full page.
  for (int i = 1; i <= 47; ++i) expected += (i == 24 ? "[more]" + kClear : "") + lines[i] + "\n";
  expected += "[more]" + kClear;
  EXPECT_EQ(r.status, QORCTL_SUCCESS);
  EXPECT_EQ(r.out, expected);
  // Record 47 lies in the batch from 41 to 50, so the request starting at 51 is not sent.
  EXPECT_EQ(ctl.texts.size(), 6u);  // the count and five batches; the sixth is never asked for
}

}  // namespace viewer
