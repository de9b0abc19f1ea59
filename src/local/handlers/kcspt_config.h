// Host side of the configuration commands "config" and "set", and the operations other
// configuration handlers share: the support probe, the section push and the password removal.
#pragma once
#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;

// Runs text on the controller to learn whether it knows the command: 1 when the exchange succeeded
// and the reply does not hold "QOR1281: Unable to run the command because an invalid command is
// entered."; else 0, after the reply (when there is one) was printed. The command really runs.
// status (optional) receives the exchange status (0 when the text was never sent), so a caller can
// tell a failed exchange from an unknown command.
int isCommandSupported(const char* text, uint32_t* status = nullptr);
