// Proxy handler of get -f and getconfig -f (see kcspt_proxy_getconfig.h).
#include "kcspt_proxy_getconfig.h"

#include <argtable2.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_generichandler.h"
#include "handlers/kcspt_getconfig.h"
#include "handlers/kcspt_jobpoll.h"
#include "heapbuffer.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "strlib.h"
#include "syscore_copy.h"
#include "tracelog.h"

namespace {

// Runs the file forms of get and getconfig against the chassis controller inside one relay
// session. QorctlGetCmdFileOp_PROXY logs in, lets LocalEnumerateFileOperationType_PROXY carry out
// or refuse an export, writes the older section-by-section save itself, and logs out. The steps
// share their buffers: a request fills the raw reply, Reduce turns it into plain text in a second
// buffer, and the next request overwrites both. Host files are built through OSReplaceFile, and a
// failed step skips the commit. Run keeps the first failure, which outranks the logout's status.
constexpr size_t kCommandSize = 32768;
// 0x42000 is 270336 bytes, 8192 more than kListSize, so a reply can be longer than the buffer for
// the group list.
constexpr size_t kReplySize = 0x42000;
constexpr size_t kListSize = 0x40000;
constexpr size_t kLineSize = 1024;
constexpr uint32_t kStatusClear = 8192;
// Marks a run without a failure. It cannot be 0, because Fail treats 0 as success and ignores it.
constexpr uint32_t kUnset = 0xFFFFFFFFu;

constexpr char kSaved[] = "\nEMX configuration saved to file successfully\n";
constexpr char kInvalidSession[] = "The current user session is invalid.";
constexpr char kUnable[] = "Unable to perform requested operation.";
constexpr char kGroupTooLong[] = "A configuration group name of the controller is too long.";
// A null ends each list, since the builder gets no length with it.
constexpr const char* kShareQuoted[] = {"-f", nullptr};
constexpr const char* kLocalQuoted[] = {"-f", "-F", nullptr};

void Syntax() { QorctlError("%s", KCSPT_SYNTAX_CONFIG); }
bool Given(const arg_str* a) { return a != nullptr && a->count > 0; }
bool Given(const arg_lit* a) { return a != nullptr && a->count > 0; }
// Given is tested first, so sval[0] is read only when the option exists and was given.
bool TypeIs(const char* name) { return Given(xmlget_t) && strcasecmp(xmlget_t->sval[0], name) == 0; }

uint32_t Send(const char* line, char* reply, size_t capacity) {
  // Callers read the reply even after a failure status, so the whole buffer is cleared: a request
  // that brings nothing must not show the text of the one before.
  memset(reply, 0, capacity);
  return QorMwProcessCmd_Proxy(line, reply, static_cast<uint32_t>(capacity));
}

// Resolves a reply into `resolved` (cleared first, so an empty reply leaves nothing of an earlier
// one) and reduces it to its output text. 0 with the text in `resolved` ("" without an output); the
// code of a non-zero "<RC>" after its message, `resolved` cleared: the tagged document is never
// taken for the text.
uint32_t Reduce(const char* reply, char* resolved, size_t capacity, bool print = false) {
  memset(resolved, 0, capacity);
  KcsPtResolveReply(reply, resolved);
  // Looked up before KcsPtGenericDisplayContent reduces the buffer in place, because the tags are
  // gone afterwards.
  const bool output = strstr(resolved, "<CMDOUTPUT>") != nullptr;
  uint32_t code = 0;
  const bool tagged = KcsPtReplyCode(resolved, &code);
  if (tagged && code != 0) {
    KcsPt_Login_Error_Handler_PROXY(code);
    memset(resolved, 0, capacity);
    return code;
  }
  // A text without "<RC>" or "<CMDOUTPUT>" is dropped and still gives 0. Callers that must see an
  // untagged refusal therefore test the resolved reply before they call Reduce.
  if (!tagged || !output) {
    memset(resolved, 0, capacity);
    return 0;
  }
  const uint32_t rc = KcsPtGenericDisplayContent(resolved, print, nullptr);
  if (rc != 0) memset(resolved, 0, capacity);
  return rc;
}

// Writes text and the section end CR LF CR LF.
void WriteSection(FILE* file, const char* text) {
  fputs(text, file);
  fputs("\r\n\r\n", file);
}

// The buffers and the first failure of one run.
struct Run {
  // Each allocation can fail and leave a null buffer, so QorctlGetCmdFileOp_PROXY tests all four
  // before the first use.
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  HeapBuffer resolved = HeapBufferZeroed(kReplySize);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  uint32_t failure = kUnset;

