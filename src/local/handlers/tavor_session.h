// The shared partition-session record: the one partition session a handler records step by step
// (0 done, 1 failed, 2 not done or undone), and the exit hooks that undo what it still marks as done.
//
// A handler registers its hook with TavorRegisterExitHook before it begins. The local front end runs
// the pending clean-up before it tears the controller link down (TavorRunPendingCleanup); the same
// hook, registered with atexit, runs again at process end and then finds nothing to undo. A hook
// does nothing when the controller interface table is gone.
#pragma once
#include <cstdint>

extern uint8_t begin_tavor_session;     // 2 at start
extern uint8_t create_tavor_partition;  // 2 at start
extern uint8_t attach_tavor_partition;  // 2 at start
extern uint8_t tvr_hdl_lsb;             // session byte
extern uint8_t tvr_hdl_msb;             // key byte
extern uint8_t part_index_lsb;          // 0 at start
extern uint8_t part_index_msb;          // 1 at start
extern uint32_t u32Status;              // status word handed to the partition operations

// Where a partition road keeps its step states and bytes: the shared record above, or a handler's
// own variables of the same shape.
struct TavorSessionRecord {
  uint8_t* begin;
  uint8_t* create;
  uint8_t* attach;
  uint8_t* session;
  uint8_t* key;
  uint8_t* index;
  uint8_t* index2;
  uint32_t* status;
};
extern const TavorSessionRecord TAVOR_SHARED_RECORD;

// Detaches, deletes and ends as far as the record says, in that order, marking each step undone once
// its request succeeded. A request that fails leaves its step marked done and the later steps
// waiting (an attached partition is not deleted, a session that holds a partition is not ended), so
// the next undo tries again. True when nothing is left to undo.
bool TavorUndoSession(const TavorSessionRecord& record);
// The same on the shared record.
void TavorUndoRecordedSession();

// What a road could not undo is said on standard error, after or beside its own outcome, which
// stands: the partition when it is still there (attached or not deleted), else the open session.
extern const char TAVOR_PARTITION_LEFT_TEXT[];
extern const char TAVOR_SESSION_LEFT_TEXT[];
void TavorTellLeftOver(bool partitionLeft, bool sessionLeft);
// TavorUndoSession, once more when a step failed; what is still left is told. True when nothing is.
bool TavorUndoOrTell(const TavorSessionRecord& record);
// The index query of a created partition. A failed one is asked once more only to name the
// partition for its removal: a guessed index could name another, so the road stops either way.
// True when the first query answered. False: the record is left for the caller's undo to remove
// what stands; a partition the second query could not name is removed (or told) here, through a
// new session whose index query adopts it.
bool TavorQueryIndex(const TavorSessionRecord& record);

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
