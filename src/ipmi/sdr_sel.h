// SDR and SEL caches of the hardware-access library, and the SDR walkers of the SEL text library.
#pragma once
#include <cstdint>

#include "qoripmi.h"

QorIpmiStatus attachSdrCache(QorIpmiPrivateData* priv);
QorIpmiStatus detachSdrCache(QorIpmiPrivateData* priv);
QorIpmiStatus attachSelCache(QorIpmiPrivateData* priv);
QorIpmiStatus detachSelCache(QorIpmiPrivateData* priv);

// Walkers over the private data g_pPrivateData points at; null when it is null, at the end of the
// repository or when the handle list cannot be read. A returned record stays valid until the next
// call of either walker or until the SDR cache of its table is detached.
SDRRecord* getFirstSDR(void* cookie);
SDRRecord* getNextSDR(SDRRecord* previous, void* cookie);

// Slots 7-15 of the controller interface table.
QorIpmiStatus getNumbOfSdrEntries(QorIpmi* table, uint16_t* count);
QorIpmiStatus getFirstSdrRecordNum(QorIpmi* table, uint16_t* number);
// The first 64 bytes of the record at index (as many as it has, the rest zero); next = index + 1.
QorIpmiStatus getSdr(QorIpmi* table, uint32_t index, SDRRecord* out, uint16_t* next);
QorIpmiStatus getSelTime(QorIpmi* table, uint32_t* seconds);
QorIpmiStatus getNumbOfSelEntries(QorIpmi* table, uint16_t* count);
QorIpmiStatus getFirstSelRecordID(QorIpmi* table, uint16_t* id);
// The record at index; next = index + 1, or 0xFFFF for the last one.
QorIpmiStatus getSel(QorIpmi* table, uint32_t index, SELEntryRecord* out, uint16_t* next);
// The texts of a record; the table is not used and may be null. 14 when the text library fails.
QorIpmiStatus convertSelToString(QorIpmi* table, const SELEntryRecord* record, char* description,
                                 uint16_t descriptionSize, char* date, uint16_t dateSize, uint8_t* severity);
QorIpmiStatus clearSel(QorIpmi* table);
