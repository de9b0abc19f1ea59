/*
 * Answers chassis, sensor, network, power and SD card requests from values in the controller file,
 * falling back to built-in defaults. A typical handler first passes its lengths through Expect,
 * then reads bytes with Value and shapes them to the reply layout. Set requests write back with
 * SetValue, so the controller file is the shared state that links a write to later reads. Some
 * unexpected arguments are only recorded as violations and still answered, while others also set a
 * completion code. The SD card requests at the end share one handler, which picks its layout by
 * sub-command and data length.
 */
#include "ipmi_oem.h"

#include <sstream>
#include <string>

#include "sim_fault.h"
#include "sim_ledger.h"
#include "sim_sysinfo.h"

namespace qorsim {

namespace {

// Leads the system info replies built here, so stored byte n lands at reply index n + 1.
constexpr uint8_t kParamRev = 0x11;
constexpr uint8_t kNoSuchInstance = 0xCB;
constexpr uint8_t kInvalidData = 0xCC;

// Gives the low byte as two digits and drops higher bits: 0xEA becomes "ea". The digits must stay
// lowercase, because value keys are built from them and "power.ea" is also written out literally.
std::string Hex(unsigned v) {
  static const char d[] = "0123456789abcdef";
  return std::string{d[(v >> 4) & 15], d[v & 15]};
}

// The request's data length and the response data the program asks for, as the command's table says.
bool Expect(const State& state, const IpmiRequest& r, const char* what, size_t dataLength, uint32_t responseData,
            IpmiResponse* response) {
  // Once this passes, handlers index r.data without further checks. It therefore has to run before
  // the first unguarded access, with a length that covers the highest index used.
  if (r.data.size() == dataLength && r.responseDataMax == responseData) return true;
  RecordViolation(state, std::string("ipmi ") + what + ": data length " + std::to_string(r.data.size()) +
                             " (expected " + std::to_string(dataLength) + "), response " +
                             std::to_string(r.responseDataMax) + " (expected " + std::to_string(responseData) + ")");
  response->completionCode = 0xC7;  // request data length invalid
  return false;
}

std::vector<uint8_t> Value(const State& state, const std::string& key, std::vector<uint8_t> fallback) {
  return HexValueOr(state, key, std::move(fallback));
}

// Stored at once, so the next request that reads the key sees the new bytes.
void SetValue(const State& state, const std::string& key, const std::vector<uint8_t>& bytes) {
  state.setValue(kControllerFile, key, ToHex(bytes));
}

// The n-th byte of a value, 0 beyond it.
uint8_t At(const std::vector<uint8_t>& v, size_t n) { return n < v.size() ? v[n] : 0; }

// Reads the list as decimal numbers, so "1 2" lets instances 1 and 2 answer. Reading stops at the
// first word that is not a number, and later entries are then ignored.
bool InstanceAnswers(const State& state, uint8_t instance) {
  std::istringstream list(state.valueOr(kControllerFile, "power.instances", "1"));
  int n;
  while (list >> n)
    if (n == instance) return true;
  return false;
}

}  // namespace

void HandleChassisStatus(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "chassis status", 0, 5, response)) return;
  response->data = ChassisStatus(state);
}

void HandleSetBootOptions(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  // An empty request counts as parameter 0, which neither branch takes, so it ends as a violation
  // with code 0x80.
  const uint8_t parameter = r.data.empty() ? 0 : r.data[0];
  if (parameter == 3) {
    if (Expect(state, r, "boot options 3", 2, 0, response)) SetValue(state, "boot.clear", {r.data[1]});
  } else if (parameter == 5) {
    // The parameter byte is dropped: 05 80 04 00 00 00 stores 80 04 00 00 00, the five bytes
    // HandleGetBootOptions later puts behind its own two.
    if (Expect(state, r, "boot options 5", 6, 0, response))
      SetValue(state, "boot.flags", std::vector<uint8_t>(r.data.begin() + 1, r.data.end()));
  } else {
    RecordViolation(state, "ipmi boot options: parameter " + Hex(parameter));
    response->completionCode = 0x80;
  }
}

