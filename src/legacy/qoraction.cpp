/*
 * Runs maintenance commands on the controller through the object manager held in the execution
 * context, and turns each outcome into a message and a legacy status. The handlers check their
 * arguments first, then invoke a method, and look for a refusal of access before they look at
 * other failures. The reset runs inside the option frame, whose builder fills file-level pointers
 * that the reset body reads. The diagnostic report is put together from other rows of the command
 * table and from two controller methods that share one heap buffer. The usage printers come last,
 * and the one for fwupdate picks its lines by interface and controller type.
 */
#include "qoraction.h"

#include <argtable2.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "qoripmi.h"
#include "tracelog.h"
#include "usage.h"

namespace {

constexpr const char* kQorClass = "OEM_ZELKOR_QOR";
constexpr char kEquals[] = "===============================================================================";
// The array holds 79 characters and the terminating zero, hence 80; the check stops the build if
// an edit changes the length of the rule.
static_assert(sizeof kEquals == 80, "79 equals signs");
constexpr char kDashes[] = "-------------------------------------------------------------------------------";
static_assert(sizeof kDashes == 80, "79 dashes");
// The same figure sizes the allocation, the clearing, the room offered to the method and the place
// of the final zero, so ReportMethod relies on a buffer of exactly this many bytes or more.
constexpr uint32_t kQordumpBufferSize = 32768;

// Filled by QorctlQorresetInit and read by the reset body. The pointers are file-level state, so
// two resets must not run at the same time in one process.
struct arg_str* qorreset_type;
struct arg_end* qorreset_end;
void* qorreset_table[2];

// Firmware-update states under which the controller must not be reset.
bool UpdateRunning(uint32_t state) { return state == 0 || state == 4 || state == 9; }

// A method of the controller class with no input and no output.
CimStatus QorMethod(QorctlExecutionContext* context, const char* method, uint32_t* methodStatus) {
  *methodStatus = 0;
  // Two results come back: the returned status tells whether the call itself went through, and
  // methodStatus what the method reported. Callers have to test both, because a call can succeed
  // while its method fails.
  return context->objMgr->InvokeMethod(context->handle, kQorClass, method, nullptr, 0, nullptr, methodStatus);
}

// True means that the caller must stop with LEGACY_SYNTAX, which also covers a null context, so
// callers may use the context once this has returned false. The count includes the command name: 1
// passes, 2 or more is refused with a message.
bool HasOptions(QorctlExecutionContext* context, int32_t argc) {
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return true;
  }
  if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return true;
  }
  return false;
}

// Clear of one message log; the two commands differ only in their texts and where a failure goes.
QorctlLegacyStatus ClearLog(QorctlExecutionContext* context, const char* logName, const char* done,
                            const char* failed, bool failureOnStandardOutput) {
  // The log is chosen by a key in the object path, for example OEM_ZELKOR_MessageLog.Name=SEL for
  // the name SEL.
  std::string path = std::string("OEM_ZELKOR_MessageLog") + ".Name=" + logName;
  uint32_t methodStatus = 0;
  const CimStatus status =
      context->objMgr->InvokeMethod(context->handle, path.c_str(), "Clear", nullptr, 0, nullptr, &methodStatus);
  // A refusal is tested first so that the user is told about the missing privilege and not given
  // the general failure text.
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  // Success needs both results to be good; a call that went through with a non-zero method status
  // ends in the failure branch below.
  if (status == CIM_SUCCESS && methodStatus == 0) {
    QorctlPrint("%s", done);
    return LEGACY_SUCCESS;
  }
  QOR_TRACE_ASSERT();
  if (failureOnStandardOutput) {
    QorctlPrint("%s", failed);
  } else {
    QorctlError("%s", failed);
  }
  QOR_TRACE_DEBUG("Clear of %s: status %u, method status %u\n", logName, status, methodStatus);
  return LEGACY_SYNTAX;
}

