// Proxy SSL certificate, key and CSR handlers (see kcspt_proxy_ssl.h).
#include "kcspt_proxy_ssl.h"

#include <argtable2.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "handlers/kcspt_generichandler.h"
#include "handlers/kcspt_sslcert.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "syscore_copy.h"
#include "system.h"
#include "tracelog.h"

namespace {

using Table = std::unique_ptr<void*, void (*)(void**)>;

constexpr size_t kLineSize = 32768 + KCSPT_PROXY_SID + KCSPT_PROXY_LINE;

QorctlStatus Syntax() { return KcsPtSslSyntax(); }

// The status of a dump that came whole but could not be written to the host (its text shown).
constexpr uint32_t kDumpNotWritten = KCSPT_DUMP_NOT_WRITTEN;

// A reply's output added to the host file at path, which the old file with the output replaces only
// when written whole: the dump's status (0, 1 the file cannot be made, or the chassis' code), or
// kDumpNotWritten after the write-failure text (the host did not take the bytes).
uint32_t DumpToHostFile(char* resolved, const char* path) {
  OSReplaceFile out;
  if (const int begun = OSReplaceFileBeginAppend(&out, path); begun != OS_REPLACE_OK) {
    if (begun != OS_REPLACE_WRITE) return 1;
    QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);  // the old bytes did not fit the new file
    return kDumpNotWritten;
  }
  const uint32_t dumped =
      KcsPtGenericDumptoDestBuffer_File(resolved, const_cast<char*>(OSReplaceFilePath(&out)), 0, nullptr);
  if (dumped == kDumpNotWritten) QorctlError("%s", QORCTL_WRITE_FAILED_TEXT);
  if (dumped != 0) return dumped;  // the new file is removed
  // Also without output: the file the download announces is there (an old one unchanged).
  if (!QorctlCommitHostFile(&out)) {
    return kDumpNotWritten;
  }
  return 0;
}

// The buffers of one relay session and its steps. `failed` is set by a host-side error: the handler
// then returns 1 after its logout.
struct Relay {
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_REPLY);
  HeapBuffer resolved = HeapBufferZeroed(KCSPT_PROXY_REPLY);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  bool failed = false;

  bool Ready() const { return line && reply && resolved && sid; }
  bool Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line.get(), kLineSize, format, args);
    va_end(args);
    return n > 0 && static_cast<size_t>(n) < kLineSize;
  }
  // A login or import line (KcsPtPostLoginRequest takes the session id from its reply).
  uint32_t Post() {
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    return KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
  }
  // The login; false when the session could not be had (its reply shown). A session id too short
  // to be one is said, and the steps go on (the chassis refuses them).
  bool Login() {
    const uint32_t status = Post();
    if (strlen(sid.get()) < 2) {
      QorctlError("Unable To Login");
      failed = true;
    }
    if (status == 0) return true;
    KcsPtGenericDisplayContent(reply.get(), true, nullptr);
    return false;
  }
  // A command line; the reply resolved into `resolved` (empty for an empty reply).
  uint32_t Send() {
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    memset(resolved.get(), 0, KCSPT_PROXY_REPLY);
    const uint32_t status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
    KcsPtResolveReply(reply.get(), resolved.get());
    return status;
  }
  // True for a command reply without a code ("<RC>" of the raw reply, not of its resolved output):
  // its output is never read, so there is no answer to use. Said as the relay says a login without
  // "<RC>", and the handler fails after its logout.
  bool Unanswered() {
    uint32_t code = 0;
    if (KcsPtReplyCode(reply.get(), &code)) return false;
    Fail("%s", KCSPT_PROXY_NO_RESPONSE);
    return true;
  }
  void ShowResolved() {
    if (resolved.get()[0] != '\0') KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
  }
  void Fail(const char* format, const char* arg = nullptr) {
    QorctlError(format, arg);
    failed = true;
  }
  // Sends the logout line already formatted; the handler's status.
  QorctlStatus Logout() {
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    const uint32_t status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
    return failed ? QORCTL_FAILED : static_cast<QorctlStatus>(status);
  }
};

QorctlStatus NoMemory() {
  QorctlError("%s", KCSPT_NO_MEMORY);
  return QORCTL_PT_FAILED;
}

