// getconfig and get into host files: the XML or JSON export (a controller job, polled to 100
// percent, then fetched in large pieces and appended to the file; with -l the controller writes to
// a share itself) and the ini export (the controller's group list, each group fetched as ini text).
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfgmessages.h"
#include "chunked_output.h"
#include "command_text.h"
#include "configfile.h"
#include "entry.h"
#include "heapbuffer.h"
#include "inifile.h"
#include "remote_commands.h"
#include "long_option.h"
#include "input_check.h"
#include "output.h"
#include "fetch_loop.h"
#include "remote.h"
#include "remote_config.h"
#include "remote_exec.h"
#include "replacefile.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "zerofill.h"

// Set to 1 by ShareExport and Download once they have printed their own outcome; the ini success
// text is printed only while it is 0. Nothing here sets it back, so it holds for the whole process
// run, not for one command.
uint8_t g_successdisplayed = 0;

namespace {

// Must not fall below kGroupReplySize: the handlers pass this one buffer on to functions that
// clear and fill kGroupReplySize bytes of it without knowing its real size.
constexpr uint32_t kHandlerBufferSize = 270348;
// A group list is read into the first 2048 bytes of the larger shared buffer, so this, not the
// buffer, bounds how long a list can be.
constexpr uint32_t kListReplySize = 2048;
constexpr uint32_t kGroupReplySize = 270336;
// IniDropped, SendExport, PollJob and ControllerCopyRemover each clear this many bytes through a
// bare pointer, so a reply buffer handed to them must hold at least 65536 bytes.
constexpr uint32_t kExportReplySize = 65536;
// Serves both as the room for one fetched piece and as the step by which Download advances its
// progress count.
constexpr uint32_t kExportPieceSize = 71680;
constexpr size_t kExportLineRoom = 1024;
// A name that reaches this length ends the list walk, so the longest name accepted is 253
// characters.
constexpr size_t kGroupNameLimit = 254;
constexpr uint32_t kJobPollMs = 3000;
constexpr QorctlStatus kLineTooLong = 104;

constexpr const char* kNoMemory = QORCTL_NO_MEMORY_TEXT;
constexpr const char kRequestFailed[] =
    "Unable to process the HTTP command request. Please retry the command after some time.";
constexpr const char kQueryFailed[] = "Failed to query the operation status.";
constexpr const char kExportNotice[] = "Please wait while the file is generated for export.";
constexpr const char kQor1281[] = "QOR1281: Unable to run the command because an invalid command is entered.";
constexpr const char kIniSaved[] = "QOR configuration saved to file successfully";

const char* Endpoint() { return remoteEndpoint != nullptr ? remoteEndpoint : ""; }
bool EndpointIs(const char* name) { return StrEqual(Endpoint(), name) != 0; }
bool NewCorvane() { return EndpointIs("Corvane7") || EndpointIs("Corvane8") || EndpointIs("Corvane9"); }
bool Is(const char* word, const char* expected) { return word != nullptr && StrEqualNoCase(word, expected) != 0; }
const char* Value(const arg_str* option) { return option->count > 0 ? option->sval[0] : nullptr; }

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_CONFIG); }

// A non-zero command status: the reply printed, or the firmware text when it is empty.
void ShowRefusal(const char* reply, uint32_t cmdrc) {
  if (reply[0] != '\0') {
    QorctlPrint("%s", reply);
  } else {
    QorctlError(kPieceFirmwareFailedText, cmdrc);
  }
}

// "qorctl get inisupport": true when the controller has dropped ini files.
bool IniDropped(XmlHttpSession* session, char* reply) {
  // The exec result is not looked at. The buffer is cleared first, so a send that brings nothing
  // back leaves no marker to find and the controller counts as one that still takes ini files.
  // Whatever the caller had in reply is lost.
  ZeroFill(reply, kExportReplySize);
  RemoteExec(session, "qorctl get inisupport", reply, kExportReplySize);
  return strstr(reply, "ININOTSUPPORTED") != nullptr;
}

// A group's ini text, whole, ending in CR LF CR LF: its final line end (CR LF, LF or CR) becomes
// CR LF CR LF; a reply that ends without one (its last value) is written whole before it.
bool WriteGroup(FILE* file, const char* reply) {
  // Traced with "a=1\r\n": strlen gives 5, the line end takes 2 off, so 3 characters are written
  // and then the 4 of CR LF CR LF. Just one line end is taken off, and an empty reply still writes
  // the blank separator.
  size_t n = strlen(reply);
  n -= RemoteTrailingLineEnd(reply, n);
  return fwrite(reply, 1, n, file) == n && fwrite("\r\n\r\n", 1, 4, file) == 4;
}

}  // namespace

// Gives 1 when the controller ran the command and 0 otherwise. A null argument, no memory or a
// failed send gives 0 silently; a refusal prints the controller's reply first. The handlers turn 0
// into exit status 203.
int checkCommandSupport(XmlHttpSession** slot, const char* command) {
  if (slot == nullptr || command == nullptr) return 0;
  ScannedHeapBuffer buffer(kGroupReplySize);
  if (!buffer) return 0;
  RemoteExecResult r = RemoteExec(*slot, command, buffer.get(), kGroupReplySize);
  if (!r.sent) return 0;
  // Status 0 alone is not enough: the invalid-command text can come back with it, and that counts
  // as a refusal too.
  if (r.commandStatus == 0 && strstr(buffer.get(), kQor1281) == nullptr) return 1;
  QorctlPrint("%s", buffer.get());
  return 0;
}

