// The serial channel's configuration: every parameter operation is one row of the field table
// below over the serial pair of the parameter family; the privilege limit is the serial member of
// the channel-access family.
#include "ipmi_field.h"
#include "ipmi_serial.h"
#include "tracelog.h"

namespace {

// Reads and writes serial port settings by handing constant descriptions to shared macros. A
// StdRecord names a parameter and its length, and a StdField picks a byte and the bits inside it.
// The small builder functions fill in the common field shapes, and each public setter or getter
// passes one field to STD_FIELD_SET or STD_FIELD_GET. Several fields share a record, so changing
// one has to carry the neighbouring bits over. The channel privilege limit takes a separate path
// through the channel access calls.
constexpr StdRecord kConnectMode = {StdArea::Serial, 3, 1, false, nullptr};
constexpr StdRecord kMessaging = {StdArea::Serial, 7, 2, false, nullptr};
constexpr StdRecord kTerminalMode = {StdArea::Serial, 29, 2, false, nullptr};

// Value and code are the same here, so the table serves as the list of modes a read recognises. A
// byte of 0x84 masks to 4 and is found; 0x02 or 0x05 has no pair.
constexpr StdValuePair kConnectModes[] = {{1, 1}, {4, 4}};

// A terminal-mode option of parameter 29 byte 0: 1 sets it, any other value clears it; written twice.
constexpr StdField TerminalOption(uint8_t mask, uint8_t onWire) {
  // The mask is given for both reading and writing, while onWire is the pattern that stands for
  // "on". They differ only where an option is wider than one bit.
  return {&kTerminalMode, 0, mask, mask, true, true, onWire, nullptr, 0, 0, false, 0, 0, StdWriteForm::TerminalMode,
          nullptr};
}
// A plain bit field, read-modify-write.
constexpr StdField Bits(const StdRecord* record, uint8_t byte, uint8_t mask, bool shifted) {
  // With shifted set, callers use a value counted from 0 and the field moves it to the mask's
  // position; without it, they pass the bits already in place.
  return {record, byte, mask, mask, shifted, false, 0, nullptr, 0, 0, false, 0, 0, StdWriteForm::ReadModifyWrite,
          nullptr};
}

// The four option masks, 0x01, 0x02, 0x0C and 0x20, do not overlap, so each setting can change
// without disturbing the others in byte 0.
constexpr StdField kEcho = TerminalOption(0x02, 0x02);
constexpr StdField kHandshake = TerminalOption(0x01, 0x01);
constexpr StdField kLineEdit = TerminalOption(0x20, 0x20);
// Delete control, bits 2-3: 01 when enabled, 00 when not; only 01 reads as enabled.
constexpr StdField kDeleteControl = TerminalOption(0x0C, 0x04);
// Newline sequences in parameter 29 byte 1, written once with byte 0 as read, with their traces.
void TraceInputNewline(const StdOperation& op, bool write, uint64_t, uint8_t asRead, uint8_t result) {
  // Reads of the input sequence leave no trace; the output sequence below traces both directions.
  if (!write) return;
  // The high nibble belongs to the output sequence, so this shows the part that an input write has
  // to preserve.
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NewLineSeq1: %x\n", op.module, op.line, asRead & 0xF0u);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NewLineSeq2: %x\n", op.module, op.line, result);
}
void TraceOutputNewline(const StdOperation& op, bool write, uint64_t value, uint8_t asRead, uint8_t result) {
  if (write) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Seq input: %x\n", op.module, op.line, static_cast<unsigned>(value));
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NewLineSeq1: %x\n", op.module, op.line, asRead);
    // Here the low nibble is the preserved part, since it holds the input sequence.
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NewLineSeq2: %x\n", op.module, op.line, asRead & 0x0Fu);
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NewLineSeq3: %x\n", op.module, op.line, result);
    return;
  }
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Returned seq from IPMI: %x\n", op.module, op.line, asRead);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Shifter seq: %x\n", op.module, op.line, asRead >> 4);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: *pSeq to be returned to upper layer: %x\n", op.module, op.line,
                  result);
}
// Both sequences live in one byte, input in the low nibble and output in the high one. Setting
// output sequence 2 on a byte read as 0x13 gives 0x23, and the input sequence 3 survives.
constexpr StdField NewlineField(uint8_t mask, decltype(StdField::trace) trace) {
  StdField f = Bits(&kTerminalMode, 1, mask, true);
  f.trace = trace;
  return f;
}
constexpr StdField kInputNewline = NewlineField(0x0F, TraceInputNewline);
constexpr StdField kOutputNewline = NewlineField(0xF0, TraceOutputNewline);
// The bit-rate code: a write replaces byte 1 whole, a read looks at its low nibble.
constexpr StdField kBitRate = {&kMessaging, 1, 0x0F, 0xFF, false, false, 0, kStdBitRates, 5, 13, false, 0, 0,
                               StdWriteForm::ReadModifyWrite, nullptr};
