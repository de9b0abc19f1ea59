/*
 * Maps subcommand names to handlers, descriptions, usage printers and availability masks, and
 * implements the help output built from them. A row's mask is tested in two ways: against the
 * context's interface bits, and against the controller type through QorctlCommandOfferedOnType.
 * The listing walks the main table directly, while help for a single name goes through a
 * replaceable table pointer and then calls that row's usage printer. Firmware update is reached
 * through a pair of function pointers that start out null and must be installed before that
 * command can do any work. A shared helper turns numeric CIM results into messages and legacy
 * statuses.
 */
#include "cmdtable.h"

#include <cstdint>

#include "certcmds.h"
#include "commonlog.h"
#include "coredump.h"
#include "config.h"
#include "conredir.h"
#include "execution_context.h"
#include "frame.h"
#include "getconfig.h"
#include "getsysinfo.h"
#include "memvolpartition.h"
#include "memvolsd.h"
#include "network.h"
#include "output.h"
#include "qoraction.h"
#include "qoripmi.h"
#include "serveraction.h"
#include "sessions.h"
#include "strlib.h"
#include "version.h"
#include "vmedia.h"

namespace {

// The local shell's handlers return its own status type; the rows take them as legacy statuses.
QorctlLegacyStatus RunVersion(QorctlExecutionContext* context, int32_t argc, char** argv) {
  // The cast carries the number over unchanged; no mapping takes place between the two status
  // types.
  return static_cast<QorctlLegacyStatus>(QorctlVersion(context, argc, argv));
}
// Shared by the fwupdate handler and the status query. Each tests its own pointer, so one may be
// installed without the other.
QorctlLegacyFwupdate g_fwupdate = {nullptr, nullptr};

// The table row points at this wrapper rather than at the hook, which lets the constant table stay
// valid whether the hook is installed before or after, or not at all. Without a hook the user gets
// the not-implemented notice and the status is 0.
QorctlLegacyStatus RunFwupdate(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (g_fwupdate.run == nullptr) return QorctlDefaultCommand();
  return static_cast<QorctlLegacyStatus>(g_fwupdate.run(context, argc, argv));
}

constexpr uint32_t kAll = QORCTL_MASK_EVERYWHERE;

}  // namespace

// Copies the structure, so the caller's object may go away afterwards, but the functions it points
// to must stay callable. Both pointers are replaced together; passing nulls returns to the
// uninstalled state. There is no locking here.
void QorctlLegacyUseFwupdate(const QorctlLegacyFwupdate& fwupdate) { g_fwupdate = fwupdate; }

// Forwards to the installed status hook, passing null for its third argument. With no hook the
// result is 7, and neither state nor text is written, so callers must check the status before
// reading them.
QorctlStatus QorctlLegacyFwupdateGetStatus(QorctlExecutionContext* context, uint32_t* state, char* text,
                                           uint32_t textSize) {
  if (g_fwupdate.getStatus == nullptr) return 7;
  return g_fwupdate.getStatus(context, state, nullptr, text, textSize);
}

