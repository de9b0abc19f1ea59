// Scripted faults: a test names an exchange ("hxl.HXLIPMCommand", "cmd.open", "web.exec", ...) and
// the occurrences of it that fail, and how. The protocol module that owns the exchange asks
// TakeFault once per occurrence and turns the answer into its own failure form (an entry point that
// returns 0, an IPMI status 3, a completion code, a refused open, a short reply ...).
//
// File "faults", one rule a line:   <exchange> <when> <kind> [value]    ('#' starts a comment)
//   when:  3      the third occurrence only
//          3..    the third and every later one
//          3x2    two occurrences from the third (third and fourth)
//   kind:  transport | timeout | busy | cc | refuse | short   (value: decimal or 0x hex, default 0)
// Occurrences are counted per exchange in the file "counters", across the processes of one test,
// only for exchanges that some rule names (an exchange without a rule costs no file access).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "sim_state.h"

namespace qorsim {

struct Fault {
  enum Kind : uint8_t {
    None,       // no fault: answer normally
    Transport,  // the transport fails (entry point returns failure, connection drops)
    Timeout,    // the controller does not answer in time (IPMI status 3, HTTP time-out)
    Busy,       // the controller is busy (IPMI status 8, HTTP 503)
    Completion, // the answer carries completion code `value`
    Refuse,     // the controller refuses with status `value` (e.g. an open answered 0xC0)
    Short,      // the answer is cut to `value` bytes
  };
  // The value of a transport fault whose connection goes before the request is handled (the web
  // server's kept-alive connection let go): nothing runs.
  static constexpr uint32_t kBeforeHandling = 1;
  Kind kind = None;
  uint32_t value = 0;
  explicit operator bool() const { return kind != None; }
};

const char* FaultKindName(Fault::Kind kind);
bool ParseFaultKind(std::string_view name, Fault::Kind* kind);

// A set of occurrences: `count` of them from the `first` (1-based); count 0 means every later one.
struct When {
  uint32_t first = 1;
  uint32_t count = 1;
  static When Nth(uint32_t n) { return {n, 1}; }
  static When From(uint32_t n) { return {n, 0}; }
  static When Times(uint32_t n, uint32_t times) { return {n, times}; }
  static When Always() { return {1, 0}; }
  bool covers(uint32_t occurrence) const {
    return occurrence >= first && (count == 0 || occurrence - first < count);
  }
  std::string text() const;  // "3", "3..", "3x2"
};
bool ParseWhen(std::string_view text, When* when);  // false on a malformed text

// Counts this occurrence of `exchange` and returns the fault the scenario scripts for it (the first
// matching rule), or a Fault of kind None.
Fault TakeFault(const State& state, std::string_view exchange);

// Adds one to the named occurrence counter and returns the new value (1 on the first call).
uint32_t BumpCounter(const State& state, std::string_view counter);

}  // namespace qorsim
