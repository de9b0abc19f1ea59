// "raid" and "storage": the command runs as text and its report comes back as a large pass-through
// file (file type 10), printed in pieces.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

const char KCSPT_SYNTAX_SEE_HELP[] =
    "QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see the "
    "help text, run\n       \"qorctl help <subcommand>\".";

namespace {

constexpr size_t kCommandSize = 1024;
constexpr size_t kReplySize = 0x42000;
constexpr uint8_t kStorageFileType = 10;

// Storage message ids and the status they give; the first group with a match wins.
struct StorGroup {
  QorctlStatus status;
  const char* ids[12];  // null-terminated
};
constexpr StorGroup kStorGroups[] = {
    {217, {"STOR0110", "STOR009", "STOR012", "STOR0111", "STOR017", "STOR019", "STOR038", "STOR090", "STOR098",
           "STOR099", "STOR320", nullptr}},
    {202, {"STOR010", "STOR015", "STOR318", "STOR317", nullptr}},
    {208, {"STOR013", "STOR020", "STOR024", "STOR025", "STOR026", "STOR032", "STOR076", "STOR084", nullptr}},
    {211, {"STOR031", "STOR072", "STOR075", "STOR319", nullptr}},
};
constexpr QorctlStatus kStorOther = 201;

}  // namespace

QorctlStatus KcsPtStorStatus(const char* lastPiece) {
  if (lastPiece == nullptr) return kStorOther;
  for (const StorGroup& group : kStorGroups) {
    for (const char* const* id = group.ids; *id != nullptr; ++id) {
      if (strstr(lastPiece, *id) != nullptr) return group.status;
    }
  }
  return kStorOther;
}

QorctlStatus KcsPtRaid(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count <= 1) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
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
  QorctlPrintNoNewline("Please wait while the raid config data is being fetched.");

  uint32_t status = QorMwProcessCmd(command.get(), reply.get(), kReplySize);
  if (status != 0) return static_cast<QorctlStatus>(status);
  if (strstr(reply.get(), "ERROR: ") != nullptr) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrint("%s", reply.get());
    return QORCTL_SUCCESS;
  }
  // One byte stays zero, so the report reads as text; a larger report is refused unread.
  status = KcsPtReceiveLargeFile(reinterpret_cast<uint8_t*>(report.get()), kStorageFileType,
                                 KCSPT_RAID_REPORT_SIZE - 1);
  if (status != 0) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    return static_cast<QorctlStatus>(status);
  }
  HeapBuffer piece = HeapBufferZeroed(KCSPT_RAID_PIECE + 1);
  if (!piece) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  const size_t n = strlen(report.get());
  const size_t full = n / KCSPT_RAID_PIECE;
  for (size_t i = 0; i <= full; ++i) {
    const size_t length = i < full ? KCSPT_RAID_PIECE : n - full * KCSPT_RAID_PIECE;
    memcpy(piece.get(), report.get() + i * KCSPT_RAID_PIECE, length);
    piece.get()[length] = '\0';
    QorctlPrint("%s", piece.get());
  }
  // piece holds the last piece now.
  return strstr(piece.get(), "ERROR") != nullptr ? KcsPtStorStatus(piece.get()) : QORCTL_SUCCESS;
}
