// The host files that handlers write, end to end: every handler replaces the file at its -f path
// only with a complete new one. A planted link is replaced itself (its target stays as it was), a
// failed export leaves the old file and nothing beside it, a directory is refused, and a full file
// system gives the write-failure text with the old file kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "proxy_env.h"
#include "sim_ledger.h"

namespace {

const std::string kReport = std::string("PK\x03\x04report", 10) + std::string(30000, 'r');
const std::string kWriteFailed = "ERROR: Unable to write to specified file\n";

struct Handler {
  const char* name;
  std::function<std::vector<std::string>(const std::string& path)> args;
  // The controller's side of a good export into path.
  std::function<void(e2e::XferHost&, const std::string& path)> controller;
  std::string content;  // what the host file then holds
  const char* done;     // the success text
  bool esxi = true;     // the road exists on an ESXi host too
};

const Handler kHandlers[] = {
    {"getconfig -f",
     [](const std::string& p) { return std::vector<std::string>{"getconfig", "-f", p}; },
     [](e2e::XferHost& h, const std::string&) {
       h.sim.command("qorctl qorinternalversion -l 7.2").output("Version = 2");
       h.sim.command("qorctl get corvane.info.ServerGen").output("ServerGen=12");
       h.sim.command("qorctl getconfig -h").output("cfgA\n");
       h.sim.command("qorctl getconfig -f config -g cfgA").output("[cfgA]\nk=v");
     },
     "[cfgA]\nk=v\r\n", "QOR configuration saved to file successfully"},
    {"sslcertdownload",
     [](const std::string& p) { return std::vector<std::string>{"sslcertdownload", "-f", p, "-t", "8", "-i", "2"}; },
     [](e2e::XferHost& h, const std::string&) {
       h.sim.command("qorctl sslcertdownload -f sslcertfile -t 8 -i 2").output("Downloaded.").giveFile(0, "CERT\n");
     },
     "CERT\n", "Downloaded."},
    {"sslcertdownload through the partition",
     [](const std::string& p) { return std::vector<std::string>{"sslcertdownload", "-t", "11", "-f", p}; },
     [](e2e::XferHost& h, const std::string&) {
       h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11").writeOnPartition("KVX_Factory_inventory.crt", "KVX\n");
     },
     "KVX\n", "", false},  // this download has no ESXi copy
    {"get -t xml -f (configuration export)",
     [](const std::string& p) { return std::vector<std::string>{"get", "-t", "xml", "-f", p}; },
     [](e2e::XferHost& h, const std::string& p) {
       // The partition first; the same file in pass-through chunks when that fails.
       h.sim.command("qorctl get -t xml -f \"" + p + "\"").output("JID_123\n").giveFile(14, "<SystemConfiguration/>\n");
       h.sim.command("qorctl get xmlstatus JID_123 -v").output("100");
       h.sim.command("qorctl get copytotavor").writeOnPartition("_xmlconfig", "<SystemConfiguration/>\n");
       h.sim.command("qorctl get removefile").output("");
     },
     "<SystemConfiguration/>\n", "configuration file exported successfully"},
    {"qvlog export",
     [](const std::string& p) { return std::vector<std::string>{"qvlog", "export", "-f", p}; },
     [](e2e::XferHost& h, const std::string& p) {
       h.sim.command("qorctl qvlog export -f " + p).writeOnPartition("remoteviewqvlog", "log line\n");
       h.sim.command("qorctl qvlog export -f " + p + " -v").giveFile(8, "log line\n");
     },
     "log line\n", "exported"},
    {"debug unblock",
     [](const std::string& p) { return std::vector<std::string>{"debug", "unblock", "a", "b", "c", "-f", p}; },
     [](e2e::XferHost& h, const std::string&) {
       h.sim.command("qorctl debug NewDGAInternalCmd").output("OldDGA\n");
       h.sim.command("qorctl debug unblock a b c -f /etc/dbga/dat.ini").output("").giveFile(9, "answer");
     },
     "answer", "debug unblock success"},
    {"techsupreport export",
     [](const std::string& p) { return std::vector<std::string>{"techsupreport", "export", "-f", p}; },
     [](e2e::XferHost& h, const std::string& p) {
       if (h.esxi()) h.Volumes();  // the report comes through the ESXi host's volume
       h.sim.command("qorctl techsupreport export -f " + p).output("");
       h.Generation(14, 1);
       h.sim.command("qorctl TechSupReport export -f " + p + " -v").writeOnPartition("qor_local_tsr", kReport);
     },
     kReport, "Tech Support Report exported successfully."},
    {"inlettemphistory export",
     [](const std::string& p) { return std::vector<std::string>{"inlettemphistory", "export", "-f", p, "-t", "xml"}; },
     [](e2e::XferHost& h, const std::string& p) {
       h.sim.command("qorctl inlettemphistory export -f \"" + p + "\" -t xml")
           .writeOnPartition("localtemphistoryfile", "<History/>\n");
       h.sim.command("qorctl inlettemphistory export -f \"" + p + "\" -t xml -v 1").giveFile(12, "<History/>\n");
       h.sim.command("qorctl inlettemphistory export remove").output("");
     },
     "<History/>\n", "Inlet temperature history exported successfully."},
};

bool IsRegular(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// On both host kinds: the Linux copy engine and the ESXi tools write the same way.
class HostFileOver : public ::testing::TestWithParam<bool> {};

TEST_P(HostFileOver, APlantedLinkIsReplacedAndItsTargetLeftAlone) {
  for (const Handler& k : kHandlers) {
    if (GetParam() && !k.esxi) continue;
    SCOPED_TRACE(k.name);
    e2e::XferHost h(GetParam());
    k.controller(h, "out.x");
    qortest::WriteFile(h.files.file("victim"), "not for the export");
    ASSERT_EQ(symlink(h.files.file("victim").c_str(), h.files.file("out.x").c_str()), 0);
    auto r = h.Qorctl(k.args("out.x"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(k.done), std::string::npos) << r.out;
    EXPECT_TRUE(IsRegular(h.files.file("out.x")));
    EXPECT_TRUE(qortest::ReadFile(h.files.file("out.x")) == k.content);
    EXPECT_EQ(qortest::ReadFile(h.files.file("victim")), "not for the export");
    EXPECT_EQ(qortest::ListDir(h.files.path()), (std::vector<std::string>{"out.x", "victim"}));
  }
}

// The controller refuses every command (the stand-in's syntax error): nothing replaces the file.
TEST(HostFile, AFailedExportLeavesTheOldFileAndNothingBeside) {
  for (const Handler& k : kHandlers) {
    SCOPED_TRACE(k.name);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("out.x"), "the user's old file");
    auto r = h.Qorctl(k.args("out.x"));
    EXPECT_NE(r.exitCode, 0) << r.out << r.err;
    if (*k.done != '\0') {
      EXPECT_EQ(r.out.find(k.done), std::string::npos) << r.out;
    }
    EXPECT_EQ(qortest::ReadFile(h.files.file("out.x")), "the user's old file");
    EXPECT_EQ(qortest::ListDir(h.files.path()), std::vector<std::string>{"out.x"});
  }
}

TEST_P(HostFileOver, ADirectoryIsRefused) {
  for (const Handler& k : kHandlers) {
    if (GetParam() && !k.esxi) continue;
    SCOPED_TRACE(k.name);
    e2e::XferHost h(GetParam());
    k.controller(h, "out.d");
    ASSERT_EQ(mkdir(h.files.file("out.d").c_str(), 0755), 0);
    auto r = h.Qorctl(k.args("out.d"));
    EXPECT_NE(r.exitCode, 0) << r.out << r.err;
    if (*k.done != '\0') {
      EXPECT_EQ(r.out.find(k.done), std::string::npos) << r.out;
    }
    EXPECT_EQ(qortest::ListDir(h.files.file("out.d")), std::vector<std::string>{});
    EXPECT_EQ(qortest::ListDir(h.files.path()), std::vector<std::string>{"out.d"});
  }
}

INSTANTIATE_TEST_SUITE_P(Host, HostFileOver, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// A small file system, filled to the last page after the old file is in: the new file cannot be
// written whole.
TEST(HostFile, AFullFileSystemGivesTheWriteFailureAndKeepsTheOldFile) {
  for (const Handler& k : kHandlers) {
    SCOPED_TRACE(k.name);
    e2e::XferHost h;
    k.controller(h, "full/out.x");
    std::string run = "\"$0\"";
    for (const auto& a : k.args("full/out.x")) run += " '" + a + "'";
    auto r = h.Shell("mkdir full && /bin/mount -t tmpfs -o size=64k tmpfs full && printf old > full/out.x && "
                     "/bin/dd if=/dev/zero of=full/fill bs=4k 2>/dev/null; " + run +
                     "; rc=$?; echo; echo \"left: $(/bin/ls -A full | /usr/bin/tr '\\n' ' ')$(/bin/cat full/out.x)\"; "
                     "exit $rc");
    EXPECT_NE(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.err.find(kWriteFailed), std::string::npos) << r.err;
    if (*k.done != '\0') {
      EXPECT_EQ(r.out.find(k.done), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("left: fill out.x old"), std::string::npos) << r.out;
  }
}

// The relayed downloads append to a copy of the old file, written whole, that then cannot be renamed
// over it (the old file is a mount point): the write-failure text, no success text, a failed run
// after the logout, and the old file as it was with nothing beside it.
TEST(HostFile, ARelayedDownloadThatCannotReplaceTheOldFileFails) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* command;  // the chassis command that gives the file
    const char* done;
  };
  const Case cases[] = {
      {"sslcertdownload", {"sslcertdownload", "-t", "1", "-f", "out.x", "--proxy"},
       "qorctl sslcertdownload -f sslcertfile -t 1", "successfully"},
      {"sslcsrgen", {"sslcsrgen", "-f", "out.x", "--proxy"}, "qorctl sslcsrgen -f csrfile", "successfully"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Proxy p;
    p.sim.command(c.command).channel(qorsim::Channel::Proxy).output("CERT\n");
    p.File("out.x", "old\n");
    p.File("held", "old\n");
    std::string run = "\"$0\"";
    for (const auto& a : c.args) run += " '" + a + "'";
    qortest::NsRunOptions opts = p.Options({"-c",
                                            "/bin/mount --bind held out.x && " + run +
                                                "; rc=$?; echo; echo \"left: $(/bin/ls -A | /usr/bin/tr '\\n' ' ')\"; "
                                                "exit $rc",
                                            qortest::BuildPath("bin/qorctl")});
    opts.program = "/bin/sh";
    opts.argv0.clear();
    auto r = qortest::NsRun(opts);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(kWriteFailed), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(c.done), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("left: held out.x \n"), std::string::npos) << r.out;
    EXPECT_EQ(qortest::ReadFile(p.work.file("out.x")), "old\n");
    EXPECT_EQ(p.RelayLines().back().substr(p.RelayLines().back().size() - 9), " --logout");
    p.ExpectClean();
  }
}

}  // namespace
