// Whole host files for the certificate, key and keytab accessors.
#include "hostfile.h"

#include <sys/stat.h>

#include <cstdio>

#include "replacefile.h"
#include "tracelog.h"

namespace {
// Checks, reads and replaces whole files on the host, turning each outcome into an accessor status
// and logging failures under the caller's unit name. A reader should call HostFileCheck first,
// because HostFileRead stops at its capacity without reporting that more was left.
void Message(const char* unit, int line, const char* what, const char* path) {
  TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: %s%s\n", unit, line, what, path);
}
}  // namespace

AccessorStatus HostFileCheck(const char* unit, const char* path, size_t longest, AccessorStatus tooLarge) {
  struct stat st;
  if (stat(path, &st) != 0) {
    (void)AccessorFail(unit, __LINE__, ACCESSOR_FILE_STAT);
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Error while attempting to stat %s\n\n", unit, __LINE__, path);
    return ACCESSOR_FILE_STAT;
  }
  // A directory or device has no size worth comparing, so it is turned away before the limit is
  // tested.
  if (!S_ISREG(st.st_mode)) return AccessorFail(unit, __LINE__, ACCESSOR_FILE_STAT);
  if (static_cast<unsigned long long>(st.st_size) > longest) return AccessorFail(unit, __LINE__, tooLarge);
  return ACCESSOR_OK;
}

AccessorStatus HostFileRead(const char* unit, const char* path, uint8_t* into, size_t capacity, size_t* length) {
  *length = 0;
  FILE* file = fopen(path, "rb");
  if (file == nullptr) {
    Message(unit, __LINE__, "Unable to open file for reading: ", path);
    return ACCESSOR_FILE_OPEN;
  }
  setvbuf(file, nullptr, _IONBF, 0);  // straight into `into`: no copy of a key left in a stdio buffer
  *length = fread(into, 1, capacity, file);
  fclose(file);
  // An empty file and a failed read both end here with the same status; *length stays 0.
  if (*length == 0) {
    Message(unit, __LINE__, "Unable to open file for reading: ", path);
    return ACCESSOR_FILE_READ;
  }
  return ACCESSOR_OK;
}

AccessorStatus HostFileWrite(const char* unit, const char* path, const uint8_t* bytes, size_t length) {
  // Replaced only when written whole (replacefile.h).
  switch (OSReplaceFileAll(path, bytes, length)) {
    case OS_REPLACE_OK:
      return ACCESSOR_OK;
    case OS_REPLACE_WRITE:
      TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to write to file\n", unit, __LINE__);
      return ACCESSOR_FILE_WRITE;
    // Any result other than success or a write failure is reported as a file that could not be
    // opened.
    default:
      Message(unit, __LINE__, "Unable to open file for writing: ", path);
      return ACCESSOR_FILE_OPEN;
  }
}
