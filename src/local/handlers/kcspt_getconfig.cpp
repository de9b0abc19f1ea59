// Host side of "get" and "getconfig".
#include "kcspt_getconfig.h"

#include <argtable2.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfgmessages.h"
#include "entry.h"
#include "heapbuffer.h"
#include "kcspt_config.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_jobpoll.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "strlib.h"
#include "syscore_copy.h"
#include "tracelog.h"

// Writes controller configuration into host files, as an XML or JSON export or as ini text group
// by group. KcsPtGetconfig is the entry: a get line with more words first goes through
// LocalEnumerateFileOperationType, which runs the export itself or answers GETCONFIG_LEGACY_SAVE
// to let the group save go on. Parsed options live in the globals below, which are valid only
// between an Init call and its Uninit. Each Send clears the reply buffer it is given, so text
// needed later must be copied out first.
arg_str* kcspt_getconfig_f = nullptr;
arg_lit* kcspt_getconfig_proxy = nullptr;
struct arg_end* kcspt_getconfig_end = nullptr;
int kcspt_getconfig_numopt = 3;

arg_str* xmlget_f = nullptr;
arg_str* xmlget_l = nullptr;
arg_str* xmlget_u = nullptr;
arg_str* xmlget_p = nullptr;
arg_str* xmlget_t = nullptr;
arg_str* xmlget_fqdd = nullptr;
arg_lit* xmlget_clone = nullptr;
arg_lit* xmlget_include_ro = nullptr;
arg_lit* xmlget_include_ph = nullptr;
arg_lit* xmlget_include_cT = nullptr;
arg_lit* xmlget_replace = nullptr;
arg_lit* xmlget_customDefaults = nullptr;
arg_lit* xmlget_proxy = nullptr;
struct arg_end* xmlget_end = nullptr;
int xmlget_numopt = 14;

namespace {

// Options that have only a long name carry the short-option text "NULL" (see the literal scan).
constexpr char kLongOnly[] = "NULL";
constexpr size_t kGroupNameRoom = 255;
constexpr char kWaitExport[] = "Please wait while the file is generated for export.";
constexpr char kSavedOk[] = "QOR configuration saved to file successfully\n";
constexpr const char* kShareQuoted[] = {"-f", "-l", nullptr};

// The literal long names of the scan, and which stand among the words.
struct Literals {
  bool includeRo = false, includePh = false, includeCT = false, clone = false, replace = false,
       customDefaults = false, dashDash = false;
};

// argtable takes each character of a short-option text as an option letter, so -N, -U or -L also
// raises the count of a long-only flag. This pass over the raw words tells whether a flag was
// written out, and the caller refuses one that was only counted.
Literals ScanLiterals(int count, char** words) {
  Literals l;
  for (int i = 0; i < count; ++i) {
    const char* w = words[i];
    if (w == nullptr) continue;
    if (strcasecmp(w, "--includero") == 0) l.includeRo = true;
    if (strcasecmp(w, "--includeph") == 0) l.includePh = true;
    if (strcasecmp(w, "--includeCustomTelemetry") == 0) l.includeCT = true;
    if (strcasecmp(w, "--clone") == 0) l.clone = true;
    if (strcasecmp(w, "--replace") == 0) l.replace = true;
    if (strcasecmp(w, "--customdefaults") == 0) l.customDefaults = true;
    if (strcmp(w, "--") == 0) l.dashDash = true;
  }
  return l;
}

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_CONFIG); }

bool Given(const arg_str* a) { return a != nullptr && a->count > 0; }
bool Given(const arg_lit* a) { return a != nullptr && a->count > 0; }
bool TypeIs(const char* name) { return Given(xmlget_t) && strcasecmp(xmlget_t->sval[0], name) == 0; }

void PrintExportSuccess() {
  QorctlPrint("%s", TypeIs("json") ? "JSON configuration file exported successfully."
                                   : "XML configuration file exported successfully.");
}

// Ties the xmlget_ globals to a scope, freeing them on every return. A second object alive at the
// same time would overwrite the first one's globals.
struct ExportTable {
  void** table = QorctlXMLGetconfigInit();
  ~ExportTable() { QorctlXMLGetUninit(table); }
};
struct LegacyTable {
  void** table = KcsPtGetconfigInit();
  ~LegacyTable() { KcsPtGetconfigUninit(table); }
};

