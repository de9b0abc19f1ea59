// The controller actions, server power and alert tests of the legacy set, run through the driver
// over the real object manager, providers and the stand-in library.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_extcfg.h"

namespace {

using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;

const std::string kPrivilege = "ERROR: Insufficient user privileges to perform operation.\n";
// Kept without the "ERROR: " prefix because serveraction prints it bare on standard output. The
// tests of other commands add the prefix themselves.
const std::string kUnable = "Unable to perform requested operation.\n";
const std::string kNoOptions = "ERROR: Invalid syntax. The specified subcommand does not require any options.\n";
const std::string kResetDone =
    "QOR reset operation initiated successfully. It may take a few minutes for the\nQOR to come back online again.\n";

class Actions : public Driver {
 protected:
  // The controller actions the stand-in received, as "index:code" (the last byte of the block).
  std::vector<std::string> ActionCodes() const {
    std::vector<std::string> codes;
    for (const auto& r : qorsim::ReadLedger(dir.path(), "extcfg.set")) {
      // The space after 0x14 keeps longer tokens with the same start from matching. Entries
      // without data are skipped, because back() on an empty request is undefined.
      if (r.args.rfind("token=0x14 ", 0) != 0 || r.request.empty()) continue;
      const std::string index = r.args.substr(r.args.find("index=") + 6);
      // The index is the text from "index=" up to the next space. An entry with index=0 and a last
      // byte of 1 becomes "0:1".
      codes.push_back(index.substr(0, index.find(' ')) + ":" + std::to_string(r.request.back()));
    }
    return codes;
  }
  std::vector<std::string> Ledger(const std::string& channel) const {
    std::vector<std::string> args;
    for (const auto& r : qorsim::ReadLedger(dir.path(), channel)) args.push_back(r.args);
    return args;
  }
  size_t PowerReadings(const legacytest::Result& r) const {
    size_t n = 0;
    // The comparison adds 1 for a matching read and 0 for others. The count covers the run held in
    // r and not the whole test.
    for (const auto& read : r.Reads()) n += read == "OEM_ZELKOR_System|PowerStatus";
    return n;
  }
  // The lowest bit of the first byte is the power state: the tests write 01004000 for a server
  // that is on and this value for one that is off.
  void PowerOff() { sim.value("chassis.status", "00004000"); }
};

TEST_F(Actions, QorresetFollowsTheFirmwareUpdateState) {
  struct Case {
    const char* reply;  // null: the command service fails
    // The text alone does not decide: an update at 45% blocks the reset and one at 95% lets it
    // through. The null case shows that a reset also goes ahead when the update state cannot be
    // read.
    bool resets;
  } cases[] = {
      {"Preparing for firmware update. Please wait...\n", false},
      {"Firmware update in progress [45%]\n", false},
      {"Resetting the QOR. Please wait...\n", false},
      {"Firmware update is not currently in progress\n", true},
      {"Ready for firmware update\n", true},
      {"Firmware update in progress [95%]\n", true},
      {nullptr, true},
  };
  for (const Case& c : cases) {
    // The check for exactly one "0:1" further down depends on this fresh start, because entries
    // left by earlier cases would add to the list.
    qorsim::ScenarioWriter s(dir.path());  // a fresh controller for each case
    ASSERT_TRUE(qorsim::SeedLegacyController(s.state()));
    if (c.reply != nullptr) {
      s.command("qorctl fwupdate -s").output(c.reply);
    } else {
      // The command service refuses to open, so the update query fails outright and does not
      // return an empty reply.
      s.fault("cmd.open", qorsim::When::Always(), qorsim::Fault::Refuse, 0xC0);
    }
    auto r = Legacy({"qorreset", "hard"});
    SCOPED_TRACE(c.reply != nullptr ? c.reply : "failing command service");
    if (c.resets) {
      EXPECT_EQ(r.out, kResetDone);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0u);
      // Index 0 with code 1 is the reset action. The refused cases expect an empty list, so the
      // refusal must come before the request.
      EXPECT_EQ(ActionCodes(), std::vector<std::string>{"0:1"});
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err,
                "ERROR: A firmware update is currently in progress. Unable to reset the QOR at this time\n");
      EXPECT_EQ(r.status, 1u);
      EXPECT_EQ(ActionCodes(), std::vector<std::string>{});
    }
  }
}

