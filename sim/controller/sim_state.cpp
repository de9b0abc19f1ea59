/*
 * Keeps small named files under one directory and builds an escaped "key = value" format on top of
 * them. The file operations of State first turn a name into a path through path(), whose empty
 * result stands for a refused name or an unset directory and counts as failure. Reading takes no
 * lock, because write() swaps in a finished file by rename and a reader gets the old or the new
 * content. Changing one pair rewrites its whole file from values(), so setValue holds a StateLock
 * from the read to the write.
 */
#include "sim_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorsim {
namespace {

// Judges the name as text, one component at a time: "commands/001" passes, while "a//b", "./a" and
// "a/../b" are refused.
bool ValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // After the last component this goes past the size and ends the loop: for "a/b" (size 3) start
    // runs 0, 2, 4.
    start = end + 1;
  }
  return true;
}

// mkdir -p of the directories leading to path (not the last component).
void MakeParents(const std::string& path) {
  // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
  // parent. "/tmp/q/commands/001" makes "/tmp", "/tmp/q" and "/tmp/q/commands" in turn.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string parent = path.substr(0, pos);
    // EEXIST is the usual case, also when another process was quicker. Any other error ends the
    // walk quietly, and the caller notices when its own open fails.
    if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return;
  }
}

// write(2) may take fewer bytes than offered, so the rest is offered again until none is left.
// Empty data succeeds without a call.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips blanks, tabs, CR and LF at both ends.
inline std::string_view TrimView(std::string_view v) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  return v;
}

// Calls f(key, value) for each "key = value" line of a state file, the key trimmed and the value as
// it stands after the "=" (trimmed by the caller that wants it, still escaped); blank lines,
// comments and lines without "=" are skipped.
template <typename F>
void ForEachPair(std::string_view text, F f) {
  for (std::string_view rest(text); !rest.empty();) {
    const size_t end = rest.find('\n');
    const std::string_view line = TrimView(rest.substr(0, end));
    // A last line without a newline is still handled: the whole rest was taken as the line, and
    // rest becomes empty.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t eq = line.find('=');
    // Only the first "=" splits, so "a = b=c" has the key "a" and a value holding "b=c". The line
    // is already trimmed, so an indented "#" starts a comment too.
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos) continue;
    f(TrimView(line.substr(0, eq)), line.substr(eq + 1));
  }
}

}  // namespace

State State::FromEnv() {
  const char* dir = getenv("QORSIM_DIR");
  return State(dir ? dir : "");
}

std::string State::path(std::string_view name) const {
  if (!ok() || !ValidName(name)) return {};
  return dir_ + "/" + std::string(name);
}

bool State::exists(std::string_view name) const {
  std::string p = path(name);
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0;
}

// The bytes gather in a local string, so *data keeps its old content whenever false is returned.
bool State::read(std::string_view name, std::string* data) const {
  std::string p = path(name);
  if (p.empty()) return false;
  int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  *data = std::move(out);
  return true;
}

// The fallback stands in for a file that cannot be read; an empty file gives "".
std::string State::readOr(std::string_view name, std::string_view fallback) const {
  std::string data;
  return read(name, &data) ? data : std::string(fallback);
}

