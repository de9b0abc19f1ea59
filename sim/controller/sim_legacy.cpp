#include "sim_legacy.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scenario_writer.h"
#include "sim_extcfg.h"
#include "sim_extcfg_groups.h"
#include "sim_ipmicfg.h"
#include "sim_ipmiusers.h"
#include "sim_ledger.h"
#include "sim_sessions.h"
#include "sim_settings.h"

namespace qorsim {
namespace {

struct GroupSlots {
  uint8_t token;
  uint8_t first, last;  // index range (0..0 for a single group)
};
// The groups with a field list, at every index the controller keeps.
constexpr GroupSlots kGroups[] = {
    {0x02, 0, 0}, {0x03, 0, 0}, {0x04, 0, 16}, {0x05, 0, 0}, {0x06, 0, 0}, {0x07, 0, 0},  {0x08, 1, 4},
    {0x09, 0, 0}, {0x0A, 0, 0}, {0x0B, 0, 0},  {0x0C, 0, 0}, {0x0D, 0, 0}, {0x0E, 0, 0},  {0x10, 0, 0},
    {0x11, 0, 0}, {0x12, 0, 0}, {0x13, 0, 0},  {0x18, 0, 0}, {0x19, 0, 0}, {0x1B, 1, 5},  {0x1D, 0, 0},
    {0x1E, 0, 0}, {0x20, 0, 0}, {0x21, 1, 16}, {0x22, 1, 4}, {0x23, 0, 0}, {0x24, 1, 40}, {0x25, 0, 0},
    {0x27, 0, 0}, {0x28, 0, 0}, {0x29, 0, 0},  {0x2A, 1, 5}, {0x2D, 0, 0},
};
constexpr uint8_t kIdentityToken = 0x0F;  // name, description, type, product, hardware version
constexpr uint8_t kFirmwareToken = 0x10;
constexpr uint8_t kEmailToken = 0x08;
constexpr uint8_t kNicToken = 0x02;
constexpr uint8_t kDnsToken = 0x06;
constexpr uint8_t kIpv6Token = 0x20;
constexpr uint8_t kDestinationParameter = 19;
constexpr uint8_t kSerialChannel = 2;
constexpr uint8_t kUserPrivilegeToken = 0x04;  // one u32 per user, by index
constexpr uint8_t kEnableUser = 1;             // Set User Password operation

// Serial parameters a controller never holds as zeros: basic mode (3), 115200 bit/s (7, code 10),
// terminal mode with line editing, <CR> in and <CR-LF> out (29).
struct SerialParameter {
  uint8_t parameter;
  std::vector<uint8_t> data;
};
const SerialParameter kSerialParameters[] = {
    {3, {0x01}},
    {7, {0x00, 0x0A}},
    {29, {0x20, 0x11}},
};
// Serial over LAN: enabled (1), administrator privilege (2), characters sent after 50 ms or 255 of
// them (3), 115200 bit/s (5).
const SerialParameter kSolParameters[] = {
    {1, {0x01}},
    {2, {0x04}},
    {3, {0x0A, 0xFF}},
    {5, {0x0A}},
};
// VLAN id 2, the VLAN off (20).
const SerialParameter kLanParameters[] = {
    {20, {0x02, 0x00}},
};

// Settings a controller never holds as zeros, each as {token, field mask, little-endian bytes}:
// AD time-out 120 s and type 1, CSR key size 2048, LDAP port 636, MTU 1500, SSH / telnet / web
// idle time-outs 1800 s with ports 22, 23, 80 and 443 (the web server enabled), the console
// redirection port 5900 and two sessions, the command-line time-out 1800 s, the serial console
// enabled at 57600 bit/s with 300 s idle and an 8192-byte history, remote syslog on port 514, login
// blocking after 5 failures in 60 s for 300 s, and the firmware update's TFTP server.
struct SeedField {
  uint8_t token;
  uint16_t mask;
  std::string_view bytes;
};
constexpr SeedField kSeedFields[] = {
    {0x07, 0x02, {"\x78\0\0\0", 4}},  {0x07, 0x20, "\x01"},
    {0x09, 0x01, {"\0\x08\0\0", 4}},  {0x29, 0x04, {"\x7C\x02", 2}},
    {0x03, 0x08, {"\xDC\x05\0\0", 4}},
    {0x0A, 0x08, {"\x08\x07\0\0", 4}}, {0x0A, 0x10, {"\x16\0", 2}},
    {0x0B, 0x08, {"\x08\x07\0\0", 4}}, {0x0B, 0x10, {"\x17\0", 2}},
    {0x0C, 0x01, "\x01"},
    {0x0C, 0x08, {"\x08\x07\0\0", 4}}, {0x0C, 0x10, {"\x50\0", 2}},   {0x0C, 0x20, {"\xBB\x01", 2}},
    {0x0D, 0x02, "\x02"},                {0x0D, 0x08, {"\x0C\x17", 2}},
    {0x12, 0x08, {"\x08\x07\0\0", 4}},
    {0x11, 0x01, "\x01"},
    {0x11, 0x08, {"\x2C\x01\0\0", 4}}, {0x11, 0x10, {"\x00\xE1\0\0", 4}}, {0x11, 0x80, {"\0\x20\0\0", 4}},
    {0x28, 0x02, {"\x02\x02", 2}},
    {0x13, 0x10, "\x05"},                {0x13, 0x20, {"\x3C\0\0\0", 4}}, {0x13, 0x40, {"\x2C\x01\0\0", 4}},
    {0x10, 0x40, "192.168.0.4"},
    {0x11, 0x40, "^\\"},
};

// The command service's answers to the settings it alone keeps (KMS profiles, CSR data sets, the
// SEL's OEM event filter and circular logging, the PCIe power allocation, a partition's emulation),
// the same for every index; a change is accepted and not kept.
struct SeedAnswer {
  const char* pattern;  // fnmatch over the command text
  const char* output;
};
constexpr SeedAnswer kSeedAnswers[] = {
    {"qorctl getconfig -g cfgKMSProfile -i * -o cfgKMSProfileIPAddress", "10.0.0.9\r\n"},
    {"qorctl getconfig -g cfgKMSProfile -i * -o cfgKMSProfilePortNumber", "5696\r\n"},
    {"qorctl getconfig -g cfgKMSProfile -i * -o cfgKMSProfileTimeout", "30\r\n"},
    {"qorctl getconfig -g cfgKMSProfile -i * -o cfgKMSProfileDeviceGroup", "group1\r\n"},
    {"qorctl getconfig -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable", "0\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrKeySize", "2048\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrCommonName", "qor-sim.example.com\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrOrganizationName", "Example\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrOrganizationUnit", "IT\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrLocalityName", "Springfield\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrStateName", "Oregon\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrCountryCode", "US\r\n"},
    {"qorctl getconfig -g cfgQorSecurityData -i * -o cfgQorSecCsrEmailAddr", "admin@example.com\r\n"},
    {"qorctl getconfig -g cfgLogging -o cfgLoggingSELCircularLogging", "1\r\n"},
    {"qorctl getconfig -g cfgServerPower -o cfgServerPowerPCIeAllocation", "0 W AC\r\n"},
    {"qorctl config -g cfgKMSProfile -i * -o *", ""},
    {"qorctl config -g cfgLogging -o cfgLoggingSELOEMEventFilterEnable *", ""},
    {"qorctl config -g cfgQorSecurityData -i * -o *", ""},
    {"qorctl config -g cfgLogging -o cfgLoggingSELCircularLogging *", ""},
    {"qorctl config -g cfgServerPower -o cfgServerPowerPCIeAllocation *", ""},
    {"qorctl config -g cfgMemvolPartition -i * -o cfgMemvolPartitionEmulationType *", ""},
};

std::string Text(std::string_view text) { return std::string(1, static_cast<char>(text.size())) + std::string(text); }

// The IPv6 group in its read layout: enabled, address, gateway, prefix length, auto-configuration,
// the link-local address and extended address 2, DNS from DHCPv6, two DNS servers, a 16-byte run
// whose bytes 1 and 2 hold the prefix lengths of extended address 2 and of the link-local address,
// then extended addresses 3 to 15 as {prefix length, text}. Address 2 is set; 3 to 15 read `rest`.
std::string Ipv6Record(std::string_view rest = "::") {
  std::string run(16, '\0');
  run[1] = 64;
  run[2] = 64;
  std::string data = std::string(1, '\x01') + Text("2001:db8::10") + Text("2001:db8::1") + std::string(1, 64) +
                     std::string(1, '\0') + Text("fe80::21a:2bff:fe3c:4d5e") + Text("2001:db8::20") +
                     std::string(1, '\0') + Text("2001:db8::53") + Text("") + run;
  for (int k = 3; k <= 15; ++k) data += std::string(1, '\0') + Text(rest);
  return data;
}

}  // namespace

bool SetControllerIdentity(const State& state, std::string_view name, std::string_view firmwareVersion) {
  const std::string identity = Text(name) + Text("Integrated management controller") + Text("11") +
                               Text("Integrated Zelkor Remote Access Controller") + Text("A00");
  return ExtCfgPutRecord(state, kIdentityToken, 0, identity) &&
         SetField(state, kFirmwareToken, 0, 0x1, std::string(firmwareVersion));
}

bool SetSdCardPresent(const State& state, bool present) {
  // The card record of the SD-card requests: status, flags, size and free size in MB.
  return state.setValue(kControllerFile, "sd.card", present ? "0094803E0000E02E0000" : "01000000000000000000");
}

bool SetIpv6ExtendedAddresses(const State& state, std::string_view text) {
  return ExtCfgPutRecord(state, kIpv6Token, 0, Ipv6Record(text));
}

bool SetCoredump(const State& state, std::string_view text) {
  return ExtCfgPutRecord(state, kExtCfgCoredumpToken, kExtCfgCoredumpIndex, text);
}

bool SetSdPartition(const State& state, int n, const SdPartition& p) {
  // Label (6), attributes (emulation | read-write << 3 | attached << 6), size (u32), format << 5.
  std::vector<uint8_t> bytes(6, 0);
  std::copy_n(p.label.begin(), std::min<size_t>(p.label.size(), 6), bytes.begin());
  bytes.push_back(static_cast<uint8_t>(p.emulation | (p.readWrite ? 1 : 0) << 3 | (p.attached ? 1 : 0) << 6));
  for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<uint8_t>(p.sizeMb >> shift));
  bytes.push_back(static_cast<uint8_t>(p.format << 5));
  return state.setValue(kControllerFile, "sd.part." + std::to_string(n), ToHex(bytes));
}

