// Steps the client-side handlers share: an option table that frees itself, one exec with its masked
// trace, the usual judgement of a failed command, and the checks of a local file before an upload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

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

struct RemoteExecResult {
  bool sent = false;           // the exec came back
  uint32_t commandStatus = 1;  // the controller's status when sent
  int failure = 0;             // the session's result when not sent
};
// Sends one command text (traced with its secrets masked).
RemoteExecResult RemoteExec(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize);
// The same; a non-zero status prints the reply, or reports "Firmware failed request rc = %08x" when
// the reply is empty.
RemoteExecResult RemoteExecChecked(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize);

// An exec that failed all its attempts, where the command has no text of its own for it: one line,
// "Unable to communicate with the controller (<what failed>).", unless the exec printed its own
// (HTTP service unavailable). Returns 1.
QorctlStatus RemoteExecFailed(int failure);

// What a local file is before an upload.
enum class RemoteFileState { Missing, Unreadable, Readable };
// Missing when nothing is at the path, Unreadable when it does not open for reading (a directory
// neither); *size is counted in blocks of 512 bytes for a readable file, up to the first block that
// takes it past `limit` (0: the whole file).
RemoteFileState RemoteCheckFile(const char* path, uint64_t* size, uint64_t limit = 0);
