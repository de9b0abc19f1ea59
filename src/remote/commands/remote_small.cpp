// Small remote commands: the controller's identity (with the older command as a fallback), the KMS
// connectivity test with its progress note, the certificate download into a local file, the
// certificate reset (the controller restarts its web server, so a lost connection is success) and
// the refusal of fwupdate -p.
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "tracelog.h"
#include "zerofill.h"

// Handles a few short remote commands, each sending at most a couple of requests and turning the
// answer into a message and a status. The handlers that take argv compare its first word and
// return kRemoteNotMine when it is another command's, then check the options before anything is
// sent. getInfoFromCorvane is the shared step: endpoint discovery uses its reply, and the
// certificate reset uses it to learn that the controller answers. Reply buffers live only for one
// call, so no state passes between commands.
const char kRemoteInfoCommand[] = "qorctl getconfig -g corvaneInfo";
const char kRemoteInfoCommandOld[] = "qorctl get corvane.info";
const char kRemoteQor1260[] =
    "QOR1260: Unable to complete the operation because the default password is still\n       in use and must be "
    "changed.\n       To change the default password, run the following qorctl command:\n       \"qorctl set "
    "Corvane.Users.<index>.Password <new Password string>\"\n";
const char kRemotePrivilegesText[] = "Insufficient user privileges to perform operation.";

namespace {

// This text in a refused reply is what makes getInfoFromCorvane try the alternative command.
constexpr const char kQor1281[] = "QOR1281: Unable to run the command because an invalid command is entered.";
constexpr uint32_t kInfoReplySize = 270336;
constexpr uint32_t kSmallReplySize = 32768;
constexpr uint32_t kDownloadReplySize = 270336;
constexpr size_t kCommandRoom = 256;
constexpr size_t kMaxFwupdatePath = 256;

}  // namespace

// Returns 2 for bad arguments, 1 when a request was not sent, otherwise the controller's status.
// *usedAlternative is written only on success, so callers set it beforehand.
int getInfoFromCorvane(XmlHttpSession* session, const char* command, const char* alternative, char* reply,
                       int replySize, uint32_t* usedAlternative) {
  if (session == nullptr || command == nullptr || alternative == nullptr || reply == nullptr || replySize <= 0 ||
      usedAlternative == nullptr)
    return 2;
  const auto size = static_cast<uint32_t>(replySize);
  uint32_t status = 1;
  if (xmlHttpSendCommand(session, command, reply, size, &status) != 0) return 1;
  if (status == 0) {
    *usedAlternative = 0;
    return 0;
  }
  // Other refusals, and an empty reply, end here with the reply left in place for the caller to
  // show. Only an unknown command leads to the second request, which reuses the same buffer.
  if (reply[0] == '\0' || strstr(reply, kQor1281) == nullptr) return static_cast<int>(status);
  if (xmlHttpSendCommand(session, alternative, reply, size, &status) != 0) return 1;
  if (status != 0) return static_cast<int>(status);
  *usedAlternative = 1;
  return 0;
}

// Reads the number after the first '=' that follows the first "Type". False means one of them is
// missing and *endpointType is untouched; a value without digits gives 0 and true.
bool RemoteEndpointTypeFromInfo(const char* text, uint32_t* endpointType) {
  const char* type = strstr(text, "Type");
  const char* equals = type != nullptr ? strchr(type, '=') : nullptr;
  if (equals == nullptr) return false;
  // Room for four characters and the terminator. From "=16\n" strtoul stops at the line end and
  // gives 16; a fifth digit would be cut off.
  char digits[5] = {};
  snprintf(digits, sizeof digits, "%s", equals + 1);
  *endpointType = static_cast<uint32_t>(strtoul(digits, nullptr, 10));
  return true;
}

