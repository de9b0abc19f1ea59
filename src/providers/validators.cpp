// Per-class value checks: form rules (character sets, address syntax, ranges) on a few properties
// of each class; every other property is accepted unless a rule says otherwise.
#include "validators.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base_provider.h"
#include "nic.h"
#include "strlib.h"
#include "tracelog.h"

// MeServerInfoPropertyValidate searches this table two ways: numeric text against the code, other
// text against the name without regard to case. The codes have gaps, so "3" is refused although it
// lies between known codes. The row count is also part of the declaration in validators.h, and
// both must change together when a row is added.
const BootDeviceRow sdevmap[10] = {
    {"No-Override", 0}, {"PXE", 1},     {"HDD", 2},   {"CD-DVD", 5},  {"BIOS", 6},
    {"vFDD", 7},        {"vCD-DVD", 8}, {"iSCSI", 9}, {"MEMVOL", 11}, {"FDD", 15},
};

// Only text that is not a number is compared with these names. Numeric text is judged by its
// range, so "3" passes although no row has the value 3.
const RedundancyPolicyRow redundancyPolicyNameTable[5] = {
    {"0", 0}, {"NonRedundant", 1}, {"1+1Redundant", 2}, {"2+1Redundant", 4}, {"2+2Redundant", 8},
};

