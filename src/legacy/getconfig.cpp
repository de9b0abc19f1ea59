/*
 * Fetches controller configuration properties as text through the object manager and shows them on
 * the console or saves them to a file. GetconfigBody checks which options were combined and hands
 * over to the display of a group, an object, a user or the group list, or to the file writer. The
 * displays look names up in the configuration tables, build an object path and call Read. The file
 * writer walks the groups with GroupWalk and reuses the group display slot by slot, while
 * context->file steers Emit away from the console. The option globals serve one run at a time.
 */
#include "getconfig.h"

#include <argtable2.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "cfgtable.h"
#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "kcspt_table.h"
#include "memvol_errors.h"
#include "objmgr.h"
#include "output.h"
#include "qor.h"
#include "qoripmi.h"
#include "replacefile.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// The option table of one run.
struct arg_str* getconfig_f;
struct arg_str* getconfig_g;
struct arg_str* getconfig_o;
struct arg_int* getconfig_i;
struct arg_str* getconfig_u;
struct arg_lit* getconfig_h;
struct arg_lit* getconfig_v;
struct arg_end* getconfig_end;
// Seven options and the end marker. QorctlFillOptionTable does not compile unless the number of
// entries matches this size.
void* getconfig_table[8];

// One bit per option, so that a combination is a single number: -g with -i gives 1 | 2 = 3. An
// option that must stand alone is checked by comparing the whole set with its bit.
enum : uint32_t {
  OPT_G = 1,
  OPT_I = 2,
  OPT_F = 4,
  OPT_U = 8,
  OPT_H = 16,
  OPT_O = 32,
  OPT_V = 64,
};

// Buffer size of a property read, terminator included, so a value has at most 1025 characters.
constexpr uint16_t kValueSize = 1026;
// Enough for reads where only the status, or whether the text is empty, matters.
constexpr uint16_t kProbeSize = 256;
constexpr char kNoGroup[] = "Invalid group name specified.";
constexpr char kNoObject[] = "Invalid object name specified.";
constexpr char kNeedsIndex[] = "The indexed group specified requires -i <index>.";
// A format with two integers, the lowest and the highest index; unlike the texts around it, it is
// passed as the format itself.
constexpr char kIndexRange[] = "Invalid index value. Only index values %d - %d are permitted.";
constexpr char kNotIndexed[] = "The specified group is not indexed and does not support -i.";
constexpr char kReadFailed[] = "Failed to get object value.";
constexpr char kProgressWipe[] =
    "\r                                                                             \r";
static_assert(sizeof kProgressWipe == 80, "77 blanks between two carriage returns");

// A value text or a line that holds one; wiped when released, since some values are keys or
// community strings. Room is taken up front so that no grown copy is left behind unwiped.
struct ValueText : std::string {
  // 2 * 1026 + 128 = 2180 characters. An address joined to its prefix takes at most 1025 + 1 +
  // 1025 = 2051, which leaves 129 for the object name and the signs around it before the string
  // would have to grow.
  ValueText() { reserve(2 * kValueSize + 128); }
  // The whole capacity is cleared, not just the current size, because a longer earlier text may
  // still lie behind the end of a shorter one. It has to happen here, before the base destructor
  // gives the memory back.
  ~ValueText() { explicit_bzero(data(), capacity()); }
};

bool LocalTool(const QorctlExecutionContext* context) { return context->interfaceType == QORCTL_IFACE_LOCAL; }

// One line to the configuration file while getconfig -f writes one, else to the console.
void Emit(QorctlExecutionContext* context, const std::string& line) {
  // The file needs its line end written explicitly. On the console the line goes through "%s", so
  // a percent sign inside a value is not taken for a conversion.
  if (context->file != nullptr) {
    fputs(line.c_str(), context->file);
    fputc('\n', context->file);
  } else {
    QorctlPrint("%s", line.c_str());
  }
}

ValueText Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
ValueText Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char small[256];
  va_list copy;
  va_copy(copy, args);
  // The first pass consumes the copy and leaves args untouched for a possible second pass; a
  // va_list cannot be walked twice.
  const int length = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  ValueText out;
  if (length < 0) {
    va_end(args);
    return out;
  }
  // vsnprintf returns the full length without the terminator, so 255 characters still fit in the
  // small buffer and 256 do not.
  if (static_cast<size_t>(length) < sizeof small) {
    out.assign(small, static_cast<size_t>(length));
  } else {
    // One extra character makes room for the terminator that vsnprintf writes; the second resize
    // takes it off again so that size() is the text length.
    out.resize(static_cast<size_t>(length) + 1);
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return out;
}

// Builds the object path of one slot: class OEM_ZELKOR_User, property UserID and slot 3 give
// "OEM_ZELKOR_User.UserID=3".
std::string SlotPath(const char* className, const char* indexProperty, unsigned slot) {
  return Format("%s.%s=%u", className, indexProperty, slot);
}

