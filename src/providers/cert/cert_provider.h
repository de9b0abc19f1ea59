// Method providers of the certificate signing request (OEM_ZELKOR_CSR, OEM_ZELKOR_CSRData), the
// certificates (OEM_ZELKOR_Certificate), the users' SSH login keys (OEM_ZELKOR_PKSSH) and the
// key-management profiles (OEM_ZELKOR_KMS_Profile), and the keyed members of the two numbered classes.
#pragma once
#include <cstdint>

#include "provider.h"

CimStatus MeCsrInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                            uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeCsrDataInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeCertInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                             uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeCertDispatchMethod(const char* method, const char* input, uint32_t outputSize, char* output,
                               uint32_t* methodStatus);
CimStatus MePKSSHInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                              uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MePKSSHDispatchMethod(const char* method, const char* input, uint32_t outputSize, char* output,
                                uint32_t* methodStatus);
CimStatus MeKmsProfileCheckWriteAccess(ProviderRecord* p);
CimStatus MeKmsProfileInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                   uint32_t outputSize, char* output, uint32_t* methodStatus);

CimStatus MeCsrDataGetId(const char* path, uint8_t* index);
CimStatus MeCSRDataGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out);
CimStatus MeCSRDataSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);
CimStatus MeKmsProfileGetId(const char* path, uint8_t* index);
CimStatus MeKmsProfileGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size,
                                  char* out);
CimStatus MeKmsProfileSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);

// A numeric parameter read at full width (its leading decimal digits); a number above 255 reads as
// 0, which no accessor takes, so that "257" never acts on 1.
uint8_t CertByteParameter(const char* text);
