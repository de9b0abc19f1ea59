// Controller-made files brought to the host over a "QORCTL" partition: the inlet temperature history
// ("inlettemphistory export") and the serial capture ("serialcapture export"), which fall back to
// the pass-through file transfer when the partition road fails; the hardware inventory
// ("hwinventory" shown, "hwinventory export" to a host file), which has no fall-back; and the host
// network interface report ("gethostnetworkinterfaces"), printed from the partition.
#pragma once
#include <cstddef>
#include <cstdint>

#include "heapbuffer.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_str;
struct arg_end;

inline constexpr uint8_t KCSPT_FILE_INLET = 12;   // pass-through file types of the fall-back
inline constexpr uint8_t KCSPT_FILE_SDC = 18;
inline constexpr size_t KCSPT_EXPORT_PATH_MAX = 64;  // characters of the host path
inline constexpr size_t KCSPT_EXPORT_READ_MAX = 0xFFFFFF;  // the read mode's limit

QorctlStatus KcsPtInlet(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSdc(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtHwInv(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtGetHostOSIP(QorctlExecutionContext* context, int count, char** words);

// "inlettemphistory": -f, -t, -l, -u, -p, the word "export", the end marker (7 entries).
extern arg_str* kcspt_inlet_f;
extern arg_str* kcspt_inlet_t;
extern arg_str* kcspt_inlet_l;
extern arg_str* kcspt_inlet_u;
extern arg_str* kcspt_inlet_p;
extern arg_str* kcspt_inlet_z;
extern struct arg_end* kcspt_inlet_end;
extern int kcspt_inlet_numopt;
void** KcsPtInletTempExportInit();
void KcsPtInletTempUninit(void** table);

// "serialcapture": the same without -t (6 entries).
extern arg_str* kcspt_sdc_f;
extern arg_str* kcspt_sdc_l;
extern arg_str* kcspt_sdc_u;
extern arg_str* kcspt_sdc_p;
extern arg_str* kcspt_sdc_z;
extern struct arg_end* kcspt_sdc_end;
extern int kcspt_sdc_numopt;
void** KcsPtSdcTempExportInit();
void KcsPtSdcTempUninit(void** table);

// "hwinventory export": as the serial capture (6 entries).
extern arg_str* kcspt_hwin_f;
extern arg_str* kcspt_hwin_l;
extern arg_str* kcspt_hwin_u;
extern arg_str* kcspt_hwin_p;
extern arg_str* kcspt_hwin_z;
extern struct arg_end* kcspt_hwin_end;
extern int kcspt_hwin_numopt;
void** KcsPtHwInvExportInit();
void KcsPtHwInvUninit(void** table);

// What the exports do before any request: prove the host path writable (created with "w+" and
// removed again, so an existing file there is gone), refuse one longer than KCSPT_EXPORT_PATH_MAX,
// take the 16 MiB file buffer and the 8192-byte reply buffer. 0, or the status after its message.
inline constexpr size_t KCSPT_EXPORT_FILE_BUFFER = 0x1000000;
inline constexpr uint32_t KCSPT_EXPORT_REPLY_SIZE = 8192;
QorctlStatus KcsPtExportPrepare(const char* path, HeapBuffer* file, HeapBuffer* reply);

// The copies of the export files, partition to host. devicePath: the caller's buffer (100 bytes;
// 96 for the inventory) that receives "/dev/<name>"; command: its 1024-byte buffer for the tool
// lines. mode 0 copies to hostPath; mode 1 (inlet and the ESXi copies only) reads the file into
// buffer (16 MiB, at most KCSPT_EXPORT_READ_MAX bytes) instead, 0 bytes counting as a failure; any
// other mode mounts and unmounts only. 0 or 1.
int inlet_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode);
int inlet_CopyFileToLocalESXi(const char* hostPath, char* buffer, uint32_t mode);
int sdc_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode);
int sdc_CopyFileToLocalESXi(const char* hostPath, char* buffer, uint32_t mode);
int hwin_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* unused);

// Print "hostosip" of the attached partition. 0 or 1.
int CopyFileToLocalOSIP(char* devicePath, char* command);
int CopyFileToLocalOSIPESXi();
