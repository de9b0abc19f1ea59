/*
 * Turns blank-separated hex text from the controller values into sensor and event log records.
 * Nothing is cached: each query parses the text again, so a changed value shows at the next call.
 */
#include "sim_sdr.h"

#include <sstream>
#include <string>

namespace qorsim {

namespace {

std::vector<std::vector<uint8_t>> HexRecords(const State& state, const char* key) {
  std::vector<std::vector<uint8_t>> records;
  std::istringstream list(state.valueOr(kControllerFile, key, ""));
  std::string hex;
  while (list >> hex) {
    std::vector<uint8_t> record;
    // Text that is not hex or holds fewer than two bytes is dropped, which lets the functions
    // below read both ID bytes unchecked.
    if (FromHex(hex, &record) && record.size() >= 2) records.push_back(record);
  }
  return records;
}

}  // namespace

std::vector<std::vector<uint8_t>> SdrRecords(const State& state) { return HexRecords(state, "sdr"); }

std::vector<std::vector<uint8_t>> SelRecords(const State& state) { return HexRecords(state, "sel"); }

uint32_t SelTime(const State& state) {
  return static_cast<uint32_t>(state.numberOr(kControllerFile, "sel.time", 0));
}

bool ClearSel(const State& state) { return state.setValue(kControllerFile, "sel", ""); }

std::vector<uint8_t> SdrHandleList(const State& state) {
  const auto records = SdrRecords(state);
  // The count goes low byte first: 300 records give 0x2C, 0x01.
  std::vector<uint8_t> list = {static_cast<uint8_t>(records.size() & 0xFF), static_cast<uint8_t>(records.size() >> 8),
                               0, 0};
  for (const auto& record : records) list.insert(list.end(), record.begin(), record.begin() + 2);
  return list;
}

bool SdrByHandle(const State& state, uint16_t handle, std::vector<uint8_t>* record) {
  for (const auto& candidate : SdrRecords(state)) {
    // Bytes 0x34, 0x12 form ID 0x1234; of duplicates, the first wins.
    if ((candidate[0] | (candidate[1] << 8)) == handle) {
      *record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace qorsim