// One method part of the report; false after a privilege refusal (the report ends).
bool ReportMethod(QorctlExecutionContext* context, char* buffer, const char* method, const char* empty) {
  // The buffer still holds the previous part of the report. Clearing it keeps old text from being
  // printed again and lets the test of the first byte tell an empty answer from a filled one.
  std::memset(buffer, 0, kQordumpBufferSize);
  uint32_t methodStatus = 0;
  const CimStatus status = context->objMgr->InvokeMethod(context->handle, kQorClass, method, nullptr,
                                                         kQordumpBufferSize, buffer, &methodStatus);
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return false;
  }
  // Failures other than a refusal do not end the part: the message is printed, the checks below
  // still run on the buffer, and the result is true, so the report goes on.
  if (status != CIM_SUCCESS) {
    QOR_TRACE_ERROR("%s: status %u\n", method, status);
    QorctlError("%s", kQorctlUnableMessage);
  }
  // Forces an end on the text before it is printed with %s. If the method filled all 32768 bytes,
  // the last one is given up for the zero.
  buffer[kQordumpBufferSize - 1] = '\0';
  // A non-zero method status outranks whatever text is in the buffer, which is then not printed.
  if (methodStatus != 0) {
    QorctlError("%s", kQorctlUnableMessage);
  } else if (buffer[0] != '\0') {
    QorctlPrint("%s", buffer);
  } else {
    QorctlPrint("%s", empty);
  }
  return true;
}

// The handler of another row, run as qordump's part; 1 when the row has none.
QorctlLegacyStatus RunRow(const char* name, QorctlExecutionContext* context, char** argv) {
  // The table ends at a row with a null name. The handler receives a count of 1, so it sees a call
  // without options whatever the arguments array holds.
  for (const QorctlCommandTableEntry* row = qorctlCommandTable; row->name != nullptr; ++row)
    if (std::strcmp(row->name, name) == 0 && row->handler != nullptr) return row->handler(context, 1, argv);
  QOR_TRACE_ERROR("no handler for %s\n", name);
  return LEGACY_FAILED;
}

}  // namespace

// The word is optional (arg_str0), so a plain qorreset parses too. The end entry comes last in the
// table, as argtable2 requires, and collects the parse errors.
void** QorctlQorresetInit(int* count) {
  qorreset_type = arg_str0(nullptr, nullptr, "type", nullptr);
  qorreset_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(qorreset_table, count, qorreset_type, qorreset_end);
}
void QorctlQorresetUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

// Starts a controller reset unless a firmware update is under way. Success means only that the
// reset was initiated, not that the controller is back.
QorctlLegacyStatus QorctlQorreset(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // The count includes the command name, so 2 leaves room for a single type word.
  if (argc > 2) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  static constexpr QorctlOptionTable kOptions = {QorctlQorresetInit, QorctlQorresetUninit};
  // The body reads qorreset_type and therefore has to run after the builder and before the
  // releaser; it is handed to the frame and not called directly.
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    uint32_t state = 5;  // a state that cannot be read counts as completed
    char text[256] = {};
    // The result is not looked at: if the call leaves state untouched it stays 5, UpdateRunning(5)
    // is false and the reset goes ahead. The text is fetched but not shown.
    QorctlLegacyFwupdateGetStatus(c, &state, text, sizeof text);
    if (UpdateRunning(state)) {
      QorctlError("A firmware update is currently in progress. Unable to reset the QOR at this time");
      return LEGACY_FAILED;
    }
    // A missing word passes. A given one must match soft or hard exactly, in lower case, or
    // nothing is sent to the controller.
    if (qorreset_type->count > 0 && std::strcmp(qorreset_type->sval[0], "soft") != 0 &&
        std::strcmp(qorreset_type->sval[0], "hard") != 0) {
      QorctlError("%s", kQorctlSyntaxMessage);
      return LEGACY_SYNTAX;
    }
    uint32_t methodStatus = 0;
    const CimStatus status = QorMethod(c, "Reset", &methodStatus);
    if (status == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    if (status != CIM_SUCCESS || methodStatus != 0) {
      QOR_TRACE_ERROR("Reset: status %u, method status %u\n", status, methodStatus);
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
    QorctlPrint("QOR reset operation initiated successfully. It may take a few minutes for the\n"
                "QOR to come back online again.");
    return LEGACY_SUCCESS;
  });
}

