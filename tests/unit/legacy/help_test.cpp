// The legacy help listing and usage, version, the row-less default handler and the shared routines.
#include <cstdio>
#include <string>
#include <vector>

#include "cmdtable.h"
#include "legacy_fixture.h"
#include "qoripmi.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

// The rows in table order with the interfaces each is listed in: 'm' monolithic local, 'x' modular
// local, '2' interface word 2.
struct Listed {
  // The name as the listing prints it. For help this includes the argument "[subcommand]",
  // although the word typed is just help.
  const char* name;
  const char* description;
  // One letter for each interface that lists the row. Listing looks for a single letter in this
  // string, so the order of the letters does not matter.
  const char* where;
};
// The expected text is kept here by hand and not read from qorctlCommandTable, so a changed
// description or mask in the real table shows up as a failed comparison. A new or moved row needs
// the same change here, plus new counts in the tests below.
const Listed kRows[] = {
    {"help [subcommand]", "display usage summary for a subcommand", "mx2"},
    {"arp", "display the networking ARP table", "2"},
    {"clearasrscreen", "clear the last ASR (crash) screen", "mx2"},
    {"closessn", "close a session", "mx2"},
    {"clrqorlog", "clear the QOR log", "mx2"},
    {"clrsel", "clear the System Event Log (SEL)", "mx2"},
    {"config", "modify QOR configuration properties", "mx2"},
    {"coredump", "display the last QOR coredump", "mx2"},
    {"coredumpdelete", "delete the last QOR coredump", "mx2"},
    {"fwupdate", "update the QOR firmware", "mx2"},
    {"getconfig", "display QOR configuration properties", "mx2"},
    {"getniccfg", "display current network settings", "mx2"},
    {"getqorlog", "display the QOR log", "mx2"},
    {"getqortime", "display the current QOR time", "mx2"},
    {"getsel", "display records from the System Event Log (SEL)", "mx2"},
    {"getssninfo", "display session information", "mx2"},
    {"getunittag", "display unit tag information", "mx2"},
    {"getsysinfo", "display general QOR and system information", "mx2"},
    {"gettracelog", "display the QOR diagnostic trace log", "mx2"},
    {"ifconfig", "display network interface information", "2"},
    {"krbkeytabupload", "upload kerberose keytab file to the QOR", "mx2"},
    {"localconredirdisable", "disable the Virtual Console from a local Console", "mx"},
    {"netstat", "display routing table and network statistics", "2"},
    {"ping", "send ICMP echo packets on the network", "2"},
    {"qordump", "display QOR diagnostic information", "2"},
    {"qorreset", "perform a QOR reset operation", "mx2"},
    {"qorresetcfg", "restore the QOR configuration to factory defaults", "mx2"},
    {"remoteimage", "Makes a remote ISO image available to the server", "mx2"},
    {"serveraction", "perform system power management operations", "mx2"},
    {"setniccfg", "modify network configuration properties", "mx2"},
    {"sshpkauth", "manage SSH PK authentication keys on the QOR", "mx2"},
    {"sslcertdownload", "download an SSL certificate from the QOR", "mx2"},
    {"sslcertupload", "upload an SSL certificate to the QOR", "mx2"},
    {"sslcertview", "view SSL certificate information", "mx2"},
    {"sslcsrgen", "generate a certificate CSR from the QOR", "mx2"},
    {"sslkeyupload", "upload an SSL key to the QOR", "m2"},
    {"testemail", "test QOR e-mail notifications", "mx2"},
    {"testtrap", "test QOR SNMP trap notifications", "mx2"},
    {"usercertupload", "upload an user certificate to the Corvex", "m2"},
    {"usercertview", "view user certificate information", "m2"},
    {"version", "display the version info of QORCTL", "mx2"},
    {"memvolpartition", "manage partitions on the Memvol SD card", "mx2"},
    {"memvolsd", "perform Memvol SD Card initialization", "mx2"},
    {"vmdisconnect", "disconnect Virtual Media connections", "mx2"},
};

