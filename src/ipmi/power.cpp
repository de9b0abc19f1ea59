// Power monitoring and capping: every reading is one row {request, instance search, result bytes,
// failure rule} over the raw requests below; the writes and clears are short functions of their own.
#include <cstdio>
#include <cstring>

#include "ipmi_oem.h"
#include "ipmi_retry.h"
#include "ipmi_std.h"
#include "oem_raw.h"
#include "tracelog.h"

namespace {

// These values index kPowerRows, so the order here must match the order of the rows. Adding or
// moving an entry in one place alone would pair requests with the wrong bytes.
enum PowerRequest : uint8_t {
  kChassisStatus, kSupplyInfo, kConsumption, kStatistics, kClear, kCapRead, kCapWrite, kHeadroom,
  kParamShort, kParamLong, kCapSet,
};
// Sent as data byte 0 of the supply, consumption, statistics and clear requests; the instance goes
// into byte 1.
constexpr uint8_t kPowerSupplyEntity = 0x0A;
// clang-format off
constexpr OemRawRow kPowerRows[] = {
    /* kChassisStatus */ {0x00, 0x01, 0, {}, 5},
    /* kSupplyInfo    */ {0x30, 0xB0, 2, {kPowerSupplyEntity, 0x00}, 25},
    /* kConsumption   */ {0x30, 0xB3, 2, {kPowerSupplyEntity, 0x00}, 8},
    /* kStatistics    */ {0x30, 0x9C, 2, {kPowerSupplyEntity, 0x00}, 26},
    /* kClear         */ {0x30, 0x9D, 3, {kPowerSupplyEntity, 0x00, 0x00}, 1},
    /* kCapRead       */ {0x30, 0xBA, 2, {0x01, 0xFF}, 1},
    /* kCapWrite      */ {0x30, 0xBA, 2, {0x00, 0x00}, 1},
    /* kHeadroom      */ {0x30, 0xBB, 0, {}, 5},
    /* kParamShort    */ {0x06, 0x59, 4, {0x00, 0x00, 0x00, 0x00}, 13},  // parameters 0xEA, 0xEB
    /* kParamLong     */ {0x06, 0x59, 4, {0x00, 0x00, 0x00, 0x00}, 25},  // parameters 0xEC, 0xED
    /* kCapSet        */ {0x06, 0x58, 13, {0xEA}, 2},
};
// clang-format on

enum class Search : uint8_t {
  // Data byte 1 is patched with the row's parameter. Rows with no data bytes drop that patch.
  Once,          // one request
  Instance0to8,  // power-supply instances 0, 1, ... 8 until one answers
  Instance1to8,  // instances 1 ... 8
  Attempts8,     // the same request up to 8 times
  SupplyIndex,   // one request naming the caller's supply
};
// Decides what the caller sees when nothing answered. ReportZero returns success with 0, so the
// caller can't tell that case from a real reading of 0. The other two return 1 and are handled
// alike by Read.
enum class OnFailure : uint8_t {
  FailOne,     // 1, output as it was
  ReportZero,  // output 0 (the firmware version: its first byte), 0
  KeepOutput,  // 1, output as it was (the available power: nothing answered is no reading)
};

// One row describes a whole reading. The result bytes must lie within the reply length of the
// request: the last-week times use byte 21 and width 4, which ends exactly at the 25 bytes of
// kParamLong.
struct PowerReading {
  PowerRequest request;
  uint8_t parameter;  // data 1 of a parameter read
  Search search;
  // Counts from the byte after the completion code, so 0 is the first data byte.
  uint8_t at;         // first result byte in the reply data
  uint8_t width;      // 1, 2 or 4 bytes little-endian; 8 for the firmware version text
  uint8_t mask;       // applied to a 1-byte result (0xFF: the whole byte)
  OnFailure failure;
};

// Patched into data byte 1 of the shared parameter rows, which is how one request row serves
// several parameters.
constexpr uint8_t kParamCap = 0xEA, kParamAverages = 0xEB, kParamMaxima = 0xEC, kParamMinima = 0xED;

QorIpmiStatus Result(const char* name, QorIpmiStatus rc) { return QOR_IPMI_RESULT(name, rc); }

// Entry steps: banner, table, readiness.
QorIpmiStatus Enter(QorIpmi* table, const char* name, const void* pointer) {
  // The banner is traced before the checks, so rejected calls show up in the trace too. The
  // pointer is tested for null and not used otherwise, which lets callers pass an output, a flag
  // or the table itself.
  QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", name);
  if (table == nullptr || pointer == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  return STD_READINESS(table);
}

// Sends the reading's request as its search says; true with the answering reply.
bool Ask(HxlFunctionTable* hxl, const PowerReading& r, uint32_t index, HxlRawReply* reply) {
  // The row stays constant; what varies between tries is the patch given to the lambda below.
  const OemRawRow& row = kPowerRows[r.request];
  // A try counts as answered when the send returns 0 and the whole exchange is good. Every try
  // uses the same reply object, so on success it holds the answer of the try that succeeded.
  auto once = [&](std::initializer_list<std::pair<uint8_t, uint8_t>> patch) {
    return OemRawSend(hxl, row, patch, reply) == 0 && reply->good;
  };
  switch (r.search) {
    case Search::Once:
      // Also used for rows without a parameter. The chassis status has no data, so the patch is
      // dropped; the cap read passes 0xFF, the byte its template already holds.
      return once({{1, r.parameter}});
    case Search::SupplyIndex:
      // Just the low byte of index is sent, and there is no search: a supply that doesn't answer
      // is a failure, and no other instance is tried.
      return once({{1, static_cast<uint8_t>(index)}});
    case Search::Attempts8:
      // Repeats an identical request, with no wait between tries in this loop, and stops at the
      // first good reply.
      for (int attempt = 0; attempt < 8; ++attempt)
        if (once({})) return true;
      return false;
    case Search::Instance0to8:
    case Search::Instance1to8:
      // The two searches differ in where they start, giving at most nine or eight requests. The
      // first instance that answers supplies the reading; later ones are not asked and nothing is
      // added up.
      for (uint8_t instance = r.search == Search::Instance0to8 ? 0 : 1; instance <= 8; ++instance)
        if (once({{1, instance}})) return true;
      return false;
  }
  // Reached only by a value outside the enumerators, which then counts as not answered.
  return false;
}

// Width here is the size of the caller's type, not the number of reply bytes. It must match the
// type behind out, because the value is written through a pointer of that size; widths other than
// 1 and 2 write four bytes.
void Store(void* out, unsigned width, uint32_t value) {
  switch (width) {
    case 1: *static_cast<uint8_t*>(out) = static_cast<uint8_t>(value); break;
    case 2: *static_cast<uint16_t*>(out) = static_cast<uint16_t>(value); break;
    default: *static_cast<uint32_t*>(out) = value; break;
  }
}

// Runs a reading from start to end: entry checks, the request search, then either the failure rule
// or the conversion of the reply bytes. The outSize argument comes from the caller's type, while
// r.width says how many reply bytes make up the value, and the two may differ.
QorIpmiStatus Read(QorIpmi* table, const char* name, const PowerReading& r, void* out, unsigned outSize,
                   uint32_t index = 0) {
  // Entry errors return here, before the failure rule applies. Even a ReportZero reading therefore
  // gives an error for a null pointer or a failed readiness check and leaves its output alone.
  if (QorIpmiStatus rc = Enter(table, name, out)) return Result(name, rc);
  HxlFunctionTable* hxl = OemLibraryOf(table);
  HxlRawReply reply;
  // A missing library is treated like a request that nobody answered, so the row's failure rule
  // covers both.
  if (hxl == nullptr || !Ask(hxl, r, index, &reply)) {
    switch (r.failure) {
      case OnFailure::FailOne:
      case OnFailure::KeepOutput:
        return Result(name, 1);
      case OnFailure::ReportZero:
        // Readings for a named supply leave an error line, because the status returned below is
        // success and would not show the failure.
        if (r.search == Search::SupplyIndex) QOR_TRACE_ERROR("\n IPMI Command Failure....\n\n");
        // For the version text a zero first byte makes an empty string; the other seven bytes keep
        // what they held.
        if (r.width == 8) *static_cast<uint8_t*>(out) = 0;
        else Store(out, outSize, 0);
        return QOR_IPMI_SUCCESS;
    }
  }
  // snprintf cuts a name that is too long, so the label stays terminated within its 96 bytes.
  char label[96];
  snprintf(label, sizeof label, "%s Response Value = ", name);
  // The dump covers the three header bytes and all data bytes of the row, for example 3 + 25 = 28
  // for a supply reading.
  OEM_DUMP_REPLY(label, kPowerRows[r.request], reply, 3u + kPowerRows[r.request].responseData);
  if (r.width == 8) {
    // The buffer must hold at least eight bytes, although the reading is declared with a uint8_t
    // pointer. A caller that wants a string has to add the terminator itself.
    memcpy(out, reply.data + r.at, 8);  // not terminated
  } else {
    // Assembles the bytes lowest first: 0x2C, 0x01 with width 2 gives 0x012C, or 300.
    uint32_t value = OemRawField(reply, r.at, r.width);
    // Wider results skip the mask, so the 0xFF in their rows does not cut them to one byte. For
    // the group status the mask 0x01 keeps the lowest bit: 0x21 becomes 1.
    if (r.width == 1) value &= r.mask;
    // Storing by the caller's size widens where needed: the supply type is one reply byte stored
    // in a uint16_t, so its upper byte becomes 0.
    Store(out, outSize, value);
  }
  return QOR_IPMI_SUCCESS;
}

// One of the three clears: only a flag of 1 sends; none of instances 1-8 answering gives 1.
QorIpmiStatus Clear(QorIpmi* table, const char* name, const uint8_t* flag, uint8_t selector) {
  // The flag is read only after Enter has ruled out a null pointer.
  if (QorIpmiStatus rc = Enter(table, name, flag)) return Result(name, rc);
  // Any other flag value returns success with nothing cleared, so success alone does not prove
  // that a clear took place.
  if (*flag != 1) return QOR_IPMI_SUCCESS;
  HxlFunctionTable* hxl = OemLibraryOf(table);
  HxlRawReply reply;
  // With no library the loop body does not run, and control falls through to the failure result
  // below.
  for (uint8_t instance = 1; hxl != nullptr && instance <= 8; ++instance) {
    // Byte 1 carries the instance and byte 2 the selector that tells the three clears apart. The
    // first instance that accepts ends the loop, so the remaining ones are not cleared.
    if (OemRawSend(hxl, kPowerRows[kClear], {{1, instance}, {2, selector}}, &reply) == 0 && reply.good) {
      OEM_DUMP_REPLY("Clear Response Value = ", kPowerRows[kClear], reply, 4);
      return QOR_IPMI_SUCCESS;
    }
  }
  return Result(name, 1);
}

// A write of one request that fails with 1.
QorIpmiStatus Write(QorIpmi* table, const char* name, PowerRequest request,
                    std::initializer_list<std::pair<uint8_t, uint8_t>> patch) {
  // Does no entry checks of its own; callers run Enter first, and that is also where the table and
  // value pointers are tested for null.
  HxlFunctionTable* hxl = OemLibraryOf(table);
  HxlRawReply reply;
  // One try, with no instance search and no repeat. Failures of the library, the send and the
  // exchange all come out as 1.
  if (hxl == nullptr || OemRawSend(hxl, kPowerRows[request], patch, &reply) != 0 || !reply.good)
    return Result(name, 1);
  return QOR_IPMI_SUCCESS;
}

}  // namespace

// The readings, one row each: request, parameter, search, first byte, width, mask, failure rule.
#define QOR_POWER_READING(name, T, ...)                                     \
  QorIpmiStatus name(QorIpmi* table, T* out) {                              \
    static constexpr PowerReading kRow = {__VA_ARGS__};                     \
    return Read(table, #name, kRow, out, sizeof(T));                                   \
  }
// Differs from the macro above by the index argument, which Read hands to Ask to choose the
// supply. The row is static constexpr, so each generated function carries its own constant, and
// sizeof(T) ties the stored size to the declared output type.
#define QOR_SUPPLY_READING(name, T, ...)                                    \
  QorIpmiStatus name(QorIpmi* table, uint32_t index, T* out) {              \
    static constexpr PowerReading kRow = {__VA_ARGS__};                     \
    return Read(table, #name, kRow, out, sizeof(T), index);                            \
  }
using S = Search;
using F = OnFailure;
// clang-format off
QOR_POWER_READING(getQorPowerGroupStatus,        uint8_t,  kChassisStatus, 0, S::Once, 0, 1, 0x01, F::FailOne)
QOR_POWER_READING(getQorPowerGroupMin,           uint16_t, kParamShort, kParamCap, S::Once, 6, 2, 0xFF, F::FailOne)
QOR_POWER_READING(getQorPowerGroupMax,           uint16_t, kParamShort, kParamCap, S::Once, 4, 2, 0xFF, F::FailOne)
QOR_POWER_READING(getQorPowerGroupCapWatts,      uint16_t, kParamShort, kParamCap, S::Once, 1, 2, 0xFF, F::FailOne)
QOR_POWER_READING(getQorPowerGroupEnabled,       uint8_t,  kCapRead, 0xFF, S::Once, 0, 1, 0x01, F::FailOne)
QOR_POWER_READING(getQorPowerGroupAvailable,     uint16_t, kSupplyInfo, 0, S::Instance1to8, 0, 2, 0xFF, F::KeepOutput)
QOR_POWER_READING(getQorPowerGroupConsumption,   uint16_t, kConsumption, 0, S::Instance0to8, 0, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerActualAmperage,     uint16_t, kConsumption, 0, S::Instance0to8, 2, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGroupPeakPower,     uint16_t, kStatistics, 0, S::Instance1to8, 22, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGroupPeakTime,      uint32_t, kStatistics, 0, S::Instance1to8, 18, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerCumulPower,         uint32_t, kStatistics, 0, S::Instance1to8, 4, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerCumulPowTimeStamp,  uint32_t, kStatistics, 0, S::Instance1to8, 0, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerPeakAmp,            uint16_t, kStatistics, 0, S::Instance1to8, 16, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerPeakAmpTimeStamp,   uint32_t, kStatistics, 0, S::Instance1to8, 12, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastMinAvg,      uint16_t, kParamShort, kParamAverages, S::Once, 1, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastHourAvg,     uint16_t, kParamShort, kParamAverages, S::Once, 3, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastDayAvg,      uint16_t, kParamShort, kParamAverages, S::Once, 5, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastWeekAvg,     uint16_t, kParamShort, kParamAverages, S::Once, 7, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastHourMinPower, uint16_t, kParamLong, kParamMinima, S::Once, 3, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastHourMinTime, uint32_t, kParamLong, kParamMinima, S::Once, 13, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastHourMaxPower, uint16_t, kParamLong, kParamMaxima, S::Once, 3, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastHourMaxTime, uint32_t, kParamLong, kParamMaxima, S::Once, 13, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastDayMinPower, uint16_t, kParamLong, kParamMinima, S::Once, 5, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastDayMinTime,  uint32_t, kParamLong, kParamMinima, S::Once, 17, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastDayMaxPower, uint16_t, kParamLong, kParamMaxima, S::Once, 5, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastDayMaxTime,  uint32_t, kParamLong, kParamMaxima, S::Once, 17, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastWeekMinPower, uint16_t, kParamLong, kParamMinima, S::Once, 7, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastWeekMinTime, uint32_t, kParamLong, kParamMinima, S::Once, 21, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastWeekMaxPower, uint16_t, kParamLong, kParamMaxima, S::Once, 7, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetLastWeekMaxTime, uint32_t, kParamLong, kParamMaxima, S::Once, 21, 4, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetInstHeadroom,    uint16_t, kHeadroom, 0, S::Attempts8, 0, 2, 0xFF, F::ReportZero)
QOR_POWER_READING(getQorPowerGetPeakHeadroom,    uint16_t, kHeadroom, 0, S::Attempts8, 2, 2, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyMaxInPower,  uint16_t, kSupplyInfo, 0, S::SupplyIndex, 0, 2, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyMaxOpPower,  uint16_t, kSupplyInfo, 0, S::SupplyIndex, 19, 2, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyStatus,      uint8_t,  kSupplyInfo, 0, S::SupplyIndex, 21, 1, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyFwVer,       uint8_t,  kSupplyInfo, 0, S::SupplyIndex, 10, 8, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyCurrDraw,    uint16_t, kSupplyInfo, 0, S::SupplyIndex, 2, 2, 0xFF, F::ReportZero)
QOR_SUPPLY_READING(getQorPowerSupplyType,        uint16_t, kSupplyInfo, 0, S::SupplyIndex, 18, 1, 0xFF, F::ReportZero)
// clang-format on

QorIpmiStatus setQorPowerGroupCapWatts(QorIpmi* table, const uint16_t* watts) {
  // Enter must come first because the next line dereferences watts.
  if (QorIpmiStatus rc = Enter(table, "setQorPowerGroupCapWatts", watts)) return Result("setQorPowerGroupCapWatts", rc);
  // A cap of 0 is accepted but not sent, so the existing cap stays in force and the caller still
  // gets success.
  if (*watts == 0) return QOR_IPMI_SUCCESS;
  // The cap is split low byte first: 500 is 0x01F4, so byte 1 is 0xF4 and byte 2 is 0x01. Byte 0
  // keeps the parameter 0xEA, the same one getQorPowerGroupCapWatts reads, and the remaining bytes
  // go out as 0.
  return Write(table, "setQorPowerGroupCapWatts", kCapSet,
               {{1, static_cast<uint8_t>(*watts)}, {2, static_cast<uint8_t>(*watts >> 8)}});
}

QorIpmiStatus enableQorPowerGroupCap(QorIpmi* table, const uint8_t* value) {
  if (QorIpmiStatus rc = Enter(table, "enableQorPowerGroupCap", value)) return Result("enableQorPowerGroupCap", rc);
  // The caller's byte is sent unchanged as data byte 1. Byte 0 is 0x00 in this row and 0x01 in the
  // row that reads the setting back, which is what separates a write from a read under the same
  // command.
  return Write(table, "enableQorPowerGroupCap", kCapWrite, {{1, *value}});
}

// The three clears differ in the selector they pass: 3 here, then 2 and 1 below. In each, the flag
// must be 1 for a request to go out.
QorIpmiStatus clearQorPowerData(QorIpmi* table, const uint8_t* flag) { return Clear(table, "clearQorPowerData", flag, 3); }
QorIpmiStatus setPowerPeakPowerClear(QorIpmi* table, const uint8_t* flag) {
  return Clear(table, "setPowerPeakPowerClear", flag, 2);
}
QorIpmiStatus setQorPowerCumulPowerClear(QorIpmi* table, const uint8_t* flag) {
  return Clear(table, "setQorPowerCumulPowerClear", flag, 1);
}

// The PCIe allocation goes through the command pass-through; these send nothing.
QorIpmiStatus getQorPciePowerAllocation(QorIpmi* table, uint16_t* value) {
  // A successful return with 0 is therefore not a measured allocation.
  if (QorIpmiStatus rc = Enter(table, "getQorPciePowerAllocation", value)) return Result("getQorPciePowerAllocation", rc);
  *value = 0;
  return QOR_IPMI_SUCCESS;
}
QorIpmiStatus setQorPciePowerAllocation(QorIpmi* table, uint32_t) {
  // There is no pointer argument to check, so the table is passed in its place, and the null test
  // in Enter covers the table alone.
  if (QorIpmiStatus rc = Enter(table, "setQorPciePowerAllocation", table)) return Result("setQorPciePowerAllocation", rc);
  return QOR_IPMI_SUCCESS;
}
