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
    int fds[2];
    if (pipe(fds) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::string env = "QORSIM_DIR=" + dir_.path();
      std::string prog = qortest::BuildPath("bin/qorsim-web");
      // The sanitizer settings of the test run (a sanitizer tree's server reports like the rest).
      std::string asan = std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "");
      std::string ubsan = std::string("UBSAN_OPTIONS=") + (getenv("UBSAN_OPTIONS") ? getenv("UBSAN_OPTIONS") : "");
      char* argv[] = {prog.data(), nullptr};
      char* envp[] = {env.data(), asan.data(), ubsan.data(), nullptr};
      execve(prog.c_str(), argv, envp);
      _exit(127);
    }
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    if (out == nullptr || fscanf(out, "PORT %d", &port_) != 1) port_ = 0;
    if (out != nullptr) fclose(out);
  }
  ~SimWeb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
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
