// Provider operations of the controller and the managed system, and the service verbs of the SNMP,
// SOL and DNS providers.
#pragma once
#include <cstdint>

#include "provider.h"

CimStatus MeQorGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out);
CimStatus MeQorInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input, uint32_t outputSize,
                            char* output, uint32_t* methodStatus);
CimStatus MeSystemInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                               uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeSnmpInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                             uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeSolInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                            uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeDnsInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                            uint32_t outputSize, char* output, uint32_t* methodStatus);

// The asctime text of a UTC time in seconds since 1970 ("Thu Jan  1 00:00:00 1970\n"), with fixed
// English names; false when the time cannot be broken down.
bool QorAsctimeText(uint32_t seconds, char out[26]);
