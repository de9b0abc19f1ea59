#include "kcspt_qvlog.h"

#include <argtable2.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_partroad.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "kcspt_twostage.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "syscore_copy.h"
#include "tracelog.h"

arg_str* kcspt_qvlog_me = nullptr;
arg_int* kcspt_qvlog_q = nullptr;
arg_str* kcspt_qvlog_a = nullptr;
arg_str* kcspt_qvlog_b = nullptr;
arg_lit* kcspt_qvlog_i = nullptr;
arg_str* kcspt_qvlog_c = nullptr;
arg_str* kcspt_qvlog_e = nullptr;
arg_int* kcspt_qvlog_n = nullptr;
arg_str* kcspt_qvlog_r = nullptr;
arg_str* kcspt_qvlog_s = nullptr;
arg_str* kcspt_qvlog_k = nullptr;
arg_str* kcspt_qvlog_z = nullptr;
arg_lit* kcspt_qvlog_m = nullptr;
arg_str* kcspt_qvlog_f = nullptr;
arg_str* kcspt_qvlog_l = nullptr;
arg_str* kcspt_qvlog_u = nullptr;
arg_str* kcspt_qvlog_p = nullptr;
arg_lit* kcspt_qvlog_com = nullptr;
struct arg_end* kcspt_qvlog_end = nullptr;
int kcspt_qvlog_numopt = 0;

namespace {

constexpr size_t kCommandSize = 1024;
constexpr size_t kReplySize = 8192;
// The text of -m goes out in double quotes (the option table takes -m in lower case only).
const char* const kMessageOption[] = {"-m", nullptr};

void** Table(void* const* entries, int n) {
  kcspt_qvlog_numopt = n;
  void** table = static_cast<void**>(calloc(n, sizeof(void*)));
  if (table == nullptr) {
    arg_freetable(const_cast<void**>(entries), n);
    return nullptr;
  }
  memcpy(table, entries, n * sizeof(void*));
  return table;
}

using TablePtr = std::unique_ptr<void*, void (*)(void**)>;

QorctlStatus Syntax() {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// worknote add and comment edit: the parse, the length rule, the line and its reply.
struct NoteForm {
  void** (*init)();
  const char* verb;        // the third word, any case
  size_t minLength;        // texts shorter or longer are refused with tooLong
  size_t maxLength;
  const char* lengthText;
};
constexpr NoteForm kWorknote = {QorctlQvlogAddLogInit, "add", 1, 255,
                                "Message length must be greater than 0 and lesser than 256 characters."};
constexpr NoteForm kComment = {QorctlQvlogInsertInit, "edit", 0, 128, "Message length must be lesser 129 characters."};

QorctlStatus RunNote(const NoteForm& form, int count, char** words) {
  TablePtr table(form.init(), KcsPtQvlogUninit);
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count, words, table.get()) > 0 ||
      count < 3 || strcasecmp(words[2], form.verb) != 0)
    return Syntax();
  const size_t length = strlen(kcspt_qvlog_me->sval[0]);
  if (length < form.minLength || length > form.maxLength) {
    QorctlError("%s", form.lengthText);
    return QORCTL_FAILED;
  }
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!command || !reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_SYNTAX;
  }
  // A line that does not fit, or a text holding a double quote, is refused rather than sent.
  if (!KcsPtBuildCommand(nullptr, count, words, command.get(), kCommandSize, KCSPT_QUOTE_OPTION_VALUES,
                         kMessageOption))
    return Syntax();
  const uint32_t status = QorMwProcessCmd(command.get(), reply.get(), kReplySize);
  if (status == 0) {
    QorctlPrint("%s", reply.get());
    return QORCTL_SUCCESS;
  }
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  return QORCTL_FAILED;
}


// ---- view and export ----

