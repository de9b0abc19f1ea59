// SDR and SEL caches and the SDR walkers.
#include "sdr_sel.h"

#include "tracelog.h"

namespace {

// The record a walker handed out last, and the library it came from.
uint8_t* g_walkerRecord = nullptr;
HxlFunctionTable* g_walkerLibrary = nullptr;

void releaseWalkerRecord() {
  if (g_walkerRecord != nullptr && g_walkerLibrary != nullptr && g_walkerLibrary->HXLIPMIFreeGeneric != nullptr) {
    g_walkerLibrary->HXLIPMIFreeGeneric(g_walkerRecord);
  }
  g_walkerRecord = nullptr;
  g_walkerLibrary = nullptr;
}

bool loaded(const QorIpmiPrivateData* priv) {
  return priv != nullptr && priv->pHxl != nullptr && priv->pHxl->libraryHandle != nullptr;
}

// Fetches the handle list, moves the walk position on when asked (only once the list is in hand)
// and returns the record of the handle at that position, or null past the end.
SDRRecord* walkTo(bool advance, const char* failure) {
  QorIpmiPrivateData* priv = g_pPrivateData;
  if (!loaded(priv)) return nullptr;
  HxlFunctionTable* hxl = priv->pHxl;
  if (hxl->HXLIPMGetSDRHandleList == nullptr || hxl->HXLIPMGetSDR == nullptr ||
      hxl->HXLIPMGetNumSDREntries == nullptr || hxl->HXLIPMIFreeGeneric == nullptr) {
    return nullptr;
  }
  uint8_t* list = hxl->HXLIPMGetSDRHandleList();
  if (list == nullptr) {
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: \nQorIpmi::%s failed to get SDR list\n\n", __FILE_NAME__,
                    __LINE__, failure);
    return nullptr;
  }
  if (advance) ++g_sdrIndexSel;
  const uint32_t position = g_sdrIndexSel;
  uint8_t* record = nullptr;
  if (position < hxl->HXLIPMGetNumSDREntries()) {
    const uint8_t* at = list + 4 + 2 * position;
    record = hxl->HXLIPMGetSDR(static_cast<uint16_t>(at[0] | (at[1] << 8)));
  }
  hxl->HXLIPMIFreeGeneric(list);
  g_walkerRecord = record;
  g_walkerLibrary = hxl;
  return reinterpret_cast<SDRRecord*>(record);
}

}  // namespace

namespace {

// Attaches (when the flag is clear) or detaches (when it is set) one of the library's caches.
QorIpmiStatus switchCache(QorIpmiPrivateData* priv, uint32_t QorIpmiPrivateData::*flag,
                          int32_t (*HxlFunctionTable::*entry)(), bool attach) {
  if (priv == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  const bool attached = priv->*flag != 0;
  if (attached != attach && loaded(priv) && priv->pHxl->*entry != nullptr) (priv->pHxl->*entry)();
  if (attach && !loaded(priv)) return QOR_IPMI_SUCCESS;
  priv->*flag = attach ? 1 : 0;
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus attachSdrCache(QorIpmiPrivateData* priv) {
  QOR_TRACE_DEBUG("\n attachSdrCache:\n\n");
  return switchCache(priv, &QorIpmiPrivateData::sdrCacheAttached, &HxlFunctionTable::HXLIPMSDRCacheAttach, true);
}

QorIpmiStatus detachSdrCache(QorIpmiPrivateData* priv) {
  QOR_TRACE_DEBUG("\n detachSdrCache:\n\n");
  if (priv != nullptr && g_walkerLibrary != nullptr && g_walkerLibrary == priv->pHxl) releaseWalkerRecord();
  return switchCache(priv, &QorIpmiPrivateData::sdrCacheAttached, &HxlFunctionTable::HXLIPMSDRCacheDetach, false);
}

QorIpmiStatus attachSelCache(QorIpmiPrivateData* priv) {
  QOR_TRACE_DEBUG("\n attachSelCache:\n\n");
  return switchCache(priv, &QorIpmiPrivateData::selCacheAttached, &HxlFunctionTable::HXLIPMSELCacheAttach, true);
}

QorIpmiStatus detachSelCache(QorIpmiPrivateData* priv) {
  QOR_TRACE_DEBUG("\n detachSelCache:\n\n");
  return switchCache(priv, &QorIpmiPrivateData::selCacheAttached, &HxlFunctionTable::HXLIPMSELCacheDetach, false);
}

SDRRecord* getFirstSDR(void* /*cookie*/) {
  releaseWalkerRecord();
  g_sdrIndexSel = 0;
  if (g_pPrivateData == nullptr) return nullptr;
  attachSdrCache(g_pPrivateData);
  return walkTo(false, "getFirstSDR");
}

SDRRecord* getNextSDR(SDRRecord* /*previous*/, void* /*cookie*/) {
  releaseWalkerRecord();
  if (g_pPrivateData == nullptr) return nullptr;
  return walkTo(true, "getNextSDR");
}
