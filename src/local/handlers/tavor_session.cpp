#include "tavor_session.h"

#include <cstdlib>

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

void TavorUndoRecordedSession() {
  // After the link is torn down there is nothing to send the requests through.
  if (g_pQorIpmi == nullptr) return;
  if (attach_tavor_partition == SYSCORE_STEP_DONE) {
    syscore_tavorDetachDynamicPartition(tvr_hdl_lsb, tvr_hdl_msb, part_index_lsb, part_index_msb, &u32Status);
    attach_tavor_partition = SYSCORE_STEP_NOT_TRIED;
  }
  if (create_tavor_partition == SYSCORE_STEP_DONE) {
    syscore_tavorDeleteDynamicPartition(tvr_hdl_lsb, tvr_hdl_msb, part_index_lsb, part_index_msb, &u32Status);
    create_tavor_partition = SYSCORE_STEP_NOT_TRIED;
  }
  if (begin_tavor_session == SYSCORE_STEP_DONE) {
    syscore_tavorEndSession(tvr_hdl_lsb, tvr_hdl_msb, &u32Status);
    begin_tavor_session = SYSCORE_STEP_NOT_TRIED;
  }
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
