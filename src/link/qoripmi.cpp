// The controller interface table's own state: its globals, slot access, readiness, controller type,
// channel numbers and status texts. The table is assembled above the areas (qoripmi_init).
#include "qoripmi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kcspt_table.h"
#include "qorext.h"
#include "system.h"
#include "tracelog.h"

// Answers questions about the controller interface from process-wide state and from channel
// numbers that are looked up on first use. The slot helpers read and name table entries by number,
// using the same slot list that builds the table. getQorStatus stores the value that getQorType
// and getSpecificQorType translate, so their answers depend on whether it has run. The five
// channel getters share channelQuery, which calls loadChanNumbers first; that probes the channels
// through the library's function table and keeps the numbers in the private data. Failures there
// are traced with texts from the two string tables.
QorIpmi* g_pQorIpmi = nullptr;
QorIpmiInitParams* g_pInitParams = nullptr;
QorIpmiPrivateData* g_pPrivateData = nullptr;
uint32_t g_sdrIndexSel = 0;
uint16_t qexaPresent = 0;
uint32_t g_IpmiQorRSSA = 0x26;
const uint8_t IPMI_QOR_IANA[3] = {0xE7, 0xBD, 0x00};  // 48615, least significant byte first

namespace {

// Indexed directly by QorIpmiStatus, so the order must follow the enum: code 11 gives "Command
// failed".
const char* const kStatusText[] = {
    "Command successful",
    "Initialization failed",
    "Memory Allocation failed",
    "Loading of shared library failed",
    "Invalid input parameter",
    "Input buffer too small",
    "QOR not present",
    "IPMI interface to QOR is not ready",
    "QOR is in not ready state",
    "IPMI command reservation failed",
    "Invalid buffer length returned by QOR",
    "Command failed",
    "Unknown value returned by QOR",
    "Invalid data format returned by BMC",
    "Raw SEL data to text conversion failed",
    "Function failed",
    "QEXA absent",
    "SD absent and/or SD write protected",
    "Object Absent",
};

// Entry i describes completion code 0xC0 + i, so 0xC3 reads entry 3, the timeout text. The
// assertion after the array fixes the count at 23 but cannot notice a changed order.
const char* const kCompletionText[] = {
    "Node Busy",
    "Invalid Command",
    "Command invalid for given LUN",
    "Timeout while processing command",
    "Command not completed because of a lack of storage space",
    "Reservation Canceled or Invalid Reservation ID",
    "Request data truncated",
    "Request data length invalid",
    "Request data field length limit exceeded",
    "Parameter out of range",
    "Cannot return number of requested data bytes",
    "Requested Sensor, data, or record not present",
    "Invalid data field in Request",
    "Command illegal for specified sensor or record type",
    "Command response could not be provided",
    "Cannot execute duplicated request",
    "SDR Repository in update mode",
    "Device in firmware update mode",
    "BMC initialization in progress",
    "Destination unavailable",
    "Insufficient privilege level",
    "Command parameter(s), not supported in present state",
    "Parameter is illegal because, sub-function unavailable",
};
static_assert(sizeof(kCompletionText) / sizeof(kCompletionText[0]) == 0xD6 - 0xC0 + 1);

}  // namespace

const void* QorIpmiSlotValue(const QorIpmi* table, int slot) {
  if (table == nullptr || slot < 0 || slot >= QOR_IPMI_SLOT_COUNT) return nullptr;
  const void* value;
  // Copying the bytes reads function-pointer slots and the data-pointer slot alike, without naming
  // a field. With 8-byte pointers, slot 13 is read from byte 104.
  memcpy(&value, reinterpret_cast<const char*>(table) + slot * sizeof(void*), sizeof(value));
  return value;
}