// Flow control is given and read in place (0x00, 0x40, 0x80).
constexpr StdField kFlowControl = Bits(&kMessaging, 0, 0xC0, false);
// The mode bits are written as given; a read knows basic (1) and terminal (4) mode only.
constexpr StdField kConnectModeWrite = Bits(&kConnectMode, 0, 0x07, false);
// Differs from the write row in its value table, which limits what a read can return; the mask is
// the same three bits.
constexpr StdField kConnectModeRead = {&kConnectMode, 0, 0x07, 0x07, false, false, 0, kConnectModes, 2, 12, false, 0,
                                       0, StdWriteForm::ReadModifyWrite, nullptr};

}  // namespace

// Raw access to any serial parameter. Unlike the write below, it takes set and block selectors,
// for parameters that hold more than one entry.
QorIpmiStatus getSerialCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t setSelector,
                                uint8_t blockSelector, uint8_t length, uint8_t* out) {
  return CFG_PARAM_READ(CFG_PARAM_SERIAL, priv, parameter, setSelector, blockSelector, length, out);
}

QorIpmiStatus setSerialCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data) {
  return CFG_PARAM_WRITE(CFG_PARAM_SERIAL, priv, parameter, length, data);
}

// Uses the channel access family, not a serial parameter, so none of the field rows above applies.
QorIpmiStatus setSerialChanPrivLimit(QorIpmi* table, int32_t privilege) {
  return CHAN_ACCESS_SET(CHAN_ACCESS_SERIAL_PRIV_LIMIT, table, privilege);
}

QorIpmiStatus getSerialChanPrivLimit(QorIpmi* table, uint32_t* out) {
  STD_TRACE_ENTRY("getSerialChanPrivLimit");
  // Has to come before the read below, which dereferences table.
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT("getSerialChanPrivLimit", 4);
  uint8_t pair[2];
  // Fills two access bytes; the limit is the low nibble of the second, so 0x14 there gives 4. On
  // failure the caller's value stays untouched.
  QorIpmiStatus rc = CHAN_ACCESS_READ(table->pPrivateData, getSerialChanNumb, pair);
  if (rc != 0) return QOR_IPMI_RESULT("getSerialChanPrivLimit", rc);
  *out = pair[1] & 0x0F;
  return QOR_IPMI_SUCCESS;
}

// Only 1 switches the option on, so another non-zero value such as 2 switches it off. The
// handshake, line edit and delete setters follow the same rule.
QorIpmiStatus setSerialEchoCtrlState(QorIpmi* table, int32_t on) {
  return STD_FIELD_SET(kEcho, table, 0, on);
}
QorIpmiStatus getSerialEchoCtrlState(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kEcho, table, 0, out);
}
QorIpmiStatus setSerialHandshakeState(QorIpmi* table, int32_t on) {
  return STD_FIELD_SET(kHandshake, table, 0, on);
}
QorIpmiStatus getSerialHandshakeState(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kHandshake, table, 0, out);
}
QorIpmiStatus setSerialLineEditState(QorIpmi* table, int32_t on) {
  return STD_FIELD_SET(kLineEdit, table, 0, on);
}
QorIpmiStatus getSerialLineEditState(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kLineEdit, table, 0, out);
}
QorIpmiStatus setSerialDelBkspState(QorIpmi* table, int32_t on) {
  return STD_FIELD_SET(kDeleteControl, table, 0, on);
}
// Compares both bits of the control: a stored 0x08 is not the enabled pattern 0x04 and reads as
// off.
QorIpmiStatus getSerialDelBkspState(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kDeleteControl, table, 0, out);
}
// Takes the rate itself; kStdBitRates translates it to the code stored in the messaging record.
QorIpmiStatus setSerialBaudRate(QorIpmi* table, uint64_t rate) {
  return STD_FIELD_SET(kBitRate, table, 0, rate);
}
QorIpmiStatus getSerialBaudRate(QorIpmi* table, uint64_t* out) {
  return STD_FIELD_GET(kBitRate, table, 0, out);
}
QorIpmiStatus setSerialConnectMode(QorIpmi* table, uint32_t mode) {
  return STD_FIELD_SET(kConnectModeWrite, table, 0, mode);
}
QorIpmiStatus getSerialConnectMode(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kConnectModeRead, table, 0, out);
}
// The value must already sit in bits 6-7, for example 0x40 and not 1. The other six bits of the
// byte are kept.
QorIpmiStatus setSerialFlowCtrl(QorIpmi* table, uint32_t flow) {
  return STD_FIELD_SET(kFlowControl, table, 0, flow);
}
QorIpmiStatus getSerialFlowCtrl(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kFlowControl, table, 0, out);
}
QorIpmiStatus setSerialInputNewLineSeq(QorIpmi* table, int32_t sequence) {
  return STD_FIELD_SET(kInputNewline, table, 0, sequence);
}
QorIpmiStatus getSerialInputNewLineSeq(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kInputNewline, table, 0, out);
}
// Takes the sequence number from 0 up, not the shifted nibble; the field moves it into bits 4-7.
QorIpmiStatus setSerialNewLineSeq(QorIpmi* table, uint32_t sequence) {
  return STD_FIELD_SET(kOutputNewline, table, 0, sequence);
}
QorIpmiStatus getSerialNewLineSeq(QorIpmi* table, uint32_t* out) {
  return STD_FIELD_GET(kOutputNewline, table, 0, out);
}
