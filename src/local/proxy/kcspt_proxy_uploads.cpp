// Proxy key and certificate uploads (see kcspt_proxy_uploads.h).
#include "kcspt_proxy_uploads.h"

#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_generichandler.h"
#include "handlers/kcspt_uploads.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "shared_option_tables.h"
#include "system.h"
#include "tracelog.h"

// Uploads a key or certificate file from the host to the chassis controller within one relay
// session. Each handler parses its options and describes its upload in a ProxyUpload;
// RunProxyUpload then does the work: check the file, log in, read and send it, import it under a
// fixed name, run the export line and log out. The option entries are globals that the init
// functions fill, so a handler reads them only while its Table is alive.
arg_lit* rr_pksshauth_proxy = nullptr;
int pksshauth_numopt_Proxy = 0;

namespace {

using Table = std::unique_ptr<void*, void (*)(void**)>;

constexpr size_t kWordsSize = 32768;  // the user's words of a proxy sshpkauth
// The export line is the longest: the user's words, the session id and the fixed " --sid ...
// --export" text, for which the 64 bytes leave room.
constexpr size_t kLineSize = kWordsSize + KCSPT_PROXY_SID + 64;

// One proxy upload: what differs between the three subcommands.
struct ProxyUpload {
  const char* base;        // login, import and logout lines start with it
  // Differs from base only for sshpkauth, where the user's own words are relayed. It is borrowed,
  // so the text has to outlive the RunProxyUpload call.
  const char* exportBase;  // the export line starts with it
  const char* importName;
  QorctlInputRoadId road;  // the check of the file, before the relay session begins
  size_t maxSize;          // the largest file
  size_t bufferSize;       // the file buffer
  const char* tooBig;
  bool importChecked;      // a refused import ends the upload before the export
  const char* success;     // printed after an export with code 0; null: nothing
};

// Marks that no step has set a result, in which case the logout's status is returned.
enum : uint32_t { kUnset = 0xFFFFFFFFu };

// The relay steps of an upload; the logout is sent on every path. Returns the logout's status
// unless a step failed (see the header).
QorctlStatus RunProxyUpload(const ProxyUpload& u, const char* path) {
  // Runs before the login, so a refused path opens no session and needs no logout.
  if (const QorctlStatus bad = QorctlCheckInputFile(u.road, path); bad != QORCTL_SUCCESS) return bad;
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_REPLY);
  HeapBuffer resolved = reply ? HeapBufferZeroed(KCSPT_PROXY_REPLY) : nullptr;
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  HeapBuffer file = HeapBufferZeroed(u.bufferSize);
  if (!reply || !resolved || !sid || !line || !file) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  uint32_t result = kUnset;
  // Runs once; a break from a failed step leads straight to the logout below.
  do {
    snprintf(line.get(), kLineSize, "%s --proxy", u.base);
    // The call rewrites the line in place to add "--hostID" and the host address, and stores the
    // session id in sid.
    uint32_t status = KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
    // The login can return 0 without storing an id, when the reply has no "<SID>" field. The
    // zeroed buffer then still has length 0, which the length test catches.
    if (strlen(sid.get()) < 2 || status != 0) {
      QorctlError("Unable To Login");
      if (status != 0) KcsPtGenericDisplayContent(reply.get(), true, nullptr);
      result = QORCTL_FAILED;
      break;
    }
    size_t size = 0;
    // The file is read only after the login, so a missing or oversized file still ends with the
    // logout.
    KcsPtHostFile read = KcsPtReadHostFile(path, reinterpret_cast<uint8_t*>(file.get()), u.maxSize, &size);
    if (read != KcsPtHostFile::Ok) {
      if (read == KcsPtHostFile::TooBig) QorctlError("%s", u.tooBig);
      else if (read == KcsPtHostFile::Missing) QorctlError("Specified file %s does not exist.", path);
      else QorctlError("Unable to open specified file for reading.");
      result = QORCTL_FAILED;
      break;
    }
    status = KcsPtSendFile(reinterpret_cast<uint8_t*>(file.get()), KCSPT_FILE_PROXY_UPLOAD,
                           static_cast<uint32_t>(size), nullptr);
    if (status != 0) {
      QOR_TRACE_ERROR("Upload of the file failed: %u\n", status);
      result = status;
      break;
    }
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    snprintf(line.get(), kLineSize, "%s --sid %s --putfilename %s --importfile", u.base, sid.get(), u.importName);
    // Goes through the login request for its check of the reply code. The line has no "--proxy",
    // so it is sent unchanged, and the id stays as it was unless the reply brings a new one.
    status = KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
    // When importChecked is false, a failed import is passed over and the export decides the
    // result.
    if (u.importChecked && status != 0) {
      KcsPtGenericDisplayContent(reply.get(), true, nullptr);
      result = status;
      break;
    }
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    snprintf(line.get(), kLineSize, "%s --sid %s --export", u.exportBase, sid.get());
    // Sent directly, so the status covers only the relay call; the chassis's own answer is the
    // "<RC>" code examined below.
    status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
    KcsPtResolveReply(reply.get(), resolved.get());
    uint32_t code = 0;
    if (status != 0) {
      if (resolved.get()[0] != '\0') KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
      result = status;
    } else if (KcsPtReplyCode(reply.get(), &code) && code != 0) {
      KcsPt_Login_Error_Handler_PROXY(code);  // the chassis refused the upload
      result = QORCTL_FAILED;
    } else if (u.success != nullptr) {
      QorctlPrint("%s", u.success);
    }
  } while (false);
  // Reached after a failed login too, then with an empty id. An earlier failure keeps its own
  // status, and the logout's is returned only when no step set one.
  memset(reply.get(), 0, KCSPT_PROXY_REPLY);
  snprintf(line.get(), kLineSize, "%s --sid %s --logout", u.base, sid.get());
  uint32_t logout = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
  return static_cast<QorctlStatus>(result != kUnset ? result : logout);
}

}  // namespace

