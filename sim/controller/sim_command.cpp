/*
 * Decides what the simulated controller answers to a command text and records each run in the
 * state directory. RunCommand offers the text to the test's rule files, the channel's hook, the
 * built-in table and DefaultAnswer in turn, and stops at the first that takes it; otherwise the
 * answer is the syntax error. Rule files are read afresh for a text, and the matching one can also
 * move files through the mailbox and the partition. Built-ins render values found by FieldValue,
 * with kDefaults as fallback. InitState must run before a test writes its rules, since it deletes
 * those it finds.
 */
#include "sim_command.h"

#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "sim_answers.h"
#include "sim_extcfg.h"
#include "sim_fault.h"
#include "sim_ledger.h"
#include "sim_partfiles.h"
#include "sim_sysinfo.h"

namespace qorsim {
namespace {

// Indexed by the numeric value of Channel, so the order must follow the enum: Local 0, Proxy 1,
// Web 2. ParseChannel casts the index back, and the names also form the ledger channel, e.g.
// "run.web".
constexpr const char* kChannelNames[] = {"local", "proxy", "web"};
// One slot per Channel value; null means the channel has no hook. The table belongs to the process
// and not to a State, so InitState leaves installed hooks in place.
std::array<CommandHook, 3> g_hooks{};

// ---- command rules ----

struct Rule {
  std::string name;  // "commands/003"
  // Exactly one of the two is non-empty after a successful ParseRule. RuleMatches relies on this
  // and looks at match alone to choose the comparison.
  std::string match, glob;
  bool anyChannel = true;
  Channel channel = Channel::Local;
  bool hasWhen = false;
  When when;
  int exitStatus = 0;
  uint32_t busy = 0;
  std::vector<std::string> fromHost;
  std::vector<std::pair<std::string, std::string>> toHost;  // slot, state file
  std::vector<std::string> fromPartition;                     // names the command reads
  std::vector<std::pair<std::string, std::string>> toPartition;  // name, state file
  std::vector<std::string> hostPipes;                            // host paths made named pipes
  std::string output;
  bool compressed = false;
  // -1 stands for "no length given"; the form handler accepts only 0 and up, so a rule file cannot
  // set -1 itself.
  long rawLength = -1;
};

// Header handlers: false when the value is malformed.
using HeaderFn = bool (*)(Rule* rule, const std::string& value);
// ParseRule looks up each header line here. Handlers that assign let a repeated header replace the
// earlier value, while those that append (from-host, to-host, the two partition headers,
// host-pipe) collect them in file order. A handler may leave the rule half filled when it fails;
// that does no harm because FindRule drops the rule.
constexpr struct {
  const char* name;
  HeaderFn parse;
} kHeaders[] = {
    {"match", [](Rule* r, const std::string& v) { r->match = UnescapeText(v); return true; }},
    {"glob", [](Rule* r, const std::string& v) { r->glob = UnescapeText(v); return true; }},
    {"channel", [](Rule* r, const std::string& v) { r->anyChannel = false; return ParseChannel(v, &r->channel); }},
    {"when", [](Rule* r, const std::string& v) { r->hasWhen = true; return ParseWhen(v, &r->when); }},
    {"exit", [](Rule* r, const std::string& v) {
       long n;
       if (!ParseNumber(v, &n)) return false;
       r->exitStatus = static_cast<int>(n);
       return true;
     }},
    {"busy", [](Rule* r, const std::string& v) {
       long n;
       // A negative count is refused because the cast to unsigned would turn -1 into 4294967295
       // polls.
       if (!ParseNumber(v, &n) || n < 0) return false;
       r->busy = static_cast<uint32_t>(n);
       return true;
     }},
    {"from-host", [](Rule* r, const std::string& v) { r->fromHost.push_back(v); return !v.empty(); }},
    {"to-host", [](Rule* r, const std::string& v) {
       std::istringstream in(v);
       std::string slot, file;
       // Both words are required: "14 commands/001.14" gives slot "14" and file "commands/001.14".
       // The split is at whitespace, so neither can contain a space.
       if (!(in >> slot >> file)) return false;
       r->toHost.emplace_back(slot, file);
       return true;
     }},
    {"from-partition", [](Rule* r, const std::string& v) { r->fromPartition.push_back(v); return !v.empty(); }},
    {"to-partition", [](Rule* r, const std::string& v) {
       std::istringstream in(v);
       std::string name, file;
       if (!(in >> name >> file)) return false;
       r->toPartition.emplace_back(name, file);
       return true;
     }},
    {"host-pipe", [](Rule* r, const std::string& v) { r->hostPipes.push_back(v); return !v.empty() && v[0] == '/'; }},
    {"form", [](Rule* r, const std::string& v) {
       std::istringstream in(v);
       std::string form, length;
       if (!(in >> form) || form != "compressed") return false;
       r->compressed = true;
       // The length is optional: "compressed" alone leaves rawLength at -1, "compressed 500" sets
       // 500, and "compressed -3" fails the header.
       return !(in >> length) || (ParseNumber(length, &r->rawLength) && r->rawLength >= 0);
     }},
};

// Reads headers line by line and takes everything after the first blank line as output, untrimmed.
// For "exit: 3\n\nhello\n" the header ends at index 7, the blank line is at 8, and output is
// "hello\n" from 9 on. On false a violation has been recorded and the rule must not be used.
bool ParseRule(const State& state, const std::string& name, const std::string& text, Rule* rule) {
  rule->name = name;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) {
      rule->output = pos < text.size() ? text.substr(pos) : "";
      break;
    }
    if (line[0] == '#') continue;
    size_t colon = line.find(':');
    // Only the first colon splits, so a value may contain more of them. A line without a colon
    // becomes a key with an empty value and is then judged like any other header.
    std::string key = Trim(line.substr(0, colon)), value = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
    bool known = false, good = false;
    for (auto& h : kHeaders) {
      if (key == h.name) {
        known = true;
        good = h.parse(rule, value);
      }
    }
    if (!known || !good) {
      RecordViolation(state, name + ": bad header line: " + line);
      return false;
    }
  }
  // Equal emptiness covers both bad cases at once: neither pattern given, or both given. A
  // "match:" with nothing after it counts as not given.
  if (rule->match.empty() == rule->glob.empty()) {
    RecordViolation(state, name + ": needs exactly one of match: and glob:");
    return false;
  }
  return true;
}

