/*
 * Changes configuration objects, either one named by options or all those in an ini file, through
 * a single setter, QorctlConfigSetObjectValue. SingleObject calls it once; QorctlConfigFromFile
 * walks the sections in a validating pass and then a writing pass, and QorctlConfigSection calls
 * it for the keys. The setter looks up group and object, checks the index and kRules, then uses
 * Validate or Set, whose answer tables turn an object manager status into a message and a result.
 * context->applying marks file mode and file_flag lets read-only objects in a file pass; neither
 * may stay set once the file is done.
 */
#include "config.h"

#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cfgtable.h"
#include "cmdtable.h"
#include "configfile.h"
#include "execution_context.h"
#include "frame.h"
#include "inifile.h"
#include "kcspt_table.h"
#include "memvol_errors.h"
#include "objmgr.h"
#include "provider.h"
#include "output.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

namespace {

// Filled by QorctlConfigInit and read while the option frame runs the handler's body. An sval[0]
// or ival[0] is meaningful only if that option's count is above zero, which the OPT_ bits record.
struct arg_str* config_f;
struct arg_str* config_g;
struct arg_str* config_o;
struct arg_int* config_i;
struct arg_lit* config_p;
struct arg_lit* config_c;
struct arg_str* config_value;
struct arg_end* config_end;
void* config_table[8];

// ConfigBody checks combinations with these bits and passes them on to QorctlConfigFromFile, which
// looks at OPT_C and OPT_P. The positional value has no bit and is handed over as a pointer that
// may be null.
enum : uint32_t {
  OPT_F = 1,
  OPT_I = 2,
  OPT_G = 4,
  OPT_O = 8,
  OPT_P = 16,
  OPT_C = 32,
};

constexpr uint16_t kRuleReadSize = 1026;
constexpr size_t kNegativeValueRoom = 254;  // characters of a value that gets its "-" back
constexpr uint32_t kKeyPauseMs = 50;
// QorctlConfigSection compares a file's value with this text exactly; if it differs from what
// getconfig writes, the placeholder itself would be stored as the value.
constexpr char kWriteOnlyPlaceholder[] = "******** (Write-Only)";
constexpr char kMaskedValue[] = "********";
constexpr char kNoGroup[] = "Invalid group name specified.";
constexpr char kNoObject[] = "Invalid object name specified.";
constexpr char kSetFailed[] = "Failed to set the object value.";
constexpr char kNotOnType[] = "This option is not supported on this type of Corvex.";
constexpr char kDuplicateUser[] = "The specified user already exists. Duplicate user names are not allowed.";

// Tells a caller that the last QorctlConfigSetObjectValue failed with a status no answer row
// covers, so no message was printed for it. The setter clears it on entry, which means it must be
// read before the next call.
bool g_failedSilently = false;

// True between the two assignments to context->applying in QorctlConfigFromFile. It relaxes the
// filter slot rule and some answers, and keeps several messages quiet.
bool FileMode(const QorctlExecutionContext* context) { return context->applying != nullptr; }

// Object names are typed by users or read from files, so case is ignored.
bool IsObject(const char* object, const char* name) { return StrEqualNoCase(object, name) != 0; }

// ---- The consistency rules, checked before a value is validated or set ----

enum class RuleKind : uint8_t {
  ValueStartsWithAt,   // the new value begins with "@"
  IndexOne,            // slot 1 of the group
  ReadOnlyFilterSlot,  // slots 20 to 22, outside file mode only
  SettingTrue,         // the named setting is true
  NewTrueSettingFalse, // the new value is true while the named setting is false
  FilterReadable,      // the filter instance of the slot can be read (its key value)
  Always,              // nothing is set; status 0
};

// One condition under which an object may not be changed. Which fields count depends on the kind:
// className and property matter only to the kinds that read a setting, and message may be null
// when a refusal prints nothing.
struct ConfigRule {
  const char* group;
  const char* objects[4];  // null-terminated when shorter; {} for every object of the group
  RuleKind kind;
  const char* className;  // the setting read (path without keys), or null
  const char* property;
  const char* message;     // null: no message
  QorctlLegacyStatus status;
  bool printedInFileMode;
};

// CheckRules takes the rows in order and several may apply to one object. For cfgIpmiPefAction the
// read-only slots come first, so outside file mode slot 20 is refused without a read, while slot 5
// goes on to the row that reads the filter.
constexpr ConfigRule kRules[] = {
    {"cfgEmailAlert", {"cfgEmailAlertAddress"}, RuleKind::ValueStartsWithAt, nullptr, nullptr,
     "The Destination Email Address is invalid.", LEGACY_SYNTAX, true},
    {"cfgUserAdmin", {}, RuleKind::IndexOne, nullptr, nullptr,
     "Modifying the user configuration at index 1 is not allowed.", LEGACY_RULE, false},
    {"cfgIpmiPef", {"cfgIpmiPefAction"}, RuleKind::ReadOnlyFilterSlot, nullptr, nullptr,
     "The specified object is READ ONLY for this index and cannot be modified", LEGACY_MEMVOL_REPORTED, false},
    {"cfgIPv6LanNetworking", {"cfgIPv6Address1", "cfgIPv6Gateway", "cfgIPv6PrefixLength"}, RuleKind::SettingTrue,
     "OEM_ZELKOR_IPv6LanNetworking", "AutoConfig",
     "The requested object is not allowed to be configured if Auto Config \nis enabled.", LEGACY_RULE, false},
    {"cfgLanNetworking", {"cfgNicIpAddress", "cfgNicNetmask", "cfgNicGateway"}, RuleKind::SettingTrue,
     "OEM_ZELKOR_NIC", "DhcpEnabled", "The requested object is not allowed to be configured if DHCP is enabled.",
     LEGACY_RULE, false},
    {"cfgLanNetworking", {"cfgDNSServersFromDHCP", "cfgDNSDomainNameFromDHCP"}, RuleKind::NewTrueSettingFalse,
     "OEM_ZELKOR_NIC", "DhcpEnabled",
     "DHCP is required to be enabled on the NIC before DHCP can be enabled for DNS\nserver or domain name objects.",
     LEGACY_RULE, false},
    {"cfgLanNetworking", {"cfgDNSServer1", "cfgDNSServer2"}, RuleKind::SettingTrue, "OEM_ZELKOR_DNS", "DhcpEnabled",
     "The DNS server IP address is not allowed to be configured if DNS server DHCP\n(cfgDNSServersFromDHCP) is "
     "enabled.",
     LEGACY_RULE, false},
    {"cfgLanNetworking", {"cfgDNSDomainName"}, RuleKind::SettingTrue, "OEM_ZELKOR_DNS", "DomainNameDhcp",
     "The DNS domain name is not allowed to be configured if domain name DHCP\n(cfgDNSDomainNameFromDHCP) is "
     "enabled.",
     LEGACY_RULE, false},
    {"cfgIpmiPef", {"cfgIpmiPefAction"}, RuleKind::FilterReadable, "OEM_ZELKOR_PEF", "FilterKeyValue", nullptr,
     LEGACY_FAILED, false},
    {"cfgIPv6LanNetworking", {"cfgIPv6DNSServer1", "cfgIPv6DNSServer2"}, RuleKind::SettingTrue,
     "OEM_ZELKOR_IPv6LanNetworking", "AutoDns",
     "The IPv6 DNS Server IP address is not allowed to be configured if\n IPv6 DNS Server DHCP "
     "(cfgIPv6DNSServersFromDHCP6) is enabled",
     LEGACY_RULE, false},
    {"cfgSensorRedundancy", {"cfgSensorRedundancyPolicy"}, RuleKind::Always, nullptr, nullptr, nullptr,
     LEGACY_SUCCESS, false},
};

// An empty object list covers the whole group. In shorter lists the unused places are null, which
// is why each name is tested before it is compared.
bool RuleNames(const ConfigRule& rule, const char* group, const char* object) {
  if (!StrEqualNoCase(rule.group, group)) return false;
  if (rule.objects[0] == nullptr) return true;
  for (const char* name : rule.objects)
    if (name != nullptr && IsObject(object, name)) return true;
  return false;
}

// A setting read for a rule: 0 with *truth, or the read's status.
CimStatus ReadSetting(QorctlExecutionContext* context, const char* path, const char* property, bool* truth) {
  // Starts zeroed and gets a forced terminator after the read, so the text can be tested whatever
  // the call left in it. The output is untouched when the read fails, so callers check the status
  // first.
  char value[kRuleReadSize] = {};
  const CimStatus status = context->objMgr->GetProperty(context->handle, path, property, sizeof value, value);
  value[sizeof value - 1] = '\0';
  if (status != CIM_SUCCESS) return status;
  if (!StrIsBoolean(value)) QOR_TRACE_ASSERT();
  *truth = StrToBoolean(value) != 0;
  return CIM_SUCCESS;
}

// Refused: the rule's status with its message (silent in file mode unless the rule says otherwise).
QorctlLegacyStatus Refuse(const QorctlExecutionContext* context, const ConfigRule& rule) {
  // Silence does not soften the refusal: the rule's status is returned either way, and
  // QorctlConfigSection decides from it whether the file goes on.
  if (rule.message != nullptr && (rule.printedInFileMode || !FileMode(context))) QorctlError("%s", rule.message);
  return rule.status;
}

// LEGACY_SUCCESS when every rule lets the change go on; *skip when the object is never set.
QorctlLegacyStatus CheckRules(QorctlExecutionContext* context, const char* group, const char* object, uint16_t index,
                              const char* value, bool* skip) {
  // A break inside the switch leaves only the switch, so a rule that is satisfied leads on to the
  // next row. The first refusal ends the walk.
  for (const ConfigRule& rule : kRules) {
    if (!RuleNames(rule, group, object)) continue;
    bool truth = false;
    switch (rule.kind) {
      case RuleKind::ValueStartsWithAt:
        if (value[0] == '@') return Refuse(context, rule);
        break;
      case RuleKind::IndexOne:
        if (index == 1) return Refuse(context, rule);
        break;
      case RuleKind::ReadOnlyFilterSlot:
        // While a file is applied these slots pass this rule, but they still have to pass the
        // readability rule further down the table.
        if ((index == 20 || index == 21 || index == 22) && !FileMode(context)) return Refuse(context, rule);
        break;
      case RuleKind::SettingTrue:
      case RuleKind::NewTrueSettingFalse: {
        // Switching an object off needs no precondition, so a false new value skips the read.
        // Setting cfgDNSServersFromDHCP to 0 passes at once, while 1 requires DhcpEnabled to be
        // true.
        bool newTrue = true;
        if (rule.kind == RuleKind::NewTrueSettingFalse) {
          if (!StrIsBoolean(value)) QOR_TRACE_ASSERT();
          newTrue = StrToBoolean(value) != 0;
          if (!newTrue) break;
        }
        // A setting that cannot be read counts as a failure, not as permission, and the message
        // appears in file mode too.
        if (ReadSetting(context, rule.className, rule.property, &truth) != CIM_SUCCESS) {
          QorctlError("%s", kQorctlUnableMessage);
          return LEGACY_FAILED;
        }
        // The two kinds refuse on opposite readings: with DhcpEnabled true, cfgNicIpAddress is
        // refused and cfgDNSServersFromDHCP may be set to 1; with it false it is the other way
        // round.
        const bool refused = rule.kind == RuleKind::SettingTrue ? truth : !truth;
        if (refused) return Refuse(context, rule);
        break;
      }
      // Only the outcome of the read counts; the value is thrown away. For slot 5 the path is
      // "OEM_ZELKOR_PEF.FilterIndex=5".
      case RuleKind::FilterReadable: {
        char path[128];
        snprintf(path, sizeof path, "%s.%s=%d", rule.className, "FilterIndex", index);
        char ignored[kRuleReadSize] = {};
        if (context->objMgr->GetProperty(context->handle, path, rule.property, sizeof ignored, ignored) !=
            CIM_SUCCESS) {
          QorctlError("%s", kQorctlUnableMessage);
          return LEGACY_FAILED;
        }
        break;
      }
      // Success alone would let the setter go on and write, so the skip flag has to be tested by
      // the caller as well.
      case RuleKind::Always:
        *skip = true;
        return LEGACY_SUCCESS;
    }
  }
  return LEGACY_SUCCESS;
}

// ---- The answers of ValidateProperty and SetProperty ----

enum class Match : uint8_t {
  // Narrows a row beyond its status code. Rows with Any take whatever the narrower rows above them
  // left over.
  Any,
  Objects,          // the object is one of `names`
  UserNotUserName,  // class OEM_ZELKOR_User, property other than UserName, outside file mode
  FileApplied,      // while a configuration file is applied
};

// Chooses the output channel only; a row's result is returned whether or not anything is printed.
enum class Say : uint8_t {
  Nothing,
  Error,              // QorctlError
  ErrorOutsideFile,   // QorctlError, silent in file mode
  Print,              // QorctlPrint
  MissingObject,      // the not-recognised or no-such-index message
};

// A row applies when both the status and the match fit. The names are read only for
// Match::Objects, and the message may be null only where nothing is printed or, as with
// MissingObject, the text is built in Answer.
struct StatusAnswer {
  CimStatus cim;
  Match match;
  const char* names[4];
  Say say;
  const char* message;
  QorctlLegacyStatus result;
};

// A status without a row here is traced by Validate and becomes LEGACY_SYNTAX. That includes
// CIM_ALREADY_EXISTS for an object other than cfgUserAdminUserName.
constexpr StatusAnswer kValidateAnswers[] = {
    {CIM_SUCCESS, Match::Any, {}, Say::Nothing, nullptr, LEGACY_SUCCESS},
    {CIM_INVALID_PARAMETER, Match::Any, {}, Say::Nothing, nullptr, LEGACY_UNKNOWN_OBJECT},
    {CIM_ACCESS_DENIED, Match::Any, {}, Say::ErrorOutsideFile, kQorctlPrivilegeMessage, LEGACY_PRIVILEGE},
    {CIM_ALREADY_EXISTS, Match::Objects, {"cfgUserAdminUserName"}, Say::ErrorOutsideFile, kDuplicateUser,
     LEGACY_DUPLICATE},
};

// The first fitting row wins, so narrow rows must stay above the Any row of the same status: a
// duplicate user name gets its own text, other duplicates the general one. CIM_FAILED and
// CIM_NOT_SUPPORTED have no Any row, so for other objects they reach the fallback in Set.
constexpr StatusAnswer kSetAnswers[] = {
    {CIM_SUCCESS, Match::Any, {}, Say::Nothing, nullptr, LEGACY_SUCCESS},
    {CIM_REPORTED, Match::Any, {}, Say::Nothing, nullptr, LEGACY_MEMVOL_REPORTED},
    {CIM_ACCESS_DENIED, Match::Any, {}, Say::Error, kQorctlPrivilegeMessage, LEGACY_PRIVILEGE},
    {CIM_NOT_SUPPORTED, Match::UserNotUserName, {}, Say::Error,
     "The specified value is not allowed to be configured if the username or password\nis blank.", LEGACY_RULE},
    {CIM_FAILED, Match::Objects, {"cfgServerFirstBootDevice"}, Say::Error, kSetFailed, LEGACY_MEMVOL_REPORTED},
    {CIM_FAILED, Match::Objects, {"cfgSerialSshEnable", "cfgSerialTelnetEnable", "cfgSerialConsoleEnable", "cfgIpmiLanEnable"},
     Say::Print,
     "The specified object value cannot be configured. If smart card logon is enabled\nserial, SSH, telnet and "
     "IPMIoverLAN is disabled by force and cannot be enabled",
     LEGACY_FAILED},
    {CIM_INVALID_PARAMETER, Match::Any, {}, Say::Error, "The specified object value is not valid.", LEGACY_SYNTAX},
    {CIM_ALREADY_EXISTS, Match::Objects, {"cfgUserAdminUserName"}, Say::ErrorOutsideFile, kDuplicateUser,
     LEGACY_DUPLICATE},
    {CIM_ALREADY_EXISTS, Match::Any, {}, Say::Error,
     "Another object exists with the specified value. Duplicate values are not\nallowed for the requested object.",
     LEGACY_DUPLICATE},
    {CIM_NOT_FOUND, Match::Any, {}, Say::MissingObject, nullptr, LEGACY_NOT_FOUND},
    {CIM_RESOURCE_IN_USE, Match::Any, {}, Say::Error, "Resource currently in use by another process. Please retry again later.",
     LEGACY_IN_USE},
    {CIM_SD_BUSY, Match::FileApplied, {}, Say::Nothing, nullptr, LEGACY_SUCCESS},
    {CIM_SD_BUSY, Match::Any, {}, Say::Error,
     "Unable to perform the requested operation. Make sure SD card is inserted.", LEGACY_NOT_FOUND},
};

// What the answer tables need to know about one call. It holds borrowed pointers only and lives no
// longer than the setter call that builds it.
struct SetterCall {
  QorctlExecutionContext* context;
  const char* group;
  const char* object;
  const char* className;
  const char* property;
  uint16_t index;
};

bool Matches(const StatusAnswer& answer, const SetterCall& call) {
  switch (answer.match) {
    case Match::Any:
      return true;
    case Match::Objects:
      for (const char* name : answer.names)
        if (name != nullptr && IsObject(call.object, name)) return true;
      return false;
    case Match::UserNotUserName:
      // Class and property come from the table lookups rather than from typed text, so they are
      // compared exactly, unlike object names.
      return std::strcmp(call.className, "OEM_ZELKOR_User") == 0 && std::strcmp(call.property, "UserName") != 0 &&
             !FileMode(call.context);
    case Match::FileApplied:
      return FileMode(call.context);
  }
  return false;
}

// The answer of a status, or null when no row names it.
const StatusAnswer* FindAnswer(const StatusAnswer* table, size_t rows, CimStatus status, const SetterCall& call) {
  // Row order is the priority. A null return means that the caller has to apply its own fallback.
  for (size_t i = 0; i < rows; ++i)
    if (table[i].cim == status && Matches(table[i], call)) return &table[i];
  return nullptr;
}

QorctlLegacyStatus Answer(const StatusAnswer& answer, const SetterCall& call) {
  switch (answer.say) {
    case Say::Nothing:
      break;
    case Say::Error:
      QorctlError("%s", answer.message);
      break;
    case Say::ErrorOutsideFile:
      if (!FileMode(call.context)) QorctlError("%s", answer.message);
      break;
    case Say::Print:
      QorctlPrint("%s", answer.message);
      break;
    // The 16-bit cast lets one comparison cover both ends: 0 wraps to 65535 and 0xFFFF becomes
    // 65534, both above 253, while slots 1 to 254 become 0 to 253 and are named in the message.
    case Say::MissingObject:
      // No index (0 or 0xFFFF) or one above 254.
      if (static_cast<uint16_t>(call.index - 1) > 253) {
        QorctlError("The specified object is not recognized by Corvane.");
      } else {
        QorctlError("The specified object at index %u does not exist.", call.index);
      }
      break;
  }
  return answer.result;
}

// Checks the value against the class and property alone. No instance path is involved, so the slot
// does not influence the outcome.
QorctlLegacyStatus Validate(const SetterCall& call, const char* value) {
  const CimStatus status = call.context->objMgr->ValidateProperty(call.className, call.property, value);
  if (const StatusAnswer* answer = FindAnswer(kValidateAnswers, std::size(kValidateAnswers), status, call))
    return Answer(*answer, call);
  // A property with the "Write" qualifier is treated as secret, and the trace line shows the mask
  // instead of its value.
  const bool secret = call.context->objMgr->GetQualifierObject(call.className, call.property, "Write") != nullptr;
  QOR_TRACE_ERROR("ValidateProperty(%s, %s, %s) failed: %u\n", call.className, call.property,
                  secret ? kMaskedValue : value, status);
  return LEGACY_SYNTAX;
}

QorctlLegacyStatus Set(const SetterCall& call, const std::string& path, const char* value) {
  const CimStatus status = call.context->objMgr->SetProperty(call.context->handle, path.c_str(), call.property, value);
  if (const StatusAnswer* answer = FindAnswer(kSetAnswers, std::size(kSetAnswers), status, call))
    return Answer(*answer, call);
  // In file mode an unlisted status on a user object is passed over as success, so the remaining
  // keys of the file are still applied. For everything else the failure is flagged and left to the
  // caller to report.
  if (StrEqualNoCase(call.group, "cfgUserAdmin") && FileMode(call.context)) return LEGACY_SUCCESS;
  g_failedSilently = true;
  return LEGACY_FAILED;
}

// ---- The handler ----

// The option bits of the parsed table.
uint32_t OptionBits() {
  const std::pair<int, uint32_t> seen[] = {
      {config_f->count, OPT_F}, {config_i->count, OPT_I}, {config_g->count, OPT_G},
      {config_o->count, OPT_O}, {config_p->count, OPT_P}, {config_c->count, OPT_C},
  };
  uint32_t bits = 0;
  for (const auto& [count, bit] : seen)
    if (count > 0) bits |= bit;
  return bits;
}

// The message of a set or check of one object that failed or is not supported here; the status
// stands either way.
QorctlLegacyStatus ReportSetFailure(QorctlLegacyStatus status) {
  if (status == LEGACY_FAILED) QorctlError("%s", kSetFailed);
  if (status == LEGACY_NOT_SUPPORTED) QorctlError("%s", kNotOnType);
  return status;
}

QorctlLegacyStatus SingleObject(QorctlExecutionContext* context, uint32_t bits, const char* value) {
  // Without -i the marker value stays, which lets the setter tell a missing index from a wrong
  // one.
  uint16_t index = kQorctlConfigNoIndex;
  if ((bits & OPT_I) != 0) {
    const int given = config_i->ival[0];
    // Numbers outside 1 to 65535 are mapped to the bad-index marker rather than narrowed; 65537
    // cut to 16 bits would otherwise address slot 1.
    index = given <= 0 || given > 65535 ? kQorctlConfigBadIndex : static_cast<uint16_t>(given);
  }
  const char* group = config_g->sval[0];
  const char* object = config_o->sval[0];
  if ((bits & OPT_C) != 0) {
    // Validation only: the value is never set.
    const QorctlLegacyStatus status = QorctlConfigSetObjectValue(context, group, object, index, value, 1);
    if (status == LEGACY_SUCCESS) QorctlPrint("Object value is valid");
    return ReportSetFailure(status);
  }
  const QorctlLegacyStatus status = QorctlConfigSetObjectValue(context, group, object, index, value, 0);
  if (status == LEGACY_SUCCESS) {
    // The text is compared, not the number, so only exactly "0" gets the note about the delay.
    if (IsObject(object, "cfgQorTuneLocalServerVideo") && std::strcmp(value, "0") == 0) {
      QorctlPrint("If the local server video is turned ON it will take 15 seconds to turn OFF");
    } else {
      QorctlPrint("Object value modified successfully");
    }
  }
  return ReportSetFailure(status);
}

// Sorts out which options belong together before anything is opened or set. Without -g the call
// must be a file run; with -g it must name an object and a value, and -f and -p are refused.
QorctlLegacyStatus ConfigBody(QorctlExecutionContext* context, const char* value) {
  const uint32_t bits = OptionBits();
  if (bits == 0) {
    QorctlError("No options were specified. The subcommand requires options to be used.");
    return LEGACY_SYNTAX;
  }
  if ((bits & OPT_G) == 0) {
    if ((bits & OPT_F) == 0) {
      // The first matching line is the one reported: -c together with -p but without -f mentions
      // -c only.
      if ((bits & OPT_C) != 0) {
        QorctlError("Invalid syntax. The -c option is only valid with -f or -g.");
      } else if ((bits & OPT_P) != 0) {
        QorctlError("Invalid syntax. The -p option is only valid with -f.");
      } else if ((bits & OPT_I) != 0) {
        QorctlError("Invalid syntax. The -i option is only valid with -g and -o.");
      }
      return LEGACY_SYNTAX;
    }
    if ((bits & (OPT_I | OPT_O)) != 0) {
      QorctlError("Invalid syntax. The -f option is only valid with -p and -c.");
      return LEGACY_SYNTAX;
    }
    // A bit test, not a comparison: an interface word with any of the bits 0x08, 0x10 or 0x20 is
    // refused file access.
    if ((context->interfaceType & QORCTL_IFACE_NO_FILES) != 0) {
      QorctlPrint("%s", kQorctlNotSupportedMessage);
      return LEGACY_NOT_SUPPORTED;
    }
    return QorctlConfigFromFile(context, config_f->sval[0], bits);
  }
  if ((bits & (OPT_F | OPT_P)) != 0) {
    QorctlError("Invalid syntax. The -g option is only valid with -o, -i, and -c.");
    return LEGACY_SYNTAX;
  }
  if ((bits & OPT_O) == 0) {
    QorctlError("Invalid syntax. The -g option requires -o to also be specified.");
    return LEGACY_SYNTAX;
  }
  // Tested last, so a call that also lacks -o is told about -o first.
  if (value == nullptr) {
    QorctlError("Invalid syntax. An object value must be specified.");
    return LEGACY_SYNTAX;
  }
  return SingleObject(context, bits, value);
}

}  // namespace

