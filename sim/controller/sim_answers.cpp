#include "sim_answers.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "sim_chassis.h"
#include "sim_fault.h"
#include "sim_forms.h"
#include "sim_help.h"
#include "sim_ledger.h"
#include "sim_legacy.h"
#include "sim_partfiles.h"
#include "sim_settings.h"
#include "sim_sysinfo.h"

namespace qorsim {
namespace {

// ---- kept files: what the controller holds (certificates, keys, logs, reports) ----
//
// A kept file lives in "kept/<name>" once something was uploaded or written; before that it reads
// its default below. Uploads keep the file where the next download or view reads it back.

constexpr char kCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBzjCCAXWgAwIBAgIUNsiIzrpVOQHEGCatC9uRf/JexVUwCgYIKoZIzj0EAwIw\n"
    "PTELMAkGA1UEBhMCVVMxEDAOBgNVBAoMB0V4YW1wbGUxHDAaBgNVBAMME3Fvci1z\n"
    "aW0uZXhhbXBsZS5jb20wHhcNMjYxMjI3MjMwNzQ1WhcNMzYxMjI0MjMwNzQ1WjA9\n"
    "MQswCQYDVQQGEwJVUzEQMA4GA1UECgwHRXhhbXBsZTEcMBoGA1UEAwwTcW9yLXNp\n"
    "bS5leGFtcGxlLmNvbTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABGk7JgR39/Tp\n"
    "JXDIzkTKAcmiEsos5MljAxE8hptcmfn0p9WweQ/0TN85vioSgvtbvBmCZnIPhkqD\n"
    "gmufhyS5mBajUzBRMB0GA1UdDgQWBBT+pVZ+NZKslY/L/PxgTqN6WHCfYTAfBgNV\n"
    "HSMEGDAWgBT+pVZ+NZKslY/L/PxgTqN6WHCfYTAPBgNVHRMBAf8EBTADAQH/MAoG\n"
    "CCqGSM49BAMCA0cAMEQCIEu+7h7HN0/GhoqaL/2DW5Jb77Mf4RT9ehurok/28T55\n"
    "AiBGFs6la66YINGU6vRnqOw6ctbMCHBK7jZu6MmjwypEuQ==\n"
    "-----END CERTIFICATE-----\n";

constexpr char kCsr[] =
    "-----BEGIN CERTIFICATE REQUEST-----\n"
    "MIIBKzCB0wIBADBxMQswCQYDVQQGEwJVUzEPMA0GA1UECAwGT3JlZ29uMRQwEgYD\n"
    "VQQHDAtTcHJpbmdmaWVsZDEQMA4GA1UECgwHRXhhbXBsZTELMAkGA1UECwwCSVQx\n"
    "HDAaBgNVBAMME3Fvci1zaW0uZXhhbXBsZS5jb20wWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAARpOyYEd/f06SVwyM5EygHJohLKLOTJYwMRPIabXJn59KfVsHkP9Ezf\n"
    "Ob4qEoL7W7wZgmZyD4ZKg4Jrn4ckuZgWoAAwCgYIKoZIzj0EAwIDRwAwRAIgH1J0\n"
    "hR6wGMPsUeDT5wsrh6x6v0dPPm3oA0Ck5B3CGG4CIFQ/1TSjjYHLUlesh7ZvM+xw\n"
    "eAUn5y3GLssvZmHD+KW3\n"
    "-----END CERTIFICATE REQUEST-----\n";

constexpr char kQvlog[] =
    "SeqNumber = 1\nCategory = Audit\nMessage = Login from 192.168.0.10 (root) succeeded\n"
    "SeqNumber = 2\nCategory = Configuration\nMessage = The network settings are changed\n";

constexpr char kTraceLog[] =
    "Dec 27 02:00:00 qor-sim kernel: controller started\nDec 27 02:00:05 qor-sim webserver: started\n";

constexpr char kSel[] =
    "Record:      1\nDate/Time:   12/27/2026 02:00:00\nSource:      system\nSeverity:    Ok\nDescription: Log "
    "area reset/cleared.\n-------------------------------------------------------------------------------\nRecord: "
    "     2\nDate/Time:   12/27/2026 02:05:13\nSource:      system\nSeverity:    Non-Critical\nDescription: The "
    "chassis is open while the power is off.\n";

constexpr char kInventory[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Inventory>\n"
    "<Component Classname=\"Controller\" FQDD=\"Corvane.Embedded.1\"><Version>7.10.30.00</Version></Component>\n"
    "<Component Classname=\"BIOS\" FQDD=\"BIOS.Setup.1-1\"><Version>2.19.1</Version></Component>\n"
    "<Component Classname=\"NIC\" FQDD=\"NIC.Embedded.1-1-1\"><MACAddress>00:1a:2b:3c:4d:5f</MACAddress></Component>\n"
    "</Inventory>\n";

constexpr char kInventoryText[] =
    "[InstanceID: Corvane.Embedded.1]\nDevice Type = Controller\nVersion = 7.10.30.00\n\n"
    "[InstanceID: BIOS.Setup.1-1]\nDevice Type = BIOS\nVersion = 2.19.1\n";

constexpr char kHostInterfaces[] =
    "Host Network Interfaces:\nInterface = vmnic0\nMAC Address = 00:1a:2b:3c:4d:60\nIPv4 Address = 192.168.0.50\n";

constexpr char kInletHistory[] =
    "Timestamp,Inlet Temperature (C)\n2026-12-27 01:00,22\n2026-12-27 02:00,23\n2026-12-27 03:00,22\n";

constexpr char kSerialCapture[] = "login: root\r\nPassword: \r\n[root@h ~]# uptime\r\n 03:00:00 up 1 day\r\n";

constexpr char kDiagnostics[] = "Diagnostics report\nMemory test: Passed\nDisk test: Passed\nNetwork test: Passed\n";

constexpr char kSwInventory[] =
    "ComponentType = FIRMWARE\nElementName = Controller\nVersionString = 7.10.30.00\n"
    "ComponentType = BIOS\nElementName = BIOS\nVersionString = 2.19.1\n";

// A report: a zip archive of stored entries (the form every unzip reads).
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto crc32 = [](const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  auto le = [](std::string* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
  };
  constexpr uint32_t kDosTime = 0x1800, kDosDate = 0x5D9B;  // 03:00, 27 Dec 2026
  std::string zip, central;
  for (const auto& [name, data] : entries) {
    const uint32_t offset = static_cast<uint32_t>(zip.size()), crc = crc32(data);
    const uint32_t size = static_cast<uint32_t>(data.size()), nameLen = static_cast<uint32_t>(name.size());
    le(&zip, 0x04034b50, 4), le(&zip, 10, 2), le(&zip, 0, 2), le(&zip, 0, 2), le(&zip, kDosTime, 2);
    le(&zip, kDosDate, 2), le(&zip, crc, 4), le(&zip, size, 4), le(&zip, size, 4), le(&zip, nameLen, 2);
    le(&zip, 0, 2);
    zip += name + data;
    le(&central, 0x02014b50, 4), le(&central, 20, 2), le(&central, 10, 2), le(&central, 0, 2), le(&central, 0, 2);
    le(&central, kDosTime, 2), le(&central, kDosDate, 2), le(&central, crc, 4), le(&central, size, 4);
    le(&central, size, 4), le(&central, nameLen, 2), le(&central, 0, 2), le(&central, 0, 2), le(&central, 0, 2);
    le(&central, 0, 2), le(&central, 0, 4), le(&central, offset, 4);
    central += name;
  }
  const uint32_t at = static_cast<uint32_t>(zip.size()), count = static_cast<uint32_t>(entries.size());
  zip += central;
  le(&zip, 0x06054b50, 4), le(&zip, 0, 2), le(&zip, 0, 2), le(&zip, count, 2), le(&zip, count, 2);
  le(&zip, static_cast<uint32_t>(central.size()), 4), le(&zip, at, 4), le(&zip, 0, 2);
  return zip;
}

std::string Report(const State&) {
  return StoredZip({{"tsr/controller.log", kTraceLog}, {"tsr/sel.txt", kSel}, {"tsr/inventory.xml", kInventory}});
}
std::string CareTrace(const State&) { return StoredZip({{"caretrace/controller.log", kTraceLog}, {"caretrace/sel.txt", kSel}}); }
std::string Dump(const State&) { return StoredZip({{"dump/controller.log", kTraceLog}}); }
std::string ConfigXml(const State& s) { return SettingsExport(s, "xml"); }
std::string JobQueueText(const State& state);

struct KeptDefault {
  const char* name;
  const char* bytes;                          // the default, or
  std::string (*make)(const State&) = nullptr;  // made from the controller's state when read
};

constexpr KeptDefault kKept[] = {
    {"sslcert", kCertificate},     {"csr", kCsr},
    {"bioscert", kCertificate},    {"httpsbootcert", kCertificate},
    {"qvlog", kQvlog},             {"sel", kSel},
    {"tracelog", kTraceLog},       {"inventory.xml", kInventory},
    {"hwinv", kInventoryText},     {"hostosip", kHostInterfaces},
    {"inlet", kInletHistory},      {"serialcapture", kSerialCapture},
    {"diagnostics", kDiagnostics}, {"swinventory", kSwInventory},
    {"sshkey", ""},                {"tsr.zip", nullptr, Report},
    {"caretrace.zip", nullptr, CareTrace}, {"dump.zip", nullptr, Dump},
    {"config.export", nullptr, ConfigXml},   {"jobqueue", nullptr, JobQueueText},
    {"faultlist", "No faults found.\n"},
    {"chassislog", "12/27/2026 02:00:00 Chassis power on\n12/27/2026 02:00:10 Fan 1 speed normal\n"},
    {"qordump.status", "A controller dump is ready; qorctl qordump -g dlog exports it.\n"}, {"debug.answer", "ZGVidWcgdW5ibG9jayBhbnN3ZXI="},
    {"eventfilter", "Filter 1: System Health / Ok = Disabled\nFilter 2: System Health / Critical = Enabled\n"},
    {"raid.controllers", "RAID.Integrated.1-1\n   Status = Ok\n   Name = Integrated RAID Controller 1\n"},
    {"raid.none", "ERROR: STOR0103 : No virtual disks are displayed.\n"},
    {"challenge.response", "{\"signature\": \"c2ltdWxhdGVkIHNpZ25hdHVyZQ==\", \"certificate\": \"qor-sim\"}\n"},
};

constexpr char kKeptDir[] = "kept";

// The default text of a kept name ("" when it has none).
std::string KeptDefaultOf(std::string_view name) {
  for (const KeptDefault& k : kKept)
    if (name == k.name && k.bytes != nullptr) return k.bytes;
  return "";
}

// The kept name of a text: a name with "$t" takes the value of the text's "-t" option ("sslcert.$t").
std::string Option(std::string_view text, std::string_view option) {
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) {
    if (w == option && in >> w) {
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      return w;
    }
  }
  return {};
}

std::string Expand(std::string_view pattern, std::string_view text) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '$' && i + 1 < pattern.size()) {
      out += Option(text, std::string("-") + pattern[++i]);
    } else {
      out += pattern[i];
    }
  }
  return out;
}

