// Partition transfer on the host: a controller command run around a partition session, with the
// partition attached to the host only while the host copies. The device search and the copy with
// the host's own tools (Linux: a temporary mount; ESXi: the ESXi storage tools and mcopy), the
// shared partition-session record with its exit hooks, and the two complete transfers handlers call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "qorctl_status.h"
#include "tavor_session.h"

struct QorctlExecutionContext;

// Partition type codes of the copy functions.
enum : uint32_t {
  QORCTL_PARTITION_SECUPD = 1,
  QORCTL_PARTITION_QORCTL = 2,
};
// Direction codes of the copy functions (any value other than upload is a download).
enum : uint32_t {
  QORCTL_COPY_UPLOAD = 1,
  QORCTL_COPY_DOWNLOAD = 2,
};

// The label a partition type is recognised by on the host; null for an unknown type.
const char* QorctlPartitionLabel(uint32_t partitionType);

// The rest of the shared partition-session record (its steps and exit hooks: tavor_session.h).
extern char part_name[7];
extern uint8_t part_type;       // size byte of the create step
extern uint32_t size;           // third argument of the create step
extern uint32_t did_tavor_succeed;
extern uint32_t copy_status;
extern uint32_t copy_try;

// One complete partition transfer: optional upload, the command, optional download. A partition
// step that fails before the command's file is on the host (begin, create, index, an attach, the
// upload's detach) is 11, the failed exchange; what the undo after the download leaves is told.
struct TavorTransferRequest {
  uint32_t partitionType;    // 2 = "QORCTL", any other = "SECUPD"
  const char* command;
  const char* uploadName;    // name on the partition
  const char* uploadPath;    // host path (its input-file check comes first)
  const char* downloadName;
  const char* downloadPath;
};
QorctlStatus QorctlTavorFileTransfer(const TavorTransferRequest* request);

// The partition road of a download with a fall-back: on a new "QORCTL" partition the command runs
// before the attach (the controller writes its file), then up to three copy attempts (5 s apart)
// run on the attached partition; detach, delete and end follow. Nothing is reported here: 0 when
// a copy succeeded, 1 when the road failed anywhere (arbitrator note, session, partition, attach,
// the command's status, a reply holding "ERROR" or failedMark, three failed copies), so the caller
// can move the file another way. `send` runs the command (the pass-through by default; the relay to
// the chassis controller for its own partition road).
using QorctlCommandSender = uint32_t (*)(const char* text, char* reply, uint32_t capacity);
int QorctlTavorFetchOrFail(const char* command, const char* failedMark, const std::function<int()>& copy,
                           QorctlCommandSender send = nullptr);

// Runs a command that writes fileName onto a "QORCTL" partition and prints that file. The context,
// count and words are not used.
QorctlStatus Qorctl_KcsPtGetFileThroughTavor(QorctlExecutionContext* context, int count, char** words,
                                             const char* command, const char* fileName);

// ---- The Linux partition copy, one engine driven by a policy record ----
//
// Every Linux copy from or to a controller partition runs the same steps: find the device by its FAT
// volume label (SyscoreFindLabelledDevice), make the mount point (SyscoreMakeMountPoint: a real
// directory owned by root, never a symlink), mount, copy or print, unmount (SyscoreUnmount, or the
// plain unmount), unmount once more and remove the mount point (rmdir only). What differs between
// the copies is a row of QorctlLinuxCopyPolicy; a new copy is a new row, not a new function.

enum class QorctlCopyOutput : uint8_t {
  File,   // copy between the partition file and the host path (in the row's direction)
  Print,  // print the partition file on standard output
  Buffer, // read the partition file into the caller's string
  None,   // mount and unmount only
};

