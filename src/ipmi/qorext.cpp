// Configuration group access (see qorext_engine.h): the engine that every group row drives, the
// user privilege and the slot operations.
#include <cstdlib>
#include <cstring>

#include "ipmi_retry.h"
#include "ipmi_std.h"
#include "qorext.h"
#include "qorext_engine.h"
#include "system.h"
#include "tracelog.h"

namespace {

// Goes ahead of the mask in the setQorExtCfgParam calls of this code, for group records, user
// privileges, session closes, items and actions alike.
constexpr uint8_t kHeaderByte = 1;
constexpr uint8_t kUserPrivToken = 0x04;
constexpr uint8_t kUserMax = 16;
// Room offered for the reply. The value itself is taken from the first four bytes, and anything
// after them shows up in the trace alone.
constexpr uint16_t kUserPrivCapacity = 8;
constexpr char kMaskByte = '*';

// A lastIndex of 0 marks a group with a single instance: its index is not range checked and goes
// to the controller as 0.
bool Indexed(const QorGroupDesc& g) { return g.lastIndex != 0; }

// Low byte first, and a width other than 2 is read as a single byte. The bytes 0x2C 0x01 give 300
// at width 2 and 44 at width 1.
uint32_t ReadLength(const uint8_t* at, uint16_t width) { return width == 2 ? at[0] | (at[1] << 8) : at[0]; }

// Inverse of ReadLength. A one-byte field keeps just the low eight bits, so 300 would be stored as
// 44; the value has to fit the width before it gets here.
void WriteLength(uint8_t* at, uint16_t width, uint32_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  if (width == 2) at[1] = static_cast<uint8_t>(value >> 8);
}

// A descriptor's own banner replaces the standard one completely. It is printed through "%s" so
// that a percent sign in it is not taken as a conversion.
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

// Slot 151 through the shared check (its non-zero return, or 8 when bit 0x08 is clear); a reader
// that reads whatever the controller's state passes on only a failing query.
QorIpmiStatus Readiness(QorIpmi* table, bool ignoreNotReady = false) {
  if (!ignoreNotReady) return STD_READINESS(table);
  uint32_t status = 0;
  return QorIpmiCall<&QorIpmi::getQorStatus>(table, QOR_IPMI_INVALID_PARAMETER, &status);
}

// Argument checks shared by get and set.
bool ArgumentsAreGood(QorIpmi* table, const QorGroupDesc& g, uint8_t index, const void* record,
                      const uint32_t* controllerStatus) {
  if (table == nullptr || record == nullptr || table->pPrivateData == nullptr) return false;
  // QorGroupGet and QorGroupSet write through this pointer without another test once the arguments
  // have passed, so a group that hands out the status word must be refused here when it is null.
  if ((g.quirks & QOR_GROUP_HANDS_STATUS) != 0 && controllerStatus == nullptr) return false;
  return !Indexed(g) || (index >= g.firstIndex && index <= g.lastIndex);
}

// Wipes (group records carry passwords and community names) and frees a scratch block.
void Release(uint8_t* scratch, uint16_t size) {
  if (scratch == nullptr) return;
  // A plain memset just before free may be dropped by the optimizer as a dead store;
  // explicit_bzero is guaranteed to stay.
  explicit_bzero(scratch, size);
  free(scratch);
}

// Each flag names the one layout a field is confined to, so the test looks for the opposite flag:
// reading leaves out the write-layout fields, writing the read-layout ones. A field with neither
// flag is part of both.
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
    // For a text only the length field has to fit. With 10 bytes of data and a one-byte length at
    // position 8 saying 5, the field is still visited, the position moves to 14 and the next field
    // ends the walk. Visitors must therefore bound the text bytes themselves.
    if (pos + f.width > length) return;
    uint32_t textLength = f.kind == QorFieldKind::Text ? ReadLength(data + pos, f.width) : 0;
    visit(f, pos, textLength);
    // A text's bytes follow its length (a length-only text's too: they are skipped).
    pos += f.width + textLength;
  }
}

void TracePorts(const QorGroupDesc& g, const uint8_t* record) {
  // The offsets are those of the unpacked record, not of the packed data on the wire, and the two
  // bytes are joined low byte first.
  auto u16At = [record](int offset) { return record[offset] | (record[offset + 1] << 8); };
  if ((g.quirks & QOR_GROUP_TRACE_TELNET_PORT) != 0) {
    QOR_TRACE_DEBUG("DEBUG:: TELNET PORT NUMBER %d\n", u16At(7));
  }
  if ((g.quirks & QOR_GROUP_TRACE_WEB_PORTS) != 0) {
    QOR_TRACE_DEBUG("DEBUG ADDED ::\n HTTP PORTNUMBER %d HTTPS PORTNUMBER %d\n", u16At(7), u16At(9));
  }
}

}  // namespace

// Finds the cache entry of a group by byte arithmetic: cacheOffset from the start of priv->groups,
// then one cacheStride per index above firstIndex, so with firstIndex 1 the index 3 lands in slot
// 2. An entry opens with this 32-bit valid word. GetChecked and SetChecked use the result without
// a null test, relying on ArgumentsAreGood having applied the same index range first.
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