bool ReadKept(const State& state, const std::string& name, std::string* bytes) {
  if (state.read(std::string(kKeptDir) + "/" + name, bytes)) return true;
  for (const KeptDefault& k : kKept) {
    // "sslcert.1" falls back to the default of "sslcert".
    if (name == k.name || (name.rfind(k.name, 0) == 0 && name.size() > strlen(k.name) && name[strlen(k.name)] == '.')) {
      *bytes = k.make != nullptr ? k.make(state) : k.bytes;
      return true;
    }
  }
  return false;
}

bool Keep(const State& state, const std::string& name, std::string_view bytes) {
  return state.write(std::string(kKeptDir) + "/" + name, bytes);
}

// ---- jobs: the controller's job queue ----

constexpr char kJobsFile[] = "jobs";

// Creates a finished job; its identifier ("JID_7").
std::string NewJob(const State& state, std::string_view name) {
  const std::string id = "JID_" + std::to_string(BumpCounter(state, "jobs"));
  state.setValue(kJobsFile, id, std::string(name) + "\tCompleted\tThe command was successful");
  return id;
}

std::string JobText(const std::string& id, const std::string& record) {
  std::string fields[3];
  std::istringstream in(record);
  for (auto& f : fields) std::getline(in, f, '\t');
  return "[Job ID=" + id + "]\nJob Name=" + fields[0] + "\nStatus=" + fields[1] + "\nStart Time=[Now]\nExpiration Time=[NA]\n"
         "Message=[" + fields[2] + "]\nPercent Complete=[100]";
}

// ---- rows ----

// What a row does with a file: takes the host's file of a pass-through slot, gives the host one,
// reads one from its partition, writes one onto it. `where` is the slot or the partition file name,
// `kept` the kept file (both may name the text's options: "$f" is the value of "-f").
// Upload and Serve are the web server's alone (a file from the host, a file served in pieces); the
// pass-through has nothing to move there.
enum class Move : uint8_t { None, FromHost, ToHost, FromPartition, ToPartition, Upload, Serve };
struct FileStep {
  Move move = Move::None;
  const char* where = nullptr;
  const char* kept = nullptr;
  bool base64 = false;   // a file for the host goes Base64-encoded (the BIOS certificates)
  // A log for the host is cut to the records its view selects: the options naming the first record
  // (from 1), how many, and the category ("-s -c", "-q -n -c").
  const char* range = nullptr;
};

