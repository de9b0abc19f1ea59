// remoteimage, vmdisconnect, vmimage, vmkey, the console-redirection commands and memvolsd over the
// stand-in controller; the SD-card status word as the commands decode it.
#include <string>
#include <vector>

#include "conredir.h"
#include "legacy_fixture.h"
#include "memvolcmd.h"
#include "vmedia.h"

namespace {

// A controller with its SD card in.
class VirtualMedia : public legacytest::Driver {
 protected:
  // The card goes in before each test body, so a test that needs an empty slot takes it out
  // itself. The check is an EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  VirtualMedia() { EXPECT_TRUE(qorsim::SetSdCardPresent(sim.state(), true)); }
};
using legacytest::Options;

// Names of the properties a command tried to set, in call order. Attempts count whether or not
// they succeed: a refused Password still shows up here, which lets the tests see where a sequence
// stopped.
std::vector<std::string> Writes(const legacytest::Result& r) {
  std::vector<std::string> writes;
  for (const legacytest::Call& c : r.calls)
    if (c.operation == "SetProperty") writes.push_back(c.name);
  return writes;
}

// Each row must be refused on the command line alone, with status 2 and no call passed on. Where a
// row breaks two rules, the message shows which is checked first: with -u and -l but no -c it is
// the one for -l, and -d with -p and -c complains of -p, ahead of what -c itself lacks.
TEST_F(VirtualMedia, RemoteImageOptionRules) {
  struct Case {
    std::vector<std::string> options;
    // Held without the "ERROR: " prefix and the newline, which the comparison adds. It also labels
    // the row in a failure.
    std::string message;
  };
  const Case cases[] = {
      {{"-l", "share"}, "The -l option requires -c to also be specifed."},
      {{"-u", "u1", "-l", "share"}, "The -l option requires -c to also be specifed."},
      {{"-u", "u1"}, "The -u option requires -c to also be specifed."},
      {{"-p", "p1", "-s"}, "The -p option requires -c to also be specifed."},
      {{"-d", "-p", "p1", "-c"}, "Invalid syntax. The -d option is not valid with -p."},
      {{"-d", "-u", "u1", "-c"}, "Invalid syntax. The -d option is not valid with -u."},
      {{"-d", "-l", "s", "-c"}, "Invalid syntax. The -d option is not valid with -l."},
      {{"-d", "-c"}, "Invalid syntax. The -d option is not valid with -c."},
      {{"-c", "-u", "u1", "-p", "p1"}, "The -c option requires -l to also be specifed."},
      {{"-c", "-p", "p1", "-l", "s"}, "The -c option requires -u to also be specifed."},
      {{"-c", "-u", "u1", "-l", "s"}, "The -c option requires -p to also be specifed."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"remoteimage"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    auto r = Legacy(words);
    EXPECT_EQ(r.err, "ERROR: " + c.message + "\n") << c.message;
    EXPECT_EQ(r.status, 2u) << c.message;
    EXPECT_TRUE(r.Passed().empty()) << c.message;
  }
  // No option at all and an unknown option both get the general syntax text instead of a message
  // about one option. The first element spells out its type because the loop cannot deduce one
  // from bare nested braces.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"remoteimage"}, {"remoteimage", "-x"}}) {
    auto r = Legacy(words);
    EXPECT_EQ(r.err, legacytest::kSyntax);
    EXPECT_EQ(r.status, 2u);
  }
}

// The commands share one simulated controller, so their order matters: the first connect turns the
// share on, the second finds it on, and the two disconnects find it first on and then off.
TEST_F(VirtualMedia, RemoteImageConnectShowAndDisconnect) {
  // One command both configures and shows: -s prints the state after the writes, so it reports the
  // new values.
  auto r = Legacy({"remoteimage", "-c", "-u", "u1", "-p", "p1", "-l", "//files/iso/boot.iso", "-s"});
  EXPECT_EQ(r.out,
            "Remote Image is now Configured\nRemote File Share is Enabled\nUserName u1\nPassword ********\n"
            "ShareName //files/iso/boot.iso\n");
  EXPECT_EQ(r.status, 0u);
  // Enabled is written last, when the user name, password and share name are already in place. The
  // inner parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(Writes(r), (std::vector<std::string>{"UserName", "Password", "ShareName", "Enabled"}));
  // The password is not read back, not even for -s. The eight asterisks in the output are a fixed
  // mask, since the password used here has two characters.
  for (const std::string& read : r.Reads()) EXPECT_EQ(read.find("Password"), std::string::npos) << read;
  EXPECT_EQ(r.Passed()[0].input + " " + r.Passed()[2].input, "u1 //files/iso/boot.iso");
  // Index 4 rather than 3, because a call that writes no property comes between ShareName and
  // Enabled.
  EXPECT_EQ(r.Passed()[4].name + "=" + r.Passed()[4].input, "Enabled=1");

  // Enabled already: it is not written again.
  r = Legacy({"remoteimage", "-c", "-u", "u2", "-p", "p2", "-l", "//files/iso/two.iso"});
  EXPECT_EQ(r.out, "Remote Image is now Configured\n");
  EXPECT_EQ(Writes(r), (std::vector<std::string>{"UserName", "Password", "ShareName"}));

  const std::string disabling =
      "Disable Remote File Started. Please check status using -s option to know\n"
      "Remote File Share is ENABLED or DISABLED.\n";
  r = Legacy({"remoteimage", "-d"});
  EXPECT_EQ(r.out, disabling);
  // Disconnecting writes just the flag. The user name, password and share name stay stored, as the
  // -s of the next command shows.
  EXPECT_EQ(Writes(r), std::vector<std::string>{"Enabled"});
  // Disabled now: nothing is written, the text is the same.
  r = Legacy({"remoteimage", "-d", "-s"});
  EXPECT_EQ(r.out, disabling + "Remote File Share is Disabled\nUserName u2\nPassword ********\nShareName //files/iso/two.iso\n");
  EXPECT_TRUE(Writes(r).empty());
  EXPECT_EQ(r.status, 0u);
}

TEST_F(VirtualMedia, RemoteImageFailures) {
  // The state is printed line by line as it is read, so the first line is already out when reading
  // UserName fails. That is why this case has both output and an error.
  auto r = Legacy({"remoteimage", "-s"}, Options().Fail("OEM_ZELKOR_RemoteImage|UserName=1"));
  EXPECT_EQ(r.out, "Remote File Share is Disabled\n");
  EXPECT_EQ(r.err, "ERROR: Unable to determine current Remote Image state.\n");
  EXPECT_EQ(r.status, 1u);
  // -d needs the current Enabled value to decide whether to write at all, so failing to get it
  // ends in the same state error as -s.
  r = Legacy({"remoteimage", "-d"}, Options().Fail("OEM_ZELKOR_RemoteImage|Enabled=1"));
  EXPECT_EQ(r.err, "ERROR: Unable to determine current Remote Image state.\n");
  EXPECT_EQ(r.status, 1u);
  // A password the class refuses: the user name already written stays.
  r = Legacy({"remoteimage", "-c", "-u", "u3", "-p", std::string(256, 'p'), "-l", "//s/x.iso"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
  EXPECT_EQ(r.status, 1u);
  // The refused Password ends the sequence: ShareName and Enabled are not tried. It is listed
  // because Writes counts attempts.
  EXPECT_EQ(Writes(r), (std::vector<std::string>{"UserName", "Password"}));
  EXPECT_NE(Legacy({"remoteimage", "-s"}).out.find("UserName u3\n"), std::string::npos);
}

TEST_F(VirtualMedia, DisconnectAndImageServer) {
  // Start of the keys that script an answer. In a Method value such as "DisconnectDevices=0,5" the
  // first number is the result of the call itself and the second is the status the method returns.
  const std::string path = "OEM_ZELKOR_VirtualMedia|";
  struct Case {
    std::vector<std::string> words;
    Options options;
    std::string out, err;
    // In this table 0 is success, 1 a failed or refused operation, 2 a wrong command line, and 9
    // missing privileges or an interface state that cannot be read.
    unsigned status;
  };
  const std::string unable = "ERROR: Unable to perform requested operation.\n";
  const std::string either = "ERROR: Either 'connect' or 'disconnect' must be specified.\n";
  // The same method status reads differently by operation: 5 means nothing is connected for
  // vmdisconnect and for the image server's disconnect, but for connect it is just the general
  // failure, and there 6 means already connected. Words are matched with case, so "Connect" is
  // refused like a missing word. Priv(0x3F) sets bits 0 to 5, which are not enough for
  // vmdisconnect.
  const Case cases[] = {
      {{"vmdisconnect"}, Options(), "Virtual Media disconnect operation successful\n", "", 0},
      {{"vmdisconnect"}, Options().Method(path + "DisconnectDevices=0,5"), "",
       "ERROR: No Virtual Media devices are currently connected.\n", 1},
      {{"vmdisconnect"}, Options().Method(path + "DisconnectDevices=0,11"), "",
       "ERROR: Unable to disconnect Virtual Media devices.\n", 1},
      {{"vmdisconnect"}, Options().Priv(0x3F), "", "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {{"vmdisconnect", "-a"}, Options(), "",
       "ERROR: Invalid syntax. The specified subcommand does not require any options.\n", 2},
      // The stand-in's image-server operations are not supported: their method status is 1.
      {{"vmimage", "connect"}, Options(), "", unable, 1},
      {{"vmimage", "disconnect"}, Options(), "", unable, 1},
      {{"vmimage", "connect"}, Options().Method(path + "ConnectImageServer=0,0"),
       "Virtual Media image server operation successful\n", "", 0},
      {{"vmimage", "connect"}, Options().Method(path + "ConnectImageServer=0,6"), "",
       "ERROR: The Virtual Media image server is already connected.\n", 1},
      {{"vmimage", "connect"}, Options().Method(path + "ConnectImageServer=0,5"), "", unable, 1},
      {{"vmimage", "disconnect"}, Options().Method(path + "DisconnectImageServer=0,5"), "",
       "ERROR: The Virtual Media image server is not currently connected.\n", 1},
      {{"vmimage", "connect"}, Options().Fail(path + "Attached=1"), "",
       "ERROR: Unable to determine current state of Virtual Media USB interface.\n", 9},
      {{"vmimage", "Connect"}, Options(), "", either, 2},
      {{"vmimage"}, Options(), "", either, 2},
      {{"vmimage", "connect", "now"}, Options(), "", legacytest::kSyntax, 2},
  };
  // Virtual media attached to the host's USB interface: the image server is not connected.
  ASSERT_EQ(Legacy({"config", "-g", "cfgQorVirtual", "-o", "cfgVirMediaAttached", "1"}).status, 0u);
  auto attached = Legacy({"vmimage", "connect"});
  EXPECT_EQ(attached.err,
            "ERROR: Virtual Media services is currently attached to the USB interface. It must be\n"
            "detached before the image server can be connected.\n");
  EXPECT_EQ(attached.status, 1u);
  // The refusal rests on the attached state alone: no method is invoked, so the connection is not
  // even tried.
  EXPECT_EQ(attached.Methods().size(), 0u);
  // Detached again before the table runs, because its successful connect row would otherwise meet
  // the same refusal. It is an ASSERT since the rows would mean little if this step failed.
  ASSERT_EQ(Legacy({"config", "-g", "cfgQorVirtual", "-o", "cfgVirMediaAttached", "0"}).status, 0u);
  for (const Case& c : cases) {
    auto r = Legacy(c.words, c.options);
    const std::string what = c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");
    // Several rows run the same words, so the expected error text is added to tell them apart in a
    // failure.
    EXPECT_EQ(r.out, c.out) << what << " " << c.err;
    EXPECT_EQ(r.err, c.err) << what;
    EXPECT_EQ(r.status, c.status) << what << " " << c.err;
  }
}

TEST_F(VirtualMedia, ConsoleRedirectionFromTheLocalConsole) {
  // The argument is a disable flag: 1 turns redirection off and 0 turns it on, and it is passed on
  // unchanged as Local_disable.
  auto r = Legacy({"localconredirdisable", "1"});
  EXPECT_EQ(r.out, "Remote console redirection is disabled\n\n");
  EXPECT_EQ(r.status, 0u);
  ASSERT_EQ(r.Passed().size(), 1u);
  EXPECT_EQ(r.Passed()[0].name + "=" + r.Passed()[0].input, "Local_disable=1");
  r = Legacy({"localconredirdisable", "0"});
  EXPECT_EQ(r.out, "Remote console redirection is enabled\n\n");
  ASSERT_EQ(r.Passed().size(), 1u);
  EXPECT_EQ(r.Passed()[0].input, "0");
  // Cut to a byte, 256 and -1 would become 0 and 255, and 256 would then enable redirection. The
  // range has to be checked on the whole value, before anything is passed on.
  for (const char* word : {"2", "x", "256", "-1"}) {
    r = Legacy({"localconredirdisable", word});
    EXPECT_EQ(r.err, "ERROR: The specified object value is not valid.\n") << word;
    EXPECT_EQ(r.status, 2u) << word;
    EXPECT_TRUE(r.Passed().empty()) << word;
  }
  r = Legacy({"localconredirdisable", "1", "0"});
  EXPECT_EQ(r.err, legacytest::kSyntax);
  EXPECT_EQ(r.status, 2u);
}

TEST_F(VirtualMedia, VirtualConsoleDisableSleepsFirst) {
  const long long startUp = Legacy({"vmdisconnect"}).sleptMs;  // what the back end sleeps by itself
  // A negative figure would spoil the sums below, so the test stops here.
  ASSERT_GE(startUp, 0);
  auto r = Legacy({"postconredirdisable", "1"});
  EXPECT_EQ(r.out, "\nPost console redirection status modified successfully\n");
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_ConsoleRedirection|Post_vKVM_disable|1"});
  // The 500 ms are the command's own share on top of what the back end sleeps. The comparison is
  // exact, so a missing sleep fails the test and so does a second one.
  EXPECT_EQ(r.sleptMs, startUp + 500);
  r = Legacy({"localvkvmdisable", "0"});
  EXPECT_EQ(r.out, "\nLocal console redirection status modified successfully\n");
  EXPECT_EQ(r.Methods(), std::vector<std::string>{"OEM_ZELKOR_ConsoleRedirection|Local_vKVM_disable|0"});
  // "01" would be 1 as a number, so its refusal shows that the argument is not simply parsed: a
  // leading zero does not pass, and neither does an empty word.
  for (const char* word : {"01", "2", ""}) {
    r = Legacy({"postconredirdisable", word});
    EXPECT_EQ(r.err, "ERROR: Invalid index value. Only index values 0 - 1 are permitted.\n") << word;
    EXPECT_EQ(r.status, 2u) << word;
    EXPECT_EQ(r.sleptMs, startUp + 500) << word;  // the sleep comes before the check
    EXPECT_TRUE(r.Passed().empty()) << word;
  }
  r = Legacy({"localvkvmdisable"});
  EXPECT_EQ(r.err, legacytest::kSyntax);
  // Even a missing argument costs the sleep, so the sleep also comes before the number of words is
  // checked.
  EXPECT_EQ(r.sleptMs, startUp + 500);
  // The call itself succeeds (0) but the method reports 1, which becomes the general error and
  // status 1.
  r = Legacy({"localvkvmdisable", "1"}, Options().Method("OEM_ZELKOR_ConsoleRedirection|Local_vKVM_disable=0,1"));
  EXPECT_EQ(r.err, "ERROR: Unable to perform requested operation.\n");
  EXPECT_EQ(r.status, 1u);
}

// A plain TEST, without the fixture: the decoder takes just the status word, so no controller has
// to be set up.
TEST(MemvolStatusWord, DecodedAsOneTable) {
  struct Case {
    // The low 16 bits carry the Memvol code and the bits above them the card code. So 26u << 16 is
    // 0x1A0000, the in-progress value that the command tests below script.
    uint32_t word;
    const char* message;  // null: success
  };
  // Zero, pending (2 in the low half) and in progress (26 in the upper half) count as no error. A
  // failing low half wins over the upper one: 0x80007 gives the session message, although 8 in the
  // upper half alone gives "Partition does not exist."
  const Case cases[] = {
      {0, nullptr},
      {2, nullptr},                    // pending
      {26u << 16, nullptr},            // in progress
      {26u << 16 | 2, nullptr},
      {8u << 16, "Partition does not exist."},
      {50u << 16, "Unknown error."},   // not in the table
      {99u << 16, "Unknown error."},
      {1u << 16, "SD card not present."},
      {1, "Memvol - operation failed."},
      {3, "Memvol - invalid handle"},
      {7, "Memvol - session in progress."},
      {8, "Memvol - partitions are attached."},
      {9, "Memvol - not in manufacturing mode."},   // codes past 8 take the last row
      {10, "Memvol - not in manufacturing mode."},
      {8u << 16 | 7, "Memvol - session in progress."},  // the partition code comes first
  };
  for (const Case& c : cases) {
    const char* message = QorctlMemvolStatusMessage(c.word);
    if (c.message == nullptr) {
      // Hex keeps the two halves apart in a failure: the row with 26 and 2 shows as 1a0002.
      EXPECT_EQ(message, nullptr) << std::hex << c.word;
    } else {
      ASSERT_NE(message, nullptr) << std::hex << c.word;
      EXPECT_STREQ(message, c.message) << std::hex << c.word;
    }
  }
}

TEST_F(VirtualMedia, VmkeyResetsTheCard) {
  auto r = Legacy({"vmkey", "reset"});
  EXPECT_EQ(r.out, "Memvol operation successful\n");
  EXPECT_EQ(r.status, 0u);
  // The check runs before the reset. Both are recorded with empty input, hence the bar at the end
  // of each entry.
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{"OEM_ZELKOR_MemvolSD|check|", "OEM_ZELKOR_VirtualMedia|ResetKey|"}));

  // A check in progress with the card enabled: the reset still runs.
  r = Legacy({"vmkey", "reset"}, Options().Method("OEM_ZELKOR_MemvolSD|check=0,0x1A0000,Present=1,Enabled=1"));
  EXPECT_EQ(r.out, "Memvol operation successful\n");
  EXPECT_EQ(r.Passed().size(), 2u);
  // Over the stand-in a check whose card read is in progress answers the card as disabled.
  sim.fault("memvol.00", 1, qorsim::Fault::Completion, 0x1A0000);
  r = Legacy({"vmkey", "reset"});
  EXPECT_EQ(r.err, "ERROR: Memvol not enabled.\n");
  EXPECT_EQ(r.status, 2u);
  // Only the check was passed on: a card reported as disabled stops the command before ResetKey.
  EXPECT_EQ(r.Passed().size(), 1u);

  // The card refuses the reset.
  sim.fault("memvol.01", 1, qorsim::Fault::Completion, 0x080000);
  // This time the check passes and it is the reset that answers 0x080000, card code 8, which is
  // turned into text by the same table as the check's status word.
  r = Legacy({"vmkey", "reset"});
  EXPECT_EQ(r.err, "ERROR: Partition does not exist.\n");
  EXPECT_EQ(r.status, 2u);

  // Case and word count must match exactly, and all three forms are refused before the check is
  // made.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"vmkey"}, {"vmkey", "Reset"}, {"vmkey", "reset", "now"}}) {
    r = Legacy(words);
    EXPECT_EQ(r.err, legacytest::kSyntax);
    EXPECT_EQ(r.status, 2u);
    EXPECT_TRUE(r.Passed().empty());
  }
}

