/*
 * Formats console text and sends it either to a standard stream or into one buffer supplied by a
 * caller. The print functions are thin variadic wrappers round one formatter, which reads the
 * process-wide g_output to choose the destination and line end, so buffer and context must be set
 * before the prints they are meant for. Text for the pager is first collected in a separate
 * fixed-size object, then cut into lines that go back through the same print functions, with or
 * without a stop for a key.
 */
#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "replacefile.h"
#include "system.h"
#include "tracelog.h"

const char SYSCORE_CLEAR_LINE[] =
    "\r                                                                             \r";
static_assert(sizeof SYSCORE_CLEAR_LINE == 80, "a carriage return, 77 blanks and a carriage return");

const char QORCTL_NO_MEMORY_TEXT[] = "Unable to allocate memory needed to perform operation.";
const char QORCTL_WRITE_FAILED_TEXT[] = "Unable to write to specified file";

bool QorctlCommitHostFile(OSReplaceFile* file) {
  if (OSReplaceFileCommit(file) == OS_REPLACE_OK) return true;
  QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);
  return false;
}

namespace {

constexpr size_t kWorkAreaSize = 0x10000;  // at most 65535 characters per call
constexpr char kErrorPrefix[] = "ERROR: ";
constexpr int kPagerRows = 23;
constexpr size_t kPagerWideLine = 80;

struct QorctlOutputContext {
  uint32_t context = 2;
  char* buffer = nullptr;
  uint32_t size = 0;
};
QorctlOutputContext g_output;

const char* LineEnd() { return g_output.context == 2 ? "\r\n" : "\n"; }

// Appends text (and a line end) to the installed buffer when it fits, else drops it with a trace.
void AppendToBuffer(const char* text, bool withLineEnd) {
  // The fill level is kept nowhere else: it is the length of the string in the buffer, so the
  // buffer must stay terminated, and zeroing it is what empties it.
  size_t used = strlen(g_output.buffer);
  size_t len = strlen(text);
  size_t end = withLineEnd ? strlen(LineEnd()) : 0;
  // A text goes in whole or not at all. With size 10, an empty buffer and "\n" as line end, 8
  // characters fit (8 + 1 + 1 = 10) and 9 do not; without a line end the limit is also 8, because
  // the first test leaves one byte spare.
  if (used + len + 1 < g_output.size && used + len + end + 1 <= g_output.size) {
    memcpy(g_output.buffer + used, text, len);
    memcpy(g_output.buffer + used + len, LineEnd(), end);
    g_output.buffer[used + len + end] = '\0';
  } else {
    QOR_TRACE_ERROR("Not enough space for QORCTL output buffer print\n");
  }
}

enum class Sink { Out, OutNoNewline, Err, Notice };

int Emit(Sink sink, const char* format, va_list ap) {
  // Most lines fit a small stack area; only a longer text takes the full work area from the heap.
  char small[1024];
  char* work = small;
  size_t room = sizeof small;
  size_t prefix = 0;
  if (sink == Sink::Err) prefix = sizeof kErrorPrefix - 1;
  memcpy(work, kErrorPrefix, prefix);
  work[prefix] = '\0';
  size_t used = prefix + 1;
  if (format != nullptr) {
    va_list again;
    // The first vsnprintf uses up ap, so the second pass over a long text needs its own copy,
    // taken beforehand.
    va_copy(again, ap);
    int n = vsnprintf(work + prefix, room - prefix, format, ap);
    // vsnprintf returns the full length it wanted, without the terminator. An error has 1024 - 7 =
    // 1017 bytes after its prefix, so 1016 characters stay on the stack and 1017 move to the heap.
    if (n > 0 && static_cast<size_t>(n) >= room - prefix) {
      work = static_cast<char*>(malloc(kWorkAreaSize));
      if (work == nullptr) {
        va_end(again);
        explicit_bzero(small, sizeof small);
        return 1;
      }
      room = kWorkAreaSize;
      memcpy(work, kErrorPrefix, prefix);
      n = vsnprintf(work + prefix, room - prefix, format, again);
    }
    va_end(again);
    // The bytes to wipe include the terminator; a text cut at the work area counts as the whole
    // area.
    if (n > 0) used = prefix + (static_cast<size_t>(n) < room - prefix ? static_cast<size_t>(n) + 1 : room - prefix);
  }
  if (g_output.buffer == nullptr) {
    FILE* stream = sink == Sink::Err || sink == Sink::Notice ? stderr : stdout;
    fputs(work, stream);
    if (sink != Sink::OutNoNewline) fputc('\n', stream);
    fflush(stream);
  } else {
    AppendToBuffer(work, sink != Sink::OutNoNewline);
    // Text without a line end, such as a prompt, is written out at once with all that was buffered
    // before it, unless the context is 2.
    if (sink == Sink::OutNoNewline) QorctlFlushOutputBuffer();
  }
  explicit_bzero(work, used);  // the text may be a secret the controller printed
  if (work != small) free(work);
  return 1;
}

}  // namespace