std::string Base64(std::string_view in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += i + 1 < in.size() ? kAlphabet[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// A kept file as it goes to the host.
bool ReadForHost(const State& state, const FileStep& step, const std::string& kept, std::string* bytes) {
  if (!ReadKept(state, kept, bytes)) return false;
  if (step.base64) *bytes = Base64(*bytes);
  return true;
}

// A row's own work beside its files: fills the output (the row's output is the start of it).
using RowRun = bool (*)(const State& state, std::string_view text, CommandResult* result);

// Where the web server serves a row's download: in numbered pieces under `stem` ("gettsr"); a sized
// download gives its "size" first and raw pieces of 51200 bytes. No stem: the output is the file.
struct WebPieces {
  const char* stem = nullptr;
  bool sized = false;
};

struct AnswerRow {
  const char* form;  // sim_forms.h
  int exit;
  const char* output;
  FileStep steps[2] = {};
  RowRun run = nullptr;
  WebPieces pieces = {};
};

// ---- getsysinfo with options: the sections its flags select ----
//
// A row of a section: its label and where its value comes from (a field of SysInfoField, or a text
// made from the state).
struct SysInfoLine {
  const char* label;
  const char* field = nullptr;
  std::string (*make)(const State&) = nullptr;
};

std::string Setting(const State& state, const char* attribute) {
  std::string value;
  return SettingValue(state, attribute, &value) ? value : "";
}

// The link-local address the controller forms from its MAC address (modified EUI-64).
std::string LinkLocal(const State& state) {
  unsigned m[6] = {};
  if (sscanf(ControllerValue(state, "nic.mac").c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) != 6)
    return "::";
  char text[64];
  snprintf(text, sizeof text, "fe80::%x:%x:%x:%x/64", ((m[0] ^ 2u) << 8) | m[1], (m[2] << 8) | 0xffu, 0xfe00u | m[3],
           (m[4] << 8) | m[5]);
  return text;
}

// The watchdog's action and countdowns, from the Get Watchdog Timer bytes the IPMI reads see.
std::string WatchdogAction(const State& state) {
  static constexpr const char* kActions[] = {"No action", "Hard Reset", "Power Down", "Power Cycle"};
  const std::vector<uint8_t> w = WatchdogTimer(state);
  return w.size() > 1 && (w[1] & 7) < 4 ? kActions[w[1] & 7] : "Unknown";
}
std::string Countdown(const std::vector<uint8_t>& w, size_t at) {
  return w.size() > at + 1 ? std::to_string((w[at] | w[at + 1] << 8) / 10) + " seconds" : "0 seconds";
}
std::string WatchdogInitial(const State& state) { return Countdown(WatchdogTimer(state), 4); }
std::string WatchdogPresent(const State& state) { return Countdown(WatchdogTimer(state), 6); }
std::string DnsName(const State& state) { return Setting(state, "Corvane.NIC.DNSQorName"); }
std::string DnsDomain(const State& state) { return Setting(state, "Corvane.NIC.DNSDomainName"); }
std::string Zero(const State&) { return "0"; }
std::string NoAddress(const State&) { return "0.0.0.0"; }
std::string NoAddress6(const State&) { return "::"; }
std::string NicMac(const State&) { return "00:1a:2b:3c:4d:5f"; }  // the embedded NIC of the inventory

constexpr SysInfoLine kControllerLines[] = {{"Firmware Version", "firmware.version"},
                                            {"Firmware Build", "firmware.build"},
                                            {"Controller Name", "controller.name"},
                                            {"MAC Address", "nic.mac"}};
constexpr SysInfoLine kCommonLines[] = {{"Register DNS QOR Name", nullptr, Zero},
                                        {"DNS QOR Name", nullptr, DnsName},
                                        {"Current DNS Domain", nullptr, DnsDomain},
                                        {"Domain Name from DHCP", nullptr, Zero}};
constexpr SysInfoLine kIPv4Lines[] = {{"Enabled", "nic.ipv4.enabled"},
                                      {"Current IP Address", "nic.ipv4.address"},
                                      {"Current IP Gateway", "nic.ipv4.gateway"},
                                      {"Current IP Netmask", "nic.ipv4.netmask"},
                                      {"DHCP Enabled", "nic.ipv4.dhcp"},
                                      {"Current DNS Server 1", nullptr, NoAddress},
                                      {"Current DNS Server 2", nullptr, NoAddress},
                                      {"DNS Servers from DHCP", nullptr, Zero}};
constexpr SysInfoLine kIPv6Lines[] = {{"Enabled", "nic.ipv6.enabled"},
                                      {"Current IP Address 1", nullptr, NoAddress6},
                                      {"Current IP Gateway", nullptr, NoAddress6},
                                      {"Link Local IP Address", nullptr, LinkLocal},
                                      {"DNS Servers from DHCPv6", nullptr, Zero},
                                      {"Current DNS Server 1", nullptr, NoAddress6},
                                      {"Current DNS Server 2", nullptr, NoAddress6}};
constexpr SysInfoLine kSystemLines[] = {{"System Model", "sysinfo.d1"}, {"System Revision", "sysinfo.f4"},
                                        {"System BIOS Version", "sysinfo.01"}, {"Unit Tag", "sysinfo.c5"},
                                        {"Host Name", "sysinfo.02"},       {"OS Name", "sysinfo.04"},
                                        {"Power Status", "chassis.power"}};
constexpr SysInfoLine kWatchdogLines[] = {{"Recovery Action", nullptr, WatchdogAction},
                                          {"Present countdown value", nullptr, WatchdogPresent},
                                          {"Initial countdown value", nullptr, WatchdogInitial}};
constexpr SysInfoLine kMacLines[] = {{"NIC1 Ethernet", nullptr, NicMac}};

// The sections in the order they are shown, each with the flags that select it.
constexpr struct {
  const char* title;
  std::span<const SysInfoLine> lines;
  const char* flags;
} kSysInfoSections[] = {
    {"Controller Information", kControllerLines, "-d -r"}, {"Common settings", kCommonLines, "-c"},
    {"IPv4 settings", kIPv4Lines, "-4"},                   {"IPv6 settings", kIPv6Lines, "-6"},
    {"System Information", kSystemLines, "-s"},            {"Watchdog Information", kWatchdogLines, "-w"},
    {"Embedded NIC MAC Addresses", kMacLines, "-s"},
};

bool HasWord(std::string_view text, std::string_view word) {
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;)
    if (w == word) return true;
  return false;
}

// The sections the flags select (all of them with none but -A); -A shows the values quoted, without labels.
bool SysInfoSections(const State& state, std::string_view text, CommandResult* r) {
  auto flagged = [text](const char* flags) {
    std::istringstream in(flags);
    for (std::string f; in >> f;)
      if (HasWord(text, f)) return true;
    return false;
  };
  bool any = false;
  for (const auto& section : kSysInfoSections) any = any || flagged(section.flags);
  const bool quoted = HasWord(text, "-A");
  std::string out;
  for (const auto& section : kSysInfoSections) {
    if (any && !flagged(section.flags)) continue;
    if (quoted) {
      out += std::string(out.empty() ? "" : " ") + "\"" + section.title + ":\"";
    } else {
      out += std::string(out.empty() ? "" : "\n\n") + section.title + ":";
    }
    for (const SysInfoLine& line : section.lines) {
      const std::string value = line.field != nullptr ? SysInfoField(state, line.field) : line.make(state);
      char row[256];
      if (quoted) {
        snprintf(row, sizeof row, " \"%s\"", value.c_str());
      } else {
        snprintf(row, sizeof row, "\n%-24s= %s", line.label, value.c_str());
      }
      out += row;
    }
  }
  r->output = out;
  return true;
}

// ---- help ----

bool HelpList(const State&, std::string_view, CommandResult* r) {
  r->output = HelpListing();
  return true;
}

bool HelpOf(const State&, std::string_view text, CommandResult* r) {
  std::istringstream in{std::string(text)};
  std::string q, help, name;
  in >> q >> help >> name;
  if (!HelpText(name, &r->output)) r->output = kNoHelpText;
  return true;
}

// ---- logs: the records a view selects (the first, how many, a category) ----

constexpr char kSequenced[] = "SeqNumber = ";

// The records of a log: blocks between lines of dashes (the SEL), blocks from one sequence number to
// the next (the provisioning log), else lines.
std::vector<std::string> Records(const std::string& log) {
  std::vector<std::string> records;
  const bool blocks = log.find("\n---") != std::string::npos, sequenced = log.rfind(kSequenced, 0) == 0;
  std::istringstream in(log);
  std::string record;
  for (std::string line; std::getline(in, line);) {
    if (sequenced) {
      if (line.rfind(kSequenced, 0) == 0 && !record.empty()) records.push_back(record), record.clear();
      record += line + "\n";
    } else if (!blocks) {
      records.push_back(line + "\n");
    } else if (line.rfind("---", 0) == 0) {
      records.push_back(record);
      record.clear();
    } else {
      record += line + "\n";
    }
  }
  if (!record.empty()) records.push_back(record);
  return records;
}

// A record as -A (values without their labels) and -o (the record on one line) show it.
std::string RecordForm(const std::string& record, bool values, bool oneLine) {
  std::string out;
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(": ");
    if (values && colon != std::string::npos) line = line.substr(line.find_first_not_of(' ', colon + 1));
    out += (oneLine && !out.empty() ? " " : "") + line + (oneLine ? "" : "\n");
  }
  return oneLine ? out + "\n" : out;
}

