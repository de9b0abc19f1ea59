// The tour: every example of the usage texts and every subcommand of the dispatchers' command tables
// along its main road, through the real binary against the default controller (`qorsim init`),
// locally, through the chassis relay and remotely: no syntax error, no violation, the exit status of the road, and the host
// files equal to what the controller holds. A subcommand the tables gain without a stop here fails.
// The usage examples are read from the texts the binary prints (its own usage and the controller's
// "help" and "help <subcommand>"), so an example a text gains is run without a line here.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <string>
#include <vector>

#include "commands/remote_views.h"
#include "commands/remote_commands.h"
#include "commands/remote_config.h"
#include "commands/remote_exports.h"
#include "commands/remote_logs.h"
#include "default_controller.h"
#include "hostxfer_env.h"
#include "kcspt_passthr.h"
#include "nsrun.h"
#include "proxy/kcspt_proxy.h"
#include "remote.h"
#include "remote_run.h"
#include "sim_answers.h"
#include "sim_ledger.h"
#include "sim_settings.h"

namespace {

using e2e::QorsimInit;
using e2e::Joined;

// One stop: the words, the exit status, a piece the output shows (the error output for a non-zero
// status; "" for a stop that prints nothing), and a host file with what the controller holds for it
// ("=name": the host file `name` sent earlier; otherwise a kept name).
struct Stop {
  std::vector<std::string> args;
  int exit = 0;
  const char* shows = nullptr;
  const char* hostFile = nullptr;
  const char* holds = nullptr;
};

constexpr char kCertPem[] = "-----BEGIN CERTIFICATE-----\nMIIBtourcertificate\n-----END CERTIFICATE-----\n";
constexpr char kKeyPem[] = "-----BEGIN PRIVATE KEY-----\nMIIBtourkey\n-----END PRIVATE KEY-----\n";

// Files a newcomer has at hand for the uploads.
void HostFiles(const std::string& dir) {
  const std::pair<const char*, std::string> files[] = {
      {"cert.pem", kCertPem},
      {"db.cer", kCertPem},
      {"key.pem", kKeyPem},
      {"key.pub", "ssh-rsa AAAAB3NzaC1yc2E tour@host\n"},
      {"k.tab", std::string("\x05\x02\0\0\0\x30tourkeytab", 16)},
      {"token.bin", "debug token\n"},
      {"c.json", "{\"nonce\": \"1\"}\n"},
      {"a.ini", "[cfgLanNetworking]\ncfgNicVLanID=7\n"},
      {"BIOS.exe", std::string(3000, 'b')},
      {"edid.bin", std::string("\0\xff\xff\xff\xff\xff\xff\0", 8)},
  };
  for (const auto& [name, bytes] : files) qortest::WriteFile(dir + "/" + name, bytes);
}

void Check(const Stop& stop, const qortest::NsRunResult& r, const std::string& files, const qorsim::State& state) {
  SCOPED_TRACE(Joined(stop.args));
  EXPECT_EQ(r.exitCode, stop.exit) << r.out << r.err;
  EXPECT_EQ(r.out.find("QOR917"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("QOR917"), std::string::npos) << r.err;
  const std::string& shown = stop.exit == 0 ? r.out : r.err;
  if (stop.shows != nullptr && stop.shows[0] == '\0') {
    EXPECT_EQ(shown, "");
  } else if (stop.shows != nullptr) {
    EXPECT_NE(shown.find(stop.shows), std::string::npos) << shown;
  }
  if (stop.hostFile == nullptr) return;
  std::string held;
  if (stop.holds[0] == '=') {
    held = qortest::ReadFile(files + "/" + (stop.holds + 1));
  } else {
    ASSERT_TRUE(qorsim::ControllerFile(state, stop.holds, &held)) << stop.holds;
  }
  EXPECT_FALSE(held.empty());
  EXPECT_TRUE(qortest::ReadFile(files + "/" + stop.hostFile) == held) << stop.hostFile;
}

// The local stops, in an order where a download reads back the upload before it.
const std::vector<Stop>& LocalStops() {
  static const std::vector<Stop> stops = {
      // The examples of the local usage text.
      {{"getsysinfo"}, 0, "Firmware Version        = 7.10.30.00"},
      {{"getsysinfo", "-d"}, 0, "Controller Name         = qor-sim"},
      {{"getniccfg"}, 0, "IP Address              = 192.168.0.120"},
      {{"setniccfg", "-d"}, 0, "DHCP is now ENABLED"},
      {{"setniccfg", "-s", "192.168.0.120", "255.255.255.0", "192.168.0.1"}, 0, "Static IP configuration enabled and modified successfully"},
      {{"getconfig", "-g", "cfgLanNetworking"}, 0, "cfgNicIpAddress=192.168.0.120\n"},
      {{"help"}, 0, "getconfig            -- display"},
      {{"help", "getsysinfo"}, 0, "qorctl getsysinfo"},
      {{"version"}, 0, "QORCTL version"},
      // Settings, both forms, kept.
      {{"set", "Corvane.Info.Name", "qor-tour"}, 0, "Object value modified successfully."},
      {{"get", "Corvane.Info.Name"}, 0, "Name=qor-tour"},
      {{"getsysinfo", "-d"}, 0, "Controller Name         = qor-tour"},
      {{"config", "-g", "cfgSerial", "-o", "cfgSerialBaudRate", "115200"}, 0, "Object value modified successfully."},
      {{"getconfig", "-g", "cfgSerial", "-o", "cfgSerialBaudRate"}, 0, "115200"},
      {{"get", "Corvane.Serial.BaudRate"}, 0, "BaudRate=115200"},
      {{"config", "-f", "a.ini"}, 0, "QOR configuration from file completed successfully"},
      {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}, 0, "7"},
      {{"get", "-t", "xml", "-f", "c.xml"}, 0, "Job ID = JID_", "c.xml", "config.export"},
      {{"get", "-t", "json", "-f", "e.json"}, 0, "Job ID = JID_", "e.json", "config.export"},
      {{"getconfig", "-f", "g.ini"}, 0, "QOR configuration saved to file successfully"},
      {{"get", "-f", "s.ini"}, 0, "QOR configuration saved to file successfully"},
      {{"set", "Corvane.Info.Name", "qor-other"}, 0, "Object value modified successfully."},
      {{"set", "-f", "c.xml", "-t", "xml"}, 0, "settings applied"},
      {{"get", "Corvane.Info.Name"}, 0, "Name=qor-tour"},
      {{"jobqueue", "view"}, 0, "Status=Completed"},
      // Certificates, keys, the CSR.
      {{"sslcertupload", "-f", "cert.pem", "-t", "1"}, 0, "Certificate successfully uploaded to the QOR."},
      {{"sslcertdownload", "-f", "a.pem", "-t", "1"}, 0, "Certificate successfully downloaded from the QOR.", "a.pem",
       "=cert.pem"},
      {{"sslcertdownload", "-f", "b.pem", "-t", "2"}, 0, "Certificate successfully downloaded from the QOR.", "b.pem",
       "sslcert.2"},
      {{"sslkeyupload", "-f", "key.pem", "-t", "1"}, 0, "SSL key successfully uploaded", "key.pem", "sslkey.1"},
      {{"sslcsrgen", "-g", "-f", "r.csr"}, 0, "CSR generated", "r.csr", "csr"},
      {{"krbkeytabupload", "-f", "k.tab"}, 0, "Keytab successfully uploaded", "k.tab", "keytab"},
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub"}, 0, "uploaded", "key.pub", "sshkey"},
      {{"usercertupload", "-t", "1", "-i", "2", "-f", "cert.pem"}, 0, "uploaded", "cert.pem", "usercert.2.1"},
      {{"bioscert", "import", "-t", "1", "-k", "2", "-f", "db.cer"}, 0, "imported", "db.cer", "bioscert"},
      {{"bioscert", "export", "-t", "1", "-k", "2", "-f", "db.out"}, 0, "Certificate successfully exported.", "db.out",
       "=db.cer"},
      {{"httpsbootcert", "import", "-f", "cert.pem"}, 0, "imported", "cert.pem", "httpsbootcert"},
      {{"httpsbootcert", "export", "-f", "boot.pem"}, 0, "exported", "boot.pem", "=cert.pem"},
      {{"sslcertchallenge", "-f", "c.json", "-t", "1"}, 0, "\"certificate\": \"qor-sim\""},
      {{"debug", "grant", "-f", "token.bin"}, 0, "debug grant success", "token.bin", "debug.token"},
      // Logs, reports, inventories.
      {{"getsel"}, 0, "Description: Log area reset/cleared."},
      {{"gettracelog"}, 0, "controller started"},
      {{"getqorlog"}, 0, "Category = Audit"},
      {{"qvlog", "view", "-n", "2"}, 0, "Category = Configuration"},
      {{"qvlog", "view", "-i"}, 0, "Start = 1, End = 2"},
      {{"qvlog", "export", "-f", "q.log"}, 0, "QVLog exported successfully", "q.log", "qvlog"},
      {{"techsupreport", "export", "-f", "r.zip"}, 0, "Tech Support Report exported successfully.", "r.zip",
       "tsr.zip"},
      {{"caretrace", "collect", "-f", "c.tgz"}, 0, "CareTrace exported successfully.", "c.tgz", "caretrace.zip"},
      {{"qordump", "-g", "dlog"}, 0, "Qordump logs exported successfully.", "dumplog_qordump.zip", "dump.zip"},
      {{"diagnostics", "export", "-f", "d.txt"}, 0, "Exported Successfully", "d.txt", "diagnostics"},
      {{"inlettemphistory", "export", "-f", "t.csv", "-t", "day"}, 0, "exported successfully", "t.csv", "inlet"},
      {{"serialcapture", "export", "-f", "cap.bin"}, 0, "exported successfully", "cap.bin", "serialcapture"},
      {{"hwinventory"}, 0, "Device Type = Controller"},
      {{"hwinventory", "export", "-f", "hw.xml"}, 0, "exported successfully", "hw.xml", "inventory.xml"},
      {{"swinventory"}, 0, "ElementName = Controller"},
      {{"gethostnetworkinterfaces"}, 0, "Interface = vmnic0"},
      {{"eventfilters", "get", "-c", "System.Embedded.1"}, 0, "Filter 2: System Health / Critical = Enabled"},
      {{"raid", "get", "controllers"}, 0, "RAID.Integrated.1-1"},
      {{"storage", "get", "controllers"}, 0, "RAID.Integrated.1-1"},
      // Firmware and resets.
      {{"update", "-f", "BIOS.exe"}, 0, "Update job JID_", "BIOS.exe", "update.package"},
      {{"fwupdate", "-s"}, 0, "Firmware update is not currently in progress"},
      {{"qorreset"}, 0, "QOR reset initiated successfully."},
      {{"qorresetcfg"}, 0, "reset to the defaults"},
      {{"getqortime"}, 0, "2026"},
      {{"getversion"}, 0, "Controller Version"},
      // Options in another order move the same files; flags select what the views show.
      {{"get", "-f", "o.xml", "-t", "xml"}, 0, "Job ID = JID_", "o.xml", "config.export"},
      {{"set", "-t", "xml", "-f", "o.xml"}, 0, "settings applied"},
      {{"sslcertdownload", "-t", "1", "-f", "o.pem"}, 0, "downloaded", "o.pem", "sslcert.1"},
      {{"getsel", "-c", "1", "-s", "2"}, 0, "Record:      2\nDate/Time:   12/27/2026 02:05:13"},
      {{"getsysinfo", "-w"}, 0, "Watchdog Information:\nRecovery Action         = Hard Reset"},
  };
  return stops;
}

TEST(Tour, EveryLocalSubcommandOnTheDefaultController) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  HostFiles(h.files.path());
  for (const Stop& stop : LocalStops()) Check(stop, h.Qorctl(stop.args), h.files.path(), h.sim.state());
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// The subcommands with a handler of their own through the chassis relay (`--proxy`).
const std::vector<Stop>& ProxyStops() {
  static const std::vector<Stop> stops = {
      {{"set", "Corvane.Info.Name", "qor-relay", "--proxy"}, 0, "Object value modified successfully."},
      {{"get", "Corvane.Info.Name", "--proxy"}, 0, "Name=qor-relay"},
      {{"get", "-t", "xml", "-f", "p.xml", "--proxy"}, 0, "Job ID = JID_", "p.xml", "config.export"},
      {{"getconfig", "-f", "p.ini", "--proxy"}, 0, "EMX configuration saved to file successfully"},
      {{"config", "-f", "a.ini", "--proxy"}, 0, "QOR configuration from file completed successfully"},
      {{"set", "-f", "p.xml", "-t", "xml", "--proxy"}, 0, "settings applied"},
      {{"sslcertupload", "-f", "cert.pem", "-t", "1", "--proxy"}, 0, "uploaded", "cert.pem", "sslcert.1"},
      {{"sslcertdownload", "-f", "a.pem", "-t", "1", "--proxy"}, 0, "downloaded", "a.pem", "=cert.pem"},
      {{"sslkeyupload", "-f", "key.pem", "-t", "1", "--proxy"}, 0, "uploaded", "key.pem", "sslkey.1"},
      {{"sslcsrgen", "-g", "-f", "r.csr", "--proxy"}, 0, "CSR generated", "r.csr", "csr"},
      // The relayed certificate upload prints nothing on success.
      {{"usercertupload", "-t", "1", "-i", "2", "-f", "cert.pem", "--proxy"}, 0, "", "cert.pem", "usercert.2.1"},
      {{"krbkeytabupload", "-f", "k.tab", "--proxy"}, 0, "uploaded", "k.tab", "keytab"},
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub", "--proxy"}, 0, "uploaded", "key.pub", "sshkey"},
      {{"chassislog", "view", "--proxy"}, 0, "Chassis power on"},
      {{"qordump", "--proxy"}, 0, "Chassis controller dump"},
      // Without a capability in the reply the relayed log prints nothing.
      {{"getqorlog", "--proxy"}, 0, ""},
      {{"fwupdate", "-s", "--proxy"}, 0, "Firmware update is not currently in progress"},
      // A subcommand without a relay handler goes through the generic relay.
      {{"getsel", "--proxy"}, 0, "Description: Log area reset/cleared."},
  };
  return stops;
}

TEST(Tour, EveryRelayedSubcommandOnTheDefaultController) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  HostFiles(h.files.path());
  for (const Stop& stop : ProxyStops()) Check(stop, h.Qorctl(stop.args), h.files.path(), h.sim.state());
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// A remote stop with the client-side handler whose road it is.
struct RemoteStop {
  RemoteQorctlCommandHandler handler;  // nullptr: the generic exec
  Stop stop;
};

const std::vector<RemoteStop>& RemoteStops() {
  static const std::vector<RemoteStop> stops = {
      // The examples of the remote usage text.
      {nullptr, {{"getsysinfo"}, 0, "Firmware Version        = 7.10.30.00"}},
      {nullptr, {{"getqortime"}, 0, "Sun Dec 27 03:00:00 2026"}},
      {nullptr, {{"help", "getsysinfo"}, 0, "qorctl getsysinfo"}},
      {nullptr, {{"help"}, 0, "getqortime           -- display the controller's time"}},
      // Settings, the same store as local.
      {nullptr, {{"set", "Corvane.Info.Name", "qor-web"}, 0, "Object value modified successfully."}},
      {nullptr, {{"get", "Corvane.Info.Name"}, 0, "Name=qor-web"}},
      {RemoteQorctlConfig, {{"config", "-f", "a.ini"}, 0, "QOR configuration from file completed successfully"}},
      {nullptr, {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID"}, 0, "7"}},
      {RemoteQorctlGetconfig, {{"getconfig", "-f", "g.ini"}, 0, "QOR configuration saved to file successfully"}},
      {RemoteQorctlGetconfig, {{"get", "-t", "json", "-f", "e.json"}, 0, "Job ID = JID_", "e.json", "config.export"}},
      {RemoteQorctlGetconfig, {{"get", "-t", "xml", "-f", "c.xml"}, 0, "Job ID = JID_", "c.xml", "config.export"}},
      {RemoteQorctlGetconfig, {{"get", "-f", "o.xml", "-t", "xml"}, 0, "Job ID = JID_", "o.xml", "config.export"}},
      {nullptr, {{"set", "Corvane.Info.Name", "qor-other"}, 0, "Object value modified successfully."}},
      {RemoteQorctlConfig, {{"set", "-f", "c.xml", "-t", "xml"}, 0, "settings applied"}},
      {RemoteQorctlConfig, {{"set", "-t", "xml", "-f", "o.xml"}, 0, "settings applied"}},
      {nullptr, {{"get", "Corvane.Info.Name"}, 0, "Name=qor-web"}},
      {RemoteQorctlSslcertupload, {{"sslcertupload", "-f", "cert.pem", "-t", "1"}, 0, "uploaded", "cert.pem", "sslcert.1"}},
      {RemoteQorctlSslcertdownload,
       {{"sslcertdownload", "-f", "a.pem", "-t", "1"}, 0, "Certificate successfully downloaded from the QOR", "a.pem",
        "=cert.pem"}},
      {RemoteQorctlSslkeyupload, {{"sslkeyupload", "-f", "key.pem", "-t", "1"}, 0, "uploaded", "key.pem", "sslkey.1"}},
      {RemoteQorctlSslcsrgen,
       {{"sslcsrgen", "-g", "-f", "r.csr"}, 0, "CSR generated and downloaded from QOR successfully", "r.csr", "csr"}},
      {RemoteQorctlSslCertReset, {{"sslresetcfg"}, 0, "Reset Corvane to apply new certificate."}},
      {RemoteQorctlUsercertupload,
       {{"usercertupload", "-t", "1", "-i", "2", "-f", "cert.pem"}, 0, "uploaded", "cert.pem", "usercert.2.1"}},
      {RemoteQorctlKrbkeytabupload, {{"krbkeytabupload", "-f", "k.tab"}, 0, "uploaded", "k.tab", "keytab"}},
      {RemoteQorctlPKSSHAuthKeyFileUpload,
       {{"sshpkauth", "-i", "2", "-k", "1", "-f", "key.pub"}, 0, "uploaded", "key.pub", "sshkey"}},
      {RemoteQorctlEdid, {{"edid", "update", "-f", "edid.bin"}, 0, "EDID updated", "edid.bin", "edid"}},
      {RemoteQorctlBootblock, {{"bootblock"}, 0, "Bootblock version"}},
      {RemoteQorctlTestKmsConnectivity,
       {{"testkmsconnectivity", "-p", "1"}, 0, "Connectivity test to the key management server passed."}},
      {RemoteQorctlBioscert,
       {{"bioscert", "import", "-t", "1", "-k", "2", "-f", "db.cer"}, 0,
        "QOR1203: The Secure Boot Certificate Import operation is successfully scheduled.", "db.cer", "bioscert"}},
      {RemoteQorctlBiosHttpscert,
       {{"httpsbootcert", "export", "-f", "boot.pem"}, 0,
        "QOR1255:The HTTPS Boot Certificate for the BIOS Boot device is successfully exported.", "boot.pem",
        "httpsbootcert"}},
      {RemoteQorctlDebug, {{"debug", "grant", "-f", "token.bin"}, 0, "debug grant success"}},
      {RemoteQorctlUpdate, {{"update", "-f", "BIOS.exe"}, 0, "Update job JID_", "BIOS.exe", "update.package"}},
      // The -p form of fwupdate is refused by the client itself: its road is the refusal.
      {RemoteQorctlFwupdate,
       {{"fwupdate", "-p", "-u", "-d", "x.k9"}, 1,
        "ERROR: The -p option is not currently supported for remote QORCTL and the operating\nsystem being used."}},
      // Logs, reports, inventories, views in pieces.
      {RemoteQorctlGetsel, {{"getsel"}, 0, "Description: Log area reset/cleared."}},
      {RemoteQorctlGetsel, {{"getsel", "--count", "1", "-s", "2"}, 0, "Record:      2\nDate/Time:   12/27/2026 02:05:13"}},
      {RemoteQorctlGettracelog, {{"gettracelog"}, 0, "controller started"}},
      {RemoteQorctlGetqorlog, {{"getqorlog"}, 0, "Category = Audit"}},
      {RemoteQorctlQvlog, {{"qvlog", "export", "-f", "q.log"}, 0, "QVLog exported successfully.", "q.log", "qvlog"}},
      {RemoteQorctlTSR, {{"techsupreport", "export", "-f", "r.zip"}, 0, "exported successfully", "r.zip", "tsr.zip"}},
      // The client names the archive after the file with ".zip" added.
      {RemoteQorctlCareTrace,
       {{"caretrace", "collect", "-f", "c.tgz"}, 0, "CareTrace Collection exported successfully.", "c.tgz.zip",
        "caretrace.zip"}},
      {RemoteQorctlDiagExport,
       {{"diagnostics", "export", "-f", "d.txt"}, 0, "Remote Diagnostics Exported Successfully.", "d.txt", "diagnostics"}},
      {RemoteQorctlInletTemp,
       {{"inlettemphistory", "export", "-f", "t.csv", "-t", "day"}, 0, "Inlet temperature history exported successfully.",
        "t.csv", "inlet"}},
      {RemoteQorctlSerialCapture,
       {{"serialcapture", "export", "-f", "cap.bin"}, 0, "Serial Data Captured exported successfully.", "cap.bin",
        "serialcapture"}},
      {RemoteQorctlHwInv,
       {{"hwinventory", "export", "-f", "hw.xml"}, 0, "File exported successfully.", "hw.xml", "inventory.xml"}},
      {RemoteQorctlGetHostNetInterfaces, {{"gethostnetworkinterfaces"}, 0, "Interface = vmnic0"}},
      {RemoteQorctlswinv, {{"swinventory"}, 0, "ElementName = Controller"}},
      {RemoteQorctlJobQueue, {{"jobqueue", "view"}, 0, "Status=Completed"}},
      {RemoteQorctlFaultList, {{"faultlist", "view"}, 0, "No faults found."}},
      {RemoteQorctlRaid, {{"raid", "get", "controllers"}, 0, "RAID.Integrated.1-1"}},
      {RemoteQorctlChassislog, {{"chassislog", "view"}, 0, "Chassis power on"}},
      // On this endpoint the chassis controller's dump handler passes qordump on to the view.
      {RemoteEMXQorctlQordump, {{"qordump"}, 0, "A controller dump is ready; qorctl qordump -g dlog exports it."}},
      // The dump-log form waits for the dump and downloads it.
      {RemoteQorctlQordump,
       {{"qordump", "-g", "dlog"}, 0, "Qordump logs exported successfully.", "dumplog_qordump.zip", "dump.zip"}},
  };
  return stops;
}

TEST(Tour, EveryRemoteSubcommandOnTheDefaultController) {
  remotetest::Web web;
  QorsimInit(web.dir());
  qortest::TempDir files("tour-files");
  HostFiles(files.path());
  const qorsim::State state(web.dir());
  for (const RemoteStop& s : RemoteStops()) {
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "plrn58e3", "--nocertwarn"};
    args.insert(args.end(), s.stop.args.begin(), s.stop.args.end());
    qortest::NsRunOptions opts = remotetest::QorctlRunOptions(args, "", web.dir());
    opts.cwd = files.path();
    Check(s.stop, qortest::NsRun(opts), files.path(), state);
  }
  // Local and remote meet one controller: the remote set is what a local read finds.
  std::string name;
  ASSERT_TRUE(qorsim::SettingValue(state, "Corvane.Info.Name", &name));
  EXPECT_EQ(name, "qor-web");
  EXPECT_EQ(qorsim::ReadViolations(web.dir()), std::vector<std::string>{});
}

// ---- every usage example ----

using QorctlRun = std::function<qortest::NsRunResult(const std::vector<std::string>&)>;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The command lines between the heading `heading` of a usage text and the line holding `until` that
// begin with "qorctl " (after blanks), without the word "qorctl" and without lines holding a
// placeholder ("<...>").
std::vector<std::vector<std::string>> ExamplesUnder(const std::string& text, const std::string& heading,
                                                    const char* until = nullptr) {
  std::vector<std::vector<std::string>> examples;
  std::istringstream in(text.substr(std::min(text.size(), text.find(heading))));
  for (std::string line; std::getline(in, line) && (until == nullptr || line.find(until) == std::string::npos);) {
    std::vector<std::string> words = Words(line);
    if (words.size() < 2 || words[0] != "qorctl" || line.find('<') != std::string::npos) continue;
    examples.emplace_back(words.begin() + 1, words.end());
  }
  return examples;
}

// The examples of the controller's usage texts: those of "help <subcommand>" for every subcommand
// that "help" lists, in list order (the examples of one text run in their order).
std::vector<std::vector<std::string>> HelpExamples(const QorctlRun& run) {
  const qortest::NsRunResult list = run({"help"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  std::vector<std::vector<std::string>> examples;
  std::istringstream in(list.out);
  for (std::string line; std::getline(in, line);) {
    const size_t dashes = line.find(" -- ");
    if (dashes == std::string::npos) continue;
    const std::string name = Words(line.substr(0, dashes)).at(0);
    const qortest::NsRunResult help = run({"help", name});
    const std::vector<std::vector<std::string>> own = ExamplesUnder(help.out, "Usage Examples:");
    EXPECT_FALSE(own.empty()) << "help " << name << " shows no example:\n" << help.out;
    examples.insert(examples.end(), own.begin(), own.end());
  }
  EXPECT_GT(examples.size(), 1u) << list.out;
  return examples;
}

// A form that a mode refuses by its road: the exit status and what its error output shows.
struct Refusal {
  const char* mode;  // "local" or "remote"
  const char* example;
  int exit;
  const char* shows;
};
constexpr Refusal kRefusals[] = {
    // Local mode reads the controller log as the provisioning log's audit category, where -i must
    // stand alone: the client itself refuses the line before anything is sent.
    {"local", "getqorlog -i", 4, "QOR917 : The syntax of the specified command is not correct."},
    // The relayed controller log takes -c, -s and --more only.
    {"relay", "getqorlog -i --proxy", 4, "QOR917 : The syntax of the specified command is not correct."},
};

// Lines the client sends to learn what the controller offers, where the default controller plays
// one without the newer feature (the syntax answer sends the client down the older road).
constexpr const char* kProbes[] = {"qorctl qorinternalversion -r 7.2", "qorctl sslcsrgen -p"};

// Runs every example in `mode`: exit status 0 (or the road's refusal), no syntax error in what the
// user sees nor in any line the controller was sent, no violation.
void RunExamples(const char* mode, const std::vector<std::vector<std::string>>& examples, const QorctlRun& run,
                 const std::string& dir) {
  size_t seen = qorsim::ReadLedger(dir).size();
  for (const std::vector<std::string>& example : examples) {
    const std::string line = Joined(example);
    SCOPED_TRACE(std::string(mode) + ": qorctl " + line);
    const Refusal* refusal = nullptr;
    for (const Refusal& r : kRefusals)
      if (line == r.example && std::string(mode) == r.mode) refusal = &r;
    const qortest::NsRunResult r = run(example);
    if (refusal != nullptr) {
      EXPECT_EQ(r.exitCode, refusal->exit) << r.out << r.err;
      EXPECT_NE(r.err.find(refusal->shows), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(r.out.find("QOR917"), std::string::npos) << r.out;
      EXPECT_EQ(r.err.find("QOR917"), std::string::npos) << r.err;
    }
    const std::vector<qorsim::LedgerRecord> ledger = qorsim::ReadLedger(dir);
    for (size_t i = seen; i < ledger.size(); ++i) {
      const qorsim::LedgerRecord& rec = ledger[i];
      if (rec.channel.rfind("run.", 0) != 0 || rec.result.find("by syntax") == std::string::npos) continue;
      bool probe = false;
      for (const char* p : kProbes) probe = probe || rec.args == p;
      EXPECT_TRUE(probe) << "the controller was sent a line it cannot read: " << rec.args;
    }
    seen = ledger.size();
  }
  EXPECT_EQ(qorsim::ReadViolations(dir), std::vector<std::string>{});
}

TEST(Tour, EveryUsageExampleLocally) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  HostFiles(h.files.path());
  const QorctlRun run = [&h](const std::vector<std::string>& args) { return h.Qorctl(args); };
  // The tool's own usage text (the banner of a run without a subcommand), then the controller's.
  const qortest::NsRunResult banner = run({});
  std::vector<std::vector<std::string>> examples =
      ExamplesUnder(banner.out, "QORCTL usage syntax:", "Remote QORCTL usage syntax:");
  EXPECT_EQ(examples.size(), 7u) << banner.out;
  const std::vector<std::vector<std::string>> help = HelpExamples(run);
  examples.insert(examples.end(), help.begin(), help.end());
  RunExamples("local", examples, run, h.dir());
}

// Through the chassis relay: the examples of the subcommands the relayed stops cover.
TEST(Tour, EveryUsageExampleThroughTheRelay) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  HostFiles(h.files.path());
  const QorctlRun run = [&h](const std::vector<std::string>& args) { return h.Qorctl(args); };
  std::vector<std::vector<std::string>> examples;
  for (std::vector<std::string> example : HelpExamples(run)) {
    bool relayed = false;
    for (const Stop& stop : ProxyStops()) relayed = relayed || stop.args[0] == example[0];
    if (!relayed) continue;
    example.push_back("--proxy");
    examples.push_back(example);
  }
  EXPECT_GT(examples.size(), ProxyStops().size()) << "the relayed subcommands show few examples";
  RunExamples("relay", examples, run, h.dir());
}

TEST(Tour, EveryUsageExampleRemotely) {
  remotetest::Web web;
  QorsimInit(web.dir());
  qortest::TempDir files("tour-files");
  HostFiles(files.path());
  const QorctlRun run = [&](const std::vector<std::string>& words) {
    std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "plrn58e3", "--nocertwarn"};
    args.insert(args.end(), words.begin(), words.end());
    qortest::NsRunOptions opts = remotetest::QorctlRunOptions(args, "", web.dir());
    opts.cwd = files.path();
    return qortest::NsRun(opts);
  };
  // The remote usage text's examples name a host and an account; the words after the password run here.
  const qortest::NsRunResult banner = run({});
  std::vector<std::vector<std::string>> examples;
  for (std::vector<std::string> words : ExamplesUnder(banner.out, "Remote QORCTL usage syntax:")) {
    auto password = std::find(words.begin(), words.end(), "-p");
    if (password == words.end() || password + 1 == words.end()) continue;
    examples.emplace_back(password + 2, words.end());
  }
  EXPECT_EQ(examples.size(), 3u) << banner.out;
  const std::vector<std::vector<std::string>> help = HelpExamples(run);
  examples.insert(examples.end(), help.begin(), help.end());
  RunExamples("remote", examples, run, web.dir());
}

// Every row of the local command table and every client-side handler of the remote one has a stop.
TEST(Tour, CoversEverySubcommandOfTheCommandTables) {
  for (const KcsPtCommandTableEntry* row = Kcs_Pt_CommandTable; row->name != nullptr; ++row) {
    bool found = false;
    for (const Stop& stop : LocalStops()) found = found || strcasecmp(stop.args[0].c_str(), row->name) == 0;
    EXPECT_TRUE(found) << "no tour stop for the local subcommand " << row->name;
  }
  for (const KcsPtCommandTableEntry* row = Kcs_Pt_CommandTable_PROXY; row->name != nullptr; ++row) {
    bool found = false;
    for (const Stop& stop : ProxyStops()) found = found || strcasecmp(stop.args[0].c_str(), row->name) == 0;
    EXPECT_TRUE(found) << "no tour stop for the relayed subcommand " << row->name;
  }
  int index = 0;
  for (const RemoteQorctlCommandHandler* h = remoteQorctlCommandTable; *h != nullptr; ++h, ++index) {
    bool found = false;
    for (const RemoteStop& s : RemoteStops()) found = found || s.handler == *h;
    EXPECT_TRUE(found) << "no tour stop for the remote handler in row " << index + 1;
  }
}

}  // namespace
