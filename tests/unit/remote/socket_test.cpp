// The TCP socket: address-by-address connect with fall-back, close, the small read/write helpers.
#include "transport/socket.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nsrun.h"
#include "sim_listen.h"

namespace {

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
  int fd = qorsim::LoopbackListen(v6first ? AF_INET : AF_INET6, 0);
  ASSERT_GE(fd, 0);
  int port = qorsim::BoundPort(fd);
  // Nothing listens on the first address.
  int probe = qorsim::LoopbackListen(v6first ? AF_INET6 : AF_INET, port);
  ASSERT_GE(probe, 0);
  close(probe);
  auto r = RunDriver({"tcp", "multi.test", std::to_string(port)}, dir.file("hosts"));
  EXPECT_EQ(r.out, std::string("connect=ok family=") + (v6first ? "ipv4" : "ipv6") + "\n") << r.err;
  close(fd);
}

TEST(TcpSocket, ConnectReadWriteClose) {
  int fd = qorsim::LoopbackListen(AF_INET, 0);
  ASSERT_GE(fd, 0);
  TcpSocket* s = SocketConnect("127.0.0.1", static_cast<uint16_t>(qorsim::BoundPort(fd)), 1000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->port, qorsim::BoundPort(fd));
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
  int fd = qorsim::LoopbackListen(AF_INET, 0);
  int port = qorsim::BoundPort(fd);
  close(fd);
  EXPECT_EQ(SocketConnect("127.0.0.1", static_cast<uint16_t>(port), 1000), nullptr);
  EXPECT_EQ(SocketConnect("host.invalid", 443, 1000), nullptr);
  EXPECT_EQ(SocketConnect(nullptr, 443, 1000), nullptr);
  EXPECT_EQ(SocketClose(nullptr), 0);
  EXPECT_EQ(SocketIsConnected(nullptr), 0);
}

}  // namespace
