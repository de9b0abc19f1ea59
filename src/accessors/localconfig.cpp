// Local configuration lock-outs: the POST-time and the local configuration disable flags of one
// two-byte group, each through its own slot pair.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
constexpr const char* kAccessorUnit = "localconfig";

constexpr AccessorSource kPost =
    AccessorFlagPairSource<&QorIpmi::QorGetQorPostConfigDisable, &QorIpmi::QorSetQorPostConfigDisable>();
constexpr AccessorSource kLocal =
    AccessorFlagPairSource<&QorIpmi::QorGetQorLocalConfigDisable, &QorIpmi::QorSetQorLocalConfigDisable>();
using D = QorConfigDisableGroup;
constexpr AccessorRow kTqb = ACC_FLAG(kPost, D, PostConfigDisabled, 0x1);
constexpr AccessorRow kLocalRow = ACC_FLAG(kLocal, D, LocalConfigDisabled, 0x2);
}  // namespace

ROW_PAIR(TqbCfgDisabled, TqbCfgDisable, kTqb)
ROW_PAIR(LocalCfgDisabled, LocalCfgDisable, kLocalRow)

std::span<const AccessorEntry> LocalConfigAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"tqb_conf_Disable", TqbCfgDisabled, TqbCfgDisable},
      {"local_cfg_disable", LocalCfgDisabled, LocalCfgDisable},
  };
  return kEntries;
}