constexpr uint8_t kLogFileType = 8;
constexpr size_t kPieceSize = 64512;
constexpr char kPartitionFile[] = "remoteviewqvlog";
constexpr char kWait[] =
    "Please wait while the logs are being fetched. It may take several minutes \nto complete this operation.\n";
constexpr char kExported[] = "QVLog exported successfully";
constexpr char kFailedRevert[] = "Tavor failed revert";
// The values of -e and -r go out in double quotes for view; of -f and -l for the export to a share.
const char* const kViewQuoted[] = {"-e", "-r", nullptr};
const char* const kShareQuoted[] = {"-f", "-l", nullptr};

// The Linux copy's device path and tool-line buffers.
char file_path[SYSCORE_PATH_ROOM];
char copy_command[SYSCORE_COMMAND_ROOM];

bool Parsed(void** table, int count, char** words) {
  return table != nullptr && arg_nullcheck(table) == 0 && arg_parse(count, words, table) == 0;
}

// The words without the first one equal to word (any case).
std::vector<char*> Without(int count, char** words, const char* word) {
  std::vector<char*> out(words, words + count);
  for (auto it = out.begin(); it != out.end(); ++it) {
    if (*it != nullptr && strcasecmp(*it, word) == 0) {
      out.erase(it);
      break;
    }
  }
  return out;
}

// Appends text to the line in its buffer of kCommandSize bytes; false when it does not fit.
bool Append(char* line, const char* text) {
  const size_t used = strlen(line), more = strlen(text);
  if (used + more >= kCommandSize) return false;
  memcpy(line + used, text, more + 1);
  return true;
}

// The line leaves room for the fall-back's " -v".
bool RoomForFallback(const char* line) { return strlen(line) + 3 < kCommandSize; }

// The buffers of one view or export.
struct LogBuffers {
  HeapBuffer log = HeapBufferZeroed(KCSPT_QVLOG_LOG_SIZE);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_QVLOG_REPLY_SIZE);
  char line[kCommandSize] = {};
  char fallback[kCommandSize] = {};
  bool ok() const { return log && reply; }
  ~LogBuffers() {
    // The export line to a share carries a password.
    explicit_bzero(line, sizeof line);
    explicit_bzero(fallback, sizeof fallback);
  }
};

// The handler's own partition state: no exit hook is registered for it.
struct OwnSession {
  uint8_t begin = SYSCORE_STEP_NOT_TRIED, create = SYSCORE_STEP_NOT_TRIED, attach = SYSCORE_STEP_NOT_TRIED;
  uint8_t session = 0, key = 0, index = 0, index2 = 1;
  uint32_t status = 0;
  TavorSessionRecord Record() { return {&begin, &create, &attach, &session, &key, &index, &index2, &status}; }
};

// The pass-through file 8 after the fall-back line (the line with " -v"): true with the log in the
// buffer; false with *status set (the command's status, 0 after an "ERROR: " reply printed, 1 after
// the oversize text, or the receive's status after receiveText when one is given).
bool Fallback(LogBuffers& b, const char* receiveText, QorctlStatus* status) {
  Append(b.fallback, " -v");  // room checked when the line was made
  QorctlPrint("%s", kWait);
  memset(b.log.get(), 0, KCSPT_QVLOG_LOG_SIZE);
  memset(b.reply.get(), 0, KCSPT_QVLOG_REPLY_SIZE);
  const uint32_t sent = QorMwProcessCmd(b.fallback, b.reply.get(), KCSPT_QVLOG_REPLY_SIZE);
  if (sent != 0) {
    *status = static_cast<QorctlStatus>(sent);
    return false;
  }
  if (QorctlReplyRefused(b.reply.get(), "ERROR: ")) {
    QorctlPrint("%s", b.reply.get());
    *status = QORCTL_SUCCESS;
    return false;
  }
  // One byte stays zero, so the log reads as text; a larger file is refused unread.
  const uint32_t received =
      KcsPtReceiveLargeFile(reinterpret_cast<uint8_t*>(b.log.get()), kLogFileType, KCSPT_QVLOG_LOG_SIZE - 1);
  if (received == QORCTL_FILE_TOO_LARGE) {
    QorctlError("%s", KCSPT_FILE_TOO_LARGE_TEXT);
    *status = QORCTL_FAILED;
    return false;
  }
  if (received != 0) {
    if (receiveText != nullptr) QorctlError("%s", receiveText);
    *status = static_cast<QorctlStatus>(received);
    return false;
  }
  return true;
}

