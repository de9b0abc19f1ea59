// Local user accounts 1 to 16 (enable, name, password, privileges, serial-over-LAN) and the SSH
// public keys of users 2 to 16, four key slots each.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

AccessorStatus UserGetUserID(uint8_t user, char* out, uint16_t size);
AccessorStatus UserEnabled(uint8_t user, char* out, uint16_t size);
AccessorStatus UserEnable(uint8_t user, const char* value);
AccessorStatus UserGetName(uint8_t user, char* out, uint16_t size);
AccessorStatus UserSetName(uint8_t user, const char* value);
AccessorStatus UserSetPassword(uint8_t user, const char* value);  // write only, never traced
AccessorStatus UserGetQorPrivilege(uint8_t user, char* out, uint16_t size);
AccessorStatus UserSetQorPrivilege(uint8_t user, const char* value);
AccessorStatus UserGetLanPrivilege(uint8_t user, char* out, uint16_t size);
AccessorStatus UserSetLanPrivilege(uint8_t user, const char* value);
AccessorStatus UserGetSerialPrivilege(uint8_t user, char* out, uint16_t size);
AccessorStatus UserSetSerialPrivilege(uint8_t user, const char* value);
AccessorStatus UserSolEnabled(uint8_t user, char* out, uint16_t size);
AccessorStatus UserSolEnable(uint8_t user, const char* value);
// 0 when the controller accepts the name and password of the account, else 11.
AccessorStatus UserValidate(uint8_t user, const char* name, const char* password);
// The rows of the user class, in its provider table's order.
std::span<const IndexedAccessorEntry> UserAccessorEntries();

// SSH keys: user 2 to 16, key 1 to 4. The controller's status word of the key operation (0 when
// none took place) is handed back on every path.
AccessorStatus PKSSHKeyFileUpload(uint8_t user, uint8_t key, const char* path, uint32_t* controllerStatus);
AccessorStatus PKSSHKeyTextUpload(uint8_t user, uint8_t key, const char* keyText, uint32_t* controllerStatus);
AccessorStatus PKSSHKeyView(char* out, uint16_t size, uint8_t user, uint8_t key, uint32_t* controllerStatus);
AccessorStatus PKSSHKeyDelete(uint8_t user, uint8_t key, uint32_t* controllerStatus);
