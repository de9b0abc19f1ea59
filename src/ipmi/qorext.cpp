// Configuration group access (see qorext_engine.h): the engine that every group row drives, the
// user privilege and the slot operations.
#include <cstdlib>
#include <cstring>

#include "ipmi_retry.h"
#include "ipmi_std.h"
#include "qorext.h"
#include "qorext_engine.h"
#include "tracelog.h"

namespace {

constexpr uint8_t kHeaderByte = 1;
constexpr uint8_t kUserPrivToken = 0x04;
constexpr uint8_t kUserMax = 16;
constexpr uint16_t kUserPrivCapacity = 8;
constexpr char kMaskByte = '*';

bool Indexed(const QorGroupDesc& g) { return g.lastIndex != 0; }

uint32_t ReadLength(const uint8_t* at, uint16_t width) { return width == 2 ? at[0] | (at[1] << 8) : at[0]; }

void WriteLength(uint8_t* at, uint16_t width, uint32_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  if (width == 2) at[1] = static_cast<uint8_t>(value >> 8);
}

void Banner(const QorGroupDesc& g, bool set) {
  const char* banner = set ? g.setBanner : g.getBanner;
  if (banner != nullptr) {
    QOR_TRACE_DEBUG("%s", banner);
  } else {
    QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", set ? g.setName : g.getName);
  }
}

void PlainBanner(const char* operation) {
  QOR_TRACE_DEBUG("\n****************************************\n%s:\n\n", operation);
}

// Slot 151 with a zeroed status: its non-zero return, or 8 when bit 0x08 is clear.
QorIpmiStatus Readiness(QorIpmi* table) { return STD_READINESS(table); }

// Argument checks and readiness, shared by get and set.
QorIpmiStatus Prepare(QorIpmi* table, const QorGroupDesc& g, uint8_t index, const void* record) {
  if (table == nullptr || record == nullptr || table->pPrivateData == nullptr) return QOR_IPMI_INVALID_PARAMETER;
  if (Indexed(g) && (index < g.firstIndex || index > g.lastIndex)) return QOR_IPMI_INVALID_PARAMETER;
  return Readiness(table);
}

// Wipes (group records carry passwords and community names) and frees a scratch block.
void Release(uint8_t* scratch, uint16_t size) {
  if (scratch == nullptr) return;
  explicit_bzero(scratch, size);
  free(scratch);
}

bool InLayout(const QorFieldDesc& f, bool read) {
  return (f.flags & (read ? QOR_FIELD_WRITE_LAYOUT : QOR_FIELD_READ_LAYOUT)) == 0;
}

// Walks group data in one layout, calling visit(field, position, text length) for each field that
// the data holds whole (a text: its length field; the text may run past the data). Stops at the
// first field the data does not reach.
template <typename Visit>
void Walk(const QorGroupDesc& g, bool read, const uint8_t* data, uint32_t length, Visit visit) {
  uint32_t pos = 0;
  for (const QorFieldDesc& f : g.fields) {
    if (!InLayout(f, read)) continue;
    if (pos + f.width > length) return;
    uint32_t textLength = f.kind == QorFieldKind::Text ? ReadLength(data + pos, f.width) : 0;
    visit(f, pos, textLength);
    // A text's bytes follow its length (a length-only text's too: they are skipped).
    pos += f.width + textLength;
  }
}

void TracePorts(const QorGroupDesc& g, const uint8_t* record) {
  auto u16At = [record](int offset) { return record[offset] | (record[offset + 1] << 8); };
  if ((g.traceFlags & QOR_GROUP_TRACE_TELNET_PORT) != 0) {
    QOR_TRACE_DEBUG("DEBUG:: TELNET PORT NUMBER %d\n", u16At(7));
  }
  if ((g.traceFlags & QOR_GROUP_TRACE_WEB_PORTS) != 0) {
    QOR_TRACE_DEBUG("DEBUG ADDED ::\n HTTP PORTNUMBER %d HTTPS PORTNUMBER %d\n", u16At(7), u16At(9));
  }
}

}  // namespace

uint32_t* QorGroupCacheValid(QorIpmiPrivateData* priv, const QorGroupDesc& g, uint8_t index) {
  if (priv == nullptr) return nullptr;
  uint32_t slot = 0;
  if (Indexed(g)) {
    if (index < g.firstIndex || index > g.lastIndex) return nullptr;
    slot = index - g.firstIndex;
  }
  auto* entry = reinterpret_cast<uint8_t*>(&priv->groups) + g.cacheOffset + slot * g.cacheStride;
  return reinterpret_cast<uint32_t*>(entry);
}