void HandleGetBootOptions(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "get boot options", 3, 7, response)) return;
  // A wrong selector is only recorded; the boot flags are still returned.
  if (r.data[0] != 0x05 || r.data[1] != 0 || r.data[2] != 0) RecordViolation(state, "ipmi get boot options: not 05 00 00");
  response->data = {0x01, 0x05};
  for (uint8_t b : Value(state, "boot.flags", {0, 0, 0, 0, 0})) response->data.push_back(b);
  // Two leading bytes and five flags. A stored value of another length is cut or filled with zeros
  // to fit.
  response->data.resize(7);
}

void HandleGetSysInfoRaw(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  // The get request carries the parameter in data 1, the set request in data 0.
  const uint8_t parameter = r.data.size() > 1 ? r.data[1] : 0;
  switch (parameter) {
    case 0xDA: {  // the MAC table: length first, then blocks of up to 16 bytes
      // The size test keeps data[5] from being read in a short request; Expect then rejects that
      // request for its data length anyway.
      if (!Expect(state, r, "mac table", 6, r.data.size() == 6 && r.data[5] == 0 ? 2 : 29, response)) return;
      const auto table = Value(state, "mac.table", {0x00, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                                   0x10, 0x02, 0x00, 0x11, 0x22, 0x33, 0x44, 0x56});
      if (r.data[5] == 0) {
        response->data = {kParamRev, static_cast<uint8_t>(table.size())};
        return;
      }
      response->data = {kParamRev};
      // Data 4 is the byte offset into the table. With the default 16 bytes, offset 0 returns both
      // rows and offset 8 returns the second row followed by eight zeros.
      for (size_t i = 0; i < 16; ++i) response->data.push_back(At(table, r.data[4] + i));
      response->data.resize(29);
      return;
    }
    case 0xDD:
      if (!Expect(state, r, "sysinfo dd", 4, 13, response)) return;
      SysInfoGet(state, 0xDD, r.data[2], r.data[3], 13, &response->data);
      return;
    case 0xFE: {
      if (!Expect(state, r, "redundancy", 4, 6, response)) return;
      response->data = {kParamRev, 0x00, At(Value(state, "redundancy.cap", {0x05}), 0), 0x00,
                        At(Value(state, "redundancy.policy", {0x02}), 0), 0x00};
      return;
    }
    case 0xEA:
    case 0xEB:
    case 0xEC:
    case 0xED: {
      // One revision byte plus 12 data bytes for 0xEA and 0xEB, or plus 24 for 0xEC and 0xED.
      const uint32_t length = parameter <= 0xEB ? 13 : 25;
      if (!Expect(state, r, "power parameter", 4, length, response)) return;
      response->data = {kParamRev};
      const auto data = Value(state, "power." + Hex(parameter), {});
      // At supplies zeros past the end, so a missing or short value still gives a full-length
      // reply.
      for (uint32_t i = 1; i < length; ++i) response->data.push_back(At(data, i - 1));
      return;
    }
    default:
      RecordViolation(state, "ipmi get system info parameter " + Hex(parameter));
      response->completionCode = 0x80;
  }
}

void HandleSetSysInfoRaw(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  const uint8_t parameter = r.data.empty() ? 0 : r.data[0];
  if (parameter == 0xFE) {
    if (Expect(state, r, "set redundancy", 6, 0, response)) SetValue(state, "redundancy.policy", {r.data[2]});
  } else if (parameter == 0xEA) {
    if (!Expect(state, r, "set power cap", 13, 2, response)) return;
    // Only the first two bytes change. The value is read first and brought to 12 bytes so that the
    // other ten survive the write.
    auto ea = Value(state, "power.ea", {});
    ea.resize(12);
    ea[0] = r.data[1];
    ea[1] = r.data[2];
    SetValue(state, "power.ea", ea);
    response->data = {0x00};
  } else {
    RecordViolation(state, "ipmi set system info parameter " + Hex(parameter));
    response->completionCode = 0x80;
  }
}

void HandleSensorReading(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "sensor reading", 1, 5, response)) return;
  if (r.data[0] != 0x74) RecordViolation(state, "ipmi sensor reading of sensor " + Hex(r.data[0]));
  response->data = Value(state, "redundancy.sensor", {0x00, 0x00, 0x05});
}

void HandleChassisMac(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "chassis mac", 1, 32, response)) return;
  response->data = {0x00, 0x00};
  for (uint8_t b : Value(state, "chassis.mac", {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})) response->data.push_back(b);
}

void HandleNicSelection(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "nic selection", 0, 2, response)) return;
  response->data = {At(Value(state, "nic.selection", {0x02}), 0), 0x00};
}

