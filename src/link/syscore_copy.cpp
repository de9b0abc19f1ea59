// Host-side partition staging on Linux and the progress copy.
#include "syscore_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "inputfile.h"
#include "output.h"
#include "syscore_tavor.h"
#include "syscore_tavor_undo.h"
#include "system.h"
#include "tracelog.h"

namespace {

// Writes a host tool's command line into the caller's buffer (shown in traces, never run by a shell).
void NoteCommand(char* command, size_t size, const char* const* argv) {
  if (command == nullptr || size == 0) return;
  size_t used = 0;
  command[0] = '\0';
  for (int i = 0; argv[i] != nullptr && used + 1 < size; ++i) {
    int n = snprintf(command + used, size - used, i == 0 ? "%s" : " %s", argv[i]);
    if (n < 0) break;
    used += static_cast<size_t>(n);
  }
  QOR_TRACE_DEBUG("Running: %s\n", command);
}

int RunNoted(char* command, size_t size, const char* const* argv, bool discardErrors) {
  NoteCommand(command, size, argv);
  return SyscoreRunTool(argv, discardErrors);
}

// The progress line of a copy that has moved `done` of `total` bytes (an empty source is complete
// at once).
void PrintProgress(uint64_t done, off_t total) {
  long percent = total > 0 ? static_cast<long>(static_cast<float>(done) / static_cast<float>(total) * 100.0f)
                           : 100L;
  QorctlPrintNoNewline("%sProgress = %ld%c%s", SYSCORE_CLEAR_LINE, percent, '%', SYSCORE_CLEAR_LINE);
}

// The copy moves more than a block per step (fewer calls, as cp makes); the progress lines are still
// one per block, each with the percentage it has in a copy of one block per step. The steps are
// powers of two, so that the writes start and end on the page cache's large pages: steps of 8
// blocks (240 KiB) took a tenth more CPU than steps of 128 KiB, cp's own size.
constexpr size_t kKernelStep = size_t{1} << 20;
constexpr size_t kBufferStep = size_t{128} << 10;
constexpr size_t kPageSize = 4096;
// The device writes start behind the copy, a megabyte at a time, so that the flush at the end has
// less left to wait for (about a tenth of the copy's time on a virtual disk).
constexpr uint64_t kWritebackStep = uint64_t{1} << 20;

// One step of the copy from the current offset of in to that of out: the bytes moved (short of a
// step only at the end of the source, 0 there), or -1 with errno set. The kernel moves the bytes
// when both files allow it; otherwise, decided at the first step, they are read and written here.
class CopySteps {
 public:
  // At most `limit` bytes are read from in.
  CopySteps(int in, int out, uint64_t limit) : in_(in), out_(out), left_(limit) {}
  ~CopySteps() {
    if (buffer_ != nullptr) explicit_bzero(buffer_, kBufferStep);  // the file may hold secrets
    free(buffer_);
  }
  CopySteps(const CopySteps&) = delete;
  CopySteps& operator=(const CopySteps&) = delete;
  ssize_t Next() {
    const ssize_t moved = Step();
    if (moved > 0) left_ -= static_cast<uint64_t>(moved);
    return moved;
  }