// Cuts the controller's list into names, one per line. With firstWord, "grpA [x]\r\ngrpB\r\n"
// gives "grpA" and "grpB"; without it the first name stays "grpA [x]". WalkGroups puts these names
// into its fetch commands as they are.
std::vector<std::string> RemoteConfigGroupNames(const char* list, bool firstWord) {
  std::vector<std::string> names;
  const char* p = list;
  while (*p != '\0') {
    std::string name;
    while (*p != '\0' && *p != '\r' && *p != '\n' && name.size() < kGroupNameLimit) name.push_back(*p++);
    // An overlong name stops the walk instead of being cut, because a cut name would ask for
    // another group. The names collected before it are still returned and the rest of the list is
    // dropped.
    if (name.size() >= kGroupNameLimit) break;
    // The line end (CR LF) after the name.
    for (int skip = 0; skip < 2 && (*p == '\r' || *p == '\n'); ++skip) ++p;
    // A line without a space is kept whole, since find then gives npos and substr takes everything
    // up to the end.
    if (firstWord) name = name.substr(0, name.find(' '));
    // Blank lines, and with firstWord lines that begin with a space, come out empty and are left
    // out, so no fetch is sent without a group name.
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

namespace {

// The get file-type option table.
struct ExportTable {
  // The arg_str0 and arg_lit0 entries take an option at most once, so a repeated option counts as
  // a parse error and the line is treated as not belonging to this form.
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<share>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* t = arg_str0("t", nullptr, "<type>", "file type");
  arg_str* c = arg_str0("c", nullptr, "<FQDD>", "component");
  arg_lit* clone = arg_lit0(nullptr, "clone", "clone");
  arg_lit* includero = arg_lit0(nullptr, "includero", "read-only attributes");
  arg_lit* includeph = arg_lit0(nullptr, "includeph", "password hashes");
  arg_lit* includeCT = arg_lit0(nullptr, "includeCustomTelemetry", "custom telemetry");
  arg_lit* replace = arg_lit0(nullptr, "replace", "replace");
  arg_lit* customdefaults = arg_lit0(nullptr, "customdefaults", "custom defaults");
  // Must stay the last member: members are initialised in the order of their declaration, and the
  // table is built from the pointers above. Check ok() before reading a count, since creating an
  // entry can fail for lack of memory.
  RemoteArgTable table{f, l, u, p, t, c, clone, includero, includeph, includeCT, replace, customdefaults, arg_end(20)};
};

// Sends "qorctl getxmlconfig remove" when it goes out of scope.
struct ControllerCopyRemover {
  // Both pointers are borrowed, so the session and the reply buffer must outlive this object; its
  // owner therefore declares it after the buffer.
  XmlHttpSession* session;
  char* reply;
  ~ControllerCopyRemover() {
    ZeroFill(reply, kExportReplySize);
    RemoteExec(session, "qorctl getxmlconfig remove", reply, kExportReplySize);
  }
};

// "qorctl" and the words, the word after each of `quoted` in double quotes: 0 or 104 (reported).
QorctlStatus ExportLine(char* line, int argc, char** argv, const char* const* quoted) {
  // The list in quoted ends with a null pointer. Options whose value may hold spaces, such as a
  // path, belong in it, otherwise the value would reach the controller as several words.
  memset(line, 0, kExportLineRoom);
  snprintf(line, kExportLineRoom, "qorctl");
  return RemoteBuildCommandLine(argc, argv, line, kExportLineRoom, RemoteWordRules{false, quoted});
}

// The export command's own judgement: 0 go on, or the result to end with (*status set for the
// controller's status).
int SendExport(XmlHttpSession* session, const char* line, char* reply, QorctlStatus* status) {
  // SendImport uses this as well, so it must stay free of anything that holds for exports alone.
  // On 0 the reply is still in the buffer and the caller decides what its text means.
  ZeroFill(reply, kExportReplySize);
  RemoteExecResult r = RemoteExec(session, line, reply, kExportReplySize);
  if (!r.sent) {
    QorctlError("%s", kRequestFailed);
    return kFileOpFailed;
  }
  // The reply is shown here, so callers only pass the result on. Command status 1 becomes 204, the
  // same exit status the handlers give for kFileOpFailed; another status goes through unchanged,
  // for example 17 stays 17.
  if (r.commandStatus != 0) {
    ShowRefusal(reply, r.commandStatus);
    *status = r.commandStatus == 1 ? 204 : static_cast<QorctlStatus>(r.commandStatus);
    return kFileOpStatus;
  }
  return 0;
}

// The controller writes the share itself, so there is no job to poll, no piece to fetch and no
// local file to touch: one command goes out and its reply is the whole outcome shown to the user.
int ShareExport(XmlHttpSession* session, int argc, char** argv, char* reply, QorctlStatus* status) {
  static constexpr const char* kQuoted[] = {"-f", "-l", nullptr};
  ScannedHeapBuffer line(kExportLineRoom);
  if (!line) return kFileOpFailed;
  if (ExportLine(line.get(), argc, argv, kQuoted) != 0) {
    *status = kLineTooLong;
    return kFileOpStatus;
  }
  if (int rc = SendExport(session, line.get(), reply, status); rc != 0) return rc;
  QorctlPrint("%s", reply);
  g_successdisplayed = 1;
  return kFileOpDone;
}

// The job text of the export reply: with QOR1060 the identifier from "JID_" on, its last
// character removed; a line end (CR LF counting as one) that ends it is removed. False when a
// QOR1060 reply names no job.
bool JobId(const char* reply, std::string* job) {
  // Traced with a reply ending in "JID_123\r\n": the line end counts as the last character, so
  // both go and "JID_123" is left. For "JID_123." the dot goes instead. The text starts with
  // "JID_", so it is never empty and the subtraction cannot wrap.
  if (strstr(reply, "QOR1060") != nullptr) {
    const char* jid = strstr(reply, "JID_");
    if (jid == nullptr) return false;
    *job = std::string(jid, strnlen(jid, 32));
    const size_t lineEnd = RemoteTrailingLineEnd(job->data(), job->size());
    job->resize(job->size() - (lineEnd != 0 ? lineEnd : 1));
  } else {
    *job = reply;
  }
  // Removes a line end that the step above laid bare, as in "JID_123\r\n." where the dot goes
  // first. For a reply without QOR1060 this is the only trimming, so the identifier fits into the
  // status command on one line.
  job->resize(job->size() - RemoteTrailingLineEnd(job->data(), job->size()));
  return true;
}

// Polls the job every 3 seconds until 100: true there, false after its message.
bool PollJob(XmlHttpSession* session, const std::string& job, char* reply) {
  // The job text must be a copy and not a pointer into reply, because each poll clears and refills
  // reply.
  char command[1022];
  snprintf(command, sizeof command, "qorctl get xmlstatus %s -v", job.c_str());
  RemoteWait wait(kJobPollMs, kQueryFailed);
  while (wait.Next()) {
    ZeroFill(reply, kExportReplySize);
    if (!RemoteExec(session, command, reply, kExportReplySize).sent) {
      QorctlError("%s", kRequestFailed);
      return false;
    }
    uint32_t value = 0;
    // A reply that is not a number is the controller's own account of what went wrong, so it is
    // shown as it came and the polling ends.
    if (XMLConvertSTRtoUINT32(reply, &value) != 0) {
      QorctlPrint("%s", reply);
      return false;
    }
    // Values from 0 to 99 keep the loop going and 100 ends it with success. Anything above, say
    // 101, is no percentage and would otherwise be polled until the wait gives up.
    if (value > 100) {
      QorctlError("%s", kQueryFailed);
      return false;
    }
    QorctlWriteProgress(QorctlProgressForm::Percent, value);
    if (value == 100) return true;
  }
  return false;
}

// The pieces into a new file until "Complete", then over the file: 0, or 1 after the failure is
// shown (the old file then stays as it was); a host that does not take the file is *status 1.
int Download(XmlHttpSession* session, const char* file, bool json, char* reply, QorctlStatus* status) {
  // The pieces go into a replacement file that takes the place of the old one only at
  // QorctlCommitHostFile. Every return before that call gives up the new content, so a
  // half-fetched export never ends up under the user's file name.
  OSReplaceFile out;
  FILE* stream = OSReplaceFileBegin(&out, file) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (stream == nullptr) {
    QorctlError("Unable to open file with specified path and name");
    return kFileOpFailed;
  }
  QorctlPrintNoNewline("%s", kRemoteClearText);
  QorctlPrintNoNewline("%s", kRemoteClearText);
  ZeroFill(reply, kExportReplySize);
  RemoteExec(session, "qorctl getxmlconfig size", reply, kExportReplySize);
  // Only the progress display uses the size; the end of the data is recognised by the "Complete"
  // reply. A reply without a number still ends the download.
  uint32_t size = 0;
  if (XMLConvertSTRtoUINT32(reply, &size) != 0) {
    QorctlError("Failed to get the file size.");
    return kFileOpFailed;
  }
  constexpr uint32_t kPieceRoom = kExportPieceSize;
  ScannedHeapBuffer piece(kPieceRoom);
  if (!piece) {
    QorctlError("%s", kNoMemory);
    return kFileOpFailed;
  }
  uint32_t transferred = 0;
  bool shown = false;
  // Pieces are asked for by a running index from 0 and appended in that order. The loop has no
  // upper bound of its own: it ends with "Complete", a refused or failed request, an error text or
  // a failed write.
  for (uint32_t index = 0;; ++index) {
    // Traced with size 150000: the first pass shows 0, the second 71680, the third 143360, and
    // later passes stay there because 215040 is more than the size. The 100 is written only when
    // "Complete" arrives.
    QorctlWriteProgress(QorctlProgressForm::PercentSign, QorctlProgressPercent(transferred, size));
    // The sum is formed in 64 bits because near the top of the 32-bit range it would wrap to a
    // small number and pass the test.
    if (static_cast<uint64_t>(transferred) + kExportPieceSize <= size) transferred += kExportPieceSize;
    char command[64];
    snprintf(command, sizeof command, "qorctl getxmlconfig %u", index);
    ZeroFill(piece.get(), kPieceRoom);
    uint32_t cmdrc = 0;
    if (xmlHttpSendCommandForLargeBuffer(session, command, piece.get(), kPieceRoom, &cmdrc) != 0) break;
    // The string functions below need a terminator inside the buffer even when a reply fills it to
    // the end.
    piece.get()[kPieceRoom - 1] = '\0';
    if (cmdrc != 0) {
      QorctlPrintNoNewline("%s", kRemoteClearText);
      ShowRefusal(piece.get(), cmdrc);
      shown = true;
      break;
    }
    // An error can arrive with command status 0, so the text is searched before the piece is
    // written; otherwise the message would end up inside the exported file. The code after the
    // loop prints it.
    if (strstr(piece.get(), "ERROR:") != nullptr) break;
    // The whole piece must equal the word, so configuration data that merely contains "Complete"
    // is still written to the file.
    if (StrEqualNoCase(piece.get(), "Complete") != 0) {
      QorctlPrintNoNewline("%s", kRemoteClearText);
      QorctlWriteProgress(QorctlProgressForm::PercentSign, 100);
      QorctlPrintNoNewline("%s", kRemoteClearText);
      QorctlPrintNoNewline("%s", kRemoteClearText);
      // The success text comes only after the file has really been replaced. A failed commit ends
      // through kFileOpStatus with QORCTL_FAILED, not with the 204 that kFileOpFailed would give.
      if (!QorctlCommitHostFile(&out)) {
        *status = QORCTL_FAILED;
        return kFileOpStatus;
      }
      QorctlPrint(json ? "\nJSON configuration file exported successfully."
                       : "\nXML configuration file exported successfully.");
      g_successdisplayed = 1;
      return kFileOpDone;
    }
    if (!OSReplaceFileWrite(&out, piece.get(), strlen(piece.get()))) {
      QorctlPrintNoNewline("%s", kRemoteClearText);
      QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);
      *status = QORCTL_FAILED;
      return kFileOpStatus;
    }
  }
  // Reached through the breaks only. The flag keeps a refusal that ShowRefusal has already printed
  // from appearing twice; after a failed send the piece holds only what that send left in the
  // cleared buffer.
  if (!shown && piece.get()[0] != '\0') {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    QorctlPrint("%s", piece.get());
  }
  return kFileOpFailed;
}

// Runs the local export in its needed order: prove the path, send the export command, wait for its
// job, then fetch the pieces. The path comes first so that the controller does not generate an
// export the host cannot store.
int LocalExport(XmlHttpSession* session, int argc, char** argv, const char* file, bool customDefaults, bool json,
                char* reply, QorctlStatus* status) {
  // Only proves the path can be written: the old file stays until the export replaces it whole.
  if (OSReplaceFileProbe(file) != OS_REPLACE_OK) {
    QorctlError("Could not open the specified path for writing.");
    return kFileOpFailed;
  }
  static constexpr const char* kQuoted[] = {"-f", nullptr};
  ScannedHeapBuffer line(kExportLineRoom);
  if (!line) return kFileOpFailed;
  if (ExportLine(line.get(), argc, argv, kQuoted) != 0) {
    *status = kLineTooLong;
    return kFileOpStatus;
  }
  if (int rc = SendExport(session, line.get(), reply, status); rc != 0) return rc;
  if (strstr(reply, "ERROR") != nullptr) {
    QorctlPrint("%s", reply);
    return kFileOpFailed;
  }
  // A custom defaults export is fetched straight after the command is accepted, with no job to
  // name or poll. Every other export must reach 100 percent first, since the pieces are read from
  // the finished file.
  if (!customDefaults) {
    if (strstr(reply, "QOR1060") != nullptr) QorctlPrint("%s", QOR_MSG_QOR1060);
    std::string job;
    // The identifier is taken out before polling starts, as PollJob overwrites the reply it comes
    // from.
    if (!JobId(reply, &job)) {
      QorctlPrint("%s", reply);
      return kFileOpFailed;
    }
    QorctlPrint("Job ID = %s", job.c_str());
    QorctlPrint("%s", kExportNotice);
    if (!PollJob(session, job, reply)) return kFileOpFailed;
  } else {
    QorctlPrint("%s", kExportNotice);
  }
  return Download(session, file, json, reply, status);
}

}  // namespace

// Judges the lines that the small table in RemoteQorctlGetconfig could not parse. XML and JSON
// exports are carried out here; for ini only *iniFile is set and kFileOpIni returned, and the
// caller does the export. *status has a meaning only with kFileOpStatus; kFileOpNotMine means no
// message was shown for a wrong form.
int EnumerateFileOperationType(int argc, char** argv, XmlHttpSession** slot, QorctlStatus* status,
                               std::string* iniFile) {
  // The status query belongs to PollJob, which sends it on its own; written by the user as the
  // first word it is refused as a syntax error.
  if (argc > 1 && Is(argv[1], "xmlstatus")) {
    Syntax();
    return kFileOpFailed;
  }
  ExportTable o;
  if (!o.table.ok() || arg_parse(argc, argv, o.table.get()) > 0) return kFileOpNotMine;
  const bool u = o.u->count > 0, p = o.p->count > 0, l = o.l->count > 0, c = o.c->count > 0;
  if (o.f->count == 0) {
    // Without -f, a lone -u is left to others, while any other combination that parsed is a syntax
    // error.
    if (u && !p && !l) return kFileOpNotMine;
    Syntax();
    return kFileOpFailed;
  }
  const char* file = Value(o.f);
  if (QorctlValidateFileName(file) == 0) {
    QorctlError("%s", QOR_MSG_INVALID_FILE_NAME);
    return kFileOpFailed;
  }
  // The option parser also takes unambiguous beginnings of long options, so a count cannot tell
  // "--clone" from "--clon". This looks at the words as they were typed.
  auto whole = [&](const char* name) { return RemoteLongOptionWrittenOut(argc, argv, name); };
  const bool customDefaults = whole("--customdefaults");
  if (customDefaults) {
    const bool mixed = whole("--includeph") || whole("--replace") || whole("--includero") || whole("--clone") ||
                       whole("--includeCustomTelemetry") || u || p || l || c;
    if (mixed) {
      Syntax();
      return kFileOpFailed;
    }
    // Custom defaults go with xml only. A missing -t passes here and is settled further down,
    // where a line without a type is not this form.
    if (o.t->count > 0 && !Is(Value(o.t), "xml")) {
      QorctlError("%s", QOR_MSG_QOR1297);
      return kFileOpFailed;
    }
  }
  for (int i = 1; i < argc; ++i) {
    // A bare "--" would end option parsing and still be sent on with the command line, so it is
    // refused in any position after the subcommand.
    if (StrEqual(argv[i], "--") != 0) {
      Syntax();
      return kFileOpFailed;
    }
  }
  // These five are taken only written out; any other long option also in an abbreviated form.
  const std::pair<arg_lit*, const char*> flags[] = {{o.includero, "--includero"},
                                                    {o.includeph, "--includeph"},
                                                    {o.includeCT, "--includeCustomTelemetry"},
                                                    {o.clone, "--clone"},
                                                    {o.replace, "--replace"}};
  for (const auto& [flag, name] : flags) {
    // For example "--clon" parses as clone, yet the words would go to the controller as typed, so
    // it is refused before anything is sent.
    if (RemoteLongFlagForm(flag->count, argc, argv, name) == RemoteLongFlag::Abbreviated) {
      Syntax();
      return kFileOpFailed;
    }
  }
  ScannedHeapBuffer buffer(kExportReplySize);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return kFileOpNotMine;
  }
  char* reply = buffer.get();
  XmlHttpSession* session = *slot;
  // Declared after the buffer so that it is destroyed first, while reply is still allocated. From
  // here on every return sends the remove command, the syntax refusals included, and by then
  // nothing may still need the content of reply.
  ControllerCopyRemover remover{session, reply};
  if (o.t->count == 0) {
    if (l || p) {
      Syntax();
      return kFileOpFailed;
    }
    return kFileOpNotMine;
  }
  const char* type = Value(o.t);
  if (Is(type, "ini")) {
    // Asked before the extra options are judged, so on a controller without ini support the user
    // hears that ini is gone and not that the syntax is wrong.
    if (IniDropped(session, reply)) {
      QorctlError(QOR_MSG_QOR1282, QOR_MSG_INI_DROPPED_VERSION, "get");
      return kFileOpIniDropped;
    }
    const bool extra = l || p || o.clone->count > 0 || o.replace->count > 0 || c || o.includero->count > 0 ||
                       o.includeph->count > 0 || o.includeCT->count > 0;
    if (extra) {
      Syntax();
      return kFileOpFailed;
    }
    *iniFile = file;
    return kFileOpIni;
  }
  if (!Is(type, "xml") && !Is(type, "json")) {
    // The text depends on the controller: one that has dropped ini gets a different message from
    // one that still takes it, so a wrong type costs one query.
    QorctlError("%s", IniDropped(session, reply) ? QOR_MSG_QOR971 : QOR_MSG_T_TYPES);
    return kFileOpFailed;
  }
  const bool cloneAndReplace = whole("--clone") && whole("--replace");
  // The checks run from the missing share to the missing half of the pair, and only the first
  // problem is shown. With -u alone and no -l the user reads about -l; once -l is added, about -p.
  if (u || p) {
    const char* problem = nullptr;
    if (!l) {
      problem = "-u and -p cannot occur without -l.";
    } else if (cloneAndReplace) {
      problem = KCSPT_SYNTAX_CONFIG;
    } else if (!(u && p)) {
      problem = "-u and -p must be specified together.";
    }
    if (problem != nullptr) {
      QorctlError("%s", problem);
      return kFileOpFailed;
    }
    return ShareExport(session, argc, argv, reply, status);
  }
  // The pair --clone and --replace is refused here for the forms without credentials, a share or a
  // local file; the branch above has already dealt with the rest.
  if (cloneAndReplace) {
    Syntax();
    return kFileOpFailed;
  }
  if (l) return ShareExport(session, argc, argv, reply, status);
  return LocalExport(session, argc, argv, file, customDefaults, Is(type, "json"), reply, status);
}