bool SetSdOperation(const State& state, int n, int status, int percent, int command) {
  const std::vector<uint8_t> record = {static_cast<uint8_t>(status), static_cast<uint8_t>(percent), 0, 0, 0, 0,
                                       static_cast<uint8_t>(command), static_cast<uint8_t>(n)};
  return state.setValue(kControllerFile, "sd.op." + std::to_string(n), ToHex(record));
}

std::string GroupData(const State& state, uint8_t token, uint8_t index) {
  std::string block;
  return ExtCfgGetBlock(state, token, index, &block) && block.size() >= 5 ? block.substr(5) : SimGroupZeroData(token);
}

bool SetField(const State& state, uint8_t token, uint8_t index, uint16_t maskBit, const std::string& bytes) {
  return ExtCfgPutRecord(state, token, index, SimGroupWithField(token, GroupData(state, token, index), maskBit, bytes));
}

std::string GroupField(const State& state, uint8_t token, uint8_t index, uint16_t maskBit) {
  return SimGroupFieldOf(token, GroupData(state, token, index), maskBit);
}

std::string UserName(const State& state, int user) {
  std::vector<uint8_t> reply;
  if (UserNameGet(state, static_cast<uint8_t>(user), &reply) != 0) return {};
  std::string name(reply.begin(), reply.end());
  return name.substr(0, name.find('\0'));
}

