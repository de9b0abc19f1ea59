// Test side of the stand-in web server: starts qorsim-web on a fresh state directory and reads back
// the requests it saw. Used by the remote unit tests and the end-to-end tests.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "nsrun.h"
#include "scenario_writer.h"

namespace remotetest {

// Starts a test server that prints "PORT <n>" on standard output once it listens: its pid, and the
// port in *port (0 when it printed none).
inline pid_t StartPortServer(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
                             int* port) {
  int fds[2];
  if (pipe(fds) != 0) abort();
  args.insert(args.begin(), program);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  if (out == nullptr || fscanf(out, "PORT %d", port) != 1) *port = 0;
  if (out != nullptr) fclose(out);
  return pid;
}

// Ends a server of StartPortServer and waits for it (nothing for a pid that never started).
inline void StopPortServer(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

struct WebRequest {
  std::string endpoint;  // "discover", "exec", ... ("other" for an unknown target)
  int conn = 0;          // connection number as the server counted them
  std::string method, target, head, body, result;
  std::string tls;       // "full", or "resumed" when the client resumed an earlier TLS session
};

class SimWeb {
 public:
  // startValues: "web" values the server reads at start (the certificate's names).
  explicit SimWeb(const std::vector<std::pair<std::string, std::string>>& startValues = {})
      : dir_("web"), scenario_(dir_.path()) {
    signal(SIGPIPE, SIG_IGN);  // a peer that closes must not end the test process
    for (const auto& [k, v] : startValues) web(k, v);
    // The sanitizer settings of the test run (a sanitizer tree's server reports like the rest).
    std::string asan = std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "");
    std::string ubsan = std::string("UBSAN_OPTIONS=") + (getenv("UBSAN_OPTIONS") ? getenv("UBSAN_OPTIONS") : "");
    pid_ = StartPortServer(qortest::BuildPath("bin/qorsim-web"), {}, {"QORSIM_DIR=" + dir_.path(), asan, ubsan},
                           &port_);
  }
  ~SimWeb() { StopPortServer(pid_); }
  SimWeb(const SimWeb&) = delete;
  SimWeb& operator=(const SimWeb&) = delete;

  int port() const { return port_; }
  const std::string& dir() const { return dir_.path(); }
  qorsim::ScenarioWriter& scenario() { return scenario_; }
  // One reply-shape value of the "web" file (see sim/web/web_endpoints.h).
  SimWeb& web(const std::string& key, const std::string& value) {
    scenario_.value("web", key, value);
    return *this;
  }
  SimWeb& fault(const std::string& endpoint, qorsim::When when, qorsim::Fault::Kind kind, uint32_t value = 0) {
    scenario_.fault("web." + endpoint, when, kind, value);
    return *this;
  }

  std::vector<WebRequest> Requests(const std::string& endpoint = "") const {
    std::vector<WebRequest> out;
    for (const auto& r : qorsim::ReadLedger(dir_.path(), "web")) {
      if (r.channel == "web.connect") continue;
      WebRequest w;
      w.endpoint = r.channel.substr(4);
      if (!endpoint.empty() && w.endpoint != endpoint) continue;
      w.conn = atoi(Arg(r.args, "conn").c_str());
      w.method = Arg(r.args, "method");
      w.target = Arg(r.args, "target");
      w.tls = Arg(r.args, "tls");
      std::string bytes(r.request.begin(), r.request.end());
      size_t end = bytes.find("\r\n\r\n");
      w.head = end == std::string::npos ? bytes : bytes.substr(0, end + 4);
      w.body = end == std::string::npos ? "" : bytes.substr(end + 4);
      w.result = r.result;
      out.push_back(w);
    }
    return out;
  }
  // Families of the connections in order ("ipv4" / "ipv6").
  std::vector<std::string> Connections() const {
    std::vector<std::string> out;
    for (const auto& r : qorsim::ReadLedger(dir_.path(), "web.connect")) out.push_back(Arg(r.args, "family"));
    return out;
  }

 private:
  static std::string Arg(const std::string& args, const std::string& name) {
    size_t p = args.find(name + "=");
    if (p == std::string::npos) return {};
    p += name.size() + 1;
    return args.substr(p, args.find(' ', p) - p);
  }
  qortest::TempDir dir_;
  qorsim::ScenarioWriter scenario_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace remotetest
