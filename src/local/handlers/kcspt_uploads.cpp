// Local key and certificate uploads (see kcspt_uploads.h).
#include "kcspt_uploads.h"

#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "proxy/kcspt_relay.h"
#include "refusal.h"
#include "tracelog.h"

// Each Init function reassigns its own group of these variables, so a handler may read them only
// after its Init has run. The matching numopt goes to KcsPtMakeOptionTable in Init and to
// KcsPtFreeOptionTable in Uninit, which ties the two calls together.
arg_lit* kcspt_pksshauth_v = nullptr;
arg_lit* kcspt_pksshauth_d = nullptr;
arg_str* kcspt_pksshauth_i = nullptr;
arg_str* kcspt_pksshauth_k = nullptr;
arg_str* kcspt_pksshauth_p = nullptr;
arg_str* kcspt_pksshauth_t = nullptr;
arg_str* kcspt_pksshauth_f = nullptr;
struct arg_end* kcspt_pksshauth_end = nullptr;
int kcspt_pksshauth_numopt = 0;

arg_str* kcspt_krbkeytabupload_f = nullptr;
arg_lit* rr_krbkeytabupload_proxy = nullptr;
struct arg_end* kcspt_krbkeytabupload_end = nullptr;
int kcspt_krbkeytabupload_numopt = 0;

arg_str* kcspt_usercertupload_f = nullptr;
arg_int* kcspt_usercertupload_t = nullptr;
arg_int* kcspt_usercertupload_i = nullptr;
arg_lit* kcspt_usercertupload_proxy = nullptr;
struct arg_end* kcspt_usercertupload_end = nullptr;
int kcspt_usercertupload_numopt = 0;

namespace {

// The same size as KCSPT_REQUEST_SIZE, the buffer the dispatcher builds its own command text in.
constexpr size_t kCommandSize = 32768;
constexpr size_t kReplySize = KCSPT_PROXY_REPLY;

// Pass-through file types of the uploads.
constexpr uint8_t kFileCertificate = 0;
constexpr uint8_t kFileKeytab = 1;
constexpr uint8_t kFileSshKey = 5;

using Table = std::unique_ptr<void*, void (*)(void**)>;

// True when the table was built and parses `count` words without an error.
bool Parses(void** table, int count, char** words) {
  // The order matters: arg_nullcheck finds entries whose allocation failed, and arg_parse would
  // dereference them. arg_parse takes words[0] for the program name and skips it, so `words` has
  // to start with the subcommand itself, as the dispatcher passes it.
  return table != nullptr && arg_nullcheck(table) == 0 && arg_parse(count, words, table) == 0;
}

// Runs a command text; status 0 prints the reply by `print` (null: not at all).
QorctlStatus RunText(const char* text, void (*print)(const char* reply)) {
  // The buffer starts zeroed, so `print` gets an empty string when the command writes no reply.
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  uint32_t status = QorMwProcessCmd(text, reply.get(), static_cast<uint32_t>(kReplySize));
  // A nonzero status leaves the reply unprinted and goes back unchanged for the caller to report.
  if (status == 0 && print != nullptr) print(reply.get());
  return static_cast<QorctlStatus>(status);
}

}  // namespace

// The whole file is read into memory before anything is sent, so a file that is missing,
// unreadable or too big leaves the controller untouched. `unreadable` is a parameter because the
// callers differ: the SSH key upload passes QORCTL_FAILED, the keytab and certificate uploads
// QORCTL_FILE_UNREADABLE.
uint32_t KcsPtSendHostFile(const char* path, size_t max, const char* tooBig, uint8_t fileType, QorctlStatus unreadable) {
  HeapBuffer file = HeapBufferZeroed(max);
  if (!file) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  size_t size = 0;
  // Only Ok leaves the switch; the other outcomes print their message and return. A new
  // KcsPtHostFile value needs its own case here, or it would fall through to the send.
  switch (KcsPtReadHostFile(path, reinterpret_cast<uint8_t*>(file.get()), max, &size)) {
    case KcsPtHostFile::Ok:
      break;
    case KcsPtHostFile::Missing:
      QorctlError("Specified file %s does not exist.", path);
      return static_cast<uint32_t>(unreadable);
    case KcsPtHostFile::Unreadable:
      QorctlError("Unable to open specified file for reading.");
      return static_cast<uint32_t>(unreadable);
    case KcsPtHostFile::TooBig:
      QorctlError("%s", tooBig);
      return QORCTL_FAILED;
  }
  // The byte count from the read is sent, not `max`, so the zero padding behind the file's content
  // stays out of the transfer.
  return KcsPtSendFile(reinterpret_cast<uint8_t*>(file.get()), fileType, static_cast<uint32_t>(size), nullptr);
}


