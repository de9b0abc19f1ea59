// The wait for a controller job: after a command that started a long controller operation (the
// configuration export, the CareTrace collection, the diagnostics export) and answered with the
// job's identifier, the status command "qorctl get xmlstatus <id> -v" is sent every 3 seconds and
// its reply, a decimal percentage, is shown as "Progress = N percent" on one console line until it
// reads 100. A job still running after an hour of pauses (the OS layer's wait deadline) ends the
// poll with "Failed to query the operation status.".
//
// The poll reports how it ended; each caller maps the endings to its own statuses:
//
//   caller                          query failed or timed out   unreadable or above 100   complete
//   configuration export            1                           0                         transfer the file
//   export through the proxy        1                           0                         download in pieces
//   CareTrace collection            1                           0                         export the collection
//   diagnostics export              1                           1                         copy from the partition
//
// The proxy form sends a different status command through another channel and reduces each reply
// first: it passes its own query to KcsPtJobPoll.
#pragma once
#include <cstddef>
#include <cstdint>

enum class KcsPtJobEnd {
  QueryFailed,  // a status query returned a non-zero pass-through status
  Unreadable,   // a reply that is not a percentage (printed), or one above 100 (reported)
  Complete,     // the job reached 100 percent
  TimedOut,     // still running at the wait's deadline (reported)
};

inline constexpr size_t KCSPT_JOB_COMMAND_ROOM = 1024;  // status command, at most 1023 characters
inline constexpr uint32_t KCSPT_JOB_WAIT_MS = 3000;

// "qorctl get xmlstatus <id> -v", the identifier without one closing carriage return or line feed.
// false (out empty) when it does not fit size bytes.
bool KcsPtJobStatusCommand(const char* jobId, char* out, size_t size);

// One status query: sends command, leaves the reply text (and nothing of an earlier reply) in reply.
// The pass-through status.
using KcsPtJobQuery = uint32_t (*)(const char* command, char* reply, uint32_t replySize, void* user);
// The local query: QorMwProcessCmd into the cleared reply buffer.
uint32_t KcsPtJobQueryLocal(const char* command, char* reply, uint32_t replySize, void* user);

// How the progress is shown: "Progress = N percent" (the export), or "Progress = N%" with the
// check for a value above 100 made after the line is shown (the IPMI-only export).
enum class KcsPtJobStyle { Percent, PercentSign };

struct KcsPtJobPoll {
  const char* command;                  // the status command
  KcsPtJobQuery query = KcsPtJobQueryLocal;
  void* user = nullptr;
  KcsPtJobStyle style = KcsPtJobStyle::Percent;
};

// Polls until the job is complete, unreadable or a query fails. reply: a buffer of replySize bytes
// that holds the longest pass-through reply. *progress (optional) receives the last value read.
KcsPtJobEnd KcsPtPollJob(const KcsPtJobPoll& poll, char* reply, uint32_t replySize, uint32_t* progress = nullptr);

// The same with the local status command of a job identifier and a reply buffer of its own.
KcsPtJobEnd KcsPtPollJobId(const char* jobId, uint32_t* progress = nullptr);
