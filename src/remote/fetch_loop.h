// Reports, logs and views that the controller hands out in numbered pieces ("qorctl gettsr 0", 1, 2
// ... until "Complete", then "qorctl gettsr remove"), in three forms:
//   - sized download: the total is asked first, every piece carries 51200 raw bytes, all of them go
//     into a binary host file (the support report, CareTrace, dump and compressed vault log);
//   - text download: every piece is text appended to a host file (QorctlExportTextByPieces);
//   - piece view: every piece is printed, or collected and paged (QorctlViewByPieces).
// Each use is one constexpr entry of kPieceLoops: its commands, transport, progress, output,
// messages, statuses and whether its last reply is shown at the end. Also the parse-status wait and
// the deadline of every remote wait.
#pragma once
#include <cstdint>

#include "output.h"
#include "qorctl_status.h"
#include "system.h"
#include "transport/xmlhttp.h"

// Statuses of a loop that are not a fixed number.
constexpr int kPieceStatusCmdrc = -1;  // the controller's command status
constexpr int kPieceStatusKeep = -2;   // the status the loop has at that point (starts at 0)

enum class PieceTransport : uint8_t { Normal, Large };
enum class PieceProgress : uint8_t { None, Percent, Inlet, Dots };
enum class PieceOutput : uint8_t { BinaryFile, TextFile, ConsoleNoNewline, ConsoleNewline };
// When a loop shows its last reply after it ends (PieceLoopShowLastReply): unless it is "Complete" in
// any case, unless it is exactly "Complete", unless it holds "Complete", or always.
enum class PieceLastReply : uint8_t { UnlessCompleteAnyCase, UnlessExactlyComplete, UnlessHoldsComplete, Always };

struct PieceLoop {
  const char* id;            // "tsr-export" ... "qordump-view"
  const char* sizeCommand;   // sized downloads only
  const char* pieceCommand;  // one %d
  PieceTransport transport;
  PieceProgress progress;
  PieceOutput output;
  const char* removeCommand;  // null: the handler removes (or nothing does)
  bool keepOn19;              // no remove command when the outcome is 19
  const char* notice;         // printed before the size command (sized downloads)
  const char* noticeAfterSize;
  bool clearBeforeCmdrcReport;
  const char* sendFailureMessage;  // reported on a send failure, or null
  int sendFailureStatus;
  int cmdrcStatus;
  int errorMarkerStatus;
  const char* successMessage;  // printed on "Complete", or null
  bool clearLineBeforeSuccess;  // the clearing text printed with a newline first
  int completeStatus;
  const char* fileOpenMessage;  // reported when the host file does not open
  bool stopOnFileOpenFailure;
  int fileOpenStatus;
  PieceLastReply lastReplyShown;
  bool clearBeforeLastReply;  // with UnlessExactlyComplete: the clearing text before the reply
  bool sessionExpiryHint;     // views: the timeout hint after a session-expiry reply
  bool stopAfterEmptyPiece;   // text downloads: an empty piece is written and ends the loop
  bool setsStorageStatus;           // views: a piece holding "ERROR" sets the storage status, which a
                              // later failure keeps (KcsPtStorStatus)
};

// The loops: sized downloads, text downloads, then views.
enum PieceLoopId : uint8_t {
  kLoopTsrExport,
  kLoopCareTraceExport,
  kLoopQordumpExport,
  kLoopQvlogCompressedExport,
  kLoopSerialCaptureSized,
  kLoopDiagnosticsExport,
  kLoopHwInventoryExport,
  kLoopInletHistoryExport,
  kLoopTtyLogExport,
  kLoopChassislogExport,
  kLoopQvlogExport,
  kLoopSerialCaptureText,
  kLoopHwInventoryView,
  kLoopStorageView,
  kLoopChassislogView,
  kLoopQvlogView,
  kLoopQordumpView,
  kPieceLoopCount
};
extern const PieceLoop kPieceLoops[kPieceLoopCount];

