// The chassis controller behind the proxy relay: answers the relay lines that reach the command
// interpreter on the proxy channel (pass-through operations 6 and 7) and no rule took. A hook on
// that channel (ChassisInstall); rules with `channel: proxy` still script any line first (codes,
// replies without <RC>, an empty or missing <SID>, refused imports).
//
// Relay lines and their answers (S is a session id "S1", "S2", ... in the order of logins):
//   "<line> --hostID X --proxy"            login: opens S, "<RC>0</RC><SID>S</SID>"
//   "<line> --sid S --putfilename N --importfile"
//                                          binds the last proxy upload (file slot 16) to the name N
//                                          (files/chassis.N): "<RC>0</RC><SID>S</SID>"; no upload
//                                          waiting is a violation and "<RC>0x1</RC>"
//   "qorctl getfile remove --sid S --export"  drops S's kept output: "<RC>0</RC>"
//   "qorctl getfile I --sid S --export"   piece I of S's kept output (chassis.piece bytes a piece,
//                                          default 1024); past the end "Complete"; the same for
//                                          "gimmelog" and "getqordump" (and their "remove" lines)
//   "<line> --sid S --... --importtavor"   a firmware image block announced: "<RC>0</RC>"
//   "<line> --sid S --export"              runs <line> (rules, built-ins, then the chassis commands
//                                          below), keeps its output for pieces and answers
//                                          "<RC>0</RC><CMDOUTPUT>..</CMDOUTPUT><CMDRC>exit</CMDRC>",
//                                          the output entity-escaped; with chassis.capability = 1
//                                          "<CAPABILITY>1</CAPABILITY>" and no output (it waits for
//                                          the pieces)
//   "<line> --sid S --exportfile"          the same as "--export" (a file's text as the output)
//   "<line> --sid S --logout"              closes S: "<RC>0</RC>"
// A line with an id that names no open session answers "<RC>0x8</RC>". The relay lines' own exit
// status (op 5) is 0; a rule's `exit:` scripts another.
// Chassis commands (the subcommands the chassis runs without output): sshpkauth, krbkeytabupload,
// usercertupload, sslcertupload, sslkeyupload, sslcsrgen; more rows join with their relay features.
// "chassislog" and "qordump" keep the controller value chassis.log / chassis.dump for their pieces and answer "<RC>0</RC><CMDRC>0</CMDRC>"
// (unless a rule answers the line).
// State file "chassis" (key = value): next, session.S (the host id of its login), output.S.
// At unload (ChassisCheckAtUnload) every session never logged out is a violation.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "sim_state.h"

namespace qorsim {

inline constexpr const char* kChassisFile = "chassis";

// Installs the chassis as the hook of the proxy channel.
void ChassisInstall();
// A violation for each open session; closes them.
void ChassisCheckAtUnload(const State& state);
// The open sessions (test side).
std::vector<std::string> ChassisOpenSessions(const State& state);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" for the five characters.
std::string ChassisEscape(std::string_view text);

// True for the name of a piece line of the chassis ("gimmelog", "getqordump", "getfile"): the
// chassis hands an export's output out in those pieces itself.
bool ChassisPieceStem(std::string_view name);
// True for a subcommand whose output the chassis keeps itself ("chassislog", "qordump": the
// controller values chassis.log and chassis.dump).
bool ChassisKeepsOutput(std::string_view subcommand);

}  // namespace qorsim
