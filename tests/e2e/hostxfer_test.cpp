// qorctl's partition transfers end to end, on the Linux and the ESXi branch: the real binary, the
// stand-in controller writing and reading its files on the partition, the host tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Road;

const std::string kSwinvWait =
    "Please wait while the Software Inventory is being fetched.\nIt may take several minutes to complete this "
    "operation.\n\n";
const std::string kUsbText =
    "ERROR: Unable to perform the requested operation.\n       Check the status of USB Host Controller in the Host "
    "OS device settings.\n       If disabled, enable it and retry the operation.\n";
const std::string kFailedExchange = "ERROR: Resource currently in use by another process. Please retry again later.\n";
// The two queries come in this order ahead of the partition steps wherever a command chooses its
// way by generation.
const std::string kProbes[] = {"run qorctl get corvane.info.ServerGen", "run qorctl get corvane.info.type"};

Road Copy(bool esxi) { return e2e::CopyRoad(esxi); }
Road Check(bool esxi) { return e2e::ArbitratorCheckRoad(esxi); }
using e2e::Concat;

// Gives exactly n characters, cutting the last line if need be: Report(25) is "Component 0 =
// 1.0.0", its line end and "Compo". The running number makes lines differ, so a piece lost,
// repeated or swapped in transfer changes the text.
std::string Report(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) s += "Component " + std::to_string(i) + " = 1.0." + std::to_string(i % 7) + "\n";
  return s.substr(0, n);
}

// The parameter is true for the ESXi branch and false for Linux; each TEST_P below runs once for
// both.
class Xfer : public ::testing::TestWithParam<bool> {};

