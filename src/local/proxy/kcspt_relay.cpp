// The relay operations to the chassis controller (see kcspt_relay.h).
#include "kcspt_relay.h"

#include <argtable2.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "handlers/kcspt_generichandler.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_table.h"
#include "output.h"
#include "qorctl_status.h"
#include "refusal.h"
#include "system.h"
#include "tracelog.h"
#include "xml.h"

// Carries command lines to the chassis controller and takes their XML replies apart. A caller logs
// in with KcsPtPostLoginRequest, which yields the session id that later lines carry, then sends
// its lines and hands each reply to the display or dump function. Both rest on ReadReplyOutput,
// which looks at the "<RC>" code before it takes the "<CMDOUTPUT>" text. Long output is fetched
// piece by piece by QorctlTransferOutputByChunks_PROXY. The rest reads upload files, finds the
// host address and builds the generic upload's option table.
uint32_t gProxy_Cmd_Chassislog_View_i = 0;

// Filled by KcsPtGenericuploadInit and valid until the table is freed.
arg_str* kcspt_Genericupload_f = nullptr;
arg_str* kcspt_GenericSecondfile_k = nullptr;
struct arg_end* kcspt_Genericupload_end = nullptr;
int kcspt_Genericupload_numopt = 0;

namespace {

// The login codes and their messages; any other code has kOtherLoginMessage.
constexpr struct {
  uint32_t code;
  const char* message;
} kLoginMessages[] = {
    {8, "Login failed."},
    {15, "Login failed - invalid username or password"},
    {16, "Login failed - invalid username or password"},
    {17, "Login failed - maximum session entries reached"},
    {21, "Logins are disabled for this user temporarily. Try again later."},
    {22, "BTM Capability is not enabled in EMX"},
    {23, "Corvane Chassis Management and Monitoring is disabled"},
    {24, "Unable to login to QOR using the specified address or Maximum session entries reached."},
    {36, "Unable to login - Local Config is disabled in corvane."},
    {37, "Unable to Execute Config command - Corvane Chassis Management and Monitoring is set to Monitor."},
};
constexpr char kOtherLoginMessage[] = "Unable to login to QOR using the specified address.";

// An empty session id is reported with the table's message for code 24.
constexpr uint32_t kEmptySessionCode = 24;

// The interfaces asked for the host address, in order.
constexpr const char* kHostInterfaces[] = {"eth0", "wlan0", "em1"};

// The text of a tag into a field of `size` bytes; false when absent or too long.
bool Field(const char* reply, const char* tag, const char* endTag, char* out, size_t size) {
  return xmlHttpExtractXmlData(reply, out, static_cast<int32_t>(size), tag, endTag) == 0;
}

uint32_t SendRelayLine(const char* line, char* reply, size_t capacity) {
  return QorMwProcessCmd_Proxy(line, reply, static_cast<uint32_t>(capacity));
}

}  // namespace

// The text is hexadecimal and only the low 16 bits count: "18" and "0x10018" both give 24, the
// code looked up in kLoginMessages. Text that is not a number gives 0.
uint32_t KcsPtRelayCode(const char* hex) {
  if (hex == nullptr) return 0;
  return static_cast<uint32_t>(strtoul(hex, nullptr, 16) & 0xFFFF);
}

// *code is left untouched when there is no "<RC>" field or it is too long, so callers set it to 0
// beforehand.
bool KcsPtReplyCode(const char* reply, uint32_t* code) {
  char field[KCSPT_PROXY_FIELD];
  if (!Field(reply, "<RC>", "</RC>", field, sizeof field)) return false;
  *code = KcsPtRelayCode(field);
  return true;
}

void KcsPtResolveReply(const char* reply, char* resolved) {
  resolved[0] = '\0';
  if (reply[0] != '\0') xmlHttpCleanupSpecialCharacters(reply, resolved);
}

bool KcsPtAppendWord(char* text, size_t capacity, const char* word, bool blank) {
  const size_t used = strlen(text);
  const size_t length = strlen(word);
  // The 4 covers the worst case: two quotes, a blank and the terminator. With capacity 32 and 7
  // characters in use, a word of 20 still fits (31) and one of 21 is refused. A refusal leaves the
  // text as it was.
  if (used + length + 4 > capacity - 1) return false;
  char* at = text + used;
  // An empty word is written as a pair of quotes; otherwise it would vanish from the line and
  // shift the words after it.
  if (length == 0) {
    at += sprintf(at, "\"\"");
  } else if (strchr(word, ' ') != nullptr) {
    at += sprintf(at, "\"%s\"", word);
  } else {
    at += sprintf(at, "%s", word);
  }
  if (blank) *at++ = ' ';
  *at = '\0';
  return true;
}