TEST_F(Actions, QorresetWordsAreExact) {
  sim.command("qorctl fwupdate -s").output("Firmware update is not currently in progress\n");
  // Both words, and no word at all, send the same code 1, so the three runs leave three equal
  // entries.
  for (const char* word : {"soft", "hard"}) EXPECT_EQ(Legacy({"qorreset", word}).out, kResetDone);
  EXPECT_EQ(Legacy({"qorreset"}).status, 0u);
  EXPECT_EQ(ActionCodes(), (std::vector<std::string>{"0:1", "0:1", "0:1"}));
  // The first element spells out its type so that the compiler can deduce the list; the bare
  // braces after it then convert to the same vector type.
  for (auto words : {std::vector<std::string>{"qorreset", "HARD"}, {"qorreset", "soft", "hard"}, {"qorreset", "-x"}}) {
    auto r = Legacy(words);
    EXPECT_EQ(r.err, kSyntax) << words[1];
    EXPECT_EQ(r.status, 2u);
  }
  // Still three, so none of the badly worded commands reached the controller.
  EXPECT_EQ(ActionCodes().size(), 3u);
  // Missing privilege gives status 9, apart from the 2 of a syntax error. The command itself is
  // well formed here.
  auto r = Legacy({"qorreset"}, Options().Priv(0));
  EXPECT_EQ(r.err, kPrivilege);
  EXPECT_EQ(r.status, 9u);
}

TEST_F(Actions, ControllerActionsSendTheirCodeAndRefuseOptions) {
  struct Case {
    const char* word;
    std::string out;
    const char* code;
  } cases[] = {
      {"qorresetcfg",
       "The QOR configuration has initiated restoration to factory defaults.\n"
       "Please wait for a few minutes for this process to complete before accessing the QOR again.\n",
       "0:4"},
      {"clearasrscreen", "ASR request completed successfully\n", "0:11"},
      {"clrqorlog", "The QOR log was cleared successfully\n", "0:5"},
  };
  for (const Case& c : cases) {
    auto r = Legacy({c.word});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    // The cases share one controller and the ledger grows, so the newest entry is the one this
    // case sent.
    EXPECT_EQ(ActionCodes().back(), c.code);
    // Taken after the successful run. The same count after the two refusals below shows that
    // neither the extra word nor the missing privilege let an action out.
    const size_t sent = ActionCodes().size();
    r = Legacy({c.word, "now"});
    EXPECT_EQ(r.err, kNoOptions) << c.word;
    EXPECT_EQ(r.status, 2u);
    r = Legacy({c.word}, Options().Priv(0));
    EXPECT_EQ(r.err, kPrivilege) << c.word;
    EXPECT_EQ(r.status, 9u);
    EXPECT_EQ(ActionCodes().size(), sent) << c.word;
  }
}

TEST_F(Actions, ClearingEmptiesTheLogs) {
  // Two 16-byte records, separated by a space. The counts of 2 and 1 read before clearing make the
  // zeros afterwards meaningful.
  sim.value("sel", "01000200000000000000000000000000 02000200000000000000000000000000");
  ASSERT_TRUE(qorsim::ExtCfgPutRecord(sim.state(), 0x15, 1, "Jan 15 12:34:56 host app: 1 one\n"));
  EXPECT_EQ(Legacy({"getsel", "-i", "-A"}).out, "2\n");
  EXPECT_EQ(Legacy({"getqorlog", "-i", "-A"}).out, "1\n");
  auto r = Legacy({"clrsel"});
  EXPECT_EQ(r.out, "The SEL was cleared successfully\n");
  EXPECT_EQ(r.status, 0u);
  // This clear travels as a controller action, code 5 in the table above, while clrsel uses its
  // own library call. The test therefore covers two separate paths.
  EXPECT_EQ(Legacy({"clrqorlog"}).status, 0u);
  EXPECT_EQ(Legacy({"getsel", "-i", "-A"}).out, "0\n");
  EXPECT_EQ(Legacy({"getqorlog", "-i", "-A"}).out, "0\n");
}

