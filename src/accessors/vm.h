// Virtual media and network share accessors, and the operations behind the virtual-media methods.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

// Getters fill a caller-owned buffer of size bytes and setters take a terminated text, so both fit
// an AccessorEntry row. As size is 16 bits wide, 65536 would arrive as 0.
AccessorStatus VirtMedAttached(char* out, uint16_t size);
AccessorStatus VirtMedAttach(const char* value);
AccessorStatus VirtMedGetMaxConnections(char* out, uint16_t size);
AccessorStatus VirtMedSetMaxConnections(const char* value);
AccessorStatus VirtMedGetActiveConnections(char* out, uint16_t size);
AccessorStatus VirtMedGetPortNumber(char* out, uint16_t size);
AccessorStatus VirtMedSetPortNumber(const char* value);
AccessorStatus VirtMediaGetSslPortNumber(char* out, uint16_t size);
AccessorStatus VirtMediaSetSslPortNumber(const char* value);
AccessorStatus VirtMedEncryptionEnabled(char* out, uint16_t size);
AccessorStatus VirtMedEncryptionEnable(const char* value);
AccessorStatus VirtMedKeyEnabled(char* out, uint16_t size);
AccessorStatus VirtMedKeyEnable(const char* value);
AccessorStatus VirtMedGetImagePath(char* out, uint16_t size);
AccessorStatus VirtMedSetImagePath(const char* value);
AccessorStatus VirtMedGetImageFileName(char* out, uint16_t size);
AccessorStatus VirtMedSetImageFileName(const char* value);
AccessorStatus VirtMedGetImageType(char* out, uint16_t size);
AccessorStatus VirtMedSetImageType(const char* value);
AccessorStatus VirtMedBootOnceEnabled(char* out, uint16_t size);
AccessorStatus VirtMedBootOnceEnable(const char* value);
AccessorStatus VirtMedFloppyEmulEnabled(char* out, uint16_t size);
AccessorStatus VirtMedFloppyEmulEnable(const char* value);
AccessorStatus VirtMedSDCardRWStatus(char* out, uint16_t size);
AccessorStatus QVDriveEnabled(char* out, uint16_t size);
AccessorStatus QVDriveEnable(const char* value);
std::span<const AccessorEntry> VirtMedAccessorEntries();

// Neither lock call takes or hands back a handle, so the returned status is all a caller has to
// learn whether it worked.
AccessorStatus VirtMedAcquireLock();
AccessorStatus VirtMedReleaseLock();
AccessorStatus VirtMedImageServerConnect();
AccessorStatus VirtMedImageServerDisconnect();
AccessorStatus VirtMedDisconnectDevices();
// The card's status comes back through cardStatus, apart from the returned AccessorStatus.
AccessorStatus VirtMedResetKey(uint32_t* cardStatus);

AccessorStatus VMediaSharingGetEnable(char* out, uint16_t size);
// The text "true" is refused for its length, while "x" fits in one character and so switches
// sharing off.
AccessorStatus VMediaSharingSetEnable(const char* value);
AccessorStatus VMediaSharingGetUserName(char* out, uint16_t size);
AccessorStatus VMediaSharingSetUserName(const char* value);
AccessorStatus VMediaSharingSetPassword(const char* value);  // write-only
AccessorStatus VMediaSharingGetShareName(char* out, uint16_t size);
AccessorStatus VMediaSharingSetShareName(const char* value);
// The span views a static table, so it stays valid after the call. The Password row has a null
// getter, which code walking the table must test for before calling it.
std::span<const AccessorEntry> VMediaSharingAccessorEntries();