void KcsPt_Login_Error_Handler_PROXY(uint32_t code) {
  for (const auto& row : kLoginMessages) {
    if (row.code == code) {
      QorctlError("%s", row.message);
      return;
    }
  }
  QorctlError("%s", kOtherLoginMessage);
}

// Sends a login or import line and checks the answer. Returns 0, the chassis's own code, 1 when
// the relay call failed, 194 for a reply without a code, or a syntax status when the line grew too
// long. The line buffer must be writable, with room for the inserted host address.
uint32_t KcsPtPostLoginRequest(char* line, char* reply, uint32_t /*unused*/, char* sid) {
  char address[KCSPT_PROXY_FIELD] = {};
  KcsPtGetHostIP(address, 1);
  // The length kept is one less than the position of "--proxy", which drops the blank before it:
  // in "qorctl sshpkauth --proxy" the word starts at 17 and 16 characters are kept. A line without
  // "--proxy" skips this step.
  if (char* proxy = strstr(line, "--proxy")) {
    // "<text> --proxy" becomes "<text> --hostID <address> --proxy".
    const size_t before = proxy > line ? static_cast<size_t>(proxy - line) - 1 : 0;
    char work[KCSPT_PROXY_LINE];
    int n = snprintf(work, sizeof work, "%.*s --hostID %s --proxy", static_cast<int>(before), line, address);
    // snprintf returns the length it needed, so a line that would be cut off is noticed here,
    // before it is sent.
    if (n < 0 || static_cast<size_t>(n) >= sizeof work) {
      QorctlError("%s", KCSPT_LINE_TOO_LONG);
      return QORCTL_SYNTAX;
    }
    memcpy(line, work, static_cast<size_t>(n) + 1);
  }
  uint32_t status = SendRelayLine(line, reply, KCSPT_PROXY_MIN_REPLY);
  if (status != 0) {
    if (reply[0] != '\0') KcsPtGenericDisplayContent(reply, true, nullptr);
    return 1;
  }
  uint32_t code = 0;
  if (!KcsPtReplyCode(reply, &code)) {
    QorctlError("%s", KCSPT_PROXY_NO_RESPONSE);
    return 194;
  }
  if (code != 0) {
    KcsPt_Login_Error_Handler_PROXY(code);
    return code;
  }
  char field[KCSPT_PROXY_SID];
  if (!Field(reply, "<SID>", "</SID>", field, sizeof field)) return 0;  // the id stays as it was
  // A field that is present but empty is an error, unlike an absent one, which leaves the caller's
  // id alone.
  if (field[0] == '\0') {
    KcsPt_Login_Error_Handler_PROXY(kEmptySessionCode);
    return kEmptySessionCode;
  }
  // Copies the whole field, so sid must have room for KCSPT_PROXY_SID bytes.
  memcpy(sid, field, KCSPT_PROXY_SID);
  explicit_bzero(field, sizeof field);
  return 0;
}

namespace {

// The output of a reply: `code` of a non-zero "<RC>"; `found` when "<RC>" is 0 and the output is
// readable; *done becomes 1 for "Complete". `memory` false: the field could not be had.
struct ReplyOutput {
  HeapBuffer output;
  bool memory = false;
  bool found = false;
  uint32_t code = 0;
};

// Callers have to tell the outcomes apart by memory first, then code, then found. A reply without
// "<RC>" leaves code at 0 and found false, and so does output that is too long for the field.
ReplyOutput ReadReplyOutput(const char* reply, uint32_t* done) {
  ReplyOutput r;
  r.output = HeapBufferZeroed(KCSPT_PROXY_OUTPUT);
  r.memory = static_cast<bool>(r.output);
  if (!r.memory) {
    QOR_TRACE_ERROR("No memory for the output of a relay reply\n");
    return r;
  }
  if (!KcsPtReplyCode(reply, &r.code) || r.code != 0) return r;
  r.found = Field(reply, "<CMDOUTPUT>", "</CMDOUTPUT>", r.output.get(), KCSPT_PROXY_OUTPUT);
  // The whole output must be the word, in upper or lower case; a longer text that contains it does
  // not count.
  if (r.found && done != nullptr && strcasecmp(r.output.get(), "Complete") == 0) *done = 1;
  return r;
}

}  // namespace

