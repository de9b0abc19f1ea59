// Remote syslog, SEL and SEL-logging accessors.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Declares text accessors for the remote syslog and SEL logging options, and direct operations on
// the SEL itself. The text accessors have the common getter or setter shape and are handed out in
// two tables; the SEL operations take positions and fill storage supplied by the caller, so they
// belong to neither table. SELEntryRecord is used by pointer only, which makes a forward
// declaration enough here.
struct SELEntryRecord;

AccessorStatus RemoteSysLogGetEnable(char* out, uint16_t size);
AccessorStatus RemoteSysLogSetEnable(const char* value);
AccessorStatus RemoteSysLogGetPortNumber(char* out, uint16_t size);
AccessorStatus RemoteSysLogSetPortNumber(const char* value);
AccessorStatus RemoteSysLogGetServer1(char* out, uint16_t size);
AccessorStatus RemoteSysLogSetServer1(const char* value);
AccessorStatus RemoteSysLogGetServer2(char* out, uint16_t size);
AccessorStatus RemoteSysLogSetServer2(const char* value);
AccessorStatus RemoteSysLogGetServer3(char* out, uint16_t size);
AccessorStatus RemoteSysLogSetServer3(const char* value);
// Covers the syslog options only; the SEL logging options have their own table below.
std::span<const AccessorEntry> RemoteSyslogAccessorEntries();

// SEL positions are 1-based here; the SEL operations take position - 1.
AccessorStatus SelClear();
AccessorStatus SelGetNumberOfEntries(uint16_t* count);
AccessorStatus SelGetData(uint16_t position, SELEntryRecord* record, uint16_t* next);
AccessorStatus SelGet(uint16_t position, uint16_t* next, char* description, uint16_t descriptionSize, char* date,
                      uint16_t dateSize, uint8_t* severity, SELEntryRecord* record);
// Takes the same outputs as SelGet apart from next, for a caller that wants one entry and not a
// walk through the log.
AccessorStatus SelGetTextByIndex(uint16_t position, char* description, uint16_t descriptionSize, char* date,
                                 uint16_t dateSize, uint8_t* severity, SELEntryRecord* record);

// SEL logging options: one configuration command line on the controller per access.
AccessorStatus LoggingSELOEFEnabled(char* out, uint16_t size);
AccessorStatus LoggingSELOEFEnable(const char* value);
AccessorStatus LoggingSELSLEnabled(char* out, uint16_t size);
AccessorStatus LoggingSELSLEnable(const char* value);
std::span<const AccessorEntry> SelLoggingAccessorEntries();
