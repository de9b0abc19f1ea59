/*
 * Opens TCP connections for the TLS layer and moves plain bytes over them. SocketConnect resolves
 * the host and walks the addresses until one yields a heap record holding the descriptor. The TLS
 * code then drives that descriptor itself, while SocketRead and SocketWrite poll it without
 * blocking and pause between tries. SocketClose ends the descriptor but leaves the record for its
 * owner to free.
 */
#include "transport/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "system.h"
#include "tracelog.h"

namespace {

void SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Waits for the connect to finish. 1 connected or still pending at the time-out, 0 failed (an
// address that refused at once is given up, so the next address of the list is tried).
int WaitForConnect(int fd, int timeoutMs) {
  for (;;) {
    // select overwrites the set and may change the timeval, so both are built anew on each pass.
    fd_set wset;
    FD_ZERO(&wset);
    FD_SET(fd, &wset);
    // The division drops the fraction: 1999 waits one second, 999 only polls.
    struct timeval tv = {timeoutMs / 1000, 0};
    int rc = select(fd + 1, nullptr, &wset, nullptr, &tv);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return 0;
    if (rc == 0) return 1;  // still in progress: the TLS handshake waits for it
    // A failed connect also makes the descriptor writable, so only SO_ERROR tells success from
    // refusal.
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      QOR_TRACE_DEBUG("connect failed: %d\n", err);
      return 0;
    }
    return 1;
  }
}

}  // namespace

TcpSocket* SocketConnect(const char* host, uint16_t port, int timeoutMs) {
  if (host == nullptr) return nullptr;
  char service[16];
  snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
  struct addrinfo* list = nullptr;
  if (getaddrinfo(host, service, nullptr, &list) != 0 || list == nullptr) {
    QOR_TRACE_ERROR("Error: getaddrinfo returned NULL ....\n");
    if (list != nullptr) freeaddrinfo(list);
    return nullptr;
  }
  TcpSocket* result = nullptr;
  for (struct addrinfo* ai = list; ai != nullptr && result == nullptr; ai = ai->ai_next) {
    int fd = socket(ai->ai_family, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) continue;
    SetBlocking(fd, false);
    // On a non-blocking descriptor EINPROGRESS is the normal answer; other errors move on to the
    // next address.
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
      close(fd);
      continue;
    }
    if (WaitForConnect(fd, timeoutMs) == 0) {
      close(fd);
      continue;
    }
    SetBlocking(fd, true);
    // Every request is written whole: send it at once instead of waiting for the peer's ACK.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A non-null result also ends the loop, so later addresses are left untried.
    result = static_cast<TcpSocket*>(calloc(1, sizeof(TcpSocket)));
    if (result == nullptr) {
      close(fd);
      break;
    }
    result->fd = fd;
    result->port = port;
  }
  freeaddrinfo(list);
  return result;
}

int SocketClose(TcpSocket* socket) {
  if (socket != nullptr && socket->fd != -1) {
    close(socket->fd);
    // The -1 makes a second close harmless and turns later reads and writes into a return of 0.
    socket->fd = -1;
  }
  return 0;
}

int SocketRead(TcpSocket* socket, void* buffer, int length, int timeoutMs) {
  if (socket == nullptr || buffer == nullptr || length <= 0 || socket->fd == -1) return 0;
  int waited = 0;
  for (;;) {
    ssize_t n = recv(socket->fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    // Checked after a try, so with timeoutMs 1000 tries happen at waited 0, 1000 and 2000 before
    // -2 is returned.
    if (waited > timeoutMs) return -2;
    OSSleep(1000);
    waited += 1000;
  }
}

int SocketWrite(TcpSocket* socket, const void* buffer, int length) {
  if (socket == nullptr || buffer == nullptr || length <= 0 || socket->fd == -1) return 0;
  const char* p = static_cast<const char*>(buffer);
  int done = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would by
    // default end the process.
    ssize_t n = send(socket->fd, p + done, static_cast<size_t>(length - done), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    if (n > 0) done += static_cast<int>(n);
    if (done == length) return done;
    OSSleep(1000);
  }
  // Part of the buffer may already have been sent here; the count is not reported.
  return -2;
}

int SocketIsConnected(TcpSocket* socket) { return socket != nullptr && socket->fd != -1 ? 1 : 0; }