namespace {

// The state one walk shares with its caller. All pointers are borrowed and reply must hold
// kGroupReplySize bytes. The failed flag records that a group was refused while the walk went on;
// IniExportRun then does not commit the file.
struct IniExport {
  XmlHttpSession* session;
  FILE* file;
  char* reply;
  bool failed = false;
};

// One list command and its walk: each name printed as "[name]", fetched with fetchFormat and
// written. 0, or 1 when the list or a fetch could not be had.
QorctlStatus WalkGroups(IniExport& x, const char* listCommand, bool firstWord, const char* fetchFormat) {
  memset(x.reply, 0, kListReplySize);
  RemoteExecResult r = RemoteExec(x.session, listCommand, x.reply, kListReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) {
    ShowRefusal(x.reply, r.commandStatus);
    return QORCTL_FAILED;
  }
  QorctlPrintNoNewline("%s", kRemoteClearText);
  // The names are copied out of the reply before the loop starts, which is necessary because every
  // group fetch clears and refills the same buffer.
  for (const std::string& name : RemoteConfigGroupNames(x.reply, firstWord)) {
    QorctlPrintNoNewline("[%s]", name.c_str());
    // The longer format has 30 characters before the name; with 253 of the name and the terminator
    // that is 284, so 300 holds it. A longer format needs this checked again.
    char command[300];
    snprintf(command, sizeof command, fetchFormat, name.substr(0, 253).c_str());
    ZeroFill(x.reply, kGroupReplySize);
    r = RemoteExec(x.session, command, x.reply, kGroupReplySize);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    // A send that fails ends the walk at once, while a refused group is shown, marks the export as
    // failed and lets the remaining groups be tried, so the user sees all refusals in one run.
    if (!r.sent) return QORCTL_FAILED;
    if (r.commandStatus != 0) {
      ShowRefusal(x.reply, r.commandStatus);
      x.failed = true;
    } else if (strstr(x.reply, "ERROR:") == nullptr) {
      // A reply with "ERROR:" and status 0 leaves its group out of the file without marking the
      // export as failed.
      WriteGroup(x.file, x.reply);
    }
  }
  return QORCTL_SUCCESS;
}

// The ini export into the named file; `soFar` is the status an invalid name ends with.
QorctlStatus IniExportRun(XmlHttpSession* session, bool getconfig, bool fileOption, const char* name,
                          QorctlStatus soFar, char* reply) {
  // Checked before the replacement file is begun, so a bad name creates nothing on the host and
  // sends no export command.
  if (QorctlValidateFileName(name) == 0) {
    QorctlError("%s", QOR_MSG_INVALID_FILE_NAME);
    return soFar;
  }
  // The save goes into a new file beside the old one and replaces it only when complete.
  OSReplaceFile out;
  FILE* file = OSReplaceFileBegin(&out, name) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (file == nullptr) {
    QorctlError("Unable to open file %s for writing", name);
    return QORCTL_FAILED;
  }
  IniExport x{session, file, reply};
  QorctlStatus status = QORCTL_SUCCESS;
  // Only "get" starts the file with the alert filters, ahead of the groups. Here an "ERROR:" reply
  // ends the whole export, unlike in WalkGroups where it only drops one group.
  if (!getconfig) {
    QorctlPrintNoNewline("[alert]");
    ZeroFill(reply, kGroupReplySize);
    RemoteExecResult r = RemoteExec(session, "qorctl eventfilters get -c dummy -f", reply, kGroupReplySize);
    if (!r.sent) {
      status = RemoteExecFailed(r.failure);
    } else if (r.commandStatus != 0) {
      ShowRefusal(reply, r.commandStatus);
      status = QORCTL_FAILED;
    } else if (strstr(reply, "ERROR:") != nullptr) {
      status = QORCTL_FAILED;
    } else {
      WriteGroup(file, reply);
      // This endpoint has no group walk in this form: the alert block is the whole file, so it is
      // committed here with its own success text.
      if (!fileOption && EndpointIs("EMX")) {
        if (!QorctlCommitHostFile(&out)) return QORCTL_FAILED;
        QorctlPrint("\nEMX configuration saved to file successfully.");
        return QORCTL_SUCCESS;
      }
      status = WalkGroups(x, fileOption ? "qorctl get --fileop" : "qorctl get", false, "qorctl get -f set -f %s");
    }
  } else {
    // The newer controllers are read by the first word of each line; for the others the whole line
    // is the group name.
    status = WalkGroups(x, "qorctl getconfig -h", NewCorvane(), "qorctl getconfig -f config -g %s");
  }
  // Leaves without a commit, so the old file stays although some groups may already have been
  // written to the new one.
  if (status != QORCTL_SUCCESS) return status;
  if (x.failed || !QorctlCommitHostFile(&out)) return QORCTL_FAILED;
  if (g_successdisplayed == 0) {
    QorctlPrint("%s", kIniSaved);
    if (getconfig && (EndpointIs("Corvane8") || EndpointIs("Corvane9"))) {
      QorctlPrint("\n%s", QOR_MSG_QOR1168);
    }
  }
  return QORCTL_SUCCESS;
}

}  // namespace

