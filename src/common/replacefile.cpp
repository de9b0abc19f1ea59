#include "replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tracelog.h"

namespace {

constexpr int kTempTries = 100;
constexpr size_t kTempBaseRoom = 200;  // room of the target's name inside the name of the file beside

enum class Road { Beside, InPlace, Directory };

// Links to the process's own descriptors (/dev/stdout is one) lead to whatever the caller gave as
// that descriptor: written as they stand, like the descriptor itself.
bool OwnDescriptorLink(const char* path) {
  char to[64] = {};
  const ssize_t n = readlink(path, to, sizeof to - 1);
  if (n <= 0) return false;
  return strncmp(to, "/proc/self/fd/", 14) == 0 || strncmp(to, "/dev/fd/", 8) == 0;
}

// Which way path is written, and the old file's details when it is replaced.
Road Classify(const char* path, struct stat* old, bool* replaces) {
  *replaces = false;
  struct stat ls;
  if (lstat(path, &ls) != 0) return Road::Beside;
  if (S_ISDIR(ls.st_mode)) return Road::Directory;
  if (S_ISREG(ls.st_mode)) {
    *old = ls;
    *replaces = true;
    return Road::Beside;
  }
  if (!S_ISLNK(ls.st_mode)) return Road::InPlace;
  struct stat st;
  if (stat(path, &st) != 0) return Road::Beside;  // a dangling link: replaced itself
  if (S_ISDIR(st.st_mode)) return Road::Directory;
  if (!S_ISREG(st.st_mode) || OwnDescriptorLink(path)) return Road::InPlace;
  return Road::Beside;  // a link to a regular file: the link is replaced, its target untouched
}

// The directory part of path ("" or ending in '/') and its last name, cut to kTempBaseRoom.
bool SplitPath(const char* path, std::string* dir, std::string* base) {
  const std::string p = path;
  const size_t slash = p.rfind('/');
  *dir = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  *base = slash == std::string::npos ? p : p.substr(slash + 1);
  if (base->size() > kTempBaseRoom) base->resize(kTempBaseRoom);
  return !base->empty();
}

// The hidden name beside the target that try i uses.
std::string HiddenName(const std::string& dir, const std::string& base, int i) {
  return dir + "." + base + ".qorctl-" + std::to_string(getpid()) + "-" + std::to_string(i);
}

int CreateBeside(OSReplaceFile* file, const char* path, mode_t createMode) {
  std::string dir, base;
  if (!SplitPath(path, &dir, &base)) return OS_REPLACE_OPEN;
  for (int i = 0; i < kTempTries; ++i) {
    const std::string temp = HiddenName(dir, base, i);
    if (temp.size() >= sizeof file->temp) return OS_REPLACE_OPEN;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
    if (fd >= 0) {
      snprintf(file->temp, sizeof file->temp, "%s", temp.c_str());
      file->fd = fd;
      return OS_REPLACE_OK;
    }
    if (errno != EEXIST) {
      QOR_TRACE_DEBUG("Cannot create %s: %s\n", temp.c_str(), strerror(errno));
      return OS_REPLACE_OPEN;
    }
  }
  return OS_REPLACE_OPEN;
}

// The new file without a name, in the target's directory. False (nothing made) when the file
// system or the kernel refuses such a file, or when the /proc path that other tools write it by
// does not lead to it: the caller then creates the file beside.
bool CreateUnnamed(OSReplaceFile* file, const char* path, mode_t createMode) {
  std::string dir, base;
  if (!SplitPath(path, &dir, &base)) return false;
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
  if (fd < 0) {
    QOR_TRACE_DEBUG("No unnamed file in %s (%s): one beside it\n", dir.empty() ? "." : dir.c_str(), strerror(errno));
    return false;
  }
  char byName[64];
  snprintf(byName, sizeof byName, "/proc/%d/fd/%d", static_cast<int>(getpid()), fd);
  struct stat named = {}, opened = {};
  if (stat(byName, &named) != 0 || fstat(fd, &opened) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino) {
    QOR_TRACE_DEBUG("%s does not name the unnamed file: one beside it\n", byName);
    close(fd);
    return false;
  }
  snprintf(file->temp, sizeof file->temp, "%s", byName);
  file->fd = fd;
  file->unnamed = true;
  return true;
}

// Links the unnamed file in under name: 0, or the errno of the failure. Through the descriptor
// itself where the process may, else through its /proc entry.
int LinkAs(int fd, const char* name) {
  if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives the complete unnamed file a fresh hidden name beside the target (a link cannot replace a
// name; the rename then does): true with that name in hidden.
bool NameUnnamed(const OSReplaceFile* file, std::string* hidden) {
  std::string dir, base;
  if (!SplitPath(file->target, &dir, &base)) return false;
  for (int i = 0; i < kTempTries; ++i) {
    const std::string name = HiddenName(dir, base, i);
    const int e = LinkAs(file->fd, name.c_str());
    if (e == 0) {
      *hidden = name;
      return true;
    }
    if (e != EEXIST) {
      QOR_TRACE_DEBUG("Cannot link %s: %s\n", name.c_str(), strerror(e));
      return false;
    }
  }
  return false;
}

int Begin(OSReplaceFile* file, const char* path, mode_t createMode, bool keepOldMode, bool probeOnly) {
  if (file == nullptr) return OS_REPLACE_OPEN;
  if (file->active) OSReplaceFileAbort(file);
  file->failed = false;
  file->unnamed = false;
  file->temp[0] = '\0';
  if (path == nullptr || *path == '\0' || strlen(path) >= sizeof file->target) return OS_REPLACE_OPEN;
  snprintf(file->target, sizeof file->target, "%s", path);
  struct stat old = {};
  bool replaces = false;
  switch (Classify(path, &old, &replaces)) {
    case Road::Directory:
      errno = EISDIR;
      return OS_REPLACE_DIRECTORY;
    case Road::InPlace:
      if (probeOnly) return access(path, W_OK) == 0 ? OS_REPLACE_OK : OS_REPLACE_OPEN;
      file->fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (file->fd < 0) return OS_REPLACE_OPEN;
      file->active = true;
      return OS_REPLACE_OK;
    case Road::Beside:
      break;
  }
  if (!CreateUnnamed(file, path, createMode)) {
    const int rc = CreateBeside(file, path, createMode);
    if (rc != OS_REPLACE_OK) return rc;
  }
  file->active = true;
  if (replaces && keepOldMode) {
    // The new file stands in for the old one: same mode and, where we may, same owner.
    (void)fchmod(file->fd, old.st_mode & 07777);
    if (geteuid() == 0) (void)fchown(file->fd, old.st_uid, old.st_gid);
  }
  return OS_REPLACE_OK;
}

}  // namespace

OSReplaceFile::~OSReplaceFile() {
  if (active) OSReplaceFileAbort(this);
}

int OSReplaceFileBegin(OSReplaceFile* file, const char* path, mode_t createMode, bool keepOldMode) {
  return Begin(file, path, createMode, keepOldMode, false);
}

int OSReplaceFileBeginAppend(OSReplaceFile* file, const char* path) {
  const int rc = Begin(file, path, 0666, true, false);
  if (rc != OS_REPLACE_OK || file->temp[0] == '\0') return rc;
  struct stat ls;
  if (lstat(path, &ls) != 0 || !S_ISREG(ls.st_mode)) return rc;
  const int in = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) {
    OSReplaceFileAbort(file);
    return OS_REPLACE_OPEN;
  }
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(in, buffer, sizeof buffer)) > 0) {
    if (!OSReplaceFileWrite(file, buffer, static_cast<size_t>(n))) break;
  }
  close(in);
  if (n != 0) {
    OSReplaceFileAbort(file);
    return n < 0 ? OS_REPLACE_OPEN : OS_REPLACE_WRITE;
  }
  return OS_REPLACE_OK;
}

