#include "fetch_loop.h"

#include <cstdio>
#include <cstring>

#include "chunked_output.h"
#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "replacefile.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "zerofill.h"

const char kPieceUnableText[] = "Unable to perform requested operation.";
const char kPieceFirmwareFailedText[] = "Firmware failed request rc = %08x";
const char kPieceFetchNotice[] =
    "Please wait while the logs are being fetched. Depending on the network speed, \nit may take several minutes "
    "to complete this operation.\n";
const char kPieceSerialNotice[] =
    "\nPlease wait while the serial data captured is being fetched. Depending on the network speed, \nit may take "
    "several minutes to complete this operation.\n";

namespace {

constexpr const char* kNoMemory = kPieceNoMemoryText;
constexpr const char* kUnable = kPieceUnableText;
constexpr const char* kFirmwareFailed = kPieceFirmwareFailedText;
constexpr const char kOpenPath[] = "Unable to open file with specified path and name";
constexpr const char kOpenSystem[] = "Unable to open file on this system";
constexpr const char kSessionExpired[] = "ERROR: Session is not valid.";
constexpr const char kTimeoutHint[] = "Try the command by increasing remote qorctl timeout.";
constexpr const char kParseStatusCommand[] = "qorctl getcmdparsestatus";
constexpr uint32_t kParsePollMs = 5000;
constexpr uint32_t kInletStep = 71680;

constexpr int kCmdrc = kPieceStatusCmdrc;
constexpr int kKeep = kPieceStatusKeep;
using T = PieceTransport;
using P = PieceProgress;
using O = PieceOutput;
using R = PieceLastReply;

// A sized download: only the commands, the progress, the notices, the success text and the way the
// last reply is shown differ.
constexpr PieceLoop Sized(const char* id, const char* size, const char* piece, P progress, const char* remove,
                              const char* notice, const char* noticeAfterSize, const char* success, R shown) {
  return {id,      size,    piece, T::Large, progress, O::BinaryFile, remove, false, notice, noticeAfterSize,
          true,    nullptr, 1,     kCmdrc,   2,        success,       false,  0,     kOpenPath, true,
          207,     shown,   false, false,    false, false};
}

// A view: pieces printed (or collected), no progress, no success text.
constexpr PieceLoop View(const char* id, const char* piece, T transport, O output, const char* remove,
                             bool keepOn19, int cmdrcStatus, int errorMarkerStatus, int completeStatus, bool hint,
                             bool setsStorageStatus = false) {
  return {id, nullptr, piece, transport, P::None, output, remove, keepOn19, nullptr, nullptr, false, nullptr, 1,
          cmdrcStatus, errorMarkerStatus, nullptr, false, completeStatus, nullptr, false, 0,
          R::UnlessExactlyComplete, false, hint, false, setsStorageStatus};
}

}  // namespace

