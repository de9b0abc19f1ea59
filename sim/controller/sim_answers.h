// The default controller's answers: what the stand-in written by `qorsim init` says to the texts a
// newcomer types first (every example of the local and remote usage texts, the help listing and
// the help of each subcommand it lists, a configuration group, the logs). Command rules, hooks
// and the built-ins come first; these rows only fill in where nothing else answers.
#pragma once
#include <string_view>

#include "sim_command.h"
#include "sim_state.h"

namespace qorsim {

// The controller value that turns the table on ("1"); `qorsim init` writes it.
inline constexpr const char* kDefaultAnswersKey = "answers.default";

// The first row whose glob matches the whole text (case ignored), when the table is on.
bool DefaultAnswer(const State& state, std::string_view text, CommandResult* result);

}  // namespace qorsim
