#include "sim_answers.h"

#include <fnmatch.h>

#include <string>

#include "sim_partfiles.h"

namespace qorsim {
namespace {

// One row per text (a glob over the whole command text, case ignored), tried in order: the exit
// status, the output, and the files of a command that works on its partition or hands the host a
// pass-through file. New subcommands of the default controller get a row here.
struct AnswerRow {
  const char* glob;
  int exit;
  const char* output;
  const char* reads = nullptr;   // a file the command takes from its partition
  const char* writes = nullptr;  // a file it writes onto its partition, with `bytes`
  const char* toHost = nullptr;  // a pass-through file slot it gives the host, with `bytes`
  const char* bytes = nullptr;
};

constexpr const char kQvlog[] =
    "SeqNumber = 1\nCategory = Audit\nMessage = Login from 192.168.0.10 (root) succeeded\n"
    "SeqNumber = 2\nCategory = Configuration\nMessage = The network settings are changed\n";

constexpr const char kHelpListing[] =
    "help                 -- display a list of subcommands or the help of one\n"
    "getsysinfo           -- display general controller and system information\n"
    "getniccfg            -- display the current network settings\n"
    "setniccfg            -- modify the network settings\n"
    "getconfig            -- display the controller's configuration groups\n"
    "getqortime           -- display the controller's time\n"
    "getsel               -- display the records of the system event log\n"
    "gettracelog          -- display the controller's trace log\n"
    "getqorlog            -- display the controller's log\n"
    "getversion           -- display the firmware versions\n"
    "version              -- display the version of this tool\n";

constexpr AnswerRow kAnswerRows[] = {
    // The help listing and the help of each subcommand it lists.
    {"qorctl help", 0, kHelpListing},
    {"qorctl help help", 0, "help -- display a list of subcommands or the help of one\n\nUsage:\n\nqorctl help\nqorctl help <subcommand>"},
    {"qorctl help getsysinfo", 0,
     "getsysinfo -- display general controller and system information\n\nUsage:\n\nqorctl getsysinfo [-d] [-s] [-w] [-A] [-c] [-4] [-6]"},
    {"qorctl help getniccfg", 0, "getniccfg -- display the current network settings\n\nUsage:\n\nqorctl getniccfg"},
    {"qorctl help setniccfg", 0,
     "setniccfg -- modify the network settings\n\nUsage:\n\nqorctl setniccfg -d\nqorctl setniccfg -s <IPv4 Address> <netmask> "
     "<IPv4 gateway>\nqorctl setniccfg -o"},
    {"qorctl help getconfig", 0,
     "getconfig -- display the controller's configuration groups\n\nUsage:\n\nqorctl getconfig -g <groupName> [-o <objectName>] "
     "[-i <index>]\nqorctl getconfig -f <filename>"},
    {"qorctl help getqortime", 0, "getqortime -- display the controller's time\n\nUsage:\n\nqorctl getqortime [-d]"},
    {"qorctl help getsel", 0, "getsel -- display the records of the system event log\n\nUsage:\n\nqorctl getsel [-i] [-s <start>] [-c <count>]"},
    {"qorctl help gettracelog", 0, "gettracelog -- display the controller's trace log\n\nUsage:\n\nqorctl gettracelog [-i]"},
    {"qorctl help getqorlog", 0, "getqorlog -- display the controller's log\n\nUsage:\n\nqorctl getqorlog [-i]"},
    {"qorctl help getversion", 0, "getversion -- display the firmware versions\n\nUsage:\n\nqorctl getversion"},
    {"qorctl help version", 0, "version -- display the version of this tool\n\nUsage:\n\nqorctl version"},
    {"qorctl help *", 0, "No detailed help is available for this subcommand on this controller."},
    // The other usage examples.
    {"qorctl getsysinfo -d", 0,
     "Controller Information:\nFirmware Version        = 7.10.30.00\nFirmware Build          = 41\nController Name         = qor-sim"},
    {"getsysinfo_nup", 0, "Unit Tag = SVC1234"},  // the remote query without credentials
    {"qorctl setniccfg -d", 0, "Object value modified successfully."},
    {"qorctl setniccfg -s *", 0, "Object value modified successfully."},
    {"qorctl getqortime", 0, "Sun Dec 27 03:00:00 2026"},
    {"qorctl getqortime -d", 0, "20261227030000.000000+000"},
    // A configuration group.
    {"qorctl getconfig -g cfgLanNetworking", 0,
     "cfgNicEnable=1\ncfgNicIPv4Enable=1\ncfgNicIpAddress=192.168.0.120\ncfgNicNetmask=255.255.255.0\n"
     "cfgNicGateway=192.168.0.1\ncfgNicUseDhcp=0\ncfgNicSelection=1\ncfgNicMacAddress=00:1a:2b:3c:4d:5e"},
    {"qorctl getconfig -g *", 3, "ERROR: The specified group is not known to this controller."},
    // The logs.
    // getsel and gettracelog hand the log over as pass-through file 11.
    {"qorctl getsel", 0, "", nullptr, nullptr, "11",
     "Record:      1\nDate/Time:   12/27/2026 02:00:00\nSource:      system\nSeverity:    Ok\nDescription: Log "
     "area reset/cleared.\n-------------------------------------------------------------------------------\nRecord: "
     "     2\nDate/Time:   12/27/2026 02:05:13\nSource:      system\nSeverity:    Non-Critical\nDescription: The "
     "chassis is open while the power is off.\n"},
    {"qorctl getsel -i", 0, "Total Records: 2"},
    {"qorctl gettracelog", 0, "", nullptr, nullptr, "11", "Dec 27 02:00:00 qor-sim kernel: controller started\nDec 27 02:00:05 qor-sim webserver: started\n"},
    {"qorctl gettracelog -i", 0, "Total Records: 2"},
    {"qorctl getqorlog", 0,
     "12/27/2026 02:00:00 Login from 192.168.0.10 (root) succeeded\n12/27/2026 02:05:00 Logout of root"},
    {"qorctl getqorlog -i", 0, "Total Records: 2"},
    // The provisioning log: written onto the partition as "remoteviewqvlog" for view and export, or
    // handed over as pass-through file 8 for the lines with " -v".
    {"qorctl qvlog view* -v", 0, "", nullptr, nullptr, "8", kQvlog},
    {"qorctl qvlog view*", 0, "", nullptr, "remoteviewqvlog", nullptr, kQvlog},
    {"qorctl qvlog export -f * -v", 0, "", nullptr, nullptr, "8", kQvlog},
    {"qorctl qvlog export -f *", 0, "", nullptr, "remoteviewqvlog", nullptr, kQvlog},
    {"qorctl qvlog worknote add -m *", 0, "The work note is added."},
    // The generation probe of the file-based subcommands: a controller that works on partitions.
    {"qorctl get corvane.info.ServerGen", 0, "ServerGen=14"},
    {"qorctl get corvane.info.type", 0, "Type=15"},
    // Subcommands whose files travel through the partition or in pass-through chunks.
    {"qorctl sslcertchallenge -f challenge.json -t *", 0, "", "challenge.json", "response.json", nullptr,
     "{\"signature\": \"c2ltdWxhdGVkIHNpZ25hdHVyZQ==\", \"certificate\": \"qor-sim\"}\n"},
    {"qorctl swinventory swcreate", 0, "", nullptr, "swinvlocal", nullptr,
     "ComponentType = FIRMWARE\nElementName = Controller\nVersionString = 7.10.30.00\n"
     "ComponentType = BIOS\nElementName = BIOS\nVersionString = 2.19.1\n"},
    {"qorctl eventfilters get *", 0, "", nullptr, "eventfilter", nullptr,
     "Filter 1: System Health / Ok = Disabled\nFilter 2: System Health / Critical = Enabled\n"},
    {"qorctl raid get controllers*", 0, "", nullptr, nullptr, "10",
     "RAID.Integrated.1-1\n   Status = Ok\n   Name = Integrated RAID Controller 1\n"},
    {"qorctl storage get controllers*", 0, "", nullptr, nullptr, "10",
     "RAID.Integrated.1-1\n   Status = Ok\n   Name = Integrated RAID Controller 1\n"},
    {"qorctl raid get *", 0, "", nullptr, nullptr, "10", "ERROR: STOR0103 : No virtual disks are displayed.\n"},
    {"qorctl storage get *", 0, "", nullptr, nullptr, "10", "ERROR: STOR0103 : No virtual disks are displayed.\n"},
};

}  // namespace

bool DefaultAnswer(const State& state, std::string_view text, CommandResult* result) {
  if (state.valueOr(kControllerFile, kDefaultAnswersKey, "0") != "1") return false;
  const std::string t(text);
  for (const AnswerRow& row : kAnswerRows) {
    if (fnmatch(row.glob, t.c_str(), FNM_CASEFOLD) != 0) continue;
    *result = CommandResult{};
    result->output = row.output;
    result->exitStatus = row.exit;
    result->source = "answers";
    if (row.reads != nullptr)
      result->files.push_back({false, PartitionSlot(row.reads), PartitionTakeFile(state, "answers", row.reads)});
    if (row.writes != nullptr)
      result->files.push_back({true, PartitionSlot(row.writes), PartitionPutFile(state, "answers", row.writes, row.bytes)});
    if (row.toHost != nullptr) {
      bool ok = state.write(std::string(kFilesDir) + "/to-host." + row.toHost, row.bytes);
      result->files.push_back({true, row.toHost, ok});
    }
    return true;
  }
  return false;
}

}  // namespace qorsim
