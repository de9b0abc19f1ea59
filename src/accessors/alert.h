// Alert destination accessors: SMTP server, SNMP agent, IPv4 and IPv6 trap destinations.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

AccessorStatus SmtpGetServerIpAddress(char* out, uint16_t size);
AccessorStatus SmtpSetServerIpAddress(const char* value);
std::span<const AccessorEntry> SmtpAccessorEntries();

AccessorStatus SnmpIsEnabled(char* out, uint16_t size);
AccessorStatus SnmpEnable(const char* value);
AccessorStatus SnmpGetCommunityNameForGet(char* out, uint16_t size);
AccessorStatus SnmpSetCommunityNameForGet(const char* value);
AccessorStatus SnmpGetCommunityNameForSet(char* out, uint16_t size);  // no provider row
AccessorStatus SnmpSetCommunityNameForSet(const char* value);
std::span<const AccessorEntry> SnmpAccessorEntries();

// Trap destinations 1 to 4; the alert-enable getters take alert policy entries 1 to 39 (IPv6:
// destination n is entry n + 4).
AccessorStatus PetGetEventIndex(uint8_t index, char* out, uint16_t size);
AccessorStatus PetGetDestinationAddress(uint8_t index, char* out, uint16_t size);
AccessorStatus PetSetDestinationAddress(uint8_t index, const char* value);
AccessorStatus PetGetAlertEnable(uint8_t index, char* out, uint16_t size);
AccessorStatus PetSetAlertEnable(uint8_t index, const char* value);
AccessorStatus PetIpv6GetEventIndex(uint8_t index, char* out, uint16_t size);
AccessorStatus PetIpv6GetDestinationAddress(uint8_t index, char* out, uint16_t size);
AccessorStatus PetIpv6SetDestinationAddress(uint8_t index, const char* value);
AccessorStatus PetIpv6GetAlertEnable(uint8_t index, char* out, uint16_t size);
AccessorStatus PetIpv6SetAlertEnable(uint8_t index, const char* value);
std::span<const IndexedAccessorEntry> PetAccessorEntries();
std::span<const IndexedAccessorEntry> PetIpv6AccessorEntries();

// Shared by both trap classes: the event index as "%d" (output of at least minOut bytes), and the
// alert-enable flag of a policy entry (index 1 to 39 checked, the entry offset added).
AccessorStatus PetEventIndexText(const char* unit, const char* className, uint16_t minOut, uint8_t index, char* out,
                                 uint16_t size);
AccessorStatus PetAlertEnableGet(const char* unit, uint8_t index, uint8_t entryOffset, char* out, uint16_t size);
AccessorStatus PetAlertEnableSet(const char* unit, uint8_t entry, const char* value);
bool PetDestinationInRange(const char* unit, uint8_t index);

// E-mail alert destinations 1 to 4.
AccessorStatus AlertGetAlertID(uint8_t index, char* out, uint16_t size);
AccessorStatus AlertEnabled(uint8_t index, char* out, uint16_t size);
AccessorStatus AlertEnable(uint8_t index, const char* value);
AccessorStatus AlertGetEmailAddress(uint8_t index, char* out, uint16_t size);
AccessorStatus AlertSetEmailAddress(uint8_t index, const char* value);
AccessorStatus AlertGetCustomMessage(uint8_t index, char* out, uint16_t size);
AccessorStatus AlertSetCustomMessage(uint8_t index, const char* value);
std::span<const IndexedAccessorEntry> AlertAccessorEntries();
