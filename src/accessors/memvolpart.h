// Accessors of the SD card's partitions (index 1 to 16) and the partition operations: create,
// delete, the progress of operations, the list of partitions and the two card checks.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Declares the text rows and functions through which callers read, change and list the partitions
// of the SD card. Property functions take a partition index and a text buffer or value, and the
// entry table offers them by name. The operations work on whole rows instead and report how many
// they filled. Where a function hands out a card status, check it as well as the result, since a
// card error can come with a success.
struct MemvolPartitionStatusRow {
  char index[64];
  char progress[64];
  char operation[64];
  char status[64];
};
// A field is left empty when the card reports a number without a known name.
struct MemvolPartitionListRow {
  char index[64];
  char label[64];
  char size[64];
  char attach[64];
  char access[64];
  char emulation[64];
  char format[64];
};

AccessorStatus MemvolPartitionGetIndex(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetSize(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetEmulationType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionSetEmulationType(uint8_t index, const char* value, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetOSVolLabel(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetFormatType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetAccessType(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionSetAccessType(uint8_t index, const char* value, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetAttachState(uint8_t index, char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionSetAttachState(uint8_t index, const char* value, uint32_t* cardStatus);
AccessorStatus MemvolPartitionGetName(uint8_t index, char* out);
AccessorStatus MemvolPartitionSetName(uint8_t index, const char* value);

AccessorStatus MemvolPartition_Create(uint32_t index, const char* label, uint8_t emulation, uint8_t format,
                                      uint8_t access, uint32_t sizeMb, uint32_t* cardStatus);
AccessorStatus MemvolPartition_Delete(uint32_t selector, uint32_t* cardStatus);
// The array bound is not enforced by the language: rows must really have room for sixteen entries,
// as they are all cleared first.
AccessorStatus MemvolPartition_Status(MemvolPartitionStatusRow rows[16], uint16_t* count, uint32_t* cardStatus);
// In: the partition selector; out: the rows written (0 or 1).
AccessorStatus MemvolPartition_Status_Index(MemvolPartitionStatusRow* row, uint32_t* selectorRows, uint32_t* cardStatus);
AccessorStatus MemvolPartition_List(MemvolPartitionListRow rows[16], uint16_t* count, uint32_t* cardStatus);
AccessorStatus MemvolPartition_Format(const void* unused, uint32_t* cardStatus);
AccessorStatus MemvolPartitionCheckStatus(char* out, uint16_t size, uint32_t* cardStatus);
AccessorStatus MemvolPartitionCheckCard(char* out, uint16_t size, uint32_t* cardStatus);

// Either pointer is called with a partition index; test set for null first, as read-only
// properties have none.
struct SdIndexedAccessorEntry {
  const char* name;
  SdIndexedPropertyGetter get;
  SdIndexedPropertySetter set;
};
std::span<const SdIndexedAccessorEntry> MemvolPartitionAccessorEntries();
