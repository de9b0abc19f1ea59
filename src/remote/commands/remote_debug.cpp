// Debug authorization: "debug grant" uploads a signed token file and tells the controller to use
// it; "debug unblock" sends the unblock request and writes the controller's answer into a local
// file, Base64-decoded when the controller runs the newer implementation of the feature. The token
// is never read or checked here. The other verbs belong to the firmware interface; forms that name a
// remote location (-l) go to the controller unchanged.
#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base64.h"
#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kReplySize = 270336;
constexpr size_t kCommandRoom = 2048;
constexpr size_t kJoinedRoom = 2048;
constexpr size_t kDecodedLimit = 65536;
constexpr QorctlStatus kUndecodable = 3;  // the answer breaks the Base64 rules: no message
constexpr const char kErrorMark[] = "ERROR: ";
constexpr const char kModeQuestion[] = "qorctl debug NewDGAInternalCmd";
constexpr const char kNewerMode[] = "NewDGAImplementation";

const UploadMember kTokenUpload = {
    "debug", 2, 0, nullptr, 0, QORCTL_NO_MEMORY, QORCTL_FILE_UNREADABLE, QORCTL_FILE_UNREADABLE, 65536,
    "Token file is too big.", QORCTL_FAILED, "DEBUG_GRANT", kRemotePrivilegesText, QORCTL_FAILED, kRemoteQor1260,
    QORCTL_FAILED, "Unable to transfer token file to the QOR.", QORCTL_FAILED, kReplySize};

QorctlStatus Syntax() {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// What each verb does; grant and unblock have handlers of their own.
enum class Verb { Grant, Unblock, FirmwareInterface, Help, Unknown };
struct VerbRow {
  const char* word;
  Verb verb;
};
constexpr VerbRow kVerbs[] = {
    {"grant", Verb::Grant},
    {"unblock", Verb::Unblock},
    {"invoke", Verb::FirmwareInterface},
    {"start", Verb::FirmwareInterface},
    {"stop", Verb::FirmwareInterface},
    {"resume", Verb::FirmwareInterface},
    {"revoke", Verb::FirmwareInterface},
    {"help", Verb::Help},
};

Verb VerbOf(const char* word) {
  for (const VerbRow& row : kVerbs)
    if (StrEqualNoCase(word, row.word)) return row.verb;
  return Verb::Unknown;
}

// The newer implementation runs when the mode question ran with status 0 and its reply names it.
bool NewerMode(XmlHttpSession* session, char* reply) {
  RemoteExecResult r = RemoteExec(session, kModeQuestion, reply, kReplySize);
  return r.sent && r.commandStatus == 0 && strstr(reply, kNewerMode) != nullptr;
}

// words[0] is "debug", the verb already dropped.
QorctlStatus Grant(XmlHttpSession* session, int count, char** words, char* reply) {
  arg_str* f = arg_str0("f", nullptr, "<file>", "token file");
  arg_str* l = arg_str0("l", nullptr, "<location>", "location");
  RemoteArgTable table{f, l, arg_end(20)};
  if (!table.ok() || arg_parse(count, words, table.get()) > 0) return Syntax();
  if (f->count == 0) {
    QorctlError("File name has to be specified");
    return QORCTL_SYNTAX;
  }
  if (QorctlStatus s = RemoteUploadFile(kTokenUpload, session, f->sval[0]); s != QORCTL_SUCCESS) return s;
  if (remoteEndpoint != nullptr && StrEqual(remoteEndpoint, "QVM")) {
    if (QorctlStatus s = RemoteExecOrFail(session, "qorctl debug grant remote", reply, kReplySize, nullptr, false);
        s != QORCTL_SUCCESS)
      return s;
  }
  if (NewerMode(session, reply)) {
    char command[64];
    snprintf(command, sizeof command, "qorctl debug grant -f %s", kNewerMode);
    if (QorctlStatus s = RemoteExecOrFail(session, command, reply, kReplySize, kErrorMark, false); s != QORCTL_SUCCESS)
      return s;
  }
  // In the older mode the upload itself is the grant.
  QorctlPrint("debug grant success");
  return QORCTL_SUCCESS;
}

// The unblock words after "debug": three values, "-f" and the output file, each within its room.
struct UnblockWords {
  const char* values[3];
  const char* file;
};
constexpr size_t kValueRoom[3] = {1023, 63, 63};
constexpr size_t kFileRoom = 511;

// 0 with *out filled, or the status after the message. Everything is checked before anything is sent.
QorctlStatus ParseUnblock(int count, char** words, UnblockWords* out) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i > 0 ? " " : "") + std::string(words[i]);
  if (joined.size() >= kJoinedRoom) return Syntax();
  if (joined.find(" -f ") == std::string::npos) {
    QorctlError("-f option is mising");
    return QORCTL_SYNTAX;
  }
  // "debug", three values, "-f" and the file; a -f anywhere else would leave the answer nowhere.
  if (count < 6 || strcmp(words[4], "-f") != 0) return Syntax();
  for (int i = 0; i < 3; ++i) {
    if (strlen(words[1 + i]) > kValueRoom[i]) return Syntax();
    out->values[i] = words[1 + i];
  }
  if (strlen(words[5]) > kFileRoom) return Syntax();
  out->file = words[5];
  return QORCTL_SUCCESS;
}

