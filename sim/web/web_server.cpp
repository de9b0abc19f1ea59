// qorsim-web: the stand-in controller web server. HTTPS on 127.0.0.1 and ::1 on one port chosen at
// start; prints "PORT <n>" on standard output and writes the port to "web-port" and the certificate
// to "web-cert.pem" in the state directory (QORSIM_DIR). One thread per connection, keep-alive.
// Every connection ("web.connect") and every request ("web.<endpoint>": method, target, whether the
// TLS session was resumed, request bytes, response bytes) goes to the core's ledger.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <thread>

#include "sim_ledger.h"
#include "sim_listen.h"
#include "sim_state.h"
#include "web_cert.h"
#include "web_endpoints.h"

namespace {

using qorsim::State;
using namespace qorsim::web;

constexpr size_t kHeadMax = 16384;
constexpr size_t kBodyMax = 1 << 20;

std::atomic<int> g_connections{0};

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool ReadExact(SSL* ssl, std::string& out, size_t n) {
  while (out.size() < n) {
    char buf[16384];
    size_t want = std::min(sizeof buf, n - out.size());
    int got = SSL_read(ssl, buf, static_cast<int>(want));
    if (got <= 0) return false;
    out.append(buf, static_cast<size_t>(got));
  }
  return true;
}

// Reads one request; false when the peer closed or sent something unreadable.
bool ReadRequest(SSL* ssl, Request& req) {
  std::string head;
  while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
    char c;
    if (SSL_read(ssl, &c, 1) != 1) return false;
    head += c;
    if (head.size() > kHeadMax) return false;
  }
  req.head = head;
  size_t sp1 = head.find(' ');
  size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
  if (sp2 == std::string::npos) return false;
  req.method = head.substr(0, sp1);
  req.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
  req.wantsClose = head.find("\r\nConnection: close\r\n") != std::string::npos;
  size_t cl = head.find("\r\nContent-Length: ");
  size_t length = cl == std::string::npos ? 0 : strtoul(head.c_str() + cl + 18, nullptr, 10);
  if (length > kBodyMax) return false;
  return ReadExact(ssl, req.body, length);
}

void Serve(SSL_CTX* ctx, int fd, bool ipv6, int port) {
  State state = State::FromEnv();
  int conn = ++g_connections;
  qorsim::LedgerAppend(state, "web.connect", "conn=" + std::to_string(conn) + (ipv6 ? " family=ipv6" : " family=ipv4"),
                       {}, {}, "ok");
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  bool reset = false;  // the connection ends with a reset (no orderly close)
  if (SSL_accept(ssl) == 1) {
    // Whether the client resumed an earlier TLS session, on each request of the connection.
    const std::string tls = SSL_session_reused(ssl) == 1 ? " tls=resumed" : " tls=full";
    for (;;) {
      Request req;
      if (!ReadRequest(ssl, req)) break;
      Response r = Handle(state, req, port);
      std::string ep = EndpointOf(req.target);
      std::string args = "conn=" + std::to_string(conn) + " method=" + req.method + " target=" + req.target + tls;
      std::string wire = r.action == Response::Reply ? FormatResponse(r, !req.wantsClose) : std::string();
      qorsim::LedgerAppend(state, "web." + (ep.empty() ? std::string("other") : ep), args, Bytes(req.head + req.body),
                           Bytes(wire), r.result);
      reset = r.action != Response::Reply && r.resetOnEnd;
      if (r.action == Response::Drop) break;
      if (r.action == Response::Stall) {
        SSL_write(ssl, "H", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(r.stallMs));
        // A stall that resumes sends the rest of the reply: a client whose read waited longer
        // than the stall receives the whole reply.
        if (state.valueOr("web", "stall.resume", "") == "1") {
          r.action = Response::Reply;
          std::string rest = FormatResponse(r, false);
          if (rest.size() > 1) SSL_write(ssl, rest.data() + 1, static_cast<int>(rest.size() - 1));
        }
        break;
      }
      if (SSL_write(ssl, wire.data(), static_cast<int>(wire.size())) <= 0) break;
      if (req.wantsClose || r.closeAfter) break;
    }
  }
  SSL_free(ssl);
  if (reset) {
    const linger now = {1, 0};  // close sends a reset
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }
  close(fd);
}

}  // namespace

int main() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test that started it
  signal(SIGPIPE, SIG_IGN);
  State state = State::FromEnv();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  const std::string tickets = state.valueOr("web", "tls.tickets", "");
  if (!tickets.empty()) SSL_CTX_set_num_tickets(ctx, std::strtoul(tickets.c_str(), nullptr, 10));
  std::string cn = state.valueOr("web", "cert.cn", "localhost");
  std::string pem =
      InstallSelfSignedCertificate(ctx, cn, state.valueOr("web", "cert.san", "DNS:" + cn + ",IP:127.0.0.1,IP:::1"));
  if (pem.empty()) {
    fprintf(stderr, "qorsim-web: no certificate\n");
    return 1;
  }
  int fd4 = -1, fd6 = -1, port = 0;
  for (int attempt = 0; attempt < 20 && fd4 < 0; ++attempt) {
    fd6 = qorsim::LoopbackListen(AF_INET6, 0);
    if (fd6 < 0) break;
    port = qorsim::BoundPort(fd6);
    fd4 = qorsim::LoopbackListen(AF_INET, port);
    if (fd4 < 0) close(fd6);
  }
  if (fd4 < 0) {
    fprintf(stderr, "qorsim-web: cannot listen\n");
    return 1;
  }
  state.write("web-cert.pem", pem);
  state.write("web-port", std::to_string(port) + "\n");
  printf("PORT %d\n", port);
  fflush(stdout);
  pollfd fds[2] = {{fd4, POLLIN, 0}, {fd6, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      int c = accept(fds[i].fd, nullptr, nullptr);
      if (c < 0) continue;
      const int one = 1;
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // replies go out whole, at once
      std::thread(Serve, ctx, c, i == 1, port).detach();
    }
  }
}
