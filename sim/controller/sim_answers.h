// The default controller's answers: what the stand-in written by `qorsim init` says to every
// subcommand along its main road (the usage examples, the help, the settings of sim_settings.h,
// certificates, keys, logs, reports, inventories, configuration exports and imports, the job queue).
// Uploads are kept where the next download or view reads them back ("kept/<name>" in the state).
// Command rules, hooks and the built-ins come first; these rows only fill in where nothing else answers.
#pragma once
#include <string_view>

#include "sim_command.h"
#include "sim_state.h"

namespace qorsim {

// The controller value that turns the table on ("1"); `qorsim init` writes it.
inline constexpr const char* kDefaultAnswersKey = "answers.default";

// The first row whose glob matches the whole text (case ignored), when the table is on.
bool DefaultAnswer(const State& state, std::string_view text, Channel channel, CommandResult* result);

// What the default controller holds under a kept name ("sslcert.1", "tsr.zip", "config.export"):
// the last file uploaded or made, else its default; false when the name is not one it keeps.
bool ControllerFile(const State& state, std::string_view name, std::string* bytes);

// Writes the default controller as people at a shell meet it (what `qorsim init DIR` writes): a
// fresh state (InitState), the stored settings of every group of the older stack
// (SeedLegacyController) with an SD card and one partition, the default answers on, the web account root / plrn58e3 and an attached
// partition presented at /dev/sdq.
bool InitDefaultController(const State& state);

}  // namespace qorsim