// One property read into a zeroed buffer of `size` bytes.
CimStatus Read(QorctlExecutionContext* context, const std::string& path, const char* property, uint16_t size,
               std::string* value) {
  ValueText buffer;
  buffer.resize(size, '\0');
  CimStatus status = context->objMgr->GetProperty(context->handle, path.c_str(), property, size, buffer.data());
  // Forces an end on the text even if the call filled the buffer to its last byte. The value is
  // assigned whatever the status is, so a caller must look at the status before relying on the
  // text, unless an empty text is answer enough.
  buffer[size - 1] = '\0';
  value->assign(buffer.c_str());
  return status;
}

// Only the presence of the qualifier counts; its content is not looked at.
bool HasQualifier(QorctlExecutionContext* context, const char* className, const char* property, const char* name) {
  return context->objMgr->GetQualifierObject(className, property, name) != nullptr;
}

// The command-service checks of a group mask: 0x4000 asks and ignores the answer; 0x8000 makes the
// group unknown while the service does not answer.
bool GroupReachable(uint16_t mask) {
  // The two bits are tested independently, so a mask with both set asks the service twice.
  if ((mask & CFG_MASK_ASKS_SERVICE) != 0) QorMwCheckAvail();
  return (mask & CFG_MASK_NEEDS_SERVICE) == 0 || QorMwCheckAvail() == 0;
}

// The index rules of an indexed group; 0 when the index is valid.
QorctlLegacyStatus CheckIndex(uint16_t index, uint16_t maxIndex) {
  // Zero stands for "no -i given". An index typed as 0 does not arrive here as 0, because
  // GetconfigBody turns it into 65534, and so it gets the range message below.
  if (index == 0) {
    QorctlError("%s", kNeedsIndex);
    return LEGACY_SYNTAX;
  }
  if (index > maxIndex) {
    QorctlError(kIndexRange, 1, maxIndex);
    return LEGACY_SYNTAX;
  }
  return LEGACY_SUCCESS;
}

