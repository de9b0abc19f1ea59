// getsysinfo, getunittag, getqortime and getsensors over the stand-in controller.
#include <string>
#include <vector>

#include "getsysinfo.h"
#include "legacy_fixture.h"

namespace {

using Sysinfo = legacytest::Driver;
using legacytest::Options;

// The DNS properties scripted as failing: their rows show "<UNKNOWN>".
Options NoDns(Options o = Options()) {
  // The options come in by value, so the caller's set stays unchanged and the failures are added
  // to whatever it held. Status 1 makes a row unreadable but lets its section go on; status 2
  // would end the section as a privilege refusal.
  for (const char* p : {"Enabled", "QorName", "DomainName", "DomainNameDhcp", "Server1", "Server2", "DhcpEnabled"})
    o.Fail(std::string("OEM_ZELKOR_DNS|") + p + "=1");
  return o;
}

// Each section text starts with an empty line and ends without one. The command adds a single
// newline after the last section, which is why the tests append "\n". The two rows without a value
// were read as empty text; a failed read would show "<UNKNOWN>".
const std::string kQorSection =
    "\nQOR Information:\n"
    "QOR Date/Time           = Thu Jan  1 00:00:00 1970\n"
    "Firmware Version        = 7.10.30.00\n"
    "Firmware Build          = \n"
    "Last Firmware Update    = \n"
    "Hardware Version        = A00\n"
    "MAC Address             = 00:1a:2b:3c:4d:5e\n";
const std::string kCommonSection =
    "\nCommon settings:\n"
    "Register DNS QOR Name   = 1\n"
    "DNS QOR Name            = qor-sim\n"
    "Current DNS Domain      = example.com\n"
    "Domain Name from DHCP   = 0\n";
const std::string kIpv4Section =
    "\nIPv4 settings:\n"
    "Enabled                 = 1\n"
    "Current IP Address      = 192.168.0.120\n"
    "Current IP Gateway      = 192.168.0.1\n"
    "Current IP Netmask      = 255.255.255.0\n"
    "DHCP Enabled            = 0\n"
    "Current DNS Server 1    = 192.168.0.5\n"
    "Current DNS Server 2    = 192.168.0.6\n"
    "DNS Servers from DHCP   = 0\n";
// Gateway and link-local and extended address 2 with their prefix lengths; address 1 alone; the
// unset extended addresses "::" alone, their prefix rows never shown by themselves.
const std::string kIpv6Section =
    "\nIPv6 settings:\n"
    "Enabled                 = 1\n"
    "Current IP Address 1    = 2001:db8::10\n"
    "Current IP Gateway      = 2001:db8::1/64\n"
    "Autoconfig              = 0\n"
    "Link Local IP Address   = fe80::21a:2bff:fe3c:4d5e/64\n"
    "Current IP Address 2    = 2001:db8::20/64\n"
    "Current IP Address 3    = ::\n"
    "Current IP Address 4    = ::\n"
    "Current IP Address 5    = ::\n"
    "Current IP Address 6    = ::\n"
    "Current IP Address 7    = ::\n"
    "Current IP Address 8    = ::\n"
    "Current IP Address 9    = ::\n"
    "Current IP Address 10   = ::\n"
    "Current IP Address 11   = ::\n"
    "Current IP Address 12   = ::\n"
    "Current IP Address 13   = ::\n"
    "Current IP Address 14   = ::\n"
    "Current IP Address 15   = ::\n"
    "DNS Servers from DHCPv6 = 0\n"
    "Current DNS Server 1    = 2001:db8::53\n"
    "Current DNS Server 2    = \n";
// Kept apart from the section because some variants leave this row out.
const std::string kBmcLine = "BMC Firmware Version    = 07.10\n";
// The flag decides whether the BMC row stands between the BIOS version and the unit tag; the other
// rows stay the same. The parentheses around the choice are needed, as ?: binds more loosely than
// +. The short unit code is the unit tag read as a number in base 36: SVC1234 gives 62844561616,
// so a different tag needs a new code here.
std::string SystemSection(bool bmc) {
  return "\nSystem Information:\n"
         "System Model            = Corvane Rack Server 2U\n"
         "System Revision         = III\n"
         "System BIOS Version     = 2.19.1\n" +
         (bmc ? kBmcLine : "") +
         "Unit Tag                = SVC1234\n"
         "Short Unit Code         = 62844561616\n"
         "Host Name               = host-under-test\n"
         "OS Name                 = VMkernel 8.0.2\n"
         "Power Status            = ON\n";
}
// The countdowns are shown in whole seconds, a tenth of the raw numbers: 450 becomes 45 and 600
// becomes 60. The present value comes before the initial one.
const std::string kWatchdogSection =
    "\nWatchdog Information:\n"
    "Recovery Action         = Reboot\n"
    "Present countdown value = 45 seconds\n"
    "Initial countdown value = 60 seconds\n";
// One Ethernet and one iSCSI address sit on different ports, NIC2 and NIC3, so mixed-up ports or
// kinds would show. A port without an address gets "N/A" instead of losing its row.
const std::string kMacSection =
    "\nEmbedded NIC MAC Addresses:\n"
    "NIC1 Ethernet           = N/A\n"
    "        iSCSI           = N/A\n"
    "NIC2 Ethernet           = 00:11:22:33:44:55\n"
    "        iSCSI           = N/A\n"
    "NIC3 Ethernet           = N/A\n"
    "        iSCSI           = 00:11:22:33:44:56\n"
    "NIC4 Ethernet           = N/A\n"
    "        iSCSI           = N/A\n";

// Sysinfo is an alias of the plain driver and serves as the fixture of the later tests; this class
// adds the watchdog data that the section tests rely on.
class SysinfoRun : public Sysinfo {
 protected:
  // Watchdog: initial countdown 600, present 450 (tenths of a second).
  SysinfoRun() { sim.value("watchdog", "04010000580" "2c201"); }
};

TEST_F(SysinfoRun, EverySectionInTableOrder) {
  auto r = Legacy({"getsysinfo"});
  // Without options the sections are joined in this fixed order, followed by the closing newline.
  EXPECT_EQ(r.out, kQorSection + kCommonSection + kIpv4Section + kIpv6Section + SystemSection(true) +
                       kWatchdogSection + kMacSection + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(SysinfoRun, OptionsSelectSections) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  // -d and -r select the same section, and -s brings the MAC addresses along with the system rows.
  // The last case gives -w before -d, yet the QOR section is printed first: the options choose
  // sections but do not order them.
  const Case cases[] = {
      {{"getsysinfo", "-d"}, kQorSection},
      {{"getsysinfo", "-r"}, kQorSection},
      {{"getsysinfo", "-s"}, SystemSection(true) + kMacSection},
      {{"getsysinfo", "-6"}, kIpv6Section},
      {{"getsysinfo", "-w", "-d"}, kQorSection + kWatchdogSection},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words);
    EXPECT_EQ(r.out, c.out + "\n") << c.words[1];
    EXPECT_EQ(r.status, 0u) << c.words[1];
  }
  EXPECT_EQ(Legacy({"getsysinfo", "-x"}).err, legacytest::kSyntax);
  // An option given twice is refused, not ignored.
  EXPECT_EQ(Legacy({"getsysinfo", "-d", "-d"}).status, 2u);
}

TEST_F(SysinfoRun, QuotedFormIsOneLineWithoutLabels) {
  auto r = Legacy({"getsysinfo", "-A", "-w", "-d"});
  // Headings are quoted like values and keep their colon, and each item is followed by a space,
  // including the last before the newline. Empty values stay as "", so the hardware version
  // remains the sixth item even when the build and the update date are empty. The unit stays
  // inside the quotes, as in "45 seconds".
  EXPECT_EQ(r.out,
            "\"QOR Information:\" \"Thu Jan  1 00:00:00 1970\" \"7.10.30.00\" \"\" \"\" \"A00\" "
            "\"00:1a:2b:3c:4d:5e\" \"Watchdog Information:\" \"Reboot\" \"45 seconds\" \"60 seconds\" \n");
  r = Legacy({"getsysinfo", "-A"});
  // The first newline found is the final character, so the whole output is one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  EXPECT_EQ(r.out.find(" = "), std::string::npos);
  for (const char* title : {"QOR Information", "Common settings", "IPv4 settings", "IPv6 settings",
                            "System Information", "Watchdog Information", "Embedded NIC MAC Addresses"})
    EXPECT_NE(r.out.find(std::string("\"") + title + ":\" "), std::string::npos) << title;
  // Items follow the order of the labelled rows: gateway with its prefix length,
  // autoconfiguration, link-local address, then extended addresses 2 and 3. The unset "::" has no
  // prefix length here either.
  EXPECT_NE(r.out.find("\"2001:db8::1/64\" \"0\" \"fe80::21a:2bff:fe3c:4d5e/64\" \"2001:db8::20/64\" \"::\" "),
            std::string::npos);
}

TEST_F(SysinfoRun, BmcFirmwareLeftOutOnThreeVariants) {
  struct Case {
    int qorType;
    bool bmc;
  };
  // Add-in indicators of variants 1 (0x81), 2 (0x8F), 3 (7) and 4 (1).
  for (const Case& c : {Case{0x81, false}, Case{0x8F, false}, Case{7, true}, Case{1, false}}) {
    auto r = Legacy({"getsysinfo", "-s"}, Options().QorType(c.qorType));
    EXPECT_EQ(r.out, SystemSection(c.bmc) + kMacSection + "\n") << c.qorType;
    r = Legacy({"getsysinfo", "-s", "-A"}, Options().QorType(c.qorType));
    // The quoted form has no label to search for, so the value itself is looked up.
    EXPECT_EQ(r.out.find("\"07.10\"") != std::string::npos, c.bmc) << c.qorType;
  }
}

TEST_F(SysinfoRun, UnreadablePropertiesAndPrivilegeRefusals) {
  auto dns = Legacy({"getsysinfo", "-c"}, NoDns());
  EXPECT_EQ(dns.out,
            "\nCommon settings:\nRegister DNS QOR Name   = <UNKNOWN>\nDNS QOR Name            = <UNKNOWN>\n"
            "Current DNS Domain      = <UNKNOWN>\nDomain Name from DHCP   = <UNKNOWN>\n\n");
  EXPECT_EQ(dns.err, "");
  // The rows are printed to the end and no error text appears, so the status is the sole sign of
  // the failed reads.
  EXPECT_EQ(dns.status, 1u);

  auto r = Legacy({"getsysinfo", "-w"}, Options().Fail("OEM_ZELKOR_Watchdog|PresentCountdown=1"));
  // The unit is added to the placeholder too, and the row after it is still read.
  EXPECT_EQ(r.out,
            "\nWatchdog Information:\nRecovery Action         = Reboot\n"
            "Present countdown value = <UNKNOWN> seconds\nInitial countdown value = 60 seconds\n\n");
  EXPECT_EQ(r.status, 1u);

  // Without the read privilege every selected section ends at its first row.
  r = Legacy({"getsysinfo", "-d", "-w"}, Options().Priv(0x2));
  EXPECT_EQ(r.out, "\nQOR Information:\n\nWatchdog Information:\n\n");
  // The refusal is reported once for each selected section, so two sections give two lines. Their
  // headings are already out by then.
  EXPECT_EQ(r.err, "ERROR: Insufficient user privileges to perform operation.\n"
                   "ERROR: Insufficient user privileges to perform operation.\n");
  EXPECT_EQ(r.status, 9u);
  // A refused prefix length ends the section too.
  r = Legacy({"getsysinfo", "-6"}, Options().Fail("OEM_ZELKOR_IPv6LanNetworking|PrefixLen=2"));
  // The gateway row is missing altogether, not shown without its prefix length, so the length is
  // read before the row is written. Address 1 has no prefix length and stays. Status 2 on the read
  // becomes 9 for the command, whereas status 1 above let the section continue.
  EXPECT_EQ(r.out, "\nIPv6 settings:\nEnabled                 = 1\nCurrent IP Address 1    = 2001:db8::10\n\n");
  EXPECT_EQ(r.status, 9u);
}

TEST_F(SysinfoRun, TheTextNeverPassesItsRoom) {
  // The stand-in's longest texts fit whole.
  for (const char* p : {"01", "02", "03", "04", "d1"}) sim.value(std::string("sysinfo.") + p, std::string(255, 'x'));
  ASSERT_TRUE(qorsim::SetIpv6ExtendedAddresses(sim.state(), std::string(40, 'z')));
  auto r = Legacy({"getsysinfo"}, NoDns());
  // An address other than "::" gets its prefix length even when that is 0.
  EXPECT_NE(r.out.find("Current IP Address 15   = " + std::string(40, 'z') + "/0\n"), std::string::npos);
  EXPECT_NE(r.out.find("Host Name               = " + std::string(254, 'x') + "\n"), std::string::npos);
  // The last row of the last section is followed by the closing newline, so nothing was cut off at
  // the end.
  EXPECT_NE(r.out.find("        iSCSI           = N/A\n\n"), std::string::npos);

  // Values of a kilobyte: the system section stops at the first row that would not fit with 30
  // bytes to spare, the watchdog section gets its heading and no row, the last one is not begun.
  Options o = NoDns();
  for (const char* p : {"Description", "BiosVersion", "HostName", "OSName"})
    o.Value(std::string("OEM_ZELKOR_System|") + p + "=" + std::string(1000, 'v'));
  // Two of the four long values get in, the model and the BIOS version. The section ends at "Unit
  // Tag", so the host and OS names behind it are not reached. The check below on "Embedded NIC"
  // covers the section that is not begun.
  r = Legacy({"getsysinfo"}, o);
  EXPECT_LE(r.out.size(), 4096u);
  const std::string kilo(1000, 'v');
  EXPECT_NE(r.out.find("System Model            = " + kilo + "\nSystem Revision         = III\n"
                       "System BIOS Version     = " + kilo + "\nBMC Firmware Version    = 07.10\n"
                       "\nWatchdog Information:\n\n"),
            std::string::npos);
  EXPECT_EQ(r.out.find("Unit Tag"), std::string::npos);
  EXPECT_EQ(r.out.find("Embedded NIC"), std::string::npos);
}

TEST_F(Sysinfo, UnitTag) {
  auto r = Legacy({"getunittag"});
  EXPECT_EQ(r.out, "SVC1234\n");
  EXPECT_EQ(r.status, 0u);
  // An empty tag is not an error: the command prints a sentence in place of the tag and still
  // returns 0.
  sim.value("sysinfo.c5", "");
  r = Legacy({"getunittag"});
  EXPECT_EQ(r.out, "The unit tag is not currently populated.\n");
  EXPECT_EQ(r.status, 0u);
  // Both failures are silent and give status 1. A refused read with status 2 is not turned into 9
  // here, unlike in getsysinfo.
  for (const char* status : {"1", "2"}) {
    r = Legacy({"getunittag"}, Options().Fail(std::string("OEM_ZELKOR_System|UnitTag=") + status));
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(r.status, 1u);
  }
  r = Legacy({"getunittag", "-x"});
  EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
  EXPECT_EQ(r.status, 2u);
}

TEST_F(Sysinfo, QorTime) {
  auto r = Legacy({"getqortime"});
  EXPECT_EQ(r.out, "Thu Jan  1 00:00:00 1970\n");
  // The part after the last bar holds the method's inputs: the default format passes none, while
  // -d asks the controller for the other format, so the text is not converted locally.
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_QOR|GetQorTime|"});
  r = Legacy({"getqortime", "-d"});
  EXPECT_EQ(r.out, "19700101000000.000000\n");
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_QOR|GetQorTime|Format=YYYYMMDDHHMMSS"});
  r = Legacy({"getqortime", "-u"});
  EXPECT_EQ(r.err, "ERROR: The -u option is not supported on the current QOR configuration\n");
  EXPECT_EQ(r.status, 2u);
  // -u is refused before anything is sent to the controller. It has its own message, while an
  // unknown option such as -q gets the general syntax error.
  EXPECT_TRUE(r.Passed().empty());
  r = Legacy({"getqortime", "-q"});
  EXPECT_EQ(r.err, legacytest::kSyntax);
  EXPECT_EQ(r.status, 2u);
}

TEST_F(Sysinfo, SensorsInTheirThreeFormats) {
  auto r = Legacy({"getsensors"});  // the sensor accessors give no instance
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"getsensors"}, Options().Sensors());
  // The rows after "Format" depend on the kind of sensor: a threshold sensor shows its reading and
  // four limits, the other two a state. Each sensor ends with an empty line.
  EXPECT_EQ(r.out,
            "Number             : 1\nName               : CPU1 Temp\nType               : Temperature\n"
            "Status             : Normal\nFormat             : Threshold\nReading            : 41 C\n"
            "Warn Threshold Min : 3 C\nWarn Threshold Max : 80 C\nFail Threshold Min : 0 C\n"
            "Fail Threshold Max : 90 C\n\n"
            "Number             : 2\nName               : PS1 Status\nType               : Power Supply\n"
            "Status             : Normal\nFormat             : Discrete\nState              : Presence detected\n\n"
            "Number             : 3\nName               : PS Redundancy\nType               : Redundancy\n"
            "Status             : Degraded\nFormat             : Redundent\nState              : Redundancy Lost\n\n");
  EXPECT_EQ(r.status, 0u);
  // Sensors are read one after another until one is not found. Three hits and the miss make four
  // calls, and the miss with status 6 ends the list without becoming the command's status.
  EXPECT_EQ(r.Passed().size(), 4u);  // the fourth answers "not found"
  EXPECT_EQ(r.Passed().back().status, 6u);
  r = Legacy({"getsensors", "-x"});
  EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
  EXPECT_EQ(r.status, 2u);
}

