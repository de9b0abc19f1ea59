// The reset wait.
#include "syscore_reset.h"

#include <cstring>

#include "output.h"
#include "system.h"
#include "tracelog.h"

namespace {

const char* const kSpinner[4] = {
    "Please wait while the Corvane is being reset...|",
    "Please wait while the Corvane is being reset.../",
    "Please wait while the Corvane is being reset...-",
    "Please wait while the Corvane is being reset...\\",
};

// One probe; true when the controller counts as back.
bool Probe(HxlFn_HXLIPMCommand command, uint32_t tick) {
  HxlIpmCommandBlock request;
  HxlIpmCommandBlock response;
  memset(&request, 0, sizeof request);
  memset(&response, 0, sizeof response);
  ResetProbeFillBlock(&request);
  TraceHexDump(TRACE_DEBUG, "Reset probe request", &request.netFnLun, static_cast<int32_t>(request.requestLength));
  int16_t result = command(&request, &response);
  TraceHexDump(TRACE_DEBUG, "Reset probe response", &response.netFnLun, 2 + sizeof response.data);
  bool good = result == HXL_COMMAND_WENT_THROUGH && response.ipmiResponseStatus == 0 && response.data[0] == 0 &&
              response.ioctlDataStatus == 0;
  if (!good) {
    QOR_TRACE_DEBUG("HXLIPMCommand result %d, ipmiResponseStatus %u, completion code 0x%02X, ioctlDataStatus %u\n",
                    result, response.ipmiResponseStatus, response.data[0], response.ioctlDataStatus);
    QOR_TRACE_ERROR("Command send failed at %d.\n", static_cast<int>(tick));
    return false;
  }
  return (response.data[1] & 0x01) != 0;
}

}  // namespace

void ResetProbeFillBlock(HxlIpmCommandBlock* block) {
  block->requestType = HXL_REQUEST_TYPE;
  block->responderAddress = HXL_RESPONDER_ADDRESS;
  block->requestLength = 6;
  block->responseLength = 32;
  block->netFnLun = 0xC0;
  block->command = RESET_PROBE_COMMAND;
  memset(block->data, 0, 4);
}

QorIpmiStatus CorvaneStatus(QorIpmi* table) {
  HxlFn_HXLIPMCommand command = nullptr;
  if (table != nullptr && table->pPrivateData != nullptr && table->pPrivateData->pHxl != nullptr)
    command = table->pPrivateData->pHxl->HXLIPMCommand;
  if (command == nullptr) return QOR_IPMI_INVALID_PARAMETER;

  OSSleep(RESET_FIRST_SLEEP_MS);
  QorctlPrint("Corvane reset operation initiated");
  for (uint32_t tick = 0; tick < RESET_TICKS; ++tick) {
    OSSleep(RESET_TICK_MS);
    QorctlPrintNoNewline("\r\r%s", kSpinner[tick % 4]);
    if (tick % RESET_PROBE_EVERY == 0 && Probe(command, tick)) {
      QorctlPrintNoNewline("\r\r");
      return QOR_IPMI_SUCCESS;
    }
  }
  QorctlPrintNoNewline("\r\r");
  // The controller never answered: the caller reports the reset as initiated, not as done.
  return QOR_IPMI_COMMAND_FAILED;
}

QorIpmiStatus syscore_CorvaneStatus() { return CorvaneStatus(g_pQorIpmi); }
