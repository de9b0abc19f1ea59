// Console redirection accessors: its group, the POST-time disable flag carried in the same record
// through a second slot pair, and the local disable flags.
#include <cstdlib>
#include <cstring>
#include <string>

#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"
#include "strlib.h"

namespace {
// Exposes the console redirection settings as text getters and setters. A row ties a record field
// to its source, change mask and value rule, and the ROW_ macros turn rows into accessor functions
// that share one read and one write path. Three setters are written out because they check or
// convert the text in their own way before storing it. The table at the end pairs the property
// names with these functions for a provider to walk.
constexpr const char* kAccessorUnit = "consred";
constexpr uint16_t kTextLimit = 64;

constexpr AccessorSource kCr = AccessorGroupSource<&QorIpmi::getQorCrCfg, &QorIpmi::setQorCrCfg, QorCrCfg>();
// The record type is borrowed for its layout alone. Through this source MaxSessions holds the
// POST-time flag and not a session count, so kPostRow and kMax name the same field but go through
// different slots.
constexpr AccessorSource kPost =
    AccessorGroupSource<&QorIpmi::QorGetQorPostConsRedDisable, &QorIpmi::QorSetQorPostConsRedDisable, QorCrCfg>();
// This source exchanges two flag bytes rather than a group record, which is why its setter below
// builds a two-byte array.
constexpr AccessorSource kLocal =
    AccessorFlagPairSource<&QorIpmi::QorGetQorLocalConsredDisable, &QorIpmi::QorSetQorLocalConsredDisable>();
using C = QorCrCfg;
// clang-format off
constexpr AccessorRow kEnabled    = ACC_FLAG(kCr, C, Enabled, 0x1);
constexpr AccessorRow kMax        = ACC_NUM(kCr, C, MaxSessions, 0x2, 2, Number, 4, 0, 255, kTextLimit);
// A read-only row carries mask 0, as there is no change to announce; its table entry has a null
// setter to match.
constexpr AccessorRow kActive     = ACC_UINT(kCr, C, ActiveSessions, 0, 2, ReadOnly, 0);
constexpr AccessorRow kKmPort     = ACC_NUM(kCr, C, KeyboardMousePort, 0x8, 5, Number, 4, 0, 65535, kTextLimit);
constexpr AccessorRow kVideoPort  = ACC_NUM(kCr, C, VideoPort, 0x40, 5, Number, 4, 0, 65535, kTextLimit);
constexpr AccessorRow kEncryption = ACC_FLAG(kCr, C, EncryptionEnabled, 0x10);
constexpr AccessorRow kLocalVideo = ACC_FLAG(kCr, C, LocalVideoEnabled, 0x80);
constexpr AccessorRow kJava       = ACC_FLAG(kCr, C, JavaConsole, 0x100);
// The row sets no upper bound, so the limiting to one byte happens in ConsredSetAccessPriv before
// the row is used.
constexpr AccessorRow kPrivilege  = ACC_UINT(kCr, C, AccessPrivilege, 0x200, 2, Number, kAccessorNoMax);
// The POST-time flag is byte 1 of the record that slots 146 and 145 exchange.
constexpr AccessorRow kPostRow    = ACC_FLAG(kPost, C, MaxSessions, 0x2);
constexpr AccessorRow kLocalRow   = ACC_FLAG(kLocal, QorLocalConsredDisable, LocalConsredDisabled, 0x1);
// clang-format on
}  // namespace

ROW_PAIR(ConsredEnabled, ConsredEnable, kEnabled)
ROW_PAIR(ConsredGetMaxConnections, ConsredSetMaxConnections, kMax)
ROW_GETTER(ConsredGetActiveConnections, kActive)
ROW_PAIR(ConsredGetKMPortNumber, ConsredSetKMPortNumber, kKmPort)
ROW_PAIR(ConsredGetVideoPortNumber, ConsredSetVideoPortNumber, kVideoPort)
ROW_PAIR(ConsredEncryptionEnabled, ConsredEncryptionEnable, kEncryption)
ROW_PAIR(ConsredLocalServerVideoEnabled, ConsredLocalServerVideoEnable, kLocalVideo)
ROW_GETTER(ConsredIEConsoleUsesJavaEnabled, kJava)
ROW_PAIR(PostConsredDisabled, PostConsredDisable, kPostRow)
ROW_GETTER(LocalConsredDisabled, kLocalRow)
ROW_GETTER(ConsredGetAccessPriv, kPrivilege)

// A numeric text, then exactly "1" or "0".
AccessorStatus ConsredIEConsoleUsesJavaEnable(const char* value) {
  // The null test must come first because the later tests read the text. "01" is numeric but
  // equals neither "1" nor "0", so it is refused as well.
  if (value == nullptr || !StrIsNumeric(value) || (!StrEqual(value, "1") && !StrEqual(value, "0")))
    return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorRowSet(kJava, kAccessorUnit, value);
}

// The flag goes into both bytes of the record, under the first byte's mask.
AccessorStatus LocalConsredDisable(const char* value) {
  // The check has to precede the next line, which takes the value from the first character alone:
  // '1' - '0' gives 1.
  if (!ValidateBooleanValue(value)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  const uint8_t flags[2] = {static_cast<uint8_t>(value[0] - '0'), static_cast<uint8_t>(value[0] - '0')};
  // Writes through the source directly, since a row describes a single field and could not fill
  // both bytes.
  if (kLocal.write(kLocalRow.mask, flags) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

// Decimal strtol; its low 8 bits are stored, no range check.
AccessorStatus ConsredSetAccessPriv(const char* value) {
  if (value == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Keeps the low byte: "300" is stored as 44 (300 - 256), and a text without leading digits gives
  // 0.
  const unsigned low = static_cast<unsigned>(strtol(value, nullptr, 10)) & 0xFFu;
  // The number goes back to text because the row writer takes text; the temporary string lives
  // until the call returns.
  return AccessorRowSet(kPrivilege, kAccessorUnit, std::to_string(low).c_str());
}

std::span<const AccessorEntry> ConsredAccessorEntries() {
  // Static storage keeps the returned span valid after the function returns. A null setter marks a
  // property that can be read but not written.
  static const AccessorEntry kEntries[] = {
      {"Enabled", ConsredEnabled, ConsredEnable},
      {"MaxSessions", ConsredGetMaxConnections, ConsredSetMaxConnections},
      {"ActiveSessions", ConsredGetActiveConnections, nullptr},
      {"KMPortNumber", ConsredGetKMPortNumber, ConsredSetKMPortNumber},
      {"VideoPortNumber", ConsredGetVideoPortNumber, ConsredSetVideoPortNumber},
      {"EncryptionEnabled", ConsredEncryptionEnabled, ConsredEncryptionEnable},
      {"LocalServerVideo", ConsredLocalServerVideoEnabled, ConsredLocalServerVideoEnable},
      {"IEConsoleRedirectUsesJava", ConsredIEConsoleUsesJavaEnabled, ConsredIEConsoleUsesJavaEnable},
      {"Post_Disable", PostConsredDisabled, PostConsredDisable},
      {"Local_disable", LocalConsredDisabled, LocalConsredDisable},
      {"AccessPrivilege", ConsredGetAccessPriv, ConsredSetAccessPriv},
  };
  return kEntries;
}