  void Fail(uint32_t status) {
    // Keeps the first non-zero status: after Fail(0), Fail(5) and Fail(7) the failure is 5. Later
    // steps can report freely without hiding the cause.
    if (failure == kUnset && status != 0) failure = status;
  }
  uint32_t SendSid(const char* format) {
    // The format must hold exactly one %s, which takes the session id.
    snprintf(command.get(), kCommandSize, format, sid.get());
    return Send(command.get(), reply.get(), kReplySize);
  }
  ~Run() {
    // Both buffers hold the session id. explicit_bzero is used because a plain memset just before
    // the memory is freed may be optimised away.
    if (command) explicit_bzero(command.get(), kCommandSize);
    if (sid) explicit_bzero(sid.get(), KCSPT_PROXY_SID);
  }
};

// Fetches the event filters as one section. The reply is resolved twice, once whole for the
// refusal test and once inside Reduce, so run.reply must stay untouched between the two.
void GetSave(Run& run, FILE* file) {
  QorctlPrintNoNewline("[alert]");
  run.SendSid("qorctl eventfilters get -c dummy -f --sid %s --export");
  memset(run.resolved.get(), 0, kReplySize);
  KcsPtResolveReply(run.reply.get(), run.resolved.get());
  // Must come before Reduce, which would turn an untagged "ERROR:" text into an empty one with
  // code 0, and the refusal would pass for an empty section.
  if (QorctlReplyRefused(run.resolved.get(), "ERROR:")) {
    KcsPtGenericDisplayContent(run.resolved.get(), true, nullptr);
    run.Fail(QORCTL_FAILED);
    return;
  }
  if (const uint32_t rc = Reduce(run.reply.get(), run.resolved.get(), kReplySize); rc != 0) {
    run.Fail(rc);
    return;
  }
  WriteSection(file, run.resolved.get());
}

// Fetches the list of groups, then one section for each name. A group that fails is reported and
// skipped, and the loop goes on, so one run shows the trouble of the other groups too; the
// recorded failure then keeps the caller from committing the file.
void GetconfigSave(Run& run, FILE* file) {
  // The list needs a buffer of its own: pos walks through it while every group request overwrites
  // run.reply and run.resolved.
  HeapBuffer list = HeapBufferZeroed(kListSize);
  if (!list) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    run.Fail(QORCTL_PT_FAILED);
    return;
  }
  const uint32_t status = run.SendSid("qorctl getconfig -h --sid %s --export");
  if (status != 0) {
    KcsPtResolveReply(run.reply.get(), list.get());
    KcsPtGenericDisplayContent(list.get(), true, nullptr);
    run.Fail(status);
    return;
  }
  // Measured before the text is resolved into the list. 262143 characters still fit with their
  // terminating null; 262144 are refused.
  if (strlen(run.reply.get()) >= kListSize) {  // the list must fit whole: no group is left out
    QorctlError("%s", kUnable);
    run.Fail(QORCTL_FAILED);
    return;
  }
  KcsPtResolveReply(run.reply.get(), list.get());
  if (QorctlReplyRefused(list.get(), "ERROR:")) {  // no group list: nothing to save
    KcsPtGenericDisplayContent(list.get(), true, nullptr);
    run.Fail(QORCTL_FAILED);
    return;
  }
  memset(list.get(), 0, kListSize);
  if (const uint32_t rc = Reduce(run.reply.get(), list.get(), kListSize); rc != 0) {
    run.Fail(rc);
    return;
  }
  // Points into list and is moved on by KcsPtProxyNextGroup, so the list must not be changed or
  // freed during the loop.
  const char* pos = list.get();
  std::string name;
  bool tooLong = false;
  while (KcsPtProxyNextGroup(&pos, &name, &tooLong)) {
    QorctlPrintNoNewline("[%s]", name.c_str());
    snprintf(run.command.get(), kCommandSize, "qorctl getconfig -f config -g %s --sid %s --export", name.c_str(),
             run.sid.get());
    const uint32_t rc = Send(run.command.get(), run.reply.get(), kReplySize);
    // Wipes the "[group]" progress text before a message or the next group name is printed on the
    // same line.
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    memset(run.resolved.get(), 0, kReplySize);
    KcsPtResolveReply(run.reply.get(), run.resolved.get());
    if (rc != 0) {
      // A failed request may still bring a text from the controller; it is shown when there is
      // one, and the status is recorded either way.
      if (run.resolved.get()[0] != '\0') KcsPtGenericDisplayContent(run.resolved.get(), true, nullptr);
      run.Fail(rc);
      continue;
    }
    if (QorctlReplyRefused(run.resolved.get(), "ERROR:")) {
      KcsPtGenericDisplayContent(run.resolved.get(), true, nullptr);
      run.Fail(QORCTL_FAILED);
      continue;
    }
    if (const uint32_t code = Reduce(run.reply.get(), run.resolved.get(), kReplySize); code != 0) {
      run.Fail(code);
      continue;
    }
    if (run.resolved.get()[0] == '\0') {  // nothing came back: nothing of another group is written
      QorctlError("%s", kUnable);
      run.Fail(QORCTL_FAILED);
      continue;
    }
    WriteSection(file, run.resolved.get());
  }
  // The loop ends at a name that is too long, so the groups after it are not fetched. The failure
  // recorded here keeps such a partial file from replacing the old one.
  if (tooLong) {
    QorctlError("%s", kGroupTooLong);
    run.Fail(QORCTL_FAILED);
  }
}

