/*
 * Copies single files between the controller's state directory and the FAT image of its partition
 * by running mcopy. Both directions first look up the image in the "tavor" state values; a missing
 * or attached partition ends there with a violation and false. A put stages the bytes as a state
 * file, copies that into the image and removes it again. A take copies the other way and leaves
 * the result in the files directory under its slot name.
 */
#include "sim_partfiles.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim_ledger.h"

namespace qorsim {
namespace {

// Runs mcopy quietly on an image; true when it exits with 0.
bool Mcopy(const std::string& image, const char* mode, const std::string& from, const std::string& to) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    const char* argv[] = {"mcopy", mode, "-i", image.c_str(), from.c_str(), to.c_str(), nullptr};
    execv("/usr/bin/mcopy", const_cast<char* const*>(argv));
    execvp("mcopy", const_cast<char* const*>(argv));
    // Reached only when both exec calls failed. _exit ends the child without flushing stdio
    // buffers it shares by fork with the parent, which would print them twice.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The image of the one partition that exists, when it is not attached; "" after a violation.
std::string DetachedImage(const State& state, std::string_view who, std::string_view name) {
  std::string index;
  bool attached = false;
  for (const auto& [key, value] : state.values("tavor")) {
    if (value.empty() || key.rfind("part.", 0) != 0) continue;
    // "part." has 5 characters and ".label" 6, so "part.3.label" with its 12 characters yields
    // substr(5, 1), "3".
    if (key.size() > 6 && key.ends_with(".label")) index = key.substr(5, key.size() - 11);
    if (key.ends_with(".attached") && value == "1") attached = true;
  }
  const std::string what = std::string(who) + ": " + std::string(name);
  if (index.empty()) {
    RecordViolation(state, what + ": the command ran with no partition created");
    return "";
  }
  if (attached) {
    RecordViolation(state, what + ": the command ran while partition " + index + " was attached to the host");
    return "";
  }
  return state.path("partitions/" + index + ".img");
}

}  // namespace

std::string PartitionSlot(std::string_view name) { return "partition." + std::string(name); }

bool PartitionPutFile(const State& state, std::string_view who, std::string_view name, std::string_view bytes) {
  std::string image = DetachedImage(state, who, name);
  if (image.empty()) return false;
  const std::string staged = std::string(kFilesDir) + "/to-partition." + std::string(name);
  // The staged file must exist before mcopy reads it; when the write fails, the short circuit
  // skips the copy.
  if (!state.write(staged, bytes) || !Mcopy(image, "-o", state.path(staged), "::/" + std::string(name))) {
    RecordViolation(state, std::string(who) + ": cannot write " + std::string(name) + " onto the partition");
    return false;
  }
  state.remove(staged);
  return true;
}

bool PartitionTakeFile(const State& state, std::string_view who, std::string_view name) {
  std::string image = DetachedImage(state, who, name);
  if (image.empty()) return false;
  const std::string received = std::string(kFilesDir) + "/received." + PartitionSlot(name);
  state.write(received, "");
  // The option -n lets mcopy overwrite the empty file just written without asking; -o does the
  // same for files on the image side.
  if (!Mcopy(image, "-n", "::/" + std::string(name), state.path(received))) {
    // Without this a failed take would leave an empty file that looks like one received.
    state.remove(received);
    RecordViolation(state, std::string(who) + ": expected " + std::string(name) + " on the partition; it is not there");
    return false;
  }
  return true;
}

}  // namespace qorsim