// Only starts the restoration; as the success text says, the controller goes on working on it
// after this handler has returned.
QorctlLegacyStatus QorctlQorresetcfg(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  if (HasOptions(context, argc)) return LEGACY_SYNTAX;
  uint32_t methodStatus = 0;
  const CimStatus status = QorMethod(context, "ResetConfiguration", &methodStatus);
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  // The trace is limited to failed calls, while the message and LEGACY_FAILED below also cover a
  // method that ran and reported an error.
  if (status != CIM_SUCCESS) QOR_TRACE_ERROR("ResetConfiguration: status %u\n", status);
  if (status != CIM_SUCCESS || methodStatus != 0) {
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  QorctlPrint("The QOR configuration has initiated restoration to factory defaults.\n"
              "Please wait for a few minutes for this process to complete before accessing the QOR again.");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlClearasrscreen(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  if (HasOptions(context, argc)) return LEGACY_SYNTAX;
  uint32_t methodStatus = 0;
  const CimStatus status = QorMethod(context, "ClearAsrScreen", &methodStatus);
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  // A call that did not go through gives LEGACY_SYNTAX, whereas a bad method status further down
  // gives LEGACY_FAILED, so scripts can tell the two apart.
  if (status != CIM_SUCCESS) {
    QOR_TRACE_ERROR("ClearAsrScreen: status %u\n", status);
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_SYNTAX;
  }
  // A method status of 5 is accepted like 0 and leads to the success message; every other value is
  // a failure.
  if (methodStatus != 0 && methodStatus != 5) {
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  QorctlPrint("ASR request completed successfully");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlClrqorlog(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  if (HasOptions(context, argc)) return LEGACY_SYNTAX;
  // The last argument sends the failure text to standard output, unlike clrsel, which reports it
  // as an error.
  return ClearLog(context, "QORLOG", "The QOR log was cleared successfully", "Unable to clear the QOR log", true);
}

QorctlLegacyStatus QorctlClrsel(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (HasOptions(context, argc)) return LEGACY_SYNTAX;
  return ClearLog(context, "SEL", "The SEL was cleared successfully", "Unable to clear the SEL", false);
}

// Puts the title between two full-width rules; qordump calls it before each of its five parts.
void QorctlQordumpDisplayHeader(const char* title) {
  if (title == nullptr) return;
  QorctlPrint("%s", kEquals);
  QorctlPrint(" %s", title);
  QorctlPrint("%s", kEquals);
}

// Prints five parts in a fixed order. The result is that of the netstat part, replaced by
// LEGACY_PRIVILEGE when one of the two method parts is refused.
QorctlLegacyStatus QorctlQordump(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (argc != 1) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  // Allocated before anything is printed, so a shortage of memory gives an error message and no
  // half-finished report. There is one exit after this point, and it frees the buffer.
  char* buffer = static_cast<char*>(std::malloc(kQordumpBufferSize));
  if (buffer == nullptr) {
    QorctlError("%s", kQorctlNoMemoryMessage);
    return LEGACY_NO_MEMORY;
  }
  QorctlQordumpDisplayHeader("General System/QOR Information");
  // The result of this part and of coredump is dropped, so a failure in either neither stops the
  // report nor shows in the return value.
  RunRow("getsysinfo", context, argv);
  QorctlPrint("%s", "");
  QorctlQordumpDisplayHeader("Coredump Information");
  RunRow("coredump", context, argv);
  QorctlPrint("%s", "");
  QorctlQordumpDisplayHeader("Network Interface Statistics");
  QorctlLegacyStatus status = RunRow("netstat", context, argv);
  QorctlPrint("%s", "");
  QorctlQordumpDisplayHeader("Process Information");
  // A refusal here skips the build log as well, including its header.
  bool goOn = ReportMethod(context, buffer, "GetProcessInfo", "No process information is currently available.");
  if (goOn) {
    QorctlPrint("%s", "");
    QorctlQordumpDisplayHeader("QOR Firmware Build Log");
    goOn = ReportMethod(context, buffer, "GetBuildLog", "No build information is currently available.");
    if (goOn) QorctlPrint("%s", "");
  }
  // Set last so that a refusal overrides the status kept from netstat.
  if (!goOn) status = LEGACY_PRIVILEGE;
  std::free(buffer);
  return status;
}

QorctlLegacyStatus QorctlQorresetHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("qorreset", "perform a QOR reset operation",
                          {"\nUsage:\n", "qorctl qorreset [soft | hard]\n"});
}
QorctlLegacyStatus QorctlQorresetcfgHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("qorresetcfg", "restore the QOR configuration to factory defaults",
                          {"\nUsage:\n", "qorctl qorresetcfg\n"});
}
QorctlLegacyStatus QorctlClearasrscreenHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("clearasrscreen", "clear the last ASR (crash) screen",
                          {"\nUsage:\n", "qorctl clearasrscreen\n"});
}
QorctlLegacyStatus QorctlClrqorlogHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("clrqorlog", "clear the QOR log", {"\nUsage:\n", "qorctl clrqorlog\n"});
}
QorctlLegacyStatus QorctlClrselHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("clrsel", "clear the System Event Log (SEL)", {"\nUsage:\n", "qorctl clrsel\n"});
}
QorctlLegacyStatus QorctlQordumpHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("qordump", "display QOR diagnostic information", {"\nUsage:\n", "qorctl qordump\n"});
}

