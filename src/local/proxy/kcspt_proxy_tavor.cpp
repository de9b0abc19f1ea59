// The proxy partition state and the firmware image push (see kcspt_proxy_tavor.h).
#include "kcspt_proxy_tavor.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "handlers/kcspt_generichandler.h"
#include "handlers/kcspt_tavor.h"
#include "heapbuffer.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "system.h"
#include "tracelog.h"

// Pushes a firmware image to the chassis controller through a partition the host mounts, and
// fetches exported files from a partition. KcsPtBeginTavorOperationProxy opens the update
// partition and records each step in the flags here; Detach, Delete and End act only on steps
// marked done, and both the push and KcsPtCloseTAVORSessionProxy run them in that order.
// CopyFileWithStatusSECUPD first stages the image, then announces it block by block under the
// caller's session id. The state is process-wide, so it describes one partition session at a time.
uint8_t begin_tavor_session_proxy = SYSCORE_STEP_NOT_TRIED;
uint8_t create_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
uint8_t attach_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
uint32_t proxy_did_tavor_succeed = 1;
// The session begin fills the handle bytes and the index query the index bytes. The undo steps
// address the partition with them, so they must stay unchanged until End has run.
uint8_t tvr_hdl_lsb_proxy = 0;
uint8_t tvr_hdl_msb_proxy = 0;
uint8_t part_index_lsb_proxy = 0;
uint8_t part_index_msb_proxy = 1;
uint32_t proxy_u32Status = 0;
char part_name_tavor[7] = "SECUPD";
uint8_t proxy_part_type = SYSCORE_PARTITION_SIZE;
uint32_t size_proxy = 0;