int QorctlPrint(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Emit(Sink::Out, format, ap);
  va_end(ap);
  return rc;
}

int QorctlPrintNoNewline(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Emit(Sink::OutNoNewline, format, ap);
  va_end(ap);
  return rc;
}

int QorctlError(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Emit(Sink::Err, format, ap);
  va_end(ap);
  return rc;
}

int QorctlNotice(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Emit(Sink::Notice, format, ap);
  va_end(ap);
  return rc;
}

void QorctlSetOutputContext(uint32_t value) { g_output.context = value; }

void QorctlSetOutputBuffer(char* buffer, uint32_t size) {
  // A size of 0 counts as removal, so a non-null buffer has room for at least a terminator. The
  // memory stays the caller's and must outlive its use here; text still in a previous buffer is
  // not flushed.
  g_output.buffer = size != 0 ? buffer : nullptr;
  g_output.size = g_output.buffer != nullptr ? size : 0;
  if (g_output.buffer != nullptr) memset(g_output.buffer, 0, size);
}

void QorctlFlushOutputBuffer() {
  if (g_output.buffer == nullptr || g_output.buffer[0] == '\0' || g_output.context == 2) return;
  fputs(g_output.buffer, stdout);
  fflush(stdout);
  memset(g_output.buffer, 0, g_output.size);
}

QorctlCollectedText::QorctlCollectedText(size_t size) {
  if (size == 0) return;
  // The zero fill supplies the terminator for Append, which never writes one. After a failed
  // allocation size_ stays 0 and text() gives an empty string.
  text_ = static_cast<char*>(calloc(1, size));
  size_ = text_ != nullptr ? size : 0;
}

QorctlCollectedText::~QorctlCollectedText() {
  if (text_ == nullptr) return;
  explicit_bzero(text_, size_);
  free(text_);
}

bool QorctlCollectedText::Append(const char* text) {
  if (text == nullptr) return true;
  if (text_ == nullptr) return text[0] == '\0';
  // One byte is held back for the terminator. With size 8 and 5 used, room is 2: "abc" adds "ab",
  // and text[2] is not the end, so the result is false.
  size_t room = size_ - 1 - used_;
  size_t n = strnlen(text, room);
  memcpy(text_ + used_, text, n);
  used_ += n;
  return text[n] == '\0';
}

namespace {

// The lines of text, each printed with its newline (text after the last line feed as a line of its
// own); with readKey, paged on *rows. False when a key ended the output.
bool ShowLines(const char* text, int (*readKey)(), int* rows) {
  for (const char* line = text; *line != '\0';) {
    const char* end = strchr(line, '\n');
    size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
    if (readKey != nullptr) {
      *rows += length >= kPagerWideLine ? 2 : 1;
      // Checked before the line is printed: 23 short lines pass, and the 24th raises the counter
      // to 24 and brings the prompt. The line that caused the prompt is shown after the key but
      // not counted again.
      if (*rows > kPagerRows) {
        QorctlPrintNoNewline("[more]");
        int key = readKey();
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        if (key == 'q' || key == 'Q' || key == EOF) return false;  // no more input: nobody to page for
        *rows = 0;
      }
    }
    // One print takes at most kWorkAreaSize - 1 characters: a longer line goes out in parts.
    size_t done = 0;
    // A line of 70000 characters goes out as 65535 without a line end, then the remaining 4465
    // with one. The precision also stops each print at the line's end, since the text is not
    // terminated there.
    for (; length - done >= kWorkAreaSize; done += kWorkAreaSize - 1)
      QorctlPrintNoNewline("%.*s", static_cast<int>(kWorkAreaSize - 1), line + done);
    QorctlPrint("%.*s", static_cast<int>(length - done), line + done);
    if (end == nullptr) break;
    line = end + 1;
  }
  return true;
}

}  // namespace

bool QorctlPageText(const char* text, int (*readKey)(), int* rows) {
  if (text == nullptr) return true;
  int own = 0;
  // A null readKey means no paging to ShowLines, so getch has to be filled in here;
  // QorctlPrintLines passes null on purpose.
  return ShowLines(text, readKey != nullptr ? readKey : getch, rows != nullptr ? rows : &own);
}

void QorctlPrintLines(const char* text) {
  int unused = 0;
  if (text != nullptr) ShowLines(text, nullptr, &unused);
}
