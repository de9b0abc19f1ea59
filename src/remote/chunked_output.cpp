/*
 * Fetches long controller output through numbered commands and prints it, stores it in a local
 * file, or follows the progress of an export that the controller writes to a share.
 * QorctlExportOperation picks the share or the local path; both start the export with StartExport
 * and judge most replies through QorctlJudgeExec. One reply buffer serves command after command,
 * so a reply must be used or shown before the next send. The commands that remove the controller's
 * temporary data are sent after failures as well as after success.
 */
#include "chunked_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "heapbuffer.h"
#include "output.h"
#include "fetch_loop.h"
#include "remote.h"
#include "replacefile.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kPieceSize = 65536;
// Used both as the size of the buffer that receives the pieces and as the step of the progress
// estimate in FetchPieces. The buffer must not become smaller than kPieceSize, which is the size
// passed with every command.
constexpr uint32_t kLocalPieceBufferSize = 71680;
constexpr int kScreenLines = 23;
// QorctlPagePiece counts a line of this length or more as two screen lines.
constexpr size_t kWideLine = 80;
constexpr uint32_t kParseStatusPollMs = 5000;
constexpr uint32_t kCopyStatusPollMs = 1000;

constexpr const char* kNoMemory = QORCTL_NO_MEMORY_TEXT;
constexpr const char kFirmwareFailed[] = "Firmware failed request rc = %08x";
constexpr const char kHttpFailed[] =
    "Unable to process the HTTP command request. Please retry the command after some time.";
constexpr const char kQor930[] =
    "QOR930 : Unable to export the %s.\n       If the issue persists, restart the Corvane and then retry the "
    "operation\n       after the Corvane has finished restarting.";
constexpr const char kExported[] = "\nFile exported successfully.";
constexpr const char kProbeCommand[] = "qorctl hwinventory export newcmdsupport";
constexpr const char kParseStatusCommand[] = "qorctl hwinventory getparsestatus";

// A plain exec whose result nobody checks (the cleanups).
void SendUnchecked(XmlHttpSession* session, const char* command, char* reply) {
  // The reply overwrites the buffer, so any text still to be shown must be printed before this is
  // called.
  uint32_t commandStatus = 0;
  xmlHttpSendCommand(session, command, reply, kPieceSize, &commandStatus);
}

bool IsDecimal(const char* text, uint32_t* value) { return QorctlExportConvertSTRtoUINT32(text, value) == 0; }

// The export the caller prepared, in the "new" form when the controller supports it, up to the point
// where the controller has the export ready. 0 go on, 1 failed (message shown), 2 probe not sent.
// *total receives the size the first reply announced (0 when it gave none).
int StartExport(XmlHttpSession** slot, QorctlExportParams& params, char* reply, uint32_t* total) {
  uint32_t commandStatus = 0;
  *total = 0;
  if (xmlHttpSendCommand(*slot, kProbeCommand, reply, kPieceSize, &commandStatus) != 0) return 2;
  if (strstr(reply, "Supported") == nullptr) {
    if (QorctlExportXmlHttpSendCommand(slot, params.command, reply, kPieceSize, 0) == 1) return 1;
    // Without the "new" form a share export needs the size in this first reply, for the
    // percentages. A local export asks for it later with sizeCommand, so its reply is not parsed.
    if (params.share != 0 && !IsDecimal(reply, total)) {
      QorctlError(kQor930, params.item);
      return 1;
    }
    return 0;
  }
  size_t used = strlen(params.command);
  // The word is appended with no separator, and snprintf is limited to the room left in the
  // command.
  snprintf(params.command + used, kQorctlExportCommandSize - used, "new");
  if (QorctlExportXmlHttpSendCommand(slot, params.command, reply, kPieceSize, 0) != 0) return 1;
  // The controller parses the export in the background; wait until it says the file is made.
  RemoteWait wait(kParseStatusPollMs);
  for (;;) {
    if (!wait.Next()) {
      QorctlError(kQor930, params.item);
      return 1;
    }
    if (xmlHttpSendCommand(*slot, kParseStatusCommand, reply, kPieceSize, &commandStatus) != 0) break;
    if (strstr(reply, "XmlCreated") != nullptr) break;
    if (strstr(reply, "QOR") != nullptr) break;
  }
  // Tested after the loop, so a reply that holds both "XmlCreated" and "QOR" counts as an error
  // and its text is shown.
  if (strstr(reply, "QOR") != nullptr) {
    QorctlError("%s", reply);
    return 1;
  }
  // The result is not tested because a size is optional here. Leading digits are kept: "1200
  // XmlCreated" gives 1200, while "XmlCreated" alone gives 0, for which QorctlProgressPercent
  // reports 0.
  QorctlExportConvertSTRtoUINT32(reply, total);
  return 0;
}

