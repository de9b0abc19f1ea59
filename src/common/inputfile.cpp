/*
 * Opens regular files for bounded reading and keeps a process-wide map of those that passed a
 * check. InputFileCheck opens through InputFile::Open and stores a duplicate descriptor under the
 * path; later Open calls for that path duplicate the stored one instead of going back to the file
 * system. Read then works from the recorded size and its own position, so objects sharing one file
 * do not disturb each other.
 */
#include "inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace {

// The checked files of the run: path as given -> the descriptor the check opened and its size.
struct Checked {
  int fd;
  uint64_t size;
};
// Built on first use and shared by the functions here; the key is the literal path text, so two
// spellings of one file are separate entries.
std::map<std::string, Checked>& CheckedFiles() {
  static std::map<std::string, Checked> files;
  return files;
}

}  // namespace

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = 0;
  done_ = 0;
}

InputFileState InputFile::Open(const char* path, uint64_t limit) {
  Close();
  if (path == nullptr || *path == '\0') return InputFileState::Missing;
  const auto kept = CheckedFiles().find(path);
  if (kept != CheckedFiles().end()) {
    // The limit belongs to the call, not to the check, so a kept file can still be refused here
    // under a smaller limit.
    if (limit != 0 && kept->second.size > limit) {
      size_ = kept->second.size;
      return InputFileState::TooBig;
    }
    // A duplicate gives this object a descriptor it owns: Close can release it while the map's
    // descriptor stays open.
    const int fd = fcntl(kept->second.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return InputFileState::Unreadable;
    fd_ = fd;
    size_ = kept->second.size;
    return InputFileState::Ok;
  }
  // Non-blocking, so opening a named pipe does not wait for a writer; no terminal is taken over.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? InputFileState::Missing : InputFileState::Unreadable;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return InputFileState::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return InputFileState::NotRegular;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (limit != 0 && size > limit) {
    close(fd);
    size_ = size;
    return InputFileState::TooBig;
  }
  // The non-blocking flag was needed only for the open itself; it is cleared by rewriting the
  // other status flags unchanged.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return InputFileState::Unreadable;
  }
  fd_ = fd;
  size_ = size;
  return InputFileState::Ok;
}

size_t InputFile::Read(void* buffer, size_t room, bool* failed) {
  if (failed != nullptr) *failed = false;
  if (fd_ < 0 || buffer == nullptr) {
    if (failed != nullptr) *failed = fd_ < 0;
    return 0;
  }
  // With size 10, 8 bytes done and room 4, left is 2 and only 2 bytes are requested.
  const uint64_t left = size_ - done_;
  size_t want = left < room ? static_cast<size_t>(left) : room;
  size_t got = 0;
  while (got < want) {
    // At this object's own position: a checked file's descriptors share one offset.
    ssize_t n = pread(fd_, static_cast<char*>(buffer) + got, want - got, static_cast<off_t>(done_ + got));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before its recorded size: the bytes so far are returned and
    // *failed stays false.
    if (n <= 0) {
      if (n < 0 && failed != nullptr) *failed = true;
      break;
    }
    got += static_cast<size_t>(n);
  }
  done_ += got;
  return got;
}

InputFileState InputFileCheck(const char* path, uint64_t limit, uint64_t* size) {
  InputFile file;
  const InputFileState state = file.Open(path, limit);
  if (size != nullptr) *size = state == InputFileState::Ok || state == InputFileState::TooBig ? file.size() : 0;
  // Only the first check of a path stores a descriptor; storing again would overwrite the kept one
  // without closing it. If duplicating fails, the state is still Ok but the path is not kept.
  if (state == InputFileState::Ok && !InputFileChecked(path)) {
    const int fd = fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) CheckedFiles()[path] = Checked{fd, file.size()};
  }
  return state;
}

bool InputFileChecked(const char* path) {
  return path != nullptr && CheckedFiles().find(path) != CheckedFiles().end();
}

void InputFileForgetChecked() {
  for (auto& entry : CheckedFiles()) close(entry.second.fd);
  CheckedFiles().clear();
}
