// The IPMI serial channel: terminal-mode options, IPMI messaging bit rate and flow control,
// connection mode (serial/modem configuration parameters 29, 7 and 3) and the privilege limit.
#pragma once
#include <cstdint>

#include "qoripmi.h"

// The serial pair of the configuration-parameter family (serial channel).
QorIpmiStatus getSerialCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t setSelector,
                                uint8_t blockSelector, uint8_t length, uint8_t* out);
// The length counts the data bytes alone. The revision byte that leads a read's reply has no
// counterpart in a write, so a one-byte parameter is written with length 1.
QorIpmiStatus setSerialCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data);

// Table operations.
QorIpmiStatus setSerialChanPrivLimit(QorIpmi* table, int32_t privilege);
QorIpmiStatus getSerialChanPrivLimit(QorIpmi* table, uint32_t* out);
// Echo, handshake, line editing, delete handling and both newline sequences are fields of the one
// terminal-mode record, parameter 29. Changing one of them means sending the whole record, so the
// other fields must go back with their current values.
QorIpmiStatus setSerialEchoCtrlState(QorIpmi* table, int32_t on);
QorIpmiStatus getSerialEchoCtrlState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialHandshakeState(QorIpmi* table, int32_t on);
QorIpmiStatus getSerialHandshakeState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialLineEditState(QorIpmi* table, int32_t on);
QorIpmiStatus getSerialLineEditState(QorIpmi* table, uint32_t* out);
// The bit rate shares parameter 7 with flow control, so a write of either carries both.
QorIpmiStatus setSerialBaudRate(QorIpmi* table, uint64_t rate);
QorIpmiStatus getSerialBaudRate(QorIpmi* table, uint64_t* out);
// The connection mode is a record of its own, parameter 3, apart from the terminal-mode and
// messaging settings.
QorIpmiStatus setSerialConnectMode(QorIpmi* table, uint32_t mode);
QorIpmiStatus getSerialConnectMode(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialDelBkspState(QorIpmi* table, int32_t on);
QorIpmiStatus getSerialDelBkspState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialFlowCtrl(QorIpmi* table, uint32_t flow);
QorIpmiStatus getSerialFlowCtrl(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialInputNewLineSeq(QorIpmi* table, int32_t sequence);
QorIpmiStatus getSerialInputNewLineSeq(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSerialNewLineSeq(QorIpmi* table, uint32_t sequence);
QorIpmiStatus getSerialNewLineSeq(QorIpmi* table, uint32_t* out);
