// The LAN channel: IPv4 address, mask, gateway, MAC, address source and 802.1q VLAN settings (LAN
// configuration parameters), the channel's access and privilege limit, and its security key.
#pragma once
#include <cstdint>

#include "qoripmi.h"

// One LAN configuration parameter record as these operations use it.
struct LanParamRecord {
  uint8_t parameter;
  uint8_t length;  // data bytes after the revision byte
  bool secret;     // its data never shows in a dump
};

// A value inside a record: the bits of the record (little-endian) it reads or replaces, and how a
// caller's value maps onto them.
struct LanParamField {
  const LanParamRecord* record;
  uint16_t bits;
  bool mapped;            // caller 1 <-> onWire, any other caller value <-> offWire
  uint16_t onWire;
  uint16_t offWire;
  uint32_t max;           // largest caller value (a larger one gives 4); 0: the value is cut to the bits
  bool readModifyWrite;   // a write reads the record and keeps the other bits
};

inline constexpr uint8_t LAN_PARAM_IP_ADDRESS = 3;
inline constexpr uint8_t LAN_PARAM_ADDRESS_SOURCE = 4;
inline constexpr uint8_t LAN_PARAM_MAC_ADDRESS = 5;
inline constexpr uint8_t LAN_PARAM_SUBNET_MASK = 6;
inline constexpr uint8_t LAN_PARAM_GATEWAY = 12;
inline constexpr uint8_t LAN_PARAM_COMMUNITY = 16;
inline constexpr uint8_t LAN_PARAM_VLAN_ID = 20;
inline constexpr uint8_t LAN_PARAM_VLAN_PRIORITY = 21;

inline constexpr LanParamRecord kLanParamRecords[] = {
    {LAN_PARAM_IP_ADDRESS, 4, false},  {LAN_PARAM_ADDRESS_SOURCE, 1, false}, {LAN_PARAM_MAC_ADDRESS, 6, false},
    {LAN_PARAM_SUBNET_MASK, 4, false}, {LAN_PARAM_GATEWAY, 4, false},        {LAN_PARAM_COMMUNITY, 18, true},
    {LAN_PARAM_VLAN_ID, 2, false},     {LAN_PARAM_VLAN_PRIORITY, 1, false},
};

constexpr const LanParamRecord* LanParamRecordOf(uint8_t parameter) {
  for (const LanParamRecord& r : kLanParamRecords) {
    if (r.parameter == parameter) return &r;
  }
  return nullptr;
}

// Address source: low nibble 1 static (caller 0), 2 DHCP (caller 1); another value reads as 12.
inline constexpr LanParamField kLanAddressSource = {LanParamRecordOf(LAN_PARAM_ADDRESS_SOURCE), 0x0F, true, 2, 1, 0,
                                                    false};
// VLAN parameter 20: bit 15 enable, bits 0-11 the ID, bits 12-14 kept.
inline constexpr LanParamField kLanVlanEnable = {LanParamRecordOf(LAN_PARAM_VLAN_ID), 0x8000, true, 1, 0, 0, true};
inline constexpr LanParamField kLanVlanId = {LanParamRecordOf(LAN_PARAM_VLAN_ID), 0x0FFF, false, 0, 0, 0x0FFF, true};
inline constexpr LanParamField kLanVlanPriority = {LanParamRecordOf(LAN_PARAM_VLAN_PRIORITY), 0xFF, false, 0, 0, 0,
                                                   false};

bool LanParamIsSecret(uint8_t parameter);

// The LAN pair of the configuration-parameter family (set and block selector from the caller).
QorIpmiStatus getLanCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t setSelector,
                             uint8_t blockSelector, uint8_t length, uint8_t* out);
QorIpmiStatus setLanCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data);

// Table operations.
QorIpmiStatus setLanChanState(QorIpmi* table, int32_t enable);
QorIpmiStatus getLanChanState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setLanChanPrivLimit(QorIpmi* table, int32_t privilege);
QorIpmiStatus getLanChanPrivLimit(QorIpmi* table, uint32_t* out);
QorIpmiStatus setNicGateway(QorIpmi* table, const uint8_t* address4);
QorIpmiStatus getNicGateway(QorIpmi* table, uint8_t* address4);
QorIpmiStatus setNicIpAddr(QorIpmi* table, const uint8_t* address4);
QorIpmiStatus getNicIpAddr(QorIpmi* table, uint8_t* address4);
QorIpmiStatus getNicMacAddr(QorIpmi* table, uint8_t* mac6);
QorIpmiStatus setNicSubnetMask(QorIpmi* table, const uint8_t* mask4);
QorIpmiStatus getNicSubnetMask(QorIpmi* table, uint8_t* mask4);
QorIpmiStatus setNicUseDhcpState(QorIpmi* table, int32_t useDhcp);
QorIpmiStatus getNicUseDhcpState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setNicVlanState(QorIpmi* table, int32_t enable);
QorIpmiStatus getNicVlanState(QorIpmi* table, uint32_t* out);
QorIpmiStatus setNicVlanID(QorIpmi* table, uint32_t id);
QorIpmiStatus getNicVlanID(QorIpmi* table, uint16_t* out);
QorIpmiStatus setNicVlanPriority(QorIpmi* table, int32_t priority);
QorIpmiStatus getNicVlanPriority(QorIpmi* table, uint8_t* out);
QorIpmiStatus setChanSecurityKey(QorIpmi* table, uint32_t keyId, const uint8_t* key20);
QorIpmiStatus getChanSecurityKey(QorIpmi* table, uint32_t keyId, uint8_t* key20);

inline constexpr uint32_t CHAN_SECURITY_KEY_LENGTH = 20;
