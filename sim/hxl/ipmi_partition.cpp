// NetFn 0x30, commands 0xA2 (partition service) and 0xD4 (reset probe) of the stand-in library, and
// the partition service's check when the library is unloaded.
#include "ipmi_commands.h"
#include "sim_partition.h"

namespace qorsim {
namespace {

void Copy(const RawAnswer& answer, IpmiResponse* response) {
  response->transportFailure = answer.transportFailure;
  response->ipmiResponseStatus = answer.ipmiStatus;
  response->completionCode = answer.completionCode;
  response->data = answer.data;
  response->result = answer.result;
}

// At unload (the last close of the library, or process end): every session never ended and
// partition never deleted is a violation.
struct UnloadCheck {
  ~UnloadCheck() { PartitionServiceCheckAtUnload(State::FromEnv()); }
};
UnloadCheck g_unloadCheck;

}  // namespace

void HandlePartitionService(const State& state, const IpmiRequest& request, IpmiResponse* response) {
  Copy(PartitionServiceAnswer(state, request.data), response);
}

void HandleResetProbe(const State& state, const IpmiRequest& request, IpmiResponse* response) {
  Copy(ResetProbeAnswer(state, request.data), response);
}

}  // namespace qorsim
