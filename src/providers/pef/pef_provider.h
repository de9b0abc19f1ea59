// The event-filter provider: the controller's filters that it reports as displayable, shown as
// instances 1, 2, 3 ... of OEM_ZELKOR_PEF in filter order. The display map is built on first use
// and kept for the life of the process.
#pragma once
#include <cstdint>

#include "objmgr.h"

inline constexpr uint32_t PEF_MAPPING_ENTRIES = 64;
inline constexpr uint32_t PEF_MAX_DISPLAY_INDEXES = 63;

// Entry n-1: the controller filter number shown as display index n.
extern uint32_t pefMappingTable[PEF_MAPPING_ENTRIES];
extern uint32_t pefMaxIndex;      // display indexes mapped
extern uint32_t pefMaxIpmiIndex;  // last controller filter number mapped
extern uint32_t bPefMappingTableInitialized;

CimStatus MePefInitializeMappingTable();
// The controller filter number of a display index; 0 when there is none.
uint32_t MePefGetIpmiFilterIndex(uint8_t displayIndex);
// The display index named by the path's one key FilterIndex (read at full width): 6 outside
// 1..pefMaxIndex, 4 for any other fault of the path.
CimStatus MePefGetIndexFromObjectPath(const char* objectPath, uint8_t* displayIndex);

CimStatus MePefGetInstance(ProviderRecord* record, const char* objectPath, const char* filter,
                           ObjMgrInstance* instance);
CimStatus MePefGetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName, uint16_t size,
                           char* out);
CimStatus MePefSetProperty(ProviderRecord* record, const char* objectPath, const char* propertyName,
                           const char* value);
CimStatus MePefModifyInstance(ProviderRecord* record, const char* objectPath, const char* list);

// Tests: the display map back to its start-up state, so the next use builds it again.
void MePefResetMappingTable();
