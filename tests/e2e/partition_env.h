// A host for partition transfers, inside a private namespace: a fresh /dev holding only the basic
// nodes (the stand-in controller binds an attached partition's FAT16 image at /dev/sdq), a fresh
// /tmp, the stand-in library and the virtual clock, and stand-in mount/umount/cp first on PATH.
//
// The kernel here has no vfat, so the stand-in mount puts a tmpfs of the size in the state file
// "mount-size" (default 16m) on the mount point and fills it from the image with mtools; the stand-in
// umount copies the files back into the image and unmounts. Both, and cp, log their calls to the
// state file "host-mounts"; a state file "mount-fail" makes every mount fail, "umount-busy" every
// unmount but the lazy one ("umount -lf").
#pragma once
#include <string>
#include <vector>

#include "nsrun.h"
#include "scenario_writer.h"

namespace e2e {

inline constexpr const char* kPartitionDevice = "/dev/sdq";

// A run of a program against the stand-in library: PATH and QORSIM_DIR (BaseEnv), the virtual clock
// preloaded, the stand-in library on LD_LIBRARY_PATH; in the caller's namespace unless changed.
qortest::NsRunOptions LibraryRunOptions(const std::string& program, std::vector<std::string> args,
                                  const std::string& stateDir);

class PartitionHost {
 public:
  PartitionHost();
  qortest::NsRunOptions RunOptions(const std::string& program, std::vector<std::string> args) const;
  qortest::NsRunResult Run(const std::string& program, std::vector<std::string> args) const {
    return qortest::NsRun(RunOptions(program, std::move(args)));
  }
  // The calls the stand-ins logged, one a line ("mount /dev/sdq /tmp/usbmount", ...).
  std::vector<std::string> ToolCalls() const;
  // A file on a partition image; deleted: the content the partition had when it was deleted (the
  // test asked the stand-in to keep deleted images first, KeepDeletedImages).
  std::string PartitionFile(int index, const std::string& name, bool deleted) const;
  void KeepDeletedImages() { sim.value("tavor.keep-deleted", "1"); }
  const std::string& dir() const { return state.path(); }

  qortest::TempDir state{"part-state"};
  qortest::TempDir tools{"part-tools"};
  qortest::TempDir scratch{"part-scratch"};
  qortest::TempDir files{"part-files"};  // host files; the working directory of a run
  qorsim::ScenarioWriter sim{state.path()};
};

}  // namespace e2e
