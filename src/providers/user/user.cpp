// The user account provider: the 16 local user slots as instances of OEM_ZELKOR_User.UserID=N.
// A member of the keyed-instance family with its own key parser and rules: a slot must be named
// before anything else is written to it, an enabled user needs a password, names are unique, and
// the last named user cannot be removed by clearing its name. No trace shows a path or a value:
// a creation path carries the password.
#include "user.h"

#include <cstring>

#include "keyed_provider.h"
#include "objpath.h"
#include "provider.h"
#include "tracelog.h"
#include "user_provider.h"

namespace {

// Maps property reads and writes, creation and deletion onto the accessors of a user slot. Each
// operation checks its pointers, then the caller's privilege bit, then takes the slot number from
// the path, and only then touches the accessors. Single-property calls find their row in the
// shared table, while creation and removal run through fixed lists of setters and stop at the
// first failure. No account state is kept here: names are read afresh from the slots whenever a
// rule needs them.
constexpr uint8_t kSlots = 16;
// The word2 value of the caller's context that lets MeUserSetProperty write to an unnamed slot.
// Enabling a user still needs a name.
constexpr uint32_t kThirdWordNoNameRule = 2;

bool Blank(const char* name) { return name[0] == '\0'; }
// Reads through both pointers untested, so callers check the record and its context for null
// first.
bool HasBit(const ProviderRecord* r, uint32_t bit) { return (r->authContext->privilege & bit) != 0; }

// meUserPropertyTable, in its row order.
const PropertyTableEntry* UserTable() { return ProviderPropertyTable<UserAccessorEntries>(); }

// The 256-byte work area of a path parse, wiped when released: a creation path holds the password.
class PathArea {
 public:
  PathArea() = default;
  PathArea(const PathArea&) = delete;
  PathArea& operator=(const PathArea&) = delete;
  // A plain memset just before the storage dies may be dropped as a dead store; explicit_bzero is
  // not.
  ~PathArea() { explicit_bzero(bytes_, sizeof bytes_); }
  uint32_t Parse(const char* text) { return ObjectPathInit(path(), sizeof bytes_, text); }
  // The result points into this object, so neither it nor a key read through it may be used after
  // the area is gone.
  ObjectPath* path() { return reinterpret_cast<ObjectPath*>(bytes_); }

 private:
  // The bytes are used as an ObjectPath, so they need its alignment.
  alignas(ObjectPath) uint8_t bytes_[256];
};

// UserID of a creation or deletion: at most three characters, 1 to 16.
CimStatus SlotFromKeys(const char* path, uint8_t* id) {
  char text[256];
  if (CimStatus rc = MeUserGetKeyValue(path, "UserID", text, sizeof text); rc != CIM_SUCCESS) return rc;
  const uint32_t value = KeyedLeadingNumber(text);
  // The length test works apart from the value: "0016" is refused for its four characters, "17"
  // for its range.
  if (strlen(text) > 3 || value < 1 || value > kSlots) return CIM_INVALID_PARAMETER;
  *id = static_cast<uint8_t>(value);
  return CIM_SUCCESS;
}

// Clearing a slot's name removes the user: its rights are reset, then its name and password.
CimStatus RemoveUser(uint8_t id) {
  char name[256] = {};
  if (UserGetName(id, name, sizeof name) != 0) {
    QOR_TRACE_DEBUG("Unable to get user name for index %u\n", id);
    return CIM_FAILED;
  }
  // Clearing an empty slot counts as done, so repeating the call does no harm and never reaches
  // the last-user rule.
  if (Blank(name)) {
    QOR_TRACE_DEBUG("Username[%u] is already blank, we are done\n", id);
    return CIM_SUCCESS;
  }
  uint32_t named = 0;
  // Slot 1 stays out of this count. With names in slots 2 and 5 the count is 2 and slot 5 can be
  // cleared; after that it is 1 and clearing slot 2 is refused.
  for (uint8_t slot = 2; slot <= kSlots; ++slot) {
    char other[256] = {};
    if (UserGetName(slot, other, sizeof other) != 0) break;
    if (!Blank(other)) ++named;
  }
  QOR_TRACE_DEBUG("Number of valid users: %u\n", named);
  if (named == 1) {
    QOR_TRACE_DEBUG("Removal of last user is not allowed\n");
    return CIM_NOT_SUPPORTED;
  }
  struct Step {
    const char* name;
    AccessorStatus (*set)(uint8_t, const char*);
    const char* value;
  };
  // The rights go before the name. If one of those writes fails, the slot is still named, so a
  // repeated call does not stop at the blank-name test and runs the steps again.
  static constexpr Step kSteps[] = {
      {"UserSetQorPrivilege", UserSetQorPrivilege, "0"},
      {"UserSetLanPrivilege", UserSetLanPrivilege, "15"},
      {"UserSetSerialPrivilege", UserSetSerialPrivilege, "15"},
      {"UserSolEnable", UserSolEnable, "0"},
      {"UserSetName", UserSetName, ""},
      {"UserSetPassword", UserSetPassword, ""},
  };
  for (const Step& step : kSteps) {
    if (AccessorStatus rc = step.set(id, step.value); rc != 0) {
      QOR_TRACE_DEBUG("%s() failed, rc = 0x%08x\n", step.name, rc);
      return CIM_FAILED;
    }
  }
  return CIM_SUCCESS;
}

// The slot's current name, for the rules that need one.
CimStatus ReadName(uint8_t id, char (&name)[256]) {
  // Cleared first, so the caller's array holds an empty string before the getter writes to it.
  memset(name, 0, sizeof name);
  if (UserGetName(id, name, sizeof name) != 0) {
    QOR_TRACE_DEBUG("Unable to get user name for index %u\n", id);
    return CIM_FAILED;
  }
  return CIM_SUCCESS;
}

}  // namespace