// The base constructor has the card in before this one runs. kStatusTable below spells out the
// record set here, so the two must change together.
class MemvolSD : public VirtualMedia {
 protected:
  // The card's last operation: an initialisation 40 % done, still in progress.
  MemvolSD() { sim.value("sd.op.0", "1a28000000000100"); }
};

// Compared to the last blank, so the padding of the columns is part of the expected text.
const std::string kStatusTable =
    "\n LastAction            Progress       Status               \n" + std::string(58, '=') +
    "\n Initialize SD Card    40 %           In Progress         \n  \n\n";

TEST_F(MemvolSD, InitializeAndStatus) {
  auto r = Legacy({"memvolsd", "initialize"});
  EXPECT_EQ(r.out, "Initialization of the Memvol SD Card is now in progress.\n");
  EXPECT_EQ(r.status, 0u);
  // The same two steps as for vmkey: the check has to pass before the action is invoked.
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{"OEM_ZELKOR_MemvolSD|check|", "OEM_ZELKOR_MemvolSD|initialize|"}));
  r = Legacy({"memvolsd", "status"});
  EXPECT_EQ(r.out, kStatusTable);
  EXPECT_EQ(r.status, 0u);

  // A check answering "in progress": the status is still asked for, and shown filled.
  r = Legacy({"memvolsd", "status"}, Options().Method("OEM_ZELKOR_MemvolSD|check=0,0x1A0000,Present=1,Enabled=1"));
  EXPECT_EQ(r.out, kStatusTable);
  EXPECT_EQ(r.Passed().size(), 2u);
  // Here the 2 stands in the low half of the status word, which means pending. That is no error
  // either, so the action follows the check.
  r = Legacy({"memvolsd", "initialize"}, Options().Method("OEM_ZELKOR_MemvolSD|check=0,2,Present=1,Enabled=1"));
  EXPECT_EQ(r.out, "Initialization of the Memvol SD Card is now in progress.\n");
  EXPECT_EQ(r.Passed().size(), 2u);
}

