// Host side of "debug" (see kcspt_debug.h).
#include "kcspt_debug.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base64.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "tracelog.h"

// Carries out debug grant and debug unblock from the host and answers or passes back the other
// debug verbs. KcsPtDebug picks the verb, removes it from the words and lends one set of buffers
// to Grant or Unblock. Grant uploads a token file and, when a probe finds the newer
// implementation, runs a further command; Unblock runs a command, fetches the answer file and
// writes it to the host. The option entries are globals shared by both table builders, so only one
// table may be alive at a time.
arg_str* kcspt_debug_f = nullptr;
arg_str* kcspt_debug_l = nullptr;
struct arg_end* kcspt_debug_end = nullptr;
arg_str* kcspt_debug_s = nullptr;
arg_str* kcspt_debug_e = nullptr;
arg_str* kcspt_debug_c = nullptr;
// Each builder overwrites this count and KcsPtDebugUninit frees by it, so it must still belong to
// the table being released. The starting 3 matches the grant table.
int kcspt_debug_numopt = 3;

const char KCSPT_DEBUG_POINTER[] =
    "Please use Firmware QORCTL interface to perform debug \"invoke\",\"start\",\n \"stop\",\"resume\" or \"revoke\" "
    "subcommands.";

namespace {

constexpr uint8_t kFileToken = 9;
constexpr size_t kCommandSize = 32768;
constexpr QorctlStatus kNotBase64 = 3;
constexpr const char* kControllerVerbs[] = {"invoke", "start", "stop", "resume", "revoke"};
constexpr char kProbe[] = "NewDGAInternalCmd";
constexpr char kNewer[] = "NewDGAImplementation";

using Table = std::unique_ptr<void*, void (*)(void**)>;

QorctlStatus Syntax() {
  QOR_TRACE_ASSERT();
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// The three buffers live for one debug command and are freed on every return. They start zeroed,
// and ok() must hold before any is used. The token buffer holds the outgoing token in Grant and
// the incoming answer in Unblock.
struct DebugBuffers {
  HeapBuffer token = HeapBufferZeroed(KCSPT_DEBUG_BUFFER);
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  bool ok() const { return token && command && reply; }
};

// True when the controller says it has the newer implementation; a failed probe means the older.
bool NewerImplementation(DebugBuffers& b) {
  // The probe overwrites the command buffer and leaves its answer in the reply buffer, so callers
  // must run it before they build their own command text.
  snprintf(b.command.get(), kCommandSize, "qorctl debug %s", kProbe);
  if (QorMwProcessCmd(b.command.get(), b.reply.get(), KCSPT_REPLY_SIZE) != 0) return false;
  return strstr(b.reply.get(), kNewer) != nullptr;
}

// Runs a command text: its non-zero status, or 0 with *errorShown when the reply held "ERROR: ".
uint32_t Run(DebugBuffers& b, bool* errorShown) {
  // Clears what the probe left in the buffer, so the search for an error reads this command's
  // reply alone.
  memset(b.reply.get(), 0, KCSPT_REPLY_SIZE);
  const uint32_t rc = QorMwProcessCmd(b.command.get(), b.reply.get(), KCSPT_REPLY_SIZE);
  *errorShown = rc == 0 && QorctlReplyRefused(b.reply.get(), "ERROR: ");
  if (*errorShown) QorctlPrint("%s", b.reply.get());
  return rc;
}

QorctlStatus Grant(int count, char** words, DebugBuffers& b) {
  // The table frees its entries when Grant returns, so kcspt_debug_f may be read only until then.
  Table table(KcsPtDebugGrantInit(), KcsPtDebugUninit);
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count, words, table.get()) != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_FAILED;
  }
  // The table declares -f as optional, so a line without it parses and gets this more precise
  // message instead of the general syntax one.
  if (kcspt_debug_f->count == 0) {
    QorctlError("File name has to be specified");
    return QORCTL_SYNTAX;
  }
  const char* path = kcspt_debug_f->sval[0];
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_DEBUG_GRANT, path); bad != QORCTL_SUCCESS) return bad;
  size_t size = 0;
  switch (KcsPtReadHostFile(path, reinterpret_cast<uint8_t*>(b.token.get()), KCSPT_DEBUG_TOKEN_MAX, &size)) {
    case KcsPtHostFile::Ok:
      break;
    case KcsPtHostFile::Missing:
      QorctlError("Specified file %s does not exist.", path);
      return QORCTL_FAILED;
    case KcsPtHostFile::Unreadable:
      QorctlError("Unable to open specified file for reading.");
      return QORCTL_FAILED;
    case KcsPtHostFile::TooBig:
      QorctlError("Token file is too big.");
      return QORCTL_FAILED;
  }
  // The size read from the file is sent rather than a string length, so a token holding zero bytes
  // goes out whole.
  uint32_t rc = KcsPtSendFile(reinterpret_cast<uint8_t*>(b.token.get()), kFileToken, static_cast<uint32_t>(size),
                              nullptr);
  if (rc != 0) return static_cast<QorctlStatus>(rc);
  // With the older implementation the upload is the whole grant: the probe's ending is not its own.
  const uint32_t textsBefore = KcsPtTextsSent();
  if (!NewerImplementation(b)) {
    KcsPtTextsSentRestore(textsBefore);
  } else {
    snprintf(b.command.get(), kCommandSize, "qorctl debug grant -f %s", kNewer);
    bool errorShown = false;
    rc = Run(b, &errorShown);
    if (rc != 0) return static_cast<QorctlStatus>(rc);
    // The controller's refusal has already been printed, so the command ends without the success
    // text but still with the success status.
    if (errorShown) return QORCTL_SUCCESS;
  }
  QorctlPrint("%s", "debug grant success");
  return QORCTL_SUCCESS;
}

