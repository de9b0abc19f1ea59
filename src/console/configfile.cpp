#include "configfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "output.h"
#include "tracelog.h"

namespace {

constexpr char kCannotRewrite[] = "Unable to open config file for writing.";
constexpr size_t kPieceSize = 1024;  // pieces of 1023 characters

// Reads one piece: a line with its newline, or the first 1023 characters of a longer one. The
// length, 0 at the end of the file.
size_t ReadPiece(FILE* in, char* piece) {
  size_t n = 0;
  int c;
  while (n + 1 < kPieceSize && (c = getc(in)) != EOF) {
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n;
}

}  // namespace

bool QorctlIsPasswordPiece(const char* piece) {
  if (piece[0] == '#') return false;
  const char* lower = strstr(piece, "password");
  const char* upper = strstr(piece, "Password");
  if (lower == nullptr && upper == nullptr) return false;
  const char* semicolon = strchr(piece, ';');
  if (semicolon == nullptr) return true;
  return (lower == nullptr || lower < semicolon) && (upper == nullptr || upper < semicolon);
}

QorctlStatus QorctlConfigRemovePasswordsFromFile(const char* path) {
  if (path == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  FILE* in = fopen(path, "r");
  if (in == nullptr) return 17;
  std::unique_ptr<FILE, int (*)(FILE*)> inCloser(in, fclose);
  char temp[kPieceSize];
  const int tempLength = snprintf(temp, sizeof temp, "%s_qorctl.tmp", path);
  struct stat st;
  int fd = -1;
  if (tempLength > 0 && static_cast<size_t>(tempLength) < sizeof temp && fstat(fileno(in), &st) == 0) {
    // The copy is made as root beside a user's file: a leftover or a planted link is removed, and the
    // new file is created without following links, with the original's mode and owner.
    unlink(temp);
    fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && (fchmod(fd, st.st_mode & 07777) != 0 || (fchown(fd, st.st_uid, st.st_gid) != 0 && geteuid() == 0))) {
      close(fd);
      unlink(temp);
      fd = -1;
    }
  }
  FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (out == nullptr) {
    if (fd >= 0) {
      close(fd);
      unlink(temp);
    }
    QorctlError("%s", kCannotRewrite);
    return 17;
  }
  char piece[kPieceSize];
  bool dropped = false;
  bool written = true;
  for (size_t n; (n = ReadPiece(in, piece)) > 0;) {
    // A piece with a zero byte is judged by its text up to that byte but copied whole.
    if (QorctlIsPasswordPiece(piece)) {
      dropped = true;
    } else if (fwrite(piece, 1, n, out) != n) {
      written = false;
    }
  }
  explicit_bzero(piece, sizeof piece);
  written = written && !ferror(in) && fflush(out) == 0 && fsync(fileno(out)) == 0;
  written = fclose(out) == 0 && written;
  if (!dropped && written) return QORCTL_SUCCESS;  // the copy stays beside the file
  // The copy replaces the file in one step; on any failure the file stays as it was.
  if (!written || rename(temp, path) != 0) {
    unlink(temp);
    QorctlError("%s", kCannotRewrite);
    return 17;
  }
  return QORCTL_SUCCESS;
}
