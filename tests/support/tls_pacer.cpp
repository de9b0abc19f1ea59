// qortest_pacer: a TLS peer that paces what the stand-in web server answers (test equipment).
//
//   qortest_pacer UPSTREAM_PORT MODE REPORT_FILE
//
// Listens on a loopback port (printed as "PORT <n>"), takes one client connection after the other
// and relays each request to the stand-in web server at 127.0.0.1:UPSTREAM_PORT over TLS. Its own
// answer is the upstream status line, "Content-Length" and the upstream body; MODE decides how it
// goes out, each pause one second (nanosleep: under the shared virtual clock, tests/support/vclock.c,
// the second passes on the clock of the client at once) plus a millisecond of real time:
//   handshake  every TLS handshake sent one byte a pause; a completed one is closed at once
//   headers    the first exec answer's header block one byte a pause (a padding header makes it long)
//   body       the first exec answer's body one byte a pause
//   steady     every answer in pieces of 1 KiB, one a pause (a slow but steady link)
// REPORT_FILE gets a line per event: "handshake started", "handshake done", and for each paced
// answer "answer <bytes> bytes in <ms> ms" (virtual time from first to last byte).
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../sim/web/web_cert.h"

namespace {

constexpr size_t kPiece = 1024;
FILE* g_report = nullptr;

void Report(const std::string& line) {
  fprintf(g_report, "%s\n", line.c_str());
  fflush(g_report);
}

long long NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Pause() {
  struct timespec second = {1, 0};
  nanosleep(&second, nullptr);
  poll(nullptr, 0, 1);  // real time, so the bytes do come apart
}

bool ReadExact(SSL* ssl, std::string& out, size_t n) {
  while (out.size() < n) {
    char buf[16384];
    const size_t want = std::min(sizeof buf, n - out.size());
    const int got = SSL_read(ssl, buf, static_cast<int>(want));
    if (got <= 0) return false;
    out.append(buf, static_cast<size_t>(got));
  }
  return true;
}

// One HTTP message: the head up to the blank line, then Content-Length bytes.
bool ReadMessage(SSL* ssl, std::string& head, std::string& body) {
  head.clear();
  body.clear();
  while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
    char c;
    if (SSL_read(ssl, &c, 1) != 1) return false;
    head += c;
  }
  size_t cl = head.find("\r\nContent-Length: ");
  if (cl == std::string::npos) cl = head.find("\r\nContent-length: ");
  const size_t length = cl == std::string::npos ? 0 : strtoul(head.c_str() + cl + 18, nullptr, 10);
  return ReadExact(ssl, body, length);
}

bool WriteAll(SSL* ssl, const char* data, size_t n) {
  return n == 0 || SSL_write(ssl, data, static_cast<int>(n)) == static_cast<int>(n);
}

// Writes bytes in steps of `step`, pausing before each step but the first. False once the client is gone.
bool WritePaced(SSL* ssl, const std::string& bytes, size_t step) {
  for (size_t at = 0; at < bytes.size(); at += step) {
    if (at != 0) Pause();
    if (!WriteAll(ssl, bytes.data() + at, std::min(step, bytes.size() - at))) return false;
  }
  return true;
}

int Listen(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) return -1;
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

SSL* ConnectUpstream(SSL_CTX* ctx, int port, int* fdOut) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return nullptr;
  }
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  if (SSL_connect(ssl) != 1) {
    SSL_free(ssl);
    close(fd);
    return nullptr;
  }
  *fdOut = fd;
  return ssl;
}

// The handshake through memory buffers, so that its bytes go out one a pause.
void TrickleHandshake(SSL_CTX* ctx, int fd) {
  Report("handshake started");
  SSL* ssl = SSL_new(ctx);
  BIO* in = BIO_new(BIO_s_mem());
  BIO* out = BIO_new(BIO_s_mem());
  SSL_set_bio(ssl, in, out);
  SSL_set_accept_state(ssl);
  for (bool first = true;;) {
    const int rc = SSL_do_handshake(ssl);
    char c;
    bool gone = false;
    while (!gone && BIO_read(out, &c, 1) == 1) {
      if (!first) Pause();
      first = false;
      gone = send(fd, &c, 1, MSG_NOSIGNAL) != 1;
    }
    if (gone) break;
    if (rc == 1) {
      Report("handshake done");
      break;
    }
    if (SSL_get_error(ssl, rc) != SSL_ERROR_WANT_READ) break;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    BIO_write(in, buf, static_cast<int>(n));
  }
  SSL_free(ssl);
}

void Relay(SSL_CTX* server, SSL_CTX* client, int fd, int upstreamPort, const std::string& mode, bool* paced) {
  SSL* down = SSL_new(server);
  SSL_set_fd(down, fd);
  int upFd = -1;
  SSL* up = nullptr;
  if (SSL_accept(down) == 1) up = ConnectUpstream(client, upstreamPort, &upFd);
  std::string head, body;
  while (up != nullptr && ReadMessage(down, head, body)) {
    const bool exec = head.find(" /cgi-bin/exec") != std::string::npos;
    if (!WriteAll(up, head.data(), head.size()) || !WriteAll(up, body.data(), body.size())) break;
    std::string upHead, upBody;
    if (!ReadMessage(up, upHead, upBody)) break;
    const bool pace = mode == "steady" || (exec && !*paced && (mode == "headers" || mode == "body"));
    std::string answer = upHead.substr(0, upHead.find("\r\n")) + "\r\n";
    if (pace && mode == "headers") answer += "X-Padding: " + std::string(256, 'p') + "\r\n";
    answer += "Content-Length: " + std::to_string(upBody.size()) + "\r\n\r\n";
    const size_t headLength = answer.size();
    answer += upBody;
    bool ok;
    if (!pace) {
      ok = WriteAll(down, answer.data(), answer.size());
    } else {
      if (mode != "steady") *paced = true;
      const long long started = NowMs();
      if (mode == "steady") {
        ok = WritePaced(down, answer, kPiece);
      } else if (mode == "headers") {
        ok = WritePaced(down, answer.substr(0, headLength), 1) && WriteAll(down, upBody.data(), upBody.size());
      } else {
        ok = WriteAll(down, answer.data(), headLength) && WritePaced(down, upBody, 1);
      }
      Report("answer " + std::to_string(answer.size()) + " bytes in " + std::to_string(NowMs() - started) + " ms" +
             (ok ? "" : " (client gone)"));
    }
    if (!ok || head.find("\r\nConnection: close\r\n") != std::string::npos) break;
  }
  if (up != nullptr) {
    SSL_free(up);
    close(upFd);
  }
  SSL_free(down);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: qortest_pacer UPSTREAM_PORT handshake|headers|body|steady REPORT_FILE\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const int upstreamPort = atoi(argv[1]);
  const std::string mode = argv[2];
  g_report = fopen(argv[3], "a");
  if (g_report == nullptr) return 2;
  SSL_CTX* server = SSL_CTX_new(TLS_server_method());
  SSL_CTX* client = SSL_CTX_new(TLS_client_method());
  if (server == nullptr || client == nullptr ||
      qorsim::web::InstallSelfSignedCertificate(server, "localhost", "DNS:localhost,IP:127.0.0.1").empty())
    return 2;
  int port = 0;
  const int listener = Listen(&port);
  if (listener < 0) return 2;
  printf("PORT %d\n", port);
  fflush(stdout);
  bool paced = false;
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    if (mode == "handshake") {
      TrickleHandshake(server, fd);
    } else {
      Relay(server, client, fd, upstreamPort, mode, &paced);
    }
    close(fd);
  }
}