// Stores new entries in the shared pksshauth_* globals and the entry count in
// pksshauth_numopt_Proxy, which the uninit function needs to free the table.
void** QorctlPKSSHAuthKeyFileUploadInit_PROXY() {
  KcsPtPKSSHAuthEntries(&pksshauth_v, &pksshauth_d, &pksshauth_i, &pksshauth_k, &pksshauth_p, &pksshauth_t,
                        &pksshauth_f);
  rr_pksshauth_proxy = arg_lit0("NULL", "proxy", nullptr);
  pksshauth_end = arg_end(20);
  return KcsPtMakeOptionTable({pksshauth_v, pksshauth_d, pksshauth_i, pksshauth_k, pksshauth_p, pksshauth_t,
                               pksshauth_f, rr_pksshauth_proxy, pksshauth_end},
                              &pksshauth_numopt_Proxy);
}

void QorctlPKSSHAuthKeyuploadUninit_PROXY(void** table) { KcsPtFreeOptionTable(table, pksshauth_numopt_Proxy); }

QorctlStatus QorctlPKSSHAuthKeyFileUpload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  // Built before the first check, so that the deleter frees the table on every return below.
  Table table(QorctlPKSSHAuthKeyFileUploadInit_PROXY(), QorctlPKSSHAuthKeyuploadUninit_PROXY);
  if (count >= 1 && words != nullptr && strcmp(words[0], "sshpkauth") != 0) return 19;
  // count is one more than the number of words used: with 3, words[0] is the subcommand and
  // words[1] the one option. The parse and the loop below both stop at count - 1.
  if (context == nullptr || words == nullptr || count < 3) {
    QOR_TRACE_ASSERT();
    QorctlError("Subcommand requires parameters");
    return QORCTL_SYNTAX;
  }
  // arg_nullcheck comes before the parse because argtable constructors return null when memory
  // runs out.
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count - 1, words, table.get()) != 0) return 19;
  if (pksshauth_f->count == 0) return QORCTL_PASS_THROUGH;
  HeapBuffer text = HeapBufferZeroed(kWordsSize);
  if (!text) {
    QorctlError("Failed to allocate memory");
    return QORCTL_NO_MEMORY;
  }
  // Rebuilds the command line for the export. The words sshpkauth, -f and "my key" become: qorctl
  // sshpkauth -f "my key", with a blank at the end.
  strcpy(text.get(), "qorctl ");
  for (int i = 0; i < count - 1; ++i) {
    if (!KcsPtAppendWord(text.get(), kWordsSize, words[i], true)) {
      QorctlError("%s", KCSPT_LINE_TOO_LONG);
      return QORCTL_SYNTAX;
    }
  }
  // upload points into text, which stays allocated until RunProxyUpload has returned.
  const ProxyUpload upload{"qorctl sshpkauth", text.get(), "QORPKSSHAUTHKEY1", QORCTL_ROAD_PROXY_SSHPKAUTH, KCSPT_PKSSHAUTH_MAX_PROXY, 32768,
                           "SSH PK auth key file is too big.", true,
                           "PK SSH Authentication Key file successfully uploaded to the QOR"};
  return RunProxyUpload(upload, pksshauth_f->sval[0]);
}

QorctlStatus QorctlKrbkeytabupload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtKrbkeytabuploadInit(), KcsPtKrbkeytabuploadUninit);
  if (!KcsPtParseUploadOptions(table.get(), context != nullptr && words != nullptr && count >= 1, count - 1, words,
                               kcspt_krbkeytabupload_f))
    return QORCTL_SYNTAX;
  // The line names the fixed word krbkeytabfile, so the user's host path is not sent to the
  // chassis; the path is only used to read the file.
  const char* base = "qorctl krbkeytabupload -f krbkeytabfile";
  // importChecked is false here, so a refused import shows up only if the export fails as well.
  // The buffer is one byte larger than the largest file.
  const ProxyUpload upload{base, base, "QORKRBKEYTAB1", QORCTL_ROAD_PROXY_KRBKEYTABUPLOAD, KCSPT_UPLOAD_MAX, KCSPT_UPLOAD_MAX + 1,
                           "kerberos keytab file is too big.", false,
                           "Kerberos Keytab successfully uploaded to the QOR."};
  return RunProxyUpload(upload, kcspt_krbkeytabupload_f->sval[0]);
}

QorctlStatus QorctlUsercertupload_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(KcsPtUsercertuploadInit(), KcsPtUsercertuploadUninit);
  if (!KcsPtParseUploadOptions(table.get(), context != nullptr && words != nullptr && count >= 1, count - 1, words,
                               kcspt_usercertupload_f))
    return QORCTL_SYNTAX;
  // 96 bytes are enough: the fixed text takes 45 characters and two 32-bit numbers at most 22,
  // terminator not counted.
  char base[96];
  snprintf(base, sizeof base, "qorctl usercertupload -f usercertfile -t %d -i %d",
           KcsPtUsercertValue(kcspt_usercertupload_t), KcsPtUsercertValue(kcspt_usercertupload_i));
  // The null success text means that nothing is printed after an accepted export.
  const ProxyUpload upload{base, base, "QORSSLCERT1", QORCTL_ROAD_PROXY_USERCERTUPLOAD, KCSPT_UPLOAD_MAX, KCSPT_UPLOAD_MAX + 1,
                           "Certificate file is too big.", true, nullptr};
  return RunProxyUpload(upload, kcspt_usercertupload_f->sval[0]);
}
