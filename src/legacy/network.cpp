/*
 * Implements the network commands: text diagnostics, the listing of the current NIC settings and
 * their modification. The diagnostics share one runner driven by constant descriptors, so they
 * differ only in method, buffer size, failure text and two flags. The listing fetches the IPv4 and
 * LOM values as one instance and takes the IPv6 values from the configuration display functions.
 * The modifying command folds its options into a bit mask, refuses bad combinations before a
 * setting is read or written, and then runs one of three handlers. Its options are file-level
 * pointers that QorctlSetniccfgInit has to fill first.
 */
#include "network.h"

#include <argtable2.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdtable.h"
#include "config.h"
#include "execution_context.h"
#include "frame.h"
#include "getconfig.h"
#include "objmgr.h"
#include "output.h"
#include "qoripmi.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

constexpr char kNic[] = "OEM_ZELKOR_NIC";
constexpr char kIpv6Class[] = "OEM_ZELKOR_IPv6LanNetworking";
constexpr char kIpv6Group[] = "cfgIPv6LanNetworking";

// Only type 1 counts as modular here, while QorctlSetniccfgHelp tests for type 0; a further type
// would match neither test.
bool Modular() { return getQorType() == 1; }

// ---- Diagnostic texts ----

struct NicDiagnostic {
  const char* method;
  uint32_t outputSize;
  const char* callFailed;  // when the call fails with a status other than 0 and 2
  bool takesAddress;       // ping: one IPv4 address, sent as the input text
  bool teaming;            // getteaminfo: status 5 or an empty text means "not available"
};

constexpr NicDiagnostic kArp = {"GetArpInfo", 8192, kQorctlUnableMessage, false, false};
constexpr NicDiagnostic kIfconfig = {"GetInterfaceInfo", 8192, "Unable to get NIC interface information", false, false};
constexpr NicDiagnostic kNetstat = {"GetNetworkInfo", 16384, kQorctlUnableMessage, false, false};
constexpr NicDiagnostic kPing = {"SendPing", 8192, kQorctlUnableMessage, true, false};
constexpr NicDiagnostic kTeaming = {"GetTeamingInfo", 16384, kQorctlUnableMessage, false, true};

constexpr uint32_t kTeamingUnavailable = 5;

QorctlLegacyStatus RunDiagnostic(const NicDiagnostic& d, QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  std::string address;
  // With the flag set, exactly one word must follow the command. Without it, a single extra word
  // is refused.
  if (d.takesAddress) {
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) {
      QorctlError("%s", kQorctlSyntaxMessage);
      return LEGACY_SYNTAX;
    }
    if (!StrIsIpAddress(argv[1])) {
      QorctlError("Invalid IP address specified.");
      return LEGACY_SYNTAX;
    }
    // Copied so that the method is handed this function's own text and not the caller's argv.
    address = argv[1];
  } else if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  // Zeroed, so a method that writes nothing leaves an empty string, which the teaming test below
  // looks for.
  char* output = static_cast<char*>(calloc(1, d.outputSize));
  if (output == nullptr) {
    QorctlError("%s", kQorctlNoMemoryMessage);
    return LEGACY_NO_MEMORY;
  }
  uint32_t methodStatus = 0;
  const CimStatus call = context->objMgr->InvokeMethod(context->handle, kNic, d.method,
                                                       d.takesAddress ? address.data() : nullptr, d.outputSize,
                                                       output, &methodStatus);
  // Done before the results are looked at, since the code below reads the buffer as a string. Of
  // 8192 bytes, at most 8191 characters can therefore be printed.
  output[d.outputSize - 1] = '\0';
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  // The call status is judged first, because the status word and the text mean something only if
  // the method ran. The teaming case has to come before the general test of the status word, or
  // its status 5 would be reported as a failure.
  if (call == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    status = LEGACY_PRIVILEGE;
  } else if (call != CIM_SUCCESS) {
    QOR_TRACE_ERROR("%s on %s failed: %u\n", d.method, kNic, call);
    QorctlError("%s", d.callFailed);
    status = LEGACY_SYNTAX;
  } else if (d.teaming && (methodStatus == kTeamingUnavailable || output[0] == '\0')) {
    // The status stays LEGACY_SUCCESS: having no teaming information is an answer and not an
    // error.
    QorctlPrint("NIC teaming info is not currently available.");
  } else if (methodStatus != 0) {
    // A method that ran and reported an error ends in LEGACY_FAILED, whereas a call that failed
    // for a reason other than access ends in LEGACY_SYNTAX.
    QorctlError("%s", kQorctlUnableMessage);
    status = LEGACY_FAILED;
  } else {
    QorctlPrint("%s", output);
  }
  // The branches above only set `status`, so this one call frees the buffer for all of them. A
  // return added between the allocation and this line would leak it.
  free(output);
  return status;
}