 private:
  size_t Cap(size_t want) const { return left_ < want ? static_cast<size_t>(left_) : want; }
  ssize_t Step() {
    if (inKernel_) {
      ssize_t moved = InKernel();
      if (moved >= 0 || !first_ || !Unsupported(errno)) {
        first_ = false;
        return moved;
      }
      inKernel_ = false;
      // On a page boundary: the kernel's copies into and out of a buffer 16 bytes past one took
      // two thirds more time.
      buffer_ = static_cast<unsigned char*>(aligned_alloc(kPageSize, kBufferStep));
    }
    if (buffer_ == nullptr) {
      errno = ENOMEM;
      return -1;
    }
    first_ = false;
    return ThroughBuffer();
  }
  static bool Unsupported(int e) {
    return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EBADF || e == ETXTBSY;
  }
  ssize_t InKernel() {
    size_t moved = 0;
    while (moved < Cap(kKernelStep)) {
      ssize_t k = copy_file_range(in_, nullptr, out_, nullptr, Cap(kKernelStep) - moved, 0);
      if (k == 0) break;
      if (k < 0) {
        if (errno == EINTR) continue;
        return moved > 0 ? static_cast<ssize_t>(moved) : -1;  // the error comes again at the next step
      }
      moved += static_cast<size_t>(k);
    }
    return static_cast<ssize_t>(moved);
  }
  ssize_t ThroughBuffer() {
    size_t got = 0;
    int readError = 0;
    while (got < Cap(kBufferStep)) {
      ssize_t k = read(in_, buffer_ + got, Cap(kBufferStep) - got);
      if (k == 0) break;
      if (k < 0) {
        if (errno == EINTR) continue;
        readError = errno;
        break;
      }
      got += static_cast<size_t>(k);
    }
    for (size_t put = 0; put < got;) {
      ssize_t k = write(out_, buffer_ + put, got - put);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return -1;
      put += static_cast<size_t>(k);
    }
    if (readError != 0 && got == 0) {
      errno = readError;
      return -1;
    }
    return static_cast<ssize_t>(got);  // a read error after some bytes comes again at the next step
  }

