/*
 * Turns one constant table of subcommand help into two kinds of text. One call walks the whole
 * table and gives a line for each entry; the other finds a single entry by name and lays out its
 * synopsis, options and examples under headings. Both only read the table and share no changing
 * state, so they can be called in any order. Multi-line fields are single strings, which a small
 * helper splits when a text is built. A new table entry is therefore enough to appear in both
 * outputs.
 */
#include "sim_help.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace qorsim {
namespace {

// One subcommand's help. Lines are separated by '\n'; every example is a command line the default
// controller answers in local and remote mode, using the files a newcomer has at hand (cert.pem,
// key.pem, key.pub, k.tab, db.cer, token.bin, c.json, a.ini, BIOS.exe, edid.bin) and the files
// earlier examples write (c.xml, e.json), so the examples run in list order.
struct Help {
  // Lookup key and heading at once: HelpText compares the whole name ignoring case, then prints it
  // as spelled here. Names must be unique, since the search stops at the first match; a second
  // entry of the same name would be listed, but its usage text could not be reached.
  const char* name;
  // One line of text without a line end, since HelpListing adds one. With a name of up to 20
  // characters it may have 134 characters: the 160-byte line buffer also holds the 20-character
  // column, the 4 characters of " -- ", the line end and the closing null. Beyond that the line
  // end would be cut off and two entries would run together.
  const char* description;
  // Must not be nullptr, and neither may examples, because HelpText passes both to AddLines
  // without a check and a string stream cannot be built from a null pointer.
  const char* usage;     // synopsis lines
  // When this is nullptr, the heading "Valid Options:" and the dashes above it are left out too,
  // so the synopsis is followed directly by the examples.
  const char* options;   // "-x : meaning" lines, or nullptr
  // Stored without an indent, as HelpText adds two spaces to each line. Their order counts inside
  // an entry too: sshpkauth uploads key 1 of user 2 before it displays and deletes it.
  const char* examples;  // command lines
};

// The options of the two record logs' views (getsel, gettracelog).
constexpr char kLogViewOptions[] =
    "-s : the first record to display\n-c : the number of records to display\n-i : display the number of "
    "records\n-A : do not display headers or labels\n-o : display each record on one line";

// The order here is the order of the list and of the example run, so get stands before set: its
// examples write c.xml and e.json, which the examples of set import. Neighbouring string literals
// join into one, which lets a long field span several source lines. A comma lost between two
// string fields would therefore merge them, move the later fields up by one and leave examples
// null.
constexpr Help kHelp[] = {
    {"help", "display a list of subcommands or the help of one", "qorctl help\nqorctl help <subcommand>", nullptr,
     "qorctl help\nqorctl help getsysinfo"},
    {"version", "display the version of this tool", "qorctl version", nullptr, "qorctl version"},
    {"getsysinfo", "display general controller and system information",
     "qorctl getsysinfo [-d] [-c] [-4] [-6] [-s] [-w] [-A]",
     "-d : show controller information\n-c : show common settings\n-4 : show IPv4 settings\n-6 : show IPv6 "
     "settings\n-s : show system information\n-w : show watchdog information\n-A : do not show headers or labels",
     "qorctl getsysinfo\nqorctl getsysinfo -d\nqorctl getsysinfo -c\nqorctl getsysinfo -4\nqorctl getsysinfo "
     "-6\nqorctl getsysinfo -s\nqorctl getsysinfo -w\nqorctl getsysinfo -A\nqorctl getsysinfo -s -w -A"},
    {"getniccfg", "display the current network settings", "qorctl getniccfg", nullptr, "qorctl getniccfg"},
    {"setniccfg", "modify the network settings",
     "qorctl setniccfg -d\nqorctl setniccfg -s <IPv4 address> <netmask> <IPv4 gateway>\nqorctl setniccfg -o",
     "-d : enable DHCP\n-s : enable a static IPv4 address and set its netmask and gateway\n-o : enable or disable "
     "the NIC",
     "qorctl setniccfg -d\nqorctl setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1\nqorctl setniccfg -o"},
    {"getversion", "display the firmware versions", "qorctl getversion", nullptr, "qorctl getversion"},
    {"getqortime", "display the controller's time", "qorctl getqortime\nqorctl getqortime -d",
     "-d : display the time in YYYYMMDDHHMMSS format", "qorctl getqortime\nqorctl getqortime -d"},
    {"getconfig", "display the controller's configuration groups",
     "qorctl getconfig -g <group> [-o <object>] [-i <index>]\nqorctl getconfig -h\nqorctl getconfig -f <filename>",
     "-g : the configuration group to display\n-o : the object of the group to display\n-i : the index of an "
     "indexed group\n-h : display the configuration groups\n-f : save the controller's configuration to a file",
     "qorctl getconfig -g cfgSerial\nqorctl getconfig -g cfgSerial -o cfgSerialBaudRate\nqorctl getconfig -o "
     "cfgUserAdminUserName -i 2 -g cfgUserAdmin\nqorctl getconfig -g cfgUserAdmin -i 2\nqorctl getconfig "
     "-h\nqorctl getconfig -f g.ini"},
    {"config", "modify the controller's configuration groups",
     "qorctl config -g <group> -o <object> [-i <index>] <value>\nqorctl config -f <filename>",
     "-g : the configuration group of the object\n-o : the object to change\n-i : the index of an indexed "
     "group\n-f : the configuration file to apply",
     "qorctl config -g cfgSerial -o cfgSerialBaudRate 115200\nqorctl config -f a.ini"},
    {"get", "display or export the controller's configuration",
     "qorctl get <attribute>\nqorctl get -f <filename>\nqorctl get -f <filename> -t xml|json",
     "-f : the file to write\n-t : the form of the file: xml or json (an ini file without -t)",
     "qorctl get Corvane.Info.Name\nqorctl get -f c.xml -t xml\nqorctl get -t json -f e.json\nqorctl get -f "
     "s.ini"},
    {"set", "modify or import the controller's configuration",
     "qorctl set <attribute> <value>\nqorctl set -f <filename> -t xml|json",
     "-f : the configuration file to import\n-t : the form of the file: xml or json",
     "qorctl set Corvane.Info.Name qor-sim\nqorctl set -f c.xml -t xml\nqorctl set -t xml -f c.xml\nqorctl set -f "
     "e.json -t json"},
    {"jobqueue", "display and delete the controller's jobs", "qorctl jobqueue view [-i <job ID>]\nqorctl jobqueue "
     "delete --all", "-i : display one job\n--all : delete every job",
     "qorctl jobqueue view\nqorctl jobqueue delete --all"},
    {"getsel", "display the records of the system event log",
     "qorctl getsel [-s <start>] [-c <count>] [-A] [-o]\nqorctl getsel -i",
     kLogViewOptions,
     "qorctl getsel\nqorctl getsel -i\nqorctl getsel -s 2\nqorctl getsel -c 1\nqorctl getsel -c 1 -s 2\nqorctl "
     "getsel -o\nqorctl getsel -A"},
    {"gettracelog", "display the controller's trace log",
     "qorctl gettracelog [-s <start>] [-c <count>] [-A] [-o]\nqorctl gettracelog -i",
     kLogViewOptions,
     "qorctl gettracelog\nqorctl gettracelog -i\nqorctl gettracelog -s 2\nqorctl gettracelog -c 1"},
    // Local mode reads this log as the provisioning log's audit category, where -i stands alone only:
    // there the count is "qorctl qvlog view -i".
    {"getqorlog", "display the controller's log", "qorctl getqorlog [-s <start>] [-c <count>]\nqorctl getqorlog -i",
     "-s : the first record to display\n-c : the number of records to display\n-i : display the number of "
     "records (remote only)",
     "qorctl getqorlog\nqorctl getqorlog -c 1\nqorctl getqorlog -i"},
    {"qvlog", "display and export the provisioning log",
     "qorctl qvlog view [-n <count>] [-c <category>] [-s <severity>] [-q <sequence>]\nqorctl qvlog view -i\nqorctl "
     "qvlog export -f <filename>\nqorctl qvlog worknote add -m <text>",
     "-n : the number of records\n-c : only this category\n-s : only this severity\n-q : from this sequence "
     "number\n-i : display the number of records\n-f : the file to write\n-m : the text of the work note",
     "qorctl qvlog view\nqorctl qvlog view -n 2\nqorctl qvlog view -c audit\nqorctl qvlog view -i\nqorctl qvlog "
     "export -f q.log\nqorctl qvlog worknote add -m checked"},
    {"faultlist", "display the controller's fault list", "qorctl faultlist view", nullptr, "qorctl faultlist view"},
    {"sslcertupload", "upload a certificate to the controller",
     "qorctl sslcertupload -t <type> -f <filename> [-k <key file>]",
     "-t : the type of the certificate (1 the web server's, 2 a directory service CA)\n-f : the certificate "
     "file\n-k : the private key file that belongs to it",
     "qorctl sslcertupload -t 1 -f cert.pem\nqorctl sslcertupload -f cert.pem -t 2\nqorctl sslcertupload -f "
     "cert.pem -k key.pem -t 1"},
    {"sslcertdownload", "download a certificate of the controller", "qorctl sslcertdownload -t <type> -f <filename>",
     "-t : the type of the certificate (1 the web server's, 2 a directory service CA)\n-f : the file to write",
     "qorctl sslcertdownload -t 1 -f a.pem\nqorctl sslcertdownload -f b.pem -t 2"},
    {"sslkeyupload", "upload a private key to the controller", "qorctl sslkeyupload -t 1 -f <filename>",
     "-t : the type of the key (1)\n-f : the key file", "qorctl sslkeyupload -t 1 -f key.pem"},
    {"sslcsrgen", "generate a certificate signing request", "qorctl sslcsrgen -g [-f <filename>]\nqorctl sslcsrgen -s",
     "-g : generate a new request\n-f : download the request into a file\n-s : display the state of the request",
     "qorctl sslcsrgen -g\nqorctl sslcsrgen -g -f r.csr\nqorctl sslcsrgen -f r.csr -g\nqorctl sslcsrgen -s"},
    {"sslresetcfg", "replace the web server certificate with a fresh self-signed one", "qorctl sslresetcfg", nullptr,
     "qorctl sslresetcfg"},
    {"usercertupload", "upload a user's certificate", "qorctl usercertupload -t <type> -i <index> -f <filename>",
     "-t : the type of the certificate (1 user, 2 CA)\n-i : the index of the user\n-f : the certificate file",
     "qorctl usercertupload -t 1 -i 2 -f cert.pem\nqorctl usercertupload -f cert.pem -i 2 -t 1"},
    {"krbkeytabupload", "upload a Kerberos keytab", "qorctl krbkeytabupload -f <filename>", "-f : the keytab file",
     "qorctl krbkeytabupload -f k.tab"},
    {"sshpkauth", "manage the SSH public keys of the users",
     "qorctl sshpkauth -i <user index> -k <key index> -f <key file>\nqorctl sshpkauth -v -i <user index> -k <key "
     "index>\nqorctl sshpkauth -d -i <user index> -k <key index>",
     "-i : the index of the user\n-k : the index of the key\n-f : the file holding the key\n-v : display the "
     "key\n-d : delete the key",
     "qorctl sshpkauth -i 2 -k 1 -f key.pub\nqorctl sshpkauth -f key.pub -k 1 -i 2\nqorctl sshpkauth -v -i 2 -k "
     "1\nqorctl sshpkauth -i 2 -k 1 -d"},
    {"bioscert", "import and export the BIOS secure boot certificates",
     "qorctl bioscert import -t <key type> -k <certificate type> -f <filename>\nqorctl bioscert export -t <key type> "
     "-k <certificate type> -f <filename>",
     "-t : the key type\n-k : the certificate or hash type\n-f : the certificate file",
     "qorctl bioscert import -t 1 -k 2 -f db.cer\nqorctl bioscert export -f db.out -k 2 -t 1"},
    {"httpsbootcert", "import and export the HTTPS boot certificate",
     "qorctl httpsbootcert import -f <filename>\nqorctl httpsbootcert export -f <filename>", "-f : the certificate file",
     "qorctl httpsbootcert import -f cert.pem\nqorctl httpsbootcert export -f boot.pem"},
    {"sslcertchallenge", "answer a certificate challenge", "qorctl sslcertchallenge -f <filename> -t <type>",
     "-f : the challenge file\n-t : the type of the certificate", "qorctl sslcertchallenge -f c.json -t 1"},
    {"debug", "grant debug privileges", "qorctl debug grant -f <token file>", "-f : the debug token file",
     "qorctl debug grant -f token.bin"},
    {"testkmsconnectivity", "test the connection to the key management server", "qorctl testkmsconnectivity -p <profile>",
     "-p : the user profile", "qorctl testkmsconnectivity -p 1"},
    {"techsupreport", "collect and export the tech support report",
     "qorctl techsupreport collect\nqorctl techsupreport export -f <filename>", "-f : the file to write",
     "qorctl techsupreport collect\nqorctl techsupreport export -f r.zip"},
    {"caretrace", "collect and export the CareTrace logs",
     "qorctl caretrace collect -f <filename>\nqorctl caretrace exportlastcollection -f <filename>",
     "-f : the file to write", "qorctl caretrace collect -f c.tgz\nqorctl caretrace exportlastcollection -f l.tgz"},
    {"qordump", "display and export the controller's dump", "qorctl qordump\nqorctl qordump -g dlog",
     "-g dlog : export the dump log into dumplog_qordump.zip", "qorctl qordump\nqorctl qordump -g dlog"},
    {"diagnostics", "export the diagnostics report", "qorctl diagnostics export -f <filename>", "-f : the file to write",
     "qorctl diagnostics export -f d.txt"},
    {"inlettemphistory", "export the inlet temperature history",
     "qorctl inlettemphistory export -f <filename> -t <type>", "-f : the file to write\n-t : the period: day, week or "
     "month", "qorctl inlettemphistory export -f t.csv -t day\nqorctl inlettemphistory export -t week -f w.csv"},
    {"serialcapture", "export the captured serial data", "qorctl serialcapture export -f <filename>",
     "-f : the file to write", "qorctl serialcapture export -f cap.bin"},
    {"hwinventory", "display and export the hardware inventory", "qorctl hwinventory\nqorctl hwinventory export -f "
     "<filename>", "-f : the file to write", "qorctl hwinventory\nqorctl hwinventory export -f hw.xml"},
    {"swinventory", "display the software inventory", "qorctl swinventory", nullptr, "qorctl swinventory"},
    {"gethostnetworkinterfaces", "display the host's network interfaces", "qorctl gethostnetworkinterfaces", nullptr,
     "qorctl gethostnetworkinterfaces"},
    {"eventfilters", "display the event filters of a component", "qorctl eventfilters get -c <FQDD>",
     "-c : the component", "qorctl eventfilters get -c System.Embedded.1"},
    {"raid", "display the storage controllers", "qorctl raid get controllers", nullptr, "qorctl raid get controllers"},
    {"storage", "display the storage controllers", "qorctl storage get controllers", nullptr,
     "qorctl storage get controllers"},
    {"update", "update a firmware from a package", "qorctl update -f <filename> [--reboot]",
     "-f : the update package\n--reboot : reboot the server when the job is scheduled",
     "qorctl update -f BIOS.exe\nqorctl update --reboot -f BIOS.exe"},
    {"fwupdate", "display the state of a firmware update", "qorctl fwupdate -s", "-s : display the update state",
     "qorctl fwupdate -s"},
    {"bootblock", "display the boot block version", "qorctl bootblock", nullptr, "qorctl bootblock"},
    {"edid", "update the EDID of the video output", "qorctl edid update -f <filename>", "-f : the EDID file",
     "qorctl edid update -f edid.bin"},
    {"qorreset", "reset the controller", "qorctl qorreset", nullptr, "qorctl qorreset"},
    {"qorresetcfg", "restore the controller's configuration to the defaults", "qorctl qorresetcfg", nullptr,
     "qorctl qorresetcfg"},
};

// Divides the sections of a usage text. It is drawn before the options and before the examples, so
// a text has two such lines, or one when the entry has no options.
constexpr char kDashes[] = "-------------------------------------------------------------------------------";

// Puts prefix before each line and a line end after it, the last line included, although the table
// strings do not end in one: "a\nb" with a prefix of two spaces becomes "  a\n  b\n". HelpText
// relies on this, both for the empty lines between its sections and for removing the final line
// end. An empty string adds nothing.
void AddLines(std::string* out, const char* lines, const char* prefix) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) *out += prefix + line + "\n";
}

}  // namespace

