// Host files that a command writes or replaces, written so that nothing the user had is lost.
//
// A regular file (or nothing) at the path: the new content goes into a file that has no name yet
// (created unnamed in the path's directory, so a run killed half-way leaves nothing behind) and is
// given a name and renamed over the path only once it is complete; where the file system cannot
// make unnamed files, into a file created beside the path (exclusively, never through a link) and
// renamed the same way. A failure anywhere leaves the old file as it was and no empty or partial
// file behind; a planted symbolic link at the path is replaced itself, its target is never written.
// A path that names
// something other than a regular file (a device such as /dev/null or /dev/stdout, a pipe) is
// written as it stands: no rename, no mode change. A path naming a directory is refused.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdio>

enum OSReplaceStatus : int {
  OS_REPLACE_OK = 0,
  OS_REPLACE_DIRECTORY = 1,  // the path names a directory
  OS_REPLACE_OPEN = 2,       // the file cannot be created (no directory, no right, bad name)
  OS_REPLACE_WRITE = 3,      // writing, flushing, closing or the rename failed
};

inline constexpr size_t OS_REPLACE_PATH_ROOM = 4096;

struct OSReplaceFile {
  char target[OS_REPLACE_PATH_ROOM] = {};
  char temp[OS_REPLACE_PATH_ROOM] = {};  // empty when written in place
  int fd = -1;
  bool unnamed = false;  // temp is the /proc path of a file without a name (linked in at the commit)
  FILE* stream = nullptr;
  bool active = false;
  bool failed = false;  // a write through OSReplaceFileWrite failed

  OSReplaceFile() = default;
  OSReplaceFile(const OSReplaceFile&) = delete;
  OSReplaceFile& operator=(const OSReplaceFile&) = delete;
  // A file neither committed nor aborted is aborted: early returns leave nothing behind.
  ~OSReplaceFile();
};

// Opens the file to write for path. createMode: the mode of the new file (the umask applies); with
// keepOldMode a file that replaces a regular file takes the old one's mode and, as root, its owner
// (without it, a file holding secrets stays at createMode whatever the old one allowed).
int OSReplaceFileBegin(OSReplaceFile* file, const char* path, mode_t createMode = 0666, bool keepOldMode = true);
// The same for a file the command adds to: the new file starts with the bytes of the old one when
// the path names a regular file itself (a planted link's target is never read).
int OSReplaceFileBeginAppend(OSReplaceFile* file, const char* path);
// The path the content goes to until the commit, for tools that write by name: the unnamed file's
// "/proc/<pid>/fd/<n>" (any process of the same user may open it while this one keeps the file),
// the file beside, or the target written in place. It exists (empty) after a successful begin.
const char* OSReplaceFilePath(const OSReplaceFile* file);
// A stdio stream on the file (made once); null when none can be had.
FILE* OSReplaceFileStream(OSReplaceFile* file);
// Writes all bytes; false (and the commit will fail) when they cannot be written.
bool OSReplaceFileWrite(OSReplaceFile* file, const void* data, size_t length);
// Flushes and closes; the new file (once named, when it had no name) is then renamed over the
// target. On any failure the new file is removed and OS_REPLACE_WRITE returned.
int OSReplaceFileCommit(OSReplaceFile* file);
// Closes and removes the new file; the target stays as it was.
void OSReplaceFileAbort(OSReplaceFile* file);

// The whole file in one call: begin, write, commit.
int OSReplaceFileAll(const char* path, const void* data, size_t length, mode_t createMode = 0666);
// Whether path could be written (begin, then abort): what a command checks before it asks the
// controller for a file, without touching what is there.
int OSReplaceFileProbe(const char* path);