void Cleanup(XmlHttpSession* session, const QorctlExportParams& params, char* reply) {
  // Only a share export has a status to remove; the piece cleanup applies to both kinds.
  if (params.share != 0) SendUnchecked(session, params.statusCleanup, reply);
  SendUnchecked(session, params.pieceCleanup, reply);
}

// The controller writes the export to the share; follow its progress until "Complete".
int ShareExport(XmlHttpSession** slot, QorctlExportParams& params, char* reply) {
  uint32_t total = 0;
  int rc = StartExport(slot, params, reply, &total);
  if (rc != 0) {
    Cleanup(*slot, params, reply);
    return rc;
  }
  bool complete = false;
  // One status request a second; the deadline ends the wait as a failed export.
  RemoteWait wait(kCopyStatusPollMs);
  for (;;) {
    if (QorctlExportXmlHttpSendCommand(slot, params.statusCommand, reply, kPieceSize, 0) == 1) break;
    // Tested before the reply is read as a number, because any other text that is not decimal ends
    // the wait as a failure.
    if (strstr(reply, "Complete") != nullptr) {
      complete = true;
      break;
    }
    uint32_t done = 0;
    if (!IsDecimal(reply, &done)) break;
    // The reply is the amount done so far: 512 of a total of 2048 shows 25.
    QorctlWriteProgress(QorctlProgressForm::PercentTight, QorctlProgressPercent(done, total));
    if (!wait.Next()) break;
  }
  if (!complete) {
    QorctlError(kQor930, params.item);
    Cleanup(*slot, params, reply);
    return 1;
  }
  QorctlWriteProgress(QorctlProgressForm::PercentTight, 100);
  QorctlPrint("%s", kExported);
  Cleanup(*slot, params, reply);
  return 0;
}

// Fetches the prepared export piece by piece into the file beside the local file (out), which
// replaces it once every piece arrived. 0 when every piece arrived and the file is in place.
int FetchPieces(XmlHttpSession** slot, const QorctlExportParams& params, char* reply, uint32_t total,
                OSReplaceFile* out) {
  // The progress is estimated from the number of pieces and not from the bytes received. With a
  // total of 200000 it shows 0, 35 and 71, then stays at 71, because another step would pass the
  // total; 100 appears only when "Complete" arrives.
  uint32_t estimate = 0;
  bool complete = false;
  bool shown = false;  // the wrapper has shown a refused reply already
  for (int n = 0;; ++n) {
    QorctlWriteProgress(QorctlProgressForm::PercentSign,
                        total == 0 ? 0L : static_cast<long>(uint64_t{estimate} * 100 / total));
    if (uint64_t{estimate} + kLocalPieceBufferSize <= total) estimate += kLocalPieceBufferSize;
    char command[kQorctlExportCommandSize];
    snprintf(command, sizeof command, params.pieceFormat, n);
    // A refused piece has been shown by the wrapper; its text must not land in the file.
    if (QorctlExportXmlHttpSendCommand(slot, command, reply, kPieceSize, 0) != 0) {
      shown = true;
      break;
    }
    if (strstr(reply, "ERROR:") != nullptr) break;
    // The whole reply must be this word, so a piece that merely contains it is still written to
    // the file.
    if (StrEqualNoCase(reply, "Complete")) {
      QorctlWriteProgress(QorctlProgressForm::PercentSign, 100);
      // The only place where the new file replaces the old one; every other way out of the loop
      // leaves it uncommitted.
      if (!QorctlCommitHostFile(out)) return kQorctlExportNotWritten;
      QorctlPrint("%s", kExported);
      complete = true;
      break;
    }
    if (!OSReplaceFileWrite(out, reply, strlen(reply))) {
      QorctlPrintNoNewline("%s", kRemoteClearText);
      QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);
      return kQorctlExportNotWritten;  // the piece is the file's bytes, not a reply to show
    }
  }
  if (!shown && reply[0] != '\0' && strstr(reply, "Complete") == nullptr) {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    QorctlPrint("%s", reply);
  }
  return complete ? 0 : 1;
}

