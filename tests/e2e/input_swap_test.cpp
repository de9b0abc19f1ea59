// A user's input file changed after its check is never opened by name again: the host copy onto a
// partition, its fall-back, the XML import and the password removal read the descriptor the check
// opened, to the size the check saw. The change happens at a known step after the check: the first
// host tool of the partition copy (mount on Linux, lsusb on ESXi) or a controller command. A run
// that opened the name again would wait on the pipe for good: the harness's time-out (60 s) ends
// it and the test fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "remote_commands_env.h"
#include "sim_ledger.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kUnreadable = "ERROR: Unable to open specified file for reading.\n";
const std::string kWait =
    "Please wait while qorctl transfers the file. It may take a few minutes to complete this operation.\n";

// What happens to the file once the copy's first host tool runs.
enum class Change { Pipe, Grow, Shrink };

std::string Script(Change change, const std::string& path) {
  const std::string q = "'" + path + "'";
  switch (change) {
    case Change::Pipe:
      return "rm -f " + q + " && mkfifo " + q;
    case Change::Grow:
      return "printf 'grown after the check' >> " + q;
    case Change::Shrink:
      return ": > " + q;
  }
  return "";
}

// The host tool that opens the host's side of a partition copy runs `change` on path once, first.
void ChangeAtFirstCopy(e2e::XferHost& h, Change change, const std::string& path) {
  const std::string tool = h.esxi() ? "lsusb" : "mount";
  std::filesystem::create_directories(h.wrap.file("real"));
  std::filesystem::rename(h.wrap.file(tool), h.wrap.file("real/" + tool));
  qortest::WriteFile(h.wrap.file(tool),
                     "#!/bin/sh\nif [ ! -e \"$QORSIM_DIR/changed\" ]; then : > \"$QORSIM_DIR/changed\"; " +
                         Script(change, path) + "; fi\nexec '" + h.wrap.file("real/" + tool) + "' \"$@\"\n",
                     0755);
}

std::string Image(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) % 251);
  return s;
}

struct Swap : ::testing::TestWithParam<bool> {};