QorctlStatus ViewFallback(LogBuffers& b, bool page) {
  QorctlStatus status = QORCTL_SUCCESS;
  if (!Fallback(b, nullptr, &status)) return status;
  HeapBuffer piece = HeapBufferZeroed(kPieceSize + 1);
  if (!piece) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (page) {
    QorctlPageText(b.log.get());
  } else {
    KcsPtPrintInPieces(b.log.get(), piece.get());
  }
  return QORCTL_SUCCESS;
}

QorctlStatus View(int count, char** words) {
  TablePtr table(KcsPtQvlogViewInit(), KcsPtQvlogUninit);
  if (!Parsed(table.get(), count, words)) return Syntax();
  if (kcspt_qvlog_i->count > 0) return count == 3 ? QORCTL_PASS_THROUGH : Syntax();
  const bool page = kcspt_qvlog_m->count > 0;
  const bool withCount = kcspt_qvlog_n->count > 0;
  std::vector<char*> sent = page ? Without(count, words, "--more") : std::vector<char*>(words, words + count);
  LogBuffers b;
  if (!b.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (!KcsPtBuildCommand(nullptr, static_cast<int>(sent.size()), sent.data(), b.line, kCommandSize,
                         KCSPT_QUOTE_OPTION_VALUES, kViewQuoted) ||
      (!withCount && !Append(b.line, " -n 100")) || !RoomForFallback(b.line))
    return Syntax();
  memcpy(b.fallback, b.line, sizeof b.line);

  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  OwnSession own;
  TavorFetch fetch{b.line, b.reply.get(), KCSPT_QVLOG_REPLY_SIZE, kFailedRevert, "ERROR: ", 0, [&] {
                     return esxi ? CopyFileToLocalESXi(nullptr, b.log.get(), 1)
                                 : CopyFileToLocal(file_path, copy_command, nullptr, b.log.get(), 1);
                   }};
  fetch.failedMarkWhole = true;
  const TavorFetchResult road = QorctlTavorRecordedFetch(fetch, own.Record());
  switch (road.end) {
    case TavorFetchEnd::Copied:
      if (page) {
        QorctlPageText(b.log.get());
      } else {
        QorctlPrintLines(b.log.get());
      }
      return QORCTL_SUCCESS;
    case TavorFetchEnd::CommandFailed:
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", b.reply.get());
      return QORCTL_SUCCESS;
    case TavorFetchEnd::NotCopied:
      QorctlError("%s", QorctlCopyFailureText());
      break;
    default:  // the arbitrator note, no session or partition, not attached, "Tavor failed revert"
      break;
  }
  return ViewFallback(b, page);
}

// The export fall-back: the log as pass-through file 8, written to the host path up to its first
// NUL byte (an existing file is replaced when the new one is complete).
QorctlStatus ExportFallback(LogBuffers& b, const char* hostPath) {
  QorctlStatus status = QORCTL_SUCCESS;
  if (!Fallback(b, "Could not export the Quill Vault Log", &status)) return status;
  if (const QorctlStatus written =
          KcsPtWriteHostFile(hostPath, b.log.get(), strlen(b.log.get()), "Unable to open specified file for writing");
      written != QORCTL_SUCCESS)
    return written;
  QorctlPrint("%s", kExported);
  return QORCTL_SUCCESS;
}

// The export to a network share: the controller writes the log there; nothing on the host.
QorctlStatus ExportToShare(LogBuffers& b, int count, char** words) {
  if (!KcsPtBuildCommand(nullptr, count, words, b.line, kCommandSize, KCSPT_QUOTE_OPTION_VALUES, kShareQuoted))
    return Syntax();
  const uint32_t sent = QorMwProcessCmd(b.line, b.reply.get(), KCSPT_QVLOG_REPLY_SIZE);
  if (sent != 0) return static_cast<QorctlStatus>(sent);
  QorctlPrint("%s", b.reply.get());
  return QORCTL_SUCCESS;
}

QorctlStatus Export(int count, char** words) {
  TablePtr table(KcsPtQvlogExportInit(), KcsPtQvlogUninit);
  if (!Parsed(table.get(), count, words)) return Syntax();
  const bool compressed = kcspt_qvlog_com->count > 0;
  if (compressed && Without(count, words, "--complete").size() == static_cast<size_t>(count)) return Syntax();
  LogBuffers b;
  if (!b.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (kcspt_qvlog_l->count > 0) return ExportToShare(b, count, words);
  if (kcspt_qvlog_u->count > 0 || kcspt_qvlog_p->count > 0) return Syntax();

  if (!KcsPtBuildCommand(nullptr, count, words, b.line, kCommandSize) || !RoomForFallback(b.line)) return Syntax();
  memcpy(b.fallback, b.line, sizeof b.line);
  // The probe only proves that the path can be written, touching nothing there; the copy replaces
  // the file once it is complete.
  const char* hostPath = kcspt_qvlog_f->sval[0];
  if (OSReplaceFileProbe(hostPath) != OS_REPLACE_OK) {
    QorctlError("Unable to open file with specified path and name");
    return QORCTL_FAILED;
  }
  if (compressed)
    return ExportCompressedLog(b.log.get(), KCSPT_QVLOG_LOG_SIZE, b.reply.get(), KCSPT_QVLOG_REPLY_SIZE, b.line,
                               b.fallback, kCommandSize, hostPath);

  const bool esxi = QorctlCheckOSTypeESXi() == 1;
  OwnSession own;
  TavorFetch fetch{b.line, b.reply.get(), KCSPT_QVLOG_REPLY_SIZE, kFailedRevert, "ERROR: ", 0, [&] {
                     return esxi ? QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, kPartitionFile, hostPath,
                                                       QORCTL_COPY_DOWNLOAD)
                                 : CopyFileToLocal(file_path, copy_command, hostPath, b.log.get(), 0);
                   }};
  fetch.checkArbitrator = false;
  const TavorFetchResult road = QorctlTavorRecordedFetch(fetch, own.Record());
  switch (road.end) {
    case TavorFetchEnd::Copied:
      QorctlPrint("%s", kExported);
      return QORCTL_SUCCESS;
    case TavorFetchEnd::CommandFailed:
      if (b.reply.get()[0] != '\0') QorctlPrint("%s", b.reply.get());
      return static_cast<QorctlStatus>(road.transport);
    case TavorFetchEnd::ErrorReply:
      QorctlPrint("%s", b.reply.get());
      return QORCTL_SUCCESS;
    default:  // no session or partition, not attached, "Tavor failed revert", three failed copies
      // A host that could not take the file would fail the fall-back's write the same way.
      if (QorctlHostFileFailureTold()) return QORCTL_FAILED;
      return ExportFallback(b, hostPath);
  }
}

// Reads at most QORCTL_QVLOG_READ_MAX bytes of a file into log (zero-terminated); false when it
// cannot be read or is empty.
bool ReadLog(const char* path, char* log) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  memset(log, 0, KCSPT_QVLOG_LOG_SIZE);
  const size_t n = fread(log, 1, QORCTL_QVLOG_READ_MAX, in);
  const bool ok = ferror(in) == 0 && n > 0;
  fclose(in);
  return ok;
}

