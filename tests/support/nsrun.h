// Runs a built binary as a child in a private mount namespace, with fresh tmpfs or bind mounts over
// the fixed host directories the program uses, a chosen environment and standard input, and a
// SIGKILL after a bounded wall time. Test equipment.
#pragma once
#include <string>
#include <vector>

namespace qortest {

struct NsMount {
  std::string target;  // absolute path inside the namespace
  std::string source;  // empty: a fresh tmpfs; otherwise a bind mount of this host path
};

struct NsRunOptions {
  std::string program;            // absolute path of the binary
  std::vector<std::string> args;  // argv[1..]; argv[0] is the program path unless argv0 is set
  std::string argv0;
  std::vector<std::string> env;   // the whole environment ("NAME=value")
  std::string stdinData;
  std::vector<NsMount> mounts;
  std::string cwd;                // empty: the caller's
  std::string scratchDir;         // a test-owned directory, needed when a mount target does not exist
  int timeoutMs = 60000;
  int uid = -1;                   // >= 0: drop to this user after mounting
  int gid = -1;
  bool newNamespace = true;
  // Opt-in: a network namespace of the run's own, holding only the loopback interface (so eth0,
  // wlan0 and em1 have no address). With eth0Address, an interface "eth0" holds that IPv4
  // address (one end of a veth pair, made with ip(8): the kernel here has no dummy links).
  bool privateNetwork = false;
  std::string eth0Address;
  // Opt-in: directories the run sees at the top level beside the real root's entries (such as
  // "/vmfs", which "/" cannot gain without touching the machine). The run then gets a private root
  // in scratchDir: a tmpfs holding every entry of "/" bound back (after the mounts above) and these
  // directories, empty and writable, entered with chroot.
  std::vector<std::string> rootDirs;
};

struct NsRunResult {
  std::string out;
  std::string err;
  int exitCode = -1;     // exit status, or -1 when the child was ended by a signal
  int termSignal = 0;
  bool timedOut = false;
};

NsRunResult NsRun(const NsRunOptions& opts);

// Paths inside the build tree (QOR_BINARY_DIR is set at build time).
std::string BuildPath(const std::string& relative);

// Adds the virtual clock preload (then the given preloads, ':'-separated) and the sanitizer option
// that lets the clock come before its runtime, kept after any ASAN_OPTIONS the caller runs with.
void AddClockEnv(std::vector<std::string>& env, const std::string& morePreloads = "");

// A fresh directory under the build tree's test area, removed by its destructor.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "t");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data, int mode = 0644);
// The names in a directory, sorted (no "." or "..").
std::vector<std::string> ListDir(const std::string& path);

}  // namespace qortest
