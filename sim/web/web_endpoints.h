// The /cgi-bin/ endpoints of the stand-in web server: one request in, one response description out.
//
// Reply shapes come from the state file "web" (key = value, values escaped as in every state file).
// A key "<endpoint>.<name>.<n>" applies to the n-th request of that endpoint (counted per test),
// "<endpoint>.<name>" to every request. Endpoints: discover login ssn_stat exec putfile logout.
//   <ep>.body        the whole reply body instead of the document
//   <ep>.raw         the whole response as sent on the wire (status line, headers, body)
//   <ep>.cl          "lower" (Content-length:), "none" (no header) or a number to announce
//   <ep>.keepalive   "max5": announce "Keep-Alive: timeout=60, max=5"
//   <ep>.location    Location of a 302 (default 127.0.0.1)
//   <ep>.reset       "1": a connection that a fault ends (transport, timeout) is reset, not closed
//   discover.type / .ver / .ptype / .pver / .rc            ("none" leaves a tag out)
//   login.rc / .priv / .sid / .defcred / .state / .meta    (meta = host of a META refresh page)
//   A login whose user or password differs from the controller values web.user / web.password
//   (when the state has them; `qorsim init` writes root and plrn58e3) gets RC 0x140004.
//   ssn_stat.state
//   exec.rc / .cmdrc / .cap / .output / .form              (form: plain, compressed)
//   putfile.status / .empty                                 (empty = 1: an empty reply)
//   logout.rc
//   cert.cn          common name of the certificate made at start (default localhost)
//   cert.san         its alternative names (default DNS:<cn>,IP:127.0.0.1,IP:::1)
//   tls.tickets      TLS 1.3 session tickets sent after each handshake (default: the library's, 2)
// HTTP-level faults come from the core's "faults" file, exchange "web.<endpoint>":
//   transport: drop the connection after the request was handled (a command ran, an upload was
//   stored); with value 1, drop it before the request is handled (a kept-alive connection the
//   server let go: nothing runs, ledger result "closed-unhandled"); timeout: send one byte of the status line, stall <value> ms
//   (default 10000), close; busy: 503; refuse: HTTP status <value> (default 403; 302 redirects);
//   cc: HTTP status <value> (default 500); short: cut the body to <value> bytes and close.
#pragma once
#include <cstdint>
#include <string>

#include "sim_state.h"

namespace qorsim::web {

struct Request {
  std::string method;
  std::string target;  // path and query as sent
  std::string head;    // start line and headers, up to the blank line
  std::string body;
  bool wantsClose = false;  // "Connection: close"
};

struct Response {
  enum Action { Reply, Drop, Stall } action = Reply;
  int status = 200;
  std::string body;
  std::string extraHeaders;  // complete lines
  std::string lengthHeader = "Content-Length";  // empty: none
  long announcedLength = -1;                    // -1: the body's length
  uint32_t stallMs = 0;
  long cutBodyTo = -1;  // -1: whole body
  bool closeAfter = false;
  bool resetOnEnd = false;  // a Drop or Stall resets the connection (<ep>.reset)
  std::string result = "ok";  // ledger result
  std::string raw;            // non-empty: sent as it stands instead of the formatted response
};

// The endpoint name of a target ("discover", ...), or "" for an unknown one.
std::string EndpointOf(const std::string& target);

Response Handle(const State& state, const Request& request, int serverPort);

// Serialises a response for the wire (status line, headers, body as the response says).
std::string FormatResponse(const Response& response, bool keepAlive);

}  // namespace qorsim::web