int LocalExport(XmlHttpSession** slot, QorctlExportParams& params, HeapBuffer& reply) {
  OSReplaceFile out;  // the old file stays until every piece is in
  // Opened before the export is started, so a path that cannot be written ends the operation
  // before the controller is asked to make the file.
  if (OSReplaceFileBegin(&out, params.file) != OS_REPLACE_OK) {
    QorctlError("Could not open a file in the specified path");
    SendUnchecked(*slot, params.pieceCleanup, reply.get());
    return 1;
  }
  uint32_t ignored = 0;
  int status = StartExport(slot, params, reply.get(), &ignored);
  if (status == 0) {
    QorctlPrint(
        "Please wait while the logs are being fetched. Depending on the network speed, \nit may take several "
        "minutes to complete this operation.");
    uint32_t total = 0;
    if (QorctlExportXmlHttpSendCommand(slot, params.sizeCommand, reply.get(), kPieceSize, 0) == 1) {
      status = 1;
    } else if (!IsDecimal(reply.get(), &total)) {
      QorctlError(kQor930, params.item);
      status = 1;
    } else {
      // The second buffer is obtained while the first is still held, so that the cleanup has
      // somewhere to put its reply if the allocation fails.
      HeapBuffer pieces = HeapBufferZeroed(kLocalPieceBufferSize);
      if (!pieces) {
        QorctlError("%s", kNoMemory);
        SendUnchecked(*slot, params.pieceCleanup, reply.get());
        return 2;
      }
      // Pointers taken from `reply` earlier are no longer valid after this; the calls below fetch
      // the address again.
      reply = std::move(pieces);
      status = FetchPieces(slot, params, reply.get(), total, &out);
    }
  }
  SendUnchecked(*slot, params.pieceCleanup, reply.get());
  return status;
}

}  // namespace

// The float arithmetic keeps done * 100 from overflowing 32 bits, and the cast drops the fraction:
// 2 of 3 gives 66. The result is not limited to 100 if done exceeds total.
long QorctlProgressPercent(uint32_t done, uint32_t total, PercentOrder order) {
  if (total == 0) return 0;  // nothing announced yet: no division
  const float d = static_cast<float>(done), t = static_cast<float>(total);
  return static_cast<long>(order == PercentOrder::MultiplyFirst ? d * 100.0f / t : d / t * 100.0f);
}

// The clear text goes out first and no line feed follows, so the next call can replace the line.
// For Dots, `value` is handed to PieceDotsText and is not a percentage.
void QorctlWriteProgress(QorctlProgressForm form, long value) {
  QorctlPrintNoNewline("%s", kRemoteClearText);
  switch (form) {
    case QorctlProgressForm::Percent: QorctlPrintNoNewline("Progress = %ld percent", value); break;
    case QorctlProgressForm::PercentSign: QorctlPrintNoNewline("Progress = %ld%c ", value, '%'); break;
    case QorctlProgressForm::PercentTight: QorctlPrintNoNewline("Progress = %ld%c", value, '%'); break;
    case QorctlProgressForm::Dots: QorctlPrintNoNewline("%s", PieceDotsText(static_cast<uint32_t>(value))); break;
  }
}

// True means the user quit with q or Q, false that the whole piece was shown. The line count lives
// in the pager, so a page can span several pieces. The piece is changed in place, its line feeds
// becoming terminators, and cannot be printed again as a whole afterwards.
bool QorctlPagePiece(QorctlPager* pager, char* piece) {
  int (*readKey)() = pager->readKey != nullptr ? pager->readKey : getch;
  for (char* line = piece; *line != '\0';) {
    char* end = strchr(line, '\n');
    char* next = nullptr;
    if (end != nullptr) {
      *end = '\0';
      next = end + 1;
    }
    pager->lines += strlen(line) >= kWideLine ? 2 : 1;
    // The prompt comes before the line that would overflow the page: 23 short lines are shown, and
    // the 24th waits for a key.
    if (pager->lines > kScreenLines) {
      QorctlPrintNoNewline("[more]");
      int key = readKey();
      QorctlPrintNoNewline("%s", kRemoteClearText);
      if (key == 'q' || key == 'Q') return true;
      pager->lines = 0;
    }
    // Text after the last line feed is shown as it stands, like the unpaged output.
    if (next != nullptr) {
      QorctlPrint("%s", line);
      line = next;
    } else {
      QorctlPrintNoNewline("%s", line);
      return false;
    }
  }
  return false;
}