// Shows the objects of one group in table order. The group, its offer on this interface, the
// service and the index are checked first, so a refusal prints no object line. The variable last
// carries the status of the latest probe or read from one step to the next, which is why several
// branches set it back to 0 before they go on.
QorctlLegacyStatus DisplayGroupBody(QorctlExecutionContext* context, const char* group, uint16_t index,
                                    uint32_t verbose) {
  const QorctlConfigGroupEntry* groupRow = QorctlConfigFindGroup(group);
  if (groupRow == nullptr) {
    QorctlError("%s", kNoGroup);
    return LEGACY_UNKNOWN_GROUP;
  }
  // Returns without a message. The file writer counts on this status to pass over groups that this
  // interface does not offer.
  if (!QorctlConfigGroupOffered(groupRow->mask, context->interfaceType)) return LEGACY_NOT_SUPPORTED;
  if (!GroupReachable(groupRow->mask)) {
    QorctlError("%s", kNoGroup);
    return LEGACY_UNKNOWN_GROUP;
  }
  const QorctlConfigMappingEntry* row = QorctlConfigFirstRow(group);
  if (row == nullptr) {
    QorctlError("%s", kNoObject);
    return LEGACY_UNKNOWN_OBJECT;
  }
  CimStatus last = 0;
  std::string groupPath;
  // A key property marks an indexed group. Such a group needs a slot from 1 to its maximum, while
  // a plain group must come with index 0.
  if (groupRow->keyProperty != nullptr) {
    uint16_t maxIndex = groupRow->maxIndex;
    // Controller type 1 has nine slots in the groups with this case, whatever maximum the table
    // gives; index 10 is then refused with "1 - 9" in the message.
    if ((QorctlConfigGroupCases(groupRow->group) & CFG_CASE_PEF_NINE) != 0 && getSpecificQorType() == 1) maxIndex = 9;
    if (QorctlLegacyStatus s = CheckIndex(index, maxIndex); s != LEGACY_SUCCESS) return s;
    const QorctlConfigProbe* probe = QorctlConfigGetProbe(groupRow->group);
    // A probe with an index property is read once for the slot, before the first line.
    // LEGACY_MEMVOL_REPORTED ends the display with success and no object lines; another status
    // stays in last and is looked at in the loop.
    if (probe != nullptr && probe->indexProperty != nullptr) {
      ValueText ignored;
      last = Read(context, SlotPath(probe->className, probe->indexProperty, index), probe->displayProperty,
                  kProbeSize, &ignored);
      if (last == LEGACY_MEMVOL_REPORTED) return LEGACY_SUCCESS;
    }
    groupPath = SlotPath(row->className, groupRow->indexProperty, index);
  } else if (index != 0) {
    QorctlError("%s", kNotIndexed);
    return LEGACY_SYNTAX;
  }
  // The rows of a group stand together in the table, so the walk starts at the first one and stops
  // at the first row of another group or at the closing row with a null group.
  for (; row->group != nullptr && StrEqualNoCase(row->group, group); ++row) {
    if (row->mask == CFG_MASK_NOT_LISTED) {
      last = 0;
      continue;
    }
    const QorctlConfigProbe* probe = QorctlConfigGetProbe(row->group);
    // A probe without an index property is read again before each row that gets this far, so its
    // status applies to the row about to be shown.
    if (probe != nullptr && probe->indexProperty == nullptr) {
      ValueText ignored;
      last = Read(context, probe->className, probe->displayProperty, kProbeSize, &ignored);
      if (last == LEGACY_MEMVOL_REPORTED) return LEGACY_SUCCESS;
    }
    // Tested before the interface mask and before any read: a write-only object is listed with
    // asterisks even where the mask would leave it out, and its value is not fetched.
    if (HasQualifier(context, row->className, row->property, "Write")) {
      Emit(context, Format("# %s=******** (Write-Only)", row->object));
      continue;
    }
    if (!QorctlConfigObjectListed(row->mask, context->interfaceType)) continue;
    // Only a probe can leave CIM_NOT_SUPPORTED here, since the property read below clears it at
    // once. It costs this one row, and the reset keeps it from hiding the next.
    if (last == CIM_NOT_SUPPORTED) {
      last = 0;
      continue;
    }
    // groupPath was filled only for an indexed group; a plain group is addressed by the class name
    // of the row itself.
    const std::string path = groupPath.empty() ? std::string(row->className) : groupPath;
    ValueText value;
    last = Read(context, path, row->property, kValueSize, &value);
    // Unlike after a probe, the code itself is handed to the caller here and not turned into
    // success.
    if (last == LEGACY_MEMVOL_REPORTED) return LEGACY_MEMVOL_REPORTED;
    // An object the user may not read is left out without a message, and the rest of the group is
    // still shown. The display of a single object reports the same status as an error.
    if (last == CIM_ACCESS_DENIED) continue;
    if (last == CIM_NOT_SUPPORTED) {
      last = 0;
      continue;
    }
    if (last == CIM_NOT_FOUND) {
      if (index == 0) {
        QorctlError("The specified object is not recognized by Corvane.");
      } else {
        QorctlError("The specified object at index %u does not exist.", index);
      }
      return LEGACY_NOT_FOUND;
    }
    if (last != 0) {
      QorctlError("%s", kReadFailed);
      return LEGACY_FAILED;
    }
    // Kept apart because row may move on to the prefix below, while the line must still carry the
    // name and qualifiers of the address.
    const QorctlConfigMappingEntry* shown = row;
    // The prefix length is taken from the row right after the address, so the two must stay
    // neighbours in the table. Address "2001:db8::1" and prefix "64" become "2001:db8::1/64",
    // while "::" stays bare. The check of row[1] keeps the closing row from being taken for a
    // prefix.
    if (QorctlConfigIsAddressWithPrefix(row->property) && row[1].group != nullptr) {
      const QorctlConfigMappingEntry* prefixRow = row + 1;
      ValueText prefix;
      Read(context, groupPath.empty() ? std::string(prefixRow->className) : groupPath, prefixRow->property,
           kValueSize, &prefix);
      if (value != "::") value += "/" + prefix;
      ++row;  // the prefix row is shown with its address
    }
    // Read-only objects get "# " in front, as the write-only ones do, which sets them apart from
    // lines with a plain name.
    ValueText line = HasQualifier(context, shown->className, shown->property, "Read")
                           ? Format("# %s=%s", shown->object, value.c_str())
                           : Format("%s=%s", shown->object, value.c_str());
    // Descriptions are for the console only; the file holds bare values whatever verbose says. A
    // failed lookup or an empty description leaves the line as it is.
    if (context->file == nullptr && verbose != 0) {
      char text[64];
      if (QorctlGetConfigGetPropertyDescriptor(context, shown->className, shown->property, value.c_str(), text,
                                               sizeof text) == 0 &&
          text[0] != '\0')
        line += Format(" (%s)", text);
    }
    Emit(context, line);
  }
  return LEGACY_SUCCESS;
}

