// Platform event filters and traps: PET alerting on the LAN channel, event filter and alert policy
// table entries (PEF configuration parameters 6, 7 and 9), the PET community string and the IPv4
// alert destinations (LAN parameters 16 and 19), and the test trap.
#pragma once
#include <cstdint>

#include "qoripmi.h"

// The 20 data bytes of one event filter table entry, as parameter 6 carries them after the set
// selector.
struct PefFilterEntry {
  uint8_t filterConfiguration;  // bit 7: filter enabled
  uint8_t eventFilterAction;
  uint8_t alertPolicyNumber;
  uint8_t eventSeverity;
  uint8_t generatorId[2];
  uint8_t sensorType;
  uint8_t sensorNumber;
  uint8_t eventTrigger;
  uint8_t eventData1OffsetMask[2];
  uint8_t eventDataMasks[9];  // AND mask, compare 1 and compare 2 of event data 1, 2 and 3
};
static_assert(sizeof(PefFilterEntry) == 20);

inline constexpr uint32_t PET_COMMUNITY_LENGTH = 18;

QorIpmiStatus setPetState(QorIpmi* table, int32_t enable);
QorIpmiStatus getPetState(QorIpmi* table, uint32_t* out);
QorIpmiStatus getPefTblEntry(QorIpmi* table, uint8_t entry, PefFilterEntry* out);
QorIpmiStatus setPefTblEntryAction(QorIpmi* table, uint8_t entry, uint8_t action);
QorIpmiStatus getPefTblEntryAction(QorIpmi* table, uint8_t entry, uint32_t* out);
QorIpmiStatus setPefTblEntryState(QorIpmi* table, uint8_t entry, uint32_t enable);
QorIpmiStatus getPefTblEntryState(QorIpmi* table, uint8_t entry, uint32_t* out);
QorIpmiStatus setPefAlertPolicyTblEntryState(QorIpmi* table, uint8_t entry, uint32_t enable);
QorIpmiStatus getPefAlertPolicyTblEntryState(QorIpmi* table, uint8_t entry, uint32_t* out);
QorIpmiStatus initiatePetAlertImmed(QorIpmi* table, uint8_t destination, uint8_t stringSelector);
QorIpmiStatus setLanPetCommunityName(QorIpmi* table, const char* community);
QorIpmiStatus getLanPetCommunityName(QorIpmi* table, char* community19);
QorIpmiStatus setPetAlertDest(QorIpmi* table, uint32_t destination, const uint8_t* address4);
QorIpmiStatus getPetAlertDest(QorIpmi* table, uint32_t destination, uint8_t* address4);
