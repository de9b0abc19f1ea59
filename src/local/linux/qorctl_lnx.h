// Host-specific pieces of the local shell: the control handler for the five signals the program
// catches and ignores, and the driver service stopped and started around a local firmware flash.
#pragma once
#include <cstdint>

// Installs QorctlControlHandler for SIGINT, SIGTERM, SIGQUIT, SIGHUP and SIGPIPE; returns 0.
int QorctlOsInit();
// Returns 0; nothing to undo.
int QorctlOsUninit();

// Catches one of the five signals: records it (nothing else is safe inside a handler) and stays
// installed. The run goes on.
void QorctlControlHandler(int signalNumber);
// Writes the trace of every signal caught since the last call, outside the handler.
void QorctlTraceCaughtSignals();

// Process flag: 1 once QorctlStopZVServices stopped the driver service.
extern uint32_t g_zvServicesStopped;
// "/etc/init.d/hwsvcdrv stopusers" / "startusers" (the latter only after a stop by this process).
int QorctlStopZVServices();
int QorctlStartZVServices();
