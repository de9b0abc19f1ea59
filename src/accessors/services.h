// Serial shell, IPMI serial, SOL, network service, local lock-out, IP filter, IPsec and IKE
// accessors, and their provider rows (in each class's row order).
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Getter and setter pairs; read-only getters and the indexed forms follow.
#define QOR_SERVICE_ACCESSORS(X)                                                                          \
  X(SerialEnabled, SerialEnable) X(SerialGetShellType, SerialSetShellType)                                \
  X(SerialRedirectEnabled, SerialRedirectEnable) X(SerialGetIdleTimeout, SerialSetIdleTimeout)            \
  X(SerialGetBaudRate, SerialSetBaudRate) X(SerialAuthDisabled, SerialAuthDisable)                        \
  X(SerialGetEscKey, SerialSetEscKey) X(SerialGetHistBufferSize, SerialSetHistBufferSize)                 \
  X(SerialGetConsoleLoginCommand, SerialSetConsoleLoginCommand)                                           \
  X(IpmiSerialGetConnectionMode, IpmiSerialSetConnectionMode) X(IpmiSerialGetBaudRate, IpmiSerialSetBaudRate) \
  X(IpmiSerialGetFlowControl, IpmiSerialSetFlowControl)                                                   \
  X(IpmiSerialGetChannelPrivilegeLimit, IpmiSerialSetChannelPrivilegeLimit)                               \
  X(IpmiSerialGetLineEditing, IpmiSerialSetLineEditing) X(IpmiSerialGetDeleteControl, IpmiSerialSetDeleteControl) \
  X(IpmiSerialGetEchoControl, IpmiSerialSetEchoControl)                                                   \
  X(IpmiSerialGetHandshakeControl, IpmiSerialSetHandshakeControl)                                         \
  X(IpmiSerialGetNewlineSequence, IpmiSerialSetNewlineSequence)                                           \
  X(IpmiSerialGetInputNLSequence, IpmiSerialSetInputNLSequence)                                           \
  X(SolEnabled, SolEnable) X(SolGetBaudRate, SolSetBaudRate)                                              \
  X(SolGetChannelPrivilegeLimit, SolSetChannelPrivilegeLimit)                                             \
  X(SolGetAccumulateInterval, SolSetAccumulateInterval) X(SolGetSendThreshold, SolSetSendThreshold)       \
  X(WebserverEnabled, WebserverEnable) X(WebserverGetMaxConnections, WebserverSetMaxConnections)          \
  X(WebserverGetIdleTimeout, WebserverSetIdleTimeout)                                                     \
  X(WebserverGetHttpPortNumber, WebserverSetHttpPortNumber)                                               \
  X(WebserverGetHttpsPortNumber, WebserverSetHttpsPortNumber)                                             \
  X(SshEnabled, SshEnable) X(SshGetMaxConnections, SshSetMaxConnections)                                  \
  X(SshGetIdleTimeout, SshSetIdleTimeout) X(SshGetPortNumber, SshSetPortNumber)                           \
  X(TelnetEnabled, TelnetEnable) X(TelnetGetMaxConnections, TelnetSetMaxConnections)                      \
  X(TelnetGetIdleTimeout, TelnetSetIdleTimeout) X(TelnetGetPortNumber, TelnetSetPortNumber)               \
  X(Telnet7fBackspaceEnabled, Telnet7fBackspaceEnable)                                                    \
  X(ConsredEnabled, ConsredEnable) X(ConsredGetMaxConnections, ConsredSetMaxConnections)                  \
  X(ConsredGetKMPortNumber, ConsredSetKMPortNumber) X(ConsredGetVideoPortNumber, ConsredSetVideoPortNumber) \
  X(ConsredEncryptionEnabled, ConsredEncryptionEnable)                                                    \
  X(ConsredLocalServerVideoEnabled, ConsredLocalServerVideoEnable)                                        \
  X(ConsredIEConsoleUsesJavaEnabled, ConsredIEConsoleUsesJavaEnable)                                      \
  X(PostConsredDisabled, PostConsredDisable) X(LocalConsredDisabled, LocalConsredDisable)                 \
  X(ConsredGetAccessPriv, ConsredSetAccessPriv)                                                           \
  X(TqbCfgDisabled, TqbCfgDisable) X(LocalCfgDisabled, LocalCfgDisable)                                   \
  X(SmclpEnabled, SmclpEnable) X(SmclpGetMaxConnections, SmclpSetMaxConnections)                          \
  X(SmclpGetIdleTimeout, SmclpSetIdleTimeout)                                                             \
  X(QorctlEnabled, QorctlEnable) X(QorctlGetMaxConnections, QorctlSetMaxConnections)                      \
  X(QorctlGetIdleTimeout, QorctlSetIdleTimeout)                                                           \
  X(SCLEnabled, SCLEnable) X(CRLEnabled, CRLEnable)                                                       \
  X(SecEnforcedClientIpEnabled, SecEnforcedClientIpEnable) X(SecGetEnforcedClientIp, SecSetEnforcedClientIp) \
  X(SecGetEnforcedClientIpMask, SecSetEnforcedClientIpMask)                                               \
  X(SecGetEnforcedIpBlockEnabled, SecSetEnforcedIpBlockEnable)                                            \
  X(SecGetEnforcedIpBlockFailcount, SecSetEnforcedIpBlockFailcount)                                       \
  X(SecGetEnforcedIpBlockFailWindow, SecSetEnforcedIpBlockFailWindow)                                     \
  X(SecGetEnforcedIpBlockPenaltyTime, SecSetEnforcedIpBlockPenaltyTime)