// update: the image that was checked reaches the partition and the update runs, though the name
// became a named pipe (or grew) before the copy.
TEST_P(Swap, UpdateCopiesTheCheckedImage) {
  for (Change change : {Change::Pipe, Change::Grow}) {
    SCOPED_TRACE(change == Change::Pipe ? "pipe" : "grown");
    e2e::XferHost h(GetParam());
    h.KeepDeletedImages();
    if (h.esxi()) h.Volumes();
    const std::string image = Image(70000);
    qortest::WriteFile(h.files.file("swap.exe"), image);
    h.sim.command("qorctl update -f swap.exe").output("Update job JID_9 created.\n");
    ChangeAtFirstCopy(h, change, h.files.file("swap.exe"));
    auto r = h.Qorctl({"update", "-f", "swap.exe"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Update job JID_9 created.\n"), std::string::npos) << r.out;
    EXPECT_TRUE(h.PartitionFile(3, "swap.exe", true) == image);
    EXPECT_EQ(h.RunTexts(), Texts{"qorctl update -f swap.exe"});
    // No host cp was given the name.
    EXPECT_EQ(qortest::ReadFile(h.state.file("host-mounts")).find("cp "), std::string::npos);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

// sslcertchallenge: the checked challenge goes up (ESXi: fed to mcopy through a pipe of our own).
TEST_P(Swap, ChallengeUploadsTheCheckedFile) {
  e2e::XferHost h(GetParam());
  const std::string challenge = "{\"nonce\": \"5f1c\"}\n";
  qortest::WriteFile(h.files.file("c.json"), challenge);
  h.sim.command("qorctl sslcertchallenge -f challenge.json -t 3")
      .readFromPartition("challenge.json")
      .writeOnPartition("response.json", "signed\n");
  ChangeAtFirstCopy(h, Change::Pipe, h.files.file("c.json"));
  auto r = h.Qorctl({"sslcertchallenge", "-f", "c.json", "-t", "3"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "signed\n");
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition.challenge.json", &got));
  EXPECT_EQ(got, challenge);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

// sslcertupload of the staged type with a key: the certificate becomes a pipe at the staging's
// mount, the key while the staged file is moved in; the staging and the key's pass-through upload
// (read after that command) both send the files that were checked.
TEST(SwapUpload, StagedCertificateAndItsKeyAreTheCheckedFiles) {
  e2e::XferHost h;
  qortest::WriteFile(h.files.file("c.xml"), "<inventory/>\n");
  qortest::WriteFile(h.files.file("k.pem"), "KEY\n");
  ChangeAtFirstCopy(h, Change::Pipe, h.files.file("c.xml"));
  h.sim.command("qorctl sslcertupload copycertfromtavor").readFromPartition("_kvxcertimport").hostPipe(
      h.files.file("k.pem"));
  h.sim.command("qorctl sslcertupload -f sslcertfile -t 38").expectFile(2).output("");
  auto r = h.Qorctl({"sslcertupload", "-f", "c.xml", "-t", "38", "-k", "k.pem"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string got;
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition._kvxcertimport", &got));
  EXPECT_EQ(got, "<inventory/>\n");
  EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "2", &got));
  EXPECT_EQ(got, "KEY\n");
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Host, Swap, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// The XML import: staged from the checked file, and on the fall-back sent in pass-through chunks
// from it too; a file that shrank after its check fails the staging and is told as unreadable.
TEST(SwapImport, XmlImportReadsTheCheckedFile) {
  const std::string xml = "<SystemConfiguration><Component FQDD=\"x\"/></SystemConfiguration>\n";
  const std::string joined = "qorctl set -f \"a.xml\" -t xml --preview";
  const struct {
    const char* name;
    Change change;
    const char* stagedReply;  // null: the staging fails, nothing runs the staged file
    int exit;
    bool fellBack;
    std::string err;
  } cases[] = {
      {"staged from a pipe", Change::Pipe, "Staged.", 0, false, ""},
      {"staged, then sent in chunks", Change::Pipe, "Tavor failed revert.", 0, true, ""},
      {"grown: staged to its checked size", Change::Grow, "Staged.", 0, false, ""},
      {"shrunk: unreadable", Change::Shrink, nullptr, 7, true, kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("a.xml"), xml);
    if (c.stagedReply != nullptr)
      h.sim.command("qorctl set copyfromtavor").readFromPartition("_xmlimport").output(c.stagedReply);
    h.sim.command(joined).output("Preview job JID_7 created.");
    if (c.fellBack && c.exit == 0) h.sim.command(joined).expectFile(15).output("Preview job JID_7 created.");
    ChangeAtFirstCopy(h, c.change, h.files.file("a.xml"));
    auto r = h.Qorctl({"set", "-f", "a.xml", "-t", "xml", "--preview"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find(kWait) != std::string::npos, c.fellBack) << r.out;
    std::string got;
    if (c.stagedReply != nullptr) {
      EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition._xmlimport", &got));
      EXPECT_EQ(got, xml);
    }
    if (c.fellBack && c.exit == 0) {
      EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "15", &got));
      EXPECT_EQ(got, xml);
    }
    if (c.exit != 0) {
      EXPECT_EQ(h.RunTexts(), Texts{});
    }
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

const std::string kIni = "[cfgUserAdmin]\ncfgUserAdminPassword=x\nName=root\n";
const std::string kCleaned = "[cfgUserAdmin]\nName=root\n";

// config -f -p: the file becomes a named pipe while its section is pushed; the password removal
// rewrites it from the file that was checked.
TEST(SwapPasswords, LocalPasswordRemovalReadsTheCheckedFile) {
  e2e::XferHost h;
  h.sim.command("qorctl get inisupport").output("INISUPPORTED");
  qortest::WriteFile(h.files.file("a.ini"), kIni);
  h.sim.commandGlob("qorctl config -f -g cfgUserAdmin*").output(" ").hostPipe(h.files.file("a.ini"));
  auto r = h.Qorctl({"config", "-f", "a.ini", "-p"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(qortest::ReadFile(h.files.file("a.ini")), kCleaned);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

// Remote config -f -p: the file becomes a named pipe at the first command after its check; the
// sections pushed and the password removal both read the file that was checked.
TEST(SwapPasswords, RemotePushAndPasswordRemovalReadTheCheckedFile) {
  remotetest::RemoteCommandEnv env;
  env.web().web("discover.type", "EMX");
  env.file("a.ini", kIni);
  env.scenario().command("qorctl help config").output("config help").hostPipe(env.path("a.ini"));
  env.scenario().command("qorctl getconfig -g corvaneinfo").output("corvaneinfo");
  env.scenario().commandGlob("qorctl config -f -g *").output("");
  auto r = env.Run({"config", "-f", "a.ini", "-p"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(env.Commands().back(), "qorctl config -f -g cfgUserAdmin\ncfgUserAdminPassword=x\nName=root\n");
  struct stat st;
  ASSERT_EQ(stat(env.path("a.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(qortest::ReadFile(env.path("a.ini")), kCleaned);
}

}  // namespace