namespace {

// One byte more than a read takes, so a zero byte still follows a full block.
constexpr size_t kBlockBuffer = KCSPT_FWIMAGE_BLOCK + 1;
// 1024 bytes for the fixed text and the numbers of an announcement, plus room for the session id.
constexpr size_t kAnnounceSize = 1024 + KCSPT_PROXY_SID;
constexpr uint32_t kDetachWaitMs = 15000;
constexpr uint32_t kCloseWaitMs = 5000;
constexpr char kExportFile[] = "proxyexportfile";
constexpr size_t kDevicePathRoom = 96;

uint32_t proxy_last_status = 0;  // of the last partition operation the close ran

// The flag guard makes a repeated call harmless: the flag goes back to "not tried" whatever the
// detach returned, so a failed detach is not tried again and shows only in proxy_last_status.
void Detach() {
  if (attach_tavor_partition_proxy != SYSCORE_STEP_DONE) return;
  proxy_last_status = syscore_tavorDetachDynamicPartition(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, part_index_lsb_proxy,
                                                          part_index_msb_proxy, &proxy_u32Status);
  attach_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
}

// Comes after Detach, so that the partition is no longer presented to the host when it is deleted.
void Delete() {
  if (create_tavor_partition_proxy != SYSCORE_STEP_DONE) return;
  proxy_last_status = syscore_tavorDeleteDynamicPartition(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, part_index_lsb_proxy,
                                                          part_index_msb_proxy, &proxy_u32Status);
  create_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
}

// Comes last, because detach and delete still need the handle bytes of the open session.
void End() {
  if (begin_tavor_session_proxy != SYSCORE_STEP_DONE) return;
  proxy_last_status = syscore_tavorEndSession(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, &proxy_u32Status);
  begin_tavor_session_proxy = SYSCORE_STEP_NOT_TRIED;
}

// Sizes the image, and on Linux copies it onto the mounted partition (flushed to the device, so
// the chassis reads what the host wrote). 0, or 1 when a file cannot be opened, sized or written.
int StageImage(const char* source, const char* destination, bool esxi, char* block, uint64_t* size,
               uint32_t* lastLength) {
  FILE* in = fopen(source, "rb");
  if (in == nullptr || fseeko(in, 0, SEEK_END) != 0) {
    QOR_TRACE_ERROR("Cannot open or size the image %s\n", source);
    if (in != nullptr) fclose(in);
    return 1;
  }
  // A failed ftello gives -1, which is taken as size 0, like an empty file.
  const off_t end = ftello(in);
  *size = end > 0 ? static_cast<uint64_t>(end) : 0;
  *lastLength = 0;
  // The size is all that is needed here; lastLength stays 0, so the last announcement on ESXi
  // carries length 0.
  if (esxi) {  // the image is already on the partition
    fclose(in);
    return 0;
  }
  FILE* out = fopen(destination, "wb+");
  if (out == nullptr || fseeko(in, 0, SEEK_SET) != 0) {
    QOR_TRACE_ERROR("Cannot open the partition file %s\n", destination);
    if (out != nullptr) fclose(out);
    fclose(in);
    return 1;
  }
  bool ok = true;
  // lastLength ends as the size of the final read. An image of 300000 bytes is read as 130048,
  // 130048 and 39904, which leaves 39904; an exact multiple leaves a full 130048.
  for (size_t n; ok && (n = fread(block, 1, KCSPT_FWIMAGE_BLOCK, in)) > 0;) {
    ok = fwrite(block, 1, n, out) == n;
    *lastLength = static_cast<uint32_t>(n);
    memset(block, 0, kBlockBuffer);
  }
  // fread returns 0 both at the end and on an error, so ferror tells them apart. fflush must come
  // before fsync, which only reaches data that has already left the stdio buffer.
  ok = ok && ferror(in) == 0 && fflush(out) == 0 && fsync(fileno(out)) == 0;
  // fclose stands first in the expression so that the file is closed even when ok is already
  // false; its own failure also counts, as it can report a late write error.
  ok = fclose(out) == 0 && ok;
  fclose(in);
  if (!ok) QOR_TRACE_ERROR("Copy of the image to %s failed\n", destination);
  return ok ? 0 : 1;
}

// Sends one announcement and returns the relay's status. The reply buffer is cleared first, so
// nothing of the previous reply remains in it.
uint32_t Announce(char* command, char* reply, const char* sid, int packetId, uint32_t length, uint32_t offset) {
  snprintf(command, kAnnounceSize,
           "qorctl fwupdate --sid %s --putfilename QORFWIMAGE --pktID %d --length %u --offset %u --importtavor", sid,
           packetId, length, offset);
  memset(reply, 0, KCSPT_PROXY_MIN_REPLY);
  return QorMwProcessCmd_Proxy(command, reply, static_cast<uint32_t>(KCSPT_PROXY_MIN_REPLY));
}

// The push on a mounted partition for the Linux copy engine: only a push that failed on the host
// side (1) is left to the host's cp.
const char* g_pushSession = nullptr;
// The copy engine's callback takes two paths only, so the session id reaches it through
// g_pushSession. A status other than 1 is mapped to 0, which keeps the engine from copying the
// image again after the announcements went out.
int PushOnMount(const char* source, const char* destination) {
  return CopyFileWithStatusSECUPD(source, destination, g_pushSession != nullptr ? g_pushSession : "") == 1 ? 1 : 0;
}

}  // namespace

const QorctlLinuxCopyPolicy QORCTL_COPY_SECUPD_PUSH = {
    SYSCORE_LABEL_SECUPD, nullptr, QORCTL_COPY_UPLOAD, PushOnMount, QorctlCopyOutput::File, 0, false, false, false};
const QorctlLinuxCopyPolicy QORCTL_COPY_PROXY_EXPORT = {
    SYSCORE_LABEL_QORCTL, kExportFile, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::File, 0, false, false, false};
// Built by a lambda because bufferLimit is set by name after the positional fields; the limit
// matches the buffer size that CopyFileToLocal_Proxy expects of its caller.
const QorctlLinuxCopyPolicy QORCTL_COPY_PROXY_READ = [] {
  QorctlLinuxCopyPolicy policy = {SYSCORE_LABEL_QORCTL, kExportFile, QORCTL_COPY_DOWNLOAD, nullptr,
                                  QorctlCopyOutput::Buffer, 0, false, false, false};
  policy.bufferLimit = KCSPT_PROXY_EXPORT_MAX;
  return policy;
}();
const QorctlLinuxCopyPolicy QORCTL_COPY_PROXY_MOUNT_ONLY = {
    SYSCORE_LABEL_QORCTL, kExportFile, QORCTL_COPY_DOWNLOAD, nullptr, QorctlCopyOutput::None, 0, false, false, false};

