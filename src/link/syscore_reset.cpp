// The reset wait.
#include "syscore_reset.h"

#include "output.h"
#include "system.h"
#include "tracelog.h"

namespace {

// Waits out a controller reset: CorvaneStatus sleeps first, then redraws a spinner on each tick
// and on every fifth tick lets Probe ask whether the controller is back, ending at the first yes
// or after the last tick.
const char* const kSpinner[4] = {
    "Please wait while the Corvane is being reset...|",
    "Please wait while the Corvane is being reset.../",
    "Please wait while the Corvane is being reset...-",
    "Please wait while the Corvane is being reset...\\",
};

// One probe; true when the controller counts as back.
bool Probe(HxlFunctionTable* hxl, uint32_t tick) {
  const uint8_t data[4] = {0, 0, 0, 0};
  HxlRawReply reply;
  // A failed exchange means only "not back yet": the wait loop goes on to its next probe.
  if (HxlRawRequest(hxl, 0x30, RESET_PROBE_COMMAND, data, sizeof data, RESET_PROBE_RESPONSE_DATA, &reply) != 0 ||
      !reply.good) {
    QOR_TRACE_ERROR("Command send failed at %d.\n", static_cast<int>(tick));
    return false;
  }
  return (reply.data[0] & 0x01) != 0;
}

}  // namespace

QorIpmiStatus CorvaneStatus(QorIpmi* table) {
  HxlFunctionTable* hxl = table != nullptr && table->pPrivateData != nullptr ? table->pPrivateData->pHxl : nullptr;
  if (hxl == nullptr || hxl->HXLIPMCommand == nullptr) return QOR_IPMI_INVALID_PARAMETER;

  OSSleep(RESET_FIRST_SLEEP_MS);
  QorctlPrint("Corvane reset operation initiated");
  // Probes fall on ticks 0, 5, ... 175, so at most 36 are sent, the first about 11 s after entry.
  for (uint32_t tick = 0; tick < RESET_TICKS; ++tick) {
    OSSleep(RESET_TICK_MS);
    // The four frames have equal length, so each one fully overwrites the one before.
    QorctlPrintNoNewline("\r\r%s", kSpinner[tick % 4]);
    if (tick % RESET_PROBE_EVERY == 0 && Probe(hxl, tick)) {
      QorctlPrintNoNewline("\r\r");
      return QOR_IPMI_SUCCESS;
    }
  }
  QorctlPrintNoNewline("\r\r");
  // The controller never answered: the caller reports the reset as initiated, not as done.
  return QOR_IPMI_COMMAND_FAILED;
}

QorIpmiStatus syscore_CorvaneStatus() { return CorvaneStatus(g_pQorIpmi); }