TEST_F(Sysinfo, UsageTexts) {
  auto r = Legacy({"help", "getsysinfo"});
  EXPECT_EQ(r.out,
            "getsysinfo -- display general QOR and system information\n\nUsage:\n\n"
            "qorctl getsysinfo [-d] [-c] [-4] [-6] [-s] [-w] [-A]\n\n-d : show QOR information\n"
            "-c : show Common settings\n-4 : show IPv4 settings\n-6 : show IPv6 settings\n"
            "-s : show system information\n-w : show watchdog information\n-A : do not show headers or labels\n\n");
  EXPECT_EQ(Legacy({"help", "getunittag"}).out,
            "getunittag -- display unit tag information\n\nUsage:\n\nqorctl getunittag\n\n");
  // The rule appears three times in the getqortime help, so its length is kept in one place.
  const std::string dashes(79, '-');
  EXPECT_EQ(Legacy({"help", "getqortime"}).out,
            "\ngetqortime -- display the current QOR time\n\nUsage:\n\n qorctl getqortime\n qorctl getqortime -d\n\n" +
                dashes + "\n\nValid Options:\n\n -d : display time in YYYYMMDDHHMMSS format\n\n" + dashes +
                "\n\nUsage Examples:\n\n- Display QOR time in default format:\n\n  qorctl getqortime\n\n"
                "- Display QOR time in YYYYMMDDHHMMSS format:\n\n  qorctl getqortime -d\n\n" +
                dashes + "\n\n");
  // The printer is called directly here and not through Legacy, so GoogleTest has to catch what it
  // writes to standard output. GetCapturedStdout also ends the capture, so the two calls must stay
  // paired.
  testing::internal::CaptureStdout();  // no row: the printer alone
  QorctlGetsensorsHelp(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "getsensors -- display system sensors\n\nUsage:\n\nqorctl getsensors\n\n");
}

}  // namespace
