// The configuration vocabulary of getconfig and config: groups such as cfgLanNetworking and their
// objects such as cfgNicIpAddress, mapped onto object-manager classes and properties. Both tables
// are constant; the engines walk them, with no code per group or per object.
#pragma once
#include <cstddef>
#include <cstdint>

struct QorctlExecutionContext;

// Where a group or object is offered (QorctlSupportMask).
enum : uint16_t {
  CFG_MASK_ALL_TYPES = 0x0FFF,
  CFG_MASK_MONOLITHIC = 0x0001,
  CFG_MASK_MODULAR = 0x0002,
  CFG_MASK_NOT_LISTED = 0x1000,        // object: left out of every group listing
  CFG_MASK_ASKS_SERVICE = 0x4000,      // group: the command service is asked, its answer unused
  CFG_MASK_NEEDS_SERVICE = 0x8000,     // group: exists only while the command service answers
};

// One (group, object) of the vocabulary. Rows of a group are contiguous; the table order is the print
// order, the group order, and puts each address's prefix length in the row after it.
struct QorctlConfigMappingEntry {
  const char* group;  // null ends the table
  const char* object;
  const char* className;
  const char* property;
  uint16_t mask;
};

// One group. A group is indexed when its key property is set (always the index property's text).
struct QorctlConfigGroupEntry {
  const char* group;  // null ends the table
  const char* indexProperty;
  const char* keyProperty;
  const char* emptyValue;  // the key's value in an unused slot
  uint16_t maxIndex;       // slots 1..maxIndex; 0 for a plain group
  uint16_t mask;
};

extern const QorctlConfigMappingEntry qorctlConfigMappingTable[];
extern const QorctlConfigGroupEntry qorctlConfigGroupTable[];

// Groups and properties that the engines treat by name, beside the masks.
enum : uint32_t {
  CFG_CASE_HIDDEN_WITH_SERVICE = 0x01,  // not listed nor saved while the command service answers
  CFG_CASE_PEF_NINE = 0x02,             // index range 1..9 on the variant-1 controller / "Corvane"
  CFG_CASE_OLD_FIRMWARE = 0x04,         // not saved on "Corvane" with firmware "02.10"
  CFG_CASE_NAMED_USERS = 0x08,          // slot 1 never free; saved only for a non-empty user name
  CFG_CASE_EMPTY_SLOTS = 0x10,          // unused slots are recognised and not saved
};
struct QorctlConfigGroupCase {
  const char* group;
  uint32_t cases;
};
extern const QorctlConfigGroupCase qorctlConfigGroupCases[];
// The CFG_CASE_* bits of a group (exact name), 0 for none.
uint32_t QorctlConfigGroupCases(const char* group);

// A group probed before it is shown or saved: a status 1000 on the probe means the card or partition
// is absent. Indexed probes select the slot with the index property.
struct QorctlConfigProbe {
  const char* group;
  const char* className;
  const char* indexProperty;  // null for a single-instance class
  const char* displayProperty;
  const char* fileProperty;
};
// The probe of a group (exact name), or null.
const QorctlConfigProbe* QorctlConfigGetProbe(const char* group);

// True when the property is an address whose prefix length is the property of the next mapping row.
bool QorctlConfigIsAddressWithPrefix(const char* property);

// Lookups (first match; group and object compared ignoring case).
const char* QorctlGetConfigGetClassName(const char* group, const char* object);
const char* QorctlGetConfigGetPropertyName(const char* group, const char* object);
uint32_t QorctlGetConfigGetSupportMask(const char* group, const char* object);  // 0xFFFFFFFF: no row
uint32_t QorctlGetGroupSupportMask(const char* group);                          // 0xFFFFFFFF: no row
const char* QorctlGetConfigGetKeyName(const char* group);
const char* QorctlGetConfigGetIndexName(const char* group);
const char* QorctlGetConfigGetEmptyValue(const char* group);
uint16_t QorctlObjTableGetMaxGroupIndex(const char* group);
// Exact comparisons.
const char* QorctlObjTableGetObjectNameFromPropertyName(const char* group, const char* property);
const char* QorctlObjTableGetClassNameFromGroupName(const char* group);
// The group row and the group's first mapping row (ignoring case), or null.
const QorctlConfigGroupEntry* QorctlConfigFindGroup(const char* group);
const QorctlConfigMappingEntry* QorctlConfigFirstRow(const char* group);

// Controller-type rules; they apply only in the local tool (interface word 1), elsewhere all pass.
bool QorctlConfigGroupOffered(uint16_t groupMask, uint32_t interfaceWord);
bool QorctlConfigObjectListed(uint16_t objectMask, uint32_t interfaceWord);
bool QorctlConfigObjectReadable(uint16_t objectMask, uint32_t interfaceWord);
bool QorctlConfigObjectSettable(uint16_t objectMask, uint16_t groupMask, uint32_t interfaceWord);

// Display text of a value (getconfig -v): 0 with the text, 1 none, 2 bad arguments or size under 64.
uint32_t QorctlGetConfigGetPropertyDescriptor(QorctlExecutionContext* context, const char* className,
                                              const char* property, const char* value, char* out,
                                              uint32_t outSize);

// The slot a configuration-file section of an indexed group maps to: the slot whose key equals the
// wanted value, else the first unused slot, else 0xFFFFFFFF; 0 when the group or object is unknown.
uint32_t QorctlConfigGetIndex(QorctlExecutionContext* context, const char* group, const char* object,
                              const char* wanted);
uint32_t QorctlConfigFindAvailableIndex(QorctlExecutionContext* context, const char* group, const char* object,
                                        const char* wanted);
// 1 when the slot is unused and the group is one whose unused slots are recognised, else 0.
uint32_t QorctlGetConfigIsEmptyGroup(QorctlExecutionContext* context, const char* group, uint16_t slot);
