// Controller replies the local handlers read as lists and job states: the group lists of the
// legacy save (local "get" and "getconfig" forms, the relay's getconfig -h list), the job-status
// replies of a controller job (one reply per poll, from the input), the job id of the status
// command and the decimal conversion of the XML export. Input = a form byte, then '\n'-separated
// texts: the list first, then the job replies.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "handlers/kcspt_getconfig.h"
#include "handlers/kcspt_jobpoll.h"
#include "proxy/kcspt_proxy_getconfig.h"

namespace {

struct Replies {
  fuzz::Input* in;
  uint32_t polls;
};

uint32_t Answer(const char* /*command*/, char* reply, uint32_t replySize, void* user) {
  auto* r = static_cast<Replies*>(user);
  if (r->in->Empty() || ++r->polls > 64) return 11;  // the end of the input fails the query
  const std::string text = fuzz::CText(r->in->Line());
  const size_t n = text.size() < replySize - 1 ? text.size() : replySize - 1;
  memcpy(reply, text.data(), n);
  reply[n] = '\0';
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t form = in.Byte();
  const std::string list = fuzz::CText(in.Line());
  // Every name is a line's own text: it holds no line end.
  for (GetconfigList kind : {GetconfigList::Get, GetconfigList::Getconfig})
    for (const std::string& name : KcsPtGetconfigGroupNames(list.c_str(), kind))
      if (name.find('\n') != std::string::npos) abort();
  const char* pos = list.c_str();
  std::string name;
  bool tooLong = false;
  for (uint32_t n = 0; KcsPtProxyNextGroup(&pos, &name, &tooLong); ++n) {
    if (n > list.size() || pos < list.c_str() || pos > list.c_str() + list.size()) abort();  // always advances
  }
  uint32_t value = 0;
  (void)LocalXMLConvertSTRtoUINT32(list.c_str(), &value);
  char command[KCSPT_JOB_COMMAND_ROOM] = {};
  if (KcsPtJobStatusCommand(list.c_str(), command, sizeof command) &&
      memchr(command, '\0', sizeof command) == nullptr)
    abort();

  Replies replies{&in, 0};
  KcsPtJobPoll poll{"qorctl get xmlstatus JID_1 -v", Answer, &replies,
                    (form & 1) != 0 ? KcsPtJobStyle::PercentSign : KcsPtJobStyle::Percent};
  static char reply[4096];
  uint32_t progress = 0;
  const KcsPtJobEnd end = KcsPtPollJob(poll, reply, sizeof reply, &progress);
  if (end == KcsPtJobEnd::Complete && progress != 100) abort();
  (void)KcsPtProxyPieceProgress(static_cast<uint32_t>(list.size()), form);
  return 0;
}
