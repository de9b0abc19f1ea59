// The pure rules of the export handlers: the zip name of a report's host file, the controller
// version that decides the qordump handler, the dump-log option pairs, and the inlet clean-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/remote_exports.h"
#include "web_fixture.h"

namespace {

TEST(RemoteExports, ZipNameOfTheHostFile) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"report", "report.zip"},
      {"report.zip", "report.zip"},
      {"report.zip.old", "report.zip.old"},  // ".zip" anywhere
      {"REPORT.ZIP", "REPORT.ZIP.zip"},      // case-sensitive
      {"dir/a b", "dir/a b.zip"},
  };
  for (const auto& [typed, host] : cases) EXPECT_EQ(RemoteZipHostName(typed), host) << typed;
}

TEST(RemoteExports, ControllerVersionFromTheInformation) {
  struct Case {
    const char* reply;
    bool found;
    int major, minor;
  } cases[] = {
      {"corvaneVersionInfo=4.50.10.10#", true, 4, 5},
      {"[corvaneInfo]\ncorvaneVersionInfo=3.30.30.30\n", true, 3, 3},
      {"corvaneVersionInfo=4", false, 7, 7},    // no minor digit: not read past the end
      {"corvaneVersionInfo=4.x", false, 7, 7},  // a letter is no minor
      {"corvaneVersionInfo=", false, 7, 7},
      {"corvaneVersionInfo 4.50", false, 7, 7},
      {"Version=4.50", false, 7, 7},
  };
  for (const Case& c : cases) {
    int major = 7, minor = 7;
    EXPECT_EQ(RemoteEpVersionFromInfo(c.reply, &major, &minor), c.found) << c.reply;
    EXPECT_EQ(major, c.major) << c.reply;
    EXPECT_EQ(minor, c.minor) << c.reply;
  }
}

TEST(RemoteExports, DumpLogOptionPairs) {
  struct Case {
    std::vector<std::string> words;
    bool dumpLog, share;
  } cases[] = {
      {{"qordump", "-g", "dlog"}, true, false},
      {{"qordump", "-r", "share", "-g", "dlog"}, true, true},
      {{"qordump", "-g", "dlog", "-r"}, false, false},  // a flag without its value
      {{"qordump", "-g", "DLOG"}, false, false},
      {{"qordump", "-G", "dlog"}, false, false},
      {{"qordump", "-r", "share"}, false, true},  // no dump-log pair
      {{"qordump", "-g", "dlog", "-x", "y"}, false, false},
      {{"qordump"}, false, false},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (auto& w : c.words) argv.push_back(w.data());
    bool share = false;
    EXPECT_EQ(RemoteQordumpDumpLogForm(static_cast<int>(argv.size()), argv.data(), &share), c.dumpLog)
        << c.words.size();
    if (c.dumpLog) {
      EXPECT_EQ(share, c.share);
    }
  }
}

TEST(RemoteExports, ZombieCleanupRemovesThroughTheCellAndFreesIt) {
  remotetest::SimWeb web;
  remotetest::Session s("127.0.0.1", web.port());
  ASSERT_EQ(s.DiscoverAndLogin(), 0);
  RemoveZombieFile();  // no cell: nothing is sent
  EXPECT_TRUE(web.Requests("exec").empty());

  inlet_gpContext = static_cast<XmlHttpSession**>(malloc(sizeof(XmlHttpSession*)));
  *inlet_gpContext = s.get();
  RemoveZombieFile();
  EXPECT_EQ(inlet_gpContext, nullptr);
  auto execs = web.Requests("exec");
  ASSERT_EQ(execs.size(), 1u);
  EXPECT_NE(execs[0].body.find("<CMDINPUT>qorctl getinlethistory remove</CMDINPUT>"), std::string::npos);
}

}  // namespace