bool SetUserName(const State& state, int user, std::string_view name) {
  std::vector<uint8_t> bytes(name.begin(), name.end());
  return UserNameSet(state, static_cast<uint8_t>(user), bytes) == 0;
}

bool SeedLegacyController(const State& state) {
  for (const GroupSlots& g : kGroups) {
    if (g.token == kIpv6Token) continue;
    for (int index = g.first; index <= g.last; ++index) {
      std::string block;
      if (ExtCfgGetBlock(state, g.token, static_cast<uint8_t>(index), &block)) continue;
      if (!ExtCfgPutRecord(state, g.token, static_cast<uint8_t>(index), SimGroupZeroData(g.token))) return false;
    }
  }
  if (!SetControllerIdentity(state, FreshSetting("Corvane.Info.Name"), FreshSetting("Corvane.Info.Version"))) return false;
  // The NIC enabled with IPv4 and full duplex at 1 Gb/s, auto-negotiated, dedicated; DNS servers
  // set by hand, the controller registered under the DNS name and domain of the settings.
  const std::pair<uint16_t, std::string> nic[] = {
      {0x1, "\x01"}, {0x2, "\x01"}, {0x4, "\x02"}, {0x8, "\x02"}, {0x10, "\x01"}, {0x20, "\x01"}};
  for (const auto& [bit, bytes] : nic)
    if (!SetField(state, kNicToken, 0, bit, bytes)) return false;
  const std::pair<uint16_t, std::string> dns[] = {{0x2, std::string("\xC0\xA8\x00\x05", 4)},
                                                  {0x4, std::string("\xC0\xA8\x00\x06", 4)},
                                                  {0x8, "\x01"},
                                                  {0x10, FreshSetting("Corvane.NIC.DNSQorName")},
                                                  {0x40, FreshSetting("Corvane.NIC.DNSDomainName")}};
  for (const auto& [bit, bytes] : dns)
    if (!SetField(state, kDnsToken, 0, bit, bytes)) return false;
  for (int user = 1; user <= 16; ++user) {
    const std::string name = user <= 2   ? FreshSetting("Corvane.Users." + std::to_string(user) + ".UserName")
                             : user == 3 ? ""
                                         : "user" + std::to_string(user);
    if (!SetUserName(state, user, name)) return false;
  }
  // root enabled with every controller privilege (0x1ff); the others keep no privilege, disabled.
  if (UserPassword(state, 1, kEnableUser, 0, {}) != 0 ||
      !SetField(state, kUserPrivilegeToken, 1, 0x1, std::string("\xFF\x01\0\0", 4)))
    return false;
  for (uint8_t n = 1; n <= 4; ++n) {
    if (!SetField(state, kEmailToken, n, 0x1, std::string(1, n == 1 ? '\x01' : '\x00')) ||
        !SetField(state, kEmailToken, n, 0x2, "alert" + std::to_string(n) + "@example.com"))
      return false;
    // Trap destinations 1-3 at 10.0.0.n; destination 4 stays 0.0.0.0.
    std::vector<uint8_t> address = {n, 0, 0, 10, 0, 0, n, 0, 0, 0, 0, 0, 0};
    if (n == 4) address = {n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (CfgParamSet(state, CfgArea::Lan, kLanChannel, kDestinationParameter, address) != 0) return false;
  }
  // No SD card: status "not present", no flags, no sizes (a test puts one in with SetSdCardPresent).
  if (!SetSdCardPresent(state, false)) return false;
  // The card's boot partition: none, its label zero-filled (a padded label would not read back as
  // saved, since a configuration file's values lose their trailing blanks).
  if (!state.setValue(kControllerFile, "sd.boot", "00" "4E4F4E450000")) return false;
  if (!SetCoredump(state, "")) return false;
  for (const SerialParameter& p : kSerialParameters)
    if (CfgParamSet(state, CfgArea::Serial, kSerialChannel, p.parameter, p.data) != 0) return false;
  for (const SerialParameter& p : kSolParameters)
    if (CfgParamSet(state, CfgArea::Sol, kLanChannel, p.parameter, p.data) != 0) return false;
  for (const SerialParameter& p : kLanParameters)
    if (CfgParamSet(state, CfgArea::Lan, kLanChannel, p.parameter, p.data) != 0) return false;
  for (const SeedField& f : kSeedFields)
    if (!SetField(state, f.token, 0, f.mask, std::string(f.bytes))) return false;
  // Numbered after any rule a test adds, so a test's own rule answers first.
  int n = 900;
  for (const SeedAnswer& a : kSeedAnswers)
    CommandRule(state, std::string(kCommandsDir) + "/" + std::to_string(++n), true, a.pattern).output(a.output);
  return ExtCfgPutRecord(state, kIpv6Token, 0, Ipv6Record()) && SetSessions(state, DefaultSessions());
}

}  // namespace qorsim
