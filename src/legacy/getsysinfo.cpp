/*
 * Four commands fetch controller data through the context's object manager and print it. The
 * summary command is table-driven: its option lambda turns switches into selection bits,
 * QorctlShowSysinfo walks sysinfoTable for the sections whose mask meets them, and ShowSection
 * reads the rows' properties into one size-limited text that is printed at the end. The time
 * command runs in the same option frame and, like the summary, reads file-level argtable pointers
 * that its Init must fill first. The tag and sensor commands take no options and query the object
 * manager directly, the sensor one counting instance numbers up from 1.
 */
#include "getsysinfo.h"

#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "qoripmi.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// Class names passed to the object manager. IsAddressRow also compares a row's class with kIpv6,
// so the IPv6 rows must keep using this constant.
constexpr const char* kQor = "OEM_ZELKOR_QOR";
constexpr const char* kNic = "OEM_ZELKOR_NIC";
constexpr const char* kDns = "OEM_ZELKOR_DNS";
constexpr const char* kIpv6 = "OEM_ZELKOR_IPv6LanNetworking";
constexpr const char* kSystem = "OEM_ZELKOR_System";
constexpr const char* kBmc = "OEM_ZELKOR_BMC";
constexpr const char* kWatchdog = "OEM_ZELKOR_Watchdog";

