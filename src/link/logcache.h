// A controller log kept split into lines, in a table's private data.
#pragma once
#include <cstdint>

constexpr uint32_t LOG_CACHE_LINES = 2730;
constexpr uint32_t LOG_CACHE_SLOT = 1024;
constexpr uint32_t LOG_CACHE_LINE_MAX = 255;  // characters kept of one line, then a NUL

struct LogLineCache {
  uint16_t lineCount;
  char lines[LOG_CACHE_LINES][LOG_CACHE_SLOT];
};