// Sends text into reply (cleared first). The pass-through status.
uint32_t Send(const char* text, char* reply) {
  // Without the clearing, a failing command could leave the previous reply standing, and
  // ShareExport and IniDropped read the buffer after a failure too.
  memset(reply, 0, KCSPT_REPLY_SIZE);
  return QorMwProcessCmd(text, reply, KCSPT_REPLY_SIZE);
}

// "qorctl get inisupport": true when the controller has dropped ini files.
bool IniDropped(char* reply) {
  // The status is ignored: a query that fails and leaves the reply empty counts as ini files being
  // supported.
  Send("qorctl get inisupport", reply);
  return strstr(reply, "ININOTSUPPORTED") != nullptr;
}

int ShareExport(int count, char** words, char* reply) {
  char line[KCSPT_EXPORT_LINE_ROOM] = {};
  if (!KcsPtBuildCommand(nullptr, count, words, line, sizeof line, KCSPT_QUOTE_OPTION_VALUES, kShareQuoted)) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  const uint32_t rc = Send(line, reply);
  // explicit_bzero because a memset of a buffer not read again may be optimized away; it stands
  // before the status test so that both outcomes pass it.
  explicit_bzero(line, sizeof line);  // the line carries the share password
  if (rc == 0) {
    QorctlPrint("%s", reply);
    return GETCONFIG_HANDLED;
  }
  if (reply[0] != '\0') QorctlPrint("%s", reply);
  return GETCONFIG_FAILED;
}

// Moves the exported file to the host: the partition first, else IPMI chunks as file type 14 (not
// when the host could not take the file: the chunks would fail the same). A host file that could
// not be written whole, or an export that came empty, fails with 1.
int TransferExport(const char* file, char* reply) {
  // Case 0 prints nothing, as ProcessXMLConfigOverTAVOR has told the success, and ignores the
  // removefile answer, since the host already has its copy. Other failures go on to the chunks.
  switch (ProcessXMLConfigOverTAVOR(file)) {
    case 0:
      Send("qorctl get removefile", reply);
      return GETCONFIG_HANDLED;
    case KCSPT_PARTITION_HOST_FAILED:
      return GETCONFIG_HOST_FAILED;
    default:
      break;
  }
  switch (KcsPtReceiveFileWithStatus(file, KCSPT_FILE_XMLCONFIG, false)) {
    case 0:
      break;
    case KCSPT_RECEIVE_NOT_WRITTEN:
      return GETCONFIG_HOST_FAILED;
    default:
      return GETCONFIG_FAILED;
  }
  PrintExportSuccess();
  return GETCONFIG_HANDLED;
}

int LocalExport(int count, char** words, char* reply) {
  const char* file = xmlget_f->sval[0];
  char line[KCSPT_EXPORT_LINE_ROOM] = {};
  if (!KcsPtBuildCommand(nullptr, count, words, line, sizeof line, KCSPT_QUOTE_OPTION_VALUES,
                         KCSPT_QUOTE_FILE_OPTION)) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  // Probing before the send keeps an unwritable path from starting an export whose file could not
  // be delivered.
  if (!KcsPtGetconfigProbeExportFile(file)) return GETCONFIG_FAILED;
  if (Send(line, reply) != 0) return GETCONFIG_FAILED;

  // Custom defaults involve no job: unless the reply is a refusal, the file is fetched at once. A
  // printed refusal counts as handled, so the command ends with QORCTL_SUCCESS.
  if (Given(xmlget_customDefaults)) {
    if (QorctlReplyRefused(reply, "ERROR")) {
      QorctlPrint("%s", reply);
      return GETCONFIG_HANDLED;
    }
    QorctlPrint("Please wait while the file is generated for export...");
    return TransferExport(file, reply);
  }

  std::string job;
  if (strstr(reply, "QOR1060") != nullptr) {
    QorctlPrint("%s", QOR_MSG_QOR1060);
    const char* at = strstr(reply, "JID_");
    if (at == nullptr) {
      // No job to wait for: the export cannot go on.
      QOR_TRACE_ERROR("No job identifier in the export reply\n");
      return GETCONFIG_FAILED;
    }
    // At most 32 characters are taken and the last is dropped, so "JID_123456789012" with a
    // closing line feed, 17 characters, leaves the 16 of the identifier. The text starts with
    // JID_, so pop_back never meets an empty string.
    job.assign(at, strnlen(at, 32));
    job.pop_back();
    if (QorctlReplyRefused(reply, "ERROR")) return GETCONFIG_HANDLED;
  } else {
    QorctlPrint("%s", reply);
    if (QorctlReplyRefused(reply, "ERROR")) return GETCONFIG_HANDLED;
    job = reply;
  }
  QorctlPrint("Job ID = %s", job.c_str());
  QorctlPrint("%s", kWaitExport);
  switch (KcsPtPollJobId(job.c_str())) {
    case KcsPtJobEnd::QueryFailed:
    case KcsPtJobEnd::TimedOut:
      return GETCONFIG_FAILED;
    case KcsPtJobEnd::Unreadable:
      return GETCONFIG_HANDLED;
    case KcsPtJobEnd::Complete:
      break;
  }
  return TransferExport(file, reply);
}

