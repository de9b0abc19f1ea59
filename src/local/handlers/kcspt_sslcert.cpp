// Local SSL certificate, key and CSR handlers (see kcspt_sslcert.h).
#include "kcspt_sslcert.h"

#include <argtable2.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "kcspt_uploads.h"
#include "output.h"
#include "proxy/kcspt_relay.h"
#include "qoripmi.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "system.h"
#include "tracelog.h"

// Runs the host side of the certificate, key and CSR commands: options are parsed and checked,
// files travel as numbered pass-through files or over a partition, and a fixed command text refers
// to them by placeholder names. Uploads put the files in place before the command runs; downloads
// run the command first and fetch the file once the reply holds no refusal. The option entries are
// globals that an Init function fills and a handler reads while its Table lives, so handlers
// sharing them must not run at the same time. Exchange carries the reply of a call, and KvxStaging
// undoes the partition steps of a staged upload.
arg_str* kcstpt_sslcertdownload_f = nullptr;
arg_int* kcstpt_sslcertdownload_t = nullptr;
arg_int* kcstpt_sslcertdownload_i = nullptr;
// Filled by both the download and the upload Init, so it belongs to whichever of those tables was
// built last.
arg_lit* rr_sslcert_proxy = nullptr;
struct arg_end* kcstpt_sslcertdownload_end = nullptr;
int kcstpt_sslcertdownload_numopt = 0;

arg_str* kcspt_sslcertupload_f = nullptr;
arg_str* kcspt_sslcertupload_k = nullptr;
arg_int* kcspt_sslcertupload_t = nullptr;
arg_int* kcspt_sslcertupload_i = nullptr;
arg_lit* kcspt_sslcertupload_d = nullptr;
arg_int* kcspt_sslcertupload_e = nullptr;
arg_str* kcspt_sslcertupload_p = nullptr;
struct arg_end* kcspt_sslcertupload_end = nullptr;
int kcspt_sslcertupload_numopt = 0;

arg_lit* kcspt_sslcsrgen_g = nullptr;
arg_str* kcspt_sslcsrgen_f = nullptr;
arg_lit* kcspt_sslcsrgen_s = nullptr;
arg_int* kcspt_sslcsrgen_t = nullptr;
arg_lit* kcspt_sslcsrgen_PROXY = nullptr;
struct arg_end* kcspt_sslcsrgen_end = nullptr;
int kcspt_sslcsrgen_numopt = 0;

namespace {

using Table = std::unique_ptr<void*, void (*)(void**)>;

constexpr size_t kCommandSize = 32768;
constexpr size_t kReplySize = KCSPT_PROXY_REPLY;

constexpr uint8_t kFileCertificate = 0;
constexpr uint8_t kFileSslKey = 2;
constexpr uint8_t kFileCsr = 6;

constexpr char kKvxCertificate[] = "KVX_Factory_inventory.crt";
constexpr char kKvxCsr[] = "KVX_corvane.csr";
constexpr int kKvxDownloadType = 11;
constexpr int kKvxCsrType = 38;
// The same number as kKvxCsrType, but a -t value of another command: one selects the staged
// upload, the other the partition download of a CSR.
constexpr int kKvxUploadType = 38;

// A command can return status 0 and still carry a refusal in its text, so handlers test the status
// first and the text after it.
bool HasError(const char* reply) { return QorctlReplyRefused(reply, "ERROR: "); }

QorctlStatus Syntax() { return KcsPtSslSyntax(); }

// Receives a controller file of `fileType` into buffer (KCSPT_SSLCERT_BUFFER bytes, one kept for the
// terminator) and writes it, up to its first NUL, to path (an existing file is replaced when it is
// complete).
// 0; the receive's status; 1 after the oversize text or openText / "Unable to write to specified file".
QorctlStatus ReceiveToHostFile(uint8_t* buffer, uint8_t fileType, const char* path, const char* openText) {
  // The buffer must arrive zeroed. With a limit of 32767 of its 32768 bytes the last one stays
  // zero, so the strlen below stops inside the buffer.
  const uint32_t received = KcsPtReceiveFile(buffer, fileType, KCSPT_SSLCERT_BUFFER - 1);
  if (received == QORCTL_FILE_TOO_LARGE) {
    QorctlError("%s", KCSPT_FILE_TOO_LARGE_TEXT);
    return QORCTL_FAILED;
  }
  if (received != 0) return static_cast<QorctlStatus>(received);
  return KcsPtWriteHostFile(path, buffer, strlen(reinterpret_cast<const char*>(buffer)), openText);
}

// The reply buffer of one handler call and a command run into it.
struct Exchange {
  // Callers test this buffer before the first Run, which writes to it without a check of its own.
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  uint32_t Run(const char* text) {
    // One Exchange may serve several commands, as in sslcsrgen with -g and -f; clearing first
    // keeps the text of the earlier one from being read as the answer to the next.
    memset(reply.get(), 0, kReplySize);
    return QorMwProcessCmd(text, reply.get(), static_cast<uint32_t>(kReplySize));
  }
  const char* text() const { return reply.get(); }
};

// Uploads of these types make the controller reset, so KcsPtSslcertupload takes a lost answer
// after them as success and prints the reply as it came otherwise.
bool TypeTakesReset(int type) { return type == 1 || type == 3 || type == 16; }

}  // namespace

