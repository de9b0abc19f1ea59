// The LAN channel's configuration parameters, channel access and security key. Every operation is
// driven by the records and fields of ipmi_lan.h and the shared rules of ipmi_std.h.
#include <cstring>

#include "ipmi_lan.h"
#include "ipmi_std.h"
#include "tracelog.h"

namespace {

constexpr uint8_t kKeyOperationRead = 0;
constexpr uint8_t kKeyOperationSet = 1;

// The record table, not the caller, fixes how many bytes arrive, so out must have room for the
// record's full length. The parameter must have a record, because r is used without a null test;
// the callers here pass fixed LAN_PARAM constants.
QorIpmiStatus readRecord(const char* operation, QorIpmi* table, uint8_t parameter, uint8_t* out) {
  STD_TRACE_ENTRY(operation);
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT(operation, 4);
  const LanParamRecord* r = LanParamRecordOf(parameter);
  return QOR_IPMI_RESULT(operation, getLanCfgParam(table->pPrivateData, parameter, 0, 0, r->length, out));
}

QorIpmiStatus writeRecord(const char* operation, QorIpmi* table, uint8_t parameter, const uint8_t* data) {
  STD_TRACE_ENTRY(operation);
  if (table == nullptr || data == nullptr) return QOR_IPMI_RESULT(operation, 4);
  const LanParamRecord* r = LanParamRecordOf(parameter);
  return QOR_IPMI_RESULT(operation, setLanCfgParam(table->pPrivateData, parameter, r->length, data));
}

// Length 1 leaves bytes[1] out of the value. Bytes 0x34 0x12 give 0x1234 with length 2 and 0x34
// with length 1.
uint16_t littleEndian(const uint8_t* bytes, uint8_t length) {
  return static_cast<uint16_t>(bytes[0] | (length > 1 ? bytes[1] << 8 : 0));
}

// Reads the whole parameter, then cuts one field out of it, so several fields can share one
// record. Out is written only on success, and the cast narrows the value to the caller's type.
template <typename Out>
QorIpmiStatus readField(const char* operation, QorIpmi* table, const LanParamField& f, Out* out) {
  STD_TRACE_ENTRY(operation);
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT(operation, 4);
  // A field's record may be at most two bytes long; a longer one would overrun this buffer.
  uint8_t bytes[2] = {};
  const uint8_t length = f.record->length;
  QorIpmiStatus rc = getLanCfgParam(table->pPrivateData, f.record->parameter, 0, 0, length, bytes);
  if (rc != 0) return QOR_IPMI_RESULT(operation, rc);
  // The count of trailing zeros in bits is the field's position. With bits 0xE000 and a raw value
  // of 0x6005, the mask leaves 0x6000 and the shift by 13 gives 3. Bits must not be zero, as the
  // builtin has no defined result for it.
  uint32_t value = (littleEndian(bytes, length) & f.bits) >> __builtin_ctz(f.bits);
  if (f.mapped) {
    // A mapped field knows just two raw values. Anything else ends with status 12 instead of being
    // reported as off.
    if (value != f.onWire && value != f.offWire) return QOR_IPMI_RESULT(operation, 12);
    value = value == f.onWire ? 1 : 0;
  }
  *out = static_cast<Out>(value);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus writeField(const char* operation, QorIpmi* table, const LanParamField& f, uint32_t value) {
  STD_TRACE_ENTRY(operation);
  // A max of 0 means no upper limit. The signed setters cast their argument to unsigned, so -1
  // arrives as 0xFFFFFFFF and fails this test for a field that has a max.
  if (table == nullptr || (f.max != 0 && value > f.max)) return QOR_IPMI_RESULT(operation, 4);
  const int shift = __builtin_ctz(f.bits);
  // In a mapped field 1 picks onWire and every other accepted value picks offWire. Other fields
  // keep just the bits that fit: with bits 0x0FFF, a value of 0x1005 becomes 0x005.
  const uint32_t wire = f.mapped ? (value == 1 ? f.onWire : f.offWire) : value & (f.bits >> shift);
  const uint8_t length = f.record->length;
  uint8_t bytes[2] = {};
  // The whole parameter is written back below, so its other bits must be fetched first to survive.
  // Without this flag they go out as zero.
  if (f.readModifyWrite) {
    // A failed read writes nothing.
    QorIpmiStatus rc = getLanCfgParam(table->pPrivateData, f.record->parameter, 0, 0, length, bytes);
    if (rc != 0) return QOR_IPMI_RESULT(operation, rc);
  }
  // Clears the field's own bits and puts the new ones in. With bits 0x0FFF, an old value of 0x8064
  // and a new value of 5, 0x8000 | 0x0005 gives 0x8005.
  const uint16_t raw = static_cast<uint16_t>((littleEndian(bytes, length) & ~f.bits) | ((wire << shift) & f.bits));
  bytes[0] = static_cast<uint8_t>(raw & 0xFF);
  bytes[1] = static_cast<uint8_t>(raw >> 8);
  return QOR_IPMI_RESULT(operation, setLanCfgParam(table->pPrivateData, f.record->parameter, length, bytes));
}

// Get Channel Access of the LAN channel, non-volatile: the access or the privilege byte.
QorIpmiStatus readAccessByte(const char* operation, QorIpmi* table, int index, uint8_t* out) {
  STD_TRACE_ENTRY(operation);
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT(operation, 4);
  uint8_t pair[2];
  // The channel is handed over as the function that finds it, not as a number. pair[0] receives
  // the access byte and pair[1] the privilege byte, which is what index selects.
  QorIpmiStatus rc = CHAN_ACCESS_READ(table->pPrivateData, getLanChanNumb, pair);
  if (rc != 0) return QOR_IPMI_RESULT(operation, rc);
  *out = pair[index];
  return QOR_IPMI_SUCCESS;
}

// Set Channel Security Keys on the LAN channel: operation 1 sends the key, operation 0 reads it
// back as [lock status, 20 key bytes].
QorIpmiStatus securityKey(const char* operation, QorIpmi* table, uint8_t keyOperation, uint32_t keyId,
                          const uint8_t* sent, uint8_t* out) {
  STD_TRACE_ENTRY(operation);
  const bool reading = keyOperation == kKeyOperationRead;
  if (table == nullptr || (reading ? out == nullptr : sent == nullptr)) {
    QOR_TRACE_ERROR("\nQorIpmi::%s: Invalid Input Parameter\n\n", operation);
    return QOR_IPMI_INVALID_PARAMETER;
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(priv, &channel);
  if (rc != 0) {
    QOR_TRACE_ERROR("\nQorIpmi::%s getLanChanNumb Return Code: %u -- %s\n\n", operation, rc, QorIpmiGetStatusStr(rc));
    return rc;
  }
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMSetChannelSecurityKeys == nullptr) return QOR_IPMI_COMMAND_FAILED;

  // A read asks for 21 bytes, the lock status plus the key, while a set sends the 20 key bytes
  // alone.
  const uint8_t length = static_cast<uint8_t>(CHAN_SECURITY_KEY_LENGTH + (reading ? 1 : 0));
  // Only the low byte of the key ID travels, so 0x101 addresses the same key as 1.
  const uint8_t id = static_cast<uint8_t>(keyId & 0xFF);
  HxlReply reply(hxl, reading ? length : 0);
  rc = STD_READ(
      hxl, kHxlChanSecurityKeyFields.entry, &reply,
      [&](uint32_t* status) {
        STD_TRACE_REQUEST(kHxlChanSecurityKeyFields, channel, keyOperation, id,
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sent)), length);
        if (!reading) StdTraceDump("Key data:\n", sent, CHAN_SECURITY_KEY_LENGTH, true);
        return hxl->HXLIPMSetChannelSecurityKeys(channel, keyOperation, id, sent, length, status, HXL_TIMEOUT_ARG);
      },
      !reading);
  // A set is finished here, since its reply was created with no room for data.
  if (rc != 0 || !reading) return rc;
  StdTraceDump("Returned data:\n", reply.bytes(), length, true);
  memcpy(out, reply.bytes() + 1, CHAN_SECURITY_KEY_LENGTH);  // the lock status stays behind
  return QOR_IPMI_SUCCESS;
}

}  // namespace