// Rows whose handler and printer are still null belong to subcommands that are not built yet; help
// treats them as rows without a usage printer.
const QorctlCommandTableEntry qorctlCommandTable[kQorctlCommandTableRoom] = {
    {"help", QorctlHelp, "display usage summary for a subcommand", QorctlShowHelp, kAll},
    {"arp", QorctlArp, "display the networking ARP table", QorctlArpHelp, 0x3000003A},
    {"clearasrscreen", QorctlClearasrscreen, "clear the last ASR (crash) screen", QorctlClearasrscreenHelp, kAll},
    {"closessn", QorctlCloseSsn, "close a session", QorctlCloseSsnHelp, kAll},
    {"clrqorlog", QorctlClrqorlog, "clear the QOR log", QorctlClrqorlogHelp, kAll},
    {"clrsel", QorctlClrsel, "clear the System Event Log (SEL)", QorctlClrselHelp, kAll},
    {"config", QorctlConfig, "modify QOR configuration properties", QorctlConfigHelp, kAll},
    {"coredump", QorctlCoredump, "display the last QOR coredump", QorctlCoredumpHelp, kAll},
    {"coredumpdelete", QorctlCoredumpdelete, "delete the last QOR coredump", QorctlCoredumpdeleteHelp, kAll},
    {"fwupdate", RunFwupdate, "update the QOR firmware", QorctlFwupdateHelp, kAll},
    {"getconfig", QorctlGetconfig, "display QOR configuration properties", QorctlGetconfigHelp, kAll},
    {"getniccfg", QorctlGetniccfg, "display current network settings", QorctlGetniccfgHelp, kAll},
    {"getqorlog", QorctlGetqorlog, "display the QOR log", QorctlGetqorlogHelp, kAll},
    {"getqortime", QorctlGetqortime, "display the current QOR time", QorctlGetqortimeHelp, kAll},
    {"getsel", QorctlGetsel, "display records from the System Event Log (SEL)", QorctlGetselHelp, kAll},
    {"getssninfo", QorctlGetssninfo, "display session information", QorctlGetssninfoHelp, kAll},
    {"getunittag", QorctlGetunittag, "display unit tag information", QorctlGetunittagHelp, kAll},
    {"getsysinfo", QorctlGetsysinfo, "display general QOR and system information", QorctlGetsysinfoHelp, kAll},
    {"gettracelog", QorctlGettracelog, "display the QOR diagnostic trace log", QorctlGettracelogHelp, kAll},
    {"ifconfig", QorctlIfconfig, "display network interface information", QorctlIfconfigHelp, 0x3000003A},
    {"krbkeytabupload", QorctlKrbkeytabupload, "upload kerberose keytab file to the QOR", QorctlKrbkeytabuploadHelp, 0x30000003},
    {"localconredirdisable", QorctlLocalConRedirDisable, "disable the Virtual Console from a local Console", QorctlVkvmConReLocalDisHelp, 0x30000001},
    {"netstat", QorctlNetstat, "display routing table and network statistics", QorctlNetstatHelp, 0x3000003A},
    {"ping", QorctlPing, "send ICMP echo packets on the network", QorctlPingHelp, 0x3000003A},
    {"qordump", QorctlQordump, "display QOR diagnostic information", QorctlQordumpHelp, 0x3000003A},
    {"qorreset", QorctlQorreset, "perform a QOR reset operation", QorctlQorresetHelp, kAll},
    {"qorresetcfg", QorctlQorresetcfg, "restore the QOR configuration to factory defaults", QorctlQorresetcfgHelp, kAll},
    {"remoteimage", QorctlRemoteImage, "Makes a remote ISO image available to the server", QorctlRemoteImageHelp, kAll},
    {"serveraction", QorctlServeraction, "perform system power management operations", QorctlServeractionHelp, kAll},
    {"setniccfg", QorctlSetniccfg, "modify network configuration properties", QorctlSetniccfgHelp, kAll},
    {"sshpkauth", QorctlSSHPKAuth, "manage SSH PK authentication keys on the QOR", QorctlSSHPKAuthHelp, kAll},
    {"sslcertdownload", QorctlSslcertdownload, "download an SSL certificate from the QOR", QorctlSslcertdownloadHelp, 0x30000003},
    {"sslcertupload", QorctlSslcertupload, "upload an SSL certificate to the QOR", QorctlSslcertuploadHelp, 0x30000003},
    {"sslcertview", QorctlSslcertview, "view SSL certificate information", QorctlSslcertviewHelp, kAll},
    {"sslcsrgen", QorctlSslcsrgen, "generate a certificate CSR from the QOR", QorctlSslcsrgenHelp, kAll},
    {"sslkeyupload", QorctlSslkeyupload, "upload an SSL key to the QOR", QorctlSslkeyuploadHelp, 0x20000003},
    {"testemail", QorctlTestemail, "test QOR e-mail notifications", QorctlTestemailHelp, kAll},
    {"testtrap", QorctlTesttrap, "test QOR SNMP trap notifications", QorctlTesttrapHelp, kAll},
    {"usercertupload", QorctlUsercertupload, "upload an user certificate to the Corvex", QorctlUsercertuploadHelp, 0x20000003},
    {"usercertview", QorctlUsercertview, "view user certificate information", QorctlUsercertviewHelp, 0x2000003B},
    {"version", RunVersion, "display the version info of QORCTL", QorctlVersionHelp, kAll},
    {"memvolpartition", QorctlCreatepartition, "manage partitions on the Memvol SD card", QorctlCreatepartitionHelp,
     kAll},
    {"memvolsd", QorctlmemvolsdControl, "perform Memvol SD Card initialization", QorctlmemvolSDHelp, kAll},
    {"vmdisconnect", QorctlVmdisconnect, "disconnect Virtual Media connections", QorctlVmdisconnectHelp, kAll},
};

// Only the first row is filled; the remaining elements are zero-initialised, and their null name
// is what ends a walk. The main table relies on the same rule, so each needs at least one spare
// row.
const QorctlCommandTableEntry qorctlCommandTableInternal[kQorctlCommandTableRoom] = {
    {"vmkey", QorctlVmkey, "perform Memvol operations", QorctlVmkeyHelp, kAll},
};