// The row tables carry no count: ShowSection stops at the first null label, so the closing null
// row has to stay last.
constexpr SysinfoPropertyEntry sysinfoQorTable[] = {
    {"QOR Date/Time", kQor, "QorTime"},
    {"Firmware Version", kQor, "FirmwareVersion"},
    {"Firmware Build", kQor, "BuildVersion"},
    {"Last Firmware Update", kQor, "FirmwareUpdated"},
    {"Hardware Version", kQor, "HardwareVersion"},
    {"MAC Address", kNic, "MacAddress"},
    {nullptr, nullptr, nullptr},
};
constexpr SysinfoPropertyEntry sysinfoIPv46Table[] = {
    {"Register DNS QOR Name", kDns, "Enabled"},
    {"DNS QOR Name", kDns, "QorName"},
    {"Current DNS Domain", kDns, "DomainName"},
    {"Domain Name from DHCP", kDns, "DomainNameDhcp"},
    {nullptr, nullptr, nullptr},
};
constexpr SysinfoPropertyEntry sysinfoIPv4Table[] = {
    {"Enabled", kNic, "IPv4Enabled"},
    {"Current IP Address", kNic, "IpAddress"},
    {"Current IP Gateway", kNic, "Gateway"},
    {"Current IP Netmask", kNic, "SubnetMask"},
    {"DHCP Enabled", kNic, "DhcpEnabled"},
    {"Current DNS Server 1", kDns, "Server1"},
    {"Current DNS Server 2", kDns, "Server2"},
    {"DNS Servers from DHCP", kDns, "DhcpEnabled"},
    {nullptr, nullptr, nullptr},
};
// One address row and its prefix row, in that order, because ShowSection joins the two. With n = 2
// the properties are "ExtendedAddress2" and "ExtAddr2PrefixLength".
#define QOR_SYSINFO_EXTENDED(n)                                       \
  {"Current IP Address " #n, kIpv6, "ExtendedAddress" #n},           \
  {                                                                  \
    "Prefix Length IP " #n, kIpv6, "ExtAddr" #n "PrefixLength"       \
  }
// Row order matters here: a row accepted by IsAddressRow swallows the row right after it. A new
// row must not be put between an address and its prefix length.
constexpr SysinfoPropertyEntry sysinfoIPv6Table[] = {
    {"Enabled", kIpv6, "Enabled"},
    {"Current IP Address 1", kIpv6, "Address"},
    {"Current IP Gateway", kIpv6, "Gateway"},
    {"Prefix Length", kIpv6, "PrefixLen"},
    {"Autoconfig", kIpv6, "AutoConfig"},
    {"Link Local IP Address", kIpv6, "LinkLocalAddress"},
    {"Link Location Prefix Length", kIpv6, "LinkLocalPrefixLength"},
    QOR_SYSINFO_EXTENDED(2),
    QOR_SYSINFO_EXTENDED(3),
    QOR_SYSINFO_EXTENDED(4),
    QOR_SYSINFO_EXTENDED(5),
    QOR_SYSINFO_EXTENDED(6),
    QOR_SYSINFO_EXTENDED(7),
    QOR_SYSINFO_EXTENDED(8),
    QOR_SYSINFO_EXTENDED(9),
    QOR_SYSINFO_EXTENDED(10),
    QOR_SYSINFO_EXTENDED(11),
    QOR_SYSINFO_EXTENDED(12),
    QOR_SYSINFO_EXTENDED(13),
    QOR_SYSINFO_EXTENDED(14),
    QOR_SYSINFO_EXTENDED(15),
    {"DNS Servers from DHCPv6", kIpv6, "AutoDns"},
    {"Current DNS Server 1", kIpv6, "DnsServer1"},
    {"Current DNS Server 2", kIpv6, "DnsServer2"},
    {nullptr, nullptr, nullptr},
};
#undef QOR_SYSINFO_EXTENDED
// 7 leading rows, 14 address and prefix pairs (2 to 15) and 3 DNS rows make 38, plus the closing
// null row.
static_assert(sizeof sysinfoIPv6Table / sizeof sysinfoIPv6Table[0] == 38 + 1);

// Shared by the table and by ShowSection, which recognises the row by this label. The property
// name would not be enough, since "FirmwareVersion" is also read from the kQor class.
constexpr char kBmcFirmwareLabel[] = "BMC Firmware Version";
constexpr SysinfoPropertyEntry sysinfoSystemTable[] = {
    {"System Model", kSystem, "Description"},
    {"System Revision", kSystem, "SystemRevision"},
    {"System BIOS Version", kSystem, "BiosVersion"},
    {kBmcFirmwareLabel, kBmc, "FirmwareVersion"},
    {"Unit Tag", kSystem, "UnitTag"},
    {"Short Unit Code", kSystem, "ShortUnitCode"},
    {"Host Name", kSystem, "HostName"},
    {"OS Name", kSystem, "OSName"},
    {"Power Status", kSystem, "PowerStatus"},
    {nullptr, nullptr, nullptr},
};
constexpr SysinfoPropertyEntry sysinfoWatchdogTable[] = {
    {"Recovery Action", kWatchdog, "RecoveryAction"},
    {"Present countdown value", kWatchdog, "PresentCountdown"},
    {"Initial countdown value", kWatchdog, "InitialCountdown"},
    {nullptr, nullptr, nullptr},
};
// The iSCSI labels are all alike, so only the position under its Ethernet row tells the reader
// which NIC such a line belongs to.
constexpr SysinfoPropertyEntry sysinfoMacTable[] = {
    {"NIC1 Ethernet", kSystem, "Eth1Mac"}, {"        iSCSI", kSystem, "iSCSI1"},
    {"NIC2 Ethernet", kSystem, "Eth2Mac"}, {"        iSCSI", kSystem, "iSCSI2"},
    {"NIC3 Ethernet", kSystem, "Eth3Mac"}, {"        iSCSI", kSystem, "iSCSI3"},
    {"NIC4 Ethernet", kSystem, "Eth4Mac"}, {"        iSCSI", kSystem, "iSCSI4"},
    {nullptr, nullptr, nullptr},
};

// Room for one property value with its terminator, so at most 1023 characters of a value are
// shown.
constexpr uint16_t kValueSize = 1024;

// The property whose value is shown with the next row's value after a "/".
bool IsAddressRow(const SysinfoPropertyEntry& row) {
  // The class is tested first because the IPv4 table also has a "Gateway" property; without this
  // test that row would swallow the netmask row after it.
  if (strcmp(row.className, kIpv6) != 0) return false;
  if (strcmp(row.property, "Gateway") == 0 || strcmp(row.property, "LinkLocalAddress") == 0) return true;
  // The bounds must match the numbers given to QOR_SYSINFO_EXTENDED; an address outside them would
  // show its prefix length as a separate line.
  for (int n = 2; n <= 15; ++n) {
    char name[24];
    snprintf(name, sizeof name, "ExtendedAddress%d", n);
    if (strcmp(row.property, name) == 0) return true;
  }
  return false;
}

// Looks at the property name alone, which is enough while only watchdog rows use these two names.
bool IsCountdown(const char* property) {
  return strcmp(property, "InitialCountdown") == 0 || strcmp(property, "PresentCountdown") == 0;
}

// The output text: never more than kSysinfoTextSize bytes with its terminator.
class SysinfoText {
 public:
  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const char* c_str() const { return text_.c_str(); }
  // Appends a piece only when it fits whole.
  bool Append(const std::string& piece) {
    // The 1 is for the terminator. With 4000 characters stored, a piece of 95 still fits (4096)
    // and one of 96 is refused, leaving the text as it was.
    if (text_.size() + piece.size() + 1 > kSysinfoTextSize) return false;
    text_ += piece;
    return true;
  }

 private:
  std::string text_;
};

// Ok means that there is a value to show, which may be the "<UNKNOWN>" placeholder; Denied means
// that value was not set and the section should stop.
enum class Read { Ok, Denied };

// One property into value; a failure other than a refusal shows "<UNKNOWN>" and makes the run fail.
Read ReadValue(QorctlExecutionContext* context, const SysinfoPropertyEntry& row, std::string* value,
               QorctlLegacyStatus* status) {
  char buffer[kValueSize] = {};
  const CimStatus rc = context->objMgr->GetProperty(context->handle, row.className, row.property, sizeof buffer, buffer);
  // A refusal is reported at once and kept apart from other failures, so that the user sees the
  // privilege message instead of a list of unknown values.
  if (rc == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    *status = LEGACY_PRIVILEGE;
    return Read::Denied;
  }
  // The run goes on after such a failure. A later successful read does not touch status, so one
  // unreadable property is enough to make the whole command return a failure.
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("getsysinfo: %s.%s answered %u\n", row.className, row.property, rc);
    *value = "<UNKNOWN>";
    *status = LEGACY_FAILED;
    return Read::Ok;
  }
  buffer[sizeof buffer - 1] = '\0';
  *value = buffer;
  return Read::Ok;
}