TEST_F(MemvolSD, RefusedBeforeTheAction) {
  struct Case {
    std::vector<std::string> words;
    Options options;
    std::string err;
    unsigned status;
    // Calls passed on by the time of the refusal: 0 when the command line is wrong, 1 when the
    // check was made but the action was not.
    size_t calls;
  };
  const std::string check = "OEM_ZELKOR_MemvolSD|check=";
  const std::string failed = "ERROR: Failed to perform Memvol SD operation.\n";
  // Presence is judged before enablement, as the row with both at 0 shows. An answer that lacks
  // either value is a general failure and is not taken as absent or disabled. The row without
  // sufficient privileges still counts one call. Unlike vmkey, a single wrong subcommand has a
  // message of its own here, and case matters.
  const Case cases[] = {
      {{"memvolsd", "Status"}, Options(), "ERROR: Invalid subcommand specified.\n", 2, 0},
      {{"memvolsd", "status", "status"}, Options(), legacytest::kSyntax, 2, 0},
      {{"memvolsd"}, Options(), legacytest::kSyntax, 2, 0},
      {{"memvolsd", "status"}, Options().Method(check + "0,0,Present=0,Enabled=0"), "ERROR: SD card not present.\n", 2, 1},
      {{"memvolsd", "status"}, Options().Method(check + "0,0,Present=1,Enabled=0"), "ERROR: Memvol not enabled.\n", 2, 1},
      {{"memvolsd", "status"}, Options().Method(check + "0,0,Enabled=1"), failed, 2, 1},
      {{"memvolsd", "status"}, Options().Method(check + "0,0,Present=1"), failed, 2, 1},
      {{"memvolsd", "initialize"}, Options().Method(check + "0,0x080000,Present=1,Enabled=1"),
       "ERROR: Partition does not exist.\n", 2, 1},
      {{"memvolsd", "initialize"}, Options().Priv(0x1), "ERROR: Insufficient user privileges to perform operation.\n",
       9, 1},
  };
  for (const Case& c : cases) {
    auto r = Legacy(c.words, c.options);
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err) << c.words.back();
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.Passed().size(), c.calls) << c.err;
  }
  // No card in the slot.
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), false));
  // The same refusal as in the table, but the answer now comes from the simulated slot instead of
  // a scripted check.
  auto r = Legacy({"memvolsd", "initialize"});
  EXPECT_EQ(r.err, "ERROR: SD card not present.\n");
  EXPECT_EQ(r.status, 2u);
  EXPECT_EQ(r.Passed().size(), 1u);
  // The card's initialisation refused with a card code.
  ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), true));
  // Channel memvol.01 also carried vmkey's reset. 0x630000 is 99 in the upper half, a code outside
  // the table, so the text is "Unknown error."
  sim.fault("memvol.01", 1, qorsim::Fault::Completion, 0x630000);
  r = Legacy({"memvolsd", "initialize"});
  EXPECT_EQ(r.err, "ERROR: Unknown error.\n");
  EXPECT_EQ(r.status, 2u);
}

