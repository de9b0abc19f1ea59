// The controller interface table: 308 pointer-sized slots, each an operation that takes the table
// first (slot 290 holds the table's private data), its private data, its start-up and tear-down,
// and the link's status texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "linux/hxl.h"
#include "logcache.h"
#include "qorext_records.h"

// Lays out the controller's operations as a plain struct of function pointers, generated from one
// slot list so that types, fields and compile-time offset checks stay in step. A caller picks an
// operation by field name and passes the table back as its first argument, either directly or
// through QorIpmiCall, which copes with an absent table or an empty slot. Operations can then
// reach the library functions, channel numbers and caches through the private data pointer in the
// table. Results come back through pointer parameters, while the return value carries a status
// code. An entry's position in the list fixes its byte offset, so entries cannot be moved freely.
typedef uint32_t QorIpmiStatus;

// The values double as indexes into the text array behind QorIpmiGetStatusStr. A new code needs
// its text at the same position; a value past the end, such as 19 with the present 19 texts, reads
// as "Unknown status code". Success has to stay 0 because callers test for failure with rc != 0.
enum : QorIpmiStatus {
  QOR_IPMI_SUCCESS = 0,
  QOR_IPMI_INIT_FAILED = 1,
  QOR_IPMI_NO_MEMORY = 2,
  QOR_IPMI_LIBRARY_LOAD_FAILED = 3,
  // Also the answer to a null table, private data or output pointer, which the functions in
  // qoripmi.cpp test before they send anything.
  QOR_IPMI_INVALID_PARAMETER = 4,
  QOR_IPMI_BUFFER_TOO_SMALL = 5,
  QOR_IPMI_NOT_PRESENT = 6,
  QOR_IPMI_INTERFACE_NOT_READY = 7,
  QOR_IPMI_NOT_READY = 8,
  QOR_IPMI_RESERVATION_FAILED = 9,
  QOR_IPMI_BAD_LENGTH = 10,
  // loadChanNumbers returns this both when the library functions it needs are missing and when a
  // channel query fails, so the code does not prove that a command reached the controller.
  QOR_IPMI_COMMAND_FAILED = 11,
  QOR_IPMI_UNKNOWN_VALUE = 12,
  QOR_IPMI_BAD_FORMAT = 13,
  QOR_IPMI_SEL_TEXT_FAILED = 14,
  QOR_IPMI_FUNCTION_FAILED = 15,
  QOR_IPMI_QEXA_ABSENT = 16,
  // The text for this code names an absent card and a write-protected card together, so the code
  // alone does not tell which of the two applies.
  QOR_IPMI_SD_ABSENT = 17,
  QOR_IPMI_OBJECT_ABSENT = 18,
};

// Records exchanged through the slots; each is defined by the area that owns it.
struct BmcDeviceIdRecord;
// The slot list mentions these records only through pointers, so incomplete types are enough here
// and the header does not depend on their layouts. Code that reads a member or takes the size of
// one must include its full definition first.
struct MemvolPartitionLabel;
struct MemvolStatusRecord;
struct PefFilterEntry;
struct PkSshKeySet;
struct QorAdCfg;
struct QorAdSrvLookUp;
struct QorBlobBuffer;
struct QorCrCfg;
struct QorDnsDdnsGroup;
struct QorEmailAlertCfg;
struct QorFwUpdate;
struct QorFwUpdateStatus;
struct QorIPSecGroup;
struct QorIPv6ExtGroup;
struct QorIPv6URLGroup;
struct QorIkeGroup;
struct QorInfo;
struct QorIpv6Group;
struct QorLDAPCfg;
struct QorLDAPRoleGroupCfg;
struct QorLanTuneGroup;
struct QorMisc;
struct QorNicLinkSetGroup;
struct QorNicTeamingGroup;
struct QorOobSecurity;
struct QorRemoteSysLogGroup;
struct QorSerialShell;
struct QorSessionClose;
struct QorSessionInfo;
struct QorSmartCardCfg;
struct QorSnmpGroup;
struct QorSsadCfg;
struct QorSshCfg;
struct QorSslCfg;
struct QorTelnetCfg;
struct QorTimeZoneGroup;
struct QorUdCfg;
struct QorUserCertBuffer;
struct QorVMediaSharingGroup;
struct QorVmCfg;
struct QorWebServerCfg;
struct SDRRecord;
struct SELEntryRecord;
struct SysInfoRecord;
struct WatchdogTimerRecord;

// Declared ahead of its definition because the two depend on each other: the operation types take
// a QorIpmi*, and the struct is then built from fields of those types.
struct QorIpmi;
// The table holds only a pointer to this, so its definition can wait until after the table, and
// its size has no effect on the slot offsets.
struct QorIpmiPrivateData;

// Ten words handed to QorIpmiInit by its creator (all zero); the table keeps a copy.
struct QorIpmiInitParams {
  // The size is 80 bytes (10 times 8) whatever the pointer width, because the words are fixed at
  // 64 bits.
  uint64_t words[10];
};

