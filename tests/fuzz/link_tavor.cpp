// The partition-service operations (begin, end, index, attach, detach, create, delete and their
// status polls) over a hardware-access library whose answers come from the input, with the
// controller's readiness from the input too. Input = operation byte, readiness byte, then one answer
// per exchange: the library's result byte, the IPMI status byte, the completion code, and the
// response data bytes the request asks for. The end of the input fails every further exchange.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_env.h"
#include "fuzz_input.h"
#include "linux/hxl.h"
#include "qoripmi.h"
#include "syscore_tavor.h"

namespace {

fuzz::Input* g_in = nullptr;
uint32_t g_exchanges = 0;
uint8_t g_ready = 0;

int16_t Command(HxlIpmCommandBlock* request, HxlIpmCommandBlock* response) {
  if (request == nullptr || response == nullptr) abort();
  if (request->requestLength > 2 + sizeof request->data) abort();  // never claims more than it holds
  if (g_in->Empty() || ++g_exchanges > 200) return 0;
  const int16_t result = g_in->Byte() % 4 == 3 ? 0 : 1;
  const uint8_t ipmi = g_in->Byte();
  response->ipmiResponseStatus = ipmi % 8 == 7 ? ipmi : ipmi % 8 == 6 ? 3 : 0;
  response->ioctlDataStatus = ipmi >= 0xF0 ? 1 : 0;
  response->netFnLun = (ipmi & 0x08) != 0 ? 0xC0 : 0xC4;
  const uint32_t want = request->responseLength > 2 ? request->responseLength - 2 : 0;
  g_in->Take(response->data, want < sizeof response->data ? want : sizeof response->data);
  return result;
}

QorIpmiStatus Status(QorIpmi*, uint32_t* bits) {
  *bits = g_ready;
  return (g_ready & 0x80) != 0 ? QOR_IPMI_COMMAND_FAILED : QOR_IPMI_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HxlFunctionTable hxl = [] {
    HxlFunctionTable t{};
    t.HXLIPMCommand = Command;
    return t;
  }();
  static QorIpmiPrivateData* priv = [] {
    auto* p = static_cast<QorIpmiPrivateData*>(calloc(1, sizeof(QorIpmiPrivateData)));
    if (p == nullptr) abort();
    p->pHxl = &hxl;
    return p;
  }();
  static QorIpmi* table = [] {
    auto* t = static_cast<QorIpmi*>(calloc(1, sizeof(QorIpmi)));
    if (t == nullptr) abort();
    t->pPrivateData = priv;
    t->getQorStatus = Status;
    return t;
  }();

  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  g_in = &in;
  g_exchanges = 0;
  const uint8_t op = in.Byte();
  g_ready = in.Byte();
  uint8_t session = 0x11, key = 0x22, index = 0x33, index2 = 0x44;
  uint32_t word = 0;
  const char* label = (op & 0x10) != 0 ? "QORCTL" : (op & 0x20) != 0 ? "SECUPDX" : "ABC";
  switch (op % 8) {
    case 0: tavorBeginSession(table, &session, &key, &word); break;
    case 1: tavorEndSession(table, session, key, &word); break;
    case 2: tavorGetDynamicPartitionIndexInfo(table, session, key, &index, &index2, &word); break;
    case 3: tavorAttachDynamicPartition(table, session, key, index, index2, &word); break;
    case 4: tavorDetachDynamicPartition(table, session, key, index, index2, &word); break;
    case 5: tavorCreateDynamicPartition(table, session, key, 0, label, 64, &word); break;
    case 6: tavorCreateDynamicPartitionSECUPD(table, session, key, 0, label, 64, &word); break;
    default: tavorDeleteDynamicPartition(table, session, key, index, index2, &word); break;
  }
  g_in = nullptr;
  return 0;
}