// Adds the section's rows to text until the null label, a refused read or a lack of room. It
// returns nothing: a refusal reaches the caller only through status, and the caller goes on with
// the next section in either case.
void ShowSection(QorctlExecutionContext* context, const SysinfoSectionEntry& section, bool quoted, bool leaveOutBmc,
                 SysinfoText* text, QorctlLegacyStatus* status) {
  for (const SysinfoPropertyEntry* row = section.rows; row->label != nullptr; ++row) {
    // Refers to the table row itself, not to the moving pointer, so label and property still
    // belong to the address after row has been advanced below.
    const SysinfoPropertyEntry& shown = *row;
    std::string value;
    if (ReadValue(context, shown, &value, status) == Read::Denied) return;
    // The look at row[1] keeps the pair from running into the closing null row, whose class and
    // property are null.
    if (IsAddressRow(shown) && row[1].label != nullptr) {
      // The next row (a prefix length) is consumed: it is not shown by itself.
      ++row;
      std::string second;
      if (ReadValue(context, *row, &second, status) == Read::Denied) return;
      // "fe80::1" followed by a prefix row of "64" becomes "fe80::1/64". The unset address "::" is
      // shown bare, but its prefix row is still read and skipped.
      if (value != "::") value += "/" + second;
    }
    if (IsCountdown(shown.property)) value += " seconds";
    // A quick estimate: a label padded to 23, " = ", the newline and the terminator need 28 bytes
    // beside the value. Longer labels can need more ("Link Location Prefix Length" takes 32), so
    // Append below makes the exact check.
    if (text->size() + value.size() + 30 > kSysinfoTextSize) return;
    // Tested after the read, so the property is queried even when its line is left out.
    if (leaveOutBmc && strcmp(shown.label, kBmcFirmwareLabel) == 0) continue;
    std::string line;
    // The quoted form puts the values on one line, each in quotes and followed by a blank. The
    // other form gives each value its own line, with the label padded so that the equals signs
    // line up for labels of up to 23 characters.
    if (quoted) {
      line = "\"" + value + "\" ";
    } else {
      char label[64];
      snprintf(label, sizeof label, "%-23s = ", shown.label);
      line = label + value + "\n";
    }
    if (!text->Append(line)) return;
  }
}

