#include "hostxfer_env.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "sim_ledger.h"

namespace e2e {

XferHost::XferHost(bool esxi) : esxi_(esxi) {
  const std::string mount = "#!/bin/sh\nprintf 'host.mount\\t%s\\t\\t\\tok\\n' \"$*\" >> \"$QORSIM_DIR/ledger\"\n"
                            "[ -e \"$QORSIM_DIR/mount-signal\" ] && kill -s \"$(cat \"$QORSIM_DIR/mount-signal\")\" $PPID\n"
                            "exec '" + tools.file("mount") + "' \"$@\"\n";
  qortest::WriteFile(wrap.file("mount"), mount, 0755);
  for (const char* tool : {"esxcli", "lsusb", "pidof"}) {
    std::filesystem::copy_file(qortest::BuildPath("bin/qorhost_esxi"), wrap.file(tool),
                               std::filesystem::copy_options::overwrite_existing);
    chmod(wrap.file(tool).c_str(), 0755);
  }
  if (esxi_) {
    sim.value("tavor.present", std::string("/dev/disks/") + kEsxiDevice);
  }
}

namespace {
qortest::NsRunResult RunIn(const XferHost& host, qortest::NsRunOptions opts, bool esxi, const qortest::TempDir& wrap,
                           const qortest::TempDir& varRun);
}

void XferHost::Volumes() {
  volumes_ = true;
  sim.value("tavor.volumes", "/vmfs/volumes");
}

// rootDirs is set from volumes_ at this moment, so Volumes() has to be called before the run.
qortest::NsRunResult XferHost::Qorctl(std::vector<std::string> args) const {
  qortest::NsRunOptions opts = RunOptions(qortest::BuildPath("bin/qorctl"), std::move(args));
  opts.argv0 = "qorctl";
  if (volumes_) opts.rootDirs = {"/vmfs/volumes"};
  return RunIn(*this, std::move(opts), esxi_, wrap, varRun);
}

// sh -c takes the word after the script as $0, so the binary's path needs no quoting inside the
// script.
qortest::NsRunResult XferHost::Shell(const std::string& script) const {
  qortest::NsRunOptions opts = RunOptions("/bin/sh", {"-c", script, qortest::BuildPath("bin/qorctl")});
  if (volumes_) opts.rootDirs = {"/vmfs/volumes"};
  return RunIn(*this, std::move(opts), esxi_, wrap, varRun);
}

namespace {
qortest::NsRunResult RunIn(const XferHost& host, qortest::NsRunOptions opts, bool esxi_, const qortest::TempDir& wrap,
                           const qortest::TempDir& varRun) {
  for (auto& e : opts.env) {
    // Both branches get every stand-in: a run must not call the other branch's tools, and the
    // ledger shows it when it does.
    if (e.rfind("PATH=", 0) == 0) e = "PATH=" + wrap.path() + ":" + e.substr(5);
    if (e.rfind("LD_PRELOAD=", 0) == 0) {
      e += ":" + qortest::BuildPath("lib/libqorslept.so");
      if (esxi_) e += ":" + qortest::BuildPath("lib/libqoresxi.so");
    }
  }
  opts.mounts.push_back({"/var/run", varRun.path()});
  if (esxi_) opts.mounts.push_back({"/dev/disks", ""});  // the raw devices of an ESXi host
  // A value left by an earlier run must not pass for this one; without the file SleptMs gives -1.
  std::remove(host.state.file("vclock-slept-ms").c_str());
  return qortest::NsRun(opts);
}
}  // namespace

Road CopyRoad(bool esxi) {
  if (!esxi) return {"host.mount /dev/sdq /tmp/usbmount"};
  return {"host.lsusb", "host.esxcli storage core device list",
          "host.esxcli storage core device list -d mpx.vmhba1:C0:T0:L0",
          std::string("host.esxcli storage core device list -d ") + kEsxiDevice};
}

Road ArbitratorCheckRoad(bool esxi) {
  if (!esxi) return {};
  return {"host.pidof -xs /usr/lib/vmware/bin/vmware-usbarbitrator"};
}

Road Concat(std::initializer_list<Road> parts) {
  Road all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Partition steps lose their prefix ("tavor.begin" becomes "begin"), while host tools keep theirs.
// Status polls and other channels are left out, so the number of polls cannot upset a comparison.
std::vector<std::string> XferHost::Road() const {
  std::vector<std::string> road;
  for (const auto& r : qorsim::ReadLedger(dir())) {
    if (r.channel.rfind("tavor.", 0) == 0 && r.channel != "tavor.status") {
      road.push_back(r.channel.substr(6));
    } else if (r.channel == "run.local") {
      road.push_back("run " + r.args);
    } else if (r.channel.rfind("host.", 0) == 0) {
      road.push_back(r.channel + (r.args.empty() ? "" : " " + r.args));
    }
  }
  return road;
}

std::vector<std::string> XferHost::RunTexts() const {
  std::vector<std::string> texts;
  for (const auto& r : qorsim::ReadLedger(dir(), "run.local")) texts.push_back(r.args);
  return texts;
}

long long XferHost::SleptMs() const {
  std::string text = qortest::ReadFile(state.file("vclock-slept-ms"));
  return text.empty() ? -1 : std::stoll(text);
}

void XferHost::Generation(int gen, int type) {
  sim.command("qorctl get corvane.info.ServerGen").output("ServerGen=" + std::to_string(gen));
  sim.command("qorctl get corvane.info.type").output("Type=" + std::to_string(type));
}

}  // namespace e2e
