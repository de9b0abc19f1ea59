// KMS server profiles 1 and 2: address, port, time-out and device group, one command line per
// property; an empty value is sent as an empty quoted argument. The device group has other object
// names on controllers that do not know the first.
#include <string>

#include "accessor_rows.h"
#include "passthrough.h"

namespace {
// Passes each KMS profile property to the controller as text, through PassThroughGet and
// PassThroughSet. A constant object per property holds the group name and one or more object
// names, and the getter and setter generated for it share that constant. Only the profile number
// is answered locally.
constexpr const char* kAccessorUnit = "kmsprofile";
// Common first member of every object built by KMS_PAIR.
constexpr const char* kGroup = "cfgKMSProfile";
}  // namespace

// The constant takes its name from the getter, for example kKMSProfileGetTimeout, and the setter
// uses it too, so both address the same property. The variable arguments allow further object
// names after the first. The index goes on unchanged, so its range is not tested at this level.
#define KMS_PAIR(get, set, ...)                                                                                  \
  namespace {                                                                                                    \
  constexpr PassThroughObject k##get = {kGroup, __VA_ARGS__};                                                    \
  }                                                                                                              \
  AccessorStatus get(uint8_t index, char* out, uint16_t size) {                                                  \
    return PassThroughGet(kAccessorUnit, k##get, index, out, size);                                              \
  }                                                                                                              \
  AccessorStatus set(uint8_t index, const char* value) { return PassThroughSet(kAccessorUnit, k##get, index, value); }
KMS_PAIR(KMSProfileGetIPAddress, KMSProfileSetIPAddress, "cfgKMSProfileIPAddress")
KMS_PAIR(KMSProfileGetPortNumber, KMSProfileSetPortNumber, "cfgKMSProfilePortNumber")
KMS_PAIR(KMSProfileGetTimeout, KMSProfileSetTimeout, "cfgKMSProfileTimeout")
KMS_PAIR(KMSProfileGetDevGroup, KMSProfileSetDevGroup, "cfgKMSProfileDeviceGroup", "cfgDevGroup", "cfgKMSProfileDevGroup")

AccessorStatus KMSProfileGetIndex(uint8_t index, char* out, uint16_t size) {
  // The index itself is the answer: 2 gives "2" without any exchange with the controller.
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, std::to_string(index).c_str(), out, size);
}

// The profile number has no setter, so its third member is null and must be tested before a call.
std::span<const IndexedAccessorEntry> KMSProfileAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"KmsProfileIndex", KMSProfileGetIndex, nullptr},
      {"KmsProfileIPAddress", KMSProfileGetIPAddress, KMSProfileSetIPAddress},
      {"KmsProfilePortNumber", KMSProfileGetPortNumber, KMSProfileSetPortNumber},
      {"KmsProfileTimeout", KMSProfileGetTimeout, KMSProfileSetTimeout},
      {"KmsProfileDevGroup", KMSProfileGetDevGroup, KMSProfileSetDevGroup},
  };
  return kEntries;
}
