// Host side of a partition staging on Linux: find the presented partition among the host's disks by
// its FAT volume label, mount it on the fixed mount point, copy a file onto it with a progress line,
// unmount. Also the progress copy family and the shared steps (device scan, mount point, host tools).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr const char* SYSCORE_MOUNT_POINT = "/tmp/usbmount";
inline constexpr const char* SYSCORE_DEVICE_DIR = "/dev";
inline constexpr const char* SYSCORE_LABEL_QORCTL = "QORCTL";
inline constexpr const char* SYSCORE_LABEL_SECUPD = "SECUPD";
inline constexpr uint8_t SYSCORE_PARTITION_SIZE = 64;   // size byte of every create
inline constexpr uint32_t SYSCORE_LABEL_OFFSET = 43;    // volume label of a FAT12/FAT16 boot sector
inline constexpr uint32_t SYSCORE_LABEL_LENGTH = 6;
inline constexpr uint32_t SYSCORE_COPY_CHUNK = 30720;
inline constexpr uint32_t SYSCORE_PATH_ROOM = 100;      // callers' path buffers (99 characters)
inline constexpr uint32_t SYSCORE_COMMAND_ROOM = 1024;
inline constexpr uint32_t SYSCORE_COPY_ATTEMPTS = 3;
inline constexpr uint32_t SYSCORE_COPY_WAIT_MS = 5000;

// Step states of a staging (begin, create, attach).
enum : uint8_t {
  SYSCORE_STEP_DONE = 0,
  SYSCORE_STEP_FAILED = 1,
  SYSCORE_STEP_NOT_TRIED = 2,
};

// Stages a host file on a new "QORCTL" partition: begin, create, index, attach, copy (3 attempts,
// 5 s apart), detach. The session and partition stay for ClearTAVORPartitions. 0 copied, 1 not
// (also when the index query fails: the attach status is then 1, and the partition is named for
// its removal or, unnamed, removed through a new session or told: TavorQueryIndex).
int CopyFiletoCorvaneoverTAVOR(const char* source, const char* name, uint8_t* beginStatus, uint8_t* createStatus,
                               uint8_t* attachStatus, uint8_t* session, uint8_t* key, uint8_t* index,
                               uint8_t* index2);
// Detaches (after a failed detach), deletes the partition and ends the session as far as the
// statuses say: TavorUndoSession, once more when a step failed; a step that still fails stops
// there and keeps its status 0, so what is left shows in the statuses.
void ClearTAVORPartitions(uint8_t* beginStatus, uint8_t* createStatus, uint8_t* attachStatus, uint8_t session,
                          uint8_t key, uint8_t index, uint8_t index2);

// Finds the "QORCTL" device, mounts it, copies source to name on it, unmounts. 0 or 1.
// command: the caller's 1024-byte buffer; each host tool's command line is written there first.
int Syscore_CopyFileToLocal(char* command, const char* source, const char* name);

// The progress copy: 30720-byte blocks, a "Progress = N%" line per block and after the final empty
// read. 0 when every byte was read, written and flushed to the device; 1 on any failure. A checked
// source is read as SyscoreCopyCheckedSource says.
int Syscore_CopyFileWithStatus(const char* source, const char* destination);
// The same copy under the names of its other users (they differ only in their traces).
int XMLCopyFileWithStatus(const char* source, const char* destination);
int CopyFileWithStatus_SECUPD(const char* source, const char* destination);
int CopyFileWithStatus(const char* source, const char* destination);
int hwinCopyFileWithStatus(const char* source, const char* destination);

// A checked input file (inputfile.h) as the source of a copy: the progress copies read it through
// the descriptor its check opened, to the size the check saw, and so do these, which stand in for
// the host's cp of its name. 0 when every byte was copied; 1 (also for a source that shrank, or
// one that is no checked file).
int SyscoreCopyCheckedSource(const char* source, const char* destination);
// The fall-back copy: a checked source by SyscoreCopyCheckedSource, any other by the host's cp (its
// line written into command first; with discardErrors its error output discarded). 0 or 1.
int SyscoreCopyWithTool(const char* source, const char* destination, char* command, size_t commandSize,
                        bool discardErrors);

// Shared steps of the partition copies.

// Scans directory (normally "/dev") for entries of at least 3 characters beginning with "sd" whose 6
// bytes at offset 43 equal label. 0 with "<directory>/<name>" in devicePath for the first match; 1 when
// none matches, the directory cannot be read or a seek fails.
int SyscoreFindLabelledDevice(const char* directory, const char* label, char* devicePath, size_t devicePathSize);

// Creates the mount point with mode 0700, or accepts an existing one only when it is a real directory
// (not a symlink) owned by root. 0 usable, 1 refused.
int SyscoreMakeMountPoint(const char* path);
// Why the last mount point of this run was refused, as one line for the user; null when none was.
const char* SyscoreMountPointRefusal();
// True when path is a real directory owned by root.
bool SyscoreMountPointIsOurs(const char* path);
// Removes the mount point with rmdir when it is ours; never removes contents.
void SyscoreRemoveMountPoint(const char* path);

// Runs a host tool found on PATH with its arguments passed separately (argv[0] is the tool name, the
// list ends with null); with discardErrors its standard error goes to /dev/null. The tool's exit code,
// or -1 when it could not be started or was ended by a signal.
int SyscoreRunTool(const char* const* argv, bool discardErrors);
// "umount <mount point>" with errors discarded; on failure "umount -lf <mount point>". 0 when the
// first or the lazy unmount succeeded.
int SyscoreUnmount(const char* mountPoint, char* command, size_t commandSize);