// Writes text and CR LF to the file.
void WriteReply(FILE* file, const char* text) {
  // Write errors are not looked at here; the save relies on QorctlCommitHostFile at the end to
  // answer for the file.
  fputs(text, file);
  fputs("\r\n", file);
}

// Walks the groups of a list, writing each reply; 0 or the first failed status.
QorctlStatus WalkGroups(const char* list, GetconfigList kind, const char* format, FILE* file, char* reply) {
  // The names are copied out before the first query, so the queries may overwrite reply. A
  // transport failure ends the walk, while a group the controller refuses is skipped and the next
  // one is asked.
  for (const std::string& name : KcsPtGetconfigGroupNames(list, kind)) {
    QorctlPrintNoNewline("[%s]", name.c_str());
    std::string command(format);
    // Plain text replacement, so a percent sign in a name means nothing special: "qorctl get -f
    // set -f %s" with corvane.info becomes "qorctl get -f set -f corvane.info". A format without
    // %s would make replace throw, as find then returns npos.
    command.replace(command.find("%s"), 2, name);
    if (uint32_t rc = Send(command.c_str(), reply); rc != 0) return static_cast<QorctlStatus>(rc);
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    if (!QorctlReplyRefused(reply, "ERROR:")) WriteReply(file, reply);
  }
  return QORCTL_SUCCESS;
}

}  // namespace

// A controller refusal arrives as handled and ends as success. GETCONFIG_NOT_EXPORT takes the
// default and is passed through; so would GETCONFIG_LEGACY_SAVE, which the caller must keep back.
QorctlStatus KcsPtGetconfigResultStatus(int result) {
  switch (result) {
    case GETCONFIG_HANDLED:
      return QORCTL_SUCCESS;
    case GETCONFIG_FAILED:
      return 204;
    case GETCONFIG_HOST_FAILED:
      return QORCTL_FAILED;
    case GETCONFIG_INI_REFUSED:
      return 203;
    case GETCONFIG_INI_TYPE_REFUSED:
      return 217;
    default:
      return QORCTL_PASS_THROUGH;
  }
}

// Entries are not tested for null here; callers run arg_nullcheck before parsing. The end marker
// must stay last, as argtable finds the table's end by it.
void** KcsPtGetconfigInit() {
  kcspt_getconfig_f = arg_str0("f", nullptr, "file", "save QOR configuration to file");
  kcspt_getconfig_proxy = arg_lit0(kLongOnly, "proxy", "");
  kcspt_getconfig_end = arg_end(20);
  void** table = static_cast<void**>(calloc(static_cast<size_t>(kcspt_getconfig_numopt), sizeof(void*)));
  if (table != nullptr) {
    table[0] = kcspt_getconfig_f;
    table[1] = kcspt_getconfig_proxy;
    table[2] = kcspt_getconfig_end;
  }
  return table;
}

void KcsPtGetconfigUninit(void** table) {
  if (table != nullptr) {
    arg_freetable(table, static_cast<size_t>(kcspt_getconfig_numopt));
    free(table);
  } else {
    void* entries[] = {kcspt_getconfig_f, kcspt_getconfig_proxy, kcspt_getconfig_end};
    arg_freetable(entries, 3);
  }
  kcspt_getconfig_f = nullptr;
  kcspt_getconfig_proxy = nullptr;
  kcspt_getconfig_end = nullptr;
}