// The tests run from channel to text to count, and the order matters: the last one changes the
// state, so it may be reached only when the others have passed.
bool RuleMatches(const State& state, const Rule& rule, std::string_view text, Channel channel) {
  if (!rule.anyChannel && rule.channel != channel) return false;
  std::string t(text);
  // fnmatch returns 0 for a match. With flags 0, "*" also matches slashes and spaces, so "qorctl
  // getconfig -g *" takes in all the rest of the text.
  if (!rule.match.empty() ? t != rule.match : fnmatch(rule.glob.c_str(), t.c_str(), 0) != 0) return false;
  // A match outside the range still uses up a count, which is how a later match can come into
  // range. Rules without a when header keep no counter.
  return !rule.hasWhen || rule.when.covers(BumpCounter(state, "rule:" + rule.name));
}

// Copies the scripted answer, then carries out the file effects in a fixed order: from-host,
// to-host, from-partition, to-partition, host pipes. A failed effect is recorded as a violation
// but does not stop the others or change the exit status. The files list keeps the same order,
// with ok telling which effects worked.
CommandResult ApplyRule(const State& state, const Rule& rule) {
  CommandResult r;
  r.output = rule.output;
  r.exitStatus = rule.exitStatus;
  r.busyPolls = rule.busy;
  r.source = rule.name;
  r.compressed = rule.compressed;
  r.rawLength = rule.rawLength;
  for (auto& slot : rule.fromHost) {
    // Moving the file, rather than copying it, empties the slot. A second command with the same
    // from-host therefore needs a new file from the host, or it records a violation.
    bool ok = state.rename(std::string(kFilesDir) + "/from-host." + slot, std::string(kFilesDir) + "/received." + slot);
    if (!ok) RecordViolation(state, rule.name + ": expected a file in slot " + slot + " from the host; none arrived");
    r.files.push_back({false, slot, ok});
  }
  for (auto& [slot, file] : rule.toHost) {
    std::string bytes;
    bool ok = state.read(file, &bytes) && state.write(std::string(kFilesDir) + "/to-host." + slot, bytes);
    if (!ok) RecordViolation(state, rule.name + ": file " + file + " for slot " + slot + " cannot be read");
    r.files.push_back({true, slot, ok});
  }
  // The controller reads its input from the partition, then writes its output onto it.
  for (auto& name : rule.fromPartition)
    r.files.push_back({false, PartitionSlot(name), PartitionTakeFile(state, rule.name, name)});
  for (auto& [name, file] : rule.toPartition) {
    std::string bytes;
    bool ok = state.read(file, &bytes);
    if (!ok) RecordViolation(state, rule.name + ": file " + file + " for the partition cannot be read");
    // When the state file could not be read nothing is put on the partition, but the effect is
    // still listed below with ok false.
    ok = ok && PartitionPutFile(state, rule.name, name, bytes);
    r.files.push_back({true, PartitionSlot(name), ok});
  }
  // A host file swapped for a named pipe while the command runs (a name changed after its check).
  for (auto& path : rule.hostPipes) {
    // The path must already exist: if unlink fails, mkfifo is not tried and the violation is
    // recorded. The old file has to go first because mkfifo refuses an existing name.
    if (unlink(path.c_str()) != 0 || mkfifo(path.c_str(), 0600) != 0)
      RecordViolation(state, rule.name + ": cannot make " + path + " a named pipe");
  }
  return r;
}