// ---- the export ----

struct Export {
  // The three pointers are borrowed and must outlive the struct. They come first because
  // LocalEnumerateFileOperationType_PROXY fills them by position.
  char* resolved;  // kReplySize bytes
  char* reply;     // kReplySize bytes
  const char* sid;
  // The command without the session id. SendLine copies it into relay, so the two must stay
  // separate buffers: snprintf may not read from the buffer it writes.
  char line[kLineSize] = {};
  char relay[kCommandSize] = {};
  ~Export() {
    explicit_bzero(line, sizeof line);  // the share form's line carries its password
    explicit_bzero(relay, sizeof relay);
  }
  uint32_t SendLine(const char* format, const char* text) {
    // The format takes two %s, first the text and then the session id.
    snprintf(relay, sizeof relay, format, text, sid);
    return Send(relay, reply, kReplySize);
  }
};

// One status query of the poll: the resolved and reduced reply left in `reply`.
uint32_t ProxyJobQuery(const char* command, char* reply, uint32_t replySize, void* user) {
  // LocalForm hands its Export to the poll as the user pointer, and it comes back here.
  auto* e = static_cast<Export*>(user);
  memset(e->resolved, 0, kReplySize);
  memset(reply, 0, replySize < kStatusClear ? replySize : kStatusClear);
  const uint32_t status = QorMwProcessCmd_Proxy(command, reply, replySize);
  if (status != 0) return status;
  // A non-zero code leaves e->resolved empty, so the poll then receives an empty text instead of
  // the tagged document.
  Reduce(reply, e->resolved, kReplySize);
  memset(reply, 0, replySize);
  // The copy stops one byte short of the buffer, and the clearing just before it leaves that last
  // byte as the terminating null.
  strncpy(reply, e->resolved, replySize - 1);
  return 0;
}

int ShareForm(Export& e, int count, char** words) {
  if (!KcsPtBuildCommand(nullptr, count, words, e.line, sizeof e.line, KCSPT_QUOTE_OPTION_VALUES, kShareQuoted)) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  const uint32_t status = e.SendLine("%s --sid %s --export", e.line);
  const uint32_t code = Reduce(e.reply, e.resolved, kReplySize);
  if (status == 0 && code == 0) {
    QorctlPrint("%s", e.resolved);
    return GETCONFIG_HANDLED;
  }
  // Text is left here only when the request itself failed but its reply still reduced with code 0,
  // because Reduce clears the buffer for any other code.
  if (e.resolved[0] != '\0') QorctlPrint("%s", e.resolved);
  return GETCONFIG_FAILED;
}

