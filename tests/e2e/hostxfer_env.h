// A host for qorctl's partition transfers, Linux or ESXi, in a private namespace (on top of
// PartitionHost: private /dev and /tmp, the stand-in library, the virtual clock).
//
// Linux: the stand-in mount/umount/cp of PartitionHost, with a wrapper in front of mount that also
// writes a ledger record "host.mount" (so the ledger shows the copy between attach and detach); a
// state file "mount-signal" holding a signal number makes that wrapper send it to qorctl.
// ESXi: uname reports "VMkernel" (preload), esxcli/lsusb/pidof stand-ins on PATH, and the stand-in
// controller presents an attached partition's image at /dev/disks/<kEsxiDevice>, where the real
// /bin/mcopy reads and writes it.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "partition_env.h"

namespace e2e {

inline constexpr const char* kEsxiDevice = "mpx.vmhba32:C0:T0:L0";

// Pieces of an expected Road().
using Road = std::vector<std::string>;
// The host's side of one partition copy, between attach and detach.
Road CopyRoad(bool esxi);
// The USB arbitrator check that opens every transfer on ESXi (nothing on Linux).
Road ArbitratorCheckRoad(bool esxi);
Road Concat(std::initializer_list<Road> parts);

class XferHost : public PartitionHost {
 public:
  explicit XferHost(bool esxi = false);
  bool esxi() const { return esxi_; }
  // qorctl with these arguments, in the files directory.
  qortest::NsRunResult Qorctl(std::vector<std::string> args) const;
  // The partition steps, command runs and host-tool calls in ledger order: "begin", "create", ...,
  // "run qorctl swinventory swcreate", "host.mount", "host.esxcli storage core device list", ...
  std::vector<std::string> Road() const;
  // A shell script run in the same setting; "$0" in it is the qorctl binary.
  qortest::NsRunResult Shell(const std::string& script) const;
  std::vector<std::string> RunTexts() const;
  // Milliseconds the last run slept on the virtual clock.
  long long SleptMs() const;
  // The controller's generation probe answers (generation, type).
  void Generation(int gen, int type);
  // ESXi: the run gets a private root with /vmfs, and an attached partition's files are in
  // /vmfs/volumes/<label> (the volume the ESXi host mounts).
  void Volumes();

  qortest::TempDir wrap{"xfer-wrap"};
  qortest::TempDir varRun{"xfer-run"};

 private:
  bool esxi_;
  bool volumes_ = false;
};

}  // namespace e2e
