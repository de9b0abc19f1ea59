#include "tavor_session.h"

#include <cstdlib>

#include "output.h"
#include "qoripmi.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "tracelog.h"

uint8_t begin_tavor_session = SYSCORE_STEP_NOT_TRIED;
uint8_t create_tavor_partition = SYSCORE_STEP_NOT_TRIED;
uint8_t attach_tavor_partition = SYSCORE_STEP_NOT_TRIED;
uint8_t tvr_hdl_lsb = 0;
uint8_t tvr_hdl_msb = 0;
uint8_t part_index_lsb = 0;
uint8_t part_index_msb = 1;
uint32_t u32Status = 0;

namespace {

constexpr int kMaxHooks = 8;
void (*g_registered[kMaxHooks])() = {};
void (*g_pending)() = nullptr;

void CloseSession(const char* hook) {
  QOR_TRACE_DEBUG("In atexit function (%s)\n", hook);
  TavorUndoRecordedSession();
}

}  // namespace

const TavorSessionRecord TAVOR_SHARED_RECORD = {&begin_tavor_session, &create_tavor_partition,
                                                &attach_tavor_partition, &tvr_hdl_lsb,
                                                &tvr_hdl_msb, &part_index_lsb,
                                                &part_index_msb, &u32Status};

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

void TavorUndoRecordedSession() { TavorUndoSession(TAVOR_SHARED_RECORD); }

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

void KvxCloseTAVORSession() { QOR_TRACE_DEBUG("In atexit function\n"); }
void CloseTAVORSession() { CloseSession("CloseTAVORSession"); }
void hwinCloseTAVORSession() { CloseSession("hwinCloseTAVORSession"); }
void updateCloseTAVORSession() { CloseSession("updateCloseTAVORSession"); }
void SdcCloseTAVORSession() { CloseSession("SdcCloseTAVORSession"); }

void TavorRegisterExitHook(void (*hook)()) {
  if (hook == nullptr) return;
  g_pending = hook;
  for (auto& slot : g_registered) {
    if (slot == hook) return;
    if (slot == nullptr) {
      slot = hook;
      atexit(hook);
      return;
    }
  }
  QOR_TRACE_ASSERT();
}

void TavorRunPendingCleanup() {
  void (*hook)() = g_pending;
  g_pending = nullptr;
  if (hook != nullptr) hook();
}
