// Every export road, local, relayed and remote, against the default controller when the host cannot
// take the file: a full file system and a device that refuses writes (/dev/full) give the road's
// write-failure text and status 1, never the success text, and the old file stays as it was with
// nothing beside it. Also the IPMI chunks of the configuration export (its fall-back road) and a run
// killed half-way through an export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "remote_run.h"
#include "sim_answers.h"
#include "sim_ledger.h"
#include "sim_state.h"

namespace {

constexpr char kWriteFailed[] = "ERROR: Unable to write to specified file\n";
constexpr char kHostFile[] = "out.zip";  // a name the support report keeps as it is

void QorsimInit(const std::string& dir) {
  const std::string line = qortest::BuildPath("bin/qorsim") + " init '" + dir + "'";
  ASSERT_EQ(system(line.c_str()), 0);
}

std::string Quoted(const std::vector<std::string>& args) {
  std::string s = "\"$0\"";
  for (const auto& a : args) s += " '" + a + "'";
  return s;
}

enum class Side { Local, Remote };

struct Road {
  const char* name;
  Side side;
  std::vector<std::string> words;  // "F" stands for the host file
  const char* done;                // the success text
  const char* failure = kWriteFailed;
  bool devFull = true;  // the -f value is the file written (the remote zip rule would add ".zip")
  std::function<void(remotetest::Web&)> shape = nullptr;
  bool fallsBack = false;  // a partition road with a fall-back to pass-through chunks (not taken here)
  int exitCode = 1;
};

std::vector<std::string> With(const Road& road, const std::string& file) {
  std::vector<std::string> words = road.words;
  for (auto& w : words)
    if (w == "F") w = file;
  if (road.side == Side::Local) return words;
  std::vector<std::string> args = {"-r", "", "-u", "root", "-p", "plrn58e3", "--nocertwarn"};
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

const Road kRoads[] = {
    // Local: the partition copies (the progress copy, else cp), the IPMI chunks, the ini save.
    {"get -t xml", Side::Local, {"get", "-t", "xml", "-f", "F"}, "configuration file exported successfully",
     kWriteFailed, true, nullptr, true},
    {"get -t json", Side::Local, {"get", "-t", "json", "-f", "F"}, "configuration file exported successfully",
     kWriteFailed, true, nullptr, true},
    {"getconfig -f", Side::Local, {"getconfig", "-f", "F"}, "saved to file successfully"},
    {"techsupreport export", Side::Local, {"techsupreport", "export", "-f", "F"}, "exported successfully"},
    {"hwinventory export", Side::Local, {"hwinventory", "export", "-f", "F"}, "exported successfully"},
    {"inlettemphistory export", Side::Local, {"inlettemphistory", "export", "-f", "F", "-t", "day"},
     "exported successfully", kWriteFailed, true, nullptr, true},
    {"serialcapture export", Side::Local, {"serialcapture", "export", "-f", "F"}, "exported successfully",
     kWriteFailed, true, nullptr, true},
    {"qvlog export", Side::Local, {"qvlog", "export", "-f", "F"}, "exported successfully", kWriteFailed, true,
     nullptr, true},
    {"sslcertdownload", Side::Local, {"sslcertdownload", "-f", "F", "-t", "2"}, "successfully downloaded"},
    {"caretrace collect", Side::Local, {"caretrace", "collect", "-f", "F"}, "exported successfully"},
    {"diagnostics export", Side::Local, {"diagnostics", "export", "-f", "F"}, "Exported Successfully"},
    {"bioscert export", Side::Local, {"bioscert", "export", "-t", "1", "-k", "2", "-f", "F"}, "exported"},
    {"httpsbootcert export", Side::Local, {"httpsbootcert", "export", "-f", "F"}, "exported"},
    {"sslcsrgen", Side::Local, {"sslcsrgen", "-g", "-f", "F"}, "CSR generated"},
    // Relayed to the chassis controller: pieces, the ini save, a certificate.
    {"get -t xml --proxy", Side::Local, {"get", "-t", "xml", "-f", "F", "--proxy"},
     "configuration file exported successfully"},
    {"getconfig -f --proxy", Side::Local, {"getconfig", "-f", "F", "--proxy"}, "saved to file successfully"},
    {"chassislog export --proxy", Side::Local, {"chassislog", "export", "-f", "F", "--proxy"}, "exported successfully"},
    {"sslcertdownload --proxy", Side::Local, {"sslcertdownload", "-f", "F", "-t", "2", "--proxy"}, "downloaded"},
    // Remote: the sized and text piece loops, the export operation, the configuration export.
    {"techsupreport export (remote)", Side::Remote, {"techsupreport", "export", "-f", "F"}, "exported successfully",
     kWriteFailed, false},
    {"serialcapture export (remote)", Side::Remote, {"serialcapture", "export", "-f", "F"}, "exported successfully"},
    {"hwinventory export (remote)", Side::Remote, {"hwinventory", "export", "-f", "F"}, "exported successfully"},
    {"hwinventory export (remote, older endpoint)", Side::Remote, {"hwinventory", "export", "-f", "F"},
     "exported successfully", kWriteFailed, true,
     [](remotetest::Web& web) { web.shape("discover.type", "Corvane7"); }},
    {"inlettemphistory export (remote)", Side::Remote, {"inlettemphistory", "export", "-f", "F", "-t", "day"},
     "exported successfully"},
    {"qvlog export (remote)", Side::Remote, {"qvlog", "export", "-f", "F"}, "exported successfully"},
    {"diagnostics export (remote)", Side::Remote, {"diagnostics", "export", "-f", "F"}, "Exported Successfully"},
    {"caretrace collect (remote)", Side::Remote, {"caretrace", "collect", "-f", "F"}, "exported successfully",
     kWriteFailed, false},
    // Its own status for a write error (207).
    {"sslcertdownload (remote)", Side::Remote, {"sslcertdownload", "-f", "F", "-t", "2"}, "downloaded", kWriteFailed,
     true, nullptr, false, 7},
    {"sslcsrgen (remote)", Side::Remote, {"sslcsrgen", "-g", "-f", "F"}, "CSR generated"},
    {"httpsbootcert export (remote)", Side::Remote, {"httpsbootcert", "export", "-f", "F"}, "exported"},
    {"get -t xml (remote)", Side::Remote, {"get", "-t", "xml", "-f", "F"}, "exported successfully"},
    {"getconfig -f (remote)", Side::Remote, {"getconfig", "-f", "F"}, "saved to file successfully"},
};

// Runs script ("$0" is qorctl) on the road's side against a fresh default controller; chunks: the
// pass-through file transfers the run began.
qortest::NsRunResult RunScript(const Road& road, const std::string& script, size_t* chunks = nullptr) {
  if (road.side == Side::Local) {
    e2e::XferHost h;
    QorsimInit(h.dir());
    qortest::NsRunResult r = h.Shell(script);
    if (chunks != nullptr) *chunks = qorsim::ReadLedger(h.dir(), "large.start").size();
    return r;
  }
  remotetest::Web web;
  QorsimInit(web.dir());
  if (road.shape) road.shape(web);
  qortest::TempDir cwd("exportwrite");
  std::string s = script;
  for (size_t p; (p = s.find("'-r' ''")) != std::string::npos;) s.replace(p, 7, "'-r' '" + web.v4() + "'");
  qortest::NsRunOptions opts = remotetest::QorctlRunOptions({}, "", web.dir());
  opts.program = "/bin/sh";
  opts.args = {"-c", s, qortest::BuildPath("bin/qorctl")};
  opts.cwd = cwd.path();
  return qortest::NsRun(opts);
}

TEST(ExportWrite, AHostThatCannotTakeTheFileFailsEveryRoadAndKeepsTheOldFile) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    {
      SCOPED_TRACE("a full file system");
      const std::string file = std::string("full/") + kHostFile;
      size_t chunks = 0;
      auto r = RunScript(road, "mkdir full && /bin/mount -t tmpfs -o size=64k tmpfs full && printf old > " + file +
                                   " && { /bin/dd if=/dev/zero of=full/fill bs=4k 2>/dev/null; true; }; " +
                                   Quoted(With(road, file)) + "; rc=$?; echo; echo \"left: $(/bin/ls -A full | " +
                                   "/usr/bin/tr '\\n' ' ')$(/bin/cat " + file + ")\"; exit $rc",
                         &chunks);
      if (road.fallsBack) {
        EXPECT_EQ(chunks, 0u);  // the host's failure is no reason to fall back
      }
      EXPECT_EQ(r.exitCode, road.exitCode) << r.out << r.err;
      EXPECT_NE(r.err.find(road.failure), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find(road.done), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(std::string("left: fill ") + kHostFile + " old"), std::string::npos) << r.out;
    }
    if (road.devFull) {
      SCOPED_TRACE("/dev/full");
      size_t chunks = 0;
      auto r = RunScript(road, Quoted(With(road, "/dev/full")), &chunks);
      if (road.fallsBack) {
        EXPECT_EQ(chunks, 0u);
      }
      EXPECT_EQ(r.exitCode, road.exitCode) << r.out << r.err;
      EXPECT_NE(r.err.find(road.failure), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find(road.done), std::string::npos) << r.out;
    }
  }
}

}  // namespace

