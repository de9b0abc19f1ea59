// Loopback TCP listeners for the stand-in web server and the socket tests.
#pragma once

namespace qorsim {

// A listening socket on the loopback address of one family (AF_INET or AF_INET6, the latter
// IPv6-only); port 0 picks a free one. Returns -1 when it cannot bind or listen.
int LoopbackListen(int family, int port);

// The local port a socket is bound to.
int BoundPort(int fd);

}  // namespace qorsim