// Asks for the size, then for pieces 0, 1, 2 and so on until one reads "Complete". The size serves
// the progress display alone; it does not decide when the download ends.
int Download(Export& e, const char* file) {
  memset(e.line, 0, sizeof e.line);
  e.SendLine("%s --sid %s --export", "qorctl getxmlconfig size");
  uint32_t size = 0;
  if (Reduce(e.reply, e.resolved, kReplySize) != 0 || e.resolved[0] == '\0' ||
      XMLConvertSTRtoUINT32(e.resolved, &size) != 0) {
    QorctlError("Failed to get the file size.");
    return GETCONFIG_FAILED;
  }
  // The pieces build a new file beside the old one, which it replaces once "Complete" came.
  OSReplaceFile out;
  FILE* stream = OSReplaceFileBegin(&out, file) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (stream == nullptr) {
    QorctlError("Unable to open file with specified path and name");
    return GETCONFIG_FAILED;
  }
  uint32_t shown = 0;
  for (uint32_t piece = 0;; ++piece) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrintNoNewline("Progress = %ld%c ", KcsPtProxyPieceProgress(shown, size), '%');
    // Moves on only while a full step still fits. With a size of 200000, shown goes 0, 71680,
    // 143360 and stays there, since 215040 would pass the size. The sum is taken in 64 bits so
    // that it cannot wrap for sizes near the 32-bit limit.
    if (static_cast<uint64_t>(shown) + KCSPT_PROXY_PIECE_STEP <= size) shown += KCSPT_PROXY_PIECE_STEP;
    snprintf(e.line, sizeof e.line, "qorctl getxmlconfig %u", piece);
    const uint32_t status = e.SendLine("%s --sid %s --export", e.line);
    if (status != 0) {
      QorctlError("%s", kUnable);
      return static_cast<int>(status);
    }
    if (const uint32_t code = Reduce(e.reply, e.resolved, kReplySize); code != 0) return static_cast<int>(code);
    if (e.resolved[0] == '\0') {  // an empty piece (or reply): the file would miss a part
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlError("%s", kUnable);
      return GETCONFIG_FAILED;
    }
    if (QorctlReplyRefused(e.resolved, "ERROR:")) {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrint("%s", e.resolved);
      return GETCONFIG_FAILED;
    }
    // Tested before the write below, so the end mark does not land in the file. The whole piece
    // must equal the word, in any case of letters.
    if (strcasecmp(e.resolved, "Complete") == 0) {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrintNoNewline("Progress = %ld%c ", 100L, '%');
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      if (!QorctlCommitHostFile(&out)) return GETCONFIG_HOST_FAILED;  // the host did not take the file
      QorctlPrint("%s", TypeIs("json") ? "\nJSON configuration file exported successfully."
                                       : "\nXML configuration file exported successfully.");
      return GETCONFIG_HANDLED;
    }
    fputs(e.resolved, stream);
  }
}

int LocalForm(Export& e, int count, char** words) {
  const char* file = xmlget_f->sval[0];
  if (!KcsPtBuildCommand(nullptr, count, words, e.line, sizeof e.line, KCSPT_QUOTE_OPTION_VALUES, kLocalQuoted)) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  // The host file is probed before the export request, so an unusable path is found before the
  // controller is asked to start a job.
  if (!KcsPtGetconfigProbeExportFile(file)) return GETCONFIG_FAILED;
  if (e.SendLine("%s --sid %s --export", e.line) != 0) return GETCONFIG_FAILED;
  if (Reduce(e.reply, e.resolved, kReplySize) != 0) return GETCONFIG_FAILED;
  if (QorctlReplyRefused(e.resolved, "ERROR")) {
    QorctlPrint("%s", e.resolved);
    return GETCONFIG_HANDLED;
  }
  // Trailing blanks and line ends are cut off because the id becomes one word inside the status
  // command: "J1\r\n" gives "J1".
  std::string job = e.resolved;
  while (!job.empty() && (job.back() == '\n' || job.back() == '\r' || job.back() == ' ')) job.pop_back();
  QorctlPrint("Job ID = %s", job.c_str());
  QorctlPrint("Please wait while the file is generated for export...");
  char status[kLineSize] = {};
  // snprintf returns the length the full text needs, so a result of 1024 or more means the line
  // was cut, perhaps in the session id, and must not be sent.
  if (snprintf(status, sizeof status, "qorctl get xmlstatus %s -v --sid %s --export", job.c_str(), e.sid) >=
      static_cast<int>(sizeof status)) {
    QorctlError("%s", kUnable);
    return GETCONFIG_FAILED;
  }
  KcsPtJobPoll poll{status, ProxyJobQuery, &e};
  const KcsPtJobEnd end = KcsPtPollJob(poll, e.reply, kReplySize);
  // The line holds the session id, so it is wiped before the switch, which can return.
  explicit_bzero(status, sizeof status);
  switch (end) {
    case KcsPtJobEnd::QueryFailed:
    case KcsPtJobEnd::TimedOut:
      return GETCONFIG_FAILED;
    case KcsPtJobEnd::Unreadable:
      return GETCONFIG_HANDLED;
    case KcsPtJobEnd::Complete:
      break;
  }
  return Download(e, file);
}

