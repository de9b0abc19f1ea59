// A user's input file, opened for reading without waiting on it: a named pipe without a writer, a
// device such as /dev/zero, a directory or a socket is refused before a byte is read, and the size
// is taken from the open file, so reading it always ends.
//
// A file that passed its check (InputFileCheck) stays open for the rest of the run, and every later
// open of the same path reads that file, to the size the check saw: a name swapped after the check
// (for a named pipe, another file) is never opened again.
#pragma once
#include <cstddef>
#include <cstdint>

enum class InputFileState {
  Ok,
  Missing,     // no such file (or a path component is missing)
  NotRegular,  // it exists but is no regular file
  Unreadable,  // it cannot be opened for reading, or its status cannot be read
  TooBig,      // larger than the limit asked for
};

// An open input file; closed when it goes out of scope.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens path and checks it; `limit` 0 sets no size limit. Ok leaves the file open at its start;
  // TooBig leaves it closed with size() telling its size. A path checked in this run gives the
  // file its check opened, with the size the check saw.
  InputFileState Open(const char* path, uint64_t limit = 0);
  // Reads from the current position, at most `room` bytes and never past the size found at open:
  // the bytes read, fewer when the file ended early (it shrank, or held less than its size said)
  // or a read failed; *failed is set only for a failed read. The position is this object's own.
  size_t Read(void* buffer, size_t room, bool* failed = nullptr);
  // Back to the start, for a read that is tried again.
  void Rewind() { done_ = 0; }
  void Close();

  int fd() const { return fd_; }
  uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t done_ = 0;
};

// Opens and checks: the state, and in *size (when not null) the size of a regular file (0 for the
// other states). A file that passes stays open for the run (above).
InputFileState InputFileCheck(const char* path, uint64_t limit = 0, uint64_t* size = nullptr);
// True when path passed a check in this run, so opening it reads the checked file.
bool InputFileChecked(const char* path);
// Closes the checked files, for tests that reuse a path in one process (a run's end closes them
// with the process).
void InputFileForgetChecked();