void HandleLomStatus(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "lom status", 3, 3, response)) return;
  // The selector goes into the key in decimal, unlike the hex power keys: selector 0x0A reads
  // "lom.10".
  const auto v = Value(state, "lom." + std::to_string(r.data[0]), {0x01, 0x01});
  response->data = {At(v, 0), At(v, 1), 0x00};
}

// 0xB0, 0xB3, 0x9C, 0x9D: entity 0x0A and an instance; only the configured instances answer.
void HandlePowerSupply(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  const bool clear = r.command == 0x9D;
  // Four table rows share this handler, so the command byte decides the lengths. Clear (0x9D)
  // takes three data bytes and returns one; the others take two.
  const uint32_t length = r.command == 0xB0 ? 25 : r.command == 0xB3 ? 8 : r.command == 0x9C ? 26 : 1;
  if (!Expect(state, r, "power supply", clear ? 3 : 2, length, response)) return;
  // A wrong entity is recorded but still answered, whereas an unlisted instance ends the request
  // with 0xCB.
  if (r.data[0] != 0x0A) RecordViolation(state, "ipmi power supply: entity " + Hex(r.data[0]));
  if (!InstanceAnswers(state, r.data[1])) {
    response->completionCode = kNoSuchInstance;
    return;
  }
  if (clear) {
    response->data = {0x00};
    return;
  }
  // Command 0x9C has no default, so without a stored value its reply is 26 zero bytes. The resize
  // below also fills up the shorter defaults of the other two.
  std::vector<uint8_t> fallback;
  if (r.command == 0xB0) fallback = {0xB0, 0x04, 0x0C, 0x00, 0, 0, 0, 0, 0, 0, '0', '0', '.', '1', '9', '.', '3', '5', 0x00, 0x4C, 0x04, 0x01};
  if (r.command == 0xB3) fallback = {0xD2, 0x00, 0x0A, 0x00};
  response->data = Value(state, "power." + Hex(r.command), fallback);
  response->data.resize(length);
}

void HandleCapEnable(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "cap enable", 2, 1, response)) return;
  // A read must be exactly 01 FF. A write is 00 followed by the new value, which the next read
  // returns; other combinations get 0xCC.
  if (r.data[0] == 0x01 && r.data[1] == 0xFF) {
    response->data = {At(Value(state, "power.capenabled", {0x01}), 0)};
  } else if (r.data[0] == 0x00) {
    SetValue(state, "power.capenabled", {r.data[1]});
    response->data = {0x00};
  } else {
    response->completionCode = kInvalidData;
  }
}

void HandleHeadroom(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  if (!Expect(state, r, "headroom", 0, 5, response)) return;
  const long failing = state.numberOr(kControllerFile, "power.headroom.fail", 0);
  // The counter is bumped only while failures are configured. With a setting of 2, counts 1 and 2
  // time out and count 3 gets the reading.
  if (failing > 0 && BumpCounter(state, "power.headroom") <= static_cast<uint32_t>(failing)) {
    response->completionCode = 0xC3;  // time-out while processing
    return;
  }
  response->data = Value(state, "power.headroom", {0x64, 0x00, 0xC8, 0x00});
  response->data.resize(5);
}

// ---- SD card: netFn 0x30, command 0xA4, sub-command in data 0 ----

