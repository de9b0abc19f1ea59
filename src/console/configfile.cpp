#include "configfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "inputfile.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr char kCannotRewrite[] = "Unable to open config file for writing.";
constexpr size_t kPieceSize = 1024;  // pieces of 1023 characters

// Reads one piece from *at on: a line with its newline, or the first 1023 characters of a longer
// one. The length, 0 at the end of the text.
size_t ReadPiece(const std::string& text, size_t* at, char* piece) {
  size_t n = 0;
  while (n + 1 < kPieceSize && *at < text.size()) {
    const char c = text[(*at)++];
    piece[n++] = c;
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n;
}

// The whole file with its status, read through the descriptor its check opened when it was
// checked (to the size the check saw); false when it cannot be opened or read whole.
bool ReadWhole(const char* path, std::string* text, struct stat* st) {
  InputFile in;
  if (in.Open(path) != InputFileState::Ok || fstat(in.fd(), st) != 0) return false;
  text->resize(static_cast<size_t>(in.size()));
  bool failed = false;
  const size_t got = in.Read(text->data(), text->size(), &failed);
  if (!failed && got == text->size()) return true;
  explicit_bzero(text->data(), text->size());
  return false;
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
  std::string text;
  struct stat st;
  if (!ReadWhole(path, &text, &st)) return 17;
  char temp[kPieceSize];
  const int tempLength = snprintf(temp, sizeof temp, "%s_qorctl.tmp", path);
  int fd = -1;
  if (tempLength > 0 && static_cast<size_t>(tempLength) < sizeof temp) {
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
    explicit_bzero(text.data(), text.size());
    QorctlError("%s", kCannotRewrite);
    return 17;
  }
  char piece[kPieceSize];
  bool dropped = false;
  bool written = true;
  size_t at = 0;
  for (size_t n; (n = ReadPiece(text, &at, piece)) > 0;) {
    // A piece with a zero byte is judged by its text up to that byte but copied whole.
    if (QorctlIsPasswordPiece(piece)) {
      dropped = true;
    } else if (fwrite(piece, 1, n, out) != n) {
      written = false;
    }
  }
  explicit_bzero(piece, sizeof piece);
  explicit_bzero(text.data(), text.size());
  written = written && fflush(out) == 0 && fsync(fileno(out)) == 0;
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
