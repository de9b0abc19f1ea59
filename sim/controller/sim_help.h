// The default controller's help: the list of the subcommands it answers ("qorctl help") and the usage
// text of each ("qorctl help <subcommand>"): its synopsis, its options and the examples that the tour
// test (tests/e2e/tour_test.cpp) runs in every mode. A subcommand the default controller learns gets
// an entry here with the forms it answers.
#pragma once
#include <string>
#include <string_view>

namespace qorsim {

// The list: one line per subcommand, "<name padded to 20> -- <description>".
std::string HelpListing();

// The usage text of a subcommand (name compared ignoring case); false for a name without help.
bool HelpText(std::string_view name, std::string* text);

// What a usage text says for a name without help.
inline constexpr char kNoHelpText[] = "No detailed help is available for this subcommand on this controller.";

}  // namespace qorsim
