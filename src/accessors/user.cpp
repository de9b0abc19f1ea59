// Local user accounts 1 to 16: single values of the standard IPMI user commands, and the
// controller privilege as one u32 per user.
#include "user.h"

#include <cstdio>
#include <cstring>

#include "accessor_rows.h"
#include "qoripmi.h"

namespace {
constexpr const char* kAccessorUnit = "user";
constexpr uint8_t kUsers = 16;

constexpr AccessorSource kState =
    AccessorIndexedValueSource<&QorIpmi::getUserState, &QorIpmi::setUserState, uint32_t, uint32_t>();
constexpr AccessorSource kSol =
    AccessorIndexedValueSource<&QorIpmi::getUserIpmiSolState, &QorIpmi::setUserIpmiSolState, uint32_t, int32_t>();
constexpr AccessorSource kQorPriv =
    AccessorIndexedValueSource<&QorIpmi::getQorUserPriv, &QorIpmi::setQorUserPriv, uint32_t, uint32_t>();
constexpr AccessorSource kLanPriv =
    AccessorIndexedValueSource<&QorIpmi::getUserIpmiLanPriv, &QorIpmi::setUserIpmiLanPriv, uint32_t, uint32_t>();
constexpr AccessorSource kSerialPriv =
    AccessorIndexedValueSource<&QorIpmi::getUserIpmiSerialPriv, &QorIpmi::setUserIpmiSerialPriv, uint32_t, int32_t>();

// clang-format off
constexpr AccessorRow kEnabled    = ACC_VALUE(kState, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kSolEnabled = ACC_VALUE(kSol, Flag, 4, 2, Bool, 0);
constexpr AccessorRow kQorRow     = {&kQorPriv, 0, AccessorKind::Hex32, 4, 0, 0, 0, 11, AccessorRule::ScanSigned, 0, 0, 0};
constexpr AccessorRow kLanRow     = {&kLanPriv, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::ScanSigned, 0, 0, 0};
constexpr AccessorRow kSerialRow  = {&kSerialPriv, 0, AccessorKind::Unsigned, 4, 0, 0, 0, 2, AccessorRule::ScanSigned, 0, 0, 0};
// clang-format on

bool ValidUser(uint8_t user) { return user >= 1 && user <= kUsers; }

// Booleans: the value text first, then the account number.
AccessorStatus SetFlag(const AccessorRow& row, uint8_t user, const char* value) {
  if (!ValidateBooleanValue(value) || !ValidUser(user)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(row, kAccessorUnit, value, user);
}

// Privileges: presence (and, for the controller privilege, a text shorter than 32), the account,
// then the "%d" scan. A value outside the IPMI levels is logged and sent all the same.
AccessorStatus SetPrivilege(const AccessorRow& row, uint8_t user, const char* value, size_t limit) {
  if (value == nullptr || (limit != 0 && strlen(value) >= limit) || !ValidUser(user))
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  int level = 0;
  if (sscanf(value, "%d", &level) != EOF && level != 0 && level != 2 && level != 3 && level != 4 && level != 15)
    (void)ACCESSOR_FAIL(ACCESSOR_OK);  // a diagnostic only
  return AccessorRowSet(row, kAccessorUnit, value, user);
}

// A text of at most `longest` characters through a slot taking the account and the text.
template <auto Set>
AccessorStatus SetText(uint8_t user, const char* value, size_t longest) {
  if (value == nullptr || !ValidUser(user) || strlen(value) > longest) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, value) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

}  // namespace

AccessorStatus UserGetUserID(uint8_t user, char* out, uint16_t size) {
  return AccessorIndexGet(kAccessorUnit, user, kUsers, out, size);
}

INDEXED_ROW_GETTER(UserEnabled, kEnabled, kUsers)
INDEXED_ROW_GETTER(UserSolEnabled, kSolEnabled, kUsers)
INDEXED_ROW_GETTER(UserGetLanPrivilege, kLanRow, kUsers)
INDEXED_ROW_GETTER(UserGetSerialPrivilege, kSerialRow, kUsers)
AccessorStatus UserEnable(uint8_t user, const char* value) { return SetFlag(kEnabled, user, value); }
AccessorStatus UserSolEnable(uint8_t user, const char* value) { return SetFlag(kSolEnabled, user, value); }

AccessorStatus UserGetQorPrivilege(uint8_t user, char* out, uint16_t size) {
  return AccessorRowGetZeroFilled(kQorRow, kAccessorUnit, out, size, user, kUsers);
}
AccessorStatus UserSetQorPrivilege(uint8_t user, const char* value) { return SetPrivilege(kQorRow, user, value, 32); }
AccessorStatus UserSetLanPrivilege(uint8_t user, const char* value) { return SetPrivilege(kLanRow, user, value, 0); }
AccessorStatus UserSetSerialPrivilege(uint8_t user, const char* value) {
  return SetPrivilege(kSerialRow, user, value, 0);
}

// The controller fills a 17-byte area; its last byte is made the terminator.
AccessorStatus UserGetName(uint8_t user, char* out, uint16_t size) {
  if (out == nullptr || size < 17 || !ValidUser(user)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  char name[17] = {};
  if (QorIpmiCall<&QorIpmi::getUsername>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, name) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  name[16] = '\0';
  return AccessorPutText(kAccessorUnit, name, out, size);
}

// An empty name or password is sent as it is (deleting an account clears both that way).
AccessorStatus UserSetName(uint8_t user, const char* value) { return SetText<&QorIpmi::setUsername>(user, value, 16); }
AccessorStatus UserSetPassword(uint8_t user, const char* value) {
  return SetText<&QorIpmi::setPassword>(user, value, 20);
}

AccessorStatus UserValidate(uint8_t user, const char* name, const char* password) {
  if (name == nullptr || !ValidUser(user) || strlen(name) >= 17 || password == nullptr || strlen(password) >= 21)
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::validateUser>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, name, password) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

std::span<const IndexedAccessorEntry> UserAccessorEntries() {
  static const IndexedAccessorEntry kEntries[] = {
      {"UserID", UserGetUserID, nullptr},
      {"Enabled", UserEnabled, UserEnable},
      {"UserName", UserGetName, UserSetName},
      {"Password", nullptr, UserSetPassword},
      {"QorPrivilege", UserGetQorPrivilege, UserSetQorPrivilege},
      {"LanPrivilege", UserGetLanPrivilege, UserSetLanPrivilege},
      {"SerialPrivilege", UserGetSerialPrivilege, UserSetSerialPrivilege},
      {"SOLEnabled", UserSolEnabled, UserSolEnable},
  };
  return kEntries;
}
