// qorctl -r debug against the stand-in web server: grant uploads the token and, on a controller of
// the newer mode, tells it to use the token; unblock writes the controller's answer into the local
// file (Base64-decoded in the newer mode); the other verbs are refused or sent to the firmware
// interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kQor917Err;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

const std::string kModeQuestion = "qorctl debug NewDGAInternalCmd";
const std::string kNewerGrant = "qorctl debug grant -f NewDGAImplementation";
const std::string kUnblock = "qorctl debug unblock 0123abcd user1 host-7";
// The path sent to the controller is this fixed one; the user's own file name, out.bin in the
// tests below, stays on the host and does not show up in the command.
const std::string kUnblockToFile = kUnblock + " -f /etc/dbga/dat.ini";
// Stands for an absent file in the tables, so that a case can tell a file that was not written
// from one that is empty.
const std::string kNoFile = "(no file)";

std::string Err(const std::string& message) { return "ERROR: " + message + "\n"; }

std::string ReadOrNone(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? qortest::ReadFile(path) : kNoFile;
}

// How the controller answers the mode question.
enum class Mode { Older, Newer, Refused };
// Refused gives the newer mode's text together with exit status 3. A client that read the text
// without the status would take the newer road, so the refused cases below expect the commands of
// the older one.
void AnswerMode(RemoteCommandEnv& env, Mode mode) {
  if (mode == Mode::Newer) env.scenario().command(kModeQuestion).output("NewDGAImplementation");
  if (mode == Mode::Older) env.scenario().command(kModeQuestion).output("DGA");
  if (mode == Mode::Refused) env.scenario().command(kModeQuestion).exitStatus(3).output("NewDGAImplementation");
}