// Every slot in slot order: OP(slot, operation, parameters after the table), GAP(slot) for a slot
// that stays null, QOR_PRIV(290) for the private data. Where the areas disagree on a width, the
// wider one is declared (session counts and bit rates are 64-bit), so no caller's storage is
// overrun.
#define QOR_IPMI_SLOTS(OP, GAP, QOR_PRIV) \
  OP(0, getSysInfo, SysInfoRecord* out) \
  OP(1, getBiosVersion, uint32_t* encoding, char* text) \
  OP(2, getHostname, uint32_t* encoding, char* text) \
  OP(3, getOsName, uint32_t* encoding, char* text) \
  OP(4, getGenInfo, uint8_t* generation) \
  OP(5, getBmcInfo, BmcDeviceIdRecord* out) \
  OP(6, getWatchdogTimer, WatchdogTimerRecord* out) \
  OP(7, getNumbOfSdrEntries, uint16_t* count) \
  OP(8, getFirstSdrRecordNum, uint16_t* number) \
  OP(9, getSdr, uint32_t index, SDRRecord* out, uint16_t* next) \
  OP(10, getSelTime, uint32_t* seconds) \
  OP(11, getNumbOfSelEntries, uint16_t* count) \
  OP(12, getFirstSelRecordID, uint16_t* id) \
  OP(13, getSel, uint32_t index, SELEntryRecord* out, uint16_t* next) \
  OP(14, convertSelToString, const SELEntryRecord* record, char* description, uint16_t descriptionSize, char* date, uint16_t dateSize, uint8_t* severity) \
  OP(15, clearSel) \
  OP(16, getChassisStatus, uint32_t* status) \
  OP(17, executeChassisCtrl, uint32_t control) \
  OP(18, setLanChanState, int32_t enable) \
  OP(19, getLanChanState, uint32_t* out) \
  OP(20, setLanChanPrivLimit, int32_t privilege) \
  OP(21, getLanChanPrivLimit, uint32_t* out) \
  OP(22, setPetState, int32_t enable) \
  OP(23, getPetState, uint32_t* out) \
  OP(24, getPefTblEntry, uint8_t entry, PefFilterEntry* out) \
  OP(25, setPefTblEntryAction, uint8_t entry, uint8_t action) \
  OP(26, getPefTblEntryAction, uint8_t entry, uint32_t* out) \
  OP(27, setPefTblEntryState, uint8_t entry, uint32_t enable) \
  OP(28, getPefTblEntryState, uint8_t entry, uint32_t* out) \
  OP(29, setPefAlertPolicyTblEntryState, uint8_t entry, uint32_t enable) \
  OP(30, getPefAlertPolicyTblEntryState, uint8_t entry, uint32_t* out) \
  OP(31, setSerialChanPrivLimit, int32_t privilege) \
  OP(32, getSerialChanPrivLimit, uint32_t* out) \
  OP(33, setUserIpmiLanState, uint8_t userId, int32_t on) \
  OP(34, getUserIpmiLanState, uint8_t userId, uint32_t* out) \
  OP(35, setUserIpmiLanPriv, uint8_t userId, uint32_t privilege) \
  OP(36, getUserIpmiLanPriv, uint8_t userId, uint32_t* out) \
  OP(37, setUserIpmiSerialPriv, uint8_t userId, int32_t privilege) \
  OP(38, getUserIpmiSerialPriv, uint8_t userId, uint32_t* out) \
  OP(39, setUsername, uint8_t userId, const char* name) \
  OP(40, getUsername, uint8_t userId, char* name16) \
  OP(41, setPassword, uint8_t userId, const char* password) \
  OP(42, validateUser, uint8_t userId, const char* name, const char* password) \
  OP(43, setUserState, uint8_t userId, uint32_t operation) \
  OP(44, getUserState, uint8_t userId, uint32_t* out) \
  OP(45, setUserIpmiSolState, uint8_t userId, int32_t on) \
  OP(46, getUserIpmiSolState, uint8_t userId, uint32_t* out) \
  OP(47, getMaxActiveSessions, uint64_t* out) \
  OP(48, getNumbActiveSessions, uint64_t* out) \
  OP(49, initiatePetAlertImmed, uint8_t destination, uint8_t stringSelector) \
  OP(50, setLanPetCommunityName, const char* community) \
  OP(51, getLanPetCommunityName, char* community19) \
  OP(52, setPetAlertDest, uint32_t destination, const uint8_t* address4) \
  OP(53, getPetAlertDest, uint32_t destination, uint8_t* address4) \
  OP(54, setNicGateway, const uint8_t* address4) \
  OP(55, getNicGateway, uint8_t* address4) \
  OP(56, setNicIpAddr, const uint8_t* address4) \
  OP(57, getNicIpAddr, uint8_t* address4) \
  OP(58, getNicMacAddr, uint8_t* mac6) \
  OP(59, setNicSubnetMask, const uint8_t* mask4) \
  OP(60, getNicSubnetMask, uint8_t* mask4) \
  OP(61, setNicUseDhcpState, int32_t useDhcp) \
  OP(62, getNicUseDhcpState, uint32_t* out) \
  OP(63, setNicVlanState, int32_t enable) \
  OP(64, getNicVlanState, uint32_t* out) \
  OP(65, setNicVlanID, uint32_t id) \
  OP(66, getNicVlanID, uint16_t* out) \
  OP(67, setNicVlanPriority, int32_t priority) \
  OP(68, getNicVlanPriority, uint8_t* out) \
  OP(69, setChanSecurityKey, uint32_t keyId, const uint8_t* key20) \
  OP(70, getChanSecurityKey, uint32_t keyId, uint8_t* key20) \
  OP(71, setSerialEchoCtrlState, int32_t on) \
  OP(72, getSerialEchoCtrlState, uint32_t* out) \
  OP(73, setSerialHandshakeState, int32_t on) \
  OP(74, getSerialHandshakeState, uint32_t* out) \
  OP(75, setSerialLineEditState, int32_t on) \
  OP(76, getSerialLineEditState, uint32_t* out) \
  OP(77, setSolState, int32_t enable) \
  OP(78, getSolState, uint32_t* out) \
  OP(79, setSerialBaudRate, uint64_t rate) \
  OP(80, getSerialBaudRate, uint64_t* out) \
  OP(81, setSerialConnectMode, uint32_t mode) \
  OP(82, getSerialConnectMode, uint32_t* out) \
  OP(83, setSerialDelBkspState, int32_t on) \
  OP(84, getSerialDelBkspState, uint32_t* out) \
  OP(85, setSerialFlowCtrl, uint32_t flow) \
  OP(86, getSerialFlowCtrl, uint32_t* out) \
  OP(87, setSerialInputNewLineSeq, int32_t sequence) \
  OP(88, getSerialInputNewLineSeq, uint32_t* out) \
  OP(89, setSerialNewLineSeq, uint32_t sequence) \
  OP(90, getSerialNewLineSeq, uint32_t* out) \
  OP(91, setSolAccumInterval, uint8_t interval) \
  OP(92, getSolAccumInterval, uint8_t* out) \
  OP(93, setSolBaudRate, uint64_t rate) \
  OP(94, getSolBaudRate, uint64_t* out) \
  OP(95, setSolMinReqPriv, int32_t privilege) \
  OP(96, getSolMinReqPriv, uint32_t* out) \
  OP(97, setSolSendThld, uint8_t threshold) \
  OP(98, getSolSendThld, uint8_t* out) \
  OP(99, setQorIpv6Group, uint32_t mask, const QorIpv6Group* in) \
  OP(100, getQorIpv6Group, QorIpv6Group* out) \
  OP(101, getQorIPv6ExtGroup, QorIPv6ExtGroup* out) \
  OP(102, setQorIPv6ExtGroup, uint32_t mask, const QorIPv6ExtGroup* in) \
  OP(103, setQorIPSecGroup, uint8_t index, uint32_t mask, const QorIPSecGroup* in) \
  OP(104, getQorIPSecGroup, uint8_t index, QorIPSecGroup* out) \
  OP(105, setQorIkeGroup, uint8_t index, uint32_t mask, const QorIkeGroup* in) \
  OP(106, getQorIkeGroup, uint8_t index, QorIkeGroup* out) \
  OP(107, getQorIPv6URLGroup, QorIPv6URLGroup* out) \
  OP(108, setQorIPv6URLGroup, uint32_t mask, const QorIPv6URLGroup* in) \
  OP(109, setQorNicLinkSetGroup, uint32_t mask, const QorNicLinkSetGroup* in) \
  OP(110, getQorNicLinkSetGroup, QorNicLinkSetGroup* out) \
  OP(111, setQorNicTeamingGroup, uint32_t mask, const QorNicTeamingGroup* in) \
  OP(112, getQorNicTeamingGroup, QorNicTeamingGroup* out) \
  OP(113, setQorLanTuneGroup, uint32_t mask, const QorLanTuneGroup* in) \
  OP(114, getQorLanTuneGroup, QorLanTuneGroup* out) \
  OP(115, setQorUserPriv, uint8_t user, uint32_t privilege) \
  OP(116, getQorUserPriv, uint8_t user, uint32_t* privilege) \
  OP(117, setQorSnmpGroup, uint32_t mask, const QorSnmpGroup* in) \
  OP(118, getQorSnmpGroup, QorSnmpGroup* out) \
  OP(119, setQorDnsDdnsGroup, uint32_t mask, const QorDnsDdnsGroup* in) \
  OP(120, getQorDnsDdnsGroup, QorDnsDdnsGroup* out) \
  OP(121, setQorAdCfg, uint32_t mask, const QorAdCfg* in) \
  OP(122, getQorAdCfg, QorAdCfg* out) \
  OP(123, setQorLDAPCfg, uint32_t mask, const QorLDAPCfg* in) \
  OP(124, getQorLDAPCfg, QorLDAPCfg* out) \
  OP(125, setQorUdCfg, uint8_t index, uint32_t mask, const QorUdCfg* in) \
  OP(126, getQorUdCfg, uint8_t index, QorUdCfg* out) \
  OP(127, setQorSmartCardCfg, uint32_t mask, const QorSmartCardCfg* in) \
  OP(128, getQorSmartCardCfg, QorSmartCardCfg* out) \
  OP(129, setQorSsadCfg, uint8_t index, uint32_t mask, const QorSsadCfg* in) \
  OP(130, getQorSsadCfg, uint8_t index, QorSsadCfg* out) \
  OP(131, setQorLDAPRoleGroupCfg, uint8_t index, uint32_t mask, const QorLDAPRoleGroupCfg* in) \
  OP(132, getQorLDAPRoleGroupCfg, uint8_t index, QorLDAPRoleGroupCfg* out) \
  OP(133, setQorEmailAlertCfg, uint8_t index, uint32_t mask, const QorEmailAlertCfg* in) \
  OP(134, getQorEmailAlertCfg, uint8_t index, QorEmailAlertCfg* out) \
  OP(135, setQorSslCfg, uint32_t mask, const QorSslCfg* in) \
  OP(136, getQorSslCfg, QorSslCfg* out) \
  OP(137, setQorSshCfg, uint32_t mask, const QorSshCfg* in) \
  OP(138, getQorSshCfg, QorSshCfg* out) \
  OP(139, setQorTelnetCfg, uint32_t mask, const QorTelnetCfg* in) \
  OP(140, getQorTelnetCfg, QorTelnetCfg* out) \
  OP(141, setQorWebServerCfg, uint32_t mask, const QorWebServerCfg* in) \
  OP(142, getQorWebServerCfg, QorWebServerCfg* out) \
  OP(143, setQorCrCfg, uint32_t mask, const QorCrCfg* in) \
  OP(144, getQorCrCfg, QorCrCfg* out) \
  OP(145, QorSetQorPostConsRedDisable, uint32_t mask, const QorCrCfg* in) \
  OP(146, QorGetQorPostConsRedDisable, QorCrCfg* out) \
  OP(147, QorSetQorLocalConsredDisable, uint32_t mask, const uint8_t* flags2) \
  OP(148, QorGetQorLocalConsredDisable, uint16_t* out) \
  OP(149, setQorVmCfg, uint32_t mask, const QorVmCfg* in) \
  OP(150, getQorVmCfg, QorVmCfg* out) \
  OP(151, getQorStatus, uint32_t* status) \
  GAP(152) \
  OP(153, getQorInfo, QorInfo* out) \
  OP(154, getQorPostResult, uint8_t* out251) \
  OP(155, setQorFwUpdate, uint32_t mask, const QorFwUpdate* in) \
  OP(156, getQorFwUpdate, QorFwUpdate* out) \
  OP(157, qorStartTftpFwUpdate) \
  OP(158, qorResetVmkeySize) \
  OP(159, setQorSerialShell, uint32_t mask, const QorSerialShell* in) \
  OP(160, getQorSerialShell, QorSerialShell* out) \
  OP(161, setQorMisc, uint32_t mask, const QorMisc* in) \
  OP(162, getQorMisc, QorMisc* out) \
  OP(163, setQorTimeZoneGroup, uint32_t mask, const QorTimeZoneGroup* in) \
  OP(164, getQorTimeZoneGroup, QorTimeZoneGroup* out) \
  OP(165, setQorOobSecurity, uint32_t mask, const QorOobSecurity* in) \
  OP(166, getQorOobSecurity, QorOobSecurity* out) \
  OP(167, getQorSessionInfo, uint16_t* count, QorSessionInfo* sessions32) \
  OP(168, getQorCoredump, QorBlobBuffer* out) \
  OP(169, getQorlogRecordCount, uint16_t* count) \
  OP(170, getQorlogRecord, uint32_t lineNumber, char* line1024) \
  OP(171, getQorlog, uint8_t* out) \
  OP(172, getQorTracelogRecordCount, uint16_t* count) \
  OP(173, getQorTracelogRecord, uint32_t lineNumber, char* line1024) \
  OP(174, getQorTracelog, uint8_t* out) \
  OP(175, qorGenerateCsr) \
  OP(176, getQorCsr, QorBlobBuffer* out) \
  OP(177, getQorCsrStatus, uint32_t* status) \
  OP(178, getQorServerCert, QorBlobBuffer* out) \
  OP(179, getQorServerCertView, QorBlobBuffer* out) \
  OP(180, setQorServerCert, const QorBlobBuffer* in) \
  OP(181, setQorServerKey, const QorBlobBuffer* in) \
  OP(182, setQorUserCert, const QorUserCertBuffer* in) \
  OP(183, setQorUserCaCert, const QorUserCertBuffer* in) \
  OP(184, getQorUserCertView, QorUserCertBuffer* inOut) \
  OP(185, getQorUserCaCertView, QorUserCertBuffer* inOut) \
  OP(186, getQorCaCert, QorBlobBuffer* out) \
  OP(187, getQorCaCertView, QorBlobBuffer* out) \
  OP(188, setQorCaCert, const QorBlobBuffer* in) \
  OP(189, setKrbKeytab, const QorBlobBuffer* in) \
  OP(190, setQorPKSSH, uint32_t user, uint32_t mask, const PkSshKeySet* in, uint32_t* controllerStatus) \
  OP(191, getQorPKSSH, uint32_t user, PkSshKeySet* out, uint32_t* controllerStatus) \
  OP(192, qorHardReset) \
  OP(193, qorSoftReset) \
  OP(194, qorGracefulReset) \
  OP(195, qorResetCfgToDefault) \
  OP(196, qorClearQorlog) \
  OP(197, qorClearCoredump) \
  OP(198, qorStartFwupdatePhase1) \
  OP(199, qorStartFwUpdatePhase2) \
  OP(200, getQorFwUpdateStatus, QorFwUpdateStatus* out) \
  OP(201, getQorFwUpdateRollback, const uint8_t* value) \
  OP(202, qorTestEmailAlert, uint32_t alert) \
  OP(203, qorClrAsrScreen) \
  OP(204, qorVmDisconnect) \
  OP(205, getQorPowerGroupStatus, uint8_t* powerOn) \
  OP(206, getQorPowerGroupAvailable, uint16_t* watts) \
  OP(207, getQorPowerGroupConsumption, uint16_t* watts) \
  OP(208, getQorPowerGroupMin, uint16_t* watts) \
  OP(209, getQorPowerGroupMax, uint16_t* watts) \
  OP(210, getQorPowerGroupCapWatts, uint16_t* watts) \
  OP(211, getQorPowerGroupPeakPower, uint16_t* watts) \
  OP(212, getQorPowerGroupPeakTime, uint32_t* time) \
  OP(213, getQorPowerGroupEnabled, uint8_t* enabled) \
  OP(214, clearQorPowerData, const uint8_t* flag) \
  OP(215, setQorPowerGroupCapWatts, const uint16_t* watts) \
  OP(216, enableQorPowerGroupCap, const uint8_t* value) \
  OP(217, getQorPowerGetLastMinAvg, uint16_t* watts) \
  OP(218, getQorPowerGetLastHourAvg, uint16_t* watts) \
  OP(219, getQorPowerGetLastDayAvg, uint16_t* watts) \
  OP(220, getQorPowerGetLastWeekAvg, uint16_t* watts) \
  OP(221, getQorPowerGetLastHourMinPower, uint16_t* watts) \
  OP(222, getQorPowerGetLastHourMinTime, uint32_t* time) \
  OP(223, getQorPowerGetLastHourMaxPower, uint16_t* watts) \
  OP(224, getQorPowerGetLastHourMaxTime, uint32_t* time) \
  OP(225, getQorPowerGetLastDayMinPower, uint16_t* watts) \
  OP(226, getQorPowerGetLastDayMinTime, uint32_t* time) \
  OP(227, getQorPowerGetLastDayMaxPower, uint16_t* watts) \
  OP(228, getQorPowerGetLastDayMaxTime, uint32_t* time) \
  OP(229, getQorPowerGetLastWeekMinPower, uint16_t* watts) \
  OP(230, getQorPowerGetLastWeekMinTime, uint32_t* time) \
  OP(231, getQorPowerGetLastWeekMaxPower, uint16_t* watts) \
  OP(232, getQorPowerGetLastWeekMaxTime, uint32_t* time) \
  OP(233, getQorPowerGetInstHeadroom, uint16_t* watts) \
  OP(234, getQorPowerGetPeakHeadroom, uint16_t* watts) \
  OP(235, getQorPowerActualAmperage, uint16_t* tenthsAmp) \
  OP(236, getQorPowerCumulPower, uint32_t* energy) \
  OP(237, getQorPowerCumulPowTimeStamp, uint32_t* time) \
  OP(238, getQorPowerPeakAmp, uint16_t* tenthsAmp) \
  OP(239, getQorPowerPeakAmpTimeStamp, uint32_t* time) \
  OP(240, setPowerPeakPowerClear, const uint8_t* flag) \
  OP(241, setQorPowerCumulPowerClear, const uint8_t* flag) \
  OP(242, getQorPciePowerAllocation, uint16_t* value) \
  OP(243, setQorPciePowerAllocation, uint32_t value) \
  OP(244, getQorPowerSupplyMaxInPower, uint32_t index, uint16_t* watts) \
  OP(245, getQorPowerSupplyMaxOpPower, uint32_t index, uint16_t* watts) \
  OP(246, getQorPowerSupplyFwVer, uint32_t index, uint8_t* version8) \
  OP(247, getQorPowerSupplyStatus, uint32_t index, uint8_t* statusBits) \
  OP(248, getQorPowerSupplyCurrDraw, uint32_t index, uint16_t* tenthsAmp) \
  OP(249, getQorPowerSupplyType, uint32_t index, uint16_t* type) \
  OP(250, getQorMemvolSDSize, uint32_t* size, uint32_t* cardStatus) \
  GAP(251) \
  OP(252, getQorMemvolSDAvailableSize, uint32_t* size, uint32_t* cardStatus) \
  OP(253, getQorMemvolSDHealth, uint32_t* health, uint32_t* cardStatus) \
  OP(254, getQorMemvolSDType, uint32_t* type, uint32_t* cardStatus) \
  OP(255, getQorMemvolSDEnabled, uint32_t* flag, uint32_t* cardStatus) \
  OP(256, setQorMemvolSDEnable, const uint32_t* value, uint32_t* cardStatus) \
  GAP(257) \
  OP(258, getQorMemvolSDWriteProtect, uint32_t* flag, uint32_t* cardStatus) \
  OP(259, getQorMemvolSDBootPartition, uint32_t* value, MemvolPartitionLabel* label, uint32_t* cardStatus) \
  OP(260, setQorMemvolSDBootPartition, const uint32_t* value, const MemvolPartitionLabel* label, uint32_t* cardStatus) \
  OP(261, getQorMemvolSDStatus, MemvolStatusRecord* status, uint32_t* cardStatus) \
  OP(262, getQorMemvolSDInitialized, uint32_t* flag, uint32_t* cardStatus) \
  OP(263, getQorMemvolSDPresent, uint32_t* flag, uint32_t* cardStatus) \
  OP(264, getMemvolPartitionSize, uint32_t index, uint32_t* size, uint32_t* cardStatus) \
  OP(265, getMemvolPartitionEmulationType, uint32_t index, uint32_t* emulation, uint32_t* cardStatus) \
  OP(266, getMemvolPartitionOSVolLabel, uint32_t index, MemvolPartitionLabel* label, uint32_t* cardStatus) \
  GAP(267) \
  GAP(268) \
  OP(269, getMemvolPartitionFormatType, uint32_t index, uint32_t* format, uint32_t* cardStatus) \
  OP(270, getMemvolPartitionAccessType, uint32_t index, uint32_t* accessType, uint32_t* cardStatus) \
  OP(271, setMemvolPartitionAccessType, uint32_t accessType, const uint32_t* partitionMask, uint32_t* cardStatus) \
  OP(272, getMemvolPartitionAttachState, uint32_t index, uint32_t* state, uint32_t* cardStatus) \
  OP(273, setMemvolPartitionAttach, uint32_t partitionMask, uint32_t* cardStatus) \
  OP(274, setMemvolPartitionDetach, uint32_t partitionMask, uint32_t* cardStatus) \
  OP(275, getQorMemvolPartitionStatus, MemvolStatusRecord* records16, uint32_t* cardStatus) \
  OP(276, getQorMemvolPartitionStatusIndex, MemvolStatusRecord* record, uint32_t selector, uint32_t* cardStatus) \
  OP(277, getQorMemvolPartitionIndexInfo, uint16_t* partitionMask, uint32_t* cardStatus) \
  OP(278, MemvolPartitionCreate, uint32_t index, const MemvolPartitionLabel* label, uint8_t emulation, uint8_t format, uint8_t accessType, uint32_t sizeMb, uint32_t* cardStatus) \
  OP(279, MemvolPartitionDelete, uint32_t partitionMask, uint32_t* cardStatus) \
  OP(280, getQorVMediaSharingGroup, QorVMediaSharingGroup* out) \
  OP(281, setQorVMediaSharingGroup, uint32_t mask, const QorVMediaSharingGroup* in) \
  OP(282, getQorRemoteSysLogGroup, QorRemoteSysLogGroup* out) \
  OP(283, setQorRemoteSysLogGroup, uint32_t mask, const QorRemoteSysLogGroup* in) \
  OP(284, getPetIpv6AlertDest, uint32_t destination, char* text) \
  OP(285, setPetIpv6AlertDest, uint32_t destination, const char* text) \
  OP(286, QorSetQorPostConfigDisable, uint32_t mask, const uint8_t* flags2) \
  OP(287, QorGetQorPostConfigDisable, uint16_t* out) \
  OP(288, QorSetQorLocalConfigDisable, uint32_t mask, const uint8_t* flags2) \
  OP(289, QorGetQorLocalConfigDisable, uint16_t* out) \
  QOR_PRIV(290) \
  OP(291, setQorAdSrvLookUp, uint32_t mask, const QorAdSrvLookUp* in) \
  OP(292, getQorAdSrvLookUp, QorAdSrvLookUp* out) \
  OP(293, getQorSensorRedundancyPolicy, uint32_t unused, uint8_t* policy) \
  OP(294, setQorSensorRedundancyPolicy, uint32_t unused, uint8_t policy) \
  OP(295, getQorSensorRedundancyCap, uint32_t unused, uint8_t* capabilities) \
  OP(296, getQorSensorRedundancyStatus, uint32_t unused, uint8_t* state) \
  OP(297, setQorSessionClose, uint32_t mask, const QorSessionClose* request, uint32_t* controllerStatus) \
  OP(298, getNicSelection, uint8_t* mode) \
  OP(299, getLOMStatus, uint8_t* selectorValue) \
  OP(300, KcsPtQorCheckMw, uint32_t* available) \
  OP(301, KcsPtQorProcessCmd, const char* text, char* reply, uint32_t capacity) \
  OP(302, KcsPtQorTransferFile, const uint8_t* buffer, uint8_t fileType, uint32_t length, void* unused) \
  OP(303, KcsPtQorReceiveFile, uint8_t* destination, uint8_t fileType, uint32_t capacity) \
  OP(304, KcsPtQorReceiveLargeFile, uint8_t* destination, uint8_t fileType, uint32_t capacity) \
  OP(305, KcsPtSetDebug) \
  OP(306, KcsPtQorExitStatus, uint32_t* exitStatus) \
  OP(307, KcsPtQorProcessCmd_Proxy, const char* text, char* reply, uint32_t capacity)