void** QorctlXMLGetconfigInit() {
  xmlget_f = arg_str0("f", nullptr, "file", "save QOR configuration to file");
  xmlget_l = arg_str0("l", nullptr, "location", "Remote share");
  xmlget_u = arg_str0("u", nullptr, "username", "Username for remote share");
  xmlget_p = arg_str0("p", nullptr, "password", "Password for remote share");
  xmlget_t = arg_str0("t", nullptr, "type", "Type of file");
  xmlget_fqdd = arg_str0("c", nullptr, "FQDD", "FQDD for export.");
  xmlget_clone = arg_lit0(kLongOnly, "clone", "");
  xmlget_include_ro = arg_lit0(kLongOnly, "includero", "");
  xmlget_include_ph = arg_lit0(kLongOnly, "includeph", "");
  xmlget_include_cT = arg_lit0(kLongOnly, "includeCustomTelemetry", "");
  xmlget_replace = arg_lit0(kLongOnly, "replace", "");
  xmlget_customDefaults = arg_lit0(kLongOnly, "customdefaults", "");
  xmlget_proxy = arg_lit0(kLongOnly, "proxy", "");
  xmlget_end = arg_end(20);
  void** table = static_cast<void**>(calloc(static_cast<size_t>(xmlget_numopt), sizeof(void*)));
  if (table != nullptr) {
    void* entries[] = {xmlget_f,          xmlget_l,          xmlget_u,          xmlget_p,       xmlget_t,
                       xmlget_fqdd,       xmlget_clone,      xmlget_include_ro, xmlget_include_ph,
                       xmlget_include_cT, xmlget_replace,    xmlget_customDefaults, xmlget_proxy, xmlget_end};
    // A new option needs three changes together: this array, the one in QorctlXMLGetUninit with
    // its count, and xmlget_numopt, which the assert does not check.
    static_assert(sizeof entries / sizeof entries[0] == 14);
    memcpy(table, entries, sizeof entries);
  }
  return table;
}

void QorctlXMLGetUninit(void** table) {
  if (table != nullptr) {
    arg_freetable(table, static_cast<size_t>(xmlget_numopt));
    free(table);
  } else {
    void* entries[] = {xmlget_f,          xmlget_l,          xmlget_u,          xmlget_p,       xmlget_t,
                       xmlget_fqdd,       xmlget_clone,      xmlget_include_ro, xmlget_include_ph,
                       xmlget_include_cT, xmlget_replace,    xmlget_customDefaults, xmlget_proxy, xmlget_end};
    arg_freetable(entries, 14);
  }
  xmlget_f = xmlget_l = xmlget_u = xmlget_p = xmlget_t = xmlget_fqdd = nullptr;
  xmlget_clone = xmlget_include_ro = xmlget_include_ph = xmlget_include_cT = nullptr;
  xmlget_replace = xmlget_customDefaults = xmlget_proxy = nullptr;
  xmlget_end = nullptr;
}

