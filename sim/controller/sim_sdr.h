// The stand-in controller's sensor data record (SDR) repository, as the library's SDR cache hands
// it out. Controller value "sdr" (file "controller"): the records in repository order, each as hex
// bytes, separated by blanks; a record's ID is its first two bytes (little-endian). Default: none.
#pragma once
#include <cstdint>
#include <vector>

#include "sim_state.h"

namespace qorsim {

std::vector<std::vector<uint8_t>> SdrRecords(const State& state);
// The handle list: a u16 count, two zero bytes, then one u16 record ID per record.
std::vector<uint8_t> SdrHandleList(const State& state);
// The record with this ID, or false.
bool SdrByHandle(const State& state, uint16_t handle, std::vector<uint8_t>* record);

}  // namespace qorsim
