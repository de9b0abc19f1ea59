// The host configuration files the configuration commands of every mode rewrite: a file read back
// without the lines that set a password, which then replaces the file in one step.
#pragma once

#include "qorctl_status.h"

// Removes every line that sets a password from the ini file at path (outside '#' comments and
// before a ';'), through "<path>_qorctl.tmp", which replaces the file. 0 done or nothing to remove
// (the copy then stays beside the file); 2 null path; 17 the file cannot be read or replaced
// ("Unable to open config file for writing." for the latter; the file is then unchanged).
QorctlStatus QorctlConfigRemovePasswordsFromFile(const char* path);
// True when the piece of a line sets a password (the rule above).
bool QorctlIsPasswordPiece(const char* piece);
