/*
 * Keeps a fuzz process off the network and out of real sleeps by defining nanosleep and
 * getaddrinfo itself. StartLoopbackPeer records the listening port that later lookups hand out, so
 * it has to run first. Connections wait in the listen queue until DrainLoopbackPeer closes them.
 */
#include "fuzz_env.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
// A count rather than a flag, so nested guards on a thread keep skipping until the last one is
// gone.
thread_local int t_skipSleeps = 0;
int g_peer = -1;
uint16_t g_peerPort = 0;
}  // namespace

namespace fuzz {

SkipSleeps::SkipSleeps() { ++t_skipSleeps; }
SkipSleeps::~SkipSleeps() { --t_skipSleeps; }

void StartLoopbackPeer() {
  if (g_peer >= 0) return;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) abort();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The zeroed port lets the kernel pick a free one; getsockname then reads back which.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 256) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    abort();
  g_peer = fd;
  g_peerPort = ntohs(a.sin_port);
}

void DrainLoopbackPeer() {
  if (g_peer < 0) return;
  for (;;) {
    // The listening socket is non-blocking, so accept4 fails once the queue is empty and ends the
    // loop.
    int c = accept4(g_peer, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) break;
    close(c);
  }
}

}  // namespace fuzz

// The C library's entry points, replaced for the whole fuzz process.
extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
  if (t_skipSleeps > 0) return 0;
  // Goes to the kernel directly, because calling nanosleep by name would come back here.
  return static_cast<int>(syscall(SYS_nanosleep, req, rem));
}

extern "C" int getaddrinfo(const char* /*node*/, const char* /*service*/, const struct addrinfo* /*hints*/,
                           struct addrinfo** res) {
  if (res == nullptr) return EAI_FAIL;
  *res = nullptr;
  if (g_peer < 0) return EAI_NONAME;
  // One block, as the C library's own freeaddrinfo expects (it frees each node and its name).
  auto* block = static_cast<unsigned char*>(calloc(1, sizeof(addrinfo) + sizeof(sockaddr_in)));
  if (block == nullptr) return EAI_MEMORY;
  auto* ai = reinterpret_cast<addrinfo*>(block);
  // The address sits right behind its node in the same allocation, so freeing the node releases
  // both.
  auto* sa = reinterpret_cast<sockaddr_in*>(block + sizeof(addrinfo));
  sa->sin_family = AF_INET;
  sa->sin_port = htons(g_peerPort);
  sa->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ai->ai_family = AF_INET;
  ai->ai_socktype = SOCK_STREAM;
  ai->ai_protocol = IPPROTO_TCP;
  ai->ai_addrlen = sizeof(sockaddr_in);
  ai->ai_addr = reinterpret_cast<sockaddr*>(sa);
  *res = ai;
  return 0;
}
