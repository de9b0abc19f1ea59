// The two-stage partition export: the controller fills a partition while no partition session is
// open, then the host attaches it in a second session and copies the file out.
//
//   stage 1: begin, (the caller's kind decision), create, end  -- the partition now has no session
//   the controller command (it writes its file onto the detached partition)
//   stage 2: begin, index, attach, up to three copies 5 s apart, detach, delete, end
//
// Each failure after the create removes the partition again: a failed first end queries the index,
// deletes and ends once more; a failed command (status, "Tavor failed revert" as the whole
// reply, or a reply holding "ERROR: ", which is printed) and a failed second begin run the clean-up
// session (begin, index, delete, end); a failed index query or attach deletes and ends. Each undo
// step that fails is tried once more; what is still left on the controller is told on stderr.
//
// The statuses: 11 (the failed exchange, said by the dispatcher) for a partition step that failed
// before the copy; 1 for the ESXi USB arbitrator (its note printed), "Tavor failed revert", an
// "ERROR: " reply, and three failed copies; the command's own status when it fails; 0 once a copy
// succeeded (whatever the second-stage undo steps answer). Nothing outlives the call and no exit
// hook is registered.
#pragma once
#include <cstdint>
#include <functional>

#include "qorctl_status.h"

struct KcsPtTwoStagePolicy {
  const char* command;    // the line that makes the controller fill the partition
  char* reply;            // the caller's reply buffer (zero-filled before each controller command)
  uint32_t replySize;
  // Called inside the first session, before the create: true for the firmware-update kind of
  // partition. Null: always that kind. *status (set by the call) is the status of its own queries.
  std::function<bool(uint32_t* status)> secupdKind;
  // One copy attempt with the kind chosen (true: firmware-update kind): 0 copied, 1 not.
  std::function<int(bool secupdKind)> copy;
  const char* copiedText;     // printed after a copy
  const char* notCopiedText;  // error text after three failed copies; null: nothing
};

QorctlStatus KcsPtTwoStageExport(const KcsPtTwoStagePolicy& policy);

// True when reply, without its closing line ends, is exactly text.
bool KcsPtReplyIsWhole(const char* reply, const char* text);
