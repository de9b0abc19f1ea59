// Properties kept by the controller's own command interpreter: the CSR data sets 1 to 2 and the KMS
// server profiles 1 to 2, each read and written as one configuration command line through the
// command pass-through. The provider passes only the indexes its object path allowed.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

#define QOR_CSRDATA_ACCESSORS(X)                                                                   \
  X(CsrDataGetKeySize, CsrDataSetKeySize) X(CsrDataGetCommonName, CsrDataSetCommonName)            \
  X(CsrDataGetOrgName, CsrDataSetOrgName) X(CsrDataGetOrgUnit, CsrDataSetOrgUnit)                  \
  X(CsrDataGetLocality, CsrDataSetLocality) X(CsrDataGetStateName, CsrDataSetStateName)            \
  X(CsrDataGetCountryCode, CsrDataSetCountryCode) X(CsrDataGetEmailAddress, CsrDataSetEmailAddress)
#define QOR_KMSPROFILE_ACCESSORS(X)                                                                \
  X(KMSProfileGetIPAddress, KMSProfileSetIPAddress) X(KMSProfileGetPortNumber, KMSProfileSetPortNumber) \
  X(KMSProfileGetTimeout, KMSProfileSetTimeout) X(KMSProfileGetDevGroup, KMSProfileSetDevGroup)
#define QOR_DECLARE_PASSTHROUGH_PAIR(get, set) \
  AccessorStatus get(uint8_t index, char* out, uint16_t size); \
  AccessorStatus set(uint8_t index, const char* value);
QOR_CSRDATA_ACCESSORS(QOR_DECLARE_PASSTHROUGH_PAIR)
QOR_KMSPROFILE_ACCESSORS(QOR_DECLARE_PASSTHROUGH_PAIR)
#undef QOR_DECLARE_PASSTHROUGH_PAIR
// The key properties: the index as "%d", no command.
AccessorStatus CsrDataGetIndex(uint8_t index, char* out, uint16_t size);
AccessorStatus KMSProfileGetIndex(uint8_t index, char* out, uint16_t size);

std::span<const IndexedAccessorEntry> CsrDataAccessorEntries();
std::span<const IndexedAccessorEntry> KMSProfileAccessorEntries();

// One property of a controller configuration group as a command line object.
struct PassThroughObject {
  const char* group;   // "cfgKMSProfile"
  const char* object;  // "cfgKMSProfileTimeout"
  // The object's other names when the controller answers "Invalid object name": on a modular and
  // on a monolithic controller (null: no other name).
  const char* modular = nullptr;
  const char* monolithic = nullptr;
};
// "qorctl getconfig -g <group> -i <index> -o <object>": the reply less its last two characters,
// within the output; a failed exchange 11, a reply holding "ERROR: " 11 with nothing written.
AccessorStatus PassThroughGet(const char* unit, const PassThroughObject& object, uint8_t index, char* out,
                              uint16_t size);
// "qorctl config -g <group> -i <index> -o <object> "<value>"": the value must stay one quoted
// argument (no double quote, backslash or control character; the line at most 511 characters),
// else 2 with nothing sent; a failed exchange 11; a reply holding "ERROR: " 2.
AccessorStatus PassThroughSet(const char* unit, const PassThroughObject& object, uint8_t index, const char* value);
