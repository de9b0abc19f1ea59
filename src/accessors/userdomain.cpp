// User domains: one name per instance. The instance number is handed to the group operations
// unchecked (the provider admits 1 to 40; the group layer refuses others).
#include <string>

#include "accessor_rows.h"
#include "directory.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "userdomain";

constexpr AccessorSource kUd = AccessorIndexedGroupSource<&QorIpmi::getQorUdCfg, &QorIpmi::setQorUdCfg, QorUdCfg>();
// No minimum of its own: the name must fit the output.
constexpr AccessorRow kName = ACC_TEXT(kUd, QorUdCfg, UserDomainName, 0x1, 0, 256, ACCESSOR_INVALID);
}  // namespace

// Whatever number it is given, as "%d".
AccessorStatus UdGetDomainID(uint8_t index, char* out, uint16_t size) {
  if (out == nullptr || size < 4) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, std::to_string(index).c_str(), out, size);
}
AccessorStatus UdGetDomainName(uint8_t index, char* out, uint16_t size) {
  return AccessorRowGet(kName, kAccessorUnit, out, size, index);
}
AccessorStatus UdSetDomainName(uint8_t index, const char* value) {
  return AccessorRowSet(kName, kAccessorUnit, value, index);
}

std::span<const IndexedAccessorEntry> UdAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"UserDomainId", UdGetDomainID, nullptr},
      {"UserDomainName", UdGetDomainName, UdSetDomainName},
  };
  return kEntries;
}
