// Host side of the BIOS certificate commands:
// - "bioscert import|export": a certificate or hash chosen by -t (key value) and -k (certificate or
//   hash type). The import stages the host file on the firmware-update partition ("SECUPD") as
//   "bioscertimportfile[.hsh]" and then runs the command; the export runs the command, receives the
//   certificate as a Base64 text in pass-through file slot 0 and writes its decoding to the -f path.
// - "httpsbootcert import|export": the HTTPS boot certificate of the device -i, sent and received
//   whole in pass-through file slot 0 (no partition).
// The share and credential forms (-l, -u, -p) and any other verb are the controller's and pass through.
#pragma once
#include <cstddef>
#include <cstdint>

#include "input_check.h"
#include "kcspt_tavor.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;

QorctlStatus KcsPtBiosCert(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtBiosHttpsCert(QorctlExecutionContext* context, int count, char** words);

// Size of the buffers of the received text, the reply and the decoded certificate (256 KiB).
inline constexpr size_t KCSPT_BIOSCERT_BUFFER = 0x40000;
// The largest HTTPS boot certificate one pass-through file carries.
inline constexpr size_t KCSPT_HTTPSBOOTCERT_MAX = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;

// The name a BIOS certificate import takes on the partition: "bioscertimportfile.hsh" when the host
// path holds ".hsh" anywhere, else "bioscertimportfile".
const char* KcsPtBiosCertImportName(const char* hostPath);

// The device carrying the volume label among /dev/sd*: 1 with "/dev/<name>" in path, 0 when none
// does. An entry whose path does not fit, that cannot be opened or seeked to the label, or is too
// short, is skipped.
int FindTavorMountedPath(const char* label, char* path, size_t room);
// The same search over another directory (tests).
int FindTavorMountedPathIn(const char* directory, const char* label, char* path, size_t room);

// The Linux upload of the import: the progress copy, cp when it fails, sync, one unmount retried
// after 2 s when it fails. 0 copied, 1 not.
extern const QorctlLinuxCopyPolicy QORCTL_COPY_BIOSCERT_UPLOAD;
int CopyFileToTavor_BiosCert(const char* label, const char* hostPath, const char* name);
