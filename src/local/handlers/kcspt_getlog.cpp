#include "kcspt_getlog.h"

#include <cstring>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

namespace {

constexpr size_t kCommandSize = 1024;
constexpr size_t kReplySize = 0x42000;
constexpr size_t kLogSize = 3145728;  // the log and its terminating zero
constexpr uint8_t kLogFileType = 11;
constexpr int kMaxWords = 512;  // a 1023-character line holds fewer words

}  // namespace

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
  const char* underscore = strchr(text, '_');
  if (underscore == nullptr) {
    *text = '\0';
    return;
  }
  memmove(text, underscore, strlen(underscore) + 1);
}
