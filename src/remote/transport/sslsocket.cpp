#include "transport/sslsocket.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "heapbuffer.h"
#include "tick.h"
#include "tracelog.h"

void* pSslLib = nullptr;
OpenSslInterface* pSsl = nullptr;

namespace {

constexpr const char* kSslLibraryNames[] = {"libssl.so.1.0.1e", "libssl.so"};
constexpr uint64_t kInitNoErrorStrings = 0x00100001;  // neither the library's nor the crypto error strings
// No clean-up of the library's global state when the process exits (1.1 M instructions of a
// remote run): the connections and sessions, which hold the key material, are freed and wiped
// before, and the rest is memory the process gives back at its end anyway.
constexpr uint64_t kInitNoAtExit = 0x00080000;
constexpr int kCtrlOptions = 32;
constexpr long kOptionsNoSsl2NoSsl3 = 0x03000000;
constexpr int kVerifyNone = 0;
constexpr int kVerifyPeer = 1;
constexpr int kVerifyDepth = 10;
constexpr int kBioNoClose = 0;
constexpr int kSslErrorNone = 0;
constexpr int kSslErrorSsl = 1;
constexpr int kSslErrorWantRead = 2;
constexpr int kSslErrorSyscall = 5;
constexpr int kSslErrorZeroReturn = 6;
constexpr int kShutdownSent = 1;
constexpr int kTls13Version = 0x0304;
// How long a connection that read nothing waits for its session tickets: as long as its handshake
// took (they come about one round trip after it), within these bounds.
constexpr uint32_t kTicketWaitMinMs = 50;
constexpr uint32_t kTicketWaitMaxMs = 250;
constexpr uint16_t kReconnectTimeoutMs = 3000;
constexpr uint32_t kHeaderByteTimeoutMs = 5000;
constexpr int kSslErrorWantWrite = 3;
// The newer library reports a peer that closed the connection without a TLS close as this error
// (library 20, reason 294) where the older one reported a system-call error with nothing queued.
bool IsUnexpectedEof(unsigned long error) { return ((error >> 23) & 0xFF) == 20 && (error & 0x7FFFFF) == 294; }

// Every wait of a connection for its peer is bounded twice: each wait for the descriptor by its
// time-out (a silent peer), and the whole handshake, header block, body or request by a deadline on
// the OS layer's tick (tick.h), which a peer that trickles its bytes cannot push back. A deadline
// passed ends the wait as its time-out does. The deadlines let a slow link of 1 KiB/s finish the
// largest transfer of its kind, with room to spare.
// Each wait of the handshake or of a write, so a controller that stops answering cannot hang the tool.
constexpr uint32_t kHandshakeWaitMs = 30000;
// The handshake: the server's flight with its certificate chain (a few KiB) and two round trips.
constexpr uint32_t kHandshakeDeadlineMs = 60000;
// A response header block: at most 8 KiB (8 s at 1 KiB/s) after the 5 s wait for its first byte.
constexpr uint32_t kHeaderBlockDeadlineMs = 30000;
// One answer's body: an answer holds at most 71,680 bytes (70 s at 1 KiB/s), twice that.
constexpr uint32_t kAnswerBodyDeadlineMs = 140000;
// One request: at most 131,072 bytes (128 s at 1 KiB/s), twice that.
constexpr uint32_t kRequestDeadlineMs = 256000;

OpenSslInterface g_table;
int g_certErrorCode = 0;
bool g_certFailureMark = false;
uint16_t g_certificateSetting = 0;
uint16_t g_certificateError = 0;

template <typename Fn>
bool Resolve(Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(dlsym(pSslLib, name));
  return slot != nullptr;
}

// Resolves every entry point in slot order; false when a required one is missing.
bool ResolveEntryPoints(OpenSslInterface& t, int& failedAt) {
  failedAt = 0;
  if (!Resolve(t.OPENSSL_init_ssl, "OPENSSL_init_ssl")) {
    failedAt = 1;
    if (!Resolve(t.SSL_library_init, "SSL_library_init") ||
        !Resolve(t.SSL_load_error_strings, "SSL_load_error_strings"))
      return false;
  }
  failedAt = 2;
  if (!Resolve(t.SSL_CTX_ctrl, "SSL_CTX_ctrl")) return false;
  failedAt = 19;
  if (!Resolve(t.TLS_method, "TLS_method") || !Resolve(t.TLS_client_method, "TLS_client_method")) {
    if (!Resolve(t.TLS_method, "SSLv23_method") || !Resolve(t.TLS_client_method, "SSLv23_client_method"))
      return false;
  }
  bool ok = true;
  int slot = 4;
  auto need = [&](auto& fn, const char* name, int at) {
    if (ok && !Resolve(fn, name)) {
      ok = false;
      slot = at;
    }
  };
  need(t.SSL_CTX_new, "SSL_CTX_new", 4);
  need(t.SSL_CTX_use_certificate_chain_file, "SSL_CTX_use_certificate_chain_file", 6);
  need(t.SSL_CTX_set_default_passwd_cb, "SSL_CTX_set_default_passwd_cb", 7);
  need(t.SSL_CTX_use_PrivateKey_file, "SSL_CTX_use_PrivateKey_file", 8);
  need(t.SSL_CTX_load_verify_locations, "SSL_CTX_load_verify_locations", 9);
  need(t.SSL_CTX_free, "SSL_CTX_free", 5);
  need(t.SSL_new, "SSL_new", 10);
  need(t.SSL_connect, "SSL_connect", 13);
  need(t.SSL_read, "SSL_read", 14);
  need(t.SSL_write, "SSL_write", 15);
  need(t.SSL_free, "SSL_free", 11);
  need(t.SSL_set_bio, "SSL_set_bio", 12);
  need(t.SSL_shutdown, "SSL_shutdown", 16);
  need(t.SSL_get_error, "SSL_get_error", 17);
  need(t.ERR_get_error, "ERR_get_error", 18);
  need(t.BIO_new_socket, "BIO_new_socket", 21);
  need(t.SSL_CTX_set_verify, "SSL_CTX_set_verify", 22);
  need(t.SSL_CTX_set_verify_depth, "SSL_CTX_set_verify_depth", 23);
  need(t.X509_STORE_CTX_get_error, "X509_STORE_CTX_get_error", 24);
  need(t.X509_verify_cert_error_string, "X509_verify_cert_error_string", 25);
  need(t.X509_get_default_cert_file, "X509_get_default_cert_file", 26);
  failedAt = slot;
  if (!ok) return false;
  Resolve(t.SSL_pending, "SSL_pending");
  Resolve(t.SSL_set1_host, "SSL_set1_host");
  Resolve(t.SSL_get0_param, "SSL_get0_param");
  Resolve(t.X509_VERIFY_PARAM_set1_ip_asc, "X509_VERIFY_PARAM_set1_ip_asc");
  Resolve(t.X509_get_default_cert_dir, "X509_get_default_cert_dir");
  Resolve(t.SSL_set_verify, "SSL_set_verify");
  Resolve(t.SSL_peek, "SSL_peek");
  Resolve(t.SSL_get1_session, "SSL_get1_session");
  Resolve(t.SSL_set_session, "SSL_set_session");
  Resolve(t.SSL_SESSION_free, "SSL_SESSION_free");
  Resolve(t.SSL_set_shutdown, "SSL_set_shutdown");
  Resolve(t.SSL_SESSION_is_resumable, "SSL_SESSION_is_resumable");
  Resolve(t.SSL_version, "SSL_version");
  return true;
}

// Initialises the library, at load and again before each connection. Its error texts are not
// loaded: nothing in the program turns a library error code into the library's text (a refused
// certificate's text comes from X509_verify_cert_error_string, which needs none of them), and the
// newer library otherwise builds their tables at its first initialisation, about 0.2 MiB of a
// remote run's peak memory.
void InitLibrary() {
  if (pSsl->OPENSSL_init_ssl != nullptr) {
    pSsl->OPENSSL_init_ssl(kInitNoErrorStrings | kInitNoAtExit, nullptr);
  } else {
    pSsl->SSL_library_init();
  }
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits until the descriptor is ready for what the TLS library wants (read or write), at most
// waitMs and never past the deadline: true ready (or in error, which the next call reports).
bool WaitReady(int fd, int libraryWants, uint32_t waitMs, const OSDeadline& deadline) {
  const OSDeadline wait = OSDeadline::In(waitMs);
  for (;;) {
    const uint32_t left = wait.LeftMs() < deadline.LeftMs() ? wait.LeftMs() : deadline.LeftMs();
    if (left == 0) return false;
    pollfd p = {fd, static_cast<short>(libraryWants == kSslErrorWantWrite ? POLLOUT : POLLIN), 0};
    const int rc = poll(&p, 1, static_cast<int>(left));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

// The outcome of one TLS call on the connection's non-blocking descriptor, run until it no longer
// waits for the descriptor: its result, its error and the errno of its last try. A wait that timed
// out, or a deadline passed, leaves the error at "want read" or "want write".
struct TlsCall {
  int result;
  int error;
  int sysErrno;
};

template <typename Call>
TlsCall RunTls(SSL* ssl, int fd, Call call, uint32_t waitMs, const OSDeadline& deadline) {
  for (;;) {
    errno = 0;
    const int result = call();
    const int sysErrno = errno;
    const int error = pSsl->SSL_get_error(ssl, result);
    if (error != kSslErrorWantRead && error != kSslErrorWantWrite) return TlsCall{result, error, sysErrno};
    if (deadline.Passed() || !WaitReady(fd, error, waitMs, deadline)) {
      QOR_TRACE_ERROR("TLS %s wait ended (time-out or deadline)\n", error == kSslErrorWantWrite ? "write" : "read");
      return TlsCall{result, error, sysErrno};
    }
  }
}

bool IsAddress(const char* host) {
  unsigned char buf[sizeof(struct in6_addr)];
  return inet_pton(AF_INET, host, buf) == 1 || inet_pton(AF_INET6, host, buf) == 1;
}

// With checking on, the certificate must also name the host (or address) connected to.
void ExpectPeerName(SSL* ssl, const char* host) {
  std::string name(host, strcspn(host, "%'"));
  bool set = false;
  if (IsAddress(name.c_str())) {
    if (pSsl->SSL_get0_param != nullptr && pSsl->X509_VERIFY_PARAM_set1_ip_asc != nullptr)
      set = pSsl->X509_VERIFY_PARAM_set1_ip_asc(pSsl->SSL_get0_param(ssl), name.c_str()) == 1;
  } else if (pSsl->SSL_set1_host != nullptr) {
    set = pSsl->SSL_set1_host(ssl, name.c_str()) == 1;
  }
  if (!set) QOR_TRACE_DEBUG("The TLS library cannot check the peer name\n");
}

struct TlsConnection {
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  BIO* bio = nullptr;
  TcpSocket* tcp = nullptr;
  bool checked = false;  // made under the policy that checks the certificate
  uint32_t handshakeMs = 0;
};

// The TLS session of the last connection that checked nothing, with the host and port it was
// made with. The next such connection to the same host and port offers it for resumption, which
// spares the decoding of the peer's certificate and the check of its signature (such a handshake
// costs about half a full one). A connection that checks the certificate never offers a session:
// each of those checks the certificate anew.
struct SavedSession {
  SSL_SESSION* session = nullptr;
  char host[257] = {};
  uint16_t port = 0;
};
SavedSession g_saved;

bool CanResume() {
  return pSsl != nullptr && pSsl->SSL_get1_session != nullptr && pSsl->SSL_set_session != nullptr &&
         pSsl->SSL_SESSION_free != nullptr && pSsl->SSL_set_shutdown != nullptr;
}

bool Resumable(SSL_SESSION* session) {
  return pSsl->SSL_SESSION_is_resumable == nullptr || pSsl->SSL_SESSION_is_resumable(session) == 1;
}

// A TLS 1.3 server sends its session tickets once the handshake is done, so a connection closed
// before it read anything has not taken them in. Such a connection takes what arrives within a
// short wait, without blocking past it and sending nothing of its own; true when its session became
// resumable. A server whose tickets did not come is not waited for again in this run. The
// descriptor is non-blocking already (OpenConnection).
bool g_ticketsAbsent = false;
bool TakeTickets(const TlsConnection& c) {
  if (g_ticketsAbsent || c.tcp == nullptr || pSsl->SSL_peek == nullptr || pSsl->SSL_version == nullptr ||
      pSsl->SSL_version(c.ssl) != kTls13Version)
    return false;
  const int fd = c.tcp->fd;
  uint32_t waitMs = c.handshakeMs < kTicketWaitMinMs ? kTicketWaitMinMs : c.handshakeMs;
  if (waitMs > kTicketWaitMaxMs) waitMs = kTicketWaitMaxMs;
  const OSDeadline wait = OSDeadline::In(waitMs);
  bool resumable = false;
  for (;;) {
    char byte;
    const int n = pSsl->SSL_peek(c.ssl, &byte, 1);  // takes in the records that came; no data is expected
    const int err = pSsl->SSL_get_error(c.ssl, n);
    SSL_SESSION* session = pSsl->SSL_get1_session(c.ssl);
    if (session != nullptr) {
      resumable = Resumable(session);
      pSsl->SSL_SESSION_free(session);
    }
    if (resumable || n > 0 || err != kSslErrorWantRead || !WaitReady(fd, err, waitMs, wait)) break;
  }
  while (pSsl->ERR_get_error() != 0) {
  }  // nothing of this wait is left for a later read to find
  if (!resumable) g_ticketsAbsent = true;
  return resumable;
}

void DropSavedSession() {
  if (g_saved.session != nullptr && pSsl != nullptr && pSsl->SSL_SESSION_free != nullptr)
    pSsl->SSL_SESSION_free(g_saved.session);
  g_saved = SavedSession{};
}

// Keeps the session of an unchecked connection that is being closed. One that carried no request
// (so read nothing) first takes in the session tickets that may be on their way; it must be
// released next.
void SaveSession(const TlsConnection& c, const char* host, uint16_t port, bool carriedNothing) {
  if (c.checked || c.ssl == nullptr || !CanResume() || strlen(host) >= sizeof g_saved.host) return;
  SSL_SESSION* session = pSsl->SSL_get1_session(c.ssl);
  if (session == nullptr) return;
  if (!Resumable(session)) {
    pSsl->SSL_SESSION_free(session);
    if (!carriedNothing || !TakeTickets(c)) return;
    session = pSsl->SSL_get1_session(c.ssl);
    if (session == nullptr) return;
  }
  DropSavedSession();
  g_saved.session = session;
  memcpy(g_saved.host, host, strlen(host) + 1);
  g_saved.port = port;
  // The connection is closed without a close alert, as always; marked as shut down, it leaves its
  // session resumable (nothing more goes on the wire).
  pSsl->SSL_set_shutdown(c.ssl, kShutdownSent);
}

void OfferSavedSession(const TlsConnection& c, const char* host, uint16_t port) {
  if (c.checked || g_saved.session == nullptr || !CanResume()) return;
  if (g_saved.port != port || strcmp(g_saved.host, host) != 0) return;
  if (pSsl->SSL_set_session(c.ssl, g_saved.session) != 1) QOR_TRACE_DEBUG("The TLS session cannot be offered\n");
}

// One TLS context for the whole process, made on first use and released with the library: every
// connection of a run shares it, and each connection sets the certificate policy it is made under
// (with the peer name and the verify callback's verdict). A library that cannot set the policy on
// a connection gets one context per policy. The trust anchors are read once, into the context of
// the first connection that checks the certificate.
SSL_CTX* g_contexts[2] = {nullptr, nullptr};  // [0] shared, or nothing verified; [1] verified
bool g_trustLoaded[2] = {false, false};

void FreeContexts() {
  for (SSL_CTX*& ctx : g_contexts) {
    if (ctx != nullptr && pSsl != nullptr) pSsl->SSL_CTX_free(ctx);
    ctx = nullptr;
  }
  g_trustLoaded[0] = g_trustLoaded[1] = false;
}

bool PolicyPerConnection() { return pSsl->SSL_set_verify != nullptr; }

// The trust anchors: the default directory of hashed names when it exists (an anchor is read only
// when a verification looks its issuer up), else the default file, which is read whole.
void LoadTrustAnchors(SSL_CTX* ctx) {
  const char* dir = pSsl->X509_get_default_cert_dir != nullptr ? pSsl->X509_get_default_cert_dir() : nullptr;
  struct stat st;
  if (dir != nullptr && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (pSsl->SSL_CTX_load_verify_locations(ctx, nullptr, dir) == 1) return;
    QOR_TRACE_DEBUG("Failed to use the trust directory %s\n", dir);
  }
  const char* trust = pSsl->X509_get_default_cert_file();
  if (pSsl->SSL_CTX_load_verify_locations(ctx, trust, nullptr) != 1)
    QOR_TRACE_DEBUG("Failed to load the trust store %s\n", trust != nullptr ? trust : "(null)");
}

SSL_CTX* SharedContext(bool verify) {
  const int slot = !PolicyPerConnection() && verify ? 1 : 0;
  SSL_CTX*& ctx = g_contexts[slot];
  if (ctx == nullptr) {
    ctx = pSsl->SSL_CTX_new(pSsl->TLS_client_method());
    if (ctx == nullptr) return nullptr;
    pSsl->SSL_CTX_ctrl(ctx, kCtrlOptions, kOptionsNoSsl2NoSsl3, nullptr);
    if (!PolicyPerConnection()) {
      pSsl->SSL_CTX_set_verify(ctx, verify ? kVerifyPeer : kVerifyNone, verify ? SSLSocketVerifyCallback : nullptr);
    }
    pSsl->SSL_CTX_set_verify_depth(ctx, kVerifyDepth);
  }
  // Nothing verified: loading the trust store would serve nothing.
  if (verify && !g_trustLoaded[slot]) {
    LoadTrustAnchors(ctx);
    g_trustLoaded[slot] = true;
  }
  return ctx;
}

void ReleaseConnection(TlsConnection& c) {
  if (pSsl != nullptr) {
    if (c.ssl != nullptr) pSsl->SSL_free(c.ssl);  // frees its BIO; the context is shared
  }
  if (c.tcp != nullptr) {
    SocketClose(c.tcp);
    free(c.tcp);
  }
  c = TlsConnection{};
}

// TCP connect, context under the certificate policy, handshake. False with nothing left open.
bool OpenConnection(const char* host, uint16_t port, uint16_t timeoutMs, TlsConnection& c) {
  c = TlsConnection{};
  c.tcp = SocketConnect(host, port, timeoutMs);
  if (c.tcp == nullptr) {
    QOR_TRACE_ERROR("TCP connection to the host failed\n");
    return false;
  }
  c.checked = sslCertificateConfig(1, 0) != 1;
  c.ctx = SharedContext(c.checked);
  if (c.ctx == nullptr) {
    QOR_TRACE_ERROR("SSL_CTX_new failed\n");
    ReleaseConnection(c);
    return false;
  }
  c.ssl = pSsl->SSL_new(c.ctx);
  if (c.ssl == nullptr) {
    ReleaseConnection(c);
    return false;
  }
  c.bio = pSsl->BIO_new_socket(c.tcp->fd, kBioNoClose);
  if (c.bio == nullptr) {
    ReleaseConnection(c);
    return false;
  }
  pSsl->SSL_set_bio(c.ssl, c.bio, c.bio);
  if (PolicyPerConnection()) {
    pSsl->SSL_set_verify(c.ssl, c.checked ? kVerifyPeer : kVerifyNone, c.checked ? SSLSocketVerifyCallback : nullptr);
  }
  if (c.checked) ExpectPeerName(c.ssl, host);
  OfferSavedSession(c, host, port);
  // Non-blocking for the connection's whole life: every wait for the peer is one of RunTls.
  if (!SetNonBlocking(c.tcp->fd)) {
    ReleaseConnection(c);
    return false;
  }
  const OSDeadline handshake = OSDeadline::In(kHandshakeDeadlineMs);
  SSL* ssl = c.ssl;
  const TlsCall hs = RunTls(ssl, c.tcp->fd, [ssl] { return pSsl->SSL_connect(ssl); }, kHandshakeWaitMs, handshake);
  c.handshakeMs = OSGetTimeDiff(handshake.startMs);
  if (hs.result <= 0) {
    QOR_TRACE_ERROR("SSL_connect failed, error %d\n", hs.error);
    ReleaseConnection(c);
    return false;
  }
  return true;
}

// The "Host:" form: an address with ":" in brackets, without a zone suffix. False when it does not fit.
bool HostHeaderForm(const char* host, char (&out)[64]) {
  if (strchr(host, ':') == nullptr) {
    if (strlen(host) >= sizeof out) return false;
    snprintf(out, sizeof out, "%s", host);
    return true;
  }
  size_t len = strcspn(host, "%'");
  if (len + 3 > sizeof out) return false;
  snprintf(out, sizeof out, "[%.*s]", static_cast<int>(len), host);
  return true;
}

// The connection a socket holds, and a connection handed to a socket.
TlsConnection Held(const SSLSocket* s) {
  return TlsConnection{s->ctx, s->ssl, s->bio, s->tcp, s->checked, s->handshakeMs};
}
void Adopt(SSLSocket* s, const TlsConnection& c) {
  s->checked = c.checked;
  s->handshakeMs = c.handshakeMs;
  s->ctx = c.ctx;
  s->ssl = c.ssl;
  s->bio = c.bio;
  s->tcp = c.tcp;
}

// After the peer closed the connection: connect anew to the same host and port.
void ReconnectSocket(SSLSocket* s) {
  TlsConnection old = Held(s);
  SaveSession(old, s->connectHost, s->port, false);
  ReleaseConnection(old);
  Adopt(s, old);  // released: all null
  TlsConnection fresh;
  if (!OpenConnection(s->connectHost, s->port, kReconnectTimeoutMs, fresh)) {
    QOR_TRACE_ERROR("Reconnect to the host failed\n");
    return;
  }
  Adopt(s, fresh);
  s->requestsWritten = 0;
}

bool Connected(const SSLSocket* s) { return pSsl != nullptr && s->ssl != nullptr && s->tcp != nullptr; }

// Reads up to length bytes: each wait for the descriptor at most waitMs, the whole read never past
// the deadline. The count read (0 on failure or time-out before any byte); a peer that closed the
// connection before the answer began gets the socket reconnected.
int ReadUntil(SSLSocket* s, char* out, int length, uint32_t waitMs, const OSDeadline& deadline) {
  SSL* ssl = s->ssl;
  int total = 0;
  s->peerClosed = false;
  while (total < length) {
    // Checked before every call as well: records that come one by one never reach a wait.
    if (deadline.Passed()) {
      QOR_TRACE_ERROR("TLS read deadline passed after %d of %d bytes\n", total, length);
      return total;
    }
    const int want = length - total;
    const TlsCall r = RunTls(ssl, s->tcp->fd, [ssl, out, total, want] { return pSsl->SSL_read(ssl, out + total, want); },
                             waitMs, deadline);
    if (r.error == kSslErrorNone && r.result > 0) {
      total += r.result;
      s->answerBytes += static_cast<uint32_t>(r.result);
      continue;
    }
    if (r.error == kSslErrorWantRead || r.error == kSslErrorWantWrite) return total;  // time-out
    if (r.error == kSslErrorZeroReturn) {
      s->peerClosed = true;
      return total;
    }
    unsigned long queued = r.error == kSslErrorSyscall || r.error == kSslErrorSsl ? pSsl->ERR_get_error() : 0;
    // A reset before the first byte of the answer is the peer letting the connection go, as an
    // end of file is; after answer bytes it is only a lost answer.
    const bool reset = r.error == kSslErrorSyscall && r.sysErrno == ECONNRESET;
    if ((r.error == kSslErrorSyscall && r.result == 0 && queued == 0) ||
        (r.error == kSslErrorSsl && IsUnexpectedEof(queued)) || (reset && s->answerBytes == 0)) {
      s->peerClosed = true;
      ReconnectSocket(s);
      return total;
    }
    if (reset) s->peerClosed = true;
    return total;
  }
  return total;
}

}  // namespace

int LoadSSLLibrary() {
  if (pSslLib == nullptr) {
    for (const char* name : kSslLibraryNames) {
      pSslLib = dlopen(name, RTLD_NOW);
      if (pSslLib != nullptr) break;
    }
    if (pSslLib == nullptr) {
      QOR_TRACE_ERROR("Failed to open the SSL library\n");
      return 0;
    }
  }
  g_table = OpenSslInterface{};
  int failedAt = 0;
  if (!ResolveEntryPoints(g_table, failedAt)) {
    QOR_TRACE_ERROR("Failed to SSL Library fallback [%d]\n", failedAt);
    dlclose(pSslLib);
    pSslLib = nullptr;
    g_table = OpenSslInterface{};
    return 0;
  }
  pSsl = &g_table;
  InitLibrary();
  return 1;
}

int UnloadSSLLibrary() {
  DropSavedSession();
  g_ticketsAbsent = false;
  FreeContexts();
  if (pSslLib != nullptr) dlclose(pSslLib);
  pSslLib = nullptr;
  pSsl = nullptr;
  g_table = OpenSslInterface{};
  return 1;
}

SSLSocket* SSLSocketConnect(const char* host, uint16_t port, uint16_t timeoutMs) {
  if (host == nullptr || strlen(host) > 256 || pSsl == nullptr) return nullptr;
  char hostField[64];
  if (!HostHeaderForm(host, hostField)) {
    QOR_TRACE_ERROR("Host name too long for the Host header\n");
    return nullptr;
  }
  InitLibrary();
  TlsConnection c;
  if (!OpenConnection(host, port, timeoutMs, c)) return nullptr;
  auto* s = static_cast<SSLSocket*>(calloc(1, sizeof(SSLSocket)));
  if (s == nullptr) {
    ReleaseConnection(c);
    return nullptr;
  }
  Adopt(s, c);
  s->port = port;
  memcpy(s->host, hostField, sizeof hostField);
  snprintf(s->connectHost, sizeof s->connectHost, "%s", host);
  return s;
}

int SSLSocketSetRequestInfo(SSLSocket* s, const char* method, const char* path, const char* version) {
  if (s == nullptr || method == nullptr || path == nullptr || version == nullptr) return 0;
  if (strlen(method) + strlen(path) + strlen(version) + 3 > sizeof s->request) {
    QOR_TRACE_ERROR("HTTP Header start strings too long, %s %s %s\n", method, path, version);
    return 0;
  }
  // The blank after the path stays when the path is empty: "GET  HTTP/1.1".
  int n = snprintf(s->request, sizeof s->request, "%s %s %s\r\nUser-Agent: dadado\r\nHost: %s:%d\r\n", method,
                   path, version, s->host, s->port);
  if (n < 0 || static_cast<size_t>(n) >= sizeof s->request) {
    s->request[0] = '\0';
    return 0;
  }
  return 1;
}

int SSLSocketAddRequestHeaders(SSLSocket* s, const char* headers) {
  if (s == nullptr || headers == nullptr) return 0;
  size_t used = strlen(s->request);
  size_t add = strlen(headers);
  if (used + add > 509) {
    QOR_TRACE_ERROR("Header string too long\n");
    return 0;
  }
  memcpy(s->request + used, headers, add + 1);
  return 1;
}

uint32_t SSLSocketWrite(SSLSocket* s, const void* body, uint32_t length) {
  if (s == nullptr || !Connected(s)) return 0;
  // The request of a login carries the password: the buffer is wiped when it goes.
  HeapBuffer send = HeapBufferZeroed(kSslSendBufferSize);
  char* buf = send.get();
  if (buf == nullptr) return 0;
  size_t head = 0;
  if (s->request[0] != '\0') {
    strcat(s->request, "\r\n");
    head = strlen(s->request);
  }
  if (head + length > kSslSendBufferSize) {
    HeapBufferWrittenAtMost(send, 0);
    QOR_TRACE_ERROR("buffer length too large (%d), MAX = %d bytes\n", static_cast<int>(head + length),
                    static_cast<int>(kSslSendBufferSize));
    return 0;
  }
  // Only the request's own bytes are wiped at release: the rest of the buffer was never written.
  HeapBufferWrittenAtMost(send, head + length);
  memcpy(buf, s->request, head);
  if (length != 0 && body != nullptr) memcpy(buf + head, body, length);
  int total = static_cast<int>(head + length);
  SSL* ssl = s->ssl;
  const TlsCall w = RunTls(ssl, s->tcp->fd, [ssl, buf, total] { return pSsl->SSL_write(ssl, buf, total); },
                           kHandshakeWaitMs, OSDeadline::In(kRequestDeadlineMs));
  const int written = w.result;
  const int err = w.error;
  send.reset();
  if (err != kSslErrorNone || written < total) {
    QOR_TRACE_ERROR("SSL_write failed, error %d\n", err);
    // Nothing written: the peer has closed the connection (the newer library says so with a
    // protocol error where the older one gave a system-call error).
    if (written <= 0 && (err == kSslErrorSyscall || err == kSslErrorSsl)) ReconnectSocket(s);
    return 0;
  }
  ++s->requestsWritten;
  s->answerBytes = 0;
  s->peerClosed = false;
  return length;
}

int SSLSocketRead(SSLSocket* s, void* buffer, int length, uint32_t timeoutMs) {
  if (buffer == nullptr || length <= 0 || s == nullptr) return 0;
  memset(buffer, 0, static_cast<size_t>(length));
  if (!Connected(s)) return 0;
  // Each wait for the descriptor lasts the time-out's whole seconds.
  return ReadUntil(s, static_cast<char*>(buffer), length, timeoutMs / 1000 * 1000,
                   OSDeadline::In(kAnswerBodyDeadlineMs));
}

int SSLSocketReadHttpHeaders(SSLSocket* s, char* buffer, int size) {
  if (buffer == nullptr || size <= 0 || s == nullptr) return 0;
  memset(buffer, 0, static_cast<size_t>(size));
  const OSDeadline block = OSDeadline::In(kHeaderBlockDeadlineMs);
  int count = 0;
  while (count < size - 1) {
    if (block.Passed()) {
      QOR_TRACE_ERROR("Failed to read data for HTTP headers (deadline passed after %d bytes)\n", count);
      return 0;
    }
    // The bytes the TLS layer holds already are looked at in one call and taken up to the block's
    // end; only when it holds none is a byte read (with its wait), which brings the next record in.
    int held = Connected(s) && pSsl->SSL_peek != nullptr && pSsl->SSL_pending != nullptr ? pSsl->SSL_pending(s->ssl) : 0;
    if (held > 0) {
      held = pSsl->SSL_peek(s->ssl, buffer + count, held < size - 1 - count ? held : size - 1 - count);
    }
    if (held > 0) {
      int take = 0;
      bool ended = false;
      while (take < held && !ended) {
        ++take;
        const int at = count + take;
        ended = at >= 5 && memcmp(buffer + at - 4, "\r\n\r\n", 4) == 0;
      }
      if (take < held) memset(buffer + count + take, 0, static_cast<size_t>(held - take));  // looked at only
      if (pSsl->SSL_read(s->ssl, buffer + count, take) != take) return 0;
      s->peerClosed = false;  // counted as SSLSocketRead counts what it reads
      s->answerBytes += static_cast<uint32_t>(take);
      count += take;
      if (ended) return 1;
      continue;
    }
    if (!Connected(s) || ReadUntil(s, buffer + count, 1, kHeaderByteTimeoutMs, block) != 1) {
      QOR_TRACE_ERROR("Failed to read data for HTTP headers (possible timeout or server closed socket)\n");
      return 0;
    }
    ++count;
    if (count >= 5 && memcmp(buffer + count - 4, "\r\n\r\n", 4) == 0) return 1;
  }
  QOR_TRACE_ERROR("Buffer overflow!\n");
  return 0;
}

int SSLSocketClose(SSLSocket* s) {
  if (s == nullptr) return 0;
  TlsConnection c = Held(s);
  SaveSession(c, s->connectHost, s->port, s->requestsWritten == 0);
  ReleaseConnection(c);  // without the library only the descriptor is closed
  free(s);
  return 0;
}

uint16_t sslCertificateConfig(int get, uint16_t value) {
  if (get != 0) return g_certificateSetting;
  g_certificateSetting = value;
  return value;
}

uint16_t sslCertificateError(int get, int value) {
  if (get == 0) g_certificateError = static_cast<uint16_t>(value);
  return g_certificateError;
}

const char* SSLCertErrorStr() {
  if (!g_certFailureMark || pSsl == nullptr) return nullptr;
  return pSsl->X509_verify_cert_error_string(g_certErrorCode);
}

int SSLSocketVerifyCallback(int preverifyOk, X509_STORE_CTX* store) {
  if (preverifyOk != 0) return preverifyOk;
  g_certErrorCode = pSsl != nullptr ? pSsl->X509_STORE_CTX_get_error(store) : 0;
  g_certFailureMark = true;
  sslCertificateError(0, 0xFFFF);
  return 0;
}