namespace {

constexpr const char kHex[] = "0123456789abcdefABCDEF";
constexpr const char kLettersDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Letters, digits and the 27 further characters of a user name.
constexpr const char kNameChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789~`!#$^&*()_-+={}[]|:;'<>?,%";
// A password may hold the five a name may not.
constexpr const char kNameForbidden[] = "/\\.@\"";
// These are the characters of kNameChars followed by the five of kNameForbidden, so a change to
// one of the three sets has to be carried into the others. A space is in none of them.
constexpr const char kPasswordChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789~`!#$^&*()_-+={}[]|:;'<>?,%/\\.@\"";

// Exact and case-sensitive; checks that must ignore case call StrEqualNoCase instead. Neither
// argument may be null, which is why the validators run Head before they compare a property name.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The argument checks at the head of a validator: a missing argument, then a foreign class.
enum class ClassRule : uint8_t { NotTested, Refused, Accepted };
// True means the validator goes on with its own rules. False means the answer is already final and
// stands in *status, which the caller returns unchanged. With ClassRule::NotTested, `own` is never
// read, so those callers pass nullptr for it.
bool Head(const char* className, const char* property, const char* value, CimStatus nullStatus, const char* own,
          ClassRule rule, CimStatus* status) {
  // This has to come before the class test, because strcmp must not be given a null pointer. The
  // status for a missing argument is the caller's choice: the CSR, redundancy and KMS validators
  // ask for CIM_FAILED, the others for CIM_INVALID_PARAMETER.
  if (className == nullptr || property == nullptr || value == nullptr) {
    QOR_TRACE_ASSERT();
    *status = nullStatus;
    return false;
  }
  // For a foreign class, Refused turns the value down, while Accepted ends the check with success
  // and the value is not looked at.
  if (rule != ClassRule::NotTested && !Is(className, own)) {
    *status = rule == ClassRule::Refused ? CIM_INVALID_PARAMETER : CIM_SUCCESS;
    return false;
  }
  return true;
}

// A unicast IPv4 address text: dotted, first octet 1 to 223 and not 127.
CimStatus UnicastAddress(const char* value) {
  // The syntax is tested first, so a conversion that still fails below is unexpected and is traced
  // as an assertion, not as ordinary bad input.
  if (!StrIsIpAddress(value)) return CIM_INVALID_PARAMETER;
  uint8_t octets[4] = {};
  if (!StrToIpAddress(value, octets, sizeof octets)) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (octets[0] < 1 || octets[0] > 223 || octets[0] == 127) {
    QOR_TRACE_DEBUG("octet(0) is not valid\n");
    return CIM_INVALID_PARAMETER;
  }
  return CIM_SUCCESS;
}

// Unlike UnicastAddress, this sets no range for the first octet; the syntax of either form is
// enough.
CimStatus AddressOrDomain(const char* value) {
  return StrIsIpAddress(value) || StrIsDomainName(value) ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

// The whole text as an unsigned number, decimal or "0x" hexadecimal; false for anything else.
bool WholeNumber(const char* text, uint64_t* out) {
  const bool hex = StrIsHexValue(text);
  // strtoull accepts a minus sign and wraps the result, so "-1" would come out as
  // 18446744073709551615. The sign is therefore refused before the conversion.
  if (!hex && (!StrIsNumeric(text) || text[0] == '-')) return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old error left here
  // would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, hex ? 16 : 10);
  // The end pointer must have reached the terminator, otherwise only the front part of the text
  // was a number. On failure *out is left untouched.
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

// A static address setting is refused while DHCP is on.
CimStatus DhcpRule() {
  // The state is read anew for each check and arrives as text, where "1" means on. If it cannot be
  // read the change is refused with CIM_FAILED, since the rule cannot be decided.
  char state[8] = {};
  if (NicIsDhcpEnabled(state, sizeof state) != ACCESSOR_OK) {
    QOR_TRACE_ERROR("Failed to get DHCP Enabled property\n");
    return CIM_FAILED;
  }
  return Is(state, "1") ? CIM_NOT_SUPPORTED : CIM_SUCCESS;
}

// The CSR twins: which of their property names is which rule.
struct CsrNames {
  // The values of the six `accepted` properties are not examined at all; only `country` and
  // `email` have rules. CsrCheck refuses a property that is in none of the eight places, so a new
  // CSR property must be entered in both tables to be settable through both classes.
  const char* accepted[6];
  const char* country;
  const char* email;
};
constexpr CsrNames kCsrNames = {{"KeySize", "CommonName", "OrgName", "OrgUnit", "Locality", "StateName"},
                                "CountryCode", "Email"};
constexpr CsrNames kCsrDataNames = {{"cfgQorSecCsrKeySize", "cfgQorSecCsrCommonName", "cfgQorSecCsrOrgName",
                                     "cfgQorSecCsrOrgUnit", "cfgQorSecCsrLocality", "cfgQorSecCsrStateName"},
                                    "cfgQorSecCsrCountryCode", "cfgQorSecCsrEmail"};

// strict: the CSR form (a country code of exactly two letters, a checked e-mail address).
CimStatus CsrCheck(const CsrNames& names, bool strict, const char* property, const char* value) {
  for (const char* name : names.accepted)
    if (Is(property, name)) return CIM_SUCCESS;
  if (Is(property, names.country)) {
    if (value[0] == '\0') return CIM_SUCCESS;
    const size_t n = std::strlen(value);
    // "US" passes both forms, "U" passes only the loose one, and "USA" fails both. The empty text
    // has already been accepted above.
    if (StrIsAlphabetic(value) && (strict ? n == 2 : n <= 2)) return CIM_SUCCESS;
    QOR_TRACE_DEBUG("Invalid Country Code = %s\n", value);
    return CIM_INVALID_PARAMETER;
  }
  if (Is(property, names.email)) {
    if (value[0] == '\0') return CIM_SUCCESS;
    // The loose form is content with an '@' anywhere in the text, so "a@" passes it; the strict
    // form also runs the full address check.
    const bool ok = std::strchr(value, '@') != nullptr && (!strict || StrIsValidEmailAddress(value));
    return ok ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  }
  // An unknown property is refused here, whereas MeDnsPropertyValidate, for example, accepts the
  // properties it has no rule for.
  return CIM_INVALID_PARAMETER;
}

}  // namespace

CimStatus MeIpmiLanPropertyValidate(ProviderRecord* p, const char* className, const char* property, const char* value,
                                    const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, nullptr, ClassRule::NotTested, &status)) return status;
  if (!Is(property, "EncryptionKey")) return CIM_SUCCESS;
  // The privilege is tested before the value, so a caller with none of these bits gets
  // CIM_ACCESS_DENIED even when the key is malformed.
  if (p != nullptr && p->authContext != nullptr && (p->authContext->privilege & OBJMGR_PRIV_ALL) == 0)
    return CIM_ACCESS_DENIED;
  const size_t n = std::strlen(value);
  // Two hexadecimal digits make one byte, so the length must be even. The longest key is 40
  // digits, which is 20 bytes; 41 is already too long.
  if (n >= 41 || n % 2 != 0) return CIM_INVALID_PARAMETER;
  return StrIsInCharacterDomain(value, kHex) && std::strcmp(value, "0x") != 0 ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeSerialPropertyValidate(ProviderRecord* p, const char* className, const char* property, const char* value,
                                   const PropertyTableEntry* table) {
  // The common check runs first and its refusal is returned as it is. The EscapeKey rule can only
  // narrow what that check has accepted.
  CimStatus status = MeCommonPropertyValidate(p, className, property, value, table);
  if (status != CIM_SUCCESS || !Is(property, "EscapeKey")) return status;
  // The key is written as a caret and one character: "^]" and "^a" pass, "^1" and "^" fail. The
  // length test must stay in front, because strchr would also find the terminator of its set if
  // value[1] were '\0'. The cast is needed because isalpha is undefined for negative char values.
  const bool ok = std::strlen(value) == 2 && value[0] == '^' && value[1] != '-' &&
                  (std::isalpha(static_cast<unsigned char>(value[1])) || std::strchr("[]\\^_", value[1]) != nullptr);
  return ok ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeUserPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                 const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_User", ClassRule::Refused, &status))
    return status;
  if (Is(property, "UserName")) {
    if (value[0] == '\0') return CIM_SUCCESS;  // clears the account
    return StrCharactersExist(value, kNameForbidden) && StrIsInCharacterDomain(value, kNameChars)
               ? CIM_SUCCESS
               : CIM_INVALID_PARAMETER;
  }
  if (Is(property, "Password")) {
    if (value[0] == '\0') {
      QOR_TRACE_DEBUG("Blank passwords are not allowed for user configuration\n");
      return CIM_INVALID_PARAMETER;
    }
    return StrIsInCharacterDomain(value, kPasswordChars) ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  }
  return CIM_SUCCESS;
}

CimStatus MeDnsPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_DNS", ClassRule::Refused, &status))
    return status;
  if (Is(property, "Server1") || Is(property, "Server2")) {
    if (!StrIsIpAddress(value)) return CIM_INVALID_PARAMETER;
    return Is(value, "0.0.0.0") ? CIM_SUCCESS : UnicastAddress(value);
  }
  if (Is(property, "QorName")) {
    if (value[0] == '\0') return CIM_SUCCESS;
    // The first character must be a letter or digit, the later ones may also be hyphens. strspn
    // counts the leading allowed characters, so it equals the length only when no other character
    // occurs: "qor-1" passes, "-qor" and "qor.1" fail.
    const bool ok = std::strchr(kLettersDigits, value[0]) != nullptr &&
                    std::strspn(value, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") ==
                        std::strlen(value);
    return ok ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  }
  if (Is(property, "DomainName")) return value[0] == '\0' || StrIsDomainName(value) ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  return CIM_SUCCESS;
}

CimStatus MeCsrPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_FAILED, "OEM_ZELKOR_CSR", ClassRule::Refused, &status)) return status;
  return CsrCheck(kCsrNames, true, property, value);
}

