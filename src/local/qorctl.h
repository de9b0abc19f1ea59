// The local front end: root check, back-end start, generation hand-off to the older tools, the
// single-instance lock and the local main; the execution context it hands every handler.
#pragma once
#include <cstdint>

#include "execution_context.h"
#include "qorctl_status.h"

struct AuthContext;

// The controller generation found at start-up (255 when it cannot be read).
extern uint8_t generation;

extern const char* const kQorctlPidFile;  // "/var/run/local_qorctl.pid"
extern const char* const kQorctl5Path;    // the older tools that serve older generations
extern const char* const kCorvanectlPath;

QorctlStatus LocalQorctlMain(int argc, char** argv);
QorctlStatus QorctlMain(int argc, char** argv, AuthContext* auth, uint32_t interfaceType);

// 0, 1 (no client interface) or 3 (no memory).
QorctlStatus QorctlGetExecutionContext(QorctlExecutionContext** out, int argc, char** argv, uint32_t interfaceType);
// Disconnects the handle and frees the context; returns 1 (null accepted).
int QorctlFreeExecutionContext(QorctlExecutionContext* context);

// The run's status after a dispatcher returned `dispatched`. The controller's exit status (read
// with `fetch`, which yields 0 when it cannot be read) is asked only when this process sent a
// command text (`textsSent`), since otherwise it belongs to an earlier run.
// Local: a handled line (0) takes that exit status; any other status stands.
// Proxy: a non-zero exit status is kept; else the dispatcher's status (host-side failures, 23,
// failed logins) is the run's.
// A status that cannot be read counts as 0, as the fetch leaves it; nothing is printed.
using QorctlExitStatusFetch = uint32_t (*)(uint32_t* exitStatus);
QorctlStatus QorctlDispatchedStatus(bool proxy, QorctlStatus dispatched, uint32_t textsSent,
                                    QorctlExitStatusFetch fetch);

// The older tool that replaces this process for a generation, or null when it runs here.
const char* QorctlHandOffTool(uint8_t generationId);

// Single-instance lock: 0 when this process now owns the pid file, 15 when a live process holds it
// (message printed), 2 when the file cannot be written (message printed).
QorctlStatus QorctlTakeInstanceLock(const char* pidFile);
