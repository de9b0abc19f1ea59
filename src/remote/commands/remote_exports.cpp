/*
 * Runs the command lines that pull data off a controller: a handler matches the first words,
 * parses the options, sends a preparing command, waits if needed and passes the download to a
 * piece loop or an Export function. kRemoteNotMine is the answer for a line left to the caller.
 * One reply buffer serves successive commands, so what a later step needs must be taken out of it
 * before the next send. Prepared data is removed either by the download loop or by a remove
 * command here. The inlet export also keeps its session in a global cell, which RemoveZombieFile
 * uses to clean up.
 */
#include "commands/remote_exports.h"

#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chunked_output.h"
#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "fetch_loop.h"
#include "remote.h"
#include "remote_exec.h"
#include "replacefile.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "zerofill.h"

// Null outside a run of the inlet handler. InletCell allocates it; InletCell and RemoveZombieFile
// both free it and set it back to null, so whichever comes second finds nothing to release.
XmlHttpSession** inlet_gpContext = nullptr;

namespace {

constexpr uint32_t kReplySize = kPieceReplySize;
constexpr size_t kCommandRoom = 1024;
// Longest accepted path: 64 characters pass, 65 are refused with kPathTooLong.
constexpr size_t kHostFileLimit = 64;
constexpr QorctlStatus kMissingWord = 204;
constexpr QorctlStatus kCannotCreate = 207;
constexpr QorctlStatus kParseReported = 208;
constexpr QorctlStatus kExportFailed = 209;
constexpr QorctlStatus kPathTooLong = 202;
constexpr QorctlStatus kLineTooLong = 104;  // reported by the builder
constexpr uint32_t kDiagPollMs = 3000;
constexpr uint32_t kHwParsePollMs = 5000;
constexpr uint32_t kCopyPollMs = 1000;
constexpr uint32_t kDumpPollMs = 2000;
constexpr int kDumpPolls = 60;

constexpr const char kRequestFailed[] =
    "Unable to process the HTTP command request. Please retry the command after some time.";
constexpr const char kCreateFailed[] = "Could not open a file in the specified path";
constexpr const char kPathTooLongText[] = "File path too long.";
constexpr const char kQueryFailed[] = "Failed to query the operation status.";
constexpr const char* kFetchNotice = kPieceFetchNotice;
constexpr const char* kSerialNotice = kPieceSerialNotice;
constexpr const char kHwViewNotice[] =
    "Please wait while the Hardware Inventory is being fetched. Depending on the network speed, \nit may take "
    "sometime to complete this operation.\n";
constexpr const char kHwFetchNotice[] =
    "Please wait while the Hardware Inventory is being fetched. Depending on the network speed, \nit may take "
    "several minutes to complete this operation.\n";
constexpr const char kInletQor930[] =
    "QOR930 : Unable to export the inlet temperature data.\n       Wait for the underlying instrumentation to "
    "populate the thermal tables.\n       Retry the operation. If problem persists, contact the service provider.";

// The -f and -l values travel in double quotes (a path with blanks stays one word).
constexpr const char* kQuotedFlags[] = {"-f", "-l", nullptr};
constexpr RemoteWordRules kRemoteWordsQuotedPaths{false, kQuotedFlags};

QorctlStatus Syntax(QorctlStatus status = QORCTL_SYNTAX) {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return status;
}

bool Is(const char* word, const char* expected) { return word != nullptr && StrEqualNoCase(word, expected) != 0; }

// Turns an unset endpoint into an empty string, so the StrEqual tests below never get a null
// pointer.
const char* Endpoint() { return remoteEndpoint != nullptr ? remoteEndpoint : ""; }

// Null when the option was not given, so a caller that needs a path first checks count or declares
// the option mandatory with arg_str1.
const char* Value(const arg_str* option) { return option->count > 0 ? option->sval[0] : nullptr; }

// "qorctl" and the words of the line, into a zero-filled room of 1024 bytes: 0, or 104 after
// "Command line too long" (a line that does not fit is refused, never cut).
QorctlStatus BuildText(char* text, int argc, char** argv, const RemoteWordRules& rules) {
  // The first word goes in here because RemoteBuildCommandLine adds the words of argv to the text
  // already in the buffer.
  snprintf(text, kCommandRoom, "qorctl");
  return RemoteBuildCommandLine(argc, argv, text, kCommandRoom, rules);
}

// For remove commands, whose outcome does not change the status the handler has settled on. The
// reply is overwritten, so nothing in it may be needed afterwards.
void SendUnchecked(XmlHttpSession** slot, const char* command, char* reply) {
  uint32_t cmdrc = 0;
  xmlHttpSendCommand(*slot, command, reply, kReplySize, &cmdrc);
}

// The host file of a download must be writable; what is there stays until the download replaces it
// whole (replacefile.h).
bool Writable(const char* path) { return OSReplaceFileProbe(path) == OS_REPLACE_OK; }

// Buffers of one handler run: the command text and the reply.
struct Buffers {
  // Both allocations are tried before the check. ok() must be asked before either buffer is used,
  // and it prints the out-of-memory message itself, so callers only return QORCTL_NO_MEMORY.
  ScannedHeapBuffer text{kCommandRoom};
  ScannedHeapBuffer reply{kReplySize};
  bool ok() const {
    if (text && reply) return true;
    QorctlError("%s", kPieceNoMemoryText);
    return false;
  }
};

// ---- techsupreport and caretrace ----

// The command that prepares a report, then its sized download into the host file.
int SendAndDownload(XmlHttpSession** slot, const char* text, char* reply, const std::string& host,
                    int (*download)(XmlHttpSession**, int, char**, const char*)) {
  int rc = QorctlPieceSourceCommand(slot, text, reply, kReplySize, nullptr);
  if (rc != 0) return rc;
  return download(slot, 0, nullptr, host.c_str());
}

}  // namespace