void** QorctlConfigInit(int* count) {
  config_f = arg_str0("f", nullptr, "file", nullptr);
  config_g = arg_str0("g", nullptr, "group", nullptr);
  config_o = arg_str0("o", nullptr, "object", nullptr);
  config_i = arg_int0("i", nullptr, "index", nullptr);
  config_p = arg_lit0("p", nullptr, nullptr);
  config_c = arg_lit0("c", nullptr, nullptr);
  // Untagged, so it takes the one word that belongs to no option. An unhandled "-5" would be
  // parsed as an option here, which is why QorctlConfig prepares the words first.
  config_value = arg_str0(nullptr, nullptr, "value", nullptr);
  config_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(config_table, count, config_f, config_g, config_o, config_i, config_p, config_c,
                               config_value, config_end);
}

void QorctlConfigUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlConfig(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlConfigInit, QorctlConfigUninit};
  if (context == nullptr || argv == nullptr || argc < 1) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // Tested before the options are parsed, so a caller without the configure privilege learns
  // nothing about its syntax and -c is refused as well.
  if ((static_cast<uint32_t>(context->auth01) & OBJMGR_PRIV_CONFIGURE) == 0) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  // A negative value would read as an option: the first "-<digits>" not after "-i" loses its "-"
  // for the parser and gets it back afterwards.
  std::vector<char*> words(argv, argv + argc);
  // Points into the caller's word just behind its "-". The body later recognises the stripped
  // value by this address.
  const char* stripped = nullptr;
  for (int32_t k = 1; k < argc; ++k) {
    const char* word = argv[k];
    if (word == nullptr || word[0] != '-' || word[1] == '\0' || !StrIsNumeric(word + 1)) continue;
    // A negative number after -i belongs to the index, so it is kept whole and SingleObject turns
    // it into the bad-index marker.
    if (std::strncmp(argv[k - 1], "-i", 2) == 0) continue;
    // Only the copied pointer list changes; the caller's argv keeps its "-".
    words[static_cast<size_t>(k)] = argv[k] + 1;
    stripped = words[static_cast<size_t>(k)];
    break;
  }
  return QorctlOptionFrame(kOptions, context, argc, words.data(), [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    const char* value = config_value->count > 0 ? config_value->sval[0] : nullptr;
    // The value may be a password: its copy is wiped when the run ends.
    char negative[kNegativeValueRoom + 2] = {};
    // Comparing addresses rather than text makes sure that the "-" goes back only onto the word
    // that lost it. "-5" was parsed as "5" and becomes "-5" again here.
    if (stripped != nullptr && value == stripped) {
      // 254 characters plus the "-" and the terminator fill the 256-byte buffer exactly; a longer
      // value is refused rather than cut.
      if (std::strlen(value) > kNegativeValueRoom) return LEGACY_SYNTAX;
      snprintf(negative, sizeof negative, "-%s", value);
      value = negative;
    }
    const QorctlLegacyStatus status = ConfigBody(c, value);
    // A plain memset on a buffer that is not read again may be dropped by the compiler;
    // explicit_bzero is not.
    explicit_bzero(negative, sizeof negative);
    return status;
  });
}