QorctlStatus Unblock(XmlHttpSession* session, int count, char** words, char* reply) {
  UnblockWords u{};
  if (QorctlStatus s = ParseUnblock(count, words, &u); s != QORCTL_SUCCESS) return s;
  const bool newer = NewerMode(session, reply);
  RemoteCommandText command(kCommandRoom);
  if (!command.allocated()) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  command.add("qorctl debug unblock %s %s %s", u.values[0], u.values[1], u.values[2]);
  if (!newer) {
    if (QorctlStatus s = RemoteExecOrFail(session, command.c_str(), reply, kReplySize, kErrorMark, false);
        s != QORCTL_SUCCESS)
      return s;
  }
  // The path names the controller's own file; nothing on this host is touched.
  command.add(" -f /etc/dbga/dat.ini");
  if (QorctlStatus s = RemoteExecOrFail(session, command.c_str(), reply, kReplySize, kErrorMark, false);
      s != QORCTL_SUCCESS)
    return s;
  const char* bytes = reply;
  size_t length = strlen(reply);
  HeapBuffer decoded;
  if (newer) {
    decoded = HeapBufferZeroed(kDecodedLimit);
    if (!decoded) {
      QorctlError("%s", kRemoteNoMemoryText);
      return QORCTL_FILE_UNREADABLE;
    }
    if (base64_decode(reply, length, reinterpret_cast<uint8_t*>(decoded.get()), kDecodedLimit, &length) != 0)
      return kUndecodable;
    bytes = decoded.get();
  }
  if (QorctlStatus s = RemoteWriteFile(u.file, bytes, length,
                                       {"Unable to open specified file for writing", QORCTL_FILE_UNREADABLE,
                                        QORCTL_WRITE_FAILED_TEXT, QORCTL_FAILED});
      s != QORCTL_SUCCESS)
    return s;
  QorctlPrint("debug unblock success");
  return QORCTL_SUCCESS;
}

}  // namespace

int RemoteQorctlDebug(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || argv == nullptr || argc < 1 || !StrEqualNoCase(argv[0], "debug")) return kRemoteNotMine;
  if (argc < 2) return Syntax();
  const Verb verb = VerbOf(argv[1]);
  switch (verb) {
    case Verb::FirmwareInterface:
      QorctlPrint(
          "Please use Firmware QORCTL interface to perform debug \"invoke\",\"start\",\n \"stop\",\"resume\" or "
          "\"revoke\" subcommands.");
      return QORCTL_SUCCESS;
    case Verb::Help:
      return argc > 2 ? kRemoteNotMine : Syntax();
    case Verb::Unknown:
      return Syntax();
    case Verb::Grant:
    case Verb::Unblock:
      break;
  }
  for (int i = 1; i < argc; ++i)
    if (StrEqualNoCase(argv[i], "-l")) return kRemoteNotMine;
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  // The verb is dropped: the remaining words start with "debug".
  std::string first = argv[0];
  std::vector<char*> words = {first.data()};
  words.insert(words.end(), argv + 2, argv + argc);
  const int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  return verb == Verb::Grant ? Grant(*slot, count, words.data(), reply.get())
                             : Unblock(*slot, count, words.data(), reply.get());
}