std::string RemoteZipHostName(const char* fileValue) {
  // The search is case-sensitive and looks anywhere in the name: "tsr" becomes "tsr.zip",
  // "a.zip.old" stays as it is, "A.ZIP" becomes "A.ZIP.zip". Null gives ".zip".
  std::string name = fileValue != nullptr ? fileValue : "";
  if (name.find(".zip") == std::string::npos) name += ".zip";
  return name;
}

int RemoteQorctlTSR(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1 || !Is(argv[0], "techsupreport")) return kRemoteNotMine;
  if (argc < 2) return Syntax(kMissingWord);
  if (!Is(argv[1], "export")) return kRemoteNotMine;
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<location>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  // arg_parse skips argv[0] as the program name, so the subcommand counts as a positional word;
  // without this entry a valid line would fail to parse.
  arg_str* word = arg_str1(nullptr, nullptr, "export", "form");
  RemoteArgTable table{f, l, u, p, word, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax();
  if (l->count > 0) return kRemoteNotMine;
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  if (BuildText(b.text.get(), argc, argv, kRemoteWordsPlain) != 0) return kLineTooLong;
  if (f->count == 0) return Syntax();
  return SendAndDownload(slot, b.text.get(), b.reply.get(), RemoteZipHostName(Value(f)), ExportTSR);
}

int RemoteQorctlCareTrace(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1 || !Is(argv[0], "caretrace")) return kRemoteNotMine;
  if (argc < 2) return Syntax(kMissingWord);
  const bool collect = Is(argv[1], "collect");
  if (!collect && !Is(argv[1], "exportlastcollection")) return kRemoteNotMine;
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<location>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* word = arg_str1(nullptr, nullptr, collect ? "collect" : "exportlastcollection", "form");
  // The collection's own options; the export table has none of them.
  arg_str* t = collect ? arg_str0("t", nullptr, "<logtype>", "log types") : nullptr;
  // None of the three extra options is read back. They are declared so that arg_parse accepts
  // them, and their words reach the controller through the text built from argv.
  arg_lit* filter = collect ? arg_lit0(nullptr, "filter", "filter") : nullptr;
  arg_lit* upload = collect ? arg_lit0(nullptr, "upload", "upload") : nullptr;
  // Two tables rather than one with null entries, because argtable takes a null entry for a failed
  // allocation.
  RemoteArgTable table = collect ? RemoteArgTable{f, l, u, p, word, t, filter, upload, arg_end(20)}
                                 : RemoteArgTable{f, l, u, p, word, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax();
  if (l->count > 0) return kRemoteNotMine;
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  if (BuildText(b.text.get(), argc, argv, kRemoteWordsPlain) != 0) return kLineTooLong;
  char* reply = b.reply.get();
  if (!collect) {
    if (f->count == 0) return Syntax();
    return SendAndDownload(slot, b.text.get(), reply, RemoteZipHostName(Value(f)), ExportCareTrace);
  }
  // A collection that is not downloaded is left to the controller.
  if (f->count == 0) return kRemoteNotMine;
  const std::string host = RemoteZipHostName(Value(f));
  RemoteExecResult r = RemoteExecChecked(*slot, b.text.get(), reply, kReplySize);
  if (!r.sent) return QORCTL_FAILED;
  if (r.commandStatus != 0) return static_cast<int>(r.commandStatus);
  QorctlPrint("%s", reply);
  QorctlPrint("Please wait while the CareTrace collection is completed");
  // A failed poll has shown its reply (an "ERROR" reply too); "ParseError" still downloads.
  if (int rc = QorctlWaitParseStatus(slot, reply); rc != 0) return rc;
  return ExportCareTrace(slot, 0, nullptr, host.c_str());
}

