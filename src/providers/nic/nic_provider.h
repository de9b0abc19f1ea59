// The NIC provider's own operations: the diagnostic methods of OEM_ZELKOR_NIC.
#pragma once
#include <cstdint>

#include "objmgr.h"

CimStatus MeNicInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input, uint32_t outputLength,
                            char* output, uint32_t* methodStatus);
