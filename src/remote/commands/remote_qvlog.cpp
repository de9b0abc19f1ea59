// The vault log and the chassis log: views fetched in pieces ("qorctl gimmelog N") and printed or
// paged, exports written into a host file. One member row says where the two differ.
#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "chunked_output.h"
#include "command_text.h"
#include "commands/remote_exec.h"
#include "commands/remote_logs.h"
#include "heapbuffer.h"
#include "long_option.h"
#include "output.h"
#include "fetch_loop.h"
#include "remote.h"
#include "replacefile.h"
#include "strlib.h"
#include "tracelog.h"
#include "zerofill.h"

namespace {

// Runs the view and export of two controller logs through one set of functions, with a LogMember
// row supplying the words, statuses and endpoints that differ. Run picks View or Export from the
// second word; each parses the options, builds one command text, sends it, and leaves the fetching
// to a piece loop or to the compressed export. A failure once a command has gone out passes
// through Finish, which sends the remove command and keeps the outcome.
// isFirmwareCompressionCapable stands apart and only reads a version out of the controller
// information.
constexpr uint32_t kCommandSize = 1024;
constexpr uint32_t kInfoReplySize = 0x42000;
constexpr uint32_t kEntryLimit = 1001;
constexpr const char kRemove[] = "qorctl gimmelog remove";
constexpr const char kCountCommand[] = "qorctl qvlog view -i";
constexpr const char kNoFile[] = "Could not open a file in the specified path";
constexpr const char kQor1158[] =
    "QOR1158: The requested number of log entries exceeds the limit.\n       Retrieve a smaller number of log "
    "entries using remote QORCTL or \n       use firmware or local QORCTL to view all the log entries. To "
    "retrieve a \n       limited number of log entries, use the -n option. For example, to view \n       the last "
    "10 log entries, run the command \"qorctl qvlog view -n 10\".";
constexpr const char* const kQuoteAfterTime[] = {"-e", "-r", nullptr};
constexpr RemoteWordRules kViewWords{false, kQuoteAfterTime};

// As a LogMember status this is a marker, not an outcome: Judge then keeps what QorctlJudgeExec
// made of the reply instead of putting a fixed status in its place.
constexpr int kCmdrc = kPieceStatusCmdrc;

// View, Export and Judge branch on these fields and not on the log's name, so a new difference
// between the two logs belongs in the row.
struct LogMember {
  const char* word;
  // Indexes into kPieceLoops: view when the log is shown, text when it is exported into a host
  // file.
  PieceLoopId view, text;
  bool vault;              // the vault log: -k, a numeric -n, the entry count, --complete, the new form
  int viewCmdrcStatus;     // a refused view command
  int exportCmdrcStatus;   // a refused export command
  int credentialStatus;    // export with -u or -p
  int fileStatus;          // the host file does not open
  // Places left null are skipped by NewForm, so the chassis row matches no endpoint.
  const char* newForm[2];  // endpoints that build the view first and parse it ("qvlogview")
  const char* parseAfterView;  // endpoint that parses the plain view before its pieces
};

constexpr LogMember kVault = {"qvlog", kLoopQvlogView, kLoopQvlogExport, true, kCmdrc, kCmdrc, 204, 207,
                              {"Corvane8", "Corvane9"}, nullptr};
// Both command statuses are 1, so a chassis command the controller refuses ends with 1 whatever
// code came back.
constexpr LogMember kChassis = {"chassislog", kLoopChassislogView, kLoopChassislogExport, false, 1, 1, QORCTL_SYNTAX,
                                QORCTL_FAILED, {}, "QVM"};

// Gives the comparisons an empty text instead of a null pointer while no endpoint is set.
const char* Endpoint() { return remoteEndpoint != nullptr ? remoteEndpoint : ""; }

// The caller passes the status because one message goes with several: a parse error gives
// QORCTL_SYNTAX, an abbreviated --complete gives 204.
int Syntax(int status) {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return status;
}

int NoMemory() {
  QorctlError("%s", kPieceNoMemoryText);
  return QORCTL_NO_MEMORY;
}

// The remove command unless the outcome is the controller's (19); the outcome.
int Finish(XmlHttpSession** slot, int status, char* reply) {
  if (status != kRemoteNotMine) {
    uint32_t cmdrc = 0;
    // The result of the remove is dropped so that it cannot hide the outcome passed in. Its answer
    // goes into reply, so text the caller still wants to show from that buffer has to be printed
    // first.
    xmlHttpSendCommand(*slot, kRemove, reply, kPieceReplySize, &cmdrc);
  }
  return status;
}

// A command of the member: 0; 1 not sent; the refusal shown and its status; 1 for an "ERROR" reply.
int Judge(XmlHttpSession** slot, const char* command, char* reply, int cmdrcStatus) {
  uint32_t cmdrc = 0;
  const int sent = xmlHttpSendCommand(*slot, command, reply, kPieceReplySize, &cmdrc);
  const int status = QorctlJudgeExec(sent, cmdrc, reply, nullptr);
  // Only a command that was sent and then refused gets the member's fixed status; a request that
  // was not sent keeps the judged one. With cmdrc 5 the chassis log returns 1, the vault log what
  // QorctlJudgeExec returned.
  if (sent == 0 && cmdrc != 0 && cmdrcStatus != kCmdrc) return cmdrcStatus;
  return status;
}

bool NewForm(const LogMember& m) {
  for (const char* e : m.newForm)
    if (e != nullptr && StrEqual(Endpoint(), e)) return true;
  return false;
}

// The plain vault view asks how many entries there are first: 0 go on, else the outcome (QOR1158: 0
// after the message, *refused set).
int EntryCount(XmlHttpSession** slot, char* reply, bool* refused) {
  int status = QorctlPieceSourceCommand(slot, kCountCommand, reply, kPieceReplySize, nullptr);
  if (status != 0) return status;
  unsigned first = 0, last = 0;
  if (sscanf(reply, "Start = %u, End = %u", &first, &last) < 2) {
    QorctlError("%s", kPieceUnableText);
    return QORCTL_FAILED;
  }
  // This compares the distance, not the number of entries: Start = 1, End = 1002 gives 1001 and
  // passes, End = 1003 gives 1002 and is refused. The subtraction is unsigned, so an End below
  // Start wraps to a huge value and is refused too.
  if (static_cast<uint32_t>(last - first) > kEntryLimit) {
    QorctlPrint("%s", kQor1158);
    *refused = true;
  }
  return 0;
}

// The new form of the vault view: the second word " view" becomes " qvlogview". False when the
// second word is not "view" as written.
bool ToNewForm(char* text, const char* firstWord) {
  // Points at the space before the second word: for "qorctl qvlog view" that is offset 7 + 5 = 12.
  // The text must therefore still begin with "qorctl", one space and the first word.
  char* at = text + strlen("qorctl ") + strlen(firstWord);
  if (strncmp(at, " view", 5) != 0 || (at[5] != ' ' && at[5] != '\0')) return false;
  constexpr const char kNew[] = " qvlogview";
  // The replacement is 10 characters against 5, so the text grows by 5. A text of 1018 characters
  // becomes 1023 and still fits with its terminator; 1019 is refused.
  if (strlen(text) + strlen(kNew) - 5 >= kCommandSize) return false;
  // The tail moves first, terminator included, because the longer word would overwrite its start;
  // the ranges overlap, hence memmove.
  memmove(at + strlen(kNew), at + 5, strlen(at + 5) + 1);
  memcpy(at, kNew, strlen(kNew));
  return true;
}

// Options are parsed only to decide the route; the command sent is rebuilt from the words as
// typed. The result is the outcome of the first step that fails, or that of the piece loop.
int View(const LogMember& m, XmlHttpSession** slot, int argc, char** argv) {
  arg_lit* info = arg_lit0("i", nullptr, "");
  arg_lit* more = arg_lit0(nullptr, "more", "");
  // The vault log takes only an integer after -n, so a wrong value is a syntax error here; for the
  // chassis log the word is taken as text and goes to the controller.
  void* number = m.vault ? static_cast<void*>(arg_int0("n", nullptr, "<n>", ""))
                         : static_cast<void*>(arg_str0("n", nullptr, "<n>", ""));
  RemoteArgTable common{info,
                        more,
                        number,
                        arg_str0("a", nullptr, "<agent>", ""),
                        arg_str0("b", nullptr, "<sub-category>", ""),
                        arg_str0("c", nullptr, "<category>", ""),
                        arg_str0("e", nullptr, "<end>", ""),
                        arg_int0("q", nullptr, "<sequence>", ""),
                        arg_str0("r", nullptr, "<start>", ""),
                        arg_str0("s", nullptr, "<severity>", ""),
                        m.vault ? static_cast<void*>(arg_str0("k", nullptr, "<filter>", "")) : arg_rem("", ""),
                        arg_str1(nullptr, nullptr, "view", ""),
                        arg_end(20)};
  if (!common.ok()) return NoMemory();
  if (arg_parse(argc, argv, common.get()) != 0) return Syntax(QORCTL_SYNTAX);
  // With -i nothing has been sent yet, so the command is handed back without a remove.
  if (info->count > 0) return kRemoteNotMine;
  ScannedHeapBuffer reply(kPieceReplySize);
  ScannedHeapBuffer text(kCommandSize);
  if (!reply || !text) return NoMemory();
  if (RemoteLogViewText(argc, argv, text.get(), kCommandSize) != 0) return 104;
  const bool collect = more->count > 0;
  // The words that remain once "--more" is out.
  const int remaining = argc - (collect && RemoteLongOptionWrittenOut(argc, argv, "--more") ? 1 : 0);

  // Only the bare view is counted first, with or without --more. "qvlog view -n 10" leaves four
  // words and skips the question.
  if (m.vault && remaining == 2) {
    bool refused = false;
    int status = EntryCount(slot, reply.get(), &refused);
    if (status != 0 || refused) return Finish(slot, status, reply.get());
  }
  // Tells the piece loop how the view command went: the parse status in the new form, otherwise 2,
  // lowered to 1 when the endpoint named in parseAfterView reports a nonzero parse status.
  int carried = 0;
  if (NewForm(m)) {
    if (!ToNewForm(text.get(), argv[0])) return Finish(slot, QORCTL_FAILED, reply.get());
    int status = QorctlExportXmlHttpSendCommand(slot, text.get(), reply.get(), kPieceReplySize, 0);
    if (status != 0) return Finish(slot, status, reply.get());
    carried = QorctlWaitParseStatus(slot, reply.get());
  } else {
    int status = Judge(slot, text.get(), reply.get(), m.viewCmdrcStatus);
    if (status == kRemoteNotMine) return status;
    if (status != 0) return Finish(slot, status, reply.get());
    carried = 2;
    if (m.parseAfterView != nullptr && StrEqual(Endpoint(), m.parseAfterView) &&
        QorctlWaitParseStatus(slot, reply.get()) != 0)
      carried = 1;
  }
  // The steps above can end with status 0 and still leave an error text in the buffer. It is
  // printed before Finish reuses that buffer.
  if (strstr(reply.get(), "ERROR") != nullptr) {
    QorctlPrint("%s", reply.get());
    return Finish(slot, QORCTL_FAILED, reply.get());
  }
  // The loop is not given this buffer, so it is released before the pieces are fetched.
  reply.reset();
  return QorctlViewByPieces(slot, kPieceLoops[m.view], collect, carried);
}

// Everything that can be refused locally is checked before the export command goes out: options,
// command length, credentials and the host file.
int Export(const LogMember& m, XmlHttpSession** slot, int argc, char** argv) {
  arg_str* file = arg_str1("f", nullptr, "<file>", "");
  arg_str* location = arg_str0("l", nullptr, "<location>", "");
  arg_str* user = arg_str0("u", nullptr, "<user>", "");
  arg_str* password = arg_str0("p", nullptr, "<password>", "");
  arg_lit* complete = m.vault ? arg_lit0(nullptr, "complete", "") : nullptr;
  RemoteArgTable table{file, location, user, password, complete != nullptr ? static_cast<void*>(complete) : arg_rem("", ""),
                       arg_str1(nullptr, nullptr, "export", ""), arg_end(20)};
  if (!table.ok()) return NoMemory();
  if (arg_parse(argc, argv, table.get()) != 0) return Syntax(QORCTL_SYNTAX);
  const RemoteLongFlag form =
      complete != nullptr ? RemoteLongFlagForm(complete->count, argc, argv, "--complete") : RemoteLongFlag::Absent;
  // argtable2 also accepts shortened long options, but --complete has to be written out because
  // the words are sent on as typed.
  if (form == RemoteLongFlag::Abbreviated) return Syntax(204);
  ScannedHeapBuffer reply(kPieceReplySize);
  ScannedHeapBuffer text(kCommandSize);
  if (!reply || !text) return NoMemory();
  if (location->count > 0) return kRemoteNotMine;
  // RemoteBuildCommandLine adds the words behind what the buffer already holds, so the program
  // word is put in first.
  strcpy(text.get(), "qorctl");
  if (RemoteBuildCommandLine(argc, argv, text.get(), kCommandSize, kRemoteWordsPlain) != 0) return 104;
  if (user->count > 0 || password->count > 0) return Finish(slot, Syntax(m.credentialStatus), reply.get());
  if (OSReplaceFileProbe(file->sval[0]) != OS_REPLACE_OK) {  // the old file stays until the log replaces it
    QorctlError("%s", kNoFile);
    return Finish(slot, m.fileStatus, reply.get());
  }
  int status = Judge(slot, text.get(), reply.get(), m.exportCmdrcStatus);
  if (status != 0) return Finish(slot, status, reply.get());
  reply.reset();
  // The compressed export writes the file itself. The first reply buffer is gone by now, so the
  // remove gets a new one; without memory for it the remove is left out and the export's status
  // still stands.
  if (form == RemoteLongFlag::WrittenOut) {
    status = RemoteQorctlExportCompressedQvlog(slot, argc, argv, file->sval[0]);
    ScannedHeapBuffer small(kPieceReplySize);
    if (small) Finish(slot, status, small.get());
    return status;
  }
  QorctlPrint("%s", kPieceFetchNotice);
  return QorctlExportTextByPieces(slot, kPieceLoops[m.text], file->sval[0]);
}

// Words that belong to neither action return kRemoteNotMine without a message; the log's word
// alone, or the internal fetch word gimmelog, is a syntax error.
int Run(const LogMember& m, XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return kRemoteNotMine;
  if (StrEqualNoCase(argv[0], "gimmelog")) {
    QOR_TRACE_ASSERT();
    return Syntax(QORCTL_SYNTAX);
  }
  if (!StrEqualNoCase(argv[0], m.word)) return kRemoteNotMine;
  if (argc < 2) {
    QOR_TRACE_ASSERT();
    return Syntax(QORCTL_SYNTAX);
  }
  if (StrEqualNoCase(argv[1], "view")) return View(m, slot, argc, argv);
  if (StrEqualNoCase(argv[1], "export")) return Export(m, slot, argc, argv);
  return kRemoteNotMine;
}

// Digits and points up to the last character, which is something else.
bool VersionShape(const char* text) {
  const size_t length = strlen(text);
  const size_t digits = strspn(text, "0123456789.");
  return length > 0 && digits == length - 1;
}

}  // namespace