// Decides what a get line is, step by step: early ends from the parse, the limits of custom
// defaults, flags not written out, then the -t value. No -t or -t ini leads towards the legacy
// save, anything else towards an export.
int LocalEnumerateFileOperationType(QorctlExecutionContext* /*context*/, int count, char** words) {
  ExportTable options;
  if (const int early = KcsPtGetconfigExportParse(count, words, options.table); early >= 0) return early;
  const Literals lit = ScanLiterals(count, words);
  // --customdefaults stands with -f and an xml type only; --proxy is not looked at. With json as
  // the type the message is QOR1297 rather than the syntax text.
  if (lit.customDefaults) {
    if (lit.includeCT || lit.replace || lit.includePh || lit.includeRo || lit.clone || Given(xmlget_u) ||
        Given(xmlget_p) || Given(xmlget_l) || Given(xmlget_fqdd)) {
      Syntax();
      return GETCONFIG_FAILED;
    }
    if (Given(xmlget_t) && !TypeIs("xml")) {
      QorctlError("%s", QOR_MSG_QOR1297);
      return GETCONFIG_FAILED;
    }
  }
  // A flag counted by the parser must stand written out (the letters of "NULL" are no flag).
  if (lit.dashDash || (Given(xmlget_clone) && !lit.clone) || (Given(xmlget_include_ro) && !lit.includeRo) ||
      (Given(xmlget_include_ph) && !lit.includePh) || (Given(xmlget_include_cT) && !lit.includeCT) ||
      (Given(xmlget_replace) && !lit.replace) || (Given(xmlget_customDefaults) && !lit.customDefaults)) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return GETCONFIG_FAILED;
  }
  const bool password = Given(xmlget_p), share = Given(xmlget_l);
  // Without -t only the plain three-word line, such as get -f cfg.ini, goes on to the legacy save;
  // get -f cfg.ini --proxy has four words and is a syntax error. The controller is asked about ini
  // files before the words are counted.
  if (!Given(xmlget_t)) {
    if (share || password) {
      Syntax();
      return GETCONFIG_FAILED;
    }
    if (IniDropped(reply.get())) {
      QorctlError(QOR_MSG_QOR1283, "get", QOR_MSG_INI_DROPPED_VERSION, "get");
      return GETCONFIG_INI_REFUSED;
    }
    if (count == 3) return GETCONFIG_LEGACY_SAVE;
    Syntax();
    return GETCONFIG_FAILED;
  }
  if (TypeIs("ini")) {
    // Asked before the option checks, so on a controller without ini files the line ends with 217
    // whichever of the options below it has.
    if (IniDropped(reply.get())) {
      QorctlError(QOR_MSG_QOR1282, QOR_MSG_INI_DROPPED_VERSION, "get");
      return GETCONFIG_INI_TYPE_REFUSED;
    }
    if (share || password || Given(xmlget_clone) || Given(xmlget_replace) || Given(xmlget_fqdd) ||
        Given(xmlget_include_ph) || Given(xmlget_include_ro) || Given(xmlget_include_cT)) {
      Syntax();
      return GETCONFIG_FAILED;
    }
    return GETCONFIG_LEGACY_SAVE;
  }
  switch (KcsPtGetconfigTypedForm(lit.clone, lit.replace)) {
    case GetconfigExportForm::Refused:
      return GETCONFIG_FAILED;
    case GetconfigExportForm::Share:
      return ShareExport(count, words, reply.get());
    case GetconfigExportForm::Local:
      break;
  }
  return LocalExport(count, words, reply.get());
}

bool KcsPtGetconfigProbeExportFile(const char* file) {
  // Only proves the path can be written: the old file stays until the export replaces it whole.
  if (OSReplaceFileProbe(file) != OS_REPLACE_OK) {
    QorctlError("Could not open the specified path for writing.");
    return false;
  }
  return true;
}

int KcsPtGetconfigExportParse(int count, char** words, void** table) {
  if (count < 2 || words == nullptr || words[1] == nullptr) return GETCONFIG_NOT_EXPORT;
  // Both words are refused when typed, in upper or lower case, before any parsing; copytotavor is
  // one that ProcessXMLConfigOverTAVOR sends itself.
  if (strcasecmp(words[1], "copytotavor") == 0 || strcasecmp(words[1], "xmlstatus") == 0) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  if (table == nullptr || arg_nullcheck(table) != 0) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return GETCONFIG_FAILED;
  }
  // A parse error is no failure but the sign of another get form. The table has no entry for plain
  // words, so get corvane.info counts as an error here, prints nothing and is passed through.
  if (arg_parse(count, words, table) > 0) return GETCONFIG_NOT_EXPORT;
  if (!Given(xmlget_f)) {
    if (Given(xmlget_u) && !Given(xmlget_p) && !Given(xmlget_l)) return GETCONFIG_NOT_EXPORT;
    Syntax();
    return GETCONFIG_FAILED;
  }
  return -1;
}

// Reads the parsed xmlget_ globals, so it must run while the ExportTable lives. The order of the
// tests picks the message: -u without -l is told to need -l, while -l with -u but no -p is told
// that the pair belongs together.
GetconfigExportForm KcsPtGetconfigTypedForm(bool clone, bool replace) {
  const bool user = Given(xmlget_u), password = Given(xmlget_p), share = Given(xmlget_l);
  if (TypeIs("xml") || TypeIs("json")) {
    if ((user || password) && !share) {
      QorctlError("-u and -p cannot occur without -l.");
      return GetconfigExportForm::Refused;
    }
    if (clone && replace) {
      Syntax();
      return GetconfigExportForm::Refused;
    }
    if (user != password) {
      QorctlError("-u and -p must be specified together.");
      return GetconfigExportForm::Refused;
    }
    return share ? GetconfigExportForm::Share : GetconfigExportForm::Local;
  }
  if (user || password) {
    Syntax();
    return GetconfigExportForm::Refused;
  }
  return GetconfigExportForm::Local;
}