// Send failure, refused piece, error piece and unopenable file give the same statuses in every
// download (1, the command status, 2, 207); an empty piece ends the text serial capture with 0.
constinit const PieceLoop kPieceLoops[kPieceLoopCount] = {
    Sized("tsr-export", "qorctl gettsr size", "qorctl gettsr %d", P::Percent, "qorctl gettsr remove", kPieceFetchNotice,
          nullptr, "\nTech Support Report exported successfully.", R::UnlessCompleteAnyCase),
    Sized("caretrace-export", "qorctl gettsr size", "qorctl gettsr %d", P::Percent, "qorctl gettsr remove",
          kPieceFetchNotice, nullptr, "\nCareTrace Collection exported successfully.", R::UnlessCompleteAnyCase),
    Sized("qordump-export", "qorctl getqordump size", "qorctl getqordump %d", P::Percent, "qorctl getqordump remove",
          nullptr, nullptr, "\nQordump logs exported successfully.", R::UnlessCompleteAnyCase),
    Sized("qvlog-compressed-export", "qorctl getcompressedlog size", "qorctl getcompressedlog %d", P::Dots, nullptr,
          kPieceFetchNotice, nullptr, "\nQvlog exported successfully.", R::UnlessCompleteAnyCase),
    Sized("serialcapture-sized-export", "qorctl getnewsdc size", "qorctl getnewsdc %d", P::Dots, nullptr, nullptr,
          kPieceSerialNotice, "\nSerial Data Captured exported successfully.", R::UnlessHoldsComplete),
    {"diagnostics-export", nullptr, "qorctl diaglocalexport %d", T::Normal, P::None, O::TextFile,
     "qorctl diaglocalexport remove", false, nullptr, nullptr, false, kUnable, 1, kCmdrc, 2,
     "\nRemote Diagnostics Exported Successfully.", false, 0, kOpenPath, true, 207, R::UnlessExactlyComplete, true,
     false, false, false},
    {"hwinventory-export", nullptr, "qorctl gethwinventory %d", T::Normal, P::None, O::TextFile, nullptr, false,
     nullptr, nullptr, true, nullptr, 1, kCmdrc, 2, "\nHardware Inventory exported successfully.", false, 0, kOpenPath,
     true, 207, R::UnlessHoldsComplete, false, false, false, false},
    {"inlethistory-export", "qorctl getinlethistory size", "qorctl getinlethistory %d", T::Large, P::Inlet, O::TextFile,
     nullptr, false, nullptr, nullptr, true, nullptr, 1, kCmdrc, 2,
     "\nInlet temperature history exported successfully.", false, 0, kOpenPath, true, 207, R::UnlessHoldsComplete,
     false, false, false, false},
    {"ttylog-export", nullptr, "qorctl gimmettylog %d", T::Normal, P::Dots, O::TextFile, "qorctl gimmettylog remove",
     true, nullptr, nullptr, false, kUnable, 1, kCmdrc, 2, "\nTTYLog exported successfully.", false, 0, kOpenSystem,
     false, 0, R::UnlessExactlyComplete, false, false, false, false},
    {"chassislog-export", nullptr, "qorctl gimmelog %d", T::Large, P::Dots, O::TextFile, "qorctl gimmelog remove",
     false, nullptr, nullptr, true, nullptr, 1, 1, 2, "Chassislog exported successfully.", true, 0, kOpenSystem, false,
     0, R::Always, false, false, false, false},
    {"qvlog-export", nullptr, "qorctl gimmelog %d", T::Normal, P::Dots, O::TextFile, "qorctl gimmelog remove", true,
     nullptr, nullptr, true, nullptr, 1, kCmdrc, 2, "QVLog exported successfully.", true, 0, kOpenSystem, false, 0,
     R::UnlessHoldsComplete, false, false, false, false},
    {"serialcapture-text-export", nullptr, "qorctl getsdc %d", T::Normal, P::Dots, O::TextFile, nullptr, false, nullptr,
     nullptr, true, nullptr, 1, kCmdrc, 2, "\nSerial Data Captured exported successfully.", false, 0, kOpenPath, true,
     207, R::UnlessHoldsComplete, false, false, true, false},
    View("hwinventory-view", "qorctl hwview %d", T::Normal, O::ConsoleNoNewline, "qorctl hwview remove", false, kCmdrc,
         2, 0, false),
    // The storage view: a storage status set by a piece outlives a later failure (QorctlViewByPieces).
    View("storage-view", "qorctl gimmeraidconfig %d", T::Normal, O::ConsoleNoNewline, "qorctl gimmeraidconfig remove",
         true, kCmdrc, kKeep, kKeep, true, true),
    View("chassislog-view", "qorctl gimmelog %d", T::Large, O::ConsoleNewline, "qorctl gimmelog remove", false, 1,
         kKeep, 0, true),
    View("qvlog-view", "qorctl gimmelog %d", T::Normal, O::ConsoleNoNewline, "qorctl gimmelog remove", true, kCmdrc,
         kKeep, 0, true),
    View("qordump-view", "qorctl getqordump %d", T::Normal, O::ConsoleNoNewline, "qorctl getqordump remove", false, 1,
         2, 0, true),
};