// Operation types: QorIpmiFn_<operation>.
#define QOR_IPMI_FN_TYPE(slot, name, ...) typedef QorIpmiStatus (*QorIpmiFn_##name)(QorIpmi* __VA_OPT__(, ) __VA_ARGS__);
// Expands to nothing. Gaps and the private data slot have no operation type, and the offset checks
// further down use it again for the gaps, so it must stay defined until after them.
#define QOR_IPMI_NO_TYPE(slot)
// Makes one function pointer type for each OP entry. The optional comma matters for operations
// without further parameters: clearSel becomes a function taking just QorIpmi*, while
// getNumbOfSdrEntries takes QorIpmi* and uint16_t*. Changing a parameter in the list changes the
// type, so an operation stored in that slot with the old signature no longer compiles without a
// cast.
QOR_IPMI_SLOTS(QOR_IPMI_FN_TYPE, QOR_IPMI_NO_TYPE, QOR_IPMI_NO_TYPE)
#undef QOR_IPMI_FN_TYPE

struct QorIpmi {
// The field bears the operation's own name, and the slot number is not used here. Placement
// therefore comes from the order of the list alone, which is why the numbers are checked
// separately below.
#define QOR_IPMI_OP_FIELD(slot, name, ...) QorIpmiFn_##name name;
// A gap still takes up one pointer, named after its number, for example unused152. Without it,
// getQorInfo would slide from slot 153 to 152 and the operations after it would move as well.
#define QOR_IPMI_GAP_FIELD(slot) void* unused##slot;
// The private data pointer sits among the operations and not at an end, so slots 291 to 307 lie
// behind it. Code that walks the table by number must not treat this slot as something to call.
#define QOR_IPMI_PRIV_FIELD(slot) QorIpmiPrivateData* pPrivateData;
  // Expands to the whole body of the struct, one pointer-sized member for each list entry. An
  // operation can then be added or retyped in the list without touching this definition.
  QOR_IPMI_SLOTS(QOR_IPMI_OP_FIELD, QOR_IPMI_GAP_FIELD, QOR_IPMI_PRIV_FIELD)
#undef QOR_IPMI_OP_FIELD
#undef QOR_IPMI_GAP_FIELD
#undef QOR_IPMI_PRIV_FIELD
};