// The labelled IPv6 lines of getniccfg.
struct LabelRow {
  // Compared with exact case, unlike the group names in the group display.
  const char* object;
  const char* label;
  const char* prefixObject;  // shown after "/" unless the address is "::"
  // Set on the row that opens the block: a blank line and "IPv6 settings:" are printed before it.
  bool heading;
};
constexpr LabelRow kLabels[] = {
    {"cfgIPv6Enable", "IPv6 Enabled", nullptr, true},
    {"cfgIPv6AutoConfig", "DHCP6 Enabled", nullptr, false},
    {"cfgIPv6Address1", "IP Address 1", nullptr, false},
    {"cfgIPv6PrefixLength", "Prefix Length", nullptr, false},
    {"cfgIPv6Address2", "IP Address 2", "cfgIPv6PrefixLength2", false},
    {"cfgIPv6Address3", "IP Address 3", "cfgIPv6PrefixLength3", false},
    {"cfgIPv6Address4", "IP Address 4", "cfgIPv6PrefixLength4", false},
    {"cfgIPv6Address5", "IP Address 5", "cfgIPv6PrefixLength5", false},
    {"cfgIPv6Address6", "IP Address 6", "cfgIPv6PrefixLength6", false},
    {"cfgIPv6Address7", "IP Address 7", "cfgIPv6PrefixLength7", false},
    {"cfgIPv6Address8", "IP Address 8", "cfgIPv6PrefixLength8", false},
    {"cfgIPv6Address9", "IP Address 9", "cfgIPv6PrefixLength9", false},
    {"cfgIPv6Address10", "IP Address 10", "cfgIPv6PrefixLength10", false},
    {"cfgIPv6Address11", "IP Address 11", "cfgIPv6PrefixLength11", false},
    {"cfgIPv6Address12", "IP Address 12", "cfgIPv6PrefixLength12", false},
    {"cfgIPv6Address13", "IP Address 13", "cfgIPv6PrefixLength13", false},
    {"cfgIPv6Address14", "IP Address 14", "cfgIPv6PrefixLength14", false},
    {"cfgIPv6Address15", "IP Address 15", "cfgIPv6PrefixLength15", false},
    {"cfgIPv6LinkLocalAddress", "Link Local Address", "cfgIPv6LinkLocationPrefixLength", false},
    {"cfgIPv6Gateway", "Gateway", nullptr, false},
};

// The path of (group, object) at an index, after the index rules of the object display; the status
// is the rule's, with a plain group given an index answering notIndexed.
QorctlLegacyStatus ObjectPath(const char* group, const char* className, uint16_t index,
                              QorctlLegacyStatus notIndexed, std::string* path) {
  // An index property name is what makes the group indexed here. A maximum of 0 for such a group
  // means the tables disagree, so it is traced instead of being reported as a bad index.
  const char* indexProperty = QorctlGetConfigGetIndexName(group);
  if (indexProperty != nullptr) {
    const uint16_t maxIndex = QorctlObjTableGetMaxGroupIndex(group);
    if (maxIndex == 0) {
      QOR_TRACE_ASSERT();
      return LEGACY_SYNTAX;
    }
    if (QorctlLegacyStatus s = CheckIndex(index, maxIndex); s != LEGACY_SUCCESS) return s;
    *path = SlotPath(className, indexProperty, index);
    return LEGACY_SUCCESS;
  }
  if (index != 0) {
    QorctlError("%s", kNotIndexed);
    return notIndexed;
  }
  *path = className;
  return LEGACY_SUCCESS;
}

// Shows one object, either as its bare value (mode 0) or as a labelled IPv6 line on the console
// (other modes). Names are resolved first, then the index, then the support mask, and the property
// is read only after all of these pass.
QorctlLegacyStatus DisplayObjectBody(QorctlExecutionContext* context, const char* group, const char* object,
                                     uint16_t index, uint16_t mode) {
  const QorctlConfigGroupEntry* groupRow = QorctlConfigFindGroup(group);
  if (groupRow == nullptr || !GroupReachable(groupRow->mask)) {
    QorctlError("%s", kNoGroup);
    return LEGACY_UNKNOWN_GROUP;
  }
  const char* className = QorctlGetConfigGetClassName(group, object);
  const char* property = QorctlGetConfigGetPropertyName(group, object);
  if (className == nullptr || property == nullptr) {
    QorctlPrint("%s", kNoObject);
    return LEGACY_UNKNOWN_OBJECT;
  }
  std::string path;
  if (QorctlLegacyStatus s = ObjectPath(group, className, index, LEGACY_NOT_INDEXED, &path); s != LEGACY_SUCCESS)
    return s;
  if (!QorctlConfigObjectReadable(static_cast<uint16_t>(QorctlGetConfigGetSupportMask(group, object)),
                                  context->interfaceType)) {
    QorctlError("%s", kQorctlNotSupportedMessage);
    // An object this interface cannot show gets its message but still counts as success, here and
    // when the read itself answers CIM_NOT_SUPPORTED.
    return LEGACY_SUCCESS;
  }
  ValueText value;
  switch (Read(context, path, property, kValueSize, &value)) {
    case 0:
      break;
    case LEGACY_MEMVOL_REPORTED:
      return LEGACY_MEMVOL_REPORTED;
    case CIM_ACCESS_DENIED:
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    case CIM_NOT_SUPPORTED:
      QorctlError("%s", kQorctlNotSupportedMessage);
      return LEGACY_SUCCESS;
    default:
      QorctlError("%s", kReadFailed);
      return LEGACY_FAILED;
  }
  if (mode == 0) {
    Emit(context, value);
    return LEGACY_SUCCESS;
  }
  // An object without a label prints nothing in this mode, and the call still succeeds.
  for (const LabelRow& label : kLabels) {
    if (!StrEqual(label.object, object)) continue;
    if (label.heading) {
      QorctlPrint("%s", "");
      QorctlPrint("IPv6 settings:");
    }
    // The address and its prefix belong to the same slot, so the path already built serves for
    // both. If the prefix has no property name or its read leaves no text, the line ends in the
    // bare slash.
    if (label.prefixObject != nullptr && value != "::") {
      ValueText prefix;
      const char* prefixProperty = QorctlGetConfigGetPropertyName(group, label.prefixObject);
      if (prefixProperty != nullptr) Read(context, path, prefixProperty, kValueSize, &prefix);
      QorctlPrint("%-18s = %s/%s", label.label, value.c_str(), prefix.c_str());
    } else {
      QorctlPrint("%-18s = %s", label.label, value.c_str());
    }
    break;
  }
  return LEGACY_SUCCESS;
}

