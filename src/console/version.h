// The version block and the local usage text.
#pragma once

extern const char* const kQorctlVersionText;  // "10.2.0.0"

// Prints "QORCTL version %s", the rights-holder line and "All Rights Reserved"; returns 0.
int QorctlShowVersionInfo();

// Prints the local usage text; returns 1.
int QorctlUsage();

struct QorctlExecutionContext;
// Handler of the "version" row of the local command table (count: words from the subcommand on):
// the version block between two lines of one blank, or an error when options follow; returns 2.
int QorctlVersion(QorctlExecutionContext* context, int count, char** words);