// Set by QorctlGetsysinfoInit and read by the handler's lambda, so they hold usable entries only
// while the option frame is running the command. Being shared by the whole process, they do not
// allow two runs at once.
struct arg_lit* getsysinfo_d;
struct arg_lit* getsysinfo_c;
struct arg_lit* getsysinfo_4;
struct arg_lit* getsysinfo_6;
struct arg_lit* getsysinfo_r;
struct arg_lit* getsysinfo_w;
struct arg_lit* getsysinfo_s;
struct arg_lit* getsysinfo_A;
struct arg_end* getsysinfo_end;
// Eight switches and the arg_end entry; a new option needs a larger array as well as a place in
// the fill call.
void* getsysinfo_table[9];

struct arg_lit* getqortime_u;
struct arg_lit* getqortime_d;
struct arg_end* getqortime_end;
void* getqortime_table[3];

}  // namespace

// The order here is the order of output, whatever the order of the switches. The low byte of each
// mask is one SYSINFO_ bit, and QorctlShowSysinfo ignores the bits above it.
const SysinfoSectionEntry sysinfoTable[] = {
    {"QOR Information", sysinfoQorTable, 0x0FFF0001},
    {"Common settings", sysinfoIPv46Table, 0x0FFF0020},
    {"IPv4 settings", sysinfoIPv4Table, 0x0FFF0008},
    {"IPv6 settings", sysinfoIPv6Table, 0x0FFF0010},
    {"System Information", sysinfoSystemTable, 0x0FFF0002},
    {"Watchdog Information", sysinfoWatchdogTable, 0x0FFF0004},
    {"Embedded NIC MAC Addresses", sysinfoMacTable, 0x0FFF0040},
    {nullptr, nullptr, 0},
};

void** QorctlGetsysinfoInit(int* count) {
  getsysinfo_d = arg_lit0("d", nullptr, nullptr);
  getsysinfo_c = arg_lit0("c", nullptr, nullptr);
  getsysinfo_4 = arg_lit0("4", nullptr, nullptr);
  getsysinfo_6 = arg_lit0("6", nullptr, nullptr);
  getsysinfo_r = arg_lit0("r", nullptr, nullptr);
  getsysinfo_w = arg_lit0("w", nullptr, nullptr);
  getsysinfo_s = arg_lit0("s", nullptr, nullptr);
  getsysinfo_A = arg_lit0("A", nullptr, nullptr);
  // argtable2 collects parse errors in this entry and takes it as the end of the table, so it has
  // to be passed last below.
  getsysinfo_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(getsysinfo_table, count, getsysinfo_d, getsysinfo_c, getsysinfo_4, getsysinfo_6,
                               getsysinfo_r, getsysinfo_w, getsysinfo_s, getsysinfo_A, getsysinfo_end);
}

void QorctlGetsysinfoUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

