// The controller interface table assembled where the operations of every area are visible: a table's
// start-up (library load, slots filled) and tear-down, the process's own table, the generation query.
#pragma once
#include <cstdint>

#include "qoripmi.h"

// Start-up status of FwcoreInit: 0, 12 (no memory) or 23 (no library), or as mapped below.
uint32_t FwcoreInit();
uint32_t FwcoreUninit();
QorIpmiStatus QorIpmiInit(QorIpmi* table, const QorIpmiInitParams* params);
QorIpmiStatus QorIpmiUninit(QorIpmi* table);
// The controller generation, 255 when unknown.
uint8_t QorctlGetGeninfo();
