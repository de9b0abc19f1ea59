// The TCP socket: address-by-address connect with fall-back, close, the small read/write helpers.
#include "transport/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nsrun.h"

namespace {

// A listener on the loopback address of one family; port 0 picks one.
int Listen(int family, int port) {
  int fd = socket(family, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_storage ss{};
  socklen_t len;
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    a->sin6_port = htons(static_cast<uint16_t>(port));
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a->sin_port = htons(static_cast<uint16_t>(port));
    len = sizeof *a;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  return ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}

qortest::NsRunResult RunDriver(const std::vector<std::string>& args, const std::string& hosts) {
  qortest::NsRunOptions opts;
  opts.program = qortest::BuildPath("bin/qor_remote_driver");
  opts.args = args;
  opts.mounts = {{"/etc/hosts", hosts}};
  opts.timeoutMs = 30000;
  return qortest::NsRun(opts);
}

// A name with an IPv6 and an IPv4 loopback address (a hosts file of the test's own, in a child);
// only the address the resolver gives second is listening, so the first one is refused.
TEST(TcpSocket, RefusedFirstAddressFallsBackToTheNext) {
  qortest::TempDir dir("hosts");
  qortest::WriteFile(dir.file("hosts"), "::1 multi.test\n127.0.0.1 multi.test\n");
  auto order = RunDriver({"resolve", "multi.test"}, dir.file("hosts"));
  ASSERT_TRUE(order.out == "ipv6 ipv4\n" || order.out == "ipv4 ipv6\n") << order.out << order.err;
  const bool v6first = order.out == "ipv6 ipv4\n";
  int fd = Listen(v6first ? AF_INET : AF_INET6, 0);
  ASSERT_GE(fd, 0);
  int port = PortOf(fd);
  int probe = Listen(v6first ? AF_INET6 : AF_INET, port);  // nothing listens on the first address
  ASSERT_GE(probe, 0);
  close(probe);
  auto r = RunDriver({"tcp", "multi.test", std::to_string(port)}, dir.file("hosts"));
  EXPECT_EQ(r.out, std::string("connect=ok family=") + (v6first ? "ipv4" : "ipv6") + "\n") << r.err;
  close(fd);
}

TEST(TcpSocket, ConnectReadWriteClose) {
  int fd = Listen(AF_INET, 0);
  ASSERT_GE(fd, 0);
  TcpSocket* s = SocketConnect("127.0.0.1", static_cast<uint16_t>(PortOf(fd)), 1000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->port, PortOf(fd));
  int accepted = accept(fd, nullptr, nullptr);
  EXPECT_GE(accepted, 0);
  EXPECT_EQ(SocketWrite(s, "ping", 4), 4);
  char buf[8] = {};
  EXPECT_EQ(read(accepted, buf, sizeof buf), 4);
  EXPECT_EQ(write(accepted, "pong", 4), 4);
  EXPECT_EQ(SocketRead(s, buf, sizeof buf, 1000), 4);
  EXPECT_EQ(std::string(buf, 4), "pong");
  EXPECT_EQ(SocketIsConnected(s), 1);
  EXPECT_EQ(SocketClose(s), 0);
  EXPECT_EQ(s->fd, -1);
  EXPECT_EQ(SocketClose(s), 0);  // already closed: nothing happens
  EXPECT_EQ(SocketIsConnected(s), 0);
  EXPECT_EQ(SocketRead(s, buf, sizeof buf, 1000), 0);
  free(s);
  close(accepted);
  close(fd);
}

TEST(TcpSocket, NothingListeningOrUnknownHostGivesNull) {
  int fd = Listen(AF_INET, 0);
  int port = PortOf(fd);
  close(fd);
  EXPECT_EQ(SocketConnect("127.0.0.1", static_cast<uint16_t>(port), 1000), nullptr);
  EXPECT_EQ(SocketConnect("host.invalid", 443, 1000), nullptr);
  EXPECT_EQ(SocketConnect(nullptr, 443, 1000), nullptr);
  EXPECT_EQ(SocketClose(nullptr), 0);
  EXPECT_EQ(SocketIsConnected(nullptr), 0);
}

}  // namespace