// Gathers the chosen sections in one text and prints it in a single call. Titles are added before
// their rows are read, so a section whose first read is refused still shows its title.
QorctlLegacyStatus QorctlShowSysinfo(QorctlExecutionContext* context, uint8_t selection, uint32_t quoted) {
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // The nothrow form gives null instead of an exception, which lets a failed allocation be
  // answered with the command's own message and status.
  std::unique_ptr<SysinfoText> text(new (std::nothrow) SysinfoText);
  if (text == nullptr) {
    QorctlError("%s", kQorctlNoMemoryMessage);
    return LEGACY_NO_MEMORY;
  }
  const uint32_t variant = getSpecificQorType();
  // On these controller types ShowSection drops the BMC firmware line.
  const bool leaveOutBmc = variant == 1 || variant == 2 || variant == 4;
  // Starts as success and is only ever changed by ReadValue, which writes failures; when several
  // occur, the last one written is returned.
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  for (const SysinfoSectionEntry* section = sysinfoTable; section->title != nullptr; ++section) {
    // For example, selection 0x46 meets 0x0FFF0002, 0x0FFF0004 and 0x0FFF0040: the system,
    // watchdog and MAC sections.
    if ((section->mask & selection & 0xFF) == 0) continue;
    // The decoration takes 4 characters when quoted and 3 otherwise, plus the terminator, so 6 is
    // enough for either form and the Append below cannot fail. A title that does not fit ends the
    // whole listing.
    if (text->size() + strlen(section->title) + 6 > kSysinfoTextSize) break;
    const std::string title = section->title;
    text->Append(quoted != 0 ? "\"" + title + ":\" " : "\n" + title + ":\n");
    ShowSection(context, *section, quoted != 0, leaveOutBmc, text.get(), &status);
  }
  if (!text->empty()) QorctlPrint("%s", text->c_str());
  return status;
}

QorctlLegacyStatus QorctlGetsysinfo(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlGetsysinfoInit, QorctlGetsysinfoUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) {
    uint8_t selection = 0;
    // -d and -r choose the same section, and -s chooses two. Because bits are combined, repeating
    // a choice does not print a section twice.
    if (getsysinfo_d->count > 0 || getsysinfo_r->count > 0) selection |= SYSINFO_QOR;
    if (getsysinfo_s->count > 0) selection |= SYSINFO_SYSTEM | SYSINFO_MAC;
    if (getsysinfo_w->count > 0) selection |= SYSINFO_WATCHDOG;
    if (getsysinfo_4->count > 0) selection |= SYSINFO_IPV4;
    if (getsysinfo_6->count > 0) selection |= SYSINFO_IPV6;
    if (getsysinfo_c->count > 0) selection |= SYSINFO_COMMON;
    // Without a section switch everything is shown; -A changes only the form of the output and
    // does not count as a choice.
    if (selection == 0) selection = SYSINFO_ALL;
    return QorctlShowSysinfo(c, selection, getsysinfo_A->count > 0 ? 1 : 0);
  });
}

QorctlLegacyStatus QorctlGetsysinfoHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("getsysinfo -- %s", "display general QOR and system information");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl getsysinfo [-d] [-c] [-4] [-6] [-s] [-w] [-A]\n");
  QorctlPrint("-d : show QOR information");
  QorctlPrint("-c : show Common settings");
  QorctlPrint("-4 : show IPv4 settings");
  QorctlPrint("-6 : show IPv6 settings");
  QorctlPrint("-s : show system information");
  QorctlPrint("-w : show watchdog information");
  QorctlPrint("-A : do not show headers or labels\n");
  return 0;
}

// ---- getunittag ----

QorctlLegacyStatus QorctlGetunittag(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  // argc counts the command word too, so 1 is the normal value and 2 means that an argument was
  // given.
  if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_FAILED;
  }
  char tag[64] = {};
  const CimStatus rc = context->objMgr->GetProperty(context->handle, kSystem, "UnitTag", sizeof tag, tag);
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("getunittag: UnitTag answered %u\n", rc);
    return LEGACY_FAILED;
  }
  tag[sizeof tag - 1] = '\0';
  // An empty tag is a valid answer, not a failure: it gets a sentence of its own and the command
  // still succeeds.
  if (tag[0] != '\0') {
    QorctlPrint("%s", tag);
  } else {
    QorctlPrint("The unit tag is not currently populated.");
  }
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlGetunittagHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("getunittag -- %s", "display unit tag information");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl getunittag\n");
  return 0;
}

