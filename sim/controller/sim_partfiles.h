// Files the controller itself writes onto, or reads from, its dynamic partition while it runs a
// command (the rule headers "to-partition" and "from-partition"). The controller works on the
// partition only while the host does not see it: a command that touches a partition that is
// attached to the host, or runs with no partition created, is a violation.
#pragma once
#include <string>
#include <string_view>

#include "sim_state.h"

namespace qorsim {

// Writes bytes as file `name` into the image of the one partition there is; false (with a
// violation naming `who`) when there is none, it is attached, or the image cannot be written.
bool PartitionPutFile(const State& state, std::string_view who, std::string_view name, std::string_view bytes);
// Reads file `name` of that partition into "files/received.partition.<name>"; false (with a
// violation) as above or when the file is not on it.
bool PartitionTakeFile(const State& state, std::string_view who, std::string_view name);
// The mailbox slot of a file taken from the partition ("partition.<name>", for ReceivedFile).
std::string PartitionSlot(std::string_view name);

}  // namespace qorsim
