// The sensor provider: OEM_ZELKOR_Sensor, one instance per sensor (key Index, from 1), built
// from the SensorRecord that the sensor operations fill.
#pragma once
#include <cstdint>

#include "accessor.h"
#include "objmgr.h"

struct SensorRecord;

CimStatus MeSensorGetInstance(ProviderRecord* record, const char* objectPath, const char* filter,
                              ObjMgrInstance* instance);
CimStatus MeSensorGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                              uint16_t size, char* out);
CimStatus MeSensorGetPropertyBody(ProviderRecord* record, const char* objectPath, const char* propertyName,
                                  uint16_t size, char* out);

// The two sensor operations the provider calls: the accessors' own unless a test installs others.
struct MeSensorSource {
  AccessorStatus (*count)(uint16_t* count);
  AccessorStatus (*info)(uint32_t sensor, SensorRecord* record);
};
extern MeSensorSource meSensorSource;
