// The legacy command table: one row per older local subcommand with its handler, description, usage
// printer and support mask, the help listing over it, and the small routines the handlers share.
// Nothing in the local shell dispatches these rows; the table is the catalogue of the legacy handlers.
#pragma once
#include <cstdint>

#include "legacy_status.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;

// A handler takes the argument count including the subcommand word (1: no options).
using QorctlLegacyHandler = QorctlLegacyStatus (*)(QorctlExecutionContext* context, int32_t argc, char** argv);
using QorctlUsagePrinter = QorctlLegacyStatus (*)(QorctlExecutionContext* context);  // always 0

// Where a row is offered (QorctlCommandMask).
enum : uint32_t {
  QORCTL_MASK_LOCAL = 0x1,                 // bits 0-27: interfaces, ANDed with the interface word
  QORCTL_MASK_INTERFACES = 0x0FFFFFFF,
  QORCTL_MASK_MODULAR = 0x10000000,        // offered on modular controllers
  QORCTL_MASK_UNTESTED = 0x20000000,       // carried by several rows; nothing tests it
  QORCTL_MASK_EVERYWHERE = 0xFFFFFFFF,
};

// Interface words of the execution context.
enum : uint32_t {
  QORCTL_IFACE_LOCAL = 1,
  QORCTL_IFACE_CAPTURED = 2,   // the caller captures the output
  QORCTL_IFACE_NO_FILES = 0x38,  // interfaces without the file and paging options
};

struct QorctlCommandTableEntry {
  const char* name;  // null ends the table
  QorctlLegacyHandler handler;
  const char* description;
  QorctlUsagePrinter usage;
  uint32_t mask;
};

inline constexpr int kQorctlCommandTableRoom = 64;
extern const QorctlCommandTableEntry qorctlCommandTable[kQorctlCommandTableRoom];
extern const QorctlCommandTableEntry qorctlCommandTableInternal[kQorctlCommandTableRoom];
// The table QorctlHelp searches.
extern const QorctlCommandTableEntry* pCommandTableTemp;

// The firmware update the older set shares with the local shell (the shell's QorctlFwupdate and
// QorctlFwupdateGetStatus), handed over by whoever runs the set: the fwupdate row runs `run`, the
// qorreset check reads the update state with `getStatus`. Until it is handed over, the row prints
// "Subcommand not implemented yet!" (0) and the state cannot be read (a status of 7).
struct QorctlLegacyFwupdate {
  QorctlStatus (*run)(QorctlExecutionContext* context, int count, char** words);
  QorctlStatus (*getStatus)(QorctlExecutionContext* context, uint32_t* state, uint8_t* unused, char* text,
                            uint32_t textSize);
};
void QorctlLegacyUseFwupdate(const QorctlLegacyFwupdate& fwupdate);
// The update state through the handed-over query (7 when there is none).
QorctlStatus QorctlLegacyFwupdateGetStatus(QorctlExecutionContext* context, uint32_t* state, char* text,
                                           uint32_t textSize);

// True when the row passes the controller-type rule: on a modular controller its mask carries
// QORCTL_MASK_MODULAR; elsewhere its mask is not exactly QORCTL_MASK_MODULAR.
bool QorctlCommandOfferedOnType(uint32_t mask);

QorctlLegacyStatus QorctlHelp(QorctlExecutionContext* context, int32_t argc, char** argv);  // 1 on every path
QorctlLegacyStatus QorctlShowSubcommands(QorctlExecutionContext* context);                 // 0
QorctlLegacyStatus QorctlDefaultCommand();  // "Subcommand not implemented yet!", 0
// 0 silent; 2 the privilege message and 9; 4 "Invalid NIC IP address parameter specified." and 1;
// any other status "Unable to perform requested operation." and 1.
QorctlLegacyStatus QorctlCIMStatus(int32_t cimStatus);

// Usage printers of the rows built here.
QorctlLegacyStatus QorctlShowHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlVersionHelp(QorctlExecutionContext* context);
