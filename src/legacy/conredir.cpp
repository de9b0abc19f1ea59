/*
 * Switches console redirection on or off from a single 0 or 1 argument, where 1 means disabled.
 * One path writes a property of the console class; the other two commands share a helper that
 * invokes a method of the same class and differ only in method name and success text. Each path
 * checks its argument before it calls the object manager, then turns the answer into a printed
 * message and a legacy status. The help functions only print.
 */
#include "conredir.h"

#include <argtable2.h>

#include <cstring>

#include "execution_context.h"
#include "frame.h"
#include "legacy_text.h"
#include "objmgr.h"
#include "output.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

namespace {

constexpr const char* kConsole = "OEM_ZELKOR_ConsoleRedirection";

// These live at file level, so a second Init call overwrites the pointers of the first; release a
// table before building the next one.
struct arg_int* localconredir_value;
struct arg_end* localconredir_end;
void* localconredir_table[2];

// Success needs two answers: rc tells whether the call itself went through, and methodStatus, read
// only after that, tells whether the method did its work.
QorctlLegacyStatus VkvmDisable(QorctlExecutionContext* context, int32_t argc, char** argv, const char* method,
                               const char* done) {
  // The controller is given time before anything is asked of it.
  OSSleep(500);
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (argc != 2 || argv == nullptr) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  // The whole word is compared, so "01" and "1x" are refused and the first character alone carries
  // the value below.
  if (strcmp(argv[1], "0") != 0 && strcmp(argv[1], "1") != 0) {
    QorctlError("Invalid index value. Only index values %d - %d are permitted.", 0, 1);
    return LEGACY_SYNTAX;
  }
  // A writable one-digit string with its terminator: the argument "1" becomes {'1', '\0'}.
  char input[2] = {argv[1][0], '\0'};
  uint32_t methodStatus = 0;
  const CimStatus rc = context->objMgr->InvokeMethod(context->handle, kConsole, method, input, 1, nullptr, &methodStatus);
  if (rc == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_ERROR("%s answered %u\n", method, rc);
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_SYNTAX;
  }
  if (methodStatus != 0) {
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  QorctlPrint("%s", done);
  return LEGACY_SUCCESS;
}

}  // namespace

// The end entry must come last, because argtable2 walks the table until it meets it.
void** QorctlLocalConRedirDisableInit(int* count) {
  localconredir_value = arg_int0("", nullptr, nullptr, nullptr);
  localconredir_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(localconredir_table, count, localconredir_value, localconredir_end);
}

void QorctlLocalConRedirDisableUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlLocalConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (QorctlArgumentsRefused(context, argc, argv, 2)) return LEGACY_SYNTAX;
  // The table is built and checked; the one word is read directly.
  int count = 0;
  void** table = QorctlLocalConRedirDisableInit(&count);
  // The check has to read the entries before they are released; releasing ahead of the test then
  // covers both outcomes.
  const bool built = arg_nullcheck(table) == 0;
  QorctlLocalConRedirDisableUninit(table, count);
  if (!built) return LEGACY_SYNTAX;
  // The whole number counts: 256 is not 0.
  int64_t value = 0;
  if (StrIsNumeric(argv[1]) == 0 || !QorctlDecimalInRange(argv[1], 0, 1, &value)) {
    QorctlError("The specified object value is not valid.");
    return LEGACY_SYNTAX;
  }
  // The parsed number is written back as plain "1" or "0", whatever spelling of it was accepted.
  const CimStatus rc = context->objMgr->SetProperty(context->handle, kConsole, "Local_disable", value != 0 ? "1" : "0");
  if (rc == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_ERROR("localconredirdisable: Local_disable answered %u\n", rc);
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  // The sense is inverted for the reader: 1 reports disabled, 0 reports enabled.
  QorctlPrint(value != 0 ? "Remote console redirection is disabled\n" : "Remote console redirection is enabled\n");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlVkvmConReLocalDisHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("localConRedirDisable -- %s", "disable the Virtual Console from a local Console");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl localConRedirDisable  0/1");
  QorctlPrint("\n0 : Enable");
  QorctlPrint("\n1 : Disable");
  return 0;
}

// Both names give the same text, so a change to the usage belongs in the function called here.
QorctlLegacyStatus QorctlLocalConRedirDisableHelp(QorctlExecutionContext* context) {
  return QorctlVkvmConReLocalDisHelp(context);
}

QorctlLegacyStatus QorPostConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return VkvmDisable(context, argc, argv, "Post_vKVM_disable", "\nPost console redirection status modified successfully");
}

QorctlLegacyStatus QorLocalConRedirDisable(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return VkvmDisable(context, argc, argv, "Local_vKVM_disable",
                     "\nLocal console redirection status modified successfully");
}

QorctlLegacyStatus QorctlVkvmConRePostDisHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("postConRedirDisable -- %s", "perform POST Virtual Console disable from local system");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl postConRedirDisable  0/1");
  QorctlPrint("\n0 : Enable");
  QorctlPrint("\n1 : Disable");
  return 0;
}