QorctlStatus KcsPtSslSyntax() {
  QOR_TRACE_ASSERT();
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

QorctlStatus KcsPtSslUploadOptions(bool parsed, bool key) {
  if (!parsed) return KcsPtSslSyntax();
  // -f is looked at before -t: a line with neither goes to the controller, and the missing-type
  // text appears only once a host file was named.
  if (kcspt_sslcertupload_f->count == 0) {
    QOR_TRACE_ASSERT();
    return QORCTL_PASS_THROUGH;
  }
  if (kcspt_sslcertupload_t->count > 0) return QORCTL_SUCCESS;
  QorctlError("%s", key ? KCSPT_SSLKEY_NO_TYPE : KCSPT_SSLCERT_NO_TYPE);
  if (key) QOR_TRACE_ASSERT();
  return key ? QORCTL_SYNTAX : 204;
}

bool KcsPtSslParses(void** table, const QorctlExecutionContext* context, int count, char** words) {
  // The order of the tests matters: arg_nullcheck finds entries whose allocation failed, which
  // arg_parse would otherwise use. arg_parse takes words[0] as the program name, so the subcommand
  // word is not matched against the table, and it returns the number of errors, so 0 means a clean
  // parse.
  return context != nullptr && words != nullptr && table != nullptr && arg_nullcheck(table) == 0 &&
         arg_parse(count, words, table) == 0;
}

// ---- sslcertdownload ----

void** KcsPtSslcertdownloadInit() {
  // The entries are optional to the parser, so a missing -f or -t gets through arg_parse and the
  // handler can answer it with a text of its own.
  kcstpt_sslcertdownload_f = arg_str0("f", nullptr, "file", nullptr);
  kcstpt_sslcertdownload_t = arg_int0("t", nullptr, "type", nullptr);
  kcstpt_sslcertdownload_i = arg_int0("i", nullptr, "instance", nullptr);
  rr_sslcert_proxy = arg_lit0("NULL", "proxy", nullptr);
  kcstpt_sslcertdownload_end = arg_end(20);
  return KcsPtMakeOptionTable({kcstpt_sslcertdownload_f, kcstpt_sslcertdownload_t, kcstpt_sslcertdownload_i,
                               rr_sslcert_proxy, kcstpt_sslcertdownload_end},
                              &kcstpt_sslcertdownload_numopt);
}

void KcsPtSslcertdownloadUninit(void** table) { KcsPtFreeOptionTable(table, kcstpt_sslcertdownload_numopt); }

QorctlStatus KcsPtSslcertdownload(QorctlExecutionContext* context, int count, char** words) {
  // The deleter runs on every return and ends the life of the option entries, so their counts and
  // values must not be used after the handler. If the table could not be built the pointer is
  // null: the deleter is not called and KcsPtSslParses refuses.
  Table table(KcsPtSslcertdownloadInit(), KcsPtSslcertdownloadUninit);
  if (!KcsPtSslParses(table.get(), context, count, words)) return Syntax();
  if (kcstpt_sslcertdownload_t->count == 0) {
    QorctlError("%s", KCSPT_SSLCERT_DOWNLOAD_NO_TYPE);
    return QORCTL_SYNTAX;
  }
  const int type = kcstpt_sslcertdownload_t->ival[0];
  // An instance belongs to type 8 alone. This is tested before -f, so "-t 1 -i 2" without a file
  // gets the general syntax message and not the one about the missing file.
  if (type != 8 && kcstpt_sslcertdownload_i->count > 0) return Syntax();
  if (kcstpt_sslcertdownload_f->count == 0) {
    QorctlError("%s", KCSPT_SSLCERT_DOWNLOAD_NO_FILE);
    return QORCTL_SYNTAX;
  }
  const char* path = kcstpt_sslcertdownload_f->sval[0];
  HeapBuffer certificate = HeapBufferZeroed(KCSPT_SSLCERT_BUFFER);
  Exchange x;
  if (!certificate || !x.reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // The host path is never part of the line, which bounds its length: the longest form has 46
  // fixed characters and an instance of at most 11, together 57.
  char command[96];
  if (type == 8 && kcstpt_sslcertdownload_i->count > 0)
    snprintf(command, sizeof command, "qorctl sslcertdownload -f sslcertfile -t 8 -i %d",
             kcstpt_sslcertdownload_i->ival[0]);
  else
    snprintf(command, sizeof command, "qorctl sslcertdownload -f sslcertfile -t %d", type);
  // This type leaves before anything is run here, because the helper is given the command line
  // itself along with the host path and the partition file name.
  if (type == kKvxDownloadType)
    return QorctlKvxDownload(command, path, kKvxCertificate, "Certificate Downloaded from QOR successfully.");

  const uint32_t status = x.Run(command);
  if (status != 0) return static_cast<QorctlStatus>(status);
  // A refusal is printed and counts as success for the exit status. Returning here leaves an
  // existing host file as it was.
  if (HasError(x.text())) {
    QorctlPrint("%s", x.text());
    return QORCTL_SUCCESS;
  }
  QorctlStatus written = ReceiveToHostFile(reinterpret_cast<uint8_t*>(certificate.get()), kFileCertificate, path,
                                           "Unable to open specified certificate file for writing");
  if (written != QORCTL_SUCCESS) return written;
  // The controller's own text comes last, so it is not shown when receiving or writing the file
  // failed.
  if (x.text()[0] != '\0') QorctlPrint("%s", x.text());
  return QORCTL_SUCCESS;
}

int KcsPtSslcertdownloadHelp() { return KcsPtGenericHelpHandler("sslcertdownload"); }

// ---- sslcertupload and sslkeyupload ----

void** KcsPtSslcertuploadInit() {
  kcspt_sslcertupload_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_sslcertupload_k = arg_str0("k", nullptr, "privatekeyfile", nullptr);
  kcspt_sslcertupload_t = arg_int0("t", nullptr, "type", nullptr);
  kcspt_sslcertupload_i = arg_int0("i", nullptr, "instance", nullptr);
  kcspt_sslcertupload_d = arg_lit0("d", nullptr, "inventory");
  kcspt_sslcertupload_e = arg_int0("e", nullptr, "encrypt", nullptr);
  kcspt_sslcertupload_p = arg_str0("p", nullptr, "pin", nullptr);
  rr_sslcert_proxy = arg_lit0("NULL", "proxy", nullptr);
  kcspt_sslcertupload_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_sslcertupload_f, kcspt_sslcertupload_k, kcspt_sslcertupload_t,
                               kcspt_sslcertupload_i, kcspt_sslcertupload_d, kcspt_sslcertupload_e,
                               kcspt_sslcertupload_p, rr_sslcert_proxy, kcspt_sslcertupload_end},
                              &kcspt_sslcertupload_numopt);
}

void KcsPtSslcertuploadUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_sslcertupload_numopt); }

// Picks one form by type, and an option that does not belong to the type is left out of the text.
// Type 1 with a key gives "-k pvtkeyfile -t 1", without one plain "-t 1"; type 8 with instance 2
// gives "-t 8 -i 2"; type 5 with inventory gives "-t 5 -d", while type 3 with inventory and no PIN
// stays "-t 3". The PIN is put between double quotes as it is, so the caller must have refused one
// that contains a quote.
bool KcsPtSslcertuploadText(int type, bool keySent, const char* pin, int instance, bool inventory, char* out,
                            size_t size) {
  int n = 0;
  if ((type == 1 || type == 2) && keySent)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t %d", type);
  else if ((type == 3 || type == 16) && pin != nullptr)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d -p \"%s\"", type, pin);
  else if (type == 8 && instance >= 0)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t 8 -i %d", instance);
  else if (type != 1 && type != 2 && type != 3 && type != 16 && type != 8 && inventory)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d -d", type);
  else
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d", type);
  // snprintf returns the length the whole text needs. A result equal to size already means the
  // last character was lost to the terminator, so it is refused as well.
  return n > 0 && static_cast<size_t>(n) < size;
}

namespace {

// The type-38 staging, undone on every return once it was tried.
struct KvxStaging {
  // The outcome of the partition steps and the values the copy hands back. They are kept together
  // because the cleanup needs the same set the copy filled.
  uint8_t begun = SYSCORE_STEP_NOT_TRIED, created = SYSCORE_STEP_NOT_TRIED, attached = SYSCORE_STEP_NOT_TRIED;
  uint8_t session = 0, key = 0, index = 0, index2 = 0;
  bool tried = false;
  bool Stage(const char* path, const char* name) {
    // Set before the copy and not after its success, so that a staging that stopped halfway is
    // undone too.
    tried = true;
    return CopyFiletoCorvaneoverTAVOR(path, name, &begun, &created, &attached, &session, &key, &index, &index2) ==
           0;
  }
  // A partition step of the staging failed (not the copy).
  bool StepFailed() const {
    return begun == SYSCORE_STEP_FAILED || created == SYSCORE_STEP_FAILED || attached == SYSCORE_STEP_FAILED;
  }
  void Clear() {
    if (!tried) return;
    ClearTAVORPartitions(&begun, &created, &attached, session, key, index, index2);
    // The states went to the clear by address and are read again after it, so this call gets what
    // they are once the cleanup has run, not what they were before.
    TavorTellLeftOver(created == SYSCORE_STEP_DONE || attached == SYSCORE_STEP_DONE, begun == SYSCORE_STEP_DONE);
    // Makes a second Clear do nothing: the handler clears early when the file has been moved, and
    // the destructor then finds no work.
    tried = false;
  }
  ~KvxStaging() { Clear(); }
};

}  // namespace