// Tries the plain form first, with just -f and -c. A line such as "get -t xml -f a.xml" fails that
// parse on -t and goes to EnumerateFileOperationType. Both ways to an ini file, with and without
// -t ini, meet again at IniExportRun.
int RemoteQorctlGetconfig(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return QORCTL_SYNTAX;
  const bool getconfig = StrEqual(argv[0], "getconfig") != 0;
  if (!getconfig && StrEqual(argv[0], "get") == 0) return kRemoteNotMine;
  // Only "getconfig" is probed, since a controller may no longer know it; "get" goes on without
  // this extra exec.
  if (getconfig && checkCommandSupport(slot, "qorctl help getconfig") == 0) return 203;
  ScannedHeapBuffer buffer(kHandlerBufferSize);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  char* reply = buffer.get();
  XmlHttpSession* session = *slot;
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* c = arg_str0("c", nullptr, "<FQDD>", "component");
  RemoteArgTable table{f, c, arg_end(20)};
  if (!table.ok()) return QORCTL_NO_MEMORY;
  std::string file;
  bool haveFile = false;
  QorctlStatus soFar = QORCTL_SYNTAX;
  if (arg_parse(argc, argv, table.get()) > 0) {
    QorctlStatus status = 0;
    switch (int rc = EnumerateFileOperationType(argc, argv, slot, &status, &file)) {
      case kFileOpIni:
        haveFile = true;  // an invalid name ends with 2, as it does without -t
        break;
      case kFileOpDone:
        if (g_successdisplayed == 0) QorctlPrint("%s", kIniSaved);
        return QORCTL_SUCCESS;
      case kFileOpFailed:
        return 204;
      case kFileOpStatus:
        return status;
      default:
        // kFileOpIniDropped has no case of its own and comes here like any other code: a number
        // from 201 to 217 becomes the exit status, and the rest means the line is not for this
        // handler.
        return rc >= 201 && rc <= 217 ? rc : kRemoteNotMine;
    }
  } else if (f->count > 0) {
    // A file without -t means ini, so ini support is asked first, and only then is -c refused as a
    // wrong form.
    if (IniDropped(session, reply)) {
      QorctlError(QOR_MSG_QOR1283, "get", QOR_MSG_INI_DROPPED_VERSION, "get");
      return 203;
    }
    if (c->count > 0) {
      Syntax();
      return QORCTL_SYNTAX;
    }
    file = Value(f);
    haveFile = true;
  }
  bool fileOption = EndpointIs("Corvane9");
  if (NewCorvane()) {
    memset(reply, 0, kListReplySize);
    RemoteExecResult r = RemoteExec(session, "qorctl qorinternalversion -r 7.2", reply, kListReplySize);
    if (!r.sent) return QORCTL_FAILED;
    // The flag is only ever raised here. Corvane9 starts with true and keeps it whatever the
    // reply; Corvane7 and Corvane8 stay at false only when the reply is exactly "Version = 3",
    // apart from letter case.
    if (StrEqualNoCase(reply, "Version = 3") != 0) fileOption = true;
  }
  if (!haveFile) return kRemoteNotMine;
  return IniExportRun(session, getconfig, fileOption, file.c_str(), soFar, reply);
}