// Reads a host file (at most KCSPT_SSLCERT_UPLOAD_MAX bytes) and sends it as a proxy upload; false
// after its message (the relay marked failed) or a failed send.
bool SendUpload(Relay& r, const char* path, const char* tooBig) {
  HeapBuffer file = HeapBufferZeroed(KCSPT_SSLCERT_UPLOAD_MAX);
  if (!file) {
    r.Fail("%s", KCSPT_NO_MEMORY);
    return false;
  }
  size_t size = 0;
  switch (KcsPtReadHostFile(path, reinterpret_cast<uint8_t*>(file.get()), KCSPT_SSLCERT_UPLOAD_MAX, &size)) {
    case KcsPtHostFile::Ok:
      break;
    case KcsPtHostFile::Missing:
      r.Fail("Specified file %s does not exist.", path);
      return false;
    case KcsPtHostFile::Unreadable:
      r.Fail("Unable to open specified file for reading.");
      return false;
    case KcsPtHostFile::TooBig:
      r.Fail("%s", tooBig);
      return false;
  }
  const uint32_t sent =
      KcsPtSendFile(reinterpret_cast<uint8_t*>(file.get()), KCSPT_FILE_PROXY_UPLOAD, static_cast<uint32_t>(size), nullptr);
  if (sent != 0) QOR_TRACE_ERROR("Upload of the file failed: %u\n", sent);
  return sent == 0;
}

bool Usable(void** table, const QorctlExecutionContext* context, int count, char** words) {
  return count >= 1 && KcsPtSslParses(table, context, count - 1, words);
}

}  // namespace

QorctlStatus QorctlSslcertdownload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcertdownloadInit(), KcsPtSslcertdownloadUninit);
  if (!Usable(table.get(), context, count, words)) return Syntax();
  if (kcstpt_sslcertdownload_t->count == 0) {
    QorctlError("%s", KCSPT_SSLCERT_DOWNLOAD_NO_TYPE);
    return QORCTL_SYNTAX;
  }
  if (kcstpt_sslcertdownload_f->count == 0) {
    QorctlError("%s", KCSPT_SSLCERT_DOWNLOAD_NO_FILE);
    return QORCTL_SYNTAX;
  }
  const int type = kcstpt_sslcertdownload_t->ival[0];
  const char* path = kcstpt_sslcertdownload_f->sval[0];
  Relay r;
  if (!r.Ready()) return NoMemory();
  r.Format("qorctl sslcertdownload -f sslcertfile -t %d --proxy", type);
  if (r.Login()) {
    r.Format("qorctl sslcertdownload -f sslcertfile -t %d --sid %s --exportfile", type, r.sid.get());
    const uint32_t status = r.Send();
    if (status != 0 || QorctlReplyRefused(r.reply.get(), "ERROR:")) {
      KcsPtGenericDisplayContent(r.reply.get(), true, nullptr);
    } else if (!r.Unanswered()) {
      // The certificate as the chassis has it: its entities resolved.
      const uint32_t dumped = DumpToHostFile(r.resolved.get(), path);
      if (dumped == 0) QorctlPrint("Certificate successfully downloaded from the EMX");
      else if (dumped == 1) r.Fail("Unable to open specified certificate file for writing");
      else r.failed = true;  // not written whole, or the chassis' code: each said already
    }
  }
  r.Format("qorctl sslcertdownload -f sslcertfile --sid %s --logout", r.sid.get());
  return r.Logout();
}

QorctlStatus QorctlSslcertupload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcertuploadInit(), KcsPtSslcertuploadUninit);
  const QorctlStatus checked = KcsPtSslUploadOptions(Usable(table.get(), context, count, words), false);
  if (checked != QORCTL_SUCCESS) return checked;
  const int type = kcspt_sslcertupload_t->ival[0];
  const char* pin = kcspt_sslcertupload_p->count > 0 ? kcspt_sslcertupload_p->sval[0] : nullptr;
  if (pin != nullptr && type != 3) {
    QorctlError("%s", KCSPT_SSLCERT_PIN_REFUSED);
    return QORCTL_SYNTAX;
  }
  if (pin != nullptr && strchr(pin, '"') != nullptr) return Syntax();  // it would end the quotes early
  const char* path = kcspt_sslcertupload_f->sval[0];
  const char* keyPath = kcspt_sslcertupload_k->count > 0 ? kcspt_sslcertupload_k->sval[0] : nullptr;
  // Every file is checked before the relay session begins.
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_PROXY_SSLCERTUPLOAD, path); bad != QORCTL_SUCCESS)
    return bad;
  if (keyPath != nullptr) {
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_PROXY_SSLCERTUPLOAD_KEY, keyPath);
        bad != QORCTL_SUCCESS)
      return bad;
  }
  Relay r;
  if (!r.Ready()) return NoMemory();
  do {
    r.Format("qorctl sslcertupload -f sslcertfile -t %d --proxy", type);
    if (!r.Login()) break;
    if (!SendUpload(r, path, "Certificate file is too big.")) break;
    r.Format("qorctl sslcertupload -f sslcertfile -t %d --sid %s --putfilename QORSSLCERT1 --importfile", type,
             r.sid.get());
    r.Post();
    if (keyPath != nullptr) {
      if (!SendUpload(r, keyPath, "Certificate key file is too big.")) break;
      r.Format("qorctl sslcertupload -f sslcertfile -t %d --sid %s --putfilename QORSSLPVTKEY1 --importfile", type,
               r.sid.get());
      r.Post();
    }
    bool fits = false;
    if ((type == 1 || type == 2) && keyPath != nullptr)
      fits = r.Format("qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t %d --sid %s --export", type, r.sid.get());
    else if (type == 3 && pin != nullptr)
      fits = r.Format("qorctl sslcertupload -f sslcertfile -t 3 -p \"%s\" --sid %s --export", pin, r.sid.get());
    else
      fits = r.Format("qorctl sslcertupload -f sslcertfile -t %d --sid %s --export", type, r.sid.get());
    if (!fits) {
      r.Fail("%s", KCSPT_LINE_TOO_LONG);
      break;
    }
    r.Send();
    if (!r.Unanswered()) r.ShowResolved();
  } while (false);
  r.Format("qorctl sslcertupload -f sslcertfile -t %d --sid %s --logout", type, r.sid.get());
  return r.Logout();
}

