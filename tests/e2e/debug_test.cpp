// qorctl debug end to end: the grant (token upload in file slot 9, the implementation probe, the
// apply command of the newer implementation), the unblock (the line by position, the answer in slot
// 9, Base64-decoded with the newer implementation), the verbs refused on the host and the forms
// passed through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Road;

// Compared with the whole of standard error. The exit code beside it differs by verb: 4 for
// unblock, 1 for a grant line that cannot be parsed.
const std::string kSyntaxB =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
// This goes to standard output with status 0, so a script does not see these verbs as failures.
const std::string kPointer =
    "Please use Firmware QORCTL interface to perform debug \"invoke\",\"start\",\n \"stop\",\"resume\" or \"revoke\" "
    "subcommands.\n";
const std::string kProbe = "qorctl debug NewDGAInternalCmd";
// The name after -f is the controller's own path. The user's file name, such as out.bin, stays on
// the host and is not part of the text sent.
const std::string kUnblockLine = "qorctl debug unblock a b c -f /etc/dbga/dat.ini";
// An answer with a NUL byte, and its Base64 text.
const std::string kAnswer("unblock\0answer\x01", 15);
// The 15 bytes form five groups of three, hence 20 characters without padding. The length passed
// to kAnswer matters: without it the string would end at the NUL, after "unblock".
const std::string kAnswerText = "dW5ibG9jawBhbnN3ZXIB";

void Newer(e2e::XferHost& h, bool newer) {
  h.sim.command(kProbe).output(newer ? "NewDGAImplementation\n" : "OldDGA\n");
}

