/*
 * Lets the run survive five signals, and stops and restarts a driver service through its init
 * script. The handler only counts arrivals per signal; QorctlTraceCaughtSignals later compares
 * those counts with its own and writes the missing traces.
 */
#include "linux/qorctl_lnx.h"

#include <csignal>
#include <cstdlib>

#include "system.h"
#include "tracelog.h"

namespace {

// With SIGPIPE caught, writing to a closed pipe fails with EPIPE instead of ending the process.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE};
// Signal numbers index the arrays directly, so 65 slots cover 1 to 64.
constexpr int kSignalSlots = 65;
// Times each signal arrived (written only by the handler) and times it was traced (only outside it).
volatile sig_atomic_t g_caught[kSignalSlots];
sig_atomic_t g_traced[kSignalSlots];

void Install(int signalNumber) {
  struct sigaction action = {};
  action.sa_handler = QorctlControlHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // an interrupted read or write resumes; the run is not disturbed
  sigaction(signalNumber, &action, nullptr);
}

constexpr char kDriverScript[] = "/etc/init.d/hwsvcdrv";

}  // namespace

uint32_t g_zvServicesStopped = 0;

int QorctlOsInit() {
  for (int signalNumber : kCaughtSignals) Install(signalNumber);
  return 0;
}

int QorctlOsUninit() { return 0; }

void QorctlControlHandler(int signalNumber) {
  if (signalNumber > 0 && signalNumber < kSignalSlots) g_caught[signalNumber] = g_caught[signalNumber] + 1;
  Install(signalNumber);  // sigaction is async-signal-safe
}

void QorctlTraceCaughtSignals() {
  for (int signalNumber : kCaughtSignals) {
    // One trace per arrival: with 3 caught and 1 traced, two lines follow.
    while (g_traced[signalNumber] < g_caught[signalNumber]) {
      ++g_traced[signalNumber];
      QOR_TRACE_DEBUG("QorctlControlHandler(%d) called\n", signalNumber);
    }
  }
}

int QorctlStopZVServices() {
  if (OSFileExists(kDriverScript)) {
    int rc = system("/etc/init.d/hwsvcdrv stopusers > /dev/null");
    (void)rc;
    g_zvServicesStopped = 1;
  }
  return 0;
}

int QorctlStartZVServices() {
  // The flag keeps this process from starting a service it did not stop.
  if (OSFileExists(kDriverScript) && g_zvServicesStopped == 1) {
    int rc = system("/etc/init.d/hwsvcdrv startusers > /dev/null");
    (void)rc;
  }
  return 0;
}