// ---- getqortime ----

void** QorctlGetqortimeInit(int* count) {
  getqortime_u = arg_lit0("u", nullptr, nullptr);
  getqortime_d = arg_lit0("d", nullptr, nullptr);
  getqortime_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(getqortime_table, count, getqortime_u, getqortime_d, getqortime_end);
}

void QorctlGetqortimeUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlGetqortime(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlGetqortimeInit, QorctlGetqortimeUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) {
    // Refused before the controller is asked, even when -d is given as well.
    if (getqortime_u->count > 0) {
      QorctlError("The -u option is not supported on the current QOR configuration");
      return LEGACY_SYNTAX;
    }
    // The method's name=value input, passed only with -d. Otherwise the input is null and the
    // method answers in its default format.
    char format[] = "Format=YYYYMMDDHHMMSS";
    char output[255] = {};
    uint32_t methodStatus = 0;
    const CimStatus rc = c->objMgr->InvokeMethod(c->handle, kQor, "GetQorTime",
                                                 getqortime_d->count > 0 ? format : nullptr, sizeof output, output,
                                                 &methodStatus);
    if (rc == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    // Two results have to be good: rc tells whether the call went through, methodStatus what the
    // method itself answered. The output is used only when both are.
    if (rc != CIM_SUCCESS || methodStatus != 0) {
      QOR_TRACE_ERROR("getqortime: GetQorTime answered %u, method status %u\n", rc, methodStatus);
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_SYNTAX;
    }
    output[sizeof output - 1] = '\0';
    QorctlPrint("%s", output);
    return LEGACY_SUCCESS;
  });
}

QorctlLegacyStatus QorctlGetqortimeHelp(QorctlExecutionContext* /*context*/) {
  static constexpr char kDashes[] =
      "-------------------------------------------------------------------------------";
  static_assert(sizeof kDashes == 80, "79 dashes");
  QorctlPrint("%s", "");
  QorctlPrint("getqortime -- %s", "display the current QOR time");
  QorctlPrint("\nUsage:\n");
  QorctlPrint(" qorctl getqortime");
  QorctlPrint(" qorctl getqortime -d");
  QorctlPrint("%s", "");
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  QorctlPrint("Valid Options:");
  QorctlPrint("%s", "");
  QorctlPrint(" -d : display time in YYYYMMDDHHMMSS format");
  QorctlPrint("%s", "");
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  QorctlPrint("Usage Examples:");
  QorctlPrint("%s", "");
  QorctlPrint("- Display QOR time in default format:\n");
  QorctlPrint("  qorctl getqortime\n");
  QorctlPrint("- Display QOR time in YYYYMMDDHHMMSS format:\n");
  QorctlPrint("  qorctl getqortime -d\n");
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  return 0;
}

// ---- getsensors ----

