// Plain TCP client socket: name resolution, a connect bounded by a time-out, close.
#pragma once
#include <cstdint>

struct TcpSocket {
  int fd;         // connected descriptor; -1 after closing
  uint16_t port;  // the port connected to
};

// Tries every address the resolver gives, in order; a refused address falls back to the next one.
// A connect still in progress when the time-out (whole seconds) passes yields the object anyway.
TcpSocket* SocketConnect(const char* host, uint16_t port, int timeoutMs);
int SocketClose(TcpSocket* socket);
int SocketRead(TcpSocket* socket, void* buffer, int length, int timeoutMs);
int SocketWrite(TcpSocket* socket, const void* buffer, int length);
int SocketIsConnected(TcpSocket* socket);
