// The internal status every handler, dispatcher and front end returns; 0 is success. `main` maps it
// to the process exit code (QorctlExitCode).
#pragma once
#include <cstdint>

using QorctlStatus = int32_t;

// Statuses that cross module borders.
enum : QorctlStatus {
  QORCTL_SUCCESS = 0,
  QORCTL_FAILED = 1,
  QORCTL_SYNTAX = 2,
  QORCTL_NO_MEMORY = 3,
  QORCTL_PT_FAILED = 7,
  QORCTL_INSUFFICIENT_PRIV = 9,
  QORCTL_PT_TIMEOUT = 11,
  QORCTL_FILE_TOO_LARGE = 12,  // a received controller file larger than the command's buffer
  QORCTL_ALREADY_RUNNING = 15,
  QORCTL_NO_LOCAL_QOR = 16,
  QORCTL_NOT_REMOTE = 20,
  QORCTL_PASS_THROUGH = 22,
  QORCTL_MW_UNAVAILABLE = 23,
  QORCTL_MAP_INIT_25 = 25,
  QORCTL_REFUSED_BUSY = 192,
  QORCTL_NOT_SUPPORTED = 193,
  QORCTL_EMX_NO_RESPONSE = 194,
  QORCTL_QOR960 = 201,
  QORCTL_FILE_UNREADABLE = 207,
  QORCTL_LOCALCONF_DISABLED = 254,
  QORCTL_REFUSED_OTHER = 255,
};