// words[0] is "debug" (the verb is removed): the three words by position, then "-f" and the file.
QorctlStatus Unblock(int count, char** words, DebugBuffers& b) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined += std::string(i > 0 ? " " : "") + words[i];
  // The blanks on both sides matter: "debug A B C -f out" passes, while "debug A B C -f" has
  // nothing after the option and is refused here.
  if (joined.find(" -f ") == std::string::npos) {
    QorctlError("-f option is mising");
    return QORCTL_SYNTAX;
  }
  // Absent or null words read as empty strings, so the length checks and the command text never
  // touch a slot past count.
  auto word = [&](int i) -> const char* { return i < count && words[i] != nullptr ? words[i] : ""; };
  // With the verb gone, "debug A B C -f out" has count 6, "-f" at index 4 and the file at index 5.
  // In any other layout the output name stays empty.
  const char* output = count > 5 && strcmp(words[4], "-f") == 0 ? word(5) : "";
  if (strlen(word(1)) > KCSPT_DEBUG_WORD1_MAX || strlen(word(2)) > KCSPT_DEBUG_WORD23_MAX ||
      strlen(word(3)) > KCSPT_DEBUG_WORD23_MAX || strlen(output) > KCSPT_DEBUG_OUTPUT_MAX)
    return Syntax();
  // Asked before the unblock command is built because the probe uses the same buffers; the result
  // is needed only later, to choose how the answer is read.
  const bool newer = NewerImplementation(b);
  // The -f path sent to the controller is fixed; the user's file name is used only on the host,
  // when the answer is written.
  snprintf(b.command.get(), kCommandSize, "qorctl debug unblock %s %s %s -f /etc/dbga/dat.ini", word(1), word(2),
           word(3));
  bool errorShown = false;
  uint32_t rc = Run(b, &errorShown);
  if (rc != 0) return static_cast<QorctlStatus>(rc);
  if (errorShown) return QORCTL_SUCCESS;
  uint8_t* answer = reinterpret_cast<uint8_t*>(b.token.get());
  memset(answer, 0, KCSPT_DEBUG_BUFFER);
  // Receiving at most one byte less than the cleared buffer keeps a terminating zero, which the
  // strlen below relies on.
  rc = KcsPtReceiveFile(answer, kFileToken, KCSPT_DEBUG_BUFFER - 1);
  if (rc != 0) return static_cast<QorctlStatus>(rc);
  const uint8_t* bytes = answer;
  size_t length = strlen(b.token.get());
  HeapBuffer decoded;
  // The newer implementation's answer is base64 text and is decoded into its own buffer, with
  // length changing from encoded to decoded size. The older one's answer is written as received,
  // up to its first zero byte.
  if (newer) {
    decoded = HeapBufferZeroed(KCSPT_DEBUG_BUFFER);
    if (!decoded) {
      QorctlError("%s", KCSPT_NO_MEMORY);
      return QORCTL_FILE_UNREADABLE;
    }
    if (base64_decode(b.token.get(), length, reinterpret_cast<uint8_t*>(decoded.get()), KCSPT_DEBUG_BUFFER, &length) !=
        0)
      return kNotBase64;
    bytes = reinterpret_cast<const uint8_t*>(decoded.get());
  }
  if (const QorctlStatus written = KcsPtWriteHostFile(output, bytes, length, "Unable to open specified file for writing");
      written != QORCTL_SUCCESS)
    return written;
  QorctlPrint("%s", "debug unblock success");
  return QORCTL_SUCCESS;
}

}  // namespace