// These names have a getter and no setter, so X takes one argument here and two in the pair list.
// SerialAccessorEntries and QorctlAccessorEntries put a null setter beside theirs.
// SerialGetMaxSessions and QorctlGetActiveConnections return a status and write no text, so a
// caller has to check the status before it reads the buffer.
#define QOR_SERVICE_READ_ONLY(X)                                                                          \
  X(SerialGetMaxSessions) X(WebserverGetActiveConnections) X(SshGetActiveConnections)                     \
  X(TelnetGetActiveConnections) X(ConsredGetActiveConnections) X(SmclpGetActiveConnections)               \
  X(QorctlGetActiveConnections)

// The indexed pairs are kept in a list of their own because their functions take an index as first
// parameter. Each line but the last must end in a backslash. A comment with two slashes inside the
// list would swallow the lines after it, since lines are joined before comments are removed.
#define QOR_POLICY_ACCESSORS(X)                                                                           \
  X(IPSecGetFrPlyName, IPSecSetFrPlyName) X(IPSecGetRemoteAddr, IPSecSetRemoteAddr)                       \
  X(IPSecGetRemotePrefix, IPSecSetRemotePrefix) X(IPSecGetProtocolPort, IPSecSetProtocolPort)             \
  X(IPSecGetProtocolPortDir, IPSecSetProtocolPortDir) X(IPSecGetLocalPort, IPSecSetLocalPort)             \
  X(IPSecGetLocalPortDir, IPSecSetLocalPortDir) X(IPSecGetRemotePort, IPSecSetRemotePort)                 \
  X(IPSecGetRemotePortDir, IPSecSetRemotePortDir) X(IPSecGetTrnfmGrp, IPSecSetTrnfmGrp)                   \
  X(IPSecGetTrnfmGrpSet, IPSecSetTrnfmGrpSet) X(IPSecGetTunnelAddr, IPSecSetTunnelAddr)                   \
  X(IPSecGetTunnelTrnfmGrp, IPSecSetTunnelTrnfmGrp) X(IPSecGetTunnelTrnfmGrpSet, IPSecSetTunnelTrnfmGrpSet) \
  X(IkeGetFrPlyName, IkeSetFrPlyName) X(IkeGetRemoteAddr, IkeSetRemoteAddr)                               \
  X(IkeGetRemotePrefix, IkeSetRemotePrefix) X(IkeGetSaLifetime, IkeSetSaLifetime)                         \
  X(IkeGetPfsMode, IkeSetPfsMode) X(IkeGetDhGrp, IkeSetDhGrp) X(IkeGetAuth, IkeSetAuth)                   \
  X(IkeGetEncryption, IkeSetEncryption) X(IkeGetHash, IkeSetHash)
