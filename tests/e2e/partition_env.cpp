#include "partition_env.h"

#include "host_env.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {
namespace {

const char kMount[] = R"(#!/bin/sh
echo "mount $*" >> "$QORSIM_DIR/host-mounts"
[ -e "$QORSIM_DIR/mount-fail" ] && { echo "mount: wrong fs type" >&2; exit 32; }
[ $# -eq 2 ] && [ -e "$1" ] && [ -d "$2" ] || exit 32
size=$(cat "$QORSIM_DIR/mount-size" 2>/dev/null || echo 16m)
/usr/bin/mount -t tmpfs -o "size=$size,mode=0700" standin "$2" || exit 32
mcopy -s -n -i "$1" '::*' "$2/" 2>/dev/null
printf '%s\t%s\n' "$2" "$1" >> "$QORSIM_DIR/mounts"
exit 0
)";

const char kUmount[] = R"(#!/bin/sh
echo "umount $*" >> "$QORSIM_DIR/host-mounts"
[ "$1" != "-lf" ] && [ -e "$QORSIM_DIR/umount-busy" ] && { echo "umount: $1: target is busy." >&2; exit 32; }
[ "$1" = "-lf" ] && shift
dev=$(awk -F '\t' -v d="$1" '$1 == d { dev = $2 } END { print dev }' "$QORSIM_DIR/mounts" 2>/dev/null)
[ -n "$dev" ] || { echo "umount: $1: not mounted." >&2; exit 32; }
rc=0
for f in "$1"/*; do
  [ -e "$f" ] || continue
  mcopy -o -s -i "$dev" "$f" ::/ || { echo "copy-back failed: $f" >> "$QORSIM_DIR/host-mounts"; rc=32; }
done
/usr/bin/umount "$1" || exit 32
awk -F '\t' -v d="$1" '$1 != d' "$QORSIM_DIR/mounts" > "$QORSIM_DIR/mounts.new"
mv "$QORSIM_DIR/mounts.new" "$QORSIM_DIR/mounts"
exit $rc
)";

const char kCp[] = R"(#!/bin/sh
echo "cp $*" >> "$QORSIM_DIR/host-mounts"
exec /usr/bin/cp "$@"
)";

}  // namespace

PartitionHost::PartitionHost() {
  qortest::WriteFile(tools.file("mount"), kMount, 0755);
  qortest::WriteFile(tools.file("umount"), kUmount, 0755);
  qortest::WriteFile(tools.file("cp"), kCp, 0755);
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
  opts.env[0] = "PATH=" + tools.path() + ":/usr/sbin:/usr/bin:/sbin:/bin";
  const std::string hostDev = scratch.file("hostdev");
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
  std::string image = state.file("partitions/" + std::to_string(index) + ".img" + (deleted ? ".deleted" : ""));
  std::string out = scratch.file("extracted");
  std::remove(out.c_str());
  std::string command = "mcopy -n -i '" + image + "' '::" + name + "' '" + out + "' 2>/dev/null";
  if (system(command.c_str()) != 0) return "<missing>";
  return qortest::ReadFile(out);
}

}  // namespace e2e