// Whether a provisioning-log record is of the category (case ignored).
bool OfCategory(const std::string& record, const std::string& category) {
  static constexpr char kLabel[] = "\nCategory = ";
  const size_t at = record.find(kLabel);
  if (at == std::string::npos) return false;
  const size_t from = at + strlen(kLabel), end = record.find('\n', from);
  return strcasecmp(record.substr(from, end - from).c_str(), category.c_str()) == 0;
}

std::string SelectRecords(const std::string& log, std::string_view text, const char* range) {
  std::istringstream names(range);
  std::string firstName, countName, categoryName;
  names >> firstName >> countName >> categoryName;
  const std::string start = Option(text, firstName), many = Option(text, countName);
  const std::string category = categoryName.empty() ? "" : Option(text, categoryName);
  const bool values = HasWord(text, "-A"), oneLine = HasWord(text, "-o");
  if (start.empty() && many.empty() && category.empty() && !values && !oneLine) return log;
  std::vector<std::string> records;
  for (const std::string& record : Records(log))
    if (category.empty() || OfCategory(record, category)) records.push_back(record);
  const size_t first = start.empty() ? 1 : strtoul(start.c_str(), nullptr, 10);
  const size_t n = many.empty() ? records.size() : strtoul(many.c_str(), nullptr, 10);
  const bool blocks = log.find("\n---") != std::string::npos;
  const std::string separator = blocks && !oneLine ? std::string(79, '-') + "\n" : "";
  std::string out;
  for (size_t i = first == 0 ? 0 : first - 1; i < records.size() && i + 1 < first + n; ++i)
    out += (out.empty() ? "" : separator) + RecordForm(records[i], values && blocks, oneLine);
  return out;
}

// A job-starting export: the job identifier is the reply.
bool StartJob(const State& state, std::string_view text, CommandResult* r) {
  std::istringstream in{std::string(text)};
  std::string q, sub, op;
  in >> q >> sub >> op;
  if (sub == "get") {  // the configuration export: its file as it stands now
    std::string form = Option(text, "-t");
    for (char& c : form) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const std::string exported = SettingsExport(state, form == "json" ? "json" : "xml");
    Keep(state, "config.export", exported);
    // Also in pass-through slot 14: the host's fall-back when the partition road fails.
    state.write(std::string(kFilesDir) + "/to-host.14", exported);
  }
  r->output = NewJob(state, sub == "get" ? "Export: Configuration" : sub == "caretrace" ? "CareTrace Collection"
                                          : sub == "diagnostics" ? "Diagnostics Export" : "Tech Support Report");
  return true;
}

bool JobStatus(const State& state, std::string_view text, CommandResult* r) {
  std::string id = Option(text, "xmlstatus");
  std::string record;
  if (!state.value(kJobsFile, id, &record)) {
    r->output = "ERROR: Invalid Job ID " + id + ".";
    r->exitStatus = 3;
    return true;
  }
  r->output = "100";
  return true;
}

bool JobQueue(const State& state, std::string_view text, CommandResult* r) {
  const std::string only = Option(text, "-i");
  std::string out = "-------------------------JOB QUEUE------------------------\n";
  bool found = false;
  for (const auto& [id, record] : state.values(kJobsFile)) {
    if (!only.empty() && id != only) continue;
    out += JobText(id, record) + "\n----------------------------------------------------------\n";
    found = true;
  }
  if (!only.empty() && !found) {
    r->output = "ERROR: Invalid Job ID " + only + ".";
    r->exitStatus = 3;
    return true;
  }
  r->output = out;
  return true;
}

bool JobQueueDelete(const State& state, std::string_view, CommandResult* r) {
  state.remove(kJobsFile);
  r->output = "QOR1024: Successfully deleted the jobs.";
  return true;
}

// An update package taken from the firmware-update partition: a job that finishes at once.
bool UpdateJob(const State& state, std::string_view text, CommandResult* r) {
  const std::string id = NewJob(state, "Firmware Update: " + Option(text, "-f"));
  r->output = "Update job " + id + " is created for " + Option(text, "-f") +
              ".\nUse the \"qorctl jobqueue view -i " + id + "\" command to view its status.";
  return true;
}

// The configuration import (XML or JSON) the controller took from its partition.
bool ImportJob(const State& state, std::string_view, CommandResult* r) {
  std::string bytes;
  const int changed = ReadKept(state, "config.import", &bytes) ? SettingsImport(state, bytes) : -1;
  if (changed < 0) {
    r->output = "ERROR: The configuration file is not an XML or JSON configuration export.";
    r->exitStatus = 3;
    return true;
  }
  const std::string id = NewJob(state, "Import Configuration");
  r->output = "Import of the configuration file is completed: " + std::to_string(changed) +
              " settings applied.\nJob ID = " + id;
  return true;
}

