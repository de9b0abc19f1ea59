// Whether the controller reaches the server's BMC, asked through the object manager, and the
// authentication context that the check hands to it. Nothing in the command tables calls them.
#pragma once
#include <cstdint>

#include "objmgr.h"

struct QorctlExecutionContext;

// The marker file whose presence skips the check.
extern const char* const kQorctlStandaloneFile;  // "/var/tmp/qor_standalone"

// The context the check passes to the object manager; null until set.
extern AuthContext* pAuthContext;

uint32_t QorctlSetAuthContext(AuthContext* context);
// 0 connected (or the check skipped), 1 not connected (the note printed) or no context, 9 the read
// was refused for privileges (the message printed).
uint32_t QorctlCheckBMCConnectivity(QorctlExecutionContext* context);
