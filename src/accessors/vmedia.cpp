// Network share accessors behind virtual media: enable, user name, the write-only password and the
// share name. The group holds the password, so its records are wiped before release.
#include <cstring>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "vm.h"

namespace {
constexpr const char* kAccessorUnit = "vmedia";

constexpr AccessorSource kShare =
    AccessorGroupSource<&QorIpmi::getQorVMediaSharingGroup, &QorIpmi::setQorVMediaSharingGroup, QorVMediaSharingGroup>(
        true);
using G = QorVMediaSharingGroup;
// clang-format off
constexpr AccessorRow kEnabled   = ACC_FLAG(kShare, G, ShareEnabled, 0x1);
constexpr AccessorRow kUserName  = ACC_TEXT(kShare, G, UserName, 0x4, 2, 256, ACCESSOR_INVALID);
constexpr AccessorRow kPassword  = ACC_TEXT(kShare, G, Password, 0x8, 0, 256, ACCESSOR_INVALID);
constexpr AccessorRow kShareName = ACC_TEXT(kShare, G, ShareName, 0x10, 2, 513, ACCESSOR_INVALID);
// clang-format on
}  // namespace

ROW_GETTER(VMediaSharingGetEnable, kEnabled)
ROW_PAIR(VMediaSharingGetUserName, VMediaSharingSetUserName, kUserName)
ROW_SETTER(VMediaSharingSetPassword, kPassword)
ROW_PAIR(VMediaSharingGetShareName, VMediaSharingSetShareName, kShareName)

// At most one character: "1" stores 1, anything else (the empty text too) 0.
AccessorStatus VMediaSharingSetEnable(const char* value) {
  if (value == nullptr || strlen(value) > 1) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kEnabled, kAccessorUnit, strcmp(value, "1") == 0 ? "1" : "0");
}

std::span<const AccessorEntry> VMediaSharingAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"Enabled", VMediaSharingGetEnable, VMediaSharingSetEnable},
      {"UserName", VMediaSharingGetUserName, VMediaSharingSetUserName},
      {"Password", nullptr, VMediaSharingSetPassword},
      {"ShareName", VMediaSharingGetShareName, VMediaSharingSetShareName},
  };
  return kEntries;
}