std::string JobQueueText(const State& state) {
  CommandResult r;
  JobQueue(state, "", &r);
  return r.output;
}

// A fresh self-signed web server certificate: the uploaded one is dropped.
bool ResetCertificate(const State& state, std::string_view, CommandResult*) {
  state.remove(std::string(kKeptDir) + "/sslcert.1");
  return true;
}

// A view of what the controller holds: the kept file is the output.
template <const char* kName>
bool ShowKept(const State& state, std::string_view, CommandResult* r) {
  std::string bytes;
  ReadKept(state, kName, &bytes);
  r->output += bytes;
  return true;
}
// "getconfig -g corvaneInfo": the firmware build, version and name of a fresh controller, read-only.
bool CorvaneInfo(const State&, std::string_view, CommandResult* r) {
  r->output = "# corvaneBuildInfo=" + FreshSetting("Corvane.Info.Build") + "\n# corvaneVersionInfo=" +
              FreshSetting("Corvane.Info.Version") + "\n# corvaneName=" + FreshSetting("Corvane.Info.Name");
  return true;
}

constexpr char kSshKeyName[] = "sshkey";
constexpr char kHwInvName[] = "hwinv";
constexpr char kDumpStatusName[] = "qordump.status";
constexpr char kChallengeResponseName[] = "challenge.response";

constexpr FileStep Give(const char* slot, const char* kept) { return {Move::ToHost, slot, kept}; }
constexpr FileStep GiveRecords(const char* slot, const char* kept) { return {Move::ToHost, slot, kept, false, "-s -c"}; }
constexpr char kQvlogRange[] = "-q -n -c";  // a provisioning-log view: from a sequence number, a count, a category
constexpr FileStep GiveBase64(const char* slot, const char* kept) { return {Move::ToHost, slot, kept, true}; }
constexpr FileStep Take(const char* slot, const char* kept) { return {Move::FromHost, slot, kept}; }
constexpr FileStep Read(const char* file, const char* kept) { return {Move::FromPartition, file, kept}; }
constexpr FileStep Write(const char* file, const char* kept) { return {Move::ToPartition, file, kept}; }
constexpr FileStep Upload(const char* kept) { return {Move::Upload, "", kept}; }
constexpr FileStep Serve(const char* kept) { return {Move::Serve, "", kept}; }

// The options that share a network location with a file option, and those of a provisioning-log view.
#define SHARE "[-l <share>] [-u <user>] [-p <password>]"
#define QVLOG_VIEW                                                                                         \
  "[-a <agent>] [-b <sub-category>] [-c <category>] [-e <end>] [-n <count>] [-q <sequence>] [-r <start>] " \
  "[-s <severity>] [-k <filter>]"
#define LOG_RANGE "[-s|--start <start>] [-c|--count <count>] [-A] [-o] [-d|--delay <delay>]"

