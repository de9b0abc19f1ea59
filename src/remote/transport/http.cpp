// One HTTP/1.1 request and its response over the session's TLS connection: connection choice
// (keep-alive reuse, reconnects), request headers, response header checks, redirect, body.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "heapbuffer.h"
#include "tracelog.h"
#include "transport/xmlhttp.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kHeaderBufferSize = 8192;
constexpr uint32_t kResponseBufferSize = 71680;
constexpr int kAttempts = 3;
constexpr uint16_t kReconnectTimeoutMs = 1000;
constexpr uint32_t kBodyReadTimeoutMs = 5000;
constexpr size_t kRedirectHostMax = 15;

// Connection memory of the process: the last request's method and path, and whether the last
// response ended the controller's keep-alive allowance.
char g_prevMethod[16];
char g_prevPath[1024];
uint32_t prev_res = 0;

bool Contains(const void* data, uint32_t length, const char* needle) {
  if (data == nullptr || length == 0) return false;
  return memmem(data, length, needle, strlen(needle)) != nullptr;
}

void Remember(char* dst, size_t size, const char* src) { snprintf(dst, size, "%s", src); }

// Decides whether this request needs a fresh TLS connection, and makes it.
void ChooseConnection(XmlHttpSession* session, const char* method, const char* path, bool parseStatus) {
  bool fresh = false;
  if (g_prevMethod[0] == '\0' || strcmp(method, g_prevMethod) != 0) {
    Remember(g_prevMethod, sizeof g_prevMethod, method);
    Remember(g_prevPath, sizeof g_prevPath, path);
    fresh = true;
  } else if (strcmp(path, g_prevPath) != 0) {
    Remember(g_prevPath, sizeof g_prevPath, path);
    fresh = true;
  } else {
    fresh = prev_res == 1 || parseStatus;
  }
  if (!fresh) return;
  prev_res = 0;
  if (session->socket == nullptr) return;
  SSLSocketClose(session->socket);
  session->socket = SSLSocketConnect(session->host, static_cast<uint16_t>(session->port), kReconnectTimeoutMs);
  if (session->socket == nullptr) QOR_TRACE_ERROR("New connection to the host failed\n");
}

bool AddHeaders(SSLSocket* socket, const char* path, const char* sessionId, uint32_t bodyLength) {
  std::string h;
  char line[600];
  if (sessionId != nullptr && sessionId[0] != '\0') {
    snprintf(line, sizeof line, "Cookie: sid=%s; path=%s\r\n", sessionId, "/cgi-bin/");
    h += line;
  }
  if (bodyLength != 0) {
    snprintf(line, sizeof line, "Content-Length: %d\r\n", static_cast<int>(bodyLength));
    h += line;
  }
  if (strstr(path, "tftp") != nullptr || strstr(path, "putfile") != nullptr || strstr(path, "getfile") != nullptr)
    h += "Content-Type: application/octet-stream\r\n";
  h += strstr(path, "logout") != nullptr ? "Connection: close\r\n" : "Connection: Keep-Alive\r\n";
  return SSLSocketAddRequestHeaders(socket, h.c_str()) != 0;
}

enum class Next { Done, Retry, Stop };

struct Attempt {
  int status = 1;
  Next next = Next::Retry;
};

// An exec or an upload runs something on the controller: sent twice, a command would run twice
// (a power cycle, a certificate import). Such a request is sent again only when it cannot have
// reached the controller; discover, login, status poll and logout are repeated after any failure.
bool RunsOnController(const char* path) {
  return strstr(path, "/cgi-bin/exec") != nullptr || strstr(path, "/cgi-bin/putfile") != nullptr;
}

// How an attempt whose request was written whole goes on when its answer is lost or unusable.
// A kept-alive connection that had carried an earlier request and was closed before a single
// byte came back reads as one the server let go before it took the request (the rule HTTP clients
// keep for requests that are not idempotent): that request is sent again.
Next AfterLostAnswer(bool runs, bool reused, const SSLSocket* socket) {
  if (!runs) return Next::Retry;
  const bool neverAnswered = reused && socket != nullptr && socket->answerBytes == 0 && socket->peerClosed;
  return neverAnswered ? Next::Retry : Next::Stop;
}

