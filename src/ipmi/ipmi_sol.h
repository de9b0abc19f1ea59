// Serial over LAN settings (SOL configuration parameters 1, 2, 3, 5 and 6 of the LAN channel).
#pragma once
#include <cstdint>

#include "qoripmi.h"

// The SOL pair of the configuration-parameter family: LAN channel, set and block selector 0.
QorIpmiStatus getSolCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, uint8_t* out);
QorIpmiStatus setSolCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data);

// Table operations.
QorIpmiStatus setSolState(QorIpmi* table, int32_t enable);
QorIpmiStatus getSolState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSolAccumInterval(QorIpmi* table, uint8_t interval);
QorIpmiStatus getSolAccumInterval(QorIpmi* table, uint8_t* out);
QorIpmiStatus setSolBaudRate(QorIpmi* table, uint64_t rate);
QorIpmiStatus getSolBaudRate(QorIpmi* table, uint64_t* out);
QorIpmiStatus setSolMinReqPriv(QorIpmi* table, int32_t privilege);
QorIpmiStatus getSolMinReqPriv(QorIpmi* table, uint32_t* out);
QorIpmiStatus setSolSendThld(QorIpmi* table, uint8_t threshold);
QorIpmiStatus getSolSendThld(QorIpmi* table, uint8_t* out);
