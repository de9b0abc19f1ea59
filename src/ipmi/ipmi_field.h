// Field descriptors of the standard IPMI configuration records (serial and modem, Serial over LAN,
// event filters, LAN alert settings): one row per value an operation reads or replaces, over the
// shared rules of ipmi_std.h. A row names its record, the byte and bits, the value map, the checks
// and the write form; StdFieldGet and StdFieldSet run every such operation from its row, with the
// entry banner and the return-code trace of the operation named in the row.
#pragma once
#include <cstdint>

#include "ipmi_std.h"

enum class StdArea : uint8_t { Serial, Sol, Lan, Pef };

// One parameter as read and written: `length` data bytes after the revision byte (for the PEF
// tables the set selector byte is data byte 0). With `entrySelector` the caller's entry is the set
// selector of the read and replaces data byte 0 of the write.
struct StdRecord {
  StdArea area;
  uint8_t parameter;
  uint8_t length;
  bool entrySelector;
  const char* writeTitle;  // the dump title of a PEF write (the parameter family titles its own)
};

struct StdValuePair {
  uint64_t value;
  uint8_t wire;
};

enum class StdWriteForm : uint8_t {
  ReadModifyWrite,  // read the record, replace the bits, write it back; a failed read writes nothing
  TerminalMode,     // read-modify-write sent twice: bit 6 of byte 0 set, then cleared
  WriteOnly,        // the value alone without a read, then the same to `mirror` once that succeeded
};

struct StdField {
  const StdRecord* record;
  uint8_t byte;       // data byte of the record
  uint8_t readMask;   // bits a read hands out
  uint8_t writeMask;  // bits a write replaces
  bool shifted;       // the value sits at the mask's lowest bit; otherwise it is given in place
  bool flag;          // a write of 1 gives onWire, any other value 0; a read is 1 when the bits are onWire
  uint8_t onWire;
  const StdValuePair* map;  // caller value <-> wire value; a write of another value gives 4
  uint8_t mapSize;
  QorIpmiStatus unknownWire;  // a read of a wire value outside the map
  bool refuseZero;            // 0 gives 4 before any request
  uint8_t low, high;          // high != 0: the value must lie in low..high, checked after the read
  StdWriteForm form;
  const StdRecord* mirror;
  // Traces of the field's own: the caller's value (a write) or the result (a read), the byte as
  // read and the byte written (a write) or handed out (a read).
  void (*trace)(const StdOperation& op, bool write, uint64_t value, uint8_t asRead, uint8_t result) = nullptr;
};

// The record of an entry (0 where the record has no selector) into `data` (record->length bytes).
QorIpmiStatus StdRecordRead(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv, uint8_t entry,
                            uint8_t* data);
QorIpmiStatus StdRecordWrite(const StdRecord& r, const char* module, int line, QorIpmiPrivateData* priv,
                             uint8_t entry, uint8_t* data);

// A whole operation (named for its traces) from its row; a null out gives 4.
QorIpmiStatus StdFieldGet(const StdField& f, const StdOperation& op, QorIpmi* table, uint8_t entry, uint64_t* out);
QorIpmiStatus StdFieldSet(const StdField& f, const StdOperation& op, QorIpmi* table, uint8_t entry, uint64_t value);

template <typename T>
QorIpmiStatus StdFieldGetInto(const StdField& f, const StdOperation& op, QorIpmi* table, uint8_t entry, T* out) {
  uint64_t value = 0;
  QorIpmiStatus rc = StdFieldGet(f, op, table, entry, out == nullptr ? nullptr : &value);
  if (rc == 0) *out = static_cast<T>(value);
  return rc;
}

// The operation is named by the function that uses the macro.
#define STD_FIELD_GET(field, table, entry, out) \
  StdFieldGetInto(field, STD_OPERATION, table, entry, out)
#define STD_FIELD_SET(field, table, entry, value) \
  StdFieldSet(field, STD_OPERATION, table, entry, static_cast<uint64_t>(value))
#define STD_RECORD_READ(record, priv, entry, data) StdRecordRead(record, __FILE_NAME__, __LINE__, priv, entry, data)
#define STD_RECORD_WRITE(record, priv, entry, data) StdRecordWrite(record, __FILE_NAME__, __LINE__, priv, entry, data)

// The bit rates both serial areas know: 9600-115200 bit/s as the codes 6-10.
inline constexpr StdValuePair kStdBitRates[] = {{9600, 6}, {19200, 7}, {38400, 8}, {57600, 9}, {115200, 10}};
