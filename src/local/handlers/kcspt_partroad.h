// A download over a new "QORCTL" partition whose steps are kept in a session record (the shared
// record that the exit hooks read, or a handler's own variables): the ESXi arbitrator check, begin,
// create, index, the controller command while the partition is detached (the controller writes its
// file), an optional wait, attach, then up to three copy attempts 5 s apart unless the reply says
// the file was not written; detach, delete and end follow on every path. Nothing is printed here
// but what the undo could not remove (TavorUndoOrTell): the caller reports by where the road ended.
#pragma once
#include <cstdint>
#include <functional>

#include "tavor_session.h"

enum class TavorFetchEnd : uint8_t {
  Copied,         // a copy attempt succeeded
  Arbitrator,     // the ESXi USB arbitrator runs (its note was printed)
  NoSession,      // begin failed
  NoPartition,    // create or index failed
  NotAttached,    // attach failed (after the command ran)
  CommandFailed,  // the command's pass-through status was not 0
  FailedRevert,   // the reply holds failedMark
  ErrorReply,     // the reply holds errorMark
  NotCopied,      // three copy attempts failed
};

struct TavorFetch {
  const char* command;
  char* reply;                   // the caller's reply buffer (cleared first), read after the road
  uint32_t replySize;
  const char* failedMark;        // null: none
  const char* errorMark;         // "ERROR: " or "ERROR"
  uint32_t waitAfterCommandMs;   // before the attach
  std::function<int()> copy;     // one attempt: 0 copied, 1 not
  bool failedMarkWhole = false;  // failedMark counts only as the whole reply (closing line ends aside)
  bool checkArbitrator = true;   // false: the road runs whether or not the ESXi USB arbitrator runs
};

struct TavorFetchResult {
  TavorFetchEnd end;
  uint32_t transport;  // the command's pass-through status; 0 when it was not sent
};

TavorFetchResult QorctlTavorRecordedFetch(const TavorFetch& fetch, const TavorSessionRecord& record);
