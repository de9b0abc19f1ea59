// Partition transfer on the host.
#include "kcspt_tavor.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "heapbuffer.h"
#include "input_check.h"
#include "inputfile.h"
#include "kcspt_esxidevice.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "qoripmi.h"
#include "refusal.h"
#include "replacefile.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "system.h"
#include "tracelog.h"

// Seven bytes hold the six letters and the terminator, with no room for a longer name.
char part_name[7] = "QORCTL";
uint8_t part_type = 64;
uint32_t size = 0;
uint32_t did_tavor_succeed = 1;
uint32_t copy_status = 1;
uint32_t copy_try = 0;

const char QORCTL_USB_HOST_CONTROLLER_TEXT[] =
    "Unable to perform the requested operation.\n       Check the status of USB Host Controller in the Host OS "
    "device settings.\n       If disabled, enable it and retry the operation.";

namespace {
// This is process-wide state about the latest copy. QorctlDownloadInto sets it, CopyAttempts
// clears it before a new round, and the error texts are chosen from it afterwards, so it must be
// read before another copy starts.
QorctlHostFileFailure g_hostFileFailure = QorctlHostFileFailure::None;
constexpr char kDirectoryText[] = "Unable to open specified file for writing";

// A copy into the new file failed: the host's side is to blame when its file system is full.
bool HostFileSystemFull(const char* path) {
  // f_bavail counts the blocks open to ordinary users, so the test is also true when only the
  // blocks reserved for root are left. If statvfs itself fails, the host is not blamed.
  struct statvfs fs;
  return statvfs(path, &fs) == 0 && fs.f_bavail == 0;
}

// Whether the partition's file reads whole: after a failed copy, the host's write failed then.
bool ReadsWhole(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char block[65536];
  // n starts at 1 only to enter the loop. An interrupted read gives -1 with ok still true, so the
  // loop reads again; 0 is the end of the file, and other errors clear ok.
  for (ssize_t n = 1; ok && n != 0;) {
    n = read(fd, block, sizeof block);
    if (n < 0 && errno != EINTR) ok = false;
  }
  close(fd);
  return ok;
}
}  // namespace

QorctlHostFileFailure QorctlLastHostFileFailure() { return g_hostFileFailure; }

// A failure on the host's side wins over usbText. When the last copy left none, the caller's own
// text comes back unchanged.
const char* QorctlCopyFailureText(const char* usbText) {
  switch (g_hostFileFailure) {
    case QorctlHostFileFailure::Directory:
      return kDirectoryText;
    case QorctlHostFileFailure::Write:
      return KCSPT_WRITE_FAILED_TEXT;
    case QorctlHostFileFailure::None:
      break;
  }
  return usbText;
}

// True means the message is already printed, so a caller can leave out its own.
bool QorctlHostFileFailureTold() {
  if (g_hostFileFailure == QorctlHostFileFailure::None) return false;
  QorctlError("%s", QorctlCopyFailureText());
  return true;
}

// The copy callback is given the path of a temporary file beside hostPath, and hostPath itself
// changes only at the commit. Returns 0 or 1; the reason for a 1 is left in g_hostFileFailure, or
// None there when the source side is the likelier cause. source may be null, which drops the test
// that reads it again.
int QorctlDownloadInto(const char* hostPath, const std::function<int(const char* to)>& copy, const char* source) {
  g_hostFileFailure = QorctlHostFileFailure::None;
  OSReplaceFile out;
  switch (OSReplaceFileBegin(&out, hostPath)) {
    case OS_REPLACE_OK:
      break;
    case OS_REPLACE_DIRECTORY:
      g_hostFileFailure = QorctlHostFileFailure::Directory;
      return 1;
    default:
      g_hostFileFailure = QorctlHostFileFailure::Write;
      return 1;
  }
  const std::string to = OSReplaceFilePath(&out);
  // Two signs put the blame on the host: its file system is full, or the source can still be read
  // to its end. If the partition went away during the copy, the source does not read whole, the
  // failure stays None, and the user sees the USB text.
  if (copy(to.c_str()) != 0) {
    if (HostFileSystemFull(to.c_str()) || (source != nullptr && ReadsWhole(source)))
      g_hostFileFailure = QorctlHostFileFailure::Write;
    return 1;  // the file beside is removed; the old one stays
  }
  // The commit comes last, after a complete copy; a failure here can only be the host's, so it is
  // recorded as a write failure.
  if (OSReplaceFileCommit(&out) != OS_REPLACE_OK) {
    g_hostFileFailure = QorctlHostFileFailure::Write;
    return 1;
  }
  return 0;
}

