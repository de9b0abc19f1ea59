// One HTTP exchange: response framing, status codes, retries and redirects, against the stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web_fixture.h"

namespace {

using qorsim::Fault;
using qorsim::When;
using remotetest::Session;
using remotetest::SimWeb;

struct FramingCase {
  const char* name;
  // The values are bare pointers, so the strings behind them must outlive the table. The test
  // declares its body text before the cases for that reason.
  std::vector<std::pair<const char*, const char*>> shape;  // "web" values
  Fault::Kind fault;
  // Its meaning depends on the kind; for Refuse and Completion it is the HTTP status sent back.
  uint32_t faultValue;
  When when;
  int expectRc;
  // Counts what reached the server, retries included, so it shows whether the client gave up or
  // tried again.
  size_t expectRequests;
  bool expectBody;
};

// Any failure in this table uses up three attempts before its code is returned: 13 for 403 and
// 407, 503 for itself, 2 for a redirect that cannot be followed, 1 for the rest. A fault on the
// first request alone costs one retry and ends in 0.
TEST(HttpExchange, ResponseFramingTable) {
  const std::string body = "<?xml version='1.0'?><DISCOVER><RESP><RC>0x0</RC></RESP></DISCOVER>";
  const FramingCase cases[] = {
      {"200 with Content-Length", {{"discover.body", body.c_str()}}, Fault::None, 0, When::Always(), 0, 1, true},
      {"200 with Content-length", {{"discover.body", body.c_str()}, {"discover.cl", "lower"}}, Fault::None, 0,
       When::Always(), 0, 1, true},
      {"Content-Length 0", {{"discover.body", ""}}, Fault::None, 0, When::Always(), 0, 1, false},
      {"no Content-Length", {{"discover.cl", "none"}}, Fault::None, 0, When::Always(), 1, 3, false},
      {"body over the limit", {{"discover.cl", "80000"}}, Fault::None, 0, When::Always(), 1, 3, false},
      {"body cut short", {{"discover.body", body.c_str()}}, Fault::Short, 10, When::Always(), 1, 3, false},
      {"body cut short once", {{"discover.body", body.c_str()}}, Fault::Short, 10, When::Nth(1), 0, 2, true},
      {"403", {}, Fault::Refuse, 403, When::Always(), 13, 3, false},
      {"407", {}, Fault::Refuse, 407, When::Always(), 13, 3, false},
      {"503", {}, Fault::Busy, 0, When::Always(), 503, 3, false},
      {"500", {}, Fault::Completion, 500, When::Always(), 1, 3, false},
      {"404", {}, Fault::Refuse, 404, When::Always(), 1, 3, false},
      {"503 once, then 200", {{"discover.body", body.c_str()}}, Fault::Busy, 0, When::Nth(1), 0, 2, true},
      {"302 to an address", {{"discover.body", body.c_str()}, {"discover.location", "::1"}}, Fault::Refuse, 302,
       When::Nth(1), 0, 2, true},
      {"302 to a location over 15 characters", {{"discover.location", "controller.example.com"}}, Fault::Refuse, 302,
       When::Always(), 2, 3, false},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimWeb web;
    for (const auto& [k, v] : c.shape) web.web(k, v);
    // Rows without a fault rely on the shape values alone to bend the answer.
    if (c.fault != Fault::None) web.fault("discover", c.when, c.fault, c.faultValue);
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.connectRc(), 0);
    char reply[1024];
    // The buffer starts without any NUL, so the string comparison below notices a reply that was
    // not terminated, also when the body is empty.
    memset(reply, 'x', sizeof reply);
    // Goes in as the room and comes back as the body length without the NUL. It has to be set
    // again before every call.
    uint32_t length = sizeof reply;
    EXPECT_EQ(xmlHttpSendMessage(s.get(), "GET", "/cgi-bin/discover", nullptr, nullptr, 0, reply, &length), c.expectRc);
    EXPECT_EQ(web.Requests("discover").size(), c.expectRequests);
    if (c.expectRc == 0) {
      EXPECT_EQ(length, c.expectBody ? body.size() : 0u);
      EXPECT_EQ(std::string(reply), c.expectBody ? body : "");
    }
  }
}

