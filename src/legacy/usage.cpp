/*
 * Prints the title line, then the items in list order; an empty list leaves just the title.
 */
#include "usage.h"

#include "output.h"

QorctlLegacyStatus QorctlPrintUsage(const char* name, const char* description,
                                    std::initializer_list<const char*> items) {
  QorctlPrint("%s -- %s", name, description);
  for (const char* item : items) QorctlPrint("%s", item);
  return 0;
}
