// The two-stage partition export (see the header for its road and statuses).
#include "kcspt_twostage.h"

#include <cstring>

#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "system.h"
#include "tracelog.h"

namespace {

struct Partition {
  uint8_t session = 0;
  uint8_t key = 0;
  uint8_t index = 0;
  uint8_t index2 = 1;
  uint32_t status = 0;

  bool Begin() { return syscore_tavorBeginSession(&session, &key, &status) == 0; }
  bool End() { return syscore_tavorEndSession(session, key, &status) == 0; }
  bool Delete() { return syscore_tavorDeleteDynamicPartition(session, key, index, index2, &status) == 0; }
  bool Detach() { return syscore_tavorDetachDynamicPartition(session, key, index, index2, &status) == 0; }
  bool Attach() { return syscore_tavorAttachDynamicPartition(session, key, index, index2, &status) == 0; }
  void Index() {
    if (syscore_tavorGetDynamicPartitionIndexInfo(session, key, &index, &index2, &status) != 0)
      QOR_TRACE_DEBUG("Partition index query failed; using %u %u\n", index, index2);
  }
  bool Create(bool secupd) {
    return (secupd ? syscore_tavorCreateDynamicPartitionSECUPD(session, key, 0, SYSCORE_LABEL_SECUPD,
                                                               SYSCORE_PARTITION_SIZE, &status)
                   : syscore_tavorCreateDynamicPartition(session, key, 0, SYSCORE_LABEL_SECUPD,
                                                         SYSCORE_PARTITION_SIZE, &status)) == 0;
  }
  // The partition exists with no session: a session of its own to delete it.
  void CleanUp() {
    if (!Begin()) {
      QOR_TRACE_DEBUG("Clean-up session could not begin\n");
      return;
    }
    Index();
    if (!Delete()) QOR_TRACE_DEBUG("Clean-up delete failed\n");
    End();
  }
};

}  // namespace

bool KcsPtReplyIsWhole(const char* reply, const char* text) {
  if (reply == nullptr || text == nullptr) return false;
  size_t n = strlen(reply);
  while (n > 0 && (reply[n - 1] == '\n' || reply[n - 1] == '\r')) --n;
  return n == strlen(text) && memcmp(reply, text, n) == 0;
}

QorctlStatus KcsPtTwoStageExport(const KcsPtTwoStagePolicy& p) {
  if (p.command == nullptr || p.reply == nullptr || p.replySize == 0 || !p.copy) {
    QOR_TRACE_ASSERT();
    return QORCTL_FAILED;
  }
  if (QorctlDisplayUsbarbitrarNote() != 0) return QORCTL_FAILED;

  Partition part;
  if (!part.Begin()) return QORCTL_FAILED;
  uint32_t queries = 0;
  const bool secupd = p.secupdKind ? p.secupdKind(&queries) : true;
  QOR_TRACE_DEBUG("Partition kind %s (queries %u)\n", secupd ? "SECUPD" : "dynamic", queries);
  if (!part.Create(secupd)) {
    part.End();
    return QORCTL_FAILED;
  }
  if (!part.End()) {
    // The session is still open: the index it answers names the partition to delete.
    part.Index();
    part.Delete();
    part.End();
    return QORCTL_FAILED;
  }

  memset(p.reply, 0, p.replySize);
  const uint32_t sent = QorMwProcessCmd(p.command, p.reply, p.replySize);
  QorctlStatus result = static_cast<QorctlStatus>(sent);
  if (sent == 0 && KcsPtReplyIsWhole(p.reply, "Tavor failed revert")) {
    result = QORCTL_FAILED;
  } else if (sent == 0 && QorctlReplyRefused(p.reply, "ERROR: ")) {
    QorctlPrint("%s", p.reply);
    result = QORCTL_FAILED;
  }
  if (result != QORCTL_SUCCESS || !part.Begin()) {
    part.CleanUp();
    return result != QORCTL_SUCCESS ? result : QORCTL_FAILED;
  }
  part.Index();
  if (!part.Attach()) {
    part.Delete();
    part.End();
    return QORCTL_FAILED;
  }

  bool copied = false;
  for (uint32_t attempt = 0; attempt < SYSCORE_COPY_ATTEMPTS && !copied; ++attempt) {
    OSSleep(SYSCORE_COPY_WAIT_MS);
    copied = p.copy(secupd) != 1;
  }
  if (copied) {
    QorctlPrint("%s", p.copiedText);
  } else {
    if (p.notCopiedText != nullptr) QorctlError("%s", QorctlCopyFailureText(p.notCopiedText));
    result = QORCTL_FAILED;
  }

  if (!part.Detach()) {
    part.Detach();
    part.Delete();
    part.End();
  } else if (!part.Delete()) {
    part.Delete();
    part.End();
  } else if (!part.End()) {
    part.End();  // the partition is gone already: only the session is left
  }
  return result;
}
