// Command pass-through and pass-through file transfer: the host side of the controller's command
// service on OEM NetFn 0x30, command 0xD2. The operations run over one exchange function (a request
// in, a judged reply out); the controller interface table supplies the real one (kcspt_table.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "kcspt_frame.h"

// Statuses of the pass-through operations.
enum : uint32_t {
  KCSPT_OK = 0,
  KCSPT_UNAVAILABLE = 1,       // check service: not available; step-wise receive start refused
  KCSPT_BUSY_FAILED = 7,       // completion code 0xFF, or the busy retries are spent
  KCSPT_FAILED = 11,           // failed exchange, spent budget, refused size, runaway answers
  KCSPT_TOO_LARGE = 12,        // a receive: the announced file is larger than the caller's buffer
  KCSPT_REFUSED_BUSY = 192,    // the controller would not open (0xC0)
  KCSPT_LOCALCONF_DISABLED = 254,
  KCSPT_REFUSED_OTHER = 255,   // the controller would not open (0xFF)
};

constexpr uint32_t KCSPT_POLL_BUDGET = 3700;
constexpr uint32_t KCSPT_POLL_BUDGET_UPDATE = 18500;  // texts containing " update "
constexpr uint32_t KCSPT_BUSY_RETRIES = 5;            // IPMI status 3 or 8 during the poll phase
constexpr uint32_t KCSPT_OPEN_TRIES = 3;              // 0xC0 / 0xFF refusals of an open or start
constexpr uint32_t KCSPT_ODD_ANSWER_LIMIT = 10;       // other answers to an open or start
constexpr uint32_t KCSPT_POLL_SLEEP_MS = 50;
constexpr uint32_t KCSPT_RETRY_SLEEP_MS = 1000;
constexpr uint32_t KCSPT_MAX_REPLY = 65535;           // largest output or op-2 file

// The judged reply of one exchange. `r` holds the response data bytes r[0..] (zero beyond what the
// request asked for), so no operation reads past the reply.
constexpr uint32_t KCSPT_REPLY_DATA = 45;
struct KcsPtReply {
  int32_t transport;     // result of the library's command entry point; 1 = went through
  uint32_t ioctlStatus;
  uint32_t ipmiStatus;
  uint8_t cc;
  uint8_t r[KCSPT_REPLY_DATA];
  bool lengthReported;   // the library reported how many bytes it received
  uint32_t dataLength;   // when reported: response data bytes r[0..] received
  bool ok;               // transport 1 and both statuses 0 (the completion code is judged by callers)
};
// IPMI response status 3 (time-out) or 8 (busy): worth asking again.
inline bool KcsPtReplyTransient(const KcsPtReply& reply) {
  return !reply.ok && (reply.ipmiStatus == 3 || reply.ipmiStatus == 8);
}

// One exchange: fills *reply (zeroed first) and returns reply->ok.
using KcsPtExchangeFn = bool (*)(void* context, const KcsPtRequest& request, KcsPtReply* reply);
struct KcsPtLink {
  KcsPtExchangeFn exchange;
  void* context;
};

// Process globals of the pass-through.
extern uint8_t debug_flag;          // set by KcsPtSetDebug: every exchange goes to QorPrintDebugInfo
extern uint32_t localconfdisable;   // set by the check when the controller reports it; refuses sends
void QorPrintDebugInfo(const uint8_t* buffer, uint32_t length, uint32_t direction);

// The operations over a link (the table slots call these with the table's own link).
uint32_t KcsPtLinkCheckMw(const KcsPtLink& link, uint32_t* available);
// Runs one command text: open, send, poll, read. The output is stored in reply[0 .. capacity - 2]
// and always terminated; every chunk is still read so the controller's side completes.
uint32_t KcsPtLinkProcessCmd(const KcsPtLink& link, bool proxy, const char* text, char* reply, uint32_t capacity);
// Asks once: 0 with the status; a failed query leaves *exitStatus 0 and gives 0 for a time-out or a
// busy answer (IPMI status 3 or 8), else 11.
uint32_t KcsPtLinkExitStatus(const KcsPtLink& link, uint32_t* exitStatus);
// Command texts (ops 0 and 6) this process handed whole to the controller. The controller's exit
// status (op 5) is that of the last text any process sent: it speaks of this run only when this
// count is not 0.
uint32_t KcsPtTextsSent();
// Puts the count back to what KcsPtTextsSent gave before a probe whose ending is not the command's
// own (the controller's exit status then speaks of the probe, not of what the user asked for).
void KcsPtTextsSentRestore(uint32_t count);
// How far the last command run by KcsPtLinkProcessCmd wrote into its reply buffer (bytes from the
// start, terminator included): what a caller must wipe. SIZE_MAX after KcsPtReplyExtentForget until
// a run records it, so a reply written by anything else is still taken as written whole.
void KcsPtReplyExtentForget();
size_t KcsPtReplyExtent();
// True when the output of the last command run by KcsPtLinkProcessCmd filled the 65535 bytes the
// pass-through announces at most: the command printed that much or more, and any more was cut.
bool KcsPtReplyCut();

uint32_t KcsPtLinkTransferFile(const KcsPtLink& link, const uint8_t* buffer, uint8_t fileType, uint32_t length);
// Receives: a size announced above `capacity` (bytes the destination may take) writes nothing,
// ends the transfer and returns 12 (KCSPT_TOO_LARGE).
uint32_t KcsPtLinkReceiveFile(const KcsPtLink& link, uint8_t* destination, uint8_t fileType, uint32_t capacity);
uint32_t KcsPtLinkReceiveLargeFile(const KcsPtLink& link, uint8_t* destination, uint8_t fileType,
                                   uint32_t capacity);
uint32_t KcsPtLinkRcvFileStartTrans(const KcsPtLink& link, uint8_t fileType, uint32_t* size, uint8_t* id);
// Copies at most 28 bytes (one op-4 chunk) to destination.
uint32_t KcsPtLinkRcvFileWithStats(const KcsPtLink& link, uint8_t fileType, uint8_t* destination, uint8_t id,
                                   uint32_t n, uint32_t offset);
uint32_t KcsPtLinkRcvFileEndTrans(const KcsPtLink& link, uint8_t fileType, uint8_t id, uint32_t n, uint32_t offset);