// Counts slots 0 to 307, gaps and private data included. It also sizes the name array and bounds
// the slot argument in QorIpmiSlotValue and QorIpmiSlotName, so 307 is the last number they accept
// and 308 is refused.
inline constexpr int QOR_IPMI_SLOT_COUNT = 308;
// Written separately from the list's QOR_PRIV entry, and the checks below compare against the list
// and not against this constant. If the private data ever moved, both would have to change
// together.
inline constexpr int QOR_IPMI_PRIVATE_DATA_SLOT = 290;
// Stops the build if an entry is added or dropped without adjusting the count, or if padding
// creeps in. With 8-byte pointers the table must be exactly 2464 bytes (308 times 8).
static_assert(sizeof(QorIpmi) == QOR_IPMI_SLOT_COUNT * sizeof(void*));
// The size check alone would accept two entries that traded places, so each operation's written
// number is compared with its real offset. With 8-byte pointers getSel, slot 13, has to start at
// byte 104; were it listed before slot 12, it would start at 96 and the build would stop.
#define QOR_IPMI_CHECK_OP(slot, name, ...) static_assert(offsetof(QorIpmi, name) == (slot) * sizeof(void*));
// The same test for the data pointer, which has no operation name to go by: slot 290 has to start
// at byte 2320 when pointers are 8 bytes wide.
#define QOR_IPMI_CHECK_PRIV(slot) static_assert(offsetof(QorIpmi, pPrivateData) == (slot) * sizeof(void*));
// Gaps get no check of their own, but a lost or doubled one is still caught, because it shifts the
// operations after it. Dropping slot 267, for example, would put getMemvolPartitionFormatType at
// position 268 while its entry says 269.
QOR_IPMI_SLOTS(QOR_IPMI_CHECK_OP, QOR_IPMI_NO_TYPE, QOR_IPMI_CHECK_PRIV)
#undef QOR_IPMI_CHECK_OP
#undef QOR_IPMI_CHECK_PRIV
#undef QOR_IPMI_NO_TYPE

