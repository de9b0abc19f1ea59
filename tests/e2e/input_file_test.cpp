// Every road that reads a user's input file, given what is no readable regular file (a named pipe,
// /dev/zero, a directory, a missing file): its message, its status, nothing sent, no copy tried and
// no wait on the virtual clock. Where a road has a text for a file it cannot open for reading, a
// file that exists but is no regular file gets that text; a missing one gets the missing text. Local and relayed roads run on a partition host; remote ones against
// the stand-in web server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "remote_commands_env.h"
#include "scenario_writer.h"

namespace {

using Words = std::vector<std::string>;

// What the road is given: "@" in the words stands for the path.
struct Kind {
  const char* name;
  std::string path;  // as typed
  bool exists = true;
};

struct RoadCase {
  Words words;
  std::string err;  // "@" stands for the path
  int exitCode;
  std::string openErr = "";  // a pipe, a device, a directory: "" as a missing file
  int openExit = -1;
  const std::string& Err(bool exists) const { return exists && !openErr.empty() ? openErr : err; }
  int Exit(bool exists) const { return exists && !openErr.empty() ? openExit : exitCode; }
};

std::string Fill(std::string text, const std::string& path) {
  for (size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, path);
  return text;
}
Words Fill(const Words& words, const std::string& path) {
  Words out;
  for (const auto& w : words) out.push_back(w == "@" ? path : w);
  return out;
}

// What a refused road must not have done: run or send a command text, move a file, take a
// partition step, or call a host tool (a copy, a mount, a device search).
bool Forbidden(const std::string& channel) {
  for (const char* prefix : {"cmd.open", "cmd.send", "file.", "tavor.", "run.", "host."})
    if (channel.rfind(prefix, 0) == 0) return true;
  return false;
}

// The kinds of input, made in `dir`; the names end in ".k9" where a road checks the extension
// first (update), and /dev/zero is reached through a link of that name there.
std::vector<Kind> MakeKinds(const std::string& dir, bool package) {
  const std::string suffix = package ? ".k9" : "";
  EXPECT_EQ(mkfifo((dir + "/pipe" + suffix).c_str(), 0600), 0);
  EXPECT_EQ(mkdir((dir + "/dir" + suffix).c_str(), 0700), 0);
  if (package) {
    EXPECT_EQ(symlink("/dev/zero", (dir + "/zero.k9").c_str()), 0);
  }
  return {{"named pipe", "pipe" + suffix},
          {"/dev/zero", package ? "zero.k9" : "/dev/zero"},
          {"directory", "dir" + suffix},
          {"missing file", "missing" + suffix, false}};
}

const std::string kNoFile = "ERROR: Specified file @ does not exist.\n";
const std::string kNoOpen = "ERROR: Unable to open specified file for reading.\n";

TEST(InputFiles, LocalAndRelayedRoadsRefuseWhatIsNoRegularFileBeforeAnythingIsSent) {
  const RoadCase roads[] = {
      {{"sslcertupload", "-t", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 11},
      {{"sslcertupload", "-t", "38", "-f", "@"}, kNoFile, 7, kNoOpen, 11},
      {{"sslcertupload", "-t", "1", "-f", "c.pem", "-k", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"sslkeyupload", "-t", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"usercertupload", "-t", "1", "-i", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"krbkeytabupload", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "@"}, kNoFile, 1, kNoOpen, 1},
      {{"debug", "grant", "-f", "@"}, kNoFile, 1, kNoOpen, 1},
      {{"httpsbootcert", "import", "-i", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 1},
      {{"bioscert", "import", "-t", "1", "-k", "1", "-f", "@"}, kNoFile, 7},
      {{"sslcertchallenge", "-f", "@", "-t", "3"},
       "ERROR: Specified file @ does not exist or is not a regular file.\n", 4},
      {{"config", "-f", "@"}, "ERROR: Unable to open file @ \n\n", 7},
      {{"set", "-f", "@"}, "ERROR: Unable to open file @ \n\n", 7},
      {{"set", "-f", "@", "-t", "ini"}, "ERROR: Unable to open file @ \n\n", 7},
      {{"set", "-f", "@", "-t", "xml"}, "ERROR: Could not open the specified file.\n", 7},
      {{"update", "-f", "@"}, "ERROR: Unable to open specified file for reading.\n", 7},
      {{"sslcertupload", "-f", "@", "-t", "1", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"sslcertupload", "-f", "c.pem", "-k", "@", "-t", "1", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"sslkeyupload", "-f", "@", "-t", "1", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "@", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"krbkeytabupload", "-f", "@", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"usercertupload", "-f", "@", "-t", "1", "-i", "1", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"set", "-f", "@", "--proxy"}, "ERROR: Unable to open file.\n", 7},
      {{"set", "-f", "@", "-t", "ini", "--proxy"}, "ERROR: Unable to open file.\n", 7},
      {{"set", "-f", "@", "-t", "xml", "--proxy"}, kNoFile, 1, kNoOpen, 1},
      {{"config", "-f", "@", "--proxy"}, "ERROR: Unable to open file.\n", 7},
  };
  // The start-up's own sleeps on the virtual clock (the controller link's), as a syntax error shows.
  long long startUpSleep = 0;
  {
    e2e::XferHost h;
    auto r = h.Qorctl({"sslcertchallenge", "-f", "c.json"});
    ASSERT_EQ(r.exitCode, 4) << r.err;
    startUpSleep = h.SleptMs();
    ASSERT_LT(startUpSleep, 1000);
  }
  for (const RoadCase& road : roads) {
    const bool package = road.words[0] == "update";
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("c.pem"), "CERT\n");
    for (const Kind& kind : MakeKinds(h.files.path(), package)) {
      const Words words = Fill(road.words, kind.path);
      SCOPED_TRACE(testing::PrintToString(words) + " given a " + kind.name);
      qortest::WriteFile(h.state.file("ledger"), "");
      auto r = h.Qorctl(words);
      EXPECT_EQ(r.err, Fill(road.Err(kind.exists), kind.path));
      EXPECT_EQ(r.exitCode, road.Exit(kind.exists));
      for (const auto& record : qorsim::ReadLedger(h.dir()))
        EXPECT_FALSE(Forbidden(record.channel)) << record.channel << " " << record.args;
      EXPECT_EQ(h.SleptMs(), startUpSleep);
    }
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(InputFiles, RemoteRoadsRefuseWhatIsNoRegularFileBeforeAnyUploadOrCommand) {
  const RoadCase roads[] = {
      {{"sslcertupload", "-t", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"sslcertupload", "-t", "1", "-f", "c.pem", "-k", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"sslkeyupload", "-t", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"usercertupload", "-t", "1", "-i", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"krbkeytabupload", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"sshpkauth", "-i", "2", "-k", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      // Boot block and EDID have no open-failure text: what they cannot read fails the upload.
      {{"bootblock", "-u", "@"}, kNoFile, 4},
      {{"edid", "update", "-f", "@"}, kNoFile, 4},
      {{"debug", "grant", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"bioscert", "import", "-t", "1", "-k", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"httpsbootcert", "import", "-i", "1", "-f", "@"}, kNoFile, 7, kNoOpen, 7},
      {{"update", "-f", "@"}, "ERROR: Unable to open specified file for reading.\n", 7},
      {{"set", "-f", "@"}, "ERROR: Unable to open file.\n", 7},
      {{"set", "-f", "@", "-t", "ini"}, "ERROR: Unable to open file.\n", 7},
      {{"set", "-f", "@", "-t", "xml"}, "ERROR: Specified file not found.\n", 7},
      {{"config", "-f", "@"}, "ERROR: Unable to open file.\n", 7},
  };
  for (const RoadCase& road : roads) {
    const bool package = road.words[0] == "update";
    remotetest::RemoteCommandEnv env;
    env.info().recordSleep();
    env.file("c.pem", "CERT\n");
    for (const Kind& kind : MakeKinds(env.path(""), package)) {
      const Words words = Fill(road.words, kind.path);
      SCOPED_TRACE(testing::PrintToString(words) + " given a " + kind.name);
      auto r = env.Run(words);
      EXPECT_EQ(r.err, Fill(road.Err(kind.exists), kind.path));
      EXPECT_EQ(r.exitCode, road.Exit(kind.exists));
      EXPECT_EQ(env.Uploads(), Words{});
      Words asked;  // the controller may still be asked its support query, and nothing else
      for (const auto& c : env.Commands())
        if (c != "qorctl getconfig -g corvaneInfo") asked.push_back(c);
      EXPECT_EQ(asked, Words{});
      EXPECT_EQ(env.SleptMs(), 0);
    }
  }
}

}  // namespace
