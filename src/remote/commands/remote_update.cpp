// "update -f <package> [--reboot]": the package goes to the controller under "QORUPDATE", then the
// controller applies it. Repository, network-share and report forms answer 19 and reach the
// controller unchanged.
#include <argtable2.h>

#include <cstdio>
#include <cstring>

#include "command_text.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kReplySize = 270336;
constexpr size_t kCommandRoom = 256;

// Package types by the extension of the file name, compared without regard to case.
constexpr const char* kPackageTypes[] = {"exe", "k7", "k9", "qvc", "pm", "sc", "jed"};

constexpr const char kCopyingNotice[] =
    "\tThe Copying Operation has begun,\n\tThis might take several minutes to complete, depending on the "
    "network.\n\tDo not interrupt the operation.";
constexpr const char kCopyFailed[] =
    "\tUnable to transfer update file to the QOR because the Copy Operation Failed.\n\tThe network connection may "
    "have been interrupted.Ensure connectivity to Corvane and try again.";

// A name without any '.' has no extension and is no package.
bool AcceptedPackage(const char* name) {
  const char* dot = strrchr(name, '.');
  if (dot == nullptr) return false;
  for (const char* type : kPackageTypes)
    if (StrEqualNoCase(dot + 1, type)) return true;
  return false;
}

struct UpdateOptions {
  arg_str* f = arg_str1("f", nullptr, "<file>", "update package");
  arg_str* l = arg_str0("l", nullptr, "<location>", "network share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_lit* reboot = arg_lit0(nullptr, "reboot", "reboot after the update");
  struct arg_end* end = arg_end(20);
};

}  // namespace

char* getFNfromPATH(char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  char* slash = strrchr(path, '/');
  char* backslash = strrchr(path, '\\');
  char* last = slash > backslash ? slash : backslash;
  return last != nullptr ? last + 1 : nullptr;
}

int RemoteQorctlUpdate(XmlHttpSession** slot, int argc, char** argv) {
  if (argv == nullptr || argc < 1 || !StrEqual(argv[0], "update")) return kRemoteNotMine;
  if (argc < 2 || slot == nullptr || *slot == nullptr) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return 204;
  }
  // A repository update names its source after "-t"; a "--reboot" after it is not seen here.
  bool reboot = false;
  for (int i = 1; i < argc; ++i) {
    if (StrEqual(argv[i], "-t")) {
      if (i < argc - 1) return kRemoteNotMine;
      break;
    }
    if (StrEqual(argv[i], "--reboot")) reboot = true;
  }
  if (StrEqualNoCase(argv[1], "viewreport")) return kRemoteNotMine;
  UpdateOptions o;
  RemoteArgTable table{o.f, o.l, o.u, o.p, o.reboot, o.end};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0 || o.l->count > 0) return kRemoteNotMine;

  char* path = const_cast<char*>(o.f->sval[0]);
  char* name = getFNfromPATH(path);
  if (name == nullptr) name = path;
  if (!AcceptedPackage(name)) {
    // The controller receives the line as well and gives its own answer.
    QorctlError("Invalid File Type, please check command help for supported filetypes.\n");
    return kRemoteNotMine;
  }
  char command[kCommandRoom];
  int n = snprintf(command, sizeof command, reboot ? "qorctl update -f \"%s\" --reboot" : "qorctl update -f \"%s\"",
                   name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof command) {
    QorctlError("Command line too long");
    return 104;
  }
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  if (QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_REMOTE_UPDATE, path); checked != QORCTL_SUCCESS)
    return checked;
  QorctlPrint("%s", kCopyingNotice);
  int rc = xmlHttpPutFile(*slot, path, "QORUPDATE");
  if (rc == 25) {
    QorctlError("%s", kRemoteQor1260);
    return QORCTL_FAILED;
  }
  if (rc == 9) {
    QorctlError("%s", kRemotePrivilegesText);
    return QORCTL_INSUFFICIENT_PRIV;
  }
  if (rc != 0) {
    QorctlError("%s", kCopyFailed);
    RemoteExec(*slot, "qorctl update -f \"firmimg\"", reply.get(), kReplySize);
    return QORCTL_FAILED;
  }
  RemoteExecResult r = RemoteExecChecked(*slot, command, reply.get(), kReplySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) return static_cast<int>(r.commandStatus);
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  return QORCTL_SUCCESS;
}