QorctlStatus KcsPtSslcertupload(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcertuploadInit(), KcsPtSslcertuploadUninit);
  const QorctlStatus checked = KcsPtSslUploadOptions(KcsPtSslParses(table.get(), context, count, words), false);
  if (checked != QORCTL_SUCCESS) return checked;
  // QORCTL_SUCCESS from the option check means both -t and -f were given, so ival[0] here and
  // sval[0] below hold values from the line.
  const int type = kcspt_sslcertupload_t->ival[0];
  if (type != 8 && kcspt_sslcertupload_i->count > 0) return Syntax();
  const bool pin = kcspt_sslcertupload_p->count > 0;
  // The PIN has a refusal text of its own, unlike a misplaced -i above, which gets the general
  // syntax message.
  if (pin && type != 3 && type != 16) {
    QorctlError("%s", KCSPT_SSLCERT_PIN_REFUSED);
    return QORCTL_SYNTAX;
  }
  // The PIN goes in double quotes: one of its own would end them early and change the command.
  if (pin && strchr(kcspt_sslcertupload_p->sval[0], '"') != nullptr) return Syntax();
  const bool inventory = kcspt_sslcertupload_d->count > 0;
  const char* path = kcspt_sslcertupload_f->sval[0];
  const char* keyPath = kcspt_sslcertupload_k->count > 0 ? kcspt_sslcertupload_k->sval[0] : nullptr;
  // The PIN is the one part of the line without a fixed bound, so the text is built in a large
  // heap buffer and KcsPtSslcertuploadText reports when it still does not fit.
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  Exchange x;
  if (!command || !x.reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // Every file is checked before anything is sent.
  const QorctlInputRoadId certRoad =
      type != kKvxUploadType ? QORCTL_ROAD_SSLCERTUPLOAD : QORCTL_ROAD_SSLCERTUPLOAD_STAGED;
  // The check used depends on how the file will travel: as a pass-through file, or staged on a
  // partition for type 38.
  if (const QorctlStatus bad = QorctlCheckInputFile(certRoad, path); bad != QORCTL_SUCCESS) return bad;
  if (keyPath != nullptr) {
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_SSLCERTUPLOAD_KEY, keyPath); bad != QORCTL_SUCCESS)
      return bad;
  }

  // Declared outside the branch so that its destructor covers each return below. For the other
  // types nothing is staged, tried stays false and the destructor does nothing.
  KvxStaging staging;
  if (type != kKvxUploadType) {
    const uint32_t sent = KcsPtSendHostFile(path, KCSPT_SSLCERT_UPLOAD_MAX, "Certificate file is too big.",
                                            kFileCertificate, 211);
    if (sent != 0) return static_cast<QorctlStatus>(sent);
  } else {
    // The staged name and the command run next go in pairs, both chosen by -d:
    // "_kvxinventoryimport" with copyinventoryfromtavor, "_kvxcertimport" with copycertfromtavor.
    // Changing one name means changing its partner.
    if (!staging.Stage(path, inventory ? "_kvxinventoryimport" : "_kvxcertimport")) {
      // A partition step that failed is the failed exchange, for the dispatcher to say.
      if (staging.StepFailed()) return QORCTL_PT_TIMEOUT;
      QorctlPrint("TAVOR operation failed, could not copy the file over to Corvane.");
      return 211;
    }
    const uint32_t moved = x.Run(inventory ? "qorctl sslcertupload copyinventoryfromtavor"
                                           : "qorctl sslcertupload copycertfromtavor");
    // The partition is still staged when this returns; the destructor of staging removes it.
    if (moved != 0) {
      if (x.text()[0] != '\0') QorctlPrint("%s", x.text());
      return static_cast<QorctlStatus>(moved);
    }
    // The controller has taken the file over, so the partition is given up before the key and the
    // final command go out instead of staying until the handler returns.
    staging.Clear();
  }
  // The key follows the certificate and precedes the command, because the command text refers to
  // both under placeholder names and they have to be there when it runs.
  if (keyPath != nullptr) {
    const uint32_t sent = KcsPtSendHostFile(keyPath, KCSPT_SSLCERT_UPLOAD_MAX, "Certificate key file is too big.",
                                            kFileSslKey, QORCTL_FILE_UNREADABLE);
    if (sent != 0) return static_cast<QorctlStatus>(sent);
  }
  // An instance of -1 stands for a missing -i; the text function adds the instance only from 0
  // upward.
  if (!KcsPtSslcertuploadText(type, keyPath != nullptr, pin ? kcspt_sslcertupload_p->sval[0] : nullptr,
                              kcspt_sslcertupload_i->count > 0 ? kcspt_sslcertupload_i->ival[0] : -1, inventory,
                              command.get(), kCommandSize)) {
    QorctlError("%s", KCSPT_LINE_TOO_LONG);
    return QORCTL_SYNTAX;
  }
  const uint32_t status = x.Run(command.get());
  // These two statuses mean the exchange itself failed. For the types that reset the controller
  // this is an expected end of an upload, for the others a real failure.
  if (status == QORCTL_PT_FAILED || status == QORCTL_PT_TIMEOUT) {
    // The controller goes away while it resets to take the new certificate.
    if (!TypeTakesReset(type)) return static_cast<QorctlStatus>(status);
    QorctlPrint("%s", KCSPT_SSLCERT_RESET_TEXT);
    return QORCTL_SUCCESS;
  }
  if (status != 0) return static_cast<QorctlStatus>(status);
  // For the resetting types the reply is printed whether it is a refusal or not. For the others
  // the host supplies the success text, and type 4 gets the reset wording when getQorType()
  // returns 0. A printed refusal still returns success.
  if (TypeTakesReset(type)) QorctlPrint("%s", x.text());
  else if (HasError(x.text())) QorctlPrint("%s", x.text());
  else QorctlPrint("%s", type == 4 && getQorType() == 0 ? KCSPT_SSLCERT_RESET_TEXT : KCSPT_SSLCERT_UPLOADED_TEXT);
  return QORCTL_SUCCESS;
}