int QorctlTransferOutputByChunks(XmlHttpSession* session, int more) {
  ScannedHeapBuffer piece(kPieceSize);
  if (!piece) {
    QorctlError("%s", kNoMemory);
    return 3;
  }
  char* reply = piece.get();
  QorctlPager pager;
  // The result stays 1 unless the controller ends the output with "Complete".
  int status = 1;
  for (int n = 0;; ++n) {
    char command[32];
    snprintf(command, sizeof command, "qorctl getfile %d", n);
    uint32_t commandStatus = 0;
    if (xmlHttpSendCommand(session, command, reply, kPieceSize, &commandStatus) != 0) break;
    if (commandStatus != 0) {
      // Only an empty reply is reported here; a reply with text is left for the print after the
      // loop, so a failure is shown once.
      if (reply[0] == '\0') QorctlError(kFirmwareFailed, commandStatus);
      break;
    }
    if (strstr(reply, "ERROR:") != nullptr) break;
    if (StrEqualNoCase(reply, "Complete")) {
      status = 0;
      break;
    }
    if (more != 0)
      QorctlPagePiece(&pager, reply);
    else
      QorctlPrintNoNewline("%s", reply);
  }
  // Shows the error text that ended the loop. It must come before the cleanup, whose reply
  // overwrites the buffer.
  if (reply[0] != '\0' && strcmp(reply, "Complete") != 0) QorctlPrint("%s", reply);
  SendUnchecked(session, "qorctl getfile remove", reply);
  return status;
}

int QorctlExportXmlHttpSendCommand(XmlHttpSession** slot, const char* command, char* reply, uint32_t replySize,
                                   int large) {
  uint32_t commandStatus = 0;
  XmlHttpSession* session = slot != nullptr ? *slot : nullptr;
  int rc = large != 0 ? xmlHttpSendCommandForLargeBuffer(session, command, reply, replySize, &commandStatus)
                      : xmlHttpSendCommand(session, command, reply, replySize, &commandStatus);
  return QorctlJudgeExec(rc, commandStatus, reply, kHttpFailed);
}

// Gives 0 for success, 1 for a failed send or an error text, otherwise the command status itself,
// so callers can see values other than 1. The send result is judged first, because status and
// reply count only after a completed exchange. The failure message may be null to keep that case
// silent.
int QorctlJudgeExec(int sendResult, uint32_t commandStatus, const char* reply, const char* sendFailureMessage) {
  if (sendResult != 0) {
    if (sendFailureMessage != nullptr) QorctlError("%s", sendFailureMessage);
    return 1;
  }
  if (commandStatus != 0) {
    if (reply[0] != '\0')
      QorctlPrint("%s", reply);
    else
      QorctlError(kFirmwareFailed, commandStatus);
    return static_cast<int>(commandStatus);
  }
  // A reply with "ERROR" in it is a failure even when the command status is 0.
  if (strstr(reply, "ERROR") != nullptr) {
    QorctlPrint("%s", reply);
    return 1;
  }
  return 0;
}

// Line ends are skipped wherever they stand, so "20480\r\n" gives 20480, and empty text gives 0
// with success. On any other character it returns 2 and *value keeps the digits read so far: "12a"
// leaves 12.
int QorctlExportConvertSTRtoUINT32(const char* text, uint32_t* value) {
  *value = 0;
  for (; *text != '\0'; ++text) {
    if (*text == '\r' || *text == '\n') continue;
    if (*text < '0' || *text > '9') return 2;
    *value = *value * 10 + static_cast<uint32_t>(*text - '0');
  }
  return 0;
}

int QorctlExportOperation(XmlHttpSession** slot, QorctlExportParams params) {
  HeapBuffer reply = HeapBufferZeroed(kPieceSize);
  if (!reply) {
    QorctlError("%s", kNoMemory);
    return 3;
  }
  if (params.share != 0) return ShareExport(slot, params, reply.get());
  // The buffer object itself is passed, not just its address, because LocalExport replaces it with
  // a larger one.
  return LocalExport(slot, params, reply);
}
