// The shared partition-session record: the one partition session a handler records step by step
// (0 done, 1 failed, 2 not done or undone), and the exit hooks that undo what it still marks as done.
//
// A handler registers its hook with TavorRegisterExitHook before it begins. The local front end runs
// the pending clean-up before it tears the controller link down (TavorRunPendingCleanup); the same
// hook, registered with atexit, runs again at process end and then finds nothing to undo. A hook
// does nothing when the controller interface table is gone.
#pragma once
#include <cstdint>

#include "syscore_tavor_undo.h"

extern uint8_t begin_tavor_session;     // 2 at start
extern uint8_t create_tavor_partition;  // 2 at start
extern uint8_t attach_tavor_partition;  // 2 at start
extern uint8_t tvr_hdl_lsb;             // session byte
extern uint8_t tvr_hdl_msb;             // key byte
extern uint8_t part_index_lsb;          // 0 at start
extern uint8_t part_index_msb;          // 1 at start
extern uint32_t u32Status;              // status word handed to the partition operations

// The shared record as a TavorSessionRecord (syscore_tavor_undo.h: its undo, what is told, the index
// query), and TavorUndoSession on it.
extern const TavorSessionRecord TAVOR_SHARED_RECORD;
void TavorUndoRecordedSession();

// The exit hooks (one body; they differ only in their traces). KvxCloseTAVORSession only traces.
void KvxCloseTAVORSession();
void CloseTAVORSession();
void hwinCloseTAVORSession();
void updateCloseTAVORSession();
void SdcCloseTAVORSession();

// Registers hook with atexit (once per hook) and as the clean-up pending for the front end.
void TavorRegisterExitHook(void (*hook)());
// Runs the pending clean-up once; nothing when none is pending.
void TavorRunPendingCleanup();
