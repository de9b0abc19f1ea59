// The stand-in controller's sensor data record (SDR) repository and system event log (SEL), as the
// library's caches hand them out. Controller value "sdr" (file "controller"): the records in
// repository order, each as hex bytes, separated by blanks; a record's ID is its first two bytes
// (little-endian). Controller value "sel": the 16-byte SEL records the same way; "sel.time": the
// SEL clock in seconds (default 0). Defaults: empty.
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

std::vector<std::vector<uint8_t>> SelRecords(const State& state);
uint32_t SelTime(const State& state);
// Empties the SEL.
bool ClearSel(const State& state);

}  // namespace qorsim
