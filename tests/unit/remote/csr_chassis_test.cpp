// The handlers without a row in the command table, called in process against the stand-in web
// server: the CSR download of sslcscgen and the chassis action with its form choice and job wait.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "commands/remote_commands.h"
#include "console_capture.h"
#include "nsrun.h"
#include "remote.h"
#include "vclock.h"
#include "web_fixture.h"

namespace {

using remotetest::Capture;
using remotetest::Session;
using remotetest::SimWeb;
using Words = std::vector<std::string>;

const std::string kQor917Err =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kPoll = "qorctl getcmdparsestatus";
const std::string kInfo = "qorctl getconfig -g corvaneInfo";
// The group is spelled "corvaneinfo" here but "corvaneInfo" in kInfo. The tests compare command
// texts exactly, so the two spellings must not be made alike.
const std::string kVersion = "qorctl getconfig -g corvaneinfo -o corvaneVersionInfo";

struct Outcome {
  int status = -1;
  std::string out, err;
  Words commands;
};

// Runs one handler over a logged-in session; `words` from the subcommand on.
template <typename Handler>
Outcome Call(SimWeb& web, Handler handler, Words words) {
  Session s("127.0.0.1", web.port());
  // EXPECT and not ASSERT, because a fatal assertion can be used only in a function returning
  // void.
  EXPECT_EQ(s.DiscoverAndLogin(), 0);
  std::vector<char*> argv;
  // The pointers lead into `words`, the function's own copy, so a handler may write to its
  // arguments without touching the test's rows.
  for (auto& w : words) argv.push_back(w.data());
  // The closing null follows the usual argv layout and is not part of the count passed to the
  // handler.
  argv.push_back(nullptr);
  XmlHttpSession* slot = s.get();
  Outcome o;
  // The capture starts after the login, so `out` and `err` hold just what the handler printed.
  auto c = Capture([&] { o.status = handler(&slot, static_cast<int>(words.size()), argv.data()); });
  o.out = c.out;
  o.err = c.err;
  for (const auto& r : web.Requests("exec")) {
    size_t a = r.body.find("<CMDINPUT>") + 10;
    o.commands.push_back(r.body.substr(a, r.body.find("</CMDINPUT>") - a));
  }
  return o;
}

// The local path is not sent: the command carries "csrfile" in its place, and the reply text goes
// into the file. Without "-f", or with the subcommand in capitals, the handler returns
// kRemoteNotMine and sends nothing. An unknown option is a syntax error with status 2. When the
// file cannot be opened, the command has already gone out.
TEST(RemoteSslcscgen, DownloadsTheCsrIntoTheFile) {
  qortest::TempDir dir("cscgen");
  const std::string file = dir.file("csr.txt");
  struct Case {
    Words words;
    std::string command;  // "" none sent
    int cmdrc;
    int status;
    std::string out, err, written;
  } cases[] = {
      {{"sslcscgen", "-g", "-f", file}, "qorctl sslcscgen -g -f csrfile", 0, 0,
       "CSR generated and downloaded from QOR successfully\n", "", "CSR TEXT"},
      {{"sslcscgen", "-f", file}, "qorctl sslcscgen -f csrfile", 0, 0, "CSR file downloaded from QOR successfully\n",
       "", "CSR TEXT"},
      {{"sslcscgen", "-f", file}, "qorctl sslcscgen -f csrfile", 3, 1, "CSR TEXT\n", "", ""},
      {{"sslcscgen", "-f", dir.file("no/csr.txt")}, "qorctl sslcscgen -f csrfile", 0, 1, "",
       "ERROR: Unable to open file for writing.\n", ""},
      {{"sslcscgen", "-g"}, "", 0, kRemoteNotMine, "", "", ""},
      {{"sslcscgen"}, "", 0, kRemoteNotMine, "", "", ""},
      {{"SSLCSCGEN", "-f", file}, "", 0, kRemoteNotMine, "", "", ""},
      {{"sslcscgen", "-x"}, "", 0, 2, "", kQor917Err, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + std::to_string(c.words.size()));
    // Clears what an earlier row wrote, so a row cannot pass on old contents.
    remove(file.c_str());
    SimWeb web;
    // With exit status 3 the same text goes to standard output instead of the file, and the
    // handler returns 1.
    web.scenario().commandGlob("qorctl sslcscgen *").exitStatus(c.cmdrc).output("CSR TEXT");
    Outcome o = Call(web, RemoteQorctlSslcscgen, c.words);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.commands, c.command.empty() ? Words{} : Words{c.command});
    // An empty expectation stands for no contents; a file that was not created reads as empty
    // here.
    EXPECT_EQ(qortest::ReadFile(file), c.written);
  }
}

// A chassis endpoint of the given type and firmware version.
void Chassis(SimWeb& web, const std::string& type, const std::string& version) {
  // The endpoint has to report itself as "EMX" for the handler to go on; with another type it ends
  // before sending a command.
  web.web("discover.type", "EMX");
  web.scenario().command(kInfo).output("[corvaneInfo]\nName=chassis\nType=" + type + "\n");
  web.scenario().command(kVersion).output(version);
}

