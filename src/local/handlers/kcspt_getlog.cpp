/*
 * Fetches controller logs and prints them, by three routes. KcsPtGetlogExt sends the typed line,
 * receives the whole log into one buffer and prints it; KcsPtGetqorlog turns its words into a
 * qvlog line and hands it on; KcsPtGetlog asks for the record count first and then for the records
 * in batches of ten. The last one keeps its parsed options in globals that KcsPtGetlogInit sets,
 * so its helpers work only after that.
 */
#include "kcspt_getlog.h"

#include <argtable2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_qvlog.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "tracelog.h"

namespace {

constexpr size_t kCommandSize = 1024;
constexpr size_t kReplySize = 0x42000;
constexpr size_t kLogSize = 3145728;  // the log and its terminating zero
constexpr uint8_t kLogFileType = 11;
constexpr int kMaxWords = 512;  // a 1023-character line holds fewer words

}  // namespace

// words[0] goes out with the line, so getsel and gettracelog can share one body and still ask for
// different logs.
QorctlStatus KcsPtGetsel(QorctlExecutionContext* context, int count, char** words) {
  return KcsPtGetlogExt(context, count, words);
}

QorctlStatus KcsPtGettracelog(QorctlExecutionContext* context, int count, char** words) {
  return KcsPtGetlogExt(context, count, words);
}

QorctlStatus KcsPtGetlogExt(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count < 1) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  HeapBuffer log = HeapBufferZeroed(kLogSize);
  if (!command || !reply || !log) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // The words that are sent; "--more" only switches the pager on.
  char* sent[kMaxWords];
  int n = 0;
  bool page = false, tooLong = false;
  for (int i = 0; i < count && words[i] != nullptr; ++i) {
    // Leaves the line to the controller before anything is sent. The loop goes on after the word
    // limit is passed, so a late -i still counts.
    if (strcmp(words[i], "-i") == 0) return QORCTL_PASS_THROUGH;
    if (strcmp(words[i], "--more") == 0) {
      page = true;
    } else if (n == kMaxWords) {
      tooLong = true;
    } else {
      sent[n++] = words[i];
    }
  }
  if (tooLong || !KcsPtBuildCommand(nullptr, n, sent, command.get(), kCommandSize)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  HeapBuffer piece;
  QorctlStatus status = QORCTL_SUCCESS;
  if (!KcsPtFetchReport("Please wait while the Log data is being fetched.", command.get(), reply.get(), kReplySize,
                        kLogFileType, log.get(), kLogSize, &piece, &status))
    return status;
  if (page) {
    QorctlPageText(log.get());
  } else {
    KcsPtPrintInPieces(log.get(), piece.get());
  }
  return QORCTL_SUCCESS;
}

void KcsPtFileNameTrimLeft(char* text) {
  if (text == nullptr || *text == '\0') return;
  // Keeps the text from the first underscore on, in place: "TSR_20_log" becomes "_20_log", and a
  // text without one becomes empty.
  const char* underscore = strchr(text, '_');
  if (underscore == nullptr) {
    *text = '\0';
    return;
  }
  memmove(text, underscore, strlen(underscore) + 1);
}

// ---- getqorlog ----

namespace {

constexpr int kQorlogWords = 6;
constexpr size_t kQorlogWordRoom = 64;

// The rewrite of one word: "getqorlog" (exactly) becomes the audit view, -c and -s the view's own
// options; other words stay.
struct QorlogRewrite {
  const char* word;
  const char* into[4];
};
// "getqorlog -c 5 -s 2" becomes "qvlog view -c audit -n 5 -q 2". Inserted words are not looked up
// again, so the -c before audit stays.
constexpr QorlogRewrite kQorlogRewrites[] = {
    {"getqorlog", {"qvlog", "view", "-c", "audit"}},
    {"-c", {"-n"}},
    {"-s", {"-q"}},
};

}  // namespace

QorctlStatus KcsPtGetqorlog(QorctlExecutionContext* context, int count, char** words) {
  bool fits = words != nullptr && count >= 0 && count <= kQorlogWords;
  // The fits test in the loop condition stops at the first bad word; a word may have 63
  // characters, so put never cuts one.
  for (int i = 0; fits && i < count; ++i) fits = words[i] != nullptr && strlen(words[i]) < kQorlogWordRoom;
  if (!fits) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // Texts of 64 bytes; room for four words a word, as "getqorlog" may be typed again as a value.
  std::vector<std::array<char, kQorlogWordRoom>> texts(static_cast<size_t>(count) * 4);
  std::vector<char*> list;
  // texts has its full size from the start and never grows, so the pointers kept in list stay
  // valid. list.size() names the next free slot until push_back is done, so both lines use the
  // same one.
  auto put = [&](const char* word) {
    snprintf(texts[list.size()].data(), kQorlogWordRoom, "%s", word);
    list.push_back(texts[list.size()].data());
  };
  for (int i = 0; i < count; ++i) {
    const QorlogRewrite* rewrite = nullptr;
    for (const QorlogRewrite& r : kQorlogRewrites)
      if (strcmp(words[i], r.word) == 0) rewrite = &r;
    if (rewrite == nullptr) {
      put(words[i]);
      continue;
    }
    for (const char* w : rewrite->into)
      if (w != nullptr) put(w);
  }
  // The closing null is left out of the count: eight words make nine entries and a count of 8.
  list.push_back(nullptr);
  return KcsPtQvlog(context, static_cast<int>(list.size()) - 1, list.data());
}

