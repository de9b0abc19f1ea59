// The certificate signing request's methods (generate, status, status message, download), and those
// of its two data sets, which accept any name and do nothing.
#include <cstdio>
#include <cstring>

#include "cert_provider.h"
#include "cert.h"
#include "tracelog.h"

namespace {

// Guards the methods that write text: a null or too small output is traced and refused before
// anything is written or the controller call is made.
bool Fits(const char* output, uint32_t outputSize, uint32_t minimum) {
  if (output != nullptr && outputSize >= minimum) return true;
  QOR_TRACE_ASSERT();
  return false;
}

}  // namespace

// Two results travel separately: the return value tells whether the request was accepted, and
// methodStatus carries what the Csr call reported. A failed Csr call therefore still returns
// CIM_SUCCESS.
CimStatus MeCsrInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                            uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path;
  (void)input;
  if (p == nullptr || method == nullptr || methodStatus == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Checked before the name is compared, so a caller without the privilege gets CIM_ACCESS_DENIED
  // even for an unknown method.
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  *methodStatus = 0;
  if (strcmp(method, "Generate") == 0) {
    *methodStatus = CsrGenerate();
    return CIM_SUCCESS;
  }
  if (strcmp(method, "GetStatus") == 0) {
    if (!Fits(output, outputSize, 32)) return CIM_INVALID_PARAMETER;
    // Starts at 0 so that the number printed below is defined even if the call leaves it unset.
    uint32_t status = 0;
    *methodStatus = CsrGetGenStatus(&status);
    snprintf(output, outputSize, "%u", status);
    return CIM_SUCCESS;
  }
  if (strcmp(method, "GetStatusMessage") == 0) {
    if (!Fits(output, outputSize, 64)) return CIM_INVALID_PARAMETER;
    *methodStatus = CsrGetGenStatusMessage(output, outputSize);
    return CIM_SUCCESS;
  }
  if (strcmp(method, "Download") == 0) {
    if (!Fits(output, outputSize, 32)) return CIM_INVALID_PARAMETER;
    // CsrDownload takes the size by pointer, so it gets a local copy of the buffer's size.
    uint32_t size = outputSize;
    *methodStatus = CsrDownload(output, &size);
    return CIM_SUCCESS;
  }
  return CIM_NOT_SUPPORTED;
}

// The name is only traced and checked for null; the answer comes from the same privilege check
// that the key-management profiles use.
CimStatus MeCsrDataInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path, (void)input, (void)outputSize, (void)output;
  QOR_TRACE_DEBUG("In CSRDATAINVOKEMETHOD %s\n", method != nullptr ? method : "(null)");
  if (p == nullptr || method == nullptr || methodStatus == nullptr) {
    QOR_TRACE_DEBUG("Invalid Parameters for csrGenerate\n");
    return CIM_INVALID_PARAMETER;
  }
  return MeKmsProfileCheckWriteAccess(p);
}
