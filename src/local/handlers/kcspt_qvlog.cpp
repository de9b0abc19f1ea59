#include "kcspt_qvlog.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "tracelog.h"

arg_str* kcspt_qvlog_me = nullptr;
arg_int* kcspt_qvlog_q = nullptr;
arg_str* kcspt_qvlog_a = nullptr;
arg_str* kcspt_qvlog_b = nullptr;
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
  return QORCTL_PASS_THROUGH;  // view and export go to the controller as typed
}
