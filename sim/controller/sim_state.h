// The stand-in controller's state directory: every file the sim keeps between processes of one test.
//
// The directory is named by the environment variable QORSIM_DIR (only the sim reads it). When the
// variable is unset or empty the sim answers from its built-in defaults and keeps nothing: reads find
// no file, writes and appends are dropped and return false. It never crashes the program under test.
//
// File names are relative ("ledger", "commands/001", "files/to-host.14"); a name that is empty,
// absolute or holds a ".." component is refused. Writes are atomic (temporary file + rename).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorsim {

// Well-known files of the state directory (see sim/README.md).
inline constexpr const char* kControllerFile = "controller";  // key = value: controller values
inline constexpr const char* kFaultsFile = "faults";          // scripted faults, one per line
inline constexpr const char* kCountersFile = "counters";      // key = value: occurrence counters
inline constexpr const char* kLedgerFile = "ledger";          // exchanges seen, one per line
inline constexpr const char* kViolationsFile = "violations";  // protocol violations, one per line
inline constexpr const char* kCommandsDir = "commands";       // command rules, one file each
inline constexpr const char* kFilesDir = "files";             // files moved between host and sim
inline constexpr const char* kLastExitFile = "last-exit";     // exit status of the last command

using KeyValues = std::vector<std::pair<std::string, std::string>>;  // in file order

class State {
 public:
  explicit State(std::string dir) : dir_(std::move(dir)) {}
  static State FromEnv();  // QORSIM_DIR

  bool ok() const { return !dir_.empty(); }
  const std::string& dir() const { return dir_; }
  std::string path(std::string_view name) const;  // "" for a refused name or no directory

  bool exists(std::string_view name) const;
  bool read(std::string_view name, std::string* data) const;  // false when missing
  std::string readOr(std::string_view name, std::string_view fallback = {}) const;
  bool write(std::string_view name, std::string_view data) const;  // creates sub-directories
  bool append(std::string_view name, std::string_view data) const;  // one write(2), O_APPEND
  bool remove(std::string_view name) const;
  bool rename(std::string_view from, std::string_view to) const;
  std::vector<std::string> list(std::string_view subdir) const;  // sorted plain file names

  // "key = value" files: one pair a line, '#' starts a comment line, values escaped (EscapeText).
  KeyValues values(std::string_view file) const;
  bool value(std::string_view file, std::string_view key, std::string* out) const;
  std::string valueOr(std::string_view file, std::string_view key, std::string_view fallback) const;
  long numberOr(std::string_view file, std::string_view key, long fallback) const;
  bool setValue(std::string_view file, std::string_view key, std::string_view value) const;  // locks
  // The same for a caller that already holds a StateLock (flock does not nest within a process).
  bool setValueUnlocked(std::string_view file, std::string_view key, std::string_view value) const;

 private:
  std::string dir_;
};

// Serialises read-modify-write of state files between processes (flock on "<dir>/.lock").
class StateLock {
 public:
  explicit StateLock(const State& state);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  int fd_ = -1;
};

// One-line text form of any bytes: backslash, tab, CR, LF and other control bytes become
// \\ \t \r \n \xHH; UnescapeText reverses it (an unknown escape stands for its character).
std::string EscapeText(std::string_view raw);
std::string UnescapeText(std::string_view text);

std::string ToHex(std::span<const uint8_t> bytes);  // lower case, no separators
bool FromHex(std::string_view hex, std::vector<uint8_t>* bytes);  // false on odd length or non-hex

// Whole numbers in decimal or 0x hexadecimal; false when the text is not one.
bool ParseNumber(std::string_view text, long* out);

std::string Trim(std::string_view text);  // strips blanks, tabs, CR and LF at both ends

}  // namespace qorsim
