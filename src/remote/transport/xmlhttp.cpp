/*
 * Talks to a remote controller over HTTPS: a request is a small XML document or a bare GET to a
 * /cgi-bin path, and the answer is searched for tags as plain text, not parsed. A session runs
 * from init through connect, login, commands or uploads, logout and disconnect to uninit. Login
 * stores the session id that exec, upload and logout requests carry; discover sends none, so it
 * works before login. Both exec calls share SendExec, which checks that an answer is whole before
 * reading its result codes. The globals for proxy, unit-tag mode and capability bits are shared by
 * every session in the process.
 */
#include "transport/xmlhttp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "heapbuffer.h"
#include "inputfile.h"
#include "output.h"
#include "system.h"
#include "tracelog.h"
#include "xml.h"
#include "zerofill.h"

uint8_t gProxyFlag = 0;
uint8_t gGetUnittag = 0;
// Read by CheckDefaultCredentials, where null counts as an empty name. xmlHttpDiscover fills its
// caller's array and does not set this pointer.
char* remoteEndpoint = nullptr;
char* remoteEndpointVersion = nullptr;
// Sent as CAPABILITY in the small exec documents. The value the peer answers with is kept in
// RemoteEndpointCapabilityBit, so each small exec reply that has the tag overwrites the previous
// one.
uint16_t RemoteQorctlCapabilityBit = 1;
uint16_t RemoteEndpointCapabilityBit = 0;

namespace {
// The controller accepts the credential-less "getsysinfo -d" login only with this password.
constexpr const char kDefaultUnittagLoginPassword[] = "plumtreeox";
}  // namespace
const char* gUnittagLoginPassword = kDefaultUnittagLoginPassword;

