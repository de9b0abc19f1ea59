#include "sim_settings.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>
#include <sstream>

#include "sim_ipmicfg.h"
#include "sim_ipmiusers.h"
#include "sim_legacy.h"

namespace qorsim {
namespace {

enum Access : uint8_t { kReadWrite, kReadOnly, kWriteOnly };  // write-only: a secret, never kept or shown

// Where the older stack keeps a setting, read and changed there so both stacks show one value.
// `id`, `bits` and `width` by store:
//   None     not one of the older stack's stores
//   Group    a configuration-group field: token, mask bit, bytes (at the setting's index)
//   Lan/Sol  a LAN or SOL configuration parameter of the LAN channel: parameter, the bits of its
//            little-endian value, bytes
//   Access   the LAN channel's non-volatile access: byte (0 access mode, 1 privilege), its bits
//   UserName, UserEnable   the IPMI user of the setting's index
enum class Store : uint8_t { None, Group, Lan, Sol, Access, UserName, UserEnable };
// How the value reads: a decimal number, "0x" and hex digits, the bytes as text, a switch (0 or 1;
// on writes the access mode "always available"), or the SOL bit-rate code (a bit/s figure).
enum class Form : uint8_t { Decimal, Hex, Text, Switch, SolRate };
struct OlderStore {
  Store store = Store::None;
  uint8_t id = 0;
  uint16_t bits = 0;
  uint8_t width = 0;
  Form form = Form::Decimal;
};

// What a value must be before it is kept (beyond what its older store takes): a dotted IPv4
// address, a subnet mask (a dotted address whose one bits lead), or a switch (0 or 1).
enum class Check : uint8_t { Any, Address, Netmask, Switch };

// One setting. Attribute "Corvane.<group>[.<index>].<name>"; the older form is the group object
// `cfgObject` of `cfgGroup` (at `index` for an indexed group); the value lives in the older stack's
// store `older` when there is one, else in the controller value `controllerKey` when there is one,
// else in the settings file. Info and Time have no counterpart in the older stack's groups.
struct Setting {
  const char* group;
  int index;  // 0: the group has one instance
  const char* name;
  const char* cfgGroup;   // nullptr: no getconfig form
  const char* cfgObject;
  // In a fresh controller. The settings file reads it as its default and the older stack's seed
  // takes its texts from here; the controller values (kDefaults, sim_command.cpp) and the older
  // stack's numbers are seeded in their own form and must agree (settings_test checks them).
  const char* value;
  OlderStore older = {};
  const char* controllerKey = nullptr;
  Access access = kReadWrite;
  Check check = Check::Any;
};

constexpr Setting kSettings[] = {
    {"Info", 0, "Name", nullptr, nullptr, "qor-sim", {}, "controller.name"},
    {"Info", 0, "Version", nullptr, nullptr, "7.10.30.00", {}, "firmware.version", kReadOnly},
    {"Info", 0, "Build", nullptr, nullptr, "41", {}, "firmware.build", kReadOnly},
    {"Info", 0, "Type", nullptr, nullptr, "15", {}, nullptr, kReadOnly},
    {"Info", 0, "ServerGen", nullptr, nullptr, "14", {}, nullptr, kReadOnly},
    {"NIC", 0, "Enable", "cfgLanNetworking", "cfgNicEnable", "1", {Store::Group, 0x02, 0x10, 1}, "nic.enabled"},
    {"IPv4", 0, "Enable", "cfgLanNetworking", "cfgNicIPv4Enable", "1", {Store::Group, 0x02, 0x20, 1}, "nic.ipv4.enabled"},
    {"IPv4", 0, "Address", "cfgLanNetworking", "cfgNicIpAddress", "192.168.0.120", {}, "nic.ipv4.address", kReadWrite,
     Check::Address},
    {"IPv4", 0, "Netmask", "cfgLanNetworking", "cfgNicNetmask", "255.255.255.0", {}, "nic.ipv4.netmask", kReadWrite,
     Check::Netmask},
    {"IPv4", 0, "Gateway", "cfgLanNetworking", "cfgNicGateway", "192.168.0.1", {}, "nic.ipv4.gateway", kReadWrite,
     Check::Address},
    {"IPv4", 0, "DHCPEnable", "cfgLanNetworking", "cfgNicUseDhcp", "0", {}, "nic.ipv4.dhcp", kReadWrite, Check::Switch},
    {"NIC", 0, "Selection", "cfgLanNetworking", "cfgNicSelection", "2", {Store::Group, 0x02, 0x08, 1}},
    {"NIC", 0, "MACAddress", "cfgLanNetworking", "cfgNicMacAddress", "00:1a:2b:3c:4d:5e", {}, "nic.mac", kReadOnly},
    {"NIC", 0, "VLanEnable", "cfgLanNetworking", "cfgNicVLanEnable", "0", {Store::Lan, 20, 0x8000, 2}},
    {"NIC", 0, "VLanID", "cfgLanNetworking", "cfgNicVLanID", "2", {Store::Lan, 20, 0x0FFF, 2}},
    {"NIC", 0, "VLanPriority", "cfgLanNetworking", "cfgNicVLanPriority", "0", {Store::Lan, 21, 0xFF, 1}},
    {"NIC", 0, "DNSQorName", "cfgLanNetworking", "cfgDNSQorName", "qor-sim", {Store::Group, 0x06, 0x10, 0, Form::Text}},
    {"NIC", 0, "DNSDomainName", "cfgLanNetworking", "cfgDNSDomainName", "example.com",
     {Store::Group, 0x06, 0x40, 0, Form::Text}},
    {"Serial", 0, "Enable", "cfgSerial", "cfgSerialConsoleEnable", "1", {Store::Group, 0x11, 0x01, 1}},
    {"Serial", 0, "BaudRate", "cfgSerial", "cfgSerialBaudRate", "57600", {Store::Group, 0x11, 0x10, 4}},
    {"Serial", 0, "IdleTimeout", "cfgSerial", "cfgSerialConsoleIdleTimeout", "300", {Store::Group, 0x11, 0x08, 4}},
    {"Serial", 0, "HistorySize", "cfgSerial", "cfgSerialHistorySize", "8192", {Store::Group, 0x11, 0x80, 4}},
    {"IPMILan", 0, "Enable", "cfgIpmiLan", "cfgIpmiLanEnable", "1", {Store::Access, 0, 0x07, 1, Form::Switch}},
    {"IPMILan", 0, "PrivLimit", "cfgIpmiLan", "cfgIpmiLanPrivilegeLimit", "4", {Store::Access, 1, 0x0F, 1}},
    {"IPMISOL", 0, "Enable", "cfgIpmiSol", "cfgIpmiSolEnable", "1", {Store::Sol, 1, 0x01, 1}},
    {"IPMISOL", 0, "BaudRate", "cfgIpmiSol", "cfgIpmiSolBaudRate", "115200", {Store::Sol, 5, 0xFF, 1, Form::SolRate}},
    {"Users", 1, "UserName", "cfgUserAdmin", "cfgUserAdminUserName", "root", {Store::UserName}},
    {"Users", 1, "Enable", "cfgUserAdmin", "cfgUserAdminEnable", "1", {Store::UserEnable}},
    {"Users", 1, "Privilege", "cfgUserAdmin", "cfgUserAdminPrivilege", "0x1ff", {Store::Group, 0x04, 0x01, 4, Form::Hex}},
    {"Users", 1, "Password", "cfgUserAdmin", "cfgUserAdminPassword", "", {}, nullptr, kWriteOnly},
    {"Users", 2, "UserName", "cfgUserAdmin", "cfgUserAdminUserName", "user55", {Store::UserName}},
    {"Users", 2, "Enable", "cfgUserAdmin", "cfgUserAdminEnable", "0", {Store::UserEnable}},
    {"Users", 2, "Privilege", "cfgUserAdmin", "cfgUserAdminPrivilege", "0x0", {Store::Group, 0x04, 0x01, 4, Form::Hex}},
    {"Users", 2, "Password", "cfgUserAdmin", "cfgUserAdminPassword", "", {}, nullptr, kWriteOnly},
    {"WebServer", 0, "Enable", "cfgQorTuning", "cfgQorTuneWebserverEnable", "1", {Store::Group, 0x0C, 0x01, 1}},
    {"WebServer", 0, "HttpsPort", "cfgQorTuning", "cfgQorTuneHttpsPort", "443", {Store::Group, 0x0C, 0x20, 2}},
    {"WebServer", 0, "Timeout", "cfgSessionManagement", "cfgSsnMgtWebserverTimeout", "1800",
     {Store::Group, 0x0C, 0x08, 4}},
    {"Time", 0, "Timezone", nullptr, nullptr, "UTC"},
};

constexpr uint8_t kSolVolatileRate = 6;  // a rate change goes to the non-volatile and the volatile rate
constexpr struct {
  uint64_t rate;
  uint8_t code;
} kSolRates[] = {{9600, 6}, {19200, 7}, {38400, 8}, {57600, 9}, {115200, 10}};

constexpr char kModified[] = "Object value modified successfully.";
constexpr char kUnknownObject[] = "ERROR: The specified object is not known to this controller.";
constexpr char kUnknownGroup[] = "ERROR: The specified group is not known to this controller.";
constexpr char kReadOnlyObject[] = "ERROR: The specified object is read-only and cannot be modified.";
constexpr char kWriteOnlyText[] = "******** (Write-Only)";
constexpr int kControllerError = 3;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "Corvane.<group>[.<index>]": the section of the get form that holds a setting.
std::string SectionOf(const Setting& s) {
  return std::string("Corvane.") + s.group + (s.index != 0 ? "." + std::to_string(s.index) : "");
}

std::string Attribute(const Setting& s) { return SectionOf(s) + "." + s.name; }

// "IPv4.1#Address": the attribute's name in the export files.
std::string ExportName(const Setting& s) {
  return std::string(s.group) + "." + std::to_string(s.index != 0 ? s.index : 1) + "#" + s.name;
}

uint64_t LittleEndian(std::span<const uint8_t> bytes) {
  uint64_t n = 0;
  for (size_t i = bytes.size(); i-- > 0;) n = n << 8 | bytes[i];
  return n;
}

// A LAN or SOL parameter's data (without the revision), `width` bytes.
std::vector<uint8_t> ParamData(const State& state, const OlderStore& o) {
  std::vector<uint8_t> reply;
  const CfgArea area = o.store == Store::Lan ? CfgArea::Lan : CfgArea::Sol;
  if (CfgParamGet(state, area, kLanChannel, o.id, 0, 0, static_cast<uint8_t>(o.width + 1), &reply) != 0) return {};
  reply.erase(reply.begin());
  return reply;
}

std::vector<uint8_t> AccessPair(const State& state) {
  std::vector<uint8_t> pair;
  if (ChannelAccessGet(state, kLanChannel, 0x40, &pair) != 0) pair.assign(2, 0);
  return pair;
}

std::string OlderRead(const State& state, const OlderStore& o, int index) {
  const auto user = static_cast<uint8_t>(index);
  if (o.store == Store::UserName) return UserName(state, index);
  if (o.store == Store::UserEnable) {
    std::vector<uint8_t> reply;
    return UserAccessGet(state, kLanChannel, user, &reply) == 0 && (reply[1] & 0x40) != 0 ? "1" : "0";
  }
  uint64_t n = 0;
  if (o.store == Store::Group) {
    const std::string bytes = GroupField(state, o.id, user, o.bits);
    if (o.form == Form::Text) return bytes;
    n = LittleEndian({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  } else {
    const std::vector<uint8_t> data = o.store == Store::Access ? AccessPair(state) : ParamData(state, o);
    n = o.store == Store::Access ? data[o.id] & o.bits : (LittleEndian(data) & o.bits) >> __builtin_ctz(o.bits);
  }
  switch (o.form) {
    case Form::Hex: {
      char hex[24];
      snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(n));
      return hex;
    }
    case Form::Switch: return n != 0 ? "1" : "0";
    case Form::SolRate:
      for (const auto& r : kSolRates)
        if (r.code == n) return std::to_string(r.rate);
      return "0";
    default: return std::to_string(n);
  }
}

bool OlderWrite(const State& state, const OlderStore& o, int index, std::string_view value) {
  const auto user = static_cast<uint8_t>(index);
  if (o.store == Store::UserName) return value.size() <= 16 && SetUserName(state, index, value);
  if (o.form == Form::Text) return SetField(state, o.id, user, o.bits, std::string(value));
  const std::string text(value);
  char* end = nullptr;
  uint64_t n = strtoull(text.c_str(), &end, o.form == Form::Hex ? 16 : 10);
  if (text.empty() || text[0] == '-' || *end != '\0') return false;
  if (o.form == Form::SolRate) {
    uint64_t code = 0;
    for (const auto& r : kSolRates)
      if (r.rate == n) code = r.code;
    if (code == 0) return false;
    n = code;
  }
  if (o.store == Store::UserEnable) return n <= 1 && UserPassword(state, user, n == 1 ? 1 : 0, 0, {}) == 0;
  if (o.store == Store::Group) {
    if (o.width < 8 && n >> (8 * o.width) != 0) return false;
    std::string bytes;
    for (int i = 0; i < o.width; ++i) bytes.push_back(static_cast<char>(n >> (8 * i)));
    return SetField(state, o.id, user, o.bits, bytes);
  }
  if (o.store == Store::Access) {
    if (o.form == Form::Switch ? n > 1 : (n & ~uint64_t{o.bits}) != 0) return false;
    std::vector<uint8_t> pair = AccessPair(state);
    // The access mode keeps its other bits, as the older stack's own change does.
    if (o.form == Form::Switch) pair[0] = static_cast<uint8_t>((pair[0] & 0xF8) | (n != 0 ? 2 : 0));
    else pair[o.id] = static_cast<uint8_t>((pair[o.id] & ~o.bits) | n);
    return ChannelAccessSet(state, kLanChannel, 0x40 | (pair[0] & 0x3F), 0x40 | (pair[1] & 0x0F)) == 0;
  }
  const int shift = __builtin_ctz(o.bits);
  if (((n << shift) & ~uint64_t{o.bits}) != 0) return false;
  std::vector<uint8_t> data = ParamData(state, o);
  const uint64_t raw = (LittleEndian(data) & ~uint64_t{o.bits}) | n << shift;
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(raw >> (8 * i));
  const CfgArea area = o.store == Store::Lan ? CfgArea::Lan : CfgArea::Sol;
  if (CfgParamSet(state, area, kLanChannel, o.id, data) != 0) return false;
  return o.form != Form::SolRate || CfgParamSet(state, area, kLanChannel, kSolVolatileRate, data) == 0;
}

std::string Read(const State& state, const Setting& s) {
  if (s.access == kWriteOnly) return kWriteOnlyText;
  if (s.older.store != Store::None) return OlderRead(state, s.older, s.index);
  if (s.controllerKey != nullptr) return ControllerValue(state, s.controllerKey);
  return state.valueOr(kSettingsFile, Lower(Attribute(s)), s.value);
}

// The four numbers of a dotted IPv4 address ("192.168.0.1"), each 0 to 255; false for anything else.
bool DottedAddress(std::string_view text, uint32_t* address) {
  uint32_t out = 0;
  int parts = 0;
  for (size_t at = 0;; at = text.find('.', at) + 1) {
    const std::string_view part = text.substr(at, std::min(text.find('.', at), text.size()) - at);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const int n = atoi(std::string(part).c_str());
    if (n > 255 || ++parts > 4) return false;
    out = out << 8 | static_cast<uint32_t>(n);
    if (text.find('.', at) == std::string_view::npos) break;
  }
  if (parts != 4) return false;
  *address = out;
  return true;
}

bool Passes(Check check, std::string_view value) {
  uint32_t n = 0;
  switch (check) {
    case Check::Any: return true;
    case Check::Address: return DottedAddress(value, &n);
    case Check::Netmask: return DottedAddress(value, &n) && n != 0 && (~n & (~n + 1)) == 0;  // ones, then zeros
    case Check::Switch: return value == "0" || value == "1";
  }
  return false;
}

bool Write(const State& state, const Setting& s, std::string_view value) {
  if (s.access == kWriteOnly) return true;  // a password is taken, not kept
  if (!Passes(s.check, value)) return false;
  if (s.older.store != Store::None) {
    // A row that is also a controller value (the NIC switches getniccfg shows) changes both.
    if (!OlderWrite(state, s.older, s.index, value)) return false;
    return s.controllerKey == nullptr || state.setValue(kControllerFile, s.controllerKey, value);
  }
  if (s.controllerKey != nullptr) return SetMirroredValue(state, kLanChannel, s.controllerKey, value);
  return state.setValue(kSettingsFile, Lower(Attribute(s)), value);
}

const Setting* ByAttribute(std::string_view attribute) {
  for (const Setting& s : kSettings)
    if (Same(Attribute(s), attribute)) return &s;
  return nullptr;
}

const Setting* ByObject(std::string_view group, int index, std::string_view object) {
  for (const Setting& s : kSettings)
    if (s.cfgGroup != nullptr && Same(s.cfgGroup, group) && Same(s.cfgObject, object) && s.index == index) return &s;
  return nullptr;
}

// The first index of a group (0 or 1): what getconfig shows without -i.
int FirstIndex(std::string_view group) {
  for (const Setting& s : kSettings)
    if (s.cfgGroup != nullptr && Same(s.cfgGroup, group)) return s.index;
  return -1;
}

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Unquoted(std::string v) {
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

void Answer(CommandResult* r, std::string output, int exit = 0) {
  *r = CommandResult{};
  r->output = std::move(output);
  r->exitStatus = exit;
  r->source = "settings";
}

// Sets one setting from a text value; the reply text ("" when it worked).
std::string Change(const State& state, const Setting* s, std::string_view value) {
  if (s == nullptr) return kUnknownObject;
  if (s->access == kReadOnly) return kReadOnlyObject;
  return Write(state, *s, value) ? "" : "ERROR: The specified value is not valid for this object.";
}

bool Get(const State& state, const std::vector<std::string>& w, CommandResult* r) {
  if (w.size() != 3 || !Same(w[2].substr(0, 8), "Corvane.")) return false;
  const Setting* s = ByAttribute(w[2]);
  if (s == nullptr) {
    Answer(r, kUnknownObject, kControllerError);
    return true;
  }
  Answer(r, std::string("[Key=Corvane.Embedded.1#") + s->group + "." + std::to_string(s->index != 0 ? s->index : 1) +
                "]\n" + s->name + "=" + Read(state, *s));
  return true;
}

bool Set(const State& state, std::string_view text, const std::vector<std::string>& w, CommandResult* r) {
  if (w.size() < 4 || !Same(w[2].substr(0, 8), "Corvane.")) return false;
  // The value is the rest of the text after the attribute, as the host quoted it.
  const size_t at = text.find(w[2]) + w[2].size();
  std::string value = std::string(text.substr(at));
  value.erase(0, value.find_first_not_of(' '));
  const std::string reply = Change(state, ByAttribute(w[2]), Unquoted(value));
  Answer(r, reply.empty() ? kModified : reply, reply.empty() ? 0 : kControllerError);
  return true;
}

// The options of getconfig and config: -g, -i, -o and what remains (config's value).
struct GroupOptions {
  std::string group, object, value;
  int index = -1;
  bool ok = true;
};

GroupOptions ParseGroupOptions(const std::vector<std::string>& w) {
  GroupOptions o;
  for (size_t i = 2; i < w.size(); ++i) {
    if ((w[i] == "-g" || w[i] == "-o" || w[i] == "-i") && i + 1 < w.size()) {
      const std::string& v = w[++i];
      if (w[i - 1] == "-g") o.group = v;
      else if (w[i - 1] == "-o") o.object = v;
      else o.index = atoi(v.c_str());
    } else if (o.value.empty()) {
      o.value = Unquoted(w[i]);
    } else {
      o.ok = false;
    }
  }
  return o;
}

// The lines of one group instance in the older form: "object=value", read-only ones behind "# ".
std::string GroupLines(const State& state, std::string_view group, int index) {
  std::string out;
  for (const Setting& s : kSettings) {
    if (s.cfgGroup == nullptr || !Same(s.cfgGroup, group) || s.index != index || s.access == kWriteOnly) continue;
    if (!out.empty()) out += "\n";
    out += std::string(s.access == kReadOnly ? "# " : "") + s.cfgObject + "=" + Read(state, s);
  }
  return out;
}

bool Getconfig(const State& state, const std::vector<std::string>& w, CommandResult* r) {
  const GroupOptions o = ParseGroupOptions(w);
  if (!o.ok || o.group.empty() || !o.value.empty()) return false;
  const int first = FirstIndex(o.group);
  if (first < 0) return false;  // another table (or the syntax error) answers
  const int index = o.index >= 0 ? o.index : first;
  if (o.object.empty()) {
    const std::string lines = GroupLines(state, o.group, index);
    if (lines.empty()) Answer(r, "ERROR: The specified index is not valid for this group.", kControllerError);
    else Answer(r, lines);
    return true;
  }
  const Setting* s = ByObject(o.group, index, o.object);
  if (s == nullptr) Answer(r, kUnknownObject, kControllerError);
  else Answer(r, Read(state, *s));
  return true;
}

bool Config(const State& state, const std::vector<std::string>& w, CommandResult* r) {
  const GroupOptions o = ParseGroupOptions(w);
  if (!o.ok || o.group.empty() || o.object.empty()) return false;
  const int first = FirstIndex(o.group);
  if (first < 0) return false;
  const std::string reply = Change(state, ByObject(o.group, o.index >= 0 ? o.index : first, o.object), o.value);
  Answer(r, reply.empty() ? kModified : reply, reply.empty() ? 0 : kControllerError);
  return true;
}

// "qorctl setniccfg" with -d (DHCP on), -s <address> <mask> <gateway> (a static address: DHCP off,
// the three kept) or -o (the NIC switched on or off), in any order of its words. They change the
// settings that getniccfg, getconfig (cfgLanNetworking) and get (Corvane.IPv4, Corvane.NIC) read.
// False for a text the controller does not parse (the syntax error answers).
constexpr int kNicRefused = 2;  // the status of a refused option or value

bool SetNicCfg(const State& state, const std::vector<std::string>& w, CommandResult* r) {
  bool dhcp = false, toggle = false, fixed = false;
  std::vector<std::string> values;
  for (size_t i = 2; i < w.size(); ++i) {
    if (w[i] == "-d") dhcp = true;
    else if (w[i] == "-o") toggle = true;
    else if (w[i] == "-s") fixed = true;
    else if (w[i][0] == '-') return false;
    else values.push_back(Unquoted(w[i]));
  }
  if (!dhcp && !toggle && !fixed) return false;
  if (toggle && (dhcp || fixed || !values.empty())) {
    Answer(r, "ERROR: The -o option cannot be used with any other options.", kNicRefused);
    return true;
  }
  if (fixed && dhcp) {
    Answer(r, "ERROR: The -s option cannot be used with any other options.", kNicRefused);
    return true;
  }
  if (fixed && values.size() != 3) {
    Answer(r, "ERROR: The -s option requires IP address, subnet mask, and gateway.", kNicRefused);
    return true;
  }
  if (!fixed && !values.empty()) return false;
  const Setting& nic = *ByAttribute("Corvane.NIC.Enable");
  const Setting& useDhcp = *ByAttribute("Corvane.IPv4.DHCPEnable");
  // The older command set's own success texts.
  std::string done = "Static IP configuration enabled and modified successfully";
  bool ok = true;
  if (toggle) {
    const bool on = Read(state, nic) != "1";
    ok = Write(state, nic, on ? "1" : "0");
    done = on ? "NIC is now ENABLED" : "NIC is now DISABLED";
  } else if (dhcp) {
    if (Read(state, useDhcp) == "1") {
      done = "DHCP is already ENABLED";
    } else {
      done = "DHCP is now ENABLED";
      ok = Write(state, useDhcp, "1");
    }
  } else {
    // Each value is checked before anything changes.
    constexpr struct {
      const char* attribute;
      Check check;
      const char* refusal;
    } kStatic[] = {{"Corvane.IPv4.Address", Check::Address, "ERROR: Invalid IP address specified."},
                   {"Corvane.IPv4.Netmask", Check::Netmask, "ERROR: Invalid subnet mask specified."},
                   {"Corvane.IPv4.Gateway", Check::Address, "ERROR: Invalid gateway address specified."}};
    for (size_t i = 0; i < 3; ++i) {
      if (!Passes(kStatic[i].check, values[i])) {
        Answer(r, kStatic[i].refusal, kNicRefused);
        return true;
      }
    }
    ok = Write(state, useDhcp, "0");
    for (size_t i = 0; i < 3; ++i) ok = ok && Write(state, *ByAttribute(kStatic[i].attribute), values[i]);
  }
  if (ok) Answer(r, done);
  else Answer(r, "ERROR: Unable to perform requested operation.", kControllerError);
  return true;
}

// One section of a pushed ini command: its name and its "key=value" lines in order.
struct PushedSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};

// The sections of a pushed command. The first is named by the command line; the host joins further
// sections into the same command (the indexed sections of one group for set -f, consecutive
// sections of one name for config -f), each behind a header line "[<name>]" of its own.
std::vector<PushedSection> PushedSections(std::string_view first, std::string_view body) {
  std::vector<PushedSection> sections{{std::string(first), {}}};
  std::istringstream lines{std::string(body)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t close = line.find(']');
    if (!line.empty() && line[0] == '[' && close != std::string::npos) {
      std::string name = line.substr(1, close - 1);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      sections.push_back({name, {}});
      continue;
    }
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    sections.back().keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return sections;
}

// Whether an indexed group has an instance at an index.
bool HasIndex(std::string_view group, int index) {
  for (const Setting& s : kSettings)
    if (s.cfgGroup != nullptr && Same(s.cfgGroup, group) && s.index == index) return true;
  return false;
}

// Applies (or, checking, only resolves) one pushed section; the refusal ("" when it went through).
// A set section "Corvane.<group>[.<index>]" names its index; a config section is the group, at the
// index its "<group>Index" key names (its first index without one). Lines apply in order: a refused
// line stops the push, the lines before it stay applied.
std::string PushSection(const State& state, const PushedSection& section, bool set, bool check) {
  std::string group = section.name;
  int index = 0;
  if (set) {  // "Corvane.Users.2" -> group Users, index 2
    std::vector<std::string> parts;
    std::istringstream in(section.name);
    for (std::string p; std::getline(in, p, '.');) parts.push_back(p);
    if (parts.size() < 2) return "ERROR: " + section.name + " is not a section of this controller.";
    group = parts[1];
    index = parts.size() > 2 ? atoi(parts[2].c_str()) : 0;
  } else {
    if (FirstIndex(group) < 0) return kUnknownGroup;
    index = FirstIndex(group);
    for (const auto& [key, value] : section.keys)
      if (Same(key, group + "Index")) index = atoi(value.c_str());
    if (!HasIndex(group, index)) return "ERROR: The specified index is not valid for this group.";
  }
  for (const auto& [key, value] : section.keys) {
    if (!set && Same(key, group + "Index")) continue;
    const Setting* s = set ? ByAttribute("Corvane." + group + (index > 0 ? "." + std::to_string(index) : "") + "." + key)
                           : ByObject(group, index, key);
    if (s == nullptr || s->access == kReadOnly)
      return "ERROR: " + key + " is not a writable object of " + section.name + ".";
    if (!check && !Write(state, *s, value)) return "ERROR: The specified value is not valid for " + key + ".";
  }
  return "";
}

// An ini push: "qorctl config -f [-c] -g <group>\n<object>=<value>\n..." or
// "qorctl set -f -g <section>\n<name>=<value>\n..." (section "Corvane.<group>[.<index>]"), with
// any further sections of the command behind their header lines.
bool IniPush(const State& state, std::string_view text, CommandResult* r) {
  const bool set = text.rfind("qorctl set -f -g ", 0) == 0;
  const bool check = text.rfind("qorctl config -f -c -g ", 0) == 0;
  if (!set && !check && text.rfind("qorctl config -f -g ", 0) != 0) return false;
  const size_t lf = text.find('\n');
  const std::string head(text.substr(0, lf));
  const std::string_view body = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  for (const PushedSection& section : PushedSections(head.substr(head.rfind(' ') + 1), body)) {
    const std::string refusal = PushSection(state, section, set, check);
    if (!refusal.empty()) {
      Answer(r, refusal, kControllerError);
      return true;
    }
  }
  Answer(r, "");
  return true;
}

// "qorctl getconfig -h": the groups, one a line; "qorctl get --fileop" / "qorctl get": the sections
// of the get form, each behind a line end.
std::string GroupList(bool older) {
  std::string out;
  std::vector<std::string> seen;
  for (const Setting& s : kSettings) {
    if (older && s.cfgGroup == nullptr) continue;
    std::string name = older ? s.cfgGroup : SectionOf(s);
    bool dup = false;
    for (auto& n : seen) dup = dup || n == name;
    if (dup) continue;
    seen.push_back(name);
    out += name + "\n";
  }
  if (older && !out.empty()) out.pop_back();
  return out;
}

// One group text of the ini save, ended by a line end as the controller ends it. The get form:
// "[Corvane.Serial]\n<name>=<value>\n...". The getconfig form: "[cfgSerial]\n<object>=<value>\n...";
// an indexed group holds one section per index (its rows stand together in the table), each naming
// its index on a line "# <group>Index=N", which config -f reads back. Read-only lines are comments.
std::string IniSection(const State& state, std::string_view name, bool older) {
  std::string out;
  int open = -1;  // the index of the section being written
  for (const Setting& s : kSettings) {
    if (s.access == kWriteOnly) continue;
    if (older ? s.cfgGroup == nullptr || !Same(s.cfgGroup, name) : !Same(SectionOf(s), name)) continue;
    if (out.empty() || (older && s.index != open)) {
      out += "[" + std::string(name) + "]\n";
      if (older && s.index != 0) out += "# " + std::string(s.cfgGroup) + "Index=" + std::to_string(s.index) + "\n";
      open = s.index;
    }
    const char* comment = s.access != kReadOnly ? "" : older ? "# " : "#";
    out += comment + std::string(older ? s.cfgObject : s.name) + "=" + Read(state, s) + "\n";
  }
  return out.empty() ? "[" + std::string(name) + "]\n" : out;
}

std::string XmlText(const std::string& in) {
  std::string out;
  for (char c : in) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string JsonText(const std::string& in) {
  std::string out;
  for (char c : in) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The value of a quoted field of a JSON object text: "Name": "x".
bool JsonField(std::string_view obj, std::string_view field, std::string* out) {
  const std::string key = "\"" + std::string(field) + "\"";
  size_t at = obj.find(key);
  if (at == std::string_view::npos) return false;
  at = obj.find('"', obj.find(':', at + key.size()));
  if (at == std::string_view::npos) return false;
  out->clear();
  for (size_t i = at + 1; i < obj.size() && obj[i] != '"'; ++i) {
    if (obj[i] == '\\' && i + 1 < obj.size()) ++i;
    *out += obj[i];
  }
  return true;
}

bool ApplyExportName(const State& state, const std::string& name, const std::string& value) {
  for (const Setting& s : kSettings) {
    if (s.access != kReadWrite || ExportName(s) != name) continue;
    return Write(state, s, value);
  }
  return false;
}

}  // namespace

bool SettingsAnswer(const State& state, std::string_view text, CommandResult* result) {
  if (IniPush(state, text, result)) return true;
  const std::vector<std::string> w = Words(text);
  if (w.size() < 2 || w[0] != "qorctl") return false;
  const std::string sub = Lower(w[1]);
  if (sub == "getconfig" && w.size() == 3 && w[2] == "-h") {
    Answer(result, GroupList(true));
    return true;
  }
  if (sub == "get" && w.size() == 3 && w[2] == "--fileop") {
    Answer(result, GroupList(false));
    return true;
  }
  if (sub == "getconfig" && w.size() == 6 && w[2] == "-f" && w[3] == "config" && w[4] == "-g") {
    if (FirstIndex(w[5]) < 0) Answer(result, kUnknownGroup, kControllerError);
    else Answer(result, IniSection(state, w[5], true));
    return true;
  }
  if (sub == "get" && w.size() == 6 && w[2] == "-f" && w[3] == "set" && w[4] == "-f") {
    Answer(result, IniSection(state, w[5], false));
    return true;
  }
  if (sub == "get") return Get(state, w, result);
  if (sub == "set") return Set(state, text, w, result);
  if (sub == "getconfig") return Getconfig(state, w, result);
  if (sub == "config") return Config(state, w, result);
  if (sub == "setniccfg") return SetNicCfg(state, w, result);
  return false;
}

std::string SettingsExport(const State& state, std::string_view form) {
  if (form == "ini") {
    std::string out;
    std::istringstream groups(GroupList(false));
    for (std::string g; std::getline(groups, g);) out += IniSection(state, g, false);
    return out;
  }
  const bool json = form == "json";
  std::string out = json ? "{\n  \"SystemConfiguration\": {\n    \"Model\": \"Corvane Rack Server 2U\",\n"
                           "    \"ServiceTag\": \"SVC1234\",\n    \"Components\": [\n      {\n"
                           "        \"FQDD\": \"Corvane.Embedded.1\",\n        \"Attributes\": [\n"
                         : "<SystemConfiguration Model=\"Corvane Rack Server 2U\" ServiceTag=\"SVC1234\">\n"
                           "<Component FQDD=\"Corvane.Embedded.1\">\n";
  bool first = true;
  for (const Setting& s : kSettings) {
    if (s.access == kWriteOnly) continue;
    if (json) {
      out += std::string(first ? "" : ",\n") + "          {\"Name\": \"" + ExportName(s) + "\", \"Value\": \"" +
             JsonText(Read(state, s)) + "\"}";
    } else {
      out += "<Attribute Name=\"" + ExportName(s) + "\">" + XmlText(Read(state, s)) + "</Attribute>\n";
    }
    first = false;
  }
  return out + (json ? "\n        ]\n      }\n    ]\n  }\n}\n" : "</Component>\n</SystemConfiguration>\n");
}

int SettingsImport(const State& state, std::string_view bytes) {
  int changed = 0;
  if (bytes.find("<SystemConfiguration") != std::string_view::npos) {
    static constexpr std::string_view kOpen = "<Attribute Name=\"";
    for (size_t at = bytes.find(kOpen); at != std::string_view::npos; at = bytes.find(kOpen, at + 1)) {
      const size_t nameEnd = bytes.find("\">", at + kOpen.size());
      const size_t close = bytes.find("</Attribute>", nameEnd);
      if (nameEnd == std::string_view::npos || close == std::string_view::npos) break;
      std::string value;
      std::string_view raw = bytes.substr(nameEnd + 2, close - nameEnd - 2);
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.substr(i, 4) == "&lt;") value += '<', i += 3;
        else if (raw.substr(i, 4) == "&gt;") value += '>', i += 3;
        else if (raw.substr(i, 5) == "&amp;") value += '&', i += 4;
        else value += raw[i];
      }
      changed += ApplyExportName(state, std::string(bytes.substr(at + kOpen.size(), nameEnd - at - kOpen.size())), value);
    }
    return changed;
  }
  if (bytes.find("\"SystemConfiguration\"") == std::string_view::npos) return -1;
  for (size_t at = bytes.find('{', bytes.find("\"Attributes\"")); at != std::string_view::npos; at = bytes.find('{', at + 1)) {
    const size_t end = bytes.find('}', at);
    if (end == std::string_view::npos) break;
    std::string name, value;
    const std::string_view obj = bytes.substr(at, end - at);
    if (JsonField(obj, "Name", &name) && JsonField(obj, "Value", &value)) changed += ApplyExportName(state, name, value);
  }
  return changed;
}

std::string FreshSetting(std::string_view attribute) {
  const Setting* s = ByAttribute(attribute);
  return s != nullptr ? s->value : "";
}

std::vector<std::pair<std::string, std::string>> FreshSettings() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Setting& s : kSettings)
    if (s.access != kWriteOnly) out.emplace_back(Attribute(s), s.value);
  return out;
}

bool SettingValue(const State& state, std::string_view attribute, std::string* value) {
  const Setting* s = ByAttribute(attribute);
  if (s == nullptr) return false;
  *value = Read(state, *s);
  return true;
}

}  // namespace qorsim
