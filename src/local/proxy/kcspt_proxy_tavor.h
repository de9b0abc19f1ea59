// The proxy partition state: the update partition ("SECUPD") opened for a firmware image pushed to
// the chassis controller. A twin of the shared partition-session record (tavor_session.h); each step
// flag is SYSCORE_STEP_NOT_TRIED (2), SYSCORE_STEP_DONE (0) or SYSCORE_STEP_FAILED (1).
#pragma once
#include <cstddef>
#include <cstdint>

extern uint8_t begin_tavor_session_proxy;
extern uint8_t create_tavor_partition_proxy;
extern uint8_t attach_tavor_partition_proxy;
extern uint32_t proxy_did_tavor_succeed;  // 0 once opening the partition failed at any step
extern uint8_t tvr_hdl_lsb_proxy;         // session byte of the session begin
extern uint8_t tvr_hdl_msb_proxy;         // key byte
extern uint8_t part_index_lsb_proxy;
extern uint8_t part_index_msb_proxy;
extern uint32_t proxy_u32Status;
extern char part_name_tavor[7];
extern uint8_t proxy_part_type;           // size byte of the create step
extern uint32_t size_proxy;               // third argument of the create step (ignored by it)

// The firmware image push and the proxy partition copies. No command row calls them: the proxy
// firmware update relays every form but "-p" unchanged.

inline constexpr uint32_t KCSPT_FWIMAGE_BLOCK = 130048;      // bytes a block announcement stands for
inline constexpr size_t KCSPT_PROXY_EXPORT_MAX = 16777215;   // the most a proxy export read takes

// Opens the update partition ("SECUPD") and presents it to the host: begin, create, index, attach.
// 0 (also when the ESXi USB arbitrator runs: its note, begin flag 1), or the status of the step that
// failed (its flag 1); proxy_did_tavor_succeed becomes 0 on any failure.
uint32_t KcsPtBeginTavorOperationProxy();
// Undoes what the flags mark as done (detach, delete, a 5 s wait, end) and sets them back to 2; a
// second run undoes nothing. The status of the last partition operation it ran, else 0.
uint32_t KcsPtCloseTAVORSessionProxy();

// The progress of block n (1-based) of an image of `size` bytes: n x 130048 / size x 100 in single
// precision, at most 100; 100 for an empty image.
long KcsPtPushProgress(uint32_t block, uint64_t size);

// Pushes an image: on Linux it is copied to `destination` on the mounted partition first (on ESXi
// it is there already); then one announcement per block, "qorctl fwupdate --sid S --putfilename
// QORFWIMAGE --pktID P --length L --offset N --importtavor" (P 1 first, 2 middle, 3 last; N the
// 1-based block, the last one past the blocks announced before; the last length is that of the last
// block, 0 on ESXi), with "Transfering..." and a progress line; then detach, 15 s, delete, 5 s, end.
// The status of the last announcement; 1 when a file cannot be opened, sized or written (nothing
// sent); 7 or 3 when a buffer cannot be had.
uint32_t CopyFileWithStatusSECUPD(const char* source, const char* destination, const char* sid);

// Linux: finds the "SECUPD" device, mounts it, pushes the image as `name` on it (a push that failed
// on the host side falls back to the host's cp, without announcements), unmounts. 0 or 1.
// command: the caller's 1024-byte buffer for the tool lines.
int CopyFileToLocalSECUPD(char* command, const char* source, const char* name, const char* sid);
// ESXi: copies the image to the update partition with the ESXi tools, then pushes it. The copy's
// failure, else the push's status.
uint32_t CopyFileToLocalSECUPDESXi(char* unused, const char* source, const char* name, const char* sid);

// Linux download of "proxyexportfile" from the "QORCTL" partition: mode 0 copies it to hostPath,
// mode 1 reads at most 16777215 bytes of it into buffer (terminated when shorter; nothing read
// fails), any other mode only mounts and unmounts. devicePath (96 bytes) receives the device. 0 or 1.
int CopyFileToLocal_Proxy(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode);
// ESXi download of "proxyexportfile" to hostPath: the copy's failure; mode other than 1: 0; mode 1:
// reads at most 16777215 bytes of the host file into buffer and removes the file; the number of
// bytes read, 1 when nothing could be read.
uint32_t CopyFileToLocal_ProxyESXi(const char* hostPath, char* buffer, uint32_t mode);
