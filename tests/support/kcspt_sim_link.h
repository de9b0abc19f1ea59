// The pass-through link carried in process to the stand-in's command service: each request goes to
// qorsim::CmdServiceExchange on the given state and comes back judged as the table's exchange judges
// it. For programs that link qor_link and qorsim_controller (the link tests, the benchmarks).
#pragma once
#include "kcspt.h"
#include "sim_cmdservice.h"

namespace qortest {

inline bool SimKcsPtExchange(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
  const auto* state = static_cast<const qorsim::State*>(context);
  qorsim::RawExchange x;
  x.request.assign(request.data, request.data + request.dataLength);
  x.responseData = request.responseLength > 3 ? request.responseLength - 3 : 0;
  qorsim::CmdServiceExchange(*state, &x);
  reply->transport = x.transport;
  reply->ioctlStatus = x.ioctlStatus;
  reply->ipmiStatus = x.ipmiStatus;
  reply->cc = x.cc;
  for (size_t i = 0; i < x.response.size() && i < KCSPT_REPLY_DATA; ++i) reply->r[i] = x.response[i];
  // As the stand-in library does: the length received only when the state says it reports one.
  reply->lengthReported = qorsim::LibraryReportsLength(*state);
  reply->dataLength = reply->lengthReported ? static_cast<uint32_t>(x.response.size()) : 0;
  reply->ok = x.transport == 1 && x.ioctlStatus == 0 && x.ipmiStatus == 0;
  return reply->ok;
}

inline KcsPtLink SimKcsPtLink(const qorsim::State& state) {
  return KcsPtLink{SimKcsPtExchange, const_cast<qorsim::State*>(&state)};
}

}  // namespace qortest
