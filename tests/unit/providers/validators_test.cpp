// The per-class value checks: a case table per validator, the subnet masks, and the NIC's DHCP rule
// on the stand-in.
#include <gtest/gtest.h>

#include <string>

#include "providers_fixture.h"
#include "validators.h"

namespace {

using Validator = CimStatus (*)(ProviderRecord*, const char*, const char*, const char*, const PropertyTableEntry*);

// The pointers are not owned, so the texts behind them must live until RunCases returns. A null
// class, property or value is a legal case in itself.
struct Case {
  Validator check;
  const char* cls;
  const char* property;
  const char* value;
  CimStatus status;
};

// The property table entry is null for all cases, so the validators have to decide from the names
// and the value. The record is null too, except where a test passes one to try the privilege
// check.
void RunCases(const std::vector<Case>& cases, ProviderRecord* record = nullptr) {
  for (const Case& c : cases)
    EXPECT_EQ(c.check(record, c.cls, c.property, c.value, nullptr), c.status)
        << (c.cls ? c.cls : "(null)") << " " << (c.property ? c.property : "(null)") << "="
        << (c.value ? c.value : "(null)");
}

// The key lengths separate two rules: 41 digits fail for being odd as well as too long, while 42
// are even and fail for length alone. "abc" is short enough and fails only because a digit is
// missing from its last byte. For the escape key, a caret must come first and exactly one accepted
// character must follow it.
TEST(Validators, EncryptionKeyEscapeKeyAndUserTexts) {
  const std::string hex40(40, 'a');
  // The texts built with hex40 + "a" are temporaries that last until the end of this call. If the
  // list were moved into a variable of its own, their pointers would dangle by the time the cases
  // ran.
  RunCases({
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", hex40.c_str(), 0},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", (hex40 + "a").c_str(), 4},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", (hex40 + "aa").c_str(), 4},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", "abc", 4},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", "", 4},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", "0x12AB", 0},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", "12xz", 4},
      {MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "Other", "zz", 0},
      {MeIpmiLanPropertyValidate, nullptr, "EncryptionKey", "aa", 4},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^a", 0},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^Q", 0},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^[", 0},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^-", 4},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^5", 4},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "a^", 4},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "EscapeKey", "^ab", 4},
      {MeSerialPropertyValidate, "OEM_ZELKOR_Serial", "IdleTimeout", "30", 4},  // the common rules first
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "UserName", "", 0},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "UserName", "op.erator", 4},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "UserName", "admin_1~", 0},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "UserName", "a b", 4},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "Password", "", 4},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "Password", "p.w@rd", 0},
      {MeUserPropertyValidate, "OEM_ZELKOR_User", "Password", "tab\there", 4},
      {MeUserPropertyValidate, "OEM_ZELKOR_NIC", "UserName", "x", 4},
  });
  // "aa" is a well-formed key, so the status 2 can come only from the context in this record. Its
  // mask 0x200 has none of the nine bits in 0x1FF.
  ProviderRecord record{};
  AuthContext none{0x200, 0, 1};
  record.authContext = &none;
  RunCases({{MeIpmiLanPropertyValidate, "OEM_ZELKOR_IPMILan", "EncryptionKey", "aa", 2}}, &record);
}

// The two CSR classes share kinds of values but not their strictness. Class CSR wants two letters
// for the country and a dot in the mail host, while CSRData accepts "U" and "a@host". Even CSRData
// refuses a mail address without an @.
TEST(Validators, AddressesNamesAndCsrTwins) {
  RunCases({
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server1", "0.0.0.0", 0},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server1", "10.1.2.3", 0},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server2", "127.0.0.1", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server1", "0.1.2.3", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server1", "224.0.0.1", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "Server1", "host", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "QorName", "-qor", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "QorName", "qor-1", 0},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "QorName", "qor_1", 4},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "DomainName", "", 0},
      {MeDnsPropertyValidate, "OEM_ZELKOR_DNS", "DomainName", "example.com", 0},
      {MeDnsPropertyValidate, "OEM_ZELKOR_System", "QorName", "qor", 4},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "CountryCode", "U", 4},
      {MeCsrDataPropertyValidate, "OEM_ZELKOR_CSRData", "cfgQorSecCsrCountryCode", "U", 0},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "CountryCode", "US", 0},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "CountryCode", "U1", 4},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "Email", "a@host", 4},
      {MeCsrDataPropertyValidate, "OEM_ZELKOR_CSRData", "cfgQorSecCsrEmail", "a@host", 0},
      {MeCsrDataPropertyValidate, "OEM_ZELKOR_CSRData", "cfgQorSecCsrEmail", "host", 4},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "Email", "a@example.com", 0},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSR", "CommonName", "anything at all", 0},
      {MeCsrDataPropertyValidate, "OEM_ZELKOR_CSRData", "cfgQorSecCsrIndex", "1", 4},
      {MeCsrPropertyValidate, nullptr, "Email", "x", 1},
      {MeCsrPropertyValidate, "OEM_ZELKOR_CSRData", "Email", "", 4},
      {MePetPropertyValidate, "OEM_ZELKOR_PET", "DestinationAddress", "mail.example.com", 0},
      {MePetPropertyValidate, "OEM_ZELKOR_PET", "DestinationAddress", "10.0.0.1", 0},
      {MePetPropertyValidate, "OEM_ZELKOR_PET", "DestinationAddress", "bad name!", 4},
      {MeSmtpPropertyValidate, "OEM_ZELKOR_SMTP", "ServerIpAddress", "bad name!", 4},
      // The IPv6 destination takes an IPv6 address, or nothing.
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6DestinationAddress", "2001:db8::5", 0},
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6DestinationAddress", "", 0},
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6DestinationAddress", "zz", 4},
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6DestinationAddress", "host.example.com", 4},
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6DestinationAddress", "10.0.0.1", 4},
      {MePetIpv6PropertyValidate, "OEM_ZELKOR_PETIpv6", "IPv6Enabled", "zz", 0},
      {MeLdapRolePropValidate, "OEM_ZELKOR_LDAP_ROLE", "LDAPRoleGroupDN", "", 0},
      {MeLdapRolePropValidate, "OEM_ZELKOR_LDAP_ROLE", "LDAPRoleGroupDN", nullptr, 4},
  });
}

