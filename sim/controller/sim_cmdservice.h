// The controller's command service (OEM NetFn 0x30, command 0xD2): command texts, output, exit
// status and the pass-through file transfer, as the stand-in hardware-access library answers them.
//
// Per command id: open -> receiving (text chunks) -> running (the interpreter's answer is known; the
// rule's busy count of polls are answered with the busy marker '~') -> done (polls report the output
// size, read chunks bring the output). The size reported is the output length + 1 (its terminating
// NUL), so that the host's read offsets (0, then received - 1) bring the whole text; an empty output
// reports size 0. The exit status of the last command persists in the state ("last-exit").
// Operations 6 and 7 are the same machine on the interpreter's proxy channel.
//
// Files (op 2 both ways, op 4 to the host): a send ends by storing the bytes in the mailbox slot of
// the file type (StoreFileFromHost); a receive serves the bytes a command rule prepared (FileForHost),
// an empty file when none is there.
//
// Ledger channels (one record per exchange, request = data bytes d[0..], response = r[0..]):
//   cmd.check cmd.open cmd.send cmd.poll cmd.read cmd.exit, proxy.open proxy.send proxy.poll proxy.read,
//   file.send.start file.send.data file.send.end file.recv.start file.recv.data file.recv.end,
//   large.start large.data large.end
// The same names are the fault exchanges (see sim_fault.h); a fault answers like this:
//   transport      the entry point fails (value 0), or ioctl status = value (value != 0)
//   timeout, busy  IPMI response status 3, 8
//   cc V           completion code V, no data
//   refuse V       r[0] = low byte of V and the id byte = V >> 8: for an open or start a refusal
//                  (0xC0, 0xFF), an odd status, or 0 without id (V = 0); for a text or data chunk
//                  V = 0x7E is the busy marker (the chunk is kept and the sender told to stop)
//   short N        only the first N response data bytes are sent
// The library setting "hxl.lengthreported" (controller value). 0, the default, plays the strictest
// library the interface allows: no responseLength in the response block, and the answer bytes before
// the payload (read answers r[0..5], op-2 data r[0..6], op-4 data r[0..7]) are noise, non-zero and
// unlike the request byte at the same place. 1: the length received is reported and those bytes
// echo the request (r[0] zero).
// Check service (op 3): r[1] = 1 when the service answers (0 with the controller value
// "cmdservice.unavailable" = 1), r[2] = 1 when local configuration is disabled
// ("cmdservice.localconfdisable" = 1).
#pragma once
#include <cstdint>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr uint8_t kCmdServiceNetFn = 0x30;
inline constexpr uint8_t kCmdServiceCommand = 0xD2;

// One raw IPMI exchange as the library carries it: in, the request data bytes and the number of
// response data bytes the host expects; out, the transport result, statuses, completion code and
// response data (exactly `responseData` bytes, zero-padded; fewer only for a `short` fault).
struct RawExchange {
  std::vector<uint8_t> request;
  uint32_t responseData = 0;
  int16_t transport = 1;
  uint32_t ioctlStatus = 0;
  uint32_t ipmiStatus = 0;
  uint8_t cc = 0;
  std::vector<uint8_t> response;
};

void CmdServiceExchange(const State& state, RawExchange* exchange);

// The library reports the length of the message it received ("hxl.lengthreported" = 1).
bool LibraryReportsLength(const State& state);

// Forgets every open command and transfer (a fresh controller).
void CmdServiceReset();

}  // namespace qorsim