namespace {
// The family's GetInstance and ModifyInstance over the user table, with this key parser and the
// configure-users bit for writes.
constexpr KeyedMember kUserMember = {
    .keyName = "UserID",
    .first = 0,
    .last = kSlots,
    .rangeTrace = nullptr,
    .table = UserTable,
    .parseKey = MeUserGetUserId,
    .writeBit = OBJMGR_PRIV_CONFIGURE_USERS,
};
}  // namespace

// The key parser, table and write bit come from kUserMember, so a change there affects reading and
// modifying alike.
QOR_KEYED_GET_INSTANCE(MeUserGetInstance, kUserMember)
QOR_KEYED_MODIFY_INSTANCE(MeUserModifyInstance, kUserMember)

CimStatus MeUserGetUserId(const char* path, uint8_t* id) {
  if (path == nullptr || id == nullptr) return CIM_INVALID_PARAMETER;
  PathArea area;
  const ObjectPath* op = area.path();
  if (uint32_t rc = area.Parse(path); rc != 0) return rc;
  // Only a path with the single key UserID passes. Creation paths carry more keys and go through
  // SlotFromKeys.
  if (op->keyCount != 1 || strcmp(op->keys[0].name, "UserID") != 0) return CIM_INVALID_PARAMETER;
  const uint32_t value = KeyedLeadingNumber(op->keys[0].value);
  // 0 passes here, in line with the first = 0 of kUserMember; MeUserGetProperty refuses it itself.
  if (value > kSlots) return CIM_INVALID_PARAMETER;
  *id = static_cast<uint8_t>(value);
  return CIM_SUCCESS;
}

// Finds one key among any number of them. CIM_NOT_FOUND means the key is absent, which callers can
// tell from a bad path or a value that is too long.
CimStatus MeUserGetKeyValue(const char* path, const char* keyName, char* out, uint16_t size) {
  if (path == nullptr || keyName == nullptr || out == nullptr) return CIM_INVALID_PARAMETER;
  PathArea area;
  const ObjectPath* op = area.path();
  if (uint32_t rc = area.Parse(path); rc != 0) return rc;
  const char* value = op->keyCount > 0 ? ObjectPathGetPropertyValue(op, keyName) : nullptr;
  if (value == nullptr) return CIM_NOT_FOUND;
  const size_t length = strlen(value);
  // Room for the terminator is needed: a 32-byte buffer takes 31 characters, and a longer value is
  // refused, not cut.
  if (length >= size) return CIM_INVALID_PARAMETER;
  // The value has to be copied out, because the area it was parsed into is wiped on return.
  memcpy(out, value, length + 1);
  return CIM_SUCCESS;
}

