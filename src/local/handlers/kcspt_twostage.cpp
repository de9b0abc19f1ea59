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
  // The steps of the session open now (0 done, 2 not done or undone).
  uint8_t begun = SYSCORE_STEP_NOT_TRIED, created = SYSCORE_STEP_NOT_TRIED, attached = SYSCORE_STEP_NOT_TRIED;

  TavorSessionRecord Record() { return {&begun, &created, &attached, &session, &key, &index, &index2, &status}; }
  bool Begin() {
    if (syscore_tavorBeginSession(&session, &key, &status) != 0) return false;
    begun = SYSCORE_STEP_DONE;
    return true;
  }
  // Ends the first session: the partition stays, with no session, for the controller to fill.
  bool End() {
    if (syscore_tavorEndSession(session, key, &status) != 0) return false;
    begun = created = SYSCORE_STEP_NOT_TRIED;
    return true;
  }
  bool Attach() {
    if (syscore_tavorAttachDynamicPartition(session, key, index, index2, &status) != 0) return false;
    attached = SYSCORE_STEP_DONE;
    return true;
  }
  bool Create(bool secupd) {
    if ((secupd ? syscore_tavorCreateDynamicPartitionSECUPD(session, key, 0, SYSCORE_LABEL_SECUPD,
                                                            SYSCORE_PARTITION_SIZE, &status)
                : syscore_tavorCreateDynamicPartition(session, key, 0, SYSCORE_LABEL_SECUPD, SYSCORE_PARTITION_SIZE,
                                                      &status)) != 0)
      return false;
    created = SYSCORE_STEP_DONE;
    return true;
  }
  // Undoes what the open session holds (each failed step once more); what is left is told.
  void Undo() { TavorUndoOrTell(Record()); }
  // The partition exists with no session: a session of its own to delete it.
  void CleanUp() {
    if (!Begin()) {
      QOR_TRACE_DEBUG("Clean-up session could not begin\n");
      TavorTellLeftOver(true, false);
      return;
    }
    created = SYSCORE_STEP_DONE;
    TavorQueryIndex(Record());
    Undo();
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

  // A partition step that fails is the failed exchange, for the dispatcher to say; what was done
  // is undone first.
  Partition part;
  if (!part.Begin()) return QORCTL_PT_TIMEOUT;
  uint32_t queries = 0;
  const bool secupd = p.secupdKind ? p.secupdKind(&queries) : true;
  QOR_TRACE_DEBUG("Partition kind %s (queries %u)\n", secupd ? "SECUPD" : "dynamic", queries);
  if (!part.Create(secupd)) {
    part.Undo();
    return QORCTL_PT_TIMEOUT;
  }
  if (!part.End()) {
    // The session is still open: the index it answers names the partition to delete.
    TavorQueryIndex(part.Record());
    part.Undo();
    return QORCTL_PT_TIMEOUT;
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
  if (result != QORCTL_SUCCESS) {
    part.CleanUp();
    return result;
  }
  if (!part.Begin()) {
    part.CleanUp();
    return QORCTL_PT_TIMEOUT;
  }
  part.created = SYSCORE_STEP_DONE;  // the index query of this session names the partition
  if (!TavorQueryIndex(part.Record()) || !part.Attach()) {
    part.Undo();
    return QORCTL_PT_TIMEOUT;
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

  // The copy's outcome stands; a partition or session the undo could not remove is told.
  part.Undo();
  return result;
}
