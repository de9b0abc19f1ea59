// The controller interface table assembled: start-up and tear-down of a table, whose slots take the
// operations of every configuration area, the pass-through and the extended configuration.
#include "qoripmi_init.h"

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

namespace {

// Private data of every table that is up, so that g_pPrivateData can fall back to a live one when
// the most recent table goes away (the generation query builds and drops a second table).
constexpr int kMaxLiveTables = 4;
// The array starts zeroed and a null entry is a free one. The entries don't own the private data
// they point at; QorIpmiUninit frees it.
QorIpmiPrivateData* g_livePrivateData[kMaxLiveTables];

// Takes the first free entry, so array order is not start order once entries have been reused.
// With all four taken the table is not entered: it still works, but forgetLive cannot fall back to
// it.
void rememberLive(QorIpmiPrivateData* priv) {
  for (QorIpmiPrivateData*& slot : g_livePrivateData) {
    if (slot == nullptr) {
      slot = priv;
      return;
    }
  }
}

// Must run while other tables' entries are still valid, and before priv is freed, because
// g_pPrivateData may still point at it.
void forgetLive(QorIpmiPrivateData* priv) {
  for (QorIpmiPrivateData*& slot : g_livePrivateData) {
    if (slot == priv) slot = nullptr;
  }
  // When an older table goes away, the current one stays current and nothing else changes.
  if (g_pPrivateData != priv) return;
  g_pPrivateData = nullptr;
  // The loop runs to the end, so the live entry with the highest index wins. With A and B in the
  // first two entries, dropping B brings g_pPrivateData back to A. With no live entry left it
  // stays null, which the SDR walkers check for.
  for (QorIpmiPrivateData* slot : g_livePrivateData) {
    if (slot != nullptr) g_pPrivateData = slot;
  }
}

const char kNoLibraryNote[] =
    "\n\nIMPORTANT NOTE!\nThe QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\nas a result.";

// Stores the operations this build provides; every other slot stays null.
void fillSlots(QorIpmi* t) {
  // The slots hold plain function pointers and are only assigned here, not called. QorIpmiInit has
  // zeroed the table beforehand, which is what makes a slot nobody assigns read as null.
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
  // These fillers add the slots of their own areas. They run after the assignments above, so a
  // slot set in both places would end up with the filler's function.
  QorExtFillSlots(t);
  KcsPtFillSlots(t);
  QorOemFillSlots(t);
}

// The code is traced whatever it is, so a successful start also passes through here and traces
// "Error: 0".
QorIpmiStatus initReturn(QorIpmiStatus rc) {
  QOR_TRACE_ERROR("Error: %d\n\n", (int)rc);
  return rc;
}

}  // namespace

// Builds a table in stages: clear, allocate, load the library, publish the globals, fill the
// slots. Each failure before the publishing stage frees what was allocated and leaves the table
// zeroed. The table must not be up already, since clearing it would lose the only pointer it has
// to its private data.
QorIpmiStatus QorIpmiInit(QorIpmi* table, const QorIpmiInitParams* params) {
  QOR_TRACE_DEBUG("\nQorIpmi::QorIpmiInit:\n\n");
  if (table == nullptr) return initReturn(QOR_IPMI_INVALID_PARAMETER);
  // Clearing comes before anything can fail, so a caller may pass uninitialised memory, as
  // QorctlGetGeninfo does, and may call QorIpmiUninit after a failed start.
  memset(table, 0, sizeof(*table));

  auto* priv = static_cast<QorIpmiPrivateData*>(calloc(1, sizeof(QorIpmiPrivateData)));
  auto* paramsCopy = static_cast<QorIpmiInitParams*>(calloc(1, sizeof(QorIpmiInitParams)));
  auto* hxl = static_cast<HxlFunctionTable*>(calloc(1, sizeof(HxlFunctionTable)));
  // free accepts null, so one branch covers every combination of failed allocations.
  if (priv == nullptr || paramsCopy == nullptr || hxl == nullptr) {
    free(priv);
    free(paramsCopy);
    free(hxl);
    memset(table, 0, sizeof(*table));
    return initReturn(QOR_IPMI_NO_MEMORY);
  }
  // The table keeps its own copy, so the caller's structure can be freed independently. The copy
  // is shallow, and null parameters leave it all zero.
  if (params != nullptr) *paramsCopy = *params;
  priv->pInitParams = paramsCopy;
  priv->pHxl = hxl;
  table->pPrivateData = priv;

  // Nothing global has been touched yet, so the failure branch has only this table's own memory to
  // undo. unloadHxl runs before hxl is freed because it works on that structure.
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

  // From here on the SDR walkers, which take no table argument, work on this table. A table
  // started earlier stays usable through its own pointer.
  g_pPrivateData = priv;
  rememberLive(priv);
  // The walk position is one global shared by all tables, so starting a table also rewinds a walk
  // in progress on another.
  g_sdrIndexSel = 0;
  const CSLFCallbacks walkers = {getFirstSDR, getNextSDR, nullptr};
  CSLFAttach(&walkers);

  fillSlots(table);

  // Neither the result nor the status value is looked at: the start counts as successful even if
  // this query fails.
  uint32_t status = 0;
  getQorStatus(table, &status);
  return initReturn(QOR_IPMI_SUCCESS);
}