// ---- diagnostics export ----

namespace {

// The job wait: true once the job reports 100.
bool WaitForJob(XmlHttpSession** slot, const char* statusCommand, char* reply) {
  // Next() runs before each query, so it sets the pace and also ends the loop: when it returns
  // false the wait is reported as failed instead of going on without limit.
  RemoteWait wait(kDiagPollMs);
  uint32_t progress = 0;
  while (progress != 100) {
    if (!wait.Next()) {
      QorctlError("%s", kQueryFailed);
      return false;
    }
    // The buffer still holds the last reply, or the job ID in the first round. Clearing it keeps
    // an old tail from being read as part of a shorter number.
    ZeroFill(reply, kReplySize);
    uint32_t cmdrc = 0;
    // A lost connection must not read as 0 % for ever.
    if (xmlHttpSendCommand(*slot, statusCommand, reply, kReplySize, &cmdrc) != 0) {
      QorctlError("%s", kQueryFailed);
      return false;
    }
    // The digits before a failing character count: "100%" is finished, "50%" is not.
    if (XMLConvertSTRtoUINT32(reply, &progress) != 0) {
      QorctlPrint("%s", reply);
      break;
    }
    if (progress > 100) {
      QorctlError("%s", kQueryFailed);
      return false;
    }
    QorctlWriteProgress(QorctlProgressForm::Percent, progress);
  }
  return progress == 100;
}

// The export up to its text download; *removed once the download has sent the remove command.
int DiagExport(XmlHttpSession** slot, const char* file, char* reply, bool* removed) {
  RemoteExecResult r = RemoteExecChecked(*slot, "qorctl diagnostics export -f diagexportfile", reply, kReplySize);
  if (!r.sent) return QORCTL_FAILED;
  if (r.commandStatus != 0) return static_cast<int>(r.commandStatus);
  // An error can come back as reply text with command status 0, so the text is searched as well
  // before it is used as a job ID.
  if (strstr(reply, "ERROR") != nullptr) {
    QorctlPrint("%s", reply);
    return QORCTL_FAILED;
  }
  QorctlPrint("Job ID = %s", reply);
  QorctlPrint("Please wait while the file is generated for export.");
  // The ID goes into the middle of the next command, where a line end would split it. For "J5\n"
  // the length is 3, one trailing character is cut and the terminator lands at index 2.
  const size_t length = strlen(reply);
  reply[length - RemoteTrailingLineEnd(reply, length)] = '\0';
  char statusCommand[2048];
  // The ID must be copied out of reply here, because WaitForJob clears that buffer before its
  // first query.
  snprintf(statusCommand, sizeof statusCommand, "qorctl get xmlstatus %s -v", reply);
  if (!WaitForJob(slot, statusCommand, reply)) return QORCTL_SYNTAX;
  QorctlPrintNoNewline("%s", kRemoteClearText);
  QorctlPrintNoNewline("%s", kRemoteClearText);
  QorctlPrint("Please wait while qorctl fetches the file. ");
  // Probed before *removed is set, so a file that cannot be written leaves the flag false and the
  // caller sends the remove command.
  if (!Writable(file)) {
    QorctlError("%s", kCreateFailed);
    return kCannotCreate;
  }
  *removed = true;
  return QorctlExportTextByPieces(slot, kPieceLoops[kLoopDiagnosticsExport], file);
}

}  // namespace