// Searches user slots 1 to 16 for the name, with exact case, and shows the first match as that
// slot of cfgUserAdmin. A slot that cannot be read ends the search, so a user in a later slot is
// not found past it.
QorctlLegacyStatus DisplayUserInfoBody(QorctlExecutionContext* context, const char* user, uint32_t verbose) {
  for (unsigned slot = 1; slot <= 16; ++slot) {
    ValueText name;
    CimStatus status = Read(context, SlotPath("OEM_ZELKOR_User", "UserID", slot), "UserName", kValueSize, &name);
    if (status == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    if (status != 0) {
      QorctlError("%s", kReadFailed);
      return LEGACY_FAILED;
    }
    if (name == user) return QorctlGetConfigDisplayGroup(context, "cfgUserAdmin", static_cast<uint16_t>(slot), verbose);
  }
  QorctlError("The specified user does not exist.");
  return LEGACY_NOT_FOUND;
}

// The slot of a group in the configuration file is left out (absent card or partition, unnamed user,
// unused slot).
bool SlotUnused(QorctlExecutionContext* context, const QorctlConfigGroupEntry& groupRow, uint16_t slot) {
  ValueText value;
  if (const QorctlConfigProbe* probe = QorctlConfigGetProbe(groupRow.group)) {
    const std::string path =
        probe->indexProperty != nullptr ? SlotPath(probe->className, probe->indexProperty, slot) : probe->className;
    // Only LEGACY_MEMVOL_REPORTED marks the slot as unused. After any other status it stays in,
    // and the group display deals with the failure.
    return Read(context, path, probe->fileProperty, kProbeSize, &value) == LEGACY_MEMVOL_REPORTED;
  }
  if ((QorctlConfigGroupCases(groupRow.group) & CFG_CASE_NAMED_USERS) != 0) {
    // The status is not looked at: a failed read that leaves the buffer zeroed gives an empty
    // name, and the slot is left out like one without a user.
    Read(context, SlotPath("OEM_ZELKOR_User", "UserID", slot), "UserName", kProbeSize, &value);
    return value.empty();
  }
  return QorctlGetConfigIsEmptyGroup(context, groupRow.group, slot) != 0;
}

// The groups of the mapping table in table order, each once (its first row), leaving out those the
// command service's state hides: cfgQorSecurity while it answers, its own groups while it does not.
struct GroupWalk {
  // Asked once when the walk starts, so a service that comes or goes meanwhile cannot change which
  // groups are hidden halfway through.
  const bool serviceUp = QorMwCheckAvail() == 0;
  const QorctlConfigMappingEntry* row = qorctlConfigMappingTable;
  // Set by Next() along with the row it returns, and valid for that row until the next call.
  const QorctlConfigGroupEntry* groupRow = nullptr;
  const QorctlConfigMappingEntry* Next() {
    // The loop has no step of its own. The inner loop always moves row past the current group, so
    // each continue goes on with the next group and cannot repeat this one.
    for (; row->group != nullptr;) {
      const QorctlConfigMappingEntry* first = row;
      while (row->group != nullptr && StrEqual(row->group, first->group)) ++row;
      groupRow = QorctlConfigFindGroup(first->group);
      if (groupRow == nullptr) continue;
      if ((QorctlConfigGroupCases(first->group) & CFG_CASE_HIDDEN_WITH_SERVICE) != 0 && serviceUp) continue;
      if ((groupRow->mask & CFG_MASK_NEEDS_SERVICE) != 0 && !serviceUp) continue;
      return first;
    }
    return nullptr;
  }
};

// Writes a "[group]" heading, the object lines and a blank line for each used slot of the groups
// to save, or of the one named by group. It expects context->file to be open, since the headings
// go there directly and the object lines through Emit.
QorctlLegacyStatus WriteConfigurationFile(QorctlExecutionContext* context, const char* group) {
  char name[255] = {};
  char firmware[255] = {};
  QorGetName(name, sizeof name);
  QorGetFirmwareVersion(firmware, sizeof firmware);
  const bool corvane = StrEqual(name, "Corvane") != 0;
  const bool oldFirmware = corvane && StrEqual(firmware, "02.10") != 0;
  QorctlLegacyStatus last = LEGACY_SUCCESS;
  for (GroupWalk walk; const QorctlConfigMappingEntry* row = walk.Next();) {
    const QorctlConfigGroupEntry* groupRow = walk.groupRow;
    const uint32_t cases = QorctlConfigGroupCases(row->group);
    if ((cases & CFG_CASE_OLD_FIRMWARE) != 0 && oldFirmware) continue;
    // A plain group keeps 0 to 0 and so takes exactly one pass, with the index 0 its display
    // requires. An indexed group with a maximum of 5 runs from 1 to 5.
    uint16_t first = 0, lastSlot = 0;
    if (groupRow->keyProperty != nullptr) {
      first = 1;
      // The display refuses filters past 9 on the variant-1 controller: the file asks for no more.
      const bool nine = corvane || getSpecificQorType() == 1;
      lastSlot = (cases & CFG_CASE_PEF_NINE) != 0 && nine ? 9 : groupRow->maxIndex;
    }
    for (uint16_t slot = first; slot <= lastSlot; ++slot) {
      if (group != nullptr && !StrEqualNoCase(group, row->group)) continue;
      if (LocalTool(context) && !QorctlConfigGroupOffered(groupRow->mask, context->interfaceType)) continue;
      // The progress text has no line end, so the old one is wiped first; otherwise a shorter
      // group name would leave the tail of a longer one on the screen.
      QorctlPrintNoNewline("%s", kProgressWipe);
      QorctlPrintNoNewline("[%s]", row->group);
      file_flag_getconfig = 1;
      // Decided before the heading is written, so that an unused slot leaves no empty section in
      // the file.
      if (SlotUnused(context, *groupRow, slot)) continue;
      fprintf(context->file, "[%s]\n", row->group);
      last = QorctlGetConfigDisplayGroup(context, row->group, slot, 0);
      fputc('\n', context->file);
    }
    // LEGACY_NOT_SUPPORTED only means that the interface does not offer the group, so the walk
    // goes on; other failures end it.
    if (last != LEGACY_SUCCESS && last != LEGACY_NOT_SUPPORTED) return last;
  }
  return last;
}

QorctlLegacyStatus GetconfigBody(QorctlExecutionContext* context, int32_t argc) {
  uint32_t bits = 0;
  if (getconfig_g->count > 0) bits |= OPT_G;
  if (getconfig_i->count > 0) bits |= OPT_I;
  if (getconfig_f->count > 0) bits |= OPT_F;
  if (getconfig_u->count > 0) bits |= OPT_U;
  if (getconfig_h->count > 0) bits |= OPT_H;
  if (getconfig_o->count > 0) bits |= OPT_O;
  if (getconfig_v->count > 0) bits |= OPT_V;
  if (argc == 1 || bits == 0) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  uint16_t index = 0;
  if ((bits & OPT_I) != 0) {
    const int value = getconfig_i->ival[0];
    // Values that do not fit become 65534 instead of being cut to 16 bits: 65537 would otherwise
    // turn into slot 1, and 0 would look like a missing -i. The range check then refuses 65534 for
    // any group with a smaller maximum.
    index = value <= 0 || value > 65535 ? 65534 : static_cast<uint16_t>(value);
  }
  const char* group = (bits & OPT_G) != 0 ? getconfig_g->sval[0] : nullptr;
  // The options are taken in a fixed order: -h, -u, -f, -o and last -g alone. The first two must
  // stand alone, and -h with -u gets the message for -u.
  if ((bits & OPT_H) != 0) {
    if ((bits & OPT_U) != 0) {
      QorctlError("Invalid syntax. The -u option is not valid with any other options.");
      return LEGACY_SYNTAX;
    }
    if (bits != OPT_H) {
      QorctlError("Invalid syntax. The -h option is not valid with any other options.");
      return LEGACY_SYNTAX;
    }
    return QorctlGetConfigDisplayGroupList(context);
  }
  if ((bits & OPT_U) != 0) {
    if (bits != OPT_U) {
      QorctlError("Invalid syntax. The -u option is not valid with any other options.");
      return LEGACY_SYNTAX;
    }
    return QorctlGetConfigDisplayUserInfo(context, getconfig_u->sval[0], 0);
  }
  if ((bits & OPT_F) != 0) {
    if ((bits & OPT_I) != 0) {
      QorctlError("Invalid syntax. The -f is not valid with the option specified.");
      return LEGACY_SYNTAX;
    }
    if ((context->interfaceType & QORCTL_IFACE_NO_FILES) != 0) {
      QorctlPrint("%s", kQorctlNotSupportedMessage);
      return LEGACY_NOT_SUPPORTED;
    }
    // With -g, only that group is saved; without it, group is null and all groups are walked.
    return QorctlGetconfigToFile(context, getconfig_f->sval[0], group);
  }
  if ((bits & OPT_O) != 0) {
    if ((bits & OPT_G) == 0) {
      QorctlError("The -o option requires that -g also be specified.");
      return LEGACY_SYNTAX;
    }
    return QorctlGetConfigDisplayObject(context, group, getconfig_o->sval[0], index, 0);
  }
  if ((bits & OPT_G) != 0) return QorctlGetConfigDisplayGroup(context, group, index, (bits & OPT_V) != 0 ? 1 : 0);
  return LEGACY_SUCCESS;
}

}  // namespace

