// CSR data sets 1 and 2: the subject fields of the controller's security data group, one command
// line per property. An empty value sends nothing.
#include <string>

#include "accessor_rows.h"
#include "passthrough.h"

namespace {
// Gets and sets the request's subject fields by property name through the pass-through command
// layer, not through a binary group record. A macro makes a getter and a setter per property; the
// getter calls the layer directly, while the setter goes through Set, which filters empty values.
// The index given by the caller selects the data set and is handed on unchanged.
constexpr const char* kAccessorUnit = "csrdata";
constexpr const char* kGroup = "cfgQorSecurityData";

// An empty value counts as success and leaves the stored one as it was, so a field cannot be
// cleared this way. Null is not treated as empty: it goes on to PassThroughSet.
AccessorStatus Set(const PassThroughObject& o, uint8_t index, const char* value) {
  if (value != nullptr && value[0] == '\0') return ACCESSOR_OK;
  return PassThroughSet(kAccessorUnit, o, index, value);
}
}  // namespace

// The object constant takes its name from the getter, for example kCsrDataGetKeySize, so getter
// names must differ. The reopened unnamed namespace keeps the constant local while both functions
// stay visible outside.
#define CSRDATA_PAIR(get, set, object)                                                      \
  namespace {                                                                               \
  constexpr PassThroughObject k##get = {kGroup, object};                                    \
  }                                                                                         \
  AccessorStatus get(uint8_t index, char* out, uint16_t size) {                             \
    return PassThroughGet(kAccessorUnit, k##get, index, out, size);                         \
  }                                                                                         \
  AccessorStatus set(uint8_t index, const char* value) { return Set(k##get, index, value); }
CSRDATA_PAIR(CsrDataGetKeySize, CsrDataSetKeySize, "cfgQorSecCsrKeySize")
CSRDATA_PAIR(CsrDataGetCommonName, CsrDataSetCommonName, "cfgQorSecCsrCommonName")
CSRDATA_PAIR(CsrDataGetOrgName, CsrDataSetOrgName, "cfgQorSecCsrOrganizationName")
CSRDATA_PAIR(CsrDataGetOrgUnit, CsrDataSetOrgUnit, "cfgQorSecCsrOrganizationUnit")
CSRDATA_PAIR(CsrDataGetLocality, CsrDataSetLocality, "cfgQorSecCsrLocalityName")
CSRDATA_PAIR(CsrDataGetStateName, CsrDataSetStateName, "cfgQorSecCsrStateName")
CSRDATA_PAIR(CsrDataGetCountryCode, CsrDataSetCountryCode, "cfgQorSecCsrCountryCode")
CSRDATA_PAIR(CsrDataGetEmailAddress, CsrDataSetEmailAddress, "cfgQorSecCsrEmailAddr")

// No command: the index itself, within the output.
AccessorStatus CsrDataGetIndex(uint8_t index, char* out, uint16_t size) {
  // The index is not checked against the known sets here. At most it is "255", which needs 4 bytes
  // with the NUL.
  if (out == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, std::to_string(index).c_str(), out, size);
}

std::span<const IndexedAccessorEntry> CsrDataAccessorEntries() {
  // Some names here are shorter than the controller's own: cfgQorSecCsrOrgName is served by the
  // object cfgQorSecCsrOrganizationName. The two spellings must not be interchanged.
  static const IndexedAccessorEntry kEntries[] = {
      {"cfgQorSecCsrIndex", CsrDataGetIndex, nullptr},
      {"cfgQorSecCsrKeySize", CsrDataGetKeySize, CsrDataSetKeySize},
      {"cfgQorSecCsrCommonName", CsrDataGetCommonName, CsrDataSetCommonName},
      {"cfgQorSecCsrOrgName", CsrDataGetOrgName, CsrDataSetOrgName},
      {"cfgQorSecCsrOrgUnit", CsrDataGetOrgUnit, CsrDataSetOrgUnit},
      {"cfgQorSecCsrLocality", CsrDataGetLocality, CsrDataSetLocality},
      {"cfgQorSecCsrStateName", CsrDataGetStateName, CsrDataSetStateName},
      {"cfgQorSecCsrCountryCode", CsrDataGetCountryCode, CsrDataSetCountryCode},
      {"cfgQorSecCsrEmail", CsrDataGetEmailAddress, CsrDataSetEmailAddress},
  };
  return kEntries;
}
