// The wait for a controller job.
#include "kcspt_jobpoll.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "heapbuffer.h"
#include "kcspt_generichandler.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "output.h"
#include "strlib.h"
#include "syscore_copy.h"
#include "system.h"
#include "tracelog.h"

namespace {
// Waits for a controller job by asking for its progress until it reaches 100, the time runs out, a
// query fails or a reply cannot be used. KcsPtPollJobId builds the status line and the reply
// buffer, then hands both to KcsPtPollJob, which calls the query function in each round.
constexpr uint32_t kDone = 100;
constexpr char kQueryFailed[] = "Failed to query the operation status.";
}  // namespace

bool KcsPtJobStatusCommand(const char* jobId, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (jobId == nullptr) return false;
  std::string id = jobId;
  // Removes one line ending left on the id, which would otherwise split the command.
  if (!id.empty() && (id.back() == '\r' || id.back() == '\n')) id.pop_back();
  int n = snprintf(out, size, "qorctl get xmlstatus %s -v", id.c_str());
  // snprintf returns the length it needed, so n >= size means the line was cut. It is emptied so
  // that a shortened id is never queried.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

uint32_t KcsPtJobQueryLocal(const char* command, char* reply, uint32_t replySize, void* /*user*/) {
  memset(reply, 0, replySize);
  return QorMwProcessCmd(command, reply, replySize);
}

KcsPtJobEnd KcsPtPollJob(const KcsPtJobPoll& poll, char* reply, uint32_t replySize, uint32_t* progressOut) {
  uint32_t progress = 0;
  KcsPtJobEnd end = KcsPtJobEnd::Complete;
  // This return leaves progressOut unwritten.
  if (poll.command == nullptr || poll.query == nullptr || reply == nullptr || replySize == 0) {
    QOR_TRACE_ASSERT();
    return KcsPtJobEnd::QueryFailed;
  }
  OSWait wait{KCSPT_JOB_WAIT_MS};
  while (progress != kDone) {
    // Comes before the query, so running out of time ends the loop without another exchange.
    if (!wait.Next()) {
      QorctlError("%s", kQueryFailed);
      end = KcsPtJobEnd::TimedOut;
      break;
    }
    if (poll.query(poll.command, reply, replySize, poll.user) != 0) {
      end = KcsPtJobEnd::QueryFailed;
      break;
    }
    // Reset so that a failed conversion cannot leave the previous round's value.
    progress = 0;
    if (XMLConvertSTRtoUINT32(reply, &progress) != 0) {
      QorctlPrint("%s", reply);
      end = KcsPtJobEnd::Unreadable;
      break;
    }
    if (poll.style == KcsPtJobStyle::Percent) {
      // Checked before printing, so 101 is never shown; the other style prints the value first and
      // then stops.
      if (progress > kDone) {
        QorctlError("%s", kQueryFailed);
        end = KcsPtJobEnd::Unreadable;
        break;
      }
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrintNoNewline("Progress = %ld percent", static_cast<long>(progress));
    } else {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrintNoNewline("Progress = %ld%c", static_cast<long>(progress), '%');
      if (progress > kDone) {
        QorctlError("%s", kQueryFailed);
        end = KcsPtJobEnd::Unreadable;
        break;
      }
    }
  }
  // Written after failures too, with the last value read.
  if (progressOut != nullptr) *progressOut = progress;
  // An unreadable reply whose leading digits make 100 still counts as complete.
  if (end == KcsPtJobEnd::Unreadable && progress == kDone) end = KcsPtJobEnd::Complete;
  return end;
}

KcsPtJobEnd KcsPtPollJobId(const char* jobId, uint32_t* progress) {
  char command[KCSPT_JOB_COMMAND_ROOM] = {};
  if (!KcsPtJobStatusCommand(jobId, command, sizeof command)) return KcsPtJobEnd::QueryFailed;
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return KcsPtJobEnd::QueryFailed;
  }
  KcsPtJobPoll poll{command};
  return KcsPtPollJob(poll, reply.get(), KCSPT_REPLY_SIZE, progress);
}