QorctlStatus KcsPtSslkeyupload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcertuploadInit(), KcsPtSslcertuploadUninit);
  const QorctlStatus checked = KcsPtSslUploadOptions(Usable(table.get(), context, count, words), true);
  if (checked != QORCTL_SUCCESS) return checked;
  const int type = kcspt_sslcertupload_t->ival[0];
  const char* path = kcspt_sslcertupload_f->sval[0];
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_PROXY_SSLKEYUPLOAD, path); bad != QORCTL_SUCCESS)
    return bad;
  Relay r;
  if (!r.Ready()) return NoMemory();
  do {
    r.Format("qorctl sslkeyupload -f sslcertfile -t %d --proxy", type);
    if (!r.Login()) break;
    if (!SendUpload(r, path, "Certificate key file is too big.")) break;
    r.Format("qorctl sslkeyupload -f sslcertfile -t %d --sid %s --putfilename QORSSLCERT1 --importfile", type,
             r.sid.get());
    if (r.Post() != 0) {
      KcsPtGenericDisplayContent(r.reply.get(), true, nullptr);
      break;
    }
    r.Format("qorctl sslkeyupload -f sslcertfile -t %d --sid %s --export", type, r.sid.get());
    if (r.Send() != 0) r.ShowResolved();
    else if (!r.Unanswered() && type == 1) QorctlPrint("%s", KCSPT_SSLKEY_UPLOADED_TEXT);
  } while (false);
  r.Format("qorctl sslkeyupload -f sslcertfile -t %d --sid %s --logout", type, r.sid.get());
  return r.Logout();
}

QorctlStatus QorctlSslcsrgen_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcsrgenInit(), KcsPtSslcsrgenUninit);
  KcsPtCsrRequest request;
  if (!Usable(table.get(), context, count, words) || !KcsPtCsrOptions(&request)) return Syntax();
  Relay r;
  if (!r.Ready()) return NoMemory();
  r.Format("qorctl sslcsrgen --proxy");
  if (r.Login()) {
    char op[96];
    if (request.status) {
      KcsPtCsrLine(request, "-s", op, sizeof op);
      r.Format("%s --sid %s --export", op, r.sid.get());
      r.Send();
      if (!r.Unanswered()) r.ShowResolved();
    }
    bool download = request.file != nullptr;
    if (request.generate) {
      QorctlPrintNoNewline("%s", KCSPT_CSR_WAIT_TEXT);
      KcsPtCsrLine(request, "-g", op, sizeof op);
      r.Format("%s --sid %s --export", op, r.sid.get());
      if (r.Send() != 0 && r.resolved.get()[0] != '\0') {
        r.ShowResolved();
        download = false;
      } else {
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        if (r.Unanswered()) download = false;
        else if (!download) r.ShowResolved();
      }
    }
    if (download) {
      KcsPtCsrLine(request, "-f csrfile", op, sizeof op);
      r.Format("%s --sid %s --export", op, r.sid.get());
      const uint32_t status = r.Send();
      if ((status != 0 && r.resolved.get()[0] != '\0') || QorctlReplyRefused(r.resolved.get(), "ERROR: ")) {
        r.ShowResolved();
      } else if (!r.Unanswered()) {
        const uint32_t dumped = DumpToHostFile(r.resolved.get(), request.file);
        if (dumped == 0) {
          QorctlPrint("%s", request.generate ? KCSPT_CSR_GENERATED_TEXT : KCSPT_CSR_DOWNLOADED_TEXT);
        } else if (dumped == 1) {
          r.Fail("Unable to open file for writing.");
        } else if (dumped == kDumpNotWritten) {
          r.failed = true;
        } else {
          r.ShowResolved();
          r.failed = true;
        }
      }
    }
  }
  r.Format("qorctl sslcsrgen -f csrfile --sid %s --logout", r.sid.get());
  return r.Logout();
}
