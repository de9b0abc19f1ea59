// The virtual-media provider (OEM_ZELKOR_VirtualMedia): property writes and the four methods under
// the virtual-media lock.
#pragma once
#include <cstdint>

#include "provider.h"

CimStatus MeVirtMedSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);
CimStatus MeVirtMedInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                                uint32_t outputSize, char* output, uint32_t* methodStatus);
