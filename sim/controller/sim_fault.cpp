/*
 * Picks the scripted fault for one occurrence of an exchange. TakeFault parses the whole rule text
 * afresh on each call, keeps the rules for its exchange, gets the occurrence number from
 * BumpCounter and returns the fault of the first rule that covers it. The count is kept in a state
 * file, not in memory, so it carries on from one call to the next.
 */
#include "sim_fault.h"

#include <sstream>

#include "sim_ledger.h"

namespace qorsim {
namespace {

// Parsing and printing both search this table, so a kind left out of it prints as "?" and cannot
// be scripted.
constexpr struct {
  Fault::Kind kind;
  const char* name;
} kKindNames[] = {
    {Fault::None, "none"},     {Fault::Transport, "transport"}, {Fault::Timeout, "timeout"},
    {Fault::Busy, "busy"},     {Fault::Completion, "cc"},       {Fault::Refuse, "refuse"},
    {Fault::Short, "short"},
};

struct FaultRule {
  std::string exchange;
  When when;
  Fault fault;
};

// Parses one rule line; false for a comment, a blank line or a malformed line.
bool ParseRule(const std::string& line, FaultRule* rule) {
  std::istringstream in(line);
  std::string exchange, when, kind, value;
  if (!(in >> exchange >> when >> kind) || exchange[0] == '#') return false;
  in >> value;
  long n = 0;
  if (!ParseWhen(when, &rule->when) || !ParseFaultKind(kind, &rule->fault.kind)) return false;
  // A missing value leaves n at 0, but one that is not a number rejects the whole line.
  if (!value.empty() && !ParseNumber(value, &n)) return false;
  rule->exchange = exchange;
  rule->fault.value = static_cast<uint32_t>(n);
  return true;
}

}  // namespace

const char* FaultKindName(Fault::Kind kind) {
  for (auto& k : kKindNames) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

bool ParseFaultKind(std::string_view name, Fault::Kind* kind) {
  for (auto& k : kKindNames) {
    if (name == k.name) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

std::string When::text() const {
  std::string s = std::to_string(first);
  if (count == 0) return s + "..";
  if (count > 1) return s + "x" + std::to_string(count);
  return s;
}

bool ParseWhen(std::string_view text, When* when) {
  std::string t(text);
  long first = 0, count = 1;
  size_t dots = t.find(".."), x = t.find('x');
  if (dots != std::string::npos) {
    // For "3.." the dots are at 1 and the size is 3, so 1 + 2 fits; "3..5" has size 4 and fails.
    if (dots + 2 != t.size() || !ParseNumber(t.substr(0, dots), &first)) return false;
    count = 0;
  } else if (x != std::string::npos) {
    if (!ParseNumber(t.substr(0, x), &first) || !ParseNumber(t.substr(x + 1), &count) || count < 1)
      return false;
  } else if (!ParseNumber(t, &first)) {
    return false;
  }
  if (first < 1) return false;
  *when = {static_cast<uint32_t>(first), static_cast<uint32_t>(count)};
  return true;
}

uint32_t BumpCounter(const State& state, std::string_view counter) {
  if (!state.ok()) return 1;
  // The lock spans the read and the write back; otherwise two callers could read the same number
  // and both take one occurrence.
  StateLock lock(state);
  uint32_t n = static_cast<uint32_t>(state.numberOr(kCountersFile, counter, 0)) + 1;
  state.setValueUnlocked(kCountersFile, counter, std::to_string(n));
  return n;
}

Fault TakeFault(const State& state, std::string_view exchange) {
  std::string text;
  if (!state.read(kFaultsFile, &text)) return {};
  std::vector<FaultRule> rules;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    FaultRule rule;
    if (ParseRule(line, &rule)) {
      if (rule.exchange == exchange) rules.push_back(rule);
    } else if (!Trim(line).empty() && Trim(line)[0] != '#') {
      RecordViolation(state, "faults: malformed line: " + line);
    }
  }
  if (rules.empty()) return {};
  uint32_t occurrence = BumpCounter(state, exchange);
  // File order decides between overlapping rules: "2 busy" above "1.. timeout" gives timeout,
  // busy, timeout.
  for (auto& rule : rules) {
    if (rule.when.covers(occurrence)) return rule.fault;
  }
  return {};
}

}  // namespace qorsim