// Builds the usage text from the interface word and the controller type. A null context is allowed
// and counts as interface word 0.
QorctlLegacyStatus QorctlFwupdateHelp(QorctlExecutionContext* context) {
  const uint32_t iface = context != nullptr ? context->interfaceType : 0;
  const uint32_t type = getQorType();
  const bool localOrCaptured = iface == QORCTL_IFACE_LOCAL || iface == QORCTL_IFACE_CAPTURED;
  // With type 0 both the local and the captured interface offer the client upload; with type 1
  // only the captured one does. A local call on type 1 therefore leaves out the lines about -p.
  const bool monolithicClient = localOrCaptured && type == 0;
  const bool modularCaptured = iface == QORCTL_IFACE_CAPTURED && type == 1;
  const bool clientUpload = monolithicClient || modularCaptured;
  QorctlPrint("%s", "");
  QorctlPrint("fwupdate -- %s\n", "update the QOR firmware");
  QorctlPrint("%s", "Usage:\n");
  if (clientUpload) QorctlPrint("%s", "qorctl fwupdate -p -u [-d <path>] [--clearcfg]");
  // Each item is printed as data through %s, so a percent sign added to a text later would not be
  // taken as a format.
  for (const char* item : {"qorctl fwupdate -g -u -a <ip address> [-d <path>] [--clearcfg]", "qorctl fwupdate -s",
                           "qorctl fwupdate -r", "", kDashes, "", "Valid Options:\n"})
    QorctlPrint("%s", item);
  if (clientUpload) QorctlPrint("%s", "-p : upload firmware image from the client (QORCTL) (used with -u)");
  QorctlPrint("%s", "-g : use TFTP download process for firmware update (used with -u)");
  // The text for -u mentions -p only when the line for -p was printed above.
  QorctlPrint("%s", clientUpload ? "-u : perform firmware update operation (used with -p and -g)"
                                 : "-u : perform firmware update operation (used with -g)");
  for (const char* item : {"-a : specifies TFTP server IP address used for firmware image (used with -g)",
                           "-d : specifies source path where firmware image exists (default is local)",
                           "-s : query for current firmware update process status",
                           "-r : rollback to the standby firmware",
                           "--clearcfg : Deletes configuration (like ip address etc.) after the fwupdate", "",
                           kDashes, "", "Usage Examples:\n"})
    QorctlPrint("%s", item);
  // The two branches show the same example and differ only in its indent, two spaces here and a
  // tab below.
  if (monolithicClient) {
    QorctlPrint("%s", "- Upload a firmware image from the client and start firmware update:\n");
    QorctlPrint("  qorctl fwupdate -p -u -d %s\n", "/tmp/images");
  } else if (modularCaptured) {
    QorctlPrint("%s", "- Upload a firmware image from the client and start firmware update:\n");
    QorctlPrint("\tqorctl fwupdate -p -u -d %s\n", "/tmp/images");
  }
  for (const char* item :
       {"- Upload firmware image from TFTP server and start firmware update:\n",
        "  qorctl fwupdate -g -u -a 192.168.0.100 -d /tmp/images\n",
        "- Query the current status of the firmware update process:\n", "  qorctl fwupdate -s\n",
        "- Rollback to the standby firmware:\n", "  qorctl fwupdate -r\n",
        "- Upload firmware image from TFTP server, start firmware update and delete configuration after the "
        "update:\n",
        "  qorctl fwupdate -g -u -a 192.168.0.100 -d /tmp/images --clearcfg\n", "", kDashes, ""})
    QorctlPrint("%s", item);
  // Narrower than the upload test: a captured interface with type 0 gets the upload lines but not
  // this note.
  if (iface == QORCTL_IFACE_LOCAL && type == 0) {
    QorctlPrint("%s", "NOTE:");
    QorctlPrint("%s",
                "Please ensure the following conditions are satisfied for local firmware\n"
                "update operations to be successful:\n\n"
                "1. Appropriate IPMI and managed node drivers must be installed and enabled.\n"
                "2. On Windows, WMI services must be enabled and running.\n"
                "3. QOR Memvol must not be in use by the operating system\n"
                "   or another application.\n"
                "4. USB must be enabled.");
  }
  return 0;
}