// One row per command form (sim_forms.h: the words and options the controller reads, in any order),
// tried in order after the settings (sim_settings.h): the exit status, the output, the files it
// moves, its own work, and the stem the web server serves its download under. Steps and work see the
// text as the form rebuilds it (its options in the form's order and spelling).
// A subcommand the default controller learns is a row here and an entry in its help (sim_help.cpp).
const AnswerRow kAnswerRows[] = {
    // The help listing and the help of each subcommand it lists.
    {"qorctl help", 0, "", {}, HelpList},
    {"qorctl help *", 0, "", {}, HelpOf},
    // The other usage examples.
    {"qorctl getsysinfo [-d] [-c] [-4] [-6] [-r] [-w] [-s] [-A]", 0, "", {}, SysInfoSections},
    {"getsysinfo_nup", 0, "Unit Tag = SVC1234"},  // the remote query without credentials
    {"qorctl getqortime", 0, "Sun Dec 27 03:00:00 2026"},
    {"qorctl getqortime -d", 0, "20261227030000.000000+000"},
    // Probes of the configuration commands: both forms work, ini files too.
    {"qorctl getconfig", 0, ""},
    {"qorctl config", 0, ""},
    {"qorctl get inisupport", 0, ""},
    {"qorctl qorinternalversion -l <level>", 0, "Version = 3"},
    {"qorctl getconfig -g corvaneInfo", 0, "", {}, CorvaneInfo},
    {"qorctl getconfig -g <group> [-o <object>] [-i <index>] [-v]", 3,
     "ERROR: The specified group is not known to this controller."},
    // The configuration export and import (XML, JSON): a job, then the file on the partition (or
    // in pass-through chunks with " -v 1"); the import taken from the partition.
    {"qorctl get -t <type> -f <file> " SHARE " [-c <FQDD>] [--clone] [--includero] [--includeph] "
     "[--includeCustomTelemetry] [--replace] [--customdefaults]",
     0, "", {Serve("config.export")}, StartJob, {"getxmlconfig"}},
    {"qorctl get xmlstatus <job> [-v]", 0, "", {}, JobStatus},
    {"qorctl get copytotavor", 0, "", {Write("_xmlconfig", "config.export")}},
    {"qorctl get removefile", 0, ""},
    {"qorctl set copyfromtavor", 0, "", {Read("_xmlimport", "config.import")}},
    {"qorctl set -f <file> -t <type> " SHARE " [-b <reboot-type>] [-w <wait>] [-s <end-state>] [-c <FQDD>] "
     "[--preview] [--customdefaults]",
     0, "", {Upload("config.import")}, ImportJob},
    {"qorctl eventfilters get -c dummy -f", 0, ""},
    // The job queue.
    {"qorctl jobqueue view [-i <job>]", 0, "", {Serve("jobqueue")}, JobQueue, {"jobqview"}},
    {"qorctl getcmdparsestatus", 0, "ParseComplete"},
    {"qorctl hwinventory export newcmdsupport", 0, "Supported"},
    {"qorctl hwinventory getparsestatus", 0, "ParseComplete XmlCreated"},
    {"qorctl * getparsestatus", 0, "ParseComplete"},
    {"qorctl * getcopystatus", 0, "Complete"},
    {"qorctl * getcopystatus remove", 0, ""},
    {"qorctl faultlist swcreate", 0, "", {Serve("faultlist")}, nullptr, {"flview"}},
    {"qorctl faultlist view", 0, "No faults found."},
    {"qorctl jobqueue delete [--all] [-i <job>]", 0, "", {}, JobQueueDelete},
    // The logs. getsel and gettracelog hand the log over as pass-through file 11, cut to the records
    // that -s (first, from 1) and -c (how many) select; a provisioning-log view selects with -q (the
    // first), -n (how many) and -c (a category).
    {"qorctl getsel " LOG_RANGE " [-E] [-R]", 0, "", {GiveRecords("11", "sel")}, nullptr, {"gimmesellog"}},
    {"qorctl getsel -i [-A]", 0, "Total Records: 2"},
    {"qorctl gettracelog " LOG_RANGE, 0, "", {GiveRecords("11", "tracelog")}, nullptr, {"gimmesellog"}},
    {"qorctl gettracelog -i [-A]", 0, "Total Records: 2"},
    {"qorctl getqorlog [-s|--start <start>] [-c|--count <count>]", 0,
     "12/27/2026 02:00:00 Login from 192.168.0.10 (root) succeeded\n12/27/2026 02:05:00 Logout of root"},
    {"qorctl getqorlog -i", 0, "Total Records: 2"},
    // The provisioning log: written onto the partition as "remoteviewqvlog" for view and export, or
    // handed over as pass-through file 8 for the lines with " -v". "view -i" counts the records.
    {"qorctl qvlog view -i", 0, "Start = 1, End = 2"},
    {"qorctl qvlog view " QVLOG_VIEW " -v", 0, "", {{Move::ToHost, "8", "qvlog", false, kQvlogRange}}},
    {"qorctl qvlog view " QVLOG_VIEW, 0, "", {{Move::ToPartition, "remoteviewqvlog", "qvlog", false, kQvlogRange}}},
    {"qorctl qvlog qvlogview " QVLOG_VIEW, 0, "", {{Move::Serve, "", "qvlog", false, kQvlogRange}}, nullptr,
     {"gimmelog"}},
    {"qorctl qvlog export -f <file> " SHARE " [--complete] -v", 0, "", {Give("8", "qvlog")}, nullptr, {"gimmelog"}},
    {"qorctl qvlog export -f <file> " SHARE " [--complete]", 0, "", {Write("remoteviewqvlog", "qvlog")}, nullptr,
     {"gimmelog"}},
    {"qorctl qvlog worknote add -m <text>", 0, "The work note is added."},
    // The generation probe of the file-based subcommands answers from the settings (Info.ServerGen).
    // Certificates, keys and the CSR in pass-through files: 0 certificate, 1 keytab, 2 key,
    // 5 SSH key, 6 CSR; the upload is kept where the download reads it.
    {"qorctl sslcertdownload -f <file> -t <type> [-i <instance>]", 0, "Certificate successfully downloaded from the QOR.",
     {Give("0", "sslcert.$t")}},
    {"qorctl sslcertupload -f <file> -k <key-file> -t <type> [-i <instance>] [-d] [-e <n>] [-p <PIN>]", 0,
     "Certificate and key successfully uploaded to the QOR.", {Take("0", "sslcert.$t"), Take("2", "sslkey.$t")}},
    {"qorctl sslcertupload -f <file> -t <type> [-i <instance>] [-d] [-e <n>] [-p <PIN>]", 0,
     "Certificate successfully uploaded to the QOR.", {Take("0", "sslcert.$t")}},
    {"qorctl sslkeyupload -f <file> -t <type>", 0, "", {Take("2", "sslkey.$t")}},
    {"qorctl sslcsrgen -g [-t <type>]", 0, ""},
    {"qorctl sslcsrgen -f <file> [-t <type>]", 0, "", {Give("6", "csr")}},
    {"qorctl sslcsrgen -s", 0, "CSR generation is complete."},
    {"qorctl krbkeytabupload -f <file>", 0, "", {Take("1", "keytab")}},
    {"qorctl usercertupload -f <file> -t <type> -i <index>", 0, "User certificate successfully uploaded to the QOR.",
     {Take("0", "usercert.$i.$t")}},
    {"qorctl sshpkauth -i <user> -k <key> -f <file> [-p <privilege>]", 0, "Key file successfully uploaded.",
     {Take("5", "sshkey")}},
    {"qorctl sshpkauth -v -i <user> -k <key>", 0, "", {}, ShowKept<kSshKeyName>},
    {"qorctl sshpkauth -d -i <user> -k <key>", 0, "Key deleted successfully."},
    // BIOS and HTTPS boot certificates: the export in pass-through file 0, the import on the partition.
    {"qorctl bioscert export -t <key-type> -k <type> [-v <value>] [-f <file>] " SHARE, 0,
     "Certificate successfully exported.", {GiveBase64("0", "bioscert")}},
    {"qorctl bioscert import -t <key-type> -k <type> -f <file> " SHARE, 0, "Certificate successfully imported.",
     {Read("$f", "bioscert")}},
    {"qorctl bioscert import -t <key-type> -k <type>", 0, "Certificate successfully deleted."},
    {"qorctl httpsbootcert export [-i <instance>] [-f <file>] " SHARE, 0, "Certificate successfully exported.",
     {Give("0", "httpsbootcert")}},
    {"qorctl httpsbootcert import [-i <instance>] [-f <file>] " SHARE, 0, "Certificate successfully imported.",
     {Take("0", "httpsbootcert")}},
    // Debug authorization: the newer form, the token in pass-through file 9.
    {"qorctl debug NewDGAInternalCmd", 0, "NewDGAImplementation\n"},
    {"qorctl debug grant -f <file> [-l <location>]", 0, "Debug privileges granted.", {Take("9", "debug.token")}},
    {"qorctl debug unblock ...", 0, "", {Give("9", "debug.answer")}},
    // Exports written onto the partition.
    {"qorctl inlettemphistory export -f <file> [-t <type>] " SHARE " -v 1", 0, "", {Give("12", "inlet")}, nullptr,
     {"getinlethistory"}},
    {"qorctl inlettemphistory export -f <file> [-t <type>] " SHARE, 0, "", {Write("localtemphistoryfile", "inlet")},
     nullptr, {"getinlethistory"}},
    {"qorctl inlettemphistory export remove", 0, ""},
    {"qorctl serialcapture export -f <file> " SHARE " -v 1", 0, "", {Give("18", "serialcapture")}, nullptr,
     {"getsdc"}},
    {"qorctl serialcapture export -f <file> " SHARE, 0, "", {Write("_local_serialdatacaptured", "serialcapture")},
     nullptr, {"getsdc"}},
    {"qorctl hwinventory", 0, "", {}, ShowKept<kHwInvName>},
    {"qorctl hwinventory hwcreate", 0, "", {Write("hwinvlocal", "hwinv")}, nullptr, {"hwview"}},
    {"qorctl hwinventory export -f <file> " SHARE " [-b <progress>]", 0, "", {Write("L_hw_inventory.xml", "inventory.xml")}, nullptr,
     {"gethwinventory"}},
    {"qorctl gethostnetworkinterfaces", 0, "", {Write("hostosip", "hostosip")}, nullptr, {"gethostosip"}},
    {"qorctl techsupreport export -f <file> " SHARE " -v", 0, "", {Write("qor_local_tsr", "tsr.zip")}, nullptr,
     {"gettsr", true}},
    {"qorctl techsupreport export -f <file> " SHARE, 0, "", {Serve("tsr.zip")}, nullptr, {"gettsr", true}},
    {"qorctl techsupreport collect ...", 0, "", {}, StartJob},
    {"qorctl caretrace collect ...", 0, "", {Serve("caretrace.zip")}, StartJob, {"gettsr", true}},
    {"qorctl caretrace exportlastcollection -f <file> " SHARE " -v", 0, "", {Write("qor_local_tsr", "caretrace.zip")},
     nullptr, {"gettsr", true}},
    {"qorctl caretrace exportlastcollection -f <file> " SHARE, 0, "", {Serve("caretrace.zip")}, nullptr,
     {"gettsr", true}},
    {"qorctl qordump -s", 0, "100"},
    {"qorctl qordump -g <log>", 0, "", {Write("dumplog_qordump.zip", "dump.zip")}, nullptr, {"getqordump", true}},
    {"qorctl qordump", 0, "", {Serve("qordump.status")}, ShowKept<kDumpStatusName>, {"getqordump"}},
    {"qorctl getsdc CHECK", 0, ""},
    {"qorctl diagnostics diagcreate", 0, "", {Write("Localdiags", "diagnostics")}},
    {"qorctl diagnostics export ...", 0, "", {Serve("diagnostics")}, StartJob, {"diaglocalexport"}},
    // Firmware: an update package taken from the partition becomes a job.
    {"qorctl update -f <file> " SHARE " [--reboot]", 0, "", {Read("$f", "update.package")}, UpdateJob},
    {"qorctl fwupdate -s", 0, "Firmware update is not currently in progress\n"},
    {"qorctl sslresetcfg", 0, "", {}, ResetCertificate},
    {"qorctl testkmsconnectivity [-p|--userprofile <profile>]", 0,
     "Connectivity test to the key management server passed."},
    {"qorctl bootblock -u", 0, "Bootblock updated successfully.", {Upload("bootblock")}},
    {"qorctl bootblock", 0, "Bootblock version 1.0.2"},
    {"qorctl edid update [-f <file>]", 0, "EDID updated successfully.", {Upload("edid")}},
    {"qorctl chassislog view ...", 0, "", {Serve("chassislog")}, nullptr, {"gimmelog"}},
    {"qorctl chassislog export ...", 0, "", {Serve("chassislog")}, nullptr, {"gimmelog"}},
    // Controller resets.
    {"qorctl qorreset [*]", 0,
     "QOR reset initiated successfully. It may take up to a minute for the QOR to come back online."},
    {"qorctl qorresetcfg", 0, "The QOR configuration is reset to the defaults. The QOR resets now."},
    // Subcommands whose files travel through the partition or in pass-through chunks.
    {"qorctl sslcertchallenge -f challenge.json -t <type>", 0, "",
     {Read("challenge.json", "challenge.json"), Write("response.json", "challenge.response")}},
    // Over the web server the challenge names the controller's own file and the response is the reply.
    {"qorctl sslcertchallenge -f <file> -t <type>", 0, "", {}, ShowKept<kChallengeResponseName>},
    {"qorctl swinventory swcreate", 0, "", {Write("swinvlocal", "swinventory")}, nullptr, {"swview"}},
    {"qorctl eventfilters get -c <FQDD>", 0, "", {Write("eventfilter", "eventfilter")}},
    {"qorctl raid get controllers ...", 0, "", {Give("10", "raid.controllers")}, nullptr, {"gimmeraidconfig"}},
    {"qorctl storage get controllers ...", 0, "", {Give("10", "raid.controllers")}, nullptr, {"gimmeraidconfig"}},
    {"qorctl raid get ...", 0, "", {Give("10", "raid.none")}, nullptr, {"gimmeraidconfig"}},
    {"qorctl storage get ...", 0, "", {Give("10", "raid.none")}, nullptr, {"gimmeraidconfig"}},
};