namespace {

// The configuration export's fall-back: when the partition fails, the file comes in pass-through
// chunks of file type 14 with the export's own bytes; an export that comes with no bytes is not a
// file, and the old one stays.
TEST(ExportWrite, TheConfigurationExportFallsBackToChunksWithItsBytes) {
  for (const char* type : {"xml", "json"}) {
    SCOPED_TRACE(type);
    e2e::XferHost h;
    QorsimInit(h.dir());
    h.sim.fault("tavor.begin", qorsim::When::From(1), qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"get", "-t", type, "-f", "c.out"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("configuration file exported successfully."), std::string::npos) << r.out;
    std::string exported;
    ASSERT_TRUE(qorsim::ControllerFile(h.sim.state(), "config.export", &exported));
    EXPECT_FALSE(exported.empty());
    EXPECT_TRUE(qortest::ReadFile(h.files.file("c.out")) == exported);
    EXPECT_FALSE(qorsim::ReadLedger(h.dir(), "large.start").empty());  // it came in chunks
  }
}

TEST(ExportWrite, AFallBackThatReceivesNothingFailsAndKeepsTheOldFile) {
  e2e::XferHost h;
  h.sim.command("qorctl get -t xml -f \"c.out\"").output("JID_7\n");
  h.sim.command("qorctl get xmlstatus JID_7 -v").output("100");
  h.sim.fault("tavor.begin", qorsim::When::From(1), qorsim::Fault::Completion, 0xC1);
  qortest::WriteFile(h.files.file("c.out"), "the old export");
  auto r = h.Qorctl({"get", "-t", "xml", "-f", "c.out"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("ERROR: No file was received from the controller.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("exported successfully"), std::string::npos) << r.out;
  EXPECT_EQ(qortest::ReadFile(h.files.file("c.out")), "the old export");
  EXPECT_EQ(qortest::ListDir(h.files.path()), std::vector<std::string>{"c.out"});
}

}  // namespace

namespace {

// After the run: whether the export had its host file open when it was killed, how the run ended,
// and what the directory then holds (with the host file's content).
constexpr char kAfterKill[] =
    "ls -l /proc/$pid/fd 2>/dev/null | grep -q \" $PWD/\" && echo open; kill -KILL $pid 2>/dev/null; wait $pid; "
    "echo \"rc=$?\"; echo \"left: $(ls -A | tr '\\n' ' ')$(cat out.zip)\"";

// A run killed while the export writes its file leaves the old file and nothing beside it: the new
// file has no name until it is complete.
TEST(ExportWrite, AKilledRemoteExportLeavesNothingBesideThePath) {
  remotetest::Web web;
  QorsimInit(web.dir());
  // The piece after the first stalls: the file is open, part written, when the kill comes.
  web.fault("exec", qorsim::When::From(4), qorsim::Fault::Timeout, 20000);
  qortest::TempDir cwd("exportkill");
  qortest::WriteFile(cwd.file("out.zip"), "old");
  qortest::NsRunOptions opts = remotetest::QorctlRunOptions({}, "", web.dir());
  opts.program = "/bin/sh";
  opts.args = {"-c",
               "\"$0\" -r " + web.v4() +
                   " -u root -p plrn58e3 --nocertwarn techsupreport export -f out.zip >/dev/null & pid=$!; n=0; "
                   "while [ $n -lt 400 ] && ! ls -l /proc/$pid/fd 2>/dev/null | grep -q \" $PWD/\"; do "
                   "sleep 0.05; n=$((n+1)); done; " + kAfterKill,
               qortest::BuildPath("bin/qorctl")};
  opts.cwd = cwd.path();
  auto r = qortest::NsRun(opts);
  EXPECT_NE(r.out.find("open\nrc=137\n"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("left: out.zip old"), std::string::npos) << r.out;
}

TEST(ExportWrite, AKilledLocalExportLeavesNothingBesideThePath) {
  e2e::XferHost h;
  QorsimInit(h.dir());
  // The host's cp copies the report into the new file, then the run is killed before it can finish.
  qortest::WriteFile(h.wrap.file("cp"), "#!/bin/sh\n/bin/cp \"$@\"\nkill -KILL $PPID\n", 0755);
  qortest::WriteFile(h.files.file("out.zip"), "old");
  auto r = h.Shell("\"$0\" techsupreport export -f out.zip >/dev/null & pid=$!; n=0; "
                   "while [ $n -lt 400 ] && kill -0 $pid 2>/dev/null && ! ls -l /proc/$pid/fd 2>/dev/null | "
                   "grep -q \" $PWD/\"; do sleep 0.01; n=$((n+1)); done; " + std::string(kAfterKill));
  EXPECT_NE(r.out.find("rc=137\n"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("left: out.zip old"), std::string::npos) << r.out;
}

}  // namespace