// A 302 is an answer, so even an exec is sent again after it. The new address takes the place of
// the session's host, and the port is kept.
TEST(HttpExchange, RedirectReconnectsToTheNamedAddressAndResends) {
  SimWeb web;
  web.web("exec.location", "::1").fault("exec", When::Nth(1), Fault::Refuse, 302);
  Session s("127.0.0.1", web.port());
  char reply[4096];
  uint32_t length = sizeof reply;
  // The documents are sent with their terminating NUL: sizeof gives 8 bytes for these 7
  // characters, and the body check expects all 8.
  const char doc[] = "<EXEC/>";
  EXPECT_EQ(xmlHttpSendMessage(s.get(), "POST", "/cgi-bin/exec", "abc", doc, sizeof doc, reply, &length), 0);
  EXPECT_STREQ(s.get()->host, "::1");
  auto execs = web.Requests("exec");
  ASSERT_EQ(execs.size(), 2u);
  EXPECT_EQ(execs[1].body, std::string(doc, sizeof doc));
  // The session stores the bare address. The brackets are added just for the Host header, where
  // they separate the address from the port.
  EXPECT_NE(execs[1].head.find("Host: [::1]:" + std::to_string(web.port()) + "\r\n"), std::string::npos);
  EXPECT_EQ(web.Connections().back(), "ipv6");
}

