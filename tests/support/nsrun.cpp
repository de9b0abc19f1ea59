#include "nsrun.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qortest {
namespace {

[[noreturn]] void ChildFail(const char* what, const std::string& arg) {
  std::string msg = std::string("nsrun: ") + what + " " + arg + ": " + strerror(errno) + "\n";
  ssize_t ignored = write(2, msg.data(), msg.size());
  (void)ignored;
  _exit(126);
}

bool IsDir(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Binds every entry of `from` onto a fresh entry of the same name in `to` (directories and files
// with their submounts); links are copied, not followed.
void BindEachEntry(const std::string& from, const std::string& to) {
  DIR* d = opendir(from.c_str());
  if (d == nullptr) ChildFail("opendir", from);
  const std::string prefix = from == "/" ? "" : from;
  while (struct dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string source = prefix + "/" + name, target = to + "/" + name;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char link[4096];
      ssize_t n = readlink(source.c_str(), link, sizeof link - 1);
      if (n < 0) continue;
      link[n] = '\0';
      if (symlink(link, target.c_str()) != 0) ChildFail("symlink", target);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (mkdir(target.c_str(), 0755) != 0) ChildFail("mkdir", target);
    } else {
      int fd = open(target.c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) ChildFail("create", target);
      close(fd);
    }
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) ChildFail("bind", source);
  }
  closedir(d);
}

// Makes `dir` (an existing directory) writable inside the namespace without touching the host:
// its contents are moved aside by a bind mount, a tmpfs covers it, and every entry is bound back.
void OverlayDirectory(const std::string& dir, const std::string& stash) {
  if (mkdir(stash.c_str(), 0755) != 0 && errno != EEXIST) ChildFail("mkdir", stash);
  if (mount(dir.c_str(), stash.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) ChildFail("bind", dir);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) ChildFail("tmpfs", dir);
  BindEachEntry(stash, dir);
}

bool Within(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// Creates a missing mount target. Inside a tmpfs of this run it is made directly; under a host
// directory that directory is overlaid first, so the host never gains the new entry.
void EnsureTarget(const std::string& target, const std::string& scratch, int& stashCount, bool wantDir,
                  std::vector<std::string>& privateRoots) {
  if (Exists(target)) return;
  std::filesystem::path p(target);
  std::filesystem::path ancestor = p.parent_path();
  while (!ancestor.empty() && !IsDir(ancestor.string())) ancestor = ancestor.parent_path();
  bool inPrivate = false;
  for (const auto& root : privateRoots) inPrivate = inPrivate || Within(ancestor.string(), root);
  if (!inPrivate) {
    if (ancestor.empty() || ancestor == "/" || scratch.empty()) {
      errno = ENOENT;
      ChildFail("mount target missing (set scratchDir)", target);
    }
    OverlayDirectory(ancestor.string(), scratch + "/.ns-stash-" + std::to_string(stashCount++));
    privateRoots.push_back(ancestor.string());
  }
  std::error_code ec;
  if (wantDir) {
    std::filesystem::create_directories(p, ec);
  } else {
    std::filesystem::create_directories(p.parent_path(), ec);
    int fd = open(target.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
  }
  if (!Exists(target)) ChildFail("create target", target);
}

// A path the run must keep seeing (the build and source trees, the scratch directory, bind sources)
// can lie under a mount target, for example a checkout under /tmp when /tmp gets a fresh tmpfs. Such
// paths are held open before the covering mount and bound back into place after it.
struct HeldPath {
  std::string path;
  int fd;
  bool dir;
};

std::vector<HeldPath> HoldCovered(const std::string& target, const std::vector<std::string>& keep) {
  std::vector<HeldPath> held;
  for (const std::string& k : keep) {
    if (k == target || !Within(k, target)) continue;
    bool inside = false;
    for (const HeldPath& h : held) inside = inside || Within(k, h.path);
    if (inside) continue;
    int fd = open(k.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) held.push_back({k, fd, IsDir(k)});
  }
  return held;
}

void RestoreCovered(std::vector<HeldPath>& held) {
  for (HeldPath& h : held) {
    std::error_code ec;
    std::filesystem::path p(h.path);
    std::filesystem::create_directories(h.dir ? p : p.parent_path(), ec);
    if (!h.dir) {
      int fd = open(h.path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    std::string from = "/proc/self/fd/" + std::to_string(h.fd);
    if (mount(from.c_str(), h.path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) ChildFail("rebind", h.path);
    close(h.fd);
  }
  held.clear();
}

// Runs a tool of the machine and waits for it; any failure ends the child.
void RunTool(std::vector<std::string> args) {
  pid_t pid = fork();
  if (pid < 0) ChildFail("fork", args[0]);
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    errno = ECHILD;
    ChildFail("tool failed:", args[0] + " " + args[1] + " " + args[2]);
  }
}

// A private root: a tmpfs in the scratch directory holding every entry of "/" (directories and files
// bound back with their submounts, links copied) and the extra top-level directories, entered with
// chroot. The working directory is taken again inside it.
void PrivateRoot(const NsRunOptions& opts) {
  if (opts.scratchDir.empty()) {
    errno = ENOENT;
    ChildFail("private root needs scratchDir", "/");
  }
  const std::string root = opts.scratchDir + "/.ns-root";
  if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) ChildFail("mkdir", root);
  if (mount("tmpfs", root.c_str(), "tmpfs", 0, "mode=0755") != 0) ChildFail("tmpfs", root);
  BindEachEntry("/", root);
  for (const std::string& dir : opts.rootDirs) {
    std::error_code ec;
    std::filesystem::create_directories(root + dir, ec);
    if (!IsDir(root + dir)) ChildFail("create root directory", dir);
  }
  // A run given its own working directory enters it later (ChildSetup); the caller's may lie
  // under a directory the run has privately (a fresh /tmp) and need not exist inside the root.
  char cwd[4096];
  if (opts.cwd.empty() && getcwd(cwd, sizeof cwd) == nullptr) ChildFail("getcwd", ".");
  if (chdir(root.c_str()) != 0 || chroot(".") != 0) ChildFail("chroot", root);
  if (opts.cwd.empty() && chdir(cwd) != 0) ChildFail("chdir", cwd);
}

void ChildSetup(const NsRunOptions& opts) {
  if (opts.newNamespace) {
    if (unshare(CLONE_NEWNS) != 0) ChildFail("unshare", "CLONE_NEWNS");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ChildFail("make-private", "/");
    std::vector<std::string> keep = {QOR_BINARY_DIR, QOR_SOURCE_DIR};
    if (!opts.scratchDir.empty()) keep.push_back(opts.scratchDir);
    for (const NsMount& m : opts.mounts)
      if (!m.source.empty()) keep.push_back(m.source);
    // Outer paths first, so a held directory carries the paths inside it.
    std::sort(keep.begin(), keep.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    int stashCount = 0;
    std::vector<std::string> privateRoots;
    for (const NsMount& m : opts.mounts) {
      if (m.source.empty()) {
        EnsureTarget(m.target, opts.scratchDir, stashCount, true, privateRoots);
        std::vector<HeldPath> held = HoldCovered(m.target, keep);
        if (mount("tmpfs", m.target.c_str(), "tmpfs", 0, "mode=0755") != 0) ChildFail("tmpfs", m.target);
        RestoreCovered(held);
        privateRoots.push_back(m.target);
      } else {
        EnsureTarget(m.target, opts.scratchDir, stashCount, IsDir(m.source), privateRoots);
        std::vector<HeldPath> held = HoldCovered(m.target, keep);
        if (mount(m.source.c_str(), m.target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
          ChildFail("bind", m.source);
        RestoreCovered(held);
      }
    }
  }
  if (opts.newNamespace && !opts.rootDirs.empty()) PrivateRoot(opts);
  if (opts.privateNetwork) {
    if (unshare(CLONE_NEWNET) != 0) ChildFail("unshare", "CLONE_NEWNET");
    if (!opts.eth0Address.empty()) {
      RunTool({"/usr/sbin/ip", "link", "add", "eth0", "type", "veth", "peer", "name", "eth0peer"});
      RunTool({"/usr/sbin/ip", "addr", "add", opts.eth0Address + "/24", "dev", "eth0"});
    }
  }
  if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) ChildFail("chdir", opts.cwd);
  if (opts.gid >= 0 && setgid(static_cast<gid_t>(opts.gid)) != 0) ChildFail("setgid", std::to_string(opts.gid));
  if (opts.uid >= 0 && setuid(static_cast<uid_t>(opts.uid)) != 0) ChildFail("setuid", std::to_string(opts.uid));
}

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

NsRunResult NsRun(const NsRunOptions& opts) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("nsrun: pipe failed");

  std::vector<std::string> argvStore;
  argvStore.push_back(opts.argv0.empty() ? opts.program : opts.argv0);
  for (const auto& a : opts.args) argvStore.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = opts.env;
  // The sanitizer settings of the test run reach every child (a sanitizer tree's programs report
  // with the distinct exit code CI gives them), unless the run sets its own.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* given = getenv(name);
    const std::string prefix = std::string(name) + "=";
    bool set = false;
    for (const auto& e : envStore) set = set || e.rfind(prefix, 0) == 0;
    if (given != nullptr && !set) envStore.push_back(prefix + given);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("nsrun: fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    for (int i = 0; i < 256; ++i) signal(i, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ChildSetup(opts);
    execve(opts.program.c_str(), argv.data(), envp.data());
    ChildFail("execve", opts.program);
  }
  setpgid(pid, pid);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);

  NsRunResult r;
  size_t inOff = 0;
  int inFd = inPipe[1];
  if (opts.stdinData.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  int outFd = outPipe[0], errFd = errPipe[0];
  int64_t deadline = NowMs() + opts.timeoutMs;
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  struct sigaction oldPipe {};
  sigaction(SIGPIPE, &ign, &oldPipe);
  while (outFd >= 0 || errFd >= 0) {
    int64_t left = deadline - NowMs();
    if (left <= 0) {
      r.timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    struct pollfd fds[3];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    int pr = poll(fds, n, static_cast<int>(left > 1000 ? 1000 : left));
    if (pr < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, opts.stdinData.data() + inOff, opts.stdinData.size() - inOff);
        if (w > 0) inOff += static_cast<size_t>(w);
        if (w < 0 || inOff >= opts.stdinData.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      std::string& dst = fds[i].fd == outFd ? r.out : r.err;
      if (got > 0) {
        dst.append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (fds[i].fd == outFd) {
          close(outFd);
          outFd = -1;
        } else {
          close(errFd);
          errFd = -1;
        }
      }
    }
  }
  if (inFd >= 0) close(inFd);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Reap anything the child left behind in its process group.
  kill(-pid, SIGKILL);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.termSignal = WTERMSIG(status);
  }
  return r;
}

std::string BuildPath(const std::string& relative) { return std::string(QOR_BINARY_DIR) + "/" + relative; }

void AddClockEnv(std::vector<std::string>& env, const std::string& morePreloads) {
  env.push_back("LD_PRELOAD=" + BuildPath("lib/libqorvclock.so") + (morePreloads.empty() ? "" : ":" + morePreloads));
  std::string asan = "verify_asan_link_order=0";
  if (const char* given = getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
  env.push_back("ASAN_OPTIONS=" + asan);
}

TempDir::TempDir(const std::string& tag) {
  std::string base = BuildPath("testtmp");
  std::filesystem::create_directories(base);
  std::string tmpl = base + "/" + tag + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, const std::string& data, int mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
  }
  chmod(path.c_str(), static_cast<mode_t>(mode));
}

}  // namespace qortest
