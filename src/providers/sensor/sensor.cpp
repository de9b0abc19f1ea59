// The sensor provider. Threshold sensors show their reading, units and six thresholds; discrete
// sensors their state text and state value.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "instance_util.h"
#include "provider.h"
#include "sensor_provider.h"
#include "strlib.h"
#include "accessors/system.h"
#include "tracelog.h"

// Builds a sensor instance from one fixed-layout record. MeSensorGetInstance takes the sensor
// number from the path, checks it against the current count, has the source fill a record, then
// adds the common properties and those of the record's format. A single property is read by
// building that whole instance and copying one value out, so both reads follow the same rules.
// Both sensor calls go through the global meSensorSource.
static_assert(sizeof(SensorRecord) == 708);
// The offsets fix eleven text fields of 64 bytes each, one after the other: 4 + 64 = 68, 68 + 64 =
// 132, and so on to 644 + 64 = 708, the full record size. A changed field width stops the build
// here.
static_assert(offsetof(SensorRecord, name) == 4 && offsetof(SensorRecord, typeText) == 68 &&
              offsetof(SensorRecord, statusText) == 132 && offsetof(SensorRecord, reading) == 196 &&
              offsetof(SensorRecord, units) == 260 && offsetof(SensorRecord, warningLower) == 324 &&
              offsetof(SensorRecord, warningUpper) == 388 && offsetof(SensorRecord, failureLower) == 452 &&
              offsetof(SensorRecord, failureUpper) == 516 && offsetof(SensorRecord, nonRecoverableLower) == 580 &&
              offsetof(SensorRecord, nonRecoverableUpper) == 644);

// Neither pointer is tested before its call, so a replacement has to supply both.
MeSensorSource meSensorSource = {SensorGetNumSensors, SensorGetInfo};

namespace {

constexpr uint16_t kPathArea = 1024;
constexpr uint32_t kSensorInstance = 1024;
constexpr size_t kStateValueSize = 4;  // a discrete sensor's u32 state value, then its text

// Stops at the array's end, so a text that fills all 64 bytes with no terminator is still read
// within its field.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// The threshold rows, in instance order: the upper non-recoverable threshold before the lower.
struct ThresholdRow {
  const char* name;
  // A pointer to member lets one loop pick each text out of the record; it fits only fields of
  // exactly 64 characters.
  char (SensorRecord::*field)[64];
};
constexpr ThresholdRow kThresholdRows[] = {
    {"Reading", &SensorRecord::reading},
    {"Units", &SensorRecord::units},
    {"WarningThresholdMin", &SensorRecord::warningLower},
    {"WarningThresholdMax", &SensorRecord::warningUpper},
    {"FailThresholdMin", &SensorRecord::failureLower},
    {"FailThresholdMax", &SensorRecord::failureUpper},
    {"Non-RecoverableThresholdMax", &SensorRecord::nonRecoverableUpper},
    {"Non-RecoverableThresholdMin", &SensorRecord::nonRecoverableLower},
};

using Property = std::pair<const char*, std::string>;
// Stops at the first status that is not success and passes it on; properties added before it are
// not taken back.
CimStatus AddAll(const ObjMgrProviderInterface* prov, ObjMgrInstance* instance,
                 std::initializer_list<Property> properties) {
  for (const auto& [name, value] : properties)
    if (CimStatus status = prov->InstanceAddProperty(instance, name, value.c_str())) return status;
  return CIM_SUCCESS;
}

}  // namespace