namespace {

// Indexed directly by the sensor's format number, 1 to 3; the null entry fills the unused place 0.
constexpr const char* kSensorFormats[] = {nullptr, "Threshold", "Discrete", "Redundent"};

// The values of one sensor instance in print order; false when one is missing.
bool PrintSensor(const ObjMgrInterface* om, ObjMgrInstance* instance, uint16_t number) {
  const char* name = om->InstanceGetPropertyValue(instance, "Name");
  const char* type = om->InstanceGetPropertyValue(instance, "TypeText");
  const char* state = om->InstanceGetPropertyValue(instance, "StatusText");
  const char* formatText = om->InstanceGetPropertyValue(instance, "Format");
  // A missing format becomes 0, which the range check below turns away together with numbers that
  // are out of range. That check also guards the index into kSensorFormats.
  const uint8_t format = formatText != nullptr ? StrToUINT8(formatText) : 0;
  if (format < 1 || format > 3) {
    QOR_TRACE_ERROR("getsensors: sensor %u has format %u\n", number, format);
    return false;
  }
  if (name == nullptr || type == nullptr || state == nullptr) {
    QOR_TRACE_ASSERT();
    return false;
  }
  // The label doubles as the format string given to QorctlPrint, so each one must hold exactly one
  // %s for the property's value.
  struct Line {
    const char* label;
    const char* property;
  };
  static constexpr Line kThreshold[] = {{"Reading            : %s", "Reading"},
                                        {"Warn Threshold Min : %s", "WarningThresholdMin"},
                                        {"Warn Threshold Max : %s", "WarningThresholdMax"},
                                        {"Fail Threshold Min : %s", "FailThresholdMin"},
                                        {"Fail Threshold Max : %s", "FailThresholdMax"}};
  static constexpr Line kState[] = {{"State              : %s", "State"}};
  QorctlPrint("Number             : %u", number);
  QorctlPrint("Name               : %s", name);
  QorctlPrint("Type               : %s", type);
  QorctlPrint("Status             : %s", state);
  QorctlPrint("Format             : %s", kSensorFormats[format]);
  // Format 1 prints the reading and its four limits; formats 2 and 3 print a single state line.
  const Line* lines = format == 1 ? kThreshold : kState;
  const size_t count = format == 1 ? sizeof kThreshold / sizeof kThreshold[0] : 1;
  for (size_t i = 0; i < count; ++i) {
    const char* value = om->InstanceGetPropertyValue(instance, lines[i].property);
    // The common lines have been printed by now, so a sensor can appear in part before false ends
    // the listing.
    if (value == nullptr) {
      QOR_TRACE_ASSERT();
      return false;
    }
    QorctlPrint(lines[i].label, value);
  }
  return true;
}

}  // namespace

QorctlLegacyStatus QorctlGetsensors(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SUCCESS;
  }
  const ObjMgrInterface* om = context->objMgr;
  // Sensors are found by trying Index=1, 2, 3 and so on, so the listing relies on numbering
  // without gaps: the first number not found is taken as the end.
  for (uint16_t n = 1;; ++n) {
    char path[64];
    snprintf(path, sizeof path, "%s.%s=%u", "OEM_ZELKOR_Sensor", "Index", n);
    // The instance is built in this stack buffer and starts from zeroes for each sensor. Nothing
    // taken from it may be kept beyond the current pass.
    alignas(ObjMgrInstance) char buffer[1024] = {};
    ObjMgrInstance* instance = om->InitInstance(buffer, sizeof buffer);
    if (instance == nullptr) {
      QorctlError("Insufficient resources to perform operation.");
      return LEGACY_SUCCESS;
    }
    const CimStatus rc = om->GetInstance(context->handle, path, nullptr, instance);
    if (rc == CIM_NOT_FOUND) return LEGACY_SUCCESS;
    if (rc != CIM_SUCCESS) {
      QOR_TRACE_DEBUG("getsensors: %s answered %u\n", path, rc);
      return LEGACY_SUCCESS;
    }
    if (!PrintSensor(om, instance, n)) return LEGACY_SUCCESS;
    QorctlPrint("%s", "");
    // Lets a long listing appear sensor by sensor; on the captured interface the output is left in
    // the buffer.
    if (context->interfaceType != QORCTL_IFACE_CAPTURED) QorctlFlushOutputBuffer();
    // Stops at the largest index. Otherwise the 16-bit counter would wrap to 0 and the loop would
    // begin again.
    if (n == 0xFFFF) return LEGACY_SUCCESS;
  }
}

QorctlLegacyStatus QorctlGetsensorsHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("getsensors -- %s", "display system sensors");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl getsensors\n");
  return 0;
}
