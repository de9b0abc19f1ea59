// Host side of "update -f <image>[ --reboot]": the image goes onto the firmware-update partition
// ("SECUPD"), the partition is withdrawn from the host and "qorctl update -f <name>" turns it into an
// update job; a second session deletes the partition. The repository (-t), viewreport and share (-l)
// forms are the controller's own and pass through.
//
// Also the staging of a host file on a "SECUPD" partition that the BIOS certificate import shares:
// its session steps, the copy attempts and the undo of what stands.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kcspt_tavor.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_str;
struct arg_lit;
struct arg_end;

QorctlStatus KcsPtUpdate(QorctlExecutionContext* context, int count, char** words);

// The option table: -f (required), -u, -p, -l, -x, -y, -z, "--reboot", the end marker and an empty
// tenth slot.
extern arg_str* kcspt_update_f;
extern arg_str* kcspt_update_u;
extern arg_str* kcspt_update_p;
extern arg_str* kcspt_update_l;
extern arg_str* kcspt_update_x;
extern arg_str* kcspt_update_y;
extern arg_str* kcspt_update_z;
extern arg_lit* kcspt_update_reboot;
extern struct arg_end* kcspt_update_end;
extern int kcspt_update_numopt;
void** KcsPtUpdateInit();
void KcsPtUpdateUninit(void** table);

// True when the image name has an accepted extension (exe, k7, k9, qvc, pm, sc, jed; case ignored).
bool KcsPtUpdateExtensionAccepted(const char* path);
// The name an image takes on the partition: the file-name part of the path, or the path itself
// when it holds neither '/' nor '\\'.
const char* KcsPtUpdatePartitionName(const char* path);

// The Linux upload of a host file onto the "SECUPD" partition: the progress copy, the host's cp when
// it fails, sync, unmount. scratch: the caller's 1024-byte buffer for the tool lines. 0 or 1.
extern const QorctlLinuxCopyPolicy QORCTL_COPY_SECUPD_UPLOAD;
int CopyFileToLocal_SECUPD(char* scratch, const char* hostPath, const char* name);

// One staging of a host file on a new "SECUPD" partition. Each step's state: 0 done, 1 failed,
// 2 not done.
struct KcsPtSecupdStaging {
  uint8_t session = 0, key = 0, index = 0, index2 = 1;
  uint32_t status = 0;
  uint8_t begun = 2, created = 2, attached = 2, detached = 2, ended = 2;

  // Begin, create (size byte 64), index (TavorQueryIndex), attach; false at the first failure.
  bool Open();
  // "Copying..", then up to three attempts 5 s apart (ESXi: the ESXi copy of the "SECUPD" volume;
  // elsewhere linuxCopy(hostPath, name)). 0 at the first attempt that does not fail.
  int Copy(const char* hostPath, const char* name, int (*linuxCopy)(const char* hostPath, const char* name));
  // Detach, then the 15 s wait the controller needs to take the device over. false when it failed.
  bool Detach();
  bool End();
  // Undoes what stands: after an ended session a new one is begun when the partition was created; an
  // attached partition is detached, a created one deleted (each after an index query; a refused
  // delete once more), the open session ended (once more when that fails). A partition or session
  // still left is told.
  void CleanUp();
};