int RemoteQorctlDiscoverEp(XmlHttpSession* session, uint32_t* endpointType) {
  ScannedHeapBuffer reply(kInfoReplySize);
  if (!reply) {
    QorctlError("Failed to allocate memory");
    return 207;
  }
  uint32_t usedAlternative = 0;
  int rc = getInfoFromCorvane(session, kRemoteInfoCommand, kRemoteInfoCommandOld, reply.get(),
                              static_cast<int>(kInfoReplySize), &usedAlternative);
  // The text is shown only on failure, since on success it is just data to read the type from.
  if (rc != 0 && reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  // The type is looked for in any reply that is not empty, even a refused one, and a missing type
  // does not change rc.
  if (reply.get()[0] != '\0' && endpointType != nullptr) RemoteEndpointTypeFromInfo(reply.get(), endpointType);
  return rc;
}

// ---- testkmsconnectivity -p <profile> ----

namespace {

// The member initialisers create the argtable entries, so the struct has to exist before the
// RemoteArgTable built from its pointers.
struct KmsOptions {
  arg_int* p = arg_int0("p", "userprofile", "<n>", "user profile");
  struct arg_end* end = arg_end(20);
};

}  // namespace

int RemoteQorctlTestKmsConnectivity(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || *slot == nullptr || argv == nullptr || argc < 1) return QORCTL_SYNTAX;
  if (!StrEqual(argv[0], "testkmsconnectivity")) return kRemoteNotMine;
  KmsOptions o;
  RemoteArgTable table({o.p, o.end});
  if (!table.ok()) return QORCTL_SYNTAX;
  // The table declares -p as optional, so its absence is no parse error and has to be tested here.
  if (arg_parse(argc, argv, table.get()) > 0 || o.p->count == 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  ScannedHeapBuffer reply(kSmallReplySize);
  if (!reply) return QORCTL_PT_FAILED;
  ScannedHeapBuffer command(kCommandRoom);
  // A failed allocation and a text that does not fit in 256 bytes share this message and status
  // 104.
  if (!command || !KcsPtBuildCommand(nullptr, argc, argv, command.get(), kCommandRoom)) {
    QorctlError("Command line too long");
    return 104;
  }
  // Printed without a newline so that kRemoteClearText can clear it; both ways out of the request
  // do that before printing anything else.
  QorctlPrintNoNewline("Test connectivity is in progress. Please wait...");
  RemoteExecResult r = RemoteExec(*slot, command.get(), reply.get(), kSmallReplySize);
  if (!r.sent) {
    QorctlPrintNoNewline("%s", kRemoteClearText);
    return RemoteExecFailed(r.failure);
  }
  QorctlPrintNoNewline("%s", kRemoteClearText);
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  // The reply is shown for success and refusal alike; only the returned status tells them apart.
  return static_cast<int>(r.commandStatus);
}

// ---- sslcertdownload -f <file> -t <type> [-i <instance>] ----

namespace {

struct CertDownloadOptions {
  arg_str* f = arg_str0("f", "file", "<path>", "certificate file");
  arg_int* t = arg_int0("t", "type", "<n>", "certificate type");
  arg_int* i = arg_int0("i", "instance", "<n>", "instance");
  struct arg_end* end = arg_end(20);
};

}  // namespace

// A wrong option or a missing -f returns kRemoteNotMine silently, while a missing -t or a
// misplaced -i is refused here with 204.
int RemoteQorctlSslcertdownload(XmlHttpSession** slot, int argc, char** argv) {
  if (argv == nullptr || argc < 1 || !StrEqual(argv[0], "sslcertdownload")) return kRemoteNotMine;
  if (argc < 2 || slot == nullptr || *slot == nullptr) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return 204;
  }
  CertDownloadOptions o;
  RemoteArgTable table({o.f, o.t, o.i, o.end});
  if (!table.ok()) return QORCTL_NO_MEMORY;
  if (arg_parse(argc, argv, table.get()) > 0 || o.f->count == 0) return kRemoteNotMine;
  if (o.t->count == 0) {
    QorctlError("Subcommand requires certificate type to be specified (-t)");
    return 204;
  }
  const int type = o.t->ival[0];
  // An instance goes only with type 8; with another type it is refused, not ignored.
  if (o.i->count > 0 && type != 8) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return 204;
  }
  ScannedHeapBuffer reply(kDownloadReplySize);
  if (!reply) {
    QorctlError("Unable to allocate memory for operation");
    return QORCTL_NO_MEMORY;
  }
  char command[kCommandRoom];
  // The controller is sent the fixed name sslcertfile, never the user's path, which is used only
  // for the local write below. The longest text, with a ten-digit negative number, stays far below
  // 256 bytes.
  if (type == 8 && o.i->count > 0)
    snprintf(command, sizeof command, "qorctl sslcertdownload -f sslcertfile -t 8 -i %d", o.i->ival[0]);
  else
    snprintf(command, sizeof command, "qorctl sslcertdownload -f sslcertfile -t %d", type);
  RemoteExecResult r = RemoteExecChecked(*slot, command, reply.get(), kDownloadReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) return static_cast<int>(r.commandStatus);
  // The file is written only after the command succeeded, so a refused download does not touch an
  // existing one. The reply is taken as text up to its first NUL. Opening and writing failures
  // differ in message but share a status.
  if (QorctlStatus s = RemoteWriteFile(o.f->sval[0], reply.get(), strlen(reply.get()),
                                       {"Unable to open specified certificate file for writing",
                                        QORCTL_FILE_UNREADABLE, QORCTL_WRITE_FAILED_TEXT,
                                        QORCTL_FILE_UNREADABLE});
      s != QORCTL_SUCCESS)
    return s;
  QorctlPrint("Certificate successfully downloaded from the QOR");
  return QORCTL_SUCCESS;
}

