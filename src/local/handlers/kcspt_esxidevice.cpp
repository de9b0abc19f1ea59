/*
 * Finds the controller's partition among an ESXi host's devices by going through the list line by
 * line, asking the caller's callback for each candidate's details and searching them for known
 * names.
 */
#include "kcspt_esxidevice.h"

#include <algorithm>

namespace {

constexpr std::string_view kDeviceMarks[] = {"QORCTL", "Corvane", "Pellicon", "SECUPD"};

}  // namespace

bool QorctlEsxiDetailsNamePartition(std::string_view details) {
  for (std::string_view mark : kDeviceMarks)
    if (details.find(mark) != std::string_view::npos) return true;
  return false;
}

bool QorctlEsxiFindDevice(std::string_view list,
                          const std::function<bool(const std::string& device, std::string* details)>& detailsOf,
                          std::string* device) {
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find('\n', pos);
    if (end == std::string_view::npos) end = list.size();
    const std::string line(list.substr(pos, std::min(end - pos, QORCTL_ESXI_LINE_ROOM - 1)));
    // Steps over the newline; an unended last line puts pos past the list's size, which ends the
    // loop.
    pos = end + 1;
    if (line.rfind("mpx", 0) != 0) continue;
    std::string details;
    if (!detailsOf(line, &details)) continue;
    if (QorctlEsxiDetailsNamePartition(details)) {
      *device = line;
      return true;
    }
  }
  return false;
}