CimStatus MeSensorGetInstance(ProviderRecord* record, const char* objectPath, const char*,
                              ObjMgrInstance* instance) {
  const ObjMgrProviderInterface* prov = nullptr;
  // This also fills prov, which every InstanceAddProperty call below depends on.
  if (CimStatus status = MeInstanceStart(record, objectPath, instance, &prov)) return status;
  MePathArea<kPathArea> area;
  if (area.Parse(objectPath) != 0) {
    QOR_TRACE_ERROR("ObjectPathInit failed: %s\n", objectPath);
    return CIM_OUT_OF_MEMORY;
  }
  // A path with a second key is refused even when Index is among its keys.
  if (area.path()->keyCount != 1) {
    QOR_TRACE_ERROR("Invalid number of keys in object path: %s\n", objectPath);
    return CIM_INVALID_PARAMETER;
  }
  const char* key = ObjectPathGetPropertyValue(area.path(), "Index");
  if (key == nullptr) {
    QOR_TRACE_ERROR("Invalid keyname specified in object path: %s\n", objectPath);
    return CIM_INVALID_PARAMETER;
  }
  // The text is tested before conversion, so a key such as "3x" is refused and not read as sensor
  // 3.
  if (!StrIsNumeric(key)) {
    QOR_TRACE_ERROR("Invalid key value specified in object path: %s\n", objectPath);
    return CIM_INVALID_PARAMETER;
  }
  // Read at full width: 65537 is past the sensors, not sensor 1.
  const uint32_t index = MeKeyNumber(key);
  uint16_t count = 0;
  // A count that cannot be read is answered as not found, while a failing record read further down
  // gives CIM_FAILED.
  if (meSensorSource.count(&count) != ACCESSOR_OK) return CIM_NOT_FOUND;
  // Numbering starts at 1: with a count of 5, keys 1 to 5 pass and 0 and 6 do not.
  if (index == 0 || index > count) {
    QOR_TRACE_WARN("Sensor index is out of range. NumSensors = %u\n", count);
    return CIM_NOT_FOUND;
  }
  SensorRecord sensor;
  // Fields the source leaves alone then read as 0 or empty text, not as stack contents.
  std::memset(&sensor, 0, sizeof sensor);
  if (AccessorStatus status = meSensorSource.info(index, &sensor)) {
    QOR_TRACE_DEBUG("SensorGetInfo() failed, status = %d\n", status);
    return CIM_FAILED;
  }
  // Index returns the key text as the path gave it, not the converted number.
  if (CimStatus status = AddAll(prov, instance,
                                {{"Index", std::string(key)},
                                 {"Name", Field(sensor.name)},
                                 {"Type", std::to_string(sensor.sensorType)},
                                 {"Format", std::to_string(sensor.format)},
                                 {"EntityID", std::to_string(sensor.entityId)},
                                 {"Status", std::to_string(sensor.status)},
                                 {"StatusText", Field(sensor.statusText)},
                                 {"TypeText", Field(sensor.typeText)}}))
    return status;
  if (sensor.format == 1) {
    for (const ThresholdRow& row : kThresholdRows)
      if (CimStatus status = prov->InstanceAddProperty(instance, row.name, Field(sensor.*row.field).c_str()))
        return status;
    return CIM_SUCCESS;
  }
  if (sensor.format == 2 || sensor.format == 3) {
    uint32_t stateValue = 0;
    // For discrete sensors the reading field holds two things: bytes 0 to 3 are the state value in
    // the machine's own byte order, and bytes 4 to 63 the state text, at most 60 characters. The
    // copy avoids reading a char array through a uint32_t pointer.
    std::memcpy(&stateValue, sensor.reading, kStateValueSize);
    const char* state = sensor.reading + kStateValueSize;
    return AddAll(prov, instance,
                  {Property{"State", std::string(state, strnlen(state, sizeof sensor.reading - kStateValueSize))},
                   Property{"StateValue", std::to_string(stateValue)}});
  }
  // An unknown format is traced but not treated as an error: the caller gets success and the eight
  // common properties.
  QOR_TRACE_ERROR("Unknown sensor format: %u\n", sensor.format);
  QOR_TRACE_ASSERT();
  return CIM_SUCCESS;
}

CimStatus MeSensorGetPropertyBody(ProviderRecord* record, const char* objectPath, const char* propertyName,
                                  uint16_t size, char* out) {
  return MeCopyInstanceProperty(record, MeSensorGetInstance, objectPath, propertyName, size, out, kSensorInstance);
}

// Checks the arguments first and leaves the work to the body, which is exported separately and
// does not repeat this property check.
CimStatus MeSensorGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                              uint16_t size, char* out) {
  if (CimStatus status = MeInstancePropertyStart(record, objectPath, propertyName, size, out)) return status;
  return MeSensorGetPropertyBody(record, objectPath, propertyName, size, out);
}