// The probe is sent before the unblock line, and its answer decides whether the file in slot 9 is
// decoded or written unchanged.
TEST(DebugUnblock, AnswerIsWrittenDecodedOrAsItCame) {
  for (bool newer : {true, false}) {
    SCOPED_TRACE(newer);
    e2e::XferHost h;
    Newer(h, newer);
    h.sim.command(kUnblockLine).output("").giveFile(9, newer ? kAnswerText : "plain answer");
    auto r = h.Qorctl({"debug", "unblock", "a", "b", "c", "-f", "out.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "debug unblock success\n");
    EXPECT_EQ(r.err, "");
    // EXPECT_TRUE keeps the binary bytes out of a failure message. The comparison is between
    // std::string values, so the bytes after the NUL count too.
    EXPECT_TRUE(qortest::ReadFile(h.files.file("out.bin")) == (newer ? kAnswer : "plain answer"));
    EXPECT_EQ(h.RunTexts(), (Road{kProbe, kUnblockLine}));
  }
}

// The first four rows are refused on the host, before even the probe is sent. The other three fail
// only after the controller has run the unblock line.
TEST(DebugUnblock, Failures) {
  const struct {
    const char* name;
    std::vector<std::string> words;  // after "debug unblock"
    // An "ERROR: " reply is printed with one more newline and the run still ends with 0, but no
    // output file is written.
    std::string reply;
    // The contents offered in slot 9. "dW5ib" has five characters, not a multiple of four, so
    // decoding fails, with status 7 and no message.
    std::string given;
    int exit;
    std::string out;
    std::string err;
    Road texts;
  } cases[] = {
      {"no -f", {"a", "b", "c", "-x", "out.bin"}, "", "", 4, "", "ERROR: -f option is mising\n", {}},
      {"first word too long", {std::string(1024, 'a'), "b", "c", "-f", "out.bin"}, "", "", 4, "", kSyntaxB, {}},
      {"second word too long", {"a", std::string(64, 'b'), "c", "-f", "out.bin"}, "", "", 4, "", kSyntaxB, {}},
      {"output name too long", {"a", "b", "c", "-f", std::string(512, 'o')}, "", "", 4, "", kSyntaxB, {}},
      {"reply with ERROR: ", {"a", "b", "c", "-f", "out.bin"}, "ERROR: capability unknown\n", "", 0,
       "ERROR: capability unknown\n\n", "", {kProbe, kUnblockLine}},
      {"not Base64", {"a", "b", "c", "-f", "out.bin"}, "", "dW5ib", 7, "", "", {kProbe, kUnblockLine}},
      {"output cannot be opened", {"a", "b", "c", "-f", "no/dir/out.bin"}, "", kAnswerText, 1, "",
       "ERROR: Unable to open specified file for writing\n", {kProbe, kUnblockLine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    Newer(h, true);
    // Scripted for the refused rows as well, so their empty list of texts comes from the host's
    // checks and not from a controller without an answer.
    h.sim.command(kUnblockLine).output(c.reply).giveFile(9, c.given);
    std::vector<std::string> args = {"debug", "unblock"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
    // Holds for the row with exit code 0 too: an error reply must not leave contents that could
    // pass for an answer.
    EXPECT_EQ(qortest::ReadFile(h.files.file("out.bin")), "");
  }
}

// The token is uploaded to slot 9 in each round, but only the newer implementation needs a command
// to apply it. The success text is the same in all three.
TEST(DebugGrant, TokenGoesUpAndTheNewerImplementationAppliesIt) {
  // The probe: the newer implementation, the older, or a probe the controller refuses (its syntax
  // error and exit status 2): the upload alone is then the grant, and the run ends with 0.
  enum Probe { kNewerProbe, kOlderProbe, kFailedProbe };
  for (Probe probe : {kNewerProbe, kOlderProbe, kFailedProbe}) {
    SCOPED_TRACE(probe);
    const bool newer = probe == kNewerProbe;
    e2e::XferHost h;
    if (probe != kFailedProbe) Newer(h, newer);
    // 65535 bytes is the largest token accepted; the failures below show 65536 being refused.
    const std::string token(65535, 't');
    qortest::WriteFile(h.files.file("token.bin"), token);
    // Scripted in each round, so that a wrongly sent apply command would show up in the list of
    // texts.
    h.sim.command("qorctl debug grant -f NewDGAImplementation").expectFile(9).output("applied");
    auto r = h.Qorctl({"debug", "grant", "-f", "token.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "debug grant success\n");
    if (newer) {
      EXPECT_EQ(h.RunTexts(), (Road{kProbe, "qorctl debug grant -f NewDGAImplementation"}));
      // Here the token is checked as the apply command received it. In the other branch no command
      // takes it, so it is checked as the file that came from the host.
      EXPECT_TRUE(qortest::ReadFile(h.state.file("files/received.9")) == token);
    } else {
      EXPECT_EQ(h.RunTexts(), Road{kProbe});
      EXPECT_TRUE(qortest::ReadFile(h.state.file("files/from-host.9")) == token);
    }
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

// Each of these ends before the probe and before any upload, so the list of texts and slot 9 both
// stay empty.
TEST(DebugGrant, Failures) {
  const struct {
    const char* name;
    std::vector<std::string> words;  // after "debug grant"
    // 0 means that no token file is created, which the row with the missing file relies on.
    size_t tokenSize;
    // Turns off local configuration on the controller. The run then ends with 254 although the
    // token itself is fine.
    bool localConfigDisabled;
    int exit;
    std::string out;
    std::string err;
  } cases[] = {
      {"no -f", {}, 0, false, 4, "", "ERROR: File name has to be specified\n"},
      {"missing token", {"-f", "missing.bin"}, 0, false, 1, "", "ERROR: Specified file missing.bin does not exist.\n"},
      {"token too big", {"-f", "token.bin"}, 65536, false, 1, "", "ERROR: Token file is too big.\n"},
      {"unparsable", {"-f", "token.bin", "-q"}, 10, false, 1, "", kSyntaxB},
      {"local configuration disabled", {"-f", "token.bin"}, 10, true, 254, "",
       "ERROR: SWC0245 : Failed to set object value because local configuration using\n QORCTL is disabled.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    Newer(h, true);
    if (c.tokenSize > 0) qortest::WriteFile(h.files.file("token.bin"), std::string(c.tokenSize, 't'));
    if (c.localConfigDisabled) h.sim.value("cmdservice.localconfdisable", "1");
    std::vector<std::string> args = {"debug", "grant"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), Road{});
    EXPECT_EQ(qortest::ReadFile(h.state.file("files/from-host.9")), "");
  }
}

// The verbs of the controller's own interface are refused on the host with a pointer; the run's
// status is not taken from an earlier run's exit status.
TEST(Debug, ControllerVerbsHelpAndTheShareForm) {
  // "INVOKE" in capitals with a surplus word still gets the pointer, so case does not matter. A
  // grant with -l goes to the controller as typed, with no token file needed on the host.
  const struct {
    std::vector<std::string> words;  // after "debug"
    int exit;
    std::string out;
    std::string err;
    Road texts;
  } cases[] = {
      {{"stop"}, 0, kPointer, "", {}},
      {{"INVOKE", "x"}, 0, kPointer, "", {}},
      {{}, 4, "", kSyntaxB, {}},
      {{"help"}, 4, "", kSyntaxB, {}},
      {{"list"}, 4, "", kSyntaxB, {}},
      {{"help", "grant"}, 0, "passed\n", "", {"qorctl debug help grant"}},
      {{"grant", "-f", "token.bin", "-l", "share"}, 0, "passed\n", "", {"qorctl debug grant -f token.bin -l share"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words[0]);
    e2e::XferHost h;
    // The pattern would answer "passed" to any debug line, so a verb wrongly sent on would show in
    // the output as well as in the texts.
    h.sim.commandGlob("qorctl debug *").output("passed");
    // Leaves the status 3 of an earlier run behind. No row expects 3, so a run that picked it up
    // would fail.
    qortest::WriteFile(h.state.file("last-exit"), "3");
    std::vector<std::string> args = {"debug"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
    // A run that sends no command must not ask for an exit status either, as the answer would
    // belong to an earlier command.
    if (c.texts.empty()) {
      EXPECT_EQ(qorsim::ReadLedger(h.dir(), "cmd.exit").size(), 0u);
    }
  }
}

}  // namespace