// Slot n of a table as a raw pointer value (null when empty), for checks over the whole table.
const void* QorIpmiSlotValue(const QorIpmi* table, int slot);
// Name of the operation of slot n ("" for a slot that always stays null, "pPrivateData" for 290).
const char* QorIpmiSlotName(int slot);

// Calls an operation through a table, or returns `missing` without calling anything when the table
// or the slot is empty (after a failed load the table exists with every slot null).
template <auto Field, typename... Args>
QorIpmiStatus QorIpmiCall(QorIpmi* table, QorIpmiStatus missing, Args... args) {
  // Field is a member pointer fixed at compile time, as in QorIpmiCall<&QorIpmi::clearSel>(table,
  // QOR_IPMI_NOT_READY). The table is tested first, so the slot is not read through a null
  // pointer. An operation may itself return the value given as missing; a caller that must tell
  // the two cases apart should pick a code the operation does not use.
  if (table == nullptr || table->*Field == nullptr) return missing;
  // The table goes in as the first argument without the caller repeating it. The other arguments
  // are copied, which still lets output pointers work, since the copy points at the caller's
  // storage. Their types are deduced before the call, so a literal 0 for a pointer parameter
  // arrives as an int and does not compile; nullptr does.
  return (table->*Field)(table, args...);
}

