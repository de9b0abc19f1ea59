// How the stand-in controller applies a configuration-group write: like a controller, only the
// fields the write's mask selects change; the others keep what the store held. Each group that
// needs it has a field list of its own here (from the groups' documented wire layouts), in wire
// order: numbers of a width, texts as a length field and that many characters, fillers. A group
// without a list is stored as written.
//
// The store keeps a group in its read layout (the block a read returns). A write is parsed in the
// write layout; fields that only one layout carries are marked so.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_state.h"

namespace qorsim {

struct SimGroupField {
  enum Kind : uint8_t { Number, Text, Filler } kind;
  uint8_t width;   // number or filler bytes; a text's length-field bytes (1 or 2)
  uint16_t mask;   // the bit that selects it (0: never applied)
  enum Layout : uint8_t { Both, ReadOnly, WriteOnly, ReadOnlyApplied } layout = Both;
  bool applied() const { return mask != 0 && layout == Both; }
};

// The record bytes of a group in its read layout, field by field.
using SimGroupValues = std::vector<std::string>;

// The field list of a token, or null.
const std::vector<SimGroupField>* SimGroupFieldList(uint8_t token);

// Applies the write data (after the 5-byte header) under `mask` to the stored read-layout data;
// nullopt when the write cannot be parsed (the caller records a violation and stores nothing).
std::optional<std::string> SimGroupApplyWrite(uint8_t token, const std::string& stored, const std::string& write,
                                              uint16_t mask);

// Test side: a group's read-layout data with every field zero, and with one field (by its mask
// bit) set to `bytes` (a number's bytes, or a text's characters).
std::string SimGroupZeroData(uint8_t token);
std::string SimGroupWithField(uint8_t token, const std::string& data, uint16_t maskBit, const std::string& bytes);
// The bytes of one field (by its mask bit) of read-layout data; empty when there is none.
std::string SimGroupFieldOf(uint8_t token, const std::string& data, uint16_t maskBit);

}  // namespace qorsim
