// IPMI users and sessions: user names, passwords and enable state (Set User Password), privilege
// limits and IPMI messaging per channel (Get/Set User Access), SOL payload access and the session
// counts.
#pragma once
#include <cstdint>

#include "qoripmi.h"

inline constexpr uint32_t IPMI_USER_NAME_LENGTH = 16;
inline constexpr uint32_t IPMI_PASSWORD_LENGTH = 20;
inline constexpr uint32_t IPMI_PASSWORD_SHORT_FORM = 16;  // passwords up to 16 characters travel in 16 bytes

QorIpmiStatus setUserIpmiLanState(QorIpmi* table, uint8_t userId, int32_t on);
QorIpmiStatus getUserIpmiLanState(QorIpmi* table, uint8_t userId, uint32_t* out);
QorIpmiStatus setUserIpmiLanPriv(QorIpmi* table, uint8_t userId, uint32_t privilege);
QorIpmiStatus getUserIpmiLanPriv(QorIpmi* table, uint8_t userId, uint32_t* out);
QorIpmiStatus setUserIpmiSerialPriv(QorIpmi* table, uint8_t userId, int32_t privilege);
QorIpmiStatus getUserIpmiSerialPriv(QorIpmi* table, uint8_t userId, uint32_t* out);
QorIpmiStatus setUsername(QorIpmi* table, uint8_t userId, const char* name);
QorIpmiStatus getUsername(QorIpmi* table, uint8_t userId, char* name16);
QorIpmiStatus setPassword(QorIpmi* table, uint8_t userId, const char* password);
QorIpmiStatus validateUser(QorIpmi* table, uint8_t userId, const char* name, const char* password);
QorIpmiStatus setUserState(QorIpmi* table, uint8_t userId, uint32_t operation);
QorIpmiStatus getUserState(QorIpmi* table, uint8_t userId, uint32_t* out);
QorIpmiStatus setUserIpmiSolState(QorIpmi* table, uint8_t userId, int32_t on);
QorIpmiStatus getUserIpmiSolState(QorIpmi* table, uint8_t userId, uint32_t* out);
QorIpmiStatus getMaxActiveSessions(QorIpmi* table, uint64_t* out);
QorIpmiStatus getNumbActiveSessions(QorIpmi* table, uint64_t* out);