// ---- getniccfg ----

struct Labelled {
  const char* label;
  const char* property;
};
// The order here is the print order. The property names must stay in step with both filter strings
// below, because the listing gives up if one value is missing.
constexpr Labelled kIpv4Lines[] = {
    {"NIC Enabled", "Enabled"},   {"IPv4 Enabled", "IPv4Enabled"}, {"DHCP Enabled", "DhcpEnabled"},
    {"IP Address", "IpAddress"},  {"Subnet Mask", "SubnetMask"},   {"Gateway", "Gateway"},
};
// These properties appear only in the monolithic filter and are not read on a modular controller.
// NicSelection has to stay first, as the listing compares lom[0] with "Dedicated".
constexpr Labelled kLomLines[] = {
    {"NIC Selection", "NicSelection"},
    {"Link Detected", "LOMLinkStatus"},
    {"Speed", "LOMLinkSpeed"},
    {"Duplex Mode", "LOMLinkMode"},
};
// Kept out of the table above because its line is printed on a condition of its own.
constexpr Labelled kActiveLom = {"Active LOM in Shared Mode", "ActiveLOM"};
constexpr char kModularFilter[] = "Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway";
constexpr char kMonolithicFilter[] =
    "Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway,NicSelection,ActiveLOM,LOMLinkStatus,"
    "LOMLinkSpeed,LOMLinkMode";
// After the first address (and its prefix length), in this order.
constexpr const char* kIpv6Rest[] = {
    "cfgIPv6Gateway",    "cfgIPv6LinkLocalAddress", "cfgIPv6Address2",  "cfgIPv6Address3",  "cfgIPv6Address4",
    "cfgIPv6Address5",   "cfgIPv6Address6",         "cfgIPv6Address7",  "cfgIPv6Address8",  "cfgIPv6Address9",
    "cfgIPv6Address10",  "cfgIPv6Address11",        "cfgIPv6Address12", "cfgIPv6Address13", "cfgIPv6Address14",
    "cfgIPv6Address15",
};
constexpr uint32_t kInstanceSize = 1024;