// Indexed getters without a setter. They need their own list because the pair macro would demand a
// second name.
#define QOR_POLICY_READ_ONLY(X) X(IPSecGetInstanceID) X(IkeGetInstanceID)

// Turns one list entry into two prototypes: X(SerialEnabled, SerialEnable) declares
// SerialEnabled(char* out, uint16_t size) and SerialEnable(const char* value). The semicolons are
// part of the macro, so the list entries need no separator. The accessor tables store these
// functions directly, so a changed signature here must be matched by the definitions and by
// AccessorEntry.
#define QOR_DECLARE_SERVICE_PAIR(get, set) \
  AccessorStatus get(char* out, uint16_t size); \
  AccessorStatus set(const char* value);
// The size is the room in out and counts the terminator: a getter for a single digit asks for at
// least 2. Being 16 bits wide, it turns a caller's 65536 into 0.
#define QOR_DECLARE_SERVICE_GET(get) AccessorStatus get(char* out, uint16_t size);
// Same as the service pair with the index in front, in getter and setter alike. The index has
// eight bits, so an argument of 256 would arrive as 0.
#define QOR_DECLARE_POLICY_PAIR(get, set) \
  AccessorStatus get(uint8_t index, char* out, uint16_t size); \
  AccessorStatus set(uint8_t index, const char* value);
// The getter half of the indexed pair, for names that can only be read.
#define QOR_DECLARE_POLICY_GET(get) AccessorStatus get(uint8_t index, char* out, uint16_t size);
// The four expansions declare every name in the lists. A name added to a list still needs a
// definition with exactly this signature: one with other parameters is a separate overload, and
// calls through the declaration then fail at link time. The helper macros are undefined afterwards
// so that they do not reach the including files, while the lists stay defined and can be expanded
// again with another X.
QOR_SERVICE_ACCESSORS(QOR_DECLARE_SERVICE_PAIR)
QOR_SERVICE_READ_ONLY(QOR_DECLARE_SERVICE_GET)
QOR_POLICY_ACCESSORS(QOR_DECLARE_POLICY_PAIR)
QOR_POLICY_READ_ONLY(QOR_DECLARE_POLICY_GET)
#undef QOR_DECLARE_SERVICE_PAIR
#undef QOR_DECLARE_SERVICE_GET
#undef QOR_DECLARE_POLICY_PAIR
#undef QOR_DECLARE_POLICY_GET


std::span<const AccessorEntry> SerialAccessorEntries();
// A span holds only a pointer and a length, so the table behind it must outlive the call. A local
// array without static would leave the caller with a dangling view.
std::span<const AccessorEntry> IpmiSerialAccessorEntries();
std::span<const AccessorEntry> SolAccessorEntries();
std::span<const AccessorEntry> WebserverAccessorEntries();
std::span<const AccessorEntry> SshAccessorEntries();
std::span<const AccessorEntry> TelnetAccessorEntries();
std::span<const AccessorEntry> ConsredAccessorEntries();
std::span<const AccessorEntry> LocalConfigAccessorEntries();
std::span<const AccessorEntry> SmclpAccessorEntries();
// The order of the rows is the order in which the table lists them, not that of the macro lists:
// ActiveSessions stands third, before IdleTimeout, although its getter is declared in the separate
// read-only list.
std::span<const AccessorEntry> QorctlAccessorEntries();
std::span<const AccessorEntry> SmartCardAccessorEntries();
// Seven rows, each with both a getter and a setter: three for the address range and four for the
// blocking.
std::span<const AccessorEntry> SecAccessorEntries();
// The indexed tables have their own entry type, because a function with a leading index does not
// fit the pointers of AccessorEntry. Code that walks the plain tables therefore cannot take this
// span.
std::span<const IndexedAccessorEntry> IPSecAccessorEntries();
std::span<const IndexedAccessorEntry> IkeAccessorEntries();