// Builds the whole listing expected for one interface letter and stores the number of its rows in
// *rows, which must point to a valid size_t. The text opens with two newlines, has one line per
// row, and closes with two more newlines after the last row's own.
std::string Listing(char where, size_t* rows) {
  std::string out = "\n\n";
  *rows = 0;
  for (const Listed& row : kRows) {
    if (std::string(row.where).find(where) == std::string::npos) continue;
    char line[128];
    // The name is padded to 20 columns: "arp" gets 17 spaces after it, while
    // "localconredirdisable" fills the column exactly. A longer name would push its description to
    // the right and not be cut.
    snprintf(line, sizeof line, " %-20s -- %s\n", row.name, row.description);
    out += line;
    ++*rows;
  }
  return out + "\n\n";
}

// A table ends at its first row with a null name, so the unused entries must stay zeroed. The test
// counts the used rows by walking to that name, then checks that handler and mask are clear in the
// rest of the room.
TEST(CommandTable, FortyFourRowsThenZeroRowsUpToSixtyFour) {
  int used = 0;
  while (qorctlCommandTable[used].name != nullptr) ++used;
  EXPECT_EQ(used, 44);
  for (int i = used; i < kQorctlCommandTableRoom; ++i) {
    EXPECT_EQ(qorctlCommandTable[i].handler, nullptr);
    EXPECT_EQ(qorctlCommandTable[i].mask, 0u);
  }
  EXPECT_STREQ(qorctlCommandTableInternal[0].name, "vmkey");
  EXPECT_EQ(qorctlCommandTableInternal[1].name, nullptr);
  EXPECT_EQ(pCommandTableTemp, qorctlCommandTable);
}

// With indicator 0x81 the outcome follows mask bit 0x10000000: 0x20000003 lacks it and is refused.
// With 0x00 and 0x8F the accepted masks carry 0x20000000 and the refused ones do not. The 0x8F
// cases also show that a set high bit alone does not make a controller count as modular.
TEST(CommandTable, TypeRuleOnModularAndOtherControllers) {
  struct Case {
    uint16_t indicator;
    uint32_t mask;
    bool offered;
  } cases[] = {
      {0x81, 0xFFFFFFFF, true}, {0x81, 0x30000001, true}, {0x81, 0x20000003, false}, {0x81, 0x10000000, true},
      {0x00, 0x10000000, false}, {0x00, 0x20000003, true}, {0x8F, 0x10000000, false}, {0x8F, 0x3000003A, true},
  };
  // qexaPresent is a global, so its value is put back after the loop for tests that run later in
  // this process. EXPECT_EQ does not leave the function when it fails, so the restore is still
  // reached.
  const uint16_t saved = qexaPresent;
  for (const Case& c : cases) {
    qexaPresent = c.indicator;
    EXPECT_EQ(QorctlCommandOfferedOnType(c.mask), c.offered) << std::hex << c.indicator << " " << c.mask;
  }
  qexaPresent = saved;
}

// The result is the tool's own status, not the CIM one: 2 becomes 9, while 4, 7 and 1000 become 1.
// Code 4 has its own text, 7 and 1000 share the general one, and 0 prints nothing.
TEST(CommandTable, CimStatusMessages) {
  struct Case {
    int32_t cim;
    QorctlLegacyStatus status;
    const char* err;
  } cases[] = {
      {0, 0, ""},
      {2, 9, "ERROR: Insufficient user privileges to perform operation.\n"},
      {4, 1, "ERROR: Invalid NIC IP address parameter specified.\n"},
      {7, 1, "ERROR: Unable to perform requested operation.\n"},
      {1000, 1, "ERROR: Unable to perform requested operation.\n"},
  };
  for (const Case& c : cases) {
    // Capture starts anew for each code, so the text compared belongs to that code alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(QorctlCIMStatus(c.cim), c.status) << c.cim;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.cim;
  }
}

using Help = Driver;

// The counts follow from kRows. Five of the 44 rows lack 'm', which leaves 39; those five and
// three more lack 'x', which leaves 36; one lacks '2', which leaves 43. The last two cases agree
// because the controller type does not change the listing on interface word 2.
TEST_F(Help, ListsTheRowsOfEachInterfaceAndControllerType) {
  struct Case {
    const char* what;
    Options options;
    char where;
    size_t rows;
  } cases[] = {
      {"monolithic local", Options(), 'm', 39},
      {"modular local", Options().QorType(0x81), 'x', 36},
      {"interface word 2", Options().Iface(2), '2', 43},
      {"interface word 2 on a modular controller", Options().Iface(2).QorType(0x81), '2', 43},
  };
  for (const Case& c : cases) {
    size_t rows = 0;
    const std::string expected = Listing(c.where, &rows);
    // Checks the letters in kRows before the driver runs, so a slip in that table can be told
    // apart from a wrong listing.
    EXPECT_EQ(rows, c.rows) << c.what;
    auto r = Legacy({"help"}, c.options);
    EXPECT_EQ(r.out, expected) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.status, 1u) << c.what;
  }
}