long KcsPtPushProgress(uint32_t block, uint64_t size) {
  // Also keeps the division below from dividing by zero.
  if (size == 0) return 100;
  // Block 1 of a 300000-byte image gives 43 and block 2 gives 86, as the fraction is cut off. The
  // last block can pass the end of the image, hence the cap at 100.
  const float percent = static_cast<float>(block) * static_cast<float>(KCSPT_FWIMAGE_BLOCK) / static_cast<float>(size) *
                        100.0f;
  return percent >= 100.0f ? 100 : static_cast<long>(percent);
}

// A failed step returns at once and undoes nothing; the flags of the earlier steps stay at "done",
// so KcsPtCloseTAVORSessionProxy can still take them back.
uint32_t KcsPtBeginTavorOperationProxy() {
  if (QorctlDisplayUsbarbitrarNote() == 1) {
    begin_tavor_session_proxy = SYSCORE_STEP_FAILED;
    proxy_did_tavor_succeed = 0;
    // The status is 0 although nothing was opened, so a caller has to look at
    // proxy_did_tavor_succeed or the begin flag as well.
    return 0;
  }
  QorIpmiStatus status = syscore_tavorBeginSession(&tvr_hdl_lsb_proxy, &tvr_hdl_msb_proxy, &proxy_u32Status);
  if (status != 0) {
    QOR_TRACE_ERROR("Partition session could not begin: %u\n", status);
    begin_tavor_session_proxy = SYSCORE_STEP_FAILED;
    proxy_did_tavor_succeed = 0;
    return status;
  }
  begin_tavor_session_proxy = SYSCORE_STEP_DONE;
  status = syscore_tavorCreateDynamicPartitionSECUPD(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, size_proxy, part_name_tavor,
                                                     proxy_part_type, &proxy_u32Status);
  if (status != 0) {
    create_tavor_partition_proxy = SYSCORE_STEP_FAILED;
    proxy_did_tavor_succeed = 0;
    return status;
  }
  create_tavor_partition_proxy = SYSCORE_STEP_DONE;
  // A failed query is only traced; the attach then goes on with the index bytes as they stand.
  if (syscore_tavorGetDynamicPartitionIndexInfo(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, &part_index_lsb_proxy,
                                                &part_index_msb_proxy, &proxy_u32Status) != 0)
    QOR_TRACE_ERROR("Partition index query failed\n");
  status = syscore_tavorAttachDynamicPartition(tvr_hdl_lsb_proxy, tvr_hdl_msb_proxy, part_index_lsb_proxy,
                                               part_index_msb_proxy, &proxy_u32Status);
  if (status != 0) {
    attach_tavor_partition_proxy = SYSCORE_STEP_FAILED;
    proxy_did_tavor_succeed = 0;
    return status;
  }
  attach_tavor_partition_proxy = SYSCORE_STEP_DONE;
  return 0;
}

// The wait runs even when nothing is left to undo. After a completed push the flags are already
// reset, so the call just waits and returns 0.
uint32_t KcsPtCloseTAVORSessionProxy() {
  proxy_last_status = 0;
  Detach();
  Delete();
  OSSleep(kCloseWaitMs);
  End();
  return proxy_last_status;
}

uint32_t CopyFileWithStatusSECUPD(const char* source, const char* destination, const char* sid) {
  HeapBuffer block = HeapBufferZeroed(kBlockBuffer);
  HeapBuffer command = HeapBufferZeroed(kAnnounceSize);
  if (!block || !command) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_MIN_REPLY);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_NO_MEMORY;
  }
  if (source == nullptr || destination == nullptr || sid == nullptr) return 1;
  uint64_t size = 0;
  uint32_t lastLength = 0;
  // A staging failure returns before any announcement and leaves the partition attached, so
  // undoing the open steps is left to the caller.
  if (StageImage(source, destination, QorctlCheckOSTypeESXi() == 1, block.get(), &size, &lastLength) != 0) return 1;
  QorctlPrint("%s", SYSCORE_CLEAR_LINE);
  QorctlPrint("Transfering...");
  // Rounded up: 300000 bytes make (300000 + 130047) / 130048 = 3 blocks.
  const uint64_t total = (size + KCSPT_FWIMAGE_BLOCK - 1) / KCSPT_FWIMAGE_BLOCK;
  uint32_t n = 1;
  // Announces the blocks before the last one. With total 3 it sends offsets 1 and 2 and stops at n
  // = 2, so the closing announcement below has offset 3. The test comes after the send, so offset
  // 1 is sent even for an image of a single block.
  for (;; ++n) {
    Announce(command.get(), reply.get(), sid, n == 1 ? 1 : 2, KCSPT_FWIMAGE_BLOCK, n);  // the reply is not examined
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrintNoNewline("Progress = %ld%c", KcsPtPushProgress(n, size), '%');
    if (n + 1 >= total) break;
  }
  const uint32_t status = Announce(command.get(), reply.get(), sid, 3, lastLength, n + 1);
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  // The partition is detached only after the last announcement, and the wait keeps some time
  // between the detach and the delete.
  Detach();
  OSSleep(kDetachWaitMs);
  Delete();
  OSSleep(kCloseWaitMs);
  End();
  // The command text holds the session id; explicit_bzero is used because a plain memset before
  // the release could be optimised away.
  explicit_bzero(command.get(), kAnnounceSize);
  return status;
}

