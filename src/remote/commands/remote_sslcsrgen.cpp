// CSR generation: "sslcsrgen" has the controller generate a certificate signing request, waits for
// the key generation and downloads the CSR into a local file; "sslcscgen" (no row in the command
// table) downloads a generated one. The key-generation wait is shared with the chassis action.
#include <argtable2.h>

#include <cstdio>
#include <cstring>

#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "system.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kReplySize = 32768;
constexpr uint32_t kPollWaitMs = 10000;
constexpr int kMaxPolls = 60;
constexpr QorctlStatus kUnableToGenerate = 201;
constexpr QorctlStatus kSecurityGroupIncomplete = 211;
constexpr const char kKeyGenerationStarted[] = "KeyGenerationStarted";

QorctlStatus Syntax() {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// The final reply of a generation that did not end "Completed", by the texts it holds.
struct GenerationFailure {
  const char* text;
  QorctlStatus status;
};
constexpr GenerationFailure kGenerationFailures[] = {
    {"Unable to perform requested operation", kUnableToGenerate},
    {"Unable to generate CSR", kUnableToGenerate},
    {"field of the CSR Security group must be configured before", kSecurityGroupIncomplete},
    {"Unable to generate the Certificate Signing Request. Make sure that all the attributes in the "
     "Corvane.Security group are configured",
     kSecurityGroupIncomplete},
};

QorctlStatus GenerationFailureStatus(const char* reply, uint32_t commandStatus) {
  for (const GenerationFailure& f : kGenerationFailures)
    if (strstr(reply, f.text) != nullptr) return f.status;
  // Any other end (also still in progress after the last poll) is a generation that did not finish.
  return commandStatus != 0 ? static_cast<QorctlStatus>(commandStatus) : kUnableToGenerate;
}

// Sends `command` and writes its reply into `path`: 0 after `success`, 1 after the reply of a
// failed command or the message of a file that does not open.
QorctlStatus DownloadCsr(XmlHttpSession* session, const char* command, const char* path, char* reply,
                         const char* success) {
  RemoteExecResult r = RemoteExec(session, command, reply, kReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) {
    if (reply[0] != '\0') QorctlPrint("%s", reply);
    return QORCTL_FAILED;
  }
  // A file that opened but did not take the CSR whole is a write failure, not an open one.
  const RemoteFileWriteTexts texts = {"Unable to open file for writing.", QORCTL_FAILED, QORCTL_WRITE_FAILED_TEXT,
                                      QORCTL_FAILED};
  if (QorctlStatus s = RemoteWriteFile(path, reply, strlen(reply), texts); s != QORCTL_SUCCESS) return s;
  QorctlPrint("%s", success);
  return QORCTL_SUCCESS;
}

constexpr const char kGeneratedAndDownloaded[] = "CSR generated and downloaded from QOR successfully";
constexpr const char kDownloaded[] = "CSR file downloaded from QOR successfully";

// One sslcsrgen command with the type when -t was given.
void CsrCommand(char* out, size_t size, const char* option, const int* type) {
  if (type != nullptr)
    snprintf(out, size, "qorctl sslcsrgen %s -t %d", option, *type);
  else
    snprintf(out, size, "qorctl sslcsrgen %s", option);
}

}  // namespace

RemoteExecResult RemoteWaitKeyGeneration(XmlHttpSession* session, char* reply, uint32_t replySize) {
  RemoteExecResult r;
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    reply[0] = '\0';
    r = RemoteExec(session, "qorctl getcmdparsestatus", reply, replySize);
    OSSleep(kPollWaitMs);
    if (!r.sent || strstr(reply, "in progress") == nullptr) break;
  }
  return r;
}