// Each option may appear once or not at all. A failed allocation leaves a null entry, which the
// frame finds with arg_nullcheck before it parses. The end marker has to be the last entry,
// because argtable finds the end of the table by it.
void** QorctlGetconfigInit(int* count) {
  getconfig_f = arg_str0("f", nullptr, "file", nullptr);
  getconfig_g = arg_str0("g", nullptr, "group", nullptr);
  getconfig_o = arg_str0("o", nullptr, "object", nullptr);
  getconfig_i = arg_int0("i", nullptr, "index", nullptr);
  getconfig_u = arg_str0("u", nullptr, "user", nullptr);
  getconfig_h = arg_lit0("h", nullptr, nullptr);
  getconfig_v = arg_lit0("v", nullptr, nullptr);
  getconfig_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(getconfig_table, count, getconfig_f, getconfig_g, getconfig_o, getconfig_i, getconfig_u,
                               getconfig_h, getconfig_v, getconfig_end);
}

// After this the option pointers refer to freed entries and must not be used until the next
// QorctlGetconfigInit.
void QorctlGetconfigUninit(void** table, int count) {
  QorctlReleaseOptionTable(table, count);
  memset(getconfig_table, 0, sizeof getconfig_table);
}

QorctlLegacyStatus QorctlGetconfig(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlGetconfigInit, QorctlGetconfigUninit};
  // The frame passes only the context to the body, so argc travels in the capture.
  return QorctlOptionFrame(kOptions, context, argc, argv,
                           [argc](QorctlExecutionContext* c) { return GetconfigBody(c, argc); });
}

