/*
 * Turns chained test calls into the text files of a simulated controller's state directory. A
 * command rule is held in memory as header lines plus an output, and each setter changes one of
 * them and writes the whole rule file again. Settings and faults go straight to their own files
 * through the shared State. The piece helpers build on the command rules, adding one rule for each
 * request a client makes while it fetches a long output.
 */
#include "scenario_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorsim {

CommandRule::CommandRule(State state, std::string name, bool glob, std::string pattern)
    : state_(std::move(state)), name_(std::move(name)) {
  headers_ = std::string(glob ? "glob: " : "match: ") + EscapeText(pattern) + "\n";
  save();
}

// The empty line ends the headers, so the output may hold newlines and lines that look like
// headers.
void CommandRule::save() { state_.write(name_, headers_ + "\n" + output_); }

CommandRule& CommandRule::output(std::string_view text) {
  // Replaces the earlier output, whereas the other setters append a header line, so calling one of
  // those twice leaves both lines in the file.
  output_ = text;
  save();
  return *this;
}

CommandRule& CommandRule::exitStatus(int status) {
  headers_ += "exit: " + std::to_string(status) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::busyPolls(uint32_t polls) {
  headers_ += "busy: " + std::to_string(polls) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::channel(Channel channel) {
  headers_ += std::string("channel: ") + ChannelName(channel) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::when(When when) {
  headers_ += "when: " + when.text() + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::expectFile(std::string_view slot) {
  headers_ += "from-host: " + std::string(slot) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::giveFile(std::string_view slot, std::string_view bytes) {
  std::string file = name_ + "." + std::string(slot);
  // Written before the header that names it, so the saved rule does not point at a file still to
  // come. Rule commands/003 with slot 11 gives commands/003.11.
  state_.write(file, bytes);
  headers_ += "to-host: " + std::string(slot) + " " + file + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::writeOnPartition(std::string_view name, std::string_view bytes) {
  // The ".p." keeps a partition file apart from a slot file of the same name: commands/003.p.11
  // beside commands/003.11.
  std::string file = name_ + ".p." + std::string(name);
  state_.write(file, bytes);
  headers_ += "to-partition: " + std::string(name) + " " + file + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::hostPipe(std::string_view path) {
  headers_ += "host-pipe: " + std::string(path) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::readFromPartition(std::string_view name) {
  headers_ += "from-partition: " + std::string(name) + "\n";
  save();
  return *this;
}

CommandRule& CommandRule::compressed(long rawLength) {
  // A negative length leaves the number out; 0 is still written.
  headers_ += "form: compressed" + (rawLength >= 0 ? " " + std::to_string(rawLength) : std::string()) + "\n";
  save();
  return *this;
}

ScenarioWriter::ScenarioWriter(std::string dir, bool fresh) : state_(std::move(dir)) {
  if (!fresh) return;
  InitState(state_);
  // A test run may ask for the library that reports lengths as every fresh controller's setting.
  const char* reported = getenv(kLengthReportedVariable);
  if (reported != nullptr && strcmp(reported, "1") == 0) value("hxl.lengthreported", "1");
}

ScenarioWriter& ScenarioWriter::value(std::string_view key, std::string_view value) {
  // The parameter hides the method of the same name, hence this->.
  return this->value(kControllerFile, key, value);
}

ScenarioWriter& ScenarioWriter::value(std::string_view file, std::string_view key, std::string_view value) {
  state_.setValue(file, key, value);
  return *this;
}

ScenarioWriter& ScenarioWriter::fault(std::string_view exchange, uint32_t nth, Fault::Kind kind, uint32_t value) {
  return fault(exchange, When::Nth(nth), kind, value);
}

ScenarioWriter& ScenarioWriter::fault(std::string_view exchange, When when, Fault::Kind kind, uint32_t value) {
  char buf[32];
  snprintf(buf, sizeof buf, " 0x%x", value);
  state_.append(kFaultsFile, std::string(exchange) + " " + when.text() + " " + FaultKindName(kind) + buf + "\n");
  return *this;
}

CommandRule ScenarioWriter::command(std::string_view text) { return rule(false, text); }

CommandRule ScenarioWriter::commandGlob(std::string_view pattern) { return rule(true, pattern); }

CommandRule ScenarioWriter::rule(bool glob, std::string_view pattern) {
  size_t n = 1;
  for (auto& f : state_.list(kCommandsDir)) {
    // Side files carry a dot in their names and are not counted. With 001, 001.11 and 002 present,
    // the next rule is 003. This works because a rule's constructor already saves its file, and it
    // relies on no rule file being removed in between.
    if (f.find('.') == std::string::npos) ++n;
  }
  char name[32];
  snprintf(name, sizeof name, "%s/%03zu", kCommandsDir, n);
  return CommandRule(state_, name, glob, std::string(pattern));
}

ScenarioWriter& ScenarioWriter::fileFromHost(std::string_view slot, std::string_view bytes) {
  StoreFileFromHost(state_, slot, bytes);
  return *this;
}

ScenarioWriter& ScenarioWriter::pieces(const PieceSource& source, const std::vector<std::string>& pieces) {
  size_t total = 0;
  for (const auto& p : pieces) total += p.size();
  if (!source.sizeCommand.empty()) command(source.sizeCommand).output(std::to_string(total));
  auto pieceCommand = [&](size_t n) {
    char text[256];
    // The format must hold exactly one int conversion, and text beyond 255 characters is cut.
    snprintf(text, sizeof text, source.pieceFormat.c_str(), static_cast<int>(n));
    return command(text);
  };
  for (size_t n = 0; n < pieces.size(); ++n) {
    CommandRule rule = pieceCommand(n);
    if (source.compressed) rule.compressed();
    rule.output(pieces[n]);
  }
  // The closing reply sits one past the last piece: three pieces answer 0 to 2 and the closing
  // answers 3. Without pieces it answers 0.
  pieceCommand(pieces.size()).output(source.closing);
  if (!source.removeCommand.empty()) command(source.removeCommand).output("");
  return *this;
}

ScenarioWriter& ScenarioWriter::pieces(const PieceSource& source, std::string_view data, size_t pieceBytes) {
  std::vector<std::string> cut;
  // pieceBytes must be above 0, or the loop never advances. Ten bytes cut by 4 give pieces of 4, 4
  // and 2.
  for (size_t at = 0; at < data.size(); at += pieceBytes) cut.emplace_back(data.substr(at, pieceBytes));
  return pieces(source, cut);
}

}  // namespace qorsim
