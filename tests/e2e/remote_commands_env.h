// qorctl -r running one subcommand with host-side work against the stand-in web server: a work
// directory for the local files (the run's working directory), what the controller was sent and
// what it received.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"
#include "simweb.h"

namespace remotetest {

// The two clearing texts of a run with --nocertwarn: after the second connection and after the login.
inline const std::string kRunClear = "\r" + std::string(77, ' ') + "\r";
inline const std::string kRunStart = kRunClear + kRunClear;
inline const std::string kQor917Err =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
inline const std::string kQor1260Err =
    "ERROR: QOR1260: Unable to complete the operation because the default password is still\n       in use and "
    "must be changed.\n       To change the default password, run the following qorctl command:\n       \"qorctl "
    "set Corvane.Users.<index>.Password <new Password string>\"\n\n";
inline const std::string kPrivilegesErr = "ERROR: Insufficient user privileges to perform operation.\n";
constexpr int kNobody = 65534;

class RemoteCommandEnv {
 public:
  RemoteCommandEnv() : files_("files") { chmod(files_.path().c_str(), 0755); }
  qorsim::ScenarioWriter& scenario() { return web_.scenario(); }
  SimWeb& web() { return web_; }
  // The controller information answers with endpoint type 7.
  RemoteCommandEnv& info() {
    scenario().command("qorctl getconfig -g corvaneInfo").output("Type=7\n");
    return *this;
  }
  // A local file in the work directory; returns its name relative to it.
  std::string file(const std::string& name, const std::string& bytes, int mode = 0644) {
    qortest::WriteFile(files_.file(name), bytes, mode);
    chmod(files_.file(name).c_str(), static_cast<mode_t>(mode));
    return name;
  }
  std::string dir(const std::string& name) {
    mkdir(files_.file(name).c_str(), 0755);
    return name;
  }
  std::string path(const std::string& name) const { return files_.file(name); }

  // qorctl -r ... --nocertwarn <words> in the work directory; `before` goes in front of -r.
  qortest::NsRunResult Run(const std::vector<std::string>& words, int uid = -1,
                           const std::vector<std::string>& before = {}) {
    std::vector<std::string> args = before;
    for (const char* a : {"-r", "", "-u", "root", "-p", "x", "--nocertwarn"}) args.push_back(a);
    args[before.size() + 1] = "127.0.0.1:" + std::to_string(web_.port());
    args.insert(args.end(), words.begin(), words.end());
    qortest::NsRunOptions opts = QorctlRunOptions(args);
    opts.cwd = files_.path();
    opts.uid = uid;
    if (recordSleep_) {
      for (auto& e : opts.env)
        if (e.rfind("LD_PRELOAD=", 0) == 0) e += ":" + qortest::BuildPath("lib/libqorslept.so");
      opts.env.push_back("QORSIM_DIR=" + files_.path());
      std::remove(files_.file("vclock-slept-ms").c_str());
    }
    return qortest::NsRun(opts);
  }
  // Later runs record the time they slept on the virtual clock (SleptMs).
  RemoteCommandEnv& recordSleep() {
    recordSleep_ = true;
    return *this;
  }
  // Milliseconds the last run slept; -1 when it recorded nothing.
  long long SleptMs() const {
    std::string text = qortest::ReadFile(files_.file("vclock-slept-ms"));
    return text.empty() ? -1 : std::stoll(text);
  }

  // The command texts of the exec requests, in order, as the controller read them.
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& r : web_.Requests("exec")) out.push_back(Unescape(Between(r.body, "CMDINPUT")));
    return out;
  }
  // The remote names of the uploads, one per whole file (its first chunk).
  std::vector<std::string> Uploads() const {
    std::vector<std::string> out;
    for (const auto& r : web_.Requests("putfile")) {
      if (r.body.size() < 40 || (r.body[36] != 0 && r.body[36] != 1)) continue;
      out.push_back(std::string(r.body.data(), strnlen(r.body.data(), 32)));
    }
    return out;
  }
  // The bytes the controller received under a remote name ("(none)" when nothing arrived).
  std::string Received(const std::string& remoteName) {
    std::string bytes;
    return qorsim::ReceivedFile(web_.scenario().state(), remoteName, &bytes) ? bytes : "(none)";
  }
  std::vector<std::string> Violations() const { return qorsim::ReadViolations(web_.dir()); }

 private:
  static std::string Between(const std::string& body, const std::string& tag) {
    size_t a = body.find("<" + tag + ">");
    if (a == std::string::npos) return "(none)";
    a += tag.size() + 2;
    return body.substr(a, body.find("</" + tag + ">", a) - a);
  }
  static std::string Unescape(std::string s) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : kEntities)
      for (size_t p; (p = s.find(entity)) != std::string::npos;) s.replace(p, strlen(entity), text);
    return s;
  }
  SimWeb web_;
  qortest::TempDir files_;
  bool recordSleep_ = false;
};

}  // namespace remotetest