int RemoteQorctlSslcsrgen(XmlHttpSession** slot, int argc, char** argv) {
  if (argc == 0) return QORCTL_SYNTAX;
  if (slot == nullptr || argv == nullptr || !StrEqual(argv[0], "sslcsrgen")) return kRemoteNotMine;
  arg_lit* g = arg_lit0("g", nullptr, "generate");
  arg_str* f = arg_str0("f", nullptr, "<file>", "download into the file");
  arg_lit* s = arg_lit0("s", nullptr, "status");
  arg_int* t = arg_int0("t", nullptr, "<type>", "type");
  RemoteArgTable table{g, f, s, t, arg_end(20)};
  if (!table.ok()) return QORCTL_SYNTAX;
  if (arg_parse(argc, argv, table.get()) > 0) return Syntax();
  const int* type = t->count > 0 ? &t->ival[0] : nullptr;
  char command[64];
  if (s->count > 0) {
    if (g->count > 0 || f->count > 0) return Syntax();
    ScannedHeapBuffer reply(kReplySize);
    if (!reply) return QORCTL_PT_FAILED;
    int statusType = type != nullptr ? static_cast<uint8_t>(*type) : 0;
    CsrCommand(command, sizeof command, "-s", type != nullptr ? &statusType : nullptr);
    RemoteExecResult r = RemoteExec(*slot, command, reply.get(), kReplySize);
    if (!r.sent) return RemoteExecFailed(r.failure);
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
    return static_cast<QorctlStatus>(r.commandStatus);
  }
  if (g->count == 0 && f->count == 0) return Syntax();
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) return QORCTL_PT_FAILED;
  const char* path = f->count > 0 ? f->sval[0] : nullptr;
  char download[64];
  CsrCommand(download, sizeof download, "-f csrfile", type);
  if (g->count == 0) return DownloadCsr(*slot, download, path, reply.get(), kDownloaded);

  QorctlPrintNoNewline("Generating CSR. Please wait...");
  CsrCommand(command, sizeof command, "-p", type);
  RemoteExecResult r = RemoteExec(*slot, command, reply.get(), kReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (strstr(reply.get(), kKeyGenerationStarted) == nullptr) {
    // A controller without the background generation: the older command generates at once.
    CsrCommand(command, sizeof command, "-g", type);
    r = RemoteExec(*slot, command, reply.get(), kReplySize);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    if (!r.sent) return RemoteExecFailed(r.failure);
    if (r.commandStatus != 0) {
      if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
      return static_cast<QorctlStatus>(r.commandStatus);
    }
    if (path != nullptr) return DownloadCsr(*slot, download, path, reply.get(), kGeneratedAndDownloaded);
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
    return QORCTL_SUCCESS;
  }
  r = RemoteWaitKeyGeneration(*slot, reply.get(), kReplySize);
  QorctlPrintNoNewline("%s", kRemoteClearText);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (strcmp(reply.get(), "Completed") != 0) {
    QorctlError("%s", reply.get());
    return GenerationFailureStatus(reply.get(), r.commandStatus);
  }
  if (path != nullptr) return DownloadCsr(*slot, download, path, reply.get(), kGeneratedAndDownloaded);
  QorctlPrint("A CSR was generated successfully");
  return QORCTL_SUCCESS;
}

int RemoteQorctlSslcscgen(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || argv == nullptr || argc < 1 || !StrEqual(argv[0], "sslcscgen")) return kRemoteNotMine;
  arg_lit* g = arg_lit0("g", nullptr, "generate");
  arg_str* f = arg_str0("f", nullptr, "<file>", "download into the file");
  RemoteArgTable table{g, f, arg_end(20)};
  if (!table.ok()) return QORCTL_SYNTAX;
  if (arg_parse(argc, argv, table.get()) > 0) return Syntax();
  if (g->count > 0 && f->count == 0) return kRemoteNotMine;
  if (g->count == 0 && argc == 1) return kRemoteNotMine;
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) return QORCTL_PT_FAILED;
  return DownloadCsr(*slot, g->count > 0 ? "qorctl sslcscgen -g -f csrfile" : "qorctl sslcscgen -f csrfile",
                     f->count > 0 ? f->sval[0] : nullptr, reply.get(),
                     g->count > 0 ? kGeneratedAndDownloaded : kDownloaded);
}