// Each object is fetched and shown by one call, so a failure partway leaves the earlier lines on
// the screen. This differs from the IPv4 values, which are collected in full before the first one
// is printed.
QorctlLegacyStatus Ipv6Part(QorctlExecutionContext* context) {
  for (const char* object : {"cfgIPv6Enable", "cfgIPv6AutoConfig"}) {
    if (QorctlGetConfigDisplayObject(context, kIpv6Group, object, 0, 1) != LEGACY_SUCCESS) {
      QOR_TRACE_ASSERT();
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
  }
  // The result is not looked at, so the listing goes on whatever this call returns; the objects
  // before and after it do end the listing when they fail.
  QorctlGetConfigDisplayObject(context, kIpv6Group, "cfgIPv6Address1", 0, 1);
  // The prefix length belongs to the first address, so it is shown directly after it, and its line
  // is left out when this call answers 1.
  if (QorctlGetConfigIPAddress(context, kIpv6Group, "cfgIPv6Address1", 0) != 1)
    QorctlGetConfigDisplayObject(context, kIpv6Group, "cfgIPv6PrefixLength", 0, 1);
  for (const char* object : kIpv6Rest) {
    if (QorctlGetConfigDisplayObject(context, kIpv6Group, object, 0, 1) != LEGACY_SUCCESS) {
      QOR_TRACE_ASSERT();
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
  }
  return LEGACY_SUCCESS;
}

// ---- setniccfg ----

struct arg_lit* setniccfg_d;
struct arg_lit* setniccfg_6;
struct arg_lit* setniccfg_o;
struct arg_lit* setniccfg_s;
struct arg_str* setniccfg_values;
struct arg_end* setniccfg_end;
// Five options and the end marker; the size has to follow the pointers handed to
// QorctlFillOptionTable.
void* setniccfg_table[6];

// One bit for each option, so combinations can be tested with masks. For example, -s and -6 with
// three values give 0x04 + 0x08 + 0x10 = 0x1C.
enum : uint32_t {
  MODE_DHCP = 0x01,
  MODE_TOGGLE = 0x02,
  MODE_STATIC = 0x04,
  MODE_VALUES = 0x08,
  MODE_IPV6 = 0x10,
};

constexpr uint16_t kStateSize = 256;

// One read into a 256-byte buffer; false with the status already turned into the handler's.
bool ReadState(QorctlExecutionContext* context, const char* path, const char* property, const char* failure,
               bool* truth, QorctlLegacyStatus* status) {
  char value[kStateSize] = {};
  const CimStatus read = context->objMgr->GetProperty(context->handle, path, property, sizeof value, value);
  // The call was offered the full 256 bytes, so the last one is made a terminator before the text
  // is read.
  value[sizeof value - 1] = '\0';
  if (read == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    *status = LEGACY_PRIVILEGE;
    return false;
  }
  if (read != CIM_SUCCESS) {
    QOR_TRACE_ERROR("Reading %s of %s failed: %u\n", property, path, read);
    // The text comes from the caller: the toggle says that the NIC state cannot be determined,
    // DHCP uses the general message.
    QorctlError("%s", failure);
    *status = LEGACY_FAILED;
    return false;
  }
  *truth = StrToBoolean(value) != 0;
  return true;
}

// Works like ReadState: on false the message has been printed and `status` holds what the handler
// must return, on true `status` is left as it was.
bool WriteState(QorctlExecutionContext* context, const char* path, const char* property, const char* value,
                QorctlLegacyStatus* status) {
  const CimStatus write = context->objMgr->SetProperty(context->handle, path, property, value);
  if (write == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    *status = LEGACY_PRIVILEGE;
    return false;
  }
  if (write != CIM_SUCCESS) {
    QOR_TRACE_ERROR("Writing %s of %s failed: %u\n", property, path, write);
    QorctlError("%s", kQorctlUnableMessage);
    *status = LEGACY_FAILED;
    return false;
  }
  return true;
}

// The option gives no direction, so the current state is read first and its opposite written: a
// NIC read as enabled gets "0". `enabled` keeps the state from before the write, which is why true
// leads to the DISABLED message.
QorctlLegacyStatus ToggleNic(QorctlExecutionContext* context) {
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  bool enabled = false;
  if (!ReadState(context, kNic, "Enabled", "Unable to determine current NIC state.", &enabled, &status)) return status;
  const char* wanted = enabled ? "0" : "1";
  if (!WriteState(context, kNic, "Enabled", wanted, &status)) return status;
  QorctlPrint(enabled ? "NIC is now DISABLED" : "NIC is now ENABLED");
  return LEGACY_SUCCESS;
}

// One flow serves both address families; only the class, the property and the texts differ. The
// property is written only if it reads as off, so a repeated command succeeds without a write.
QorctlLegacyStatus EnableDhcp(QorctlExecutionContext* context, bool ipv6) {
  const char* path = ipv6 ? kIpv6Class : kNic;
  const char* property = ipv6 ? "AutoConfig" : "DhcpEnabled";
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  bool on = false;
  if (!ReadState(context, path, property, kQorctlUnableMessage, &on, &status)) return status;
  if (on) {
    QorctlPrint(ipv6 ? "DHCP6 is already ENABLED" : "DHCP is already ENABLED");
    return LEGACY_SUCCESS;
  }
  if (!WriteState(context, path, property, "1", &status)) return status;
  QorctlPrint(ipv6 ? "DHCP6 is now ENABLED" : "DHCP is now ENABLED");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus SetStatic(QorctlExecutionContext* context, bool ipv6) {
  // Relies on SetniccfgBody having counted exactly three values, as v[0] to v[2] are read without
  // a further test. They are address, subnet mask and gateway for IPv4, and address, prefix length
  // and gateway for IPv6.
  const char* const* v = setniccfg_values->sval;
  if (!ipv6) {
    const struct {
      const char* property;
      const char* message;
    } checks[] = {{"IpAddress", "Invalid IP address specified."},
                  {"SubnetMask", "Invalid subnet mask specified."},
                  {"Gateway", "Invalid gateway address specified."}};
    // All three IPv4 values are checked before the first write, so a value refused here leaves the
    // DHCP setting as it was.
    for (int k = 0; k < 3; ++k) {
      // Only CIM_INVALID_PARAMETER refuses a value; with another result the command goes on to the
      // writes.
      if (context->objMgr->ValidateProperty(kNic, checks[k].property, v[k]) == CIM_INVALID_PARAMETER) {
        QorctlError("%s", checks[k].message);
        return LEGACY_SYNTAX;
      }
    }
  }
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  // Automatic addressing is turned off before the fixed values are set. If a later step fails, the
  // command returns with this write already made.
  if (!WriteState(context, ipv6 ? kIpv6Class : kNic, ipv6 ? "AutoConfig" : "DhcpEnabled", "0", &status)) return status;
  if (!ipv6) {
    // The three values travel as one list in a single ModifyInstance call, in command-line order
    // under the names IpAddress, SubnetMask and Gateway.
    const std::string list = std::string("IpAddress=") + v[0] + ",SubnetMask=" + v[1] + ",Gateway=" + v[2];
    status = QorctlCIMStatus(static_cast<int32_t>(context->objMgr->ModifyInstance(context->handle, kNic, list.c_str())));
    if (status != LEGACY_SUCCESS) return status;
  } else {
    // The setter prints its own messages: its status stands as it is.
    const char* objects[] = {"cfgIPv6Address1", "cfgIPv6PrefixLength", "cfgIPv6Gateway"};
    // The IPv6 values are set one by one, and the first failure ends the loop. If the prefix
    // length fails, for instance, the address has been set and the gateway is not tried.
    for (int k = 0; k < 3; ++k) {
      status = QorctlConfigSetObjectValue(context, kIpv6Group, objects[k], 0, v[k], 0);
      if (status == LEGACY_SUCCESS) continue;
      // The general message is added only if the setter failed with LEGACY_FAILED and reports that
      // it printed nothing, so that the user sees one message and not two.
      if (status == LEGACY_FAILED && QorctlConfigFailedSilently()) QorctlError("%s", kQorctlUnableMessage);
      return status;
    }
  }
  QorctlPrint("Static IP configuration enabled and modified successfully");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus SetniccfgBody(QorctlExecutionContext* context) {
  // The rules below are tested in order and the first one broken decides the message, so moving a
  // test changes what the user is told for a combination that breaks several.
  uint32_t mode = 0;
  if (setniccfg_d->count > 0) mode |= MODE_DHCP;
  if (setniccfg_o->count > 0) mode |= MODE_TOGGLE;
  if (setniccfg_s->count > 0) mode |= MODE_STATIC;
  if (setniccfg_values->count > 0) mode |= MODE_VALUES;
  if (setniccfg_6->count > 0) mode |= MODE_IPV6;
  if ((mode & MODE_IPV6) != 0 && Modular()) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  // -6 only selects the address family and needs an action beside it. -6 with -o also ends here,
  // so it gets this message and not the next one.
  if ((mode & MODE_IPV6) != 0 && (mode & (MODE_DHCP | MODE_STATIC)) == 0) {
    QorctlError("The -6 option can only be used in combination with the -d or -s option.");
    return LEGACY_SYNTAX;
  }
  // Comparing the whole mask catches company of every kind, including values given without an
  // option.
  if ((mode & MODE_TOGGLE) != 0 && mode != MODE_TOGGLE) {
    QorctlError("The -o option cannot be used with any other options.");
    return LEGACY_SYNTAX;
  }
  if ((mode & MODE_STATIC) != 0) {
    // -o together with -s was refused just above, so the combination that reaches this message is
    // -d with -s.
    if ((mode & (MODE_DHCP | MODE_TOGGLE)) != 0) {
      QorctlError("The -s option cannot be used with any other options.");
      return LEGACY_SYNTAX;
    }
    // The parser takes at most three values, so this catches none, one or two.
    if (setniccfg_values->count != 3) {
      QorctlError("The -s option requires IP address, subnet mask, and gateway.");
      return LEGACY_SYNTAX;
    }
  } else if ((mode & MODE_VALUES) != 0) {
    // Values mean something only with -s; -d followed by an address, for example, ends here.
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  // At most one of the three action bits is set by now, since -o must stand alone and -d with -s
  // was refused. The order of these tests therefore does not matter.
  if ((mode & MODE_TOGGLE) != 0) return ToggleNic(context);
  if ((mode & MODE_DHCP) != 0) return EnableDhcp(context, (mode & MODE_IPV6) != 0);
  if ((mode & MODE_STATIC) != 0) return SetStatic(context, (mode & MODE_IPV6) != 0);
  return LEGACY_SUCCESS;
}

// The usage printers of the diagnostic commands: name, description, the usage lines.
QorctlLegacyStatus SimpleUsage(const char* name, const char* description, const char* usage,
                               const char* more = nullptr) {
  QorctlPrint("%s -- %s", name, description);
  QorctlPrint("\nUsage:\n");
  QorctlPrint("%s", usage);
  if (more != nullptr) QorctlPrint("%s", more);
  return 0;
}

}  // namespace

QorctlLegacyStatus QorctlArp(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return RunDiagnostic(kArp, context, argc, argv);
}
QorctlLegacyStatus QorctlIfconfig(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return RunDiagnostic(kIfconfig, context, argc, argv);
}
QorctlLegacyStatus QorctlNetstat(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return RunDiagnostic(kNetstat, context, argc, argv);
}
QorctlLegacyStatus QorctlPing(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return RunDiagnostic(kPing, context, argc, argv);
}
QorctlLegacyStatus QorctlGetteaminfo(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return RunDiagnostic(kTeaming, context, argc, argv);
}

QorctlLegacyStatus QorctlGetniccfg(QorctlExecutionContext* context, int32_t argc, char** /*argv*/) {
  if (context == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (argc >= 2) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  return QorctlGetniccfgBody(context);
}

// Needs a context that is not null, which it does not test itself; QorctlGetniccfg does so before
// calling it.
QorctlLegacyStatus QorctlGetniccfgBody(QorctlExecutionContext* context) {
  const ObjMgrInterface* om = context->objMgr;
  // The instance is set up in this stack buffer, so it must not be used after the function
  // returns. The alignment is spelled out because a plain byte array promises none.
  alignas(8) unsigned char buffer[kInstanceSize] = {};
  ObjMgrInstance* instance = om->InitInstance(buffer, sizeof buffer);
  if (instance == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_FAILED;
  }
  const bool modular = Modular();
  // The filter has to match the type decided above: on a modular controller the LOM properties are
  // neither requested here nor looked up below.
  const CimStatus read = om->GetInstance(context->handle, kNic, modular ? kModularFilter : kMonolithicFilter, instance);
  if (read == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (read != CIM_SUCCESS) {
    QOR_TRACE_ERROR("GetInstance of %s failed: %u\n", kNic, read);
    return LEGACY_FAILED;
  }
  // Every value is fetched before anything is printed.
  const char* ipv4[std::size(kIpv4Lines)];
  const char* lom[std::size(kLomLines)] = {};
  const char* activeLom = nullptr;
  bool complete = true;
  // The &= evaluates its right side even when `complete` is already false, so each pointer is
  // assigned in any case. Rewritten with &&, the loop would skip lookups after the first missing
  // value.
  for (size_t k = 0; k < std::size(kIpv4Lines); ++k)
    complete &= (ipv4[k] = om->InstanceGetPropertyValue(instance, kIpv4Lines[k].property)) != nullptr;
  if (!modular) {
    for (size_t k = 0; k < std::size(kLomLines); ++k)
      complete &= (lom[k] = om->InstanceGetPropertyValue(instance, kLomLines[k].property)) != nullptr;
    complete &= (activeLom = om->InstanceGetPropertyValue(instance, kActiveLom.property)) != nullptr;
  }
  if (!complete) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  QorctlPrint("%s", "");
  QorctlPrint("IPv4 settings:");
  for (size_t k = 0; k < std::size(kIpv4Lines); ++k) QorctlPrint("%-15s = %s", kIpv4Lines[k].label, ipv4[k]);
  // The IPv4 lines are already printed by now; a failure here ends the command before the LOM
  // section.
  if (QorctlLegacyStatus status = Ipv6Part(context); status != LEGACY_SUCCESS) return status;
  if (modular) return LEGACY_SUCCESS;
  QorctlPrint("%s", "");
  QorctlPrint("LOM Status:");
  for (size_t k = 0; k < std::size(kLomLines); ++k) QorctlPrint("%-15s = %s", kLomLines[k].label, lom[k]);
  // lom[0] is the NicSelection value. The active LOM is a matter of shared mode, so its line is
  // dropped when the selection reads "Dedicated", in whatever case.
  if (!StrEqualNoCase(lom[0], "Dedicated")) QorctlPrint("%-15s = %s", kActiveLom.label, activeLom);
  return LEGACY_SUCCESS;
}

void** QorctlSetniccfgInit(int* count) {
  // argtable lets single-letter flags be run together, so the -d6 and -s6 of the help text are
  // parsed as two flags each.
  setniccfg_d = arg_lit0("d", nullptr, "enable DHCP");
  setniccfg_6 = arg_lit0("6", nullptr, "Configure IPv6 parameters");
  setniccfg_o = arg_lit0("o", nullptr, "enable or disable NIC");
  setniccfg_s = arg_lit0("s", "static address", "set static IP address");
  // Takes from none to three words without an option letter; whether three are needed depends on
  // -s and is decided in SetniccfgBody.
  setniccfg_values = arg_strn(nullptr, nullptr, nullptr, 0, 3, "test");
  setniccfg_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(setniccfg_table, count, setniccfg_d, setniccfg_6, setniccfg_o, setniccfg_s,
                               setniccfg_values, setniccfg_end);
}

void QorctlSetniccfgUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlSetniccfg(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSetniccfgInit, QorctlSetniccfgUninit};
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // Refused here because the body would find an empty mask and return success without doing
  // anything.
  if (argc == 1) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  return QorctlOptionFrame(kOptions, context, argc, argv, [](QorctlExecutionContext* c) { return SetniccfgBody(c); });
}

QorctlLegacyStatus QorctlArpHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("arp", "display the networking ARP table", "qorctl arp\n");
}
QorctlLegacyStatus QorctlIfconfigHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("ifconfig", "display network interface information", "qorctl ifconfig\n");
}
QorctlLegacyStatus QorctlNetstatHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("netstat", "display routing table and network statistics", "qorctl netstat\n");
}
QorctlLegacyStatus QorctlPingHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("ping", "send ICMP echo packets on the network", "qorctl ping <ipaddress>\n",
                     "ipaddress : the IP address of the remote endpoint to ping\n");
}
QorctlLegacyStatus QorctlGetteaminfoHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("getteaminfo", "display NIC teaming information", "qorctl getteaminfo\n");
}
QorctlLegacyStatus QorctlGetniccfgHelp(QorctlExecutionContext* /*context*/) {
  return SimpleUsage("getniccfg", "display current network settings", "qorctl getniccfg\n");
}

