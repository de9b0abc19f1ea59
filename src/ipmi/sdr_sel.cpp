// SDR and SEL caches and the SDR walkers.
#include "sdr_sel.h"

#include <cstring>

#include "ipmi_retry.h"
#include "seltext/seltext.h"
#include "tracelog.h"

namespace {

// The record a walker handed out last, and the library it came from.
uint8_t* g_walkerRecord = nullptr;
// Kept beside the record because the record has to go back to the library that handed it out, even
// if g_pPrivateData has moved on to another table since.
HxlFunctionTable* g_walkerLibrary = nullptr;

// Both pointers are reset in every case, so a second call does nothing and no record is given back
// twice.
void releaseWalkerRecord() {
  if (g_walkerRecord != nullptr && g_walkerLibrary != nullptr && g_walkerLibrary->HXLIPMIFreeGeneric != nullptr) {
    g_walkerLibrary->HXLIPMIFreeGeneric(g_walkerRecord);
  }
  g_walkerRecord = nullptr;
  g_walkerLibrary = nullptr;
}

// The condition for calling into the library: a function table alone is not enough, its library
// handle must be set too. Individual entries can still be null and are checked where they are
// used.
bool loaded(const QorIpmiPrivateData* priv) {
  return priv != nullptr && priv->pHxl != nullptr && priv->pHxl->libraryHandle != nullptr;
}

// Fetches the handle list, moves the walk position on when asked (only once the list is in hand)
// and returns the record of the handle at that position, or null past the end.
SDRRecord* walkTo(bool advance, const char* failure) {
  QorIpmiPrivateData* priv = g_pPrivateData;
  if (!loaded(priv)) return nullptr;
  HxlFunctionTable* hxl = priv->pHxl;
  // All four entries are required before the first call, so that a list, once fetched, can always
  // be used and given back.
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
  // Advancing only now means a failed list read leaves the position alone, and the next call tries
  // for the same record instead of skipping one.
  if (advance) ++g_sdrIndexSel;
  const uint32_t position = g_sdrIndexSel;
  uint8_t* record = nullptr;
  if (position < hxl->HXLIPMGetNumSDREntries()) {
    // The handles start after four leading bytes and take two bytes each, low byte first. Position
    // 3 reads bytes 10 and 11; the bytes 0x34 0x12 there give handle 0x1234.
    const uint8_t* at = list + 4 + 2 * position;
    record = hxl->HXLIPMGetSDR(static_cast<uint16_t>(at[0] | (at[1] << 8)));
  }
  // The list is returned even when the position was past the end. The record is separate and stays
  // out until releaseWalkerRecord.
  hxl->HXLIPMIFreeGeneric(list);
  // The walker keeps ownership of the record; the caller only borrows it and must not free it.
  // Past the end this stores null, which leaves nothing to release.
  g_walkerRecord = record;
  g_walkerLibrary = hxl;
  return reinterpret_cast<SDRRecord*>(record);
}

}  // namespace

