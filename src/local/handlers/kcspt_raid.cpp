// "raid" and "storage": the command runs as text and its report comes back as a large pass-through
// file (file type 10), printed in pieces.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "refusal.h"
#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

namespace {

// Sends a command line to the controller and, unless the reply is a refusal, receives the report
// it made and prints it in pieces. KcsPtRaid builds the line and holds the command, reply and
// report buffers; KcsPtFetchReport runs the line, receives the report and allocates the piece
// buffer that KcsPtPrintInPieces then fills again and again. The order matters: the piece exists
// only after a successful fetch, and the final status is read from what printing left in it.
constexpr size_t kCommandSize = 1024;
constexpr size_t kReplySize = 0x42000;
constexpr uint8_t kStorageFileType = 10;


}  // namespace

void KcsPtPrintInPieces(const char* text, char* piece) {
  const size_t n = strlen(text);
  // A text of two pieces and 5 characters gives full = 2: passes 0 and 1 copy whole pieces, pass 2
  // the last 5. An empty text or an exact multiple ends with a pass of length 0. The piece needs
  // KCSPT_RAID_PIECE + 1 bytes for the terminator.
  const size_t full = n / KCSPT_RAID_PIECE;
  for (size_t i = 0; i <= full; ++i) {
    const size_t length = i < full ? KCSPT_RAID_PIECE : n - full * KCSPT_RAID_PIECE;
    memcpy(piece, text + i * KCSPT_RAID_PIECE, length);
    piece[length] = '\0';
    QorctlPrint("%s", piece);
  }
}

bool KcsPtFetchReport(const char* wait, const char* command, char* reply, size_t replySize, uint8_t fileType,
                      char* report, size_t reportSize, HeapBuffer* piece, QorctlStatus* status) {
  QorctlPrintNoNewline("%s", wait);
  uint32_t rc = QorMwProcessCmd(command, reply, static_cast<uint32_t>(replySize));
  *status = static_cast<QorctlStatus>(rc);
  if (rc != 0) return false;
  // The command itself returned 0 here, so *status stays 0: a refusal is printed and the caller
  // returns success without asking for the report.
  if (QorctlReplyRefused(reply, "ERROR: ")) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrint("%s", reply);
    return false;
  }
  // One byte stays zero, so the report reads as text; a larger report is refused unread.
  rc = KcsPtReceiveLargeFile(reinterpret_cast<uint8_t*>(report), fileType, static_cast<uint32_t>(reportSize - 1));
  *status = static_cast<QorctlStatus>(rc);
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  if (rc == QORCTL_FILE_TOO_LARGE) {
    QorctlError("%s", KCSPT_FILE_TOO_LARGE_TEXT);
    *status = QORCTL_FAILED;
    return false;
  }
  if (rc != 0) return false;
  *piece = HeapBufferZeroed(KCSPT_RAID_PIECE + 1);
  if (!*piece) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    *status = QORCTL_PT_FAILED;
    return false;
  }
  return true;
}

QorctlStatus KcsPtRaid(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count <= 1) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // The count check above makes words[1] readable. Help goes through before the large buffers are
  // allocated.
  if ((strcasecmp(words[0], "raid") == 0 || strcasecmp(words[0], "storage") == 0) &&
      strcasecmp(words[1], "help") == 0)
    return QORCTL_PASS_THROUGH;

  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  HeapBuffer report = HeapBufferZeroed(KCSPT_RAID_REPORT_SIZE);
  if (!command || !reply || !report) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // A line that does not fit the command buffer is refused rather than sent cut short.
  if (!KcsPtBuildCommand(nullptr, count, words, command.get(), kCommandSize)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  HeapBuffer piece;
  QorctlStatus status = QORCTL_SUCCESS;
  if (!KcsPtFetchReport("Please wait while the raid config data is being fetched.", command.get(), reply.get(),
                        kReplySize, kStorageFileType, report.get(), KCSPT_RAID_REPORT_SIZE, &piece, &status))
    return status;
  KcsPtPrintInPieces(report.get(), piece.get());
  // The piece still holds the last part printed; a report shorter than one piece is there whole.
  return strstr(piece.get(), "ERROR") != nullptr ? KcsPtStorStatus(piece.get()) : QORCTL_SUCCESS;
}