// Keeps the table order and does no sorting. The result ends in '\n', unlike a text from HelpText,
// which has its last one removed.
std::string HelpListing() {
  std::string out;
  for (const Help& h : kHelp) {
    char line[160];
    // The width pads a short name but does not cut a long one. "help" gets 16 spaces of padding,
    // while gethostnetworkinterfaces has 24 characters and pushes its "--" 4 columns to the right
    // of the others.
    snprintf(line, sizeof line, "%-20s -- %s\n", h.name, h.description);
    out += line;
  }
  return out;
}

// Searches from the top of the table and builds the text in a local string, so *text is written
// only on success and keeps its old content when the result is false. The caller can then show
// kNoHelpText instead.
bool HelpText(std::string_view name, std::string* text) {
  for (const Help& h : kHelp) {
    // The lengths are compared first, so only whole names match. Without that, "get" would find
    // getsysinfo, which stands earlier in the table and begins with the same three letters, and an
    // empty name would match the first entry. A string_view need not end in a null, so the compare
    // is bounded by name.size() as well; it is not reached for an empty view, whose data pointer
    // may be null.
    if (name.size() != strlen(h.name) || strncasecmp(name.data(), h.name, name.size()) != 0) continue;
    // Uses the table's spelling of the name, so a request for "GETSEL" is answered with "getsel --
    // " and its description.
    std::string out = std::string(h.name) + " -- " + h.description + "\n\nUsage:\n\n";
    AddLines(&out, h.usage, "");
    if (h.options != nullptr) {
      // The last usage line already has its line end, so the '\n' in front gives an empty line
      // above the dashes. It is made a std::string because two C strings cannot be joined with +.
      out += std::string("\n") + kDashes + "\nValid Options:\n\n";
      AddLines(&out, h.options, "");
    }
    out += std::string("\n") + kDashes + "\nUsage Examples:\n\n";
    AddLines(&out, h.examples, "  ");
    // The string is not empty here, as the headings have been added, and the character taken away
    // is a '\n', because AddLines ends each line with one. The line ends inside the text stay.
    out.pop_back();  // the output is printed with a line end of its own
    *text = out;
    return true;
  }
  return false;
}

}  // namespace qorsim