QorctlStatus KcsPtSslkeyupload(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcertuploadInit(), KcsPtSslcertuploadUninit);
  // Uses the option table of sslcertupload; the true argument selects the key wording and status
  // for a missing -t. Only -f and -t are read here, the other options parse without effect.
  const QorctlStatus checked = KcsPtSslUploadOptions(KcsPtSslParses(table.get(), context, count, words), true);
  if (checked != QORCTL_SUCCESS) return checked;
  const int type = kcspt_sslcertupload_t->ival[0];
  Exchange x;
  if (!x.reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // Runs before the send, so a file that fails the check is never passed to the controller.
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_SSLKEYUPLOAD, kcspt_sslcertupload_f->sval[0]);
      bad != QORCTL_SUCCESS)
    return bad;
  const uint32_t sent = KcsPtSendHostFile(kcspt_sslcertupload_f->sval[0], KCSPT_SSLCERT_UPLOAD_MAX,
                                          "Certificate key file is too big.", kFileSslKey, QORCTL_FILE_UNREADABLE);
  if (sent != 0) return static_cast<QorctlStatus>(sent);
  // The line has 38 fixed characters and a type of at most 11, 49 in all. The text says
  // "sslcertfile" although the key is sent under the key file type.
  char command[64];
  snprintf(command, sizeof command, "qorctl sslkeyupload -f sslcertfile -t %d", type);
  const uint32_t status = x.Run(command);
  if (status != 0) return static_cast<QorctlStatus>(status);
  // Success is announced for type 1 only; another type that is accepted ends without output.
  if (HasError(x.text())) QorctlPrint("%s", x.text());
  else if (type == 1) QorctlPrint("%s", KCSPT_SSLKEY_UPLOADED_TEXT);
  return QORCTL_SUCCESS;
}

