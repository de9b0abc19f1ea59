/*
 * Carries out the exchanges with the controller for the command handlers and turns each outcome
 * into a message and a status. RemoteExec sends one command, RemoteExecChecked adds the printing
 * of a refusal, and RemoteExecOrFail reduces both to a single status a handler can return. Uploads
 * run the local file check before anything is sent. RemoteCommandText assembles longer command
 * texts.
 */
#include "remote_exec.h"

#include <argtable2.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "output.h"
#include "replacefile.h"
#include "secretmask.h"
#include "tracelog.h"

RemoteArgTable::~RemoteArgTable() { arg_freetable(entries_.data(), entries_.size()); }

// arg_nullcheck walks the entries until it meets the arg_end one, so arg_end must stand last in
// the list.
bool RemoteArgTable::ok() { return arg_nullcheck(entries_.data()) == 0; }

RemoteExecResult RemoteExec(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize) {
  QOR_TRACE_DEBUG("Command text: %s\n", SecretMaskCommand(command).c_str());
  RemoteExecResult r;
  const int rc = xmlHttpSendCommand(session, command, reply, replySize, &r.commandStatus);
  // Sent means only that the exchange worked; commandStatus may still hold a refusal.
  r.sent = rc == 0;
  r.failure = RemoteExecFailure(session, rc);
  return r;
}

int RemoteExecFailure(const XmlHttpSession* session, int rc) {
  // The flag counts only together with a non-zero rc, so it cannot turn a successful exec into a
  // failure.
  return rc != 0 && session != nullptr && session->commandTooLong ? kRemoteExecTooLong : rc;
}

QorctlStatus RemoteExecFailed(int failure) {
  if (failure == kRemoteExecTooLong) {
    RemoteCommandTooLong();  // its text; this exec's status is 1
  } else if (failure != 503) {
    QorctlError("Unable to communicate with the controller (%s).",
                failure == 13 ? "the proxy refused the request" : "the command request got no usable answer");
  }
  return QORCTL_FAILED;
}

RemoteExecResult RemoteExecChecked(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize) {
  RemoteExecResult r = RemoteExec(session, command, reply, replySize);
  // An unsent command prints nothing here; the caller has to report it from failure.
  if (r.sent && r.commandStatus != 0) {
    if (reply[0] != '\0')
      QorctlPrint("%s", reply);
    else
      QorctlError("Firmware failed request rc = %08x", r.commandStatus);
  }
  return r;
}

QorctlInputRoad RemoteUploadRoad(const UploadMember& m) {
  const bool checked = m.unreadable != kUploadNotChecked;
  // A size limit without a tooBigText goes in as 0, so it refuses no file at this point.
  return QorctlInputRoad{m.word,
                         m.tooBigText != nullptr ? m.sizeLimit : 0,
                         "Specified file %s does not exist.",
                         m.missing,
                         // Members that do not check a file's readability report it as a failed upload.
                         checked ? "Unable to open specified file for reading." : m.otherText,
                         checked ? m.unreadable : m.other,
                         m.tooBigText,
                         m.tooBig,
                         checked};
}

QorctlStatus RemoteCheckUploadFile(const UploadMember& m, const char* path) {
  return QorctlCheckInputFile(RemoteUploadRoad(m), path);
}

QorctlStatus RemoteUploadFile(const UploadMember& m, XmlHttpSession* session, const char* path) {
  if (QorctlStatus checked = RemoteCheckUploadFile(m, path); checked != QORCTL_SUCCESS) return checked;
  int rc = xmlHttpPutFile(session, path, m.remoteName);
  if (rc == 0) return QORCTL_SUCCESS;
  const char* text = rc == 9 ? m.result9Text : rc == 25 ? m.result25Text : m.otherText;
  QorctlError("%s", text);
  return rc == 9 ? m.result9 : rc == 25 ? m.result25 : m.other;
}

QorctlStatus RemoteExecOrFail(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
                              const char* errorMark, bool keepStatus, RemoteUnsentReport unsent) {
  RemoteExecResult r = RemoteExecChecked(session, command, reply, replySize);
  if (!r.sent && unsent == RemoteUnsentReport::FirmwareFailed) {
    QorctlError("Firmware failed request rc = %08x", static_cast<uint32_t>(QORCTL_FAILED));
    return QORCTL_FAILED;
  }
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) return keepStatus ? static_cast<QorctlStatus>(r.commandStatus) : QORCTL_FAILED;
  // Status 0 is not enough when a mark is given: the mark may stand anywhere in the reply.
  // RemoteExecChecked printed nothing for status 0, so the reply is shown here.
  if (errorMark != nullptr && strstr(reply, errorMark) != nullptr) {
    QorctlPrint("%s", reply);
    return QORCTL_FAILED;
  }
  return QORCTL_SUCCESS;
}

void RemoteCommandText::add(const char* format, ...) {
  // Once a piece has failed, later ones are skipped even if they would fit, so the text never has
  // a gap.
  if (!buffer_ || tooLong_) return;
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buffer_.get() + used_, room_ - used_, format, args);
  va_end(args);
  // n leaves out the terminator, so equality is already too long: with 3 bytes left, "ab" fits and
  // "abc" does not.
  if (n < 0 || static_cast<size_t>(n) >= room_ - used_) {
    tooLong_ = true;
    // vsnprintf has already written a cut piece; this restores the text to the pieces before it.
    buffer_.get()[used_] = '\0';
    return;
  }
  used_ += static_cast<size_t>(n);
}

size_t RemoteTrailingLineEnd(const char* text, size_t length) {
  if (text == nullptr || length == 0) return 0;
  // Tested before the single characters, or "a\r\n" would give 1 instead of 2; "a\n\r" gives 1.
  if (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n') return 2;
  return text[length - 1] == '\r' || text[length - 1] == '\n' ? 1 : 0;
}

QorctlStatus RemoteCommandTooLong() {
  QorctlError("Command line too long");
  return 104;
}

QorctlStatus RemoteWriteFile(const char* path, const void* data, size_t length, const RemoteFileWriteTexts& texts) {
  // Replaced only when written whole (replacefile.h).
  switch (OSReplaceFileAll(path, data, length)) {
    case OS_REPLACE_OK:
      return QORCTL_SUCCESS;
    case OS_REPLACE_WRITE:
      QorctlError("%s", texts.writeText);
      return texts.writeStatus;
    default:
      QorctlError("%s", texts.openText);
      return texts.openStatus;
  }
}
