/*
 * Wraps operating system services: sleeping, the time zone, key input, running commands and
 * copying memory. OSExecuteCommand is the centre of the command part: an output buffer sends it to
 * a pipe capture, no buffer to a fork and exec. Shutdown and restart take the second path and
 * process search the first. OSWait builds its deadline by adding up the paces it asks OSSleep for.
 */
#include "system.h"

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tracelog.h"

extern char** environ;

uint32_t OSSleep(uint32_t milliseconds) {
  struct timespec req;
  req.tv_sec = static_cast<time_t>(milliseconds / 1000u);
  // The part below a second becomes nanoseconds: 2500 ms gives 2 s and 500000000 ns.
  req.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
  struct timespec rem = {0, 0};
  // A signal cuts the sleep short: sleep the remainder again, a bounded number of times.
  for (int call = 0; call < 11; ++call) {
    if (nanosleep(&req, &rem) == 0) return 0;
    if (errno != EINTR) return 1;
    req = rem;
  }
  return 1;
}

// With a pace of 1000 ms the first 3599 calls return true and call 3600 reaches the limit and
// returns false.
bool OSWait::Next() {
  OSSleep(paceMs);
  sleptMs += paceMs;
  if (sleptMs < kOSWaitLimitMs) return true;
  QOR_TRACE_ERROR("Wait given up after %u ms\n", kOSWaitLimitMs);
  return false;
}

int OSIsAdmin() { return geteuid() == 0 ? 1 : 0; }

int OSFileExists(const char* path) {
  if (path == nullptr) return 0;
  FILE* f = fopen(path, "r");
  if (f == nullptr) return 0;
  fclose(f);
  return 1;
}

int32_t OSGetTimezoneOffset() {
  if (timezone == 0) tzset();
  // timezone counts seconds west of UTC, hence the minus: one hour east is -3600 and gives 60.
  return static_cast<int32_t>(-(timezone / 60));
}

int32_t OSGetDaylightOffset() {
  if (daylight == 0) tzset();
  return daylight != 0 ? 60 : 0;
}

int getch() {
  struct termios saved;
  // This fails when standard input is not a terminal; the character is then read with no mode to
  // change or restore.
  bool restore = tcgetattr(0, &saved) == 0;
  if (restore) {
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &raw);
  }
  int c = getchar();
  if (restore) tcsetattr(0, TCSANOW, &saved);
  return c;
}

namespace {

uint32_t CaptureCommandOutput(const char* command, char* output, uint32_t outputSize) {
  if (outputSize < 1) {
    QOR_TRACE_ASSERT();
    return 1;
  }
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) {
    QOR_TRACE_ERROR("Failed to open redirected pipe for execution\n");
    return 1;
  }
  memset(output, 0, outputSize);
  size_t used = 0;
  // Reading stops one byte short of the buffer, so the last zero from memset stays as the
  // terminator.
  while (used < outputSize - 1) {
    size_t n = fread(output + used, 1, outputSize - 1 - used, pipe);
    if (n == 0) break;
    used += n;
  }
  pclose(pipe);
  return 0;
}

uint32_t RunShellCommand(const char* command, uint32_t wait) {
  QOR_TRACE_DEBUG("Executing shell command.\n");
  fflush(nullptr);  // the child must not write out the parent's buffered output again
  pid_t pid = fork();
  if (pid < 0) {
    QOR_TRACE_ERROR("Failed to fork process!\n");
    return 1;
  }
  if (pid == 0) {
    char sh[] = "sh";
    char dashC[] = "-c";
    char* argv[] = {sh, dashC, const_cast<char*>(command), nullptr};
    execve("/bin/sh", argv, environ);
    QOR_TRACE_ERROR("execve failed, errno = %d\n", errno);
    fflush(nullptr);
    // _exit skips the exit handlers inherited from the parent, which must not run twice. The
    // parent sees 127 as the exit code.
    _exit(127);
  }
  // The child keeps running here, so this 1 does not mean failure.
  if (wait == 0) return 1;
  int status = 0;
  pid_t rc;
  do {
    // WUNTRACED makes the call return for a stopped child too; without it the parent would block
    // until the child ended.
    rc = waitpid(pid, &status, WUNTRACED);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    QOR_TRACE_ERROR("Error waiting for process to complete, pid = %d\n", static_cast<int>(pid));
    return 1;
  }
  if (WIFSIGNALED(status)) {
    QOR_TRACE_ERROR("Process exited because of uncaught signal\n");
    return 1;
  }
  if (WIFSTOPPED(status)) {
    QOR_TRACE_ERROR("Process not running\n");
    return 1;
  }
  return static_cast<uint32_t>(WEXITSTATUS(status));
}

uint32_t RunAndCheck(const char* command) { return OSExecuteCommand(command, 1, nullptr, 0) == 0 ? 0 : 1; }

}  // namespace

uint32_t OSExecuteCommand(const char* command, uint32_t wait, char* output, uint32_t outputSize) {
  if (command == nullptr) return 1;
  if (output != nullptr) return CaptureCommandOutput(command, output, outputSize);
  return RunShellCommand(command, wait);
}

uint32_t OSShutdownSystem() { return RunAndCheck("shutdown -h now"); }

uint32_t OSRestartSystem() { return RunAndCheck("shutdown -r now"); }

int OSProcessRunning(const char* name) {
  if (name == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  constexpr uint32_t kBufferSize = 4096;
  char* buffer = static_cast<char*>(malloc(kBufferSize));
  if (buffer == nullptr) {
    QOR_TRACE_ERROR("Unable to allocate memory\n");
    return 0;
  }
  int found = 0;
  // Passing a buffer selects the capture path, where the wait argument plays no part.
  if (OSExecuteCommand("/bin/ps", 1, buffer, kBufferSize) != 0) {
    QOR_TRACE_ASSERT();
  } else {
    QOR_TRACE_DEBUG("Process Buffer: \n%s\n", buffer);
    if (strstr(buffer, name) != nullptr) {
      QOR_TRACE_DEBUG("found process name in output\n");
      found = 1;
    }
  }
  free(buffer);
  return found;
}

void MoveMemory(void* dst, const void* src, uint32_t len) {
  if (dst == nullptr || src == nullptr || len == 0 || dst == src) return;
  auto d = reinterpret_cast<uintptr_t>(dst);
  auto s = reinterpret_cast<uintptr_t>(src);
  if (d + len < d || s + len < s) return;  // the range would wrap around the address space
  auto* to = static_cast<unsigned char*>(dst);
  const auto* from = static_cast<const unsigned char*>(src);
  // A destination above the source is copied from the end. With dst = src + 1, a forward copy
  // would overwrite from[1] before reading it.
  if (d > s) {
    for (uint32_t i = len; i > 0; --i) to[i - 1] = from[i - 1];
  } else {
    for (uint32_t i = 0; i < len; ++i) to[i] = from[i];
  }
}