// The "0" constructors make each option optional but allow it once at most, so a repeated option
// is a parse error. Index, key index and privilege are taken as plain strings, so parsing does not
// check that they are numbers.
void KcsPtPKSSHAuthEntries(arg_lit** v, arg_lit** d, arg_str** i, arg_str** k, arg_str** p, arg_str** t,
                           arg_str** f) {
  *v = arg_lit0("v", nullptr, "view");
  *d = arg_lit0("d", nullptr, "delete");
  *i = arg_str0("i", nullptr, "index", nullptr);
  *k = arg_str0("k", nullptr, "keyindex", nullptr);
  *p = arg_str0("p", nullptr, "privilege", nullptr);
  *t = arg_str0("t", nullptr, "text", nullptr);
  *f = arg_str0("f", nullptr, "file", nullptr);
}

void** KcsPtPKSSHAuthKeyFileUploadInit() {
  KcsPtPKSSHAuthEntries(&kcspt_pksshauth_v, &kcspt_pksshauth_d, &kcspt_pksshauth_i, &kcspt_pksshauth_k,
                        &kcspt_pksshauth_p, &kcspt_pksshauth_t, &kcspt_pksshauth_f);
  // Keeps up to 20 parse errors. argtable finds the end of a table by this entry, so it has to
  // stay last in the list below.
  kcspt_pksshauth_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_pksshauth_v, kcspt_pksshauth_d, kcspt_pksshauth_i, kcspt_pksshauth_k,
                               kcspt_pksshauth_p, kcspt_pksshauth_t, kcspt_pksshauth_f, kcspt_pksshauth_end},
                              &kcspt_pksshauth_numopt);
}

void KcsPtPKSSHAuthKeyFileUploadUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_pksshauth_numopt); }

void** KcsPtKrbkeytabuploadInit() {
  kcspt_krbkeytabupload_f = arg_str0("f", nullptr, "file", nullptr);
  rr_krbkeytabupload_proxy = arg_lit0("NULL", "proxy", nullptr);
  kcspt_krbkeytabupload_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_krbkeytabupload_f, rr_krbkeytabupload_proxy, kcspt_krbkeytabupload_end},
              &kcspt_krbkeytabupload_numopt);
}

void KcsPtKrbkeytabuploadUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_krbkeytabupload_numopt); }

void** KcsPtUsercertuploadInit() {
  kcspt_usercertupload_f = arg_str0("f", nullptr, "file", nullptr);
  kcspt_usercertupload_t = arg_int0("t", nullptr, "type", nullptr);
  kcspt_usercertupload_i = arg_int0("i", nullptr, "index", nullptr);
  kcspt_usercertupload_proxy = arg_lit0("NULL", "proxy", nullptr);
  kcspt_usercertupload_end = arg_end(20);
  return KcsPtMakeOptionTable({kcspt_usercertupload_f, kcspt_usercertupload_t, kcspt_usercertupload_i, kcspt_usercertupload_proxy,
               kcspt_usercertupload_end},
              &kcspt_usercertupload_numopt);
}

void KcsPtUsercertuploadUninit(void** table) { KcsPtFreeOptionTable(table, kcspt_usercertupload_numopt); }

// `usable` is tested first, so null words never reach arg_parse. `file` is dereferenced only after
// Parses succeeded, which proves that the table and its entries were allocated.
bool KcsPtParseUploadOptions(void** table, bool usable, int count, char** words, const arg_str* file) {
  if (!usable || !Parses(table, count, words)) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return false;
  }
  if (file->count == 0) {
    QorctlError("Invalid syntax. -f must be specified.");
    return false;
  }
  return true;
}

int KcsPtUsercertValue(const arg_int* option) { return option != nullptr && option->count > 0 ? option->ival[0] : 0; }