// Buffers of the loops.
constexpr uint32_t kPieceReplySize = 65536;
constexpr uint32_t kPieceSizedBytes = 51200;
constexpr uint32_t kPieceCollectSize = 8388608;

// Sized download of the support report, CareTrace, dump and compressed vault log into file (argc
// and argv are passed through, not read): the outcome status of the loop. The first piece replaces
// an existing file, later pieces are added to it; a piece with fewer raw bytes than it must carry
// ends the download with 2, unwritten. Every loop ends by showing its last reply where lastReplyShown
// says so, then sends its remove command (not after 19 when keepOn19 is set).
int ExportTSR(XmlHttpSession** slot, int argc, char** argv, const char* file);
int ExportCareTrace(XmlHttpSession** slot, int argc, char** argv, const char* file);
int ExportQordump(XmlHttpSession** slot, int argc, char** argv, const char* file);
int RemoteQorctlExportCompressedQvlog(XmlHttpSession** slot, int argc, char** argv, const char* file);
// The sized download of any sized loop (the sized serial capture too).
int QorctlExportSizedByPieces(XmlHttpSession** slot, const PieceLoop& loop, const char* file);

// Text download (the text loops) appended to file, which the handler has created or emptied where
// it must. total: the size announced before (inlet progress), else 0.
int QorctlExportTextByPieces(XmlHttpSession** slot, const PieceLoop& loop, const char* file,
                             uint32_t total = 0);

// Piece view (the view loops, and the views of gethostnetworkinterfaces, swinventory, faultlist and
// jobqueue): pieces printed, or with collect appended to it (at most kPieceCollectSize - 1 characters)
// and paged after the remove command. carried: the status a loop's kPieceStatusKeep starts from.
// In the storage view a piece holding "ERROR" sets the storage status.
int QorctlViewByPieces(XmlHttpSession** slot, const PieceLoop& loop, bool collect = false, int carried = 0);

// Polls "qorctl getcmdparsestatus" every 5 seconds: 0 once the reply holds "ParseComplete" or
// "ParseError", else the failing request's result (1 past the wait's deadline). reply: 65536 bytes.
int QorctlWaitParseStatus(XmlHttpSession** slot, char* reply);

// A remote wait: the OS layer's one-hour deadline (OSWait), its give-up text reported when it passes.
class RemoteWait {
 public:
  // giveUpText: reported at the deadline (null: "Unable to perform requested operation.").
  explicit RemoteWait(uint32_t paceMs, const char* giveUpText = nullptr);
  // Sleeps one pace; false once the wait has slept an hour, after reporting its give-up text.
  bool Next();

 private:
  OSWait wait_;
  const char* giveUpText_;
};

// Messages of the loops and of the handlers around them.
inline constexpr const char* kPieceNoMemoryText = QORCTL_NO_MEMORY_TEXT;
extern const char kPieceUnableText[];        // "Unable to perform requested operation."
extern const char kPieceFirmwareFailedText[];  // "Firmware failed request rc = %08x"
extern const char kPieceFetchNotice[];         // "Please wait while the logs are being fetched. ..."
extern const char kPieceSerialNotice[];        // "\nPlease wait while the serial data captured is being fetched. ..."

// The command that prepares pieces, over the normal transport into reply (size bytes), with the
// usual judgement: 0 go on; 1 not sent (sendFailureMessage reported when given) or the reply holds
// "ERROR" (printed); else the command status (the reply printed, or the firmware message).
int QorctlPieceSourceCommand(XmlHttpSession** slot, const char* command, char* reply, uint32_t size,
                             const char* sendFailureMessage);

// Shows a loop's last reply as `shown` says; printed tells whether the loop showed it already.
void PieceLoopShowLastReply(PieceLastReply shown, bool clearFirst, const char* last, bool printed);

// The dots text of piece index i ("Exporting log." ... "Exporting log....").
const char* PieceDotsText(uint32_t i);