// One per table, zero-filled at creation.
struct QorIpmiPrivateData {
  QorIpmiInitParams* pInitParams;
  // The library's function table. Both the pointer and single entries in it can be null, so
  // loadChanNumbers and getQorStatus test the table and then the functions they want before
  // calling through it.
  HxlFunctionTable* pHxl;
  uint32_t selCacheAttached;
  uint32_t sdrCacheAttached;
  // Set to 1 as the last step of a successful loadChanNumbers, and the five numbers below count as
  // loaded only then. Once it is set, loadChanNumbers returns at once and does not ask the
  // controller again, so a later change of channel layout is not picked up while it stays set.
  uint32_t chanNumbersLoaded;
  // Set to 0 by loadChanNumbers without a query. It is also 0 in a fresh, zero-filled record, so
  // the value does not show whether loading has taken place; chanNumbersLoaded does.
  uint8_t ipmbChannel;
  // Starts as 1 during loading and is replaced by a probed channel that reports a LAN medium. If
  // several do, the last one probed stays: with LAN on channels 1 and 3 the result is 3.
  uint8_t lanChannel;
  // The one number without a default in loadChanNumbers. If no channel reports a serial medium, it
  // keeps the 0 from the zero fill, and getSerialChanNumb still returns success with that 0, the
  // same number as ipmbChannel.
  uint8_t serialChannel;
  // Set to 0x0E, which IPMI reserves to mean the channel the request itself arrives on, so there
  // is nothing to probe.
  uint8_t presentChannel;
  // Set to 0x0F, the number IPMI reserves for the system interface. It lies outside the probed
  // range of 1 to 7.
  uint8_t systemChannel;
  // The configuration layer's group caches, log caches and status words follow here.
  QorGroupCache groups;
  // Starts at 0 with the rest of the zero-filled record, so a new table begins with no valid trace
  // log lines in the cache that follows.
  uint32_t traceLogCacheValid;
  LogLineCache traceLogCache;
  // Kept apart from traceLogCacheValid, so that one log's cache can be valid while the other's is
  // not.
  uint32_t qorLogCacheValid;
  LogLineCache qorLogCache;
  // The controller's status byte of a refused session close or SSH-key operation (kept by the
  // transport; handed out by those operations).
  uint32_t lastExtCfgStatus;
};

