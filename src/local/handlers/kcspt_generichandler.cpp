/*
 * Runs controller commands for the local handlers, prints their replies and moves whole files
 * between controller and host. Commands are built from the words into a zeroed buffer and sent
 * with QorMwProcessCmd; a nonzero status becomes a message through KcsPtReportFailure. Received
 * files go through a replacement file that takes the old one's place only on commit, so a broken
 * transfer leaves the old content. The option table helpers come as a pair: what one builds, the
 * other frees.
 */
#include "kcspt_generichandler.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "heapbuffer.h"
#include "inputfile.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "syscore_copy.h"
#include "syscore_reset.h"
#include "system.h"
#include "tracelog.h"

const char KCSPT_RESET_INITIATED[] =
    "QOR reset operation initiated successfully. It may take a few minutes for the\nQOR to come back online again.";
const char KCSPT_RESET_DONE[] = "QOR1131: Corvane was successfully reset.";

namespace {

constexpr size_t kCommandSize = 32768;
constexpr size_t kReplySize = 0x42000;
// Must not exceed the 32-byte chunk buffer in KcsPtReceiveFileWithStatus.
constexpr uint32_t kReceiveChunk = 28;

}  // namespace

const char KCSPT_FILE_TOO_LARGE_TEXT[] = "The file sent by the controller is larger than this command can take.";

void KcsPtReportFailure(uint32_t status) {
  switch (status) {
    case 11:
    case 192:
      QorctlError("Unable to perform requested operation");
      break;
    case 193:
      QorctlError("The specified subcommand is not supported in the interface that is \ncurrently being used");
      break;
    case 255:
      QorctlError("Failed to perform the requested operation");
      break;
    default:
      QorctlError("Unknown error occurred");
      break;
  }
}

namespace {

// Runs one command text and prints its output; 0 or 1.
int RunAndPrint(const char* prefix, int count, char* const* words) {
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!command || !reply) {
    QorctlError(KCSPT_NO_MEMORY);
    QorctlError("Unknown error occurred");
    return 1;
  }
  if (!KcsPtBuildCommand(prefix, count, words, command.get(), kCommandSize)) {
    KcsPtReportFailure(11);
    return 1;
  }
  uint32_t status = QorMwProcessCmd(command.get(), reply.get(), kReplySize);
  if (status != 0) {
    KcsPtReportFailure(status);
    return 1;
  }
  QorctlPrint("%s", reply.get());
  return 0;
}

}  // namespace

// With three words and index 1, words[2] moves to words[1], words[2] becomes null and the count is
// 2. An index at or past the count changes nothing.
void MaskWait(uint32_t* count, char** words, uint32_t index) {
  if (count == nullptr || words == nullptr || index >= *count) return;
  for (uint32_t i = index; i + 1 < *count; ++i) words[i] = words[i + 1];
  words[*count - 1] = nullptr;
  --*count;
}

// Only the first match is taken out; a second "--wait" would stay in the command.
bool KcsPtTakeWait(uint32_t* count, char** words) {
  for (uint32_t i = 0; i < *count; ++i) {
    if (words[i] != nullptr && strcasecmp(words[i], "--wait") == 0) {
      MaskWait(count, words, i);
      return true;
    }
  }
  return false;
}

QorctlStatus KcsPtQorReset(QorctlExecutionContext* /*context*/, int count, char** words) {
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!command || !reply) {
    QorctlError(KCSPT_NO_MEMORY);
    return 1;
  }
  uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
  // "--wait" is meant for the host alone, so it has to be removed before the command text is built
  // from the remaining words.
  const bool wait = KcsPtTakeWait(&n, words);
  if (!KcsPtBuildCommand(nullptr, static_cast<int>(n), words, command.get(), kCommandSize)) {
    KcsPtReportFailure(11);
    return 1;
  }
  uint32_t status = QorMwProcessCmd(command.get(), reply.get(), kReplySize);
  if (status == 0) {
    // A refused reset is printed as it came even with "--wait", since there is no restart to wait
    // for.
    if (QorctlReplyRefused(reply.get(), "ERROR") || !wait) {
      QorctlPrint("%s", reply.get());
    } else if (syscore_CorvaneStatus() == 0) {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrint("%s", KCSPT_RESET_DONE);
    } else {
      QorctlPrint("%s", KCSPT_RESET_INITIATED);
    }
    return 0;
  }
  if (status == 7) {  // the controller went away before it answered: the reset runs
    QorctlPrint("%s", KCSPT_RESET_INITIATED);
    return 0;
  }
  KcsPtReportFailure(status);
  return 1;
}

QorctlStatus KcsPtRefusedStatus() {
  uint32_t exitStatus = 0;
  // A failed query and an exit status of 0 both become QORCTL_FAILED, because the caller already
  // knows that the command was refused.
  if (KcsPtGetExitStatus(&exitStatus) != 0 || exitStatus == 0) return QORCTL_FAILED;
  return static_cast<QorctlStatus>(exitStatus);
}

QorctlStatus KcsPtWriteHostFile(const char* path, const void* bytes, size_t size, const char* cannotOpen) {
  const int written = OSReplaceFileAll(path, bytes, size);
  if (written == OS_REPLACE_OK) return QORCTL_SUCCESS;
  QorctlError("%s", written == OS_REPLACE_WRITE ? KCSPT_WRITE_FAILED_TEXT : cannotOpen);
  return QORCTL_FAILED;
}

