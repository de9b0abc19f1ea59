// qorctl -r with the downloads that the controller hands out in numbered pieces, when the host file
// cannot be had whole: a file system too full for the pieces, and a file that cannot be replaced
// (a mount point, so the finished file cannot be renamed over it). Neither says the export
// succeeded, neither exits 0, and the old file stays with nothing left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nsrun.h"
#include "remote_run.h"
#include "scenario_writer.h"

namespace {

using remotetest::Web;

// The pieces of "qorctl <stem> N"; a sized source in raw bytes after "qorctl <stem> size".
qorsim::PieceSource Source(const std::string& stem, bool sized) {
  const std::string c = "qorctl " + stem;
  return {sized ? c + " size" : "", c + " %d", c + " remove", sized};
}

struct Download {
  const char* name;
  std::vector<std::string> words;  // with the file name "out"
  std::function<void(Web&)> controller;
  const char* hostName;  // the file the download writes
  const char* done;      // its success text
  int failed;            // the exit status of a download whose file could not be written
  const char* full;      // the error that ends it on a full file system
};

// A piece that the host does not take ends every download with the write-failure text.
constexpr char kSkipped[] = "Unable to write to specified file";

// Pieces larger than the full file system's last page.
const std::string kText(20000, 't');

const Download kDownloads[] = {
    {"techsupreport export (sized)", {"techsupreport", "export", "-f", "out"},
     [](Web& web) {
       web.scenario().command("qorctl techsupreport export -f out").output("");
       web.scenario().pieces(Source("gettsr", true), std::string(120000, 'z'), 51200);
     },
     "out.zip", "Tech Support Report exported successfully.", 1, kSkipped},
    {"chassislog export", {"chassislog", "export", "-f", "out"},
     [](Web& web) {
       web.scenario().command("qorctl chassislog export -f out").output("");
       web.scenario().pieces(Source("gimmelog", false), std::vector<std::string>{kText, kText});
     },
     "out", "Chassislog exported successfully.", 1, kSkipped},
    {"qvlog export", {"qvlog", "export", "-f", "out"},
     [](Web& web) {
       web.scenario().command("qorctl qvlog export -f out").output("");
       web.scenario().pieces(Source("gimmelog", false), std::vector<std::string>{kText, kText});
     },
     "out", "QVLog exported successfully.", 1, kSkipped},
    {"raid exportlog (ttylog)", {"raid", "exportlog", "-f", "out"},
     [](Web& web) {
       web.shape("discover.type", "EMX").shape("discover.ver", "2.0");
       web.scenario().command("qorctl raid exportlog -f \"out\"").output("");
       web.scenario().pieces(Source("gimmettylog", false), std::vector<std::string>{kText, kText});
     },
     "out", "TTYLog exported successfully.", 1, kSkipped},
    {"hwinventory export (export operation)", {"hwinventory", "export", "-f", "out"},
     [](Web& web) {
       web.scenario().command("qorctl hwinventory export newcmdsupport").output("Supported");
       web.scenario().command("qorctl hwinventory export -f \"out\" -b Progressnew").output("");
       web.scenario().command("qorctl hwinventory getparsestatus").output("XmlCreated");
       web.scenario().command("qorctl gethwinventory size").output("40000");
       web.scenario().pieces(Source("gethwinventory", false), std::vector<std::string>{kText, kText});
     },
     "out", "File exported successfully.", 1, kSkipped},
};

// The download run in directory d by a shell in the run's own mount namespace, after `prepare`
// (which makes d ready); then "left: " with what d holds and the host file's content.
qortest::NsRunResult RunPrepared(const Web& web, const Download& d, const std::string& cwd,
                                 const std::string& prepare) {
  std::vector<std::string> args = {"-r", web.v4(), "-u", "root", "-p", "x", "--nocertwarn"};
  args.insert(args.end(), d.words.begin(), d.words.end());
  std::string run = "\"$0\"";
  for (const auto& a : args) run += " '" + a + "'";
  qortest::NsRunOptions opts = remotetest::QorctlRunOptions({}, "", web.dir());
  opts.program = "/bin/sh";
  opts.args = {"-c",
               "mkdir d && " + prepare + " && cd d && " + run + "; rc=$?; echo; echo \"left: $(/bin/ls -A | " +
                   "/usr/bin/tr '\\n' ' ')$(/bin/cat " + d.hostName + ")\"; exit $rc",
               qortest::BuildPath("bin/qorctl")};
  opts.cwd = cwd;
  return qortest::NsRun(opts);
}

// Runs d after `prepare` (given d's host file name), and checks that it failed with the error
// (somewhere in stderr, or ending it), printed no success text and left `left` (what the directory
// holds, the host file's content).
void ExpectFailedDownload(const Download& d, const std::function<std::string(const std::string&)>& prepare,
                          const std::string& error, bool errorEnds, const std::string& left) {
  SCOPED_TRACE(d.name);
  Web web;
  d.controller(web);
  qortest::TempDir cwd("remotehostfile");
  auto r = RunPrepared(web, d, cwd.path(), prepare(d.hostName));
  EXPECT_EQ(r.exitCode, d.failed) << r.out << r.err;
  const std::string text = "ERROR: " + error + "\n";
  EXPECT_TRUE(errorEnds ? r.err.ends_with(text) : r.err.find(text) != std::string::npos) << r.err;
  EXPECT_EQ(r.out.find(d.done), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("left: " + left), std::string::npos) << r.out;
}

TEST(RemoteHostFile, AFullFileSystemFailsTheDownloadAndKeepsTheOldFile) {
  for (const Download& d : kDownloads) {
    ExpectFailedDownload(
        d,
        [](const std::string& host) {
          return "/bin/mount -t tmpfs -o size=64k tmpfs d && printf old > d/" + host +
                 " && { /bin/dd if=/dev/zero of=d/fill bs=4k 2>/dev/null; true; }";
        },
        d.full, true, std::string("fill ") + d.hostName + " old");
  }
}

// The host file is a mount point: every piece is written, the finished file cannot take its place.
TEST(RemoteHostFile, AFileThatCannotBeReplacedGivesTheWriteFailure) {
  for (const Download& d : kDownloads) {
    ExpectFailedDownload(
        d,
        [](const std::string& host) {
          return "printf old > old && printf '' > d/" + host + " && /bin/mount --bind old d/" + host;
        },
        "Unable to write to specified file", false, std::string(d.hostName) + " old");
  }
}

}  // namespace