// ---- set from ini, XML and JSON files ----

namespace {

constexpr size_t kPushTextLimit = 8191;  // the exec limit of one command text
constexpr const char kPushDone[] = "QOR configuration from file completed successfully";
constexpr const char kNoSections[] = "The specified configuration file does not seem to contain valid data";
// Also the signal by which configSection tells its callers to stop: it is returned when the
// controller answers with it and when the user lacks the privileges.
constexpr QorctlStatus kMonitorMode = 25097;

// "[name]\n" (header) or nothing, then "key=value\n" for every key of the section.
std::string SectionLines(IniSection* section, bool header) {
  // For a section Users.1 with the key Enable set to 1 this gives "[Users.1]\nEnable=1\n" with the
  // header and "Enable=1\n" without it. The first section of a command goes without, because the
  // command line already names it after -g.
  std::string text;
  if (header) text += std::string("[") + inifileGetSectionName(section) + "]\n";
  for (uint32_t k = 0; k < inifileGetNumKeys(section); ++k) {
    IniKey* key = inifileGetKey(section, k);
    text += std::string(inifileGetKeyName(key)) + "=" + inifileGetKeyValue(key) + "\n";
  }
  return text;
}

}  // namespace

// Decides by the number after the last dot of current. "Users.1" gives 1 and may join; a name
// without a dot, with 0 or with no number there may not. It does not compare the two names, so the
// caller must check that they share a prefix.
bool RemoteConfigSetJoins(const char* current, const char* next) {
  const char* dot = strrchr(current, '.');
  if (dot == nullptr) return false;
  const unsigned long index = strtoul(dot + 1, nullptr, 10);
  if (index == 0) return false;
  // Alert sections are cut into batches of 30: after "corvane.alert.30" a following alert section
  // starts a new command, since 30 % 30 is 0, while 29 still joins 30.
  return strstr(next, "corvane.alert") == nullptr || index % 30 != 0;
}