// Process-wide state of the link.
extern QorIpmi* g_pQorIpmi;
// Null at program start, like the table and private data pointers beside it, so code that uses one
// of them must allow for running before start-up has filled it in.
extern QorIpmiInitParams* g_pInitParams;
// The functions in qoripmi.cpp do not read this one: they use table->pPrivateData or the pointer
// passed to them. Changing it alone therefore does not redirect them to another record.
extern QorIpmiPrivateData* g_pPrivateData;
extern uint32_t g_sdrIndexSel;
// Links getQorStatus, which stores 0x51 here, with getQorType and getSpecificQorType, which read
// it. It is 0 until something is stored, and both readers answer 0 for values they do not list, so
// 0 from them can mean either "not set yet" or "not listed".
extern uint16_t qexaPresent;
// Begins as 0x26 and becomes 0x20 once getQorStatus gets past its null checks. Code that reads it
// can see either value, depending on whether that call has been made.
extern uint32_t g_IpmiQorRSSA;
extern const uint8_t IPMI_QOR_IANA[3];

// Has the signature of slot 151, so it can be stored there directly. The bits are ORed into
// *status, so the caller has to set it beforehand: 0 becomes 0x0F, while 0x10 becomes 0x1F. A null
// table still sets those bits but returns QOR_IPMI_INVALID_PARAMETER, so the return value must be
// checked too.
QorIpmiStatus getQorStatus(QorIpmi* table, uint32_t* status);
// The controller's initialisation status byte (extended configuration 0x1A, index 0).
QorIpmiStatus getQorInitStatus(QorIpmi* table, uint32_t* out);
// Takes no table because it only looks at qexaPresent: 0x81 gives 1 and other values give 0.
uint32_t getQorType();
// A finer split of the same global: 0x81, 0x8F, 7 and 1 give 1, 2, 3 and 4, and the rest give 0.
// Its numbers are not those of getQorType: for 0x8F this returns 2 while getQorType returns 0.
uint32_t getSpecificQorType();

