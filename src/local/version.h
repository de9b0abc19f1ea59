// The version block and the local usage text.
#pragma once

extern const char* const kQorctlVersionText;  // "10.2.0.0"

// Prints "QORCTL version %s", the rights-holder line and "All Rights Reserved"; returns 0.
int QorctlShowVersionInfo();

// Prints the local usage text; returns 1.
int QorctlUsage();
