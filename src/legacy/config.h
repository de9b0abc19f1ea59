// config: changes one object of a configuration group, or every object of a configuration file as
// getconfig -f writes it, through the object manager's client interface. Each change is checked
// against the configuration tables and the consistency rules before it is validated or set.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;
struct IniSection;

QorctlLegacyStatus QorctlConfig(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlConfigHelp(QorctlExecutionContext* context);

// The option table (builder and releaser of the handler frame).
void** QorctlConfigInit(int* count);
void QorctlConfigUninit(void** table, int count);

// Index words of the setter: no -i, and an -i of 0 or beyond 16 bits.
inline constexpr uint16_t kQorctlConfigNoIndex = 0xFFFF;
inline constexpr uint16_t kQorctlConfigBadIndex = 0xFFFE;

// One object: validated only (validateOnly != 0) or set. 0 done or passed over, 1 failed, 2 invalid,
// 4 unknown group, 5 unknown object or value rejected by validation, 8 no such object, index or SD
// card, 9 privileges, 11 not on this controller type, 12 refused by a rule, 14 duplicate, 18 busy,
// 1000 failure already reported. A null context gives 2.
QorctlLegacyStatus QorctlConfigSetObjectValue(QorctlExecutionContext* context, const char* group, const char* object,
                                              uint16_t index, const char* value, uint32_t validateOnly);
// True when the last QorctlConfigSetObjectValue ended with 1 without printing a message.
bool QorctlConfigFailedSilently();
// One section of a configuration file: 0, 1, 2, 5 or 13 (no free slot).
QorctlLegacyStatus QorctlConfigSection(QorctlExecutionContext* context, IniSection* section, uint32_t validateOnly);
// A whole configuration file; bits: the option bits of config (-p 16 removes the password lines
// afterwards, -c 32 validates only).
QorctlLegacyStatus QorctlConfigFromFile(QorctlExecutionContext* context, const char* fileName, uint32_t bits);