namespace {

constexpr uint32_t kReplySize = 65536;
constexpr uint32_t kTagSize = 65536;
constexpr uint32_t kLoginDocSize = 1024;
constexpr uint32_t kExecDocSize = 8192;
constexpr uint32_t kCommandMax = 8191;
constexpr uint32_t kHintMax = 8191;
constexpr uint32_t kPutFileReplySize = 1024;
constexpr uint16_t kMetaReconnectTimeoutMs = 3000;
constexpr int kMetaRedirectMax = 16;

constexpr uint32_t kLoginStateValidating = 0x140008;
constexpr uint32_t kRcDefaultPasswordNotChanged = 0x140010;
constexpr uint32_t kRcLoginNotReady = 0x14000c;

// The path of an endpoint, with the proxy query when "--proxy" was given.
std::string EndpointPath(const char* endpoint) {
  // With the proxy flag set, "exec" becomes /cgi-bin/exec?MODE=PROXY. The login state poll does
  // not build its path here, as it never runs in proxy mode.
  std::string path = std::string("/cgi-bin/") + endpoint;
  if (gProxyFlag != 0) path += "?MODE=PROXY";
  return path;
}

// Turns the extractor's 0 for success into true. The name is passed as literal opening and closing
// tags, so "RC" looks for <RC> and </RC>.
bool Tag(const char* reply, char* out, uint32_t outSize, const char* name) {
  std::string start = std::string("<") + name + ">";
  std::string end = std::string("</") + name + ">";
  return xmlHttpExtractXmlData(reply, out, static_cast<int32_t>(outSize), start.c_str(), end.c_str()) == 0;
}

// Takes the digits with or without a leading 0x and stops at the first character that is not
// hexadecimal. Text without any digits gives 0, the same value as a success code.
uint32_t Hex(const char* text) { return static_cast<uint32_t>(strtoul(text, nullptr, 16)); }

// Sends one XML document with its NUL; the reply lands zero-filled in reply.
int SendDocument(XmlHttpSession* session, const char* method, const std::string& path, const char* sid,
                 const char* doc, char* reply, uint32_t replySize) {
  // The length goes in as the buffer size and comes back in this local only, so callers of this
  // helper never learn the received size and depend on the zero fill to end the text.
  uint32_t length = replySize;
  uint32_t bodyLength = doc != nullptr ? static_cast<uint32_t>(strlen(doc)) + 1 : 0;
  return xmlHttpSendMessage(session, method, path.c_str(), sid, doc, bodyLength, reply, &length);
}

// XML-escaped copy of a value that is never cut; false when it cannot be made.
bool EscapeWhole(const char* in, std::string& out) {
  // The longest entity has 6 characters and the converter stops once fewer than 7 bytes are free.
  // For two quotes the room is 20 bytes: after the first, 14 are still free, so the second is
  // written too and nothing is cut.
  size_t need = 6 * strlen(in) + 8;
  HeapBuffer buf = HeapBufferZeroed(need);
  if (!buf) return false;
  xmlHttpConvertSpecialCharacters(in, buf.get(), static_cast<uint32_t>(need));
  out.assign(buf.get());
  return true;
}

// Gives the length the escaped text must have, so that SendExec can notice a cut the converter
// does not report: a<b counts 1 + 4 + 1 = 6. The cases must stay in step with the entities in
// xmlHttpConvertSpecialCharacters.
size_t EscapedLength(const char* in) {
  size_t n = 0;
  for (const char* c = in; *c != '\0'; ++c) {
    switch (*c) {
      case '<':
      case '>': n += 4; break;
      case '&': n += 5; break;
      case '"':
      case '\'': n += 6; break;
      default: n += 1;
    }
  }
  return n;
}

const char kDefcredEmxWarning[] =
    "Warning: Default username and password are currently in use.\nIt is strongly recommended to change the "
    "default password immediately.\n\nTo change the password, run the following command:\n\"qorctl config -g "
    "cfgUserAdmin -o cfgUserAdminPassword -i <index> newpassword\".\n\nAlternatively, to avoid this warning "
    "message run the following qorctl command:\n\"qorctl config -g cfgQorTuning -o "
    "cfgQorTuneDefCredentialWarningEnable 0\".\n";
const char kDefcredCorvaneWarning[] =
    "\nSEC0701: Warning: Default username and password are currently in use.\nIt is strongly recommended to "
    "change the default password immediately.\n\nTo change the password, run the following qorctl "
    "command:\n\"qorctl set Corvane.Users.<index>.Password <Password>\".\n\nAlternatively, to avoid this "
    "warning message run the following qorctl command:\n\"qorctl set Corvane.Tuning.DefaultCredentialWarning "
    "Disabled\".\n";

// The default-password check of a login reply: 0 go on, 7 refused.
int CheckDefaultCredentials(const char* reply, char* tag) {
  // An answer without the tag passes the check. The tag buffer is the caller's scratch space of
  // kTagSize bytes and loses its earlier content.
  if (!Tag(reply, tag, kTagSize, "DEFCRED")) return 0;
  const char* endpoint = remoteEndpoint != nullptr ? remoteEndpoint : "";
  bool emx = strcmp(endpoint, "EMX") == 0;
  bool corvane = strstr(endpoint, "Corvane") != nullptr;
  if (!emx && !corvane) return 0;
  // The value is compared as text, not as a number. "0" prints the warning and lets the login go
  // on, "2" refuses it, and other values go on silently.
  if (strcmp(tag, "0") == 0) {
    QorctlPrint("%s", emx ? kDefcredEmxWarning : kDefcredCorvaneWarning);
  } else if (strcmp(tag, "2") == 0) {
    QorctlError("Unable to perform requested operation.");
    return 7;
  }
  return 0;
}

// Four codes are matched by their exact spelling and two by value; anything else is returned as
// the number itself. So "0x140003" gives 17, while "0x00140003" would give 1310723.
int LoginResultFromRc(const char* text, uint32_t value) {
  if (strcmp(text, "0x22") == 0) return 21;
  if (strcmp(text, "0x140003") == 0) return 17;
  if (strcmp(text, "0x140004") == 0) return 15;
  if (strcmp(text, "0x140005") == 0) return 16;
  if (value == kRcLoginNotReady) return 8;
  if (value == kRcDefaultPasswordNotChanged) return 25;
  return static_cast<int>(value);
}

// Polls the login state while the controller is still validating: 0 validated, 211 failed. A
// controller that says "still validating" without end is given up after the OS layer's hour of
// waiting (kOSWaitLimitMs of pauses), as a failed poll.
int WaitForLoginState(XmlHttpSession* session, char* reply, char* tag) {
  uint64_t pausedMs = 0;
  for (bool first = true;; first = false) {
    // The limit counts the pauses, not the time spent in requests, and is tested before a round
    // starts. The first round adds 15000 ms and later ones 10000 ms, so an hour's limit of 3600000
    // ms is reached after 360 polls, at 3605000 ms.
    if (pausedMs >= kOSWaitLimitMs) {
      QOR_TRACE_ERROR("Login state still validating after %u ms of waiting\n", kOSWaitLimitMs);
      return 211;
    }
    QorctlPrintNoNewline(".");
    const uint32_t pause = first ? 10000 : 5000;
    OSSleep(pause);
    OSSleep(5000);
    pausedMs += pause + 5000;
    if (gProxyFlag != 0) return 211;  // no status poll through the proxy: the state cannot change
    // The poll overwrites the login reply, so whatever the caller needs from that reply must have
    // been read before this function is entered.
    if (SendDocument(session, "GET", "/cgi-bin/ssn_stat", session->sid, nullptr, reply, kReplySize) != 0)
      return 211;
    if (!Tag(reply, tag, kTagSize, "STATE")) return 211;
    uint32_t state = Hex(tag);
    if (state == 0 || state == 1) return 0;
    if (state != kLoginStateValidating) return 211;
  }
}

// User name, password and hint are XML-escaped, so that typed text can never add or end a tag of
// the document the controller parses.
int BuildLoginDocument(const char* user, const char* password, const char* hint, char* doc) {
  // In unit-tag mode user, password and hint are not touched, which is why xmlHttpLogin lets them
  // be null there.
  if (gGetUnittag != 0) {
    std::string pw;
    if (!EscapeWhole(gUnittagLoginPassword, pw)) return 6;
    int n = snprintf(doc, kLoginDocSize,
                     "<?xml version='1.0'?><LOGIN><REQ><USERNAME>getsysinfo</USERNAME><PASSWORD>%s</PASSWORD>"
                     "<CMDINPUT>getsysinfo -d</CMDINPUT></REQ></LOGIN>",
                     pw.c_str());
    memset(pw.data(), 0, pw.size());
    return n > 0 && static_cast<uint32_t>(n) < kLoginDocSize ? 0 : 1;
  }
  std::string u, p, h;
  if (!EscapeWhole(user, u) || !EscapeWhole(password, p) || !EscapeWhole(hint, h)) return 6;
  int n = snprintf(doc, kLoginDocSize,
                   "<?xml version='1.0'?><LOGIN><REQ><USERNAME>%s</USERNAME><PASSWORD>%s</PASSWORD><CMDINPUT>%s"
                   "</CMDINPUT></REQ></LOGIN>",
                   u.c_str(), p.c_str(), h.c_str());
  memset(p.data(), 0, p.size());
  // snprintf returns the length it wanted, so a result of 1024 or more means the document was cut.
  // The buffer is cleared because the cut text may already hold the password. A hint that passes
  // the kHintMax test in xmlHttpLogin can still be refused here.
  if (n < 0 || static_cast<uint32_t>(n) >= kLoginDocSize) {
    memset(doc, 0, kLoginDocSize);
    QOR_TRACE_ERROR("Login document does not fit\n");
    return 1;
  }
  return 0;
}

// Follows the web server's META refresh pages: reconnect to the named host and log in again.
int FollowMetaRedirects(XmlHttpSession* session, const std::string& path, const char* doc, char* reply) {
  // Each new answer replaces the old one in reply, so the condition tests the page received last.
  // After 16 reconnects a further refresh page ends the login with 1.
  for (int hop = 0; strstr(reply, "META HTTP-EQUIV=\"refresh\"") != nullptr; ++hop) {
    if (hop == kMetaRedirectMax) return 1;
    const char* url = strstr(reply, "URL=https://");
    if (url == nullptr) return 1;
    url += strlen("URL=https://");
    // The host ends at the port's ':', or is a bracketed IPv6 address.
    const bool bracketed = url[0] == '[';
    if (bracketed) ++url;
    // For a URL starting host:443/ this yields host. The colon is needed to find the end: if none
    // follows, the page is refused with 1.
    const char* end = bracketed ? strchr(url, ']') : strchr(url, ':');
    if (end == nullptr || end == url || end - url > 254) return 1;
    SSLSocketClose(session->socket);
    // url points into reply, so the host must be copied out before SendDocument overwrites that
    // buffer. Only the host comes from the page; the port stays the one the session was connected
    // with.
    snprintf(session->host, sizeof session->host, "%.*s", static_cast<int>(end - url), url);
    session->socket = SSLSocketConnect(session->host, static_cast<uint16_t>(session->port), kMetaReconnectTimeoutMs);
    // The socket field has already been replaced, so after a failed connect it is null and a later
    // login returns 5 instead of using the closed socket.
    if (session->socket == nullptr) return 3;
    int rc = SendDocument(session, "POST", path, nullptr, doc, reply, kReplySize);
    if (rc != 0) return rc;
  }
  return 0;
}

// The judgement of an exec reply before a tag of it is read: an answer that carries no <RC>, or in
// which a tag is opened and never closed (the answer was cut), got no usable answer. The output
// text is not searched for tags: only what stands before <CMDOUTPUT> and after its closing tag.
// A compressed output is raw bytes, judged apart (ExecCompressedOutputCut).
constexpr const char* kExecTags[] = {"RC", "CMDRC", "CAPABILITY", "CMPRSD", "COMPRSDLEN"};
constexpr char kOutputOpen[] = "<CMDOUTPUT>";
constexpr char kOutputClose[] = "</CMDOUTPUT>";

bool OpenedNeverClosed(std::string_view part, const char* name) {
  const std::string open = std::string("<") + name + ">";
  const size_t at = part.find(open);
  // A tag that is absent is no fault here, only one that is opened without a closing tag after it:
  // <RC>0x0 is reported, <RC>0x0</RC> is not. The search starts behind the opening tag, so an
  // earlier stray closing tag does not count.
  return at != std::string_view::npos &&
         part.find(std::string("</") + name + ">", at + open.size()) == std::string_view::npos;
}

bool ExecReplyUsable(const char* resp, bool compressed) {
  const std::string_view all(resp);
  const size_t out = all.find(kOutputOpen);
  // Without an output tag, out is npos and head becomes the whole reply. For a compressed output
  // tail stays empty, because the raw bytes cannot be searched as text; <RC> must then stand
  // before the output.
  std::string_view head = all.substr(0, out), tail;
  if (out != std::string_view::npos && !compressed) {
    const size_t close = all.find(kOutputClose, out + strlen(kOutputOpen));
    if (close == std::string_view::npos) return false;
    tail = all.substr(close + strlen(kOutputClose));
  }
  for (const char* name : kExecTags)
    if (OpenedNeverClosed(head, name) || OpenedNeverClosed(tail, name)) return false;
  return head.find("<RC>") != std::string_view::npos || tail.find("<RC>") != std::string_view::npos;
}

// A compressed output cut short: its closing tag stands nowhere after its start. (One that stands
// elsewhere than its announced length puts it keeps the extraction's verdict.) The reply buffer is
// zero-filled beyond the answer, so the search covers it whole.
bool ExecCompressedOutputCut(const char* resp, uint32_t bufferSize) {
  const char* start = strstr(resp, kOutputOpen);
  if (start == nullptr) return false;  // no output at all: the pending result
  const size_t from = static_cast<size_t>(start - resp) + strlen(kOutputOpen);
  // The search goes by length because raw output may contain zero bytes, at which strstr would
  // stop and report a whole answer as cut.
  return memmem(resp + from, bufferSize - from, kOutputClose, strlen(kOutputClose)) == nullptr;
}

constexpr int kExecNoUsableAnswer = 1;

// The large form takes the bigger reply buffer, leaves capability and privilege out of its
// document and accepts compressed output. The small form passes null for delivered.
struct ExecForm {
  bool large;
  uint32_t* delivered;  // large form: bytes of reply filled
};

// Exec and large exec share the request and the RC / CMDRC judgement.
int SendExec(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
             uint32_t* commandStatus, ExecForm form) {
  // The outputs are set to their failure values before the arguments are checked, so every early
  // return leaves status 1, a count of 0 and an empty reply wherever those pointers are given.
  if (commandStatus != nullptr) *commandStatus = 1;
  if (form.delivered != nullptr) *form.delivered = 0;
  if (reply != nullptr && replySize != 0) ZeroFill(reply, replySize);
  if (session == nullptr || command == nullptr || reply == nullptr || replySize == 0 || commandStatus == nullptr)
    return 1;
  // Cleared on each call, so that after a result of 1 the caller can tell a command that was too
  // long from the other failures.
  session->commandTooLong = false;
  size_t len = strlen(command);
  if (len == 0) return 1;
  if (len > kCommandMax) {
    session->commandTooLong = true;
    return 1;
  }
  // The tag buffer is as large as the reply, since a single value such as the output can take up
  // nearly all of it.
  const uint32_t replyBufSize = form.large ? kLargeReplySize : kReplySize;
  HeapBuffer doc = HeapBufferZeroed(kExecDocSize), escaped = HeapBufferZeroed(kExecDocSize);
  ScannedHeapBuffer resp(replyBufSize), tag(replyBufSize);
  if (!doc || !escaped || !resp || !tag) return 1;
  xmlHttpConvertSpecialCharacters(command, escaped.get(), kExecDocSize);
  // The converter returns 0 even when it stops early, so the lengths are compared. 8190 plain
  // characters pass the limit above, but only 8186 fit before fewer than 7 bytes are free; the
  // mismatch keeps a shortened command from being sent.
  if (strlen(escaped.get()) != EscapedLength(command)) {
    QOR_TRACE_ERROR("Escaped command does not fit, nothing sent\n");
    session->commandTooLong = true;
    return 1;
  }
  // Unit-tag mode replaces the command with a fixed one in the small form only, yet the caller's
  // command must still be non-empty and pass the length checks above.
  int n;
  if (form.large)
    n = snprintf(doc.get(), kExecDocSize,
                 "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>%s</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN></REQ>"
                 "</EXEC>",
                 escaped.get());
  else if (gGetUnittag != 0)
    n = snprintf(doc.get(), kExecDocSize,
                 "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>getsysinfo_nup</CMDINPUT><MAXOUTPUTLEN>0x0fff"
                 "</MAXOUTPUTLEN><CAPABILITY>0x%x</CAPABILITY><USERPRIV>%d</USERPRIV></REQ></EXEC>",
                 RemoteQorctlCapabilityBit, static_cast<int>(session->privilege));
  else
    n = snprintf(doc.get(), kExecDocSize,
                 "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>%s</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN>"
                 "<CAPABILITY>0x%x</CAPABILITY><USERPRIV>%d</USERPRIV></REQ></EXEC>",
                 escaped.get(), RemoteQorctlCapabilityBit, static_cast<int>(session->privilege));
  // The command shares the 8192 bytes with the surrounding tags, so one that fitted alone can fail
  // here. A cut document is never sent.
  if (n < 0 || static_cast<uint32_t>(n) >= kExecDocSize) {
    QOR_TRACE_ERROR("Exec document does not fit, nothing sent\n");
    session->commandTooLong = true;
    return 1;
  }
  int rc = SendDocument(session, "POST", EndpointPath("exec"), session->sid, doc.get(), resp.get(), replyBufSize);
  if (rc != 0) {
    if (rc == 503 && !form.large) QorctlPrint("\rERROR: HTTP Service unavailable for the specified QOR.");
    return rc;
  }
  // Only the presence of the tag matters, not its value. It decides how the reply is judged and
  // how the output is taken out.
  const bool compressed = form.large && strstr(resp.get(), "<CMPRSD>") != nullptr;
  if (!ExecReplyUsable(resp.get(), compressed)) {
    QOR_TRACE_ERROR("Exec reply without <RC> or with a tag never closed\n");
    return kExecNoUsableAnswer;
  }
  if (!Tag(resp.get(), tag.get(), replyBufSize, "RC")) return kExecNoUsableAnswer;
  uint32_t rcValue = Hex(tag.get());
  *commandStatus = rcValue;
  // The call returns 0 with an empty reply in this case, so a caller has to look at commandStatus
  // as well as at the result.
  if (rcValue == kRcLoginNotReady) return 0;
  if (!Tag(resp.get(), tag.get(), replyBufSize, "CMDRC")) return static_cast<int>(rcValue);
  // The result for a reply without usable output is CMDRC if it is not 0, otherwise RC. With RC
  // 0x0 and CMDRC 0x3 the status is 3 either way, but the call returns 3 without output and 0 with
  // it.
  int pending = static_cast<int>(rcValue);
  uint32_t cmdrc = Hex(tag.get());
  if (cmdrc != 0) {
    *commandStatus = cmdrc;
    pending = static_cast<int>(cmdrc);
  }
  if (!form.large) {
    if (Tag(resp.get(), tag.get(), replyBufSize, "CAPABILITY"))
      RemoteEndpointCapabilityBit = static_cast<uint16_t>(Hex(tag.get()));
    if (!Tag(resp.get(), tag.get(), replyBufSize, "CMDOUTPUT")) return pending;
    // Undoing the escapes can only shorten the text, as when the four characters of &lt; become
    // one, so the length of the escaped text is room enough.
    HeapBuffer plain = HeapBufferZeroed(strlen(tag.get()) + 1);
    if (!plain) return 1;
    xmlHttpCleanupSpecialCharacters(tag.get(), plain.get());
    snprintf(reply, replySize, "%s", plain.get());
    return 0;
  }
  if (compressed) {
    if (!Tag(resp.get(), tag.get(), replyBufSize, "COMPRSDLEN")) return pending;
    uint32_t raw = Hex(tag.get());
    if (xmlHttpExtractXmlCompressedData(resp.get(), tag.get(), static_cast<int>(kLargeReplySize), raw, kOutputOpen,
                                        kOutputClose) != 0) {
      // Two failures are kept apart: output whose closing tag is missing counts as no answer, and
      // the status goes back to 1 because RC may have set it to 0. A closing tag in another place
      // than the length says gives the pending result.
      if (!ExecCompressedOutputCut(resp.get(), replyBufSize)) return pending;
      *commandStatus = 1;
      return kExecNoUsableAnswer;
    }
    // One byte is kept free, and as the reply was zeroed at the start a zero follows the data. 100
    // bytes into a buffer of 64 deliver 63. The data may itself contain zeros, so delivered is the
    // only reliable length.
    const uint32_t n = raw < replySize ? raw : replySize - 1;
    memcpy(reply, tag.get(), n);
    if (form.delivered != nullptr) *form.delivered = n;
    return 0;
  }
  if (!Tag(resp.get(), tag.get(), replyBufSize, "CMDOUTPUT")) return pending;
  // Unlike the small form, this one does no unescaping before the text is handed over. Text longer
  // than the buffer is cut at replySize - 1.
  snprintf(reply, replySize, "%s", tag.get());
  if (form.delivered != nullptr) *form.delivered = static_cast<uint32_t>(strlen(reply));
  return 0;
}

// Stores the lowest byte first whatever the host's byte order: 0x400 becomes 00 04 00 00.
void WriteU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Null means either that the library did not load or that memory ran out. The zeroed session
// matters: a null socket and an empty session id are how later calls recognise "not connected" and
// "not logged in".
XmlHttpSession* xmlHttpInit() {
  if (LoadSSLLibrary() == 0) {
    QOR_TRACE_ERROR("Failed to load the SSL Library Interface\n");
    return nullptr;
  }
  return static_cast<XmlHttpSession*>(calloc(1, sizeof(XmlHttpSession)));
}

// Port and time-out are narrowed to 16 bits, so both must be below 65536. An existing connection
// is closed first, so a failed connect leaves the session without a socket but with its former
// host and port.
int xmlHttpConnect(XmlHttpSession* session, const char* host, int port, int timeoutMs) {
  if (session == nullptr || host == nullptr) return 2;
  if (session->socket != nullptr) {
    SSLSocketClose(session->socket);
    session->socket = nullptr;
  }
  session->socket = SSLSocketConnect(host, static_cast<uint16_t>(port), static_cast<uint16_t>(timeoutMs));
  if (session->socket == nullptr) return 3;
  snprintf(session->host, sizeof session->host, "%s", host);
  session->port = static_cast<uint16_t>(port);
  return 0;
}

// Closes the connection only. The session id is kept and the controller is not told, so
// xmlHttpLogout has to come first if the session is to end there.
int xmlHttpDisconnect(XmlHttpSession* session) {
  if (session == nullptr) return 2;
  if (session->socket != nullptr) SSLSocketClose(session->socket);
  session->socket = nullptr;
  return 0;
}

int xmlHttpUninit(XmlHttpSession* session) {
  if (session != nullptr) {
    // The socket must be closed before the library is unloaded, since TLS calls go through the
    // table that exists only while it is loaded. A null session skips this and still unloads the
    // library.
    xmlHttpDisconnect(session);
    memset(session, 0, sizeof *session);  // the session id is a secret
    free(session);
  }
  return UnloadSSLLibrary();
}

int xmlHttpDiscover(XmlHttpSession* session, char fields[4][64]) {
  if (session == nullptr || fields == nullptr) return 1;
  // The array parameter is really a pointer, so sizeof would not give the 256 bytes and the size
  // is written out.
  memset(fields, 0, 4 * 64);
  ScannedHeapBuffer reply(kReplySize), tag(kTagSize);
  if (!reply || !tag) return 6;
  int rc = SendDocument(session, "GET", EndpointPath("discover"), nullptr, nullptr, reply.get(), kReplySize);
  if (rc != 0) return rc;
  if (!Tag(reply.get(), tag.get(), kTagSize, "RC")) return 7;
  // A refusal by the controller still returns 0, with the four fields empty; callers recognise it
  // by that.
  if (Hex(tag.get()) != 0) return 0;
  static const char* const kFields[4] = {"ENDPOINTTYPE", "ENDPOINTVER", "PROTOCOLTYPE", "PROTOCOLVER"};
  for (int i = 0; i < 4; ++i) {
    if (!Tag(reply.get(), fields[i], 64, kFields[i])) {
      // The caller gets all four fields or none: if one is missing, those already filled are
      // erased.
      memset(fields, 0, 4 * 64);
      return 7;
    }
  }
  return 0;
}

int xmlHttpLogin(XmlHttpSession* session, const char* user, const char* password, const char* loginHint) {
  if (session == nullptr) return 2;
  if (gGetUnittag == 0 && (user == nullptr || password == nullptr || loginHint == nullptr)) return 2;
  const char* hint = gGetUnittag != 0 ? "getsysinfo -d" : loginHint;
  if (hint == nullptr || hint[0] == '\0' || strlen(hint) > kHintMax) {
    QOR_TRACE_ERROR("Invalid command length\n");
    return 1;
  }
  if (session->socket == nullptr) return 5;
  ScannedHeapBuffer reply(kReplySize), tag(kTagSize);
  HeapBuffer doc = HeapBufferZeroed(kLoginDocSize);
  if (!reply || !doc || !tag) return 6;
  int rc = BuildLoginDocument(user, password, hint, doc.get());
  if (rc != 0) return rc;
  std::string path = EndpointPath("login");
  rc = SendDocument(session, "POST", path, nullptr, doc.get(), reply.get(), kReplySize);
  if (rc != 0) return rc;
  rc = FollowMetaRedirects(session, path, doc.get(), reply.get());
  if (rc != 0) return rc;
  // Stored before RC is judged, so it changes even when the login is refused; a reply without the
  // tag gives 8. The small exec documents send it back as USERPRIV.
  session->privilege = Tag(reply.get(), tag.get(), kTagSize, "USERPRIV") ? Hex(tag.get()) : 8;
  if (!Tag(reply.get(), tag.get(), kTagSize, "RC")) return 7;
  uint32_t rcValue = Hex(tag.get());
  if (rcValue != 0) return LoginResultFromRc(tag.get(), rcValue);
  // The id is stored before the remaining checks, so if one of them fails the session can still be
  // ended with xmlHttpLogout, which asks only for a non-empty id.
  if (!Tag(reply.get(), session->sid, sizeof session->sid, "SID")) return 7;
  // Has to run before the wait below, whose polls overwrite the login reply.
  rc = CheckDefaultCredentials(reply.get(), tag.get());
  if (rc != 0) return rc;
  if (Tag(reply.get(), tag.get(), kTagSize, "STATE")) {
    uint32_t state = Hex(tag.get());
    // A missing STATE counts as validated. Any state other than 0 or 1 enters the wait, even one
    // that is not "validating"; the first poll there decides.
    if (state != 0 && state != 1) {
      rc = WaitForLoginState(session, reply.get(), tag.get());
      if (rc != 0) return rc;
    }
  }
  return session->sid[0] == '\0' ? 24 : 0;
}

int xmlHttpLogout(XmlHttpSession* session) {
  if (session == nullptr) return 1;
  if (session->sid[0] == '\0') return 11;
  ScannedHeapBuffer reply(kReplySize), tag(kTagSize);
  if (!reply || !tag) return 6;
  int rc = SendDocument(session, "GET", EndpointPath("logout"), session->sid, nullptr, reply.get(), kReplySize);
  if (rc != 0) return rc;
  if (!Tag(reply.get(), tag.get(), kTagSize, "RC")) return 7;
  // The id is cleared only when the controller confirms with 0. A refusal also returns 0, so an id
  // that is still set is the sign that the session may be open.
  if (Hex(tag.get()) == 0) memset(session->sid, 0, sizeof session->sid);
  return 0;
}

int xmlHttpSendCommand(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
                       uint32_t* commandStatus) {
  return SendExec(session, command, reply, replySize, commandStatus, ExecForm{false, nullptr});
}

// delivered may be null, but then the length of a compressed output, which can contain zero bytes,
// is lost to the caller.
int xmlHttpSendCommandForLargeBuffer(XmlHttpSession* session, const char* command, char* reply,
                                     uint32_t replySize, uint32_t* commandStatus, uint32_t* delivered) {
  return SendExec(session, command, reply, replySize, commandStatus, ExecForm{true, delivered});
}

int xmlHttpPutFile(XmlHttpSession* session, const char* localPath, const char* remoteName) {
  if (session == nullptr || localPath == nullptr || remoteName == nullptr) return 1;
  if (session->sid[0] == '\0') return 11;
  // The name field takes bytes 0 to 31 of the chunk header, so 31 characters leave room for its
  // closing zero. The data length follows at 32 and the position flag at 36.
  if (strlen(remoteName) > 31) {
    QOR_TRACE_ERROR("Remote file name too long\n");
    return 1;
  }
  ScannedHeapBuffer chunk(kPutFileHeaderSize + kPutFileChunkData);
  HeapBuffer reply = HeapBufferZeroed(kPutFileReplySize);
  if (!chunk || !reply) return 1;
  // A regular file only, sent up to the size it had when opened: a pipe or a device never ends.
  // Every chunk is read whole (the chunk room, or the rest of that size) before it goes: a read that
  // fails or comes short (the file shrank) fails the upload like an unreadable file, and the
  // controller never gets a last chunk.
  InputFile file;
  if (file.Open(localPath) != InputFileState::Ok) return 1;
  std::string path = EndpointPath("putfile");
  bool sent = false;
  uint64_t done = 0;
  for (bool first = true;; first = false) {
    // Zeroing the chunk pads the name field and clears what the previous chunk left in the header
    // bytes that are not written below.
    ZeroFill(chunk.get(), kPutFileHeaderSize + kPutFileChunkData);
    // This cannot wrap below zero, because the loop ends as soon as done reaches the file size.
    const uint64_t left = file.size() - done;
    const size_t want = left < kPutFileChunkData ? static_cast<size_t>(left) : kPutFileChunkData;
    bool readFailed = false;
    size_t got = file.Read(chunk.get() + kPutFileHeaderSize, kPutFileChunkData, &readFailed);
    if (readFailed || got < want) {
      QOR_TRACE_ERROR("Reading %s gave %zu bytes of %zu\n", localPath, got, want);
      return 1;
    }
    // Reached for an empty file: nothing has been sent, so the function returns 1.
    if (got == 0) break;
    done += got;
    bool last = done >= file.size();
    auto* header = reinterpret_cast<unsigned char*>(chunk.get());
    memcpy(header, remoteName, strlen(remoteName));
    WriteU32(header + 32, static_cast<uint32_t>(got));
    // 0 marks a single chunk, 1 the first, 2 a middle one and 3 the last. A file of two full
    // chunks and one byte sends 1, 2, 3; one of exactly two chunks sends 1, 3 with no empty chunk
    // after it.
    header[36] = first ? (last ? 0 : 1) : (last ? 3 : 2);
    uint32_t replyLength = kPutFileReplySize;
    int rc = xmlHttpSendMessage(session, "POST", path.c_str(), session->sid, chunk.get(),
                                kPutFileHeaderSize + static_cast<uint32_t>(got), reply.get(), &replyLength);
    if (rc != 0) return rc;
    const auto* r = reinterpret_cast<const unsigned char*>(reply.get());
    // The answer starts with a 32-bit status, lowest byte first: 08 00 00 00 is 8 and returns 25.
    // An empty answer counts as success. Any other status than 0 stops the upload at that chunk.
    uint32_t status = replyLength == 0 ? 0 : r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24;
    if (status == 1) return 9;
    if (status == 8) return 25;
    if (status != 0) return 14;
    sent = true;
    if (last) break;
  }
  return sent ? 0 : 1;
}

// Returns 0 even if the output was cut, so a caller must either give 6 bytes per character and
// some spare, as EscapeWhole does, or compare lengths, as SendExec does.
int xmlHttpConvertSpecialCharacters(const char* in, char* out, uint32_t outSize) {
  if (in == nullptr || out == nullptr || strlen(in) > outSize) {
    QOR_TRACE_ERROR("xmlHttpConvertSpecialCharacters: Invalid parameters\n");
    return 1;
  }
  memset(out, 0, outSize);
  uint32_t used = 0;
  for (const char* c = in; *c != '\0'; ++c) {
    // 7 bytes are the longest entity plus the closing zero, so an entity is never split and the
    // text stays terminated. The test applies to plain characters too: of "aaaaa" into 10 bytes,
    // only four are written.
    if (outSize - used < 7) break;
    const char* entity = nullptr;
    switch (*c) {
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '&': entity = "&amp;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&apos;"; break;
      default: break;
    }
    if (entity != nullptr) {
      size_t n = strlen(entity);
      memcpy(out + used, entity, n);
      used += static_cast<uint32_t>(n);
    } else {
      out[used++] = *c;
    }
  }
  return 0;
}

// Doubles each percent sign, which a printf format prints as one. "50%" becomes "50%%" and needs 5
// bytes; with 4 the result is 1 and out holds just "50".
int xmlHttpConvertEncodedCharacters(const char* in, char* out, int outSize) {
  if (in == nullptr || out == nullptr || outSize <= 0) return 1;
  memset(out, 0, static_cast<size_t>(outSize));
  int used = 0;
  for (const char* c = in; *c != '\0'; ++c) {
    int n = *c == '%' ? 2 : 1;
    if (used + n + 1 > outSize) return 1;
    for (int i = 0; i < n; ++i) out[used++] = *c;
  }
  return 0;
}

// The reply must be a buffer of at least kLargeReplySize bytes, because the bounds are checked
// against that constant and not a passed size. Every failure returns before out is written.
int xmlHttpExtractXmlCompressedData(const char* reply, char* out, int outSize, uint32_t length,
                                    const char* startTag, const char* endTag) {
  if (reply == nullptr || out == nullptr || startTag == nullptr || endTag == nullptr || outSize <= 0) return 1;
  const char* start = strstr(reply, startTag);
  if (start == nullptr) return 1;
  const char* data = start + strlen(startTag);
  // The sum is done in 64 bits because length comes from the peer: in 32 bits a value near
  // 0xFFFFFFFF would wrap and pass the check. The bound is tested before memcmp, so the comparison
  // stays inside the buffer.
  uint64_t offset = static_cast<uint64_t>(data - reply);
  if (offset + length > kLargeReplySize) return 1;
  if (offset + length + strlen(endTag) > kLargeReplySize || memcmp(data + length, endTag, strlen(endTag)) != 0) {
    QorctlPrintNoNewline("Did not find end tag");
    return 1;
  }
  // Equal sizes are refused too, which leaves at least one zero byte behind the data.
  if (length >= static_cast<uint32_t>(outSize)) return 1;
  ZeroFill(out, static_cast<size_t>(outSize));
  memcpy(out, data, length);
  return 0;
}

const char* xmlSslCertErrStr() { return SSLCertErrorStr(); }