TEST_P(Xfer, SwinventoryPrintsTheControllerMadeFileWithTheCommandRunWhileDetached) {
  e2e::XferHost h(GetParam());
  h.Generation(14, 15);
  const std::string report = Report(100000);  // more than one 65535-byte read
  h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", report).exitStatus(0);
  auto r = h.Qorctl({"swinventory"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The size is checked first and the text as a bool, so a failure shows two numbers instead of
  // 100000 characters.
  EXPECT_EQ(r.out.size(), kSwinvWait.size() + report.size());
  EXPECT_TRUE(r.out == kSwinvWait + report);
  EXPECT_EQ(r.err, "");
  // The command stands between "index" and "attach": the controller writes its file while the host
  // does not have the partition, and the host copies it only afterwards.
  EXPECT_EQ(h.Road(), Concat({{kProbes[0], kProbes[1]},
                              Check(h.esxi()),
                              {"begin", "create", "index", "run qorctl swinventory swcreate", "attach"},
                              Copy(h.esxi()),
                              {"detach", "delete", "end"}}));
  auto create = qorsim::ReadLedger(h.dir(), "tavor.create");
  ASSERT_EQ(create.size(), 1u);
  ASSERT_EQ(create[0].request.size(), 12u);
  // Nine bytes after the first three of the create request, as hex. They differ from those the
  // firmware-update partition gets in the probe test, so a mix-up of the two partition types shows
  // here.
  EXPECT_EQ(qorsim::ToHex({create[0].request.data() + 3, 9}), "a903" "514f5243544c" "40");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  // One wait before the first copy attempt (the rest: the pass-through's polls).
  EXPECT_GE(h.SleptMs(), 5000);
  // The upper bound leaves room for the short polls but not for a second wait of 5000 ms, so it
  // also proves that the first attempt found the device.
  EXPECT_LT(h.SleptMs(), 6000);
}

// The partition is attached twice in one session. The challenge is copied in and the partition
// detached before the command runs; a second attach then fetches the response.
TEST_P(Xfer, SslcertchallengeSendsTheChallengeBeforeTheCommandAndPrintsTheResponse) {
  e2e::XferHost h(GetParam());
  const std::string challenge = "{\"nonce\": \"5f1c\"}\n";
  const std::string response = "{\"signed\": \"" + std::string(3000, 'q') + "\"}\n";  // several 1023-byte pieces
  h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3")
      .readFromPartition("challenge.json")
      .writeOnPartition("response.json", response);
  qortest::WriteFile(h.files.file("c.json"), challenge);
  // The controller's file has the same name as this one. The response must go to stdout without
  // passing through the user's directory, which the check at the end of the loop confirms.
  qortest::WriteFile(h.files.file("response.json"), "the user's own file");
  // The two forms differ in the order of the options and in the case of the file option. Both must
  // lead to the same command text with the fixed name challenge.json.
  for (const auto& args : {std::vector<std::string>{"sslcertchallenge", "-f", "c.json", "-t", "3"},
                           std::vector<std::string>{"sslcertchallenge", "-t", "3", "-F", "c.json"}}) {
    SCOPED_TRACE(args[1]);
    // Both passes use one host, so the ledger is emptied to let Road show the current run alone.
    qortest::WriteFile(h.state.file("ledger"), "");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, response);
    EXPECT_EQ(r.err, "");
    std::string got;
    EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition.challenge.json", &got));
    EXPECT_EQ(got, challenge);
    // No generation queries are expected here: sslcertchallenge uses the partition without asking
    // for the generation.
    EXPECT_EQ(h.Road(), Concat({Check(h.esxi()),
                                {"begin", "create", "index", "attach"},
                                Copy(h.esxi()),
                                {"detach", "run qorctl sslcertchallenge -f challenge.json -t 3", "attach"},
                                Copy(h.esxi()),
                                {"detach", "delete", "end"}}));
    EXPECT_EQ(qortest::ReadFile(h.files.file("response.json")), "the user's own file");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// The user's path reaches the copy tools as one argument: blanks and shell characters stay inert.
TEST_P(Xfer, SslcertchallengePathWithShellCharactersIsCopiedAsGiven) {
  e2e::XferHost h(GetParam());
  h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3")
      .readFromPartition("challenge.json")
      .writeOnPartition("response.json", "signed\n");
  // If this path were ever put into a shell command unquoted, the semicolon and the $( ) would
  // each run a touch. The run works in the files directory, so that is where the two planted files
  // would turn up.
  const std::string name = "my c;touch planted;$(touch planted2).json";
  qortest::WriteFile(h.files.file(name), "{\"n\": 1}\n");
  auto r = h.Qorctl({"sslcertchallenge", "-f", name, "-t", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "signed\n");
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition.challenge.json", &got));
  EXPECT_EQ(got, "{\"n\": 1}\n");
  struct stat st;
  EXPECT_NE(stat(h.files.file("planted").c_str(), &st), 0);
  EXPECT_NE(stat(h.files.file("planted2").c_str(), &st), 0);
}

TEST_P(Xfer, EventfiltersGetPrintsTheControllerMadeFile) {
  e2e::XferHost h(GetParam());
  h.Generation(13, 15);
  h.sim.command("qorctl eventfilters get -c System.Embedded.1").writeOnPartition("eventfilter", "Filter 1 = Enabled\n");
  auto r = h.Qorctl({"eventfilters", "get", "-c", "System.Embedded.1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Please wait while the Eventfilters data is being fetched.\nIt may take several minutes to complete this "
            "operation.\n\nFilter 1 = Enabled\n");
  // The command goes out as typed after the two queries, while swinventory has "swcreate" added
  // for the partition route.
  EXPECT_EQ(h.RunTexts(), (std::vector<std::string>{"qorctl get corvane.info.ServerGen", "qorctl get corvane.info.type",
                                                    "qorctl eventfilters get -c System.Embedded.1"}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST_P(Xfer, NoLabelledDeviceTakesThreeAttemptsFiveSecondsApart) {
  e2e::XferHost h(GetParam());
  h.Generation(14, 15);
  // An empty value presents no device, although the command and the attach both succeed.
  h.sim.value("tavor.present", "");  // the partition never shows up on the host
  h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "report\n");
  auto r = h.Qorctl({"swinventory"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, kSwinvWait);
  EXPECT_EQ(r.err, kUsbText);
  EXPECT_GE(h.SleptMs(), 15000);
  // Three attempts with 5000 ms each give 15000; the upper bound excludes a fourth wait.
  EXPECT_LT(h.SleptMs(), 16000);
  // On ESXi each attempt ends after lsusb, without a device list. On Linux no mount is recorded,
  // because there is no device to mount.
  Road attempts = h.esxi() ? Road{"host.lsusb", "host.lsusb", "host.lsusb"} : Road{};
  // Giving up on the copy still has to undo the attach, so "detach", "delete" and "end" follow the
  // last attempt.
  EXPECT_EQ(h.Road(), Concat({{kProbes[0], kProbes[1]},
                              Check(h.esxi()),
                              {"begin", "create", "index", "run qorctl swinventory swcreate", "attach"},
                              attempts,
                              {"detach", "delete", "end"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST_P(Xfer, SignalHalfWayThroughTheCopyLeavesNothingOpen) {
  e2e::XferHost h(GetParam());
  h.Generation(14, 15);
  h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "report\n");
  // The three runs share one host, and its ledger is not emptied between them; the count of ends
  // after the loop relies on that.
  for (const char* sig : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(sig);
    if (h.esxi()) {
      h.sim.value("host", "signal.lsusb", sig == std::string("TERM") ? "15" : sig == std::string("INT") ? "2" : "1");
    } else {
      qortest::WriteFile(h.state.file("mount-signal"), sig);
    }
    auto r = h.Qorctl({"swinventory"});
    // The signal arrives during the copy and must not end the process: the run completes, prints
    // the whole file and exits 0.
    EXPECT_EQ(r.termSignal, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwinvWait + "report\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  auto ends = qorsim::ReadLedger(h.dir(), "tavor.end");
  // One end for each signal, so none of the three runs left its session to the controller.
  EXPECT_EQ(ends.size(), 3u);
}

// The generator names the two instances Linux and Esxi, so a filter can pick one branch.
INSTANTIATE_TEST_SUITE_P(Host, Xfer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

TEST(XferEsxi, UsbArbitratorRunningStopsEveryTransferBeforeAnyPartitionRequest) {
  const std::string note =
      "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by "
      "running \"/etc/init.d/usbarbitrator stop\"\n";
  struct Case {
    std::vector<std::string> args;
    // Text already printed when the check stops the run. The two fetching commands announce their
    // wait first; sslcertchallenge prints nothing beforehand.
    std::string before;
  };
  const Case cases[] = {
      {{"swinventory"}, kSwinvWait},
      {{"eventfilters", "get", "-c", "System.Embedded.1"},
       "Please wait while the Eventfilters data is being fetched.\nIt may take several minutes to complete this "
       "operation.\n\n"},
      {{"sslcertchallenge", "-f", "c.json", "-t", "3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    e2e::XferHost h(true);
    // A generation that selects the partition is needed, since the plain pass-through would never
    // reach the arbitrator check.
    h.Generation(14, 15);
    h.sim.value("host", "usbarbitrator", "running");
    qortest::WriteFile(h.files.file("c.json"), "{}");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, 4) << r.err;  // status 2
    // The note goes to stdout, after the waiting text, so it is compared together with it.
    EXPECT_EQ(r.out, c.before + note);
    EXPECT_TRUE(qorsim::ReadLedger(h.dir(), "tavor").empty());
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(XferLinux, FailedStepsUndoWhatWasDoneAndNothingStaysOpen) {
  // Each row names the exchange to disturb, how, and the steps that must remain. A row that gives
  // no "when" hits the first occurrence only.
  struct Case {
    const char* exchange;
    qorsim::Fault::Kind kind;
    uint32_t value;
    int exitCode;
    std::string err;
    Road road;
    qorsim::When when = qorsim::When::Nth(1);
    bool sessionLeft = false;  // the controller kept a session the host was never told of
  };
  const std::string refused = "ERROR: Unable to perform requested operation.\nERROR: Failed to perform the requested operation\n";
  // The undo matches how far the run got: a refused create leaves only the session to end, and a
  // refused attach needs a delete but no detach. After a single index timeout the second index
  // gets its answer and the delete can follow, yet the run still exits 3. A refused command is
  // different: the run goes on to attach and detach before it fails with 255.
  const Case cases[] = {
      {"tavor.begin", qorsim::Fault::Completion, 0xC1, 3, kFailedExchange, {"begin"}},
      {"tavor.index", qorsim::Fault::Timeout, 0, 3, kFailedExchange,
       {"begin", "create", "index", "index", "delete", "end"}},
      // A begin that timed out names no session: nothing is ended on its word, so a session the
      // controller opened all the same stays until the controller drops it.
      {"tavor.begin", qorsim::Fault::Timeout, 0, 3, kFailedExchange, {"begin"}, qorsim::When::Nth(1), true},
      // An index that fails twice: a new session adopts the unnamed partition and deletes it.
      {"tavor.index", qorsim::Fault::Timeout, 0, 3, kFailedExchange,
       {"begin", "create", "index", "index", "end", "begin", "index", "delete", "end"}, qorsim::When::Times(1, 2)},
      {"tavor.create", qorsim::Fault::Completion, 0xC1, 3, kFailedExchange, {"begin", "create", "end"}},
      {"tavor.attach", qorsim::Fault::Completion, 0xC1, 3, kFailedExchange,
       {"begin", "create", "index", "run qorctl swinventory swcreate", "attach", "delete", "end"}},
      {"cmd.open", qorsim::Fault::Refuse, 0xFF, 255, refused,
       {"begin", "create", "index", "run?", "attach", "detach", "delete", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    e2e::XferHost h;
    h.Generation(14, 15);
    h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "report\n");
    // The probes' opens come first: the fault hits the command's own.
    h.sim.fault(c.exchange, std::string(c.exchange) == "cmd.open" ? qorsim::When::From(3) : c.when, c.kind, c.value);
    auto r = h.Qorctl({"swinventory"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    Road road = h.Road();
    // Both queries succeed in each row, since the disturbances aim at later exchanges. The first
    // two entries are therefore theirs and can be dropped without looking.
    road.erase(road.begin(), road.begin() + 2);  // the probes
    Road expected = c.road;
    // "run?" marks where the command would stand. Its open was refused, so it left no run record,
    // and the mark is taken out before comparing. The size test protects short rows such as
    // {"begin"}.
    if (expected.size() > 3 && expected[3] == "run?") expected.erase(expected.begin() + 3);
    EXPECT_EQ(road, expected);
    const std::vector<std::string> violations = qorsim::ReadViolations(h.dir());
    // The ledger check must complain exactly once here, about the session that stayed open. In the
    // other rows it must find nothing.
    if (c.sessionLeft) {
      ASSERT_EQ(violations.size(), 1u);
      EXPECT_NE(violations[0].find("never ended"), std::string::npos) << violations[0];
    } else {
      EXPECT_EQ(violations, std::vector<std::string>{});
    }
  }
}

TEST(XferLinux, GenerationProbeChoosesThePartitionOrThePlainPassThrough) {
  struct Case {
    int gen, type;
    bool partition;
  };
  // The rows sit on both sides of the limit: with generation 12 the type decides (15 no, 16 yes),
  // 13 uses the partition even with type 0, and 9 does not.
  for (const Case c : {Case{12, 15, false}, Case{12, 16, true}, Case{13, 0, true}, Case{9, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.gen) + "/" + std::to_string(c.type));
    e2e::XferHost h;
    h.Generation(c.gen, c.type);
    // Both commands get an answer in each row, so a wrong choice shows up as the other text and
    // not as a failed run.
    h.sim.command("qorctl swinventory").output("inventory as text");
    h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "inventory as a file\n");
    auto r = h.Qorctl({"swinventory"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwinvWait + (c.partition ? "inventory as a file\n" : "inventory as text\n"));
    // The last command is the one that matters; the generation queries come before it.
    EXPECT_EQ(h.RunTexts().back(), c.partition ? "qorctl swinventory swcreate" : "qorctl swinventory");
    EXPECT_EQ(qorsim::ReadLedger(h.dir(), "tavor").empty(), !c.partition);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// These are forms with an output file, a "set" and two help requests, one of them in capitals.
// Each must reach the controller exactly as typed.
TEST(XferLinux, FormsTheControllerHandlesItselfArePassedThroughUnprobed) {
  for (const auto& args : {std::vector<std::string>{"swinventory", "-o", "x"},
                           std::vector<std::string>{"eventfilters", "get", "-c", "System.Embedded.1", "-f", "out.xml"},
                           std::vector<std::string>{"eventfilters", "set", "-c", "System.Embedded.1"},
                           std::vector<std::string>{"raid", "help"}, std::vector<std::string>{"STORAGE", "HELP"}}) {
    std::string text = "qorctl";
    for (const auto& a : args) text += " " + a;
    SCOPED_TRACE(text);
    e2e::XferHost h;
    h.sim.command(text).output("answered as text");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "answered as text\n");
    // Comparing the whole list also proves that no generation query was sent ahead of the command.
    EXPECT_EQ(h.RunTexts(), std::vector<std::string>{text});
  }
}

// A host file to stage must be a readable regular file: anything else is refused before any
// partition step (a named pipe would block the copy for good, /dev/zero would never end).
TEST(XferLinux, StagedFileThatIsNoRegularFileIsRefusedBeforeAnySession) {
  e2e::XferHost h;
  h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3").readFromPartition("challenge.json");
  ASSERT_EQ(mkdir(h.files.file("adir").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(h.files.file("apipe").c_str(), 0600), 0);
  // The paths cover a name that does not exist, a directory, a pipe, a device and an empty
  // argument. All get the same message with the path as given.
  for (const std::string path : {"missing.json", "adir", "apipe", "/dev/zero", ""}) {
    SCOPED_TRACE(path);
    // Emptied for each path, so the empty road below speaks for this run.
    qortest::WriteFile(h.state.file("ledger"), "");
    auto r = h.Qorctl({"sslcertchallenge", "-f", path, "-t", "3"});
    EXPECT_EQ(r.exitCode, 4);  // status 2
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ERROR: Specified file " + path + " does not exist or is not a regular file.\n");
    EXPECT_EQ(h.Road(), Road{});
  }
  // One host serves all the paths, so a single check after the loop covers the five runs.
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// A partition step that fails is said (the failed exchange, exit 3) and what was done is undone.
TEST(XferLinux, ChallengePartitionFailuresAreToldAndUndone) {
  // The failing attach is the first one, which brings the challenge in. The command would come
  // after it, so no "run" may appear in that row.
  const struct {
    const char* exchange;
    Road road;
  } cases[] = {
      {"tavor.begin", {"begin"}},
      {"tavor.create", {"begin", "create", "end"}},
      {"tavor.attach", {"begin", "create", "index", "attach", "delete", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exchange);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("c.json"), "{}");
    h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3").readFromPartition("challenge.json");
    h.sim.fault(c.exchange, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"sslcertchallenge", "-f", "c.json", "-t", "3"});
    EXPECT_EQ(r.exitCode, 3);
    // stderr holds this one message, so the undo steps must not add any of their own.
    EXPECT_EQ(r.err, kFailedExchange);
    EXPECT_EQ(h.Road(), c.road);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(XferLinux, SyntaxErrorsTouchNoPartitionAndNoFile) {
  const std::string syntax =
      "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
      "the help text, run\n       \"qorctl help <subcommand>\".\n";
  // In turn: a -t value that is no number, no -t at all, an unknown option, a subcommand without
  // its action, "get" without -c, an extra word, and "storage" alone.
  for (const auto& args : {std::vector<std::string>{"sslcertchallenge", "-f", "c.json", "-t", "abc"},
                           std::vector<std::string>{"sslcertchallenge", "-f", "c.json"},
                           std::vector<std::string>{"sslcertchallenge", "-x", "c.json", "-t", "3"},
                           std::vector<std::string>{"eventfilters"},
                           std::vector<std::string>{"eventfilters", "get"},
                           std::vector<std::string>{"eventfilters", "get", "-c", "A", "extra"},
                           std::vector<std::string>{"storage"}}) {
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args.back() : args[0]);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("response.json"), "mine");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, syntax);
    // Not even the generation queries may go out, so the arguments have to be checked before
    // anything is sent.
    EXPECT_TRUE(h.RunTexts().empty());
    EXPECT_EQ(qortest::ReadFile(h.files.file("response.json")), "mine");
  }
}

// The report of "storage get controllers" in pieces of 64512 characters, each with its line end.
TEST(XferStorage, LongReportPrintsInPiecesAndItsLastPieceDecidesTheStatus) {
  // The report goes out in three pieces. Pieces one and two end at 64512 and 129024, and each gets
  // a line end of its own, even in the middle of a line.
  const std::string wait = "Please wait while the raid config data is being fetched.";
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  struct Case {
    std::string report;
    int exitCode;
  };
  const std::string base = Report(150000);
  std::string firstError = base;
  // The replacement is as long as what it covers (14 characters here, 13 in the shorter ones), so
  // the report stays at 150000 and the piece limits do not move.
  firstError.replace(100, 14, "ERROR STOR0111");  // in the first piece only
  std::string lastError = base;
  lastError.replace(149000, 14, "ERROR STOR0111");
  std::string lastOther = base;
  lastOther.replace(149000, 13, "ERROR STOR999");
  std::string lastSecond = base;
  lastSecond.replace(149000, 13, "ERROR STOR318");
  // An error in the first piece does not count, so that run exits 0. Position 149000 lies in the
  // third piece, where the code picks the status: STOR0111 gives 17, STOR318 gives 2 and STOR999
  // gives 1.
  const Case cases[] = {{base, 0}, {firstError, 0}, {lastError, 17}, {lastOther, 1}, {lastSecond, 2}};
  for (const Case& c : cases) {
    e2e::XferHost h;
    h.sim.command("qorctl storage get controllers").output("").giveFile(10, c.report);
    auto r = h.Qorctl({"storage", "get", "controllers"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    const std::string expected = wait + clear + c.report.substr(0, 64512) + "\n" + c.report.substr(64512, 64512) +
                                 "\n" + c.report.substr(129024) + "\n";
    // 150000 less two pieces of 64512 leaves 20976, which proves that the last piece is shorter
    // than a full one.
    EXPECT_EQ(c.report.size() - 129024, 20976u);
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
    EXPECT_EQ(h.RunTexts(), std::vector<std::string>{"qorctl storage get controllers"});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(XferStorage, ErrorReplyIsPrintedAndOversizeReportIsRefusedUnread) {
  const std::string wait = "Please wait while the raid config data is being fetched.";
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  {
    e2e::XferHost h;
    // The reply is text and no file is offered. It is printed after the waiting line has been
    // wiped, and the exit code stays 0 in spite of the word ERROR.
    h.sim.command("qorctl raid get vdisks").output("ERROR: STOR0110 : No controllers.");
    auto r = h.Qorctl({"raid", "get", "vdisks"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, wait + clear + "ERROR: STOR0110 : No controllers.\n");
  }
  {
    e2e::XferHost h;
    // The file is 3 * 1024 * 1024 = 3145728 characters. It is turned down as a whole with a
    // message of its own, and no first part of it is printed.
    h.sim.command("qorctl raid get vdisks").output("").giveFile(10, std::string(3145728, 'r'));
    auto r = h.Qorctl({"raid", "get", "vdisks"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, wait + clear);
    EXPECT_EQ(r.err, "ERROR: The file sent by the controller is larger than this command can take.\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    // A report chunk answered short: nothing of the report is printed.
    e2e::XferHost h;
    h.sim.command("qorctl raid get vdisks").output("").giveFile(10, std::string(26594, 'r'));
    h.sim.value("hxl.lengthreported", "1").fault("large.data", 5, qorsim::Fault::Short, 8);
    auto r = h.Qorctl({"raid", "get", "vdisks"});
    EXPECT_EQ(r.exitCode, 3) << r.err;  // status 11
    // Only the waiting line and its clearing are there: chunks that arrived before the short one
    // must not be printed, so output has to wait for the complete report.
    EXPECT_EQ(r.out, wait + clear);
    EXPECT_EQ(r.err, "ERROR: Resource currently in use by another process. Please retry again later.\n");
  }
}

// The raw device cannot be read (ESXi has claimed it) and no volume of the partition is mounted
// (this machine has no /vmfs): each attempt finds the device, fails the copy and reports nothing.
TEST(XferEsxi, UnreadableRawDeviceWithoutAVolumeFailsTheCopy) {
  e2e::XferHost h(true);
  h.Generation(14, 15);
  // The controller presents no readable device, while the next two values let lsusb and the esxcli
  // list show one. This takes each attempt past the search and into the copy, unlike the test
  // without a labelled device, which stops at lsusb.
  h.sim.value("tavor.present", "");
  h.sim.value("host", "lsusb.device", "present");
  h.sim.value("host", "esxcli.extra", "mpx.vmhba33:C0:T0:L0");
  h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "report\n");
  auto r = h.Qorctl({"swinventory"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, kSwinvWait);
  EXPECT_EQ(r.err, kUsbText);
  size_t searches = 0;
  // Each equal step adds one, as true converts to 1. The query for this device comes once per
  // attempt, so three means that a failed copy is tried again like a device not found.
  for (const auto& step : h.Road()) searches += step == "host.esxcli storage core device list -d mpx.vmhba33:C0:T0:L0";
  EXPECT_EQ(searches, 3u);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

// The partition file printed on ESXi goes through a private directory: a file or link of that name
// planted under /tmp is neither followed nor overwritten, and nothing is left behind.
TEST(XferEsxi, PrintedFileGoesThroughAPrivateDirectory) {
  e2e::XferHost h(true);
  h.Generation(14, 15);
  h.sim.command("qorctl swinventory swcreate").writeOnPartition("swinvlocal", "report\n");
  // A checkout under /tmp stays visible in the run's fresh /tmp: its top entry is not part of the listing.
  std::string listing = "ls /tmp";
  // For a tree at /tmp/build/x/ the text between position 5 and the next slash is "build", and
  // grep drops the line that equals it. -x and -F make that a whole-line, literal match, so
  // similar names stay in the listing.
  for (const std::string& tree : {qortest::BuildPath(""), std::string(QOR_SOURCE_DIR) + "/"}) {
    if (tree.rfind("/tmp/", 0) == 0) listing += " | grep -v -x -F '" + tree.substr(5, tree.find('/', 5) - 5) + "'";
  }
  // The link has the name of the partition file and points at a file holding "keep". Writing
  // through the link would change what cat prints, and replacing or removing it, or leaving a
  // directory behind, could show in the listing. All of it happens in one script because /tmp is
  // private to the run.
  auto r = h.Shell(
      "echo keep > /tmp/victim && ln -s /tmp/victim /tmp/swinvlocal && \"$0\" swinventory; echo rc=$?; "
      "cat /tmp/victim; " + listing);
  EXPECT_EQ(r.out, kSwinvWait + "report\nrc=0\nkeep\nswinvlocal\nvictim\n") << r.err;
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

}  // namespace
