// The SD card's provider (OEM_ZELKOR_MemvolSD): its property read and write, which turn the card's
// status word into a message for the user and status 1000, and its methods check, initialize and
// status.
#include "memvol_provider.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "memvol.h"
#include "memvol_errors.h"
#include "tracelog.h"

namespace {
constexpr uint16_t kWorkSize = 256;
}  // namespace

// An exact, case-sensitive match; neither argument may be null, so callers check their pointers
// first.
bool MemvolIsText(const char* text, const char* wanted) { return strcmp(text, wanted) == 0; }

// The answer overwrites the caller's own parameter text, so that buffer must have room for
// kMemvolAnswerSize characters whatever the length of the input was. Longer text is cut and still
// terminated.
void MemvolAnswer(char* parameters, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(parameters, kMemvolAnswerSize, format, args);
  va_end(args);
}

// The getter has already filled the text; this only chooses the CIM status that goes with it. With
// no export running, the status word decides. During one, a size of "0" or a nonzero word gives
// CIM_REPORTED for the size property alone, and other properties succeed whatever their word.
CimStatus MemvolGetResult(const char* property, const char* sizeProperty, const char* text, uint32_t word) {
  if (file_flag_getconfig == 0) return MemvolReportStatusWord(word, false);
  // While the configuration is written to a file, only a missing card or partition counts: its group
  // is then left out of the file.
  if (file_flag_getconfig == 1)
    return strcmp(property, sizeProperty) == 0 && (MemvolIsText(text, "0") || word != 0) ? CIM_REPORTED : CIM_SUCCESS;
  return CIM_SUCCESS;
}

// The answer is built in stages: a failing presence read leaves the parameters as they were, and a
// failing enabled read leaves "Present=1" behind. Accessor failures are returned unchanged.
AccessorStatus MemvolCheckPresentEnabled(char* parameters, AccessorStatus (*present)(char*, uint16_t, uint32_t*),
                                         AccessorStatus (*enabled)(char*, uint16_t, uint32_t*), uint32_t* cardStatus) {
  char work[kWorkSize] = {};
  if (AccessorStatus rc = present(work, sizeof work, cardStatus)) return rc;
  if (!MemvolIsText(work, "1")) {
    MemvolAnswer(parameters, "Present=0,Enabled=0");
    return ACCESSOR_OK;
  }
  MemvolAnswer(parameters, "Present=1");
  // Without this, a reader that wrote nothing would leave the "1" of the presence test to be taken
  // as enabled.
  memset(work, 0, sizeof work);
  if (AccessorStatus rc = enabled(work, sizeof work, cardStatus)) return rc;
  MemvolAnswer(parameters, "Present=1,Enabled=%d", MemvolIsText(work, "1") ? 1 : 0);
  return ACCESSOR_OK;
}

CimStatus MeMemvolSDGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out) {
  if (p == nullptr || p->authContext == nullptr || path == nullptr || property == nullptr || out == nullptr ||
      size == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  uint32_t word = 0;
  // The getter writes straight into the caller's buffer, and the status word is looked at only
  // when the getter itself succeeded.
  if (row == nullptr || !row->HasGetter() || PropertyRowGet(*row, 0, out, size, &word) != ACCESSOR_OK)
    return CIM_FAILED;
  return MemvolGetResult(property, "MemvolSDSize", out, word);
}

CimStatus MeMemvolSDSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  if (p == nullptr || p->authContext == nullptr || path == nullptr || property == nullptr || value == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  uint32_t word = 0;
  if (row == nullptr || !row->HasSetter() || PropertyRowSet(*row, 0, value, &word) != ACCESSOR_OK) return CIM_FAILED;
  // The value has been written by now; with file_flag set, only the report of the status word is
  // left out.
  if (file_flag != 0) return CIM_SUCCESS;
  return MemvolReportStatusWord(word, true);
}

CimStatus MeMemvolSDInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* parameters,
                                 uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path;
  // Only "check" needs the parameter text, because its answer is written there; the other methods
  // may pass null.
  if (p == nullptr || p->authContext == nullptr || method == nullptr || methodStatus == nullptr ||
      (parameters == nullptr && MemvolIsText(method, "check"))) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  *methodStatus = 0;
  // The card's status word goes out through methodStatus, while the accessor's own result becomes
  // the return value.
  if (MemvolIsText(method, "check")) return MemvolCheckPresentEnabled(parameters, MemvolSDCheckCard, MemvolSDEnabled, methodStatus);
  if (MemvolIsText(method, "initialize")) return MemvolSDInitialize(methodStatus);
  if (MemvolIsText(method, "status")) {
    // The output is taken as one status row.
    if (output == nullptr || outputSize < sizeof(MemvolSDStatusRow)) {
      QOR_TRACE_ASSERT();
      return CIM_INVALID_PARAMETER;
    }
    return MemvolSDStatus(reinterpret_cast<MemvolSDStatusRow*>(output), methodStatus);
  }
  return CIM_NOT_SUPPORTED;
}