int CopyFileToLocalSECUPD(char* command, const char* source, const char* name, const char* sid) {
  if (source == nullptr || name == nullptr) return 1;
  QorctlLinuxCopyTarget target;
  target.name = name;
  target.hostPath = source;
  target.command = command;
  // Set just for the duration of the copy, where PushOnMount reads it, and cleared afterwards so
  // that no pointer to the caller's id remains.
  g_pushSession = sid;
  const int result = QorctlLinuxPartitionCopy(QORCTL_COPY_SECUPD_PUSH, target);
  g_pushSession = nullptr;
  return result;
}

uint32_t CopyFileToLocalSECUPDESXi(char* /*unused*/, const char* source, const char* name, const char* sid) {
  if (source == nullptr || name == nullptr) return 1;
  const int copied = QorctlCopyFile_ESXi(QORCTL_PARTITION_SECUPD, name, source, QORCTL_COPY_UPLOAD);
  if (copied != 0) return static_cast<uint32_t>(copied);
  const std::string onPartition = std::string(SYSCORE_MOUNT_POINT) + "/" + name;
  // On ESXi the push only sizes the host file, so the path on the partition is passed but not
  // opened.
  return CopyFileWithStatusSECUPD(source, onPartition.c_str(), sid);
}

int CopyFileToLocal_Proxy(char* devicePath, char* command, const char* hostPath, char* buffer, uint32_t mode) {
  QorctlLinuxCopyTarget target;
  target.hostPath = hostPath;
  target.devicePath = devicePath;
  target.deviceRoom = devicePath != nullptr ? kDevicePathRoom : 0;
  target.command = command;
  if (mode == 0) return QorctlLinuxPartitionCopy(QORCTL_COPY_PROXY_EXPORT, target);
  if (mode != 1) return QorctlLinuxPartitionCopy(QORCTL_COPY_PROXY_MOUNT_ONLY, target);
  if (buffer == nullptr) return 1;
  std::string bytes;
  target.buffer = &bytes;
  if (QorctlLinuxPartitionCopy(QORCTL_COPY_PROXY_READ, target) != 0) return 1;
  // The caller's buffer must hold KCSPT_PROXY_EXPORT_MAX bytes. A read that fills it completely
  // gets no terminator, since there is no byte left for one.
  memcpy(buffer, bytes.data(), bytes.size());
  if (bytes.size() < KCSPT_PROXY_EXPORT_MAX) buffer[bytes.size()] = '\0';
  return 0;
}

uint32_t CopyFileToLocal_ProxyESXi(const char* hostPath, char* buffer, uint32_t mode) {
  const int copied = QorctlCopyFile_ESXi(QORCTL_PARTITION_QORCTL, kExportFile, hostPath, QORCTL_COPY_DOWNLOAD);
  if (copied != 0) return static_cast<uint32_t>(copied);
  if (mode != 1) return 0;
  FILE* file = buffer != nullptr ? fopen(hostPath, "rb") : nullptr;
  if (file == nullptr) return 1;
  const size_t n = fread(buffer, 1, KCSPT_PROXY_EXPORT_MAX, file);
  fclose(file);
  // Removed before the count is tested, so an empty file does not stay on the host either.
  unlink(hostPath);
  if (n == 0) {
    QOR_TRACE_ERROR("Nothing read from %s\n", hostPath);
    return 1;
  }
  return static_cast<uint32_t>(n);
}
