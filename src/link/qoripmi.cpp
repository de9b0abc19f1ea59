// The controller interface table: creation, filling, tear-down, readiness, generation, channel
// numbers and status texts.
#include "qoripmi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipmi_lan.h"
#include "ipmi_oem.h"
#include "ipmi_pet_pef.h"
#include "ipmi_serial.h"
#include "ipmi_sol.h"
#include "ipmi_system.h"
#include "ipmi_user.h"
#include "kcspt_table.h"
#include "qorext.h"
#include "qorext_engine.h"
#include "sdr_sel.h"
#include "seltext/seltext.h"
#include "system.h"
#include "tracelog.h"

QorIpmi* g_pQorIpmi = nullptr;
QorIpmiInitParams* g_pInitParams = nullptr;
QorIpmiPrivateData* g_pPrivateData = nullptr;
uint32_t g_sdrIndexSel = 0;
uint16_t qexaPresent = 0;
uint32_t g_IpmiQorRSSA = 0x26;
const uint8_t IPMI_QOR_IANA[3] = {0xE7, 0xBD, 0x00};  // 48615, least significant byte first

namespace {

// Private data of every table that is up, so that g_pPrivateData can fall back to a live one when
// the most recent table goes away (the generation query builds and drops a second table).
constexpr int kMaxLiveTables = 4;
QorIpmiPrivateData* g_livePrivateData[kMaxLiveTables];

void rememberLive(QorIpmiPrivateData* priv) {
  for (QorIpmiPrivateData*& slot : g_livePrivateData) {
    if (slot == nullptr) {
      slot = priv;
      return;
    }
  }
}

void forgetLive(QorIpmiPrivateData* priv) {
  for (QorIpmiPrivateData*& slot : g_livePrivateData) {
    if (slot == priv) slot = nullptr;
  }
  if (g_pPrivateData != priv) return;
  g_pPrivateData = nullptr;
  for (QorIpmiPrivateData* slot : g_livePrivateData) {
    if (slot != nullptr) g_pPrivateData = slot;
  }
}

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

const char kNoLibraryNote[] =
    "\n\nIMPORTANT NOTE!\nThe QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\nas a result.";

// Stores the operations this build provides; every other slot stays null.
void fillSlots(QorIpmi* t) {
  t->getSysInfo = getSysInfo;
  t->getBiosVersion = getBiosVersion;
  t->getHostname = getHostname;
  t->getOsName = getOsName;
  t->getGenInfo = getGenInfo;
  t->getNumbOfSdrEntries = getNumbOfSdrEntries;
  t->getFirstSdrRecordNum = getFirstSdrRecordNum;
  t->getSdr = getSdr;
  t->getSelTime = getSelTime;
  t->getNumbOfSelEntries = getNumbOfSelEntries;
  t->getFirstSelRecordID = getFirstSelRecordID;
  t->getSel = getSel;
  t->convertSelToString = convertSelToString;
  t->clearSel = clearSel;
  t->getBmcInfo = getBmcInfo;
  t->getWatchdogTimer = getWatchdogTimer;
  t->getChassisStatus = getChassisStatus;
  t->executeChassisCtrl = executeChassisCtrl;
  t->setLanChanState = setLanChanState;
  t->getLanChanState = getLanChanState;
  t->setLanChanPrivLimit = setLanChanPrivLimit;
  t->getLanChanPrivLimit = getLanChanPrivLimit;
  t->setNicGateway = setNicGateway;
  t->getNicGateway = getNicGateway;
  t->setNicIpAddr = setNicIpAddr;
  t->getNicIpAddr = getNicIpAddr;
  t->getNicMacAddr = getNicMacAddr;
  t->setNicSubnetMask = setNicSubnetMask;
  t->getNicSubnetMask = getNicSubnetMask;
  t->setNicUseDhcpState = setNicUseDhcpState;
  t->getNicUseDhcpState = getNicUseDhcpState;
  t->setNicVlanState = setNicVlanState;
  t->getNicVlanState = getNicVlanState;
  t->setNicVlanID = setNicVlanID;
  t->getNicVlanID = getNicVlanID;
  t->setNicVlanPriority = setNicVlanPriority;
  t->getNicVlanPriority = getNicVlanPriority;
  t->setChanSecurityKey = setChanSecurityKey;
  t->getChanSecurityKey = getChanSecurityKey;
  // Users and sessions, serial and modem, SOL, event filters and traps (22-53, 71-98).
  t->setPetState = setPetState;
  t->getPetState = getPetState;
  t->getPefTblEntry = getPefTblEntry;
  t->setPefTblEntryAction = setPefTblEntryAction;
  t->getPefTblEntryAction = getPefTblEntryAction;
  t->setPefTblEntryState = setPefTblEntryState;
  t->getPefTblEntryState = getPefTblEntryState;
  t->setPefAlertPolicyTblEntryState = setPefAlertPolicyTblEntryState;
  t->getPefAlertPolicyTblEntryState = getPefAlertPolicyTblEntryState;
  t->setSerialChanPrivLimit = setSerialChanPrivLimit;
  t->getSerialChanPrivLimit = getSerialChanPrivLimit;
  t->setUserIpmiLanState = setUserIpmiLanState;
  t->getUserIpmiLanState = getUserIpmiLanState;
  t->setUserIpmiLanPriv = setUserIpmiLanPriv;
  t->getUserIpmiLanPriv = getUserIpmiLanPriv;
  t->setUserIpmiSerialPriv = setUserIpmiSerialPriv;
  t->getUserIpmiSerialPriv = getUserIpmiSerialPriv;
  t->setUsername = setUsername;
  t->getUsername = getUsername;
  t->setPassword = setPassword;
  t->validateUser = validateUser;
  t->setUserState = setUserState;
  t->getUserState = getUserState;
  t->setUserIpmiSolState = setUserIpmiSolState;
  t->getUserIpmiSolState = getUserIpmiSolState;
  t->getMaxActiveSessions = getMaxActiveSessions;
  t->getNumbActiveSessions = getNumbActiveSessions;
  t->initiatePetAlertImmed = initiatePetAlertImmed;
  t->setLanPetCommunityName = setLanPetCommunityName;
  t->getLanPetCommunityName = getLanPetCommunityName;
  t->setPetAlertDest = setPetAlertDest;
  t->getPetAlertDest = getPetAlertDest;
  t->setSerialEchoCtrlState = setSerialEchoCtrlState;
  t->getSerialEchoCtrlState = getSerialEchoCtrlState;
  t->setSerialHandshakeState = setSerialHandshakeState;
  t->getSerialHandshakeState = getSerialHandshakeState;
  t->setSerialLineEditState = setSerialLineEditState;
  t->getSerialLineEditState = getSerialLineEditState;
  t->setSolState = setSolState;
  t->getSolState = getSolState;
  t->setSerialBaudRate = setSerialBaudRate;
  t->getSerialBaudRate = getSerialBaudRate;
  t->setSerialConnectMode = setSerialConnectMode;
  t->getSerialConnectMode = getSerialConnectMode;
  t->setSerialDelBkspState = setSerialDelBkspState;
  t->getSerialDelBkspState = getSerialDelBkspState;
  t->setSerialFlowCtrl = setSerialFlowCtrl;
  t->getSerialFlowCtrl = getSerialFlowCtrl;
  t->setSerialInputNewLineSeq = setSerialInputNewLineSeq;
  t->getSerialInputNewLineSeq = getSerialInputNewLineSeq;
  t->setSerialNewLineSeq = setSerialNewLineSeq;
  t->getSerialNewLineSeq = getSerialNewLineSeq;
  t->setSolAccumInterval = setSolAccumInterval;
  t->getSolAccumInterval = getSolAccumInterval;
  t->setSolBaudRate = setSolBaudRate;
  t->getSolBaudRate = getSolBaudRate;
  t->setSolMinReqPriv = setSolMinReqPriv;
  t->getSolMinReqPriv = getSolMinReqPriv;
  t->setSolSendThld = setSolSendThld;
  t->getSolSendThld = getSolSendThld;
  t->getQorStatus = getQorStatus;
  t->getPetIpv6AlertDest = getPetIpv6AlertDest;
  t->setPetIpv6AlertDest = setPetIpv6AlertDest;
  QorExtFillSlots(t);
  KcsPtFillSlots(t);
  QorOemFillSlots(t);
}

QorIpmiStatus initReturn(QorIpmiStatus rc) {
  QOR_TRACE_ERROR("Error: %d\n\n", (int)rc);
  return rc;
}

}  // namespace

