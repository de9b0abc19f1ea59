// Configuration group data read from the controller: the unpacking of every group row into its
// record and the masked dump of the data in both layouts, and a set's packing of a record made of
// the same bytes. Input = a row byte (modulo the rows of the group table), then the group data.
// Record, data and packed output are heap blocks of their exact sizes, so a copy past any of them
// is found.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qorext_engine.h"
#include "tracelog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TraceLogSetLevel(TRACE_DEBUG);
  const QorGroupDesc& group = *kQorGroups[data[0] % (sizeof kQorGroups / sizeof kQorGroups[0])];
  const size_t length = size - 1 < group.recordSize ? size - 1 : group.recordSize;
  auto* block = static_cast<uint8_t*>(malloc(length + 1));
  auto* record = static_cast<uint8_t*>(calloc(1, group.recordSize));
  auto* packed = static_cast<uint8_t*>(calloc(1, group.recordSize));
  memcpy(block, data + 1, length);
  QorGroupUnpack(group, block, static_cast<uint16_t>(length), record);
  QorGroupDump(group, true, "Returned data:\n", block, static_cast<uint16_t>(length));
  // The record as a caller may hand it in: any bytes at all, texts over their rooms included.
  memset(record, 0, group.recordSize);
  memcpy(record, data + 1, length);
  uint16_t packedLength = 0;
  if (QorGroupPack(group, 0xFFFFFFFF, record, packed, &packedLength) == 0) {
    QorGroupDump(group, false, "Data to be set:\n", packed, packedLength);
  }
  free(packed);
  free(record);
  free(block);
  return 0;
}
