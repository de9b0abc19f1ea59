// The controller's partition among the storage devices an ESXi host lists: the pure reading of the
// storage tool's device list and of one device's details, apart from running the tool.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// Room of one device line of the list, its line end removed (longer lines are cut to 511 characters).
inline constexpr size_t QORCTL_ESXI_LINE_ROOM = 512;

// True when a device's details name the controller's partition ("QORCTL", "Corvane", "Pellicon" or
// "SECUPD" anywhere in them).
bool QorctlEsxiDetailsNamePartition(std::string_view details);

// The first device of the list (one a line, each a line starting with "mpx", cut to 511 characters)
// whose details name the partition, into *device; false when none does. detailsOf runs the details
// query of one device, false when that query failed (the device is then passed over).
bool QorctlEsxiFindDevice(std::string_view list,
                          const std::function<bool(const std::string& device, std::string* details)>& detailsOf,
                          std::string* device);
