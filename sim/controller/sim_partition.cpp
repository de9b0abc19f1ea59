// The partition service and the reset probe of the stand-in controller.
#include "sim_partition.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "sim_fault.h"
#include "sim_ledger.h"

namespace qorsim {
namespace {

constexpr const char* kFile = "tavor";
constexpr uint8_t kFirstSession = 0x21;
constexpr uint8_t kFirstIndex = 0x03;  // the sim's choice; index2 is always 0
// mkfs.fat counts blocks of 1024 bytes, so each image has 16384 * 1024 = 16777216 bytes, whatever
// size byte the create request carries.
constexpr const char* kImageSizeKiB = "16384";

struct OpInfo {
  uint8_t code;
  const char* name;
  size_t responseData;  // response data bytes (response length - 3)
};
// The sizes bound what the handlers may write by position: index fills bytes 6 and 7 of its 10,
// status byte 2 of its 4. A smaller number here would put those writes outside the vector.
constexpr OpInfo kOps[] = {
    {0x00, "begin", 4}, {0x01, "end", 2},    {0x03, "index", 10}, {0x05, "attach", 4},
    {0x06, "detach", 4}, {0x07, "create", 6}, {0x08, "delete", 4}, {0x0A, "status", 4},
};

// A null result becomes completion code 0xC1 in PartitionServiceAnswer, before a fault is taken or
// a ledger line written.
const OpInfo* FindOp(uint8_t code) {
  for (const OpInfo& op : kOps)
    if (op.code == code) return &op;
  return nullptr;
}

std::string Num(unsigned v) { return std::to_string(v); }
std::string PartKey(unsigned index, const char* field) { return "part." + Num(index) + "." + field; }
std::string SessionKey(unsigned s) { return "session." + Num(s); }

std::string Get(const State& st, const std::string& key) { return st.valueOr(kFile, key, ""); }
void Set(const State& st, const std::string& key, const std::string& value) { st.setValue(kFile, key, value); }

// Ending a session empties its value, and Num gives at least one digit, so an ended or never
// opened session matches no key, not even 0.
bool SessionOk(const State& st, uint8_t s, uint8_t k) { return Get(st, SessionKey(s)) == Num(k); }
// The label stands for the whole partition: create sets it and delete empties it, so a create must
// not store an empty one.
bool PartitionExists(const State& st, uint8_t i) { return !Get(st, PartKey(i, "label")).empty(); }

// The index of the one partition that no session owns (its session ended), "" when there is none.
std::string Orphan(const State& st) {
  for (const auto& [key, value] : st.values(kFile)) {
    // Deleted partitions keep their keys with empty values, so the value has to be tested before
    // the key counts as a partition.
    if (value.empty() || !key.starts_with("part.") || !key.ends_with(".label")) continue;
    const std::string index = key.substr(5, key.size() - 11);
    if (Get(st, PartKey(std::stoul(index), "session")).empty()) return index;
  }
  return "";
}

std::string ImageName(unsigned index) { return "partitions/" + Num(index) + ".img"; }

// Runs a tool quietly; its exit code, or -1.
int RunQuiet(const char* const* argv, const char* const* fallbacks) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    // execvp returns only when it failed, so the loop needs no test of its result.
    for (int i = 0; fallbacks[i] != nullptr; ++i) execv(fallbacks[i], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MakeImage(const State& st, unsigned index, const std::string& label) {
  // A state that is not ok has no image to make; true keeps the caller from recording an mkfs.fat
  // failure.
  if (!st.ok()) return true;
  mkdir(st.path("partitions").c_str(), 0755);
  std::string path = st.path(ImageName(index));
  // mkfs.fat -C creates the file itself and refuses one that exists, so an image left under this
  // index has to go first.
  unlink(path.c_str());
  const char* argv[] = {"mkfs.fat", "-C", "-F", "16", "-n", label.c_str(), path.c_str(), kImageSizeKiB, nullptr};
  const char* fallbacks[] = {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat", nullptr};
  return RunQuiet(argv, fallbacks) == 0;
}

void PresentVolume(const State& st, unsigned index);

// Presents the image at the configured device path while the partition is attached.
void Present(const State& st, unsigned index) {
  // The volume directory and the bound device path are configured separately, so this comes before
  // the return for an empty target.
  PresentVolume(st, index);
  std::string target = st.valueOr(kControllerFile, "tavor.present", "");
  if (target.empty() || !st.ok()) return;
  // A bind mount of a file needs an existing file to cover, so an empty one is created where the
  // path is free.
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  if (mount(st.path(ImageName(index)).c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    RecordViolation(st, "partition service: cannot present the partition at " + target);
}

// A host that still has the presented image mounted when it goes away: what the host wrote and
// flushed is on a real device already, so the files of the stand-in mount (a tmpfs, listed in the
// state file "mounts" by the stand-in mount tool) go into the image first.
void FlushHostMounts(const State& st, const std::string& device) {
  std::ifstream in(st.path("mounts"));
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    // A line of "mounts" is the directory, a tab and the device, such as "/mnt/a", tab,
    // "/dev/sdb". Lines for other devices are passed over.
    if (tab == std::string::npos || line.substr(tab + 1) != device) continue;
    const std::string dir = line.substr(0, tab);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) continue;
    for (dirent* e; (e = readdir(d)) != nullptr;) {
      // With -s mcopy descends into directories, so "." and ".." would copy the whole directory
      // again and its parent too.
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      const std::string file = dir + "/" + e->d_name;
      const char* argv[] = {"mcopy", "-o", "-s", "-i", device.c_str(), file.c_str(), "::/", nullptr};
      const char* fallbacks[] = {"/usr/bin/mcopy", nullptr};
      RunQuiet(argv, fallbacks);
    }
    closedir(d);
  }
}

// The volume directory of an attached partition ("<tavor.volumes>/<label>"), "" when none is asked.
std::string VolumeDir(const State& st, unsigned index) {
  // The path is built from the stored label, so it can be found only while the partition's fields
  // are still set; a delete has to withdraw the volume before it empties them.
  std::string volumes = st.valueOr(kControllerFile, "tavor.volumes", "");
  std::string label = Get(st, PartKey(index, "label"));
  if (volumes.empty() || label.empty() || !st.ok()) return "";
  return volumes + "/" + label;
}

// An ESXi host sees an attached partition as a mounted volume: the image's files are copied into
// the volume directory at attach and every file there is copied back into the image at detach.
void PresentVolume(const State& st, unsigned index) {
  const std::string dir = VolumeDir(st, index);
  if (dir.empty()) return;
  // The result is ignored because the parent may exist already. The volume's own directory must be
  // new: one left from an earlier attach is recorded as a violation.
  mkdir(st.valueOr(kControllerFile, "tavor.volumes", "").c_str(), 0755);
  if (mkdir(dir.c_str(), 0755) != 0) {
    RecordViolation(st, "partition service: cannot present the volume " + dir);
    return;
  }
  const std::string image = st.path(ImageName(index));
  const std::string into = dir + "/";
  const char* argv[] = {"mcopy", "-s", "-n", "-i", image.c_str(), "::*", into.c_str(), nullptr};
  const char* fallbacks[] = {"/usr/bin/mcopy", nullptr};
  RunQuiet(argv, fallbacks);  // an empty image has nothing to copy
}

void WithdrawVolume(const State& st, unsigned index) {
  const std::string dir = VolumeDir(st, index);
  if (dir.empty()) return;
  const std::string image = st.path(ImageName(index));
  const char* fallbacks[] = {"/usr/bin/mcopy", nullptr};
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      const std::string file = dir + "/" + e->d_name;
      struct stat fs;
      // Passes over "." and ".." along with everything else that is not a regular file; lstat
      // keeps a symbolic link from counting as its target.
      if (lstat(file.c_str(), &fs) != 0 || !S_ISREG(fs.st_mode)) continue;
      const char* argv[] = {"mcopy", "-o", "-i", image.c_str(), file.c_str(), "::/", nullptr};
      if (RunQuiet(argv, fallbacks) != 0) RecordViolation(st, "partition service: cannot copy back " + file);
      unlink(file.c_str());
    }
    closedir(d);
  }
  // rmdir takes only an empty directory, so anything the loop did not unlink shows up here as a
  // violation.
  if (rmdir(dir.c_str()) != 0) RecordViolation(st, "partition service: cannot withdraw the volume " + dir);
}

void Withdraw(const State& st, unsigned index) {
  WithdrawVolume(st, index);
  std::string target = st.valueOr(kControllerFile, "tavor.present", "");
  if (target.empty()) return;
  // Has to run before the unmount: mcopy writes through the target path, which leads to the image
  // only while the bind mount is in place.
  FlushHostMounts(st, target);
  // MNT_DETACH takes the path away at once even when something still holds it open. The unlink
  // then removes the plain file underneath, which it could not do while it was a mount point.
  umount2(target.c_str(), MNT_DETACH);
  unlink(target.c_str());
}

// Starts the completion wait of a slow operation when the scenario asks for one: completion code 2.
uint8_t StartSlow(const State& st, uint8_t s, uint8_t op) {
  // The operation itself is already finished when this runs; only its report is delayed. With
  // tavor.polls = 2, a create in session 33 stores "pending.33" = "7 2" and answers 2.
  long polls = st.numberOr(kControllerFile, "tavor.polls", 0);
  if (polls <= 0) return 0;
  Set(st, "pending." + Num(s), Num(op) + " " + std::to_string(polls));
  return 2;
}

std::string Args(std::span<const uint8_t> r) {
  char text[64];
  // Bytes that a short request lacks are shown as 0. The longest text is "s=255 k=255", well
  // inside the buffer.
  snprintf(text, sizeof text, "s=%u k=%u", r.size() > 1 ? r[1] : 0, r.size() > 2 ? r[2] : 0);
  return text;
}

// The controller's work for one request; returns the completion code.
uint8_t Serve(const State& st, const OpInfo& op, std::span<const uint8_t> r, RawAnswer* a, std::string* args) {
  // Reads beyond the end give 0, so a short request goes on to the session and partition checks
  // instead of reading outside the span.
  auto at = [&](size_t n) -> uint8_t { return n < r.size() ? r[n] : 0; };
  const uint8_t s = at(1), k = at(2);
  *args = Args(r);
  if (op.code == 0x00) {
    long next = st.numberOr(kFile, "next", kFirstSession);
    // The key is derived from the session byte modulo 256. The first session is 33, and 33 * 7 +
    // 53 = 284 leaves key 28; the next is 34 with key 35.
    uint8_t ns = static_cast<uint8_t>(next), nk = static_cast<uint8_t>(next * 7 + 0x35);
    Set(st, "next", Num(static_cast<uint8_t>(ns + 1)));
    Set(st, SessionKey(ns), Num(nk));
    a->data[0] = ns;
    a->data[1] = nk;
    *args = "s=" + Num(ns) + " k=" + Num(nk);
    return 0;
  }
  // Begin has returned above, so every other operation must bring a session and key that match an
  // open session.
  if (!SessionOk(st, s, k)) {
    RecordViolation(st, std::string("partition service: ") + op.name + " for an unknown session " + *args);
    return 0xCB;
  }
  // The link between session and partition is kept on both sides, "session.33.part" = "3" and
  // "part.3.session" = "33". Create, adoption, end and delete have to change both together.
  const std::string sessionPart = SessionKey(s) + ".part";
  const std::string current = Get(st, sessionPart);
  switch (op.code) {
    case 0x01:  // end: a partition of the session outlives it, owned by no session until adopted
      // Clearing the owner is what lets Orphan find the partition later. Its label, attached state
      // and image stay as they are.
      if (!current.empty()) Set(st, PartKey(std::stoul(current), "session"), "");
      Set(st, sessionPart, "");
      Set(st, SessionKey(s), "");
      return 0;
    case 0x03: {  // index info; a session without a partition adopts the one left by an ended session
      // A session that has a partition gets its own index even when an ownerless one exists.
      // Adoption happens only here, so a later session must ask for the index before it can
      // attach, detach or delete.
      std::string index = current.empty() ? Orphan(st) : current;
      if (index.empty()) {
        RecordViolation(st, "partition service: index query with no partition " + *args);
        return 0xCB;
      }
      if (current.empty()) {
        Set(st, PartKey(std::stoul(index), "session"), Num(s));
        Set(st, sessionPart, index);
      }
      a->data[6] = static_cast<uint8_t>(std::stoi(index));
      a->data[7] = 0;
      return 0;
    }
    case 0x07: {  // create
      // The six label characters are bytes 5 to 10, so they are taken only from a request of at
      // least 11 bytes; a shorter one gives an empty label and is refused below.
      std::string label(reinterpret_cast<const char*>(r.data()) + 5, r.size() >= 11 ? 6 : 0);
      const char* kind = at(3) == 0xA9 && at(4) == 0x03 ? "ordinary" : at(3) == 0x40 && at(4) == 0x06 ? "fwupdate" : "";
      *args += " label=" + label + " size=" + Num(at(11)) + " kind=" + kind;
      // The length is exact: 1 operation, 2 session, 2 kind, 6 label and 1 size byte make 12.
      if (*kind == '\0' || r.size() != 12) {
        RecordViolation(st, "partition service: malformed create " + *args);
        return 0xCC;
      }
      if (!current.empty()) {
        RecordViolation(st, "partition service: second create in one session " + *args);
        return 0xCC;
      }
      // Indexes are handed out in turn, 3 first and then 4, and deleting a partition does not give
      // its number back.
      long index = st.numberOr(kFile, "next.part", kFirstIndex);
      Set(st, "next.part", Num(static_cast<uint8_t>(index + 1)));
      Set(st, PartKey(index, "label"), label);
      Set(st, PartKey(index, "size"), Num(at(11)));
      Set(st, PartKey(index, "kind"), kind);
      Set(st, PartKey(index, "session"), Num(s));
      Set(st, PartKey(index, "attached"), "0");
      Set(st, sessionPart, Num(index));
      if (!MakeImage(st, index, label)) RecordViolation(st, "partition service: mkfs.fat failed");
      return StartSlow(st, s, op.code);
    }
    default:
      break;
  }
  // Attach and detach carry the index bytes at 7 and 8, delete at 3 and 4.
  const uint8_t i = op.code == 0x08 ? at(3) : at(7), i2 = op.code == 0x08 ? at(4) : at(8);
  *args += " i=" + Num(i) + " i2=" + Num(i2);
  // Status names an operation in byte 3 and no partition, so it is answered before the partition
  // check and its ledger text is built anew without the index bytes.
  if (op.code == 0x0A) {
    *args = Args(r) + " op=" + Num(at(3));
    std::string pending = Get(st, "pending." + Num(s));
    unsigned pop = 0, left = 0;
    // With "7 2" stored, the first poll for operation 7 leaves "7 1" and the second "7 0", both
    // answering 2; the third finds none left, clears the entry and answers 0. A poll for another
    // operation also clears it.
    if (sscanf(pending.c_str(), "%u %u", &pop, &left) == 2 && pop == at(3) && left > 0) {
      Set(st, "pending." + Num(s), Num(pop) + " " + Num(left - 1));
      a->data[2] = 2;
    } else {
      Set(st, "pending." + Num(s), "");
      a->data[2] = 0;
    }
    return 0;
  }
  // The partition must exist, have a second index byte of 0 and belong to this very session; an
  // ownerless one fails too until it is adopted.
  if (!PartitionExists(st, i) || i2 != 0 || Get(st, PartKey(i, "session")) != Num(s)) {
    RecordViolation(st, std::string("partition service: ") + op.name + " of an unknown partition " + *args);
    return 0xCB;
  }
  const bool attached = Get(st, PartKey(i, "attached")) == "1";
  if (op.code == 0x05) {
    // Here the violation only records the misuse; the request is still carried out and answered as
    // usual.
    if (attached) RecordViolation(st, "partition service: attach of an attached partition " + *args);
    Set(st, PartKey(i, "attached"), "1");
    Present(st, i);
  } else if (op.code == 0x06) {
    if (!attached) RecordViolation(st, "partition service: detach of a detached partition " + *args);
    Set(st, PartKey(i, "attached"), "0");
    Withdraw(st, i);
  } else {  // delete
    if (attached) {
      RecordViolation(st, "partition service: delete of an attached partition " + *args);
      // Must come before the fields are emptied, since the volume directory is found through the
      // label.
      Withdraw(st, i);
    }
    // An empty value counts as absent wherever these keys are read, so this ends the partition.
    for (const char* field : {"label", "size", "kind", "session", "attached"}) Set(st, PartKey(i, field), "");
    Set(st, sessionPart, "");
    // The image goes with the partition; a test that reads what it held asks to keep it.
    if (st.ok()) {
      const std::string image = st.path(ImageName(i));
      // The renamed file is what PartitionImagePath finds when asked for a deleted partition.
      if (st.numberOr(kControllerFile, "tavor.keep-deleted", 0) != 0) {
        ::rename(image.c_str(), st.path(ImageName(i) + ".deleted").c_str());
      } else {
        ::unlink(image.c_str());
      }
    }
  }
  return StartSlow(st, s, op.code);
}

}  // namespace

RawAnswer PartitionServiceAnswer(const State& state, std::span<const uint8_t> request) {
  RawAnswer a;
  const OpInfo* op = request.empty() ? nullptr : FindOp(request[0]);
  if (op == nullptr) {
    RecordViolation(state, "partition service: unknown sub-command");
    a.completionCode = 0xC1;
    return a;
  }
  const std::string exchange = std::string("tavor.") + op->name;
  // Sized before any branch because Serve and the refused status write into it by position.
  a.data.assign(op->responseData, 0);
  std::string args = Args(request);
  // Transport, busy and completion faults leave the state untouched because Serve is not called. A
  // timeout does the work and then reports IPMI status 3, so a host that repeats the request meets
  // the changed state.
  Fault f = TakeFault(state, exchange);
  if (f.kind == Fault::Transport) {
    a.transportFailure = true;
  } else if (f.kind == Fault::Busy) {
    a.ipmiStatus = 8;
  } else if (f.kind == Fault::Completion) {
    a.completionCode = static_cast<uint8_t>(f.value);
  } else if (f.kind == Fault::Refuse && op->code == 0x0A) {
    a.data[2] = static_cast<uint8_t>(f.value);
  } else {
    if (f.kind == Fault::Timeout) a.ipmiStatus = 3;
    a.completionCode = Serve(state, *op, request, &a, &args);
  }
  if (f) a.result = FaultKindName(f.kind);
  std::vector<uint8_t> reply = {a.completionCode};
  reply.insert(reply.end(), a.data.begin(), a.data.end());
  // A transport failure is entered with an empty reply, as the caller received none.
  LedgerAppend(state, exchange, args, request, a.transportFailure ? std::vector<uint8_t>{} : reply, a.result);
  return a;
}

RawAnswer ResetProbeAnswer(const State& state, std::span<const uint8_t> request) {
  RawAnswer a;
  a.data.assign(29, 0);  // response length 32: completion code and 29 data bytes
  // Counted before the fault is looked at, so probes that fail by script also use up reset.down.
  // With reset.down = 2, counts 1 and 2 are down and 3 is back.
  uint32_t probe = BumpCounter(state, "reset.probes");
  Fault f = TakeFault(state, "reset.probe");
  const bool never = state.valueOr(kControllerFile, "reset.back", "") == "never";
  const long down = state.numberOr(kControllerFile, "reset.down", 0);
  if (f || never || static_cast<long>(probe) <= down) {
    a.transportFailure = true;
    a.result = f ? FaultKindName(f.kind) : "down";
  } else {
    a.data[0] = state.numberOr(kControllerFile, "reset.bit0", 1) != 0 ? 0x01 : 0x00;
    a.result = "back";
  }
  LedgerAppend(state, "reset.probe", "probe=" + std::to_string(probe), request, a.data, a.result);
  return a;
}

void PartitionServiceCheckAtUnload(const State& state) {
  for (const auto& [key, value] : state.values(kFile)) {
    if (value.empty()) continue;
    std::string_view k = key;
    // "session.33.part" also starts with "session.", so it is left out to report each open session
    // once. A partition still attached has a label as well, and so is both reported and withdrawn.
    if (k.starts_with("session.") && k.find(".part") == std::string_view::npos)
      RecordViolation(state, "partition service: session " + key.substr(8) + " never ended");
    else if (k.starts_with("part.") && k.ends_with(".label"))
      RecordViolation(state, "partition service: partition " + key.substr(5, key.size() - 11) + " never deleted");
    else if (k.starts_with("part.") && k.ends_with(".attached") && value == "1")
      Withdraw(state, static_cast<unsigned>(std::stoul(key.substr(5, key.size() - 14))));
  }
}

std::string PartitionImagePath(const std::string& dir, uint8_t index, bool deleted) {
  // A kept image of partition 3 is "partitions/3.img.deleted" below the given directory.
  std::string path = dir + "/" + ImageName(index) + (deleted ? ".deleted" : "");
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? path : "";
}

}  // namespace qorsim
