// The TLS socket: certificate policy and name checks, read time-outs, header blocks, write limits,
// and the run-time loading of the TLS library (the system's, and one of the older generation).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web_fixture.h"

namespace {

using remotetest::SimWeb;

qortest::NsRunResult RunDriver(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                               const std::vector<qortest::NsMount>& mounts = {}) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qor_remote_driver");
  opts.args = args;
  opts.env = env;
  opts.mounts = mounts;
  opts.newNamespace = !mounts.empty();
  opts.timeoutMs = 60000;
  return qortest::NsRun(opts);
}

TEST(TlsSocket, SelfSignedCertificateIsRefusedWithCheckingOnAndAcceptedWithItOff) {
  SimWeb web;
  ASSERT_EQ(LoadSSLLibrary(), 1);
  sslCertificateConfig(0, 0);
  EXPECT_EQ(SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000), nullptr);
  EXPECT_EQ(sslCertificateError(1, 0), 0xFFFF);
  ASSERT_NE(SSLCertErrorStr(), nullptr);
  EXPECT_STREQ(SSLCertErrorStr(), "self-signed certificate");
  EXPECT_STREQ(xmlSslCertErrStr(), "self-signed certificate");
  sslCertificateConfig(0, 1);
  SSLSocket* s = SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->host, "127.0.0.1");
  EXPECT_EQ(s->port, web.port());
  EXPECT_EQ(SSLSocketClose(s), 0);
  sslCertificateError(0, 0);
  EXPECT_EQ(UnloadSSLLibrary(), 1);
  EXPECT_EQ(pSsl, nullptr);
  EXPECT_EQ(SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000), nullptr);  // not loaded
}

// One discovery over a connection of its own, whose reply header is read whole; false when any
// step fails.
bool DiscoverOnce(const SimWeb& web) {
  SSLSocket* s = SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000);
  if (s == nullptr) return false;
  char head[512];
  const bool read = SSLSocketSetRequestInfo(s, "GET", "/cgi-bin/discover", "HTTP/1.1") == 1 &&
                    SSLSocketWrite(s, nullptr, 0) == 0 && SSLSocketReadHttpHeaders(s, head, sizeof head) == 1;
  SSLSocketClose(s);
  return read;
}

// A connection that checks the certificate after one that did not, to the same host and port, is
// not spared the check by the earlier connection's session: the certificate is refused again.
TEST(TlsSocket, ACheckedConnectionAfterAnUncheckedOneStillChecks) {
  SimWeb web;
  ASSERT_EQ(LoadSSLLibrary(), 1);
  sslCertificateConfig(0, 1);
  EXPECT_TRUE(DiscoverOnce(web));  // its reply brings the session tickets
  sslCertificateConfig(0, 0);
  EXPECT_EQ(SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000), nullptr);
  ASSERT_NE(SSLCertErrorStr(), nullptr);
  EXPECT_STREQ(SSLCertErrorStr(), "self-signed certificate");
  sslCertificateError(0, 0);
  sslCertificateConfig(0, 1);
  EXPECT_TRUE(DiscoverOnce(web));  // and unchecked again: resumed
  EXPECT_EQ(UnloadSSLLibrary(), 1);
  std::vector<std::string> kinds;
  for (const auto& r : web.Requests()) kinds.push_back(r.tls);
  EXPECT_EQ(kinds, (std::vector<std::string>{"full", "resumed"}));
}

