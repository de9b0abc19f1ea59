/*
 * Checks the operating system helpers: sleeping, tick counting, user and file checks, time zones,
 * key input, shell commands, the process list and overlapping copies. Two C library functions,
 * nanosleep and times, are defined again here and read their behaviour from g_sleep and g_times,
 * which the sleep and tick fixtures reset. The other tests work on real system state, such as the
 * effective user, TZ, standard input and signal handlers, and put it back before they end. Trace
 * output is captured between Start and Stop and compared as text.
 */
#include "system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "nsrun.h"
#include "ostest.h"
#include "tracelog.h"

// nanosleep and times are replaced in this test binary: they pass through to the C library unless
// a test scripts them.
namespace {

// Tells the replaced nanosleep what to do and keeps what it was asked. The interruptions are used
// up first, then failErrno decides how the next call ends.
struct SleepScript {
  bool recording = false;  // requests are kept only while a sleep test runs
  bool scripted = false;
  int interruptions = 0;  // calls that end early with EINTR
  int failErrno = 0;      // then: a call that fails with this errno (0: success)
  std::vector<timespec> requests;
};
SleepScript g_sleep;

struct TimesScript {
  bool scripted = false;
  clock_t ticks = 0;
};
TimesScript g_times;

}  // namespace

// A definition in the executable is found before the C library's, so calls bound by the dynamic
// linker arrive here without any change to the code under test.
extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
  using Fn = int (*)(const struct timespec*, struct timespec*);
  // RTLD_NEXT skips this definition and finds the next one in load order; calling nanosleep by
  // name would recurse forever. The static keeps the address after the first lookup.
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "nanosleep"));
  if (g_sleep.recording) g_sleep.requests.push_back(*req);
  if (!g_sleep.scripted) return real(req, rem);
  if (g_sleep.interruptions > 0) {
    --g_sleep.interruptions;
    // The remainder shrinks by 100 ms each time (never below zero).
    int64_t left = static_cast<int64_t>(req->tv_sec) * 1000000000LL + req->tv_nsec - 100000000LL;
    // A scripted request of 1 s leaves 900,000,000 ns, stored as 0 s and 900,000,000 ns. The clamp
    // keeps a request under 100 ms from leaving a negative remainder.
    if (left < 0) left = 0;
    rem->tv_sec = static_cast<time_t>(left / 1000000000LL);
    rem->tv_nsec = static_cast<long>(left % 1000000000LL);
    errno = EINTR;
    return -1;
  }
  // Reached once the interruptions have run out, so the row with one interruption and EFAULT makes
  // two calls: EINTR first, then EFAULT.
  if (g_sleep.failErrno != 0) {
    errno = g_sleep.failErrno;
    return -1;
  }
  return 0;
}

extern "C" clock_t times(struct tms* buf) {
  using Fn = clock_t (*)(struct tms*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "times"));
  if (!g_times.scripted) return real(buf);
  // The scripted path fills the caller's structure as well, since the real function would have
  // written it.
  memset(buf, 0, sizeof *buf);
  return g_times.ticks;
}

namespace {

// Starts each test with an empty recording and real sleeping; a test that wants a script sets it
// itself.
class OSSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sleep = SleepScript{};
    g_sleep.recording = true;
  }
  void TearDown() override { g_sleep = SleepScript{}; }
};

