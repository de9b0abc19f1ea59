// The controller's own syntax error ("QOR917 : ...", no "ERROR: " in it) is a refusal for every
// host-side handler that judges a reply by its error mark: the reply is shown, no success text or
// job id follows, no host file is written, and the run ends with the handler's failure status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "proxy_env.h"

namespace {

const std::string kSyntax = "QOR917 : The syntax of the specified command is not correct.";

struct Case {
  const char* name;
  std::vector<std::string> args;
  const char* output;                      // the host file the handler would write ("" none)
  std::vector<std::string> successTexts;   // none of them may appear
  int exit;  // 4: the controller's syntax status; 1: the handler's own failure
};

// Every command text this controller does not know gets the syntax error (the stand-in's default);
// only the probes that come before the refused command are answered.
void Probes(e2e::XferHost& h) {
  h.sim.command("qorctl get inisupport").output("INISUPPORTED");
  h.sim.command("qorctl debug NewDGAInternalCmd").output("NewDGAImplementation\n");
}

TEST(SyntaxRefusal, EveryHandlerShowsItAndWritesNothing) {
  const Case cases[] = {
      {"config -f", {"config", "-f", "a.ini"}, "", {"completed successfully"}, 4},
      {"config -f -c", {"config", "-f", "a.ini", "-c"}, "", {"is valid"}, 4},
      {"set -f", {"set", "-f", "a.ini"}, "", {"completed successfully"}, 4},
      {"get -f", {"get", "-t", "xml", "-f", "c.xml"}, "c.xml", {"Job ID", "successfully"}, 4},
      {"get -f ini", {"get", "-f", "cfg.ini"}, "cfg.ini", {"Job ID", "successfully"}, 4},
      {"getconfig -f", {"getconfig", "-f", "cfg.ini"}, "cfg.ini", {"successfully"}, 4},
      {"krbkeytabupload", {"krbkeytabupload", "-f", "k.tab"}, "", {"successfully"}, 4},
      {"debug grant", {"debug", "grant", "-f", "token.bin"}, "", {"success"}, 4},
      {"debug unblock", {"debug", "unblock", "a", "b", "c", "-f", "out.bin"}, "out.bin", {"success"}, 4},
      {"inlettemphistory", {"inlettemphistory", "export", "-f", "i.xml", "-t", "xml"}, "i.xml", {"successfully"}, 1},
      {"serialcapture", {"serialcapture", "export", "-f", "s.txt"}, "s.txt", {"successfully"}, 1},
      {"techsupreport", {"techsupreport", "export", "-f", "t.zip"}, "t.zip", {"Job ID", "successfully"}, 4},
      {"caretrace", {"caretrace", "collect", "-f", "c.tgz", "-t", "sys"}, "c.tgz", {"Job ID", "successfully"}, 4},
      {"diagnostics", {"diagnostics", "export", "-f", "d.txt"}, "d.txt", {"Job ID", "successfully"}, 1},
      {"qordump", {"qordump"}, "dumplog_qordump.zip", {"Job ID", "successfully"}, 4},
      {"sslcertdownload", {"sslcertdownload", "-t", "11", "-f", "k.crt"}, "k.crt", {"successfully"}, 1},
      {"sslcertupload", {"sslcertupload", "-t", "1", "-f", "c.pem"}, "", {"successfully"}, 4},
      {"sslkeyupload", {"sslkeyupload", "-t", "1", "-f", "c.pem"}, "", {"successfully"}, 4},
      {"qvlog export", {"qvlog", "export", "-f", "q.log"}, "q.log", {"successfully"}, 4},
      {"hwinventory export", {"hwinventory", "export", "-f", "hw.xml"}, "hw.xml", {"successfully"}, 4},
      {"bioscert export", {"bioscert", "export", "-t", "0", "-f", "b.pem"}, "b.pem", {"successfully"}, 4},
      {"httpsbootcert export", {"httpsbootcert", "export", "-i", "1", "-f", "h.pem"}, "h.pem", {"successfully"}, 4},
      {"gethostnetworkinterfaces", {"gethostnetworkinterfaces"}, "", {"successfully"}, 1},
      {"update", {"update", "-f", "p.k9"}, "", {"successfully"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    Probes(h);
    qortest::WriteFile(h.files.file("a.ini"), "[A]\na=1\n");
    for (const char* f : {"k.tab", "token.bin", "c.pem", "p.k9"}) qortest::WriteFile(h.files.file(f), "data\n");
    auto r = h.Qorctl(c.args);
    EXPECT_NE((r.out + r.err).find(kSyntax), std::string::npos) << r.out << r.err;
    for (const auto& s : c.successTexts) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
    if (*c.output != '\0') {
      EXPECT_NE(access(h.files.file(c.output).c_str(), F_OK), 0) << c.output;
    }
    EXPECT_EQ(r.exitCode, c.exit);
  }
}

// The handlers of the relay to the chassis controller; the output comes inside the relay reply. Where
// a handler ends with the relay's own exit status (0), the run ends with 0 as on every relayed line.
TEST(SyntaxRefusal, EveryProxyHandlerShowsItAndWritesNothing) {
  const Case cases[] = {
      {"config -f", {"config", "-f", "a.ini", "--proxy"}, "", {"completed successfully"}, 1},
      {"set -f", {"set", "-f", "a.ini", "-t", "ini", "--proxy"}, "", {"completed successfully"}, 1},
      {"getconfig -f", {"getconfig", "-f", "cfg.ini", "--proxy"}, "cfg.ini", {"successfully"}, 1},
      {"get -f", {"get", "-t", "xml", "-f", "c.xml", "--proxy"}, "c.xml", {"Job ID", "successfully"}, 0},
      {"sslcertdownload", {"sslcertdownload", "-t", "1", "-f", "k.crt", "--proxy"}, "k.crt", {"successfully"}, 0},
      {"getraclog", {"getraclog", "-f", "l.txt", "--proxy"}, "l.txt", {"successfully"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Proxy p;
    p.File("a.ini", "[cfgA]\nk=v\n");
    p.File("c.pem", "data\n");
    auto r = p.Run(c.args);
    EXPECT_NE((r.out + r.err).find(kSyntax), std::string::npos) << r.out << r.err;
    for (const auto& s : c.successTexts) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
    if (*c.output != '\0') {
      EXPECT_NE(access(p.work.file(c.output).c_str(), F_OK), 0) << c.output;
    }
    EXPECT_EQ(r.exitCode, c.exit);
  }
}

}  // namespace