// ---- the record viewer ----

arg_int* kcspt_getqorlog_c = nullptr;
arg_int* kcspt_getqorlog_s = nullptr;
arg_lit* kcspt_getqorlog_M = nullptr;
arg_lit* kcspt_getqorlog_i = nullptr;
arg_lit* kcspt_getqorlog_A = nullptr;
arg_int* kcspt_getqorlog_d = nullptr;
arg_lit* kcspt_getqorlog_E = nullptr;
arg_lit* kcspt_getqorlog_R = nullptr;
arg_lit* kcspt_getqorlog_o = nullptr;
struct arg_end* kcspt_getqorlog_end = nullptr;
int kcspt_getqorlog_numopt = 10;

namespace {

constexpr size_t kViewerCommandSize = 32768;
constexpr size_t kViewerReplySize = 0x42000;
constexpr int kBatch = 10;

enum : uint32_t {
  kFlagCount = 1,
  kFlagStart = 2,
  kFlagMore = 4,
  kFlagInfo = 8,
  kFlagAll = 16,
  kFlagDelay = 32,
  kFlagE = 64,
  kFlagR = 128,
  kFlagO = 256,
};

// Dereferences each option without a test, so arg_nullcheck must have passed first.
uint32_t ViewerFlags() {
  const struct {
    int count;
    uint32_t bit;
  } entries[] = {
      {kcspt_getqorlog_c->count, kFlagCount}, {kcspt_getqorlog_s->count, kFlagStart},
      {kcspt_getqorlog_M->count, kFlagMore},  {kcspt_getqorlog_i->count, kFlagInfo},
      {kcspt_getqorlog_A->count, kFlagAll},   {kcspt_getqorlog_d->count, kFlagDelay},
      {kcspt_getqorlog_E->count, kFlagE},     {kcspt_getqorlog_R->count, kFlagR},
      {kcspt_getqorlog_o->count, kFlagO},
  };
  uint32_t flags = 0;
  for (const auto& e : entries)
    if (e.count > 0) flags |= e.bit;
  return flags;
}

using ViewerTable = std::unique_ptr<void*, void (*)(void**)>;

QorctlStatus ViewerSyntax() {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// Sends text; false with *status set: the transport status, or 0 after an "ERROR: " reply printed.
bool ViewerSend(const char* text, char* reply, QorctlStatus* status) {
  // Callers return the status as it is, so a refusal by the controller ends the command with
  // success after its text is printed.
  memset(reply, 0, kViewerReplySize);
  const uint32_t rc = QorMwProcessCmd(text, reply, kViewerReplySize);
  *status = static_cast<QorctlStatus>(rc);
  if (rc != 0) return false;
  if (!QorctlReplyRefused(reply, "ERROR: ")) return true;
  QorctlPrint("%s", reply);
  return false;
}

// The record count: the decimal number after the first ':' of the reply (or at its start).
long RecordCount(const char* reply) {
  // "Total: 42" gives 42; a reply without a number gives 0, which KcsPtGetlog treats as an empty
  // log.
  const char* colon = strchr(reply, ':');
  return strtol(colon != nullptr ? colon + 1 : reply, nullptr, 10);
}

}  // namespace

void** KcsPtGetlogInit() {
  kcspt_getqorlog_c = arg_int0("c", "count", "<count>", "");
  kcspt_getqorlog_s = arg_int0("s", "start", "<start>", "");
  kcspt_getqorlog_M = arg_lit0(nullptr, "more", "");
  kcspt_getqorlog_i = arg_lit0("i", nullptr, "");
  kcspt_getqorlog_A = arg_lit0("A", nullptr, "");
  kcspt_getqorlog_d = arg_int0("d", "delay", "<delay>", "");
  kcspt_getqorlog_E = arg_lit0("E", nullptr, "");
  kcspt_getqorlog_R = arg_lit0("R", nullptr, "");
  kcspt_getqorlog_o = arg_lit0("o", nullptr, "");
  kcspt_getqorlog_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_getqorlog_c, kcspt_getqorlog_s, kcspt_getqorlog_M, kcspt_getqorlog_i,
                               kcspt_getqorlog_A, kcspt_getqorlog_d, kcspt_getqorlog_E, kcspt_getqorlog_R,
                               kcspt_getqorlog_o, kcspt_getqorlog_end},
                              &kcspt_getqorlog_numopt);
}

void KcsPtGetlogUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_getqorlog_numopt); }

QorctlStatus KcsPtGetlog(QorctlExecutionContext* context, int count, char** words, const char* log) {
  ViewerTable table(KcsPtGetlogInit(), KcsPtGetlogUninit);
  if (context == nullptr || log == nullptr) {
    QOR_TRACE_ASSERT();
    return ViewerSyntax();
  }
  // arg_nullcheck goes first because the parse writes through the entries. With a count below 1
  // nothing is parsed, so no flag is set and all records are asked for.
  if (table == nullptr || arg_nullcheck(table.get()) != 0 ||
      (count >= 1 && (words == nullptr || arg_parse(count, words, table.get()) != 0)))
    return ViewerSyntax();
  const uint32_t flags = ViewerFlags();
  if ((flags & kFlagCount) != 0 && kcspt_getqorlog_c->ival[0] < 1) {
    QorctlError("The number of records to display must be greater than zero.");
    return QORCTL_SYNTAX;
  }
  if ((flags & kFlagStart) != 0 && kcspt_getqorlog_s->ival[0] < 1) {
    QorctlError("The starting record must be greater than zero.");
    return QORCTL_SYNTAX;
  }
  // -i goes with -A only: -i -A is 8 + 16 and leaves nothing under the mask, while -i -c is 8 + 1
  // and leaves 1, a syntax error.
  if ((flags & kFlagInfo) != 0 && (flags & ~(kFlagInfo | kFlagAll)) != 0) return ViewerSyntax();
  HeapBuffer command = HeapBufferZeroed(kViewerCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kViewerReplySize);
  if (!command || !reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  QorctlStatus status = QORCTL_SUCCESS;
  snprintf(command.get(), kViewerCommandSize, "qorctl %s -i", log);
  if (!ViewerSend(command.get(), reply.get(), &status)) return status;
  const long records = RecordCount(reply.get());
  if ((flags & kFlagStart) != 0 && kcspt_getqorlog_s->ival[0] > records) {
    QorctlError("Number of records specified exceeds number of records available");
    return QORCTL_SYNTAX;
  }
  // Stands before the empty-log test, so -i on an empty log prints a count of 0 and succeeds.
  if ((flags & kFlagInfo) != 0) {
    QorctlPrint("Record Count = %ld", records);
    return QORCTL_SUCCESS;
  }
  if (records == 0) {
    QorctlPrint("There are no records available to display.");
    return QORCTL_SYNTAX;
  }
  long first = (flags & kFlagStart) != 0 ? kcspt_getqorlog_s->ival[0] : 1;
  const long number = (flags & kFlagCount) != 0 ? kcspt_getqorlog_c->ival[0] : records;
  // The end is cut to the log: with 25 records, -s 20 -c 10 gives min(29, 25) = 25.
  const long last = std::min(first + number - 1, records);
  int rows = 0;
  for (; first <= last; first += kBatch) {
    // The last batch takes what is left: 25 records go out as 1 to 10, 11 to 20 and 21 to 25, with
    // counts 10, 10 and 5.
    const long n = first + kBatch - 1 > last ? last - first + 1 : kBatch;
    int used = snprintf(command.get(), kViewerCommandSize, "qorctl %s -c %ld -s %ld", log, n, first);
    // snprintf returns the length it wanted, not what fitted, so used may pass the buffer's size;
    // the test then stops further writes behind its end.
    const auto add = [&](uint32_t flag, const char* text) {
      if ((flags & flag) != 0 && used >= 0 && static_cast<size_t>(used) < kViewerCommandSize)
        used += snprintf(command.get() + used, kViewerCommandSize - used, "%s", text);
    };
    add(kFlagAll, " -A");
    if ((flags & kFlagDelay) != 0) {
      char delay[24];
      // The value prints as unsigned, so -1 goes out as 4294967295; 24 bytes hold the option and
      // those ten digits.
      snprintf(delay, sizeof delay, " -d %u", static_cast<unsigned>(kcspt_getqorlog_d->ival[0]));
      add(kFlagDelay, delay);
    }
    add(kFlagE, " -E");
    add(kFlagR, " -R");
    add(kFlagO, " -o");
    if (!ViewerSend(command.get(), reply.get(), &status)) return status;
    // With --more, rows keeps its value from batch to batch for the pager, and a false from the
    // pager ends the command with success, leaving later batches unasked.
    if ((flags & kFlagMore) == 0) {
      QorctlPrintNoNewline("%s", reply.get());
    } else if (!QorctlPageText(reply.get(), nullptr, &rows)) {
      return QORCTL_SUCCESS;
    }
  }
  return QORCTL_SUCCESS;
}
