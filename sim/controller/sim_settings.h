// The default controller's settings: one table of what `get`/`set` call an attribute
// ("Corvane.IPv4.Address") and `getconfig`/`config` a group object ("cfgLanNetworking cfgNicIpAddress"),
// with its value in a fresh controller. Both forms read and change one stored value (where the older
// stack keeps the setting: a configuration-group field, a LAN or SOL parameter, the LAN channel's
// access or an IPMI user; else the controller value a row names, so getniccfg and the IPMI LAN reads
// agree; else the state file "settings"), so the older set's groups show it too, and the
// configuration exports (ini, XML, JSON) are written from it and read back by the imports.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim_command.h"
#include "sim_state.h"

namespace qorsim {

inline constexpr const char* kSettingsFile = "settings";

// The texts the settings answer; true when the text is one of them (result filled).
//   qorctl get <attribute>                        "[Key=...]" and "<name>=<value>"
//   qorctl set <attribute> <value>                "Object value modified successfully."
//   qorctl getconfig -g <group> [-i N] [-o <object>]
//   qorctl config -g <group> [-i N] -o <object> <value>
//   qorctl config -f [-c] -g <group>\n<object>=<value>...   (an ini section pushed by config -f)
//   qorctl set -f -g <section>\n<attribute>=<value>...      (the same for set -f)
//     (a pushed command may carry further sections, each behind its line "[<section>]")
//   qorctl getconfig -f config -g <group>, qorctl get -f set -f <section>   (the ini save's texts)
//   qorctl setniccfg -d | -s <address> <mask> <gateway> | -o
bool SettingsAnswer(const State& state, std::string_view text, CommandResult* result);

// The configuration as an export file of the given form ("xml", "json" or "ini").
std::string SettingsExport(const State& state, std::string_view form);
// Applies an XML or JSON export (attributes by name); the count of values changed, -1 when the
// bytes are neither.
int SettingsImport(const State& state, std::string_view bytes);

// An attribute's value in a fresh controller (case ignored; "" when the table has no such
// attribute). The older stack's seed writes the names it holds as text from here.
std::string FreshSetting(std::string_view attribute);
// Every attribute that reads back (not a secret) with its value in a fresh controller.
std::vector<std::pair<std::string, std::string>> FreshSettings();

// The stored value of an attribute (case ignored); false when the table has no such attribute.
bool SettingValue(const State& state, std::string_view attribute, std::string* value);

}  // namespace qorsim