// The return value tells whether to go on, not whether the section was taken: kMonitorMode means
// stop, 1 that it could not be sent or there was no memory, 0 anything else. A refusal shows only
// in *refused, which a later success does not clear, so it ends up holding the last refusal.
int configSection(XmlHttpSession** slot, IniSection** section, int apply, const char* subcommand,
                  QorctlStatus* refused) {
  const bool set = StrEqual(subcommand, "set") != 0;
  // With "config" and apply 0 the added -c asks for a check only. For "set" the apply value makes
  // no difference.
  const char* prefix = set ? "qorctl set -f -g " : apply != 0 ? "qorctl config -f -g " : "qorctl config -f -c -g ";
  const std::string text = prefix + std::string(inifileGetSectionName(*section)) + "\n" + SectionLines(*section, false);
  // A section beyond the exec limit is not sent at all. It is noted in *refused while 0 is
  // returned, so the caller goes on with the next section.
  if (text.size() > kPushTextLimit) {
    if (refused != nullptr) *refused = RemoteCommandTooLong();
    return 0;
  }
  QorctlPrintNoNewline(!set && apply == 0 ? "Verifying: [%s]" : "Configuring: [%s]", inifileGetSectionName(*section));
  ScannedHeapBuffer buffer(kGroupReplySize);
  if (!buffer) return 1;
  char* reply = buffer.get();
  RemoteExecResult r = RemoteExec(*slot, text.c_str(), reply, kGroupReplySize);
  if (!r.sent) {
    if (refused != nullptr) *refused = QORCTL_FAILED;
    return 1;
  }
  // Only the low 16 bits are compared, so a status with something in the upper half still matches:
  // 90633 is 65536 + 25097 and stops the push as well.
  if ((r.commandStatus & 0xFFFF) == kMonitorMode) {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    QorctlPrint("%s", reply);
    return kMonitorMode;
  }
  if (strstr(reply, "ERROR: Insufficient user privileges") != nullptr) {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    QorctlPrint("ERROR: Insufficient user privileges to perform operation.");
    return kMonitorMode;
  }
  QorctlPrintNoNewline("%s", kRemoteClearText);
  // The controller can refuse with a status or with an "ERROR:" text under status 0, so both are
  // looked at; in the second case 1 is stored as the refusal.
  const bool error = strstr(reply, "ERROR:") != nullptr;
  if (r.commandStatus == 0 && !error) return 0;
  if (refused != nullptr) *refused = r.commandStatus != 0 ? static_cast<QorctlStatus>(r.commandStatus) : 1;
  // Replies about alert sections are shown only when they carry "ERROR:"; other text in them is
  // not printed, although the status has been recorded.
  if (strstr(reply, "corvane.alert") != nullptr) {
    if (error) QorctlPrint("%s", reply);
  } else if (reply[0] != '\0') {
    QorctlPrint("%s", reply);
  } else {
    QorctlError(kPieceFirmwareFailedText, r.commandStatus);
  }
  return 0;
}

namespace {

// The grouped "set" push of the newer controllers: sections that belong together (Users.1 and
// Users.2, up to 30 alert entries, two sections of one name) travel in one command; a section that
// would take the command past the exec limit starts a new one.
QorctlStatus GroupedSetPush(XmlHttpSession* session, IniFile* ini, bool continueFlag, char* reply) {
  const uint32_t count = ini->sectionCount;
  // The index is not advanced in the loop head. The inner loop moves it over each section it
  // joins, and the step after it moves on to the first section not yet in a command, so none is
  // sent twice or skipped.
  for (uint32_t i = 0; i < count;) {
    IniSection* first = inifileGetSection(ini, i);
    std::string text = std::string("qorctl set -f -g ") + inifileGetSectionName(first) + "\n" + SectionLines(first, false);
    // Even a single section must fit, as it cannot be split here. Commands sent before this point
    // stay applied on the controller.
    if (text.size() > kPushTextLimit) return RemoteCommandTooLong();
    // Traced with Users.1, Users.2, NIC.1: the first pass joins Users.2 and sets counter 1 and
    // prefix "Users"; the second prints "Configuring: [Users]", finds that "NIC.1" lacks the
    // prefix and leaves the loop. NIC.1 then starts the next command.
    int counter = 0;
    std::string prefix;
    for (;;) {
      const char* current = inifileGetSectionName(inifileGetSection(ini, i));
      if (counter == 1) QorctlPrintNoNewline("Configuring: [%s]", prefix.c_str());
      IniSection* next = i + 1 < count ? inifileGetSection(ini, i + 1) : nullptr;
      const std::string nextLines = next != nullptr ? SectionLines(next, true) : std::string();
      const bool fits = text.size() + nextLines.size() <= kPushTextLimit;
      const char* nextName = next != nullptr ? inifileGetSectionName(next) : "";
      if (next != nullptr && fits && RemoteConfigSetJoins(current, nextName)) {
        ++counter;
        // Keeps what stands before the last dot, "Users" for "Users.1". The dot is certain to be
        // there, because RemoteConfigSetJoins gives false for a name without one.
        prefix.assign(current, strrchr(current, '.') - current);
        if (strstr(nextName, prefix.c_str()) != nullptr) {
          text += nextLines;
          ++i;
          continue;
        }
      }
      if (counter == 0) QorctlPrintNoNewline("Configuring: [%s]", current);
      prefix.clear();
      // Two sections of exactly one name travel together even without a number. The counter goes
      // back to 0, so a numbered run that follows starts counting anew.
      if (next != nullptr && fits && StrEqual(nextName, current) != 0) {
        text += nextLines;
        counter = 0;
        ++i;
        continue;
      }
      break;
    }
    ++i;
    ZeroFill(reply, kGroupReplySize);
    RemoteExecResult r = RemoteExec(session, text.c_str(), reply, kGroupReplySize);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    // A send that fails ends the push even with continueFlag, which only covers commands the
    // controller received and refused.
    if (!r.sent) {
      QorctlError(kPieceFirmwareFailedText, 1u);
      return QORCTL_FAILED;
    }
    if (r.commandStatus != 0) {
      if (strstr(reply, "ERROR:") != nullptr) {
        QorctlPrint("%s", reply);
      } else if (reply[0] != '\0') {
        if (strstr(reply, "corvane.alert") == nullptr) QorctlPrint("%s", reply);
      } else {
        QorctlError(kPieceFirmwareFailedText, r.commandStatus);
      }
      // With continueFlag the remaining commands still go out, and the push then ends with the
      // success text and status 0 although refusals were shown on the way.
      if (!continueFlag) return static_cast<QorctlStatus>(r.commandStatus);
    }
  }
  QorctlPrint("%s", kPushDone);
  return QORCTL_SUCCESS;
}

// The pushed file's tree, closed with the holder: Open gives 0, or 207 / 17 after the message.
// Every road checks the file (QorctlCheckInputFile) once, before it asks the controller anything.
struct IniTree {
  // Closed when the holder goes out of scope, so sections taken from the tree must not be used
  // after that; the pushes keep the holder alive until their last command.
  IniFile* ini = nullptr;
  ~IniTree() { inifileClose(ini); }
  QorctlStatus Open(const char* path) {
    if (RemoteQorctlIniFileOpen(path, &ini) != 0) {
      QorctlError("Unable to open file.");
      return 207;
    }
    // A file that opens but has no section would send nothing and then report success, so it is
    // refused here.
    if (ini->sectionCount == 0) {
      QorctlError("%s", kNoSections);
      return 17;
    }
    return 0;
  }
};

// The ini push of "set": 0 after the success text, or the status.
QorctlStatus SetIniPush(XmlHttpSession** slot, const char* path, bool continueFlag, char* reply) {
  IniTree tree;
  if (QorctlStatus rc = tree.Open(path); rc != 0) return rc;
  IniFile* ini = tree.ini;
  if (NewCorvane()) return GroupedSetPush(*slot, ini, continueFlag, reply);
  // The older controllers get one command per section. A refusal does not stop the loop, with or
  // without continueFlag; the last one becomes the exit status and holds back the success text.
  QorctlStatus refused = 0;
  for (uint32_t i = 0; i < ini->sectionCount; ++i) {
    IniSection* section = inifileGetSection(ini, i);
    if (configSection(slot, &section, 1, "set", &refused) == kMonitorMode) return kMonitorMode;
  }
  if (refused != 0) return refused;
  QorctlPrint("%s", kPushDone);
  return QORCTL_SUCCESS;
}

// The set file-type option table.
struct ImportTable {
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<share>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* t = arg_str0("t", nullptr, "<type>", "file type");
  arg_str* b = arg_str0("b", nullptr, "<type>", "reboot type");
  arg_str* s = arg_str0("s", nullptr, "<state>", "end state");
  arg_str* c = arg_str0("c", nullptr, "<FQDD>", "component");
  arg_int* w = arg_int0("w", nullptr, "<seconds>", "wait time");
  arg_lit* preview = arg_lit0(nullptr, "preview", "preview");
  arg_lit* customdefaults = arg_lit0(nullptr, "customdefaults", "custom defaults");
  // Last for the same reason as in ExportTable: the pointers above must be set before the table is
  // built from them.
  RemoteArgTable table{f, l, u, p, t, b, s, c, w, preview, customdefaults, arg_end(20)};
};

// The import line: the user's words, the value after "-f" in double quotes.
int SendImport(XmlHttpSession* session, int argc, char** argv, char* reply, QorctlStatus* status) {
  // The share path after -l is not in this list, unlike in ShareExport; only the file name is
  // quoted for an import.
  static constexpr const char* kQuoted[] = {"-f", nullptr};
  ScannedHeapBuffer line(kExportLineRoom);
  if (!line) return kFileOpFailed;
  if (ExportLine(line.get(), argc, argv, kQuoted) != 0) {
    *status = kLineTooLong;
    return kFileOpStatus;
  }
  if (int rc = SendExport(session, line.get(), reply, status); rc != 0) return rc;
  QorctlPrint("%s", reply);
  return kFileOpDone;
}

}  // namespace

