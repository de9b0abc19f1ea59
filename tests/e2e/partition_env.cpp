/*
 * Prepares and inspects runs of a program against a simulated controller. The constructor lays out
 * tools and a device value, the run options turn them into a private namespace with its own /dev
 * and /tmp, and the readers afterwards take results from the same state directory the run wrote
 * to.
 */
#include "partition_env.h"

#include "host_env.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {

PartitionHost::PartitionHost() {
  // The stand-in host tools of sim/host/tools, copied so a test may wrap or change them.
  for (const char* tool : {"mount", "umount", "cp"})
    qortest::WriteFile(tools.file(tool), qortest::ReadFile(qortest::BuildPath(std::string("sim-tools/") + tool)), 0755);
  // Must exist before a run, as the real /dev is bound here.
  mkdir(scratch.file("hostdev").c_str(), 0755);
  sim.value("tavor.present", kPartitionDevice);
}

qortest::NsRunOptions LibraryRunOptions(const std::string& program, std::vector<std::string> args,
                                  const std::string& stateDir) {
  qortest::NsRunOptions opts;
  opts.program = program;
  opts.args = std::move(args);
  opts.newNamespace = false;
  opts.timeoutMs = 60000;
  opts.env = BaseEnv(stateDir);
  opts.env.push_back("LD_LIBRARY_PATH=" + qortest::BuildPath("lib/hxl"));
  AddClockEnv(opts.env);
  return opts;
}

qortest::NsRunOptions PartitionHost::RunOptions(const std::string& program, std::vector<std::string> args) const {
  qortest::NsRunOptions opts = LibraryRunOptions(program, std::move(args), state.path());
  opts.newNamespace = true;
  opts.scratchDir = scratch.path();
  // Replaces the first entry, so BaseEnv must keep PATH at index 0; the copied tools then win over
  // the system's.
  opts.env[0] = "PATH=" + tools.path() + ":/usr/sbin:/usr/bin:/sbin:/bin";
  const std::string hostDev = scratch.file("hostdev");
  // Order matters: the real /dev is kept reachable under hostdev before an empty one covers it,
  // and the nodes below are bound from there.
  opts.mounts = {{hostDev, "/dev"}, {"/dev", ""}, {"/tmp", ""}};
  for (const char* node : {"null", "zero", "full", "urandom", "random"})
    opts.mounts.push_back({std::string("/dev/") + node, hostDev + "/" + node});
  opts.cwd = files.path();
  return opts;
}

std::vector<std::string> PartitionHost::ToolCalls() const {
  std::vector<std::string> lines;
  std::istringstream in(qortest::ReadFile(state.file("host-mounts")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string PartitionHost::PartitionFile(int index, const std::string& name, bool deleted) const {
  // Index 3 with deleted set gives partitions/3.img.deleted.
  std::string image = state.file("partitions/" + std::to_string(index) + ".img" + (deleted ? ".deleted" : ""));
  std::string out = scratch.file("extracted");
  // Clears the previous extraction, so old content can't pass for this one.
  std::remove(out.c_str());
  std::string command = "mcopy -n -i '" + image + "' '::" + name + "' '" + out + "' 2>/dev/null";
  if (system(command.c_str()) != 0) return "<missing>";
  return qortest::ReadFile(out);
}

}  // namespace e2e
