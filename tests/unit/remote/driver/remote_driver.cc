// Test equipment: runs the remote session functions in a process of their own, for the cases that
// need a fresh process (the virtual clock preload, a different TLS library on the search path, a
// read that must not hang). Prints one "name=value" line per result.
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system.h"
#include "tracelog.h"
#include "transport/xmlhttp.h"

namespace {

const char* Base(const char* path) {
  const char* slash = path != nullptr ? strrchr(path, '/') : nullptr;
  return slash != nullptr ? slash + 1 : (path != nullptr ? path : "?");
}

const char* LibraryOf(void* fn) {
  Dl_info info{};
  return fn != nullptr && dladdr(fn, &info) != 0 ? Base(info.dli_fname) : "none";
}

int Load() {
  int loaded = LoadSSLLibrary();
  printf("loaded=%d\n", loaded);
  if (loaded == 0) return 0;
  printf("init=%s\n", pSsl->OPENSSL_init_ssl != nullptr ? "OPENSSL_init_ssl" : "SSL_library_init");
  printf("lib=%s\n", LibraryOf(reinterpret_cast<void*>(pSsl->SSL_new)));
  printf("client_method_lib=%s\n", LibraryOf(reinterpret_cast<void*>(pSsl->TLS_client_method)));
  UnloadSSLLibrary();
  return 0;
}

// A whole session: connect, discovery, login, one command, logout; checking the certificate on
// every connection when asked (the trust store must then hold the stand-in's certificate).
int RunSession(const char* host, int port, bool checked) {
  sslCertificateConfig(0, checked ? 0 : 1);
  XmlHttpSession* s = xmlHttpInit();
  if (s == nullptr) {
    printf("init=failed\n");
    return 0;
  }
  printf("connect=%d\n", xmlHttpConnect(s, host, port, 1000));
  char fields[4][64];
  printf("discover=%d type=%s\n", xmlHttpDiscover(s, fields), fields[0]);
  remoteEndpoint = fields[0];
  uint32_t start = OSGetTickCount();
  int rc = xmlHttpLogin(s, "root", "plrn58e3", "getniccfg");
  fflush(stdout);
  printf("\nlogin=%d elapsed=%u sid=%s\n", rc, OSGetTickCount() - start, s->sid);
  char reply[4096];
  uint32_t status = 0;
  rc = xmlHttpSendCommand(s, "qorctl getniccfg", reply, sizeof reply, &status);
  printf("exec=%d status=%u reply=%s\n", rc, status, reply);
  printf("logout=%d\n", xmlHttpLogout(s));
  printf("uninit=%d\n", xmlHttpUninit(s));
  return 0;
}

// One request whose response stalls after its first byte: the header read must end by its time-out.
int Stall(const char* host, int port) {
  sslCertificateConfig(0, 1);
  if (LoadSSLLibrary() == 0) return 1;
  SSLSocket* sock = SSLSocketConnect(host, static_cast<uint16_t>(port), 1000);
  if (sock == nullptr) {
    printf("connect=failed\n");
    return 0;
  }
  SSLSocketSetRequestInfo(sock, "GET", "/cgi-bin/discover", "HTTP/1.1");
  SSLSocketAddRequestHeaders(sock, "Connection: Keep-Alive\r\n");
  printf("write=%u\n", SSLSocketWrite(sock, nullptr, 0));
  char head[256];
  int rc = SSLSocketReadHttpHeaders(sock, head, sizeof head);
  printf("headers=%d first=%c\n", rc, head[0]);
  SSLSocketClose(sock);
  UnloadSSLLibrary();
  return 0;
}

// Connects with certificate checking on and reports the verdict.
int Verify(const char* host, int port) {
  sslCertificateConfig(0, 0);
  if (LoadSSLLibrary() == 0) return 1;
  SSLSocket* sock = SSLSocketConnect(host, static_cast<uint16_t>(port), 1000);
  const char* text = SSLCertErrorStr();
  printf("connect=%s certerr=%x text=%s\n", sock != nullptr ? "ok" : "failed", sslCertificateError(1, 0),
         text != nullptr ? text : "(none)");
  if (sock != nullptr) SSLSocketClose(sock);
  UnloadSSLLibrary();
  return 0;
}

// The address families the resolver gives for a name, in order, once each.
int Resolve(const char* name) {
  addrinfo* list = nullptr;
  if (getaddrinfo(name, "1", nullptr, &list) != 0) return 1;
  std::string order;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    const char* f = ai->ai_family == AF_INET6 ? "ipv6" : "ipv4";
    if (order.find(f) == std::string::npos) order += std::string(order.empty() ? "" : " ") + f;
  }
  freeaddrinfo(list);
  printf("%s\n", order.c_str());
  return 0;
}

int Tcp(const char* host, int port) {
  TcpSocket* s = SocketConnect(host, static_cast<uint16_t>(port), 1000);
  if (s == nullptr) {
    printf("connect=failed\n");
    return 0;
  }
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (getpeername(s->fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0)
    printf("connect=unconnected\n");  // an object over a refused connect
  else
    printf("connect=ok family=%s\n", peer.ss_family == AF_INET6 ? "ipv6" : peer.ss_family == AF_INET ? "ipv4" : "?");
  SocketClose(s);
  free(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (getenv("QORTEST_TRACE") != nullptr) TraceLogSetLevel(0xFF);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "load") return Load();
  if (mode == "session" && argc == 4) return RunSession(argv[2], atoi(argv[3]), false);
  if (mode == "session" && argc == 5 && strcmp(argv[4], "checked") == 0) return RunSession(argv[2], atoi(argv[3]), true);
  if (mode == "stall" && argc == 4) return Stall(argv[2], atoi(argv[3]));
  if (mode == "verify" && argc == 4) return Verify(argv[2], atoi(argv[3]));
  if (mode == "tcp" && argc == 4) return Tcp(argv[2], atoi(argv[3]));
  if (mode == "resolve" && argc == 3) return Resolve(argv[2]);
  fprintf(stderr, "usage: qor_remote_driver load | resolve NAME | session|stall|verify|tcp HOST PORT | session HOST PORT checked\n");
  return 2;
}