// Several values sit right next to a limit: 15 and 16 for the policy, 65535 and 65536 for the
// port. 65536 would become 0 in 16 bits, which for the SD switch is a valid setting, so it must be
// refused before any narrowing.
TEST(Validators, NumbersPoliciesAndBootDevices) {
  // Policies and boot devices can be given by name or by number, in decimal or hex. Boot device
  // numbers are not one continuous range: 0xb and 16 pass while 3 is refused. The device group
  // allows an underscore but no hyphen, the opposite of the controller name above. An address of
  // "whatever" passes here, so this validator gives no assurance about its form. The SD check
  // ignores other classes, which is why 7 is accepted under the NIC class.
  RunCases({
      {MeSensorRedundancyPropertyValidate, "OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "nonredundant", 0},
      {MeSensorRedundancyPropertyValidate, "OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "15", 0},
      {MeSensorRedundancyPropertyValidate, "OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "0xf", 0},
      {MeSensorRedundancyPropertyValidate, "OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "16", 4},
      {MeSensorRedundancyPropertyValidate, "OEM_ZELKOR_SensorRedundancy", "RedundancyPolicy", "Triple", 4},
      {MeSensorRedundancyPropertyValidate, nullptr, "RedundancyPolicy", "1", 1},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "0", 0},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "1", 0},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "0x1", 0},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "0x0", 0},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "65536", 4},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "0x2", 4},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "2", 4},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "-1", 4},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_MemvolSD", "MemvolSDEnable", "yes", 4},
      {MeMemvolSDPropertyValidate, "OEM_ZELKOR_NIC", "MemvolSDEnable", "7", 0},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfilePortNumber", "0", 4},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfilePortNumber", "-5", 4},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfilePortNumber", "65535", 0},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfilePortNumber", "65536", 4},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileTimeout", "14", 4},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileTimeout", "600", 0},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileDevGroup", "dev_group1", 0},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileDevGroup", "dev-group", 4},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileIPAddress", "whatever", 0},
      {MeKmsProfilePropertyValidate, "OEM_ZELKOR_KMS_Profile", "KmsProfileIndex", "1", 4},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "sd", 0},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "pxe", 0},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "16", 0},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "0xb", 0},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "3", 4},
      {MeServerInfoPropertyValidate, "OEM_ZELKOR_ServerInfo", "ServerBootDevice", "Floppy", 4},
  });
}

// A mask must be one run of set bits from the top. 254 is 11111110 and continues the run, whereas
// 253 is 11111101 and has a gap. The two ends are treated differently: no bits at all is accepted,
// but all 32 bits are refused although they form an unbroken run.
TEST(Validators, SubnetMasks) {
  struct Mask {
    const char* text;
    CimStatus status;
  };
  // 255.255.0 has only three parts and is refused, not filled up to four.
  for (const Mask& m : {Mask{"255.255.255.0", 0}, Mask{"0.0.0.0", 0}, Mask{"255.255.254.0", 0},
                        Mask{"255.128.0.0", 0}, Mask{"255.255.255.255", 4}, Mask{"255.0.255.0", 4},
                        Mask{"255.255.255.1", 4}, Mask{"255.255.253.0", 4}, Mask{"255.255.0", 4}, Mask{"mask", 4}})
    EXPECT_EQ(MeNicValidateSubnetMask(m.text), m.status) << m.text;
}

class NicDhcpRule : public provtest::ProvidersTest {
 protected:
  CimStatus Check(const char* property, const char* value) {
    return MeNicPropertyValidate(nullptr, "OEM_ZELKOR_NIC", property, value, nullptr);
  }
};

TEST_F(NicDhcpRule, StaticSettingsWhileDhcpIsOn) {
  // With DHCP on, well-formed static settings give 7, which a caller can tell from the 4 for a
  // malformed value.
  Set("nic.ipv4.dhcp", "1");
  EXPECT_EQ(Check("IpAddress", "10.0.0.5"), 7u);
  EXPECT_EQ(Check("SubnetMask", "255.255.255.0"), 7u);
  EXPECT_EQ(Check("Gateway", "10.0.0.1"), 7u);
  // Clearing the gateway is the exception and stays possible while DHCP is on.
  EXPECT_EQ(Check("Gateway", "0.0.0.0"), 0u);
  // This address breaks both rules at once, so the 4 shows which check runs first.
  EXPECT_EQ(Check("IpAddress", "127.0.0.1"), 4u) << "the form is judged first";
  EXPECT_EQ(Ledger("hxl.HXLIPMSetLANConfigurationParameter").size(), 0u) << "nothing written";
  // The address refused above passes once DHCP is off, which proves that the 7 came from the DHCP
  // state and not from the address.
  Set("nic.ipv4.dhcp", "0");
  EXPECT_EQ(Check("IpAddress", "10.0.0.5"), 0u);
  // DHCP is still off and the address was accepted a moment ago. When the state can't be read, the
  // check fails with 1 instead of assuming that DHCP is off.
  Faults("hxl.HXLIPMGetLANConfigurationParameter 1.. cc 0xc1\n");
  EXPECT_EQ(Check("IpAddress", "10.0.0.5"), 1u) << "the DHCP state cannot be read";
}

}  // namespace