// The first matching rule wins and later files are not looked at, so their when counters stay as
// they are. Earlier rules that matched the text but were out of range have already counted it.
bool FindRule(const State& state, std::string_view text, Channel channel, CommandResult* result) {
  for (auto& file : state.list(kCommandsDir)) {
    if (file.find('.') != std::string::npos) continue;  // "001.14" and the like are data files
    std::string name = std::string(kCommandsDir) + "/" + file, text2;
    Rule rule;
    // A malformed rule is skipped, not fatal: ParseRule has recorded the violation and the files
    // after it still get their chance.
    if (!state.read(name, &text2) || !ParseRule(state, name, text2, &rule)) continue;
    if (RuleMatches(state, rule, text, channel)) {
      *result = ApplyRule(state, rule);
      return true;
    }
  }
  return false;
}

// ---- built-in commands ----

// A built-in prints lines of "label = value" from controller values; "" as key prints the label alone.
struct Line {
  const char* label;
  const char* key;
};

// Fields that the IPMI system-information parameters ("sysinfo.<pp>") or the chassis status also
// carry are read through that layer, so getsysinfo and the IPMI reads show one value.
std::string FieldValue(const State& state, std::string_view key) {
  if (key == "chassis.power") {
    std::vector<uint8_t> status = ChassisStatus(state);
    // Power is bit 0 of the first status byte, so 0x21 reads ON and 0x20 reads OFF. An empty
    // status also reads OFF.
    return !status.empty() && (status[0] & 1) ? "ON" : "OFF";
  }
  long param = 0;
  // The digits after the prefix are hexadecimal: "sysinfo.d1" is parsed as "0xd1", parameter 209.
  // A key without the prefix, or with a suffix that is no number, is looked up as a plain
  // controller value.
  if (key.substr(0, 8) != "sysinfo." || !ParseNumber("0x" + std::string(key.substr(8)), &param))
    return ControllerValue(state, key);
  std::vector<uint8_t> r;
  const uint8_t p = static_cast<uint8_t>(param);
  if (p == 0xC5 && SysInfoGet(state, p, 0, 0, 255, &r)) return std::string(r.begin() + 2, r.begin() + 2 + r[1]);
  // This parameter holds a binary number in byte 1, not text, so it is printed in decimal: 0x0A
  // becomes "10".
  if (p == 0xF4 && SysInfoGet(state, p, 0, 0, 2, &r)) return std::to_string(r[1]);
  std::vector<uint8_t> b = SysInfoStringBuffer(state, p);  // encoding, length, text
  std::string text(b.begin() + 2, b.begin() + 2 + std::min<size_t>(b[1], b.size() - 2));
  // Text stops at the first NUL, which drops padding; when there is none, find returns npos and
  // the whole string is kept.
  return text.substr(0, text.find('\0'));
}

std::string Render(const State& state, std::initializer_list<Line> lines) {
  std::string out;
  for (auto& l : lines) {
    // The newline goes before each row but the first, so the output has no trailing newline. A row
    // with empty label and key adds only this newline and shows as a blank line.
    if (!out.empty()) out += "\n";
    if (l.key[0] == '\0') {
      out += l.label;
    } else {
      char buf[256];
      // Labels are padded to 24 columns so the equals signs line up: "Speed" gets 19 spaces before
      // "= 1000 Mb/s". The buffer limits a finished line to 255 characters.
      snprintf(buf, sizeof buf, "%-24s= %s", l.label, FieldValue(state, l.key).c_str());
      out += buf;
    }
  }
  return out;
}

std::string GetSysInfo(const State& s) {
  return Render(s, {{"Controller Information:", ""},
                    {"Firmware Version", "firmware.version"},
                    {"Firmware Build", "firmware.build"},
                    {"Controller Name", "controller.name"},
                    {"Current IP Address", "nic.ipv4.address"},
                    {"MAC Address", "nic.mac"},
                    {"", ""},
                    {"System Information:", ""},
                    {"System Model", "sysinfo.d1"},
                    {"System Revision", "sysinfo.f4"},
                    {"BIOS Version", "sysinfo.01"},
                    {"Unit Tag", "sysinfo.c5"},
                    {"Host Name", "sysinfo.02"},
                    {"OS Name", "sysinfo.04"},
                    {"Power Status", "chassis.power"}});
}

