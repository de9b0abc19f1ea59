// The controller's partition service (OEM NetFn 0x30, command 0xA2) and its reset probe (command
// 0xD4), as answers to raw requests.
//
// State file "tavor" (key = value): "next" the next session byte; "session.<s> = <key>" per open
// session; per partition <i> (its index byte): "part.<i>.label", ".size", ".kind" (ordinary or
// fwupdate), ".session", ".attached" (0/1); "pending.<s> = <op> <polls left>" while an operation runs.
// A partition's content is a real FAT16 image, "partitions/<i>.img", made with mkfs.fat at create
// and removed at delete (with tavor.keep-deleted = 1 it is kept as "partitions/<i>.img.deleted").
//
// Controller values (file "controller"):
//   tavor.polls = N     slow operations answer completion code 2, then N status polls "2 running"
//                       before "0 done" (default 0: done at once)
//   tavor.present = P   while a partition is attached its image is bound at path P (a /dev/sd* name
//                       inside the test's private namespace); unset: nothing is presented
//   tavor.volumes = D   while a partition is attached its files are in the directory D/<label> (an
//                       ESXi host's volume, e.g. /vmfs/volumes); copied back into the image at detach
//   tavor.keep-deleted = 1
//                       a deleted partition's image stays as "partitions/<i>.img.deleted" (a test
//                       reads what the partition held); default: removed
//   reset.down = N      the first N reset probes fail (transport) before the controller is back
//   reset.back = never  no probe ever sees the controller back
//   reset.bit0 = 0      the controller answers but with bit 0 of data 0 clear
// Faults (file "faults"), exchanges "tavor.begin", "tavor.end", "tavor.index", "tavor.attach",
// "tavor.detach", "tavor.create", "tavor.delete", "tavor.status", "reset.probe":
//   transport -> the entry point fails; timeout -> IPMI status 3 (the work is still done);
//   busy -> IPMI status 8; cc V -> completion code V (nothing done); refuse V -> (status only) the
//   state byte V (1 or 4: the operation failed).
// A partition outlives the session that created it: ending a session that still has one is allowed,
// and a later session's index query adopts the one partition no session owns (same index bytes), so
// that session can attach, detach or delete it (two-session transfers).
// Ledger channels: the same names. Violations: a request for an unknown session or key, an attach,
// detach or delete of a partition the session does not own, an index query with no partition to
// name, a create while the session already has one, and, at unload, every session never ended and
// partition never deleted.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr uint8_t kTavorCommand = 0xA2;
inline constexpr uint8_t kResetProbeCommand = 0xD4;

// One answer to a raw request (the data bytes after the command), for the library's command entry
// point to copy into the response block.
struct RawAnswer {
  bool transportFailure = false;  // the entry point returns 0
  uint32_t ipmiStatus = 0;
  uint8_t completionCode = 0;
  std::vector<uint8_t> data;      // response data after the completion code
  std::string result = "ok";      // ledger result text
};

RawAnswer PartitionServiceAnswer(const State& state, std::span<const uint8_t> request);
RawAnswer ResetProbeAnswer(const State& state, std::span<const uint8_t> request);

// At library unload: a violation for every session never ended and partition never deleted; removes
// any presentation still in place.
void PartitionServiceCheckAtUnload(const State& state);

// Test side: the image file of a partition (deleted: the content it had when it was deleted), ""
// when there is none.
std::string PartitionImagePath(const std::string& dir, uint8_t index, bool deleted = false);

}  // namespace qorsim