// Shared entry for the command line, the user display and the file writer. Null arguments are
// refused here, and the body relies on that.
QorctlLegacyStatus QorctlGetConfigDisplayGroup(QorctlExecutionContext* context, const char* group, uint16_t index,
                                               uint32_t verbose) {
  if (context == nullptr || group == nullptr) return LEGACY_SYNTAX;
  return DisplayGroupBody(context, group, index, verbose);
}

QorctlLegacyStatus QorctlGetConfigDisplayObject(QorctlExecutionContext* context, const char* group,
                                                const char* object, uint16_t index, uint16_t mode) {
  if (context == nullptr || group == nullptr || object == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  return DisplayObjectBody(context, group, object, index, mode);
}

QorctlLegacyStatus QorctlGetConfigDisplayUserInfo(QorctlExecutionContext* context, const char* user,
                                                  uint32_t verbose) {
  // An empty name is refused because it would match the first slot without a user.
  if (context == nullptr || user == nullptr || user[0] == '\0') return LEGACY_SYNTAX;
  return DisplayUserInfoBody(context, user, verbose);
}

QorctlLegacyStatus QorctlGetConfigDisplayGroupList(QorctlExecutionContext* context) {
  if (context == nullptr) return LEGACY_SUCCESS;
  // Lists a group only if the walk does not hide it and this interface offers it, so the list
  // depends on where the command runs and on the state of the command service.
  for (GroupWalk walk; const QorctlConfigMappingEntry* row = walk.Next();) {
    if (!QorctlConfigGroupOffered(walk.groupRow->mask, context->interfaceType)) continue;
    QorctlPrint("%s", row->group);
  }
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlGetconfigToFile(QorctlExecutionContext* context, const char* fileName, const char* group) {
  if (context == nullptr || fileName == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // A group that cannot be shown is refused before any file is made.
  if (group != nullptr) {
    const QorctlConfigGroupEntry* groupRow = QorctlConfigFindGroup(group);
    if (groupRow == nullptr || !GroupReachable(groupRow->mask)) {
      QorctlError("%s", kNoGroup);
      return LEGACY_UNKNOWN_GROUP;
    }
    if (!QorctlConfigGroupOffered(groupRow->mask, context->interfaceType)) return LEGACY_NOT_SUPPORTED;
  }
  // The file holds keys and community strings: the new file is made for the owner only, beside the
  // old one, and renamed over it only when complete. A device or pipe is written as it stands, and
  // no file the command did not make changes its mode.
  OSReplaceFile out;
  const int begun = OSReplaceFileBegin(&out, fileName, S_IRUSR | S_IWUSR, false);
  // A failed begin and a missing stream both end up as a null file and share the one message.
  FILE* file = begun == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (file == nullptr) {
    QorctlError("Unable to open file %s for writing", fileName);
    return LEGACY_FAILED;
  }
  // From here until it is set back to null, Emit writes to the file. Both this pointer and the
  // flag are reset before the status is looked at, so a failed run does not leave later output
  // going to a file that is no longer open.
  context->file = file;
  QorctlLegacyStatus status = WriteConfigurationFile(context, group);
  file_flag_getconfig = 0;
  context->file = nullptr;
  if (status != LEGACY_SUCCESS) return status;  // the old file stays as it was
  if (OSReplaceFileCommit(&out) != OS_REPLACE_OK) {
    // Clears the last "[group]" progress text so that the message starts on an empty line.
    QorctlPrintNoNewline("%s", kProgressWipe);
    QorctlError("Unable to write the configuration file.");
    return LEGACY_FAILED;
  }
  // The captured interface gets neither the wipe nor the success message; its caller has only the
  // status.
  if (context->interfaceType != QORCTL_IFACE_CAPTURED) {
    QorctlPrintNoNewline("%s", kProgressWipe);
    QorctlPrint("QOR configuration saved to file successfully");
  }
  return LEGACY_SUCCESS;
}

// Answers 1 only when the property reads exactly "::". Any other address gives 0, and so does each
// error, so a caller cannot tell the two apart by the result; the error has been printed or traced
// by then.
uint32_t QorctlGetConfigIPAddress(QorctlExecutionContext* context, const char* group, const char* object,
                                  uint16_t index) {
  if (context == nullptr || group == nullptr || object == nullptr) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  if (QorctlConfigFindGroup(group) == nullptr) {
    QorctlError("%s", kNoGroup);
    return 0;
  }
  const char* className = QorctlGetConfigGetClassName(group, object);
  const char* property = QorctlGetConfigGetPropertyName(group, object);
  if (className == nullptr || property == nullptr) {
    QorctlPrint("%s", kNoObject);
    return 0;
  }
  std::string path;
  if (ObjectPath(group, className, index, LEGACY_NOT_INDEXED, &path) != LEGACY_SUCCESS) return 0;
  // Goes by the listing rule of the group display, not by the readable rule that the display of a
  // single object uses.
  if (!QorctlConfigObjectListed(static_cast<uint16_t>(QorctlGetConfigGetSupportMask(group, object)),
                                context->interfaceType)) {
    QorctlError("%s", kQorctlNotSupportedMessage);
    return 0;
  }
  ValueText value;
  switch (Read(context, path, property, kValueSize, &value)) {
    case 0:
      return value == "::" ? 1 : 0;
    case CIM_ACCESS_DENIED:
      QorctlError("%s", kQorctlPrivilegeMessage);
      return 0;
    case CIM_NOT_SUPPORTED:
      QorctlError("%s", kQorctlNotSupportedMessage);
      return 0;
    default:
      QorctlError("%s", kReadFailed);
      return 0;
  }
}

QorctlLegacyStatus QorctlGetconfigHelp(QorctlExecutionContext* /*context*/) {
  static const char kDashes[] = "-------------------------------------------------------------------------------";
  // 79 dashes and the terminator.
  static_assert(sizeof kDashes == 80);
  static const char* const kItems[] = {
      "getconfig -- %s",
      "\nUsage:\n",
      "qorctl getconfig -g <group>",
      "qorctl getconfig -g <group> -v",
      "qorctl getconfig -g <group> -o <object>",
      "qorctl getconfig -g <group> -i <index>",
      "qorctl getconfig -u <username>",
      "qorctl getconfig -h",
      "qorctl getconfig -f <filename>",
  };
  QorctlPrint("%s", "");
  // The first item is a format that takes the description, so it is printed apart and the loop
  // starts at 1; the others are plain text.
  QorctlPrint(kItems[0], "display QOR configuration properties");
  for (size_t i = 1; i < sizeof kItems / sizeof kItems[0]; ++i) QorctlPrint("%s", kItems[i]);
  auto dashLine = [&] {
    QorctlPrint("%s", "");
    QorctlPrint("%s", kDashes);
    QorctlPrint("%s", "");
  };
  dashLine();
  QorctlPrint("Valid Options:\n");
  static const char* const kOptionLines[] = {
      "-g : specifies the configuration group to display",
      "-o : specifies the configuration object to display (used with -g)",
      "-i : index of indexed group (used with -g)",
      "-u : display group associated with a specific user",
      "-h : display all available configuration groups",
      "-v : show detailed object value information",
      "-f : save QOR configuration to a file",
  };
  for (const char* line : kOptionLines) QorctlPrint("%s", line);
  dashLine();
  QorctlPrint("Usage Examples:\n");
  static const char* const kExamples[][2] = {
      {"Display a configuration group:", "  qorctl getconfig -g cfgSerial\n"},
      {"Display a configuration object of a group:", "  qorctl getconfig -g cfgSerial -o cfgSerialBaudRate\n"},
      {"Display a configuration object of an indexed group:",
       "  qorctl getconfig -g cfgUserAdmin -o cfgUserAdminUserName -i 2\n"},
      {"Display the user group of a user:", "  qorctl getconfig -u user55\n"},
      {"Display an indexed group with detailed value information:", "  qorctl getconfig -g cfgUserAdmin -i 2 -v"},
      {"Save the QOR configuration to a file:", "  qorctl getconfig -f config.txt"},
  };
  for (const auto& example : kExamples) {
    QorctlPrint("%s", example[0]);
    QorctlPrint("%s", example[1]);
  }
  dashLine();
  return 0;
}