namespace {

constexpr size_t kTransferReplySize = 8192;
constexpr uint32_t kCopyAttempts = 3;
// The wait also comes before the first attempt, so a copy that works at once still takes 5
// seconds, and one that fails three times takes at least 15.
constexpr uint32_t kCopyWaitMs = 5000;
constexpr size_t kPrintRead = 65535;
constexpr size_t kEsxiNameRoom = 128;    // the partition file name of the ESXi print
constexpr size_t kDevicePathRoom = 96;
constexpr char kEsxiVolumes[] = "/vmfs/volumes/";
constexpr char kEsxiRawDevices[] = "/dev/disks/";
constexpr char kMcopy[] = "/bin/mcopy";
constexpr char kArbitratorNote[] =
    "Note: usbarbitrar is enabled.\nThese commands may not work as expected.\nPlease disable usbarbitrar by "
    "running \"/etc/init.d/usbarbitrator stop\"";

// A host path handed to a tool as an argument of its own; one that starts with '-' is made
// relative ("./-x") so the tool cannot read it as an option.
std::string ToolPath(const char* path) {
  // A null path becomes an empty string. For example "-x.json" becomes "./-x.json", while "/tmp/a"
  // stays as it is.
  std::string p = path != nullptr ? path : "";
  return !p.empty() && p[0] == '-' ? "./" + p : p;
}

// Writes a tool's command line into the caller's buffer for the trace.
void NoteCommand(char* command, size_t room, const std::vector<const char*>& argv) {
  // The joined line is for reading only: the tool is started from the argument list, so a space
  // inside a path does no harm, and a line cut to fit the caller's buffer changes nothing in what
  // runs. The loop stops at the null that RunTool appends.
  std::string line;
  for (const char* a : argv) {
    if (a == nullptr) break;
    if (!line.empty()) line += ' ';
    line += a;
  }
  if (command != nullptr && room > 0) snprintf(command, room, "%s", line.c_str());
  QOR_TRACE_DEBUG("Running: %s\n", line.c_str());
}

// The list is taken by value so that the closing null can be added to it. It holds bare pointers,
// so the strings behind them must live until the tool has ended. Callers read 0 as success.
int RunTool(char* command, size_t room, std::vector<const char*> argv, bool discardErrors) {
  argv.push_back(nullptr);
  NoteCommand(command, room, argv);
  return SyscoreRunTool(argv.data(), discardErrors);
}

// A fixed command line of the ESXi checks (no outside text in it); true when it exits with 0.
bool ShellSucceeds(const char* line) {
  QOR_TRACE_DEBUG("Running: %s\n", line);
  // Pending output is written first, so that it does not appear after anything the child process
  // prints.
  fflush(nullptr);
  int rc = system(line);
  // system gives -1 when no child could be started, and a child ended by a signal has no exit
  // code; both count as failure.
  return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

// Prints a file in reads of 65535 bytes; false when it cannot be opened.
bool PrintFile(const std::string& path) {
  FILE* file = fopen(path.c_str(), "r");
  if (file == nullptr) {
    QOR_TRACE_DEBUG("Cannot open %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  // One byte more than a read can fill, so there is a zero after even a full read of 65535 bytes.
  std::vector<char> buffer(kPrintRead + 1);
  for (;;) {
    // Zeroing before each read ends the text right after a short last piece; otherwise the tail of
    // the piece before would be printed again.
    memset(buffer.data(), 0, buffer.size());
    size_t n = fread(buffer.data(), 1, kPrintRead, file);
    if (n == 0) break;
    QorctlPrintNoNewline("%s", buffer.data());
  }
  fclose(file);
  return true;
}

// Copies between a host path and a file of a partition directory (mounted or an ESXi volume). A
// checked host file goes up through the descriptor its check opened, never by its name.
int CopyWithTool(const std::string& onPartition, const char* hostPath, uint32_t direction) {
  if (direction == QORCTL_COPY_UPLOAD && InputFileChecked(hostPath))
    return SyscoreCopyCheckedSource(hostPath, onPartition.c_str());
  // from and to may point into this string, so it has to stay alive until RunTool returns.
  const std::string host = ToolPath(hostPath);
  const char* from = direction == QORCTL_COPY_UPLOAD ? host.c_str() : onPartition.c_str();
  const char* to = direction == QORCTL_COPY_UPLOAD ? onPartition.c_str() : host.c_str();
  return RunTool(nullptr, 0, {"cp", from, to}, true) == 0 ? 0 : 1;
}

// One partition file between the mount point and the host, by the row's output.
int CopyOnMount(const QorctlLinuxCopyPolicy& policy, const QorctlLinuxCopyTarget& target,
                const std::string& onPartition) {
  switch (policy.output) {
    case QorctlCopyOutput::Print:
      return PrintFile(onPartition) ? 0 : 1;
    case QorctlCopyOutput::Buffer: {
      if (target.buffer == nullptr) return 1;
      FILE* file = fopen(onPartition.c_str(), "rb");
      if (file == nullptr) return 1;
      // The same buffer may come back for another attempt, so what an earlier one left is dropped
      // first.
      target.buffer->clear();
      char chunk[4096];
      const size_t limit = policy.bufferLimit;
      // A limit of 0 means read to the end of the file; otherwise the loop also ends once the
      // buffer holds that many bytes.
      for (size_t n; limit == 0 || target.buffer->size() < limit;) {
        // Each read asks for a full chunk or for what is left under the limit. With a limit of
        // 10000 the reads are 4096, 4096 and 1808 bytes, so the buffer never grows past the limit.
        const size_t want = limit == 0 || limit - target.buffer->size() > sizeof chunk ? sizeof chunk
                                                                                    : limit - target.buffer->size();
        if ((n = fread(chunk, 1, want, file)) == 0) break;
        target.buffer->append(chunk, n);
      }
      // With a limit set, an empty file is a failure; without one, it is accepted here and the
      // caller has to judge it.
      const bool ok = ferror(file) == 0 && (limit == 0 || !target.buffer->empty());
      fclose(file);
      return ok ? 0 : 1;
    }
    // Rows without output need neither a host path nor a buffer; that the mount worked is their
    // whole result.
    case QorctlCopyOutput::None:
      return 0;
    case QorctlCopyOutput::File:
      break;
  }
  // Only the File output gets this far, and it cannot do without a host path.
  if (target.hostPath == nullptr || *target.hostPath == '\0') return 1;
  const bool upload = policy.direction == QORCTL_COPY_UPLOAD;
  // Paths that do not fit the 100-byte buffers of the progress copy are left to the host's cp.
  const bool progress = policy.progressCopy != nullptr && strlen(target.hostPath) < SYSCORE_PATH_ROOM &&
                        onPartition.size() < SYSCORE_PATH_ROOM;
  if (!upload) {
    // A download replaces the host file only when the whole file is there.
    return QorctlDownloadInto(target.hostPath, [&](const char* to) {
      if (progress && policy.progressCopy(onPartition.c_str(), to) == 0) return 0;
      return CopyWithTool(onPartition, to, QORCTL_COPY_DOWNLOAD);
    }, onPartition.c_str());
  }
  // The progress copy is tried first, and when it fails cp has another go at the same target.
  if (progress && policy.progressCopy(target.hostPath, onPartition.c_str()) == 0) return 0;
  if (CopyWithTool(onPartition, target.hostPath, policy.direction) != 0) return 1;
  // After cp the file must also be visible on the partition before the upload counts as done.
  struct stat st;
  return stat(onPartition.c_str(), &st) == 0 ? 0 : 1;
}

// A run of a copy row on the callers' device buffer (96 bytes) and command buffer.
QorctlLinuxCopyTarget CopyTarget(char* devicePath, char* command, const char* name, const char* hostPath) {
  // The target only borrows the pointers it is given. A null device buffer gets a room of 0, which
  // makes QorctlLinuxPartitionCopy use a buffer of its own.
  QorctlLinuxCopyTarget target;
  target.name = name;
  target.hostPath = hostPath;
  target.devicePath = devicePath;
  target.deviceRoom = devicePath != nullptr ? kDevicePathRoom : 0;
  target.command = command;
  return target;
}

// The copy through an ESXi volume "/vmfs/volumes/<label>", when it is there.
int CopyThroughVolume(const char* label, const char* name, const char* hostPath, uint32_t direction) {
  // The label goes into a shell line without quotes, so it must be one of the fixed label
  // constants, as both callers in QorctlCopyFile_ESXi pass. The file name is kept out of this line
  // and is used only as an argument of cp.
  const std::string check = std::string("ls ") + kEsxiVolumes + label + "/ 2>/dev/null 1>/dev/null";
  if (!ShellSucceeds(check.c_str())) return 1;
  const std::string onVolume = std::string(kEsxiVolumes) + label + "/" + name;
  // An upload writes straight onto the volume, while a download goes through the temporary file so
  // that a broken copy does not replace the user's file.
  if (direction == QORCTL_COPY_UPLOAD) return CopyWithTool(onVolume, hostPath, direction);
  return QorctlDownloadInto(
      hostPath, [&](const char* to) { return CopyWithTool(onVolume, to, direction); }, onVolume.c_str());
}

// The controller's partition device among the ESXi storage devices; false when none is found.
bool FindEsxiDevice(std::string* device) {
  std::string list;
  const char* listArgs[] = {"esxcli", "storage", "core", "device", "list", nullptr};
  // Only a tool that could not be run to a normal end gives up here; with a non-zero exit code the
  // printed list is still searched. The query for one device below is stricter and needs exit code
  // 0.
  if (QorctlRunToolOutput(listArgs, &list) < 0) return false;
  return QorctlEsxiFindDevice(
      list,
      [](const std::string& line, std::string* details) {
        const char* detailArgs[] = {"esxcli", "storage", "core", "device", "list", "-d", line.c_str(), nullptr};
        return QorctlRunToolOutput(detailArgs, details) == 0;
      },
      device);
}

// ---- one partition session of a complete transfer, kept to itself ----

struct TransferSession {
  // The step marks record how far this transfer has come and are what Close passes on for the
  // undo, so each is set to done only after its call succeeded.
  uint8_t session = 0, key = 0, index = 0, index2 = 1;
  uint8_t begun = SYSCORE_STEP_NOT_TRIED, created = SYSCORE_STEP_NOT_TRIED, attached = SYSCORE_STEP_NOT_TRIED;
  uint32_t status = 0;

  // The record holds addresses of this object's own members, so it is good only while the session
  // object lives and stays in place.
  TavorSessionRecord Record() { return {&begun, &created, &attached, &session, &key, &index, &index2, &status}; }

  // Steps 1 to 5: the arbitrator check, the reply buffer, begin, create, index. 0 or the failure.
  // A begin, create or index step that failed (no answer in time, a refusal) is the failed-exchange
  // status, for the dispatcher to report; what was done is undone (TavorQueryIndex).
  QorctlStatus Open(uint32_t partitionType, HeapBuffer* reply) {
    // This and the memory check come before the session begins, so they can return without Close:
    // there is nothing on the controller to undo yet.
    if (QorctlDisplayUsbarbitrarNote() == 1) return QORCTL_SYNTAX;
    *reply = HeapBufferZeroed(kTransferReplySize);
    if (!*reply) {
      QorctlError(KCSPT_NO_MEMORY);
      return QORCTL_PT_FAILED;
    }
    // A begin that failed leaves begun untouched and needs no Close, unlike the later steps.
    if (syscore_tavorBeginSession(&session, &key, &status) != 0) {
      QOR_TRACE_DEBUG("Partition session could not begin\n");
      return QORCTL_PT_TIMEOUT;
    }
    begun = SYSCORE_STEP_DONE;
    const bool ordinary = partitionType == QORCTL_PARTITION_QORCTL;
    uint32_t rc = ordinary ? syscore_tavorCreateDynamicPartition(session, key, 0, SYSCORE_LABEL_QORCTL,
                                                                 SYSCORE_PARTITION_SIZE, &status)
                           : syscore_tavorCreateDynamicPartitionSECUPD(session, key, 0, SYSCORE_LABEL_SECUPD,
                                                                       SYSCORE_PARTITION_SIZE, &status);
    if (rc != 0) {
      QOR_TRACE_DEBUG("Partition could not be created\n");
      Close();
      return QORCTL_PT_TIMEOUT;
    }
    created = SYSCORE_STEP_DONE;
    // The query works on this object's fields through the record, so it has to run before Attach
    // and Detach pass index and index2 on.
    if (!TavorQueryIndex(Record())) {
      Close();
      return QORCTL_PT_TIMEOUT;
    }
    return QORCTL_SUCCESS;
  }
  // On failure the session stays open and it is up to the caller to call Close, as every user of
  // this struct does.
  bool Attach() {
    if (syscore_tavorAttachDynamicPartition(session, key, index, index2, &status) == 0) {
      attached = SYSCORE_STEP_DONE;
      return true;
    }
    QOR_TRACE_DEBUG("Partition could not be attached\n");
    return false;
  }
  // A detach that fails leaves the partition marked attached: Close tries again and, failing, keeps
  // it (an attached partition is not deleted) and says so.
  bool Detach() {
    if (syscore_tavorDetachDynamicPartition(session, key, index, index2, &status) != 0) return false;
    attached = SYSCORE_STEP_NOT_TRIED;
    return true;
  }
  // Detach, delete and end as far as done; after this the session is gone, or what is left is told.
  void Close() { TavorUndoOrTell(Record()); }
};

// Up to three copy attempts, each after the wait; 0 at the first success. The host-file failure is
// that of these attempts only: one left by an earlier copy is cleared first.
int CopyAttempts(const std::function<int()>& copy) {
  g_hostFileFailure = QorctlHostFileFailure::None;
  for (uint32_t attempt = 0; attempt < kCopyAttempts; ++attempt) {
    OSSleep(kCopyWaitMs);
    if (copy() == 0) return 0;
    // When the target is a directory, neither waiting nor another copy changes that, so the
    // remaining waits are saved.
    if (g_hostFileFailure == QorctlHostFileFailure::Directory) break;  // no later attempt can differ
  }
  return 1;
}

// True only when both strings are present and not empty. QorctlTavorFileTransfer uses it to skip
// an upload or a download that lacks either its name or its path.
bool Set(const char* a, const char* b) { return a != nullptr && *a != '\0' && b != nullptr && *b != '\0'; }

uint32_t CopyType(uint32_t requestType) {
  return requestType == QORCTL_PARTITION_SECUPD ? QORCTL_PARTITION_SECUPD : QORCTL_PARTITION_QORCTL;
}

// The platform is asked again for each copy, and both branches return 0 for success.
int CopyFile(uint32_t type, const char* name, const char* hostPath, uint32_t direction) {
  return QorctlCheckOSTypeESXi() == 1 ? QorctlCopyFile_ESXi(type, name, hostPath, direction)
                                      : QorctlCopyFile_Linux(type, name, hostPath, direction);
}

}  // namespace

// Null marks a type that has no label; QorctlCopyFile_Linux relies on that to refuse unknown
// types.
const char* QorctlPartitionLabel(uint32_t partitionType) {
  switch (partitionType) {
    case QORCTL_PARTITION_SECUPD:
      return SYSCORE_LABEL_SECUPD;
    case QORCTL_PARTITION_QORCTL:
      return SYSCORE_LABEL_QORCTL;
    default:
      return nullptr;
  }
}

const QorctlLinuxCopyPolicy QORCTL_COPY_XMLCONFIG = {
    SYSCORE_LABEL_QORCTL, "_xmlconfig", QORCTL_COPY_DOWNLOAD, XMLCopyFileWithStatus, QorctlCopyOutput::File,
    0, true, true, false};
// The null file name means the caller's target supplies it. The direction here is only a default:
// QorctlCopyFile_Linux sets its own on a copy of the row.
const QorctlLinuxCopyPolicy QORCTL_COPY_TOOL_QORCTL = {
    SYSCORE_LABEL_QORCTL, nullptr, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File, 0, false, true, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_TOOL_SECUPD = {
    SYSCORE_LABEL_SECUPD, nullptr, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File, 0, false, true, false};
// The three view rows differ only in their output: printed, written to a host file, or just
// mounted.
const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_PRINT = {
    SYSCORE_LABEL_QORCTL, nullptr, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::Print, 0, false, true, true};
const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_EXPORT = {
    SYSCORE_LABEL_QORCTL, nullptr, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File, 0, false, true, true};
// With no output, this row is the only kind that may run without a file name.
const QorctlLinuxCopyPolicy QORCTL_COPY_VIEW_MOUNT_ONLY = {
    SYSCORE_LABEL_QORCTL, nullptr, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::None, 0, false, true, true};
const QorctlLinuxCopyPolicy QORCTL_COPY_TSR = {
    SYSCORE_LABEL_SECUPD, "qor_local_tsr", QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File, 0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_QORDUMP = {SYSCORE_LABEL_SECUPD,
                                                   "dumplog_qordump.zip",
                                                   QORCTL_COPY_DOWNLOAD,
                                                   nullptr,
                                                   QorctlCopyOutput::File,
                                                   0,
                                                   false,
                                                   false,
                                                   false,
                                                   nullptr,
                                                   0,
                                                   0,
                                                   true};
const QorctlLinuxCopyPolicy QORCTL_COPY_INLET = {
    SYSCORE_LABEL_QORCTL, "localtemphistoryfile", QORCTL_COPY_DOWNLOAD, CopyFileWithStatus, QorctlCopyOutput::File,
    0, false, false, false};
// It reads the same partition file as QORCTL_COPY_INLET, but into target.buffer, so the run must
// supply that buffer.
const QorctlLinuxCopyPolicy QORCTL_COPY_INLET_READ = {
    SYSCORE_LABEL_QORCTL, "localtemphistoryfile", QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::Buffer,
    0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_SDC = {
    SYSCORE_LABEL_QORCTL, "_local_serialdatacaptured", QORCTL_COPY_DOWNLOAD, CopyFileWithStatus,
    QorctlCopyOutput::File, 0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_HWINV = {
    SYSCORE_LABEL_QORCTL, "L_hw_inventory.xml", QORCTL_COPY_DOWNLOAD, hwinCopyFileWithStatus, QorctlCopyOutput::File,
    12000, false, false, false};

const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG = {
    SYSCORE_LABEL_QORCTL, "remoteviewqvlog", QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File,
    0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_READ = {SYSCORE_LABEL_QORCTL, "remoteviewqvlog", QORCTL_COPY_DOWNLOAD,
                                                      nullptr, QorctlCopyOutput::Buffer, 0, false, false, false, nullptr, 0, QORCTL_QVLOG_READ_MAX};
const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_SECUPD = {
    SYSCORE_LABEL_SECUPD, "remoteviewqvlog", QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File,
    0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_QVLOG_SECUPD_READ = {
    SYSCORE_LABEL_SECUPD, "remoteviewqvlog", QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::Buffer, 0, false,
    false, false, nullptr, 0, QORCTL_QVLOG_READ_MAX};

// The file name comes from the target, as kvx_CopyFileToLocal passes it. When CopyFileWithStatus
// fails, or a path is too long for it, cp does the copy.
const QorctlLinuxCopyPolicy QORCTL_COPY_KVX = {
    SYSCORE_LABEL_QORCTL, nullptr, QORCTL_COPY_DOWNLOAD, CopyFileWithStatus, QorctlCopyOutput::File,
    0, false, false, false};

// One complete run: find the device by its label, make the mount point, mount, copy by the row's
// output, unmount and remove the mount point. The row's fixed file name wins over target.name.
// Returns 0 or 1, and once the mount point is made, every path goes through the unmount and
// removal at the end.
int QorctlLinuxPartitionCopy(const QorctlLinuxCopyPolicy& policy, const QorctlLinuxCopyTarget& target) {
  const char* name = policy.partitionFile != nullptr ? policy.partitionFile : target.name;
  if (policy.label == nullptr || (policy.output != QorctlCopyOutput::None && name == nullptr)) return 1;
  char* command = target.command;
  // The size is not handed over with the pointer, so a caller's command buffer must have at least
  // SYSCORE_COMMAND_ROOM bytes.
  const size_t commandRoom = command != nullptr ? SYSCORE_COMMAND_ROOM : 0;
  char localDevice[kDevicePathRoom] = {};
  char* devicePath = target.devicePath;
  size_t deviceRoom = target.deviceRoom;
  if (devicePath == nullptr || deviceRoom == 0) {
    devicePath = localDevice;
    deviceRoom = sizeof localDevice;
  }
  // The two searches report success differently: the row's own findDevice returns 1,
  // SyscoreFindLabelledDevice returns 0.
  const bool found = policy.findDevice != nullptr
                         ? policy.findDevice(policy.label, devicePath, deviceRoom) == 1
                         : SyscoreFindLabelledDevice(SYSCORE_DEVICE_DIR, policy.label, devicePath, deviceRoom) == 0;
  if (!found) {
    QOR_TRACE_DEBUG("No device labelled %s\n", policy.label);
    // Even without a device, a mount point left from an earlier run is cleared away.
    SyscoreRemoveMountPoint(SYSCORE_MOUNT_POINT);
    return 1;
  }
  // A mount point that is not ours is left untouched: no mount, unmount or removal on it.
  if (SyscoreMakeMountPoint(SYSCORE_MOUNT_POINT) != 0) return 1;
  // It stays 1 when the mount fails, and the cleanup below still runs.
  int result = 1;
  if (RunTool(command, commandRoom, {"mount", devicePath, SYSCORE_MOUNT_POINT}, policy.quietMount) == 0) {
    const std::string onPartition = std::string(SYSCORE_MOUNT_POINT) + "/" + (name != nullptr ? name : "");
    result = CopyOnMount(policy, target, onPartition) == 0 ? 0 : 1;
    // Rows with a retry wait only sync here and leave the unmount to the code below, which can
    // repeat it. The others wait, sync and unmount at once after a good copy. After a failed copy
    // both kinds go straight to the unmount below.
    if (policy.unmountRetryWaitMs > 0) {
      if (result == 0 && policy.syncBeforeUnmount) sync();
    } else if (result == 0) {
      if (policy.waitBeforeUnmountMs > 0) OSSleep(policy.waitBeforeUnmountMs);
      if (policy.syncBeforeUnmount) sync();
      if (policy.lazyUnmountRetry) {
        SyscoreUnmount(SYSCORE_MOUNT_POINT, command, commandRoom);
      } else {
        RunTool(command, commandRoom, {"umount", SYSCORE_MOUNT_POINT}, true);
      }
    }
  }
  // This runs on all paths, even after a failed mount or an unmount that already worked, so a
  // failure here is often expected. It matters only to rows with a retry wait, which pause and try
  // once more.
  if (RunTool(command, commandRoom, {"umount", SYSCORE_MOUNT_POINT}, true) != 0 && policy.unmountRetryWaitMs > 0) {
    OSSleep(policy.unmountRetryWaitMs);
    RunTool(command, commandRoom, {"umount", SYSCORE_MOUNT_POINT}, true);
  }
  // The order counts: a directory that is still mounted cannot be removed, so the unmounts come
  // first.
  SyscoreRemoveMountPoint(SYSCORE_MOUNT_POINT);
  if (policy.unmountDeviceAtEnd) RunTool(command, commandRoom, {"umount", devicePath}, true);
  // Only the copy decides the result; a failed unmount is not reported to the caller.
  return result;
}

// Mode 0 copies to hostPath and mode 1 reads into buffer. Any other mode, or mode 1 without a read
// row, only mounts and unmounts the partition.
int QorctlLinuxCopyOrRead(const QorctlLinuxCopyPolicy& copy, const QorctlLinuxCopyPolicy* read, char* devicePath,
                          char* tool, const char* hostPath, char* buffer, size_t bufferMax, uint32_t mode) {
  QorctlLinuxCopyTarget target = CopyTarget(devicePath, tool, nullptr, hostPath);
  if (mode == 0) return QorctlLinuxPartitionCopy(copy, target);
  if (mode != 1 || read == nullptr) return QorctlLinuxPartitionCopy(QORCTL_COPY_VIEW_MOUNT_ONLY, target);
  std::string data;
  target.buffer = &data;
  // The conditional covers the whole "or": a failed read and an empty file both give 1, even for a
  // row that itself accepts an empty file.
  int rc = QorctlLinuxPartitionCopy(*read, target) != 0 || data.empty() ? 1 : 0;
  // At most bufferMax bytes are copied and no terminator is added: 5000 bytes read with a
  // bufferMax of 4096 leave the first 4096. A null buffer turns the call into a check that the
  // file can be read.
  if (rc == 0 && buffer != nullptr) memcpy(buffer, data.data(), std::min(data.size(), bufferMax));
  // The wipe happens before the string is freed, on failure too; explicit_bzero is a call the
  // compiler may not drop, as it could a plain memset.
  explicit_bzero(data.data(), data.size());
  return rc;
}

int XML_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* /*scratch*/) {
  return QorctlLinuxPartitionCopy(QORCTL_COPY_XMLCONFIG, CopyTarget(devicePath, command, nullptr, hostPath));
}

// Runs a tool without a shell and collects its standard output. Returns the exit code, or -1 when
// the tool could not be started or was ended by a signal. argv must end with a null, and out is
// emptied first, so it holds this run's output only.
int QorctlRunToolOutput(const char* const* argv, std::string* out) {
  if (argv == nullptr || argv[0] == nullptr || out == nullptr) return -1;
  out->clear();
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the tool; the copy dup2 makes as standard output
  // does not carry the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execvp(argv[0], const_cast<char* const*>(argv));
    // Reached only when execvp failed. _exit skips the exit handlers and the buffered output
    // inherited from the parent, which a plain exit would run a second time; 127 is the shell's
    // code for a command not found.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see the end of the output and
  // would wait forever.
  close(pipeFds[1]);
  char chunk[4096];
  // The output is drained before waitpid: a tool that fills the pipe blocks until someone reads,
  // so waiting first could hang both sides.
  for (;;) {
    ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
    if (n > 0) {
      out->append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  // An interrupted wait is repeated, so that the child is collected and its real exit code is
  // returned.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool QorctlMakePrivateDir(std::string* dir) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal. The directory it makes is open to its owner alone.
  char pattern[] = "/tmp/qorctl.XXXXXX";
  if (dir == nullptr || mkdtemp(pattern) == nullptr) {
    QOR_TRACE_ERROR("Cannot make a private directory: %s\n", strerror(errno));
    return false;
  }
  *dir = pattern;
  return true;
}

// Removes the one named file and then the directory. rmdir refuses a directory that still holds
// something, so an unexpected file is kept together with it. A file that was never written is no
// problem, as the result of unlink is not used.
void QorctlRemovePrivateDir(const std::string& dir, const char* fileName) {
  if (dir.empty()) return;
  if (fileName != nullptr) unlink((dir + "/" + fileName).c_str());
  rmdir(dir.c_str());
}

// ESXi names its kernel "VMkernel" in uname. If uname fails, the host is treated as ordinary
// Linux.
int QorctlCheckOSTypeESXi() {
  struct utsname name;
  if (uname(&name) != 0) return 0;
  return strcasecmp(name.sysname, "VMkernel") == 0 ? 1 : 0;
}

// Returns 1 only on ESXi with the arbitrator process running, in which case TransferSession::Open
// stops before it touches the controller.
int QorctlDisplayUsbarbitrarNote() {
  if (QorctlCheckOSTypeESXi() != 1) return 0;
  if (!ShellSucceeds("pidof -xs /usr/lib/vmware/bin/vmware-usbarbitrator 2>/dev/null 1>/dev/null")) return 0;
  QorctlPrint("%s", kArbitratorNote);
  return 1;
}

// The row is copied so that setting the direction does not alter the shared constant. Any
// direction other than QORCTL_COPY_UPLOAD is taken as a download.
int QorctlCopyFile_Linux(uint32_t partitionType, const char* name, const char* hostPath, uint32_t direction) {
  if (!Set(name, hostPath) || QorctlPartitionLabel(partitionType) == nullptr) return 1;
  QorctlLinuxCopyPolicy policy =
      partitionType == QORCTL_PARTITION_SECUPD ? QORCTL_COPY_TOOL_SECUPD : QORCTL_COPY_TOOL_QORCTL;
  policy.direction = direction == QORCTL_COPY_UPLOAD ? QORCTL_COPY_UPLOAD : QORCTL_COPY_DOWNLOAD;
  char command[SYSCORE_COMMAND_ROOM] = {};
  return QorctlLinuxPartitionCopy(policy, CopyTarget(nullptr, command, name, hostPath));
}

// The host path can be null because the print row reads the file right from the mount point.
int Qorctl_CopyFileToLocalOSIP(char* devicePath, char* command, const char* fileName) {
  if (fileName == nullptr) return 1;
  return QorctlLinuxPartitionCopy(QORCTL_COPY_VIEW_PRINT, CopyTarget(devicePath, command, fileName, nullptr));
}

// Mode 1 writes to hostPath, 0 prints, and anything else only mounts. These numbers do not match
// QorctlLinuxCopyOrRead, where 0 is the copy to a file.
int Qorctl_CopyFileToLocalOSIP_View_Export_Linux(char* devicePath, char* command, const char* fileName,
                                                 const char* hostPath, uint32_t mode) {
  if (fileName == nullptr) return 1;
  const QorctlLinuxCopyTarget target = CopyTarget(devicePath, command, fileName, hostPath);
  const QorctlLinuxCopyPolicy& policy = mode == 1   ? QORCTL_COPY_VIEW_EXPORT
                                        : mode == 0 ? QORCTL_COPY_VIEW_PRINT
                                                    : QORCTL_COPY_VIEW_MOUNT_ONLY;
  return QorctlLinuxPartitionCopy(policy, target);
}

// The SECUPD partition is reached only as a mounted volume. For the QORCTL partition mcopy works
// on the raw device first, and the volume is the second way when that fails.
int QorctlCopyFile_ESXi(uint32_t partitionType, const char* name, const char* hostPath, uint32_t direction) {
  if (!Set(name, hostPath)) return 1;
  // The exit code of a pipeline is that of its last command, so this succeeds when grep finds one
  // of the two device ids.
  if (!ShellSucceeds("lsusb | grep -i -E \"3b91:0250|7e5a:0003\" > /dev/null")) {
    QOR_TRACE_DEBUG("The controller's virtual USB device is not present\n");
    return 1;
  }
  if (partitionType == QORCTL_PARTITION_SECUPD)
    return CopyThroughVolume(SYSCORE_LABEL_SECUPD, name, hostPath, direction);
  if (partitionType != QORCTL_PARTITION_QORCTL) return 1;

  std::string device;
  if (!FindEsxiDevice(&device)) {
    QOR_TRACE_DEBUG("No ESXi device carries the partition\n");
    return 1;
  }
  const std::string raw = kEsxiRawDevices + device;
  // In mtools "::" stands for the image given with -i, so "::/response.json" is that file in the
  // root of the partition.
  const std::string image = std::string("::/") + name;
  int rc = 0;
  if (direction == QORCTL_COPY_UPLOAD && InputFileChecked(hostPath)) {
    // The FAT tool is given the checked bytes in a private directory of our own, never the name.
    std::string dir;
    rc = 1;
    if (QorctlMakePrivateDir(&dir)) {
      const std::string copy = dir + "/upload";
      // If the private copy cannot be made, rc keeps its 1 and the volume is tried below.
      if (SyscoreCopyCheckedSource(hostPath, copy.c_str()) == 0)
        rc = RunTool(nullptr, 0, {kMcopy, "-o", "-i", raw.c_str(), copy.c_str(), image.c_str()}, true);
      QorctlRemovePrivateDir(dir, "upload");
    }
  } else if (direction == QORCTL_COPY_UPLOAD) {
    const std::string host = ToolPath(hostPath);
    // -o lets mcopy overwrite a file on the partition without asking, as a prompt would stop the
    // run.
    rc = RunTool(nullptr, 0, {kMcopy, "-o", "-i", raw.c_str(), host.c_str(), image.c_str()}, true);
  } else {
    // No source path is given, since the file inside the raw device cannot be opened by name. The
    // host is therefore blamed only for a full file system or when the temporary file cannot be
    // begun or committed. Here -n is what keeps mcopy from asking about an existing host file.
    rc = QorctlDownloadInto(hostPath, [&](const char* to) {
      const std::string host = ToolPath(to);
      return RunTool(nullptr, 0, {kMcopy, "-n", "-i", raw.c_str(), image.c_str(), host.c_str()}, true);
    });
    if (g_hostFileFailure != QorctlHostFileFailure::None) return 1;  // the volume would fail the same way
  }
  if (rc == 0) return 0;
  return CopyThroughVolume(SYSCORE_LABEL_QORCTL, name, hostPath, direction);
}

int Qorctl_CopyFileToLocalOSIP_ESXi(uint32_t partitionType, char* /*unused1*/, char* /*unused2*/,
                                    const char* fileName) {
  // With no slash in it, the name stays directly inside the private directory; "../x" is refused,
  // and so is a name of 128 characters or more.
  if (fileName == nullptr || strlen(fileName) >= kEsxiNameRoom || strchr(fileName, '/') != nullptr) return 1;
  // A private directory of its own, so no file of that name under /tmp can be planted or clobbered.
  std::string dir;
  if (!QorctlMakePrivateDir(&dir)) return 1;
  const std::string target = dir + "/" + fileName;
  int rc = QorctlCopyFile_ESXi(partitionType, fileName, target.c_str(), QORCTL_COPY_DOWNLOAD);
  // A file that arrived but cannot be opened for printing counts as a failed attempt, so
  // CopyAttempts will try again.
  if (rc == 0 && !PrintFile(target)) rc = 1;
  QorctlRemovePrivateDir(dir, fileName);
  return rc;
}

// The order is check, open, upload, command, download, close. The partition is attached to the
// host only around the two copies and is detached while the command runs. Every return after a
// successful Open goes through Close, so no path leaves the session without its undo.
QorctlStatus QorctlTavorFileTransfer(const TavorTransferRequest* request) {
  if (request == nullptr || request->command == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  if (request->uploadPath != nullptr) {
    // The file is checked before the session opens, so a bad path costs no partition. The check
    // also lets the copy functions use the descriptor it opened.
    QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_SSLCERTCHALLENGE, request->uploadPath);
    if (checked != QORCTL_SUCCESS) return checked;
  }
  TransferSession t;
  HeapBuffer reply;
  QorctlStatus status = t.Open(request->partitionType, &reply);
  // Open has undone its own steps when it fails, so no Close is needed here.
  if (status != QORCTL_SUCCESS) return status;
  const uint32_t type = CopyType(request->partitionType);

  if (Set(request->uploadName, request->uploadPath)) {
    if (!t.Attach()) {
      t.Close();
      return QORCTL_PT_TIMEOUT;
    }
    // A failed upload is not reported here: the command still runs and says what it misses.
    if (CopyAttempts([&] { return CopyFile(type, request->uploadName, request->uploadPath, QORCTL_COPY_UPLOAD); }))
      QOR_TRACE_DEBUG("Upload of %s failed\n", request->uploadName);
    // The controller reads the partition only once the host has let it go.
    if (!t.Detach()) {
      t.Close();
      return QORCTL_PT_TIMEOUT;
    }
  }

  uint32_t rc = QorMwProcessCmd(request->command, reply.get(), kTransferReplySize);
  if (rc != 0) {
    QorctlError("Unable to perform requested operation.");
    t.Close();
    // The exchange's own non-zero code is handed on as the status, so the caller can tell which
    // failure it was.
    return static_cast<QorctlStatus>(rc);
  }
  // The exchange can succeed while the controller says no; its reply is then shown to the user as
  // it stands and no download is tried.
  if (QorctlReplyRefused(reply.get(), "ERROR")) {
    QorctlPrint("%s", reply.get());
    t.Close();
    return QORCTL_FAILED;
  }

  status = QORCTL_SUCCESS;
  if (Set(request->downloadName, request->downloadPath)) {
    if (!t.Attach()) {
      t.Close();
      return QORCTL_PT_TIMEOUT;
    }
    if (CopyAttempts(
            [&] { return CopyFile(type, request->downloadName, request->downloadPath, QORCTL_COPY_DOWNLOAD); })) {
      QorctlError("%s", QorctlCopyFailureText());
      status = QORCTL_FAILED;
    }
    // The result can be ignored because Close tries a failed detach again.
    t.Detach();
  }
  t.Close();
  return status;
}

// Like the second half of QorctlTavorFileTransfer, but the caller supplies the copy and gets just
// 0 or 1, with the details in the trace. A null send means QorMwProcessCmd, and a null failedMark
// drops that test. The copy may run up to three times, so it must be repeatable.
int QorctlTavorFetchOrFail(const char* command, const char* failedMark, const std::function<int()>& copy,
                           QorctlCommandSender send) {
  if (command == nullptr || !copy) return 1;
  TransferSession t;
  HeapBuffer reply;
  if (t.Open(QORCTL_PARTITION_QORCTL, &reply) != QORCTL_SUCCESS) return 1;
  const uint32_t rc = (send != nullptr ? send : QorMwProcessCmd)(command, reply.get(), kTransferReplySize);
  // The partition is attached before the reply is judged, so a refused command goes through the
  // same detach and close as a good one.
  if (!t.Attach()) {
    t.Close();
    return 1;
  }
  int result = 1;
  if (rc != 0 || QorctlReplyRefused(reply.get(), "ERROR") ||
      (failedMark != nullptr && strstr(reply.get(), failedMark) != nullptr)) {
    QOR_TRACE_DEBUG("The controller did not write its file (status %u)\n", rc);
  } else {
    result = CopyAttempts(copy);
  }
  t.Detach();
  t.Close();
  return result;
}

// Has the controller write fileName onto the partition and then prints it on the host. The context
// and the words are not used; the command line alone decides what is written.
QorctlStatus Qorctl_KcsPtGetFileThroughTavor(QorctlExecutionContext* /*context*/, int /*count*/, char** /*words*/,
                                             const char* command, const char* fileName) {
  if (command == nullptr || fileName == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  TransferSession t;
  HeapBuffer reply;
  QorctlStatus status = t.Open(QORCTL_PARTITION_QORCTL, &reply);
  if (status != QORCTL_SUCCESS) return status;

  // The controller writes the file while the partition is detached; the host copies it after.
  status = static_cast<QorctlStatus>(QorMwProcessCmd(command, reply.get(), kTransferReplySize));
  if (!t.Attach()) {
    t.Close();
    return QORCTL_PT_TIMEOUT;
  }
  if (status != 0) {
    QorctlError("Unable to perform requested operation.");
  } else if (QorctlReplyRefused(reply.get(), "ERROR")) {
    // The reply is printed and the status stays 0 on this path, unlike in QorctlTavorFileTransfer,
    // which returns QORCTL_FAILED for a refusal.
    QorctlPrint("%s", reply.get());
  } else {
    const bool esxi = QorctlCheckOSTypeESXi() == 1;
    // Each attempt builds its own device and command buffers, so nothing from a failed one is
    // carried into the next.
    int copied = CopyAttempts([&] {
      if (esxi) return Qorctl_CopyFileToLocalOSIP_ESXi(QORCTL_PARTITION_QORCTL, nullptr, nullptr, fileName);
      char devicePath[kDevicePathRoom] = {};
      char toolCommand[SYSCORE_COMMAND_ROOM] = {};
      return Qorctl_CopyFileToLocalOSIP(devicePath, toolCommand, fileName);
    });
    if (copied != 0) {
      QorctlError("%s", QorctlCopyFailureText());
      status = QORCTL_FAILED;
    }
  }
  t.Detach();
  t.Close();
  return status;
}


// Only direction 0 is supported; any other value fails before a device is looked for.
int kvx_CopyFileToLocal(char* devicePath, char* command, const char* hostPath, char* /*unused*/, uint32_t direction,
                        const char* name) {
  if (direction != 0) return 1;
  return QorctlLinuxPartitionCopy(QORCTL_COPY_KVX, CopyTarget(devicePath, command, name, hostPath));
}

QorctlStatus QorctlKvxDownload(const char* command, const char* hostPath, const char* name, const char* success) {
  TavorRegisterExitHook(KvxCloseTAVORSession);
  if (command == nullptr || hostPath == nullptr || name == nullptr) return QORCTL_FAILED;
  // A path of exactly QORCTL_KVX_PATH_MAX characters is still accepted. The check stands before
  // the session, so nothing has to be undone.
  if (strlen(hostPath) > QORCTL_KVX_PATH_MAX) {
    QorctlError("File path too long.");
    return QORCTL_SYNTAX;
  }
  TransferSession t;
  HeapBuffer reply;
  // A partition that cannot be had is the failed exchange, for the dispatcher to say.
  if (const QorctlStatus opened = t.Open(QORCTL_PARTITION_QORCTL, &reply); opened != QORCTL_SUCCESS)
    return opened == QORCTL_PT_TIMEOUT ? opened : QORCTL_FAILED;
  const uint32_t rc = QorMwProcessCmd(command, reply.get(), kTransferReplySize);
  if (!t.Attach()) {
    t.Close();
    return QORCTL_PT_TIMEOUT;
  }
  // Failure is the starting value, and only a finished copy changes it, so the branches that just
  // print or trace need not set it.
  QorctlStatus result = QORCTL_FAILED;
  if (rc != 0) {
    // An empty reply prints nothing; otherwise the controller's own words tell the user why the
    // command failed.
    if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  } else if (strstr(reply.get(), "Tavor failed revert") != nullptr) {
    QOR_TRACE_DEBUG("The controller could not write %s\n", name);
  } else if (QorctlReplyRefused(reply.get(), "ERROR: ")) {
    QorctlPrint("%s", reply.get());
  } else {
    const bool esxi = QorctlCheckOSTypeESXi() == 1;  // this download has no ESXi copy
    const int copied = CopyAttempts([&] {
      if (esxi) return 1;
      char devicePath[kDevicePathRoom] = {};
      char toolCommand[SYSCORE_COMMAND_ROOM] = {};
      return kvx_CopyFileToLocal(devicePath, toolCommand, hostPath, nullptr, 0, name);
    });
    if (copied == 0) {
      // The success text is printed only once the host file is in place, and through "%s", so a
      // percent sign in it is printed as it is.
      QorctlPrint("%s", success);
      result = QORCTL_SUCCESS;
    } else if (QorctlLastHostFileFailure() != QorctlHostFileFailure::None) {
      QorctlError("%s", QorctlCopyFailureText());  // the host could not take the file
    }
  }
  // Detach comes before Close because an attached partition is not deleted; if it fails, Close
  // makes the second try.
  t.Detach();
  t.Close();
  return result;
}
