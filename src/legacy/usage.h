// Usage printers as data: the first line "<name> -- <description>", then one QorctlPrint per item
// (each gets a newline; a "\n" inside an item gives one more line break). Items are printed as
// text, never as formats.
#pragma once
#include <initializer_list>

#include "legacy_status.h"

QorctlLegacyStatus QorctlPrintUsage(const char* name, const char* description,
                                    std::initializer_list<const char*> items);  // 0