// Ties the option table to a scope. It must live until the export is over, because Download still
// reads xmlget_t through TypeIs.
struct ExportTable {
  void** table = QorctlXMLGetconfigInit();
  ~ExportTable() { QorctlXMLGetUninit(table); }
};

bool WordIs(int count, char** words, const char* text, bool exact = false) {
  for (int i = 0; i < count; ++i) {
    if (words[i] != nullptr && (exact ? strcmp(words[i], text) : strcasecmp(words[i], text)) == 0) return true;
  }
  return false;
}

}  // namespace

// Scans to CR LF, LF or the terminating null. "A\r\nB" gives "A" and moves *pos by 3, then gives
// "B" and leaves *pos on the null, so the third call returns false. A CR without LF stays in the
// name. *tooLong is set but not reset here, so the caller must start it as false; on false *pos
// does not move.
bool KcsPtProxyNextGroup(const char** pos, std::string* name, bool* tooLong) {
  name->clear();
  const char* p = *pos;
  const char* end = p;
  while (*end != '\0' && *end != '\n' && !(end[0] == '\r' && end[1] == '\n')) ++end;
  const size_t length = static_cast<size_t>(end - p);
  if (*end == '\0' && length == 0) return false;  // the end of the list
  // The last line needs no line end to be a group like the others.
  if (length > KCSPT_PROXY_GROUP_NAME_MAX) {
    *tooLong = true;
    return false;
  }
  name->assign(p, length);
  *pos = *end == '\0' ? end : end + (*end == '\r' ? 2 : 1);
  return true;
}

int ProcessXMLConfigOverTAVOR_PROXY(const char* hostPath) {
  return ProcessXMLConfigOverTAVOR(hostPath, QorMwProcessCmd_Proxy);
}

long KcsPtProxyPieceProgress(uint32_t shown, uint32_t size) {
  // Keeps the division below from a zero divisor. Otherwise 71680 of 200000 is 35.84 and gives 35.
  if (size == 0) return 0;
  return static_cast<long>(static_cast<float>(shown) * 100.0f / static_cast<float>(size));
}

int LocalEnumerateFileOperationType_PROXY(QorctlExecutionContext* /*context*/, int count, char** words,
                                          const char* sid) {
  HeapBuffer resolved = HeapBufferZeroed(kReplySize);
  if (!resolved) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return GETCONFIG_FAILED;
  }
  ExportTable options;
  // A result of 0 or more ends the analysis here; a negative one means the options were parsed and
  // the form still has to be chosen.
  if (const int early = KcsPtGetconfigExportParse(count, words, options.table); early >= 0) return early;
  // A flag counted by the parser must stand written out (the letters of "NULL" are no flag).
  if (WordIs(count, words, "--", true) || (Given(xmlget_clone) && !WordIs(count, words, "--clone")) ||
      (Given(xmlget_include_ro) && !WordIs(count, words, "--includero")) ||
      (Given(xmlget_include_ph) && !WordIs(count, words, "--includeph")) ||
      (Given(xmlget_replace) && !WordIs(count, words, "--replace"))) {
    Syntax();
    return GETCONFIG_FAILED;
  }
  const bool password = Given(xmlget_p), share = Given(xmlget_l);
  if (!Given(xmlget_t)) {
    // Without -t just three words are accepted, such as "getconfig -f name", as count leaves out
    // "--proxy".
    if (share || password || count != 3) {
      Syntax();
      return GETCONFIG_FAILED;
    }
    return GETCONFIG_LEGACY_SAVE;
  }
  if (TypeIs("ini")) {
    if (share || password || Given(xmlget_clone) || Given(xmlget_replace) || Given(xmlget_fqdd) ||
        Given(xmlget_include_ph) || Given(xmlget_include_ro)) {
      Syntax();
      return GETCONFIG_FAILED;
    }
    return GETCONFIG_LEGACY_SAVE;
  }
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return GETCONFIG_FAILED;
  }
  Export e{resolved.get(), reply.get(), sid};
  switch (KcsPtGetconfigTypedForm(WordIs(count, words, "--clone"), WordIs(count, words, "--replace"))) {
    case GetconfigExportForm::Refused:
      return GETCONFIG_FAILED;
    case GetconfigExportForm::Share:
      return ShareForm(e, count, words);
    case GetconfigExportForm::Local:
      break;
  }
  return LocalForm(e, count, words);
}