int RemoteQorctlDiagExport(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 2 || !Is(argv[0], "diagnostics") || !Is(argv[1], "export")) return kRemoteNotMine;
  if (!StrEqual(Endpoint(), "Corvane9")) return kRemoteNotMine;
  arg_str* f = arg_str0("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<location>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* word = arg_str1(nullptr, nullptr, "export", "form");
  RemoteArgTable table{f, l, u, p, word, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax(kMissingWord);
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  // The line belongs to this handler only with -f and no share option. The test comes after the
  // parse, so a malformed line gets 204 even when it names a share.
  if (f->count == 0 || p->count > 0 || l->count > 0 || u->count > 0) return kRemoteNotMine;
  // Tells who cleans up: true once the text loop has been started and takes care of the prepared
  // data, false while the remove command below is still owed.
  bool removed = false;
  int status = DiagExport(slot, Value(f), reply.get(), &removed);
  // A controller answering 19 leaves the line to the front end, with nothing prepared to remove.
  if (removed || status == kRemoteNotMine) return status;
  SendUnchecked(slot, "qorctl diaglocalexport remove", reply.get());
  return status;
}

// ---- qordump ----

bool RemoteEpVersionFromInfo(const char* reply, int* major, int* minor) {
  const char* info = strstr(reply, "corvaneVersionInfo");
  if (info == nullptr) return false;
  const char* eq = strchr(info, '=');
  if (eq == nullptr) return false;
  const char* v = eq + 1;
  // "=4" or "=4.x" name no minor digit: the version stays unknown.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The tests run left to right and stop at the terminator, so v[2] is read only when v[1] is a
  // character. "4.50" gives v[0] = '4' and v[2] = '5'.
  if (!digit(v[0]) || v[1] == '\0' || !digit(v[2])) return false;
  *major = v[0] - '0';
  *minor = v[2] - '0';
  return true;
}

int RemoteQorctlDiscoverEpVersion(XmlHttpSession* session, int* major, int* minor) {
  ScannedHeapBuffer reply(270336);
  if (!reply) {
    QorctlError("Failed to allocate memory");
    return 2;
  }
  uint32_t cmdrc = 0;
  if (xmlHttpSendCommand(session, "qorctl getconfig -g corvaneInfo", reply.get(), 270336, &cmdrc) != 0) return 1;
  if (cmdrc != 0 && reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  // Parsed whatever the command status was, and the result is dropped, so a caller that must
  // notice an unknown version has to preset major and minor.
  RemoteEpVersionFromInfo(reply.get(), major, minor);
  return static_cast<int>(cmdrc);
}

int RemoteEMXQorctlQordump(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return kRemoteNotMine;
  if (Is(argv[0], "getqordump")) return Syntax();
  if (!Is(argv[0], "qordump")) return kRemoteNotMine;
  const char* version = remoteEndpointVersion != nullptr ? remoteEndpointVersion : "";
  bool handled = StrEqual(Endpoint(), "EMX") && (StrEqual(version, "2.0") || StrEqual(version, "3.0"));
  if (!handled) {
    // The zeros stay when the query fails or its reply holds no version, and then the line is not
    // handled; that is why the status of the query needs no check.
    int major = 0, minor = 0;
    RemoteQorctlDiscoverEpVersion(*slot, &major, &minor);
    handled = major > 3 && minor > 4;
  }
  if (!handled) return kRemoteNotMine;
  if (argc >= 2 && !Is(argv[1], "--proxy")) return Syntax();
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  uint32_t cmdrc = 0;
  int rc = xmlHttpSendCommand(*slot, "qorctl qordump", reply.get(), kReplySize, &cmdrc);
  if (rc != 0) QorctlError("%s", kPieceUnableText);
  // A failed send has had its message above; QorctlJudgeExec covers a command that was sent but
  // did not succeed. Either way the remove command goes out before the handler gives up.
  if (rc != 0 || QorctlJudgeExec(rc, cmdrc, reply.get(), nullptr) != 0) {
    SendUnchecked(slot, "qorctl getqordump remove", reply.get());
    return QORCTL_FAILED;
  }
  reply.reset();
  return QorctlViewByPieces(slot, kPieceLoops[kLoopQordumpView]);
}

bool RemoteQordumpDumpLogForm(int argc, char* const* argv, bool* share) {
  bool dlog = false;
  *share = false;
  // Words are read in pairs from index 1: "qordump -g dlog -r x" has argc 5 and is checked at i =
  // 1 and i = 3. A last word without a partner fails. *share may already be true by then, so it
  // counts only when the function returns true.
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    if (strcmp(argv[i], "-g") == 0 && strcmp(argv[i + 1], "dlog") == 0)
      dlog = true;
    else if (strcmp(argv[i], "-r") == 0)
      *share = true;
    else
      return false;
  }
  return dlog;
}

int RemoteQorctlQordump(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 2 || !Is(argv[0], "qordump")) return kRemoteNotMine;
  bool share = false;
  if (!RemoteQordumpDumpLogForm(argc, argv, &share)) return kRemoteNotMine;
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  if (BuildText(b.text.get(), argc, argv, kRemoteWordsPlain) != 0) return kLineTooLong;
  char* reply = b.reply.get();
  if (int rc = QorctlPieceSourceCommand(slot, b.text.get(), reply, kReplySize, nullptr); rc != 0) return rc;
  QorctlPrint("%s", kFetchNotice);
  QorctlPrintNoNewline("%s", kRemoteClearText);
  for (int n = 1;; ++n) {
    ZeroFill(reply, kReplySize);
    uint32_t cmdrc = 0;
    if (xmlHttpSendCommand(*slot, "qorctl qordump -s", reply, kReplySize, &cmdrc) != 0 || cmdrc != 0) {
      QorctlError("Unable to get the status from the QOR firmware.");
      return QORCTL_FAILED;
    }
    uint32_t progress = 0;
    // Only a reply that converts cleanly to exactly 100 ends the wait; one that does not convert
    // counts as unfinished and is asked for again.
    if (QORConvertSTRtoUINT32(reply, &progress) == 0 && progress == 100) break;
    // Tested after the query and before the sleep, so the 60th unfinished reply ends the wait
    // without one more pause.
    if (n == kDumpPolls) {
      QorctlError("%s", kPieceUnableText);
      return QORCTL_FAILED;
    }
    OSSleep(kDumpPollMs);
  }
  // With -r the export is finished at 100 and nothing is fetched. Otherwise the zip is downloaded
  // under a fixed name, because this form accepts no -f.
  if (!share) return ExportQordump(slot, argc, argv, "dumplog_qordump.zip");
  QorctlPrint("Qordump logs exported successfully");
  return QORCTL_SUCCESS;
}

