// Information commands: getsysinfo (controller, network, system and watchdog summary), getunittag,
// getqortime and getsensors, read through the object manager's client interface.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

// Section bits of getsysinfo's selection.
enum : uint8_t {
  SYSINFO_QOR = 0x01,
  SYSINFO_SYSTEM = 0x02,
  SYSINFO_WATCHDOG = 0x04,
  SYSINFO_IPV4 = 0x08,
  SYSINFO_IPV6 = 0x10,
  SYSINFO_COMMON = 0x20,
  SYSINFO_MAC = 0x40,
  SYSINFO_ALL = 0x7F,
};

// One row of a section: a label and the property it shows; a null label ends the table.
struct SysinfoPropertyEntry {
  const char* label;
  const char* className;
  const char* property;
};
// A section: title, rows, mask (its low eight bits meet the selection); a null title ends the list.
struct SysinfoSectionEntry {
  const char* title;
  const SysinfoPropertyEntry* rows;
  uint32_t mask;
};
extern const SysinfoSectionEntry sysinfoTable[];

// The room of getsysinfo's output text.
inline constexpr uint32_t kSysinfoTextSize = 4096;

QorctlLegacyStatus QorctlGetsysinfo(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlShowSysinfo(QorctlExecutionContext* context, uint8_t selection, uint32_t quoted);
QorctlLegacyStatus QorctlGetsysinfoHelp(QorctlExecutionContext* context);
void** QorctlGetsysinfoInit(int* count);
void QorctlGetsysinfoUninit(void** table, int count);

QorctlLegacyStatus QorctlGetunittag(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetunittagHelp(QorctlExecutionContext* context);

QorctlLegacyStatus QorctlGetqortime(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetqortimeHelp(QorctlExecutionContext* context);
void** QorctlGetqortimeInit(int* count);
void QorctlGetqortimeUninit(void** table, int count);

QorctlLegacyStatus QorctlGetsensors(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetsensorsHelp(QorctlExecutionContext* context);