// ---- sslcsrgen ----

void** KcsPtSslcsrgenInit() {
  // The parser accepts these options in any mix; which combinations make sense is decided
  // afterwards by KcsPtCsrOptions.
  kcspt_sslcsrgen_g = arg_lit0("g", nullptr, nullptr);
  kcspt_sslcsrgen_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_sslcsrgen_s = arg_lit0("s", nullptr, nullptr);
  kcspt_sslcsrgen_t = arg_int0("t", nullptr, "type", nullptr);
  kcspt_sslcsrgen_PROXY = arg_lit0("NULL", "proxy", nullptr);
  kcspt_sslcsrgen_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_sslcsrgen_g, kcspt_sslcsrgen_f, kcspt_sslcsrgen_s, kcspt_sslcsrgen_t,
                               kcspt_sslcsrgen_PROXY, kcspt_sslcsrgen_end},
                              &kcspt_sslcsrgen_numopt);
}

void KcsPtSslcsrgenUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_sslcsrgen_numopt); }

// Fills the -g, -f and end globals and the shared entry count, here 3. The -s and -t globals are
// not set, so they may still point to entries of an earlier sslcsrgen table: code working with
// this table must not read them, nor call KcsPtCsrOptions, which does. The matching Uninit frees
// by the shared count, so no other Init may run in between.
void** KcsPtSslcscgenInit() {
  kcspt_sslcsrgen_g = arg_lit0("g", nullptr, nullptr);
  kcspt_sslcsrgen_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_sslcsrgen_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_sslcsrgen_g, kcspt_sslcsrgen_f, kcspt_sslcsrgen_end}, &kcspt_sslcsrgen_numopt);
}

void KcsPtSslcscgenUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_sslcsrgen_numopt); }

bool KcsPtCsrOptions(KcsPtCsrRequest* request) {
  request->status = kcspt_sslcsrgen_s->count > 0;
  request->generate = kcspt_sslcsrgen_g->count > 0;
  request->file = kcspt_sslcsrgen_f->count > 0 ? kcspt_sslcsrgen_f->sval[0] : nullptr;
  request->typeGiven = kcspt_sslcsrgen_t->count > 0;
  // The cast keeps the low 8 bits, so 294 becomes 38, both for choosing the route and in the line
  // sent. Without -t the value is 1, which merely keeps the request off the partition route, as
  // KcsPtCsrLine leaves the option out.
  request->type = request->typeGiven ? static_cast<uint8_t>(kcspt_sslcsrgen_t->ival[0]) : 1;
  const bool other = request->generate || request->file != nullptr;
  // Exactly one side must be asked for: "-s" alone passes, as do "-g", "-f x" and both together.
  // "-s -g" fails, and so does a line with none of them, even when it has -t.
  return request->status != other;
}

void KcsPtCsrLine(const KcsPtCsrRequest& request, const char* op, char* out, size_t size) {
  if (request.typeGiven) snprintf(out, size, "qorctl sslcsrgen %s -t %d", op, request.type);
  else snprintf(out, size, "qorctl sslcsrgen %s", op);
}