// The steps run in a fixed order: parse, build the full command line, check and send the key file,
// then send the line. A failure at one step returns before the next, so the command does not run
// without the key it refers to.
QorctlStatus KcsPtPKSSHAuthKeyFileUpload(QorctlExecutionContext* context, int count, char** words) {
  // The element type is void*, so get() yields the void** that argtable expects. The deleter frees
  // the table on every return path and is not called when Init returned null.
  Table table(KcsPtPKSSHAuthKeyFileUploadInit(), KcsPtPKSSHAuthKeyFileUploadUninit);
  if (context == nullptr || !Parses(table.get(), count, words)) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  if (!command) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // The line is built first: one that does not fit sends nothing, not even the key.
  strcpy(command.get(), "qorctl ");
  // The last argument is true for each word except the final one: with three words it is true,
  // true, false.
  for (int i = 0; i < count; ++i) {
    if (!KcsPtAppendWord(command.get(), kCommandSize, words[i], i + 1 < count)) {
      QorctlError("%s", KCSPT_LINE_TOO_LONG);
      return QORCTL_SYNTAX;
    }
  }
  // Without -f no file is sent and the command line travels alone.
  if (kcspt_pksshauth_f->count > 0) {
    // This check comes before the file is opened for the upload, and its status is returned as it
    // is.
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_SSHPKAUTH, kcspt_pksshauth_f->sval[0]);
        bad != QORCTL_SUCCESS)
      return bad;
    uint32_t status = KcsPtSendHostFile(kcspt_pksshauth_f->sval[0], KCSPT_PKSSHAUTH_MAX_LOCAL,
                                   "SSH PK auth key file is too big.", kFileSshKey, QORCTL_FAILED);
    if (status != 0) return static_cast<QorctlStatus>(status);
  }
  return RunText(command.get(), [](const char* reply) { QorctlPrint("%s", reply); });
}

QorctlStatus KcsPtKrbkeytabupload(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtKrbkeytabuploadInit(), KcsPtKrbkeytabuploadUninit);
  if (!KcsPtParseUploadOptions(table.get(), context != nullptr, count, words, kcspt_krbkeytabupload_f))
    return QORCTL_SYNTAX;
  // sval[0] can be read here because KcsPtParseUploadOptions has already made sure that -f was
  // given.
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_KRBKEYTABUPLOAD, kcspt_krbkeytabupload_f->sval[0]);
      bad != QORCTL_SUCCESS)
    return bad;
  uint32_t status = KcsPtSendHostFile(kcspt_krbkeytabupload_f->sval[0], KCSPT_UPLOAD_MAX,
                                 "kerberos keytab file is too big.", kFileKeytab, QORCTL_FILE_UNREADABLE);
  // The command below tells the controller to use the file just sent, so it must not follow a
  // failed transfer.
  if (status != 0) return static_cast<QorctlStatus>(status);
  return RunText("qorctl krbkeytabupload -f krbkeytabfile", [](const char* reply) {
    // Status 0 alone does not mean that the keytab was accepted: a reply recognised as a refusal
    // is shown as it came, and any other reply is replaced by the fixed success text.
    if (QorctlReplyRefused(reply, "ERROR: ")) QorctlPrint("%s", reply);
    else QorctlPrint("Kerberos Keytab successfully uploaded to the QOR.");
  });
}

// Every option is validated before the file is touched, and the first problem decides the message.
// With -t 3 and no -i, for example, the user hears about the type and not about the index.
QorctlStatus KcsPtUsercertupload(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtUsercertuploadInit(), KcsPtUsercertuploadUninit);
  if (!KcsPtParseUploadOptions(table.get(), context != nullptr && words != nullptr, count, words,
                               kcspt_usercertupload_f))
    return QORCTL_SYNTAX;
  const int type = KcsPtUsercertValue(kcspt_usercertupload_t);
  const int index = KcsPtUsercertValue(kcspt_usercertupload_i);
  // A missing -t already reads as 0 in `type`, so this test has to precede the range test, which
  // would otherwise call the type invalid. The -i checks below follow the same pattern.
  if (kcspt_usercertupload_t->count == 0) {
    QorctlError("Invalid syntax. Certificate type (-t) must be specified.");
    return QORCTL_SYNTAX;
  }
  if (type != 1 && type != 2) {
    QorctlError("Invalid certificate type specified with -t option.");
    return 202;
  }
  if (kcspt_usercertupload_i->count == 0) {
    QorctlError("Invalid syntax. User index (-i) must be specified.");
    return QORCTL_SYNTAX;
  }
  if (index < 1 || index > 16) {
    QorctlError("Invalid index value. Only index values 1 - 16 are permitted.");
    return 202;
  }
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_USERCERTUPLOAD, kcspt_usercertupload_f->sval[0]);
      bad != QORCTL_SUCCESS)
    return bad;
  uint32_t status = KcsPtSendHostFile(kcspt_usercertupload_f->sval[0], KCSPT_UPLOAD_MAX, "Certificate file is too big.",
                                 kFileCertificate, QORCTL_FILE_UNREADABLE);
  if (status != 0) return static_cast<QorctlStatus>(status);
  // The longest text, with type 2 and index 16, is 48 characters plus the terminator. The range
  // checks above keep it that short, so snprintf does not cut it.
  char text[96];
  snprintf(text, sizeof text, "qorctl usercertupload -f usercertfile -t %d -i %d", type, index);
  return RunText(text, [](const char* reply) {
    // An empty reply prints nothing.
    if (reply[0] != '\0') QorctlPrint("%s", reply);
  });
}