// A connection closed before it read anything takes in the session tickets on their way, so the
// next unchecked connection resumes its session; from a server that sends none, the next
// connection is a full one, and the run goes on as before.
TEST(TlsSocket, AConnectionThatReadNothingLeavesItsSessionToTheNext) {
  for (const char* tickets : {"", "0"}) {
    SCOPED_TRACE(tickets);
    std::vector<std::pair<std::string, std::string>> names;
    if (tickets[0] != '\0') names.emplace_back("tls.tickets", tickets);
    SimWeb web(names);
    ASSERT_EQ(LoadSSLLibrary(), 1);
    sslCertificateConfig(0, 1);
    SSLSocket* idle = SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(SSLSocketClose(idle), 0);
    EXPECT_TRUE(DiscoverOnce(web));
    EXPECT_EQ(UnloadSSLLibrary(), 1);
    std::vector<std::string> kinds;
    for (const auto& r : web.Requests()) kinds.push_back(r.tls);
    EXPECT_EQ(kinds, (std::vector<std::string>{tickets[0] == '\0' ? "resumed" : "full"}));
  }
}

// The stand-in's certificate as the only trust anchor, in either form the socket reads: the
// default directory holding it under its hashed name, or, with no such directory, the default file.
struct TrustStore {
  qortest::TempDir dir{"trust"};
  std::vector<qortest::NsMount> HashedDirectory(const std::string& pem) {
    std::string hash;
    if (FILE* p = popen(("openssl x509 -hash -noout -in '" + pem + "'").c_str(), "r")) {
      char line[64] = {};
      if (fgets(line, sizeof line, p) != nullptr) hash.assign(line, strcspn(line, "\n"));
      pclose(p);
    }
    EXPECT_EQ(hash.size(), 8u);
    qortest::WriteFile(dir.file(hash + ".0"), qortest::ReadFile(pem));
    return {{"/etc/ssl/certs", dir.path()}};  // the default directory is a link to it
  }
  std::vector<qortest::NsMount> FileOnly(const std::string& pem) {
    qortest::WriteFile(dir.file("cert.pem"), qortest::ReadFile(pem));
    return {{"/usr/lib/ssl", dir.path()}};  // the default file, and no default directory
  }
};

// With checking on and the stand-in's certificate in the trust store, the name must match too.
TEST(TlsSocket, CheckingOnVerifiesTheHostName) {
  struct Case {
    const char* cn;
    const char* san;
    const char* host;
    const char* expect;
  };
  const Case cases[] = {
      {"localhost", nullptr, "127.0.0.1", "connect=ok certerr=0 text=(none)"},
      {"localhost", nullptr, "localhost", "connect=ok certerr=0 text=(none)"},
      {"localhost", nullptr, "::1", "connect=ok certerr=0 text=(none)"},
      {"controller.example", "DNS:controller.example", "127.0.0.1",
       "connect=failed certerr=ffff text=IP address mismatch"},
      {"controller.example", "DNS:controller.example", "localhost",
       "connect=failed certerr=ffff text=hostname mismatch"},
  };
  for (const bool directory : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(directory ? "directory " : "file ") + c.cn + " " + c.host);
      std::vector<std::pair<std::string, std::string>> names = {{"cert.cn", c.cn}};
      if (c.san != nullptr) names.emplace_back("cert.san", c.san);
      SimWeb web(names);
      TrustStore trust;
      const std::string pem = web.dir() + "/web-cert.pem";
      auto r = RunDriver({"verify", c.host, std::to_string(web.port())}, {},
                         directory ? trust.HashedDirectory(pem) : trust.FileOnly(pem));
      EXPECT_EQ(r.out, std::string(c.expect) + "\n") << r.err;
    }
  }
}

// The TLS sessions of a session's connections, in request order ("full" or "resumed").
std::vector<std::string> SessionKinds(const SimWeb& web) {
  std::vector<std::string> kinds;
  for (const auto& r : web.Requests()) kinds.push_back(r.endpoint + "=" + r.tls);
  return kinds;
}