// Help looks names up through this pointer, whereas the listing names the main table itself.
// Pointing it at another table therefore changes which names help accepts but not what it lists.
const QorctlCommandTableEntry* pCommandTableTemp = qorctlCommandTable;

// Type 1 needs the modular bit to be present. Other types refuse only a mask exactly equal to the
// modular value, so a mask combining that bit with others passes on both kinds.
bool QorctlCommandOfferedOnType(uint32_t mask) {
  if (getQorType() == 1) return (mask & QORCTL_MASK_MODULAR) != 0;
  return mask != QORCTL_MASK_MODULAR;
}

// Prints one line per available row, in table order. A null context yields interface 0, which
// shares no bit with any mask, so nothing is listed and the result is still 0.
QorctlLegacyStatus QorctlShowSubcommands(QorctlExecutionContext* context) {
  const uint32_t iface = context != nullptr ? context->interfaceType : 0;
  for (const QorctlCommandTableEntry* row = qorctlCommandTable; row->name != nullptr; ++row) {
    if ((row->mask & iface) == 0) continue;
    // The controller type narrows the list only when the interface word equals the local value
    // exactly; other interfaces are filtered by mask alone.
    if (iface == QORCTL_IFACE_LOCAL && !QorctlCommandOfferedOnType(row->mask)) continue;
    const char* name = StrEqualNoCase(row->name, "help") ? "help [subcommand]" : row->name;
    // The column is 20 wide, which "localconredirdisable" fills exactly; a longer name would push
    // its description out of line.
    QorctlPrint(" %-20s -- %s", name, row->description);
  }
  return 0;
}

// With no argument it prints the list, with one the usage of that subcommand, and with more an
// error. The status is 1 on every path, including after successful output, so it does not tell a
// caller whether help was found.
QorctlLegacyStatus QorctlHelp(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (argc == 1) {
    QorctlPrint("\n");
    QorctlShowSubcommands(context);
    QorctlPrint("\n");
    return 1;
  }
  if (argc > 2) {
    QorctlError("Invalid syntax. Too many options specified.");
    return 1;
  }
  const QorctlCommandTableEntry* found = nullptr;
  if (argv != nullptr && argv[1] != nullptr) {
    for (const QorctlCommandTableEntry* row = pCommandTableTemp; row->name != nullptr; ++row) {
      // The type rule applies here whatever the interface is. The interface mask is left out of
      // the search so that a command unavailable on this interface can still show its usage,
      // followed by the note below.
      if (StrEqual(row->name, argv[1]) && QorctlCommandOfferedOnType(row->mask)) {
        found = row;
        break;
      }
    }
  }
  // An unknown name, a missing argument and a row without a usage printer all end in the same
  // message.
  if (found == nullptr || found->usage == nullptr) {
    QorctlError("Invalid subcommand specified.");
    return 1;
  }
  found->usage(context);
  const uint32_t iface = context != nullptr ? context->interfaceType : 0;
  // For example, an interface word of 0x10000000 overlaps arp's 0x3000003A and prints no note, but
  // shares nothing with sslkeyupload's 0x20000003 and does. A null context counts as interface 0
  // and always gets the note.
  if ((found->mask & iface) == 0) {
    QorctlPrint("%s", "");
    QorctlPrint("NOTE: The specified subcommand is not supported in the interface that is\ncurrently being used.");
    QorctlPrint("%s", "");
  }
  return 1;
}

QorctlLegacyStatus QorctlDefaultCommand() {
  QorctlPrint("Subcommand not implemented yet!");
  return 0;
}

// Prints the message itself, so callers need only return the result. Success is silent. Code 4 and
// unlisted codes both give LEGACY_FAILED and differ only in their text.
QorctlLegacyStatus QorctlCIMStatus(int32_t cimStatus) {
  switch (cimStatus) {
    case 0:
      return LEGACY_SUCCESS;
    case 2:
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    case 4:
      QorctlError("Invalid NIC IP address parameter specified.");
      return LEGACY_FAILED;
    default:
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
  }
}

// Reached as the usage printer of the "help" row, that is by "help help". The description is a
// second copy of the table's text, so a wording change has to be made in both places.
QorctlLegacyStatus QorctlShowHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("help -- %s", "display usage summary for a subcommand");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl help <subcommand>\n");
  return 0;
}

QorctlLegacyStatus QorctlVersionHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("version -- %s", "display the version info of QORCTL");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl version\n");
  return 0;
}