// Replaces the reply with its output text, so code or tags must be read before this call. A reply
// without readable output is left as it is, prints nothing and still gives 0.
uint32_t KcsPtGenericDisplayContent(char* reply, bool print, uint32_t* done) {
  ReplyOutput r = ReadReplyOutput(reply, done);
  if (!r.memory) return 3;
  if (r.code != 0) {
    QOR_TRACE_ERROR("Relay reply carries code 0x%x\n", r.code);
    return r.code;
  }
  if (!r.found) return 0;
  memcpy(reply, r.output.get(), strlen(r.output.get()) + 1);
  if (print) QorctlPrint("%s", reply);
  return 0;
}

// The result comes from the code in the reply, not from the status of the relay call.
uint32_t KcsPtPostexecRequest(const char* line, char* reply) {
  SendRelayLine(line, reply, KCSPT_PROXY_MIN_REPLY);
  return KcsPtGenericDisplayContent(reply, true, nullptr);
}

// length selects the meaning of destination: 0 makes it the path of a host file, any other value
// the size of a text buffer.
uint32_t KcsPtGenericDumptoDestBuffer_File(char* reply, char* destination, uint32_t length, uint32_t* done) {
  ReplyOutput r = ReadReplyOutput(reply, done);
  if (!r.memory) return 3;
  if (r.code != 0) {
    KcsPt_Login_Error_Handler_PROXY(r.code);
    return r.code;
  }
  if (!r.found) return 0;
  const HeapBuffer& output = r.output;
  const size_t n = strlen(output.get());
  if (length == 0) {
    // Opened for appending, so the outputs of successive replies add up in one file.
    FILE* file = fopen(destination, "a+");
    if (file == nullptr) {
      QOR_TRACE_ERROR("File Copy Failed\n");
      return 1;
    }
    bool written = fwrite(output.get(), 1, n, file) == n;
    // fclose is evaluated first, so the file is closed even after a short write, and a write error
    // that appears only at closing is noticed.
    if (fclose(file) != 0 || !written) {
      QOR_TRACE_ERROR("File Copy Failed\n");
      return KCSPT_DUMP_NOT_WRITTEN;
    }
    return 0;
  }
  const size_t used = strnlen(destination, length);
  if (used >= length) return 0;  // a full buffer takes nothing more
  // Appends what fits and cuts the rest without an error. With length 10 and 6 characters in use,
  // at most 3 are added and the terminator goes to index 9.
  const size_t take = n < length - 1 - used ? n : length - 1 - used;
  memcpy(destination + used, output.get(), take);
  destination[used + take] = '\0';
  return 0;
}

uint32_t QorctlTransferOutputByChunks_PROXY(const char* sid) {
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_PIECE);
  HeapBuffer resolved = reply ? HeapBufferZeroed(KCSPT_PROXY_PIECE) : nullptr;
  if (!reply || !resolved) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return 3;
  }
  // 64 bytes are enough for the fixed text and a ten-digit piece number, 41 characters together.
  char line[KCSPT_PROXY_SID + 64];
  uint32_t result = 0;
  // The number of pieces is not known beforehand; the loop ends at "Complete", at a failure or at
  // a piece without output.
  for (uint32_t i = 0;; ++i) {
    memset(reply.get(), 0, KCSPT_PROXY_PIECE);
    memset(resolved.get(), 0, KCSPT_PROXY_PIECE);
    snprintf(line, sizeof line, "qorctl getfile %u --sid %s --export", i, sid);
    uint32_t status = SendRelayLine(line, reply.get(), KCSPT_PROXY_PIECE);
    KcsPtResolveReply(reply.get(), resolved.get());
    // A relay call that succeeded can still bring a refusal in its text, so both are tested.
    if (status != 0 || QorctlReplyRefused(resolved.get(), "ERROR:")) {
      if (resolved.get()[0] != '\0') KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
      else QorctlError("Firmware failed request rc = %08x", status);
      result = 1;
      break;
    }
    // Ends the fetch without printing the marker. A marker in another case, such as "COMPLETE",
    // passes this test and is caught by done after it was printed.
    if (strstr(resolved.get(), "Complete") != nullptr) break;
    // A piece that shows nothing (no code, a refusal, no output) would be asked for again and
    // again: it ends the fetch.
    uint32_t code = 0;
    char* piece = resolved.get();
    // Has to run before the display call below, which overwrites the piece with its bare output
    // and so removes the tags tested here.
    if (!KcsPtReplyCode(piece, &code) || code != 0 || strstr(piece, "<CMDOUTPUT>") == nullptr) {
      QOR_TRACE_ERROR("Piece %u holds no output; fetch ended\n", i);
      result = 1;
      break;
    }
    uint32_t done = 0;
    KcsPtGenericDisplayContent(piece, true, &done);
    if (done != 0) break;
  }
  // Sent however the loop ended; its reply does not change the result.
  snprintf(line, sizeof line, "qorctl getfile remove --sid %s --export", sid);
  memset(reply.get(), 0, KCSPT_PROXY_PIECE);
  SendRelayLine(line, reply.get(), KCSPT_PROXY_PIECE);
  // The line holds the session id, so it is wiped from the stack.
  explicit_bzero(line, sizeof line);
  return result;
}