std::string GetNicCfg(const State& s) {
  return Render(s, {{"IPv4 settings:", ""},
                    {"NIC Enabled", "nic.enabled"},
                    {"IPv4 Enabled", "nic.ipv4.enabled"},
                    {"DHCP Enabled", "nic.ipv4.dhcp"},
                    {"IP Address", "nic.ipv4.address"},
                    {"Subnet Mask", "nic.ipv4.netmask"},
                    {"Gateway", "nic.ipv4.gateway"},
                    {"", ""},
                    {"IPv6 settings:", ""},
                    {"IPv6 Enabled", "nic.ipv6.enabled"},
                    {"", ""},
                    {"LOM Status:", ""},
                    {"NIC Selection", "nic.selection"},
                    {"Link Detected", "nic.link"},
                    {"Speed", "nic.speed"},
                    {"Duplex Mode", "nic.duplex"}});
}

// Uses the same keys as GetSysInfo, so a changed BIOS or firmware value shows up alike in both
// commands.
std::string GetVersion(const State& s) {
  return Render(s, {{"BIOS Version", "sysinfo.01"},
                    {"Controller Version", "firmware.version"},
                    {"Controller Build", "firmware.build"}});
}

constexpr struct {
  const char* name;  // the subcommand, compared ignoring case; built-ins take no further words
  std::string (*run)(const State& state);
} kBuiltins[] = {
    {"getsysinfo", GetSysInfo},
    {"getniccfg", GetNicCfg},
    {"getversion", GetVersion},
};

bool RunBuiltin(const State& state, std::string_view text, CommandResult* result) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Exactly two words are needed, in any case and with any spacing: "QORCTL  GetVersion" runs,
  // while "qorctl getversion -x" has three words and is left to the next step of the caller.
  if (words.size() != 2 || strcasecmp(words[0].c_str(), "qorctl") != 0) return false;
  for (auto& b : kBuiltins) {
    if (strcasecmp(words[1].c_str(), b.name) == 0) {
      result->output = b.run(state);
      result->exitStatus = 0;
      result->source = "builtin";
      return true;
    }
  }
  return false;
}

// Serves two uses: ControllerValue falls back to these rows when the state has no value, and
// InitState writes them out. DefaultValueOf returns the first row that fits, so a second row with
// the same file and key would never be found by it.
constexpr DefaultValue kDefaults[] = {
    {kControllerFile, "firmware.version", "7.10.30.00"},
    {kControllerFile, "hxl.lengthreported", "0"},  // sim_cmdservice.h
    {kControllerFile, "firmware.build", "41"},
    {kControllerFile, "controller.name", "qor-sim"},
    {kControllerFile, "nic.mac", "00:1a:2b:3c:4d:5e"},
    {kControllerFile, "nic.enabled", "1"},
    {kControllerFile, "nic.ipv4.enabled", "1"},
    {kControllerFile, "nic.ipv4.dhcp", "0"},
    {kControllerFile, "nic.ipv4.address", "192.168.0.120"},
    {kControllerFile, "nic.ipv4.netmask", "255.255.255.0"},
    {kControllerFile, "nic.ipv4.gateway", "192.168.0.1"},
    {kControllerFile, "nic.ipv6.enabled", "0"},
    {kControllerFile, "nic.selection", "Dedicated"},
    {kControllerFile, "nic.link", "Yes"},
    {kControllerFile, "nic.speed", "1000 Mb/s"},
    {kControllerFile, "nic.duplex", "Full Duplex"},
};

}  // namespace

const char* ChannelName(Channel channel) { return kChannelNames[static_cast<int>(channel)]; }

bool ParseChannel(std::string_view name, Channel* channel) {
  for (int i = 0; i < 3; ++i) {
    if (name == kChannelNames[i]) {
      *channel = static_cast<Channel>(i);
      return true;
    }
  }
  return false;
}

void SetChannelHook(Channel channel, CommandHook hook) { g_hooks[static_cast<int>(channel)] = hook; }

