// The ESXi device list read from the host's storage tool: the list, then the details of each device
// the search asks about. Input = the list's length (two bytes, little-endian, cut to what is left)
// and the list; then for each details query a status byte (odd: the query failed), a length (two
// bytes) and the details.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "handlers/kcspt_esxidevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t listLength = in.U16();
  std::string list(listLength < in.Left() ? listLength : in.Left(), '\0');
  in.Take(reinterpret_cast<uint8_t*>(list.data()), list.size());

  std::string asked, askedDetails;
  size_t queries = 0;
  auto detailsOf = [&](const std::string& device, std::string* details) {
    // Only device lines are queried, each one a line of the list (cut to its room), no line end.
    if (device.rfind("mpx", 0) != 0 || device.size() >= QORCTL_ESXI_LINE_ROOM ||
        device.find('\n') != std::string::npos || list.find(device) == std::string::npos)
      abort();
    ++queries;
    const bool failed = (in.Byte() & 1) != 0;
    const size_t n = in.U16();
    details->assign(n < in.Left() ? n : in.Left(), '\0');
    in.Take(reinterpret_cast<uint8_t*>(details->data()), details->size());
    asked = device;
    askedDetails = failed ? "" : *details;
    return !failed;
  };
  std::string device;
  const bool found = QorctlEsxiFindDevice(list, detailsOf, &device);
  if (queries > (list.size() + 1) / 4) abort();  // one query per device line at most ("mpx" and its line end)
  // Found is the device asked last, whose details named the partition; not found asked in vain.
  if (found && (device != asked || !QorctlEsxiDetailsNamePartition(askedDetails))) abort();
  if (!found && !device.empty()) abort();
  return 0;
}
