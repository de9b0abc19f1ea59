// Test driver: runs the controller link's start-up and operations named by its arguments, one line
// of results each, so that tests can run them in a process of their own (library search path,
// virtual clock). "-d" turns the trace on (to standard output).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ipmi_system.h"
#include "kcspt_table.h"
#include "qoripmi.h"
#include "qoripmi_init.h"
#include "sdr_sel.h"
#include "tracelog.h"

namespace {

// Milliseconds slept so far on the virtual clock (preloaded by the tests), 0 without it.
long long SleptMs() {
  using SleptFn = long long (*)();
  static auto slept = reinterpret_cast<SleptFn>(dlsym(RTLD_DEFAULT, "qor_vclock_slept_ns"));
  return slept != nullptr ? slept() / 1000000 : 0;
}

void Run(const std::string& action) {
  const long long start = SleptMs();
  if (action == "-d") {
    TraceLogSetLevel(0xFF);
    return;
  } else if (action == "load") {
    HxlFunctionTable table = {};
    uint32_t rc = loadHxl(&table);
    printf("loadHxl=%u\n", rc);
    unloadHxl(&table);
  } else if (action == "fwcoreinit") {
    printf("FwcoreInit=%u\n", FwcoreInit());
  } else if (action == "fwcoreuninit") {
    printf("FwcoreUninit=%u\n", FwcoreUninit());
  } else if (action == "geninfo") {
    printf("generation=%u", QorctlGetGeninfo());
  } else if (action == "slots") {
    printf("filled:");
    for (int n = 0; n < QOR_IPMI_SLOT_COUNT; ++n) {
      if (QorIpmiSlotValue(g_pQorIpmi, n) != nullptr) printf(" %d", n);
    }
  } else if (action == "chan") {
    QorIpmiPrivateData* priv = g_pQorIpmi ? g_pQorIpmi->pPrivateData : nullptr;
    uint8_t lan = 0, serial = 0;
    uint32_t rc = getLanChanNumb(priv, &lan);
    if (rc == 0) getSerialChanNumb(priv, &serial);
    printf("rc=%u lan=%u serial=%u", rc, lan, serial);
  } else if (action == "hostname") {
    uint32_t encoding = 0;
    char text[256] = {};
    uint32_t rc = QorIpmiCall<&QorIpmi::getHostname>(g_pQorIpmi, QOR_IPMI_FUNCTION_FAILED, &encoding, text);
    printf("getHostname=%u encoding=%u text=%s", rc, encoding, text);
  } else if (action == "sdrfirst") {
    printf("first SDR %s", getFirstSDR(nullptr) != nullptr ? "found" : "none");
  } else if (action == "passthru") {
    char reply[64] = "untouched";
    uint32_t exitStatus = 9;
    uint32_t avail = QorMwCheckAvail();
    uint32_t rc = QorMwProcessCmd("qorctl getniccfg", reply, sizeof reply);
    uint32_t proxy = QorMwProcessCmd_Proxy("qorctl getniccfg", reply, sizeof reply);
    uint32_t exitRc = KcsPtGetExitStatus(&exitStatus);
    printf("avail=%u cmd=%u proxy=%u exit=%u status=%u reply=%s", avail, rc, proxy, exitRc, exitStatus, reply);
  } else if (action == "leakreply") {
    // Takes a reply from the library and never frees it (checks the stand-in's leak report).
    uint32_t status = 0;
    g_pQorIpmi->pPrivateData->pHxl->HXLIPMGetWatchdogTimer(0, &status, HXL_TIMEOUT_ARG);
    printf("leaked status=%u", status);
  } else {
    printf("unknown action %s\n", action.c_str());
    exit(2);
  }
  if (action != "load" && action != "fwcoreinit" && action != "fwcoreuninit") {
    printf(" slept=%lldms\n", SleptMs() - start);
  }
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) Run(argv[i]);
  return 0;
}
