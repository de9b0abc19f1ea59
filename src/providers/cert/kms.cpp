// The key-management server profiles' method, which accepts any name and does nothing.
#include "cert_provider.h"
#include "tracelog.h"

// Also serves MeCsrDataInvokeMethod. Both callers reject a null p before they come here.
CimStatus MeKmsProfileCheckWriteAccess(ProviderRecord* p) {
  return ProviderLacks(p, OBJMGR_PRIV_CONFIGURE) ? CIM_ACCESS_DENIED : CIM_SUCCESS;
}

CimStatus MeKmsProfileInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                   uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path, (void)outputSize, (void)output;
  // A null input is refused too, although nothing reads it afterwards; the CSR data method accepts
  // one.
  if (p == nullptr || methodStatus == nullptr || method == nullptr || input == nullptr) {
    QOR_TRACE_DEBUG("Invalid Parameters for TestConnectivity\n");
    return CIM_INVALID_PARAMETER;
  }
  return MeKmsProfileCheckWriteAccess(p);
}
