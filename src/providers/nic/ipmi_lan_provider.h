// The IPMI-over-LAN provider (OEM_ZELKOR_IPMILan): the channel's encryption key is read and written
// here, as 40 hexadecimal digits, and never traced; every other property goes to the base provider.
#pragma once
#include <cstdint>

#include "provider.h"

CimStatus MeIpmiLanGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size, char* out);
CimStatus MeIpmiLanSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);

// The 20-byte key as 40 upper-case digits into out (41 bytes or more).
void IpmiLanKeyToText(const uint8_t key[20], char* out);
// Up to 40 digits into the 20-byte key, a pair a byte from byte 0; the bytes after the last full pair
// are 0 (a lone last digit is dropped). False, with the key zeroed, for a character that is no digit.
bool IpmiLanKeyFromText(const char* digits, uint8_t key[20]);
