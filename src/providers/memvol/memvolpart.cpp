// The SD card partitions' provider (OEM_ZELKOR_MemvolPartition), a member of the keyed-instance
// family keyed by "MemvolPartitionIndex" (1 to 16): its reads and writes decode the card's status
// word; its methods check the card and create, delete, list, format and report partitions.
#include <cstdio>
#include <cstring>

#include "keyed_provider.h"
#include "memvol_errors.h"
#include "memvol_provider.h"
#include "memvolpart.h"
#include "nvpair.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// The description that the two macros below build the index and instance functions from. The range
// 1 to 16 matches the 16 rows the list methods demand and the bits Delete can select.
constexpr KeyedMember kPartitionMember = {
    .keyName = "MemvolPartitionIndex",
    .first = 1,
    .last = 16,
    .rangeTrace = "Invalid MEMVOL_PARTITION_INDEX specifiedin Object Path: ",
    .table = ProviderPropertyTable<MemvolPartitionAccessorEntries>,
};

// The common answer to malformed arguments: an assertion trace and CIM_INVALID_PARAMETER.
CimStatus Refuse() {
  QOR_TRACE_ASSERT();
  return CIM_INVALID_PARAMETER;
}

// The index of the path, traced on failure as the property operations do.
CimStatus PathIndex(const char* path, uint8_t* index) {
  const CimStatus rc = MeMemvolPartitionGroupId(path, index);
  if (rc != CIM_SUCCESS) QOR_TRACE_DEBUG("ERROR: Invalid object path: %s\n", path);
  return rc;
}

// A parameter of the create method (at most 255 characters); false when absent.
bool Parameter(const char* parameters, const char* name, char (&value)[256]) {
  // NvPairListGetValue returns 0 when the name was found. Taking the array by reference fixes its
  // size at 256, so a shorter buffer does not compile.
  return NvPairListGetValue(parameters, name, sizeof value, value) == 0;
}

struct NamedCode {
  const char* name;
  uint8_t code;
};
// These codes are handed to MemvolPartition_Create as they stand. The lookup goes by name, so the
// order of the rows is free but the numbers are not.
constexpr NamedCode kEmulations[] = {{"floppy", 2}, {"hdd", 1}, {"cddvd", 0}};
constexpr NamedCode kFormats[] = {{"raw", 0}, {"ext2", 1}, {"ext3", 2}, {"fat16", 3}, {"fat32", 4}};

// Compares names without regard to case. On false *code is left alone, so the caller must test the
// result before using it.
template <size_t N>
bool CodeOf(const NamedCode (&table)[N], const char* name, uint8_t* code) {
  for (const NamedCode& row : table)
    if (StrEqualNoCase(name, row.name)) {
      *code = row.code;
      return true;
    }
  return false;
}

// Every parameter is required, and the first missing or unknown one refuses the call before any
// request is made. The parameters share one value buffer, so each must be converted or copied
// before the next is read.
CimStatus Create(const char* parameters, uint32_t* methodStatus) {
  char value[256];
  uint8_t emulation = 0, format = 0;
  if (!Parameter(parameters, "emulationtype", value) || !CodeOf(kEmulations, value, &emulation)) return Refuse();
  // The controller keeps six characters of the label, letters and digits only.
  char label[7] = {};
  if (!Parameter(parameters, "oslabel", value)) return Refuse();
  // Example: "MYPARTITION" becomes "MYPART", and the zeroed seventh byte ends it. The alphanumeric
  // check then sees only the characters that were kept.
  memcpy(label, value, strnlen(value, 6));
  if (!StrIsAlphanumeric(label)) return Refuse();
  if (!Parameter(parameters, "userindex", value)) return Refuse();
  const uint32_t index = StrToUINT32(value);
  if (!Parameter(parameters, "size", value)) return Refuse();
  const uint32_t sizeMb = StrToUINT32(value);
  if (!Parameter(parameters, "format", value) || !CodeOf(kFormats, value, &format)) return Refuse();
  if (!Parameter(parameters, "readwrite", value)) return Refuse();
  const uint8_t access = StrToUINT8(value);
  return MemvolPartition_Create(index, label, emulation, format, access, sizeMb, methodStatus);
}

// The partition named by `userindex`, 1 to 16 at full width: its bit in the selector.
CimStatus Delete(const char* parameters, uint32_t* methodStatus) {
  char value[256];
  if (!Parameter(parameters, "userindex", value)) return CIM_INVALID_PARAMETER;
  const uint32_t index = KeyedLeadingNumber(value);
  // The range check protects the shift below: index 0 would wrap to a shift of 4294967295, which
  // is undefined.
  if (index < 1 || index > 16) return Refuse();
  // Example: userindex 3 gives 0x4 and 16 gives 0x8000.
  return MemvolPartition_Delete(1u << (index - 1), methodStatus);
}

// The output holds `bytes` of rows, or the method refuses before any request.
bool RowsFit(const char* output, uint32_t outputSize, size_t bytes) { return output != nullptr && outputSize >= bytes; }

}  // namespace

// Defines the function that PathIndex calls above; its declaration comes from memvol_provider.h.
QOR_KEYED_GET_INDEX(MeMemvolPartitionGroupId, kPartitionMember)
QOR_KEYED_GET_INSTANCE(MeMemvolPartitionGetInstance, kPartitionMember)

