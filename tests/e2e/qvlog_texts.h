// The texts the qvlog tests expect, as the user sees them.
#pragma once
#include <string>

namespace qvlogtest {

inline const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
inline const std::string kUsbText =
    "ERROR: Unable to perform the requested operation.\n       Check the status of USB Host Controller in the Host "
    "OS device settings.\n       If disabled, enable it and retry the operation.\n";
// The fall-back's wait text (its own line end, then the print's).
inline const std::string kWait =
    "Please wait while the logs are being fetched. It may take several minutes \nto complete this operation.\n\n";
inline const std::string kDone = "QVLog exported successfully\n";
inline const std::string kClear = "\r" + std::string(77, ' ') + "\r";
inline const std::string kArbitratorNote =
    "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by running "
    "\"/etc/init.d/usbarbitrator stop\"\n";

}  // namespace qvlogtest