// The order matters: the caches are detached while the library is still loaded, as switchCache
// calls into it only then, and the private data is freed last. Parameters and function table
// belong to the private data and go with it.
QorIpmiStatus QorIpmiUninit(QorIpmi* table) {
  QOR_TRACE_DEBUG("\nQorIpmi::QorIpmiUninit:\n\n");
  if (table == nullptr) {
    QOR_TRACE_ERROR("\nQorIpmi::QorIpmiUninit Return Code: %u -- %s\n\n", 4u, QorIpmiGetStatusStr(4));
    return QOR_IPMI_INVALID_PARAMETER;
  }
  QorIpmiPrivateData* priv = table->pPrivateData;
  // Null means the table never came up or is already down. Only the clearing below is left then,
  // so calling this twice on one table does no harm.
  if (priv != nullptr) {
    CSLFDetach();
    detachSdrCache(priv);
    detachSelCache(priv);
    unloadHxl(priv->pHxl);
    free(priv->pHxl);
    free(priv->pInitParams);
    // Moves g_pPrivateData to another live table, or to null, before this memory goes away.
    forgetLive(priv);
    memset(priv, 0, sizeof(*priv));
    free(priv);
  }
  memset(table, 0, sizeof(*table));
  return QOR_IPMI_SUCCESS;
}

// Starts the process's own table and translates the table status into a second numbering. On
// failure both globals keep what was allocated, and FwcoreUninit releases it.
uint32_t FwcoreInit() {
  // Zero-filled, so that FwcoreUninit finds no private data when the start-up stops early.
  g_pQorIpmi = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
  if (g_pQorIpmi == nullptr) return 12;
  g_pInitParams = static_cast<QorIpmiInitParams*>(calloc(1, sizeof(QorIpmiInitParams)));
  if (g_pInitParams == nullptr) return 12;

  // The mapping is not one to one: a failed library load, 3, becomes 23, an invalid parameter, 4,
  // becomes 2, and a status without a case becomes 1.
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

// Resets both pointers to null, so a repeated call has nothing to free. The status of
// QorIpmiUninit is ignored and the result is 0 in every case.
uint32_t FwcoreUninit() {
  QorIpmiUninit(g_pQorIpmi);
  free(g_pQorIpmi);
  g_pQorIpmi = nullptr;
  free(g_pInitParams);
  g_pInitParams = nullptr;
  return 0;
}

// Works on a temporary table of its own, so it does not need FwcoreInit. While it runs,
// g_pPrivateData points at the temporary table, and forgetLive gives it back to a live one
// afterwards.
uint8_t QorctlGetGeninfo() {
  uint8_t generation = 255;
  // Plain malloc is enough here because QorIpmiInit clears the whole table first.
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
    // The answer goes to a separate variable and is taken over only on success, so a failed call
    // still returns 255.
    if (QorIpmiCall<&QorIpmi::getGenInfo>(table, QOR_IPMI_FUNCTION_FAILED, &value) == 0) generation = value;
    QorIpmiStatus rc = QorIpmiUninit(table);
    QOR_TRACE_DEBUG("QorIpmiUninit: %u\n", rc);
  }
  // Both branches arrive here with a zeroed table, either from the tear-down above or from the
  // failed start, so this call finds no private data to release.
  QorIpmiUninit(table);
  free(table);
  free(params);
  return generation;
}