QorctlLegacyStatus QorctlSetniccfgHelp(QorctlExecutionContext* /*context*/) {
  // The IPv6 forms are listed for type 0 only, which fits the body's refusal of -6 on a modular
  // controller.
  const bool monolithic = getQorType() == 0;
  QorctlPrint("setniccfg -- %s", "modify network configuration properties");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl setniccfg -d");
  if (monolithic) QorctlPrint("qorctl setniccfg -d6");
  QorctlPrint("qorctl setniccfg -o");
  // The blank line after the usage list comes from the newline at the end of its last entry, so
  // both branches must end with one; the option list below works the same way.
  if (monolithic) {
    QorctlPrint("qorctl setniccfg -s <ipv4_address> <subnetmask> <ipv4_gateway>");
    QorctlPrint("qorctl setniccfg -s6 <ipv6_address> <prefix_length> <ipv6_gateway>\n");
  } else {
    QorctlPrint("qorctl setniccfg -s <ipv4_address> <subnetmask> <ipv4_gateway>\n");
  }
  QorctlPrint("-d  : enable DHCP");
  if (monolithic) QorctlPrint("-d6 : enable DHCP6");
  QorctlPrint("-o  : enable/disable NIC");
  if (monolithic) {
    QorctlPrint("-s  : enable static IPv4 address and set parameters");
    QorctlPrint("-s6 : enable static IPv6 address and set parameters\n");
  } else {
    QorctlPrint("-s  : enable static IPv4 address and set parameters\n");
  }
  return 0;
}