  int in_;
  int out_;
  uint64_t left_;
  bool inKernel_ = true;
  bool first_ = true;
  unsigned char* buffer_ = nullptr;
};

// The copy of every member of the family; member names the caller in traces. A checked input file
// (inputfile.h) is read through the descriptor its check opened, to the size the check saw; one that
// ended before it (it shrank) is a failed copy. Without progress, no line is printed (the copy that
// stands in for the host's cp of such a file).
int ProgressCopy(const char* member, const char* source, const char* destination, bool progress = true) {
  if (source == nullptr || destination == nullptr) return 1;
  InputFile checked;
  FILE* in = nullptr;
  int inFd = -1;
  if (InputFileChecked(source)) {
    struct statvfs fs;
    if (checked.Open(source) != InputFileState::Ok) return 1;
    // The source is opened for update in the other case: on a read-only file system that fails
    // and the copy without progress takes over, so it does here too.
    if (progress && fstatvfs(checked.fd(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return 1;
    inFd = checked.fd();
    if (lseek(inFd, 0, SEEK_SET) != 0) return 1;
  } else {
    in = fopen(source, "rb+");
    if (in == nullptr) {
      QOR_TRACE_DEBUG("%s: cannot open %s: %s\n", member, source, strerror(errno));
      return 1;
    }
    inFd = fileno(in);
  }
  FILE* out = fopen(destination, "wb+");
  if (out == nullptr) {
    QOR_TRACE_DEBUG("%s: cannot create %s: %s\n", member, destination, strerror(errno));
    if (in != nullptr) fclose(in);
    return 1;
  }
  // The bytes go straight between the descriptors: no stdio buffer holds any of them.
  if (in != nullptr) setvbuf(in, nullptr, _IONBF, 0);
  setvbuf(out, nullptr, _IONBF, 0);
  int result = 0;
  off_t total = -1;
  uint64_t limit = UINT64_MAX;
  if (in == nullptr) {
    total = static_cast<off_t>(checked.size());
    limit = checked.size();
  } else if (fseeko(in, 0, SEEK_END) != 0 || (total = ftello(in)) < 0 || fseeko(in, 0, SEEK_SET) != 0) {
    result = 1;
  }
  const auto ShowProgress = [progress](uint64_t done, off_t size) {
    if (progress) PrintProgress(done, size);
  };

  CopySteps steps(inFd, fileno(out), limit);
  uint64_t done = 0;
  uint64_t lines = 0;      // whole blocks whose line is out
  uint64_t writeback = 0;  // bytes whose device write was started
  while (result == 0) {
    ssize_t moved = steps.Next();
    if (moved < 0) {
      QOR_TRACE_DEBUG("%s: copy from %s to %s failed after %llu bytes: %s\n", member, source, destination,
                      static_cast<unsigned long long>(done), strerror(errno));
      result = 1;
      break;
    }
    done += static_cast<uint64_t>(moved);
    if (done - writeback >= kWritebackStep) {
      // Only a start: a file system without it still gets the whole flush below.
      sync_file_range(fileno(out), static_cast<off_t>(writeback), static_cast<off_t>(done - writeback),
                      SYNC_FILE_RANGE_WRITE);
      writeback = done;
    }
    for (; done - lines * SYSCORE_COPY_CHUNK >= SYSCORE_COPY_CHUNK; ++lines)
      ShowProgress((lines + 1) * SYSCORE_COPY_CHUNK, total);
    if (moved == 0) {
      if (done > lines * SYSCORE_COPY_CHUNK) ShowProgress(done, total);  // the last, partial block
      ShowProgress(done, total);                                        // after the empty read
      break;
    }
  }
  if (result == 0 && in == nullptr && done != checked.size()) {
    QOR_TRACE_DEBUG("%s: %s ended after %llu of its %llu bytes\n", member, source,
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(checked.size()));
    result = 1;
  }
  // The bytes must be on the device before the caller unmounts it.
  if (result == 0 && (fflush(out) != 0 || fsync(fileno(out)) != 0)) {
    QOR_TRACE_DEBUG("%s: flush of %s failed: %s\n", member, destination, strerror(errno));
    result = 1;
  }
  if (fclose(out) != 0) result = 1;
  if (in != nullptr) fclose(in);
  return result;
}

// Tries the attempts of a staging copy, each after the wait; 0 as soon as one copied.
int CopyAttempts(const char* source, const char* name) {
  int rc = 1;
  for (uint32_t attempt = 0; attempt < SYSCORE_COPY_ATTEMPTS; ++attempt) {
    OSSleep(SYSCORE_COPY_WAIT_MS);
    char command[SYSCORE_COMMAND_ROOM] = {};
    rc = Syscore_CopyFileToLocal(command, source, name);
    if (rc != 1) break;
  }
  return rc != 0 ? 1 : 0;
}

}  // namespace

int SyscoreCopyCheckedSource(const char* source, const char* destination) {
  return InputFileChecked(source) ? ProgressCopy("SyscoreCopyCheckedSource", source, destination, false) : 1;
}

int SyscoreCopyWithTool(const char* source, const char* destination, char* command, size_t commandSize,
                        bool discardErrors) {
  if (source == nullptr || destination == nullptr) return 1;
  if (InputFileChecked(source)) return SyscoreCopyCheckedSource(source, destination);
  const char* cpArgs[] = {"cp", source, destination, nullptr};
  return RunNoted(command, commandSize, cpArgs, discardErrors) == 0 ? 0 : 1;
}

int Syscore_CopyFileWithStatus(const char* source, const char* destination) {
  return ProgressCopy("Syscore_CopyFileWithStatus", source, destination);
}
int XMLCopyFileWithStatus(const char* source, const char* destination) {
  return ProgressCopy("XMLCopyFileWithStatus", source, destination);
}
int CopyFileWithStatus_SECUPD(const char* source, const char* destination) {
  return ProgressCopy("CopyFileWithStatus_SECUPD", source, destination);
}
int CopyFileWithStatus(const char* source, const char* destination) {
  return ProgressCopy("CopyFileWithStatus", source, destination);
}
int hwinCopyFileWithStatus(const char* source, const char* destination) {
  return ProgressCopy("hwinCopyFileWithStatus", source, destination);
}

int SyscoreFindLabelledDevice(const char* directory, const char* label, char* devicePath, size_t devicePathSize) {
  if (directory == nullptr || label == nullptr || devicePath == nullptr || devicePathSize == 0) return 1;
  DIR* dir = opendir(directory);
  if (dir == nullptr) return 1;
  int result = 1;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strlen(name) < 3 || strncmp(name, "sd", 2) != 0) continue;
    int n = snprintf(devicePath, devicePathSize, "%s/%s", directory, name);
    if (n < 0 || static_cast<size_t>(n) >= devicePathSize) continue;
    int fd = open(devicePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (lseek(fd, SYSCORE_LABEL_OFFSET, SEEK_SET) != static_cast<off_t>(SYSCORE_LABEL_OFFSET)) {
      close(fd);
      break;  // a failed seek ends the search
    }
    char field[SYSCORE_LABEL_LENGTH];
    ssize_t got = read(fd, field, sizeof field);
    close(fd);
    if (got == static_cast<ssize_t>(sizeof field) && memcmp(field, label, sizeof field) == 0) {
      result = 0;
      break;
    }
  }
  closedir(dir);
  if (result != 0) devicePath[0] = '\0';
  return result;
}

bool SyscoreMountPointIsOurs(const char* path) {
  struct stat st;
  if (path == nullptr || lstat(path, &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == 0;
}

namespace {
std::string g_mountPointRefusal;
}  // namespace

const char* SyscoreMountPointRefusal() { return g_mountPointRefusal.empty() ? nullptr : g_mountPointRefusal.c_str(); }

int SyscoreMakeMountPoint(const char* path) {
  if (path == nullptr) return 1;
  const int made = mkdir(path, 0700) == 0 ? 0 : errno;
  if ((made == 0 || made == EEXIST) && SyscoreMountPointIsOurs(path)) return 0;
  QOR_TRACE_ERROR("Refusing mount point %s: not a directory owned by root\n", path);
  struct stat st;
  std::string why;
  if (made != 0 && made != EEXIST) {
    why = std::string("cannot be created: ") + strerror(made);
  } else if (lstat(path, &st) != 0) {
    why = "vanished while it was checked";
  } else if (S_ISLNK(st.st_mode)) {
    why = "is a symbolic link";
  } else if (!S_ISDIR(st.st_mode)) {
    why = "exists and is not a directory";
  } else {
    why = "is a directory not owned by root";
  }
  g_mountPointRefusal = std::string("The mount point ") + path + " " + why + "; remove it and retry the operation.";
  return 1;
}

void SyscoreRemoveMountPoint(const char* path) {
  if (!SyscoreMountPointIsOurs(path)) return;
  if (rmdir(path) != 0) QOR_TRACE_DEBUG("rmdir %s: %s\n", path, strerror(errno));
}

int SyscoreRunTool(const char* const* argv, bool discardErrors) {
  if (argv == nullptr || argv[0] == nullptr) return -1;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (discardErrors) {
      int fd = open("/dev/null", O_WRONLY);
      if (fd >= 0) {
        dup2(fd, STDERR_FILENO);
        if (fd != STDERR_FILENO) close(fd);
      }
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SyscoreUnmount(const char* mountPoint, char* command, size_t commandSize) {
  const char* plain[] = {"umount", mountPoint, nullptr};
  if (RunNoted(command, commandSize, plain, true) == 0) return 0;
  const char* lazy[] = {"umount", "-lf", mountPoint, nullptr};
  return RunNoted(command, commandSize, lazy, true) == 0 ? 0 : 1;
}

int Syscore_CopyFileToLocal(char* command, const char* source, const char* name) {
  const size_t commandSize = command != nullptr ? SYSCORE_COMMAND_ROOM : 0;
  if (source == nullptr || name == nullptr) return 1;
  char device[SYSCORE_PATH_ROOM] = {};
  if (SyscoreFindLabelledDevice(SYSCORE_DEVICE_DIR, SYSCORE_LABEL_QORCTL, device, sizeof device) != 0) {
    QOR_TRACE_DEBUG("No device labelled %s\n", SYSCORE_LABEL_QORCTL);
    SyscoreRemoveMountPoint(SYSCORE_MOUNT_POINT);
    return 1;
  }
  // A mount point that is not ours is left untouched: no mount, unmount or removal on it.
  if (SyscoreMakeMountPoint(SYSCORE_MOUNT_POINT) != 0) return 1;

  int result = 1;
  const char* mountArgs[] = {"mount", device, SYSCORE_MOUNT_POINT, nullptr};
  if (RunNoted(command, commandSize, mountArgs, false) == 0) {
    const std::string destination = std::string(SYSCORE_MOUNT_POINT) + "/" + name;
    // Paths that do not fit the 100-byte buffers are left to the host's copy tool.
    bool fits = destination.size() < SYSCORE_PATH_ROOM && strlen(source) < SYSCORE_PATH_ROOM;
    int copied = fits ? Syscore_CopyFileWithStatus(source, destination.c_str()) : 1;
    if (copied != 0) copied = SyscoreCopyWithTool(source, destination.c_str(), command, commandSize, false);
    if (copied == 0) {
      sync();
      SyscoreUnmount(SYSCORE_MOUNT_POINT, command, commandSize);
      result = 0;
    }
  }
  const char* again[] = {"umount", SYSCORE_MOUNT_POINT, nullptr};
  RunNoted(command, commandSize, again, true);
  SyscoreRemoveMountPoint(SYSCORE_MOUNT_POINT);
  return result;
}

int CopyFiletoCorvaneoverTAVOR(const char* source, const char* name, uint8_t* beginStatus, uint8_t* createStatus,
                               uint8_t* attachStatus, uint8_t* session, uint8_t* key, uint8_t* index,
                               uint8_t* index2) {
  if (beginStatus == nullptr || createStatus == nullptr || attachStatus == nullptr || session == nullptr ||
      key == nullptr || index == nullptr || index2 == nullptr) {
    QOR_TRACE_ASSERT();
    return 1;
  }
  *beginStatus = *createStatus = *attachStatus = SYSCORE_STEP_NOT_TRIED;
  uint32_t status = 0;
  *session = 0;
  *key = 0;
  *index = 0;
  *index2 = 1;
  const TavorSessionRecord record = {beginStatus, createStatus, attachStatus, session, key, index, index2, &status};

  if (syscore_tavorBeginSession(session, key, &status) != 0) {
    *beginStatus = SYSCORE_STEP_FAILED;
    return 1;
  }
  *beginStatus = SYSCORE_STEP_DONE;

  if (syscore_tavorCreateDynamicPartition(*session, *key, 0, SYSCORE_LABEL_QORCTL, SYSCORE_PARTITION_SIZE, &status) !=
      0) {
    *createStatus = SYSCORE_STEP_FAILED;
    return 1;
  }
  *createStatus = SYSCORE_STEP_DONE;

  // A guessed index could name another partition: the staging stops when the query fails, and what
  // the record still holds names this partition (or nothing) for ClearTAVORPartitions.
  if (!TavorQueryIndex(record)) {
    *attachStatus = SYSCORE_STEP_FAILED;  // not attached: the partition could not be named
    return 1;
  }

  if (syscore_tavorAttachDynamicPartition(*session, *key, *index, *index2, &status) != 0) {
    *attachStatus = SYSCORE_STEP_FAILED;
    return 1;
  }
  *attachStatus = SYSCORE_STEP_DONE;

  int result = CopyAttempts(source, name);

  // A failed detach leaves the attach status 0: the clear-up tries again before it deletes.
  if (syscore_tavorDetachDynamicPartition(*session, *key, *index, *index2, &status) == 0)
    *attachStatus = SYSCORE_STEP_NOT_TRIED;
  return result;
}

void ClearTAVORPartitions(uint8_t* beginStatus, uint8_t* createStatus, uint8_t* attachStatus, uint8_t session,
                          uint8_t key, uint8_t index, uint8_t index2) {
  uint32_t status = 0;
  uint8_t begun = SYSCORE_STEP_NOT_TRIED, created = SYSCORE_STEP_NOT_TRIED, attached = SYSCORE_STEP_NOT_TRIED;
  const TavorSessionRecord record = {beginStatus != nullptr ? beginStatus : &begun,
                                     createStatus != nullptr ? createStatus : &created,
                                     attachStatus != nullptr ? attachStatus : &attached,
                                     &session, &key, &index, &index2, &status};
  // A step that fails is tried once more; one that still fails keeps its status 0 (an attached
  // partition is not deleted, a session holding a partition not ended) for the caller to tell.
  if (!TavorUndoSession(record)) TavorUndoSession(record);
}