struct QorctlLinuxCopyPolicy {
  const char* label;          // volume label of the partition ("QORCTL", "SECUPD")
  const char* partitionFile;  // name on the partition; null when the caller names it
  uint32_t direction;         // QORCTL_COPY_DOWNLOAD or QORCTL_COPY_UPLOAD (File output)
  int (*progressCopy)(const char* source, const char* destination);  // null: the host's cp only
  QorctlCopyOutput output;
  uint32_t waitBeforeUnmountMs;  // a pause after the copy, before the unmount
  bool lazyUnmountRetry;         // a failed unmount is retried with "umount -lf" and the copy counts as done
  bool syncBeforeUnmount;
  bool quietMount;               // mount's error output discarded
  // The device search: 1 with "/dev/<name>" in the buffer when a device carries the label, 0 when
  // none does. Null: SyscoreFindLabelledDevice over /dev (an unseekable entry ends that search).
  int (*findDevice)(const char* label, char* devicePath, size_t room) = nullptr;
  // Non-zero: after the copy a single unmount, retried once after this pause when it fails, in place
  // of the unmount after a good copy and the second unmount at the end.
  uint32_t unmountRetryWaitMs = 0;
  size_t bufferLimit = 0;        // Buffer output: the most read (0: the whole file); nothing read fails
  // After everything else, the found device is unmounted by its /dev path too (errors ignored).
  bool unmountDeviceAtEnd = false;
};

// What one run of a row works on; every member may be null (devicePath then is a buffer of its own).
struct QorctlLinuxCopyTarget {
  const char* name = nullptr;      // the partition file when the row names none
  const char* hostPath = nullptr;  // File output
  std::string* buffer = nullptr;   // Buffer output
  char* devicePath = nullptr;      // receives "/dev/<name>" (deviceRoom bytes)
  size_t deviceRoom = 0;
  char* command = nullptr;         // the caller's 1024-byte buffer: each tool line is written there first
};

// Runs one row. 0 copied (or printed, read), 1 not.
int QorctlLinuxPartitionCopy(const QorctlLinuxCopyPolicy& policy, const QorctlLinuxCopyTarget& target);
// The copies with a copy mode: mode 0 runs the copy row to hostPath; mode 1 the read row, its file
// (at most bufferMax bytes of it) then in buffer, an empty file a failure; any other mode (or no
// read row) mounts and unmounts only. devicePath: 96 bytes or null; tool: 1024 bytes or null.
int QorctlLinuxCopyOrRead(const QorctlLinuxCopyPolicy& copy, const QorctlLinuxCopyPolicy* read, char* devicePath,
                          char* tool, const char* hostPath, char* buffer, size_t bufferMax, uint32_t mode);

// The rows.
// "_xmlconfig" of the configuration export: progress copy, cp when it fails, lazy unmount retry.
extern const QorctlLinuxCopyPolicy QORCTL_COPY_XMLCONFIG;
// The copy of QorctlCopyFile_Linux ("QORCTL" or "SECUPD", either direction, cp only).
extern const QorctlLinuxCopyPolicy QORCTL_COPY_TOOL_QORCTL;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_TOOL_SECUPD;
// Prints or copies a named file of the "QORCTL" partition (the host-side view and export).
extern const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_PRINT;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_EXPORT;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_MOUNT_ONLY;
// The tech support report and the CareTrace collection ("qor_local_tsr" on "SECUPD", cp only).
extern const QorctlLinuxCopyPolicy QORCTL_COPY_TSR;
// The controller dump ("dumplog_qordump.zip" on "SECUPD", cp only, the device unmounted at the end).
extern const QorctlLinuxCopyPolicy QORCTL_COPY_QORDUMP;
// The controller-made export files of the inlet temperature history, the serial capture and the
// hardware inventory, copied to the host path with the progress copy, else the host's cp; the
// inventory waits 12 s before the unmount. INLET_READ reads the history into the caller's string.
extern const QorctlLinuxCopyPolicy QORCTL_COPY_INLET;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_INLET_READ;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_SDC;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_HWINV;
// The provisioning log "remoteviewqvlog": copied to the host path with cp, or read into the caller's
// string (at most QORCTL_QVLOG_READ_MAX bytes; an empty file is a failure), from the "QORCTL"
// partition of the view and export or the "SECUPD" partition of the compressed export.
inline constexpr size_t QORCTL_QVLOG_READ_MAX = 16777215;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_READ;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_SECUPD;
extern const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_SECUPD_READ;
// A named file of the "QORCTL" partition to the host path: mount errors shown, the progress copy
// with cp when it fails, the host file not removed first, no sync.
extern const QorctlLinuxCopyPolicy QORCTL_COPY_KVX;

// The Linux copy of the KVX file `name` from the "QORCTL" partition to hostPath (direction 0; any
// other direction copies nothing and gives 1). devicePath: 96 bytes, receives "/dev/<name>";
// command: 1024 bytes; the buffer is not used. 0 copied, 1 not.
int kvx_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* unused, uint32_t direction,
                        const char* name);

