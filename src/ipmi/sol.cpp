// Serial over LAN: each operation is one row of the field table below over the SOL pair of the
// parameter family.
#include "ipmi_field.h"
#include "ipmi_sol.h"

namespace {

// Maps Serial over LAN settings onto their parameters and lets the shared field macros do the
// transfers. Each StdRecord names a parameter with its length, each StdField selects bits within
// it, and the public functions only pair a field with the caller's value or pointer. Interval and
// threshold share one two-byte record, while the bit rate is spread over two records.
constexpr StdRecord kEnable = {StdArea::Sol, 1, 1, false, nullptr};
constexpr StdRecord kAuthentication = {StdArea::Sol, 2, 1, false, nullptr};
constexpr StdRecord kAccumulate = {StdArea::Sol, 3, 2, false, nullptr};
constexpr StdRecord kNonVolatileRate = {StdArea::Sol, 5, 1, false, nullptr};
constexpr StdRecord kVolatileRate = {StdArea::Sol, 6, 1, false, nullptr};

// Pairs of rate and code, used in both directions: setting 19200 sends 7, and reading 7 returns
// 19200. The number of pairs is repeated in kBitRate and must follow any change here.
constexpr StdValuePair kSolBitRates[] = {{0, 0}, {9600, 6}, {19200, 7}, {38400, 8}, {57600, 9}, {115200, 10}};

// Uses the same on/off form as the serial terminal options, on bit 0 alone.
constexpr StdField kState = {&kEnable, 0, 0x01, 0x01, true, true, 0x01, nullptr, 0, 0, false, 0, 0,
                             StdWriteForm::ReadModifyWrite, nullptr};
// The privilege (2-4, checked after the read) is written as the whole byte.
constexpr StdField kMinPrivilege = {&kAuthentication, 0, 0x0F, 0xFF, false, false, 0, nullptr, 0, 0, false, 2, 4,
                                    StdWriteForm::ReadModifyWrite, nullptr};
// Byte 0 of the accumulate parameter, with the threshold in byte 1. Reading before writing keeps
// the other byte as it was. The value passes through without scaling.
constexpr StdField kInterval = {&kAccumulate, 0, 0xFF, 0xFF, false, false, 0, nullptr, 0, 0, true, 0, 0,
                                StdWriteForm::ReadModifyWrite, nullptr};
constexpr StdField kThreshold = {&kAccumulate, 1, 0xFF, 0xFF, false, false, 0, nullptr, 0, 0, true, 0, 0,
                                 StdWriteForm::ReadModifyWrite, nullptr};
// The code goes to the non-volatile rate, then, once that succeeded, to the volatile one; a read
// asks the non-volatile rate only.
constexpr StdField kBitRate = {&kNonVolatileRate, 0, 0xFF, 0xFF, false, false, 0, kSolBitRates, 6, 13, false, 0, 0,
                               StdWriteForm::WriteOnly, &kVolatileRate};

}  // namespace

// Passes 0 for both selectors.
QorIpmiStatus getSolCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, uint8_t* out) {
  return CFG_PARAM_READ(CFG_PARAM_SOL, priv, parameter, 0, 0, length, out);
}

QorIpmiStatus setSolCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data) {
  return CFG_PARAM_WRITE(CFG_PARAM_SOL, priv, parameter, length, data);
}

QorIpmiStatus setSolState(QorIpmi* table, int32_t enable) { return STD_FIELD_SET(kState, table, 0, enable); }
QorIpmiStatus getSolState(QorIpmi* table, uint32_t* out) { return STD_FIELD_GET(kState, table, 0, out); }
QorIpmiStatus setSolAccumInterval(QorIpmi* table, uint8_t interval) {
  return STD_FIELD_SET(kInterval, table, 0, interval);
}
QorIpmiStatus getSolAccumInterval(QorIpmi* table, uint8_t* out) { return STD_FIELD_GET(kInterval, table, 0, out); }
QorIpmiStatus setSolBaudRate(QorIpmi* table, uint64_t rate) { return STD_FIELD_SET(kBitRate, table, 0, rate); }
QorIpmiStatus getSolBaudRate(QorIpmi* table, uint64_t* out) { return STD_FIELD_GET(kBitRate, table, 0, out); }
// Values outside 2 to 4 are refused, but only after the parameter has been read.
QorIpmiStatus setSolMinReqPriv(QorIpmi* table, int32_t privilege) {
  return STD_FIELD_SET(kMinPrivilege, table, 0, privilege);
}
QorIpmiStatus getSolMinReqPriv(QorIpmi* table, uint32_t* out) { return STD_FIELD_GET(kMinPrivilege, table, 0, out); }
QorIpmiStatus setSolSendThld(QorIpmi* table, uint8_t threshold) {
  return STD_FIELD_SET(kThreshold, table, 0, threshold);
}
QorIpmiStatus getSolSendThld(QorIpmi* table, uint8_t* out) { return STD_FIELD_GET(kThreshold, table, 0, out); }