const char* OSReplaceFilePath(const OSReplaceFile* file) {
  return file->temp[0] != '\0' ? file->temp : file->target;
}

FILE* OSReplaceFileStream(OSReplaceFile* file) {
  if (file == nullptr || !file->active) return nullptr;
  if (file->stream == nullptr) file->stream = fdopen(file->fd, "wb");
  return file->stream;
}

bool OSReplaceFileWrite(OSReplaceFile* file, const void* data, size_t length) {
  if (file == nullptr || !file->active || file->failed) return false;
  const char* p = static_cast<const char*>(data);
  if (file->stream != nullptr) {
    if (length > 0 && fwrite(p, 1, length, file->stream) != length) file->failed = true;
    return !file->failed;
  }
  while (length > 0) {
    const ssize_t k = write(file->fd, p, length);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      file->failed = true;
      return false;
    }
    p += k;
    length -= static_cast<size_t>(k);
  }
  return true;
}

int OSReplaceFileCommit(OSReplaceFile* file) {
  if (file == nullptr || !file->active) return OS_REPLACE_WRITE;
  bool ok = !file->failed;
  if (file->stream != nullptr) ok = fflush(file->stream) == 0 && ferror(file->stream) == 0 && ok;
  // The bytes must be on the device before the new file takes the old one's place.
  if (ok && file->temp[0] != '\0' && fsync(file->fd) != 0) ok = false;
  std::string hidden;  // the name an unnamed file is given before the rename
  if (ok && file->unnamed && !NameUnnamed(file, &hidden)) ok = false;
  const int closed = file->stream != nullptr ? fclose(file->stream) : close(file->fd);
  file->stream = nullptr;
  file->fd = -1;
  if (closed != 0) ok = false;
  const char* from = file->unnamed ? hidden.c_str() : file->temp;
  if (ok && file->temp[0] != '\0' && rename(from, file->target) != 0) ok = false;
  if (!ok) {
    QOR_TRACE_DEBUG("Writing %s failed: %s\n", file->target, strerror(errno));
    if (file->temp[0] != '\0' && from[0] != '\0') unlink(from);  // an unnamed file goes with its descriptor
  }
  file->active = false;
  return ok ? OS_REPLACE_OK : OS_REPLACE_WRITE;
}

void OSReplaceFileAbort(OSReplaceFile* file) {
  if (file == nullptr || !file->active) return;
  if (file->stream != nullptr) {
    fclose(file->stream);
  } else if (file->fd >= 0) {
    close(file->fd);
  }
  file->stream = nullptr;
  file->fd = -1;
  if (file->temp[0] != '\0' && !file->unnamed) unlink(file->temp);
  file->active = false;
}

int OSReplaceFileAll(const char* path, const void* data, size_t length, mode_t createMode) {
  OSReplaceFile file;
  const int rc = OSReplaceFileBegin(&file, path, createMode);
  if (rc != OS_REPLACE_OK) return rc;
  if (!OSReplaceFileWrite(&file, data, length)) return OS_REPLACE_WRITE;  // the destructor aborts
  return OSReplaceFileCommit(&file);
}

int OSReplaceFileProbe(const char* path) {
  OSReplaceFile file;
  const int rc = Begin(&file, path, 0600, false, true);
  OSReplaceFileAbort(&file);
  return rc;
}