// A request that runs something on the controller is sent again only when it cannot have reached
// it; the others are repeated after any failure, three attempts in all.
TEST(HttpExchange, LostAnswersAreResentOnlyWhereNothingCanHaveRun) {
  // On a kept-alive connection, a close or reset before the first byte of the answer counts as an
  // idle connection let go, and the exec is resent. One byte received is enough to forbid that. On
  // a fresh connection a lost exec or upload is not repeated at all.
  struct Case {
    const char* name;
    const char* path;
    bool reused;  // an answered request went first over the same connection
    std::vector<std::pair<const char*, const char*>> shape;
    Fault::Kind fault;
    uint32_t faultValue;
    When when;
    int expectRc;
    std::vector<std::string> results;  // the ledger results of the faulted request and its resends
  };
  // Two rows mark the border of the rule. A 500 is a complete answer and is tried three times even
  // for exec. An exec answer too large for the buffer is final after one request, whereas the
  // framing table repeats discover in that case.
  const Case cases[] = {
      {"exec dropped after it ran", "/cgi-bin/exec", false, {}, Fault::Transport, 0, When::Always(), 1, {"transport"}},
      {"upload dropped after it was stored", "/cgi-bin/putfile", false, {}, Fault::Transport, 0, When::Always(), 1,
       {"transport"}},
      {"kept-alive connection let go before the exec", "/cgi-bin/exec", true, {}, Fault::Transport,
       Fault::kBeforeHandling, When::Nth(2), 0, {"closed-unhandled", "ok"}},
      // Closed before a byte came back is all the client sees: the same rule, whether it ran or not.
      {"kept-alive connection dropped after the exec", "/cgi-bin/exec", true, {}, Fault::Transport, 0, When::Nth(2), 0,
       {"transport", "ok"}},
      {"kept-alive connection stalled after one byte", "/cgi-bin/exec", true, {}, Fault::Timeout, 100, When::From(2), 1,
       {"timeout"}},
      // A reset where a close would be reads the same way.
      {"kept-alive connection reset before the exec", "/cgi-bin/exec", true, {{"exec.reset", "1"}}, Fault::Transport,
       Fault::kBeforeHandling, When::Nth(2), 0, {"closed-unhandled", "ok"}},
      {"kept-alive connection reset after the exec", "/cgi-bin/exec", true, {{"exec.reset", "1"}}, Fault::Transport, 0,
       When::Nth(2), 0, {"transport", "ok"}},
      {"kept-alive connection reset after one byte", "/cgi-bin/exec", true, {{"exec.reset", "1"}}, Fault::Timeout, 100,
       When::From(2), 1, {"timeout"}},
      {"exec answer larger than the buffer", "/cgi-bin/exec", false, {{"exec.cl", "80000"}}, Fault::None, 0,
       When::Always(), 1, {"ok"}},
      {"exec answered 500", "/cgi-bin/exec", false, {}, Fault::Completion, 500, When::Always(), 1, {"cc", "cc", "cc"}},
      {"discover dropped", "/cgi-bin/discover", false, {}, Fault::Transport, 0, When::Nth(1), 0, {"transport", "ok"}},
      {"discover reset every time", "/cgi-bin/discover", false, {{"discover.reset", "1"}}, Fault::Transport, 0,
       When::Always(), 1, {"transport", "transport", "transport"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWeb web;
    for (const auto& [k, v] : c.shape) web.web(k, v);
    // The part behind the directory, such as "putfile", names the endpoint both for planting the
    // fault and for reading the ledger.
    const std::string endpoint = std::string(c.path).substr(strlen("/cgi-bin/"));
    if (c.fault != Fault::None) web.fault(endpoint, c.when, c.fault, c.faultValue);
    Session s("127.0.0.1", web.port());
    ASSERT_EQ(s.connectRc(), 0);
    char reply[4096];
    uint32_t length = sizeof reply;
    const char doc[] = "<EXEC/>";
    // The first request must succeed to leave an open connection behind. It is number 1 in the
    // server's count, which is why the faults of these rows start at the second.
    if (c.reused) {
      ASSERT_EQ(xmlHttpSendMessage(s.get(), "POST", c.path, "sid1", doc, sizeof doc, reply, &length), 0);
      // The first call replaced the room by the length of its answer; without this line the second
      // would be told of a far smaller buffer.
      length = sizeof reply;
    }
    EXPECT_EQ(xmlHttpSendMessage(s.get(), "POST", c.path, "sid1", doc, sizeof doc, reply, &length), c.expectRc);
    std::vector<std::string> results;
    for (const auto& r : web.Requests(endpoint)) results.push_back(r.result);
    // Drops the entry of the opening request, so the row lists just the faulted request and its
    // resends.
    if (c.reused) results.erase(results.begin());
    EXPECT_EQ(results, c.results);
  }
}

TEST(HttpExchange, FailedWriteOfAReseatEndsAtOnce) {
  SimWeb web;
  Session s("127.0.0.1", web.port());
  // The socket is closed before the pointer is cleared, since nothing could release it afterwards.
  SSLSocketClose(s.get()->socket);
  s.get()->socket = nullptr;  // every write now fails
  char reply[256];
  uint32_t length = sizeof reply;
  const char doc[] = "qorctl serveraction reseat";
  EXPECT_EQ(xmlHttpSendMessage(s.get(), "POST", "/cgi-bin/exec", nullptr, doc, sizeof doc, reply, &length), 1);
  // A missing reply buffer gives 2, and so does a room of zero below, which keeps these argument
  // errors apart from the 1 of the failed write.
  EXPECT_EQ(xmlHttpSendMessage(s.get(), "GET", "/cgi-bin/exec", nullptr, nullptr, 0, nullptr, &length), 2);
  length = 0;
  EXPECT_EQ(xmlHttpSendMessage(s.get(), "GET", "/cgi-bin/exec", nullptr, nullptr, 0, reply, &length), 2);
}

TEST(HttpExchange, OctetStreamAndHeaderLimits) {
  SimWeb web;
  Session s("127.0.0.1", web.port());
  char reply[256];
  uint32_t length = sizeof reply;
  const char data[] = "bytes";
  // The result is ignored, because this part is about the headers that were sent.
  xmlHttpSendMessage(s.get(), "POST", "/cgi-bin/putfile", "sid1", data, sizeof data, reply, &length);
  auto put = web.Requests("putfile");
  ASSERT_EQ(put.size(), 1u);
  // The leading line end and the joined text pin whole header lines and their order, not just the
  // presence of the values.
  EXPECT_NE(put[0].head.find("\r\nContent-Type: application/octet-stream\r\nConnection: Keep-Alive\r\n"),
            std::string::npos);
  // A start line and headers over 509 characters are refused before anything is sent.
  std::string longPath = "/cgi-bin/exec?" + std::string(480, 'a');
  length = sizeof reply;
  // The path has 494 characters, so the start line with method, version and line end already takes
  // 509, and the first header exceeds the limit.
  EXPECT_EQ(xmlHttpSendMessage(s.get(), "GET", longPath.c_str(), nullptr, nullptr, 0, reply, &length), 1);
  // Still the one upload from above, so the refused request never reached the server.
  EXPECT_EQ(web.Requests().size(), 1u);
}

}  // namespace

namespace {

// A missing Content-Length is an error for status 200 but not for 302 or 403. The status is the
// text between the first two blanks of the start line, and 0 when there are not two.
TEST(HttpHeaders, StatusAndContentLength) {
  struct Case {
    const char* headers;
    bool ok;  // a non-zero length back
    uint32_t status;
    uint32_t contentLength;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 42\r\n\r\n", true, 200, 42},
      {"HTTP/1.0 200 OK\r\nContent-length: 7\r\n\r\n", true, 200, 7},
      {"HTTP/1.1 200 OK\r\nContent-Length:0\r\n\r\n", true, 200, 0},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", false, 200, 0},  // no Content-Length
      {"HTTP/1.1 200 OK\r\nContent-Length: 9", false, 200, 0},  // value without its line end
      {"HTTP/1.1 302 Found\r\nLocation: 10.0.0.2\r\n\r\n", true, 302, 0},
      {"HTTP/1.1 403 Forbidden\r\n\r\n", true, 403, 0},
      {"HTTP/1.1 200\r\n\r\n", true, 0, 0},  // one blank only: no status
      {"\n\r\n\r\n", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    // The status starts at 99, so an expected 0 proves that the parser wrote it. It is also set to
    // 200 in the rows that fail.
    uint32_t cl = 0, status = 99;
    uint32_t n = xmlParseHttpHeaders(c.headers, &cl, &status);
    EXPECT_EQ(n != 0, c.ok);
    if (c.ok) {
      // The returned length counts one more than the text: the 403 row has 26 characters and gives
      // 27.
      EXPECT_EQ(n, strlen(c.headers) + 1);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(cl, c.contentLength);
  }
}

}  // namespace