// The Linux copy of a row; mode 1 reads through readRow into log (zero-terminated).
int LinuxCopy(const QorctlLinuxCopyPolicy& copyRow, const QorctlLinuxCopyPolicy& readRow, char* devicePath,
              char* command, const char* hostPath, char* log, uint32_t mode) {
  if (mode > 1 || (mode == 1 && log == nullptr)) return 1;
  if (mode == 1) memset(log, 0, KCSPT_QVLOG_LOG_SIZE);
  return QorctlLinuxCopyOrRead(copyRow, &readRow, devicePath, command, hostPath, log, QORCTL_QVLOG_READ_MAX, mode);
}

}  // namespace

void** QorctlQvlogAddLogInit() {
  kcspt_qvlog_me = arg_str1("m", nullptr, "<Comment>", "Comment");
  kcspt_qvlog_a = arg_str1(nullptr, nullptr, "worknote", "worknote");
  kcspt_qvlog_b = arg_str1(nullptr, nullptr, "add", "add");
  kcspt_qvlog_end = arg_end(20);
  void* entries[] = {kcspt_qvlog_me, kcspt_qvlog_a, kcspt_qvlog_b, kcspt_qvlog_end};
  return Table(entries, 4);
}

void** QorctlQvlogInsertInit() {
  kcspt_qvlog_me = arg_str1("m", nullptr, "<Comment>", "Comment");
  kcspt_qvlog_q = arg_int1("q", nullptr, "<Sequence No.>", "Sequence No.");
  kcspt_qvlog_a = arg_str1(nullptr, nullptr, "comment", "comment");
  kcspt_qvlog_b = arg_str1(nullptr, nullptr, "edit", "edit");
  kcspt_qvlog_end = arg_end(20);
  void* entries[] = {kcspt_qvlog_me, kcspt_qvlog_q, kcspt_qvlog_a, kcspt_qvlog_b, kcspt_qvlog_end};
  return Table(entries, 5);
}