namespace {

// One piece request over the loop's transport; delivered receives the bytes of the reply.
int SendPiece(XmlHttpSession** slot, const PieceLoop& loop, const char* command, char* reply, uint32_t size,
              uint32_t* cmdrc, uint32_t* delivered) {
  XmlHttpSession* session = slot != nullptr ? *slot : nullptr;
  *delivered = 0;
  if (loop.transport == T::Large)
    return xmlHttpSendCommandForLargeBuffer(session, command, reply, size, cmdrc, delivered);
  int rc = xmlHttpSendCommand(session, command, reply, size, cmdrc);
  *delivered = static_cast<uint32_t>(strlen(reply));
  return rc;
}

void SendRemove(XmlHttpSession** slot, const char* command, char* reply, uint32_t size) {
  if (command == nullptr) return;
  uint32_t cmdrc = 0;
  xmlHttpSendCommand(slot != nullptr ? *slot : nullptr, command, reply, size, &cmdrc);
}

int Outcome(int loopStatus, int current, uint32_t cmdrc) {
  if (loopStatus == kCmdrc) return static_cast<int>(cmdrc);
  if (loopStatus == kKeep) return current;
  return loopStatus;
}

// The controller refused a piece: its own text, or the firmware message when it sent none.
void ReportRefusal(const PieceLoop& loop, const char* reply, uint32_t cmdrc, bool clear) {
  if (clear) QorctlPrintNoNewline("%s", kRemoteClearText);
  if (reply[0] == '\0') {
    QorctlError(kFirmwareFailed, cmdrc);
    return;
  }
  QorctlPrint("%s", reply);
  if (loop.sessionExpiryHint && strstr(reply, kSessionExpired) != nullptr) QorctlPrint("%s", kTimeoutHint);
}

bool IsComplete(const char* reply) { return StrEqualNoCase(reply, "Complete") != 0; }
bool HasErrorMarker(const char* reply) { return strstr(reply, "ERROR:") != nullptr; }

void ShowDownloadProgress(const PieceLoop& loop, uint32_t i, uint32_t done, uint32_t total) {
  if (loop.progress == P::Percent)
    QorctlWriteProgress(QorctlProgressForm::Percent, QorctlProgressPercent(done, total, PercentOrder::DivideFirst));
  else if (loop.progress == P::Inlet)
    QorctlWriteProgress(QorctlProgressForm::PercentSign,
                        QorctlProgressPercent(done, total, PercentOrder::DivideFirst));
  else if (loop.progress == P::Dots)
    QorctlWriteProgress(QorctlProgressForm::Dots, i);
}

void ShowSuccess(const PieceLoop& loop) {
  if (loop.progress == P::Percent) QorctlWriteProgress(QorctlProgressForm::Percent, 100);
  if (loop.progress == P::Inlet) QorctlWriteProgress(QorctlProgressForm::PercentSign, 100);
  if (loop.clearLineBeforeSuccess) QorctlPrint("%s", kRemoteClearText);
  if (loop.successMessage != nullptr) QorctlPrint("%s", loop.successMessage);
}

// How a piece went into the host file.
enum class PieceWrite : uint8_t { Written, NotOpened, NotWritten };

// The host file of a download: its pieces go into a new file (made at the first piece), which
// replaces it only when the download ended well; otherwise the old file stays as it was.
struct PieceFile {
  explicit PieceFile(const char* file) : path(file) {}
  const char* path;
  OSReplaceFile out;
  // A piece that cannot be made or written sets out.failed: the file is incomplete and is never
  // committed. NotWritten: the file was made but the host did not take the bytes (a full file
  // system, a device that refuses writes, an I/O error).
  PieceWrite Write(const char* bytes, size_t length) {
    if (!out.active && (out.failed || OSReplaceFileBegin(&out, path) != OS_REPLACE_OK)) {
      out.failed = true;  // not made: every piece fails the same way
      return PieceWrite::NotOpened;
    }
    return OSReplaceFileWrite(&out, bytes, length) ? PieceWrite::Written : PieceWrite::NotWritten;
  }
  // False after the write-failure text when the file cannot take the old one's place: a piece was
  // skipped, or the complete file cannot be put there. A download that ended before any piece gives
  // an empty file.
  bool Commit() {
    if (!out.failed && !out.active && OSReplaceFileBegin(&out, path) != OS_REPLACE_OK) {
      QorctlError("Unable to open file with specified path and name");
      return false;
    }
    return QorctlCommitHostFile(&out);  // fails after a failed write
  }
};

bool FinishRemove(const PieceLoop& loop, int status) { return !(loop.keepOn19 && status == kRemoteNotMine); }

// Where a loop stands: its status so far and whether it has shown the last reply already.
struct LoopState {
  int status = 0;
  bool complete = false;  // the source said "Complete"
  bool printed = false;
  bool statusFixed = false;  // a storage status set by a piece outlives a later failure
  uint32_t delivered = 0;    // bytes of the last reply
};

// A download the source completed: the file takes the old one's place, and only then the success
// text; a file that cannot be put in place fails the download with 1.
void FinishDownload(const PieceLoop& loop, PieceFile* host, LoopState* state) {
  if (!host->Commit()) {
    state->status = QORCTL_FAILED;
    return;
  }
  ShowSuccess(loop);
}

// A piece that did not go into the host file: the row's open failure (true: the loop goes on
// without it), or the write-failure text with status 1 when the host did not take its bytes.
bool PieceNotWritten(const PieceLoop& loop, PieceWrite how, LoopState* state) {
  if (how == PieceWrite::NotWritten) {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);
    state->status = QORCTL_FAILED;
    state->printed = true;  // the piece is the file's bytes, not a reply to show
    return false;
  }
  QorctlError("%s", loop.fileOpenMessage);
  if (!loop.stopOnFileOpenFailure) return true;
  state->status = loop.fileOpenStatus;
  return false;
}