// ---- sslresetcfg ----

int RemoteQorctlSslCertReset(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || *slot == nullptr || argv == nullptr || argc < 1) return QORCTL_SYNTAX;
  if (!StrEqual(argv[0], "sslresetcfg")) return kRemoteNotMine;
  if (argc > 1) {
    QorctlError("Invalid option specified. Please refer to sslresetcfg help");
    return QORCTL_SYNTAX;
  }
  ScannedHeapBuffer reply(kSmallReplySize);
  if (!reply) return QORCTL_PT_FAILED;
  uint32_t usedAlternative = 0;
  // Asking for the controller information first shows that the connection works. A failure here
  // returns before the reset is sent, which is what allows an unsent result further down to be
  // read as the restart.
  int rc = getInfoFromCorvane(*slot, kRemoteInfoCommand, kRemoteInfoCommandOld, reply.get(),
                              static_cast<int>(kSmallReplySize), &usedAlternative);
  if (rc != 0) return rc;
  RemoteExecResult r = RemoteExecChecked(*slot, "qorctl sslresetcfg", reply.get(), kSmallReplySize);
  if (!r.sent) {
    // The controller restarts its web server and drops the connection: the reset went through.
    QorctlPrint("Certificate regenerated successfully and webserver restarted");
    return QORCTL_SUCCESS;
  }
  if (r.commandStatus != 0) return static_cast<int>(r.commandStatus);
  // On this endpoint the controller's own reply is the message; elsewhere the user is told that
  // the new certificate waits for a reset.
  if (StrEqual(remoteEndpoint, "EMX")) {
    QorctlPrint("\n");
    QorctlPrint("%s", reply.get());
  } else {
    QorctlPrint("Reset Corvane to apply new certificate. Until Corvane is reset old certificate will be active.");
  }
  return QORCTL_SUCCESS;
}

// ---- fwupdate -p (refused in remote mode) ----

namespace {

// Options other than -p and -d are never read. They are declared so that a command using them
// parses and reaches the test for -p instead of failing on an unknown option.
struct FwupdateOptions {
  arg_lit* p = arg_lit0("p", nullptr, "update from a local package");
  arg_lit* u = arg_lit0("u", nullptr, "update");
  arg_lit* g = arg_lit0("g", nullptr, "get");
  arg_lit* f = arg_lit0("f", nullptr, "force");
  arg_str* words = arg_strn(nullptr, nullptr, "<word>", 0, 3, "words");
  arg_lit* s = arg_lit0("s", nullptr, "status");
  arg_str* a = arg_str0("a", nullptr, "<text>", "address");
  arg_str* d = arg_str0("d", nullptr, "<path>", "path");
  arg_str* m = arg_strn("m", nullptr, "<text>", 0, 16, "module");
  arg_lit* clearcfg = arg_lit0(nullptr, "clearcfg", "clear the configuration");
  struct arg_end* end = arg_end(20);
};

}  // namespace

// Sends nothing to the controller. Without -p, or when the options do not parse, the command is
// handed back as kRemoteNotMine.
int RemoteQorctlFwupdate(XmlHttpSession** slot, int argc, char** argv) {
  if (argv == nullptr || argc < 1 || !StrEqual(argv[0], "fwupdate")) return kRemoteNotMine;
  if (argc < 2 || slot == nullptr || *slot == nullptr) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  FwupdateOptions o;
  RemoteArgTable table({o.p, o.u, o.g, o.f, o.words, o.s, o.a, o.d, o.m, o.clearcfg, o.end});
  if (!table.ok()) return QORCTL_NO_MEMORY;
  if (arg_parse(argc, argv, table.get()) > 0 || o.p->count == 0) return kRemoteNotMine;
  // The path is checked before the general refusal, so a path of 257 characters ends with 202,
  // while one of 256 gets the message below.
  if (o.d->count > 0 && strlen(o.d->sval[0]) > kMaxFwupdatePath) {
    QorctlError("Specified path is too long.");
    return 202;
  }
  QorctlError("The -p option is not currently supported for remote QORCTL and the operating\nsystem being used.");
  return QORCTL_FAILED;
}
