// Console output: every user-visible line goes through these. Standard output with and without a
// line end, errors with "ERROR: " on standard error; an optional caller buffer collects the text instead.
#pragma once
#include <cstddef>
#include <cstdint>

int QorctlPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QorctlPrintNoNewline(const char* format, ...) __attribute__((format(printf, 1, 2)));
int QorctlError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line on standard error without the "ERROR: " in front: news about output that still stands.
int QorctlNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Unable to allocate memory needed to perform operation.": a buffer that could not be had.
extern const char QORCTL_NO_MEMORY_TEXT[];
// "Unable to write to specified file": a host file that could not be written whole.
extern const char QORCTL_WRITE_FAILED_TEXT[];
struct OSReplaceFile;
// Puts a host file written beside its path in place (OSReplaceFileCommit): true, or false after
// QORCTL_WRITE_FAILED_TEXT (a write failed, or the file cannot take the old one's place).
bool QorctlCommitHostFile(OSReplaceFile* file);

// The clear-line text that wipes a progress line: a carriage return, 77 blanks and a carriage return.
extern const char SYSCORE_CLEAR_LINE[];

// 2 at start; in buffer mode, 2 ends lines with "\r\n" and keeps the flush from writing.
void QorctlSetOutputContext(uint32_t value);

// Installs (or with null removes) the output buffer and zeroes it.
void QorctlSetOutputBuffer(char* buffer, uint32_t size);
void QorctlFlushOutputBuffer();

// Text collected for the pager: a zero-filled buffer of size bytes that takes at most size - 1
// characters; what does not fit is dropped. size 0: nothing is allocated (ok() is false).
class QorctlCollectedText {
 public:
  explicit QorctlCollectedText(size_t size);
  ~QorctlCollectedText();
  QorctlCollectedText(const QorctlCollectedText&) = delete;
  QorctlCollectedText& operator=(const QorctlCollectedText&) = delete;
  bool ok() const { return text_ != nullptr; }
  // False when some of the text was dropped (the buffer is full or missing).
  bool Append(const char* text);
  const char* text() const { return text_ != nullptr ? text_ : ""; }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
};

// Shows collected text line by line: a row counter adds 1 per line, 2 for a line of 80 or more
// characters; when it exceeds 23 before a line, "[more]" waits for a key (readKey, null: getch), the
// prompt is wiped, "q" or "Q" (or the end of the input) ends the output and any other key resets
// the counter. Text after the last line feed is shown as a line of its own. rows (null: a counter of
// its own from 0) carries the counter across calls. False when the output was ended by a key.
bool QorctlPageText(const char* text, int (*readKey)() = nullptr, int* rows = nullptr);
// The same lines without paging.
void QorctlPrintLines(const char* text);
