// Remote mode against a peer that paces its bytes (tests/support/tls_pacer.cpp in front of the
// stand-in web server): a handshake, a header block or a body that trickles one byte a second ends
// by its deadline with the text and status of a time-out on that wait, the run still logs out; a
// slow but steady link (1 KiB a second) still gets the largest answer. The pacer's seconds pass on
// the shared virtual clock, so each run takes a moment of real time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "remote_run.h"

namespace {

using remotetest::Web;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";

// The pacer in one mode, in front of a stand-in web server, on a clock it shares with qorctl.
class Pacer {
 public:
  Pacer(const Web& upstream, const std::string& mode) : clock_(upstream.dir() + "/shared-clock") {
    report_ = upstream.dir() + "/pacer-report";
    std::vector<std::string> env = {"QOR_VCLOCK_SHARED=" + clock_};
    qortest::AddClockEnv(env);
    pid_ = remotetest::StartPortServer(qortest::BuildPath("bin/qortest_pacer"), {upstream.port(), mode, report_}, env,
                                       &port_);
  }
  ~Pacer() { remotetest::StopPortServer(pid_); }
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  // qorctl -r <pacer> -u root -p x --nocertwarn <words>, on the shared clock.
  qortest::NsRunResult Run(const Web& upstream, std::vector<std::string> words) const {
    std::vector<std::string> args = {"-r", "127.0.0.1:" + std::to_string(port_), "-u", "root", "-p", "x",
                                     "--nocertwarn"};
    args.insert(args.end(), words.begin(), words.end());
    qortest::NsRunOptions opts = remotetest::QorctlRunOptions(args, "", upstream.dir());
    opts.env.push_back("QOR_VCLOCK_SHARED=" + clock_);
    return qortest::NsRun(opts);
  }
  std::vector<std::string> Report() const {
    std::vector<std::string> lines;
    std::string text = qortest::ReadFile(report_), line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }

 private:
  std::string clock_, report_;
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(RemoteDeadline, TricklingHandshakeEndsAsAFailedConnection) {
  Web web;
  Pacer pacer(web, "handshake");
  auto r = pacer.Run(web, {"getsysinfo"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 12);  // 112
  EXPECT_EQ(r.err, "ERROR: Unable to connect to QOR at specified IP address.\n");
  // The connection and its one retry, each given up by its deadline long before it was complete.
  EXPECT_EQ(pacer.Report(), (std::vector<std::string>{"handshake started", "handshake started"}));
  EXPECT_TRUE(web.Exchanges().empty());
}

// The exec's answer trickles in its header block or in its body: the exec got no usable answer (it
// may have run, so it is not sent again), and the run still logs out.
TEST(RemoteDeadline, TricklingAnswerEndsAsAnExecWithoutAnswer) {
  for (const char* mode : {"headers", "body"}) {
    SCOPED_TRACE(mode);
    Web web;
    web.scenario().command("qorctl getsysinfo").output(std::string(600, 's'));
    Pacer pacer(web, mode);
    auto r = pacer.Run(web, {"getsysinfo"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n");
    EXPECT_EQ(r.out, kClear + kClear);
    EXPECT_EQ(web.Endpoints(), (std::vector<std::string>{"discover", "login", "exec", "logout"}));
    const std::vector<std::string> report = pacer.Report();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("(client gone)"), std::string::npos) << report[0];
  }
}

// The largest answer the client takes (71,679 bytes: header block and body within its 71,680-byte
// buffer, which also holds the header's terminating NUL) at 1 KiB a second: about 70 s, done.
TEST(RemoteDeadline, SlowSteadyLinkCompletesTheLargestAnswer) {
  Web web;
  web.scenario().command("qorctl chassislog view").output("");
  qorsim::PieceSource pieces;
  pieces.pieceFormat = "qorctl gimmelog %d";
  pieces.removeCommand = "qorctl gimmelog remove";
  web.scenario().pieces(pieces, {"replaced below"});
  // The pacer's header block: "HTTP/1.1 200 OK\r\nContent-Length: 71637\r\n\r\n", 42 bytes.
  const std::string open = "<EXEC><RC>0x0</RC><CMDRC>0x0</CMDRC><CMDOUTPUT>", close = "</CMDOUTPUT></EXEC>";
  const std::string text(71637 - open.size() - close.size(), 'x');
  web.shape("exec.body.2", open + text + close);
  Pacer pacer(web, "steady");
  auto r = pacer.Run(web, {"chassislog", "view"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(text.substr(0, 65000)), std::string::npos);
  EXPECT_EQ(web.Commands(), (std::vector<std::string>{"qorctl chassislog view", "qorctl gimmelog 0",
                                                      "qorctl gimmelog 1", "qorctl gimmelog remove"}));
  long long longest = 0, bytes = 0;
  for (const std::string& line : pacer.Report()) {
    long long b = 0, ms = 0;
    if (sscanf(line.c_str(), "answer %lld bytes in %lld ms", &b, &ms) == 2 && ms > longest) {
      longest = ms;
      bytes = b;
    }
  }
  EXPECT_EQ(bytes, 71679);
  EXPECT_GE(longest, 69000);  // a pause of a second between each two of its 70 pieces
}

}  // namespace