// Judges the "set" lines that the small table in RemoteQorctlSet could not parse. Imports of XML
// and JSON are carried out here. kFileOpIni promises that the file has been checked and that the
// controller still takes ini, so the caller can push without asking again.
int RemoteEnumerateSetFileOperationType(XmlHttpSession** slot, int argc, char** argv, QorctlStatus* status) {
  ImportTable o;
  if (!o.table.ok() || arg_parse(argc, argv, o.table.get()) > 0) return kFileOpNotMine;
  const bool l = o.l->count > 0, u = o.u->count > 0, p = o.p->count > 0;
  const bool rebootOptions = o.s->count > 0 || o.b->count > 0 || o.w->count > 0;
  if (o.customdefaults->count > 0) {
    if (o.preview->count > 0 || o.c->count > 0) {
      Syntax();
      return kFileOpFailed;
    }
    if (o.t->count > 0 && !Is(Value(o.t), "xml")) {
      QorctlError("%s", QOR_MSG_QOR1297);
      return kFileOpFailed;
    }
  }
  if (o.f->count == 0) {
    Syntax();
    return kFileOpFailed;
  }
  ScannedHeapBuffer buffer(kExportReplySize);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return kFileOpFailed;
  }
  char* reply = buffer.get();
  XmlHttpSession* session = *slot;
  if (o.t->count == 0) {
    // Share and reboot options make sense only with a file type, so with them a missing -t is a
    // syntax error; without them the line is not this form.
    if (l || u || rebootOptions) {
      Syntax();
      return kFileOpFailed;
    }
    return kFileOpNotMine;
  }
  const char* type = Value(o.t);
  if (Is(type, "ini")) {
    // The file is checked before anything is asked of the controller.
    if (QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_REMOTE_CONFIG_INI, Value(o.f)); checked != 0) {
      *status = checked;
      return kFileOpStatus;
    }
    if (IniDropped(session, reply)) {
      QorctlError(QOR_MSG_QOR1282, QOR_MSG_INI_DROPPED_VERSION, "set");
      return kFileOpIniDropped;
    }
    if (l || u || rebootOptions || o.preview->count > 0 || o.c->count > 0) {
      Syntax();
      return kFileOpFailed;
    }
    return kFileOpIni;
  }
  if (!Is(type, "xml") && !Is(type, "json")) {
    QorctlError("%s", IniDropped(session, reply) ? QOR_MSG_QOR971 : QOR_MSG_T_TYPES);
    return kFileOpFailed;
  }
  if (u || p) {
    const char* problem = nullptr;
    if (!l) {
      problem = "-u and -p cannot occur without -l.";
    } else if (!(u && p)) {
      problem = "-u and -p must be specified together.";
    }
    if (problem != nullptr) {
      QorctlError("%s", problem);
      return kFileOpFailed;
    }
  }
  // With a share the controller reads the file itself, so nothing is checked or uploaded from the
  // host and the import command alone is enough.
  if (l) return SendImport(session, argc, argv, reply, status);
  const char* file = Value(o.f);
  if (QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_REMOTE_SET_XMLJSON, file); checked != QORCTL_SUCCESS) {
    *status = checked;
    return kFileOpStatus;
  }
  QorctlPrint("Please wait while qorctl transfers the file.");
  // The upload must come before the import command, which works on the file that is then on the
  // controller. If the upload fails, no import is started.
  if (int rc = xmlHttpPutFile(session, file, "XMLIMPORT"); rc != 0) {
    QorctlError("%s", rc == 9    ? kRemotePrivilegesText
                      : rc == 25 ? kRemoteQor1260
                                 : "Unable to transfer the XML configuration file to the QOR.");
    return kFileOpFailed;
  }
  QorctlPrint("File transferred successfully. Initiating the import operation.");
  return SendImport(session, argc, argv, reply, status);
}

int RemoteQorctlSet(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return QORCTL_SYNTAX;
  bool continueWritten = false;
  // Looks for the option spelled out, in any letter case. The table below would accept a shortened
  // form too, and comparing the two is how the shortened form gets refused.
  for (int i = 1; i < argc; ++i) continueWritten = continueWritten || Is(argv[i], "--continue");
  ScannedHeapBuffer buffer(kHandlerBufferSize);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  char* reply = buffer.get();
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* c = arg_str0("c", nullptr, "<text>", "component");
  arg_lit* cont = arg_lit0(nullptr, "continue", "go on past refusals");
  RemoteArgTable table{f, c, cont, arg_end(20)};
  if (!table.ok()) return QORCTL_NO_MEMORY;
  // Any option besides -f, -c and --continue fails this parse, so every line with -t goes through
  // the file-type form.
  if (arg_parse(argc, argv, table.get()) > 0) {
    QorctlStatus status = 0;
    switch (int rc = RemoteEnumerateSetFileOperationType(slot, argc, argv, &status)) {
      case kFileOpIni:
        break;
      case kFileOpDone:
        return QORCTL_SUCCESS;
      case kFileOpFailed:
        return 204;
      case kFileOpStatus:
        return status;
      default:
        return rc >= 201 && rc <= 217 ? rc : kRemoteNotMine;
    }
    // -t ini: the file comes from the file-type form.
    ImportTable o;
    if (!o.table.ok() || arg_parse(argc, argv, o.table.get()) > 0) return kRemoteNotMine;
    // The file-type table has no --continue, so a line that reached this point cannot have asked
    // for it and the push stops at a refusal.
    return SetIniPush(slot, Value(o.f), false, reply);
  }
  const bool abbreviatedContinue = cont->count > 0 && !continueWritten;
  if (f->count == 0) {
    // Without -f the line is not this handler's, unless a shortened --continue was given, which is
    // a syntax error in any case.
    if (!abbreviatedContinue) return kRemoteNotMine;
    Syntax();
    return QORCTL_SYNTAX;
  }
  if (QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_REMOTE_CONFIG_INI, Value(f)); checked != 0)
    return checked;
  if (IniDropped(*slot, reply)) {
    QorctlError(QOR_MSG_QOR1283, "set", QOR_MSG_INI_DROPPED_VERSION, "set");
    return 203;
  }
  // The component option belongs to the file-type form; with a plain ini file it is refused after
  // the file and the ini support have been checked.
  if (c->count > 0 || abbreviatedContinue) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  return SetIniPush(slot, Value(f), continueWritten, reply);
}

