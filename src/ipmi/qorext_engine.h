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

// A group that hands out the controller status word (QOR_GROUP_HANDS_STATUS) needs `controllerStatus`
// (4 without): the word is zeroed after the argument checks and copied out on every later path.
QorIpmiStatus QorGroupGet(QorIpmi* table, const QorGroupDesc& group, uint32_t index, void* out,
                          uint32_t* controllerStatus = nullptr);
QorIpmiStatus QorGroupSet(QorIpmi* table, const QorGroupDesc& group, uint32_t index, uint32_t mask, const void* in,
                          uint32_t* controllerStatus = nullptr);

// A group read until its first data byte is set (the SSH keys) is read at most this many times, this
// far apart; the last reply is then taken as it stands.
constexpr uint32_t QOR_GROUP_FIRST_BYTE_READS = 5;
constexpr uint32_t QOR_GROUP_FIRST_BYTE_PAUSE_MS = 1000;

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
  ONE(QorCrCfg)                         \
  ONE(QorVMediaSharingGroup)            \
  ONE(QorRemoteSysLogGroup)             \
  ONE(QorVmCfg)                         \
  ONE(QorFwUpdate)                      \
  ONE(QorSerialShell)                   \
  ONE(QorMisc)                          \
  ONE(QorTimeZoneGroup)                 \
  ONE(QorOobSecurity)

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

// ---- the operations that are not plain groups ----

QorIpmiStatus getQorInfo(QorIpmi* table, QorInfo* out);
QorIpmiStatus getQorPostResult(QorIpmi* table, uint8_t* out251);

// The configuration-disable flags: the 2-byte groups are handed out as one u16, byte 0 low.
QorIpmiStatus QorGetQorPostConfigDisable(QorIpmi* table, uint16_t* out);
QorIpmiStatus QorGetQorLocalConfigDisable(QorIpmi* table, uint16_t* out);
QorIpmiStatus QorSetQorPostConfigDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2);
QorIpmiStatus QorSetQorLocalConfigDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2);
QorIpmiStatus QorGetQorLocalConsredDisable(QorIpmi* table, uint16_t* out);
QorIpmiStatus QorSetQorLocalConsredDisable(QorIpmi* table, uint32_t mask, const uint8_t* flags2);
QorIpmiStatus QorGetQorPostConsRedDisable(QorIpmi* table, QorCrCfg* out);
QorIpmiStatus QorSetQorPostConsRedDisable(QorIpmi* table, uint32_t mask, const QorCrCfg* in);

// SSH keys of users 2 to 16; *controllerStatus gets the controller's refusal byte (0 when none).
QorIpmiStatus setQorPKSSH(QorIpmi* table, uint32_t user, uint32_t mask, const PkSshKeySet* in,
                          uint32_t* controllerStatus);
QorIpmiStatus getQorPKSSH(QorIpmi* table, uint32_t user, PkSshKeySet* out, uint32_t* controllerStatus);

// Sessions. The list parse takes an entry only when its fixed bytes and both texts lie within the
// bytes received; an address text is cut to 39 characters. The close returns its own failures and
// hands out the controller's refusal byte (returning 0) through *controllerStatus.
QorIpmiStatus getQorSessionInfo(QorIpmi* table, uint16_t* count, QorSessionInfo* sessions32);
QorIpmiStatus setQorSessionClose(QorIpmi* table, uint32_t mask, const QorSessionClose* request,
                                 uint32_t* controllerStatus);
// The parse alone: entries of `data` (the first `received` bytes) into out (room for 32).
uint16_t QorParseSessionList(const uint8_t* data, uint16_t received, QorSessionInfo* out);

// The controller log (type 1) and the trace log (type 3), over the log caches; lines are 1-based.
QorIpmiStatus getQorlogRecordCount(QorIpmi* table, uint16_t* count);
QorIpmiStatus getQorlogRecord(QorIpmi* table, uint32_t lineNumber, char* line1024);
QorIpmiStatus getQorlog(QorIpmi* table, uint8_t* out);
QorIpmiStatus getQorTracelogRecordCount(QorIpmi* table, uint16_t* count);
QorIpmiStatus getQorTracelogRecord(QorIpmi* table, uint32_t lineNumber, char* line1024);
QorIpmiStatus getQorTracelog(QorIpmi* table, uint8_t* out);
QorIpmiStatus getQorCoredump(QorIpmi* table, QorBlobBuffer* out);