#undef SHARE
#undef QVLOG_VIEW
#undef LOG_RANGE

bool RunRemoteStep(const State& state, const AnswerRow& row, const FileStep& step, std::string_view text,
                   Channel channel, CommandResult* result);

// ---- the web server's and the chassis relay's channels ----
//
// Over the web server a host file arrives whole under its upload name (files/from-host.<name>; over
// the chassis relay files/chassis.<name>), and the controller hands files out in numbered pieces
// ("qorctl gettsr size", "qorctl gettsr 0", ..., "Complete", "qorctl gettsr remove"). A row's steps
// mean the same there: a file from the host is taken under the upload name of its subcommand, a
// file for the host is served in pieces under the stem of its row, or is the output itself (where
// the client reads it from the reply, and where the chassis cuts the output into its own pieces).

// The upload name of a slot or a partition file (a row's `where`, before expansion), by subcommand.
// A row with a slot names the upload of that slot alone (the private key beside a certificate).
constexpr struct {
  const char* subcommand;
  const char* name;
  const char* slot = nullptr;
} kWebUploads[] = {
    {"sslcertupload", "QORSSLPVTKEY1", "2"}, {"sslcertupload", "QORSSLCERT1"},    {"sslkeyupload", "QORSSLCERT1"},
    {"usercertupload", "QORSSLCERT1"},   {"krbkeytabupload", "QORKRBKEYTAB1"},
    {"sshpkauth", "QORPKSSHAUTHKEY1"},   {"bioscert", "QORBIOSCERT1"},
    {"httpsbootcert", "QORHTTPSBOOTCERT1"}, {"debug", "DEBUG_GRANT"},
    {"update", "QORUPDATE"},             {"set", "XMLIMPORT"},
    {"bootblock", "QORBOOTBLOCK"},       {"edid", "QOREDID"},
};

constexpr size_t kSizedPiece = 51200, kTextPiece = 4096;
constexpr char kPiecesFile[] = "pieces";  // stem = kept file it serves

std::string Subcommand(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string q, sub;
  in >> q >> sub;
  for (char& c : sub) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return sub;
}

// The key under which the pieces file notes that a stem serves a sized download (one stem, such as
// "getqordump", serves a text view or a sized download by the text that started it).
std::string SizedKey(std::string_view stem) { return std::string(stem) + ".sized"; }

// "qorctl <stem> size|remove|N" for a stem that serves a kept file.
bool WebPiece(const State& state, std::string_view text, CommandResult* r) {
  std::istringstream in{std::string(text)};
  std::string q, stem, arg, extra;
  in >> q >> stem >> arg;
  if (q != "qorctl" || arg.empty() || (in >> extra)) return false;
  bool found = false;
  for (const AnswerRow& row : kAnswerRows) found = found || (row.pieces.stem != nullptr && stem == row.pieces.stem);
  std::string kept, bytes;
  if (!found || !state.value(kPiecesFile, stem, &kept)) return false;
  const bool sized = state.valueOr(kPiecesFile, SizedKey(stem), "0") == "1";
  *r = CommandResult{};
  r->source = "answers";
  if (arg == "remove") {
    state.setValue(kPiecesFile, stem, "");
    return true;
  }
  ReadKept(state, kept, &bytes);
  if (arg == "size") {
    r->output = std::to_string(bytes.size());
    return true;
  }
  char* end = nullptr;
  const unsigned long n = strtoul(arg.c_str(), &end, 10);
  if (end == arg.c_str() || *end != '\0') return false;
  const size_t piece = sized ? kSizedPiece : kTextPiece;
  if (n * piece >= bytes.size()) {
    r->output = "Complete";
    return true;
  }
  r->output = bytes.substr(n * piece, piece);
  r->compressed = sized;
  return true;
}