// Builds the write layout field by field. A field that is not selected still takes its width and
// stays zero, so later fields keep their order; an unselected text thus travels as length 0 with
// no bytes. A one-byte number, a text "abc" with a one-byte length and a two-byte number make 1 +
// 4 + 2 = 7 bytes, or 4 with the text unselected. The output block must come in zeroed, and the
// length is set on success alone.
QorIpmiStatus QorGroupPack(const QorGroupDesc& g, uint32_t mask, const uint8_t* record, uint8_t* out,
                           uint16_t* length) {
  uint32_t pos = 0;
  for (const QorFieldDesc& f : g.fields) {
    if (!InLayout(f, false)) continue;
    // A read-only field is left zero even when the caller's mask names it.
    const bool selected = (mask & f.mask) != 0 && (f.flags & QOR_FIELD_READ_ONLY) == 0;
    if (f.kind == QorFieldKind::Number && selected) std::memcpy(out + pos, record + f.offset, f.width);
    if (f.kind == QorFieldKind::Text && selected) {
      const uint32_t textLength = ReadLength(record + f.offset, f.width);
      // A non-zero limit takes precedence over the room in the record. A longer text is refused
      // before its bytes are copied, not cut, whereas QorGroupUnpack shortens what it receives.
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

// Spreads packed data over the fixed offsets of the record. Fields the data does not reach are not
// touched, so the caller has to zero the record first if they are to read as zero.
void QorGroupUnpack(const QorGroupDesc& g, const uint8_t* data, uint16_t received, uint8_t* record) {
  Walk(g, true, data, received, [&](const QorFieldDesc& f, uint32_t pos, uint32_t textLength) {
    if (f.kind == QorFieldKind::Number) std::memcpy(record + f.offset, data + pos, f.width);
    if (f.kind != QorFieldKind::Text) return;
    // A text longer than its room is cut, but Walk goes on by the length on the wire: with room
    // for 16 and a text of 20, 16 bytes are kept and the next field is still looked for after all
    // 20.
    uint32_t keep = textLength < f.room ? textLength : f.room;
    if ((f.flags & QOR_FIELD_LENGTH_ONLY) == 0) {
      // Cannot wrap below zero, because Walk calls the visitor only when the length field itself
      // lies within the received data. It bounds the copy when the text claims more bytes than
      // arrived.
      const uint32_t available = received - pos - f.width;
      if (keep > available) keep = available;
      std::memcpy(record + f.textOffset, data + pos + f.width, keep);
    }
    // Stores the number of bytes kept, not the number claimed, so that the record's length agrees
    // with the text copied into it. For a length-only text it is the claimed length, capped by the
    // room.
    WriteLength(record + f.offset, f.width, keep);
  });
}

// Masks a private copy, since the buffer passed in is also the data about to be sent, unpacked or
// handed to the caller. When the copy cannot be allocated the dump is simply left out; tracing
// does not fail the operation.
void QorGroupDump(const QorGroupDesc& g, bool readLayout, const char* title, const uint8_t* data, uint16_t length) {
  if (!TraceLogEnabled(TRACE_DEBUG) || data == nullptr || length == 0) return;
  auto* shown = static_cast<uint8_t*>(malloc(length));
  if (shown == nullptr) return;
  std::memcpy(shown, data, length);
  Walk(g, readLayout, data, length, [&](const QorFieldDesc& f, uint32_t pos, uint32_t textLength) {
    if ((f.flags & QOR_FIELD_SECRET) == 0) return;
    // A secret text keeps its length field visible and loses its bytes: at position 4 with a
    // one-byte length of 6, bytes 5 to 10 are masked. A secret number is masked over its full
    // width.
    const uint32_t start = pos + (f.kind == QorFieldKind::Text ? f.width : 0);
    const uint32_t bytes = f.kind == QorFieldKind::Text ? textLength : f.width;
    // The second bound is needed because a text's stated length may run past the data.
    for (uint32_t i = start; i < start + bytes && i < length; ++i) shown[i] = kMaskByte;
  });
  TraceHexDump(TRACE_DEBUG, title, shown, length);
  Release(shown, length);
}

namespace {

// Reads the group data into `buffer` (room for a record); a group read until its first byte is set
// is read again, a pause apart, up to its bound, and then taken as it stands.
QorIpmiStatus ReadGroupData(QorIpmiPrivateData* priv, const QorGroupDesc& g, uint8_t index, uint8_t* buffer,
                            uint16_t* received) {
  for (uint32_t read = 1;; ++read) {
    // Cleared before each attempt, so that bytes of an earlier read cannot pass for part of a
    // later, shorter reply.
    std::memset(buffer, 0, g.recordSize);
    QorIpmiStatus rc = getQorExtCfgParam(priv, g.token, Indexed(g) ? index : 0, g.recordSize, received, buffer);
    // One read is enough when it fails, when the group does not ask for the wait, when
    // getSpecificQorType gives 1, or when the first byte is set. Otherwise the loop sleeps and
    // reads again, pausing once less than it reads.
    if (rc != 0 || (g.quirks & QOR_GROUP_READ_UNTIL_FIRST_SET) == 0 || getSpecificQorType() == 1 ||
        buffer[0] != 0)
      return rc;
    if (read >= QOR_GROUP_FIRST_BYTE_READS) {
      QOR_TRACE_DEBUG("%s: first byte still 0 after %u reads\n", g.getName, read);
      return QOR_IPMI_SUCCESS;
    }
    OSSleep(QOR_GROUP_FIRST_BYTE_PAUSE_MS);
  }
}

// Serves a group from its cache entry or fills that entry first. Readiness comes ahead of the
// cache lookup, so a cached record is not handed out when that check fails. For a cached group the
// caller's record is written only on success.
QorIpmiStatus GetChecked(QorIpmi* table, const QorGroupDesc& g, uint8_t index, uint8_t* out) {
  QorIpmiStatus rc = Readiness(table, (g.quirks & QOR_GROUP_IGNORE_NOT_READY) != 0);
  if (rc != 0) return rc;
  QorIpmiPrivateData* priv = table->pPrivateData;
  uint16_t received = 0;
  if ((g.quirks & QOR_GROUP_NO_CACHE) != 0) {
    // Fixed and uncached: straight into the caller's record, which is zeroed first.
    rc = ReadGroupData(priv, g, index, out, &received);
    if (rc == 0) QorGroupDump(g, true, "Returned data:\n", out, received);
    return rc;
  }
  uint32_t* valid = QorGroupCacheValid(priv, g, index);
  // The record starts directly behind the 32-bit valid word, so the entry types have to keep that
  // layout without padding in between.
  uint8_t* record = reinterpret_cast<uint8_t*>(valid + 1);
  if (*valid != 0) {
    std::memcpy(out, record, g.recordSize);
    return QOR_IPMI_SUCCESS;
  }

  // Bytes the reply does not supply must read as zero, not as leftovers of a record cached
  // earlier.
  std::memset(record, 0, g.recordSize);
  uint8_t* scratch = nullptr;
  if (g.encoding == QorGroupEncoding::Packed) {
    scratch = static_cast<uint8_t*>(calloc(1, g.recordSize));
    if (scratch == nullptr) return QOR_IPMI_NO_MEMORY;
  }
  // Packed data needs a scratch block because its positions differ from the record's offsets. Data
  // in any other encoding is read straight into the cache entry.
  uint8_t* buffer = scratch != nullptr ? scratch : record;
  rc = ReadGroupData(priv, g, index, buffer, &received);
  if (rc == 0) {
    QorGroupDump(g, true, "Returned data:\n", buffer, received);
    if (scratch != nullptr) QorGroupUnpack(g, scratch, received, record);
  }
  // Runs before the result is tested, so it also prints after a failed read; for a packed group
  // the record then still holds the zeros set above.
  TracePorts(g, record);
  Release(scratch, g.recordSize);
  if (rc != 0) {
    // The failed entry is wiped and its valid word stays 0, so the next get asks the controller
    // again.
    explicit_bzero(record, g.recordSize);
    return rc;
  }
  *valid = 1;
  std::memcpy(out, record, g.recordSize);
  return QOR_IPMI_SUCCESS;
}

// The two bytes a flag-pair set sends: one of the caller's two flags in both.
void SpreadFlag(const QorGroupDesc& g, uint32_t mask, const uint8_t* flags, uint8_t* pair) {
  // With flags {1, 0} a group marked QOR_GROUP_SET_FIRST_FLAG sends 1, 1 and one marked
  // QOR_GROUP_SET_SECOND_FLAG sends 0, 0. If both marks were present the first would win.
  QOR_TRACE_DEBUG("\nIP/ token field : %d \n \n", static_cast<int>(mask));
  QOR_TRACE_DEBUG("\nIP/ Local Config Disable : %d \n \n", flags[1]);
  QOR_TRACE_DEBUG("\nIP/ TQB Config Disable : %d \n \n", flags[0]);
  const uint8_t flag = (g.quirks & QOR_GROUP_SET_FIRST_FLAG) != 0 ? flags[0] : flags[1];
  pair[0] = pair[1] = flag;
  if ((g.quirks & QOR_GROUP_SET_SECOND_FLAG) != 0) QOR_TRACE_DEBUG("\n Value %x, %x\n", pair[0], pair[1]);
}

// Chooses what goes out in two steps: the caller's record or the two-byte flag pair, then its
// packed form where the encoding asks for one. The data pointer and the length must change
// together, as both the dump and the write rely on them.
QorIpmiStatus SetChecked(QorIpmi* table, const QorGroupDesc& g, uint8_t index, uint32_t mask, const uint8_t* in) {
  QorIpmiStatus rc = Readiness(table);
  if (rc != 0) return rc;
  QorIpmiPrivateData* priv = table->pPrivateData;

  const uint8_t* data = in;
  uint16_t length = g.recordSize;
  uint8_t pair[2] = {};
  if ((g.quirks & (QOR_GROUP_SET_FIRST_FLAG | QOR_GROUP_SET_SECOND_FLAG)) != 0) {
    SpreadFlag(g, mask, in, pair);
    data = pair;
    length = sizeof pair;
  }
  uint8_t* scratch = nullptr;
  if (g.encoding == QorGroupEncoding::Packed) {
    scratch = static_cast<uint8_t*>(calloc(1, g.recordSize));
    if (scratch == nullptr) return QOR_IPMI_NO_MEMORY;
    // Packing sees the caller's full mask, while the controller is sent the mask cut down to
    // maskSent and 16 bits. A bit outside maskSent can thus select a field without being sent
    // itself.
    rc = QorGroupPack(g, mask, data, scratch, &length);
    if (rc != 0) {
      Release(scratch, g.recordSize);
      return rc;
    }
    data = scratch;
  }
  QorGroupDump(g, false, "Data to be set:\n", data, length);
  rc = setQorExtCfgParam(priv, g.token, Indexed(g) ? index : 0, kHeaderByte,
                         static_cast<uint16_t>(mask & g.maskSent), length, data);
  Release(scratch, g.recordSize);
  // A failed write leaves the cached record in use. A successful one marks it invalid instead of
  // storing the new values, so the next get fetches what the controller really holds.
  if (rc != 0) return rc;
  *QorGroupCacheValid(priv, g, index) = 0;
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus QorGroupGet(QorIpmi* table, const QorGroupDesc& g, uint32_t index32, void* out,
                          uint32_t* controllerStatus) {
  Banner(g, false);
  // Cut to eight bits before the range check, so 0x101 is treated as index 1.
  const auto index = static_cast<uint8_t>(index32 & 0xFF);
  if (!ArgumentsAreGood(table, g, index, out, controllerStatus))
    return QOR_IPMI_RESULT(g.getName, QOR_IPMI_INVALID_PARAMETER);
  QorIpmiPrivateData* priv = table->pPrivateData;
  const bool handsStatus = (g.quirks & QOR_GROUP_HANDS_STATUS) != 0;
  // Cleared first so that the word cannot carry a code from an earlier command. It is copied to
  // the caller after failures too, which is when it matters; after refused arguments it is not
  // written.
  if (handsStatus) priv->lastExtCfgStatus = 0;
  QorIpmiStatus rc = GetChecked(table, g, index, static_cast<uint8_t*>(out));
  if (handsStatus) *controllerStatus = priv->lastExtCfgStatus;
  return QOR_IPMI_RESULT(g.getName, rc);
}

QorIpmiStatus QorGroupSet(QorIpmi* table, const QorGroupDesc& g, uint32_t index32, uint32_t mask, const void* in,
                          uint32_t* controllerStatus) {
  Banner(g, true);
  const auto index = static_cast<uint8_t>(index32 & 0xFF);
  // Bad arguments keep this code and still pass through the mapping at the end, unlike in
  // QorGroupGet, which returns at once. A group marked QOR_GROUP_SET_FAILS_AS_11 therefore reports
  // them as QOR_IPMI_COMMAND_FAILED unless the mask has bit 0x0010.
  QorIpmiStatus rc = QOR_IPMI_INVALID_PARAMETER;
  if (ArgumentsAreGood(table, g, index, in, controllerStatus)) {
    QorIpmiPrivateData* priv = table->pPrivateData;
    const bool handsStatus = (g.quirks & QOR_GROUP_HANDS_STATUS) != 0;
    if (handsStatus) priv->lastExtCfgStatus = 0;
    rc = SetChecked(table, g, index, mask, static_cast<const uint8_t*>(in));
    if (handsStatus) *controllerStatus = priv->lastExtCfgStatus;
  }
  // This group reports its own codes only when the caller asks with bit 0x0010.
  if (rc != 0 && (g.quirks & QOR_GROUP_SET_FAILS_AS_11) != 0 && (mask & 0x0010) == 0) rc = QOR_IPMI_COMMAND_FAILED;
  return QOR_IPMI_RESULT(g.setName, rc);
}

// Reads the privilege from the controller on each call, without a cache. The user number serves as
// the index; 0 to 16 are accepted, and the caller's value is written on success alone.
QorIpmiStatus getQorUserPriv(QorIpmi* table, uint8_t user, uint32_t* privilege) {
  PlainBanner("getQorUserPriv");
  if (table == nullptr || user > kUserMax || privilege == nullptr || table->pPrivateData == nullptr)
    return QOR_IPMI_RESULT("getQorUserPriv", QOR_IPMI_INVALID_PARAMETER);
  QorIpmiStatus rc = Readiness(table);
  if (rc != 0) return QOR_IPMI_RESULT("getQorUserPriv", rc);
  // Zeroed so that bytes a short reply leaves out count as 0. The value is joined low byte first:
  // 0x03 0x01 0x00 0x00 gives 0x103, or 259. The top byte is widened to unsigned before its shift,
  // which could otherwise reach the sign bit of an int.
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
  // Split by shifts, not by copying the integer, so the order on the wire is low byte first
  // whatever the host's, matching getQorUserPriv.
  const uint8_t data[4] = {static_cast<uint8_t>(privilege), static_cast<uint8_t>(privilege >> 8),
                           static_cast<uint8_t>(privilege >> 16), static_cast<uint8_t>(privilege >> 24)};
  TraceHexDump(TRACE_DEBUG, "Data to be set:\n", data, sizeof data);
  rc = setQorExtCfgParam(table->pPrivateData, kUserPrivToken, user, kHeaderByte, 0x0001, sizeof data, data);
  return QOR_IPMI_RESULT("setQorUserPriv", rc);
}

// Pastes the record name into three others: the getter, the setter and the descriptor. A record R
// in the list therefore needs a descriptor called kR, or the expansion does not compile. These
// groups pass index 0.
#define QOR_EXT_DEFINE_ONE(R)                                                                   \
  QorIpmiStatus get##R(QorIpmi* table, R* out) { return QorGroupGet(table, k##R, 0, out); } \
  QorIpmiStatus set##R(QorIpmi* table, uint32_t mask, const R* in) { return QorGroupSet(table, k##R, 0, mask, in); }
// As above for groups with several instances; the index goes unchecked to the engine, which
// compares it with the descriptor's range.
#define QOR_EXT_DEFINE_INDEXED(R)                                                  \
  QorIpmiStatus get##R(QorIpmi* table, uint8_t index, R* out) {                 \
    return QorGroupGet(table, k##R, index, out);                                   \
  }                                                                                \
  QorIpmiStatus set##R(QorIpmi* table, uint8_t index, uint32_t mask, const R* in) { \
    return QorGroupSet(table, k##R, index, mask, in);                              \
  }
QOR_EXT_GROUP_OPS(QOR_EXT_DEFINE_ONE, QOR_EXT_DEFINE_INDEXED)

// ---- groups with operations of their own shape ----

QorIpmiStatus getQorInfo(QorIpmi* table, QorInfo* out) { return QorGroupGet(table, kQorInfo, 0, out); }

QorIpmiStatus getQorPostResult(QorIpmi* table, uint8_t* out251) {
  return QorGroupGet(table, kQorPostResult, 0, out251);
}

namespace {

// Reads the two flag bytes into a local pair and joins them low byte first: {1, 0} becomes 0x0001
// and {0, 1} becomes 0x0100. A null result pointer is passed on as a null record, so that the
// engine's own argument check refuses it before anything is read.
QorIpmiStatus GetFlagPair(QorIpmi* table, const QorGroupDesc& g, uint16_t* out) {
  uint8_t pair[2] = {};
  QorIpmiStatus rc = QorGroupGet(table, g, 0, out != nullptr ? pair : nullptr);
  if (rc != 0) return rc;
  if ((g.quirks & QOR_GROUP_TRACE_DISABLE_FLAGS) != 0) {
    QOR_TRACE_DEBUG("\nIP/ GET Local Config Disable : %d \n \n", pair[1]);
    QOR_TRACE_DEBUG("\nIP/ GET TQB Config Disable : %d \n \n", pair[0]);
  }
  *out = static_cast<uint16_t>(pair[0] | (pair[1] << 8));
  return QOR_IPMI_SUCCESS;
}

}  // namespace

QorIpmiStatus QorGetQorPostConfigDisable(QorIpmi* table, uint16_t* out) {
  return GetFlagPair(table, kQorPostConfigDisable, out);
}
QorIpmiStatus QorGetQorLocalConfigDisable(QorIpmi* table, uint16_t* out) {
  return GetFlagPair(table, kQorLocalConfigDisable, out);
}
// flags2 must point to two bytes. Where the descriptor asks for a first or second flag, SpreadFlag
// traces both and sends the chosen one twice.
QorIpmiStatus QorSetQorPostConfigDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2) {
  return QorGroupSet(table, kQorPostConfigDisable, 0, mask, flags2);
}
QorIpmiStatus QorSetQorLocalConfigDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2) {
  return QorGroupSet(table, kQorLocalConfigDisable, 0, mask, flags2);
}
QorIpmiStatus QorGetQorLocalConsredDisable(QorIpmi* table, uint16_t* out) {
  return GetFlagPair(table, kQorLocalConsredDisable, out);
}
QorIpmiStatus QorSetQorLocalConsredDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2) {
  return QorGroupSet(table, kQorLocalConsredDisable, 0, mask, flags2);
}
QorIpmiStatus QorGetQorPostConsRedDisable(QorIpmi* table, QorCrCfg* out) {
  return QorGroupGet(table, kQorPostConsRedDisable, 0, out);
}
QorIpmiStatus QorSetQorPostConsRedDisable(QorIpmi* table, uint32_t mask, const QorCrCfg* in) {
  return QorGroupSet(table, kQorPostConsRedDisable, 0, mask, in);
}

// The user takes the place of the group index, so the engine uses its low eight bits and checks
// them against the descriptor's range.
QorIpmiStatus setQorPKSSH(QorIpmi* table, uint32_t user, uint32_t mask, const PkSshKeySet* in,
                          uint32_t* controllerStatus) {
  return QorGroupSet(table, kPkSshKeySet, user, mask, in, controllerStatus);
}
QorIpmiStatus getQorPKSSH(QorIpmi* table, uint32_t user, PkSshKeySet* out, uint32_t* controllerStatus) {
  return QorGroupGet(table, kPkSshKeySet, user, out, controllerStatus);
}

// ---- sessions, logs, items and actions ----

namespace {

// Entry banner, argument checks (4) and, unless skipped, readiness: 0 to go on.
QorIpmiStatus Enter(QorIpmi* table, const char* operation, bool argumentsGood, bool readiness = true) {
  PlainBanner(operation);
  if (table == nullptr || table->pPrivateData == nullptr || !argumentsGood) return QOR_IPMI_INVALID_PARAMETER;
  // Actions whose descriptor says so and the two firmware update calls skip the check, which lets
  // them run whatever it would have answered.
  return readiness ? Readiness(table) : QOR_IPMI_SUCCESS;
}

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// An entry's bytes besides its two texts: type, login time, address, flags, two lengths, the id.
constexpr uint32_t kSessionFixedBytes = 14;
// One byte less than the field, so the last byte stays zero from the memset and the kept text is
// always terminated.
constexpr uint32_t kSessionAddressKept = sizeof(QorSessionInfo::Address) - 1;

}  // namespace

// Entries lie back to back and vary in size with their two texts. With a name of 4 bytes and an
// address text of 9, the name starts at 11, the address length is at 15, its text at 16 and the id
// at 25, 27 bytes in all. Parsing ends at QOR_SESSIONS_MAX or at the first entry that is cut
// short, and the count covers complete entries only.
uint16_t QorParseSessionList(const uint8_t* data, uint16_t received, QorSessionInfo* out) {
  uint16_t count = 0;
  uint32_t pos = 0;
  while (count < QOR_SESSIONS_MAX && pos + kSessionFixedBytes <= received) {
    const uint8_t* e = data + pos;
    const uint32_t nameLength = e[10];
    // Must come before the next read: the address length sits behind the name, so its place is
    // known to lie within the data only after this test.
    if (pos + kSessionFixedBytes + nameLength > received) break;
    const uint32_t addressLength = e[11 + nameLength];
    const uint32_t entryBytes = kSessionFixedBytes + nameLength + addressLength;
    if (pos + entryBytes > received) break;
    QorSessionInfo& s = out[count];
    std::memset(&s, 0, sizeof s);
    s.SessionType = e[0];
    s.LoginTime = e[1] | (e[2] << 8) | (e[3] << 16) | (static_cast<uint32_t>(e[4]) << 24);
    std::memcpy(s.Ipv4Address, e + 5, 4);
    s.MediaFlags = e[9];
    s.UserNameLen = static_cast<uint8_t>(nameLength);
    std::memcpy(s.UserName, e + 11, nameLength);
    // Only the copy is shortened. The id's position and the step to the next entry use the full
    // length from the wire, or the rest of the list would be read out of step.
    const uint32_t kept = addressLength < kSessionAddressKept ? addressLength : kSessionAddressKept;
    s.AddressLen = static_cast<uint8_t>(kept);
    std::memcpy(s.Address, e + 12 + nameLength, kept);
    s.SessionId = U16At(e + 12 + nameLength + addressLength);
    ++count;
    pos += entryBytes;
  }
  return count;
}

// sessions32 needs room for QOR_SESSIONS_MAX entries. An empty reply sets the count to 0 and
// leaves the array alone; a failed read changes neither.
QorIpmiStatus getQorSessionInfo(QorIpmi* table, uint16_t* count, QorSessionInfo* sessions32) {
  constexpr const char* kName = "getQorSessionInfo";
  QorIpmiStatus rc = Enter(table, kName, count != nullptr && sessions32 != nullptr);
  if (rc != 0) return QOR_IPMI_RESULT(kName, rc);
  auto* block = static_cast<uint8_t*>(calloc(1, QOR_SESSION_LIST_BYTES));
  if (block == nullptr) return QOR_IPMI_RESULT(kName, QOR_IPMI_NO_MEMORY);
  uint16_t received = 0;
  rc = getQorExtCfgParam(table->pPrivateData, QOR_TOKEN_SESSIONS, 0, QOR_SESSION_LIST_BYTES, &received, block);
  if (rc == 0) {
    *count = 0;
    if (received != 0) {
      TraceHexDump(TRACE_DEBUG, "*************************Returned data:\n", block, received);
      *count = QorParseSessionList(block, received, sessions32);
    }
  }
  free(block);
  return QOR_IPMI_RESULT(kName, rc);
}

QorIpmiStatus setQorSessionClose(QorIpmi* table, uint32_t mask, const QorSessionClose* request,
                                 uint32_t* controllerStatus) {
  constexpr const char* kName = "setQorSessionClose";
  QOR_TRACE_DEBUG("Function ---> setQorSessionClose\n");
  if (table == nullptr || table->pPrivateData == nullptr || request == nullptr || controllerStatus == nullptr)
    return QOR_IPMI_RESULT(kName, QOR_IPMI_INVALID_PARAMETER);
  QorIpmiPrivateData* priv = table->pPrivateData;
  // The word must tell of this close only: a refusal kept from an earlier one is not handed out.
  priv->lastExtCfgStatus = 0;
  QorIpmiStatus rc = Readiness(table);
  if (rc == 0) {
    auto* data = static_cast<uint8_t*>(calloc(1, sizeof(QorSessionClose)));
    if (data == nullptr) {
      rc = QOR_IPMI_NO_MEMORY;
    } else {
      // Bytes 0 and 1 hold the id, byte 2 the name length and the name starts at byte 3. Parts not
      // selected stay zero from calloc, so a close by id sends 3 bytes and one with a name of 5
      // sends 8.
      if ((mask & 0x0001) != 0) WriteLength(data, 2, request->SessionId);
      uint16_t nameLength = 0;
      if ((mask & 0x0002) != 0) {
        nameLength = request->UserNameLen;
        data[2] = request->UserNameLen;
        std::memcpy(data + 3, request->UserName, nameLength);
      }
      const uint16_t length = static_cast<uint16_t>(3 + nameLength);
      // With a name selected the mask goes out as 0x0001, so 0x0002 and 0x0003 both become 0x0001.
      // Without one the caller's low 16 bits are sent as they are.
      const uint16_t maskSent = (mask & 0x0002) != 0 ? 0x0001 : static_cast<uint16_t>(mask & 0xFFFF);
      TraceHexDump(TRACE_DEBUG, "Data to be set:\n", data, length);
      rc = setQorExtCfgParam(priv, QOR_TOKEN_SESSION_CLOSE, 0, kHeaderByte, maskSent, length, data);
      free(data);
    }
  }
  *controllerStatus = priv->lastExtCfgStatus;
  return QOR_IPMI_RESULT(kName, rc);
}

namespace {

// Any type other than QOR_LOG_QOR selects the trace log cache.
LogLineCache* LogCacheOf(QorIpmiPrivateData* priv, uint32_t logType) {
  return logType == QOR_LOG_QOR ? &priv->qorLogCache : &priv->traceLogCache;
}

// Like LogRecord and LogWhole, calls loadLogCache before looking into the cache and goes on only
// if it returned 0. The caller's count is left alone on failure.
QorIpmiStatus LogCount(QorIpmi* table, const char* name, uint32_t logType, uint16_t* count) {
  QorIpmiStatus rc = Enter(table, name, count != nullptr);
  if (rc == 0) rc = loadLogCache(table->pPrivateData, logType);
  if (rc == 0) *count = LogCacheOf(table->pPrivateData, logType)->lineCount;
  return QOR_IPMI_RESULT(name, rc);
}

QorIpmiStatus LogRecord(QorIpmi* table, const char* name, uint32_t logType, uint32_t lineNumber, char* line) {
  QorIpmiStatus rc = Enter(table, name, line != nullptr);
  if (rc == 0) rc = loadLogCache(table->pPrivateData, logType);
  if (rc == 0) {
    const LogLineCache* cache = LogCacheOf(table->pPrivateData, logType);
    const uint32_t n = lineNumber & 0xFFFF;
    if (n == 0 || n > cache->lineCount) {
      rc = QOR_IPMI_INVALID_PARAMETER;
    } else {
      // Copies the whole slot however short the line is, so the caller's buffer must hold
      // LOG_CACHE_SLOT bytes.
      std::memcpy(line, cache->lines[n - 1], LOG_CACHE_SLOT);
    }
  }
  return QOR_IPMI_RESULT(name, rc);
}

QorIpmiStatus LogWhole(QorIpmi* table, const char* name, uint32_t logType, uint8_t* out) {
  QorIpmiStatus rc = Enter(table, name, out != nullptr);
  if (rc == 0) rc = loadLogCache(table->pPrivateData, logType);
  // Hands out the cache structure as it lies in memory, count and lines together; the buffer must
  // hold sizeof(LogLineCache) bytes.
  if (rc == 0) std::memcpy(out, LogCacheOf(table->pPrivateData, logType), sizeof(LogLineCache));
  return QOR_IPMI_RESULT(name, rc);
}

// An item into a blob buffer: the received count as its length, a NUL after the data.
QorIpmiStatus ReadItem(QorIpmi* table, const QorItemDesc& item, QorBlobBuffer* out, uint8_t user = 0) {
  QorIpmiStatus rc = Enter(table, item.name, out != nullptr);
  if (rc == 0) {
    // For an item kept per user, the descriptor's index is an offset added to the user number:
    // user 3 with index 2 asks for 5. The user is ignored for other items.
    const auto index = static_cast<uint8_t>(item.byUser ? user + item.index : item.index);
    uint16_t received = 0;
    rc = getQorExtCfgParam(table->pPrivateData, item.token, index, QOR_BLOB_MAX, &received, out->data);
    // Set before the result is tested, so a failed read replaces the old length as well.
    out->length = received;
    if (rc == 0) {
      StdTraceDump("Returned data:\n", out->data, received, item.secret);
      // The terminator is not counted in the length. A reply that fills QOR_BLOB_MAX puts it one
      // byte further, so the data array must be at least that much larger.
      out->data[received] = 0;
    }
  }
  return QOR_IPMI_RESULT(item.name, rc);
}

// The item whole in one write; the transport refuses what does not fit one block.
QorIpmiStatus WriteItem(QorIpmi* table, const QorItemDesc& item, const QorBlobBuffer* in, uint8_t user = 0) {
  QorIpmiStatus rc = Enter(table, item.name, in != nullptr);
  if (rc == 0) {
    const auto index = static_cast<uint8_t>(item.byUser ? user + item.index : item.index);
    StdTraceDump("Data to be set:\n", in->data, in->length, item.secret);
    rc = setQorExtCfgParam(table->pPrivateData, item.token, index, kHeaderByte, 0x0001, in->length, in->data);
  }
  return QOR_IPMI_RESULT(item.name, rc);
}

}  // namespace

QorIpmiStatus getQorlogRecordCount(QorIpmi* table, uint16_t* count) {
  return LogCount(table, "getQorlogRecordCount", QOR_LOG_QOR, count);
}
QorIpmiStatus getQorlogRecord(QorIpmi* table, uint32_t lineNumber, char* line1024) {
  return LogRecord(table, "getQorlogRecord", QOR_LOG_QOR, lineNumber, line1024);
}
QorIpmiStatus getQorlog(QorIpmi* table, uint8_t* out) { return LogWhole(table, "getQorlog", QOR_LOG_QOR, out); }
QorIpmiStatus getQorTracelogRecordCount(QorIpmi* table, uint16_t* count) {
  return LogCount(table, "getQorTracelogRecordCount", QOR_LOG_TRACE, count);
}
QorIpmiStatus getQorTracelogRecord(QorIpmi* table, uint32_t lineNumber, char* line1024) {
  return LogRecord(table, "getQorTracelogRecord", QOR_LOG_TRACE, lineNumber, line1024);
}
QorIpmiStatus getQorTracelog(QorIpmi* table, uint8_t* out) {
  return LogWhole(table, "getQorTracelog", QOR_LOG_TRACE, out);
}
QorIpmiStatus getQorCoredump(QorIpmi* table, QorBlobBuffer* out) { return ReadItem(table, kQorCoredumpItem, out); }

QorIpmiStatus getQorServerCert(QorIpmi* table, QorBlobBuffer* out) { return ReadItem(table, kQorServerCertItem, out); }
QorIpmiStatus getQorServerCertView(QorIpmi* table, QorBlobBuffer* out) {
  return ReadItem(table, kQorServerCertViewItem, out);
}
QorIpmiStatus getQorCaCert(QorIpmi* table, QorBlobBuffer* out) { return ReadItem(table, kQorCaCertItem, out); }
QorIpmiStatus getQorCaCertView(QorIpmi* table, QorBlobBuffer* out) { return ReadItem(table, kQorCaCertViewItem, out); }
QorIpmiStatus getQorCsr(QorIpmi* table, QorBlobBuffer* out) { return ReadItem(table, kQorCsrItem, out); }
QorIpmiStatus setQorServerCert(QorIpmi* table, const QorBlobBuffer* in) {
  return WriteItem(table, kQorServerCertWrite, in);
}
QorIpmiStatus setQorCaCert(QorIpmi* table, const QorBlobBuffer* in) { return WriteItem(table, kQorCaCertWrite, in); }
QorIpmiStatus setQorServerKey(QorIpmi* table, const QorBlobBuffer* in) {
  return WriteItem(table, kQorServerKeyWrite, in);
}
QorIpmiStatus setKrbKeytab(QorIpmi* table, const QorBlobBuffer* in) { return WriteItem(table, kKrbKeytabWrite, in); }
// The same structure brings the user in and takes the data out. Null is tested here because the
// address of a member of a null structure need not be null and could slip past the check in Enter.
QorIpmiStatus getQorUserCertView(QorIpmi* table, QorUserCertBuffer* inOut) {
  return ReadItem(table, kQorUserCertViewItem, inOut != nullptr ? &inOut->blob : nullptr,
                  inOut != nullptr ? inOut->user : 0);
}
QorIpmiStatus getQorUserCaCertView(QorIpmi* table, QorUserCertBuffer* inOut) {
  return ReadItem(table, kQorUserCaCertViewItem, inOut != nullptr ? &inOut->blob : nullptr,
                  inOut != nullptr ? inOut->user : 0);
}
QorIpmiStatus setQorUserCert(QorIpmi* table, const QorUserCertBuffer* in) {
  return WriteItem(table, kQorUserCertWrite, in != nullptr ? &in->blob : nullptr, in != nullptr ? in->user : 0);
}
QorIpmiStatus setQorUserCaCert(QorIpmi* table, const QorUserCertBuffer* in) {
  return WriteItem(table, kQorUserCaCertWrite, in != nullptr ? &in->blob : nullptr, in != nullptr ? in->user : 0);
}

// Asks for a single byte and widens it; the caller's status is written only when the read
// succeeds.
QorIpmiStatus getQorCsrStatus(QorIpmi* table, uint32_t* status) {
  constexpr const char* kName = "getQorCsrStatus";
  QorIpmiStatus rc = Enter(table, kName, status != nullptr);
  if (rc == 0) {
    uint8_t byte = 0;
    uint16_t received = 0;
    rc = getQorExtCfgParam(table->pPrivateData, QOR_TOKEN_SECURITY_ITEM, QOR_CSR_STATUS_INDEX, 1, &received, &byte);
    if (rc == 0) *status = byte;
  }
  return QOR_IPMI_RESULT(kName, rc);
}

namespace {

QorIpmiStatus RunAction(QorIpmi* table, const QorActionDesc& a, uint32_t alert = 0) {
  const auto alertIndex = static_cast<uint8_t>(alert & 0xFF);
  // The alert number is checked from 1 to 4 after the cut to eight bits, so 0x104 counts as 4.
  // Actions that take no alert skip the test and send index 0.
  const bool good = !a.alertIndex || (alertIndex >= 1 && alertIndex <= 4);
  QorIpmiStatus rc = Enter(table, a.name, good, a.readiness);
  if (rc == 0) {
    // Dropped first, so that the next log read loads the log again whatever the action's outcome.
    if (a.code == QorActionOf(5).code) clearLogCache(table->pPrivateData, QOR_LOG_QOR);
    rc = setQorExtCfgParam(table->pPrivateData, QOR_TOKEN_ACTION, a.alertIndex ? alertIndex : 0, kHeaderByte,
                           0x0001, 1, &a.code);
  }
  return QOR_IPMI_RESULT(a.name, rc);
}

}  // namespace

// Each pair in the action list becomes a function without parameters of its own; the code picks
// the descriptor that supplies name, readiness and payload.
#define QOR_EXT_DEFINE_ACTION(fn, code) \
  QorIpmiStatus fn(QorIpmi* table) { return RunAction(table, QorActionOf(code)); }
QOR_EXT_PLAIN_ACTIONS(QOR_EXT_DEFINE_ACTION)
#undef QOR_EXT_DEFINE_ACTION

QorIpmiStatus qorTestEmailAlert(QorIpmi* table, uint32_t alert) { return RunAction(table, QorActionOf(9), alert); }

// The reply goes straight into the caller's structure, whose layout must therefore match the wire
// byte for byte. It is not zeroed here first.
QorIpmiStatus getQorFwUpdateStatus(QorIpmi* table, QorFwUpdateStatus* out) {
  constexpr const char* kName = "getQorFwUpdateStatus";
  QorIpmiStatus rc = Enter(table, kName, out != nullptr, false);
  if (rc == 0) {
    uint16_t received = 0;
    rc = getQorExtCfgParam(table->pPrivateData, QOR_TOKEN_FW_UPDATE_STATUS, 0, sizeof *out, &received,
                           reinterpret_cast<uint8_t*>(out));
    if (rc == 0) TraceHexDump(TRACE_DEBUG, "Returned data:\n", out, received);
  }
  return QOR_IPMI_RESULT(kName, rc);
}

// Sends, despite its name: one byte from the caller is written to the token that
// getQorFwUpdateStatus reads. Nothing is returned through the pointer.
QorIpmiStatus getQorFwUpdateRollback(QorIpmi* table, const uint8_t* value) {
  constexpr const char* kName = "getQorFwUpdateRollback";
  QorIpmiStatus rc = Enter(table, kName, value != nullptr, false);
  if (rc == 0) rc = setQorExtCfgParam(table->pPrivateData, QOR_TOKEN_FW_UPDATE_STATUS, 0, kHeaderByte, 0x0001, 1, value);
  if (rc == 0) QOR_TRACE_DEBUG("Firmware rolled back successfully !!\n");
  return QOR_IPMI_RESULT(kName, rc);
}

// Points the table's slots at the functions defined above. The table is used without a null test,
// so it must exist already; its private data is not touched.
void QorExtFillSlots(QorIpmi* table) {
#define QOR_EXT_FILL(R)   \
  table->get##R = get##R; \
  table->set##R = set##R;
  // The same macro serves both kinds of group, since slot and function names do not depend on
  // whether there is an index. A slot whose signature differs from its function fails to compile.
  QOR_EXT_GROUP_OPS(QOR_EXT_FILL, QOR_EXT_FILL)
#undef QOR_EXT_FILL
  table->getQorUserPriv = getQorUserPriv;
  table->setQorUserPriv = setQorUserPriv;
// The variadic tail swallows the action code that follows the name in the action list, so one
// macro can serve both lists.
#define QOR_EXT_FILL_OP(fn, ...) table->fn = fn;
  QOR_EXT_PLAIN_ACTIONS(QOR_EXT_FILL_OP)
  QOR_EXT_OTHER_OPS(QOR_EXT_FILL_OP)
#undef QOR_EXT_FILL_OP
}
