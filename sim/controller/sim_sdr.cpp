#include "sim_sdr.h"

#include <sstream>
#include <string>

namespace qorsim {

std::vector<std::vector<uint8_t>> SdrRecords(const State& state) {
  std::vector<std::vector<uint8_t>> records;
  std::istringstream list(state.valueOr(kControllerFile, "sdr", ""));
  std::string hex;
  while (list >> hex) {
    std::vector<uint8_t> record;
    if (FromHex(hex, &record) && record.size() >= 2) records.push_back(record);
  }
  return records;
}

std::vector<uint8_t> SdrHandleList(const State& state) {
  const auto records = SdrRecords(state);
  std::vector<uint8_t> list = {static_cast<uint8_t>(records.size() & 0xFF), static_cast<uint8_t>(records.size() >> 8),
                               0, 0};
  for (const auto& record : records) list.insert(list.end(), record.begin(), record.begin() + 2);
  return list;
}

bool SdrByHandle(const State& state, uint16_t handle, std::vector<uint8_t>* record) {
  for (const auto& candidate : SdrRecords(state)) {
    if ((candidate[0] | (candidate[1] << 8)) == handle) {
      *record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace qorsim
