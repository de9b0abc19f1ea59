// The remote-mode usage text, which the local banners print as well.
#pragma once

// Prints the remote usage lines with QorctlPrint; returns the result of the last print.
int RemoteQorctlUsage();