namespace {

// Attaches (when the flag is clear) or detaches (when it is set) one of the library's caches.
QorIpmiStatus switchCache(QorIpmiPrivateData* priv, uint32_t QorIpmiPrivateData::*flag,
                          int32_t (*HxlFunctionTable::*entry)(), bool attach) {
  // One routine serves both caches: flag selects the attached marker in the private data and entry
  // the library function to call.
  if (priv == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  const bool attached = priv->*flag != 0;
  // The library is called only when the state really changes, so repeated attaches or detaches
  // cost nothing. Its return value is not used.
  if (attached != attach && loaded(priv) && priv->pHxl->*entry != nullptr) (priv->pHxl->*entry)();
  // Without a loaded library an attach leaves the marker clear, so a later attach tries again. A
  // detach in the same situation still clears the marker.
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
  // The borrowed record has to be returned while its library is still loaded. The comparison
  // leaves it alone when it came from another table's library.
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

// Starts a walk over from position 0. The previous record is released before the null check, so it
// is given back even when no table is current any more.
SDRRecord* getFirstSDR(void* /*cookie*/) {
  releaseWalkerRecord();
  g_sdrIndexSel = 0;
  if (g_pPrivateData == nullptr) return nullptr;
  attachSdrCache(g_pPrivateData);
  return walkTo(false, "getFirstSDR");
}

// The previous record is not consulted: the position lives in g_sdrIndexSel. Only one walk can
// therefore be under way at a time, and a second getFirstSDR restarts it for everyone.
SDRRecord* getNextSDR(SDRRecord* /*previous*/, void* /*cookie*/) {
  releaseWalkerRecord();
  if (g_pPrivateData == nullptr) return nullptr;
  return walkTo(true, "getNextSDR");
}

// ---- Slots 7-15: SDR and SEL access ----

namespace {

// getSdr writes this many bytes whatever the record's size, so the caller's buffer must have room
// for all of them.
constexpr unsigned kSdrCopySize = 64;
constexpr unsigned kSelRecordSize = 16;
constexpr uint8_t kInitiateErase = 0xAA;

#define SDR_SEL_ENTRY(op) QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", op)

// Gives null for a null table as well as for a missing library, which lets callers report both
// through one check.
HxlFunctionTable* libraryOf(QorIpmi* table) {
  if (table == nullptr || !loaded(table->pPrivateData)) return nullptr;
  return table->pPrivateData->pHxl;
}

// The count of SDRs or SEL records after attaching the cache; false without the library.
bool countOf(QorIpmi* table, bool sel, uint32_t* count) {
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr) return false;
  // Attaching first matters after clearSel, which detaches the SEL cache: the next count attaches
  // it again. If it is attached already, the call changes nothing.
  if (sel) {
    attachSelCache(table->pPrivateData);
    if (hxl->HXLIPMGetNumSELEntries == nullptr) return false;
    *count = hxl->HXLIPMGetNumSELEntries();
  } else {
    attachSdrCache(table->pPrivateData);
    if (hxl->HXLIPMGetNumSDREntries == nullptr) return false;
    *count = hxl->HXLIPMGetNumSDREntries();
  }
  return true;
}

// A count operation (slots 7 and 11) and a first-number operation (slots 8 and 12).
QorIpmiStatus countSlot(QorIpmi* table, uint16_t* count, bool sel, const char* operation, const char* trace) {
  // Status 4 stands for a null argument and 11 for a library or entry that is not available.
  SDR_SEL_ENTRY(operation);
  if (table == nullptr || count == nullptr) return QOR_IPMI_RESULT(operation, 4);
  uint32_t n = 0;
  if (!countOf(table, sel, &n)) return QOR_IPMI_RESULT(operation, 11);
  *count = static_cast<uint16_t>(n);
  // The format comes from the caller and must take a file name, a line number and the count, in
  // that order.
  TraceLogMessage(TRACE_DEBUG, trace, __FILE_NAME__, __LINE__, *count);
  return QOR_IPMI_SUCCESS;
}

// The first number is 0 without asking the library, because getSdr and getSel address records by
// position and not by the ID stored in them. It therefore succeeds on an empty repository too, so
// callers need the count as well.
QorIpmiStatus firstSlot(QorIpmi* table, uint16_t* number, const char* operation, const char* trace) {
  SDR_SEL_ENTRY(operation);
  if (table == nullptr || number == nullptr) return QOR_IPMI_RESULT(operation, 4);
  *number = 0;
  TraceLogMessage(TRACE_DEBUG, trace, __FILE_NAME__, __LINE__, *number);
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus getNumbOfSdrEntries(QorIpmi* table, uint16_t* count) {
  return countSlot(table, count, false, "getNumbOfSdrEntries", "DEBUG: %s [%d]: \nNumber Of SDR Entries: 0x%02X\n\n");
}

QorIpmiStatus getFirstSdrRecordNum(QorIpmi* table, uint16_t* number) {
  return firstSlot(table, number, "getFirstSdrRecordNum", "DEBUG: %s [%d]: \nFirst SDR Record Number: 0x%02X\n\n");
}

QorIpmiStatus getNumbOfSelEntries(QorIpmi* table, uint16_t* count) {
  return countSlot(table, count, true, "getNumbOfSelEntries", "DEBUG: %s [%d]: \nNumber Of SEL Entries: 0x%02X\n\n");
}

QorIpmiStatus getFirstSelRecordID(QorIpmi* table, uint16_t* id) {
  return firstSlot(table, id, "getFirstSelRecordID", "DEBUG: %s [%d]: \nFirst SEL Record ID: 0x%02X\n\n");
}

// Reads by position, from 0 to count - 1; a position beyond that gives 4. There is no end marker:
// after the last record next equals the count, and passing that back gives 4.
QorIpmiStatus getSdr(QorIpmi* table, uint32_t index, SDRRecord* out, uint16_t* next) {
  SDR_SEL_ENTRY("getSdr");
  if (table == nullptr || out == nullptr || next == nullptr) return QOR_IPMI_RESULT("getSdr", 4);
  uint32_t count = 0;
  if (!countOf(table, false, &count)) return QOR_IPMI_RESULT("getSdr", 11);
  const uint16_t at = static_cast<uint16_t>(index);
  if (at >= count) return QOR_IPMI_RESULT("getSdr", 4);
  HxlFunctionTable* hxl = table->pPrivateData->pHxl;
  uint8_t* record = hxl->HXLIPMGetSDRByIndex != nullptr ? hxl->HXLIPMGetSDRByIndex(at) : nullptr;
  if (record == nullptr) return QOR_IPMI_RESULT("getSdr", 11);
  // Only the bytes the record has (5 + its length byte), the rest of the caller's 64 zero.
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  // Byte 4 holds the number of bytes after the five-byte header. A value of 51 gives 56 bytes to
  // copy and leaves 8 zero; a value of 64 gives 69, which is cut to 64.
  unsigned length = 5u + record[4];
  if (length > kSdrCopySize) length = kSdrCopySize;
  memset(bytes, 0, kSdrCopySize);
  memcpy(bytes, record, length);
  // The record belongs to the library's allocator, so it goes back through the library, and only
  // after the copy is complete.
  hxl->HXLIPMIFreeGeneric(record);
  *next = static_cast<uint16_t>(at + 1);
  QOR_TRACE_DEBUG("\nRecord Number: 0x%02X\n\n", at);
  TraceHexDump(TRACE_DEBUG, "SDR data:\n", bytes, kSdrCopySize);
  return QOR_IPMI_SUCCESS;
}

// The time is put together from the first four reply bytes, low byte first: 0x10 0x20 0x00 0x00
// gives 0x2010, or 8208. On failure the caller's value is left untouched.
QorIpmiStatus getSelTime(QorIpmi* table, uint32_t* seconds) {
  SDR_SEL_ENTRY("getSelTime");
  if (table == nullptr || seconds == nullptr) return QOR_IPMI_RESULT("getSelTime", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMGetSELTime == nullptr) return QOR_IPMI_RESULT("getSelTime", 11);
  attachSelCache(table->pPrivateData);
  QOR_TRACE_DEBUG("\nHXLIPMGetSELTime:\n\n");
  uint8_t* reply = nullptr;
  // The read is passed as a lambda that reports its status through st; the reply comes back
  // through the pointer and must be freed here.
  uint32_t status = HXL_READ_RETRY(hxl, &reply, [&](uint32_t* st) {
    QOR_TRACE_DEBUG("\nHXLIPMGetSELTime:\n\n");
    return hxl->HXLIPMGetSELTime(0, st, HXL_TIMEOUT_ARG);
  });
  // Both conditions are needed: a good status without a reply has nothing to decode.
  if (status != HXL_STATUS_OK || reply == nullptr) {
    HXL_TRACE_FAILURE("HXLIPMGetSELTime", status);
    return QOR_IPMI_RESULT("getSelTime", 11);
  }
  TraceHexDump(TRACE_DEBUG, "Returned data:\n", reply, 8);
  *seconds = reply[0] | (reply[1] << 8) | (reply[2] << 16) | (static_cast<uint32_t>(reply[3]) << 24);
  hxl->HXLIPMIFreeGeneric(reply);
  return QOR_IPMI_SUCCESS;
}



// Reads by position like getSdr, but marks the end. With three records, positions 0, 1 and 2
// return next as 1, 2 and 0xFFFF, so a caller can start at 0 and follow next until 0xFFFF. With an
// empty log even position 0 gives 4.
QorIpmiStatus getSel(QorIpmi* table, uint32_t index, SELEntryRecord* out, uint16_t* next) {
  SDR_SEL_ENTRY("getSel");
  if (table == nullptr || out == nullptr || next == nullptr) return QOR_IPMI_RESULT("getSel", 4);
  uint32_t count = 0;
  if (!countOf(table, true, &count)) return QOR_IPMI_RESULT("getSel", 11);
  const uint16_t at = static_cast<uint16_t>(index);
  if (at >= count) return QOR_IPMI_RESULT("getSel", 4);
  HxlFunctionTable* hxl = table->pPrivateData->pHxl;
  QOR_TRACE_DEBUG("\nHXLIPMGetSELEntryByIndex:\nrecordID: 0x%02X \n\n", at);
  uint8_t* record = hxl->HXLIPMGetSELEntryByIndex != nullptr ? hxl->HXLIPMGetSELEntryByIndex(at) : nullptr;
  if (record == nullptr) return QOR_IPMI_RESULT("getSel", 11);
  // A fixed 16 bytes, the size of an IPMI SEL record, so no length has to be read from the data.
  memcpy(out, record, kSelRecordSize);
  hxl->HXLIPMIFreeGeneric(record);
  *next = at + 1u == count ? 0xFFFF : static_cast<uint16_t>(at + 1);
  QOR_TRACE_DEBUG("\nRecord ID: 0x%02X\n\n", at);
  TraceHexDump(TRACE_DEBUG, "\nSEL data:\n", out, kSelRecordSize);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus convertSelToString(QorIpmi* /*table*/, const SELEntryRecord* record, char* description,
                                 uint16_t descriptionSize, char* date, uint16_t dateSize, uint8_t* severity) {
  SDR_SEL_ENTRY("convertSelToString");
  if (record == nullptr || description == nullptr || date == nullptr || severity == nullptr)
    return QOR_IPMI_RESULT("convertSelToString", 4);
  // The sizes are this function's own copies of the arguments. If the text library changes them
  // through the pointers, the caller doesn't see it.
  if (CSLFSELEntryToStr(record, 0, date, &dateSize, description, &descriptionSize, severity, nullptr) != 0) {
    QOR_TRACE_ERROR("CSLFSELEntryToStr failed\n");
    return QOR_IPMI_RESULT("convertSelToString", 14);
  }
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus clearSel(QorIpmi* table) {
  SDR_SEL_ENTRY("clearSel");
  if (table == nullptr) return QOR_IPMI_RESULT("clearSel", 4);
  HxlFunctionTable* hxl = libraryOf(table);
  if (hxl == nullptr || hxl->HXLIPMClearSEL == nullptr) return QOR_IPMI_RESULT("clearSel", 11);
  uint8_t statusByte = 0;
  uint32_t rc = hxl->HXLIPMClearSEL(kInitiateErase, &statusByte);
  // The call's return code and the separate status byte must both be zero. Otherwise the SEL cache
  // stays attached as it was.
  if (rc != 0 || statusByte != 0) {
    QOR_TRACE_ERROR("\nHXLIPMClearSEL Return Status: 0x%02X\n\n", rc);
    return QOR_IPMI_RESULT("clearSel", 11);
  }
  // Drops the cache of the old log. The next count, getSel or getSelTime attaches it again.
  detachSelCache(table->pPrivateData);
  return QOR_IPMI_SUCCESS;
}
