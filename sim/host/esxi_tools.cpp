// Stand-ins for the ESXi host tools qorctl runs: esxcli (storage device list), lsusb and pidof.
// One program copied under each tool's name onto the test's PATH; its name is the file name of
// /proc/self/exe. Every call is a ledger record "host.<name>" (args: the arguments joined by
// blanks; result: "exit=N").
//
// What they answer, from the state directory:
//   - the controller's partition device is the file name of the controller value "tavor.present"
//     (e.g. "/dev/disks/mpx.vmhba32:C0:T0:L0"); it is listed by esxcli, and the controller's virtual
//     USB device ("3b91:0250") by lsusb, while that path exists, i.e. while a partition is attached;
//   - esxcli always lists a local disk "mpx.vmhba1:C0:T0:L0" and a shared LUN "naa.6000c2958f2e11a4";
//   - pidof -xs /usr/lib/vmware/bin/vmware-usbarbitrator succeeds when the state file "host" has
//     "usbarbitrator = running";
//   - "host" key "lsusb.device = absent" hides the virtual USB device, "present" shows it always;
//   - "host" key "esxcli.extra = NAME" lists one more controller device NAME, with no raw device
//     behind it (the copy from it fails, as from a device ESXi has claimed);
//   - "host" key "signal.<name> = N" sends signal N to the qorctl process that called the tool
//     (the nearest ancestor so named), to interrupt it half-way.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim_ledger.h"
#include "sim_state.h"

namespace {

constexpr const char* kLocalDisk = "mpx.vmhba1:C0:T0:L0";
constexpr const char* kSharedLun = "naa.6000c2958f2e11a4";
constexpr const char* kArbitrator = "/usr/lib/vmware/bin/vmware-usbarbitrator";

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string PresentedPath(const qorsim::State& st) { return st.valueOr(qorsim::kControllerFile, "tavor.present", ""); }

std::string Device(const qorsim::State& st) {
  std::string path = PresentedPath(st);
  return path.substr(path.find_last_of('/') + 1);
}

std::string Details(const std::string& name, const char* display, const char* vendor, const char* model) {
  return name + "\n   Display Name: " + display + " (" + name + ")\n   Has Settable Display Name: false\n" +
         "   Device Type: Direct-Access\n   Vendor: " + vendor + "\n   Model: " + model +
         "\n   Devfs Path: /vmfs/devices/disks/" + name + "\n\n";
}

int Esxcli(const qorsim::State& st, const std::vector<std::string>& args) {
  if (args.size() < 4 || args[0] != "storage" || args[1] != "core" || args[2] != "device" || args[3] != "list") {
    fprintf(stderr, "Error: Unknown command or namespace\n");
    return 1;
  }
  const bool attached = Exists(PresentedPath(st));
  std::vector<std::string> blocks = {Details(kLocalDisk, "Local ATA Disk", "ATA", "SSDSC2KB480G8"),
                                     Details(kSharedLun, "Shared LUN", "PURE", "FlashArray")};
  std::vector<std::string> names = {kLocalDisk, kSharedLun};
  if (attached) {
    blocks.push_back(Details(Device(st), "Local Corvane Disk", "Corvane", "Virtual Partition"));
    names.push_back(Device(st));
  }
  const std::string extra = st.valueOr("host", "esxcli.extra", "");
  if (!extra.empty()) {
    blocks.push_back(Details(extra, "Local Corvane Disk", "Corvane", "Virtual Partition"));
    names.push_back(extra);
  }
  if (args.size() == 4) {
    for (const auto& b : blocks) fputs(b.c_str(), stdout);
    return 0;
  }
  if (args.size() == 6 && args[4] == "-d") {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == args[5]) {
        fputs(blocks[i].c_str(), stdout);
        return 0;
      }
    }
    fprintf(stderr, "Error: Unable to find device %s\n", args[5].c_str());
    return 1;
  }
  fprintf(stderr, "Error: Invalid option\n");
  return 1;
}

int Lsusb(const qorsim::State& st) {
  puts("Bus 001 Device 001: ID 1d6b:0002 Linux Foundation 2.0 root hub");
  const std::string shown = st.valueOr("host", "lsusb.device", "");
  if (shown == "present" || (Exists(PresentedPath(st)) && shown != "absent"))
    puts("Bus 001 Device 003: ID 3b91:0250 Corvane Virtual Keyboard and Mass Storage");
  return 0;
}

int Pidof(const qorsim::State& st, const std::vector<std::string>& args) {
  if (args.empty() || args.back() != kArbitrator || st.valueOr("host", "usbarbitrator", "") != "running") return 1;
  puts("2817");
  return 0;
}

// The nearest ancestor process named qorctl; 0 when there is none.
pid_t CallingQorctl() {
  pid_t pid = getppid();
  for (int depth = 0; depth < 8 && pid > 1; ++depth) {
    std::string comm;
    std::ifstream(("/proc/" + std::to_string(pid) + "/comm").c_str()) >> comm;
    if (comm == "qorctl") return pid;
    std::ifstream stat(("/proc/" + std::to_string(pid) + "/stat").c_str());
    std::string skip;
    pid_t parent = 0;
    // pid (comm) state ppid; comm holds no blanks for the processes walked here.
    stat >> skip >> skip >> skip >> parent;
    pid = parent;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char exe[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string name = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
  name = name.substr(name.find_last_of('/') + 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  qorsim::State st = qorsim::State::FromEnv();

  int rc = 1;
  if (name == "esxcli") {
    rc = Esxcli(st, args);
  } else if (name == "lsusb") {
    rc = Lsusb(st);
  } else if (name == "pidof") {
    rc = Pidof(st, args);
  }
  fflush(stdout);
  std::string joined;
  for (const auto& a : args) joined += (joined.empty() ? "" : " ") + a;
  qorsim::LedgerAppend(st, "host." + name, joined, {}, {}, "exit=" + std::to_string(rc));
  long sig = st.numberOr("host", "signal." + name, 0);
  if (sig > 0) {
    if (pid_t target = CallingQorctl()) kill(target, static_cast<int>(sig));
  }
  return rc;
}
