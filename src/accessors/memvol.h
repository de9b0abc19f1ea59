// Accessors of the controller's SD card: size, free space, health, write latch and enable, and the
// card operations (initialised, initialise, check, operation status, boot once and boot partition).
// Every one ends with the card status (the card's code << 16 | the completion code).
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"
#include "system.h"

// The operation of a status record, its progress and its status text.
struct MemvolSDStatusRow {
  char operation[64];
  char progress[64];
  char status[64];
};

// The status text of an operation's record: "Complete" (done at 100 %, empty below), "In Progress",
// "Unknown Error" or "Failed".
struct MemvolStatusRecord;
const char* MemvolStatusText(const MemvolStatusRecord& record);

// The name of an operation by command code: 0, or "<UNKNOWN>" and 1; out holds at least 64 bytes.
uint32_t MemvolSDDToCmdName(uint8_t code, char* out);

// The card-present check that opens the size getters: false with the result in *rc when the query
// fails (11), the card reports an error ("0" written, result 0) or there is no card (card status
// 0x10000, output left alone, result 0).
bool MemvolCardReady(char* out, uint16_t size, uint32_t* cardStatus, AccessorStatus* rc);
AccessorStatus MemvolSDSize(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDGetAvailableSize(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDGetHealth(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDGetWriteProtect(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDEnabled(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDEnable(const char* value, uint32_t* cardStatus);
// 1 when the card answers and is initialised, 0 otherwise, 11 when the query fails.
AccessorStatus MemvolSDInitialized();
AccessorStatus MemvolSDInitialize(uint32_t* cardStatus);
AccessorStatus MemvolSDCheckCard(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDStatus(MemvolSDStatusRow* row, uint32_t* cardStatus);
AccessorStatus MemvolSDGetBootOnce(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDSetBootOnce(const char* value, uint32_t* cardStatus);
AccessorStatus MemvolSDGetBootPartition(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolSDSetBootPartition(const char* value, uint32_t* cardStatus);

// The boot-device rows are the boot options' own table.
inline const DevMapEntry (&MemvolSD_devmap)[10] = devmap;
inline uint32_t MemvolSDDevNameToDevID(const char* name, uint8_t* selector) { return DevNameToDevID(name, selector); }
inline uint32_t MemvolSDDevIDToDevName(uint8_t selector, char* out) { return DevIDToDevName(selector, out); }

struct SdAccessorEntry {
  const char* name;
  SdPropertyGetter get;
  SdPropertySetter set;
};
std::span<const SdAccessorEntry> MemvolSDAccessorEntries();