CimStatus MeMemvolPartitionGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t size,
                                       char* out) {
  if (p == nullptr || p->authContext == nullptr || path == nullptr || property == nullptr || out == nullptr ||
      size == 0)
    return Refuse();
  // The privilege is checked before the path is parsed, so a caller without it learns nothing
  // about whether the path is valid.
  if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  uint8_t index = 0;
  if (CimStatus rc = PathIndex(path, &index)) return rc;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  uint32_t word = 0;
  // An unknown property, one without a getter and a failed accessor call all give CIM_FAILED. The
  // tests run left to right, so the getter is called only on a row that has one.
  if (row == nullptr || !row->HasGetter() || PropertyRowGet(*row, index, out, size, &word) != ACCESSOR_OK)
    return CIM_FAILED;
  // A successful accessor call can still bring back a refusal in the status word, so the word
  // decides the final result.
  return MemvolGetResult(property, "MemvolPartitionSize", out, word);
}

CimStatus MeMemvolPartitionSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  if (p == nullptr || p->authContext == nullptr || path == nullptr || property == nullptr || value == nullptr)
    return Refuse();
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  uint8_t index = 0;
  if (CimStatus rc = PathIndex(path, &index)) return rc;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  if (row == nullptr || !row->HasSetter()) return CIM_FAILED;
  uint32_t word = 0;
  // Only a value the accessor rejects as invalid is reported as a bad parameter; its other
  // failures become CIM_FAILED.
  if (AccessorStatus rc = PropertyRowSet(*row, index, value, &word))
    return rc == ACCESSOR_INVALID ? CIM_INVALID_PARAMETER : CIM_FAILED;
  // While a configuration file is being applied the word is not decoded: 0x000F0000 would
  // otherwise print "Partition busy." and return CIM_REPORTED, but here it gives success and no
  // message.
  if (file_flag != 0) return CIM_SUCCESS;
  // Passing false makes card codes 3 and 4 refusals for a partition write.
  return MemvolReportStatusWord(word, false);
}

// Dispatches on the method name. The raw status word goes back through *methodStatus undecoded, so
// the caller has to interpret it even when the return value is 0. The parameter text is both input
// and output: answers are written over it and need kMemvolAnswerSize bytes of room.
CimStatus MeMemvolPartitionInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* parameters,
                                        uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path;
  if (p == nullptr || methodStatus == nullptr || parameters == nullptr || method == nullptr) return CIM_INVALID_PARAMETER;
  *methodStatus = 0;
  const bool configure = !ProviderLacks(p, OBJMGR_PRIV_CONFIGURE);
  if (MemvolIsText(method, "MemvolPartitionCheck")) {
    if (!configure) return CIM_ACCESS_DENIED;
    return MemvolCheckPresentEnabled(parameters, MemvolPartitionCheckCard, MemvolPartitionCheckStatus, methodStatus);
  }
  if (MemvolIsText(method, "MemvolPartitionCreate")) return configure ? Create(parameters, methodStatus) : CIM_ACCESS_DENIED;
  if (MemvolIsText(method, "MemvolPartitionDelete")) return configure ? Delete(parameters, methodStatus) : CIM_ACCESS_DENIED;
  if (MemvolIsText(method, "MemvolPartitionStatusAll")) {
    if (!configure) return CIM_ACCESS_DENIED;
    // The rows are written straight into the caller's output, so room for all 16 partitions is
    // demanded before the request, however many exist.
    if (!RowsFit(output, outputSize, 16 * sizeof(MemvolPartitionStatusRow))) return Refuse();
    uint16_t count = 0;
    const AccessorStatus rc =
        MemvolPartition_Status(reinterpret_cast<MemvolPartitionStatusRow*>(output), &count, methodStatus);
    // The count is answered only after success; on failure the parameter text keeps what the
    // caller passed.
    if (rc == ACCESSOR_OK) MemvolAnswer(parameters, "NumPartitions=%d", static_cast<int>(count));
    return rc;
  }
  if (MemvolIsText(method, "MemvolPartitionStatusIndex")) {
    if (!configure) return CIM_ACCESS_DENIED;
    if (!RowsFit(output, outputSize, sizeof(MemvolPartitionStatusRow))) return Refuse();
    // The whole parameter text is the partition, read at full width.
    const uint32_t index = KeyedLeadingNumber(parameters);
    if (index > 255) return Refuse();
    // Goes in as the partition index and comes back as the value to answer. The index was parsed
    // before this point because MemvolAnswer overwrites the text it came from.
    uint32_t inOut = index;
    const AccessorStatus rc =
        MemvolPartition_Status_Index(reinterpret_cast<MemvolPartitionStatusRow*>(output), &inOut, methodStatus);
    if (rc == ACCESSOR_OK) MemvolAnswer(parameters, "Return=%d", static_cast<int>(inOut));
    return rc;
  }
  if (MemvolIsText(method, "MemvolPartitionFormat")) {
    if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
    char value[256];
    if (!Parameter(parameters, "FormatType", value)) {
      QOR_TRACE_ASSERT();
      return CIM_NOT_SUPPORTED;
    }
    const uint32_t formatType = StrToUINT32(value);
    return MemvolPartition_Format(&formatType, methodStatus);
  }
  if (MemvolIsText(method, "MemvolPartitionList")) {
    if (!configure) return CIM_ACCESS_DENIED;
    // List rows are a type of their own, so the room needed is worked out separately from that of
    // the status rows.
    if (!RowsFit(output, outputSize, 16 * sizeof(MemvolPartitionListRow))) return Refuse();
    uint16_t count = 0;
    const AccessorStatus rc = MemvolPartition_List(reinterpret_cast<MemvolPartitionListRow*>(output), &count, methodStatus);
    // "Return=" carries the number of rows here, whereas in MemvolPartitionStatusIndex it carries
    // the value handed back for one partition.
    if (rc == ACCESSOR_OK) MemvolAnswer(parameters, "Return=%d", static_cast<int>(count));
    return rc;
  }
  // Reached for an unknown method name, with *methodStatus already set to 0.
  return CIM_NOT_SUPPORTED;
}