// Items: reads ask 65535 bytes and put a NUL after the data; writes send the item whole, mask 0x0001.
QorIpmiStatus getQorServerCert(QorIpmi* table, QorBlobBuffer* out);
QorIpmiStatus getQorServerCertView(QorIpmi* table, QorBlobBuffer* out);
QorIpmiStatus getQorCaCert(QorIpmi* table, QorBlobBuffer* out);
QorIpmiStatus getQorCaCertView(QorIpmi* table, QorBlobBuffer* out);
QorIpmiStatus getQorCsr(QorIpmi* table, QorBlobBuffer* out);
QorIpmiStatus getQorCsrStatus(QorIpmi* table, uint32_t* status);
QorIpmiStatus setQorServerCert(QorIpmi* table, const QorBlobBuffer* in);
QorIpmiStatus setQorCaCert(QorIpmi* table, const QorBlobBuffer* in);
QorIpmiStatus setQorServerKey(QorIpmi* table, const QorBlobBuffer* in);
QorIpmiStatus setKrbKeytab(QorIpmi* table, const QorBlobBuffer* in);
QorIpmiStatus getQorUserCertView(QorIpmi* table, QorUserCertBuffer* inOut);
QorIpmiStatus getQorUserCaCertView(QorIpmi* table, QorUserCertBuffer* inOut);
QorIpmiStatus setQorUserCert(QorIpmi* table, const QorUserCertBuffer* in);
QorIpmiStatus setQorUserCaCert(QorIpmi* table, const QorUserCertBuffer* in);

// Actions (kQorActions) and the firmware-update status and rollback (neither asks readiness).
#define QOR_EXT_PLAIN_ACTIONS(X)                                                                         \
  X(qorHardReset, 1) X(qorSoftReset, 2) X(qorGracefulReset, 3) X(qorResetCfgToDefault, 4)                 \
  X(qorClearQorlog, 5) X(qorClearCoredump, 6) X(qorStartFwupdatePhase1, 7) X(qorStartFwUpdatePhase2, 8)   \
  X(qorGenerateCsr, 10) X(qorClrAsrScreen, 11) X(qorVmDisconnect, 12) X(qorStartTftpFwUpdate, 14)         \
  X(qorResetVmkeySize, 15)
#define QOR_EXT_DECLARE_ACTION(fn, code) QorIpmiStatus fn(QorIpmi* table);
QOR_EXT_PLAIN_ACTIONS(QOR_EXT_DECLARE_ACTION)
#undef QOR_EXT_DECLARE_ACTION
QorIpmiStatus qorTestEmailAlert(QorIpmi* table, uint32_t alert);
QorIpmiStatus getQorFwUpdateStatus(QorIpmi* table, QorFwUpdateStatus* out);
QorIpmiStatus getQorFwUpdateRollback(QorIpmi* table, const uint8_t* value);

// Every operation above that has a slot of its own name.
#define QOR_EXT_OTHER_OPS(X)                                                                                \
  X(getQorInfo) X(getQorPostResult) X(QorGetQorPostConfigDisable) X(QorGetQorLocalConfigDisable)             \
  X(QorSetQorPostConfigDisable) X(QorSetQorLocalConfigDisable) X(QorGetQorLocalConsredDisable)              \
  X(QorSetQorLocalConsredDisable) X(QorGetQorPostConsRedDisable) X(QorSetQorPostConsRedDisable)             \
  X(setQorPKSSH) X(getQorPKSSH) X(getQorSessionInfo) X(setQorSessionClose) X(getQorlogRecordCount)           \
  X(getQorlogRecord) X(getQorlog) X(getQorTracelogRecordCount) X(getQorTracelogRecord) X(getQorTracelog)     \
  X(getQorCoredump) X(getQorServerCert) X(getQorServerCertView) X(getQorCaCert) X(getQorCaCertView)          \
  X(getQorCsr) X(getQorCsrStatus) X(setQorServerCert) X(setQorCaCert) X(setQorServerKey) X(setKrbKeytab)     \
  X(getQorUserCertView) X(getQorUserCaCertView) X(setQorUserCert) X(setQorUserCaCert) X(qorTestEmailAlert)   \
  X(getQorFwUpdateStatus) X(getQorFwUpdateRollback)
