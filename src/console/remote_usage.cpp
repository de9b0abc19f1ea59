/*
 * Prints the fixed remote-mode syntax and examples, line by line, through the shared console
 * output.
 */
#include "remote_usage.h"

#include "output.h"

int RemoteQorctlUsage() {
  static const char* const kLines[] = {
      "Remote QORCTL usage syntax:\n",
      " qorctl -r <QOR IP address> -u <username> -p <password> <subcommand> <options>",
      " qorctl -r <QOR IP address> -i <subcommand> <options>\n",
      " The \"-i\" option allows the username and password to be entered interactively.",
      "",
      "Examples:\n",
      " qorctl -r 192.168.0.120 -u qoruser1 -p wimbo47k getsysinfo",
      " qorctl -r 192.168.0.120 -u qoruser2 -p plrn58e3 getqortime",
      " qorctl -r 192.168.0.120 -u qoruser5 -p tuvemrop help getsysinfo",
      "",
      "Display a list of available subcommands for the remote QOR:",
      "",
      " qorctl -r <QOR IP address> -u <username> -p <password> help",
      "",
      "Display more detailed help for a specific subcommand:",
      "",
      " qorctl -r <QOR IP address> -u <username> -p <password> help <subcommand>",
  };
  int result = 1;
  // Each print adds its own line end, so an entry that ends in a line feed is followed by a blank
  // line. Passing entries through "%s" keeps them from being read as formats.
  for (const char* line : kLines) result = QorctlPrint("%s", line);
  return result;
}
