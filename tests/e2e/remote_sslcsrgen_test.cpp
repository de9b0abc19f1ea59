// qorctl -r sslcsrgen against the stand-in web server: the background key generation and its
// 10-second polls, the older immediate generation, the CSR download and the status form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kQor917Err;
using remotetest::kRunClear;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

const std::string kPoll = "qorctl getcmdparsestatus";
const std::string kWait = "Generating CSR. Please wait...";
const std::string kInProgress = "CSR generation is in progress";
const std::string kCsr = "-----BEGIN CERTIFICATE REQUEST-----\nMIICsim\n-----END CERTIFICATE REQUEST-----\n";
const std::string kSecurityText =
    "The Common Name field of the CSR Security group must be configured before generating a CSR.";
const std::string kSecurityAttributes =
    "Unable to generate the Certificate Signing Request. Make sure that all the attributes in the Corvane.Security "
    "group are configured.";

// The poll answers "in progress" `busy` times, then `last` with status `status` from then on.
void Polls(RemoteCommandEnv& env, uint32_t busy, const std::string& last, int status = 0) {
  if (busy > 0) env.scenario().command(kPoll).when(qorsim::When::Times(1, busy)).output(kInProgress);
  env.scenario().command(kPoll).exitStatus(status).output(last);
}

Words Commands(const std::string& first, size_t polls, const std::string& after = "") {
  Words out = {first};
  out.insert(out.end(), polls, kPoll);
  if (!after.empty()) out.push_back(after);
  return out;
}

TEST(RemoteSslcsrgen, BackgroundGenerationPollsTenSecondsApart) {
  struct Case {
    std::string name;
    uint32_t busy;
    std::string last;
    int status;
    int exitCode;
    std::string out, err;
    size_t polls;
  } cases[] = {
      {"completed", 2, "Completed", 0, 0, "A CSR was generated successfully\n", "", 3},
      {"still in progress after 60 polls", 60, "never reached", 0, 1, "", "ERROR: " + kInProgress + "\n", 60},
      {"unable to generate", 0, "Unable to generate CSR", 0, 1, "", "ERROR: Unable to generate CSR\n", 1},
      {"security group", 1, kSecurityText, 0, 11, "", "ERROR: " + kSecurityText + "\n", 2},
      {"security attributes", 0, kSecurityAttributes, 0, 11, "", "ERROR: " + kSecurityAttributes + "\n", 1},
      {"unknown end", 0, "Something else", 0, 1, "", "ERROR: Something else\n", 1},
      {"unknown end with a status", 0, "Something else", 26, 26, "", "ERROR: Something else\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.recordSleep();
    env.scenario().command("qorctl sslcsrgen -p -t 2").output("KeyGenerationStarted");
    Polls(env, c.busy, c.last, c.status);
    auto r = env.Run({"sslcsrgen", "-g", "-t", "2"});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + kWait + kRunClear + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), Commands("qorctl sslcsrgen -p -t 2", c.polls));
    EXPECT_EQ(env.SleptMs(), static_cast<long long>(c.polls) * 10000);
  }
}

TEST(RemoteSslcsrgen, APollThatCannotBeSentEndsTheWait) {
  RemoteCommandEnv env;
  env.scenario().command("qorctl sslcsrgen -p").output("KeyGenerationStarted");
  Polls(env, 0, "Completed");
  env.web().fault("exec", qorsim::When::From(2), qorsim::Fault::Transport);
  auto r = env.Run({"sslcsrgen", "-g"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kRunStart + kWait + kRunClear);
  EXPECT_EQ(r.err, "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n");
}

TEST(RemoteSslcsrgen, GenerationAndDownload) {
  struct Case {
    std::string name;
    Words words;
    std::string pReply;  // of the -p command; "" : no such command in this case
    int exitCode;
    std::string out;
    Words commands;
  } cases[] = {
      {"generate, then download", {"-g", "-f", "csr.txt"}, "KeyGenerationStarted", 0,
       kWait + kRunClear + "CSR generated and downloaded from QOR successfully\n",
       {"qorctl sslcsrgen -p", kPoll, "qorctl sslcsrgen -f csrfile"}},
      {"download only", {"-f", "csr.txt", "-t", "3"}, "", 0, "CSR file downloaded from QOR successfully\n",
       {"qorctl sslcsrgen -f csrfile -t 3"}},
      {"older controller", {"-g", "-t", "2"}, "ok", 0, kWait + kRunClear + "CSR generated.\n",
       {"qorctl sslcsrgen -p -t 2", "qorctl sslcsrgen -g -t 2"}},
      {"older controller, then download", {"-g", "-f", "csr.txt"}, "ok", 0,
       kWait + kRunClear + "CSR generated and downloaded from QOR successfully\n",
       {"qorctl sslcsrgen -p", "qorctl sslcsrgen -g", "qorctl sslcsrgen -f csrfile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    env.scenario().commandGlob("qorctl sslcsrgen -p*").output(c.pReply);
    env.scenario().commandGlob("qorctl sslcsrgen -g*").output("CSR generated.");
    env.scenario().commandGlob("qorctl sslcsrgen -f csrfile*").output(kCsr);
    Polls(env, 0, "Completed");
    Words words = {"sslcsrgen"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(env.Commands(), c.commands);
    if (c.name != "older controller") {
      EXPECT_EQ(qortest::ReadFile(env.path("csr.txt")), kCsr);
    }
  }
}

TEST(RemoteSslcsrgen, RefusalsStatusAndFailedCommands) {
  struct Case {
    Words words;
    std::string command;  // the one command sent; "" none
    int status;           // its status
    std::string reply;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"sslcsrgen"}, "", 0, "", 4, "", kQor917Err},
      {{"sslcsrgen", "-s", "-g"}, "", 0, "", 4, "", kQor917Err},
      {{"sslcsrgen", "-s", "-f", "csr.txt"}, "", 0, "", 4, "", kQor917Err},
      {{"sslcsrgen", "-x"}, "", 0, "", 4, "", kQor917Err},
      {{"sslcsrgen", "-s", "-t", "2"}, "qorctl sslcsrgen -s -t 2", 0, "CSR status: none", 0, "CSR status: none\n", ""},
      {{"sslcsrgen", "-s"}, "qorctl sslcsrgen -s", 26, "", 26, "", ""},
      {{"sslcsrgen", "-f", "csr.txt"}, "qorctl sslcsrgen -f csrfile", 3, "no CSR", 1, "no CSR\n", ""},
      {{"sslcsrgen", "-f", "nodir/csr.txt"}, "qorctl sslcsrgen -f csrfile", 0, kCsr, 1, "",
       "ERROR: Unable to open file for writing.\n"},
      {{"SSLCSRGEN", "-g"}, "qorctl SSLCSRGEN -g", 0, "generic", 0, "generic\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + std::to_string(c.words.size()));
    RemoteCommandEnv env;
    if (!c.command.empty()) env.scenario().command(c.command).exitStatus(c.status).output(c.reply);
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), c.command.empty() ? Words{} : Words{c.command});
  }
}

}  // namespace