const void* QorIpmiSlotValue(const QorIpmi* table, int slot) {
  if (table == nullptr || slot < 0 || slot >= QOR_IPMI_SLOT_COUNT) return nullptr;
  const void* value;
  memcpy(&value, reinterpret_cast<const char*>(table) + slot * sizeof(void*), sizeof(value));
  return value;
}

const char* QorIpmiSlotName(int slot) {
  static const char* names[QOR_IPMI_SLOT_COUNT];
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

QorIpmiStatus QorIpmiInit(QorIpmi* table, const QorIpmiInitParams* params) {
  QOR_TRACE_DEBUG("\nQorIpmi::QorIpmiInit:\n\n");
  if (table == nullptr) return initReturn(QOR_IPMI_INVALID_PARAMETER);
  memset(table, 0, sizeof(*table));

  auto* priv = static_cast<QorIpmiPrivateData*>(calloc(1, sizeof(QorIpmiPrivateData)));
  auto* paramsCopy = static_cast<QorIpmiInitParams*>(calloc(1, sizeof(QorIpmiInitParams)));
  auto* hxl = static_cast<HxlFunctionTable*>(calloc(1, sizeof(HxlFunctionTable)));
  if (priv == nullptr || paramsCopy == nullptr || hxl == nullptr) {
    free(priv);
    free(paramsCopy);
    free(hxl);
    memset(table, 0, sizeof(*table));
    return initReturn(QOR_IPMI_NO_MEMORY);
  }
  if (params != nullptr) *paramsCopy = *params;
  priv->pInitParams = paramsCopy;
  priv->pHxl = hxl;
  table->pPrivateData = priv;

  if (loadHxl(hxl) != 0) {
    printf("%s\n", kNoLibraryNote);
    fflush(stdout);
    QOR_TRACE_ERROR("\nQorIpmi::QorIpmiInit Return Code: %u -- %s\n\n", 3u, QorIpmiGetStatusStr(3));
    unloadHxl(hxl);
    free(hxl);
    free(paramsCopy);
    free(priv);
    memset(table, 0, sizeof(*table));
    return initReturn(QOR_IPMI_LIBRARY_LOAD_FAILED);
  }

  g_pPrivateData = priv;
  rememberLive(priv);
  g_sdrIndexSel = 0;
  const CSLFCallbacks walkers = {getFirstSDR, getNextSDR, nullptr};
  CSLFAttach(&walkers);

  fillSlots(table);

  uint32_t status = 0;
  getQorStatus(table, &status);
  return initReturn(QOR_IPMI_SUCCESS);
}

QorIpmiStatus QorIpmiUninit(QorIpmi* table) {
  QOR_TRACE_DEBUG("\nQorIpmi::QorIpmiUninit:\n\n");
  if (table == nullptr) {
    QOR_TRACE_ERROR("\nQorIpmi::QorIpmiUninit Return Code: %u -- %s\n\n", 4u, QorIpmiGetStatusStr(4));
    return QOR_IPMI_INVALID_PARAMETER;
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
  if (priv != nullptr) {
    CSLFDetach();
    detachSdrCache(priv);
    detachSelCache(priv);
    unloadHxl(priv->pHxl);
    free(priv->pHxl);
    free(priv->pInitParams);
    forgetLive(priv);
    memset(priv, 0, sizeof(*priv));
    free(priv);
  }
  memset(table, 0, sizeof(*table));
  return QOR_IPMI_SUCCESS;
}

uint32_t FwcoreInit() {
  // Zero-filled, so that FwcoreUninit finds no private data when the start-up stops early.
  g_pQorIpmi = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
  if (g_pQorIpmi == nullptr) return 12;
  g_pInitParams = static_cast<QorIpmiInitParams*>(calloc(1, sizeof(QorIpmiInitParams)));
  if (g_pInitParams == nullptr) return 12;

  switch (QorIpmiInit(g_pQorIpmi, g_pInitParams)) {
    case 0: return 0;
    case 2: return 12;
    case 3: return 23;
    case 4: return 2;
    case 6: return 20;
    case 7: return 22;
    case 11: return 11;
    case 16: return 25;
    default: return 1;
  }
}

uint32_t FwcoreUninit() {
  QorIpmiUninit(g_pQorIpmi);
  free(g_pQorIpmi);
  g_pQorIpmi = nullptr;
  free(g_pInitParams);
  g_pInitParams = nullptr;
  return 0;
}

uint8_t QorctlGetGeninfo() {
  uint8_t generation = 255;
  auto* table = static_cast<QorIpmi*>(malloc(sizeof(QorIpmi)));
  auto* params = static_cast<QorIpmiInitParams*>(calloc(1, sizeof(QorIpmiInitParams)));
  if (table == nullptr || params == nullptr) {
    QOR_TRACE_DEBUG("\n*** error *** malloc failed\n\n\n");
    free(table);
    free(params);
    return generation;
  }
  if (QorIpmiInit(table, params) != 0) {
    QOR_TRACE_DEBUG("\n*** error *** QorIpmi Init failed\n\n\n");
  } else {
    uint8_t value = 0;
    if (QorIpmiCall<&QorIpmi::getGenInfo>(table, QOR_IPMI_FUNCTION_FAILED, &value) == 0) generation = value;
    QorIpmiStatus rc = QorIpmiUninit(table);
    QOR_TRACE_DEBUG("QorIpmiUninit: %u\n", rc);
  }
  QorIpmiUninit(table);
  free(table);
  free(params);
  return generation;
}

QorIpmiStatus getQorStatus(QorIpmi* table, uint32_t* status) {
  if (status == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (table == nullptr) {
    *status |= 0x0F;
    return QOR_IPMI_INVALID_PARAMETER;
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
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
  priv->ipmbChannel = 0;
  priv->lanChannel = 1;
  priv->presentChannel = 0x0E;
  priv->systemChannel = 0x0F;

  for (uint8_t channel = 1; channel <= 7; ++channel) {
    uint32_t status = 0;
    uint8_t* reply = nullptr;
    for (int attempt = 1; attempt <= 4; ++attempt) {
      if (reply != nullptr) hxl->HXLIPMIFreeGeneric(reply);
      status = 0;
      reply = hxl->HXLIPMGetChannelInfo(0, channel, &status, HXL_TIMEOUT_ARG);
      if (!HxlStatusIsTimeout(status)) break;
      QOR_TRACE_DEBUG("IPMI Timeout occured. Retry count: %d\n", attempt);
      OSSleep(1000);
    }
    if (status == HXL_STATUS_OK && reply != nullptr) {
      if (reply[1] == 4) priv->lanChannel = reply[0];
      if (reply[1] == 5) priv->serialChannel = reply[0];
      hxl->HXLIPMIFreeGeneric(reply);
      continue;
    }
    if (reply != nullptr) hxl->HXLIPMIFreeGeneric(reply);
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