// ---- serialcapture export ----

// The options of "<subcommand> export -f <file> [-l <share> -u <user> -p <password>]": 0 with the host
// file (a word of argv) and whether the export goes to a share, or the syntax or path-length status.
static int ParseFileExport(int argc, char** argv, const char** file, bool* toShare) {
  // Mandatory here, so a line without -f fails in arg_parse and Value(f) cannot be null at the
  // strlen below.
  arg_str* f = arg_str1("f", nullptr, "<file>", "host file");
  arg_str* l = arg_str0("l", nullptr, "<location>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* word = arg_str1(nullptr, nullptr, "export", "form");
  RemoteArgTable table{f, l, u, p, word, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax();
  *file = Value(f);
  *toShare = l->count > 0;
  if (strlen(*file) > kHostFileLimit) {
    QorctlError("%s", kPathTooLongText);
    return kPathTooLong;
  }
  return 0;
}

int RemoteQorctlSerialCapture(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return kRemoteNotMine;
  if (Is(argv[0], "getsdc") || Is(argv[0], "getsdcnew")) return Syntax();
  if (!Is(argv[0], "serialcapture")) return kRemoteNotMine;
  if (argc < 2) return Syntax();
  if (!Is(argv[1], "export")) return kRemoteNotMine;
  const char* file = nullptr;
  bool toShare = false;
  if (int rc = ParseFileExport(argc, argv, &file, &toShare)) return rc;
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  if (BuildText(b.text.get(), argc, argv, kRemoteWordsQuotedPaths) != 0) return kLineTooLong;
  char* reply = b.reply.get();
  if (toShare) {
    if (int rc = QorctlPieceSourceCommand(slot, b.text.get(), reply, kReplySize, kRequestFailed); rc != 0) return rc;
    QorctlPrint("\nSerial data Captured exported successfully.");
    return QORCTL_SUCCESS;
  }
  if (!Writable(file)) {
    QorctlError("%s", kCreateFailed);
    return QORCTL_FAILED;
  }
  uint32_t cmdrc = 0;
  int sent = xmlHttpSendCommand(*slot, b.text.get(), reply, kReplySize, &cmdrc);
  if (int rc = QorctlJudgeExec(sent, cmdrc, reply, kRequestFailed); rc != 0) return rc;
  ZeroFill(reply, kReplySize);
  // The answer picks the download loop. The status is not looked at: reply was cleared just
  // before, so a command that brought nothing back fails the comparison and the text loop is used.
  xmlHttpSendCommand(*slot, "qorctl getsdc CHECK", reply, kReplySize, &cmdrc);
  if (strcmp(reply, "NEWSDC") == 0) return QorctlExportSizedByPieces(slot, kPieceLoops[kLoopSerialCaptureSized], file);
  QorctlPrint("%s", kSerialNotice);
  return QorctlExportTextByPieces(slot, kPieceLoops[kLoopSerialCaptureText], file);
}

// ---- hwinventory ----

namespace {

// The inventory view of a new controller: hwcreate, the parse wait, the pieces.
int HwInventoryView(XmlHttpSession** slot) {
  QorctlPrint("%s", kHwViewNotice);
  ScannedHeapBuffer buffer(kReplySize);
  if (!buffer) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  char* reply = buffer.get();
  // Stays the answer for a failed hwcreate, a failed status command and a wait that runs out; only
  // a reported parse error changes it.
  int status = QORCTL_FAILED;
  if (QorctlExportXmlHttpSendCommand(slot, "qorctl hwinventory hwcreate", reply, kReplySize, 0) == 0) {
    RemoteWait wait(kHwParsePollMs);
    while (wait.Next()) {
      ZeroFill(reply, kReplySize);
      if (QorctlExportXmlHttpSendCommand(slot, "qorctl hwinventory getparsestatus", reply, kReplySize, 0) != 0) break;
      // Tested before ParseComplete, so a reply that holds both counts as failed.
      const bool failed = strstr(reply, "ParseError") != nullptr || strstr(reply, "QOR995") != nullptr;
      if (failed) {
        QorctlError("%s", reply);
        status = kParseReported;
        break;
      }
      if (strstr(reply, "ParseComplete") != nullptr) {
        // reply points into this buffer and must not be used from here on, so the view is returned
        // directly and does not reach the remove command below.
        buffer.reset();
        return QorctlViewByPieces(slot, kPieceLoops[kLoopHwInventoryView]);  // removes the view itself
      }
    }
  }
  SendUnchecked(slot, "qorctl hwview remove", reply);
  return status;
}

}  // namespace

int RemoteQorctlHwInv(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1) return kRemoteNotMine;
  if (Is(argv[0], "gethwinventory") || Is(argv[0], "copystatus")) return Syntax();
  if (!Is(argv[0], "hwinventory")) return kRemoteNotMine;
  // Picks the way of working. These two endpoints have a view and an export that reports progress;
  // for others the export sends the plain command and fetches text, and the bare "hwinventory" is
  // left to the caller.
  const bool fresh = StrEqual(Endpoint(), "Corvane8") || StrEqual(Endpoint(), "Corvane9");
  if (argc == 1) return fresh ? HwInventoryView(slot) : kRemoteNotMine;
  if (!Is(argv[1], "export")) return kRemoteNotMine;
  const char* file = nullptr;
  bool toShare = false;
  if (int rc = ParseFileExport(argc, argv, &file, &toShare)) return rc;
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  char* text = b.text.get();
  if (BuildText(text, argc, argv, kRemoteWordsQuotedPaths) != 0) return kLineTooLong;
  if (fresh) {
    // The export may add "new" to the option: both must fit.
    if (strlen(text) + strlen(" -b Progressnew") >= kCommandRoom) return RemoteCommandTooLong();
    // At most 1008 characters get this far: with the 12 added here, 3 for "new" and the terminator
    // they fill the 1024 bytes exactly.
    strcat(text, " -b Progress");
    // text belongs to b, so the parameters must not outlive it. The values are given by position
    // and have to keep the field order of QorctlExportParams; the command with %d is a format that
    // takes a number.
    QorctlExportParams params{text,
                              file,
                              "hwinventory",
                              "qorctl hwinventory getcopystatus",
                              "qorctl hwinventory getcopystatus remove",
                              "qorctl gethwinventory size",
                              "qorctl gethwinventory remove",
                              "qorctl gethwinventory %d",
                              "Exporting hwinventory",
                              toShare ? 1u : 0u};
    switch (QorctlExportOperation(slot, params)) {
      case 0:
        return QORCTL_SUCCESS;
      case kQorctlExportNotWritten:
        return QORCTL_FAILED;  // the host file could not be written whole
      default:
        return kExportFailed;
    }
  }
  char* reply = b.reply.get();
  if (!toShare && !Writable(file)) {
    QorctlError("%s", kCreateFailed);
    return QORCTL_FAILED;
  }
  if (int rc = QorctlPieceSourceCommand(slot, text, reply, kReplySize, kRequestFailed); rc != 0) return rc;
  if (toShare) {
    QorctlPrint("\nHardware Inventory exported successfully.");
    return QORCTL_SUCCESS;
  }
  QorctlPrint("%s", kHwFetchNotice);
  return QorctlExportTextByPieces(slot, kPieceLoops[kLoopHwInventoryExport], file);
}

// ---- inlettemphistory export ----

namespace {

// The share export: the controller copies; follow its count until "Complete".
int InletShareExport(XmlHttpSession** slot, char* reply) {
  uint32_t total = 0;
  // The reply to the export command is itself the total that later counts are measured against, so
  // it must be converted before the loop clears the buffer.
  if (QORConvertSTRtoUINT32(reply, &total) != 0) {
    QorctlError("%s", kInletQor930);
    return QORCTL_FAILED;
  }
  bool complete = false;
  RemoteWait wait(kCopyPollMs);
  // The first query goes out at once and the wait comes between queries. If wait.Next() ends the
  // loop, complete is still false and the export counts as failed.
  do {
    ZeroFill(reply, kReplySize);
    uint32_t cmdrc = 0;
    if (xmlHttpSendCommand(*slot, "qorctl inlettemphistory getcopystatus", reply, kReplySize, &cmdrc) != 0) {
      QorctlError("%s", kInletQor930);
      break;
    }
    if (cmdrc != 0) {
      QorctlJudgeExec(0, cmdrc, reply, nullptr);
      break;
    }
    if (strstr(reply, "ERROR") != nullptr) {
      QorctlPrint("%s", kInletQor930);
      break;
    }
    // Must come before the conversion: "Complete" is not a number and would be taken for a failure
    // there.
    if (strstr(reply, "Complete") != nullptr) {
      complete = true;
      break;
    }
    uint32_t done = 0;
    if (QORConvertSTRtoUINT32(reply, &done) != 0) {
      QorctlError("%s", kInletQor930);
      break;
    }
    QorctlWriteProgress(QorctlProgressForm::PercentTight, QorctlProgressPercent(done, total, PercentOrder::DivideFirst));
  } while (wait.Next());
  if (!complete) {
    QorctlError("%s", kInletQor930);
    return QORCTL_FAILED;
  }
  // The loop leaves on "Complete" without writing a percentage, so the display is brought to 100
  // here.
  QorctlWriteProgress(QorctlProgressForm::PercentTight, 100);
  QorctlPrint("\nInlet temperature history exported successfully.");
  return QORCTL_SUCCESS;
}

int InletLocalExport(XmlHttpSession** slot, const char* file, char* reply) {
  QorctlPrint("%s", kFetchNotice);
  ZeroFill(reply, kReplySize);
  uint32_t cmdrc = 0;
  // The outcome is judged by the reply alone: unless it converts to a number there is no total and
  // nothing is downloaded.
  xmlHttpSendCommand(*slot, "qorctl getinlethistory size", reply, kReplySize, &cmdrc);
  uint32_t total = 0;
  if (QORConvertSTRtoUINT32(reply, &total) != 0) {
    QorctlError("%s", kInletQor930);
    return QORCTL_FAILED;
  }
  return QorctlExportTextByPieces(slot, kPieceLoops[kLoopInletHistoryExport], file, total);
}

// The cell lives while the handler runs.
struct InletCell {
  bool ok = false;
  explicit InletCell(XmlHttpSession** slot) {
    // malloc rather than new, because the destructor and RemoveZombieFile both release the cell
    // with free. The session pointer is copied into it, so the cell holds the session as it was
    // when the handler began.
    inlet_gpContext = static_cast<XmlHttpSession**>(malloc(sizeof(XmlHttpSession*)));
    if (inlet_gpContext == nullptr) return;
    *inlet_gpContext = slot != nullptr ? *slot : nullptr;
    ok = true;
  }
  ~InletCell() {
    // free accepts null, so this also holds when the allocation failed or RemoveZombieFile has
    // emptied the cell already.
    free(inlet_gpContext);
    inlet_gpContext = nullptr;
  }
};

int InletExport(XmlHttpSession** slot, int argc, char** argv, const char* file, bool share, char* text, char* reply) {
  if (strlen(file) > kHostFileLimit) {
    QorctlError("%s", kPathTooLongText);
    return kPathTooLong;
  }
  if (BuildText(text, argc, argv, kRemoteWordsQuotedPaths) != 0) return kLineTooLong;
  if (!share && !Writable(file)) {
    QorctlError("%s", kCreateFailed);
    return kCannotCreate;
  }
  // On success reply holds what InletShareExport reads as its total; InletLocalExport clears it
  // and asks for the size itself.
  if (int rc = QorctlPieceSourceCommand(slot, text, reply, kReplySize, kRequestFailed); rc != 0) return rc;
  return share ? InletShareExport(slot, reply) : InletLocalExport(slot, file, reply);
}

}  // namespace

int RemoteQorctlInletTemp(XmlHttpSession** slot, int argc, char** argv) {
  // Declared first so that its destructor runs on each return below and leaves the global null
  // again.
  InletCell cell(slot);
  if (!cell.ok) return QORCTL_SYNTAX;
  if (argc < 1) return kRemoteNotMine;
  if (Is(argv[0], "getinlethistory") || Is(argv[0], "copystatus")) return Syntax();
  if (!Is(argv[0], "inlettemphistory")) return kRemoteNotMine;
  if (argc < 2) return Syntax();
  if (!Is(argv[1], "export")) return kRemoteNotMine;
  arg_str* f = arg_str1("f", nullptr, "<file>", "host file");
  arg_str* t = arg_str1("t", nullptr, "<type>", "history type");
  arg_str* l = arg_str0("l", nullptr, "<location>", "share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* word = arg_str1(nullptr, nullptr, "export", "form");
  RemoteArgTable table{f, t, l, u, p, word, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax();
  Buffers b;
  if (!b.ok()) return QORCTL_NO_MEMORY;
  const bool share = l->count > 0;
  // The status is kept aside because the remove commands below run whether the export worked or
  // not, and reuse the reply buffer.
  int status = InletExport(slot, argc, argv, Value(f), share, b.text.get(), b.reply.get());
  if (share) SendUnchecked(slot, "qorctl inlettemphistory getcopystatus remove", b.reply.get());
  SendUnchecked(slot, "qorctl getinlethistory remove", b.reply.get());
  return status;
}

void RemoveZombieFile() {
  if (inlet_gpContext == nullptr) return;
  if (*inlet_gpContext != nullptr) {
    // A buffer of its own, since the handler's buffers cannot be reached from here.
    char reply[256] = {};
    uint32_t cmdrc = 0;
    xmlHttpSendCommand(*inlet_gpContext, "qorctl getinlethistory remove", reply, sizeof reply, &cmdrc);
  }
  // Set to null as well as freed, so neither a second call nor the destructor of InletCell frees
  // it twice.
  free(inlet_gpContext);
  inlet_gpContext = nullptr;
}
