// Controller output fetched in numbered pieces ("qorctl getfile N" ... "Complete"), the pager of
// "--more", the exec wrapper with the standard status checks, the decimal reader of size and
// progress replies, and the job-style export to a file or a remote share.
#pragma once
#include <cstdint>

#include "qorctl_status.h"
#include "transport/xmlhttp.h"

// Screen-line pager over pieces of text. The line counter carries over from one piece to the next.
struct QorctlPager {
  int lines = 0;
  int (*readKey)() = nullptr;  // null: getch
};
// Shows one piece line by line, with "[more]" every 23 screen lines; "q" leaves the rest of the
// piece unshown (true: the user quit). The piece is cut at its line feeds in place.
bool QorctlPagePiece(QorctlPager* pager, char* piece);

// 0 when the controller answered "Complete", 1 on failure, 3 when the piece buffer is missing.
int QorctlTransferOutputByChunks(XmlHttpSession* session, int more);

// Exec (large != 0: the large form) with the standard checks: 0; 1; or the command status.
int QorctlExportXmlHttpSendCommand(XmlHttpSession** slot, const char* command, char* reply, uint32_t replySize,
                                   int large);

// The judgement of an exec: 1 when it was not sent (sendFailureMessage reported when given); the
// command status when not 0 (the reply printed, or "Firmware failed request rc = %08x" reported
// when empty); 1 when the reply holds "ERROR" (printed); else 0.
int QorctlJudgeExec(int sendResult, uint32_t commandStatus, const char* reply, const char* sendFailureMessage);

// Decimal digits, carriage returns and line feeds only: 0 with the value (wrapping at 32 bits), else 2.
int QorctlExportConvertSTRtoUINT32(const char* text, uint32_t* value);

struct QorctlExportParams {
  char* command;               // 1024-byte buffer holding the export command; reused afterwards
  const char* file;            // local file that receives the export
  const char* item;            // name of the exported thing (QOR930)
  const char* statusCommand;   // progress of a share export
  const char* statusCleanup;   // removes the progress state
  const char* sizeCommand;     // size in bytes of the prepared export
  const char* pieceCleanup;    // removes the prepared export
  const char* pieceFormat;     // fetches piece N (one %d)
  const char* title;           // not used by the operation
  uint32_t share;              // non-zero: the controller writes to a remote share itself
};
constexpr uint32_t kQorctlExportCommandSize = 1024;

// 0 exported; 1 failed (message shown); 2 the probe could not be sent or the piece buffer is
// missing; 3 no memory at the start; kQorctlExportNotWritten the local file could not be written
// whole (the write-failure text shown, the old file kept).
inline constexpr int kQorctlExportNotWritten = 4;
int QorctlExportOperation(XmlHttpSession** slot, QorctlExportParams params);

// Percentage of a progress line in single precision, truncated: 0 while the total is unknown (0),
// else done x 100 / total (MultiplyFirst) or done / total x 100 (DivideFirst, the piece loops).
enum class PercentOrder : uint8_t { MultiplyFirst, DivideFirst };
long QorctlProgressPercent(uint32_t done, uint32_t total, PercentOrder order = PercentOrder::MultiplyFirst);

// The progress line of every export and piece loop: the clearing text, then one of
//   Percent      "Progress = <value> percent"
//   PercentSign  "Progress = <value>% "
//   PercentTight "Progress = <value>%"
//   Dots         the dots text of piece index <value> ("Exporting log." ... "Exporting log....")
enum class QorctlProgressForm : uint8_t { Percent, PercentSign, PercentTight, Dots };
void QorctlWriteProgress(QorctlProgressForm form, long value);
