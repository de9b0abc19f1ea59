// The recorded partition download.
#include "kcspt_partroad.h"

#include <cstring>

#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "kcspt_twostage.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "syscore_tavor.h"
#include "system.h"
#include "tracelog.h"

namespace {

// The steps up to the attach; the end reached, or Copied to go on.
TavorFetchEnd Prepare(const TavorFetch& f, const TavorSessionRecord& r, uint32_t* transport) {
  if (f.checkArbitrator && QorctlDisplayUsbarbitrarNote() != 0) {
    *r.begin = SYSCORE_STEP_FAILED;
    return TavorFetchEnd::Arbitrator;
  }
  // The session and key filled in here are passed to the create and attach calls below, so begin
  // has to come first.
  if (syscore_tavorBeginSession(r.session, r.key, r.status) != 0) {
    *r.begin = SYSCORE_STEP_FAILED;
    return TavorFetchEnd::NoSession;
  }
  *r.begin = SYSCORE_STEP_DONE;
  if (syscore_tavorCreateDynamicPartition(*r.session, *r.key, size, part_name, part_type, r.status) != 0) {
    *r.create = SYSCORE_STEP_FAILED;
    return TavorFetchEnd::NoPartition;
  }
  *r.create = SYSCORE_STEP_DONE;
  *r.index = 0;
  *r.index2 = 1;
  // A partition that cannot be named cannot be had either.
  if (!TavorQueryIndex(r)) return TavorFetchEnd::NoPartition;
  // The mark tests below read this buffer as text, so nothing of an earlier reply may remain in
  // it.
  memset(f.reply, 0, f.replySize);
  *transport = QorMwProcessCmd(f.command, f.reply, f.replySize);
  if (f.waitAfterCommandMs > 0) OSSleep(f.waitAfterCommandMs);
  // The attach runs even when the command failed, and its own failure wins: the end is then
  // NotAttached, with the command's status still in *transport.
  if (syscore_tavorAttachDynamicPartition(*r.session, *r.key, *r.index, *r.index2, r.status) != 0) {
    *r.attach = SYSCORE_STEP_FAILED;
    return TavorFetchEnd::NotAttached;
  }
  *r.attach = SYSCORE_STEP_DONE;
  if (*transport != 0) return TavorFetchEnd::CommandFailed;
  // With failedMarkWhole, a longer reply that merely contains the mark goes on to the errorMark
  // test; without it, a match anywhere ends the road.
  if (f.failedMark != nullptr &&
      (f.failedMarkWhole ? KcsPtReplyIsWhole(f.reply, f.failedMark) : strstr(f.reply, f.failedMark) != nullptr))
    return TavorFetchEnd::FailedRevert;
  if (f.errorMark != nullptr && QorctlReplyRefused(f.reply, f.errorMark)) return TavorFetchEnd::ErrorReply;
  return TavorFetchEnd::Copied;
}

}  // namespace

// Prepare returns early without cleaning up; each of its ends comes back here to the single undo,
// which works from the step states in record.
TavorFetchResult QorctlTavorRecordedFetch(const TavorFetch& fetch, const TavorSessionRecord& record) {
  TavorFetchResult result{TavorFetchEnd::NoSession, 0};
  if (fetch.command == nullptr || fetch.reply == nullptr || fetch.replySize == 0 || !fetch.copy) {
    QOR_TRACE_ASSERT();
    // No step has run yet, so record is untouched and there is nothing to undo.
    return result;
  }
  result.end = Prepare(fetch, record, &result.transport);
  if (result.end == TavorFetchEnd::Copied) {
    // Holds unless an attempt succeeds, so running out of attempts needs no test of its own.
    result.end = TavorFetchEnd::NotCopied;
    for (uint32_t attempt = 0; attempt < SYSCORE_COPY_ATTEMPTS; ++attempt) {
      // The wait also precedes the first attempt: success on the second comes after two waits, 10
      // s.
      OSSleep(SYSCORE_COPY_WAIT_MS);
      if (fetch.copy() != 1) {
        result.end = TavorFetchEnd::Copied;
        break;
      }
    }
  }
  // A step the controller refused to undo is tried once more; what is still left is told.
  TavorUndoOrTell(record);
  return result;
}
