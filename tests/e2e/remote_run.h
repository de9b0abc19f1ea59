// The qorctl binary as the remote end-to-end tests run it: under the virtual clock (the front end's
// waits return at once), with a bounded wall time; the stand-in web server it talks to, and what
// the server saw.
#pragma once
#include <string>
#include <vector>

#include "nsrun.h"
#include "simweb.h"

namespace remotetest {

// simDir: the stand-in's state directory, where the slept probe writes the virtual time the run
// slept ("vclock-slept-ms"); qorctl itself never reads it.
inline qortest::NsRunOptions QorctlRunOptions(std::vector<std::string> args, const std::string& input = "",
                                              const std::string& simDir = "") {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qorctl");
  opts.args = std::move(args);
  // The clock preload comes before the sanitizer runtime in a sanitizer build.
  opts.env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  if (simDir.empty()) {
    qortest::AddClockEnv(opts.env);
  } else {
    opts.env.push_back("QORSIM_DIR=" + simDir);
    qortest::AddClockEnv(opts.env, qortest::BuildPath("lib/libqorslept.so"));
  }
  opts.stdinData = input;
  opts.timeoutMs = 30000;
  return opts;
}

// A line with the characters the XML form escapes and a literal entity: the large-buffer replies
// carry it as it stands, and so must the output and the host files made of them.
inline const std::string kMarkupLine = "<entry id=\"7\">fan &amp; PSU & \"cable\"</entry>\n";

struct Exchange {
  std::string endpoint;  // "discover", "login", "exec", "logout", ...
  std::string target;
  std::string body;
  std::string result;  // "ok", the fault the server played ("transport", ...), "closed-unhandled"
  int conn = 0;        // the connection it came over, as the server counted them
};

// The stand-in web server on a loopback port, over a fresh state directory, and what it saw.
class Web {
 public:
  std::string port() const { return std::to_string(sim_.port()); }
  std::string v4() const { return "127.0.0.1:" + port(); }
  const std::string& dir() const { return sim_.dir(); }
  qorsim::ScenarioWriter& scenario() { return sim_.scenario(); }
  Web& shape(const std::string& key, const std::string& value) {
    sim_.web(key, value);
    return *this;
  }
  Web& fault(const std::string& endpoint, qorsim::When when, qorsim::Fault::Kind kind, uint32_t value = 0) {
    sim_.fault(endpoint, when, kind, value);
    return *this;
  }
  std::vector<Exchange> Exchanges(const std::string& endpoint = "") const {
    std::vector<Exchange> out;
    for (const auto& r : sim_.Requests(endpoint)) out.push_back({r.endpoint, r.target, r.body, r.result, r.conn});
    return out;
  }
  std::vector<std::string> Endpoints() const {
    std::vector<std::string> out;
    for (const auto& e : Exchanges()) out.push_back(e.endpoint);
    return out;
  }
  // The command texts the exec requests carried, in order (as sent: XML-escaped).
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& e : Exchanges("exec")) out.push_back(Between(e.body, "CMDINPUT"));
    return out;
  }
  // Families of the connections in order ("ipv4" / "ipv6").
  std::vector<std::string> Connections() const { return sim_.Connections(); }
  // Milliseconds the last run started with QorctlRunOptions(..., dir()) slept on the virtual clock.
  long long SleptMs() const {
    std::string text = qortest::ReadFile(dir() + "/vclock-slept-ms");
    return text.empty() ? -1 : std::stoll(text);
  }
  static std::string Between(const std::string& body, const std::string& tag) {
    size_t a = body.find("<" + tag + ">");
    if (a == std::string::npos) return "(none)";
    a += tag.size() + 2;
    return body.substr(a, body.find("</" + tag + ">", a) - a);
  }

 private:
  SimWeb sim_;
};

// qorctl under a pseudo-terminal (script), keys typed from `keys`; line ends come back as CR LF.
inline qortest::NsRunResult QorctlOnTerminal(const std::vector<std::string>& args, const std::string& keys) {
  std::string line = qortest::BuildPath("bin/qorctl");
  for (const auto& a : args) line += " '" + a + "'";
  qortest::NsRunOptions opts = QorctlRunOptions({"-q", "-e", "-c", line, "/dev/null"}, keys);
  opts.program = "/usr/bin/script";
  qortest::NsRunResult r = qortest::NsRun(opts);
  for (size_t p; (p = r.out.find("\r\n")) != std::string::npos;) r.out.replace(p, 2, "\n");
  return r;
}

// qorctl -r <web> -u root -p x --nocertwarn <words>, in cwd when given, its sleeps recorded.
inline qortest::NsRunResult QorctlAgainst(const Web& web, std::vector<std::string> words, const std::string& cwd = "") {
  std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
  args.insert(args.end(), words.begin(), words.end());
  qortest::NsRunOptions opts = QorctlRunOptions(args, "", web.dir());
  opts.cwd = cwd;
  return qortest::NsRun(opts);
}

// Answers for a command, one per request, the last one repeating.
inline void AnswerInTurn(Web& web, const std::string& command, const std::vector<std::string>& replies) {
  for (size_t n = 0; n < replies.size(); ++n) {
    // A rule counts only the requests that reach it: the first match of each is its own.
    web.scenario()
        .command(command)
        .when(n + 1 < replies.size() ? qorsim::When::Nth(1) : qorsim::When::From(1))
        .output(replies[n]);
  }
}

}  // namespace remotetest
