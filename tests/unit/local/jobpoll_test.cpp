// The job-status poll over a scripted query: the endings, the progress lines, the waits.
#include "handlers/kcspt_jobpoll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture_stdio.h"
#include "vclock.h"

namespace {

// Query hands out the replies in order and records each command, so commands.size() is the number
// of queries made. Once the list is used up it answers with rest, whose default "100" completes
// the job instead of letting a short script run on to the time limit.
struct Script {
  std::vector<std::string> replies;  // "!" fails the query
  std::vector<std::string> commands;
  size_t next = 0;
  std::string rest = "100";  // the reply once the script is used up
};

// A failed query returns 11 and leaves the reply buffer as it was. A long reply is cut to
// replySize - 1 bytes, so the zero from the memset still ends it.
uint32_t Query(const char* command, char* reply, uint32_t replySize, void* user) {
  auto* s = static_cast<Script*>(user);
  s->commands.push_back(command);
  const std::string r = s->next < s->replies.size() ? s->replies[s->next++] : s->rest;
  if (r == "!") return 11;
  memset(reply, 0, replySize);  // the local query clears the buffer before each reply
  memcpy(reply, r.data(), std::min<size_t>(r.size(), replySize - 1));
  return 0;
}

// Blanks out 77 columns and returns to the first one, so a shorter progress text leaves no rest of
// a longer one on the line.
const std::string kClear = "\r" + std::string(77, ' ') + "\r";

TEST(JobPoll, EndingsAndWhatIsShown) {
  const struct {
    std::vector<std::string> replies;
    KcsPtJobEnd end;
    uint32_t progress;
    std::string out, err;
  } cases[] = {
      {{"45\n", "100\r\n"}, KcsPtJobEnd::Complete, 100,
       kClear + "Progress = 45 percent" + kClear + "Progress = 100 percent", ""},
      {{"abc"}, KcsPtJobEnd::Unreadable, 0, "abc\n", ""},
      {{"101"}, KcsPtJobEnd::Unreadable, 101, "", "ERROR: Failed to query the operation status.\n"},
      // Leading digits that make 100 before another character: printed, yet complete.
      {{"100 %"}, KcsPtJobEnd::Complete, 100, "100 %\n", ""},
      {{"12", "!"}, KcsPtJobEnd::QueryFailed, 12, kClear + "Progress = 12 percent", ""},
  };
  for (const auto& c : cases) {
    Script s{c.replies, {}};
    KcsPtJobPoll poll{"qorctl get xmlstatus JID_1 -v", Query, &s};
    char reply[64];
    // Filled without a terminator, so the result cannot rest on the caller having cleared the
    // buffer.
    memset(reply, 'x', sizeof reply);
    uint32_t progress = 0;
    qortest::CaptureStdio io;
    // The virtual clock is read before and after, because only the difference belongs to this
    // case.
    const long long before = qortest::VirtualSleptMs();
    KcsPtJobEnd end = KcsPtPollJob(poll, reply, sizeof reply, &progress);
    const long long slept = qortest::VirtualSleptMs() - before;
    io.Restore();
    EXPECT_EQ(end, c.end) << c.replies[0];
    EXPECT_EQ(progress, c.progress) << c.replies[0];
    EXPECT_EQ(io.Out(), c.out) << c.replies[0];
    EXPECT_EQ(io.Err(), c.err) << c.replies[0];
    // For "45" then "100" that is two queries and 6000 ms.
    EXPECT_EQ(slept, 3000LL * static_cast<long long>(s.commands.size()));  // one wait before each query
  }
}

// An hour holds 3600000 / 3000 = 1200 pauses. A query follows each but the last, which makes 1199.
TEST(JobPoll, AJobThatNeverEndsIsGivenUpAfterAnHour) {
  Script s{{}, {}, 0, "50"};
  KcsPtJobPoll poll{"c", Query, &s};
  char reply[64];
  qortest::CaptureStdio io;
  const long long before = qortest::VirtualSleptMs();
  EXPECT_EQ(KcsPtPollJob(poll, reply, sizeof reply), KcsPtJobEnd::TimedOut);
  const long long slept = qortest::VirtualSleptMs() - before;
  io.Restore();
  EXPECT_EQ(slept, 3600000);
  EXPECT_EQ(s.commands.size(), 1199u) << "no query after the last pause";
  EXPECT_EQ(io.Err(), "ERROR: Failed to query the operation status.\n");
}

TEST(JobPoll, ShortReplyAfterLongOneIsReadAlone) {
  // A digit left over from "99" would turn the "7" into 79.
  Script s{{"99", "7", "100"}, {}};
  KcsPtJobPoll poll{"c", Query, &s};
  char reply[64];
  qortest::CaptureStdio io;
  EXPECT_EQ(KcsPtPollJob(poll, reply, sizeof reply), KcsPtJobEnd::Complete);
  io.Restore();
  EXPECT_EQ(io.Out(), kClear + "Progress = 99 percent" + kClear + "Progress = 7 percent" + kClear +
                          "Progress = 100 percent");
}

TEST(JobPoll, PercentSignStyleShowsTheValueBeforeTheCheck) {
  // In the default style the same 101 prints no progress, only the error. Here it is shown first
  // and the ending is still Unreadable.
  Script s{{"101"}, {}};
  KcsPtJobPoll poll{"c", Query, &s, KcsPtJobStyle::PercentSign};
  char reply[64];
  qortest::CaptureStdio io;
  EXPECT_EQ(KcsPtPollJob(poll, reply, sizeof reply), KcsPtJobEnd::Unreadable);
  io.Restore();
  EXPECT_EQ(io.Out(), kClear + "Progress = 101%");
}

TEST(JobPoll, StatusCommandDropsOneLineEnd) {
  const struct {
    const char* id;
    const char* command;
  } cases[] = {
      {"JID_123\n", "qorctl get xmlstatus JID_123 -v"},
      {"JID_123\r\n", "qorctl get xmlstatus JID_123\r -v"},  // one character only
      {"JID_123", "qorctl get xmlstatus JID_123 -v"},
  };
  for (const auto& c : cases) {
    char out[KCSPT_JOB_COMMAND_ROOM];
    ASSERT_TRUE(KcsPtJobStatusCommand(c.id, out, sizeof out));
    EXPECT_STREQ(out, c.command);
  }
  // The fixed text takes 21 characters before the id and 3 after it, so 1000 more make 1024, one
  // too many. A refused command leaves an empty string, not a cut one.
  const std::string longId(1000, 'J');
  char out[KCSPT_JOB_COMMAND_ROOM];
  EXPECT_FALSE(KcsPtJobStatusCommand(longId.c_str(), out, sizeof out));  // over 1023 characters
  EXPECT_STREQ(out, "");
}

}  // namespace