namespace {

// One accepted request form. Sub-command and data length together identify it, since 0x10 and 0x11
// each come in two lengths with different replies.
struct MemvolShape {
  uint8_t sub;
  size_t dataLength;
  uint32_t responseData;
};
constexpr MemvolShape kMemvolShapes[] = {
    {0x00, 3, 12}, {0x01, 4, 8}, {0x10, 3, 5}, {0x10, 4, 14}, {0x11, 4, 14}, {0x11, 2, 18}, {0x12, 5, 8},
    {0x13, 5, 8},  {0x14, 11, 4}, {0x15, 3, 12}, {0x20, 15, 8}, {0x22, 4, 4}, {0x23, 5, 4}, {0x25, 4, 14},
};

// Both sizes are stored low byte first: 80 3E 00 00 is 0x3E80, or 16000.
std::vector<uint8_t> Card(const State& state) {
  // Status 0; flags: initialised, enabled, present, health OK; 16000 MB with 12000 free.
  return Value(state, "sd.card", {0x00, 0x94, 0x80, 0x3E, 0x00, 0x00, 0xE0, 0x2E, 0x00, 0x00});
}

std::string PartKey(unsigned n) { return "sd.part." + std::to_string(n); }

// A key that is present but holds no text counts as no partition.
bool Exists(const State& state, unsigned n) {
  std::string v;
  return state.value(kControllerFile, PartKey(n), &v) && !v.empty();
}

// Partition n is bit n - 1, so partitions 1 and 3 give 0x0005 and partition 16 gives 0x8000.
uint16_t Mask(const State& state) {
  uint16_t mask = 0;
  for (unsigned n = 1; n <= 16; ++n)
    if (Exists(state, n)) mask |= static_cast<uint16_t>(1u << (n - 1));
  return mask;
}

// A partition: label (6), attributes (emulation | access << 3 | attached << 6), size (4), format << 5.
std::vector<uint8_t> Part(const State& state, unsigned n) {
  // Always 12 bytes, so callers may index the attributes at 6 and copy fixed ranges even when
  // nothing is stored.
  auto p = Value(state, PartKey(n), {});
  p.resize(12);
  return p;
}

// Applies edit to each selected partition and saves it. Bytes 00 05 select partitions 1 and 3;
// selected numbers without a partition are skipped, so an edit never creates one.
template <typename Edit>
void ForMask(const State& state, uint8_t high, uint8_t low, Edit edit) {
  const unsigned mask = high << 8 | low;
  for (unsigned n = 1; n <= 16; ++n) {
    if (!(mask & (1u << (n - 1))) || !Exists(state, n)) continue;
    auto p = Part(state, n);
    edit(p);
    SetValue(state, PartKey(n), p);
  }
}

// A create or delete finishes at once: the partition's operation record says so (status 0, 100 %).
void Done(const State& state, unsigned n, uint8_t command) {
  // Keyed by partition number, which sub-command 0x25 uses as its selector to read the record
  // back.
  SetValue(state, "sd.op." + std::to_string(n), {0x00, 100, 0, 0, 0, 0, command, static_cast<uint8_t>(n)});
}

}  // namespace