int KcsPtReceiveFileWithStatus(const char* path, uint8_t fileType, bool mayBeEmpty) {
  // The file comes in beside the old one and replaces it only when it is complete.
  OSReplaceFile out;
  FILE* file = OSReplaceFileBegin(&out, path) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (file == nullptr) {
    QorctlError("Failed to create file %s", path != nullptr ? path : "");
    return 1;
  }
  uint32_t size = 0;
  uint8_t id = 0;
  // The start call gives the file's size and the transfer id that each later receive call and the
  // end call must carry.
  bool ok = KcsPtRcvFileStartTrans(fileType, &size, &id, nullptr) == 0;
  uint32_t offset = 0;
  uint32_t progress = 0;
  while (ok) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrintNoNewline("Progress = %u%%", progress);
    // The last piece may be shorter: a size of 60 gives pieces of 28, 28 and 4 bytes at offsets 0,
    // 28 and 56, with 0%, 46% and 93% shown before them. A size of 0 makes one pass with n = 0.
    uint32_t n = size - offset < kReceiveChunk ? size - offset : kReceiveChunk;
    uint8_t chunk[32] = {};
    if (KcsPtRcvFileWithStats(fileType, chunk, id, n, offset, nullptr) != 0) {
      ok = false;
      break;
    }
    // Every byte received, zero bytes included.
    if (n > 0 && !OSReplaceFileWrite(&out, chunk, n)) {
      QorctlError("%s", KCSPT_WRITE_FAILED_TEXT);
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      return KCSPT_RECEIVE_NOT_WRITTEN;
    }
    uint32_t received = offset + n;
    if (received >= size) {
      // The end call gets the length and offset of the last piece, not the total. It must succeed
      // before the commit below, so an unconfirmed file does not replace the old one.
      if (KcsPtRcvFileEndTrans(fileType, id, n, offset, nullptr) != 0) {
        ok = false;
        break;
      }
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      // Returning without the commit is what keeps the old file when nothing was announced.
      if (size == 0 && !mayBeEmpty) {
        QorctlError("%s", KCSPT_NOTHING_RECEIVED_TEXT);
        return KCSPT_RECEIVE_NOT_WRITTEN;  // the old file stays
      }
      return QorctlCommitHostFile(&out) ? 0 : KCSPT_RECEIVE_NOT_WRITTEN;
    }
    progress = static_cast<uint32_t>(100.0f * static_cast<float>(received) / static_cast<float>(size));
    offset = received;
  }
  QorctlError("Unable to perform the requested operation");
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  return 1;  // the partial file is removed; what was there before stays
}

int KcsPtGenericHandler(QorctlExecutionContext* /*context*/, int count, char** words) {
  return RunAndPrint(nullptr, count, words);
}

int KcsPtGenericHelpHandler(const char* subcommand) {
  char* words[] = {const_cast<char*>(subcommand != nullptr ? subcommand : ""), nullptr};
  return RunAndPrint("help", 1, words);
}


int KcsPtTestKmsConnectivityHelp() { return KcsPtGenericHelpHandler("testkmsconnectivity"); }

const char* LgetFNfromPATH(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  // The later separator wins, so a path mixing both, such as "a\b/c.txt", gives "c.txt".
  const char* last = slash > backslash ? slash : backslash;
  return last != nullptr ? last + 1 : nullptr;
}

KcsPtHostFile KcsPtReadHostFile(const char* path, uint8_t* buffer, size_t max, size_t* size) {
  *size = 0;
  InputFile file;
  switch (file.Open(path, max)) {
    case InputFileState::Ok:
      break;
    case InputFileState::Missing:
      return KcsPtHostFile::Missing;
    case InputFileState::NotRegular:  // it exists, but cannot be read as a file
    case InputFileState::Unreadable:
      return KcsPtHostFile::Unreadable;
    case InputFileState::TooBig:
      return KcsPtHostFile::TooBig;
  }
  // Reading stops at the size the open file had.
  bool failed = false;
  size_t n = file.Read(buffer, max, &failed);
  // A file that shrank after it was opened gives fewer bytes than its recorded size and counts as
  // unreadable. The whole buffer is then wiped, so it must really have room for max bytes and no
  // partial content is left in it.
  if (failed || n != file.size()) {
    explicit_bzero(buffer, max);
    return KcsPtHostFile::Unreadable;
  }
  *size = n;
  return KcsPtHostFile::Ok;
}

void** KcsPtMakeOptionTable(std::initializer_list<void*> entries, int* numopt) {
  *numopt = static_cast<int>(entries.size());
  // The array holds only the given entries and no null terminator, so the caller must put an
  // arg_end entry last for argtable to find the end.
  void** table = static_cast<void**>(calloc(entries.size(), sizeof(void*)));
  if (table == nullptr) return nullptr;
  size_t i = 0;
  for (void* e : entries) table[i++] = e;
  return table;
}

void KcsPtFreeOptionTable(void** table, int numopt) {
  if (table == nullptr) return;
  // arg_freetable releases the entries but not the array, which was allocated separately and is
  // freed next. Pointers the caller still keeps to the entries are invalid afterwards.
  arg_freetable(table, numopt);
  free(table);
}