bool LanParamIsSecret(uint8_t parameter) {
  const LanParamRecord* r = LanParamRecordOf(parameter);
  return r != nullptr && r->secret;
}

// readRecord, readField and the read step of writeField all come through here, with both selectors
// 0.
QorIpmiStatus getLanCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t setSelector,
                             uint8_t blockSelector, uint8_t length, uint8_t* out) {
  return CFG_PARAM_READ(CFG_PARAM_LAN, priv, parameter, setSelector, blockSelector, length, out);
}

QorIpmiStatus setLanCfgParam(QorIpmiPrivateData* priv, uint8_t parameter, uint8_t length, const uint8_t* data) {
  return CFG_PARAM_WRITE(CFG_PARAM_LAN, priv, parameter, length, data);
}

QorIpmiStatus setLanChanState(QorIpmi* table, int32_t enable) {
  return CHAN_ACCESS_SET(CHAN_ACCESS_LAN_STATE, table, enable);
}

QorIpmiStatus getLanChanState(QorIpmi* table, uint32_t* out) {
  uint8_t access = 0;
  // A null out is passed on as null so that readAccessByte rejects it before *out is reached.
  QorIpmiStatus rc = readAccessByte("getLanChanState", table, 0, out == nullptr ? nullptr : &access);
  // Any non-zero value in the low three bits counts as enabled: 0x3A gives 1, 0x38 gives 0.
  if (rc == 0) *out = (access & 0x07) != 0 ? 1 : 0;
  return rc;
}