// Carries out one file step; false when it did not work (the sim recorded why).
bool RunStep(const State& state, const AnswerRow& row, const FileStep& step, std::string_view text, Channel channel,
             CommandResult* result) {
  if (step.move == Move::None) return true;
  if (channel != Channel::Local) return RunRemoteStep(state, row, step, text, channel, result);
  const std::string where = Expand(step.where, text), kept = Expand(step.kept, text);
  std::string bytes;
  bool ok = false;
  switch (step.move) {
    case Move::None:
    case Move::Upload:
    case Move::Serve:  // the web server's alone: nothing moves over the pass-through
      return true;
    case Move::FromHost: {
      const std::string from = std::string(kFilesDir) + "/from-host." + where;
      ok = state.read(from, &bytes);
      if (!ok) RecordViolation(state, "answers: expected a file in slot " + where + " from the host; none arrived");
      ok = ok && state.rename(from, std::string(kFilesDir) + "/received." + where) && Keep(state, kept, bytes);
      result->files.push_back({false, where, ok});
      return ok;
    }
    case Move::ToHost:
      ok = ReadForHost(state, step, kept, &bytes);
      if (step.range != nullptr) bytes = SelectRecords(bytes, text, step.range);
      ok = ok && state.write(std::string(kFilesDir) + "/to-host." + where, bytes);
      result->files.push_back({true, where, ok});
      return ok;
    case Move::FromPartition:
      ok = PartitionTakeFile(state, "answers", where) &&
           state.read(std::string(kFilesDir) + "/received." + PartitionSlot(where), &bytes) && Keep(state, kept, bytes);
      result->files.push_back({false, PartitionSlot(where), ok});
      return ok;
    case Move::ToPartition:
      ok = ReadKept(state, kept, &bytes);
      if (step.range != nullptr) bytes = SelectRecords(bytes, text, step.range);
      ok = ok && PartitionPutFile(state, "answers", where, bytes);
      result->files.push_back({true, PartitionSlot(where), ok});
      return ok;
  }
  return false;
}

bool RunRemoteStep(const State& state, const AnswerRow& row, const FileStep& step, std::string_view text,
                   Channel channel, CommandResult* result) {
  std::string kept = Expand(step.kept, text);
  const std::string sub = Subcommand(text);
  if (step.range != nullptr) {  // the records selected, kept where the pieces read them
    std::string log;
    ReadKept(state, kept, &log);
    kept += ".view";
    if (!Keep(state, kept, SelectRecords(log, text, step.range))) return false;
  }
  if (step.move == Move::FromHost || step.move == Move::FromPartition || step.move == Move::Upload) {
    const char* name = nullptr;
    for (const auto& u : kWebUploads)
      if (name == nullptr && sub == u.subcommand && (u.slot == nullptr || std::string_view(u.slot) == step.where))
        name = u.name;
    std::string bytes;
    const std::string from = std::string(kFilesDir) + (channel == Channel::Web ? "/from-host." : "/chassis.") +
                             (name != nullptr ? name : "");
    bool ok = name != nullptr && state.read(from, &bytes);
    if (!ok) RecordViolation(state, "answers: expected an upload for " + sub + " from the host; none arrived");
    ok = ok && state.rename(from, std::string(kFilesDir) + "/received." + name) && Keep(state, kept, bytes);
    result->files.push_back({false, name != nullptr ? name : "", ok});
    return ok;
  }
  // A download: served in pieces under its stem (not the chassis's own piece lines: the chassis
  // cuts the output itself), and, through the relay or where no stem serves it, the output itself
  // (a certificate, a CSR, a relayed view); a row's own work may still replace the output (a job).
  const char* stem = row.pieces.stem;
  if (stem != nullptr && !(channel == Channel::Proxy && ChassisPieceStem(stem))) {
    const bool ok =
        state.setValue(kPiecesFile, stem, kept) && state.setValue(kPiecesFile, SizedKey(stem), row.pieces.sized ? "1" : "0");
    result->files.push_back({true, stem, ok});
    if (!ok) return false;
    if (channel == Channel::Web) return true;
  }
  std::string bytes;
  ReadForHost(state, step, kept, &bytes);
  result->output = bytes;
  return true;
}

}  // namespace

bool DefaultAnswer(const State& state, std::string_view text, Channel channel, CommandResult* result) {
  if (state.valueOr(kControllerFile, kDefaultAnswersKey, "0") != "1") return false;
  if (SettingsAnswer(state, text, result)) return true;
  if (channel != Channel::Local && WebPiece(state, text, result)) return true;
  if (channel == Channel::Proxy && ChassisKeepsOutput(Subcommand(text))) return false;  // the chassis's own
  std::string canonical;
  for (const AnswerRow& row : kAnswerRows) {
    if (!MatchForm(row.form, text, &canonical)) continue;
    text = canonical;  // steps and work read the options in the form's order and spelling
    *result = CommandResult{};
    result->output = row.output;
    result->exitStatus = row.exit;
    result->source = "answers";
    bool ok = true;
    for (const FileStep& step : row.steps) ok = ok && RunStep(state, row, step, text, channel, result);
    if (ok && row.run != nullptr) row.run(state, text, result);
    return true;
  }
  for (const AnswerRow& row : kAnswerRows)  // a row no text can meet is a fault of the table
    if (!FormParses(row.form)) RecordViolation(state, std::string("answers: the form cannot be read: ") + row.form);
  return false;
}

bool ControllerFile(const State& state, std::string_view name, std::string* bytes) {
  return ReadKept(state, std::string(name), bytes);
}

bool InitDefaultController(const State& state) {
  // A controller a newcomer meets has its SD card in place, with one partition.
  return InitState(state) && SeedLegacyController(state) && SetSdCardPresent(state, true) &&
         SetSdPartition(state, 1, {"VMEDIA", 1, true, false, 1024, 3}) &&
         state.setValue(kControllerFile, kDefaultAnswersKey, "1") && state.setValue(kControllerFile, "web.user", "root") &&
         state.setValue(kControllerFile, "web.password", "plrn58e3") &&
         state.setValue(kControllerFile, "tavor.present", "/dev/sdq") &&
         state.setValue(kControllerFile, "chassis.log", KeptDefaultOf("chassislog")) &&
         state.setValue(kControllerFile, "chassis.dump", "Chassis controller dump of 12/27/2026 03:00:00\n");
}

}  // namespace qorsim