// Requests piece *i and makes the tests every loop makes of it: true with the piece in reply (and
// *i advanced), false when the loop ends here (state->status set).
bool NextPiece(XmlHttpSession** slot, const PieceLoop& loop, uint32_t* i, char* reply, uint32_t size,
               LoopState* state) {
  char command[128];
  snprintf(command, sizeof command, loop.pieceCommand, static_cast<int>(*i));
  uint32_t cmdrc = 0;
  if (SendPiece(slot, loop, command, reply, size, &cmdrc, &state->delivered) != 0) {
    if (loop.sendFailureMessage != nullptr) QorctlError("%s", loop.sendFailureMessage);
    if (!state->statusFixed) state->status = Outcome(loop.sendFailureStatus, state->status, cmdrc);
    return false;
  }
  if (cmdrc != 0) {
    ReportRefusal(loop, reply, cmdrc, loop.clearBeforeCmdrcReport);
    state->printed = reply[0] != '\0';
    if (!state->statusFixed) state->status = Outcome(loop.cmdrcStatus, state->status, cmdrc);
    return false;
  }
  if (HasErrorMarker(reply)) {
    state->status = Outcome(loop.errorMarkerStatus, state->status, cmdrc);
    return false;
  }
  ++*i;
  if (IsComplete(reply)) {
    state->complete = true;  // the success text waits for the host file (FinishDownload)
    state->status = Outcome(loop.completeStatus, state->status, cmdrc);
    return false;
  }
  return true;
}

// The end of every loop: the last reply shown where the loop says so, then the remove command.
void FinishLoop(XmlHttpSession** slot, const PieceLoop& loop, char* reply, uint32_t size, const LoopState& state) {
  PieceLoopShowLastReply(loop.lastReplyShown, loop.clearBeforeLastReply, reply, state.printed);
  if (FinishRemove(loop, state.status)) SendRemove(slot, loop.removeCommand, reply, size);
}

}  // namespace

const char* PieceDotsText(uint32_t i) {
  static const char* const kDots[4] = {"Exporting log....", "Exporting log.", "Exporting log..", "Exporting log..."};
  return kDots[i % 4];
}

