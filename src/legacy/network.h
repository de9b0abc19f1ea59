// The network subcommands of the legacy set: the NIC's diagnostic texts (arp, ifconfig, netstat,
// ping, getteaminfo), the current settings (getniccfg) and their changes (setniccfg).
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlArp(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlIfconfig(QorctlExecutionContext* context, int32_t argc, char** argv);
// Also run by qordump with an argument count of 1.
QorctlLegacyStatus QorctlNetstat(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlPing(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetteaminfo(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetniccfg(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlGetniccfgBody(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSetniccfg(QorctlExecutionContext* context, int32_t argc, char** argv);

// The option table of setniccfg (builder and releaser of the handler frame).
void** QorctlSetniccfgInit(int* count);
void QorctlSetniccfgUninit(void** table, int count);

QorctlLegacyStatus QorctlArpHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlIfconfigHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlNetstatHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlPingHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlGetteaminfoHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlGetniccfgHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSetniccfgHelp(QorctlExecutionContext* context);