bool State::write(std::string_view name, std::string_view data) const {
  std::string p = path(name);
  if (p.empty()) return false;
  MakeParents(p);
  // The temporary file lies beside its target, because rename cannot cross file systems, and the
  // process id keeps two processes from sharing one.
  std::string tmp = p + ".tmp." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool good = WriteAll(fd, data);
  // close comes first in the condition so that the descriptor is released even after a failed
  // write; its own result counts because it can report a late write error.
  good = (close(fd) == 0) && good;
  if (!good || ::rename(tmp.c_str(), p.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

// Adds in place without the lock: O_APPEND puts each write at the current end of the file,
// whatever other processes have added since the open.
bool State::append(std::string_view name, std::string_view data) const {
  std::string p = path(name);
  if (p.empty()) return false;
  MakeParents(p);
  int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool good = WriteAll(fd, data);
  return (close(fd) == 0) && good;
}

bool State::remove(std::string_view name) const {
  std::string p = path(name);
  return !p.empty() && unlink(p.c_str()) == 0;
}

bool State::rename(std::string_view from, std::string_view to) const {
  std::string a = path(from), b = path(to);
  if (a.empty() || b.empty()) return false;
  MakeParents(b);
  return ::rename(a.c_str(), b.c_str()) == 0;
}

// The names come back without the subdirectory, so a caller must put it in front again before
// read(). A missing directory gives an empty list.
std::vector<std::string> State::list(std::string_view subdir) const {
  std::vector<std::string> names;
  std::string p = path(subdir);
  DIR* d = p.empty() ? nullptr : opendir(p.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // Leaves out the temporary files of write(), which may be half written or left over from a
    // process that died.
    if (n == "." || n == ".." || n.find(".tmp.") != std::string::npos) continue;
    struct stat st;
    if (stat((p + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
  }
  closedir(d);
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Repeated keys stay as separate pairs, in file order, which setValueUnlocked needs to write the
// file back.
KeyValues State::values(std::string_view file) const {
  KeyValues out;
  std::string text;
  if (!read(file, &text)) return out;
  ForEachPair(text, [&](std::string_view key, std::string_view value) {
    // Trimming comes before unescaping, so an escaped "\n" or "\t" at either end of a value
    // survives while plain blanks there are dropped.
    out.emplace_back(std::string(key), UnescapeText(TrimView(value)));
  });
  return out;
}

// The pairs read in place: only the value of a matching line is copied (the stand-in library asks
// for a setting at each exchange, and its cost is in every figure measured against it).
bool State::value(std::string_view file, std::string_view key, std::string* out) const {
  std::string text;
  if (!read(file, &text)) return false;
  bool found = false;
  ForEachPair(text, [&](std::string_view k, std::string_view value) {
    if (k != key) return;
    *out = UnescapeText(TrimView(value));  // the last line of a key wins
    found = true;
  });
  return found;
}

std::string State::valueOr(std::string_view file, std::string_view key, std::string_view fallback) const {
  std::string v;
  return value(file, key, &v) ? v : std::string(fallback);
}

// The fallback also covers a value that is present but not a number, or too large for a long.
long State::numberOr(std::string_view file, std::string_view key, long fallback) const {
  std::string v;
  long n;
  return value(file, key, &v) && ParseNumber(v, &n) ? n : fallback;
}

bool State::setValue(std::string_view file, std::string_view key, std::string_view value) const {
  if (!ok()) return false;
  StateLock lock(*this);
  return setValueUnlocked(file, key, value);
}

// Writes the file anew from its pairs, so comment lines and lines without "=" do not survive a
// change. Keys are written unescaped and must not hold "=" or a line break, nor start with "#".
bool State::setValueUnlocked(std::string_view file, std::string_view key, std::string_view value) const {
  KeyValues kv = values(file);
  bool found = false;
  for (auto& [k, v] : kv) {
    // No break after a match: each line of a repeated key gets the new value, so value(), which
    // takes the last one, agrees with the rest.
    if (k == key) {
      v = value;
      found = true;
    }
  }
  if (!found) kv.emplace_back(std::string(key), std::string(value));
  std::string text;
  for (auto& [k, v] : kv) text += k + " = " + EscapeText(v) + "\n";
  return write(file, text);
}

// Waits until the lock is free. MakeParents on the lock's path creates the state directory itself
// if needed. When the lock file cannot be opened, fd_ stays -1 and the caller goes on without a
// lock.
StateLock::StateLock(const State& state) {
  if (!state.ok()) return;
  MakeParents(state.dir() + "/.lock");
  fd_ = open((state.dir() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ >= 0) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

StateLock::~StateLock() {
  if (fd_ >= 0) close(fd_);  // releases the flock
}

std::string EscapeText(std::string_view raw) {
  std::string out;
  // The unsigned type matters: as a negative char, a byte from 0x80 up would pass the control test
  // below. Such bytes are copied unchanged, so UTF-8 text stays readable.
  for (unsigned char c : raw) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[5];
          snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string UnescapeText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end of the text has nothing to escape and stands for itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'x':
        // Here i is at the "x", and both digits must lie inside the text. "\x41" has size 4 and i
        // = 1, so 3 < 4 holds and "A" results; "\x4" gives "x4".
        if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
          i += 2;
        } else {
          out += 'x';
        }
        break;
      default: out += c;
    }
  }
  return out;
}

std::string ToHex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Either case of digit is taken. An empty text succeeds with no bytes, and *bytes changes only on
// success.
bool FromHex(std::string_view hex, std::vector<uint8_t>* bytes) {
  if (hex.size() % 2) return false;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  *bytes = std::move(out);
  return true;
}

// A leading zero does not mean octal: "010" is 10, and "0x10" is 16. A bare "0x" is read as
// decimal, stops at the "x" and is refused.
bool ParseNumber(std::string_view text, long* out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would otherwise be taken
  // for a failure here.
  errno = 0;
  bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  long n = strtol(t.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0') return false;
  *out = n;
  return true;
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace qorsim