// The version limit depends on the type: 6.0 for type 8, 3.0 for 18 and 2.0 for 19. Below it the
// plain command is sent, from the limit on the one with "--ci". Types 7 and 12 get the newer form
// even at 1.0 and 0.5.
TEST(RemoteChassisAction, FormByChassisTypeAndVersion) {
  struct Case {
    std::string type, version;
    bool older;
  } cases[] = {
      {"8", "5.9", true},   {"8", "6.0", false},  {"18", "2.9", true}, {"18", "3.0", false},
      {"19", "1.99", true}, {"19", "2.0", false}, {"7", "1.0", false}, {"12", "0.5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.version);
    SimWeb web;
    Chassis(web, c.type, c.version);
    // Both forms have an answer, so a wrong choice shows up in the compared output and command
    // list.
    web.scenario().command("qorctl chassisaction powercycle").output("Power cycled.");
    web.scenario().command("qorctl chassisaction --ci powercycle").output("Job started");
    Outcome o = Call(web, RemoteQorctlChassisAction, {"chassisaction", "powercycle"});
    EXPECT_EQ(o.status, 0);
    if (c.older) {
      EXPECT_EQ(o.out, kClear + "Power cycled.\n");
      EXPECT_EQ(o.commands, (Words{kInfo, kVersion, "qorctl chassisaction powercycle"}));
    } else {
      // Without "KeyGenerationStarted" the newer form ends silently.
      EXPECT_EQ(o.out, "Processing chassisaction, Please wait");
      EXPECT_EQ(o.commands, (Words{kInfo, kVersion, "qorctl chassisaction --ci powercycle"}));
    }
    EXPECT_EQ(o.err, "");
  }
}

// The reply "KeyGenerationStarted" starts the polling, which goes on while the answer is "Job in
// progress" and gives up after 60 polls. A last answer starting with "ERROR" gives status 1,
// another text gives 0.
TEST(RemoteChassisAction, JobWaitAndItsEnds) {
  struct Case {
    std::string name;
    uint32_t busy;  // "in progress" answers before the last one
    std::string last;
    bool pollFails;
    int status;
    std::string out, err;
    size_t polls;
  } cases[] = {
      {"done", 2, "Action done", false, 0, "Action done\n", "", 3},
      {"error", 0, "ERROR: module absent", false, 1, "ERROR: module absent\n", "", 1},
      {"still in progress", 60, "never", false, 1, "Job in progress\n", "", 60},
      {"poll fails", 0, "", true, 1, "",
       "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWeb web;
    Chassis(web, "8", "6.10");
    web.scenario().command("qorctl chassisaction --ci -m blade-3 reseat").output("KeyGenerationStarted");
    // This rule covers the first `busy` polls and the next one answers after that. With 60 the
    // limit is reached first, so the "never" text must not appear.
    if (c.busy > 0) web.scenario().command(kPoll).when(qorsim::When::Times(1, c.busy)).output("Job in progress");
    web.scenario().command(kPoll).output(c.last);
    // The information, version and action commands are exec requests 1 to 3, so the fault starts
    // with the first poll.
    if (c.pollFails) web.fault("exec", qorsim::When::From(4), qorsim::Fault::Transport);
    const long long start = qortest::VirtualSleptMs();
    Outcome o = Call(web, RemoteQorctlChassisAction, {"chassisaction", "-m", "blade-3", "reseat"});
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "Processing chassisaction, Please wait" + kClear + c.out);
    EXPECT_EQ(o.err, c.err);
    Words want = {kInfo, kVersion, "qorctl chassisaction --ci -m blade-3 reseat"};
    want.insert(want.end(), c.polls, kPoll);
    // When the poll fails, the command list is left unchecked; the row's `polls` then counts just
    // for the time below.
    if (!c.pollFails) {
      EXPECT_EQ(o.commands, want);
    }
    // Each poll costs 10 seconds of virtual time, a single one included: 3 polls make 30000 ms, 60
    // make 600000.
    EXPECT_EQ(qortest::VirtualSleptMs() - start, static_cast<long long>(c.polls) * 10000);
  }
}

// The rows follow the order of the handler's checks: its own subcommand, the endpoint type, the
// information query, the version, then the options. A missing action or an unknown option is
// therefore reported after both queries have been sent. A refused information query hands on its
// status, 26, and its text. An empty version ends with 2 and no message.
TEST(RemoteChassisAction, RefusalsAndFailedQueries) {
  struct Case {
    std::string name;
    std::string endpoint;
    Words words;
    int infoStatus;  // -1: the exec fails at the transport
    std::string version;
    int status;
    std::string out, err;
    size_t commands;
  } cases[] = {
      {"not the handler's", "EMX", {"ChassisAction", "x"}, 0, "6.0", kRemoteNotMine, "", "", 0},
      {"not a chassis", "Corvane9", {"chassisaction", "x"}, 0, "6.0", 1, "", "", 0},
      {"no action", "EMX", {"chassisaction"}, 0, "6.0", 2, "", kQor917Err, 2},
      {"unknown option", "EMX", {"chassisaction", "-z", "x"}, 0, "6.0", 2, "", kQor917Err, 2},
      {"information refused", "EMX", {"chassisaction", "x"}, 26, "6.0", 26, "Type=8\n", "", 1},
      {"empty version", "EMX", {"chassisaction", "x"}, 0, "", 2, "", "", 2},
      {"information not answered", "EMX", {"chassisaction", "x"}, -1, "6.0", 1, "",
       "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n",
       1},  // the first query ran: it is not sent again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWeb web;
    web.web("discover.type", c.endpoint);
    // The marker -1 is no exit status, so the reply is set up with 0 and the fault below takes
    // over.
    web.scenario().command(kInfo).exitStatus(c.infoStatus < 0 ? 0 : c.infoStatus).output("Type=8");
    if (c.infoStatus < 0) web.fault("exec", qorsim::When::Always(), qorsim::Fault::Transport);
    web.scenario().command(kVersion).output(c.version);
    Outcome o = Call(web, RemoteQorctlChassisAction, c.words);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    // Compares the number of commands and not their texts, enough to show at which check the
    // handler stopped.
    EXPECT_EQ(o.commands.size(), c.commands);
  }
}

}  // namespace
