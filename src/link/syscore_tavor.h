// Partition service: the controller presents a small labelled partition to the host as a USB disk.
// A session protocol on OEM NetFn 0x30, command 0xA2; request data byte 0 selects the operation.
// Request framing is pure (TavorRequest builders) and kept apart from the exchange.
#pragma once
#include <cstdint>

#include "qoripmi.h"

enum TavorSubCommand : uint8_t {
  TAVOR_BEGIN_SESSION = 0x00,
  TAVOR_END_SESSION = 0x01,
  TAVOR_INDEX_INFO = 0x03,
  TAVOR_ATTACH = 0x05,
  TAVOR_DETACH = 0x06,
  TAVOR_CREATE = 0x07,
  TAVOR_DELETE = 0x08,
  TAVOR_STATUS = 0x0A,
};

inline constexpr uint8_t TAVOR_NETFN_LUN = 0xC0;  // OEM NetFn 0x30, LUN 0
inline constexpr uint8_t TAVOR_COMMAND = 0xA2;
inline constexpr uint32_t TAVOR_LABEL_LENGTH = 6;
// Controller quirks of the wait for a slow operation.
inline constexpr uint32_t TAVOR_POLL_LIMIT = 30;          // polls before a running operation counts as done
inline constexpr uint32_t TAVOR_POLL_SLEEP_MS = 1000;
inline constexpr uint32_t TAVOR_PASS_OVER_LIMIT = 3;      // unfilled (netFnLun 0xC0) answers passed over
inline constexpr uint32_t TAVOR_IPMI_STATUS_ACCEPTED = 3; // accepted for attach, detach, create, delete
inline constexpr uint8_t TAVOR_CC_IN_PROGRESS = 2;

// One request: its data bytes and both message lengths.
struct TavorRequest {
  uint8_t data[12];
  uint32_t dataLength;      // request data bytes
  uint32_t requestLength;   // 2 + dataLength
  uint32_t responseLength;  // 3 + response data bytes
};

TavorRequest TavorBeginSessionRequest();
TavorRequest TavorEndSessionRequest(uint8_t session, uint8_t key);
TavorRequest TavorIndexInfoRequest(uint8_t session, uint8_t key);
// subCommand: TAVOR_ATTACH or TAVOR_DETACH.
TavorRequest TavorAttachRequest(uint8_t subCommand, uint8_t session, uint8_t key, uint8_t index, uint8_t index2);
TavorRequest TavorDeleteRequest(uint8_t session, uint8_t key, uint8_t index, uint8_t index2);
// The first six characters of label; false (nothing built) when it holds fewer than six.
bool TavorCreateRequest(bool firmwareUpdate, uint8_t session, uint8_t key, const char* label, uint8_t size,
                        TavorRequest* out);
TavorRequest TavorStatusRequest(uint8_t session, uint8_t key, uint8_t operation);
// Fills a zeroed request block: type 11, responder 0x20, lengths, NetFn/LUN 0xC0, command 0xA2, data.
void TavorFillBlock(const TavorRequest& request, HxlIpmCommandBlock* block);

// The operations. The status word is never written (callers may pass any pointer).
QorIpmiStatus tavorBeginSession(QorIpmi* table, uint8_t* session, uint8_t* key, uint32_t* status);
QorIpmiStatus tavorEndSession(QorIpmi* table, uint8_t session, uint8_t key, uint32_t* status);
QorIpmiStatus tavorGetDynamicPartitionIndexInfo(QorIpmi* table, uint8_t session, uint8_t key, uint8_t* index,
                                                uint8_t* index2, uint32_t* status);
QorIpmiStatus tavorAttachDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* status);
QorIpmiStatus tavorDetachDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* status);
QorIpmiStatus tavorDeleteDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint8_t index,
                                          uint8_t index2, uint32_t* status);
QorIpmiStatus tavorCreateDynamicPartition(QorIpmi* table, uint8_t session, uint8_t key, uint32_t ignored,
                                          const char* label, uint8_t size, uint32_t* status);
QorIpmiStatus tavorCreateDynamicPartitionSECUPD(QorIpmi* table, uint8_t session, uint8_t key, uint32_t ignored,
                                                const char* label, uint8_t size, uint32_t* status);

// The same on the process-wide table g_pQorIpmi (4 when there is none).
QorIpmiStatus syscore_tavorBeginSession(uint8_t* session, uint8_t* key, uint32_t* status);
QorIpmiStatus syscore_tavorEndSession(uint8_t session, uint8_t key, uint32_t* status);
QorIpmiStatus syscore_tavorGetDynamicPartitionIndexInfo(uint8_t session, uint8_t key, uint8_t* index,
                                                        uint8_t* index2, uint32_t* status);
QorIpmiStatus syscore_tavorAttachDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status);
QorIpmiStatus syscore_tavorDetachDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status);
QorIpmiStatus syscore_tavorDeleteDynamicPartition(uint8_t session, uint8_t key, uint8_t index, uint8_t index2,
                                                  uint32_t* status);
QorIpmiStatus syscore_tavorCreateDynamicPartition(uint8_t session, uint8_t key, uint32_t ignored,
                                                  const char* label, uint8_t size, uint32_t* status);
QorIpmiStatus syscore_tavorCreateDynamicPartitionSECUPD(uint8_t session, uint8_t key, uint32_t ignored,
                                                        const char* label, uint8_t size, uint32_t* status);