void KcsPtQvlogUninit(void** table) {
  if (table == nullptr) return;
  arg_freetable(table, kcspt_qvlog_numopt);
  free(table);
}

void** KcsPtQvlogViewInit() {
  kcspt_qvlog_i = arg_lit0("i", nullptr, "");
  kcspt_qvlog_a = arg_str0("a", nullptr, "<AgentID>", "AgentID");
  kcspt_qvlog_b = arg_str0("b", nullptr, "<Sub-Category>", "Sub-Category");
  kcspt_qvlog_c = arg_str0("c", nullptr, "<Category>", "Category");
  kcspt_qvlog_e = arg_str0("e", nullptr, "<EndTime>", "EndTime");
  kcspt_qvlog_n = arg_int0("n", nullptr, "<Number of entries>", "Number of entries");
  kcspt_qvlog_q = arg_int0("q", nullptr, "<Sequence Number>", "Sequence Number");
  kcspt_qvlog_r = arg_str0("r", nullptr, "<StartTime>", "StartTime");
  kcspt_qvlog_s = arg_str0("s", nullptr, "<Severity>", "Severity");
  kcspt_qvlog_k = arg_str0("k", nullptr, "<Filter>", "Filter");
  kcspt_qvlog_z = arg_str1(nullptr, nullptr, "view", "view");
  kcspt_qvlog_m = arg_lit0(nullptr, "more", "");
  kcspt_qvlog_end = arg_end(20);
  void* entries[] = {kcspt_qvlog_i, kcspt_qvlog_a, kcspt_qvlog_b, kcspt_qvlog_c, kcspt_qvlog_e,
                     kcspt_qvlog_n, kcspt_qvlog_q, kcspt_qvlog_r, kcspt_qvlog_s, kcspt_qvlog_k,
                     kcspt_qvlog_z, kcspt_qvlog_m, kcspt_qvlog_end};
  return Table(entries, 13);
}