void HandleMemvol(const State& state, const IpmiRequest& r, IpmiResponse* response) {
  // An empty request becomes 0xFF, which no shape uses, so it is turned away below.
  const uint8_t sub = r.data.empty() ? 0xFF : r.data[0];
  const MemvolShape* shape = nullptr;
  for (const MemvolShape& s : kMemvolShapes)
    if (s.sub == sub && s.dataLength == r.data.size()) shape = &s;
  if (shape == nullptr) {
    RecordViolation(state, "ipmi memvol: sub-command " + Hex(sub) + " with " + std::to_string(r.data.size()) +
                               " data bytes");
    response->completionCode = 0xC7;
    return;
  }
  // The data length already matches the chosen shape, so only the response length can fail here.
  if (!Expect(state, r, "memvol", shape->dataLength, shape->responseData, response)) return;
  const auto card = Card(state);
  uint8_t status = card[0];
  // This configured code does not stop the request: changes below are still carried out and
  // stored. A completion fault replaces it.
  response->completionCode = static_cast<uint8_t>(state.numberOr(kControllerFile, "sd.cc", 0));
  auto& out = response->data;
  // "memvol.<sub> <when> cc W": the card answers the status word W (status byte W >> 16, completion
  // code the low byte); a faulted change is not applied, a faulted read still answers its data.
  const Fault fault = TakeFault(state, "memvol." + Hex(sub));
  if (fault.kind == Fault::Completion) {
    // For example, 0x0200C3 gives status 0x02 and completion code 0xC3.
    status = static_cast<uint8_t>(fault.value >> 16);
    response->completionCode = static_cast<uint8_t>(fault.value);
    response->result = "cc";
    // Sub-commands that only report data. A new reporting sub-command must be added here, or a
    // fault would cut its reply to the status byte.
    const bool read = sub == 0x00 || sub == 0x10 || sub == 0x11 || sub == 0x15 || sub == 0x25;
    if (!read) {
      out = {status};
      return;
    }
  }
  out = {status};
  switch (sub) {
    case 0x00:
      out = card;
      break;
    case 0x01: {
      // Values 0 and 1 clear and set flag 0x10, and 2 sets flag 0x80. From the default 0x94, value
      // 0 leaves 0x84. Other values store the card unchanged.
      auto c = card;
      if (r.data[1] == 0) c[1] &= static_cast<uint8_t>(~0x10);
      if (r.data[1] == 1) c[1] |= 0x10;
      if (r.data[1] == 2) c[1] |= 0x80;
      SetValue(state, "sd.card", c);
      break;
    }
    case 0x10:
      // The short form returns the mask of existing partitions, high byte first; the long form
      // returns the label of partition data 1.
      if (r.data.size() == 3) {
        const uint16_t mask = Mask(state);
        out.push_back(static_cast<uint8_t>(mask >> 8));
        out.push_back(static_cast<uint8_t>(mask));
      } else {
        const auto p = Part(state, r.data[1]);
        out.insert(out.end(), p.begin(), p.begin() + 6);
      }
      break;
    case 0x11: {
      const auto p = Part(state, r.data[1]);
      out.insert(out.end(), p.begin(), p.begin() + 6);
      if (r.data.size() == 4) out.insert(out.end(), p.begin() + 6, p.end());
      break;
    }
    case 0x12:
    case 0x13:
      ForMask(state, r.data[1], r.data[2], [&](std::vector<uint8_t>& p) {
        // The top two bits are replaced and the lower six kept: 0x0A becomes 0x4A with 0x12 and
        // returns to 0x0A with 0x13.
        p[6] = static_cast<uint8_t>((p[6] & 0x3F) | (sub == 0x12 ? 0x40 : 0x00));
      });
      break;
    case 0x14: {
      // Stores the boot value and six label bytes, the same seven-byte layout that 0x15 returns
      // after the status.
      std::vector<uint8_t> boot = {r.data[2]};
      boot.insert(boot.end(), r.data.begin() + 3, r.data.begin() + 9);
      SetValue(state, "sd.boot", boot);
      break;
    }
    case 0x15: {
      auto boot = Value(state, "sd.boot", {0x00, 'N', 'O', 'N', 'E', ' ', ' '});
      boot.resize(7);
      out.insert(out.end(), boot.begin(), boot.end());
      break;
    }
    case 0x20: {
      const uint8_t n = r.data[1];
      // An existing partition is never overwritten: a number already in use, or outside 1 to 16,
      // gets 0xCC and nothing is stored.
      if (n < 1 || n > 16 || Exists(state, n)) {
        response->completionCode = kInvalidData;
        break;
      }
      const uint8_t type = r.data[8];
      std::vector<uint8_t> p(r.data.begin() + 2, r.data.begin() + 8);  // label
      // The type byte packs emulation in bits 0-2, format in bits 3-5 and access in bit 7. Type
      // 0x89 gives attributes 0x09 and format byte 0x20. The attached bits start at zero.
      p.push_back(static_cast<uint8_t>((type & 7) | ((type >> 7) & 1) << 3));
      p.insert(p.end(), r.data.begin() + 9, r.data.begin() + 13);  // size
      p.push_back(static_cast<uint8_t>(((type >> 3) & 7) << 5));
      SetValue(state, PartKey(n), p);
      Done(state, n, sub);
      break;
    }
    case 0x22:
      ForMask(state, r.data[1], r.data[2], [&](std::vector<uint8_t>& p) {
        // Replaces only the two access bits: attributes 0x49 with data 3 equal to 0 become 0x41,
        // still attached and with the same emulation.
        p[6] = static_cast<uint8_t>((p[6] & ~0x18) | (r.data[3] & 3) << 3);
      });
      break;
    case 0x23: {
      // Same bit order as ForMask, but each selected number gets an operation record, whether or
      // not a partition was there.
      const unsigned mask = r.data[1] << 8 | r.data[2];
      for (unsigned n = 1; n <= 16; ++n)
        if (mask & (1u << (n - 1))) {
          state.setValue(kControllerFile, PartKey(n), "");
          Done(state, n, sub);
        }
      break;
    }
    case 0x25: {
      auto op = Value(state, "sd.op." + std::to_string(r.data[1]), {0x08, 0x00, 0, 0, 0, 0, 0x00, r.data[1]});
      op.resize(8);
      // The operation record brings its own status in byte 0 and so replaces the card status set
      // above.
      out = op;
      break;
    }
  }
  // Sub-commands 0x00 and 0x25 overwrite the whole reply, so the faulted status has to be put back
  // last.
  if (fault.kind == Fault::Completion) out[0] = status;
}

}  // namespace qorsim
