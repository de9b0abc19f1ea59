// Per-class value checks installed in the PropertyValidate slot (run by the object manager after the
// type check and before the qualifiers), the subnet-mask check and their tables. The common check of
// the network services is MeCommonPropertyValidate (base_provider.h). SMTP, PETIpv6 and ServerInfo
// install theirs in no provider record.
#pragma once
#include <cstdint>

#include "provider.h"

#define QOR_VALIDATOR(name)                                                                          \
  CimStatus name(ProviderRecord* p, const char* className, const char* property, const char* value, \
                 const PropertyTableEntry* propertyTable)
QOR_VALIDATOR(MeIpmiLanPropertyValidate);
QOR_VALIDATOR(MeSerialPropertyValidate);
QOR_VALIDATOR(MeUserPropertyValidate);
QOR_VALIDATOR(MeDnsPropertyValidate);
QOR_VALIDATOR(MeCsrPropertyValidate);
QOR_VALIDATOR(MeCsrDataPropertyValidate);
QOR_VALIDATOR(MePetPropertyValidate);
QOR_VALIDATOR(MeLdapRolePropValidate);
QOR_VALIDATOR(MeSensorRedundancyPropertyValidate);
QOR_VALIDATOR(MeMemvolSDPropertyValidate);
QOR_VALIDATOR(MeKmsProfilePropertyValidate);
QOR_VALIDATOR(MeNicPropertyValidate);
QOR_VALIDATOR(MeSmtpPropertyValidate);
QOR_VALIDATOR(MePetIpv6PropertyValidate);
QOR_VALIDATOR(MeServerInfoPropertyValidate);
#undef QOR_VALIDATOR

// 0 for a contiguous mask of one bits from the top ("0.0.0.0" included, "255.255.255.255" not), else 4.
CimStatus MeNicValidateSubnetMask(const char* value);

// The boot devices the ServerInfo check knows (code 16, the SD card, is accepted beside them).
struct BootDeviceRow {
  const char* name;
  uint8_t code;
};
extern const BootDeviceRow sdevmap[10];

// The power-redundancy policy names (the check uses only the names).
struct RedundancyPolicyRow {
  const char* name;
  uint64_t value;
};
extern const RedundancyPolicyRow redundancyPolicyNameTable[5];