void** KcsPtQvlogExportInit() {
  kcspt_qvlog_f = arg_str1("f", nullptr, "<Filename>", "Filename");
  kcspt_qvlog_l = arg_str0("l", nullptr, "<Location>", "Location");
  kcspt_qvlog_u = arg_str0("u", nullptr, "<Username>", "Username");
  kcspt_qvlog_p = arg_str0("p", nullptr, "<Password>", "Password");
  kcspt_qvlog_com = arg_lit0(nullptr, "complete", "");
  kcspt_qvlog_z = arg_str1(nullptr, nullptr, "export", "export");
  kcspt_qvlog_end = arg_end(20);
  void* entries[] = {kcspt_qvlog_f,   kcspt_qvlog_l, kcspt_qvlog_u,  kcspt_qvlog_p,
                     kcspt_qvlog_com, kcspt_qvlog_z, kcspt_qvlog_end};
  return Table(entries, 7);
}

QorctlStatus KcsPtQvlog(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count < 1 || words[0] == nullptr) {
    QOR_TRACE_ASSERT();
    return Syntax();
  }
  if (strcasecmp(words[0], "gimmelog") == 0) return Syntax();
  if (strcasecmp(words[0], "qvlog") != 0) return QORCTL_PASS_THROUGH;
  if (count < 2 || words[1] == nullptr) return Syntax();
  if (strcasecmp(words[1], "worknote") == 0) return RunNote(kWorknote, count, words);
  if (strcasecmp(words[1], "comment") == 0) return RunNote(kComment, count, words);
  if (strcasecmp(words[1], "view") == 0) return View(count, words);
  if (strcasecmp(words[1], "export") == 0) return Export(count, words);
  return QORCTL_PASS_THROUGH;
}

QorctlStatus ExportCompressedLog(char* log, uint32_t /*logSize*/, char* reply, uint32_t replySize,
                                 const char* command, char* /*fallback*/, uint32_t /*fallbackSize*/,
                                 const char* hostPath) {
  if (log == nullptr || reply == nullptr || command == nullptr || hostPath == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_FAILED;
  }
  KcsPtTwoStagePolicy p{command, reply, replySize, nullptr,
                        [log, hostPath](bool) {
                          return QorctlCheckOSTypeESXi() == 1
                                     ? CopyFileToLocalESXi(hostPath, log, 0)
                                     : CopyFileToLocal_CompressedLog(file_path, copy_command, hostPath, log, 0);
                        },
                        kExported, QORCTL_USB_HOST_CONTROLLER_TEXT};
  return KcsPtTwoStageExport(p);
}

int CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* log, uint32_t mode) {
  return LinuxCopy(QORCTL_COPY_QVLOG, QORCTL_COPY_QVLOG_READ, devicePath, command, hostPath, log, mode);
}

int CopyFileToLocal_CompressedLog(char* devicePath, char* command, const char* hostPath, char* log, uint32_t mode) {
  return LinuxCopy(QORCTL_COPY_QVLOG_SECUPD, QORCTL_COPY_QVLOG_SECUPD_READ, devicePath, command, hostPath, log,
                   mode);
}

int CopyFileToLocalESXi(const char* hostPath, char* log, uint32_t mode) {
  if (mode != 1) return QorctlCopyFile_ESXi(QORCTL_PARTITION_SECUPD, kPartitionFile, hostPath, QORCTL_COPY_DOWNLOAD);
  if (log == nullptr) return 1;
  // A private directory of its own: a fixed name under /tmp could be planted.
  std::string dir;
  if (!QorctlMakePrivateDir(&dir)) return 1;
  const std::string path = dir + "/qvlog";
  int rc = QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, kPartitionFile, path.c_str(), QORCTL_COPY_DOWNLOAD);
  if (rc == 0 && !ReadLog(path.c_str(), log)) rc = 1;
  QorctlRemovePrivateDir(dir, "qvlog");
  return rc;
}