void PieceLoopShowLastReply(PieceLastReply shown, bool clearFirst, const char* last, bool printed) {
  if (printed || last == nullptr || last[0] == '\0') return;
  bool show = false;
  bool clear = true;
  switch (shown) {
    case R::UnlessCompleteAnyCase: show = !IsComplete(last); break;
    case R::UnlessExactlyComplete:
      show = strcmp(last, "Complete") != 0;
      clear = clearFirst;
      break;
    case R::UnlessHoldsComplete: show = strstr(last, "Complete") == nullptr; break;
    case R::Always: show = true; break;
  }
  if (!show) return;
  if (clear) QorctlPrintNoNewline("%s", kRemoteClearText);
  QorctlPrint("%s", last);
}

RemoteWait::RemoteWait(uint32_t paceMs, const char* giveUpText)
    : wait_{paceMs}, giveUpText_(giveUpText != nullptr ? giveUpText : kUnable) {}

bool RemoteWait::Next() {
  if (wait_.Next()) return true;
  QorctlError("%s", giveUpText_);
  return false;
}

int QorctlPieceSourceCommand(XmlHttpSession** slot, const char* command, char* reply, uint32_t size,
                             const char* sendFailureMessage) {
  uint32_t cmdrc = 0;
  int rc = xmlHttpSendCommand(slot != nullptr ? *slot : nullptr, command, reply, size, &cmdrc);
  return QorctlJudgeExec(rc, cmdrc, reply, sendFailureMessage);
}

int QorctlWaitParseStatus(XmlHttpSession** slot, char* reply) {
  RemoteWait wait(kParsePollMs);
  for (;;) {
    if (!wait.Next()) return QORCTL_FAILED;
    ZeroFill(reply, kPieceReplySize);
    int rc = QorctlExportXmlHttpSendCommand(slot, kParseStatusCommand, reply, kPieceReplySize, 0);
    if (rc != 0) return rc;
    if (strstr(reply, "ParseComplete") != nullptr || strstr(reply, "ParseError") != nullptr) return 0;
  }
}

int QorctlExportSizedByPieces(XmlHttpSession** slot, const PieceLoop& loop, const char* file) {
  ScannedHeapBuffer sizeReply(kPieceReplySize);
  if (!sizeReply) {
    QorctlError("%s", kNoMemory);
    ScannedHeapBuffer small(256);
    if (small) SendRemove(slot, loop.removeCommand, small.get(), 256);
    return QORCTL_NO_MEMORY;
  }
  if (loop.notice != nullptr) {
    QorctlPrint("%s", loop.notice);
    QorctlPrintNoNewline("%s", kRemoteClearText);
  }
  uint32_t cmdrc = 0;
  xmlHttpSendCommand(slot != nullptr ? *slot : nullptr, loop.sizeCommand, sizeReply.get(), kPieceReplySize, &cmdrc);
  uint32_t total = 0;
  if (QORConvertSTRtoUINT32(sizeReply.get(), &total) != 0) {
    QorctlError("%s", kUnable);
    SendRemove(slot, loop.removeCommand, sizeReply.get(), kPieceReplySize);
    return QORCTL_FAILED;
  }
  ScannedHeapBuffer piece(kLargeReplySize);
  if (!piece) {
    QorctlError("%s", kNoMemory);
    SendRemove(slot, loop.removeCommand, sizeReply.get(), kPieceReplySize);
    return QORCTL_NO_MEMORY;
  }
  sizeReply.reset();
  if (loop.noticeAfterSize != nullptr) QorctlPrint("%s", loop.noticeAfterSize);

  char* reply = piece.get();
  LoopState state;
  PieceFile host(file);
  uint32_t done = 0;
  for (uint32_t i = 0;;) {
    ShowDownloadProgress(loop, i, done, total);
    if (!NextPiece(slot, loop, &i, reply, kLargeReplySize, &state)) {
      if (state.complete) FinishDownload(loop, &host, &state);
      break;
    }
    // Every piece but the last carries 51200 bytes, the last the rest of the total; more bytes are
    // cut to the total, fewer end the download rather than write bytes that never came.
    const uint32_t want = total - done > kPieceSizedBytes ? kPieceSizedBytes : total - done;
    if (state.delivered < want) {
      QOR_TRACE_ERROR("Piece %u carried %u bytes of %u\n", i - 1, state.delivered, want);
      QorctlPrintNoNewline("%s", kRemoteClearText);
      QorctlError("%s", kUnable);
      state.printed = true;
      state.status = 2;
      break;
    }
    if (const PieceWrite how = host.Write(reply, want); how != PieceWrite::Written) {
      PieceNotWritten(loop, how, &state);
      break;
    }
    done += want;
  }
  FinishLoop(slot, loop, reply, kPieceReplySize, state);
  return state.status;
}

