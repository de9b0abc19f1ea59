// The retry rule of the standard IPMI library requests: up to 4 attempts; after an attempt that
// timed out (library status 0x10C3 or 3) a trace with the remaining count (3, 2, 1, 0) and a
// 1-second pause. Every reply of a repeated or failed attempt is released.
#pragma once
#include <cstdint>

#include "linux/hxl.h"
#include "qoripmi.h"
#include "system.h"
#include "tracelog.h"

inline constexpr int HXL_RETRY_ATTEMPTS = 4;
inline constexpr uint32_t HXL_RETRY_PAUSE_MS = 1000;
// The time-out trace (module, line, remaining count); a caller may pass its own form of it.
inline constexpr const char* HXL_TIMEOUT_TRACE = "DEBUG: %s [%d]: IPMI Timeout occured. Retry count: %d\n\n";

// A read: attempt(&status) returns a reply or null. Returns the final library status; *reply is
// set only when that status is 0 (it may still be null: a read without a reply).
template <typename Attempt>
uint32_t HxlReadRetry(HxlFunctionTable* hxl, const char* module, int line, uint8_t** reply, Attempt attempt,
                      const char* timeoutTrace = HXL_TIMEOUT_TRACE) {
  *reply = nullptr;
  uint32_t status = 0;
  for (int i = 0; i < HXL_RETRY_ATTEMPTS; ++i) {
    status = 0;
    uint8_t* got = attempt(&status);
    if (status == HXL_STATUS_OK) {
      *reply = got;
      return status;
    }
    if (got != nullptr) hxl->HXLIPMIFreeGeneric(got);
    if (!HxlStatusIsTimeout(status)) return status;
    TraceLogMessage(TRACE_DEBUG, timeoutTrace, module, line, HXL_RETRY_ATTEMPTS - 1 - i);
    OSSleep(HXL_RETRY_PAUSE_MS);
  }
  return status;
}

// A write: attempt() returns the library status.
template <typename Attempt>
uint32_t HxlWriteRetry(const char* module, int line, Attempt attempt, const char* timeoutTrace = HXL_TIMEOUT_TRACE) {
  uint32_t status = 0;
  for (int i = 0; i < HXL_RETRY_ATTEMPTS; ++i) {
    status = attempt();
    if (!HxlStatusIsTimeout(status)) return status;
    TraceLogMessage(TRACE_DEBUG, timeoutTrace, module, line, HXL_RETRY_ATTEMPTS - 1 - i);
    OSSleep(HXL_RETRY_PAUSE_MS);
  }
  return status;
}

// The completion-code trace of a failed request, naming its entry point.
inline void HxlTraceFailure(const char* module, int line, const char* entry, uint32_t status) {
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: \n%s IPMI Completion Code: 0x%02X -- %s\n\n", module, line, entry,
                  status, getIpmiCompletionCodeStr(status & 0xFF));
}

// The return-code trace of a failed operation.
inline QorIpmiStatus QorIpmiTraceResult(const char* module, int line, const char* operation, QorIpmiStatus rc) {
  if (rc != 0) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: \nQorIpmi::%s Return Code: %u -- %s\n\n", module, line, operation,
                    rc, QorIpmiGetStatusStr(rc));
  }
  return rc;
}

#define HXL_READ_RETRY(hxl, reply, attempt) HxlReadRetry(hxl, __FILE_NAME__, __LINE__, reply, attempt)
#define HXL_WRITE_RETRY(attempt) HxlWriteRetry(__FILE_NAME__, __LINE__, attempt)
#define HXL_TRACE_FAILURE(entry, status) HxlTraceFailure(__FILE_NAME__, __LINE__, entry, status)
#define QOR_IPMI_RESULT(operation, rc) QorIpmiTraceResult(__FILE_NAME__, __LINE__, operation, rc)