// The token goes up once in all five cases, and the exact list of commands then shows the road
// taken: the newer grant follows a newer answer alone, and a QVM endpoint gets its own grant
// command before the mode question. The reply "ERROR: token expired" makes the run end with 1 and
// is printed on standard output, not on standard error.
TEST(RemoteDebug, GrantByModeAndEndpoint) {
  struct Case {
    std::string name;
    Mode mode;
    std::string endpoint;
    std::string grantReply;  // of the newer grant command
    int exitCode;
    std::string out;
    Words commands;
  } cases[] = {
      {"older mode", Mode::Older, "Corvane9", "", 0, "debug grant success\n", {kModeQuestion}},
      {"mode question refused", Mode::Refused, "Corvane9", "", 0, "debug grant success\n", {kModeQuestion}},
      {"newer mode", Mode::Newer, "Corvane9", "granted", 0, "debug grant success\n", {kModeQuestion, kNewerGrant}},
      {"newer mode, refused token", Mode::Newer, "Corvane9", "ERROR: token expired", 1, "ERROR: token expired\n",
       {kModeQuestion, kNewerGrant}},
      {"QVM", Mode::Older, "QVM", "", 0, "debug grant success\n", {"qorctl debug grant remote", kModeQuestion}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.web().web("discover.type", c.endpoint);
    AnswerMode(env, c.mode);
    // Both grant replies are set up in every case, needed or not; a command sent on the wrong road
    // is therefore answered normally and is caught by the comparison of Commands().
    env.scenario().command(kNewerGrant).output(c.grantReply);
    env.scenario().command("qorctl debug grant remote").output("");
    // The length is given because the token holds a zero byte: 1 + 12 + 1 + 1 = 15 bytes, where a
    // plain C string would end after 13. The upload must carry all 15.
    env.file("token.bin", std::string("\x01signed token\x00\xff", 15));
    auto r = env.Run({"debug", "grant", "-f", "token.bin"});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(env.Uploads(), Words{"DEBUG_GRANT"});
    EXPECT_EQ(env.Received("DEBUG_GRANT"), std::string("\x01signed token\x00\xff", 15));
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

// The first row is the accepted edge: 65536 bytes pass and 65537 are refused. Refusals made on the
// host leave both uploads and commands empty; in the last row the token is already uploaded when
// the controller turns the grant down, and the mode question is then not asked.
TEST(RemoteDebug, GrantRefusals) {
  struct Case {
    Words words;
    size_t tokenSize;  // 0: no token file
    std::string qvmReply;  // "" the QVM step is not taken
    int exitCode;
    std::string out, err;
    Words uploads, commands;
  } cases[] = {
      {{"-f", "token.bin"}, 65536, "", 0, "debug grant success\n", "", {"DEBUG_GRANT"}, {kModeQuestion}},
      {{"-f", "token.bin"}, 65537, "", 1, "", Err("Token file is too big."), {}, {}},
      {{"-f", "token.bin"}, 0, "", 7, "", Err("Specified file token.bin does not exist."), {}, {}},
      {{}, 10, "", 4, "", Err("File name has to be specified"), {}, {}},
      {{"-f", "token.bin", "extra"}, 10, "", 4, "", kQor917Err, {}, {}},
      {{"-f", "token.bin"}, 10, "no remote grant", 1, "no remote grant\n", "", {"DEBUG_GRANT"},
       {"qorctl debug grant remote"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tokenSize) + " " + c.err);
    RemoteCommandEnv env;
    AnswerMode(env, Mode::Older);
    if (!c.qvmReply.empty()) {
      env.web().web("discover.type", "QVM");
      env.scenario().command("qorctl debug grant remote").exitStatus(5).output(c.qvmReply);
    }
    if (c.tokenSize > 0) env.file("token.bin", std::string(c.tokenSize, 't'));
    Words words = {"debug", "grant"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Uploads(), c.uploads);
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

// Three outcomes: revoke and INVOKE print a hint and end with 0, malformed lines end with 4, and
// both send nothing; the other forms go to the controller word for word. help needs a topic to
// count as well formed. A location option (-L or -l) keeps even grant and unblock on the generic
// road, so no token is uploaded.
TEST(RemoteDebug, OtherVerbsAndLocationForms) {
  const std::string firmware =
      "Please use Firmware QORCTL interface to perform debug \"invoke\",\"start\",\n \"stop\",\"resume\" or "
      "\"revoke\" subcommands.\n";
  struct Case {
    Words words;
    std::string command;  // the line as the generic exec sends it; "" none
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"debug", "revoke"}, "", 0, firmware, ""},
      {{"debug", "INVOKE", "x"}, "", 0, firmware, ""},
      {{"debug", "frobnicate"}, "", 4, "", kQor917Err},
      {{"debug", "help"}, "", 4, "", kQor917Err},
      {{"debug"}, "", 4, "", kQor917Err},
      {{"debug", "help", "grant"}, "qorctl debug help grant", 0, "controller answer\n", ""},
      {{"debug", "grant", "-L", "//share/token.bin"}, "qorctl debug grant -L //share/token.bin", 0,
       "controller answer\n", ""},
      {{"debug", "unblock", "a", "b", "c", "-f", "o.bin", "-l", "x"}, "qorctl debug unblock a b c -f o.bin -l x", 0,
       "controller answer\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : c.words[0]);
    RemoteCommandEnv env;
    if (!c.command.empty()) env.scenario().command(c.command).output("controller answer");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), c.command.empty() ? Words{} : Words{c.command});
    EXPECT_EQ(env.Uploads(), Words{});
  }
}

// Newer mode sends one unblock command and decodes its answer; otherwise a plain request goes
// first, and the answer to the second command is kept as text. "AAH+/4A=" is two groups of four
// with one pad, 2 * 3 - 1 = 5 bytes. "AAH" is not a whole group: status 7, no message, no file.
// "AAAA" would be valid Base64, but after a refused mode question it lands in the file as it
// stands.
TEST(RemoteDebug, UnblockWritesTheAnswerByMode) {
  struct Case {
    std::string name;
    Mode mode;
    std::string firstReply, answer;
    int exitCode;
    std::string out, file;
    Words commands;
  } cases[] = {
      {"newer mode decodes", Mode::Newer, "", "AAH+/4A=", 0, "debug unblock success\n",
       std::string("\x00\x01\xFE\xFF\x80", 5), {kModeQuestion, kUnblockToFile}},
      {"newer mode, not Base64", Mode::Newer, "", "AAH", 7, "", kNoFile, {kModeQuestion, kUnblockToFile}},
      {"older mode keeps the text", Mode::Older, "request noted", "unblock answer\n", 0, "debug unblock success\n",
       "unblock answer\n", {kModeQuestion, kUnblock, kUnblockToFile}},
      {"mode question refused", Mode::Refused, "request noted", "AAAA", 0, "debug unblock success\n", "AAAA",
       {kModeQuestion, kUnblock, kUnblockToFile}},
      {"older mode, refused request", Mode::Older, "ERROR: not allowed", "x", 1, "ERROR: not allowed\n", kNoFile,
       {kModeQuestion, kUnblock}},
      {"refused answer", Mode::Newer, "", "ERROR: no key", 1, "ERROR: no key\n", kNoFile,
       {kModeQuestion, kUnblockToFile}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    AnswerMode(env, c.mode);
    env.scenario().command(kUnblock).output(c.firstReply);
    env.scenario().command(kUnblockToFile).output(c.answer);
    auto r = env.Run({"debug", "unblock", "0123abcd", "user1", "host-7", "-f", "out.bin"});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadOrNone(env.path("out.bin")), c.file);
    EXPECT_EQ(env.Commands(), c.commands);
  }
}

// The refused lengths are 1024, 64, 64 and 512 characters for the three values and the file name,
// and a line beyond 2048 in total. Not even the mode question may go out.
TEST(RemoteDebug, UnblockShapesAreCheckedBeforeAnythingIsSent) {
  struct Case {
    Words words;  // after "debug unblock"
    std::string err;
  } cases[] = {
      {{"a", "b", "-f", "out.bin"}, kQor917Err},
      {{"a", "b", "c", "out.bin"}, Err("-f option is mising")},
      {{"a", "b", "c", "d", "-f", "out.bin"}, kQor917Err},  // the answer would go to no file
      {{"-f", "a", "b", "c", "out.bin"}, kQor917Err},
      {{std::string(1024, 'a'), "b", "c", "-f", "out.bin"}, kQor917Err},
      {{"a", std::string(64, 'b'), "c", "-f", "out.bin"}, kQor917Err},
      {{"a", "b", std::string(64, 'c'), "-f", "out.bin"}, kQor917Err},
      {{"a", "b", "c", "-f", std::string(512, 'o')}, kQor917Err},
      {{"a", "b", "c", "-f", "out.bin", std::string(1100, 'x'), std::string(1100, 'y')}, kQor917Err},  // > 2048
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0].substr(0, 8) + " " + std::to_string(c.words.size()));
    RemoteCommandEnv env;
    Words words = {"debug", "unblock"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), Words{});
  }
  // At their rooms the values go through.
  RemoteCommandEnv env;
  // One character below the refused lengths: 1023, 63 and 63. The commands are compared in full,
  // which shows that nothing was cut.
  const std::string a(1023, 'a'), b(63, 'b'), c(63, 'c');
  AnswerMode(env, Mode::Older);
  // One pattern answers both the plain request and the one with -f, since older mode sends the two
  // in turn.
  env.scenario().commandGlob("qorctl debug unblock *").output("answer");
  auto r = env.Run({"debug", "unblock", a, b, c, "-f", "out.bin"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(env.Commands(), (Words{kModeQuestion, "qorctl debug unblock " + a + " " + b + " " + c,
                                   "qorctl debug unblock " + a + " " + b + " " + c + " -f /etc/dbga/dat.ini"}));
}

}  // namespace