Attempt OneAttempt(XmlHttpSession* session, const char* method, const char* path, const char* sessionId,
                   const void* body, uint32_t bodyLength, void* reply, uint32_t* replyLength) {
  // The response can carry the session id of a login: the buffer is wiped when it goes.
  ScannedHeapBuffer buffer(kResponseBufferSize);
  char* response = buffer.get();
  auto finish = [](int status, Next next) { return Attempt{status, next}; };
  if (response == nullptr) return finish(6, Next::Retry);
  bool parseStatus = Contains(body, bodyLength, "getcmdparsestatus");
  ChooseConnection(session, method, path, parseStatus);
  SSLSocket* socket = session->socket;
  if (SSLSocketSetRequestInfo(socket, method, path, "HTTP/1.1") == 0) return finish(1, Next::Retry);
  if (!AddHeaders(socket, path, sessionId, bodyLength)) return finish(1, Next::Retry);
  // The login body carries the password, the cookie the session id: neither goes into a trace.
  QOR_TRACE_DEBUG("HTTP request %s %s, body %u bytes\n", method, path, bodyLength);
  if (SSLSocketWrite(socket, body, bodyLength) != bodyLength) {
    QOR_TRACE_ERROR("Failed to send the HTTP request\n");
    // A reseat restarts the controller: the connection is expected to go.
    return finish(1, Contains(body, bodyLength, "reseat") ? Next::Stop : Next::Retry);
  }
  // From here on the request may have run: the answer decides whether it can be sent again.
  const bool runs = RunsOnController(path);
  const bool reused = socket->requestsWritten > 1;
  auto lost = [&](const char* what) {
    QOR_TRACE_ERROR("%s\n", what);
    return finish(1, AfterLostAnswer(runs, reused, session->socket));
  };
  uint32_t contentLength = 0;
  uint32_t status = 0;
  uint32_t headerLen = xmlReadHttpHeaders(session->socket, response, kHeaderBufferSize, &contentLength, 0, &status);
  if (status == 403 || status == 407) return finish(13, Next::Retry);
  if (headerLen == 0) return lost("Failed to read the HTTP response headers");
  if (status == 302) {
    int rc = xmlHttpRedirection(session, response);
    return finish(rc != 0 ? rc : 1, Next::Retry);  // on success the next attempt resends
  }
  if (status == 503) return finish(503, Next::Retry);
  if (status != 200) {
    QOR_TRACE_ERROR("HTTP status %u\n", status);
    return finish(1, Next::Retry);
  }
  // An answer larger than the request's buffer comes back as large when asked again.
  if (static_cast<uint64_t>(headerLen) + contentLength > kResponseBufferSize)
    return finish(1, runs ? Next::Stop : Next::Retry);
  ZeroFill(reply, *replyLength);
  if (contentLength == 0) {
    *replyLength = 0;
    return finish(0, Next::Done);
  }
  int got = SSLSocketRead(session->socket, response + headerLen, static_cast<int>(contentLength), kBodyReadTimeoutMs);
  if (got <= 0) return lost("No HTTP body received");
  // A body cut short is no reply: its length would claim bytes that never arrived.
  if (static_cast<uint32_t>(got) != contentLength) {
    QOR_TRACE_ERROR("HTTP body cut short (%d of %u bytes)\n", got, contentLength);
    return finish(1, runs ? Next::Stop : Next::Retry);
  }
  if (headerLen + static_cast<uint32_t>(got) > *replyLength) {
    QOR_TRACE_ERROR("HTTP response too large for the reply (%u bytes)\n", headerLen + static_cast<uint32_t>(got));
    return finish(1, runs ? Next::Stop : Next::Retry);
  }
  memcpy(reply, response + headerLen, static_cast<size_t>(got));
  *replyLength = contentLength;
  return finish(0, Next::Done);
}

}  // namespace

int xmlHttpSendMessage(XmlHttpSession* session, const char* method, const char* path, const char* sessionId,
                       const void* body, uint32_t bodyLength, void* reply, uint32_t* replyLength) {
  if (session == nullptr || reply == nullptr || replyLength == nullptr || *replyLength == 0 || method == nullptr ||
      path == nullptr)
    return 2;
  int status = 1;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Attempt a = OneAttempt(session, method, path, sessionId, body, bodyLength, reply, replyLength);
    status = a.status;
    if (a.next != Next::Retry) break;
  }
  return status;
}

uint32_t xmlParseHttpHeaders(const char* headers, uint32_t* contentLength, uint32_t* status) {
  *status = 0;
  uint32_t length = static_cast<uint32_t>(strlen(headers)) + 1;
  const char* version = strstr(headers, "HTTP/1.");
  const char* first = version != nullptr ? strchr(version, ' ') : nullptr;
  const char* second = first != nullptr ? strchr(first + 1, ' ') : nullptr;
  if (second == nullptr) return length;
  *status = static_cast<uint32_t>(strtoul(std::string(first + 1, second).c_str(), nullptr, 10));
  if (*status != 200) return length;
  const char* cl = strstr(headers, "Content-Length:");
  if (cl == nullptr) cl = strstr(headers, "Content-length:");
  if (cl == nullptr) return 0;
  const char* value = cl + strlen("Content-Length:");
  const char* end = strstr(value, "\r\n");
  if (end == nullptr) return 0;
  *contentLength = static_cast<uint32_t>(strtoul(std::string(value, end).c_str(), nullptr, 10));
  return length;
}

uint32_t xmlReadHttpHeaders(SSLSocket* socket, char* buffer, uint32_t size, uint32_t* contentLength,
                            uint32_t /*timeoutMs: the header read has its own*/, uint32_t* status) {
  if (status != nullptr) *status = 0;
  if (buffer == nullptr || size == 0 || contentLength == nullptr || status == nullptr) return 0;
  memset(buffer, 0, size);
  if (SSLSocketReadHttpHeaders(socket, buffer, static_cast<int>(size)) == 0) return 0;
  if (strstr(buffer, "Keep-Alive: timeout=60, max=5\r\n") != nullptr) prev_res = 1;
  return xmlParseHttpHeaders(buffer, contentLength, status);
}

int xmlHttpRedirection(XmlHttpSession* session, const char* responseHeaders) {
  if (session == nullptr || responseHeaders == nullptr) return 2;
  const char* location = strstr(responseHeaders, "Location: ");
  if (location == nullptr) return 2;
  location += strlen("Location: ");
  size_t len = strcspn(location, "\r");
  if (len == 0 || len > kRedirectHostMax) {
    QOR_TRACE_ERROR("Redirect location does not fit\n");
    return 2;
  }
  if (session->socket != nullptr) SSLSocketClose(session->socket);
  snprintf(session->host, sizeof session->host, "%.*s", static_cast<int>(len), location);
  session->socket = SSLSocketConnect(session->host, static_cast<uint16_t>(session->port), kReconnectTimeoutMs);
  return session->socket != nullptr ? 0 : 3;
}
