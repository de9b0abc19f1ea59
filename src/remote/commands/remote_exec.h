// Steps the client-side handlers share: an option table that frees itself, one exec with its masked
// trace, the usual judgement of a failed command, and the checks of a local file before an upload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "heapbuffer.h"
#include "input_check.h"
#include "qorctl_status.h"
#include "transport/xmlhttp.h"

// An argtable2 option table over entries the caller made; every entry is freed with the table.
class RemoteArgTable {
 public:
  RemoteArgTable(std::initializer_list<void*> entries) : entries_(entries) {}
  ~RemoteArgTable();
  RemoteArgTable(const RemoteArgTable&) = delete;
  RemoteArgTable& operator=(const RemoteArgTable&) = delete;
  bool ok();  // every entry could be made
  void** get() { return entries_.data(); }

 private:
  std::vector<void*> entries_;
};

// The failure of an exec whose command text does not fit the exec document (nothing was sent).
constexpr int kRemoteExecTooLong = -1;
struct RemoteExecResult {
  bool sent = false;           // the exec came back
  uint32_t commandStatus = 1;  // the controller's status when sent
  int failure = 0;             // the session's result when not sent, or kRemoteExecTooLong
};
// The failure of one xmlHttpSendCommand as RemoteExecFailed judges it: rc, or kRemoteExecTooLong
// when the command text did not fit.
int RemoteExecFailure(const XmlHttpSession* session, int rc);
// Sends one command text (traced with its secrets masked).
RemoteExecResult RemoteExec(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize);
// The same; a non-zero status prints the reply, or reports "Firmware failed request rc = %08x" when
// the reply is empty.
RemoteExecResult RemoteExecChecked(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize);

// An exec that failed all its attempts, where the command has no text of its own for it: one line,
// "Unable to communicate with the controller (<what failed>).", unless the exec printed its own
// (HTTP service unavailable); "Command line too long" for a text that was never sent. Returns 1.
QorctlStatus RemoteExecFailed(int failure);

// One member of the upload family: its limits and, for every case where the members differ, the
// message reported and the status returned.
constexpr QorctlStatus kUploadNotChecked = 0;
struct UploadMember {
  const char* word;
  int minArgs, maxArgs;  // counting the subcommand word
  const char* argCountText;
  QorctlStatus argCount;
  QorctlStatus noMemory;
  QorctlStatus missing;
  QorctlStatus unreadable;  // kUploadNotChecked: an unreadable file fails in the upload
  uint32_t sizeLimit;       // 0: none
  const char* tooBigText;   // null with a limit: a larger file is only traced
  QorctlStatus tooBig;
  const char* remoteName;
  const char* result9Text;
  QorctlStatus result9;
  const char* result25Text;
  QorctlStatus result25;
  const char* otherText;
  QorctlStatus other;
  uint32_t replySize;
};

// The checks of a local file ("Specified file %s does not exist.", "Unable to open specified file
// for reading.", the member's size limit) and its upload under the member's remote name: 0, or the
// member's status after its message.
QorctlStatus RemoteUploadFile(const UploadMember& m, XmlHttpSession* session, const char* path);
// The member's file check alone (a file that is missing or no regular file, unreadable, over the
// limit), for a handler that checks all its files before it uploads the first.
QorctlStatus RemoteCheckUploadFile(const UploadMember& m, const char* path);

// What a handler reports for a command that got no usable answer: the failed exec's line
// (RemoteExecFailed), or "Firmware failed request rc = 00000001" as for an empty refusal.
enum class RemoteUnsentReport { ExecFailedLine, FirmwareFailed };
// One command whose failures end the handler: 0 when it ran with status 0 and its reply holds no
// `errorMark` (null: not looked for). Otherwise 1 after the unsent command's report, or the reply
// shown as RemoteExecChecked shows it (a reply with the mark is printed), and 1, or the
// controller's status when `keepStatus` and the status is not 0.
QorctlStatus RemoteExecOrFail(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
                              const char* errorMark, bool keepStatus,
                              RemoteUnsentReport unsent = RemoteUnsentReport::ExecFailedLine);

// A command text built piece by piece in a room of fixed size. A piece that does not fit marks the
// text too long; nothing is ever cut. Wiped when released (a piece may be a secret).
class RemoteCommandText {
 public:
  explicit RemoteCommandText(size_t room) : buffer_(HeapBufferZeroed(room)), room_(room) {}
  void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool allocated() const { return static_cast<bool>(buffer_); }
  bool tooLong() const { return tooLong_; }
  const char* c_str() const { return buffer_.get(); }

 private:
  HeapBuffer buffer_;
  size_t room_;
  size_t used_ = 0;
  bool tooLong_ = false;
};
// The length of the one line end that ends a text of `length` bytes: 2 for CR LF (one line end),
// 1 for a lone CR or LF, 0 for none.
size_t RemoteTrailingLineEnd(const char* text, size_t length);

// Reports "Command line too long" and returns 104.
QorctlStatus RemoteCommandTooLong();

// The messages and statuses of writing a local output file.
struct RemoteFileWriteTexts {
  const char* openText;  // the file does not open (also a null path)
  QorctlStatus openStatus;
  const char* writeText;
  QorctlStatus writeStatus;
};
// Creates or empties the file and writes the bytes: 0, or the status after its message.
QorctlStatus RemoteWriteFile(const char* path, const void* data, size_t length, const RemoteFileWriteTexts& texts);