TEST_F(OSSleepTest, ScriptedNanosleepTable) {
  struct Case {
    uint32_t ms;
    int interruptions;
    int failErrno;
    uint32_t result;
    size_t calls;
  } cases[] = {
      {1500, 0, 0, 0, 1},        // one call of 1 s + 500,000,000 ns
      {0, 0, 0, 0, 1},           // returns at once
      {1000, 2, 0, 0, 3},        // resumed twice with the remainder
      {3000, 10, 0, 0, 11},      // the eleventh call completes
      {3000, 11, 0, 1, 11},      // still interrupted after eleven calls: gives up
      {1000, 0, EINVAL, 1, 1},   // any other failure ends the sleep
      {1000, 1, EFAULT, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms, " << c.interruptions << " interruptions");
    // Requests pile up in g_sleep, so each row needs a fresh script or the call counts would
    // include earlier rows.
    g_sleep = SleepScript{};
    g_sleep.recording = true;
    g_sleep.scripted = true;
    g_sleep.interruptions = c.interruptions;
    g_sleep.failErrno = c.failErrno;
    // Any non-zero result is folded to 1: the table fixes success or failure, not a particular
    // error value.
    EXPECT_EQ(OSSleep(c.ms) != 0 ? 1u : 0u, c.result);
    // Must stop the test on a mismatch, because the next lines index into the vector.
    ASSERT_EQ(g_sleep.requests.size(), c.calls);
    EXPECT_EQ(g_sleep.requests[0].tv_sec, static_cast<time_t>(c.ms / 1000));
    EXPECT_EQ(g_sleep.requests[0].tv_nsec, static_cast<long>(c.ms % 1000) * 1000000L);
    // Each resumed call asks for what the interrupted one left.
    for (size_t i = 1; i < g_sleep.requests.size(); ++i) {
      int64_t prev = g_sleep.requests[i - 1].tv_sec * 1000000000LL + g_sleep.requests[i - 1].tv_nsec;
      int64_t now = g_sleep.requests[i].tv_sec * 1000000000LL + g_sleep.requests[i].tv_nsec;
      // In the row with 3000 ms and 11 interruptions the requests run 3.0 s, 2.9 s and so on, down
      // to 2.0 s for the eleventh.
      EXPECT_EQ(now, prev > 100000000LL ? prev - 100000000LL : 0) << "call " << i;
    }
  }
}

void OnAlarm(int) {}

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Uses the real nanosleep, with recording on, to show that resuming after genuine signals still
// adds up to the full time.
TEST_F(OSSleepTest, TimerSignalsDoNotShortenTheSleep) {
  struct sigaction sa = {};
  sa.sa_handler = OnAlarm;  // no SA_RESTART: each signal interrupts nanosleep
  struct sigaction old = {};
  ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
  // Fires every 30,000 microseconds, so about five signals fall into the 150 ms sleep. That stays
  // below the eleven calls after which OSSleep gives up; a much shorter interval would make it
  // fail.
  itimerval timer = {{0, 30000}, {0, 30000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
  int64_t start = MonotonicNs();
  uint32_t rc = OSSleep(150);
  int64_t elapsed = MonotonicNs() - start;
  // The timer has to be stopped before the old handler returns, as the default action of SIGALRM
  // ends the process.
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_EQ(rc, 0u);
  EXPECT_GE(elapsed, 150000000LL);
  EXPECT_GE(g_sleep.requests.size(), 2u);
  EXPECT_LE(g_sleep.requests.size(), 11u);
}

// Scripts the value of times, so tick results are exact; TearDown returns to the real counter.
class TickTest : public ::testing::Test {
 protected:
  void TearDown() override { g_times = TimesScript{}; }
  static void SetTicks(clock_t ticks) {
    g_times.scripted = true;
    g_times.ticks = ticks;
  }
};

// 0x66666668 ticks x 10 = 0x4'00000010: the counter reads 0x10 after wrapping.
constexpr clock_t kTicksWrappedTo0x10 = 0x66666668;

// 429496729 ticks x 10 is 4294967290, the last multiple of ten that fits 32 bits. One more tick
// gives 4294967300, which less 4294967296 is 4.
TEST_F(TickTest, TickCountIsTimesTicksTimesTenWrapping) {
  struct Case {
    clock_t ticks;
    uint32_t ms;
  } cases[] = {{0, 0}, {5, 50}, {429496729, 4294967290u}, {429496730, 4}, {kTicksWrappedTo0x10, 0x10}};
  for (const Case& c : cases) {
    SetTicks(c.ticks);
    EXPECT_EQ(OSGetTickCount(), c.ms) << c.ticks;
    EXPECT_EQ(GetTickCount(), c.ms) << "trace log timestamps use the same counter";
  }
}

// In the plain case the start is subtracted from the current count: 10 ticks read 100, and 100 - 5
// is 95. In the wrapped row 0xFFFFFFFF - 0xFFFFFFF0 is 0x0F, and adding the current 0x10 gives
// 0x1F.
TEST_F(TickTest, TimeDiffTable) {
  struct Case {
    uint32_t start;
    clock_t ticks;
    uint32_t diff;
  } cases[] = {
      {0xFFFFFFF0u, kTicksWrappedTo0x10, 0x1F},  // wrapped: (0xFFFFFFFF - start) + now
      {0x10, kTicksWrappedTo0x10, 0},
      {5, 10, 95},
      {0, 429496729, 4294967290u},
  };
  for (const Case& c : cases) {
    SetTicks(c.ticks);
    EXPECT_EQ(OSGetTimeDiff(c.start), c.diff) << std::hex << c.start;
  }
}

TEST(OSUserAndFileTest, IsAdminFollowsEffectiveUser) {
  ASSERT_EQ(getuid(), 0u) << "tests run as root";
  EXPECT_EQ(OSIsAdmin(), 1);
  // Changes the effective user alone; the real user stays root, which is what allows the switch
  // back. The answer is kept in a variable and compared after root is restored, so a mismatch
  // can't leave later tests running unprivileged.
  ASSERT_EQ(seteuid(65534), 0);
  int asNobody = OSIsAdmin();
  ASSERT_EQ(seteuid(0), 0);
  EXPECT_EQ(asNobody, 0);
}

TEST(OSUserAndFileTest, FileExistsMeansReadable) {
  qortest::TempDir dir("osfile");
  qortest::WriteFile(dir.file("readable"), "x", 0644);
  qortest::WriteFile(dir.file("private"), "x", 0600);
  EXPECT_EQ(OSFileExists(dir.file("readable").c_str()), 1);
  EXPECT_EQ(OSFileExists(dir.file("missing").c_str()), 0);
  EXPECT_EQ(OSFileExists(nullptr), 0);
  ASSERT_EQ(seteuid(65534), 0);
  // The real user is still root here, so a check made with access(), which goes by the real user,
  // would answer yes. The expected 0 needs a check by the effective user.
  int privateAsNobody = OSFileExists(dir.file("private").c_str());
  ASSERT_EQ(seteuid(0), 0);
  EXPECT_EQ(privateAsNobody, 0);
}

// Offsets are minutes east of UTC, while a TZ string counts hours west: EST5 becomes -300 and
// IST-5:30 becomes 330. The daylight value is the extra minutes of a zone that has summer time, 60
// for EST5EDT.
TEST(OSTimezoneTest, OffsetsLoadZoneInformationWhenUnset) {
  const char* saved = getenv("TZ");
  // Copied because a later setenv may change or free the text that getenv returned.
  std::string savedTz = saved != nullptr ? saved : "";
  struct Case {
    const char* tz;
    int32_t offset;
    int32_t daylight;
  } cases[] = {
      {"UTC0", 0, 0},
      {"EST5EDT", -300, 60},
      {"IST-5:30", 330, 0},
      {"XYZ+0:01:30", -1, 0},  // 90 seconds west: truncated to one minute
  };
  // Both call orders are tried, so each function must load the zone by itself and can't rely on
  // the other having run first.
  for (bool daylightFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.tz);
      // Start from a zone that reads 0, then change TZ without reloading: the functions load it.
      setenv("TZ", "UTC0", 1);
      // Loads UTC into the C library's zone variables, so a function that skipped loading would
      // report 0 for the next zone.
      tzset();
      setenv("TZ", c.tz, 1);
      if (daylightFirst) {
        EXPECT_EQ(OSGetDaylightOffset(), c.daylight);
        EXPECT_EQ(OSGetTimezoneOffset(), c.offset);
      } else {
        EXPECT_EQ(OSGetTimezoneOffset(), c.offset);
        EXPECT_EQ(OSGetDaylightOffset(), c.daylight);
      }
    }
  }
  if (saved != nullptr) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the C library drop the last test zone and follow the restored variable.
  tzset();
}

// Puts a pseudo-terminal in place of standard input: a second thread types on the master side
// while getch reads from the slave side.
TEST(OSGetchTest, ReadsOneKeyWithoutLineModeOrEchoAndRestoresTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Keeps the real standard input open under another number, as dup2 is about to replace
  // descriptor 0.
  int savedStdin = dup(0);
  ASSERT_EQ(dup2(slave, 0), 0);
  clearerr(stdin);
  // The key is typed once echo and line mode are off; without a newline a line-mode read would
  // not return.
  std::thread typist([&] {
    // Polls for up to roughly ten seconds and then types anyway. Typing earlier would let the
    // terminal echo the key and hold it back until a newline.
    for (int i = 0; i < 10000; ++i) {
      termios now = {};
      if (tcgetattr(slave, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0) break;
      usleep(1000);
    }
    (void)write(master, "x", 1);
  });
  // If getch never returns, SIGALRM ends the process after 20 seconds instead of leaving the test
  // run stuck.
  alarm(20);
  int c = getch();
  alarm(0);
  typist.join();
  termios after = {};
  // Descriptor 0 is still the slave here, so this reads the settings getch left behind; it has to
  // come before the real standard input is put back.
  tcgetattr(0, &after);
  dup2(savedStdin, 0);
  close(savedStdin);
  clearerr(stdin);
  EXPECT_EQ(c, 'x');
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  // With nothing echoed there is nothing to read, and a blocking read would wait forever.
  fcntl(master, F_SETFL, O_NONBLOCK);
  char echoed[8];
  EXPECT_LT(read(master, echoed, sizeof echoed), 0) << "the key was echoed";
  close(slave);
  close(master);
}

using OSExecuteTest = ostest::TraceCapture;

TEST_F(OSExecuteTest, CapturedOutputTable) {
  struct Case {
    const char* command;
    uint32_t size;
    const char* output;
  } cases[] = {
      {"printf abcdef", 4, "abc"},  // 4 bytes keep 3 and the terminator
      {"printf abcdef", 64, "abcdef"},
      {"printf abcdef", 1, ""},
      {"true", 8, ""},
      {"printf 'ab\\n'; exit 3", 8, "ab\n"},  // the command's own status is not reported
      {"yes | head -c 100000", 16, "y\ny\ny\ny\ny\ny\ny\ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The buffer is longer than the largest size passed, 64, so the byte just past that size is a
    // marker that shows any overrun.
    std::string buf(80, 'Z');
    EXPECT_EQ(OSExecuteCommand(c.command, 1, buf.data(), c.size), 0u);
    EXPECT_STREQ(buf.c_str(), c.output);
    EXPECT_EQ(buf[c.size], 'Z') << "written beyond the buffer";
    // Finds the first non-zero byte after the text, which must be the marker: for size 64 and
    // "abcdef", bytes 6 to 63 are zero and byte 64 is Z.
    EXPECT_EQ(buf.find_first_not_of('\0', strlen(c.output)), c.size) << "not zero-filled";
  }
}

// A buffer of size 0 is refused with an assert line and left untouched. The null commands run
// after Stop, so their return value is checked but not their trace.
TEST_F(OSExecuteTest, CaptureArgumentFailures) {
  char buf[4] = {'Z', 'Z', 'Z', 'Z'};
  Start();
  EXPECT_EQ(OSExecuteCommand("printf abc", 1, buf, 0), 1u);
  EXPECT_EQ(Stop(), "ERROR: system.cpp [N]: ** ASSERT FAILED\n");
  EXPECT_EQ(buf[0], 'Z');
  EXPECT_EQ(OSExecuteCommand(nullptr, 1, buf, sizeof buf), 1u);
  EXPECT_EQ(OSExecuteCommand(nullptr, 1, nullptr, 0), 1u);
}

// With no buffer the shell's exit status becomes the result, including the shell's own 127 for an
// unknown command. A shell that kills itself has no exit status, so that row expects 1 and an
// error line.
TEST_F(OSExecuteTest, WaitedCommandStatusTable) {
  setenv("QOR_OS_TEST_VALUE", "v1", 1);
  struct Case {
    const char* command;
    uint32_t result;
    const char* error;
  } cases[] = {
      {"exit 0", 0, ""},
      {"exit 7", 7, ""},
      {"test \"$QOR_OS_TEST_VALUE\" = v1", 0, ""},  // the caller's environment
      {"no-such-command-qor 2>/dev/null", 127, ""},
      {"kill -KILL $$", 1, "ERROR: system.cpp [N]: Process exited because of uncaught signal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Start();
    EXPECT_EQ(OSExecuteCommand(c.command, 1, nullptr, 0), c.result);
    EXPECT_EQ(Stop(), std::string("DEBUG: system.cpp [N]: Executing shell command.\n") + c.error);
  }
  unsetenv("QOR_OS_TEST_VALUE");
}

// The shell writes its own process id and then stops itself, so the call must notice a stopped
// child; waiting for an exit would never end.
TEST_F(OSExecuteTest, StoppedChildIsReportedNotRunning) {
  qortest::TempDir dir("osexec");
  std::string pidFile = dir.file("pid");
  std::string command = "echo $$ > " + pidFile + "; kill -STOP $$";
  Start();
  EXPECT_EQ(OSExecuteCommand(command.c_str(), 1, nullptr, 0), 1u);
  EXPECT_EQ(Stop(), "DEBUG: system.cpp [N]: Executing shell command.\nERROR: system.cpp [N]: Process not running\n");
  pid_t pid = static_cast<pid_t>(atoi(qortest::ReadFile(pidFile).c_str()));
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  int status = 0;
  // Succeeds because the stopped child was not reaped by the call under test; SIGKILL works on a
  // stopped process, and this wait clears it away.
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

TEST_F(OSExecuteTest, NoWaitReturnsOneAtOnce) {
  qortest::TempDir dir("osexec");
  std::string command = "echo hi > " + dir.file("out");
  Start();
  EXPECT_EQ(OSExecuteCommand(command.c_str(), 0, nullptr, 0), 1u);
  EXPECT_EQ(Stop(), "DEBUG: system.cpp [N]: Executing shell command.\n");
  int status = 0;
  // Without waiting, the child is left to the caller. Reaping it here also makes sure the output
  // file is complete before it is read.
  ASSERT_GT(waitpid(-1, &status, 0), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(qortest::ReadFile(dir.file("out")), "hi\n");
}

TEST_F(OSExecuteTest, FailingWaitIsReported) {
  // With SIGCHLD ignored the child is reaped by the system and the wait fails.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old = {};
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &old), 0);
  Start();
  uint32_t rc = OSExecuteCommand("exit 0", 1, nullptr, 0);
  std::string trace = Stop();
  // Restored before the checks, because with SIGCHLD ignored the waits in other tests would fail
  // too.
  sigaction(SIGCHLD, &old, nullptr);
  EXPECT_EQ(rc, 1u);
  // Searches for the fixed part of the message, as the process id after it differs from run to
  // run.
  EXPECT_NE(trace.find("ERROR: system.cpp [N]: Error waiting for process to complete, pid = "), std::string::npos)
      << trace;
}

using OSProcessRunningTest = ostest::TraceCapture;

TEST_F(OSProcessRunningTest, SearchesProcessList) {
  Start();
  EXPECT_EQ(OSProcessRunning("CMD"), 1);  // the heading of the list
  std::string found = Stop();
  // rfind with position 0 matches at the very start of the text, so this is a prefix test.
  EXPECT_EQ(found.rfind("DEBUG: system.cpp [N]: Process Buffer: \n", 0), 0u) << found;
  EXPECT_NE(found.find("PID"), std::string::npos);
  EXPECT_NE(found.find("DEBUG: system.cpp [N]: found process name in output\n"), std::string::npos);
  Start();
  EXPECT_EQ(OSProcessRunning("no-such-process-qor"), 0);
  EXPECT_EQ(Stop().find("found process name"), std::string::npos);
  Start();
  EXPECT_EQ(OSProcessRunning(nullptr), 0);
  EXPECT_EQ(Stop(), "ERROR: system.cpp [N]: ** ASSERT FAILED\n");
}

// In the first row bytes 0 to 7 land at 3 to 10, giving 012, 01234567 and BCDEF. Copying forwards
// would overwrite position 3 before it had been read.
TEST(MoveMemoryTest, CopiesAndOverlapsTable) {
  struct Case {
    size_t dst, src;
    uint32_t len;
    const char* result;
  } cases[] = {
      {3, 0, 8, "01201234567BCDEF"},   // dst above src: copied backwards
      {0, 3, 8, "3456789A89ABCDEF"},   // dst below src
      {1, 0, 15, "00123456789ABCDE"},
      {10, 0, 4, "01234567890123EF"},  // apart
      {5, 5, 8, "0123456789ABCDEF"},   // same place
      {3, 0, 0, "0123456789ABCDEF"},   // nothing to copy
  };
  for (const Case& c : cases) {
    char buf[] = "0123456789ABCDEF";
    MoveMemory(buf + c.dst, buf + c.src, c.len);
    EXPECT_STREQ(buf, c.result) << c.dst << " <- " << c.src << " x" << c.len;
  }
}

TEST(MoveMemoryTest, NullAndWrappingRangesAreLeftAlone) {
  char buf[] = "0123456789ABCDEF";
  // Eight bytes from here run past the top of the address space and wrap round to address 4. The
  // address isn't usable memory, so the copy must be refused before anything is touched.
  auto* nearEnd = reinterpret_cast<void*>(UINTPTR_MAX - 3);
  MoveMemory(nullptr, buf, 4);
  MoveMemory(buf, nullptr, 4);
  MoveMemory(nearEnd, buf, 8);
  MoveMemory(buf, nearEnd, 8);
  EXPECT_STREQ(buf, "0123456789ABCDEF");
}

}  // namespace