QorIpmiStatus QorGroupPack(const QorGroupDesc& g, uint32_t mask, const uint8_t* record, uint8_t* out,
                           uint16_t* length) {
  uint32_t pos = 0;
  for (const QorFieldDesc& f : g.fields) {
    if (!InLayout(f, false)) continue;
    const bool selected = (mask & f.mask) != 0 && (f.flags & QOR_FIELD_READ_ONLY) == 0;
    if (f.kind == QorFieldKind::Number && selected) std::memcpy(out + pos, record + f.offset, f.width);
    if (f.kind == QorFieldKind::Text && selected) {
      const uint32_t textLength = ReadLength(record + f.offset, f.width);
      const uint32_t most = f.limit != 0 ? f.limit : f.room;
      if (textLength > most) {
        QOR_TRACE_ERROR("%s: %u bytes, at most %u\n", f.name, textLength, most);
        return QOR_IPMI_BAD_LENGTH;
      }
      WriteLength(out + pos, f.width, textLength);
      // A length-only text travels as that many zero bytes (the block is zeroed).
      if ((f.flags & QOR_FIELD_LENGTH_ONLY) == 0) std::memcpy(out + pos + f.width, record + f.textOffset, textLength);
      pos += textLength;
    }
    pos += f.width;
  }
  *length = static_cast<uint16_t>(pos);
  return QOR_IPMI_SUCCESS;
}

void QorGroupUnpack(const QorGroupDesc& g, const uint8_t* data, uint16_t received, uint8_t* record) {
  Walk(g, true, data, received, [&](const QorFieldDesc& f, uint32_t pos, uint32_t textLength) {
    if (f.kind == QorFieldKind::Number) std::memcpy(record + f.offset, data + pos, f.width);
    if (f.kind != QorFieldKind::Text) return;
    uint32_t keep = textLength < f.room ? textLength : f.room;
    if ((f.flags & QOR_FIELD_LENGTH_ONLY) == 0) {
      const uint32_t available = received - pos - f.width;
      if (keep > available) keep = available;
      std::memcpy(record + f.textOffset, data + pos + f.width, keep);
    }
    WriteLength(record + f.offset, f.width, keep);
  });
}

void QorGroupDump(const QorGroupDesc& g, bool readLayout, const char* title, const uint8_t* data, uint16_t length) {
  if (!TraceLogEnabled(TRACE_DEBUG) || data == nullptr || length == 0) return;
  auto* shown = static_cast<uint8_t*>(malloc(length));
  if (shown == nullptr) return;
  std::memcpy(shown, data, length);
  Walk(g, readLayout, data, length, [&](const QorFieldDesc& f, uint32_t pos, uint32_t textLength) {
    if ((f.flags & QOR_FIELD_SECRET) == 0) return;
    const uint32_t start = pos + (f.kind == QorFieldKind::Text ? f.width : 0);
    const uint32_t bytes = f.kind == QorFieldKind::Text ? textLength : f.width;
    for (uint32_t i = start; i < start + bytes && i < length; ++i) shown[i] = kMaskByte;
  });
  TraceHexDump(TRACE_DEBUG, title, shown, length);
  Release(shown, length);
}