namespace {

// The grouped "config" push of the newer controllers: sections of one name travel together; a
// reply with "ERROR: " ends the push unless continueFlag.
QorctlStatus GroupedConfigPush(XmlHttpSession* session, IniFile* ini, bool continueFlag, char* reply) {
  const uint32_t count = ini->sectionCount;
  for (uint32_t i = 0; i < count;) {
    IniSection* first = inifileGetSection(ini, i);
    const char* name = inifileGetSectionName(first);
    std::string text = std::string("qorctl config -f -g ") + name + "\n" + SectionLines(first, false);
    if (text.size() > kPushTextLimit) return RemoteCommandTooLong();
    QorctlPrintNoNewline("Configuring: [%s]", name);
    // The step in the loop head moves past the first section. Sections are joined only while their
    // names are equal and adjacent: with A, A, B, A the first two share a command, B gets its own
    // and so does the last A.
    for (++i; i < count && StrEqual(inifileGetSectionName(inifileGetSection(ini, i)), name) != 0; ++i) {
      const std::string more = SectionLines(inifileGetSection(ini, i), true);
      // The index stays on the section that did not fit, so the next round opens a new command
      // with it.
      if (text.size() + more.size() > kPushTextLimit) break;
      text += more;
    }
    ZeroFill(reply, kGroupReplySize);
    RemoteExecResult r = RemoteExec(session, text.c_str(), reply, kGroupReplySize);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    if (!r.sent) {
      QorctlError(kPieceFirmwareFailedText, 1u);
      return QORCTL_FAILED;
    }
    // The reply text decides here, with the blank after the colon being part of the match.
    if (strstr(reply, "ERROR: ") != nullptr) {
      QorctlPrint("%s", reply);
      // A refusal with status 0 still is a refusal.
      if (!continueFlag) return r.commandStatus != 0 ? static_cast<QorctlStatus>(r.commandStatus) : QORCTL_FAILED;
    }
  }
  return QORCTL_SUCCESS;
}

// config -f: the push or, with verifyOnly, the check of every section (the file checked already).
QorctlStatus ConfigFromFile(XmlHttpSession** slot, const char* path, bool verifyOnly, bool continueFlag,
                            char* reply) {
  // The controller is asked for its information before the file is parsed, so a session that
  // cannot run commands ends here with the controller's own status and no section is sent.
  ZeroFill(reply, kGroupReplySize);
  RemoteExecResult info = RemoteExec(*slot, "qorctl getconfig -g corvaneinfo", reply, kGroupReplySize);
  if (!info.sent) return QORCTL_FAILED;
  if (info.commandStatus != 0) {
    ShowRefusal(reply, info.commandStatus);
    return static_cast<QorctlStatus>(info.commandStatus);  // nothing was imported
  }
  IniTree tree;
  if (QorctlStatus rc = tree.Open(path); rc != 0) return rc;
  IniFile* ini = tree.ini;
  QorctlStatus status = QORCTL_SUCCESS;
  if (verifyOnly) {
    QorctlStatus refused = 0;
    for (uint32_t i = 0; i < ini->sectionCount; ++i) {
      IniSection* section = inifileGetSection(ini, i);
      // configSection can fail without noting a refusal, for instance when it has no memory. That
      // must still count, otherwise an unchecked file would be reported as valid.
      if (configSection(slot, &section, 0, "config", &refused) != 0 && refused == 0) refused = QORCTL_FAILED;
    }
    // Whatever the single refusals were, a failed check ends with 17, the same status IniTree
    // gives for a file without sections.
    if (refused != 0) {
      QorctlError("Error parsing the QOR configuration file");
      return 17;
    }
    QorctlPrint("QOR configuration file is valid");
    return QORCTL_SUCCESS;
  }
  if (NewCorvane()) {
    status = GroupedConfigPush(*slot, ini, continueFlag, reply);
  } else {
    QorctlStatus refused = 0;
    // Setting status to kMonitorMode is what ends this loop early. Other refusals are collected in
    // refused and become the result only after every section was tried.
    for (uint32_t i = 0; i < ini->sectionCount && status == QORCTL_SUCCESS; ++i) {
      IniSection* section = inifileGetSection(ini, i);
      if (configSection(slot, &section, 1, "config", &refused) == kMonitorMode) status = kMonitorMode;
    }
    if (status == QORCTL_SUCCESS) status = refused;
  }
  if (status != QORCTL_SUCCESS) return status;
  QorctlPrint("%s", kPushDone);
  if (EndpointIs("Corvane8") || EndpointIs("Corvane9")) QorctlPrint("\n%s", QOR_MSG_QOR1169);
  return QORCTL_SUCCESS;
}

}  // namespace

// Serves both words: "set" is passed on to RemoteQorctlSet, and only "config" is handled here. The
// comparison ignores letter case.
int RemoteQorctlConfig(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return QORCTL_SYNTAX;
  if (StrEqualNoCase(argv[0], "set") != 0) return RemoteQorctlSet(slot, argc, argv);
  if (StrEqualNoCase(argv[0], "config") == 0) return kRemoteNotMine;
  bool continueWritten = false;
  for (int i = 1; i < argc; ++i) continueWritten = continueWritten || Is(argv[i], "--continue");
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_lit* p = arg_lit0("p", nullptr, "remove the passwords from the file afterwards");
  arg_lit* c = arg_lit0("c", nullptr, "verify only");
  arg_lit* cont = arg_lit0(nullptr, "continue", "go on past refusals");
  RemoteArgTable table{f, p, c, cont, arg_end(20)};
  // Only remembered at this point: the support probe comes first, so on a controller without
  // "config" even a line that does not parse ends with 203.
  const bool parsed = table.ok() && arg_parse(argc, argv, table.get()) == 0;
  // A file to push is checked before anything is asked of the controller.
  if (parsed && f->count > 0 && !(cont->count > 0 && !continueWritten)) {
    if (QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_REMOTE_CONFIG_INI, Value(f)); checked != 0)
      return checked;
  }
  if (checkCommandSupport(slot, "qorctl help config") == 0) return 203;
  if (!parsed) return kRemoteNotMine;
  // A shortened --continue is refused here; the file check above was skipped for it, so it must
  // not get as far as the push.
  if (cont->count > 0 && !continueWritten) {
    Syntax();
    return QORCTL_SYNTAX;
  }
  if (f->count == 0) return kRemoteNotMine;
  ScannedHeapBuffer buffer(kGroupReplySize);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  const QorctlStatus status = ConfigFromFile(slot, Value(f), c->count > 0, continueWritten, buffer.get());
  // Runs after the push, which needs the passwords in the file, and whatever the status was: a
  // refused push or a mere check with -c removes them as well.
  if (p->count > 0) QorctlConfigRemovePasswordsFromFile(Value(f));
  return status;
}
