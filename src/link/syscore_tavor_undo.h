// Undoing a partition session step by step, and telling the user what could not be undone: shared
// by every road through the partition service (the host-side staging of this folder and the
// handlers above it).
#pragma once
#include <cstdint>

// Where a partition road keeps its step states (0 done, 1 failed, 2 not done or undone) and bytes.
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

// Detaches, deletes and ends as far as the record says, in that order, marking each step undone once
// its request succeeded. A request that fails leaves its step marked done and the later steps
// waiting (an attached partition is not deleted, a session that holds a partition is not ended), so
// the next undo tries again. True when nothing is left to undo; false at once, sending nothing, when
// the controller interface table is gone.
bool TavorUndoSession(const TavorSessionRecord& record);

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
// new session whose index query adopts it, and the record then holds nothing to undo by a guess.
bool TavorQueryIndex(const TavorSessionRecord& record);