int ExportTSR(XmlHttpSession** slot, int, char**, const char* file) {
  return QorctlExportSizedByPieces(slot, kPieceLoops[kLoopTsrExport], file);
}
int ExportCareTrace(XmlHttpSession** slot, int, char**, const char* file) {
  return QorctlExportSizedByPieces(slot, kPieceLoops[kLoopCareTraceExport], file);
}
int ExportQordump(XmlHttpSession** slot, int, char**, const char* file) {
  return QorctlExportSizedByPieces(slot, kPieceLoops[kLoopQordumpExport], file);
}
int RemoteQorctlExportCompressedQvlog(XmlHttpSession** slot, int, char**, const char* file) {
  return QorctlExportSizedByPieces(slot, kPieceLoops[kLoopQvlogCompressedExport], file);
}

int QorctlExportTextByPieces(XmlHttpSession** slot, const PieceLoop& loop, const char* file, uint32_t total) {
  const uint32_t size = loop.transport == T::Large ? kLargeReplySize : kPieceReplySize;
  ScannedHeapBuffer buffer(size);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  char* reply = buffer.get();
  LoopState state;
  PieceFile host(file);
  bool emptyPieceEnded = false;  // the source sent the empty piece that ends the loop
  uint32_t done = 0;
  for (uint32_t i = 0;;) {
    ShowDownloadProgress(loop, i, done, total);
    if (loop.progress == P::Inlet && uint64_t{done} + kInletStep <= total) done += kInletStep;
    if (!NextPiece(slot, loop, &i, reply, size, &state)) break;
    if (const PieceWrite how = host.Write(reply, strlen(reply)); how != PieceWrite::Written) {
      if (PieceNotWritten(loop, how, &state)) continue;
      break;
    }
    if (loop.stopAfterEmptyPiece && reply[0] == '\0') {
      emptyPieceEnded = true;
      break;
    }
  }
  // A piece that could not be written leaves the file incomplete: the old one stays and the
  // download fails (PieceFile::Commit).
  if (state.complete) {
    FinishDownload(loop, &host, &state);
  } else if (emptyPieceEnded && !host.Commit()) {
    state.status = QORCTL_FAILED;
  }
  FinishLoop(slot, loop, reply, size, state);
  return state.status;
}

int QorctlViewByPieces(XmlHttpSession** slot, const PieceLoop& loop, bool collect, int carried) {
  const uint32_t size = loop.transport == T::Large ? kLargeReplySize : kPieceReplySize;
  ScannedHeapBuffer buffer(size);
  if (!buffer) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  QorctlCollectedText collected(collect ? kPieceCollectSize : 0);
  if (collect && !collected.ok()) {
    QorctlError("%s", kNoMemory);
    return QORCTL_NO_MEMORY;
  }
  char* reply = buffer.get();
  LoopState state;
  state.status = carried;
  for (uint32_t i = 0;;) {
    if (!NextPiece(slot, loop, &i, reply, size, &state)) break;
    if (collect)
      collected.Append(reply);
    else if (loop.output == O::ConsoleNewline)
      QorctlPrint("%s", reply);
    else
      QorctlPrintNoNewline("%s", reply);
    if (loop.setsStorageStatus && strstr(reply, "ERROR") != nullptr) {
      state.status = KcsPtStorStatus(reply);
      state.statusFixed = true;
    }
  }
  FinishLoop(slot, loop, reply, size, state);
  buffer.reset();
  if (collect) QorctlPageText(collected.text());
  return state.status;
}
