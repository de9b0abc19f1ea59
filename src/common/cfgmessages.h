// Messages of the configuration file commands that local and remote mode print alike (one table
// for both fronts). Texts with %s take the arguments named beside them.
#pragma once

// QOR1283 (subcommand, firmware version, subcommand): an ini form without -t on a controller that
// has dropped ini files.
inline constexpr char QOR_MSG_QOR1283[] =
    "QOR1283: Unable to run the command because an invalid command is entered.\n       The command \"qorctl %s\" "
    "without specifying the (-t) file type is not\n       supported on the Corvane \"%s\" and later versions. Use an "
    "XML or JSON\n       file type and retry the operation. For more information, run the following\n       command "
    "at the Command Line Interface (CLI): \"qorctl help %s\".";
// QOR1282 (firmware version, subcommand): -t ini on such a controller.
inline constexpr char QOR_MSG_QOR1282[] =
    "QOR1282: Unable to run the command because an invalid file type is specified.\n       The command entered, "
    "which has the INI file type, is not supported on the\n       Corvane \"%s\" and later versions. Use an XML or "
    "JSON file type and\n       retry the operation.For more information, run the following command at the\n       "
    "Command Line Interface (CLI): \"qorctl help %s\".";
// The firmware version from which ini files are refused.
inline constexpr char QOR_MSG_INI_DROPPED_VERSION[] = "4.40.00.00";
// QOR971 keeps its trailing blank.
inline constexpr char QOR_MSG_QOR971[] =
    "QOR971: Incorrect file type specified.\n       Make sure to specify either \"xml\" or \"json\" for the "
    "file type (-t) option. ";
inline constexpr char QOR_MSG_T_TYPES[] = "The option -t takes only ini, xml or json.";
inline constexpr char QOR_MSG_QOR1297[] =
    "QOR1297: Unable to perform the requested operation.\n       The option -t takes only \"xml\" when "
    "--customdefaults is specified.\n       Make sure to specify the file type(-t) as \"xml\" and retry the operation.";
inline constexpr char QOR_MSG_QOR1060[] =
    "QOR1060:System inventory may not be current because the Collect System Inventory\n       On Restart (XINV) "
    "feature is disabled. To enable the XINV feature,\n       run the QORCTL command \"qorctl set "
    "QuillVault.QVAttributes.\n       CollectSystemInventoryOnRestart 1\". Then restart the server to cause\n       "
    "system inventory information to be collected.";
inline constexpr char QOR_MSG_QOR1168[] =
    "QOR1168: The QORCTL \"getconfig\" command will be deprecated in a\nfuture version of Corvane firmware. Run the "
    "QORCTL \n\"qorctl get\" command to retrieve the Corvane configuration parameters.\nFor more information on the "
    "get command, run the QORCTL command\n\"qorctl help get\".\n";
inline constexpr char QOR_MSG_QOR1169[] =
    "QOR1169: The QORCTL \"config\" command will be deprecated in a\nfuture version of Corvane firmware. Run "
    "the QORCTL \n\"qorctl set\" command to configure the Corvane configuration parameters.\nFor more "
    "information on the set command, run the QORCTL command\n\"qorctl help set\".\n";
inline constexpr char QOR_MSG_INVALID_FILE_NAME[] =
    "Invalid filename specified\n\tFilename must be alphanumeric.\n\tExample filename: hwinv1.xml";