// Usage goes to standard output and refusals to standard error, but both return 1, so the stream
// is what tells them apart. Names are matched with their case, hence the refusal of "HELP". The
// number of words is checked before the name: "a" is no subcommand either, yet the message is
// about too many options.
TEST_F(Help, UsageOfOneSubcommandAndItsRefusals) {
  struct Case {
    std::vector<std::string> words;
    Options options;
    std::string out, err;
  } cases[] = {
      {{"help", "version"}, Options(), "version -- display the version info of QORCTL\n\nUsage:\n\nqorctl version\n\n", ""},
      {{"help", "help"}, Options(), "help -- display usage summary for a subcommand\n\nUsage:\n\nqorctl help <subcommand>\n\n", ""},
      // An interface the row does not name: the usage, then the note between empty lines.
      {{"help", "version"},
       Options().Iface(0),
       "version -- display the version info of QORCTL\n\nUsage:\n\nqorctl version\n\n\nNOTE: The specified "
       "subcommand is not supported in the interface that is\ncurrently being used.\n\n",
       ""},
      {{"help", "HELP"}, Options(), "", "ERROR: Invalid subcommand specified.\n"},
      {{"help", "nosuch"}, Options(), "", "ERROR: Invalid subcommand specified.\n"},
      {{"help", "vmkey"}, Options(), "", "ERROR: Invalid subcommand specified.\n"},  // the internal table is not searched
      {{"help", "a", "b"}, Options(), "", "ERROR: Invalid syntax. Too many options specified.\n"},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words, c.options);
    // The second word labels a failure, so each case needs at least two words.
    EXPECT_EQ(r.out, c.out) << c.words[1];
    EXPECT_EQ(r.err, c.err) << c.words[1];
    EXPECT_EQ(r.status, 1u) << c.words[1];
  }
}

// The long text is checked in pieces: its head, the passage from the last option to the examples,
// one example and the tail. The text between them is not compared here.
TEST_F(Help, GetconfigUsage) {
  const std::string dashes = std::string(79, '-');
  auto r = Legacy({"help", "getconfig"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1u);
  const std::string head =
      "\ngetconfig -- display QOR configuration properties\n\nUsage:\n\n"
      "qorctl getconfig -g <group>\nqorctl getconfig -g <group> -v\nqorctl getconfig -g <group> -o <object>\n"
      "qorctl getconfig -g <group> -i <index>\nqorctl getconfig -u <username>\nqorctl getconfig -h\n"
      "qorctl getconfig -f <filename>\n\n" +
      dashes + "\n\nValid Options:\n\n-g : specifies the configuration group to display\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_NE(r.out.find("-f : save QOR configuration to a file\n\n" + dashes + "\n\nUsage Examples:\n\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n  qorctl getconfig -u user55\n\n"), std::string::npos);
  const std::string tail = "\n  qorctl getconfig -f config.txt\n\n" + dashes + "\n\n";
  // Ends the test when the output is shorter than the tail. Otherwise the unsigned subtraction
  // below would wrap and substr would throw.
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// The version text is compared whole, including the single space on its first and last lines, so a
// new version number or year needs a change here.
TEST_F(Help, VersionRowAndTheRowlessDefaultHandler) {
  auto r = Legacy({"version"});
  EXPECT_EQ(r.out,
            " \nQORCTL version 10.2.0.0\nCopyright (c) 2008-2026 Zelkor Inc. or its subsidiaries.\nAll Rights "
            "Reserved\n \n");
  EXPECT_EQ(r.err, "");
  r = Legacy({"version", "-x"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: The specified subcommand does not take any options\n");
  // This handler returns 0 with its notice on standard output, unlike help, which returns 1 even
  // when it prints what was asked.
  r = Legacy({"defaultcommand"});
  EXPECT_EQ(r.out, "Subcommand not implemented yet!\n");
  EXPECT_EQ(r.status, 0u);
}

}  // namespace