// Returns a pointer to constant text, also for an unknown code, so the result can go straight into
// a format string argument and must not be freed.
const char* QorIpmiGetStatusStr(uint32_t code);
// Takes the completion code alone, so a wider status has to be masked first, as loadChanNumbers
// does with status & 0xFF. A status of 0x1C3 then reads as 0xC3, the timeout text; unmasked, it
// would fall outside the ranges and give "Unknown Completion Code".
const char* getIpmiCompletionCodeStr(int code);

// The getters below call this themselves, so calling it early just moves the cost. The first
// successful run can be slow: with three timeouts before each answer it sends 28 queries (7
// channels times 4 attempts) and sleeps 21 times. A channel that still times out on the fourth
// attempt fails the whole load.
QorIpmiStatus loadChanNumbers(QorIpmiPrivateData* priv);
// Like the four getters after it, this may block on the first call while the channels are probed,
// and is a plain memory read after that.
QorIpmiStatus getIpmbChanNumb(QorIpmiPrivateData* priv, uint8_t* channel);
// On failure *channel is left as it was, so a caller must check the status before using the
// number.
QorIpmiStatus getLanChanNumb(QorIpmiPrivateData* priv, uint8_t* channel);
QorIpmiStatus getSerialChanNumb(QorIpmiPrivateData* priv, uint8_t* channel);
// Although this number is a constant, it is handed out only after the load has succeeded. A
// failing query on some unrelated channel therefore makes this getter, and those for the IPMB and
// system channels, fail too.
QorIpmiStatus getPresentChanNumb(QorIpmiPrivateData* priv, uint8_t* channel);
QorIpmiStatus getSystemChanNumb(QorIpmiPrivateData* priv, uint8_t* channel);
