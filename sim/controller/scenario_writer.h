// Test side: writes a scenario into a state directory readably, and reads back what the sim did.
//
//   qorsim::ScenarioWriter w(dir);             // a fresh default controller (InitState)
//   w.value("nic.ipv4.address", "10.0.0.7");
//   w.command("qorctl getniccfg").output("...").exitStatus(3).busyPolls(2);
//   w.commandGlob("qorctl sslcertupload *").expectFile(0);
//   w.fault("cmd.poll", 2, qorsim::Fault::Busy);
//   w.fault("cmd.open", qorsim::When::From(1), qorsim::Fault::Refuse, 0xC0);
//   ... run the program with QORSIM_DIR=dir ...
//   auto polls = qorsim::ReadLedger(dir, "cmd.poll");
//   EXPECT_TRUE(qorsim::ReadViolations(dir).empty());
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim_command.h"
#include "sim_fault.h"
#include "sim_ledger.h"
#include "sim_state.h"

namespace qorsim {

// One command rule file; every setter rewrites the file, so the rule stands as soon as it is written.
class CommandRule {
 public:
  CommandRule(State state, std::string name, bool glob, std::string pattern);
  CommandRule& output(std::string_view text);
  CommandRule& exitStatus(int status);
  CommandRule& busyPolls(uint32_t polls);
  CommandRule& channel(Channel channel);
  CommandRule& when(When when);
  CommandRule& expectFile(std::string_view slot);
  CommandRule& expectFile(uint8_t fileType) { return expectFile(FileSlot(fileType)); }
  CommandRule& giveFile(std::string_view slot, std::string_view bytes);
  CommandRule& giveFile(uint8_t fileType, std::string_view bytes) { return giveFile(FileSlot(fileType), bytes); }
  // The command writes a file onto its partition / reads one from it (sim_partfiles.h).
  CommandRule& writeOnPartition(std::string_view name, std::string_view bytes);
  CommandRule& readFromPartition(std::string_view name);
  // The host file at this absolute path becomes a named pipe without a writer when the command runs.
  CommandRule& hostPipe(std::string_view path);
  // Web: the reply in the compressed form, announcing rawLength raw bytes (-1: the output's).
  CommandRule& compressed(long rawLength = -1);
  const std::string& name() const { return name_; }  // "commands/003"

 private:
  void save();
  State state_;
  std::string name_;
  std::string headers_;  // the fixed "match:"/"glob:" line and every header added so far
  std::string output_;
};

// Output the controller hands out in numbered pieces: the size rule (when there is a size command,
// answering the total of the pieces), one rule per piece, the closing reply, the remove rule.
struct PieceSource {
  std::string sizeCommand;    // "": none
  std::string pieceFormat;    // one %d
  std::string removeCommand;  // "": none
  bool compressed = false;    // pieces in the compressed form (raw bytes)
  std::string closing = "Complete";
};

// Environment of a test run: "1" makes every fresh controller's library report the length it
// received (the setting "hxl.lengthreported", sim_cmdservice.h); otherwise the strict default.
inline constexpr char kLengthReportedVariable[] = "QORTEST_LENGTH_REPORTED";

class ScenarioWriter {
 public:
  // Starts from a fresh default controller unless `fresh` is false (then adds to what is there).
  explicit ScenarioWriter(std::string dir, bool fresh = true);
  const State& state() const { return state_; }
  const std::string& dir() const { return state_.dir(); }

  ScenarioWriter& value(std::string_view key, std::string_view value);  // in the "controller" file
  ScenarioWriter& value(std::string_view file, std::string_view key, std::string_view value);
  ScenarioWriter& fault(std::string_view exchange, uint32_t nth, Fault::Kind kind, uint32_t value = 0);
  ScenarioWriter& fault(std::string_view exchange, When when, Fault::Kind kind, uint32_t value = 0);
  CommandRule command(std::string_view text);         // the exact text
  CommandRule commandGlob(std::string_view pattern);  // fnmatch pattern
  ScenarioWriter& fileFromHost(std::string_view slot, std::string_view bytes);  // as if sent already
  // The pieces as given / data cut into pieces of pieceBytes (the last the rest).
  ScenarioWriter& pieces(const PieceSource& source, const std::vector<std::string>& pieces);
  ScenarioWriter& pieces(const PieceSource& source, std::string_view data, size_t pieceBytes);

 private:
  CommandRule rule(bool glob, std::string_view pattern);
  State state_;
};

}  // namespace qorsim
