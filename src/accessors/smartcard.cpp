// Smart-card logon accessors: one two-byte group.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"
#include "strlib.h"

namespace {
// Reads and writes the controller's smart-card record through two rows, and lists the text
// accessors by name for lookup. One setter tests its text before the shared row code sees it.
constexpr const char* kAccessorUnit = "smartcard";

constexpr AccessorSource kCard =
    AccessorGroupSource<&QorIpmi::getQorSmartCardCfg, &QorIpmi::setQorSmartCardCfg, QorSmartCardCfg>();
using S = QorSmartCardCfg;
constexpr AccessorRow kScl = ACC_UINT(kCard, S, SCLEnabled, 0x1, 2, Number, 2);
constexpr AccessorRow kCrl = ACC_FLAG(kCard, S, CRLEnabled, 0x2);
}  // namespace

ROW_GETTER(SCLEnabled, kScl)
ROW_PAIR(CRLEnabled, CRLEnable, kCrl)

// Exactly "0", "1" or "2".
AccessorStatus SCLEnable(const char* value) {
  // Whole strings are compared, so "01", "+1" and "" fail here before AccessorRowSet could convert
  // them to a number.
  if (value == nullptr || !(StrEqual(value, "0") || StrEqual(value, "1") || StrEqual(value, "2")))
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kScl, kAccessorUnit, value);
}

std::span<const AccessorEntry> SmartCardAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"SCLEnabled", SCLEnabled, SCLEnable},
      {"CRLEnabled", CRLEnabled, CRLEnable},
  };
  return kEntries;
}