QorctlStatus KcsPtSslcsrgen(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcsrgenInit(), KcsPtSslcsrgenUninit);
  KcsPtCsrRequest request;
  // KcsPtCsrOptions reads the option entries, so it has to come second, after a successful parse.
  if (!KcsPtSslParses(table.get(), context, count, words) || !KcsPtCsrOptions(&request)) return Syntax();
  HeapBuffer file = HeapBufferZeroed(KCSPT_SSLCERT_BUFFER);
  Exchange x;
  if (!file || !x.reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // The longest line is "qorctl sslcsrgen -f csrfile -t 255" with 34 characters, since the type is
  // a single byte.
  char line[64];
  if (request.status) {
    KcsPtCsrLine(request, "-s", line, sizeof line);
    const uint32_t status = x.Run(line);
    if (status != 0) return static_cast<QorctlStatus>(status);
    if (x.text()[0] != '\0') QorctlPrint("%s", x.text());
    return QORCTL_SUCCESS;
  }
  // With -g and -f together two commands are run: this one generates, and the code below then asks
  // for the file. With -f alone this block is skipped.
  if (request.generate) {
    QorctlPrintNoNewline("%s", KCSPT_CSR_WAIT_TEXT);
    KcsPtCsrLine(request, "-g", line, sizeof line);
    const uint32_t status = x.Run(line);
    if (status != 0) return static_cast<QorctlStatus>(status);
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    // Without -f, or after a refusal, the reply is the result and is printed. Otherwise it is
    // dropped, and the user sees one message after the download.
    if (HasError(x.text()) || request.file == nullptr) {
      if (x.text()[0] != '\0') QorctlPrint("%s", x.text());
      return QORCTL_SUCCESS;
    }
  }
  // From here on request.file is set: KcsPtCsrOptions refuses a line without -s, -g and -f, the
  // status form has returned, and so has -g without a file.
  const char* success = request.generate ? KCSPT_CSR_GENERATED_TEXT : KCSPT_CSR_DOWNLOADED_TEXT;
  KcsPtCsrLine(request, "-f csrfile", line, sizeof line);
  // The partition helper runs the line itself and prints no differently for a fresh CSR, as the
  // chosen success text is handed to it.
  if (request.type == kKvxCsrType) return QorctlKvxDownload(line, request.file, kKvxCsr, success);
  const uint32_t status = x.Run(line);
  if (status != 0) return static_cast<QorctlStatus>(status);
  if (HasError(x.text())) {
    QorctlPrint("%s", x.text());
    return QORCTL_SUCCESS;
  }
  QorctlStatus written =
      ReceiveToHostFile(reinterpret_cast<uint8_t*>(file.get()), kFileCsr, request.file, "Unable to open file for writing.");
  if (written != QORCTL_SUCCESS) return written;
  // Unlike sslcertdownload, the host's own text is printed here and the reply of the controller is
  // not.
  QorctlPrint("%s", success);
  return QORCTL_SUCCESS;
}

QorctlStatus KcsPtSslcscgen(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtSslcscgenInit(), KcsPtSslcscgenUninit);
  if (!KcsPtSslParses(table.get(), context, count, words)) return Syntax();
  // -g without -f is passed through unchanged here, whereas KcsPtSslcsrgen runs that form itself.
  const bool generate = kcspt_sslcsrgen_g->count > 0;
  if (generate && kcspt_sslcsrgen_f->count == 0) return QORCTL_PASS_THROUGH;
  // Without -f there is no host file to write: the controller is not asked.
  if (kcspt_sslcsrgen_f->count == 0) return Syntax();
  HeapBuffer file = HeapBufferZeroed(KCSPT_SSLCERT_BUFFER);
  Exchange x;
  if (!file || !x.reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // A single command covers generation and download here, in contrast to the two that sslcsrgen
  // sends. The host path again stays out of the text.
  const uint32_t status = x.Run(generate ? "qorctl sslcscgen -g -f mycert" : "qorctl sslcscgen -f mycert");
  if (status != 0) return static_cast<QorctlStatus>(status);
  if (HasError(x.text())) {
    QorctlPrint("%s", x.text());
    return QORCTL_SUCCESS;
  }
  // Reached only when the reply was no refusal, so a refused request does not touch the host file.
  QorctlStatus written = ReceiveToHostFile(reinterpret_cast<uint8_t*>(file.get()), kFileCsr,
                                           kcspt_sslcsrgen_f->sval[0], "Unable to open file for writing.");
  if (written != QORCTL_SUCCESS) return written;
  QorctlPrint("%s", generate ? KCSPT_CSR_GENERATED_TEXT : KCSPT_CSR_DOWNLOADED_TEXT);
  return QORCTL_SUCCESS;
}

int KcsPtSslcsrgenHelp() { return KcsPtGenericHelpHandler("sslcsrgen"); }