QorctlLegacyStatus QorctlConfigSetObjectValue(QorctlExecutionContext* context, const char* group, const char* object,
                                              uint16_t index, const char* value, uint32_t validateOnly) {
  // Cleared before the argument checks, so an early return cannot leave the flag of a previous
  // call standing.
  g_failedSilently = false;
  if (context == nullptr || group == nullptr || object == nullptr || value == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // The two support mask checks below apply to the local interface only; other interfaces skip
  // them.
  const bool localTool = context->interfaceType == QORCTL_IFACE_LOCAL;
  const QorctlConfigGroupEntry* groupRow = QorctlConfigFindGroup(group);
  if (groupRow == nullptr) {
    QorctlError("%s", kNoGroup);
    return LEGACY_UNKNOWN_GROUP;
  }
  if (localTool && !QorctlConfigGroupOffered(groupRow->mask, context->interfaceType)) return LEGACY_NOT_SUPPORTED;
  // A group that depends on the service is reported as unknown while the service is not available,
  // with the same message and status as a misspelt name.
  if ((groupRow->mask & CFG_MASK_NEEDS_SERVICE) != 0 && QorMwCheckAvail() != 0) {
    QorctlError("%s", kNoGroup);
    return LEGACY_UNKNOWN_GROUP;
  }
  const char* className = QorctlGetConfigGetClassName(group, object);
  const char* property = QorctlGetConfigGetPropertyName(group, object);
  if (className == nullptr || property == nullptr) {
    QorctlError("%s", kNoObject);
    return LEGACY_UNKNOWN_OBJECT;
  }
  if (localTool && !QorctlConfigObjectSettable(static_cast<uint16_t>(QorctlGetConfigGetSupportMask(group, object)),
                                               groupRow->mask, context->interfaceType))
    return LEGACY_NOT_SUPPORTED;

  // The key property decides whether a group has slots. The instance path further down uses
  // indexProperty, a separate field of the row.
  const bool indexed = groupRow->keyProperty != nullptr;
  if (indexed) {
    if (index == kQorctlConfigNoIndex) {
      QorctlError("The indexed group specified requires -i <index>.");
      return LEGACY_SYNTAX;
    }
    // A maxIndex of 0 switches the range check off, and then 0 passes as well. With a maxIndex of
    // 16, both 0 and 17 are refused.
    if (groupRow->maxIndex != 0 && (index == 0 || index > groupRow->maxIndex)) {
      QorctlError("Invalid index value. Only index values %d - %d are permitted.", 1, groupRow->maxIndex);
      return LEGACY_SYNTAX;
    }
  } else if (index != 0 && index != kQorctlConfigNoIndex) {
    // Both 0 and the no-index marker count as "none given", since QorctlConfigSection passes 0 for
    // groups without slots.
    QorctlError("The specified group is not indexed and does not support -i.");
    return LEGACY_SYNTAX;
  }

  // The rules run for validation too and read the settings as they are now. In the first pass over
  // a file, nothing from that file has been written yet, so a rule may refuse a key there and
  // accept it in the writing pass.
  bool skip = false;
  if (QorctlLegacyStatus refused = CheckRules(context, group, object, index, value, &skip); refused != LEGACY_SUCCESS)
    return refused;
  if (skip) return LEGACY_SUCCESS;

  std::string path = className;
  // For slot 3 this gives the class name, a dot, the index property and "=3". Groups without slots
  // are addressed by the class name alone.
  if (indexed) path += "." + std::string(groupRow->indexProperty) + "=" + std::to_string(index);

  // Presence of the "Read" qualifier marks a read-only property. Inside a file such a key is
  // passed over as success, so a saved configuration that contains one can still be applied; a
  // single command is refused.
  if (context->objMgr->GetQualifierObject(className, property, "Read") != nullptr) {
    if (file_flag == 1) return LEGACY_SUCCESS;
    QorctlError("The specified object is READ ONLY and cannot be modified.");
    return LEGACY_SYNTAX;
  }
  const SetterCall call = {context, group, object, className, property, index};
  return validateOnly != 0 ? Validate(call, value) : Set(call, path, value);
}

bool QorctlConfigFailedSilently() { return g_failedSilently; }

QorctlLegacyStatus QorctlConfigSection(QorctlExecutionContext* context, IniSection* section, uint32_t validateOnly) {
  // The destructor clears file_flag on every return path, so it never outlasts a section. That is
  // also why QorctlConfigFromFile sets it again before each one.
  struct ClearFlag {
    ~ClearFlag() { file_flag = 0; }
  } clearFlag;
  const char* group = inifileGetSectionName(section);
  if (context == nullptr || group == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  const bool localTool = context->interfaceType == QORCTL_IFACE_LOCAL;
  uint16_t slot = 0;
  const QorctlConfigGroupEntry* groupRow = QorctlConfigFindGroup(group);
  const bool indexed = groupRow != nullptr && groupRow->keyProperty != nullptr;
  if (indexed) {
    const char* indexObject = QorctlObjTableGetObjectNameFromPropertyName(group, groupRow->keyProperty);
    const char* wanted = nullptr;
    // The slot is found from the section's contents, not from its position. Names are compared
    // with case here, and the first matching key wins.
    for (uint32_t k = 0; indexObject != nullptr && k < inifileGetNumKeys(section); ++k) {
      IniKey* key = inifileGetKey(section, k);
      if (std::strcmp(inifileGetKeyName(key), indexObject) == 0) {
        wanted = inifileGetKeyValue(key);
        break;
      }
    }
    // A user section whose key value is exactly "1" is passed over whole, and the file goes on
    // with the next section.
    if (StrEqualNoCase(group, "cfgUserAdmin") && wanted != nullptr && std::strcmp(wanted, "1") == 0)
      return LEGACY_SUCCESS;
    // Also reached when the lookup gave no index object, in which case the message has an empty
    // name.
    if (wanted == nullptr) {
      QorctlPrintNoNewline("%s", kQorctlLineWipe);
      QorctlPrint("Object %s in %s group must be specified. Line: [%d]", indexObject != nullptr ? indexObject : "",
                  group, static_cast<int>(inifileGetSectionLineNumber(section)));
      return LEGACY_FAILED;
    }
    // Turns the key value into a slot number. 0xFFFF stands for no free slot and stops the file,
    // while 0 ends this section without an error.
    slot = static_cast<uint16_t>(QorctlConfigGetIndex(context, group, indexObject, wanted));
    if (slot == 0xFFFF) return LEGACY_NO_FREE_INDEX;
    if (slot == 0) {
      QOR_TRACE_ASSERT();
      return LEGACY_SUCCESS;
    }
  }
  // The key that chose the slot is not singled out here, so it goes through the setter like the
  // others.
  for (uint32_t k = 0; k < inifileGetNumKeys(section); ++k) {
    IniKey* key = inifileGetKey(section, k);
    const char* object = inifileGetKeyName(key);
    const char* value = inifileGetKeyValue(key);
    // Progress text is shown on the local interface only. Each line is written without a newline,
    // and the wipe lets the next one replace it.
    if (localTool) {
      QorctlPrintNoNewline("%s", kQorctlLineWipe);
      if (validateOnly == 0) {
        QorctlPrintNoNewline("Configuring: [%s] %s", group, object);
      } else if (!(indexed && IsObject(object, "cfgUserDomainIndex"))) {
        QorctlPrintNoNewline("Validating: [%s] %s", group, object);
      }
    }
    // getconfig writes a write-only object as a placeholder, never as its value: it is no value
    // to store.
    const bool placeholder = std::strcmp(value, kWriteOnlyPlaceholder) == 0;
    if (!placeholder && !IsObject(object, "cfgSSADRoleGroupIndex")) {
      switch (QorctlConfigSetObjectValue(context, group, object, slot, value, validateOnly)) {
        // These four results let the section continue: a key refused for privilege, by a rule or
        // as a duplicate does not keep the following keys from being applied.
        case LEGACY_SUCCESS:
        case LEGACY_PRIVILEGE:
        case LEGACY_RULE:
        case LEGACY_DUPLICATE:
          break;
        // Stops the file and names the line. Besides an unknown name, this is what Validate
        // returns for CIM_INVALID_PARAMETER, hence the wording about the value.
        case LEGACY_UNKNOWN_OBJECT:
          QorctlPrintNoNewline("%s", kQorctlLineWipe);
          QorctlError("Invalid value in config file.\nGroup: %s, Object: %s, Value: \"%s\", Line [%d]", group, object,
                      value, static_cast<int>(inifileGetKeyLineNumber(key)));
          return LEGACY_UNKNOWN_OBJECT;
        case LEGACY_FAILED:
          QorctlError("%s", kSetFailed);
          return LEGACY_FAILED;
        // Every other status, such as LEGACY_SYNTAX or LEGACY_IN_USE, is folded into
        // LEGACY_FAILED, so the caller no longer sees the original reason.
        default:
          QorctlPrintNoNewline("%s", kQorctlLineWipe);
          QorctlError("Failed to configure object. Group: %s, Object = %s", group, object);
          return LEGACY_FAILED;
      }
    }
    // Follows skipped keys as well as written ones. A file with 100 keys spends 5 seconds here per
    // pass, 10 for validation and writing together.
    OSSleep(kKeyPauseMs);
  }
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlConfigFromFile(QorctlExecutionContext* context, const char* fileName, uint32_t bits) {
  IniFile* ini = nullptr;
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  if (QorctlIniFileOpen(fileName, &ini) != 0 || ini == nullptr) {
    QorctlError("Unable to open file.");
    status = LEGACY_FILE_OPEN;
  } else {
    // Only whether the pointer is null matters to FileMode; the byte it points to is never read
    // here.
    static const char kApplying = 1;
    context->applying = &kApplying;
    // Validation comes first, and a status other than success in it ends the run before the
    // writing pass, so a file that fails there changes nothing.
    const uint32_t passes[] = {1, 0};
    for (uint32_t validateOnly : passes) {
      for (uint32_t n = 0; status == LEGACY_SUCCESS && n < ini->sectionCount; ++n) {
        IniSection* section = inifileGetSection(ini, n);
        // Has to be set inside the loop, because QorctlConfigSection clears it on return.
        file_flag = 1;
        status = QorctlConfigSection(context, section, validateOnly);
        if (status == LEGACY_NO_FREE_INDEX) {
          QorctlPrintNoNewline("%s", kQorctlLineWipe);
          QorctlError("No indexes are available to configure additional groups.");
          QorctlPrintNoNewline("%s", kQorctlLineWipe);
        } else if (status != LEGACY_SUCCESS) {
          QorctlPrintNoNewline("%s", kQorctlLineWipe);
        }
      }
      if (status != LEGACY_SUCCESS) break;
      QorctlPrintNoNewline("%s", kQorctlLineWipe);
      // With -c the run ends after the validating pass, and nothing is written.
      if (validateOnly != 0 && (bits & OPT_C) != 0) {
        QorctlPrint("QOR configuration file is valid");
        break;
      }
      if (validateOnly == 0) QorctlPrint("QOR configuration from file completed successfully");
    }
    // Reached after success and failure alike, since the loops leave by break and not by return. A
    // pointer left set would make later single-object calls behave as in file mode.
    context->applying = nullptr;
    inifileClose(ini);
  }
  // Runs after the ini file has been closed and whatever the status is. Its own outcome does not
  // affect the returned status.
  if ((bits & OPT_P) != 0) QorctlConfigRemovePasswordsFromFile(fileName);
  return status;
}

QorctlLegacyStatus QorctlConfigHelp(QorctlExecutionContext* /*context*/) {
  static constexpr char kDashes[] =
      "-------------------------------------------------------------------------------";
  // The size includes the terminator, so 80 stands for 79 visible dashes.
  static_assert(sizeof kDashes == 80, "79 dashes");
  auto dashLine = [] {
    QorctlPrint("%s", "");
    QorctlPrint("%s", kDashes);
    QorctlPrint("%s", "");
  };
  QorctlPrint("%s", "");
  QorctlPrint("config -- %s", "modify QOR configuration properties");
  QorctlPrint("\nUsage:\n");
  QorctlPrint(" qorctl config -g <group> -o <object> <value>");
  QorctlPrint(" qorctl config -g <group> -o <object> -i <index> <value>");
  QorctlPrint(" qorctl config -f <filename> [-c] [-p]");
  dashLine();
  QorctlPrint("Valid Options:\n");
  QorctlPrint(" -g    : specifies the configuration group the object belongs to");
  QorctlPrint(" -o    : specifies the configuration object to configure");
  QorctlPrint(" -i    : index of indexed group (used with -g and -o)");
  QorctlPrint(" value : indicates value to set to configuration object");
  QorctlPrint(" -c    : perform validation but do not configure");
  QorctlPrint(" -p    : remove passwords from configuration file");
  QorctlPrint(" -f    : filename to use as configuration source");
  dashLine();
  QorctlPrint("Usage Examples:\n");
  QorctlPrint("- Configure a single property of a group:");
  QorctlPrint("  qorctl config -g cfgSerial -o cfgSerialBaudRate\n");
  QorctlPrint("- Modify a user password:");
  QorctlPrint("  qorctl config -g cfgUserAdmin -o cfgUserAdminPassword -i 3 newpassword\n");
  QorctlPrint("- Configure a QOR from a configuration file: \n");
  QorctlPrint("  qorctl config -f config.txt");
  dashLine();
  return 0;
}