// For Get, "lan\nusb\nrest" gives lan and usb; for Getconfig, "lan first\nusb" gives the same two,
// as the last line needs no line feed. An empty line yields an empty name, a null list no names.
std::vector<std::string> KcsPtGetconfigGroupNames(const char* list, GetconfigList kind) {
  std::vector<std::string> names;
  if (list == nullptr) return names;
  const char* pos = list;
  while (*pos != '\0') {
    const char* lf = strchr(pos, '\n');
    if (kind == GetconfigList::Get) {
      if (lf == nullptr) break;  // text after the last line feed is not used
      names.emplace_back(pos, static_cast<size_t>(lf - pos));
    } else {
      const char* end = lf != nullptr ? lf : pos + strlen(pos);
      // The search is bounded by the line's end, so a blank in a later line is not taken for this
      // one.
      const char* blank = static_cast<const char*>(memchr(pos, ' ', static_cast<size_t>(end - pos)));
      names.emplace_back(pos, static_cast<size_t>((blank != nullptr ? blank : end) - pos));
      if (lf == nullptr) break;
    }
    pos = lf + 1;
  }
  return names;
}

QorctlStatus KcsPtGetconfig(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 1 || words[0] == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  const bool getconfig = strcasecmp(words[0], "getconfig") == 0;
  const bool get = strcasecmp(words[0], "get") == 0;
  if (getconfig && isCommandSupported("qorctl getconfig") != 1) return QORCTL_SUCCESS;
  LegacyTable options;
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply || options.table == nullptr) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (get && count > 1) {
    const int result = LocalEnumerateFileOperationType(context, count, words);
    // Only the legacy-save result goes on. The export's options are freed by then, which is why
    // the same words are parsed again below into the legacy table.
    if (result != GETCONFIG_LEGACY_SAVE) return KcsPtGetconfigResultStatus(result);
  }
  // Errors are expected: the table knows no -t, yet for get -f cfg.ini -t ini the -f is still
  // collected, which is all the save needs.
  if (arg_nullcheck(options.table) == 0) arg_parse(count, words, options.table);  // errors are not looked at

  // Generation test: the list query of the get save takes "--fileop" on newer controllers.
  if (uint32_t rc = Send("qorctl qorinternalversion -l 7.2", reply.get()); rc != 0)
    return static_cast<QorctlStatus>(rc);
  const bool version3 = StrEqualNoCase(reply.get(), "Version = 3") == 1;
  // The status is not checked: a failed query leaves no ServerGen= in the reply and so counts as
  // an older generation. Generation 14 and up, or version 3, selects the --fileop list query.
  Send("qorctl get corvane.info.ServerGen", reply.get());
  const bool newGeneration = strstr(reply.get(), "ServerGen=") != nullptr && KcsPtServerGeneration(reply.get()) > 13;

  if (kcspt_getconfig_f == nullptr || kcspt_getconfig_f->count == 0) return QORCTL_PASS_THROUGH;
  const char* fileName = kcspt_getconfig_f->sval[0];
  if (QorctlValidateFileName(fileName) == 0) {
    QorctlError("%s", QOR_MSG_INVALID_FILE_NAME);
    QOR_TRACE_ASSERT();
    return QORCTL_FAILED;
  }
  // The save goes into a new file beside the old one, which it replaces only when complete.
  OSReplaceFile out;
  // Opened before the first data query, so an unwritable path ends the save at once. The returns
  // between here and QorctlCommitHostFile skip the commit, so nothing is put in place of the old
  // file.
  const int opened = OSReplaceFileBegin(&out, fileName);
  FILE* file = opened == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (file == nullptr) {
    QorctlError("Unable to open file %s for writing\n", fileName);
    return QORCTL_FAILED;
  }

  QorctlStatus status = QORCTL_SUCCESS;
  if (get) {
    QorctlPrintNoNewline("[alert]");
    // The event filters go first into the file. A refusal here ends the command with success but
    // without the saved message, unlike a refused group list, which gives KcsPtRefusedStatus.
    if (uint32_t rc = Send("qorctl eventfilters get -c dummy -f", reply.get()); rc != 0)
      return static_cast<QorctlStatus>(rc);
    if (QorctlReplyRefused(reply.get(), "ERROR:")) {
      QorctlPrint("%s", reply.get());
      return QORCTL_SUCCESS;
    }
    WriteReply(file, reply.get());
    if (uint32_t rc = Send(version3 || newGeneration ? "qorctl get --fileop" : "qorctl get", reply.get()); rc != 0)
      return static_cast<QorctlStatus>(rc);
    if (QorctlReplyRefused(reply.get(), "ERROR:")) {  // no group list: nothing to save
      QorctlPrint("%s", reply.get());
      return KcsPtRefusedStatus();
    }
    const std::string list = reply.get();
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    status = WalkGroups(list.c_str(), GetconfigList::Get, "qorctl get -f set -f %s", file, reply.get());
  } else {
    // The help text serves as the group list: each line's first word is taken as a group name.
    if (uint32_t rc = Send("qorctl getconfig -h", reply.get()); rc != 0) return static_cast<QorctlStatus>(rc);
    if (QorctlReplyRefused(reply.get(), "ERROR:")) {  // no group list: nothing to save
      QorctlPrint("%s", reply.get());
      return KcsPtRefusedStatus();
    }
    const std::string list = reply.get();
    status = WalkGroups(list.c_str(), GetconfigList::Getconfig, "qorctl getconfig -f config -g %s", file,
                        reply.get());
  }
  // A save that stopped at a failed group query is not reported as saved, nor one not written whole.
  if (status == QORCTL_SUCCESS && !QorctlCommitHostFile(&out)) {
    status = QORCTL_FAILED;
  }
  if (status == QORCTL_SUCCESS) {
    QorctlPrint("%s", kSavedOk);
    if (getconfig) QorctlPrint("%s", QOR_MSG_QOR1168);
  }
  return status;
}

