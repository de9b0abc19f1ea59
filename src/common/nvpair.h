// Name-value lists: one text of items "name=value" separated by ','. Nothing is trimmed or
// unescaped; a value holds neither ',' nor a second '='.
#pragma once
#include <cstdint>

constexpr uint32_t NVPAIR_ITEM_EMPTY = 0x0FFFFFFF;

// Name part of the index-th item (0-based) into buf (bufSize bytes, zero-filled first).
// 0 copied; 1 null list or buffer; 2 fewer than index+1 items; 3 name of bufSize characters or
// more; NVPAIR_ITEM_EMPTY when the text ends where the item would begin.
uint32_t NvPairListGetName(const char* list, uint16_t index, uint8_t bufSize, char* buf);

// Value of the first item whose name matches: the item's name is compared with as many leading
// characters of name, so an item named by a prefix of name matches too. 0 found; 4 nothing
// matches (also for an empty or null list); 1 syntax error up to the match; 3 value too long.
uint32_t NvPairListGetValue(const char* list, const char* name, uint16_t bufSize, char* buf);
uint32_t NvPairListGetLongValue(const char* list, const char* name, uint32_t bufSize, char* buf);
