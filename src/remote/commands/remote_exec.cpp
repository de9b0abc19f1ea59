#include "remote_exec.h"

#include <argtable2.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "output.h"
#include "secretmask.h"
#include "tracelog.h"

RemoteArgTable::~RemoteArgTable() { arg_freetable(entries_.data(), entries_.size()); }

bool RemoteArgTable::ok() { return arg_nullcheck(entries_.data()) == 0; }

RemoteExecResult RemoteExec(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize) {
  QOR_TRACE_DEBUG("Command text: %s\n", SecretMaskCommand(command).c_str());
  RemoteExecResult r;
  r.failure = xmlHttpSendCommand(session, command, reply, replySize, &r.commandStatus);
  r.sent = r.failure == 0;
  return r;
}

QorctlStatus RemoteExecFailed(int failure) {
  if (failure != 503) {
    QorctlError("Unable to communicate with the controller (%s).",
                failure == 13 ? "the proxy refused the request" : "the command request got no usable answer");
  }
  return QORCTL_FAILED;
}

RemoteExecResult RemoteExecChecked(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize) {
  RemoteExecResult r = RemoteExec(session, command, reply, replySize);
  if (r.sent && r.commandStatus != 0) {
    if (reply[0] != '\0')
      QorctlPrint("%s", reply);
    else
      QorctlError("Firmware failed request rc = %08x", r.commandStatus);
  }
  return r;
}

RemoteFileState RemoteCheckFile(const char* path, uint64_t* size, uint64_t limit) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return RemoteFileState::Missing;
  std::unique_ptr<FILE, int (*)(FILE*)> f(S_ISDIR(st.st_mode) ? nullptr : fopen(path, "rb"), fclose);
  if (!f) return RemoteFileState::Unreadable;
  char block[512];
  uint64_t total = 0;
  for (size_t got; (got = fread(block, 1, sizeof block, f.get())) > 0;) {
    total += got;
    if (got < sizeof block || (limit != 0 && total > limit)) break;
  }
  *size = total;
  return RemoteFileState::Readable;
}