// The longest host path a KVX partition download takes.
inline constexpr size_t QORCTL_KVX_PATH_MAX = 64;
// A KVX file the controller writes onto a new "QORCTL" partition while the command runs, copied to
// hostPath (Linux only: an ESXi host fails each attempt). Registers KvxCloseTAVORSession first. A
// path over QORCTL_KVX_PATH_MAX: "File path too long.", 2, no partition request. Then 11 (the
// failed exchange) when the partition cannot be set up or attached; 1 when the arbitrator note was
// printed, the command failed (its non-empty reply shown),
// the reply says "Tavor failed revert" (silent) or holds "ERROR: " (shown), or three copies 5 s
// apart failed (silent); 0 after `success` is printed. The partition is undone before returning.
QorctlStatus QorctlKvxDownload(const char* command, const char* hostPath, const char* name, const char* success);

// The Linux copy of "_xmlconfig" from the "QORCTL" partition to hostPath. devicePath: 96 bytes;
// command: 1024 bytes; scratch is not used. 0 or 1.
int XML_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* scratch);

// Copies between a host path and a name on the partition. 0 copied, 1 not.
int QorctlCopyFile_Linux(uint32_t partitionType, const char* name, const char* hostPath, uint32_t direction);
int QorctlCopyFile_ESXi(uint32_t partitionType, const char* name, const char* hostPath, uint32_t direction);

// Print a file of the "QORCTL" partition on standard output. 0 or 1.
// devicePath: the caller's buffer (at least 96 bytes) that receives "/dev/<name>"; command: the
// caller's 1024-byte buffer for the tool command lines.
int Qorctl_CopyFileToLocalOSIP(char* devicePath, char* command, const char* fileName);
int Qorctl_CopyFileToLocalOSIP_ESXi(uint32_t partitionType, char* unused1, char* unused2, const char* fileName);
// mode 1: copy the file to hostPath; mode 0: print it; any other: mount and unmount only. 0 or 1.
int Qorctl_CopyFileToLocalOSIP_View_Export_Linux(char* devicePath, char* command, const char* fileName,
                                                 const char* hostPath, uint32_t mode);

// 1 when the host is VMware ESXi (uname reports "VMkernel", case ignored).
int QorctlCheckOSTypeESXi();
// 1 (after the note) when partition commands must stop because the ESXi USB arbitrator runs.
int QorctlDisplayUsbarbitrarNote();

// The text after three failed download attempts.
extern const char QORCTL_USB_HOST_CONTROLLER_TEXT[];
// Why the last partition download into a host file failed on the host's side, if it did.
enum class QorctlHostFileFailure : uint8_t {
  None,
  Directory,  // the host path names a directory: refused, no attempt repeats it
  Write,      // the new file could not be created or written whole (a full file system)
};
QorctlHostFileFailure QorctlLastHostFileFailure();
// The text after failed download attempts: the write-failure text when the host could not write the
// file, the directory refusal when the path names one, else usbText.
const char* QorctlCopyFailureText(const char* usbText = QORCTL_USB_HOST_CONTROLLER_TEXT);
// A partition download into hostPath: the file is written as a new file by copy (given the path to
// write) and put in place only when complete (replacefile.h); 0 copied, 1 not (the host side of a
// failure is then QorctlLastHostFileFailure()). A failed copy is the host's write failure when the
// host's file system is full, or when source (the file copied, if given) still reads whole.
// After a partition road that did not deliver: when the host could not take the file (the last
// download's QorctlLastHostFileFailure()), reports QorctlCopyFailureText() and gives true. Such a
// failure is no reason to move the file another way: the host would fail the same.
bool QorctlHostFileFailureTold();
int QorctlDownloadInto(const char* hostPath, const std::function<int(const char* to)>& copy,
                       const char* source = nullptr);

// Runs a host tool with its arguments passed separately (argv[0] the tool, null-terminated list),
// collecting its standard output; standard error is discarded. The exit code, or -1.
int QorctlRunToolOutput(const char* const* argv, std::string* out);

// A fresh private directory for host files the program writes and removes itself (mode 0700, made
// exclusively under /tmp, so nothing can be planted in it); false when none can be made.
bool QorctlMakePrivateDir(std::string* dir);
// Removes fileName inside dir (when given) and then dir.
void QorctlRemovePrivateDir(const std::string& dir, const char* fileName);