CimStatus MeCsrDataPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                    const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_FAILED, "OEM_ZELKOR_CSRData", ClassRule::Refused, &status)) return status;
  return CsrCheck(kCsrDataNames, false, property, value);
}

CimStatus MePetPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_PET", ClassRule::Refused, &status))
    return status;
  return Is(property, "DestinationAddress") ? AddressOrDomain(value) : CIM_SUCCESS;
}

CimStatus MeSmtpPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                 const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_SMTP", ClassRule::Refused, &status))
    return status;
  return Is(property, "ServerIpAddress") ? AddressOrDomain(value) : CIM_SUCCESS;
}

CimStatus MePetIpv6PropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                    const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_PETIpv6", ClassRule::Refused, &status))
    return status;
  if (!Is(property, "IPv6DestinationAddress")) return CIM_SUCCESS;
  // The IPv6 address check of the other IPv6 settings; the empty text and "::" leave the
  // destination unset, as a saved configuration shows an unset one.
  if (value[0] == '\0' || Is(value, "::")) return CIM_SUCCESS;
  return StrIsValidIPv6Address(value) ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeLdapRolePropValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                 const PropertyTableEntry*) {
  // The arguments are not tested by the rule itself; a missing one is refused rather than read.
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, nullptr, ClassRule::NotTested, &status)) return status;
  // The empty text passes without the name check, so a role group can be left without a DN.
  if (!Is(property, "LDAPRoleGroupDN") || value[0] == '\0') return CIM_SUCCESS;
  if (!StrIsValidDomainName(value)) {
    QOR_TRACE_DEBUG("Invalid Domain Name\n");
    return CIM_INVALID_PARAMETER;
  }
  QOR_TRACE_DEBUG("Valid Domain Name\n");
  return CIM_SUCCESS;
}

CimStatus MeSensorRedundancyPropertyValidate(ProviderRecord*, const char* className, const char* property,
                                             const char* value, const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_FAILED, "OEM_ZELKOR_SensorRedundancy", ClassRule::Refused, &status))
    return status;
  if (!Is(property, "RedundancyPolicy")) return CIM_SUCCESS;
  // Numbers are judged by range alone: 0 to 15 covers every combination of the table's bits 1, 2,
  // 4 and 8. So "15" passes and "16" fails.
  if (StrIsNumeric(value) || StrIsHexValue(value)) return StrToUINT8(value) < 16 ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  for (const RedundancyPolicyRow& row : redundancyPolicyNameTable)
    if (StrEqualNoCase(value, row.name)) return CIM_SUCCESS;
  return CIM_INVALID_PARAMETER;
}