TEST_F(Actions, ClearFailuresGoToTheirOwnStreams) {
  // Two faults are needed because the commands take different routes: clrsel fails in the IPMI
  // call and clrqorlog in the extcfg write.
  sim.fault("hxl.HXLIPMClearSEL", qorsim::When::Always(), qorsim::Fault::Completion, 0xC1);
  sim.fault("extcfg.set", qorsim::When::Always(), qorsim::Fault::Completion, 0x83);
  auto r = Legacy({"clrsel"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Unable to clear the SEL\n");
  EXPECT_EQ(r.status, 2u);
  r = Legacy({"clrqorlog"});
  // This failure is printed on standard output without a prefix, while the SEL one goes to the
  // error stream with "ERROR: ". Both end with status 2.
  EXPECT_EQ(r.out, "Unable to clear the QOR log\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 2u);
  // The fault is still in force, so getting the syntax message shows that the options are checked
  // before the SEL is touched.
  EXPECT_EQ(Legacy({"clrsel", "-x"}).err, kNoOptions);
}

TEST_F(Actions, ServeractionWithoutWaiting) {
  auto r = Legacy({"serveraction", "powerstatus"});
  EXPECT_EQ(r.out, "Server power status: ON\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"serveraction", "powerup"});
  // Already being in the wanted state counts as success with status 0, and no chassis control is
  // sent, as the list below confirms.
  EXPECT_EQ(r.out, "Server is already powered ON.\n");
  EXPECT_EQ(r.status, 0u);
  r = Legacy({"serveraction", "powerdown"});
  EXPECT_EQ(r.out, "Server power operation successful\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(PowerReadings(r), 1u);  // the local tool does not wait
  // One entry after a powerup and a powerdown: the powerup found the server on and sent nothing.
  // Control 0 is power off, 1 is power on and 3 is hard reset.
  EXPECT_EQ(Ledger("hxl.HXLIPMChassisControl"), std::vector<std::string>{"control=0"});
  r = Legacy({"serveraction", "powerdown"});
  EXPECT_EQ(r.out, "Server is already powered OFF.\n");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Legacy({"serveraction", "powerstatus"}).out, "Server power status: OFF\n");
  // A cycle or reset of a server that is off powers it on.
  for (const char* action : {"powercycle", "hardreset"}) {
    // Needed on each pass, because the action before it has switched the server on again.
    PowerOff();
    EXPECT_EQ(Legacy({"serveraction", action}).out, "Server power operation successful\n");
  }
  EXPECT_EQ(Ledger("hxl.HXLIPMChassisControl"), (std::vector<std::string>{"control=0", "control=1", "control=1"}));
  // The server is on after the loop, so the same word that sent control 1 for a server that was
  // off now sends control 3.
  EXPECT_EQ(Legacy({"serveraction", "hardreset"}).status, 0u);
  EXPECT_EQ(Ledger("hxl.HXLIPMChassisControl").back(), "control=3");
}

TEST_F(Actions, ServeractionRefusals) {
  struct Case {
    std::vector<std::string> words;
    std::string out, err;
    unsigned status;
  } cases[] = {
      {{"serveraction"}, "", "ERROR: A server action command must be specified.\n", 2},
      {{"serveraction", "PowerUp"}, "", kSyntax, 2},
      {{"serveraction", "powerup", "now"}, "", kSyntax, 2},
      {{"serveraction", "-x"}, "", kSyntax, 2},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words);
    EXPECT_EQ(r.out, c.out) << c.words.back();
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_EQ(r.status, c.status);
  }
  // The option makes the first power reading fail with status 1. Without a known state no action
  // is tried, and the message goes to standard output.
  auto r = Legacy({"serveraction", "powerdown"}, Options().Fail("OEM_ZELKOR_System|PowerStatus=1"));
  EXPECT_EQ(r.out, "Unable to get the current server power status.\n");
  EXPECT_EQ(r.status, 2u);
  r = Legacy({"serveraction", "powerdown"}, Options().Priv(1));
  EXPECT_EQ(r.err, kPrivilege);
  EXPECT_EQ(r.status, 9u);
  // Covers the whole test: neither the syntax errors, the failed reading nor the missing privilege
  // led to a power command.
  EXPECT_EQ(Ledger("hxl.HXLIPMChassisControl"), std::vector<std::string>{});
}

TEST_F(Actions, ServeractionWaitsThirtyReadingsForTheNewState) {
  struct Case {
    const char* action;
    const char* lag;
    unsigned status;
    // The limit is 30 readings after the first. A change that shows on the 30th still succeeds,
    // while one due on the 31st gives status 15 after 30.
    size_t readings;  // after the first
  } cases[] = {
      {"powerdown", "29", 0, 29},
      {"powerup", "30", 0, 30},
      {"powerdown", "31", 15, 30},
      {"powercycle", "3", 0, 6},   // off on the third reading, on three readings later
      {"hardreset", "5", 0, 1},    // stays on
  };
  for (const Case& c : cases) {
    // The start state must be the opposite of what the action asks for; otherwise the command
    // would report that it is already there and never wait.
    if (std::string(c.action) == "powerup") {
      PowerOff();
    } else {
      sim.value("chassis.status", "01004000");
    }
    sim.value("chassis.lag", c.lag);
    // The case with lag 31 gives up before its change has happened. Clearing the pending change
    // keeps it from taking effect during the next case.
    sim.value("chassis.pending", "");
    // Interface 2 is what makes the command wait. The earlier test without this option sees a
    // single reading.
    auto r = Legacy({"serveraction", c.action}, Options().Iface(2));
    SCOPED_TRACE(std::string(c.action) + " " + c.lag);
    EXPECT_EQ(r.status, c.status);
    // The extra one is the reading made before the action, which finds out whether there is
    // anything to do.
    EXPECT_EQ(PowerReadings(r), c.readings + 1);
    if (c.status == 0) {
      EXPECT_EQ(r.out, "Server power operation successful\n");
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "ERROR: Timeout while waiting for server to perform requested power action.\n");
    }
  }
  auto r = Legacy({"serveraction", "powerdown"},
                  Options().Iface(2).Fail("OEM_ZELKOR_System|PowerStatus=1"));
  EXPECT_EQ(r.status, 2u);  // the first reading fails before any call
}

TEST_F(Actions, AlertTestIndexes) {
  // Zero, five, a negative number, a word and a number too big for an integer type all get this
  // same text, so the overflow is not mistaken for a valid index.
  const std::string index = "ERROR: Invalid index value. Only index values 1 - 4 are permitted.\n";
  struct Case {
    std::vector<std::string> words;
    std::string err;
  } cases[] = {
      {{"testemail", "-i", "0"}, index},
      {{"testemail", "-i", "5"}, index},
      {{"testemail", "-i", "x"}, index},
      {{"testemail", "-i", "-1"}, index},
      {{"testemail", "-i", "99999999999999999999999"}, index},
      {{"testemail", "-x", "1"},
       "ERROR: Invalid syntax. The requestsed subcommand requires -i <index> to be specified.\n"},
      {{"testemail", "-i"}, kSyntax},
      {{"testemail", "-i", "1", "2"}, kSyntax},
      {{"testtrap", "-i", "0"}, index},
      {{"testtrap", "-i", "x"}, index},
      {{"testtrap", "-x", "1"}, kSyntax},
      {{"testtrap"}, kSyntax},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err) << c.words[0] << " " << c.words.back();
    EXPECT_EQ(r.status, 2u);
  }
  // Both routes are checked, since testemail is sent as a controller action and testtrap as an
  // IPMI alert.
  EXPECT_EQ(ActionCodes(), std::vector<std::string>{});
  EXPECT_EQ(Ledger("hxl.HXLIPMAlertImmediate"), std::vector<std::string>{});
}

TEST_F(Actions, TestemailSendsTheIndexAsTyped) {
  auto r = Legacy({"testemail", "-i", "01"});
  EXPECT_EQ(r.out, "Test email sent successfully\n");
  EXPECT_EQ(r.status, 0u);
  // Code 9 is the test email. Typed as "01", the index has become the number 1 by the time it
  // reaches the controller.
  EXPECT_EQ(ActionCodes(), std::vector<std::string>{"1:9"});
  sim.fault("extcfg.set", qorsim::When::Always(), qorsim::Fault::Completion, 0x83);
  r = Legacy({"testemail", "-i", "3"});
  EXPECT_EQ(r.out,
            "Unable to send test email. Please make sure that your email alerts have been\n"
            "configured correctly and connectivity to the SMTP server exists.\n");
  // A failed send gives status 1 and prints its advice on standard output, so err is not what to
  // look at here.
  EXPECT_EQ(r.status, 1u);
  // The write fault is still set, yet the result is the privilege error, so the refusal comes
  // first.
  r = Legacy({"testemail", "-i", "3"}, Options().Priv(1));
  EXPECT_EQ(r.err, kPrivilege);
  EXPECT_EQ(r.status, 9u);
}

TEST_F(Actions, TesttrapChecksTheDestinationFirst) {
  // Trap 2 disabled; 1, 3 and 4 enabled, 4 at 0.0.0.0.
  for (const char* entry : {"1", "3", "4"}) sim.value(std::string("pef.9.") + entry, "080808");
  sim.value("pef.9.2", "000000");
  auto r = Legacy({"testtrap", "-i", "2"});
  EXPECT_EQ(r.err, "ERROR: Trap at specified index is not currently enabled.\n");
  EXPECT_EQ(r.status, 1u);
  r = Legacy({"testtrap", "-i", "4"});
  EXPECT_EQ(r.err, "ERROR: Trap destination address must be configured.\n");
  EXPECT_EQ(r.status, 1u);
  // Both refusals above come from the settings alone; no alert has been sent so far.
  EXPECT_EQ(Ledger("hxl.HXLIPMAlertImmediate"), std::vector<std::string>{});
  r = Legacy({"testtrap", "-i", "01"});
  EXPECT_EQ(r.out, "Test trap sent successfully\n");
  EXPECT_EQ(r.status, 0u);
  // The enabled flag is read before the address, and the index goes into the key as typed, "01"
  // and not "1".
  EXPECT_EQ(r.Reads(), (std::vector<std::string>{"OEM_ZELKOR_PET.EventIndex=01|Enabled",
                                                  "OEM_ZELKOR_PET.EventIndex=01|DestinationAddress"}));
  EXPECT_EQ(Ledger("hxl.HXLIPMAlertImmediate").size(), 1u);
  // The failure is aimed at the address read of trap 3, so the enabled check passes first. A
  // setting that cannot be read gives the general error and not the one about a missing address.
  r = Legacy({"testtrap", "-i", "3"}, Options().Fail("OEM_ZELKOR_PET.EventIndex=3|DestinationAddress=6"));
  EXPECT_EQ(r.err, "ERROR: " + kUnable);
  EXPECT_EQ(r.status, 1u);
  // From here the settings are fine and the alert itself is refused, which has its own message
  // about configuration and connectivity.
  sim.fault("hxl.HXLIPMAlertImmediate", qorsim::When::Always(), qorsim::Fault::Refuse, 0xC1);
  r = Legacy({"testtrap", "-i", "3"});
  EXPECT_EQ(r.err,
            "ERROR: Unable to send test trap. Please make sure that your trap has been configured\n"
            "correctly and connectivity to the destination endpoint exists.\n");
  EXPECT_EQ(r.status, 1u);
}

TEST_F(Actions, QordumpReportsInOrderWithNetstatsStatus) {
  auto r = Legacy({"qordump"});
  const std::string line(79, '=');
  // The search for each title starts after the one before it, so a report with the right sections
  // in the wrong order fails.
  size_t at = 0;
  for (const char* title : {"General System/QOR Information", "Coredump Information", "Network Interface Statistics",
                            "Process Information", "QOR Firmware Build Log"}) {
    const size_t found = r.out.find(line + "\n " + title + "\n" + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << title;
    at = found + 1;
  }
  // The controller has neither a process list nor a build log to give.
  EXPECT_EQ(r.err.find("ERROR: " + kUnable + "ERROR: " + kUnable) != std::string::npos, true) << r.err;
  EXPECT_EQ(Legacy({"qordump", "-x"}).err, kNoOptions);
  // Unlike those errors, a privilege refusal stops the report and sets its status to 9.
  r = Legacy({"qordump"}, Options().Priv(1));
  EXPECT_EQ(r.status, 9u);
  EXPECT_EQ(r.out.find("QOR Firmware Build Log"), std::string::npos);  // the report ends at the refusal
}

TEST_F(Actions, UsageTexts) {
  for (const char* name : {"qorreset", "qorresetcfg", "clearasrscreen", "clrqorlog", "clrsel", "qordump",
                           "serveraction", "testemail", "testtrap", "help", "version"}) {
    // qordump is not offered to the local tool: its help there carries a note (the help tests show it).
    auto r = Legacy({"help", name}, Options().Iface(std::string(name) == "qordump" ? 2 : 1));
    // The whole text is compared with a stored file named after the command, so any change to the
    // wording needs the matching file changed too.
    EXPECT_EQ(r.out, qortest::ReadFile(std::string(QOR_LEGACY_GOLDEN_DIR) + "/help/" + name + ".txt")) << name;
  }
  // The help for fwupdate depends on both the interface and the controller type. Type 0x81 on
  // interface 2 has a text of its own, while on interface 1 it falls back to the one used for
  // interface 8.
  struct Variant {
    unsigned iface;
    int qorType;
    const char* golden;
  } variants[] = {
      {1, 0, "fwupdate.local"}, {2, 0, "fwupdate.captured"}, {8, 0, "fwupdate.other"},
      {2, 0x81, "fwupdate.captured.modular"}, {1, 0x81, "fwupdate.other"},
  };
  for (const Variant& v : variants) {
    auto r = Legacy({"help", "fwupdate"}, Options().Iface(v.iface).QorType(v.qorType));
    EXPECT_EQ(r.out, qortest::ReadFile(std::string(QOR_LEGACY_GOLDEN_DIR) + "/help/" + v.golden + ".txt")) << v.golden;
  }
}

}  // namespace

namespace {

using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;

// The unnamed namespaces of one source file are the same namespace, so these constants need names
// that differ from those above. Unlike kUnable, kUnableText includes the "ERROR: " prefix.
const std::string kPrivilegeText = "ERROR: Insufficient user privileges to perform operation.\n";
const std::string kUnableText = "ERROR: Unable to perform requested operation.\n";

using ActionMethods = Driver;

// Each expected string is the object, the method and its input, separated by bars. Power cycle and
// hard reset call the same Reset method and differ just in the input, which is empty for the hard
// reset.
TEST_F(ActionMethods, InputsAreSentAsTheTableAndTheWordsSay) {
  EXPECT_EQ(Legacy({"testemail", "-i", "01"}).Methods(),
            std::vector<std::string>{"OEM_ZELKOR_QOR|TestEmail|Index=01"});
  EXPECT_EQ(Legacy({"serveraction", "powercycle"}).Methods(),
            std::vector<std::string>{"OEM_ZELKOR_System|Reset|PowerCycle"});
  EXPECT_EQ(Legacy({"serveraction", "hardreset"}).Methods(), std::vector<std::string>{"OEM_ZELKOR_System|Reset|"});
  EXPECT_EQ(Legacy({"clrsel"}).Methods(), std::vector<std::string>{"OEM_ZELKOR_MessageLog.Name=SEL|Clear|"});
  EXPECT_EQ(Legacy({"clrqorlog"}).Methods(), std::vector<std::string>{"OEM_ZELKOR_MessageLog.Name=QORLOG|Clear|"});
}

TEST_F(ActionMethods, MethodStatusesAndCallFailures) {
  struct Case {
    const char* word;
    // The first number is the status of the call and the second is what the method itself
    // returned. For ClearAsrScreen, "0,5" counts as success and "0,6" as failure, so a method
    // status other than zero is not an error everywhere.
    const char* answer;  // method=status,methodstatus
    std::string out, err;
    unsigned status;
  } cases[] = {
      {"clearasrscreen", "ClearAsrScreen=0,5", "ASR request completed successfully\n", "", 0},
      {"clearasrscreen", "ClearAsrScreen=0,6", "", kUnableText, 1},
      {"clearasrscreen", "ClearAsrScreen=1,0", "", kUnableText, 2},
      {"clearasrscreen", "ClearAsrScreen=2,0", "", kPrivilegeText, 9},
      {"qorresetcfg", "ResetConfiguration=0,1", "", kUnableText, 1},
      {"qorresetcfg", "ResetConfiguration=4,0", "", kUnableText, 1},
      {"qorreset", "Reset=0,1", "", kUnableText, 1},
      {"qorreset", "Reset=7,0", "", kUnableText, 1},
      {"testemail", "TestEmail=6,0", "", kUnableText, 2},
      {"testtrap", "TestTrap=6,0", "", kUnableText, 2},
      {"testtrap", "TestTrap=2,0", "", kPrivilegeText, 9},
  };
  // Gives qorreset an idle update state, so that its cases get as far as the Reset method.
  sim.command("qorctl fwupdate -s").output("Firmware update is not currently in progress\n");
  // Trap 2 has to be enabled, or testtrap would stop at its own check before calling the method.
  for (const char* entry : {"1", "2", "3"}) sim.value(std::string("pef.9.") + entry, "080808");
  for (const Case& c : cases) {
    std::vector<std::string> words = {c.word};
    // The two test commands need an index; the other words would refuse extra arguments.
    if (std::string(c.word).rfind("test", 0) == 0) words.insert(words.end(), {"-i", "2"});
    auto r = Legacy(words, Options().Method(std::string("OEM_ZELKOR_QOR|") + c.answer));
    EXPECT_EQ(r.out, c.out) << c.answer;
    EXPECT_EQ(r.err, c.err) << c.answer;
    EXPECT_EQ(r.status, c.status) << c.answer;
  }
  // The call succeeds but the method returns 3, and the command still reports that it could not
  // clear the log, with status 2.
  auto r = Legacy({"clrqorlog"}, Options().Method("OEM_ZELKOR_MessageLog.Name=QORLOG|Clear=0,3"));
  EXPECT_EQ(r.out, "Unable to clear the QOR log\n");
  EXPECT_EQ(r.status, 2u);
  r = Legacy({"clrsel"}, Options().Method("OEM_ZELKOR_MessageLog.Name=SEL|Clear=2,0"));
  EXPECT_EQ(r.err, kPrivilegeText);
  EXPECT_EQ(r.status, 9u);
  // Powerdown calls Stop. When that call fails, the message goes to standard output without the
  // prefix and the status is 1.
  r = Legacy({"serveraction", "powerdown"}, Options().Method("OEM_ZELKOR_System|Stop=1,0"));
  EXPECT_EQ(r.out, "Unable to perform requested operation.\n");
  EXPECT_EQ(r.status, 1u);
}

TEST_F(ActionMethods, TheWaitSleepsASecondBetweenReadings) {
  // The start-up of the back end sleeps a little of its own.
  const long long base = Legacy({"serveraction", "powerstatus"}, Options().Iface(2)).sleptMs;
  sim.value("chassis.lag", "31");
  auto r = Legacy({"serveraction", "powerdown"}, Options().Iface(2));
  EXPECT_EQ(r.status, 15u);
  // All 30 readings miss the new state and a second passes after each one, the last included,
  // before the command gives up.
  EXPECT_EQ(r.sleptMs - base, 30000);
  // The timeout left a power-off under way. It is dropped and the server set to on, so that the
  // next powerdown starts from a known state.
  sim.value("chassis.pending", "");
  sim.value("chassis.status", "01004000");
  sim.value("chassis.lag", "4");
  r = Legacy({"serveraction", "powerdown"}, Options().Iface(2));
  EXPECT_EQ(r.status, 0u);
  // With a lag of 4 the fourth reading shows the server off. Three misses mean three pauses, and
  // none follows the reading that succeeds.
  EXPECT_EQ(r.sleptMs - base, 3000);
  // A reading that fails during the wait ends it.
  sim.value("chassis.lag", "4");
  sim.value("chassis.status", "01004000");
  // With a lag of 4 the wait would need four readings, so a fault from the third call on strikes
  // before the new state can show.
  sim.fault("hxl.HXLIPMGetChassisStatus", qorsim::When::From(3), qorsim::Fault::Completion, 0xC1);
  r = Legacy({"serveraction", "powerdown"}, Options().Iface(2));
  EXPECT_EQ(r.out, "Unable to perform requested operation.\n");
  // A failed reading gives status 1, apart from the 15 of a timeout.
  EXPECT_EQ(r.status, 1u);
}

TEST_F(ActionMethods, QordumpPrintsMethodTextsAsTheyStand) {
  // The process text holds %s, %d and a lone percent sign, so it would come out changed if it were
  // used as a format string. The build log succeeds with an empty text, which prints a notice in
  // its place.
  auto r = Legacy({"qordump"}, Options()
                                   .Method("OEM_ZELKOR_QOR|GetProcessInfo=0,0,PID %s %d 100%")
                                   .Method("OEM_ZELKOR_QOR|GetBuildLog=0,0,"));
  const std::string line(79, '=');
  EXPECT_NE(r.out.find(line + "\n Process Information\n" + line + "\nPID %s %d 100%\n\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(line + "\n QOR Firmware Build Log\n" + line +
                       "\nNo build information is currently available.\n\n"),
            std::string::npos);
  // The expected status is taken from a netstat run on the same controller, so the test does not
  // fix a number of its own.
  const unsigned netstat = Legacy({"netstat"}).status;
  EXPECT_EQ(r.status, netstat);  // the status of the report is its netstat part's
  // Call status 2 is the privilege refusal: the report ends there with 9 and the build log section
  // is not begun.
  r = Legacy({"qordump"}, Options().Method("OEM_ZELKOR_QOR|GetProcessInfo=2,0"));
  EXPECT_EQ(r.status, 9u);
  EXPECT_NE(r.err.find(kPrivilegeText), std::string::npos);
  EXPECT_EQ(r.out.find("QOR Firmware Build Log"), std::string::npos);
  // Call status 1 is an ordinary failure: a notice takes the place of the process list, the build
  // log still follows, and the status stays that of netstat.
  r = Legacy({"qordump"}, Options().Method("OEM_ZELKOR_QOR|GetProcessInfo=1,0").Method("OEM_ZELKOR_QOR|GetBuildLog=0,0,b"));
  EXPECT_NE(r.out.find("\nNo process information is currently available.\n"), std::string::npos);
  EXPECT_NE(r.out.find("Build Log\n" + line + "\nb\n"), std::string::npos);
  EXPECT_EQ(r.status, netstat);
}

}  // namespace
