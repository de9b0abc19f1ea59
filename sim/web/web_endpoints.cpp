/*
 * Turns one parsed request into a response description, and such a description into wire text.
 * Handle resolves the target to an endpoint, counts the request, takes the fault set for it, lets
 * the endpoint's builder make the body, then lays the scenario values and lastly the fault over
 * the result. FormatResponse is a separate step because the caller must see a Drop or Stall before
 * any bytes are sent. What outlives a request (counters, unfinished uploads) is kept in State, not
 * in this code.
 */
#include "web_endpoints.h"

#include <cstdio>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>

#include "sim_fault.h"
#include "sim_command.h"

namespace qorsim::web {
namespace {

// The scenario values of one request: "<ep>.<name>.<n>" before "<ep>.<name>".
class Shape {
 public:
  Shape(const State& state, std::string endpoint, uint32_t occurrence)
      : kv_(state.values("web")), ep_(std::move(endpoint)), n_(occurrence) {}
  // True even for a key with an empty value, which get with an empty fallback could not tell from
  // a missing one.
  bool has(const std::string& name) const { return find(name) != nullptr; }
  std::string get(const std::string& name, const std::string& fallback) const {
    const std::string* v = find(name);
    return v != nullptr ? *v : fallback;
  }

 private:
  // An exact key wins wherever it stands in the list, because the scan goes on after a general
  // match. For the second exec request, "exec.rc" followed by "exec.rc.2" yields the latter. The
  // pointer leads into kv_, so it lasts no longer than the Shape.
  const std::string* find(const std::string& name) const {
    const std::string exact = ep_ + "." + name + "." + std::to_string(n_);
    const std::string any = ep_ + "." + name;
    const std::string* found = nullptr;
    for (const auto& [k, v] : kv_) {
      if (k == exact) return &v;
      if (k == any && found == nullptr) found = &v;
    }
    return found;
  }
  KeyValues kv_;
  std::string ep_;
  uint32_t n_;
};

// "<TAG>value</TAG>", or nothing when the value is "none".
std::string TagText(const char* tag, const std::string& value) {
  if (value == "none") return {};
  return std::string("<") + tag + ">" + value + "</" + tag + ">";
}

std::string XmlEscape(const std::string& in) {
  std::string out;
  for (char c : in) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// A single pass that never rescans its output, so "&amp;lt;" becomes "&lt;" and not "<". An entity
// outside the table, such as "&#10;", is copied character by character.
std::string XmlUnescape(const std::string& in) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < in.size();) {
    bool done = false;
    for (const auto& [text, ch] : kEntities) {
      if (in.compare(i, strlen(text), text) == 0) {
        out += ch;
        i += strlen(text);
        done = true;
        break;
      }
    }
    if (!done) out += in[i++];
  }
  return out;
}

// Text between <tag> and </tag> of an XML body (the body may end with its NUL).
bool Between(const std::string& body, const std::string& tag, std::string* out) {
  size_t a = body.find("<" + tag + ">");
  // On failure out stays untouched, so callers pass a string that is already empty and read a
  // missing tag as an empty value.
  if (a == std::string::npos) return false;
  // Skips the name and its two brackets: 10 characters for <USERNAME>.
  a += tag.size() + 2;
  size_t b = body.find("</" + tag + ">", a);
  if (b == std::string::npos) return false;
  *out = body.substr(a, b - a);
  return true;
}

std::string Hex(uint32_t v) {
  // The longest result, "0xffffffff", takes 11 bytes with its terminator.
  char buf[16];
  snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

std::string Discover(const State&, const Request&, const Shape& s, Response&, int) {
  return "<?xml version='1.0'?><DISCOVER><RESP>" + TagText("RC", s.get("rc", "0x0")) +
         TagText("ENDPOINTTYPE", s.get("type", "Corvane9")) + TagText("ENDPOINTVER", s.get("ver", "4.40.00.00")) +
         TagText("PROTOCOLTYPE", s.get("ptype", "HTTPS")) + TagText("PROTOCOLVER", s.get("pver", "2.0")) +
         "</RESP></DISCOVER>";
}

// The account of the controller's state (controller values web.user and web.password, written by
// `qorsim init`): another user or password is refused as the controller refuses it. A state
// without them takes any login. The credential-less query logs in as "getsysinfo".
bool LoginRefused(const State& state, const Request& request) {
  const std::string user = ControllerValue(state, "web.user"), password = ControllerValue(state, "web.password");
  // Only a state with neither value is open to everyone. With just one of them set, the other is
  // compared as an empty string.
  if (user.empty() && password.empty()) return false;
  std::string givenUser, givenPassword;
  Between(request.body, "USERNAME", &givenUser);
  Between(request.body, "PASSWORD", &givenPassword);
  if (XmlUnescape(givenUser) == "getsysinfo") return false;
  // The client's values arrive XML-escaped while the stored ones are plain, so a password a&b sent
  // as a&amp;b matches only after unescaping.
  return XmlUnescape(givenUser) != user || XmlUnescape(givenPassword) != password;
}

std::string Login(const State& state, const Request& request, const Shape& s, Response&, int port) {
  // The redirect page comes before the credential check and before a session number is used up.
  if (s.has("meta"))
    return "<html><head><META HTTP-EQUIV=\"refresh\" CONTENT=\"0; URL=https://" + s.get("meta", "") + ":" +
           std::to_string(port) + "/\"></head><body></body></html>";
  // A refusal ignores login.rc and leaves the session counter alone.
  if (LoginRefused(state, request))
    return "<?xml version='1.0'?><LOGIN><RESP>" + TagText("RC", "0x140004") + "</RESP></LOGIN>";
  char sid[32];
  // Sixteen hex digits, a fixed half and the counter: a counter of 1 gives 5e551d0000000001. The
  // counter moves on even when login.sid replaces the result.
  snprintf(sid, sizeof sid, "%08x%08x", 0x5e551d00u, BumpCounter(state, "web.sid"));
  std::string doc = "<?xml version='1.0'?><LOGIN><RESP>" + TagText("RC", s.get("rc", "0x0")) +
                    TagText("SID", s.get("sid", sid)) + TagText("USERPRIV", s.get("priv", "0x1ff"));
  // These two tags have no default and appear only when the scenario names them.
  if (s.has("state")) doc += TagText("STATE", s.get("state", ""));
  if (s.has("defcred")) doc += TagText("DEFCRED", s.get("defcred", ""));
  return doc + "</RESP></LOGIN>";
}

std::string SessionState(const State&, const Request&, const Shape& s, Response&, int) {
  return "<?xml version='1.0'?><SSNSTAT><RESP>" + TagText("STATE", s.get("state", "0x0")) + "</RESP></SSNSTAT>";
}

std::string Exec(const State& state, const Request& request, const Shape& s, Response&, int) {
  std::string input;
  Between(request.body, "CMDINPUT", &input);
  CommandResult run;
  // A scenario output takes the place of the command: nothing runs, and the other fields of run
  // keep their defaults.
  if (s.has("output")) run.output = s.get("output", "");
  else run = RunCommand(state, XmlUnescape(input), Channel::Web);
  // The cast shows a negative exit status as its 32-bit pattern, so -1 becomes 0xffffffff.
  std::string cmdrc = s.get("cmdrc", Hex(static_cast<uint32_t>(run.exitStatus)));
  std::string doc = "<?xml version='1.0'?><EXEC><RESP>" + TagText("RC", s.get("rc", "0x0")) + TagText("CMDRC", cmdrc) +
                    TagText("CAPABILITY", s.get("cap", "0x0"));
  // The scenario may force a form whatever the command returned. "noout" omits CMDOUTPUT, and a
  // value other than "compressed" or "noout" is treated as plain.
  const std::string form = s.get("form", run.compressed ? "compressed" : "plain");
  if (form == "compressed") {
    // Every tag comes before the raw bytes, which may hold NUL and '<'.
    const long raw = run.rawLength >= 0 ? run.rawLength : static_cast<long>(run.output.size());
    doc += "<CMPRSD></CMPRSD>" + TagText("COMPRSDLEN", Hex(static_cast<uint32_t>(raw))) + "<CMDOUTPUT>" +
           run.output + "</CMDOUTPUT>";
  } else if (form != "noout") {
    // The large-buffer request (no CAPABILITY) gets its plain text as it stands: that form is
    // never unescaped by the client.
    const bool large = request.body.find("<CAPABILITY>") == std::string::npos;
    doc += "<CMDOUTPUT>" + (large ? run.output : XmlEscape(run.output)) + "</CMDOUTPUT>";
  }
  return doc + "</RESP></EXEC>";
}

bool SafeFileName(const std::string& name) {
  if (name.empty()) return false;
  // No path separator passes, and the check on the first character below rules out "." and "..".
  // The cast matters because isalnum is undefined for negative char values.
  for (char c : name)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return name[0] != '.';
}

// Reassembles an upload by name in "web-putfile.<name>": phase 0 or 1 starts it, 0 or 3 completes it
// and hands the whole file to the controller's host-file mailbox under the remote name.
std::string PutFile(const State& state, const Request& request, const Shape& s, Response& r, int) {
  // Stays 2 unless every check and every storage step succeeds.
  uint32_t status = 2;
  const std::string& b = request.body;
  if (b.size() >= 40) {
    // The header is 40 bytes: name in 0 to 31, length in 32 to 35, phase in 36; the last three are
    // not read. A name of 32 characters has no NUL, hence strnlen.
    std::string name(b.data(), strnlen(b.data(), 32));
    // Little-endian: bytes 00 02 00 00 give 512. The top byte is widened to unsigned before the
    // shift so that it cannot run into the sign bit of an int.
    uint32_t length = static_cast<uint8_t>(b[32]) | static_cast<uint8_t>(b[33]) << 8 |
                      static_cast<uint8_t>(b[34]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[35])) << 24;
    uint8_t phase = static_cast<uint8_t>(b[36]);
    // The length counts this part alone, so a body of 552 bytes must announce exactly 512.
    if (SafeFileName(name) && length == b.size() - 40 && phase <= 3) {
      std::string part = "web-putfile." + name;
      std::string data = b.substr(40);
      // A large file comes as phase 1, any number of 2, then 3; phases 2 and 3 append to what
      // phase 1 wrote.
      bool ok = phase <= 1 ? state.write(part, data) : state.append(part, data);
      if (ok && (phase == 0 || phase == 3)) {
        std::string whole;
        ok = state.read(part, &whole) && StoreFileFromHost(state, name, whole);
        // The collected parts go even when the hand-over failed, so a retry has to start again
        // from phase 0 or 1.
        state.remove(part);
      }
      status = ok ? 0 : 2;
    }
  }
  long value = status;
  // A scenario status replaces success only; a real failure still reports 2. The file is already
  // stored by now.
  if (status == 0 && s.has("status")) ParseNumber(s.get("status", "0"), &value);
  if (s.get("empty", "0") == "1") return {};
  r.extraHeaders += "Content-Type: application/octet-stream\r\n";
  std::string reply(4, '\0');
  for (int i = 0; i < 4; ++i) reply[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  return reply;
}

std::string Logout(const State&, const Request&, const Shape& s, Response& r, int) {
  // Makes FormatResponse announce "Connection: close" even to a client that asked to keep the
  // connection.
  r.closeAfter = true;
  return "<?xml version='1.0'?><LOGOUT><RESP>" + TagText("RC", s.get("rc", "0x0")) + "</RESP></LOGOUT>";
}

using Builder = std::string (*)(const State&, const Request&, const Shape&, Response&, int);
const std::map<std::string, Builder>& Endpoints() {
  // Built once on first use, which C++ makes safe across the connection threads. EndpointOf checks
  // names against this same table, so the at() in Handle always finds its builder.
  static const std::map<std::string, Builder> kTable = {
      {"discover", Discover}, {"login", Login},     {"ssn_stat", SessionState},
      {"exec", Exec},         {"putfile", PutFile}, {"logout", Logout},
  };
  return kTable;
}

void ApplyFault(const Fault& f, const Shape& s, Response& r) {
  switch (f.kind) {
    case Fault::None: return;
    case Fault::Transport: r.action = Response::Drop; break;
    case Fault::Timeout:
      r.action = Response::Stall;
      r.stallMs = f.value != 0 ? f.value : 10000;
      break;
    case Fault::Busy: r.status = 503; break;
    case Fault::Refuse: r.status = f.value != 0 ? static_cast<int>(f.value) : 403; break;
    case Fault::Completion: r.status = f.value != 0 ? static_cast<int>(f.value) : 500; break;
    case Fault::Short:
      // Zero is a real value here, not a request for a default: it sends no body. The announced
      // length still counts the whole body, so a cut to 10 of 200 bytes goes out with
      // Content-Length: 200.
      r.cutBodyTo = f.value;
      r.closeAfter = true;
      break;
  }
  r.result = FaultKindName(f.kind);
  if (r.status == 302) r.extraHeaders += "Location: " + s.get("location", "127.0.0.1") + "\r\n";
  // Replaces the builder's document, though its effects, such as a command that ran, remain.
  if (r.status != 200) r.body = "<html><body>" + std::to_string(r.status) + "</body></html>";
}

}  // namespace

std::string EndpointOf(const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  std::string query = target.find('?') != std::string::npos ? target.substr(target.find('?') + 1) : "";
  const std::string prefix = "/cgi-bin/";
  if (path.compare(0, prefix.size(), prefix) != 0) return {};
  std::string name = path.substr(prefix.size());
  if (Endpoints().count(name) == 0) return {};
  // "exec?MODE=PROXY" and a bare "exec?" both give "exec"; "ssn_stat?MODE=PROXY" or another query
  // gives "".
  if (!query.empty() && !(query == "MODE=PROXY" && name != "ssn_stat")) return {};
  return name;
}

Response Handle(const State& state, const Request& request, int serverPort) {
  Response r;
  std::string ep = EndpointOf(request.target);
  if (ep.empty()) {
    r.status = 404;
    r.body = "<html><body>404</body></html>";
    r.result = "not found";
    return r;
  }
  // Counted before the fault is looked at, so a request that is dropped or refused still uses up
  // its number n.
  Shape shape(state, ep, BumpCounter(state, "web." + ep + ".requests"));
  const Fault fault = TakeFault(state, "web." + ep);
  // Read before the early return below, so that an unhandled drop can reset the connection too.
  r.resetOnEnd = shape.get("reset", "") == "1";
  if (fault.kind == Fault::Transport && fault.value == Fault::kBeforeHandling) {
    r.action = Response::Drop;
    r.result = "closed-unhandled";
    return r;
  }
  r.body = Endpoints().at(ep)(state, request, shape, r, serverPort);
  // Replaces the text after the builder ran, so commands, uploads and headers set by the builder
  // still count.
  if (shape.has("body")) r.body = shape.get("body", "");
  r.raw = shape.get("raw", "");
  std::string cl = shape.get("cl", "");
  if (cl == "lower") r.lengthHeader = "Content-length";
  else if (cl == "none") r.lengthHeader.clear();
  else if (!cl.empty()) ParseNumber(cl, &r.announcedLength);
  if (shape.get("keepalive", "") == "max5") r.extraHeaders += "Keep-Alive: timeout=60, max=5\r\n";
  // Comes last so that a fault's status and body override the scenario's; only a raw reply
  // outranks them in FormatResponse.
  ApplyFault(fault, shape, r);
  return r;
}

std::string FormatResponse(const Response& r, bool keepAlive) {
  // A raw reply bypasses everything below, including keepAlive, the cut and a fault's status.
  if (!r.raw.empty()) return r.raw;
  static const std::map<int, const char*> kReasons = {
      {200, "OK"}, {302, "Found"}, {403, "Forbidden"}, {404, "Not Found"}, {407, "Proxy Authentication Required"},
      {500, "Internal Server Error"}, {503, "Service Unavailable"}};
  auto reason = kReasons.find(r.status);
  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + (reason != kReasons.end() ? reason->second : "Status") +
                    "\r\nServer: qorsim-web\r\n";
  // Only putfile's builder brings its own type; the other replies are XML by default.
  if (r.extraHeaders.find("Content-Type:") == std::string::npos) out += "Content-Type: text/xml\r\n";
  out += r.extraHeaders;
  if (!r.lengthHeader.empty()) {
    long n = r.announcedLength >= 0 ? r.announcedLength : static_cast<long>(r.body.size());
    out += r.lengthHeader + ": " + std::to_string(n) + "\r\n";
  }
  out += keepAlive && !r.closeAfter ? "Connection: Keep-Alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  // A cut beyond the end of the body sends all of it, as substr stops at the end.
  out += r.cutBodyTo >= 0 ? r.body.substr(0, static_cast<size_t>(r.cutBodyTo)) : r.body;
  return out;
}

}  // namespace qorsim::web
