/*
 * Turns exchange records into escaped, tab-separated lines appended through State, and reads them
 * back. Writing goes through FormatLedgerLine and reading through ParseLedgerLine, so both must
 * keep the same field order and escaping. The readers open their own State from a directory, so
 * they see what was stored, not a writer's memory. Violations take the same path with one escaped
 * text a line.
 */
#include "sim_ledger.h"

#include <array>
#include <sstream>

namespace qorsim {
namespace {

// The newline that ends the last record adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string FormatLedgerLine(const LedgerRecord& r) {
  return EscapeText(r.channel) + "\t" + EscapeText(r.args) + "\t" + ToHex(r.request) + "\t" +
         ToHex(r.response) + "\t" + EscapeText(r.result);
}

bool ParseLedgerLine(std::string_view line, LedgerRecord* r) {
  std::array<std::string_view, 5> f;
  size_t start = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    size_t tab = line.find('\t', start);
    // The first four fields must end at a tab and the fifth must not, so three or five tabs both
    // fail.
    if ((tab == std::string_view::npos) != (i + 1 == f.size())) return false;
    f[i] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    start = tab + 1;
  }
  // Filled apart from *r, so a line with bad hex leaves the caller's record untouched.
  LedgerRecord out;
  out.channel = UnescapeText(f[0]);
  out.args = UnescapeText(f[1]);
  if (!FromHex(f[2], &out.request) || !FromHex(f[3], &out.response)) return false;
  out.result = UnescapeText(f[4]);
  *r = std::move(out);
  return true;
}

void LedgerAppend(const State& state, const LedgerRecord& record) {
  state.append(kLedgerFile, FormatLedgerLine(record) + "\n");
}

void LedgerAppend(const State& state, std::string_view channel, std::string_view args,
                  std::span<const uint8_t> request, std::span<const uint8_t> response,
                  std::string_view result) {
  // Returns before the spans are copied into a record that could not be stored.
  if (!state.ok()) return;
  LedgerAppend(state, LedgerRecord{std::string(channel), std::string(args),
                                   {request.begin(), request.end()},
                                   {response.begin(), response.end()}, std::string(result)});
}

std::vector<LedgerRecord> ReadLedger(const std::string& dir) {
  std::vector<LedgerRecord> records;
  for (auto& line : Lines(State(dir).readOr(kLedgerFile))) {
    LedgerRecord r;
    if (ParseLedgerLine(line, &r)) records.push_back(std::move(r));
  }
  return records;
}

std::vector<LedgerRecord> ReadLedger(const std::string& dir, std::string_view channel) {
  std::vector<LedgerRecord> out;
  for (auto& r : ReadLedger(dir)) {
    std::string_view c = r.channel;
    // "cmd" takes "cmd" and "cmd.send" but not "cmdx"; the size test keeps the index of the dot in
    // range.
    if (c == channel || (c.size() > channel.size() && c.substr(0, channel.size()) == channel &&
                         c[channel.size()] == '.'))
      out.push_back(std::move(r));
  }
  return out;
}

void RecordViolation(const State& state, std::string_view what) {
  state.append(kViolationsFile, EscapeText(what) + "\n");
}

std::vector<std::string> ReadViolations(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& line : Lines(State(dir).readOr(kViolationsFile))) out.push_back(UnescapeText(line));
  return out;
}

}  // namespace qorsim
