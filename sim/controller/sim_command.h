// The controller's command interpreter: runs a "qorctl ..." command text that reached the controller
// over one of its channels and says what the controller answers. The protocol modules (pass-through
// command service, proxy relay, web server) carry the text in and the answer out; this decides it.
//
// Order of decision for a text:
//   1. the test's command rules (files under "commands/", in name order; the first that matches);
//   2. the hook of the channel, when a module installed one (SetChannelHook; e.g. the proxy relay);
//   3. the built-in commands (getsysinfo, getniccfg, getversion), from the controller values;
//   4. otherwise the syntax error "QOR917 : The syntax of the specified command is not correct."
//      with exit status 2 (the program's own status for a syntax error, so both sides agree).
// Every run is logged in the ledger as channel "run.<channel>" (args: the text; result: "exit=N by
// <source>") and its exit status is kept in the file "last-exit" for the exit-status operation.
//
// Command rule file (commands/NNN): header lines "name: value" up to the first empty line, then the
// output, verbatim (binary-safe; no output when there is no empty line):
//   match: qorctl getniccfg        the exact text      (or)  glob: qorctl getconfig -g *  (fnmatch)
//                                  (both escaped as EscapeText writes them: "\\" for a backslash)
//   channel: local|proxy|web       only on that channel (default: any)
//   when: 2..                      only on these matches of the rule (counted like fault occurrences)
//   exit: 3                        exit status (default 0)
//   busy: 2                        busy answers to polls before the output is ready (default 0)
//   from-host: 0                   expects a file in slot "0" from the host (see the mailbox below)
//   to-host: 14 commands/001.14    gives the bytes of that state file to the host in slot "14"
//   from-partition: challenge.json the command reads that file from its partition (sim_partfiles.h)
//   to-partition: swinvlocal commands/001.p.swinvlocal   the command writes that file onto it
//   form: compressed [N]           the web server answers in the compressed form (raw bytes),
//                                  announcing N raw bytes when given (default: the output's length)
// A header the interpreter does not know is recorded as a violation.
//
// Host-file mailbox (directory "files/"): a file slot is a short name, for pass-through files the
// decimal file type. A module that received a whole file from the host stores it with
// StoreFileFromHost ("files/from-host.<slot>"); a rule's from-host moves it to "files/received.<slot>"
// (a missing file is a violation). A rule's to-host puts bytes in "files/to-host.<slot>", which the
// module serves with FileForHost.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim_state.h"

namespace qorsim {

enum class Channel : uint8_t { Local, Proxy, Web };
const char* ChannelName(Channel channel);  // "local", "proxy", "web"
bool ParseChannel(std::string_view name, Channel* channel);

struct FileEffect {
  bool toHost = false;  // false: a file expected from the host; true: a file given to the host
  std::string slot;
  bool ok = true;       // false: the expected file had not arrived / the given file was missing
};

struct CommandResult {
  std::string output;
  int exitStatus = 0;
  uint32_t busyPolls = 0;         // the module answers "busy" this many polls before the output
  std::vector<FileEffect> files;  // side effects already applied to the mailbox
  std::string source;             // who answered: "commands/003", "hook", "builtin", "syntax"
  bool compressed = false;        // web: the compressed form
  long rawLength = -1;            // web, compressed: the raw length announced (-1: the output's)
};

inline constexpr const char* kSyntaxErrorText = "QOR917 : The syntax of the specified command is not correct.";
inline constexpr int kSyntaxErrorExit = 2;

CommandResult RunCommand(const State& state, std::string_view text, Channel channel);
CommandResult RunCommand(std::string_view text, Channel channel);  // State::FromEnv()

// The answer of the rules, then the built-ins, for a text: what RunCommand would answer without the
// hooks, the ledger record and the exit status it keeps. False when neither answers.
bool AnswerText(const State& state, std::string_view text, Channel channel, CommandResult* result);

// Exit status of the last command the controller ran (any channel); 0 when none ran yet.
int LastExitStatus(const State& state);

// A module's own answer for texts that no rule matched on its channel; true when it answered.
using CommandHook = bool (*)(const State& state, std::string_view text, Channel channel, CommandResult* result);
void SetChannelHook(Channel channel, CommandHook hook);  // nullptr removes it

// Host-file mailbox.
std::string FileSlot(uint8_t fileType);  // "14"
bool StoreFileFromHost(const State& state, std::string_view slot, std::string_view bytes);
bool FileForHost(const State& state, std::string_view slot, std::string* bytes);
// Test side: the bytes a command took from the host (falls back to a file not yet taken).
bool ReceivedFile(const State& state, std::string_view slot, std::string* bytes);

// Controller values: the "controller" file of the state, else the built-in default, else "".
std::string ControllerValue(const State& state, std::string_view key);
// A field getsysinfo shows: "chassis.power" (ON or OFF), a system-information parameter
// ("sysinfo.d1", read as the IPMI reads find it) or a controller value.
std::string SysInfoField(const State& state, std::string_view key);

// Built-in defaults of the state files ({file, key, value} rows; `qorsim init` writes them all).
struct DefaultValue {
  const char* file;
  const char* key;
  const char* value;
};
std::vector<DefaultValue> DefaultValues();
const char* DefaultValueOf(std::string_view file, std::string_view key);  // nullptr when none
// Writes a fresh default controller into the directory (creates it; removes the ledger, violations,
// counters, last exit status, command rules and mailbox files of an earlier run).
bool InitState(const State& state);

}  // namespace qorsim
