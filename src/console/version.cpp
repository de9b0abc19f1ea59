/*
 * Prints the version block and the local usage text as fixed lines through the shared console
 * output. The usage text returns 1 and the version handler 2, whether or not it was given options,
 * so that status does not tell the two cases apart.
 */
#include "version.h"

#include "output.h"
#include "tracelog.h"

const char* const kQorctlVersionText = "10.2.0.0";

int QorctlShowVersionInfo() {
  QOR_TRACE_DEBUG("Software Version\n");
  QorctlPrint("QORCTL version %s", kQorctlVersionText);
  QorctlPrint("Copyright (c) 2008-2026 Zelkor Inc. or its subsidiaries.");
  QorctlPrint("All Rights Reserved");
  return 0;
}

int QorctlUsage() {
  static const char* const kLines[] = {
      "QORCTL usage syntax:\n",
      " qorctl <subcommand> <options>\n",
      "Examples:\n",
      " qorctl getsysinfo",
      " qorctl getsysinfo -d",
      " qorctl getniccfg",
      " qorctl setniccfg -d",
      " qorctl setniccfg -s 192.168.0.120 255.255.255.0 192.168.0.1",
      " qorctl getconfig -g cfgLanNetworking",
      "",
      "Display a list of available subcommands for the QOR:",
      "",
      " qorctl help",
      "",
      "Display more detailed help for a specific subcommand:",
      "",
      " qorctl help <subcommand>",
  };
  for (const char* line : kLines) QorctlPrint("%s", line);
  return 1;
}

int QorctlVersion(QorctlExecutionContext* /*context*/, int count, char** /*words*/) {
  // The count includes the subcommand word itself: "version" alone gives 1, and one option makes
  // it 2 and leads to the error.
  if (count < 2) {
    QorctlPrint("%s", " ");
    QorctlShowVersionInfo();
    QorctlPrint("%s", " ");
  } else {
    QorctlError("The specified subcommand does not take any options");
  }
  return 2;
}