QorIpmiStatus QorGroupGet(QorIpmi* table, const QorGroupDesc& g, uint32_t index32, void* out) {
  Banner(g, false);
  const auto index = static_cast<uint8_t>(index32 & 0xFF);
  QorIpmiStatus rc = Prepare(table, g, index, out);
  if (rc != 0) return QOR_IPMI_RESULT(g.getName, rc);
  QorIpmiPrivateData* priv = table->pPrivateData;
  uint32_t* valid = QorGroupCacheValid(priv, g, index);
  uint8_t* record = reinterpret_cast<uint8_t*>(valid + 1);
  if (*valid != 0) {
    std::memcpy(out, record, g.recordSize);
    return QOR_IPMI_SUCCESS;
  }

  std::memset(record, 0, g.recordSize);
  uint8_t* scratch = nullptr;
  if (g.encoding == QorGroupEncoding::Packed) {
    scratch = static_cast<uint8_t*>(calloc(1, g.recordSize));
    if (scratch == nullptr) return QOR_IPMI_RESULT(g.getName, QOR_IPMI_NO_MEMORY);
  }
  uint8_t* buffer = scratch != nullptr ? scratch : record;
  uint16_t received = 0;
  rc = getQorExtCfgParam(priv, g.token, Indexed(g) ? index : 0, g.recordSize, &received, buffer);
  if (rc == 0) {
    QorGroupDump(g, true, "Returned data:\n", buffer, received);
    if (scratch != nullptr) QorGroupUnpack(g, scratch, received, record);
  }
  TracePorts(g, record);
  Release(scratch, g.recordSize);
  if (rc != 0) {
    explicit_bzero(record, g.recordSize);
    return QOR_IPMI_RESULT(g.getName, rc);
  }
  *valid = 1;
  std::memcpy(out, record, g.recordSize);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus QorGroupSet(QorIpmi* table, const QorGroupDesc& g, uint32_t index32, uint32_t mask, const void* in) {
  Banner(g, true);
  const auto index = static_cast<uint8_t>(index32 & 0xFF);
  QorIpmiStatus rc = Prepare(table, g, index, in);
  if (rc != 0) return QOR_IPMI_RESULT(g.setName, rc);
  QorIpmiPrivateData* priv = table->pPrivateData;

  const auto* data = static_cast<const uint8_t*>(in);
  uint16_t length = g.recordSize;
  uint8_t* scratch = nullptr;
  if (g.encoding == QorGroupEncoding::Packed) {
    scratch = static_cast<uint8_t*>(calloc(1, g.recordSize));
    if (scratch == nullptr) return QOR_IPMI_RESULT(g.setName, QOR_IPMI_NO_MEMORY);
    rc = QorGroupPack(g, mask, data, scratch, &length);
    if (rc != 0) {
      Release(scratch, g.recordSize);
      return QOR_IPMI_RESULT(g.setName, rc);
    }
    data = scratch;
  }
  QorGroupDump(g, false, "Data to be set:\n", data, length);
  rc = setQorExtCfgParam(priv, g.token, Indexed(g) ? index : 0, kHeaderByte,
                         static_cast<uint16_t>(mask & g.maskSent), length, data);
  Release(scratch, g.recordSize);
  if (rc != 0) return QOR_IPMI_RESULT(g.setName, rc);
  *QorGroupCacheValid(priv, g, index) = 0;
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getQorUserPriv(QorIpmi* table, uint8_t user, uint32_t* privilege) {
  PlainBanner("getQorUserPriv");
  if (table == nullptr || user > kUserMax || privilege == nullptr || table->pPrivateData == nullptr)
    return QOR_IPMI_RESULT("getQorUserPriv", QOR_IPMI_INVALID_PARAMETER);
  QorIpmiStatus rc = Readiness(table);
  if (rc != 0) return QOR_IPMI_RESULT("getQorUserPriv", rc);
  uint8_t data[kUserPrivCapacity] = {};
  uint16_t received = 0;
  rc = getQorExtCfgParam(table->pPrivateData, kUserPrivToken, user, kUserPrivCapacity, &received, data);
  if (rc != 0) return QOR_IPMI_RESULT("getQorUserPriv", rc);
  TraceHexDump(TRACE_DEBUG, "Returned data:\n", data, received);
  *privilege = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setQorUserPriv(QorIpmi* table, uint8_t user, uint32_t privilege) {
  PlainBanner("setQorUserPriv");
  if (table == nullptr || user > kUserMax || table->pPrivateData == nullptr)
    return QOR_IPMI_RESULT("setQorUserPriv", QOR_IPMI_INVALID_PARAMETER);
  QorIpmiStatus rc = Readiness(table);
  if (rc != 0) return QOR_IPMI_RESULT("setQorUserPriv", rc);
  const uint8_t data[4] = {static_cast<uint8_t>(privilege), static_cast<uint8_t>(privilege >> 8),
                           static_cast<uint8_t>(privilege >> 16), static_cast<uint8_t>(privilege >> 24)};
  TraceHexDump(TRACE_DEBUG, "Data to be set:\n", data, sizeof data);
  rc = setQorExtCfgParam(table->pPrivateData, kUserPrivToken, user, kHeaderByte, 0x0001, sizeof data, data);
  return QOR_IPMI_RESULT("setQorUserPriv", rc);
}

#define QOR_EXT_DEFINE_ONE(R)                                                                   \
  QorIpmiStatus get##R(QorIpmi* table, R* out) { return QorGroupGet(table, k##R, 0, out); } \
  QorIpmiStatus set##R(QorIpmi* table, uint32_t mask, const R* in) { return QorGroupSet(table, k##R, 0, mask, in); }
#define QOR_EXT_DEFINE_INDEXED(R)                                                  \
  QorIpmiStatus get##R(QorIpmi* table, uint8_t index, R* out) {                 \
    return QorGroupGet(table, k##R, index, out);                                   \
  }                                                                                \
  QorIpmiStatus set##R(QorIpmi* table, uint8_t index, uint32_t mask, const R* in) { \
    return QorGroupSet(table, k##R, index, mask, in);                              \
  }
QOR_EXT_GROUP_OPS(QOR_EXT_DEFINE_ONE, QOR_EXT_DEFINE_INDEXED)

void QorExtFillSlots(QorIpmi* table) {
#define QOR_EXT_FILL(R)   \
  table->get##R = get##R; \
  table->set##R = set##R;
  QOR_EXT_GROUP_OPS(QOR_EXT_FILL, QOR_EXT_FILL)
#undef QOR_EXT_FILL
  table->getQorUserPriv = getQorUserPriv;
  table->setQorUserPriv = setQorUserPriv;
}