QorIpmiStatus setLanChanPrivLimit(QorIpmi* table, int32_t privilege) {
  return CHAN_ACCESS_SET(CHAN_ACCESS_LAN_PRIV_LIMIT, table, privilege);
}

QorIpmiStatus getLanChanPrivLimit(QorIpmi* table, uint32_t* out) {
  uint8_t privilege = 0;
  QorIpmiStatus rc = readAccessByte("getLanChanPrivLimit", table, 1, out == nullptr ? nullptr : &privilege);
  // The low four bits hold the limit, so 0x24 yields 4.
  if (rc == 0) *out = privilege & 0x0F;
  return rc;
}

QorIpmiStatus setNicGateway(QorIpmi* table, const uint8_t* address4) {
  return writeRecord("setNicGateway", table, LAN_PARAM_GATEWAY, address4);
}
QorIpmiStatus getNicGateway(QorIpmi* table, uint8_t* address4) {
  return readRecord("getNicGateway", table, LAN_PARAM_GATEWAY, address4);
}
QorIpmiStatus setNicIpAddr(QorIpmi* table, const uint8_t* address4) {
  return writeRecord("setNicIpAddr", table, LAN_PARAM_IP_ADDRESS, address4);
}
QorIpmiStatus getNicIpAddr(QorIpmi* table, uint8_t* address4) {
  return readRecord("getNicIpAddr", table, LAN_PARAM_IP_ADDRESS, address4);
}
QorIpmiStatus getNicMacAddr(QorIpmi* table, uint8_t* mac6) {
  return readRecord("getNicMacAddr", table, LAN_PARAM_MAC_ADDRESS, mac6);
}
QorIpmiStatus setNicSubnetMask(QorIpmi* table, const uint8_t* mask4) {
  return writeRecord("setNicSubnetMask", table, LAN_PARAM_SUBNET_MASK, mask4);
}
QorIpmiStatus getNicSubnetMask(QorIpmi* table, uint8_t* mask4) {
  return readRecord("getNicSubnetMask", table, LAN_PARAM_SUBNET_MASK, mask4);
}

QorIpmiStatus setNicUseDhcpState(QorIpmi* table, int32_t useDhcp) {
  return writeField("setNicUseDhcpState", table, kLanAddressSource, static_cast<uint32_t>(useDhcp));
}
QorIpmiStatus getNicUseDhcpState(QorIpmi* table, uint32_t* out) {
  return readField("getNicUseDhcpState", table, kLanAddressSource, out);
}
QorIpmiStatus setNicVlanState(QorIpmi* table, int32_t enable) {
  return writeField("setNicVlanState", table, kLanVlanEnable, static_cast<uint32_t>(enable));
}
QorIpmiStatus getNicVlanState(QorIpmi* table, uint32_t* out) {
  return readField("getNicVlanState", table, kLanVlanEnable, out);
}
QorIpmiStatus setNicVlanID(QorIpmi* table, uint32_t id) { return writeField("setNicVlanID", table, kLanVlanId, id); }
QorIpmiStatus getNicVlanID(QorIpmi* table, uint16_t* out) {
  return readField("getNicVlanID", table, kLanVlanId, out);
}
QorIpmiStatus setNicVlanPriority(QorIpmi* table, int32_t priority) {
  return writeField("setNicVlanPriority", table, kLanVlanPriority, static_cast<uint32_t>(priority));
}
QorIpmiStatus getNicVlanPriority(QorIpmi* table, uint8_t* out) {
  return readField("getNicVlanPriority", table, kLanVlanPriority, out);
}

QorIpmiStatus setChanSecurityKey(QorIpmi* table, uint32_t keyId, const uint8_t* key20) {
  return securityKey("setChanSecurityKey", table, kKeyOperationSet, keyId, key20, nullptr);
}
// key20 needs room for 20 bytes and is left alone when the read fails.
QorIpmiStatus getChanSecurityKey(QorIpmi* table, uint32_t keyId, uint8_t* key20) {
  return securityKey("getChanSecurityKey", table, kKeyOperationRead, keyId, nullptr, key20);
}