int ProcessXMLConfigOverTAVOR(const char* hostPath, QorctlCommandSender relay) {
  if (hostPath == nullptr) return 1;
  const bool esxi = relay == nullptr && QorctlCheckOSTypeESXi() == 1;
  int rc = QorctlTavorFetchOrFail(
      "qorctl get copytotavor", "Tavor failed revert",
      [&] {
        if (esxi) return QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, "_xmlconfig", hostPath, QORCTL_COPY_DOWNLOAD);
        char device[96] = {};
        char command[SYSCORE_COMMAND_ROOM] = {};
        return XML_CopyFileToLocal(device, command, hostPath, nullptr);
      },
      relay);
  if (rc == 0) PrintExportSuccess();
  // Tells the caller that the host side failed and was reported, so that TransferExport does not
  // try the chunks; any other failure leaves that road open.
  if (rc != 0 && QorctlHostFileFailureTold()) return KCSPT_PARTITION_HOST_FAILED;
  return rc;
}

int ProcessXMLConfigOverKCSPT(const char* hostPath, int count, char** words) {
  if (hostPath == nullptr || words == nullptr) return 1;
  char line[KCSPT_EXPORT_LINE_ROOM] = {};
  if (!KcsPtBuildCommand(nullptr, count, words, line, sizeof line, KCSPT_QUOTE_OPTION_VALUES,
                         KCSPT_QUOTE_FILE_OPTION)) {
    Syntax();
    return 1;
  }
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return 1;
  }
  if (uint32_t rc = Send(line, reply.get()); rc != 0) return static_cast<int>(rc);
  QorctlPrint("%s", reply.get());
  // A refusal is already printed and returns 0, as does a job whose end is unreadable below; 0
  // therefore does not prove that a file was written.
  if (QorctlReplyRefused(reply.get(), "ERROR")) return 0;
  char command[KCSPT_JOB_COMMAND_ROOM] = {};
  if (!KcsPtJobStatusCommand(reply.get(), command, sizeof command)) return 1;
  KcsPtJobPoll poll{command};
  poll.style = KcsPtJobStyle::PercentSign;
  switch (KcsPtPollJob(poll, reply.get(), KCSPT_REPLY_SIZE)) {
    case KcsPtJobEnd::QueryFailed:
    case KcsPtJobEnd::TimedOut:
      return 1;
    case KcsPtJobEnd::Unreadable:
      return 0;
    case KcsPtJobEnd::Complete:
      break;
  }
  QorctlPrint("Please wait while the file is being fetched. It may take several minutes \nto complete this operation.\n");
  const int rc = KcsPtReceiveFileWithStatus(hostPath, KCSPT_FILE_XMLCONFIG);
  if (rc == 0) PrintExportSuccess();
  return rc;
}

int32_t LocalXMLConvertSTRtoUINT32(const char* text, uint32_t* out) { return XMLConvertSTRtoUINT32(text, out); }