// The caller supplies the buffer, which needs room for at least KCSPT_PROXY_UPLOAD_MAX bytes. The
// value 1 stands for a host-side failure; otherwise the status of the send is returned.
uint32_t KCSPtSendFile(const char* path, uint8_t* buffer) {
  if (QorctlCheckInputFile(QORCTL_ROAD_PROXY_UPLOAD, path) != QORCTL_SUCCESS) return 1;
  size_t size = 0;
  switch (KcsPtReadHostFile(path, buffer, KCSPT_PROXY_UPLOAD_MAX, &size)) {
    case KcsPtHostFile::Ok:
      break;
    case KcsPtHostFile::TooBig:
      QorctlError("Upload file is too big.");
      return 1;
    // Covers a missing file as well as an unreadable one.
    default:
      QorctlError("Unable to open specified file for reading.");
      return 1;
  }
  return KcsPtSendFile(buffer, KCSPT_FILE_PROXY_UPLOAD, static_cast<uint32_t>(size), nullptr);
}

uint32_t KcsPtGetHostIP(char* destination, uint32_t mode) {
  char found[INET_ADDRSTRLEN] = {};
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  for (const char* name : kHostInterfaces) {
    // The first interface with an address wins. Without a socket the loop ends at once and the
    // fallback name is used.
    if (fd < 0 || found[0] != '\0') break;
    struct ifreq request;
    memset(&request, 0, sizeof request);
    request.ifr_addr.sa_family = AF_INET;  // a missing interface keeps address 0
    snprintf(request.ifr_name, sizeof request.ifr_name, "%s", name);
    ioctl(fd, SIOCGIFADDR, &request);
    const auto* address = reinterpret_cast<const sockaddr_in*>(&request.ifr_addr);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    if (strcmp(text, "0.0.0.0") != 0) memcpy(found, text, sizeof found);
  }
  if (fd >= 0) close(fd);
  // Without an address a fixed word takes its place; the login request passes mode 1 and so gets
  // "LocalHost".
  const char* chosen = found[0] != '\0' ? found : mode == 1 ? "LocalHost" : "RemoteHost";
  // Writes up to 100 bytes, so destination must be at least that large.
  snprintf(destination, 100, "%s", chosen);
  return 0;
}

const char* LgetFNfromPATH_Proxy(const char* path) { return LgetFNfromPATH(path); }

// The entries are kept in globals so that a handler can read them after the parse; a second call
// replaces them and the entry count that the uninit function uses.
void** KcsPtGenericuploadInit() {
  kcspt_Genericupload_f = arg_str0("f", nullptr, "<file>", "file");
  kcspt_GenericSecondfile_k = arg_str0("k", nullptr, "<privatekeyfile>", "privatekeyfile");
  kcspt_Genericupload_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_Genericupload_f, kcspt_GenericSecondfile_k, kcspt_Genericupload_end},
                              &kcspt_Genericupload_numopt);
}

void KcsPtGenericuploadUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_Genericupload_numopt); }