int RemoteLogViewText(int argc, char* const* argv, char* text, size_t size) {
  std::vector<char*> words;
  bool skipped = false;
  for (int i = 0; i < argc; ++i) {
    // Only the first match is dropped; a second "--more" stays in the command.
    if (!skipped && StrEqualNoCase(argv[i], "--more")) {
      skipped = true;
      continue;
    }
    words.push_back(argv[i]);
  }
  memset(text, 0, size);
  snprintf(text, size, "qorctl");
  if (RemoteBuildCommandLine(static_cast<int>(words.size()), words.data(), text, size, kViewWords) != 0) {
    memset(text, 0, size);
    return 104;
  }
  return 0;
}

int RemoteQorctlQvlog(XmlHttpSession** slot, int argc, char** argv) { return Run(kVault, slot, argc, argv); }
int RemoteQorctlChassislog(XmlHttpSession** slot, int argc, char** argv) { return Run(kChassis, slot, argc, argv); }

int isFirmwareCompressionCapable(XmlHttpSession* session, bool* capable) {
  *capable = false;
  ScannedHeapBuffer reply(kInfoReplySize);
  if (!reply) {
    QorctlError("Failed to allocate memory");
    return QORCTL_FAILED;
  }
  uint32_t cmdrc = 0;
  if (xmlHttpSendCommand(session, "qorctl getconfig -g corvaneInfo", reply.get(), kInfoReplySize, &cmdrc) != 0)
    return QORCTL_FAILED;
  int status = 0;
  // A refusal does not end the function: its code becomes the status, and the reply is still
  // searched for a version.
  if (cmdrc != 0) {
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
    status = static_cast<int>(cmdrc);
  }
  const char* info = strstr(reply.get(), "corvaneVersionInfo");
  if (info == nullptr) return status;
  const char* equals = strchr(info, '=');
  if (equals == nullptr) return status;
  const char* value = equals + 1;
  const size_t length = strcspn(value, "#");
  // The value must fit in 31 characters plus the terminator, and an empty one would make length -
  // 1 wrap in the copy below.
  if (length >= 32 || length == 0) return status;
  char version[32] = {};
  memcpy(version, value, length - 1);  // without the line end
  if (!VersionShape(version)) return status;
  version[strlen(version) - 1] = '\0';
  // Splits the text in place: "7.60.10" leaves "7" as major and "60" as minor, which counts as
  // capable, while "7.40.10" does not.
  char* point = strchr(version, '.');
  const char* minorText = "";
  if (point != nullptr) {
    *point = '\0';
    minorText = point + 1;
    char* second = strchr(point + 1, '.');
    if (second != nullptr) *second = '\0';
  }
  const uint32_t major = StrToUINT32(version);
  const uint32_t minor = StrToUINT32(minorText);
  if (major != 0 && minor >= 50) *capable = true;
  return status;
}
