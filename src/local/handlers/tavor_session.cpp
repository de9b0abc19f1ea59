/*
 * Keeps the state of one partition session in process globals and undoes it when the program
 * leaves. TAVOR_SHARED_RECORD holds their addresses, so the undo works on the current values. A
 * registered hook can run early as the pending clean-up and again through atexit.
 */
#include "tavor_session.h"

#include <cstdlib>

#include "syscore_copy.h"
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

void TavorUndoRecordedSession() { TavorUndoSession(TAVOR_SHARED_RECORD); }

void KvxCloseTAVORSession() { QOR_TRACE_DEBUG("In atexit function\n"); }
void CloseTAVORSession() { CloseSession("CloseTAVORSession"); }
void hwinCloseTAVORSession() { CloseSession("hwinCloseTAVORSession"); }
void updateCloseTAVORSession() { CloseSession("updateCloseTAVORSession"); }
void SdcCloseTAVORSession() { CloseSession("SdcCloseTAVORSession"); }

void TavorRegisterExitHook(void (*hook)()) {
  if (hook == nullptr) return;
  // Set before the search, so a hook that already has a slot becomes pending again without a
  // second atexit call.
  g_pending = hook;
  for (auto& slot : g_registered) {
    if (slot == hook) return;
    // Slots fill from the front, so the first empty one proves that the hook is new.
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
  // Cleared before the call, so a nested call finds nothing pending.
  g_pending = nullptr;
  if (hook != nullptr) hook();
}
