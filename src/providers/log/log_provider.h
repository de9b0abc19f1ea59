// The log providers: OEM_ZELKOR_MessageLog, one instance per controller log ("SEL", "QORLOG",
// "TRACELOG") with its record count and the method "Clear", and OEM_ZELKOR_LogRecord, one
// instance per log line, built on demand.
#pragma once
#include <cstdint>

#include "objmgr.h"

CimStatus MeMessageLogGetInstance(ProviderRecord* record, const char* objectPath, const char* filter,
                                  ObjMgrInstance* instance);
CimStatus MeMessageLogGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                                  uint16_t size, char* out);
CimStatus MeMessageLogInvokeMethod(ProviderRecord* record, const char* objectPath, const char* method,
                                   char* input, uint32_t outputSize, char* output, uint32_t* methodStatus);
CimStatus MeLogRecordGetInstance(ProviderRecord* record, const char* objectPath, const char* filter,
                                 ObjMgrInstance* instance);