const char* QorIpmiSlotName(int slot) {
  static const char* names[QOR_IPMI_SLOT_COUNT];
  // The names are filled in on the first call. Entry 0 doubles as the marker for that, because
  // slot 0 has a real name.
  if (names[0] == nullptr) {
#define QOR_IPMI_NAME_OP(n, name, ...) names[n] = #name;
#define QOR_IPMI_NAME_GAP(n) names[n] = "";
#define QOR_IPMI_NAME_PRIV(n) names[n] = "pPrivateData";
    QOR_IPMI_SLOTS(QOR_IPMI_NAME_OP, QOR_IPMI_NAME_GAP, QOR_IPMI_NAME_PRIV)
#undef QOR_IPMI_NAME_OP
#undef QOR_IPMI_NAME_GAP
#undef QOR_IPMI_NAME_PRIV
  }
  if (slot < 0 || slot >= QOR_IPMI_SLOT_COUNT) return "";
  return names[slot];
}

QorIpmiStatus getQorStatus(QorIpmi* table, uint32_t* status) {
  // This test comes first because the null-table branch below already writes through status.
  if (status == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (table == nullptr) {
    *status |= 0x0F;
    return QOR_IPMI_INVALID_PARAMETER;
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
  // Only the trace line needs the address, so a missing library or function is passed over and
  // does not change the result.
  if (priv != nullptr && priv->pHxl != nullptr && priv->pHxl->HXLIPMGetBMCSlaveAddress != nullptr) {
    QOR_TRACE_DEBUG("Slave Address: %x\n", priv->pHxl->HXLIPMGetBMCSlaveAddress() & 0xFF);
  }
  qexaPresent = 0x51;
  g_IpmiQorRSSA = 0x20;
  *status |= 0x0F;
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getQorInitStatus(QorIpmi* table, uint32_t* out) {
  if (table == nullptr || out == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  uint8_t value = 0;
  uint16_t received = 0;
  QorIpmiStatus rc = getQorExtCfgParam(table->pPrivateData, 0x1A, 0, sizeof(value), &received, &value);
  // On failure *out keeps its old value; on success the single byte is widened to 32 bits.
  if (rc != 0) return rc;
  *out = value;
  return QOR_IPMI_SUCCESS;
}

uint32_t getQorType() { return qexaPresent == 0x81 ? 1 : 0; }

uint32_t getSpecificQorType() {
  switch (qexaPresent) {
    case 0x81: return 1;
    case 0x8F: return 2;
    case 7: return 3;
    case 1: return 4;
    default: return 0;
  }
}

const char* QorIpmiGetStatusStr(uint32_t code) {
  if (code < sizeof(kStatusText) / sizeof(kStatusText[0])) return kStatusText[code];
  return "Unknown status code";
}

const char* getIpmiCompletionCodeStr(int code) {
  if (code == 0) return "Command Completed Normally";
  if (code >= 0x01 && code <= 0x7E) return "Device specific (OEM) completion code";
  if (code >= 0x80 && code <= 0xBE) return "Command Specific completion code";
  // Codes between the ranges, such as 0x7F, 0xBF and 0xD7 to 0xFE, and negative values reach the
  // last return.
  if (code >= 0xC0 && code <= 0xD6) return kCompletionText[code - 0xC0];
  if (code == 0xFF) return "Unknown Status Code";
  return "Unknown Completion Code";
}

QorIpmiStatus loadChanNumbers(QorIpmiPrivateData* priv) {
  if (priv == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (priv->chanNumbersLoaded) return QOR_IPMI_SUCCESS;
  HxlFunctionTable* hxl = priv->pHxl;
  if (hxl == nullptr || hxl->HXLIPMGetChannelInfo == nullptr || hxl->HXLIPMIFreeGeneric == nullptr) {
    return QOR_IPMI_COMMAND_FAILED;
  }
  // These defaults are written before probing, so a LAN channel found below can replace the 1. The
  // other three numbers are fixed and are not probed.
  priv->ipmbChannel = 0;
  priv->lanChannel = 1;
  priv->presentChannel = 0x0E;
  priv->systemChannel = 0x0F;

  for (uint8_t channel = 1; channel <= 7; ++channel) {
    uint32_t status = 0;
    uint8_t* reply = nullptr;
    for (int attempt = 1; attempt <= 4; ++attempt) {
      // A timed-out attempt may still have handed back a buffer, which has to be freed before the
      // pointer is overwritten.
      if (reply != nullptr) hxl->HXLIPMIFreeGeneric(reply);
      status = 0;
      reply = hxl->HXLIPMGetChannelInfo(0, channel, &status, HXL_TIMEOUT_ARG);
      // Only a timeout is tried again, up to four attempts in all; success or another error leaves
      // the loop at once.
      if (!HxlStatusIsTimeout(status)) break;
      QOR_TRACE_DEBUG("IPMI Timeout occured. Retry count: %d\n", attempt);
      OSSleep(1000);
    }
    if (status == HXL_STATUS_OK && reply != nullptr) {
      // Byte 1 of the reply is the IPMI medium type, where 4 is an 802.3 LAN and 5 is serial or
      // modem; byte 0 is the channel number.
      if (reply[1] == 4) priv->lanChannel = reply[0];
      if (reply[1] == 5) priv->serialChannel = reply[0];
      hxl->HXLIPMIFreeGeneric(reply);
      continue;
    }
    if (reply != nullptr) hxl->HXLIPMIFreeGeneric(reply);
    // A channel number that is not in use is normal, so probing goes on. Other failures end the
    // load with chanNumbersLoaded still 0, and the next call probes again.
    if (status == HXL_STATUS_NO_CHANNEL) continue;
    QOR_TRACE_ERROR("\nHXLIPMGetChannelInfo IPMI Completion Code: 0x%02X -- %s\n\n", status,
                    getIpmiCompletionCodeStr(status & 0xFF));
    QOR_TRACE_ERROR("\nQorIpmi::loadChanNumbers Return Code: %u -- %s\n\n", 11u, QorIpmiGetStatusStr(11));
    return QOR_IPMI_COMMAND_FAILED;
  }
  priv->chanNumbersLoaded = 1;
  return QOR_IPMI_SUCCESS;
}

namespace {

// The member pointer selects which channel number to hand out, so the getters differ only in that
// field and in the name used for tracing.
QorIpmiStatus channelQuery(const char* operation, QorIpmiPrivateData* priv, uint8_t* out,
                           uint8_t QorIpmiPrivateData::*field) {
  if (priv == nullptr || out == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  QorIpmiStatus rc = loadChanNumbers(priv);
  if (rc != 0) {
    QOR_TRACE_ERROR("\nQorIpmi::%s Return Code: %u -- %s\n\n", operation, rc, QorIpmiGetStatusStr(rc));
    return rc;
  }
  *out = priv->*field;
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus getIpmbChanNumb(QorIpmiPrivateData* priv, uint8_t* channel) {
  return channelQuery("getIpmbChanNumb", priv, channel, &QorIpmiPrivateData::ipmbChannel);
}
QorIpmiStatus getLanChanNumb(QorIpmiPrivateData* priv, uint8_t* channel) {
  return channelQuery("getLanChanNumb", priv, channel, &QorIpmiPrivateData::lanChannel);
}
QorIpmiStatus getSerialChanNumb(QorIpmiPrivateData* priv, uint8_t* channel) {
  return channelQuery("getSerialChanNumb", priv, channel, &QorIpmiPrivateData::serialChannel);
}
QorIpmiStatus getPresentChanNumb(QorIpmiPrivateData* priv, uint8_t* channel) {
  return channelQuery("getPresentChanNumb", priv, channel, &QorIpmiPrivateData::presentChannel);
}
QorIpmiStatus getSystemChanNumb(QorIpmiPrivateData* priv, uint8_t* channel) {
  return channelQuery("getSystemChanNumb", priv, channel, &QorIpmiPrivateData::systemChannel);
}