TEST_F(VirtualMedia, UsageTexts) {
  EXPECT_EQ(Legacy({"help", "vmdisconnect"}).out,
            "vmdisconnect -- disconnect Virtual Media connections\n\nUsage:\n\nqorctl vmdisconnect\n\n");
  // Help is asked for by the lower-case name, while the text shows the command in mixed case.
  EXPECT_EQ(Legacy({"help", "localconredirdisable"}).out,
            "localConRedirDisable -- disable the Virtual Console from a local Console\n\nUsage:\n\n"
            "qorctl localConRedirDisable  0/1\n\n0 : Enable\n\n1 : Disable\n");
  const std::string dashes79(79, '-');
  EXPECT_EQ(Legacy({"help", "memvolsd"}).out,
            "\nmemvolsd -- perform Memvol SD Card initialization\n\nUsage:\n\nqorctl memvolsd < initialize | status >\n\n" +
                std::string(53, '-') +
                "\n\nValid Options:\n\ninitialize- Removes all partitions on the Memvol SD card and initializes it.\n\n"
                "status    - Provides status of the last operation performed on Memvol SD card\n\n" +
                dashes79 +
                "\n\nUsage Examples: \n\n- Initialize the Memvol SD card: \n\n  qorctl memvolsd initialize \n\n"
                "- Get the status of the Memvol SD card: \n\n  qorctl memvolsd status \n\n" +
                dashes79 + "\n\n");
  auto r = Legacy({"help", "remoteimage"});
  // Cuts the text just before the first usage line. If that line were missing, find would give
  // npos, substr would return the whole text and the comparison would fail.
  EXPECT_EQ(r.out.substr(0, r.out.find("qorctl remoteimage -c")),
            "remoteimage -- Makes a remote ISO image available to the server\n\nUsage:\n\n");
  EXPECT_NE(r.out.find("\nqorctl remoteimage -d\nqorctl remoteimage -s\n\n-c                  : connect\n"
                       "-d                  : disconnect\n-u <username>       : Username to access shared folder\n"
                       "-p <password>       : Password to access shared folder\n"
                       "-l <image_location> : Specify Network Location of ISO Image\n"
                       "-s                  : display current Remote Image status\n"),
            std::string::npos);

  // Printers without a row of their own.
  testing::internal::CaptureStdout();
  // These printers are called directly instead of through Legacy, so the standard output of the
  // test process is captured. Their texts arrive as one string in call order, and the expected
  // text must follow that order.
  QorctlVmimageHelp(nullptr);
  QorctlVkvmConRePostDisHelp(nullptr);
  QorctlVmkeyHelp(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "vmimage -- connect or disconnect image server connections\n\nUsage:\n\n"
            "qorctl vmimage [connect | disconnect]\n\nconnect    : connect to the virtual media image server\n"
            "disconnect : disconnect from the virtual media image server\n\n"
            "postConRedirDisable -- perform POST Virtual Console disable from local system\n\nUsage:\n\n"
            "qorctl postConRedirDisable  0/1\n\n0 : Enable\n\n1 : Disable\n"
            "ATTENTION: vmkey is a deprecated command!\n"
            "While execution of this command will still be successful we strongly encourage \n"
            " you to use the new functionality.\n\n\n"
            "The functionality of this command is now covered by memvolsd.\n"
            "Please type \"qorctl help memvolsd\" to learn more.\n");
}

}  // namespace