QorctlStatus QorctlGetCmdFileOp_PROXY(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 2 || words[0] == nullptr) return QORCTL_PASS_THROUGH;
  struct LegacyTable {
    void** table = KcsPtGetconfigInit();
    ~LegacyTable() { KcsPtGetconfigUninit(table); }
  } options;
  // The last word, "--proxy", is left out of the search. Without "-f" nothing has been sent yet
  // and the generic relay can take the line whole.
  if (!WordIs(count - 1, words, "-f")) return QORCTL_PASS_THROUGH;
  if (options.table == nullptr || arg_nullcheck(options.table) != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return 19;
  }
  Run run;
  if (!run.command || !run.reply || !run.resolved || !run.sid) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;  // no session exists yet: nothing is sent
  }
  OSReplaceFile out;  // the save replaces the old file only when it is complete
  snprintf(run.command.get(), KCSPT_PROXY_LINE, "qorctl getconfig --proxy");
  if (const uint32_t rc = KcsPtPostLoginRequest(run.command.get(), run.reply.get(), 0, run.sid.get()); rc != 0) {
    run.Fail(rc);
  } else if (run.sid.get()[0] == '\0') {
    QorctlPrint("%s", kInvalidSession);
    run.Fail(QORCTL_FAILED);
  } else {
    memset(run.command.get(), 0, kCommandSize);
    memset(run.reply.get(), 0, kReplySize);
    memset(run.resolved.get(), 0, kReplySize);
    bool save = true;
    // arg_parse returns the number of errors. A line the older table accepts goes straight to the
    // save; any other is offered to the export analysis, which works in this same session.
    if (arg_parse(count - 1, words, options.table) > 0) {
      const int result = LocalEnumerateFileOperationType_PROXY(context, count - 1, words, run.sid.get());
      if (result == GETCONFIG_NOT_EXPORT) {
        // A save form that neither table takes (such as -g beside -f) is refused, not dropped.
        save = false;
        Syntax();
        run.Fail(QORCTL_SYNTAX);
      } else if (result != GETCONFIG_LEGACY_SAVE) {
        save = false;
        // GETCONFIG_HOST_FAILED is an internal result and is translated into QORCTL_FAILED; other
        // failures are passed on as they are.
        if (result == GETCONFIG_HOST_FAILED) run.Fail(QORCTL_FAILED);
        else if (result != GETCONFIG_HANDLED) run.Fail(static_cast<uint32_t>(result));
      }
    }
    if (save && Given(kcspt_getconfig_f)) {
      const char* name = kcspt_getconfig_f->sval[0];
      FILE* file = OSReplaceFileBegin(&out, name) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
      if (file == nullptr) {
        QorctlError("Unable to open file %s for writing\n", name);
        run.Fail(QORCTL_FAILED);
      } else {
        if (strcasecmp(words[0], "get") == 0) {
          GetSave(run, file);
        } else {
          GetconfigSave(run, file);
        }
        // The commit comes after the last section and only without a failure. One missing group is
        // enough to keep the old file.
        if (run.failure == kUnset && !QorctlCommitHostFile(&out)) {
          run.Fail(QORCTL_FAILED);
        }
        if (run.failure == kUnset) QorctlPrint("%s", kSaved);
      }
    }
  }
  memset(run.command.get(), 0, kCommandSize);
  // Sent after failures too, so that a session does not stay open on the controller.
  const uint32_t logout = run.SendSid("qorctl getconfig --sid %s --logout");
  return static_cast<QorctlStatus>(run.failure != kUnset ? run.failure : logout);
}
