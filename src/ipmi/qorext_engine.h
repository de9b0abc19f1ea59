// Configuration group access: one get and one set engine for every group of qorext_table.h, over the
// extended-configuration transport, with the group cache of the table's private data.
//
// Every operation logs its entry banner, checks its arguments (4: null table, record or private
// data, an index outside the group's range), asks slot 151 for readiness on every call (its
// non-zero return is passed on; bit 0x08 clear gives 8), and logs the return-code line on every
// path that does not return 0.
//   get: a valid cache entry is copied out with no request; otherwise the entry is zeroed, the group
//        read (capacity: the record size), unpacked, marked valid and copied out. A failed read
//        leaves the entry invalid and the caller's record untouched.
//   set: the group data is built (fixed: the caller's record; packed: the fields in wire order, the
//        unselected ones as zeros, a selected text over its limit gives 10 before anything is
//        sent), written with header byte 1 and the row's bits of the mask; success invalidates the
//        entry of the index written, a failure leaves the cache as it was.
// Received data bounds every read: a text is cut to its room and to the bytes received, and fields
// past the received data stay zero. Level-16 dumps show the group data ("Returned data:", "Data to
// be set:") with the bytes of secret fields masked.
#pragma once
#include <cstdint>

#include "qoripmi.h"
#include "qorext_table.h"

QorIpmiStatus QorGroupGet(QorIpmi* table, const QorGroupDesc& group, uint32_t index, void* out);
QorIpmiStatus QorGroupSet(QorIpmi* table, const QorGroupDesc& group, uint32_t index, uint32_t mask, const void* in);

// The cache entry of (group, index): its valid flag; the record follows it. Null for a missing
// private data or an index outside the group's range.
uint32_t* QorGroupCacheValid(QorIpmiPrivateData* priv, const QorGroupDesc& group, uint8_t index);

// Pure parts of the engine.
// Builds a set's group data from `record` into `out` (room for a record); 0 with *length, or 10
// when a selected text is longer than its limit.
QorIpmiStatus QorGroupPack(const QorGroupDesc& group, uint32_t mask, const uint8_t* record, uint8_t* out,
                           uint16_t* length);
// Places the fields of a get's group data (the first `received` bytes) into a zeroed record.
void QorGroupUnpack(const QorGroupDesc& group, const uint8_t* data, uint16_t received, uint8_t* record);
// The level-16 hex dump of group data in the read or write layout, secret bytes shown as '*'.
void QorGroupDump(const QorGroupDesc& group, bool readLayout, const char* title, const uint8_t* data,
                  uint16_t length);

// The user privilege (token 0x04, index = user 0 to 16): a u32 little-endian, never cached.
QorIpmiStatus getQorUserPriv(QorIpmi* table, uint8_t user, uint32_t* privilege);
QorIpmiStatus setQorUserPriv(QorIpmi* table, uint8_t user, uint32_t privilege);

// The slot operations of the groups: ONE(record) for a group of one instance, INDEXED(record) for
// an indexed one; each is get<record> and set<record> over its row k<record>.
#define QOR_EXT_GROUP_OPS(ONE, INDEXED) \
  ONE(QorIpv6Group)                     \
  ONE(QorIPv6ExtGroup)                  \
  INDEXED(QorIPSecGroup)                \
  INDEXED(QorIkeGroup)                  \
  ONE(QorIPv6URLGroup)                  \
  ONE(QorNicLinkSetGroup)               \
  ONE(QorNicTeamingGroup)               \
  ONE(QorLanTuneGroup)                  \
  ONE(QorAdCfg)                         \
  ONE(QorAdSrvLookUp)                   \
  ONE(QorLDAPCfg)                       \
  INDEXED(QorUdCfg)                     \
  ONE(QorSmartCardCfg)                  \
  INDEXED(QorSsadCfg)                   \
  INDEXED(QorLDAPRoleGroupCfg)          \
  ONE(QorSnmpGroup)                     \
  ONE(QorDnsDdnsGroup)                  \
  INDEXED(QorEmailAlertCfg)             \
  ONE(QorSslCfg)                        \
  ONE(QorSshCfg)                        \
  ONE(QorTelnetCfg)                     \
  ONE(QorWebServerCfg)                  \
  ONE(QorCrCfg)

#define QOR_EXT_DECLARE_ONE(R)                     \
  QorIpmiStatus get##R(QorIpmi* table, R* out); \
  QorIpmiStatus set##R(QorIpmi* table, uint32_t mask, const R* in);
#define QOR_EXT_DECLARE_INDEXED(R)                                \
  QorIpmiStatus get##R(QorIpmi* table, uint8_t index, R* out); \
  QorIpmiStatus set##R(QorIpmi* table, uint8_t index, uint32_t mask, const R* in);
QOR_EXT_GROUP_OPS(QOR_EXT_DECLARE_ONE, QOR_EXT_DECLARE_INDEXED)
#undef QOR_EXT_DECLARE_ONE
#undef QOR_EXT_DECLARE_INDEXED

// Stores the group operations and the user-privilege pair in their slots.
void QorExtFillSlots(QorIpmi* table);