CimStatus MeMemvolSDPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                     const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_MemvolSD", ClassRule::Accepted, &status))
    return status;
  if (!Is(property, "MemvolSDEnable")) return CIM_SUCCESS;
  // The whole number must be 0 or 1: "65536" or "0x2" would otherwise pass as 0 and disable the card.
  uint64_t number = 0;
  // Both tests are needed, because a failed conversion leaves `number` at 0, which alone would
  // look like a valid setting. "1" and "0x1" pass, "2" and "1x" fail.
  return WholeNumber(value, &number) && number <= 1 ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeKmsProfilePropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                       const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_FAILED, "OEM_ZELKOR_KMS_Profile", ClassRule::Refused, &status))
    return status;
  const bool port = Is(property, "KmsProfilePortNumber");
  if (port || Is(property, "KmsProfileTimeout")) {
    // Both numbers share this text test; a minus sign anywhere refuses the value before it is
    // converted.
    if (std::strchr(value, '-') != nullptr || !StrIsNumeric(value)) return CIM_INVALID_PARAMETER;
    const int32_t n = StrToINT32(value);
    // The limits are inclusive and differ by property: "14" is a valid port but too short a
    // timeout, and "601" is a valid port but too long a timeout.
    const bool ok = port ? n >= 1 && n <= 65535 : n >= 15 && n <= 600;
    return ok ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
  }
  if (Is(property, "KmsProfileIPAddress")) return CIM_SUCCESS;
  if (Is(property, "KmsProfileDevGroup")) {
    if (StrIsAlphanumericUnderScore(value)) return CIM_SUCCESS;
    QOR_TRACE_DEBUG("DEV Group Invalid = %s\n", value);
    return CIM_INVALID_PARAMETER;
  }
  // A property other than the four named above is refused, so a new KMS profile property needs a
  // branch here before it can be set.
  return CIM_INVALID_PARAMETER;
}

CimStatus MeNicValidateSubnetMask(const char* value) {
  if (!StrIsIpAddress(value)) return CIM_INVALID_PARAMETER;
  uint8_t octets[4] = {};
  if (!StrToIpAddress(value, octets, sizeof octets)) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  size_t i = 0;
  while (i < 4 && octets[i] == 255) ++i;
  // This must be settled before octets[i] is read below, since index 4 lies past the end of the
  // array.
  if (i == 4) return CIM_INVALID_PARAMETER;  // "255.255.255.255"
  // These are the octets whose one bits are contiguous from the top, such as 240 (11110000). 160
  // (10100000) has a hole and is not among them, and 255 is missing because the scan above has
  // already passed over it.
  static constexpr uint8_t kEdges[] = {0, 128, 192, 224, 240, 248, 252, 254};
  if (std::memchr(kEdges, octets[i], sizeof kEdges) == nullptr) return CIM_INVALID_PARAMETER;
  for (size_t k = i + 1; k < 4; ++k)
    if (octets[k] != 0) return CIM_INVALID_PARAMETER;
  return CIM_SUCCESS;
}

CimStatus MeNicPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_NIC", ClassRule::Refused, &status))
    return status;
  if (Is(property, "SubnetMask")) {
    status = MeNicValidateSubnetMask(value);
    // A malformed mask is reported as such whether DHCP is on or off; the DHCP state is read only
    // for a value that would otherwise be accepted.
    return status != CIM_SUCCESS ? status : DhcpRule();
  }
  if (Is(property, "IpAddress") || Is(property, "Gateway")) {
    if (Is(property, "Gateway") && Is(value, "0.0.0.0")) return CIM_SUCCESS;
    status = UnicastAddress(value);
    return status != CIM_SUCCESS ? status : DhcpRule();
  }
  return CIM_SUCCESS;
}

CimStatus MeServerInfoPropertyValidate(ProviderRecord*, const char* className, const char* property,
                                       const char* value, const PropertyTableEntry*) {
  CimStatus status = CIM_SUCCESS;
  if (!Head(className, property, value, CIM_INVALID_PARAMETER, "OEM_ZELKOR_ServerInfo", ClassRule::Accepted, &status))
    return status;
  // "SD" has no row in sdevmap, so it is accepted by name here and by its code 16 below.
  if (!Is(property, "ServerBootDevice") || StrEqualNoCase(value, "SD")) return CIM_SUCCESS;
  if (StrIsNumeric(value) || StrIsHexValue(value)) {
    const uint16_t code = StrToUINT16(value);
    if (code == 16) return CIM_SUCCESS;
    // "11" matches the MEMVOL row and passes, while "4" has no row and is refused.
    for (const BootDeviceRow& row : sdevmap)
      if (row.code == code) return CIM_SUCCESS;
    return CIM_INVALID_PARAMETER;
  }
  // The comparison ignores case, so "pxe" finds the "PXE" row.
  for (const BootDeviceRow& row : sdevmap)
    if (StrEqualNoCase(value, row.name)) return CIM_SUCCESS;
  return CIM_INVALID_PARAMETER;
}
