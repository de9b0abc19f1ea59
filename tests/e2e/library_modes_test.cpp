// The local roads against either stand-in library: the strict one the interface allows (no length
// reported, noise before every payload) and the one that reports the length it received. The same
// commands give the same output, files and exit codes; only a library that reports a short answer
// has one to fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "scenario_writer.h"

namespace {

const char* const kModes[] = {"0", "1"};  // the setting "hxl.lengthreported"

std::string Text(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(LibraryModes, CommandsAndTransfersAlikeWithEitherLibrary) {
  const std::string clear = std::string("\r") + std::string(77, ' ') + "\r";
  const std::string wait = "Please wait while the raid config data is being fetched.";
  const std::string longWord = Text(1990);
  const std::string big = Text(65534);  // the largest output one command carries
  const std::string report = Text(26594);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err = "";
  };
  // Output that fills the whole room cannot be told from output cut there: it is said.
  const std::string cut = "Output truncated at 65535 bytes.\n";
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("hxl.lengthreported = ") + mode);
    e2e::XferHost h;
    h.sim.value("hxl.lengthreported", mode);
    h.sim.command("qorctl getniccfg").output("NIC Enabled = 1\nIP Address = 10.1.2.3").exitStatus(3);
    h.sim.command("qorctl getniccfg -x " + longWord).output("long text taken");
    h.sim.command("qorctl getniccfg -b").output(big);
    h.sim.command("qorctl raid get controllers").output("").giveFile(10, report);
    h.sim.command("qorctl sslcertdownload -f sslcertfile -t 8 -i 2").output("Downloaded.").giveFile(0, "-----CERT-----\n");
    const Case cases[] = {
        {{"getniccfg"}, "NIC Enabled = 1\nIP Address = 10.1.2.3\n"},
        {{"getniccfg", "-x", longWord}, "long text taken\n"},
        {{"getniccfg", "-b"}, big + "\n", cut},
        {{"raid", "get", "controllers"}, wait + clear + report + "\n"},
        {{"sslcertdownload", "-f", "a.pem", "-t", "8", "-i", "2"}, "Downloaded.\n"},
    };
    for (const Case& c : cases) {
      auto r = h.Qorctl(c.args);
      EXPECT_EQ(r.exitCode, c.args.size() == 1 ? 7 : 0) << c.args[0] << r.err;  // controller status 3 mapped
      EXPECT_EQ(r.err, c.err) << c.args[0];
      EXPECT_EQ(r.out.size(), c.out.size()) << c.args[0];
      EXPECT_TRUE(r.out == c.out) << c.args[0];
    }
    EXPECT_EQ(qortest::ReadFile(h.files.file("a.pem")), "-----CERT-----\n");
    auto r = h.Qorctl({"getsysinfo"});  // the built-in answer, many reads long
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("System Information"), std::string::npos) << r.out.substr(0, 200);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// A short answer is a failure only where the library reports it: nothing printed, nothing written.
TEST(LibraryModes, AShortAnswerFailsOnlyWhereTheLibraryReportsIt) {
  const std::string busy = "ERROR: Resource currently in use by another process. Please retry again later.\n";
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("hxl.lengthreported = ") + mode);
    const bool reported = std::string(mode) == "1";
    e2e::XferHost h;
    h.sim.value("hxl.lengthreported", mode);
    h.sim.command("qorctl getniccfg").output(Text(100));
    h.sim.fault("cmd.read", 2, qorsim::Fault::Short, 6 + 10);
    auto r = h.Qorctl({"getniccfg"});
    EXPECT_EQ(r.exitCode, reported ? 3 : 0) << r.err;
    EXPECT_EQ(r.err, reported ? busy : "");
    if (reported) {
      EXPECT_EQ(r.out, "");
    }

    qortest::WriteFile(h.files.file("a.pem"), "old");
    h.sim.command("qorctl sslcertdownload -f sslcertfile -t 8 -i 2").output("Downloaded.").giveFile(0, Text(100));
    h.sim.fault("file.recv.data", 2, qorsim::Fault::Short, 7 + 5);
    r = h.Qorctl({"sslcertdownload", "-f", "a.pem", "-t", "8", "-i", "2"});
    if (reported) {
      EXPECT_NE(r.exitCode, 0);
      EXPECT_EQ(qortest::ReadFile(h.files.file("a.pem")), "old");
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err;
    }
  }
}

}  // namespace
