// The controller's command service and pass-through file transfer (see sim_cmdservice.h).
#include "sim_cmdservice.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "sim_command.h"
#include "sim_fault.h"
#include "sim_ledger.h"

namespace qorsim {
namespace {

constexpr uint8_t kBusyMarker = '~';
// Output and small-file sizes are reported in 16-bit fields, which sets this limit.
constexpr uint32_t kMaxSize = 65535;

// One command from its opening to the last read of its output. `length` is what the opener
// announced and `received` adds up the sizes of the chunks, wherever they land; the command runs
// once the sum reaches the length. `busyLeft` and `output` mean something only after `ran` is set.
struct Command {
  bool proxy = false;
  uint32_t length = 0;
  std::string text;
  uint32_t received = 0;
  bool ran = false;
  uint32_t busyLeft = 0;
  std::string output;
};

struct Transfer {
  uint8_t fileType = 0;
  bool toHost = false;
  std::string bytes;
};

// Commands and transfers sit in separate maps but draw their ids from one counter, so a new
// command and a new transfer get different numbers until the counter wraps.
struct Service {
  std::map<uint8_t, Command> commands;
  std::map<uint8_t, Transfer> transfers;
  uint8_t lastId = 0;

  uint8_t NextId() {
    // After 255 comes 1. Id 0 is left out because a zero id byte in a text request means "open a
    // new command".
    lastId = static_cast<uint8_t>(lastId == 255 ? 1 : lastId + 1);
    return lastId;
  }
};

Service& Svc() {
  // The machine lives in the process, not in the state files, and spans exchanges until
  // CmdServiceReset replaces it.
  static Service service;
  return service;
}

// Little-endian, with 0 for a field the request is too short to hold: bytes 0x34 0x12 give 0x1234.
uint32_t U16(const std::vector<uint8_t>& d, size_t at) {
  return at + 1 < d.size() ? static_cast<uint32_t>(d[at] | (d[at + 1] << 8)) : 0;
}
uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  if (at + 3 >= d.size()) return 0;
  return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
         (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
uint8_t At(const std::vector<uint8_t>& d, size_t at) { return at < d.size() ? d[at] : 0; }

// No bounds check here or in Put32: the callers write within the first 8 bytes of the 64-byte
// answer buffer.
void Put16(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  r[at] = static_cast<uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// The bytes of a data answer before its payload at `dataAt`: the request's header echoed when the
// library reports lengths, else noise that is never zero and never the request's byte there.
void FillBeforePayload(const State& state, const std::vector<uint8_t>& d, std::vector<uint8_t>& r, size_t dataAt) {
  const bool echo = LibraryReportsLength(state);
  for (size_t i = 0; i < dataAt && i < r.size(); ++i) {
    const uint8_t asked = At(d, i);
    if (echo) {
      // Byte 0 is the status, so it must be 0 and not an echo of the operation number.
      r[i] = i == 0 ? 0 : asked;
      continue;
    }
    // The noise differs by position: 0xA5 at 0, 0xE0 at 1, and 0x1B at 2 after the cut to a byte.
    // The loop below steps past the two forbidden values, so it ends after two steps at most.
    uint8_t noise = static_cast<uint8_t>(0xA5 + 0x3B * i);
    while (noise == 0 || noise == asked) noise = static_cast<uint8_t>(noise + 1);
    r[i] = noise;
  }
}

// The size a poll reports for an output: its length + 1 (the NUL), 0 for no output.
uint32_t ReportedSize(const std::string& output) {
  // "hello" reports 6. The empty case is separate, because length + 1 would otherwise announce a
  // lone NUL.
  return output.empty() ? 0 : static_cast<uint32_t>(output.size()) + 1;
}

void Run(const State& state, Command& cmd) {
  CommandResult result = RunCommand(state, cmd.text, cmd.proxy ? Channel::Proxy : Channel::Local);
  cmd.ran = true;
  cmd.busyLeft = result.busyPolls;
  cmd.output = std::move(result.output);
  // Cutting at 65534 leaves room for the NUL, so the reported size is at most 65535 and Put16 does
  // not wrap it.
  if (cmd.output.size() > kMaxSize - 1) cmd.output.resize(kMaxSize - 1);
}

// One exchange being answered: its channel name, args for the ledger, the fault it carries.
struct Answer {
  RawExchange* x;
  std::string channel;
  std::string args;
  std::string result = "ok";
  std::vector<uint8_t>& r() { return x->response; }
};

// Applies a scripted fault; true when the exchange is answered by it (the machine does not move),
// except for refusals with an id and busy-marked chunks, which the caller completes.
bool ApplyFault(const State& state, Answer& a, const Fault& f, size_t idAt) {
  if (!f) return false;
  a.result = FaultKindName(f.kind);
  switch (f.kind) {
    case Fault::Transport:
      if (f.value == 0) a.x->transport = 0;
      else a.x->ioctlStatus = f.value;
      return true;
    case Fault::Timeout:
      a.x->ipmiStatus = 3;
      return true;
    case Fault::Busy:
      a.x->ipmiStatus = 8;
      return true;
    case Fault::Completion:
      a.x->cc = static_cast<uint8_t>(f.value);
      return true;
    case Fault::Refuse:
      a.r()[0] = static_cast<uint8_t>(f.value & 0xFF);
      // A value of 0x05C0 with `idAt` 5 puts 0xC0 in r[0] and id 5 in r[5]; a value without a high
      // byte leaves the id at 0.
      if (idAt > 0 && idAt < a.r().size()) a.r()[idAt] = static_cast<uint8_t>((f.value >> 8) & 0xFF);
      return true;
    case Fault::Short:
      // False lets the handler build the whole answer; CmdServiceExchange cuts it at the end.
      return false;  // answered normally, cut afterwards
    case Fault::None:
      break;
  }
  (void)state;
  return false;
}

// ---- command texts ----

void Open(const State& state, Answer& a, bool proxy, const Fault& f) {
  const auto& d = a.x->request;
  uint32_t length = U16(d, 1);
  a.args = "len=" + std::to_string(length);
  if (ApplyFault(state, a, f, 5)) {
    if (f.kind != Fault::Refuse || (f.value >> 8) == 0) return;
    // A refusal that still names an id: the controller holds the command under it.
    uint8_t id = static_cast<uint8_t>(f.value >> 8);
    // The fault chose this id, not the counter. A command already held under it is replaced.
    Svc().commands[id] = Command{proxy, length, {}, 0, false, 0, {}};
    return;
  }
  uint8_t id = Svc().NextId();
  Svc().commands[id] = Command{proxy, length, {}, 0, false, 0, {}};
  a.r()[0] = 0;
  a.r()[5] = id;
  a.args += " id=" + std::to_string(id);
}

// Returns null after it has filled in the error answer, so callers just return. The pointer refers
// into the map and holds until that entry is erased.
Command* Find(const State& state, Answer& a, uint8_t id) {
  auto it = Svc().commands.find(id);
  if (it != Svc().commands.end()) return &it->second;
  RecordViolation(state, a.channel + ": no command with id " + std::to_string(id));
  a.x->cc = 0xCC;
  a.result = "unknown id";
  return nullptr;
}

void SendChunk(const State& state, Answer& a, const Fault& f) {
  const auto& d = a.x->request;
  uint32_t n = At(d, 1), offset = U16(d, 3);
  uint8_t id = At(d, 5);
  a.args = "id=" + std::to_string(id) + " off=" + std::to_string(offset) + " n=" + std::to_string(n);
  bool marked = f.kind == Fault::Refuse;
  // A busy-marked chunk goes on: the marker is already in r[0], but the text must still be stored.
  // Other answered faults drop the chunk, and the sender has to repeat it.
  if (ApplyFault(state, a, f, 0) && !marked) return;
  Command* cmd = Find(state, a, id);
  if (cmd == nullptr) return;
  if (offset + n > cmd->length) RecordViolation(state, a.channel + ": text chunk beyond the opened length (" + a.args + ")");
  // Chunks are placed by offset and may come in any order. One of 10 bytes at offset 20 grows the
  // text to 30 and leaves zero bytes in a gap not yet filled.
  if (cmd->text.size() < offset + n) cmd->text.resize(offset + n);
  // The request may hold fewer bytes than it claims; copying stops at its end and the rest stays
  // as it was.
  for (uint32_t i = 0; i < n && 6 + i < d.size(); ++i) cmd->text[offset + i] = static_cast<char>(d[6 + i]);
  cmd->received += n;
  // The whole text is in, or the sender was told to stop: the controller runs what it has.
  if (!cmd->ran && (cmd->received >= cmd->length || marked)) Run(state, *cmd);
}

void Poll(const State& state, Answer& a, const Fault& f) {
  const auto& d = a.x->request;
  uint8_t id = At(d, 5);
  uint32_t n = At(d, 1);
  // A zero count asks for the state and size of the output; any other count reads a part of it.
  if (n == 0) {
    a.args = "id=" + std::to_string(id);
    if (ApplyFault(state, a, f, 0)) return;
    Command* cmd = Find(state, a, id);
    if (cmd == nullptr) return;
    if (!cmd->ran || cmd->busyLeft > 0) {
      // The countdown starts only once the command has run. With a busy count of 2, two polls get
      // the marker and the third gets the size; before the run, polls are busy without using up
      // the count.
      if (cmd->ran) --cmd->busyLeft;
      a.r()[0] = kBusyMarker;
      a.result = "busy marker";
      return;
    }
    // The size goes to r[1..2]; r[0] stays 0, which tells this answer from the busy marker.
    Put16(a.r(), 1, ReportedSize(cmd->output));
    a.args += " size=" + std::to_string(ReportedSize(cmd->output));
    return;
  }
  uint32_t offset = U16(d, 3);
  a.args = "id=" + std::to_string(id) + " off=" + std::to_string(offset) + " n=" + std::to_string(n);
  if (ApplyFault(state, a, f, 0)) return;
  Command* cmd = Find(state, a, id);
  if (cmd == nullptr) return;
  // The NUL belongs to the reported size. For "hello", reading 6 bytes at offset 0 is fine, while
  // 2 bytes at offset 5 is a violation, though it is still answered.
  if (!cmd->ran || offset + n > ReportedSize(cmd->output))
    RecordViolation(state, a.channel + ": read beyond the reported output (" + a.args + ")");
  FillBeforePayload(state, d, a.r(), 6);
  for (uint32_t i = 0; i < n && 6 + i < a.r().size(); ++i) {
    size_t at = offset + i;
    // Positions past the text read as 0, which is also where the terminating NUL comes from.
    a.r()[6 + i] = at < cmd->output.size() ? static_cast<uint8_t>(cmd->output[at]) : 0;
  }
}

void Check(const State& state, Answer& a, const Fault& f) {
  if (ApplyFault(state, a, f, 0)) return;
  // r[1] = 1: the service answers; r[2] = 1: local configuration is disabled.
  a.r()[1] = ControllerValue(state, "cmdservice.unavailable") == "1" ? 0 : 1;
  a.r()[2] = ControllerValue(state, "cmdservice.localconfdisable") == "1" ? 1 : 0;
}

void ExitStatus(const State& state, Answer& a, const Fault& f) {
  if (ApplyFault(state, a, f, 0)) return;
  int status = LastExitStatus(state);
  // Only the low byte fits the answer, so a status of 256 reads as 0 to the host; the ledger args
  // keep the full number.
  a.r()[1] = static_cast<uint8_t>(status & 0xFF);
  a.args = "exit=" + std::to_string(status);
}

// ---- files ----

const char* FileChannel(bool large, uint8_t phase) {
  // Even phases carry data to the controller and have one name for both operations; only the
  // receiving phases are told apart by `large`.
  switch (phase) {
    case 0: return "file.send.start";
    case 4: return "file.send.data";
    case 6: return "file.send.end";
    case 1: return large ? "large.start" : "file.recv.start";
    case 5: return large ? "large.data" : "file.recv.data";
    case 7: return large ? "large.end" : "file.recv.end";
    default: return large ? "large.unknown" : "file.unknown";
  }
}

Transfer* FindTransfer(const State& state, Answer& a, uint8_t id) {
  auto it = Svc().transfers.find(id);
  if (it != Svc().transfers.end()) return &it->second;
  RecordViolation(state, a.channel + ": no transfer with id " + std::to_string(id));
  a.x->cc = 0xCC;
  a.result = "unknown id";
  return nullptr;
}

void File(const State& state, Answer& a, bool large, const Fault& f) {
  const auto& d = a.x->request;
  // The flags byte packs the file type in its upper five bits and the phase in the lower three:
  // 0x84 is type 16, phase 4.
  const uint8_t flags = At(d, 2), type = static_cast<uint8_t>(flags >> 3), phase = flags & 7;
  const uint8_t id = At(d, 1), n = At(d, 3);
  // The large form has a 32-bit offset at byte 4, the small one a 16-bit offset at byte 5.
  const uint32_t offset = large ? U32(d, 4) : U16(d, 5);
  const size_t payloadAt = 7;
  a.args = "type=" + std::to_string(type) + " id=" + std::to_string(id) + " n=" + std::to_string(n) +
           " off=" + std::to_string(offset);
  const bool start = phase == 0 || phase == 1;
  // As with text chunks, a refused data or end exchange is still carried out below, with the
  // scripted status left in r[0]. A refused start is completed here instead, since its id comes
  // from the fault.
  const bool marked = f.kind == Fault::Refuse && !start;
  if (ApplyFault(state, a, f, start ? 1 : 0)) {
    // A refusal that names an id still opens the transfer under it, so that later exchanges with
    // that id find one. A send keeps its first chunk and a receive gets its file loaded, as in a
    // normal start.
    if (start && f.kind == Fault::Refuse && (f.value >> 8) != 0) {
      uint8_t given = static_cast<uint8_t>(f.value >> 8);
      Transfer t{type, phase == 1, {}};
      if (phase == 0) {
        // Clamped to the request, because the claimed count may exceed the bytes present.
        size_t end = std::min<size_t>(payloadAt + n, d.size());
        if (end > payloadAt) t.bytes.assign(d.begin() + payloadAt, d.begin() + end);
      } else {
        FileForHost(state, FileSlot(type), &t.bytes);
      }
      Svc().transfers[given] = std::move(t);
    }
    if (!marked) return;
  }
  switch (phase) {
    case 0: {  // send start, with the first chunk
      uint8_t newId = Svc().NextId();
      Transfer t{type, false, {}};
      for (uint32_t i = 0; i < n && payloadAt + i < d.size(); ++i) t.bytes.push_back(static_cast<char>(d[payloadAt + i]));
      Svc().transfers[newId] = std::move(t);
      a.r()[1] = newId;
      a.args = "type=" + std::to_string(type) + " n=" + std::to_string(n) + " id=" + std::to_string(newId);
      return;
    }
    case 4: {  // send data
      Transfer* t = FindTransfer(state, a, id);
      if (t == nullptr) return;
      // Later chunks are placed by offset too, and a repeated chunk overwrites its earlier bytes.
      if (t->bytes.size() < offset + n) t->bytes.resize(offset + n);
      for (uint32_t i = 0; i < n && payloadAt + i < d.size(); ++i) t->bytes[offset + i] = static_cast<char>(d[payloadAt + i]);
      return;
    }
    case 6: {  // send end: total is the u16 offset field
      Transfer* t = FindTransfer(state, a, id);
      if (t == nullptr) return;
      // The total can only shorten the file: with 3000 bytes held and a total of 2990, the last 10
      // are dropped. A larger total is a violation, and the bytes that did arrive are stored.
      if (offset > t->bytes.size()) RecordViolation(state, a.channel + ": total beyond the bytes sent");
      else t->bytes.resize(offset);
      StoreFileFromHost(state, FileSlot(type), t->bytes);
      a.args += " bytes=" + std::to_string(t->bytes.size());
      // Erasing comes last because `t` points into the map and is used by the lines above.
      Svc().transfers.erase(id);
      return;
    }
    case 1: {  // receive start
      uint8_t newId = Svc().NextId();
      Transfer t{type, true, {}};
      FileForHost(state, FileSlot(type), &t.bytes);
      // Taken before the bytes are moved into the map. A small receive reports at most 65535,
      // while the ledger args show the real size.
      uint32_t size = static_cast<uint32_t>(t.bytes.size());
      if (large) Put32(a.r(), 4, size);
      else Put16(a.r(), 3, size > kMaxSize ? kMaxSize : size);
      Svc().transfers[newId] = std::move(t);
      a.r()[1] = newId;
      a.args = "type=" + std::to_string(type) + " id=" + std::to_string(newId) + " size=" + std::to_string(size);
      return;
    }
    case 5: {  // receive data
      Transfer* t = FindTransfer(state, a, id);
      if (t == nullptr) return;
      // The payload follows the header, which is a byte longer in the large form.
      size_t dataAt = large ? 8 : 7;
      FillBeforePayload(state, d, a.r(), dataAt);
      for (uint32_t i = 0; i < n && dataAt + i < a.r().size(); ++i) {
        size_t at = offset + i;
        // Reads past the end of the file give zero bytes and no violation, unlike reads of command
        // output.
        a.r()[dataAt + i] = at < t->bytes.size() ? static_cast<uint8_t>(t->bytes[at]) : 0;
      }
      return;
    }
    case 7:
      // Erasing an absent id does nothing, so ending an unknown receive passes without a
      // violation.
      Svc().transfers.erase(id);
      return;
    default:
      RecordViolation(state, a.channel + ": unknown phase " + std::to_string(phase));
      a.x->cc = 0xCC;
      return;
  }
}

}  // namespace

void CmdServiceReset() { Svc() = Service{}; }

bool LibraryReportsLength(const State& state) { return ControllerValue(state, "hxl.lengthreported") == "1"; }

// The order matters: the channel name is worked out first because faults are looked up by it, then
// the handler fills the answer, and the cuts and the ledger record come last.
void CmdServiceExchange(const State& state, RawExchange* x) {
  x->transport = 1;
  x->ioctlStatus = 0;
  x->ipmiStatus = 0;
  x->cc = 0;
  // Answered in a roomy buffer, then cut to what the host asked for.
  x->response.assign(64, 0);
  Answer a{x, {}, {}};
  const auto& d = x->request;
  const uint8_t op = At(d, 0);
  // Operations 6 and 7 share the handlers of 0 and 1; only the channel prefix and the interpreter
  // channel differ.
  const bool proxy = op == 6 || op == 7;
  const std::string prefix = proxy ? "proxy." : "cmd.";
  switch (op) {
    case 0:
    case 6:
      // The same byte tests pick the handler further down, so a change here has to be made there
      // as well, or the fault and the ledger name would not match the work done.
      a.channel = prefix + (At(d, 5) == 0 ? "open" : "send");
      break;
    case 1:
    case 7:
      a.channel = prefix + (At(d, 1) == 0 ? "poll" : "read");
      break;
    case 2:
    case 4:
      a.channel = FileChannel(op == 4, At(d, 2) & 7);
      break;
    case 3:
      a.channel = "cmd.check";
      break;
    case 5:
      a.channel = "cmd.exit";
      break;
    default:
      a.channel = "cmd.unknown";
      break;
  }
  Fault f = TakeFault(state, a.channel);
  switch (op) {
    case 0:
    case 6:
      if (At(d, 5) == 0) Open(state, a, proxy, f);
      else SendChunk(state, a, f);
      break;
    case 1:
    case 7:
      Poll(state, a, f);
      break;
    case 2:
    case 4:
      File(state, a, op == 4, f);
      break;
    case 3:
      Check(state, a, f);
      break;
    case 5:
      ExitStatus(state, a, f);
      break;
    default:
      RecordViolation(state, "command service: unknown operation " + std::to_string(op));
      x->cc = 0xC1;
      a.result = "unknown operation";
      break;
  }
  // The host's expected size is applied first, padding with zeros or cutting; a short fault can
  // then only make the answer shorter.
  x->response.resize(x->responseData);
  if (f.kind == Fault::Short && f.value < x->response.size()) x->response.resize(f.value);
  std::vector<uint8_t> sent = x->response;
  // When the transport or a status failed, the ledger shows no response, even if the buffer still
  // holds its zero bytes.
  if (x->transport != 1 || x->ioctlStatus != 0 || x->ipmiStatus != 0) sent.clear();
  LedgerAppend(state, a.channel, a.args, x->request, sent, a.result);
}

}  // namespace qorsim