void** KcsPtDebugGrantInit() {
  kcspt_debug_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_debug_l = arg_str0("l", nullptr, "location", nullptr);
  kcspt_debug_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_debug_f, kcspt_debug_l, kcspt_debug_end}, &kcspt_debug_numopt);
}

void** KcsPtDebugUnblockInit() {
  kcspt_debug_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_debug_l = arg_str0("l", nullptr, "location", nullptr);
  kcspt_debug_s = arg_str0(nullptr, nullptr, "starttime", nullptr);
  kcspt_debug_e = arg_str0(nullptr, nullptr, "endtime", nullptr);
  kcspt_debug_c = arg_str0(nullptr, nullptr, "capability", nullptr);
  kcspt_debug_end = arg_end(20);
  return KcsPtMakeOptionTable(
      {kcspt_debug_f, kcspt_debug_l, kcspt_debug_s, kcspt_debug_e, kcspt_debug_c, kcspt_debug_end},
      &kcspt_debug_numopt);
}

void KcsPtDebugUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_debug_numopt); }

QorctlStatus KcsPtDebug(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count < 2 || words[1] == nullptr) return Syntax();
  const char* verb = words[1];
  // These verbs are matched without regard to case and only print the pointer text; nothing is
  // sent, and the command counts as successful.
  for (const char* v : kControllerVerbs) {
    if (strcasecmp(verb, v) == 0) {
      QorctlPrint("%s", KCSPT_DEBUG_POINTER);
      return QORCTL_SUCCESS;
    }
  }
  // "debug help grant" has three words and goes back to the dispatcher, while a bare "debug help"
  // is a syntax error.
  if (strcasecmp(verb, "help") == 0) return count > 2 ? QORCTL_PASS_THROUGH : Syntax();
  const bool grant = strcasecmp(verb, "grant") == 0;
  if (!grant && strcasecmp(verb, "unblock") != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // Checked before the verb is removed, so a line with -l anywhere returns to the dispatcher with
  // its words untouched.
  for (int i = 0; i < count; ++i)
    if (words[i] != nullptr && strcasecmp(words[i], "-l") == 0) return QORCTL_PASS_THROUGH;
  uint32_t left = static_cast<uint32_t>(count);
  // Takes out the verb at index 1 and lowers left. arg_parse skips words[0] as the program name,
  // so a verb left in place would be a stray argument that the grant table rejects.
  MaskWait(&left, words, 1);
  DebugBuffers buffers;
  if (!buffers.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  return grant ? Grant(static_cast<int>(left), words, buffers) : Unblock(static_cast<int>(left), words, buffers);
}