// The answer is a status and not a yes or no: CIM_ALREADY_EXISTS for an exact, case-sensitive
// match, CIM_NOT_FOUND when no slot has the name, and CIM_FAILED as soon as a slot cannot be read,
// since the name cannot then be shown to be free.
CimStatus MeUserDoesUserExist(const char* name) {
  for (uint8_t slot = 1; slot <= kSlots; ++slot) {
    char held[255] = {};
    if (UserGetName(slot, held, sizeof held) != 0) return CIM_FAILED;
    if (name != nullptr && strcmp(held, name) == 0) return CIM_ALREADY_EXISTS;
  }
  return CIM_NOT_FOUND;
}

CimStatus MeUserGetProperty(ProviderRecord* r, const char* path, const char* property, uint16_t size, char* out) {
  if (r == nullptr || r->authContext == nullptr || path == nullptr || property == nullptr || out == nullptr ||
      size == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (!HasBit(r, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  uint8_t id = 0;
  if (CimStatus rc = MeUserGetUserId(path, &id); rc != CIM_SUCCESS) return rc;
  if (id < 1) return CIM_INVALID_PARAMETER;
  const PropertyTableEntry* row = PropertyTableFind(UserTable(), property);
  if (row == nullptr) return CIM_INVALID_PARAMETER;
  // A known property without a getter is told apart from an unknown name; a getter that fails
  // gives CIM_INVALID_PARAMETER again.
  if (!row->HasGetter()) return CIM_NOT_SUPPORTED;
  return PropertyRowGet(*row, id, out, size) == ACCESSOR_OK ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeUserSetProperty(ProviderRecord* r, const char* path, const char* property, const char* value) {
  if (r == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (r->authContext == nullptr || path == nullptr || property == nullptr || value == nullptr)
    return CIM_INVALID_PARAMETER;
  // Tested before the path is parsed, so a caller without the bit gets the same answer for good
  // and bad paths.
  if (!HasBit(r, OBJMGR_PRIV_CONFIGURE_USERS)) return CIM_ACCESS_DENIED;
  uint8_t id = 0;
  if (CimStatus rc = MeUserGetUserId(path, &id); rc != CIM_SUCCESS) return rc;
  const PropertyTableEntry* row = PropertyTableFind(UserTable(), property);
  if (row == nullptr || !row->HasSetter()) return CIM_INVALID_PARAMETER;

  const bool isName = strcmp(property, "UserName") == 0;
  char name[256];
  // Only switching on is tested here; a value of 0 skips both checks and meets just the general
  // name rule below.
  if (strcmp(property, "Enabled") == 0 && KeyedLeadingNumber(value) != 0) {
    if (ReadName(id, name) != CIM_SUCCESS) return CIM_FAILED;
    if (Blank(name)) {
      QOR_TRACE_DEBUG("User name is blank, so we do not allow the user to be enabled\n");
      return CIM_NOT_SUPPORTED;
    }
    // The check tries the empty password against the slot's name. A result of 0 means it was
    // accepted, so the user has no password yet.
    if (UserValidate(id, name, "") == 0) {
      QOR_TRACE_DEBUG("Password is blank, so we do not allow the user to be enabled\n");
      return CIM_NOT_SUPPORTED;
    }
  }
  if (isName && value[0] != '\0') {
    // The search includes the slot being written, so setting a user's present name again also
    // gives CIM_ALREADY_EXISTS.
    const CimStatus held = MeUserDoesUserExist(value);
    if (held == CIM_ALREADY_EXISTS || held == CIM_FAILED) return held;
  }
  if (!isName && r->authContext->word2 != kThirdWordNoNameRule) {
    if (ReadName(id, name) != CIM_SUCCESS) return CIM_FAILED;
    if (Blank(name)) {
      QOR_TRACE_DEBUG("User name is blank, so other property sets not allowed\n");
      return CIM_NOT_SUPPORTED;
    }
  }
  // An empty name does not go to the row's setter alone, because the slot's rights and password
  // have to be reset with it.
  if (isName && value[0] == '\0') return RemoveUser(id);
  return PropertyRowSet(*row, id, value) == ACCESSOR_OK ? CIM_SUCCESS : CIM_INVALID_PARAMETER;
}

CimStatus MeUserCreateInstance(ProviderRecord* r, const char* path) {
  if (r == nullptr || r->authContext == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (!HasBit(r, OBJMGR_PRIV_CONFIGURE_USERS)) return CIM_ACCESS_DENIED;
  uint8_t id = 0;
  if (CimStatus rc = SlotFromKeys(path, &id); rc != CIM_SUCCESS) return rc;
  char held[32] = {};
  // Creation takes only an empty slot; a slot in use is never overwritten.
  if (UserGetName(id, held, sizeof held) != 0 || !Blank(held)) return CIM_INVALID_PARAMETER;
  char name[32] = {};
  if (CimStatus rc = MeUserGetKeyValue(path, "UserName", name, sizeof name); rc != CIM_SUCCESS) return rc;
  for (uint8_t slot = 1; slot <= kSlots; ++slot) {
    char other[256] = {};
    if (UserGetName(slot, other, sizeof other) != 0) return CIM_FAILED;
    // An empty UserName is caught here too: the target slot is itself blank, so the comparison
    // matches and creation ends with CIM_ALREADY_EXISTS.
    if (strcmp(other, name) == 0) return CIM_ALREADY_EXISTS;
  }
  // The name is written ahead of the other keys, in keeping with the rule that a slot is named
  // first.
  if (UserSetName(id, name) != 0) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  struct Key {
    const char* name;
    AccessorStatus (*set)(uint8_t, const char*);
  };
  static constexpr Key kKeys[] = {{"Password", UserSetPassword},
                                  {"QorPrivilege", UserSetQorPrivilege},
                                  {"LanPrivilege", UserSetLanPrivilege},
                                  {"SerialPrivilege", UserSetSerialPrivilege}};
  for (const Key& key : kKeys) {
    char text[256] = {};
    const CimStatus got = MeUserGetKeyValue(path, key.name, text, sizeof text);
    // These four keys are optional, and an absent one leaves its setting untouched. Any other
    // error, such as a value of 256 characters or more, ends the creation.
    if (got == CIM_NOT_FOUND) continue;
    const bool ok = got == CIM_SUCCESS && key.set(id, text) == 0;
    // Wiped before either way out of the round, because this buffer holds the password in the
    // first one.
    explicit_bzero(text, sizeof text);
    if (!ok) {
      QOR_TRACE_ASSERT();
      return CIM_FAILED;
    }
  }
  return CIM_SUCCESS;
}

CimStatus MeUserDeleteInstance(ProviderRecord* r, const char* path) {
  if (r == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (r->authContext == nullptr) return CIM_INVALID_PARAMETER;
  if (!HasBit(r, OBJMGR_PRIV_CONFIGURE_USERS)) return CIM_ACCESS_DENIED;
  uint8_t id = 0;
  if (CimStatus rc = SlotFromKeys(path, &id); rc != CIM_SUCCESS) return rc;
  char name[256] = {};
  if (UserGetName(id, name, sizeof name) != 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Deleting an empty slot is an error, whereas clearing a name that is already blank succeeds.
  if (Blank(name)) return CIM_INVALID_PARAMETER;
  struct Step {
    AccessorStatus (*set)(uint8_t, const char*);
    const char* value;
  };
  // This list has its own order and values, apart from those in RemoveUser, so a change to one
  // does not carry over to the other.
  static constexpr Step kSteps[] = {{UserSetName, ""},
                                    {UserSetQorPrivilege, "0x00000000"},
                                    {UserSetLanPrivilege, "0"},
                                    {UserSetSerialPrivilege, "0"},
                                    {UserSetPassword, ""}};
  for (const Step& step : kSteps) {
    if (step.set(id, step.value) != 0) {
      QOR_TRACE_ASSERT();
      return CIM_FAILED;
    }
  }
  return CIM_SUCCESS;
}

// Listing is refused whatever the arguments, so clients have to address each slot by its UserID.
CimStatus MeUserEnumerateInstances(ProviderRecord*, const char*, uint64_t, ObjMgrInstanceList*) {
  return CIM_NOT_SUPPORTED;
}
CimStatus MeUserEnumerateInstanceNames(ProviderRecord*, const char*, ObjMgrNameList*) { return CIM_NOT_SUPPORTED; }
