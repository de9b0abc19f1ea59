// Undo of a partition session and the lines that tell what stays on the controller.
#include "syscore_tavor_undo.h"

#include "output.h"
#include "qoripmi.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "tracelog.h"

bool TavorUndoSession(const TavorSessionRecord& r) {
  // After the link is torn down there is nothing to send the requests through.
  if (g_pQorIpmi == nullptr) return false;
  if (*r.attach == SYSCORE_STEP_DONE) {
    if (syscore_tavorDetachDynamicPartition(*r.session, *r.key, *r.index, *r.index2, r.status) != 0) {
      QOR_TRACE_DEBUG("Partition could not be detached\n");
      return false;
    }
    *r.attach = SYSCORE_STEP_NOT_TRIED;
  }
  if (*r.create == SYSCORE_STEP_DONE) {
    if (syscore_tavorDeleteDynamicPartition(*r.session, *r.key, *r.index, *r.index2, r.status) != 0) {
      QOR_TRACE_DEBUG("Partition could not be deleted\n");
      return false;
    }
    *r.create = SYSCORE_STEP_NOT_TRIED;
  }
  if (*r.begin == SYSCORE_STEP_DONE) {
    if (syscore_tavorEndSession(*r.session, *r.key, r.status) != 0) {
      QOR_TRACE_DEBUG("Partition session could not be ended\n");
      return false;
    }
    *r.begin = SYSCORE_STEP_NOT_TRIED;
  }
  return true;
}

const char TAVOR_PARTITION_LEFT_TEXT[] = "Warning: The partition could not be removed from the controller.";
const char TAVOR_SESSION_LEFT_TEXT[] = "Warning: The partition session could not be ended on the controller.";

void TavorTellLeftOver(bool partitionLeft, bool sessionLeft) {
  if (partitionLeft) {
    QorctlNotice("%s", TAVOR_PARTITION_LEFT_TEXT);
  } else if (sessionLeft) {
    QorctlNotice("%s", TAVOR_SESSION_LEFT_TEXT);
  }
}

bool TavorUndoOrTell(const TavorSessionRecord& r) {
  if (TavorUndoSession(r) || TavorUndoSession(r)) return true;
  TavorTellLeftOver(*r.attach == SYSCORE_STEP_DONE || *r.create == SYSCORE_STEP_DONE,
                    *r.begin == SYSCORE_STEP_DONE);
  return false;
}

bool TavorQueryIndex(const TavorSessionRecord& r) {
  if (syscore_tavorGetDynamicPartitionIndexInfo(*r.session, *r.key, r.index, r.index2, r.status) == 0) return true;
  QOR_TRACE_DEBUG("Partition index query failed; asking once more to name the partition\n");
  if (syscore_tavorGetDynamicPartitionIndexInfo(*r.session, *r.key, r.index, r.index2, r.status) == 0) return false;
  // Unnamed, the partition cannot be deleted in this session: the session ends, and a new one,
  // whose index query adopts the partition left without a session, deletes it.
  *r.create = SYSCORE_STEP_NOT_TRIED;
  if (!TavorUndoOrTell(r)) return false;
  if (syscore_tavorBeginSession(r.session, r.key, r.status) != 0) {
    TavorTellLeftOver(true, false);
    return false;
  }
  *r.begin = SYSCORE_STEP_DONE;
  const bool named = syscore_tavorGetDynamicPartitionIndexInfo(*r.session, *r.key, r.index, r.index2, r.status) == 0;
  if (named) *r.create = SYSCORE_STEP_DONE;
  if (TavorUndoOrTell(r) && !named) TavorTellLeftOver(true, false);
  return false;
}