// Connections that check nothing resume the TLS session of the last one to the same host and
// port; connections that check the certificate never resume one, so each checks it anew. A
// library without the session entry points makes every handshake a full one.
TEST(TlsSocket, UncheckedConnectionsResumeTheLastSessionCheckedOnesNever) {
  // The discovery resumes the session of the connection the session opened with.
  const std::vector<std::string> resumed = {"discover=resumed", "login=resumed", "exec=resumed", "logout=resumed"};
  const std::vector<std::string> full = {"discover=full", "login=full", "exec=full", "logout=full"};
  {
    SimWeb web;
    auto r = RunDriver({"session", "127.0.0.1", std::to_string(web.port())});
    EXPECT_NE(r.out.find("logout=0\nuninit=1\n"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(SessionKinds(web), resumed);
  }
  {
    SimWeb web;
    TrustStore trust;
    auto r = RunDriver({"session", "127.0.0.1", std::to_string(web.port()), "checked"}, {},
                       trust.HashedDirectory(web.dir() + "/web-cert.pem"));
    EXPECT_NE(r.out.find("logout=0\nuninit=1\n"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(SessionKinds(web), full);
  }
  {
    SimWeb web;
    auto r = RunDriver({"session", "127.0.0.1", std::to_string(web.port())},
                       {"LD_LIBRARY_PATH=" + qortest::BuildPath("lib/oldssl")});
    EXPECT_NE(r.out.find("logout=0\nuninit=1\n"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(SessionKinds(web), full);
  }
}

TEST(TlsSocket, HeaderReadEndsByItsTimeOutWhenTheServerStalls) {
  for (const char* libPath : {"", "lib/oldssl"}) {
    SCOPED_TRACE(libPath);
    SimWeb web;
    web.fault("discover", qorsim::When::Always(), qorsim::Fault::Timeout, 120000);  // stops by itself
    std::vector<std::string> env;
    if (libPath[0] != '\0') env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath(libPath));
    auto r = RunDriver({"stall", "127.0.0.1", std::to_string(web.port())}, env);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("headers=0 first=H"), std::string::npos) << r.out << r.err;
  }
}

// A stall that resumes within the 5 s header read is read whole; one that resumes later is not
// waited for (a read time-out of the connection itself, longer than the stall, would read it).
TEST(TlsSocket, HeaderReadWaitsItsTimeOutAndNoLonger) {
  const struct {
    uint32_t stallMs;
    const char* expect;
  } cases[] = {{1000, "headers=1 first=H"}, {12000, "headers=0 first=H"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stallMs);
    SimWeb web;
    web.web("stall.resume", "1").fault("discover", qorsim::When::Always(), qorsim::Fault::Timeout, c.stallMs);
    auto r = RunDriver({"stall", "127.0.0.1", std::to_string(web.port())});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out << r.err;
  }
}

TEST(TlsSocket, HeaderBlocks) {
  struct Case {
    std::string raw;
    int size;
    int expect;
  };
  const Case cases[] = {
      {"\n\r\n\r\n", 64, 1},  // five bytes end a block
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 64, 1},
      {"HTTP/1.1 200 OK\r\nX: " + std::string(100, 'a') + "\r\n\r\n", 64, 0},  // fills the buffer
  };
  for (const Case& c : cases) {
    SimWeb web;
    web.web("discover.raw", c.raw);
    ASSERT_EQ(LoadSSLLibrary(), 1);
    sslCertificateConfig(0, 1);
    SSLSocket* s = SSLSocketConnect("::1", static_cast<uint16_t>(web.port()), 1000);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->host, "[::1]");
    ASSERT_EQ(SSLSocketSetRequestInfo(s, "GET", "/cgi-bin/discover", "HTTP/1.1"), 1);
    EXPECT_EQ(SSLSocketWrite(s, nullptr, 0), 0u);
    std::vector<char> buf(static_cast<size_t>(c.size));
    EXPECT_EQ(SSLSocketReadHttpHeaders(s, buf.data(), c.size), c.expect);
    if (c.expect == 1) {
      EXPECT_EQ(std::string(buf.data()), c.raw);
    }
    SSLSocketClose(s);
    UnloadSSLLibrary();
  }
}

TEST(TlsSocket, RequestBlockAndWriteLimits) {
  SimWeb web;
  ASSERT_EQ(LoadSSLLibrary(), 1);
  sslCertificateConfig(0, 1);
  SSLSocket* s = SSLSocketConnect("127.0.0.1", static_cast<uint16_t>(web.port()), 1000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SSLSocketSetRequestInfo(s, "GET", nullptr, "HTTP/1.1"), 0);
  EXPECT_EQ(SSLSocketSetRequestInfo(s, "GET", std::string(506, 'p').c_str(), "HTTP/1.1"), 0);
  // An empty path leaves its two blanks side by side.
  ASSERT_EQ(SSLSocketSetRequestInfo(s, "GET", "", "HTTP/1.1"), 1);
  EXPECT_EQ(std::string(s->request).substr(0, 15), "GET  HTTP/1.1\r\n");
  ASSERT_EQ(SSLSocketSetRequestInfo(s, "POST", "/cgi-bin/exec", "HTTP/1.1"), 1);
  const std::string start = "POST /cgi-bin/exec HTTP/1.1\r\nUser-Agent: dadado\r\nHost: 127.0.0.1:" +
                            std::to_string(web.port()) + "\r\n";
  EXPECT_EQ(std::string(s->request), start);
  std::string fill(509 - start.size(), 'h');
  EXPECT_EQ(SSLSocketAddRequestHeaders(s, (fill + "h").c_str()), 0);
  EXPECT_EQ(SSLSocketAddRequestHeaders(s, fill.c_str()), 1);
  // Request block plus body at most 131072 bytes. The bytes written form one whole request, so the
  // server reads them all rather than closing the connection half-way through the write.
  s->request[0] = '\0';
  const std::string prefix = "POST /cgi-bin/sink HTTP/1.1\r\nContent-Length: ";
  const size_t contentLength = kSslSendBufferSize - (prefix.size() + 6 + 4);  // a 6-digit length
  std::string body = prefix + std::to_string(contentLength) + "\r\n\r\n";
  ASSERT_EQ(body.size() + contentLength, kSslSendBufferSize);
  body.resize(kSslSendBufferSize + 1, 'b');
  EXPECT_EQ(SSLSocketWrite(s, body.data(), kSslSendBufferSize + 1), 0u);
  EXPECT_EQ(SSLSocketWrite(s, body.data(), kSslSendBufferSize), kSslSendBufferSize);
  SSLSocketClose(s);
  UnloadSSLLibrary();
}

TEST(TlsLibrary, SystemLibraryIsLoadedByItsGenericName) {
  auto r = RunDriver({"load"});
  EXPECT_NE(r.out.find("loaded=1\ninit=OPENSSL_init_ssl\nlib=libssl.so"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.out.find("1.0.1e"), std::string::npos) << r.out;
}

TEST(TlsLibrary, OlderGenerationIsAcceptedAndUsed) {
  SimWeb web;
  const std::string env = "LD_LIBRARY_PATH=" + qortest::BuildPath("lib/oldssl");
  auto r = RunDriver({"load"}, {env});
  EXPECT_EQ(r.out, "loaded=1\ninit=SSL_library_init\nlib=libssl.so.1.0.1e\nclient_method_lib=libssl.so.1.0.1e\n")
      << r.err;
  r = RunDriver({"session", "127.0.0.1", std::to_string(web.port())}, {env});
  EXPECT_NE(r.out.find("\nlogin=0 "), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("exec=0 status=0 reply=IPv4 settings:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("logout=0\nuninit=1\n"), std::string::npos) << r.out;
}

TEST(TlsLibrary, LibraryMissingARequiredEntryPointIsRefused) {
  const std::string env = "LD_LIBRARY_PATH=" + qortest::BuildPath("lib/oldssl-incomplete");
  auto r = RunDriver({"load"}, {env});
  EXPECT_EQ(r.out, "loaded=0\n") << r.err;
  r = RunDriver({"session", "127.0.0.1", "1"}, {env});
  EXPECT_EQ(r.out, "init=failed\n") << r.err;
}

}  // namespace
