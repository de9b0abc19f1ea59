/*
 * Runs the two subcommands of memvolsd, initialize and status, against the SD-card class. Both
 * follow one sequence that stops at the first failure: argument test, card check, the subcommand's
 * own method, then the decoding of its status word. Only status allocates a row, which the method
 * fills and the closing lines print as a table of one line.
 */
#include "memvolsd.h"

#include <cstring>
#include <memory>
#include <new>

#include "execution_context.h"
#include "frame.h"
#include "memvol.h"
#include "legacy_text.h"
#include "memvolcmd.h"
#include "objmgr.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr const char* kMemvolSD = "OEM_ZELKOR_MemvolSD";
constexpr char kFailed[] = "Failed to perform Memvol SD operation.";
constexpr uint32_t kStatusSize = 192;
// This size is passed as the output length while the row itself is the buffer, so the two must be
// equal. A change to the row's fields that alters its size stops the build here.
static_assert(sizeof(MemvolSDStatusRow) == kStatusSize);

// A failed SD-card call: the privilege message or the failure message, 9 either way.
QorctlLegacyStatus CallFailed(CimStatus rc) {
  QorctlError("%s", rc == CIM_ACCESS_DENIED ? kQorctlPrivilegeMessage : kFailed);
  return LEGACY_PRIVILEGE;
}

}  // namespace

QorctlLegacyStatus QorctlmemvolsdControl(QorctlExecutionContext* context, int32_t argc, char** argv) {
  // Has to come first, as the next line reads argv[1] and the calls below use the context.
  if (QorctlArgumentsRefused(context, argc, argv, 2)) return LEGACY_SYNTAX;
  const bool initialize = strcmp(argv[1], "initialize") == 0;
  // Past this test a false `initialize` can only mean status, so the branches below need no third
  // case.
  if (!initialize && strcmp(argv[1], "status") != 0) {
    QorctlError("Invalid subcommand specified.");
    return LEGACY_SYNTAX;
  }
  char answer[kQorctlMemvolCheckSize] = {};
  uint32_t methodStatus = 0;
  CimStatus rc = context->objMgr->InvokeMethod(context->handle, kMemvolSD, "check", answer, 512, nullptr, &methodStatus);
  if (rc != CIM_SUCCESS) return CallFailed(rc);
  if (QorctlLegacyStatus status = QorctlMemvolCheckAnswer(answer, methodStatus, kFailed, true)) return status;

  // Stays null for initialize. The smart pointer frees the row on each of the early returns below.
  std::unique_ptr<MemvolSDStatusRow> row;
  // Cleared so that the word left by the check is not decoded as the result of the second method.
  methodStatus = 0;
  if (initialize) {
    rc = context->objMgr->InvokeMethod(context->handle, kMemvolSD, "initialize", nullptr, 0, nullptr, &methodStatus);
  } else {
    row.reset(new (std::nothrow) MemvolSDStatusRow());
    if (row == nullptr) {
      QOR_TRACE_ASSERT();
      return LEGACY_SYNTAX;
    }
    rc = context->objMgr->InvokeMethod(context->handle, kMemvolSD, "status", nullptr, kStatusSize,
                                       reinterpret_cast<char*>(row.get()), &methodStatus);
  }
  if (rc != CIM_SUCCESS) return CallFailed(rc);
  if (QorctlLegacyStatus status = QorctlMemvolReport(methodStatus)) return status;
  if (initialize) {
    QorctlPrint("Initialization of the Memvol SD Card is now in progress.");
    return LEGACY_SUCCESS;
  }
  // The row is not null here, because initialize has already returned. The method may have filled
  // a field to its last byte, so that byte gives way to a terminator; without it %s would run on
  // into the next field.
  row->operation[sizeof row->operation - 1] = '\0';
  row->progress[sizeof row->progress - 1] = '\0';
  row->status[sizeof row->status - 1] = '\0';
  QorctlPrint("\n %-20s  %-12s   %-20s ", "LastAction", "Progress", "Status");
  QorctlPrint("%s", "==========================================================");
  QorctlPrint(" %-20s  %-12s   %-20s", row->operation, row->progress, row->status);
  QorctlPrint("  \n");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlmemvolSDHelp(QorctlExecutionContext* /*context*/) {
  const char* dashes79 = "-------------------------------------------------------------------------------\n";
  QorctlPrint("\nmemvolsd -- %s\n", "perform Memvol SD Card initialization");
  QorctlPrint("Usage:\n");
  QorctlPrint("qorctl memvolsd < initialize | status >\n");
  QorctlPrint("%s", "-----------------------------------------------------\n");
  QorctlPrint("Valid Options:\n");
  QorctlPrint("initialize- Removes all partitions on the Memvol SD card and initializes it.\n");
  QorctlPrint("status    - Provides status of the last operation performed on Memvol SD card\n");
  QorctlPrint("%s", dashes79);
  QorctlPrint("Usage Examples: \n");
  QorctlPrint("- Initialize the Memvol SD card: \n");
  QorctlPrint("  qorctl memvolsd initialize \n");
  QorctlPrint("- Get the status of the Memvol SD card: \n");
  QorctlPrint("  qorctl memvolsd status \n");
  QorctlPrint("%s", dashes79);
  return 0;
}