// Result and traces belong together: whichever step answers, the exit status is stored for
// LastExitStatus and one ledger entry is added, for syntax errors too.
CommandResult RunCommand(const State& state, std::string_view text, Channel channel) {
  CommandResult result;
  CommandHook hook = g_hooks[static_cast<int>(channel)];
  // Short-circuit evaluation gives the precedence, so a rule can override a hook and a hook can
  // override a built-in. A missing hook is simply passed over.
  if (!FindRule(state, text, channel, &result) && !(hook && hook(state, text, channel, &result)) &&
      !RunBuiltin(state, text, &result) && !DefaultAnswer(state, text, channel, &result)) {
    // Starts from a clean result so that nothing a declining step wrote into it leaks into the
    // syntax error.
    result = CommandResult{};
    result.output = kSyntaxErrorText;
    result.exitStatus = kSyntaxErrorExit;
    result.source = "syntax";
  }
  // Rules and built-ins name themselves, so a hook may leave source empty and still be identified
  // in the ledger.
  if (result.source.empty()) result.source = "hook";
  state.write(kLastExitFile, std::to_string(result.exitStatus) + "\n");
  LedgerAppend(state, std::string("run.") + ChannelName(channel), text, {}, {},
               "exit=" + std::to_string(result.exitStatus) + " by " + result.source);
  return result;
}

// Although nothing is logged here, a matching rule is applied in full: its when counter advances
// and its files are moved, just as in a real run.
bool AnswerText(const State& state, std::string_view text, Channel channel, CommandResult* result) {
  return FindRule(state, text, channel, result) || RunBuiltin(state, text, result) ||
         DefaultAnswer(state, text, channel, result);
}

CommandResult RunCommand(std::string_view text, Channel channel) {
  return RunCommand(State::FromEnv(), text, channel);
}

int LastExitStatus(const State& state) {
  long n = 0;
  return ParseNumber(state.readOr(kLastExitFile), &n) ? static_cast<int>(n) : 0;
}

// Decimal, without padding: type 0x0E becomes "14", the form the rule headers use.
std::string FileSlot(uint8_t fileType) { return std::to_string(fileType); }

bool StoreFileFromHost(const State& state, std::string_view slot, std::string_view bytes) {
  return state.write(std::string(kFilesDir) + "/from-host." + std::string(slot), bytes);
}

bool FileForHost(const State& state, std::string_view slot, std::string* bytes) {
  return state.read(std::string(kFilesDir) + "/to-host." + std::string(slot), bytes);
}

// The moved file is preferred. If a command took one file and the host then stored another in the
// same slot, this returns the taken one.
bool ReceivedFile(const State& state, std::string_view slot, std::string* bytes) {
  return state.read(std::string(kFilesDir) + "/received." + std::string(slot), bytes) ||
         state.read(std::string(kFilesDir) + "/from-host." + std::string(slot), bytes);
}

// The null check matters because DefaultValueOf returns nullptr for an unknown key, which must not
// reach a std::string.
std::string ControllerValue(const State& state, std::string_view key) {
  const char* dflt = DefaultValueOf(kControllerFile, key);
  return state.valueOr(kControllerFile, key, dflt ? dflt : "");
}

std::string SysInfoField(const State& state, std::string_view key) { return FieldValue(state, key); }

std::vector<DefaultValue> DefaultValues() { return {std::begin(kDefaults), std::end(kDefaults)}; }

const char* DefaultValueOf(std::string_view file, std::string_view key) {
  for (auto& d : kDefaults) {
    if (file == d.file && key == d.key) return d.value;
  }
  return nullptr;
}

// Leaves a directory in which only the defaults are set. On a failed write it returns false at
// once, with the old files already removed and perhaps some defaults written.
bool InitState(const State& state) {
  if (!state.ok()) return false;
  StateLock lock(state);  // creates the directory
  for (const char* f : {kLedgerFile, kViolationsFile, kCountersFile, kFaultsFile, kLastExitFile}) state.remove(f);
  // Data files beside the rules, such as "commands/001.14", are removed as well.
  for (const char* sub : {kCommandsDir, kFilesDir}) {
    for (auto& f : state.list(sub)) state.remove(std::string(sub) + "/" + f);
  }
  std::vector<std::string> files;  // each default file once, keys in table order
  for (auto& d : kDefaults) {
    if (std::find(files.begin(), files.end(), d.file) == files.end()) files.push_back(d.file);
  }
  for (auto& file : files) {
    std::string text;
    for (auto& d : kDefaults) {
      // One line per row, such as "nic.enabled = 1"; the value is escaped so that special
      // characters survive being read back.
      if (file == d.file) text += std::string(d.key) + " = " + EscapeText(d.value) + "\n";
    }
    if (!state.write(file, text)) return false;
  }
  return ExtCfgPutDefaults(state);
}

}  // namespace qorsim
